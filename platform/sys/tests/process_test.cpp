// Programs started and ended, the document opener and keyboard settings, addresses.
#include "platform/sys/process.h"
#include "platform/sys/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QMap>
#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <unistd.h>

using tiv::sys::Processes;
using tiv::sys::UserSettings;

namespace {

// Copies of /bin/sleep under unique names in a temporary folder, so that ending "by name" can only reach
// them.
class ProcessesTest : public ::testing::Test {
protected:
    // The random tag of eight letters keeps by-name calls away from the sleep processes of other
    // users of the machine and of parallel test runs.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QString tag;
        for (int i = 0; i < 8; ++i)
            tag += QChar(u'a' + QRandomGenerator::global()->bounded(26));
        name = QStringLiteral("tivsl") + tag;
        sleepProgram = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        ASSERT_FALSE(sleepProgram.isEmpty());
        // The grace is static and outlives a test. TerminateKillsAfterTheGrace lowers it to 200
        // ms, so it is set again before each test.
        Processes::setTerminateGrace(2000);
    }
    void TearDown() override {
        // Processes::terminate refuses these, so they are ended through their own QProcess.
        // Waiting after kill() lets the process be collected before its object is deleted.
        for (QProcess* p : outside) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        // A pid that has already ended only makes terminate return false, so tests need not take
        // theirs off the list.
        for (qint64 pid : started)
            Processes::terminate(pid);
        UserSettings::remove(UserSettings::Platform, UserSettings::ProgramsSection);
    }
    // A copy of sleep called `copyName`.
    QString copy(const QString& copyName) {
        const QString path = dir.path() + QLatin1Char('/') + copyName;
        // Tests ask for the same name several times, and QFile::copy refuses to overwrite an
        // existing target.
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(QFile::copy(sleepProgram, path));
        }
        return path;
    }
    // Sleeps 30 s, longer than the waits in the tests, so a process that ends early was ended by a
    // call. The pid is recorded for TearDown; a failed start is reported here and its result still
    // returned, so callers that need a process check it.
    qint64 startSleep(const QString& copyName) {
        const qint64 pid = Processes::start(copy(copyName), {QStringLiteral("30")});
        EXPECT_GT(pid, 0);
        if (pid > 0)
            started.push_back(pid);
        return pid;
    }
    // A copy started outside the registry.
    QProcess* startOutside(const QString& copyName) {
        auto* p = new QProcess;
        // Stored before the start, so TearDown deletes the object even when the start fails.
        outside.push_back(p);
        p->start(copy(copyName), {QStringLiteral("30")});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }
    // Asks the kernel instead of the registry, as an independent check on what Processes reports.
    // A zombie counts as gone.
    static bool exists(qint64 pid) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray s = stat.readAll();
        // The line reads `pid (name) state ...`, and the name may itself hold ")" or blanks, so
        // the last ")" is the one that closes it. The state letter stands two characters later: in
        // `812 (a) b) S 1` the last ")" leads to "S".
        const qsizetype close = s.lastIndexOf(')');
        return close > 0 && s.size() > close + 2 && s[close + 2] != 'Z';
    }
    // Waits up to 5 s for the started process to be visible under its new image (after exec).
    void waitExec(qint64 pid, const QString& copyName) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            // Between fork and exec the child still shows the test program's image, so a search by
            // name in that moment would miss it.
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(copyName))
                return;
            QThread::msleep(5);
        }
        // Records the failure without ending the test, so the calls after it still run.
        ADD_FAILURE() << "process " << pid << " did not exec " << copyName.toStdString();
    }

    QTemporaryDir dir;
    QString name;
    QString sleepProgram;
    // Pids from the registry, ended in TearDown through Processes::terminate.
    std::vector<qint64> started;
    // Owned by the fixture; TearDown kills those still running and deletes them.
    std::vector<QProcess*> outside;
};

// Follows one process through the registry: while it runs, a wait times out and the exit code is
// -1; once terminate has returned, both answers must be final without further waiting.
TEST_F(ProcessesTest, StartAndEndByHandle) {
    const qint64 pid = startSleep(name);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(Processes::isRunning(pid));
    EXPECT_TRUE(exists(pid));
    EXPECT_FALSE(Processes::waitFor(pid, 50)); // still running
    EXPECT_EQ(Processes::exitCode(pid), -1);
    EXPECT_TRUE(Processes::terminate(pid));
    EXPECT_FALSE(Processes::isRunning(pid));
    // A wait of 0 ms succeeds only if the end is already recorded.
    EXPECT_TRUE(Processes::waitFor(pid, 0));
    // An end by signal is reported as the shell does it, 128 plus the signal number: SIGTERM is
    // 15, so 143.
    EXPECT_EQ(Processes::exitCode(pid), 128 + SIGTERM);
    EXPECT_FALSE(Processes::terminate(pid)); // already ended
    // The child was reaped: no zombie left behind.
    QElapsedTimer t;
    t.start();
    // A zombie keeps its /proc entry until its parent collects it. This polls because the
    // collecting may come a little after terminate returns.
    while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)) && t.elapsed() < 5000)
        QThread::msleep(5);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)));
}

// The helper program ignores SIGTERM, so terminate must wait out the grace and then use SIGKILL,
// which cannot be ignored.
TEST_F(ProcessesTest, TerminateKillsAfterTheGrace) {
    const qint64 pid = Processes::start(QStringLiteral(TIVSYS_IGNORETERM), {});
    ASSERT_GT(pid, 0);
    started.push_back(pid);
    // Until the helper has replaced the image and called signal(), SIGTERM would still end it, and
    // the exit code would be 143 instead of 137.
    waitExec(pid, QStringLiteral("tivsys_ignoreterm"));
    QThread::msleep(50); // past its signal() call
    Processes::setTerminateGrace(200);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(Processes::terminate(pid));
    // Leaves 10 ms of room under the grace of 200 ms. A much shorter time would mean SIGKILL was
    // sent without waiting.
    EXPECT_GE(t.elapsed(), 190);
    EXPECT_EQ(Processes::exitCode(pid), 128 + SIGKILL);
    EXPECT_FALSE(Processes::isRunning(pid));
}

TEST_F(ProcessesTest, WaitAndExitCodes) {
    const QString truePath = QStandardPaths::findExecutable(QStringLiteral("true"));
    const QString falsePath = QStandardPaths::findExecutable(QStringLiteral("false"));
    // The fourth argument makes start wait for the program's end, so isRunning is false and the
    // exit code is known as soon as it returns.
    const qint64 ok = Processes::start(truePath, {}, Processes::Hidden, true);
    ASSERT_GT(ok, 0);
    EXPECT_FALSE(Processes::isRunning(ok));
    EXPECT_EQ(Processes::exitCode(ok), 0);
    const qint64 bad = Processes::start(QStringLiteral("false"), {}, Processes::Normal, true); // through PATH
    ASSERT_GT(bad, 0);
    EXPECT_EQ(Processes::exitCode(bad), 1);
    EXPECT_FALSE(falsePath.isEmpty());

    QElapsedTimer t;
    t.start();
    // The wait is limited to 100 ms while the program sleeps for 30 s. Running out of time is not
    // a failed start: the pid is still returned and the process goes on.
    const qint64 slow = Processes::start(copy(name), {QStringLiteral("30")}, Processes::Normal, true, 100);
    ASSERT_GT(slow, 0);
    started.push_back(slow);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(Processes::isRunning(slow)); // the wait timed out

    // A program that cannot be started gives 0, whether the path is missing, the name is not on
    // PATH or the name is empty.
    EXPECT_EQ(Processes::start(dir.path() + QStringLiteral("/manca"), {}), 0);
    EXPECT_EQ(Processes::start(QStringLiteral("tivorex-no-such-program"), {}), 0);
    EXPECT_EQ(Processes::start(QString(), {}), 0);
}

// touch creates one file for each argument, so the folder's listing shows exactly which arguments
// reached the program.
TEST_F(ProcessesTest, ArgumentsGoVerbatimWithoutAShell) {
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    ASSERT_FALSE(touch.isEmpty());
    // A shell would split this at the blanks and the ";", run the command inside `$( )` and expand
    // the "*".
    const QString odd = QStringLiteral("a file; rm -rf x $(echo y) 'z' *.txt");
    const qint64 pid =
        Processes::start(touch, {odd, QStringLiteral("*")}, Processes::Normal, true, 5000, dir.path());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Processes::exitCode(pid), 0);
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QLatin1Char('/') + odd));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/*")));
    // Just the two names: a third file would mean an argument was split. The folder was empty
    // before, since this test makes no copy of sleep.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ProcessesTest, TerminateRefusesWhatWeDidNotStart) {
    // The parent and the test itself are real processes but not in the registry. Passed on to
    // kill(), 0 would signal the whole process group and -1 every process the user may signal, so
    // both must be refused beforehand.
    EXPECT_FALSE(Processes::terminate(getppid()));
    EXPECT_FALSE(Processes::terminate(getpid()));
    EXPECT_FALSE(Processes::terminate(1));
    EXPECT_FALSE(Processes::terminate(0));
    EXPECT_FALSE(Processes::terminate(-1));
    // The same program and user as a registered process; only the way it was started differs. An
    // unknown pid is neither running nor ended for the registry, so waitFor is false too.
    QProcess* p = startOutside(name);
    EXPECT_FALSE(Processes::terminate(p->processId()));
    EXPECT_FALSE(Processes::isRunning(p->processId()));
    EXPECT_FALSE(Processes::waitFor(p->processId(), 10));
    // Gives a signal sent by mistake time to act before the process is looked at.
    QThread::msleep(50);
    EXPECT_EQ(p->state(), QProcess::Running);
    // QProcess updates its state only while it handles events or waits, so /proc is asked as well.
    EXPECT_TRUE(exists(p->processId()));
}

// The match covers the whole file name, ignoring case and a final ".exe". It reaches registered
// and outside processes alike, so a1, a2 and a3 make 3, while the names longer by one "x" at
// either end survive.
TEST_F(ProcessesTest, TerminateByNameEndsExactlyThatName) {
    const QString endsSame = QStringLiteral("x") + name;   // ends as the name does
    const QString beginsSame = name + QStringLiteral("x"); // begins as the name does
    const qint64 a1 = startSleep(name);
    const qint64 a2 = startSleep(name);
    QProcess* a3 = startOutside(name); // ours to end by name too: same user, same file name
    const qint64 b = startSleep(endsSame);
    QProcess* c = startOutside(beginsSame);
    // The outside ones need no such wait: waitForStarted returns only after their exec.
    for (qint64 pid : {a1, a2})
        waitExec(pid, name);
    waitExec(b, endsSame);

    EXPECT_TRUE(Processes::isRunningByName(name));
    EXPECT_TRUE(Processes::isRunningByName(name.toUpper() + QStringLiteral(".EXE")));
    // One letter less must not match, so the beginning of a name is not enough.
    EXPECT_FALSE(Processes::isRunningByName(name.left(name.size() - 1)));
    EXPECT_EQ(Processes::terminateByName(name.toUpper() + QStringLiteral(".exe")), 3);

    EXPECT_TRUE(Processes::waitFor(a1, 5000));
    EXPECT_TRUE(Processes::waitFor(a2, 5000));
    EXPECT_TRUE(a3->waitForFinished(5000));
    EXPECT_FALSE(Processes::isRunningByName(name));
    EXPECT_TRUE(Processes::isRunning(b));
    EXPECT_EQ(c->state(), QProcess::Running);
    EXPECT_TRUE(exists(c->processId()));
    EXPECT_EQ(Processes::terminateByName(name), 0);
    EXPECT_EQ(Processes::terminateByName(QString()), 0);
    // Without its extension this name is empty, and like the empty name it must match nothing
    // instead of everything.
    EXPECT_EQ(Processes::terminateByName(QStringLiteral(".exe")), 0);
}

TEST_F(ProcessesTest, DocumentOpenerAndKeyboardFromSettings) {
    EXPECT_EQ(Processes::keyboardProgram(), QStringLiteral("onboard"));
    const QString touch = QStandardPaths::findExecutable(QStringLiteral("touch"));
    // The saved text is a command line: a program in quotes, then its arguments, with the document
    // added last. `-c` keeps touch from creating files, so a document name split at its blank
    // would change nothing and the time check below would fail. `--` ends the options.
    UserSettings::save(UserSettings::Platform, UserSettings::ProgramsSection, QStringLiteral("ApriDocumento"),
                       QStringLiteral("\"%1\" -c").arg(touch) + QStringLiteral(" --"));
    const QString doc = dir.path() + QStringLiteral("/documento esportato.xlsx");
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QDateTime before = QFileInfo(doc).lastModified();
    // Sets the new time stamp clearly apart from the old one.
    QThread::msleep(20);
    ASSERT_TRUE(Processes::openDocument(doc));
    QElapsedTimer t;
    t.start();
    // openDocument does not wait for the program, so the change is polled for up to 5 s.
    while (QFileInfo(doc).lastModified() == before && t.elapsed() < 5000)
        QThread::msleep(10);
    EXPECT_GT(QFileInfo(doc).lastModified(), before);
    EXPECT_FALSE(Processes::openDocument(QString()));

    // Here the command carries an argument: keyboardProgram returns the program alone, while
    // startKeyboard must also pass the 30, without which sleep ends at once.
    UserSettings::save(UserSettings::Platform, UserSettings::ProgramsSection, QStringLiteral("Tastiera"),
                       copy(name) + QStringLiteral(" 30"));
    EXPECT_EQ(Processes::keyboardProgram(), copy(name));
    const qint64 keyboard = Processes::startKeyboard();
    ASSERT_GT(keyboard, 0);
    started.push_back(keyboard);
    EXPECT_TRUE(Processes::isRunning(keyboard));
    EXPECT_TRUE(Processes::terminate(keyboard));
}

TEST(Network, HostAndAddresses) {
    EXPECT_FALSE(tiv::sys::hostName().isEmpty());
    // Text that is no address gives a QHostAddress of unknown protocol, so the protocol check also
    // proves that the answer can be parsed.
    const QHostAddress first(tiv::sys::firstIPv4());
    EXPECT_EQ(first.protocol(), QAbstractSocket::IPv4Protocol);

    // Counts the addresses actually compared, since the interfaces depend on the machine; with
    // none the test prints a note and does not fail.
    int checked = 0;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (i.flags() & QNetworkInterface::IsLoopBack)
            continue;
        const QString hw = i.hardwareAddress().toUpper();
        if (hw.isEmpty() || hw == u"00:00:00:00:00:00")
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            // One of the machine's own addresses answers with its interface's hardware address, in
            // capitals and with colons.
            EXPECT_EQ(tiv::sys::macAddress(e.ip().toString()), hw) << i.name().toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"))
                            .match(tiv::sys::macAddress(e.ip().toString()))
                            .hasMatch());
            ++checked;
        }
    }
    if (checked == 0)
        std::cout << "no interface with a hardware address here: only the empty answers are checked\n";
    // Neighbours listed by the kernel answer with their hardware address; anything else is "".
    QMap<QString, QString> neighbours;
    QFile arp(QStringLiteral("/proc/net/arp"));
    if (arp.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = arp.readAll().split('\n');
        // Starts at 1 to pass over the heading line.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList cols =
                QString::fromLatin1(lines[i]).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Column 0 is the IP address, 2 the flags and 3 the hardware address. Flags of 0x0
            // mark an entry the kernel has not resolved, so no answer can be expected for it.
            if (cols.size() >= 4 && cols[2] != u"0x0" && cols[3] != u"00:00:00:00:00:00")
                neighbours.insert(cols[0], cols[3].toUpper());
        }
    }
    for (auto it = neighbours.cbegin(); it != neighbours.cend(); ++it)
        EXPECT_EQ(tiv::sys::macAddress(it.key()), it.value()) << it.key().toStdString();
    // TEST-NET addresses: no one, unless this machine's network happens to use them (some sandboxes do).
    for (const char* nobody : {"192.0.2.1", "198.51.100.77", "203.0.113.9"}) {
        const QString ip = QString::fromLatin1(nobody);
        bool ours = false;
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            ours = ours || a.isEqual(QHostAddress(ip));
        // An address in use here, or known as a neighbour, may rightly have a hardware address, so
        // it is left out.
        if (!ours && !neighbours.contains(ip)) {
            EXPECT_EQ(tiv::sys::macAddress(ip), QString()) << nobody;
        }
    }
    EXPECT_EQ(tiv::sys::macAddress(QStringLiteral("127.0.0.1")), QString()); // loopback: all zeros
    EXPECT_EQ(tiv::sys::macAddress(QStringLiteral("not an address")), QString());
    EXPECT_EQ(tiv::sys::macAddress(QString()), QString());
}

} // namespace
