// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// A place between a check and the step that relies on it, where somebody else on the
// machine could change what was checked. QUORVANE_PAUSE_AT names such places
// (comma-separated); the first time the program reaches one, it says so on standard error
// ("quorvane: paused at NAME") and stops itself until it is sent SIGCONT, so that a test can
// do what another user would do in that moment. Unset, nothing pauses.
class PausePoint
{
public:
    static void reach(const char* name);

    // A pause in a child between its fork and the program it becomes, where nothing may be
    // allocated: `claim`, before the fork, says whether the child is to pause at `name`
    // (the first time only), and gives the words it says then ("quorvane: paused at NAME:
    // DETAIL"); the child calls `stop` with them.
    static bool claim(const char* name, const QByteArray& detail, QByteArray* said);
    static void stop(const QByteArray& said);
};
