// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What pause and fault points share (see PausePoint and FaultPoint): an environment variable
// of comma-separated names, each of which counts the first time the program reaches it.
class TestPoint
{
public:
    // Whether `name` is among those `variable` names and is reached for the first time.
    static bool firstReached(const char* variable, const char* name);
};
