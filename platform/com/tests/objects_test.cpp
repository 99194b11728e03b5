/*
 * Exercises registration and creation of plugin objects end to end. Registrations are made in two
 * ways, by the tool running as a child process and by calls made directly in this process, and
 * both end up in one registry file. Creation then looks the ProgID up there, so what the child
 * wrote is visible here without restarting anything. As that file is the shared state, each test
 * starts by deleting it and makes the registrations it needs.
 */
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/sys/error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace tiv;
using namespace tiv::com;

namespace {

// The directory macro must expand to a string literal, since it is joined to the file name at
// compile time.
const QString pluginFile = QStringLiteral(TIV_TEST_PLUGIN_DIR "/TivProva.so");
const QString slowPluginFile = QStringLiteral(TIV_TEST_PLUGIN_DIR "/TivProvaLenta.so");

// Runs the registration tool as the shell does; its exit code, -1 when it did not finish.
int runTool(const QStringList& args, QString* output = nullptr) {
    QProcess tool;
    tool.start(QStringLiteral(TIV_BUILD_DIR "/bin/tivregsvr"), args);
    // A tool that fails to start, runs past 30 seconds or crashes ends here, and `output` then
    // keeps its previous content.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    // Only standard output is captured; the usage message goes to standard error and does not
    // appear here.
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput());
    return tool.exitCode();
}

// The error number that creating the ProgID raises; 0 when an object is created.
int creationError(const QString& progId) {
    try {
        std::unique_ptr<QObject> object(createObject(progId));
        // The unique_ptr frees the created object at once. A null pointer returned without an
        // error gives -1, so it cannot pass for a success.
        return object ? 0 : -1;
    } catch (const Error& e) {
        return e.number();
    }
}

class ObjectsTest : public ::testing::Test {
protected:
    // Removal fails when the file does not exist yet; the result is ignored because either way
    // nothing is registered.
    void SetUp() override { QFile::remove(registryFile()); }
};

TEST_F(ObjectsTest, UnregisteredProgIdRaises429WithItsStandardText) {
    try {
        // The delete matters only if creation wrongly succeeds: the object is then freed before
        // FAIL reports it.
        delete createObject(QStringLiteral("TivProva.Oggetto"));
        FAIL() << "an object was created";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::CannotCreateObject);
        EXPECT_EQ(e.description(), Error::standardDescription(err::CannotCreateObject));
    }
}

TEST_F(ObjectsTest, RegistrationToolRegistersUnregistersAndRegistersAgain) {
    ASSERT_EQ(runTool({"/s", pluginFile}), 0);
    EXPECT_EQ(creationError(QStringLiteral("TivProva.Oggetto")), 0);
    // Lookup ignores case, so another spelling of the ProgID must reach the same class.
    EXPECT_EQ(creationError(QStringLiteral("tivprova.OGGETTO")), 0);
    EXPECT_EQ(libraryVersion(QStringLiteral("TIVPROVA.oggetto")), QStringLiteral("1.0.68"));

    ASSERT_EQ(runTool({"/u", "/s", pluginFile}), 0);
    EXPECT_EQ(creationError(QStringLiteral("TivProva.Oggetto")), err::CannotCreateObject);
    // Once unregistered, the version lookup yields an empty string and raises no error.
    EXPECT_EQ(libraryVersion(QStringLiteral("TivProva.Oggetto")), QString());

    // The upper-case switch checks that the tool reads its options without regard to case.
    ASSERT_EQ(runTool({"/S", pluginFile}), 0);
    EXPECT_EQ(creationError(QStringLiteral("TivProva.Oggetto")), 0);
}

TEST_F(ObjectsTest, RegistrationToolReportsOnOneLineUnlessSilent) {
    QString output;
    EXPECT_EQ(runTool({pluginFile}, &output), 0);
    EXPECT_EQ(output.count('\n'), 1);
    EXPECT_TRUE(output.contains(pluginFile));

    // `output` is overwritten, so the line from the first run cannot hide a missing or unexpected
    // one.
    EXPECT_EQ(runTool({"/s", pluginFile}, &output), 0);
    EXPECT_TRUE(output.isEmpty());

    EXPECT_NE(runTool({"/s", QStringLiteral(TIV_BUILD_DIR "/nessuna-libreria.so")}), 0);
    // Without a library name the tool stops at its usage check and returns 64 before any
    // registration.
    EXPECT_NE(runTool({"/s"}), 0);
}

TEST_F(ObjectsTest, RegistrationRecordsTheLibrarysOwnAbsolutePath) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("TivProva.so"));
    ASSERT_TRUE(QFile::copy(pluginFile, copy));
    // A relative name, as typed at a prompt in the library's folder.
    QProcess tool;
    // The name resolves against the child's working directory, not this process's, which is why
    // runTool is not used here.
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(TIV_BUILD_DIR "/bin/tivregsvr"), {"/s", "TivProva.so"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0);

    const auto registration = findClass(QStringLiteral("tivprova.oggetto"));
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->library, QFileInfo(copy).absoluteFilePath());
    EXPECT_EQ(registration->progId, QStringLiteral("TivProva.Oggetto"));
    EXPECT_EQ(registration->className, QStringLiteral("Oggetto"));
}

TEST_F(ObjectsTest, RegistrationOfAMissingFileRaises429) {
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("TivProva.so"));
    ASSERT_TRUE(QFile::copy(pluginFile, copy));
    ASSERT_EQ(runTool({"/s", copy}), 0);
    // The file has to exist while it is registered, as the tool loads it; removing it afterwards
    // leaves an entry that points nowhere.
    ASSERT_TRUE(QFile::remove(copy));
    EXPECT_EQ(creationError(QStringLiteral("TivProva.Oggetto")), err::CannotCreateObject);
}

TEST_F(ObjectsTest, RegistrationsThatCannotCreateRaise429) {
    const QString noEntries = QStringLiteral(TIV_BUILD_DIR "/bin/libtivsys.so");
    // Without this check a missing file would also raise 429, and the case of the absent entry
    // would go untested.
    ASSERT_TRUE(QFileInfo::exists(noEntries));
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("Testo.so"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("non una libreria\n");
    file.close();

    struct Case {
        QString library;
        QString progId;
    } cases[] = {
        {noEntries, QStringLiteral("TivSys.Oggetto")},      // a library without a creation entry
        {text, QStringLiteral("Testo.Oggetto")},            // not a library at all
        {pluginFile, QStringLiteral("TivProva.Scomparso")}, // the library does not create that ProgID
    };
    for (const Case& c : cases) {
        // registerClasses records the entry without asking the library, so even a text file can be
        // registered and the failure is left to creation.
        ASSERT_TRUE(registerClasses(c.library, QStringLiteral("1.0.0"), {c.progId}));
        EXPECT_EQ(creationError(c.progId), err::CannotCreateObject) << c.progId.toStdString();
    }
}

// One factory throws error 5 and the other returns null. Both must surface as err::Automation, so
// the factory's own number does not reach the caller.
TEST_F(ObjectsTest, FailingFactoryRaisesTheAutomationError) {
    ASSERT_EQ(registerLibrary(pluginFile, false), registration::Done);
    for (const QString& progId : {QStringLiteral("TivProva.Guasto"), QStringLiteral("TivProva.Nullo")}) {
        try {
            delete createObject(progId);
            // ADD_FAILURE lets the loop go on to the second ProgID, where FAIL would leave the
            // test.
            ADD_FAILURE() << progId.toStdString() << " created an object";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::Automation) << progId.toStdString();
            EXPECT_LT(e.number(), 0);
            EXPECT_EQ(e.description(), Error::standardDescription(err::Automation));
        }
    }
}

TEST_F(ObjectsTest, RegisterLibraryTellsLoadFailureMissingEntryAndSuccessApart) {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("Testo.so"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("non una libreria\n");
    file.close();

    // Order matters in the last two rows: the plugin is registered, then unregistered, and the
    // check after the loop relies on that. The slow plugin gives NoEntry because it exports
    // DllRegisterServer alone.
    struct Case {
        QString file;
        bool unregister;
        int expected;
    } cases[] = {
        {text, false, registration::LoadFailed},
        {dir.filePath(QStringLiteral("Assente.so")), false, registration::LoadFailed},
        {QStringLiteral(TIV_BUILD_DIR "/bin/libtivsys.so"), false, registration::NoEntry},
        {slowPluginFile, true, registration::NoEntry},
        {pluginFile, false, registration::Done},
        {pluginFile, true, registration::Done},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registerLibrary(c.file, c.unregister), c.expected) << c.file.toStdString();
    EXPECT_FALSE(findClass(QStringLiteral("TivProva.Oggetto")));
}

TEST_F(ObjectsTest, RegistrationThatOverrunsTheLimitTimesOutWithoutWaitingForIt) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(registerLibrary(slowPluginFile, false, 200), registration::TimedOut);
    // The slow plugin sleeps 3 seconds and the limit is 200 ms. A bound of 2000 ms leaves room for
    // a busy machine, yet fails if the call waits for the sleep to end.
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace
