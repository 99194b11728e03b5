// The real program TivoraRadioSALA on an installation's company, started as the meter extension starts it:
// the start procedure's log entries, the start-up export, the main window, and the ends it must come to.
#include "collector/shell/tests/collettoreinstallato.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace tiv;

namespace {

// The tests follow the program from outside, by the files it writes in its folder and by the state
// of the one process `p_`; the helpers that wait poll those files up to a time limit.
class Programma : public collector::test::CollettoreInstallato {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A failed installation ends the setup at once, and GoogleTest then skips the test's body.
        ASSERT_NO_FATAL_FAILURE(installaCollettore(QStringLiteral("tiv_collettore_avvio")));
    }
    void TearDown() override {
        // Reached also after a failed assertion, so a program still waiting at a window does not
        // outlive its test.
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished(5000);
        }
    }
    // Empty for a missing file too, so the log can be polled before the program has made it.
    QString leggi(const QString& relativo) const {
        QFile f(cartella() + relativo);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString registro() const {
        // In March 2024 this is "log/2024/3/Log.txt": the month has no leading zero.
        return leggi(QDate::currentDate().toString(QStringLiteral("'log/'yyyy/M'/Log.txt'")));
    }
    // The message and the detail of each entry of the application log.
    QStringList voci() const {
        QStringList r;
        // The file is read without text translation, so the lines keep the "\r" that the pattern
        // demands. The message fills a field of 45 characters; trimmed and joined, an entry
        // "Start" without detail becomes "Start|".
        static const QRegularExpression riga(
            QStringLiteral("^\\d\\d/\\d\\d/\\d{4}\\|\\d\\d:\\d\\d:\\d\\d\\|(.{45})\\|(.*)\\r$"));
        for (const QString& l : registro().split(u'\n', Qt::SkipEmptyParts)) {
            const auto m = riga.match(l);
            // A line of another shape is kept with a "?" in front, so that it breaks the
            // comparison instead of vanishing.
            r << (m.hasMatch() ? m.captured(1).trimmed() + u'|' + m.captured(2) : QStringLiteral("?") + l);
        }
        return r;
    }
    void avvia(const QString& argomento) {
        p_.setProgram(programma());
        p_.setArguments({argomento});
        // Started away from its folder, the program must find its files by its own path.
        p_.setWorkingDirectory(QStringLiteral("/"));
        p_.start();
        ASSERT_TRUE(p_.waitForStarted(5000));
    }
    bool attendi(const QString& testo, int ms = 20000) const {
        QElapsedTimer t;
        t.start();
        // qWait keeps the event loop running, so `p_` can also notice the program's end meanwhile.
        while (!registro().contains(testo) && t.elapsed() < ms)
            QTest::qWait(50);
        // Read again: an entry written during the last wait still counts.
        return registro().contains(testo);
    }
    void scrivi(const QString& relativo, const QByteArray& testo) const {
        QFile f(cartella() + relativo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    bool attendiFile(const QString& relativo) const {
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(cartella() + relativo) && t.elapsed() < 10000)
            QTest::qWait(50);
        return QFile::exists(cartella() + relativo);
    }
    QProcess p_;
};

} // namespace

TEST_F(Programma, TheStartGoesThroughTheExportToTheMainWindow) {
    // The two files name different logs, so the log that appears tells which configuration the
    // driver read.
    scrivi(QStringLiteral("Config.rda"), "ActiveKembLog=1\r\nLOG=rda.log\r\n");
    scrivi(QStringLiteral("Config.Mod"), "ActiveKembLog=1\r\nLOG=mod.log\r\n");
    avvia(path({}) + QStringLiteral(",base,1"));
    ASSERT_TRUE(attendi(QStringLiteral("|Driver operativo"))) << registro().toStdString();
    // The whole list is compared: a missing, extra or displaced entry fails the test.
    EXPECT_EQ(voci(), (QStringList{"Start|", "Partenza programma|" + cartella(),
                                   "Apertura database in corso|Apertura in corso",
                                   "Apertura database completata|Apertura completata",
                                   "Apertura programma|Inizializzazione", "Apertura programma|Finestra Dati",
                                   "Apertura programma|Driver operativo"}));
    for (const char* nome : {"AutoMez.dxx", "Furgone.dxx", "Concessi.dxx", "Schedini.dxx", "AnaGuasti.dxx"}) {
        EXPECT_TRUE(QFile::exists(cartella() + QLatin1String(nome))) << nome;
        EXPECT_EQ(QFileInfo(cartella() + QLatin1String(nome)).size(), 0) << nome;
    }
    // The main window started the driver on its ordinary configuration.
    EXPECT_TRUE(attendiFile(QStringLiteral("rda.log")));
    // Checked after the wait for rda.log: before it, a missing mod.log would say nothing about the
    // driver's choice.
    EXPECT_FALSE(QFile::exists(cartella() + QStringLiteral("mod.log")));
    EXPECT_EQ(p_.state(), QProcess::Running);
    // On Unix this sends SIGTERM, and the program must end within five seconds.
    p_.terminate();
    EXPECT_TRUE(p_.waitForFinished(5000));
}

TEST_F(Programma, TheGsmModeGivesTheDriverItsOwnConfiguration) {
    scrivi(QStringLiteral("Config.rda"), "ActiveKembLog=1\r\nLOG=rda.log\r\n");
    scrivi(QStringLiteral("Config.Mod"), "ActiveKembLog=1\r\nLOG=mod.log\r\n");
    avvia(path({}) + QStringLiteral(",base,1,Gsmmdb"));
    ASSERT_TRUE(attendi(QStringLiteral("|Driver operativo"))) << registro().toStdString();
    EXPECT_TRUE(attendiFile(QStringLiteral("mod.log")));
    EXPECT_FALSE(QFile::exists(cartella() + QStringLiteral("rda.log")));
}

TEST_F(Programma, ACompanyThatDoesNotOpenEndsTheCollector) {
    avvia(path({}) + QStringLiteral(",nessuna,1"));
    ASSERT_TRUE(p_.waitForFinished(20000));
    EXPECT_EQ(p_.exitStatus(), QProcess::NormalExit);
    // The code main returns when the database does not open.
    EXPECT_EQ(p_.exitCode(), 2);
    const QStringList v = voci();
    // Makes sure there are entries to cut the last two from.
    ASSERT_GE(v.size(), 4);
    EXPECT_EQ(v.mid(v.size() - 2), (QStringList{"Apertura database in corso|Apertura in corso",
                                                "Apertura database fallita|nessuna"}));
    EXPECT_FALSE(QFile::exists(cartella() + QStringLiteral("AutoMez.dxx")));
}

TEST_F(Programma, TheRemoteModeWaitsOnTheRemoteServersSettingsWithoutALocalExport) {
    avvia(path({}) + QStringLiteral(",base,1,IPADDRESS"));
    ASSERT_TRUE(attendi(QStringLiteral("Apertura database completata")));
    // frmConfig waits for Connect: no splash, no export, nothing more in the log.
    EXPECT_FALSE(p_.waitForFinished(2000));
    EXPECT_EQ(p_.state(), QProcess::Running);
    const QStringList v = voci();
    // Calling last() on an empty list is undefined, so an empty log must stop the test here.
    ASSERT_GE(v.size(), 1);
    EXPECT_EQ(v.last(), QStringLiteral("Apertura database completata|Apertura completata"));
    EXPECT_FALSE(QFile::exists(cartella() + QStringLiteral("AutoMez.dxx")));
    p_.kill();
    p_.waitForFinished(5000);
}

// The export's opening of the collection defaults is refused: without the table in the company the object
// looks for it through its connections, and a broken one makes it show its warning.
TEST_F(Programma, ARefusedStatementOfTheStartGoesToMessaggiAndTheStartGoesOn) {
    // Both changes must be in place before the program starts, since the export runs during the
    // start, ahead of the main window.
    ASSERT_TRUE(app().Execute(QStringLiteral("drop table DefaultIncassi")));
    app::test::sql(inst(), QStringLiteral("parametri/menu.mdb"),
                   QStringLiteral("update connessioni set connessione='Driver={Nessuno};Dbq=' "
                                  "where codice='Preferenze'"));
    avvia(path({}) + QStringLiteral(",base,1"));
    // Reaching the driver shows that the warning did not hold the start at a box waiting for an
    // answer.
    ASSERT_TRUE(attendi(QStringLiteral("|Driver operativo"))) << registro().toStdString();
    const QString messaggi = leggi(QStringLiteral("log/Messaggi.txt"));
    EXPECT_TRUE(messaggi.contains(QStringLiteral("Errore nella funzione TivoraApplicazione.")))
        << messaggi.toStdString();
}
