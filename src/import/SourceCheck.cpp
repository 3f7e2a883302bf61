// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SourceCheck.h"

#include "core/AppError.h"
#include "core/Settings.h"
#include "platform/LibreOfficeSuite.h"
#include "platform/OfficeProcesses.h"
#include "platform/OfficeSandbox.h"
#include "run/OfficeLoss.h"

#include <QDeadlineTimer>
#include <QFileInfo>

#include <unistd.h>

SourceCheckLimits SourceCheckLimits::defaults()
{
    SourceCheckLimits limits;
    limits.soffice = LibreOfficeSuite::defaultProgram();
    limits.file.memoryBytes = OfficeOptions::memoryShare(1);
    return limits;
}

SourceCheckLimits SourceCheckLimits::fromSettings(const Settings& settings)
{
    SourceCheckLimits limits = defaults();
    QStringList ignored;
    bool number = false;
    const QString time = settings.ReadSetting(QStringLiteral("FileTimeLimit"), QString());
    const qlonglong seconds = time.toLongLong(&number);
    if (number && seconds > 0)
        limits.file.time = std::chrono::seconds(seconds);
    else if (!time.isEmpty())
        ignored
            << QStringLiteral("FileTimeLimit=\"%1\" is not a number of seconds above 0, so "
                              "%2 s is used")
                   .arg(time)
                   .arg(std::chrono::duration_cast<std::chrono::seconds>(limits.file.time).count());
    const QString memory = settings.ReadSetting(QStringLiteral("FileMemoryLimit"), QString());
    const qulonglong megabytes = memory.toULongLong(&number);
    if (number && megabytes > 0)
        limits.file.memoryBytes = megabytes * 1024 * 1024;
    else if (!memory.isEmpty())
        ignored << QStringLiteral("FileMemoryLimit=\"%1\" is not a number of megabytes above 0, "
                                  "so %2 MB is used")
                       .arg(memory)
                       .arg(limits.file.memoryBytes / (quint64{1024} * 1024));
    if (!ignored.isEmpty())
        limits.ignoredSettings = QStringLiteral("The settings give limits that cannot be read: ") +
                                 ignored.join(QStringLiteral("; "));
    return limits;
}

SourceCheck::SourceCheck(SourceCheckLimits limits) : m_limits(std::move(limits))
{
    OfficeOptions like = OfficeOptions::forUser();
    like.headless = true;
    // The trial opens each file before the user's own office does, where it can do no harm.
    like.sandboxed = OfficeSandbox::available();
    like.soffice = m_limits.soffice;
    like.memoryLimitBytes = m_limits.file.memoryBytes;
    const OfficeOptions office = OfficeOptions::privateOffice(m_profile, like);
    MergeOptions merge;
    merge.hidden = true;
    merge.closeFailedSources = true;
    m_session = std::make_unique<OfficeSession>(office, merge, m_limits.file);
    m_session->setReplaceOnLoss(false);
}

SourceCheck::~SourceCheck()
{
    // A trial still running is not waited for: its office goes now.
    m_session->killOffice();
    join();
    m_session.reset();
}

void SourceCheck::end()
{
    const pid_t group = m_session->officePid();
    m_session->killOffice();
    if (group > 0)
        OfficeProcesses::ended(group, QDeadlineTimer(3000));
    m_profile.remove();
}

pid_t SourceCheck::officePid() const
{
    return m_session->officePid();
}

void SourceCheck::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void SourceCheck::startRun()
{
    // Taken up by the run's first trial, once no trial of the last run is running: the
    // reason is written by the trial's thread.
    m_newRun = true;
}

void SourceCheck::forgetLastRun()
{
    if (!m_newRun)
        return;
    m_newRun = false;
    m_unavailable.clear();
    m_unavailableSaid = false;
}

void SourceCheck::begin(const QString& path)
{
    if (m_thread.joinable() && m_path == path) {
        if (!m_trying) {
            join();
            forgetLastRun();
        }
        return;
    }
    // A trial nobody will ask about must not keep the window waiting for it; its office
    // ended under it is no reason to stop trying files.
    if (m_trying) {
        m_abandoning = true;
        m_session->killOffice();
    }
    join();
    m_abandoning = false;
    forgetLastRun();
    m_path = path;
    m_refusal.clear();
    m_trying = true;
    m_thread = std::thread([this, path] {
        m_refusal = tryFile(path);
        m_trying = false;
    });
}

SourceCheck::Verdict SourceCheck::verdict(const QString& path)
{
    begin(path);
    join();
    m_path.clear();
    Verdict verdict;
    verdict.refusal = m_refusal;
    if (!m_limits.ignoredSettings.isEmpty() && !m_ignoredSettingsSaid) {
        m_ignoredSettingsSaid = true;
        verdict.ignoredSettings = m_limits.ignoredSettings;
    }
    if (!m_unavailable.isEmpty() && !m_unavailableSaid) {
        m_unavailableSaid = true;
        verdict.unavailable = m_unavailable;
    }
    return verdict;
}

QString SourceCheck::tryFile(const QString& path)
{
    // A trial that fails for the checking office's own reasons says nothing of the file:
    // the office is replaced and the file tried again, once. Failing again, the run goes on
    // without trials, and the user is told once.
    for (int attempt = 1;; ++attempt) {
        if (!m_unavailable.isEmpty())
            return {};
        QString fault;
        QString refusal = tryOnce(path, &fault);
        if (fault.isEmpty() || m_abandoning)
            return refusal;
        m_session->dropOffice();
        if (attempt == 2) {
            m_unavailable = fault;
            return {};
        }
    }
}

QString SourceCheck::tryOnce(const QString& path, QString* fault)
{
    try {
        m_session->open();
    } catch (const AppError& error) {
        // The user's office may well start where this one did not.
        *fault = error.description();
        return {};
    }
    const OfficeSession::Outcome outcome = m_session->append(path);
    if (!outcome.restartFailure.isEmpty()) {
        *fault = outcome.restartFailure;
        return {};
    }
    // Time and memory are the file's doing; a crash or a failure is the file's only while
    // the checking office is sound.
    const bool ownLoss = outcome.loss == FileWatch::Loss::TookTooLong ||
                         outcome.loss == FileWatch::Loss::MemoryLimit;
    if (!ownLoss && (outcome.loss != FileWatch::Loss::None || outcome.failure)) {
        *fault = officeFault(outcome.loss == FileWatch::Loss::None);
        if (!fault->isEmpty())
            return {};
    }
    if (outcome.loss == FileWatch::Loss::None) {
        // A file the office calls damaged goes on to the user's office, which says so.
        m_session->closeDocument();
        return {};
    }
    return OfficeLoss::of(outcome.loss, path, m_limits.file, true).text;
}

QString SourceCheck::officeFault(bool shouldRun) const
{
    const QString folder = m_profile.path();
    for (const QString& part : {QString(), QStringLiteral("/tmp"), QStringLiteral("/user")}) {
        const QFileInfo info(folder + part);
        if (!info.isDir() || info.isSymLink() || info.ownerId() != getuid())
            return QStringLiteral("its folder \"%1\" was removed or replaced").arg(folder + part);
    }
    if (shouldRun && !m_session->office().alive())
        return QStringLiteral("it ended for no reason of the file's");
    return {};
}
