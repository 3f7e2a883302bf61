// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ImportHost.h"
#include "core/AppError.h"
#include "core/RunAside.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The window as the run sees it, recording what the run showed.
class RecordingHost : public ImportHost
{
public:
    int itemCount() override { return int(files.size()); }
    QString itemText(int position) override
    {
        if (position < 1 || position > files.size())
            throw AppError(QStringLiteral("Invalid position %1").arg(position));
        return files.at(position - 1);
    }
    void setProgressValue(double percent) override { progress.push_back(percent); }
    void setProgressText(const QString& text) override { texts << text; }
    void setPointer(Pointer p) override { pointers.push_back(p); }
    void processEvents() override
    {
        if (duringRun)
            duringRun();
    }
    void whileOfficeWorks(const std::function<void()>& work) override
    {
        if (beforeOfficeWork)
            beforeOfficeWork();
        RunAside(work, duringWork);
    }
    void takeInputFromWork() override
    {
        if (betweenSheets)
            betweenSheets();
    }
    void showMessage(const QString& text) override { messages << text; }

    QStringList files;
    std::vector<double> progress;
    QStringList texts;
    std::vector<Pointer> pointers;
    QStringList messages;
    std::function<void()> duringRun;
    // Runs on the window's side while the office works, and before it begins.
    std::function<void()> duringWork;
    std::function<void()> beforeOfficeWork;
    // Runs on the office work's side before each sheet.
    std::function<void()> betweenSheets;
};
