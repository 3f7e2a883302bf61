// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OfficeOptions.h"

#include <QByteArray>

#include <vector>

#include <sys/types.h>

// How an office process is started: on its profile, with its arguments and environment, in
// a session of its own, capped in memory, with its output kept away from ours.
class OfficeLaunch
{
public:
    // Throws AppError when a private office has no usable profile folder of its own.
    static void checkProfile(const OfficeOptions& options);
    // Starts the office's start program and returns its pid, which leads the office's
    // process group. Throws AppError.
    // `lifeline`: the pipe the started program says its process group on before it becomes
    // the office (see OfficeLifeline), -1 for none.
    static pid_t start(const OfficeOptions& options, int lifeline = -1);

private:
    // The descriptors a boxed office's folders are bound from, closed here once it started.
    struct Box
    {
        int folder = -1;
        int pipes = -1;
        Box() = default;
        ~Box();
        Box(const Box&) = delete;
        Box& operator=(const Box&) = delete;
    };
    // Opens a private office's folder and its pipe folder, made when missing, as this
    // user's alone. Throws AppError.
    static void openBox(const OfficeOptions& options, Box* box);
    // The environment the office starts with ("NAME=value"). Throws AppError when a
    // private office's temporary folder cannot be made.
    static std::vector<QByteArray> environment(const OfficeOptions& options);
};
