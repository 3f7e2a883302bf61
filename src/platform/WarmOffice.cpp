// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/WarmOffice.h"

#include "platform/OfficeProcesses.h"
#include "platform/PrivateFolder.h"
#include "platform/TemporaryFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace {

// What the folder says of its office: "group=", "memory=", "program=", "boxed=", "idle="
// lines.
struct Record
{
    pid_t group = 0;
    quint64 memory = 0;
    quint64 ceiling = 0; // the most its limit may be raised to (0: as `memory`)
    quint64 fresh = 0;   // its memory once it was ready, before any run's files
    QString program;
    bool boxed = false;
    qint64 idleSeconds = 0;
    QDateTime written;
};

// The folder's parts: "office" (the record), "profile", "lock" (held by the run using the
// office), "keeper" (held by the keeper).
QString part(const QString& folder, const char* name)
{
    return folder + QLatin1Char('/') + QLatin1String(name);
}

Record readRecord(const QString& folder)
{
    Record record;
    QFile file(part(folder, "office"));
    if (!file.open(QIODevice::ReadOnly))
        return record;
    record.written = QFileInfo(file).lastModified();
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 1);
        if (key == "group")
            record.group = static_cast<pid_t>(value.toLong());
        else if (key == "memory")
            record.memory = value.toULongLong();
        else if (key == "ceiling")
            record.ceiling = value.toULongLong();
        else if (key == "fresh")
            record.fresh = value.toULongLong();
        else if (key == "program")
            record.program = QFile::decodeName(value);
        else if (key == "boxed")
            record.boxed = value == "1";
        else if (key == "idle")
            record.idleSeconds = value.toLongLong();
    }
    return record;
}

// Whether the running office of `record` can work under `office`'s memory limit, which the
// number of files sets: a limit is lowered or raised on the running processes, up to the
// ceiling it was started with. It must have room left under that limit, and it must not have
// grown past twice what it took fresh: an office keeps much of what its largest files took,
// and a kept one would otherwise grow from run to run.
bool takesLimit(const Record& record, const OfficeOptions& office)
{
    const quint64 limit = office.memoryLimitBytes;
    const quint64 ceiling = std::max(record.memory, record.ceiling);
    const quint64 data = OfficeProcesses::largestData(record.group);
    if (record.fresh > 0 && data > 2 * record.fresh)
        return false;
    if (limit == 0)
        return ceiling == 0;
    if ((ceiling > 0 && limit > ceiling) || data > limit / 2)
        return false;
    return limit == record.memory || OfficeProcesses::limitMemory(record.group, limit);
}

// Takes the lock file's lock without waiting; -1 when another process holds it.
int lockWithoutWaiting(const QString& path)
{
    const int fd =
        open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

QString pipeOf(const QString& folder)
{
    return OfficeOptions::privateOffice(part(folder, "profile"), true).pipeName;
}

// Whether `group` is still the office this folder started: a live group of this user's own
// whose leader listens on the folder's pipe (a pid may have been given to another process).
bool isOurOffice(pid_t group, const QString& folder)
{
    if (group <= 0 || OfficeProcesses::ended(group, QDeadlineTimer(0)))
        return false;
    struct stat st = {};
    const QByteArray process = "/proc/" + QByteArray::number(group);
    if (stat(process.constData(), &st) != 0 || st.st_uid != getuid())
        return false;
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(group));
    if (!commandLine.open(QIODevice::ReadOnly))
        return false;
    return commandLine.readAll().contains("pipe,name=" + pipeOf(folder).toUtf8() + ";");
}

// Ends the folder's office, if it still runs, and forgets it with its profile.
void endOffice(const QString& folder, pid_t group)
{
    if (isOurOffice(group, folder)) {
        OfficeProcesses::kill(group);
        OfficeProcesses::ended(group, QDeadlineTimer(10000));
    }
    QFile::remove(part(folder, "office"));
    PrivateFolder::removeTree(part(folder, "profile"));
}

// The keeper's pid, 0 when one runs already, -1 when none could be started.
pid_t startKeeper(const QString& program, const QString& folder)
{
    // Only when none runs. A keeper gives up only while it holds the run's lock, and lets
    // go of its own lock first: a run that holds the run's lock sees every keeper that will
    // still look at its office.
    const int probe = lockWithoutWaiting(part(folder, "keeper"));
    if (probe < 0)
        return 0;
    close(probe);
    QByteArray path = QFile::encodeName(program);
    QByteArray option("--keep-warm-office");
    QByteArray where = QFile::encodeName(folder);
    char* argv[] = {path.data(), option.data(), where.data(), nullptr};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own: the terminal's Ctrl-C is meant for the run, not for it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(&files, fd, "/dev/null", O_RDWR, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), &files, &attributes, argv, environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

} // namespace

WarmOffice::WarmOffice(QString folder, int lock, std::chrono::seconds idle)
    : m_folder(std::move(folder)), m_lock(lock), m_idle(idle)
{
}

WarmOffice::~WarmOffice()
{
    close(m_lock);
}

QString WarmOffice::folder(QString* why, bool make)
{
    const QString temporary = TemporaryFolder::path(why);
    if (temporary.isEmpty())
        return {};
    QString path = temporary + QStringLiteral("/quorvane-%1-warm").arg(getuid());
    const QByteArray name = QFile::encodeName(path);
    if (make && mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QStringLiteral("\"%1\" could not be made: %2")
                   .arg(path, QString::fromStdString(std::generic_category().message(errno)));
        return {};
    }
    // The folder sits where every user may write: whoever made it first would own the
    // office every run of this user reaches.
    struct stat st = {};
    if (lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        *why = QStringLiteral("\"%1\" is not a folder").arg(path);
    else if (st.st_uid != getuid())
        *why = QStringLiteral("\"%1\" belongs to another user (uid %2)").arg(path).arg(st.st_uid);
    else if ((st.st_mode & 077) != 0)
        *why = QStringLiteral("\"%1\" may be entered by other users").arg(path);
    else
        return path;
    return {};
}

std::unique_ptr<WarmOffice> WarmOffice::claim(const QString& folder, const OfficeOptions& office,
                                              std::chrono::seconds idle,
                                              const QString& keeperProgram, QString* why)
{
    const int lock = lockWithoutWaiting(part(folder, "lock"));
    if (lock < 0) {
        *why = QStringLiteral("another run is using it");
        return nullptr;
    }
    std::unique_ptr<WarmOffice> warm(new WarmOffice(folder, lock, idle));
    OfficeOptions& options = warm->m_options;
    options = OfficeOptions::privateOffice(part(folder, "profile"), office);
    // It is kept for later runs: its keeper, not this run, ends it.
    options.endsWithThisProcess = false;
    const WarmOffice* self = warm.get();
    options.started = [self, started = office.started](pid_t group) {
        self->record(group);
        if (started)
            started(group);
    };
    const Record record = readRecord(folder);
    // An office kept by an earlier run serves this one only as a new one would: started
    // with the same program, and given this run's memory limit.
    // Boxed or not, its pipes are where this run looks for them only if that is the same.
    const bool fits = isOurOffice(record.group, folder) && record.program == office.soffice &&
                      record.boxed == options.sandboxed && takesLimit(record, office);
    // What a new office is started with (see OfficeLaunch).
    warm->m_startCeiling = office.memoryLimitBytes == 0
                               ? 0
                               : std::max(office.memoryLimitBytes, office.memoryCeilingBytes);
    warm->m_ceiling = warm->m_startCeiling;
    if (fits) {
        options.runningGroup = record.group;
        warm->m_ceiling = std::max(record.memory, record.ceiling);
        warm->m_fresh = record.fresh;
        warm->record(record.group);
    } else if (record.group > 0) {
        endOffice(folder, record.group);
    }
    warm->m_keeperProgram = keeperProgram;
    warm->m_keeper = std::max<pid_t>(startKeeper(keeperProgram, folder), 0);
    return warm;
}

void WarmOffice::ready(pid_t group)
{
    m_ceiling = m_startCeiling;
    m_fresh = OfficeProcesses::largestData(group);
    record(group);
}

void WarmOffice::startAnew()
{
    if (m_options.runningGroup > 0)
        endOffice(m_folder, m_options.runningGroup);
    m_options.runningGroup = 0;
}

void WarmOffice::record(pid_t group) const
{
    QSaveFile file(part(m_folder, "office"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("group=" + QByteArray::number(group) +
               "\nmemory=" + QByteArray::number(m_options.memoryLimitBytes) + "\nceiling=" +
               QByteArray::number(m_ceiling) + "\nfresh=" + QByteArray::number(m_fresh) +
               "\nprogram=" + QFile::encodeName(m_options.soffice) +
               "\nboxed=" + (m_options.sandboxed ? "1" : "0") +
               "\nidle=" + QByteArray::number(qint64(m_idle.count())) + "\n");
    file.commit();
}

void WarmOffice::keep(pid_t group)
{
    if (group <= 0) {
        QFile::remove(part(m_folder, "office"));
        return;
    }
    record(group); // its idle time starts now
    // Nothing would end an office left without a keeper: it ends now instead.
    if (startKeeper(m_keeperProgram, m_folder) < 0)
        endOffice(m_folder, group);
}

void WarmOffice::endIdle(const QString& folder)
{
    const int lock = lockWithoutWaiting(part(folder, "lock"));
    if (lock < 0)
        return;
    const Record record = readRecord(folder);
    if (record.group > 0)
        endOffice(folder, record.group);
    close(lock);
}

int WarmOffice::keepUntilIdle(const QString& folder)
{
    // Nothing of the run that started it is held open for minutes: not its pipes, not its
    // connection to an office.
    close_range(3, ~0U, 0);
    int keeper = lockWithoutWaiting(part(folder, "keeper"));
    if (keeper < 0)
        return 0;
    pid_t watched = 0;
    for (;;) {
        QThread::sleep(1);
        if (!QFileInfo::exists(folder)) {
            // The folder was removed under the office: no run can reach it any more.
            endOffice(folder, watched);
            close(keeper);
            return 0;
        }
        // While a run holds the office, its idle time has not begun.
        const int run = lockWithoutWaiting(part(folder, "lock"));
        if (run < 0)
            continue;
        Record record = readRecord(folder);
        // An office whose record went (by another's hand) is not left running unwatched.
        if (record.group <= 0 && watched > 0)
            endOffice(folder, watched);
        watched = record.group;
        const bool idleOver =
            record.written.isValid() &&
            record.written.secsTo(QDateTime::currentDateTime()) >= record.idleSeconds;
        if (record.group > 0 && (idleOver || !isOurOffice(record.group, folder))) {
            endOffice(folder, record.group);
            record = {};
        }
        if (record.group <= 0) {
            // Nothing left to keep. The keeper's lock goes first: a run that takes the
            // office after this finds no keeper and starts one.
            close(keeper);
            close(run);
            return 0;
        }
        close(run);
    }
}
