// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What an open-file dialog is asked for and what it answers, in the form the
// "Add Calc File(s)" handler works with.
struct OpenFileRequest
{
    QString fileName;
    int flags = 0;
    QString dialogTitle;
    QString filter; // "description|patterns|description|patterns", patterns ';'-separated
};

enum class MessageStyle {
    Plain = 0,   // OK only, no icon
    Warning = 48 // exclamation icon, OK only
};

// The modal dialogs that need a person. The window receives one; tests inject a fake
// that records what was shown and scripts the answer.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual void message(const QString& title, const QString& text, MessageStyle style) = 0;
    // Yes/No box without icon, Yes the default; true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    // "" when cancelled.
    virtual QString inputBox(const QString& title, const QString& prompt,
                             const QString& defaultAnswer) = 0;
    // Shows the open-file dialog and leaves the result in request.fileName: one path, or the
    // folder and every name NUL-separated, or "" on cancel. Throws AppError 20476 when the
    // result would not fit the 30,000-character buffer.
    virtual void showOpen(OpenFileRequest& request) = 0;
    // The chosen folder, "" on cancel.
    virtual QString browseForFolder(const QString& title, const QString& startFolder) = 0;
};
