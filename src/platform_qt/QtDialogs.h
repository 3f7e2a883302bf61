// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Dialogs.h"

#include <QStringList>

class QWidget;

// Dialogs on Qt widgets, owned by (modal to) the given window.
class QtDialogs : public Dialogs
{
public:
    explicit QtDialogs(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }

    void message(const QString& title, const QString& text, MessageStyle style) override;
    bool askYesNo(const QString& title, const QString& text) override;
    QString inputBox(const QString& title, const QString& prompt,
                     const QString& defaultAnswer) override;
    void showOpen(OpenFileRequest& request) override;
    QString browseForFolder(const QString& title, const QString& startFolder) override;

    // The message texts keep the system's CR LF and lone CR breaks; each shows as one line break.
    static QString displayText(const QString& text);
    // "desc (*.a;*.b)|*.a;*.b|All Files (*.*)|*.*" -> "desc (*.a *.b);;All Files (*)"
    static QString qtFilter(const QString& filter);
    // The open dialog's result text for the picked paths: one path, or the common folder and
    // each name relative to it, NUL-separated. Throws AppError 20476 past 30,000 characters.
    static QString fileNameResult(const QStringList& paths);

private:
    QWidget* m_owner;
};
