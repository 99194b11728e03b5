/*
 * Starts real processes from copies of a sleeping program and checks which ones
 * TerminaProcessoPerNome ends. Each test uses a random base name and variations on it, so
 * processes outside the test do not match. The fixture keeps every process it starts and ends the
 * remaining ones afterwards.
 */
#include "toolkit/extension/processi.h"

#include "platform/sys/settings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace tiv;
using namespace tiv::toolkit;

namespace {

// Copies of a harmless program under names no other process has.
class ProcessiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cartella.isValid());
        // The result has 18 characters, more than the 15 that Linux keeps in a process's short
        // name, so the variants with a suffix differ only beyond that limit.
        nome = QStringLiteral("tivprova") + QUuid::createUuid().toString(QUuid::Id128).left(10);
    }
    void TearDown() override {
        // Waiting after the kill lets each process end before its QProcess object and the folder
        // with its program are destroyed.
        for (auto& p : processi) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    QProcess* avvia(const QString& programma) {
        const QString file = cartella.filePath(programma);
        // A second start under the same name reuses the file, since QFile::copy refuses to
        // overwrite. That is how two processes of one name arise.
        if (!QFile::exists(file)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), file));
        }
        auto p = std::make_unique<QProcess>();
        p->start(file, {QStringLiteral("60")});
        EXPECT_TRUE(p->waitForStarted(5000));
        // The vector holds owning pointers, so the raw pointers handed out stay valid when it
        // grows.
        processi.push_back(std::move(p));
        return processi.back().get();
    }
    // The state is checked first because waitForFinished returns false for a process that has
    // already stopped.
    static bool finito(QProcess* p) { return p->state() == QProcess::NotRunning || p->waitForFinished(5000); }
    static bool vivo(QProcess* p) { return !p->waitForFinished(300); }

    QTemporaryDir cartella;
    QString nome;
    std::vector<std::unique_ptr<QProcess>> processi;
};

// The name is passed in capitals and with ".EXE", though the programs have neither, so both are
// ignored in the match.
TEST_F(ProcessiTest, EndsEveryCopyOfThatNameInAnyCaseAndNoOtherName) {
    QProcess* primo = avvia(nome);
    QProcess* secondo = avvia(nome);
    QProcess* suffisso = avvia(QStringLiteral("altro") + nome);
    QProcess* prefisso = avvia(nome + QStringLiteral("x"));

    TerminaProcessoPerNome(nome.toUpper() + QStringLiteral(".EXE"));

    EXPECT_TRUE(finito(primo));
    EXPECT_TRUE(finito(secondo));
    EXPECT_TRUE(vivo(suffisso)) << "a name that merely ends the same is another program";
    EXPECT_TRUE(vivo(prefisso));
}

TEST_F(ProcessiTest, AnEmptyOrLongerNameEndsNothing) {
    QProcess* p = avvia(nome);
    TerminaProcessoPerNome(QString());
    TerminaProcessoPerNome(QStringLiteral("un") + nome + QStringLiteral("piulungo"));
    EXPECT_TRUE(vivo(p));
}

// "osk.exe" is not matched literally: it stands for the program in the "Tastiera" setting. The
// stored command carries an option after the path, which must not count as part of the name.
TEST_F(ProcessiTest, OskNamesTheOnScreenKeyboardOfTheInstallation) {
    QProcess* tastiera = avvia(nome);
    QProcess* altro = avvia(QStringLiteral("altro") + nome);
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"),
                            cartella.filePath(nome) + QStringLiteral(" --opzione"));
    TerminaProcessoPerNome(QStringLiteral("osk.exe"));
    EXPECT_TRUE(finito(tastiera));
    EXPECT_TRUE(vivo(altro));
}

} // namespace
