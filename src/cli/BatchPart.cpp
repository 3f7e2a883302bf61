// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BatchPart.h"

#include "cli/Interruption.h"
#include "cli/OutputFile.h"
#include "core/AppError.h"
#include "import/Uno.h"
#include "platform/OfficeSandbox.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// What every office of the run shares: headless, boxed where the machine allows, capped,
// registered so that a signal ends it.
OfficeOptions commonOptions(const BatchOptions& options)
{
    OfficeOptions office = OfficeOptions::forUser();
    office.headless = true;
    office.sandboxed = OfficeSandbox::available();
    office.memoryLimitBytes = options.memoryLimitBytes;
    office.memoryCeilingBytes = options.memoryCeilingBytes;
    office.started = [](pid_t group) { Interruption::addOffice(group); };
    office.ended = [](pid_t group) { Interruption::removeOffice(group); };
    return office;
}

} // namespace

void BatchPart::start(const BatchOptions& options, bool first, const FileLimits& limits,
                      const std::function<void(const QString&)>& trace)
{
    const OfficeOptions common = commonOptions(options);
    MergeOptions merge = options.shape;
    merge.hidden = true;
    merge.closeFailedSources = true;
    if (first && options.warmIdle.count() > 0) {
        try {
            startWarm(options, common, merge, limits, trace);
        } catch (const AppError& error) {
            // A warm office that cannot be started, or that somebody else has got in the
            // way of, costs the run nothing: it gets an office of its own.
            session.reset();
            dropWarm(0);
            notice = QStringLiteral("the warm office could not be used (%1); this run starts "
                                    "an office of its own")
                         .arg(error.description());
        }
    }
    try {
        if (!session) {
            m_profile.emplace();
            if (m_profile->isValid())
                Interruption::addPath(m_profile->path());
            const OfficeOptions office = OfficeOptions::privateOffice(*m_profile, common);
            session = std::make_unique<OfficeSession>(office, merge, limits);
            session->open();
        }
        trace(QStringLiteral("an office is ready"));
    } catch (const AppError& error) {
        session.reset();
        startError = error.description();
    }
}

void BatchPart::startWarm(const BatchOptions& options, const OfficeOptions& common,
                          const MergeOptions& merge, const FileLimits& limits,
                          const std::function<void(const QString&)>& trace)
{
    QString why;
    const QString folder = WarmOffice::folder(&why);
    if (!folder.isEmpty())
        m_warm = WarmOffice::claim(folder, common, options.warmIdle,
                                   QCoreApplication::applicationFilePath(), &why);
    if (!m_warm) {
        trace(QStringLiteral("no warm office: ") + why);
        return;
    }
    // An interrupted run leaves no office behind: the warm one goes too.
    Interruption::addPath(m_warm->profile());
    if (m_warm->keeper() > 0)
        Interruption::addOffice(m_warm->keeper());
    if (m_warm->reused()) {
        try {
            session = std::make_unique<OfficeSession>(m_warm->options(), merge, limits);
            // An office that waited since an earlier run gets a while to answer; one that
            // hangs makes way for a new one, so the run never waits on it.
            FileWatch watch(session->office(), std::chrono::seconds(20), 0);
            session->open();
            // A kept office that did not answer on its pipe was ended, and the bridge
            // started a new one in its place.
            const bool reused = session->officePid() == m_warm->options().runningGroup;
            if (!reused)
                m_warm->ready(session->officePid());
            trace(reused ? QStringLiteral("the warm office is reused")
                         : QStringLiteral("the warm office did not answer; a new one is started"));
            return;
        } catch (const AppError&) {
            session.reset();
            m_warm->startAnew();
            trace(QStringLiteral("the warm office did not answer; a new one is started"));
        }
    }
    session = std::make_unique<OfficeSession>(m_warm->options(), merge, limits);
    session->open();
    m_warm->ready(session->officePid());
    trace(QStringLiteral("a warm office is started"));
}

QString BatchPart::privateFolder() const
{
    if (m_profile)
        return m_profile->path();
    if (m_warm)
        return m_warm->profile();
    return {};
}

QString BatchPart::partFile() const
{
    // Inside the office's own profile: private to this user, and gone with the profile.
    const QString folder = privateFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/part.ods");
}

SavedPart BatchPart::save()
{
    if (m_savedAhead)
        return *m_savedAhead;
    // Any office may be ready after another and so hold a later stretch: the warm one too.
    SavedPart saved{partFile(), {}};
    if (!session || saved.path.isEmpty())
        return {};
    try {
        OutputFile::store(session->target().document(), saved.path, QStringLiteral("calc8"));
        saved.unsaved = Uno::guarded({}, [&] { return PartValues::unsaved(session->target()); });
    } catch (const AppError&) {
        return {};
    }
    return saved;
}

void BatchPart::saveAhead()
{
    m_savedAhead = save();
}

void BatchPart::dropWarm(pid_t group)
{
    if (!m_warm)
        return;
    m_warm->keep(group);
    Interruption::removePath(m_warm->profile());
    Interruption::removeOffice(m_warm->keeper());
    m_warm.reset();
}

void BatchPart::joined()
{
    if (m_warm)
        leave();
    else
        session.reset();
}

void BatchPart::leave()
{
    if (m_warm) {
        // Left running, with nothing open, for the next run; an office that will not close
        // its documents within a while is ended instead, and the run does not wait on it.
        pid_t group = 0;
        if (session) {
            FileWatch watch(session->office(), std::chrono::seconds(20), 0);
            group = session->release();
        }
        // A warm office's profile outlives the run: the part saved there does not.
        QFile::remove(partFile());
        dropWarm(group);
    }
    session.reset();
    if (m_profile)
        Interruption::removePath(m_profile->path());
}
