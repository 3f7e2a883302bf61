// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/OfficeLaunch.h"

#include "core/AppError.h"
#include "core/PausePoint.h"
#include "platform/OfficeLifeline.h"
#include "platform/OfficeSandbox.h"
#include "platform/ProfileTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

void OfficeLaunch::checkProfile(const OfficeOptions& options)
{
    if (!options.privateProfile)
        return;
    const QString refusal = QStringLiteral("The office's private profile cannot be used, so the "
                                           "office is not started: %1");
    if (!options.profileFault.isEmpty())
        throw AppError(refusal.arg(options.profileFault));
    const QString dir = options.profileDir;
    if (dir.isEmpty())
        throw AppError(refusal.arg(QStringLiteral("no folder was given for it")));
    // A folder named but not there yet is made, for this user alone.
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfo info(dir);
    QString fault;
    if (!info.exists())
        fault = QStringLiteral("it could not be made");
    else if (!info.isDir())
        fault = QStringLiteral("it is not a folder");
    else if (info.ownerId() != getuid())
        fault = QStringLiteral("it belongs to another user");
    else if (!info.isWritable())
        fault = QStringLiteral("it may not be written");
    if (!fault.isEmpty())
        throw AppError(refusal.arg(QStringLiteral("\"%1\": %2").arg(dir, fault)));
}

std::vector<QByteArray> OfficeLaunch::environment(const OfficeOptions& options)
{
    std::vector<QByteArray> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    if (!options.privateProfile)
        return variables;
    // A private office keeps its temporary files inside its profile, so whatever ends it
    // (a kill leaves them all) removes them with the profile.
    const QString temporary = options.profileDir + QStringLiteral("/tmp");
    if (!QDir().mkpath(temporary))
        throw AppError(QStringLiteral("The office's private profile cannot be used, so the "
                                      "office is not started: \"%1\" could not be made")
                           .arg(temporary));
    QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::erase_if(variables, [](const QByteArray& v) {
        return v.startsWith("TMPDIR=") || v.startsWith("TMP=") || v.startsWith("TEMP=");
    });
    variables.push_back("TMPDIR=" + QFile::encodeName(temporary));
    return variables;
}

OfficeLaunch::Box::~Box()
{
    for (const int fd : {folder, pipes})
        if (fd >= 0)
            close(fd);
}

void OfficeLaunch::openBox(const OfficeOptions& options, Box* box)
{
    const QString refusal = QStringLiteral("The office's private profile cannot be used, so the "
                                           "office is not started: \"%1\" %2");
    const QByteArray folder = QFile::encodeName(options.profileDir);
    box->folder = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st = {};
    // The office writes nowhere else: it is closed to everybody else, whatever its mode was.
    if (box->folder < 0 || fstat(box->folder, &st) != 0 || st.st_uid != getuid() ||
        fchmod(box->folder, 0700) != 0)
        throw AppError(refusal.arg(options.profileDir,
                                   QStringLiteral("is not a folder of this user's alone")));
    if (mkdirat(box->folder, "pipes", 0700) != 0 && errno != EEXIST)
        throw AppError(refusal.arg(OfficeSandbox::pipeFolder(options.profileDir),
                                   QStringLiteral("could not be made")));
    box->pipes = openat(box->folder, "pipes", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (box->pipes < 0 || fstat(box->pipes, &st) != 0 || st.st_uid != getuid() ||
        fchmod(box->pipes, 0700) != 0)
        throw AppError(refusal.arg(OfficeSandbox::pipeFolder(options.profileDir),
                                   QStringLiteral("is not a folder of this user's alone")));
}

pid_t OfficeLaunch::start(const OfficeOptions& options, int lifeline)
{
    if (options.privateProfile) {
        ProfileTemplate(options.profileTemplate, options.soffice).copyInto(options.profileDir);
        ProfileTemplate::recordVersion(options.profileDir, options.soffice,
                                       options.profileTemplate);
    }
    Box box;
    if (options.sandboxed)
        openBox(options, &box);
    std::vector<QByteArray> args{QFile::encodeName(options.soffice),
                                 QByteArray("--accept=pipe,name=") + options.pipeName.toUtf8() +
                                     ";urp;StarOffice.ComponentContext",
                                 "--nologo", "--nodefault"};
    if (!options.profileUrl.isEmpty())
        args.emplace_back("-env:UserInstallation=" + options.profileUrl.toUtf8());
    if (options.headless)
        args.emplace_back("--headless");
    if (!options.restore)
        args.emplace_back("--norestore");
    if (options.sandboxed)
        args = OfficeSandbox::wrap(args, options.profileDir, box.folder, box.pipes);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Built before the fork: the child may only make calls that allocate nothing.
    std::vector<QByteArray> variables = environment(options);
    std::vector<char*> envp;
    envp.reserve(variables.size() + 1);
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // Held before it becomes the office, for a test to do what another user could do before
    // the office binds its pipes.
    QByteArray pauseSaid;
    const auto accept = std::find_if(args.begin(), args.end(), [](const QByteArray& arg) {
        return arg.startsWith("--accept=");
    });
    const bool pause =
        PausePoint::claim("office", QFile::encodeName(options.soffice) + ' ' + *accept, &pauseSaid);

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
        OfficeLifeline::tellGroup(lifeline);
        if (pause)
            PausePoint::stop(pauseSaid);
        umask(umask(0) | 022);
        if (options.memoryLimitBytes > 0) {
            const rlimit limit{options.memoryLimitBytes,
                               std::max(options.memoryLimitBytes, options.memoryCeilingBytes)};
            setrlimit(RLIMIT_DATA, &limit);
        }
        // The box is built on the folders this program opened, and only in this child.
        for (const int fd : {box.folder, box.pipes})
            if (fd >= 0)
                fcntl(fd, F_SETFD, 0);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}
