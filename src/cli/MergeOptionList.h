// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

// quorvane-merge's options as its help gives them: each with its words, its value and its
// default. Reading them into a run is MergeCommandLine's.
namespace MergeOptionList {
// What the program does, for the top of its help (and of its manual page).
QString description();
QList<QCommandLineOption> all();
// "--source-column=HOW" is taken apart as the switch and this option, out of the help: a
// bare --source-column stays a switch, so the file after it is never taken for its value.
QString sourceNaming();
QStringList withSourceNaming(const QStringList& arguments);
} // namespace MergeOptionList
