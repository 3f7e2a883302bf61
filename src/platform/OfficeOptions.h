// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

#include <sys/types.h>

class PrivateProfile;

// How the office is started and reached.
struct OfficeOptions
{
    QString soffice;    // the office's start program
    QString pipeName;   // the named pipe it accepts connections on (never a TCP socket)
    QString profileUrl; // "" for the user's own profile, so a running office is reused
    // An office Quorvane starts as its own never runs without a profile of its own: the
    // user's profile would hand the work to the user's running office, past every limit.
    bool privateProfile = false;
    QString profileDir;
    QString profileFault; // why the private profile's folder could not be made
    // A private office that opens files nobody vouches for runs boxed (see OfficeSandbox),
    // its pipes in its profile folder's pipe folder; else, as the user's own, in /tmp.
    bool sandboxed = false;
    QString pipeFolder = QStringLiteral("/tmp");
    bool headless = false;
    bool restore = true; // leave crash recovery on
    int startTimeoutMs = 90000;
    // The most memory each of the office's processes may take (its data: heap and private
    // mappings), 0 for no limit: a source that makes the office grow without end then
    // fails early instead of starving the machine.
    quint64 memoryLimitBytes = 0;
    // How far the limit may be raised later (OfficeProcesses::limitMemory): a run's offices
    // share its memory while they merge, and the one that joins their parts and saves the
    // whole may then take all of it. 0: no further than the limit.
    quint64 memoryCeilingBytes = 0;
    // Told the start program's pid (its process group) the moment it is started, and
    // again once that group has ended (or was left to end by itself).
    std::function<void(pid_t)> started;
    std::function<void(pid_t)> ended;
    // Where a private profile an office has started on and ended cleanly is kept, per office
    // version ("<folder>-7.4"), for the next private profiles to start as its copy: the
    // office's first start on a new profile does work it never repeats. "" for none.
    QString profileTemplate;
    // An office an earlier run started on this profile and pipe and left running (a warm
    // office): reached instead of started, and ended by this process group like one this
    // bridge started. 0 for none. When it does not answer on its pipe it is ended and a new
    // one started in its place.
    pid_t runningGroup = 0;
    // The office serves this process alone and ends with it, however this process ends
    // (see OfficeLifeline): every private office but the one kept warm between runs.
    bool endsWithThisProcess = false;

    // The real tool: the user's own office and profile, on a pipe private to this user.
    static OfficeOptions forUser();
    // A private office in its own profile folder, which must be there and writable.
    static OfficeOptions privateOffice(const QString& profileDir, bool headless);
    static OfficeOptions privateOffice(const PrivateProfile& profile, bool headless);
    // A private office on another profile that starts as `like` does: the same program,
    // headless or not, memory limit, boxed or not, and the same callbacks.
    static OfficeOptions privateOffice(const QString& profileDir, const OfficeOptions& like);
    static OfficeOptions privateOffice(const PrivateProfile& profile, const OfficeOptions& like);
    // Each office's share of half the machine's memory, when `offices` run side by side.
    static quint64 memoryShare(int offices);
};
