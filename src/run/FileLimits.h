// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <chrono>

// What one file may cost an office before it is turned away; 0 for no limit.
struct FileLimits
{
    std::chrono::milliseconds time{0};
    quint64 memoryBytes = 0;
};
