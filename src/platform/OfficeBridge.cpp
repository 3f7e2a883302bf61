#include "platform/OfficeBridge.h"

#include "core/AppError.h"
#include "platform/LibreOfficeSuite.h"
#include "platform/UnoText.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace css;

// The exit status of the start program, collected by a thread that waits for it from the
// moment it is started: whoever ends the office (a crash, the user, this program) leaves
// no zombie behind, even when nobody asks the bridge again.
class OfficeBridge::ChildEnd
{
public:
    static std::shared_ptr<ChildEnd> watch(pid_t pid)
    {
        auto end = std::make_shared<ChildEnd>();
        std::thread([pid, end] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            {
                const std::lock_guard lock(end->m_mutex);
                end->m_status = status;
            }
            end->m_ended.notify_all();
        }).detach();
        return end;
    }

    std::optional<int> status() const
    {
        const std::lock_guard lock(m_mutex);
        return m_status;
    }

    bool waitEnded(const QDeadlineTimer& deadline) const
    {
        std::unique_lock lock(m_mutex);
        return m_ended.wait_for(
            lock, std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())),
            [this] { return m_status.has_value(); });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_ended;
    std::optional<int> m_status;
};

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
    options.profileUrl = QUrl::fromLocalFile(profileDir).toString(QUrl::FullyEncoded);
    options.pipeName = QStringLiteral("quorvane-%1-%2").arg(getuid()).arg(qHash(profileDir));
    options.headless = headless;
    options.restore = false;
    options.profileTemplate =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QStringLiteral("/quorvane/office-profile");
    return options;
}

quint64 OfficeOptions::memoryShare(int offices)
{
    const auto pages = static_cast<quint64>(sysconf(_SC_PHYS_PAGES));
    const auto pageSize = static_cast<quint64>(sysconf(_SC_PAGE_SIZE));
    return pages * pageSize / 2 / static_cast<quint64>(std::max(offices, 1));
}

OfficeBridge::OfficeBridge(OfficeOptions options) : m_options(std::move(options))
{
    // A write to the pipe of an office that just died must not kill this process.
    std::signal(SIGPIPE, SIG_IGN);
}

OfficeBridge::~OfficeBridge()
{
    m_remote.clear();
    // The local context holds itself through its service manager: only disposing it frees
    // it (and the bridge to the office with it), which matters once bridges come and go.
    const uno::Reference<lang::XComponent> local(m_local, uno::UNO_QUERY);
    m_local.clear();
    if (local.is()) {
        try {
            local->dispose();
        } catch (const uno::Exception&) {
            // Nothing more to free.
        }
    }
}

bool OfficeBridge::startProgramEnded() const
{
    return m_childEnd && m_childEnd->status().has_value();
}

bool OfficeBridge::alive() const
{
    if (!m_remote.is())
        return false;
    try {
        return m_remote->getServiceManager().is();
    } catch (const uno::Exception&) {
        return false;
    }
}

uno::Reference<uno::XComponentContext> OfficeBridge::context() const
{
    if (!m_remote.is())
        throw AppError(QStringLiteral("The office has not been reached"));
    return m_remote;
}

namespace {

// The installed office's major.minor version ("7.4"), asked once per start program.
QString officeVersion(const QString& soffice)
{
    // Offices start from several threads at once.
    static std::mutex asking;
    const std::lock_guard lock(asking);
    static QHash<QString, QString> known;
    const auto found = known.constFind(soffice);
    if (found != known.constEnd())
        return *found;
    QProcess process;
    process.start(soffice, {QStringLiteral("--version")});
    QString version;
    if (!process.waitForFinished(10000)) {
        // A start program that does not even say its version is ended here.
        process.kill();
        process.waitForFinished();
    } else {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("(\\d+\\.\\d+)\\."))
                .match(QString::fromUtf8(process.readAllStandardOutput()));
        if (match.hasMatch())
            version = match.captured(1);
    }
    known.insert(soffice, version);
    return version;
}

// A private profile starts with the office's version recorded, as any profile has after
// its first start: without it the office runs its graphics self-test at every start of the
// profile, most of the time a start takes.
void recordVersion(const QString& profileUrl, const QString& soffice)
{
    const QString folder = QUrl(profileUrl).toLocalFile() + QStringLiteral("/user");
    const QString file = folder + QStringLiteral("/registrymodifications.xcu");
    if (QFileInfo::exists(file))
        return;
    const QString version = officeVersion(soffice);
    if (version.isEmpty() || !QDir().mkpath(folder))
        return;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return;
    out.write(
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
            "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
            "<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
            "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>%1</value></prop></item>\n"
            "</oor:items>\n")
            .arg(version)
            .toUtf8());
    out.commit();
}

// Copies a profile folder, without the lock a running office leaves in it.
bool copyProfile(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo entry(files.next());
        const QString target = to + entry.filePath().mid(from.size());
        if (entry.isSymLink() || entry.fileName() == QLatin1String(".lock"))
            continue;
        if (entry.isDir() ? !QDir().mkpath(target)
                          : (entry.isFile() && !QFile::copy(entry.filePath(), target)))
            return false;
    }
    return true;
}

} // namespace

void OfficeBridge::startFromTemplate()
{
    const QString profile = QUrl(m_options.profileUrl).toLocalFile();
    const QString version = officeVersion(m_options.soffice);
    const QString kept = m_options.profileTemplate + QLatin1Char('-') + version;
    if (m_options.profileTemplate.isEmpty() || version.isEmpty() ||
        QFileInfo::exists(profile + QStringLiteral("/user")) ||
        !QFileInfo::exists(kept + QStringLiteral("/user")))
        return;
    if (!copyProfile(kept, profile))
        QDir(profile + QStringLiteral("/user")).removeRecursively(); // a fresh start, then
}

void OfficeBridge::keepAsTemplate()
{
    const QString version = officeVersion(m_options.soffice);
    const QString kept = m_options.profileTemplate + QLatin1Char('-') + version;
    if (m_options.profileUrl.isEmpty() || m_options.profileTemplate.isEmpty() ||
        version.isEmpty() || QFileInfo::exists(kept))
        return;
    const QString parent = QFileInfo(kept).absolutePath();
    if (!QDir().mkpath(parent))
        return;
    QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Made aside and renamed into place whole: runs at the same time never see half of one.
    QTemporaryDir making(kept + QStringLiteral(".XXXXXX"));
    if (!making.isValid() || !copyProfile(QUrl(m_options.profileUrl).toLocalFile(), making.path()))
        return;
    if (QDir().rename(making.path(), kept))
        making.setAutoRemove(false);
}

void OfficeBridge::startOffice()
{
    if (!m_options.profileUrl.isEmpty()) {
        startFromTemplate();
        recordVersion(m_options.profileUrl, m_options.soffice);
    }
    std::vector<QByteArray> args{QFile::encodeName(m_options.soffice),
                                 QByteArray("--accept=pipe,name=") + m_options.pipeName.toUtf8() +
                                     ";urp;StarOffice.ComponentContext",
                                 "--nologo", "--nodefault"};
    if (!m_options.profileUrl.isEmpty())
        args.push_back("-env:UserInstallation=" + m_options.profileUrl.toUtf8());
    if (m_options.headless)
        args.push_back("--headless");
    if (!m_options.restore)
        args.push_back("--norestore");
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0)
        throw AppError(QStringLiteral("The office could not be started"));
    if (pid == 0) {
        // The office outlives this program, in a session of its own, with a pipe only this
        // user can reach and its output kept away from ours. Connecting to a socket takes
        // write permission, so taking it from group and others is enough; everything else
        // the office writes (the documents it saves, and as root the shared extension
        // cache every user's office reads) keeps the user's own permissions.
        setsid();
        umask(umask(0) | 022);
        if (m_options.memoryLimitBytes > 0) {
            const rlimit limit{m_options.memoryLimitBytes, m_options.memoryLimitBytes};
            setrlimit(RLIMIT_DATA, &limit);
        }
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    m_pid = pid;
    m_childEnd = ChildEnd::watch(pid);
    if (m_options.started)
        m_options.started(pid);
}

bool OfficeBridge::childFailed(QString* why)
{
    if (m_pid <= 0 || !m_childEnd)
        return false;
    const std::optional<int> ended = m_childEnd->status();
    if (!ended)
        return false;
    const int status = *ended;
    m_pid = 0;
    // Exit status 0: the office was already running and took the request over.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return false;
    *why = WIFEXITED(status) ? QStringLiteral("exit status %1").arg(WEXITSTATUS(status))
                             : QStringLiteral("signal %1").arg(WTERMSIG(status));
    return true;
}

QString OfficeBridge::pipePath() const
{
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(m_options.pipeName);
}

void OfficeBridge::checkPipe()
{
    // The pipe's socket file sits in a folder every user may write to: whoever binds the
    // name first would be handed every path of the run and answer for the office. Only a
    // socket of this user's own that nobody else may write to (connect to) is the office's.
    const QByteArray path = QFile::encodeName(pipePath());
    struct stat st = {};
    if (lstat(path.constData(), &st) != 0)
        return; // not there yet: the office creates it
    QString fault;
    if (!S_ISSOCK(st.st_mode))
        fault = QStringLiteral("is not a socket");
    else if (st.st_uid != getuid())
        fault = QStringLiteral("belongs to another user (uid %1)").arg(st.st_uid);
    else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        fault = QStringLiteral("can be reached by other users");
    if (fault.isEmpty())
        return;
    killChild();
    throw AppError(QStringLiteral("The office's pipe \"%1\" %2, so it may not be the office's; "
                                  "Quorvane does not connect to it")
                       .arg(pipePath(), fault));
}

uno::Reference<uno::XComponentContext> OfficeBridge::connect()
{
    if (alive())
        return m_remote;
    m_remote.clear();
    try {
        // The window reaches the user's office and its checking office from two threads
        // at once; the bootstrap variables are the process's own.
        static std::mutex bootstrapping;
        const std::lock_guard lock(bootstrapping);
        if (!m_local.is()) {
            rtl::Bootstrap::set(
                Uno::str(QStringLiteral("URE_BOOTSTRAP")),
                Uno::str(QStringLiteral("vnd.sun.star.pathname:" QUORVANE_LO_PROGRAM_DIR
                                        "/fundamentalrc")));
            m_local = cppu::defaultBootstrap_InitialComponentContext();
        }
    } catch (const uno::Exception& e) {
        throw AppError(QStringLiteral("The office bridge could not start: ") + Uno::str(e.Message));
    }
    const uno::Reference<bridge::XUnoUrlResolver> resolver =
        bridge::UnoUrlResolver::create(m_local);
    const rtl::OUString url = Uno::str(QStringLiteral("uno:pipe,name=") + m_options.pipeName +
                                       QStringLiteral(";urp;StarOffice.ComponentContext"));
    bool started = false;
    QDeadlineTimer deadline(m_options.startTimeoutMs);
    for (;;) {
        checkPipe();
        try {
            uno::Reference<uno::XComponentContext> remote(resolver->resolve(url),
                                                          uno::UNO_QUERY_THROW);
            m_remote = remote;
            return m_remote;
        } catch (const uno::Exception&) {
        }
        if (!started) {
            startOffice();
            started = true;
        }
        QString why;
        if (childFailed(&why))
            throw AppError(QStringLiteral("The office could not be started (%1)").arg(why));
        if (deadline.hasExpired()) {
            // An office that never answered must not stay behind, spinning on its pipe.
            killChild();
            throw AppError(QStringLiteral("The office did not answer within %1 seconds")
                               .arg(m_options.startTimeoutMs / 1000));
        }
        QThread::msleep(100);
    }
}

namespace {

// Calls `visit` with each process of a group, until it returns false.
template <class Visit> void forEachProcessOf(pid_t group, Visit visit)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc)
        return;
    while (const dirent* entry = readdir(proc.get())) {
        const pid_t pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        if (pid > 0 && getpgid(pid) == group && !visit(pid))
            return;
    }
}

// Whether a process of the group still runs (is not merely waiting to be reaped).
bool groupHasLiveProcess(pid_t group)
{
    bool live = false;
    forEachProcessOf(group, [&](pid_t pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray text = stat.readAll();
        // "pid (name) S ...": the state follows the name, which may hold anything.
        const qsizetype state = text.lastIndexOf(')') + 2;
        live = state < 2 || state >= text.size() || text.at(state) != 'Z';
        return !live;
    });
    return live;
}

} // namespace

bool OfficeBridge::groupEnded(pid_t group, const QDeadlineTimer& deadline)
{
    // The office process is the start program's child, not ours: the office is gone when
    // its whole group is (a large one takes a moment to give its memory back), and only
    // then may another start on the same profile.
    // A process that has ended holds nothing any more, even while it waits to be reaped
    // (the office process is orphaned when its start program goes, and some systems reap
    // orphans only now and then).
    while (::kill(-group, 0) == 0 && groupHasLiveProcess(group)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(25);
    }
    return true;
}

bool OfficeBridge::reapChild(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    if (m_pid > 0 && m_childEnd && m_childEnd->waitEnded(deadline) && groupEnded(m_pid, deadline)) {
        m_pid = 0;
        return true;
    }
    killChild();
    return false;
}

void OfficeBridge::killChild()
{
    if (m_pid <= 0)
        return;
    killProcesses();
    if (m_childEnd)
        m_childEnd->waitEnded(QDeadlineTimer(5000));
    groupEnded(m_pid, QDeadlineTimer(5000));
    m_pid = 0;
}

void OfficeBridge::killProcesses() const
{
    // The start program leads a session of its own (see startOffice), so the group holds
    // exactly the processes of this office.
    const pid_t group = m_pid;
    if (group > 0)
        ::kill(-group, SIGKILL);
}

quint64 OfficeBridge::largestProcessData() const
{
    const pid_t group = m_pid;
    if (group <= 0)
        return 0;
    quint64 largest = 0;
    // The office's processes are the session its start program leads.
    forEachProcessOf(group, [&](pid_t pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return true;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmData:"))
                largest = std::max(largest,
                                   line.mid(7).trimmed().split(' ').value(0).toULongLong() * 1024);
        return true;
    });
    return largest;
}

void OfficeBridge::kill()
{
    killChild();
    m_remote.clear();
}

void OfficeBridge::discard()
{
    // A clean end takes the office about a second; a throwaway profile does not need one.
    if (!m_options.profileTemplate.isEmpty() &&
        !QFileInfo::exists(m_options.profileTemplate + QLatin1Char('-') +
                           officeVersion(m_options.soffice)))
        terminate();
    else
        kill();
}

void OfficeBridge::terminate()
{
    const bool wasAlive = alive();
    if (wasAlive) {
        try {
            // Documents left open would stop the office's end on a "save changes?" dialog.
            const uno::Reference<frame::XDesktop2> desktop = frame::Desktop::create(m_remote);
            const uno::Reference<container::XEnumeration> documents =
                desktop->getComponents()->createEnumeration();
            while (documents->hasMoreElements()) {
                const uno::Reference<util::XCloseable> document(documents->nextElement(),
                                                                uno::UNO_QUERY);
                if (document.is())
                    document->close(true);
            }
            desktop->terminate();
        } catch (const uno::Exception&) {
            // The office goes away in the middle of this call.
        }
    }
    m_remote.clear();
    const bool started = m_pid > 0;
    // Only a profile an office this bridge started has ended cleanly on is worth keeping.
    if (reapChild(20000) && wasAlive && started)
        keepAsTemplate();
}
