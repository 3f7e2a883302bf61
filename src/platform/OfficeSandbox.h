// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The box a private office runs in (bubblewrap): the whole file system read-only, so the
// office reads every input where it is and writes nowhere but its own private folder; no
// network; processes of its own. Its temporary folders for pipes are read-only too, which
// makes the office put its pipes where it is told instead, in a folder of the private
// folder's: no other user can bind a name there first, nor see the names.
class OfficeSandbox
{
public:
    // Whether offices can run boxed on this machine (bubblewrap installed, user namespaces
    // allowed); asked once. When not, `why` says so, and offices run as they would without.
    static bool available(QString* why = nullptr);
    // The folder, inside a private office's folder, its pipes are made in.
    static QString pipeFolder(const QString& privateFolder);
    // The command that runs `command` boxed. `privateFolder` is open on `folderFd` and its
    // pipe folder on `pipesFd`: both are bound from those descriptors, not from their names,
    // and must stay open (without close-on-exec) into the box's start (-1: by name). With
    // no private folder, a box with nothing of a run's in it, to try boxing with.
    static std::vector<QByteArray> wrap(const std::vector<QByteArray>& command,
                                        const QString& privateFolder, int folderFd, int pipesFd);
};
