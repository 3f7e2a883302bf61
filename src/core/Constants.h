// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The system's fixed texts that more than one place uses.
namespace Constants {
// An inline variable is one object shared by all files that include this header. It is built at
// start-up, so another file's static initializer must not rely on it being ready.
inline const QString ProductTitle = QStringLiteral("Quorvane");
inline const QString SettingsApplication = QStringLiteral("Harrowdene");
// ErrorReport::text ends its message with this, with nothing after it.
inline const QString SupportAddress = QStringLiteral("support@quorvane.example");
inline const QString OfficeDownloadPage = QStringLiteral("https://www.libreoffice.org/download/");
} // namespace Constants

// Where each reporting procedure says an error arose.
namespace Locations {
inline const QString FormLoad = QStringLiteral("in Vellomar2021/08/31.Form1.Form_Load ");
inline const QString MoveUp = QStringLiteral("in Vellomar2021/08/31.Form1.PushButton3_Click ");
inline const QString MoveDown = QStringLiteral("in Vellomar2021/08/31.Form1.PushButton5_Click ");
inline const QString AddFiles = QStringLiteral("in Vellomar2021/08/31.Form1.PushButton1_Click ");
inline const QString AddFolder = QStringLiteral("in Vellomar2021/08/31.Form1.PushButton4_Click ");
inline const QString StartImporting =
    QStringLiteral("in Vellomar2021/08/31.Form1.PushButton2_Click ");
inline const QString ClearList = QStringLiteral("in Vellomar2021/08/31.Form1.PushButton6_Click ");
inline const QString LoadSamples = QStringLiteral("in Vellomar2021/08/31.Form1.PushButton7_Click ");
inline const QString Drop = QStringLiteral("in Vellomar2021/08/31.Form1.ListView1_OLEDragDrop ");
inline const QString FolderWalk =
    QStringLiteral("in Tessary2021/08/31.AddFolder.GetSubDirectories2016 ");
} // namespace Locations
