// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The folder the program and its offices keep their private folders in: TMPDIR, or /tmp.
// A TMPDIR that names no folder is refused, naming its value, rather than taken for
// "nothing": the private folders would otherwise land wherever an empty path leads (the
// file system's root, for root). So is one another user could rename things in (theirs, or
// open to others without the sticky bit, or below such a folder).
class TemporaryFolder
{
public:
    // The folder, or "" with `fault` saying why it cannot be used.
    static QString path(QString* fault);
};
