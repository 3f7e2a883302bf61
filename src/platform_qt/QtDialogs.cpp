// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform_qt/QtDialogs.h"

#include "core/AppError.h"
#include "core/ErrorCodes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// Runs modal Qt dialogs over the owner window and translates between the callers' text forms and
// Qt's. Message line breaks and filter strings are converted on the way in, picked paths on the
// way out. A cancelled text, file or folder dialog gives an empty string rather than an error.
constexpr int resultBufferSize = 30000;
}

QString QtDialogs::displayText(const QString& text)
{
    QString shown = text;
    // The pairs go first: replacing lone CRs first would turn each CR LF into two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QtDialogs::message(const QString& title, const QString& text, MessageStyle style)
{
    QMessageBox box(style == MessageStyle::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    title, displayText(text), QMessageBox::Ok, m_owner);
    box.exec();
}

bool QtDialogs::askYesNo(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, displayText(text),
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::inputBox(const QString& title, const QString& prompt,
                            const QString& defaultAnswer)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(m_owner, title, displayText(prompt),
                                                 QLineEdit::Normal, defaultAnswer, &ok);
    // Cancelling gives a null string, whatever was typed or offered as the default.
    return ok ? answer : QString();
}

QString QtDialogs::qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Descriptions and patterns alternate; a last description without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype paren = description.indexOf(QLatin1String(" ("));
        // The patterns are appended again below, so "All Files (*.*)" is cut to "All Files" and
        // ends as "All Files (*)".
        if (paren >= 0)
            description.truncate(paren);
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // To Qt, "*.*" matches only names with a dot, which would hide files without an extension.
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        entries << description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QLatin1String(";;"));
}

QString QtDialogs::fileNameResult(const QStringList& paths)
{
    QString result;
    if (paths.size() == 1) {
        result = paths.first();
    } else if (paths.size() > 1) {
        // The common parent folder of every pick, then each name relative to it.
        QString common = QFileInfo(paths.first()).absolutePath();
        auto covers = [](const QString& folder, const QString& path) {
            // With the slash added, "/a/b" does not cover "/a/bc/x".
            const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + '/';
            return path.startsWith(prefix);
        };
        // Climbs until every pick is covered: "/a/b/x" and "/a/c/y" start at "/a/b", climb to "/a"
        // and give the pieces "/a", "b/x", "c/y". Stopping at "/" keeps the loop finite.
        for (const QString& path : paths)
            while (!covers(common, path) && common != QLatin1String("/"))
                common = QFileInfo(common).absolutePath();
        const QString prefix = common.endsWith(QLatin1Char('/')) ? common : common + '/';
        QStringList pieces{common};
        for (const QString& path : paths)
            pieces << path.mid(prefix.size());
        result = pieces.join(QChar(0));
    }
    // Counted in UTF-16 units, separators included; exactly 30000 still passes.
    if (result.size() > resultBufferSize)
        throw AppError(QStringLiteral("The FileName buffer is too small to store the selected "
                                      "file name(s)"),
                       ErrorCodes::FileNameBufferTooSmall);
    return result;
}

void QtDialogs::showOpen(OpenFileRequest& request)
{
    const QStringList paths = QFileDialog::getOpenFileNames(m_owner, request.dialogTitle, QString(),
                                                            qtFilter(request.filter));
    // When this throws, the request keeps its earlier file name; a cancelled dialog empties it.
    request.fileName = fileNameResult(paths);
}

QString QtDialogs::browseForFolder(const QString& title, const QString& startFolder)
{
    // A start that is no existing folder is dropped, leaving the choice to Qt.
    const QString start = QFileInfo(startFolder).isDir() ? startFolder : QString();
    const QString chosen = QFileDialog::getExistingDirectory(m_owner, title, start);
    if (chosen.isEmpty())
        return QString();
    // Only the root keeps a trailing separator.
    QString clean = QDir::cleanPath(chosen);
    return clean;
}
