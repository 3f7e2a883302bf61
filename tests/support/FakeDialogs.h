// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Dialogs.h"
#include "platform/OfficeSuite.h"
#include "platform/Shell.h"

#include <QString>
#include <QStringList>

#include "support/QtPrinters.h"

#include <deque>
#include <functional>
#include <vector>

// Records every dialog the program shows and answers from a script.
class FakeDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString kind; // "message", "question", "input", "open", "folder"
        QString title;
        QString text;
        MessageStyle style = MessageStyle::Plain;
        QString defaultAnswer;
    };

    void message(const QString& title, const QString& text, MessageStyle style) override;
    bool askYesNo(const QString& title, const QString& text) override;
    QString inputBox(const QString& title, const QString& prompt,
                     const QString& defaultAnswer) override;
    void showOpen(OpenFileRequest& request) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;

    std::vector<Shown> shown;
    std::deque<bool> yesNoAnswers;     // default: No
    std::deque<QString> inputAnswers;  // default: "" (cancel)
    std::deque<QString> folderAnswers; // default: "" (cancel)
    // The open dialog: a result text, or a function that plays the dialog (may throw).
    std::deque<std::function<QString()>> openAnswers;
    OpenFileRequest lastOpenRequest;
    std::function<void()> onMessage; // runs while a message is "on screen"

    QStringList messages() const;     // texts of every message box
    QStringList errorReports() const; // texts of every "Application Error" box
};

class FakeShell : public Shell
{
public:
    void open(const QString& document) override { opened << document; }
    void endProgram() override { ++ended; }
    QStringList opened;
    int ended = 0;
};

class FakeOfficeSuite : public OfficeSuite
{
public:
    bool isInstalled() override { return installed; }
    bool installed = true;
};
