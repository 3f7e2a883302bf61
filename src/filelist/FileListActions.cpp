// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListActions.h"

#include "core/AppError.h"
#include "core/Constants.h"
#include "core/ErrorCodes.h"
#include "core/Globals.h"
#include "core/Pointer.h"
#include "core/Procedure.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "scan/AddFolder.h"

#include <QFileInfo>

// Fills, clears and reorders the file list, mostly in procedures whose failing steps are reported
// while the later ones still run. Paths come from the open dialog, a folder scan, a drop or the
// program's start, and all of them end in the list's append(). The scan shows the hourglass while
// it works, and moving and clearing do nothing as long as it is shown.
FileListActions::FileListActions(FileList& list, Dialogs& dialogs, ErrorReport& report,
                                 Settings& settings, AddFolder& scan, PointerOwner& pointerOwner,
                                 const QString& applicationTitle)
    : m_list(list), m_dialogs(dialogs), m_report(report), m_settings(settings), m_scan(scan),
      m_pointerOwner(pointerOwner), m_applicationTitle(applicationTitle)
{
    // The list keeps this lambda, and the lambda keeps `this`, so the object must live as long as
    // files can be dropped.
    m_list.setDropHandler([this](const QStringList& paths) { ListView1_OLEDragDrop(paths); });
}

void FileListActions::addGivenFiles(const QStringList& paths)
{
    // A relative name is resolved against the current folder now, so a later change of that folder
    // cannot redirect it. There is no trap here: an error goes to the caller.
    for (const QString& path : paths)
        m_list.append(QFileInfo(path).absoluteFilePath());
}

void FileListActions::PushButton1_Click()
{
    Procedure p(m_report, Locations::AddFiles);
    // Must be set before the dialog step that can raise this error. Once it has run, the steps
    // below are skipped and the tests answer false.
    p.endOn(ErrorCodes::FileNameBufferTooSmall, [&](const AppError&) {
        m_dialogs.message(m_applicationTitle,
                          QStringLiteral("You've selected too many files to add.\r\r"
                                         "Please try adding via the \"Add All\" button."),
                          MessageStyle::Plain);
    });
    OpenFileRequest& dialog = m_commonDialog1;
    // The request is a member and outlives the click; it would otherwise still hold the previous
    // pick.
    p.step(104, [&] { dialog.fileName.clear(); });
    p.step(106, [&] { dialog.flags = 2621953; });
    p.step(108, [&] {
        dialog.dialogTitle = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
    });
    p.step(110, [&] {
        dialog.filter = QStringLiteral("Calc Spreadsheets (*.ods;*.ots;*.sxc;*.stc)|"
                                       "*.ods;*.ots;*.sxc;*.stc|All Files (*.*)|*.*");
    });
    p.step(112, [&] { m_dialogs.showOpen(dialog); });
    if (p.test(114, [&] { return dialog.fileName.isEmpty(); }))
        return;
    QStringList pieces;
    // A single pick is one piece, the full path. Several picks are the folder followed by bare
    // names: /d, a.ods and b.ods make three pieces and give /d/a.ods and /d/b.ods.
    p.step(116, [&] { pieces = dialog.fileName.split(QChar(0)); });
    if (p.test(118, [&] { return pieces.size() - 1 == 0; })) {
        QString path;
        p.step(120, [&] { path = pieces.value(0); });
        p.step(122, [&] { m_list.append(path); });
        return;
    }
    qsizetype first = 0;
    qsizetype last = 0;
    p.step(126, [&] { first = 1; });
    p.step(128, [&] { last = pieces.size() - 1; });
    // After the end handler both bounds are still 0, so without the check on ended() the loop
    // would make an idle pass.
    for (qsizetype i = first; i <= last && !p.ended(); ++i) {
        QString path;
        p.step(136, [&] { path = pieces.at(0) + QLatin1Char('/') + pieces.at(i); });
        // Files picked in the root folder join as //a.ods, which becomes /a.ods.
        p.step(138, [&] { path = Globals::CleanPath(path); });
        p.step(140, [&] { m_list.append(path); });
    }
}

void FileListActions::PushButton3_Click()
{
    Procedure p(m_report, Locations::MoveUp);
    if (p.test(100, [&] { return m_pointerOwner.busy(); }))
        return;
    if (p.test(102, [&] { return m_list.count() == 0; }))
        return;
    int position = 0;
    // With nothing selected this step is reported and the position stays 0, so the next test sends
    // the procedure straight to the focus step.
    p.step(104, [&] { position = m_list.selectedPosition(); });
    if (!p.test(106, [&] { return position < 2; })) {
        // Moves by copying, then removing the original, which the copy has pushed down by one. For
        // c in a, b, c (position 3), inserting at 2 gives a, c, b, c; removing 4 leaves a, c, b,
        // and 2 is selected.
        p.step(108, [&] { m_list.insertAt(position - 1, m_list.selectedText()); });
        p.step(110, [&] { m_list.removeAt(position + 1); });
        p.step(112, [&] { m_list.selectAt(position - 1); });
        p.step(114, [&] { m_list.scrollToPosition(position - 1); });
        p.step(116, [&] { m_list.setFocus(); });
        return;
    }
    p.step(118, [&] { m_list.setFocus(); });
}

void FileListActions::PushButton5_Click()
{
    Procedure p(m_report, Locations::MoveDown);
    if (p.test(100, [&] { return m_pointerOwner.busy(); }))
        return;
    if (p.test(102, [&] { return m_list.count() == 0; }))
        return;
    int position = 0;
    p.step(104, [&] { position = m_list.selectedPosition(); });
    if (!p.test(106, [&] { return !(position < m_list.count()); })) {
        // The copy goes below the next item, so the original keeps its position until it is
        // removed. For a in a, b, c (position 1), inserting at 3 gives a, b, a, c; removing 1
        // leaves b, a, c, and 2 is selected.
        p.step(108, [&] { m_list.insertAt(position + 2, m_list.selectedText()); });
        p.step(110, [&] { m_list.removeAt(position); });
        p.step(112, [&] { m_list.selectAt(position + 1); });
        p.step(114, [&] { m_list.scrollToPosition(position + 1); });
        p.step(116, [&] { m_list.setFocus(); });
        return;
    }
    p.step(118, [&] { m_list.setFocus(); });
}

void FileListActions::PushButton6_Click()
{
    Procedure p(m_report, Locations::ClearList);
    // If the pointer cannot be read, the test counts as busy and the list is kept.
    if (!p.test(100, [&] { return m_pointerOwner.busy(); }))
        p.step(100, [&] { m_list.clear(); });
}

void FileListActions::PushButton4_Click()
{
    Procedure p(m_report, Locations::AddFolder);
    QString extension;
    p.step(100, [&] {
        extension = m_dialogs.inputBox(
            m_applicationTitle,
            QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt "
                           "files, doc for all doc files, etc.)"),
            m_settings.ReadSetting(QStringLiteral("Extension"), QStringLiteral("ods")));
        // An empty answer is not stored, so the extension offered next time is still the last one
        // used.
        if (!extension.isEmpty())
            m_settings.WriteSetting(QStringLiteral("Extension"), extension);
    });
    if (p.test(102, [&] { return extension.isEmpty(); }))
        return;
    QString folder;
    p.step(104, [&] {
        m_lastFolder = m_settings.ReadSetting(QStringLiteral("LastFolder"), QString());
        folder = AddFolder::BrowseForFolder(m_dialogs, QStringLiteral("Please select folder:"),
                                            m_lastFolder);
    });
    if (p.test(106, [&] { return folder.isEmpty(); }))
        return;
    p.step(333, [&] { m_lastFolder = folder; });
    p.step(334, [&] { m_settings.WriteSetting(QStringLiteral("LastFolder"), folder); });
    p.step(112, [&] { m_pointerOwner.setPointer(Pointer::Hourglass); });
    QStringList folders;
    p.step(114, [&] { folders = QStringList{folder + QLatin1Char('/')}; });
    p.step(116, [&] { m_scan.GetSubDirectories2016(folders, true); });
    p.step(118, [&] {
        // The entry ods becomes the pattern *.ods, and * becomes *.*. The scan is handed this
        // procedure as well as the callback that appends each path.
        m_scan.CollectFiles(
            folders, QStringLiteral("*.") + extension,
            [&](const QString& path) { m_list.append(path); }, &p);
    });
    // A step of its own, so it runs even when the scan failed and was reported; otherwise the
    // hourglass would stay and keep the list locked.
    p.step(136, [&] { m_pointerOwner.setPointer(Pointer::Default); });
}

void FileListActions::ListView1_OLEDragDrop(const QStringList& paths)
{
    // Runs inside the window's drop event: a failure is reported here, for the path it
    // concerns, and the other paths are still added; nothing may leave the handler.
    Procedure p(m_report, Locations::Drop);
    for (const QString& path : paths) {
        // Each path gets its own step, so one that fails does not end the loop.
        p.step(100, [&] {
            if (m_scan.FolderExists(path)) {
                // The folder's files are collected before the first is appended, so a failure
                // while collecting adds none of them.
                for (const QString& file : m_scan.CollectTreeFiles(path, QStringLiteral("*.*")))
                    m_list.append(file);
            } else {
                m_list.append(path);
            }
        });
    }
}
