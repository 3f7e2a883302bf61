#include "import/SourceCheck.h"

#include "core/AppError.h"
#include "import/Calc.h"
#include "import/MergeTarget.h"
#include "import/Uno.h"
#include "platform/FileWatch.h"
#include "platform/LibreOfficeSuite.h"
#include "platform/OfficeProcesses.h"

#include <com/sun/star/util/XCloseable.hpp>

#include <QDeadlineTimer>

using namespace css;

SourceCheckLimits SourceCheckLimits::defaults()
{
    SourceCheckLimits limits;
    limits.soffice = LibreOfficeSuite::defaultProgram();
    limits.memoryLimitBytes = OfficeOptions::memoryShare(1);
    return limits;
}

SourceCheck::SourceCheck(SourceCheckLimits limits) : m_limits(std::move(limits)) {}

SourceCheck::~SourceCheck()
{
    {
        // A trial still running is not waited for: its office goes now.
        const std::lock_guard lock(m_officeMutex);
        if (m_office)
            m_office->killProcesses();
    }
    join();
    if (m_office)
        m_office->terminate();
}

void SourceCheck::end()
{
    const std::lock_guard lock(m_officeMutex);
    if (m_office) {
        const pid_t group = m_office->pid();
        m_office->killProcesses();
        if (group > 0)
            OfficeProcesses::ended(group, QDeadlineTimer(3000));
    }
    m_profile.remove();
}

pid_t SourceCheck::officePid() const
{
    const std::lock_guard lock(m_officeMutex);
    return m_office ? m_office->pid() : 0;
}

void SourceCheck::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void SourceCheck::begin(const QString& path)
{
    if (m_thread.joinable() && m_path == path)
        return;
    join();
    m_path = path;
    m_verdict.clear();
    m_thread = std::thread([this, path] { m_verdict = tryFile(path); });
}

QString SourceCheck::verdict(const QString& path)
{
    begin(path);
    join();
    m_path.clear();
    return m_verdict;
}

void SourceCheck::replaceOffice()
{
    std::unique_ptr<OfficeBridge> lost;
    {
        const std::lock_guard lock(m_officeMutex);
        lost = std::move(m_office);
    }
    if (lost)
        lost->kill();
}

QString SourceCheck::tryFile(const QString& path)
{
    const QString context = QStringLiteral("\"%1\": not merged").arg(path);
    OfficeBridge* office = nullptr;
    std::unique_ptr<MergeTarget> scratch;
    try {
        {
            const std::lock_guard lock(m_officeMutex);
            if (!m_office) {
                OfficeOptions options = OfficeOptions::privateOffice(m_profile.path(), true);
                options.soffice = m_limits.soffice;
                options.memoryLimitBytes = m_limits.memoryLimitBytes;
                m_office = std::make_unique<OfficeBridge>(options);
            }
            office = m_office.get();
        }
        const auto officeContext = office->connect();
        MergeOptions options;
        options.hidden = true;
        options.closeFailedSources = true;
        scratch = Uno::guarded({}, [&] { return MergeTarget::open(officeContext, options); });
    } catch (const AppError& error) {
        replaceOffice();
        return QStringLiteral("%1: the office that tries every file first could not be "
                              "started: %2")
            .arg(context, error.description());
    }

    QString failure;
    FileWatch watch(*office, m_limits.timeLimit, m_limits.memoryLimitBytes);
    try {
        AppendSpreadsheet(*scratch, path, [] {});
    } catch (const AppError& error) {
        failure = error.description();
    }
    watch.stop();
    const FileWatch::Loss loss = watch.loss(!failure.isEmpty());
    if (loss == FileWatch::Loss::None) {
        try {
            uno::Reference<util::XCloseable>(scratch->document(), uno::UNO_QUERY_THROW)
                ->close(true);
        } catch (const uno::Exception&) {
            // A scratch document left behind costs nothing the next trial needs.
        }
        return {};
    }
    scratch.reset();
    replaceOffice();
    if (loss == FileWatch::Loss::TookTooLong)
        return QStringLiteral("%1: reading it took longer than %2 s")
            .arg(context)
            .arg(std::chrono::duration_cast<std::chrono::seconds>(m_limits.timeLimit).count());
    if (loss == FileWatch::Loss::MemoryLimit)
        return QStringLiteral("%1: reading it took more than the %2 MB of memory an office may use")
            .arg(context)
            .arg(m_limits.memoryLimitBytes / (1024 * 1024));
    return QStringLiteral("%1: reading it made the office crash").arg(context);
}
