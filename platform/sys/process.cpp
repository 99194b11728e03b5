/*
 * Starts child programs with posix_spawn and tracks them in one mutex-guarded registry keyed by
 * pid. Each successful start adds a Child and a detached thread running reap, which records how
 * the child ended and wakes whoever waits on the shared condition variable; the calls that take a
 * pid look only in this registry. The calls that take a name scan /proc instead, and
 * terminateByName follows its targets through pidfds or, failing those, by pid. The rest builds
 * commands from user settings and passes them to start, or reads the machine's network interfaces
 * and neighbour table.
 */
#include "platform/sys/process.h"

#include "platform/sys/settings.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn so that a child inherits this process's environment unchanged.
extern char** environ;

namespace tiv::sys {

namespace {

using Clock = std::chrono::steady_clock;

// Shared by the registry and the child's reaper thread. pid is set before that thread starts and
// does not change; the other two fields are read and written under Registry::mutex.
struct Child {
    pid_t pid = 0;
    bool exited = false;
    // Stays -1 while the child runs, and also when waitid fails and the way it ended is unknown.
    int code = -1;
};

// Process-wide and never destroyed: the reaper threads may outlive main().
struct Registry {
    std::mutex mutex;
    // One condition variable serves all children, so each waiter must test its own child's flag
    // after waking.
    std::condition_variable changed;
    // An entry stays after its child ended, so exitCode can still answer. A later child that gets
    // the same pid replaces it.
    std::map<qint64, std::shared_ptr<Child>> children;
    // Guarded by the mutex; setTerminateGrace keeps it at zero or above.
    int graceMs = 2000;
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// Waits for the child to end, records how it ended while it is still a zombie (so that no signal of ours can
// reach a reused pid), then reaps it.
void reap(std::shared_ptr<Child> child) {
    siginfo_t info{};
    int rc;
    do {
        // WNOWAIT reports the end but leaves the zombie in place, which keeps the kernel from
        // giving the pid to another process until waitpid below.
        rc = waitid(P_PID, id_t(child->pid), &info, WEXITED | WNOWAIT);
    } while (rc < 0 && errno == EINTR);
    Registry& r = registry();
    {
        // exited must be set before the reaping: terminate tests it under this same mutex before
        // it signals the pid. The scope ends before waitpid, so no system call on the child runs
        // with the registry locked.
        std::lock_guard lock(r.mutex);
        child->exited = true;
        // A normal exit gives its own status; otherwise si_status is the signal number, so a child
        // ended by SIGTERM (15) is recorded as 143.
        if (rc == 0)
            child->code = info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
    }
    int status = 0;
    while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The flag was set under the mutex, so a waiter either sees it when it tests its condition or
    // is already asleep and is woken here.
    r.changed.notify_all();
}

// The caller must hold the registry mutex. The returned shared_ptr keeps the Child valid even if
// its map entry is replaced during a wait.
std::shared_ptr<Child> find(qint64 pid) {
    Registry& r = registry();
    auto it = r.children.find(pid);
    return it == r.children.end() ? nullptr : it->second;
}

// Waits (registry locked by `lock`) until the child ended or the deadline passed.
bool waitLocked(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Child>& child, int timeoutMs) {
    Registry& r = registry();
    // A negative timeout means no limit. Both waits release the mutex while asleep, which is what
    // lets reap take it and set the flag.
    if (timeoutMs < 0) {
        r.changed.wait(lock, [&] { return child->exited; });
        return true;
    }
    // Returns the flag's value at the end of the wait, so false means still running. A timeout of
    // 0 only tests the flag.
    return r.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return child->exited; });
}

// ---- processes by name
// --------------------------------------------------------------------------------------

int pidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    errno = ENOSYS;
    return -1;
#endif
}

// A pidfd stands for one process rather than a number, so once that process is gone the call fails
// instead of reaching a newcomer with the same pid.
int pidfdSignal(int fd, int sig) {
#ifdef SYS_pidfd_send_signal
    return int(syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0));
#else
    Q_UNUSED(fd);
    Q_UNUSED(sig);
    errno = ENOSYS;
    return -1;
#endif
}

// A file that cannot be opened, as when the process has just ended, gives the same empty array as
// an empty file; the callers treat both alike.
QByteArray readProcFile(qint64 pid, const char* name) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString baseName(const QByteArray& path) {
    const QString p = QFile::decodeName(path);
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole name.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

// The process state letter from /proc/<pid>/stat ('Z' zombie, 'X' dead), 0 when the process is gone.
char procState(qint64 pid) {
    const QByteArray stat = readProcFile(pid, "stat");
    // The second field is the process name in parentheses, which may itself hold spaces or ')'. In
    // "42 (a) b) S 1" only the last ')' leads to the state, two characters further on.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return 0;
    return stat[close + 2];
}

// A zombie counts as ended: it runs no more code, although its parent has yet to collect it.
bool alive(qint64 pid) {
    const char s = procState(pid);
    return s != 0 && s != 'Z' && s != 'X';
}

// The names under which a process of this user runs: the file name of its executable, that of argv[0], and,
// for a script started through its "#!" line (whose kernel name is the script's), that of the script.
QStringList processNames(qint64 pid) {
    QStringList names;
    char buf[4096];
    const QByteArray exeLink =
        QByteArrayLiteral("/proc/") + QByteArray::number(pid) + QByteArrayLiteral("/exe");
    // readlink writes no terminating zero, so the length it returns delimits the target. When the
    // link cannot be read, the names come from the command line alone.
    const ssize_t n = readlink(exeLink.constData(), buf, sizeof buf - 1);
    if (n > 0) {
        QByteArray target(buf, n);
        // The kernel adds this 10-character suffix when the running executable was removed or
        // replaced on disk, as happens in an update; the name must still match.
        if (target.endsWith(" (deleted)"))
            target.chop(10);
        names.append(baseName(target));
    }
    const QList<QByteArray> argv = readProcFile(pid, "cmdline").split('\0');
    if (!argv.isEmpty() && !argv[0].isEmpty())
        names.append(baseName(argv[0]));
    if (argv.size() > 1 && !argv[1].isEmpty()) {
        // The kernel cuts comm to 15 characters, hence the prefix tests below instead of equality.
        const QString comm = QString::fromUtf8(readProcFile(pid, "comm")).trimmed();
        const QString script = baseName(argv[1]);
        // Tells a script run directly from one passed to an interpreter. For "python3 tool.py"
        // comm is "python3", which fits the executable, so tool.py is not a name; for "./tool.py"
        // comm is "tool.py" and the script's name is added.
        bool kernelNameFromExecutable = false;
        for (const QString& n : names)
            kernelNameFromExecutable = kernelNameFromExecutable || n.startsWith(comm);
        if (!comm.isEmpty() && !kernelNameFromExecutable && script.startsWith(comm))
            names.append(script);
    }
    return names;
}

// The names a process may run under: the file name as given and, for a name ending in ".exe", the name
// without it (the program of a Windows name).
QStringList wantedName(QString imageName) {
    imageName = imageName.trimmed();
    // Windows paths are accepted too: "C:\Tools\Viewer.EXE" yields "Viewer.EXE" and "Viewer".
    imageName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    imageName = imageName.mid(imageName.lastIndexOf(QLatin1Char('/')) + 1);
    if (imageName.isEmpty())
        return {};
    QStringList names{imageName};
    // The size test keeps a bare ".exe" from adding an empty name to the list.
    if (imageName.endsWith(u".exe", Qt::CaseInsensitive) && imageName.size() > 4)
        names << imageName.chopped(4);
    return names;
}

bool matches(qint64 pid, const QStringList& wanted) {
    const QStringList names = processNames(pid);
    for (const QString& n : names)
        if (wanted.contains(n, Qt::CaseInsensitive))
            return true;
    return false;
}

// Processes of this user (this one excepted) running under the wanted name.
std::vector<qint64> processesNamed(const QStringList& wanted) {
    std::vector<qint64> found;
    if (wanted.isEmpty())
        return found;
    // Compared with the owner of /proc/<pid>, which is normally the effective user of that
    // process.
    const uid_t me = geteuid();
    const qint64 self = getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        // stat fails when the process ended after the directory was listed; such an entry is
        // simply skipped.
        struct stat st {};
        if (::stat(QByteArray("/proc/" + e.toLatin1()).constData(), &st) != 0 || st.st_uid != me)
            continue;
        if (alive(pid) && matches(pid, wanted))
            found.push_back(pid);
    }
    // This is a snapshot: a listed process may end, and its pid be reused, before the caller acts
    // on it.
    return found;
}

struct Target {
    qint64 pid;
    int fd; // pidfd, or -1
};

bool ended(const Target& t) {
    // A pidfd becomes readable when its process terminates. The zero timeout makes this a test,
    // not a wait.
    if (t.fd >= 0) {
        pollfd p{t.fd, POLLIN, 0};
        if (poll(&p, 1, 0) > 0)
            return true;
    }
    return !alive(t.pid);
}

void signal(const Target& t, int sig) {
    if (t.fd >= 0 && pidfdSignal(t.fd, sig) == 0)
        return;
    // The plain pid is used only when there is no pidfd. If signalling through a pidfd failed, the
    // number might already belong to another process.
    if (t.fd < 0)
        ::kill(pid_t(t.pid), sig);
}

// Waits until every target ended or the time is up.
void waitEnded(const std::vector<Target>& targets, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // With no targets this stays true and the function returns at once, as it does for an
        // empty survivor list. The && stops testing after the first process still running.
        bool all = true;
        for (const Target& t : targets)
            all = all && ended(t);
        if (all || Clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

QStringList commandFromSetting(const QString& key, const QString& def) {
    QString command = UserSettings::get(UserSettings::Platform, UserSettings::ProgramsSection, key).trimmed();
    // A missing or blank setting falls back to def. splitCommand honours double quotes, so a
    // program path with spaces can be written in quotes.
    if (command.isEmpty())
        command = def;
    return QProcess::splitCommand(command);
}

} // namespace

qint64 Processes::start(const QString& program, const QStringList& args, WindowStyle style, bool wait,
                        int timeoutMs, const QString& workingDirectory) {
    Q_UNUSED(style);
    if (program.isEmpty())
        return 0;
    std::vector<std::string> strings;
    // argv will hold pointers into these strings, so the vector must be complete before the first
    // pointer is taken; a later reallocation would move short strings and leave the pointers
    // dangling.
    strings.reserve(std::size_t(args.size()) + 1);
    strings.push_back(QFile::encodeName(program).toStdString());
    for (const QString& a : args)
        strings.push_back(a.toLocal8Bit().toStdString());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray dir = QFile::encodeName(workingDirectory);
    // The directory changes in the child only, before the program is executed, so a relative
    // program path is resolved from there.
    if (!workingDirectory.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child starts with no signal blocked and with default handling, whatever this process has
    // set for itself. Otherwise an inherited block or ignore of SIGTERM could defeat the gentle
    // step of terminate.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // The handling of SIGKILL and SIGSTOP cannot be changed, so they are left out of the set to
    // reset.
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    Registry& r = registry();
    pid_t pid = 0;
    int rc;
    {
        // Registered under the lock, so that no one sees the pid before the registry holds it.
        std::unique_lock lock(r.mutex);
        // As in a shell, a name with a slash is a path and a name without one is looked up in
        // PATH.
        if (program.contains(QLatin1Char('/')))
            rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
        else
            rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
        if (rc == 0 && pid > 0) {
            auto child = std::make_shared<Child>();
            child->pid = pid;
            r.children[pid] = child;
            // Nothing joins this thread; it holds its own reference to the Child and reaches the
            // registry, which is never destroyed.
            std::thread(reap, child).detach();
        }
    }
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0 || pid <= 0)
        return 0;
    // The outcome of the wait is dropped: after a timeout the child goes on running and its pid is
    // returned all the same.
    if (wait)
        waitFor(pid, timeoutMs);
    return pid;
}

bool Processes::isRunning(qint64 pid) {
    std::lock_guard lock(registry().mutex);
    const auto child = find(pid);
    return child && !child->exited;
}

bool Processes::waitFor(qint64 pid, int timeoutMs) {
    std::unique_lock lock(registry().mutex);
    const auto child = find(pid);
    if (!child)
        return false;
    return waitLocked(lock, child, timeoutMs);
}

int Processes::exitCode(qint64 pid) {
    std::lock_guard lock(registry().mutex);
    const auto child = find(pid);
    // -1 stands both for a child still running and for a pid not in the registry.
    return child && child->exited ? child->code : -1;
}

bool Processes::terminate(qint64 pid) {
    Registry& r = registry();
    std::unique_lock lock(r.mutex);
    const auto child = find(pid);
    if (!child || child->exited)
        return false;
    // The child cannot have been reaped while it is not marked as ended: the pid is still ours.
    ::kill(child->pid, SIGTERM);
    // On timeout the lock is held again and the child is still not marked as ended, so the pid
    // stays valid for the SIGKILL that follows.
    if (waitLocked(lock, child, r.graceMs))
        return true;
    ::kill(child->pid, SIGKILL);
    // Even SIGKILL takes effect late on a process stuck in the kernel, so this wait is bounded and
    // false means it has not ended yet.
    return waitLocked(lock, child, 5000);
}

int Processes::terminateByName(const QString& imageName) {
    const QStringList wanted = wantedName(imageName);
    std::vector<Target> targets;
    for (const qint64 pid : processesNamed(wanted)) {
        const int fd = pidfdOpen(pid_t(pid));
        // Checked again once the pidfd holds the process, so that a pid reused meanwhile is left alone.
        if (fd >= 0 && !(alive(pid) && matches(pid, wanted))) {
            ::close(fd);
            continue;
        }
        // A target whose pidfd could not be opened is kept with fd -1 and is handled by its pid
        // from here on.
        targets.push_back({pid, fd});
    }
    if (targets.empty())
        return 0;
    for (const Target& t : targets)
        signal(t, SIGTERM);
    // Copied out so that the registry is not locked during the wait, which would hold up the
    // reaper threads and other callers.
    int grace;
    {
        std::lock_guard lock(registry().mutex);
        grace = registry().graceMs;
    }
    waitEnded(targets, grace);
    // These copies share the descriptors of targets, so the descriptors are closed only once, in
    // the last loop.
    std::vector<Target> survivors;
    for (const Target& t : targets)
        if (!ended(t))
            survivors.push_back(t);
    for (const Target& t : survivors)
        signal(t, SIGKILL);
    waitEnded(survivors, 5000);
    int count = 0;
    for (const Target& t : targets) {
        // Must come before the close, because ended polls the descriptor.
        if (ended(t))
            ++count;
        if (t.fd >= 0)
            ::close(t.fd);
    }
    return count;
}

bool Processes::isRunningByName(const QString& imageName) {
    return !processesNamed(wantedName(imageName)).empty();
}

namespace {

bool openWith(const QString& key, const QString& path, const QString& workingDirectory) {
    QStringList command = commandFromSetting(key, QStringLiteral("xdg-open"));
    if (command.isEmpty() || path.isEmpty())
        return false;
    // The first word is the program and the others are its fixed arguments. The path goes last as
    // one argument, so spaces in it do not split it.
    const QString program = command.takeFirst();
    command.append(path);
    // True means only that the program was started, not that it managed to open the path.
    return Processes::start(program, command, Processes::Normal, false, -1, workingDirectory) != 0;
}

} // namespace

bool Processes::openDocument(const QString& path, const QString& workingDirectory) {
    return openWith(QStringLiteral("ApriDocumento"), path, workingDirectory);
}

bool Processes::openTextEditor(const QString& path, const QString& workingDirectory) {
    return openWith(QStringLiteral("EditorTesti"), path, workingDirectory);
}

QString Processes::keyboardProgram() {
    const QStringList command = commandFromSetting(QStringLiteral("Tastiera"), QStringLiteral("onboard"));
    return command.isEmpty() ? QString() : command.first();
}

qint64 Processes::startKeyboard() {
    QStringList command = commandFromSetting(QStringLiteral("Tastiera"), QStringLiteral("onboard"));
    if (command.isEmpty())
        return 0;
    const QString program = command.takeFirst();
    return start(program, command, NormalNoFocus);
}

void Processes::setTerminateGrace(int ms) {
    std::lock_guard lock(registry().mutex);
    // A negative value must not be stored: waitLocked would take it as no limit, and terminate
    // would never get to SIGKILL.
    registry().graceMs = ms < 0 ? 0 : ms;
}

QString hostName() {
    return QSysInfo::machineHostName();
}

QString firstIPv4() {
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip().toString();
    }
    return QStringLiteral("127.0.0.1");
}

QString macAddress(const QString& ip) {
    const QHostAddress wanted(ip.trimmed());
    if (wanted.isNull())
        return QString();
    // Normalises to upper case and turns anything but six colon-separated pairs, or an all-zero
    // address, into an empty string.
    const auto normal = [](QString mac) {
        mac = mac.trimmed().toUpper();
        static const QRegularExpression form(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
        if (!form.match(mac).hasMatch() || mac == u"00:00:00:00:00:00")
            return QString();
        return mac;
    };
    // Our own addresses come first, as the neighbour table lists other machines. A match decides
    // the result even when the interface has no usable hardware address, as with loopback.
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& i : interfaces)
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().isEqual(wanted, QHostAddress::ConvertV4MappedToIPv4))
                return normal(i.hardwareAddress());
    QFile arp(QStringLiteral("/proc/net/arp"));
    if (arp.open(QIODevice::ReadOnly | QIODevice::Text)) {
        arp.readLine(); // header
        while (!arp.atEnd()) {
            const QStringList cols =
                QString::fromLatin1(arp.readLine()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // IP address, HW type, Flags, HW address, Mask, Device
            if (cols.size() >= 4 && QHostAddress(cols[0]).isEqual(wanted) && cols[2] != u"0x0")
                return normal(cols[3]);
        }
    }
    return QString();
}

} // namespace tiv::sys
