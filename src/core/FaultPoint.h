// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A place where a failure that no known input causes would leave its mark (an office that
// refuses half-way through a step), so that a test can show what the program does then.
// QUORVANE_FAULT_AT names such places (comma-separated); the first time the program reaches
// one, `reached` says so and the caller fails there as it would for real. Unset, nothing
// fails. Pause points are the same for races (see PausePoint).
class FaultPoint
{
public:
    static bool reached(const char* name);
};
