// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Dialogs.h"

#include <QString>
#include <QStringList>

class AddFolder;
class ErrorReport;
class FileList;
class PointerOwner;
class Settings;

// The buttons and drops that fill, clear and reorder the file list.
class FileListActions
{
public:
    FileListActions(FileList& list, Dialogs& dialogs, ErrorReport& report, Settings& settings,
                    AddFolder& scan, PointerOwner& pointerOwner, const QString& applicationTitle);

    void PushButton1_Click(); // "Add Calc File(s)"
    void PushButton3_Click(); // "Move Up"
    void PushButton4_Click(); // "Add All File(s) In Folder"
    void PushButton5_Click(); // "Move Down"
    void PushButton6_Click(); // "Clear List"
    void ListView1_OLEDragDrop(const QStringList& paths);
    // Files named when the program starts (as the file manager's "Open With" names them):
    // each goes on the list as a pick of Add Calc File(s) does, made absolute.
    void addGivenFiles(const QStringList& paths);

private:
    FileList& m_list;
    Dialogs& m_dialogs;
    ErrorReport& m_report;
    Settings& m_settings;
    AddFolder& m_scan;
    PointerOwner& m_pointerOwner;
    const QString& m_applicationTitle;
    OpenFileRequest m_commonDialog1;
    QString m_lastFolder;
};
