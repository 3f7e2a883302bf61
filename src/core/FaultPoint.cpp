// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FaultPoint.h"

#include "core/TestPoint.h"

// Looks the name up in QUORVANE_FAULT_AT; TestPoint remembers which were reached.
bool FaultPoint::reached(const char* name)
{
    return TestPoint::firstReached("QUORVANE_FAULT_AT", name);
}
