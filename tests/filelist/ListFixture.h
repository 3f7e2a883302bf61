// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ErrorReport.h"
#include "core/Pointer.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "filelist/FileListActions.h"
#include "platform/FileSystem.h"
#include "scan/AddFolder.h"
#include "support/FakeDialogs.h"
#include "support/TempTree.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// A real list in a shown window with its actions, the dialogs faked.
class ListFixture : public ::testing::Test, public PointerOwner
{
protected:
    // Runs after all members are built. The fixed sizes keep the pixel positions used by the tests
    // inside the list, and the wait for activation is needed because focus checks mean nothing in
    // an inactive window.
    ListFixture()
    {
        clearSettings();
        window.resize(536, 321);
        list.setGeometry(8, 8, 456, 169);
        list.setHeaderLabels({QStringLiteral("Calc File(s)")});
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    Pointer pointer() const override { return m_pointer; }
    void setPointer(Pointer p) override
    {
        m_pointer = p;
        pointerHistory.push_back(p);
    }

    void fill(const QStringList& items)
    {
        for (const QString& item : items)
            list.append(item);
    }

    Pointer m_pointer = Pointer::Default;
    // Every pointer set through setPointer(), in order; tests that assign m_pointer themselves
    // leave no trace here.
    std::vector<Pointer> pointerHistory;
    QWidget window;
    // Declared after its parent window, so it is destroyed first and the window does not try to
    // delete a member.
    FileList list{*this, &window};
    FakeDialogs dialogs;
    ErrorReport report{dialogs};
    QString title{QStringLiteral("Quorvane")};
    Settings settings;
    FileSystem files;
    AddFolder scan{files, report, [] { QCoreApplication::processEvents(); }};
    FileListActions actions{list, dialogs, report, settings, scan, *this, title};
};
