// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Pointer.h"

#include <QString>

#include <functional>

// What the import run needs of the window that starts it.
class ImportHost
{
public:
    virtual ~ImportHost() = default;

    // The FileList, read by 1-based position; throws AppError for a position not in it.
    virtual int itemCount() = 0;
    virtual QString itemText(int position) = 0;
    virtual void setProgressValue(double percent) = 0;
    virtual void setProgressText(const QString& text) = 0;
    virtual void setPointer(Pointer pointer) = 0;
    virtual void processEvents() = 0;
    // Runs office work on another thread and returns when it has ended, rethrowing what it
    // threw; meanwhile the window goes on painting and updating. The work calls back into
    // the window only through takeInputFromWork.
    virtual void whileOfficeWorks(const std::function<void()>& work) = 0;
    // Called by that work, on its thread, before each sheet of a file: the window takes the
    // input the user gave meanwhile, as at the run's own event point, and this returns once
    // it has.
    virtual void takeInputFromWork() = 0;
    // A message with OK only, no icon, under the application title.
    virtual void showMessage(const QString& text) = 0;
};
