// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Routines shared by every part of the program.
class Globals
{
public:
    // Collapses doubled separators in a joined path, left to right without overlap.
    static QString CleanPath(const QString& path);
    // Whether the date and time of last change of the path can be read; never fails.
    static bool PathExists(const QString& path);
    // The part of a path after its last separator; the whole path when it has none.
    static QString FileNameFromPath(const QString& path);
};
