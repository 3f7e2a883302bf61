// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OfficeOptions.h"

#include "platform/LibreOfficeSuite.h"
#include "platform/OfficeSandbox.h"
#include "platform/PrivateProfile.h"

#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

#include <unistd.h>

// Builds start settings in layers: each private variant begins with the user's own settings and
// overwrites what must differ, so a default changed here reaches them all. Nothing is started or
// created on disk; the callers get a plain value they may still adjust.
OfficeOptions OfficeOptions::forUser()
{
    OfficeOptions options;
    options.soffice = LibreOfficeSuite::defaultProgram();
    options.pipeName = QStringLiteral("quorvane-%1").arg(getuid());
    return options;
}

OfficeOptions OfficeOptions::privateOffice(const QString& profileDir, bool headless)
{
    OfficeOptions options = forUser();
    options.privateProfile = true;
    options.profileDir = profileDir;
    options.profileUrl = QUrl::fromLocalFile(profileDir).toString(QUrl::FullyEncoded);
    // Hashed from the path's text, so private offices on different folders don't meet on the
    // user's pipe or on one another's.
    options.pipeName = QStringLiteral("quorvane-%1-%2").arg(getuid()).arg(qHash(profileDir));
    options.headless = headless;
    options.restore = false;
    // An office kept warm between runs needs this cleared by the caller.
    options.endsWithThisProcess = true;
    options.profileTemplate =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QStringLiteral("/quorvane/office-profile");
    return options;
}

OfficeOptions OfficeOptions::privateOffice(const PrivateProfile& profile, bool headless)
{
    OfficeOptions options = privateOffice(profile.path(), headless);
    options.profileFault = profile.fault();
    return options;
}

// Fields not copied fall back to their defaults: `runningGroup` is 0 again, so the new office
// never adopts the process group of `like`.
OfficeOptions OfficeOptions::privateOffice(const QString& profileDir, const OfficeOptions& like)
{
    OfficeOptions options = privateOffice(profileDir, like.headless);
    options.soffice = like.soffice;
    options.memoryLimitBytes = like.memoryLimitBytes;
    options.memoryCeilingBytes = like.memoryCeilingBytes;
    options.started = like.started;
    options.ended = like.ended;
    options.sandboxed = like.sandboxed;
    // Derived from the new folder, not copied: sharing the pipe folder of `like` would mix two
    // offices' sockets.
    if (options.sandboxed)
        options.pipeFolder = OfficeSandbox::pipeFolder(profileDir);
    return options;
}

OfficeOptions OfficeOptions::privateOffice(const PrivateProfile& profile, const OfficeOptions& like)
{
    OfficeOptions options = privateOffice(profile.path(), like);
    options.profileFault = profile.fault();
    return options;
}

// With 16 GiB and 4 offices each gets 2 GiB; 0 or fewer offices count as one, which avoids
// dividing by zero.
quint64 OfficeOptions::memoryShare(int offices)
{
    const auto pages = static_cast<quint64>(sysconf(_SC_PHYS_PAGES));
    const auto pageSize = static_cast<quint64>(sysconf(_SC_PAGE_SIZE));
    return pages * pageSize / 2 / static_cast<quint64>(std::max(offices, 1));
}
