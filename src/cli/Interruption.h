// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

#include <sys/types.h>

// What an interrupted run (Ctrl-C, kill, a closed terminal) must not leave behind: the
// offices it started, their private profiles, a half-written output. A thread of its own
// waits for SIGINT, SIGTERM and SIGHUP, ends every office by its process group, removes
// what was registered and ends the program with 128 + the signal's number.
class Interruption
{
public:
    // Call first in main, before any other thread exists, so that every thread leaves
    // these signals to the waiting one.
    static void install();

    // An office started once the run is ending is ended at once.
    static void addOffice(pid_t processGroup);
    static void removeOffice(pid_t processGroup);
    static void addPath(const QString& path); // a file or a folder (removed whole)
    static void removePath(const QString& path);
    // Whether a signal is ending the run (or has come, to end it): the work in progress is
    // abandoned, not reported, and no more is begun.
    static bool ending();
    // What the run says and writes as a signal ends it (its record, what it kept), on the
    // waiting thread once its offices are ended, with the signal's number; empty for
    // nothing. Cleared before what it uses goes.
    static void setLastWords(std::function<void(int signal)> words);
    // The output is in place: what a signal ends from now on kept it.
    static void markSaved();
    static bool saved();
};
