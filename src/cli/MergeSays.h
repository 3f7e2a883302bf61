// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdio>

// The one writer of quorvane-merge's lines on standard error: each named by the program, in
// the terminal's encoding, as every command-line tool names its own.
class MergeSays
{
public:
    static void line(std::FILE* to, const QString& text);
};
