// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SourceCheck.h"

#include "core/AppError.h"
#include "core/Settings.h"
#include "platform/LibreOfficeSuite.h"
#include "platform/OfficeProcesses.h"

#include <QDeadlineTimer>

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
    bool number = false;
    const qlonglong seconds =
        settings.ReadSetting(QStringLiteral("FileTimeLimit"), QString()).toLongLong(&number);
    if (number && seconds > 0)
        limits.file.time = std::chrono::seconds(seconds);
    const qulonglong megabytes =
        settings.ReadSetting(QStringLiteral("FileMemoryLimit"), QString()).toULongLong(&number);
    if (number && megabytes > 0)
        limits.file.memoryBytes = megabytes * 1024 * 1024;
    return limits;
}

SourceCheck::SourceCheck(SourceCheckLimits limits) : m_limits(std::move(limits))
{
    OfficeOptions like = OfficeOptions::forUser();
    like.headless = true;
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
    if (!m_unavailable.isEmpty() && !m_unavailableSaid) {
        m_unavailableSaid = true;
        verdict.unavailable = m_unavailable;
    }
    return verdict;
}

QString SourceCheck::tryFile(const QString& path)
{
    if (!m_unavailable.isEmpty())
        return {};
    try {
        m_session->open();
    } catch (const AppError& error) {
        // The user's office may well start where this one did not: the files go on to it
        // untried, and the user is told once.
        if (!m_abandoning)
            m_unavailable = error.description();
        m_session->end();
        return {};
    }
    const OfficeSession::Outcome outcome = m_session->append(path);
    if (outcome.loss == FileWatch::Loss::None) {
        m_session->closeDocument();
        return {};
    }
    return QStringLiteral("\"%1\": not merged: %2")
        .arg(path, OfficeSession::lossText(outcome.loss, m_limits.file, true));
}
