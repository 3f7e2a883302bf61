// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program's own files are (the samples, the pointer, the drag image, the skin):
// <prefix>/share/quorvane once installed in <prefix>/bin, beside the program in the build
// tree, which lays them out the same.
class DataFolder
{
public:
    static QString of(const QString& programFolder);
};
