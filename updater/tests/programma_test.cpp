// The program started from its own command line, as the shell's launcher starts bin/UpdaraS, on installations
// made by the installation maker. The program is the test build of the start-up (updaras_prova), copied into
// the installation's bin/ so that its own installation is that one.

#include "tests/support/canaleaggiornamenti.h"
#include "tests/support/serverhttpdifettoso.h"
#include "tests/support/webtestservers.h"
#include "tools/installation.h"
#include "updater/core/estrazione.h"
#include "updater/core/installa.h"
#include "updater/tests/archivitest.h"
#include "updater/tests/scenaaggiornamento.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QUuid>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString Versione = QStringLiteral(TIV_UPDARAS_VERSION);

// One start of the program, its output read line by line.
class Corsa {
public:
    Corsa(const QString& programma, const QStringList& argomenti) {
        p_.setProgram(programma);
        p_.setArguments(argomenti);
        p_.setProcessChannelMode(QProcess::SeparateChannels);
        p_.start();
    }
    ~Corsa() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    // The first line beginning with `prefisso` (read up to it), "" when the program ends or 20 s pass first.
    QString attendi(const QString& prefisso) {
        for (int i = 0; i < 200; ++i) {
            leggi();
            for (const QString& r : righe_)
                if (r.startsWith(prefisso))
                    return r;
            if (p_.state() == QProcess::NotRunning)
                return {};
            p_.waitForReadyRead(100);
        }
        return {};
    }
    // Clicks a button of the wizard by its name.
    void clicca(const char* nome) {
        p_.write(QByteArray(nome) + '\n');
        p_.waitForBytesWritten();
    }
    // The exit status, -1 when the program has not ended within 20 s.
    int esito() {
        if (!p_.waitForFinished(20000) || p_.exitStatus() != QProcess::NormalExit)
            return -1;
        leggi();
        return p_.exitCode();
    }
    bool viva() const { return p_.state() == QProcess::Running; }
    void uccidi() {
        p_.kill();
        p_.waitForFinished();
    }
    // The lines that tell a box.
    QStringList box() const { return righe_.filter(QRegularExpression(QStringLiteral("^box\\|"))); }
    // The lines that begin with `prefisso`.
    QStringList righe(const QString& prefisso) const {
        QStringList r;
        for (const QString& riga : righe_)
            if (riga.startsWith(prefisso))
                r << riga;
        return r;
    }

private:
    void leggi() {
        while (p_.canReadLine())
            righe_ << QString::fromUtf8(p_.readLine()).chopped(1);
    }
    QProcess p_;
    QStringList righe_;
};

class ProgrammaUpdaraS : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        tiv::tools::InstallationOptions options;
        options.folder = dir_.path();
        QString error;
        const auto made = tiv::tools::makeInstallation(options, &error);
        ASSERT_TRUE(made) << error.toStdString();
        cartella_ = made->folder;
        programma_ = cartella_ + QStringLiteral("bin/UpdaraS");
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIV_UPDARAS_PROVA), programma_));
    }
    std::unique_ptr<Corsa> avvia(const QString& riga) {
        return std::make_unique<Corsa>(programma_, QStringList{riga});
    }
    QStringList cartelleTemp(const QString& cartella) const {
        return QDir(cartella).entryList({QStringLiteral("temp")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir_;
    QString cartella_; // the installation, ending in "/"
    QString programma_;
};

TEST_F(ProgrammaUpdaraS, TheInstallationFolderOfTheCommandLine) {
    struct Caso {
        const char* riga;          // "%1" stands for a bare folder of the test
        const char* installazione; // "%1/" that folder, "*" the program's own installation, "" none
    };
    const Caso casi[] = {
        {"%1,ancora del testo", "%1/"},
        {"%1/,", "%1/"},
        {"%1/,x,y", "%1/"},
        {",", "*"},
        {"a,", "*"},
        {"ab,%1", "*"},
        {"%1", ""},
        {"", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.riga);
        QTemporaryDir altra;
        ASSERT_TRUE(altra.isValid());
        const QString riga = QString::fromUtf8(c.riga).replace(QLatin1String("%1"), altra.path());
        const QString attesa =
            QString::fromUtf8(c.installazione) == QLatin1String("*")
                ? cartella_
                : QString::fromUtf8(c.installazione).replace(QLatin1String("%1"), altra.path());
        const auto corsa = avvia(riga);
        if (attesa.isEmpty()) {
            EXPECT_EQ(corsa->esito(), 1);
            EXPECT_EQ(corsa->box(),
                      QStringList{"box|UpdaraS|0|0|Chiamata di routine o argomento non validi"});
            EXPECT_EQ(corsa->attendi(QStringLiteral("finestra|")), QString());
            EXPECT_EQ(QDir(altra.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
            continue;
        }
        EXPECT_EQ(corsa->attendi(QStringLiteral("finestra|")),
                  QStringLiteral("finestra|..:: Updara IV ::.. {Ludora} - Ver ") + Versione + u'|' + attesa);
        corsa->clicca("CmdAnnulla");
        EXPECT_EQ(corsa->esito(), 0);
        EXPECT_EQ(corsa->box(), QStringList());
        // An installation without a temp folder gets "Temp"; the installation maker's "temp" is used as it
        // is.
        if (attesa == cartella_)
            EXPECT_EQ(cartelleTemp(cartella_), QStringList{"temp"});
        else
            EXPECT_EQ(cartelleTemp(altra.path()), QStringList{"Temp"});
    }
    EXPECT_EQ(cartelleTemp(cartella_), QStringList{"temp"});
}

TEST_F(ProgrammaUpdaraS, OneUpdaterAtATimeOnAnInstallation) {
    const QString riga = cartella_ + u',';
    const QString blocco = cartella_ + QStringLiteral("temp/UpdaraS.lock");
    const auto primo = avvia(riga);
    ASSERT_NE(primo->attendi(QStringLiteral("finestra|")), QString());
    EXPECT_TRUE(QFile::exists(blocco));

    const auto secondo = avvia(riga);
    EXPECT_EQ(secondo->esito(), 1);
    EXPECT_EQ(secondo->box(),
              QStringList{"box|UpdaraS|0|64|Aggiornamento già in corso su questa installazione."});
    EXPECT_EQ(secondo->attendi(QStringLiteral("finestra|")), QString());

    // The first goes on and ends as its wizard ends; the lock goes with it.
    EXPECT_TRUE(primo->viva());
    EXPECT_TRUE(QFile::exists(blocco));
    primo->clicca("CmdAnnulla");
    EXPECT_EQ(primo->esito(), 0);
    EXPECT_EQ(primo->box(), QStringList());
    EXPECT_FALSE(QFile::exists(blocco));

    // A killed updater leaves its lock behind; the next start takes it over.
    const auto ucciso = avvia(riga);
    ASSERT_NE(ucciso->attendi(QStringLiteral("finestra|")), QString());
    ucciso->uccidi();
    EXPECT_TRUE(QFile::exists(blocco));
    const auto dopo = avvia(riga);
    EXPECT_NE(dopo->attendi(QStringLiteral("finestra|")), QString());
    EXPECT_EQ(dopo->box(), QStringList());
    dopo->clicca("CmdAnnulla");
    EXPECT_EQ(dopo->esito(), 0);
}

TEST_F(ProgrammaUpdaraS, TheStartCompletesAnInterruptedCommitAndDropsWhatNoCommitListed) {
    using namespace tiv::updara;
    const test::Pubblicazione p = test::pubblica(cartella_, {{"\\bin\\TivConteggi.so", "nuovo 1"},
                                                             {"\\immagini\\a.png", "nuovo 2"},
                                                             {"\\immagini\\b.png", "nuovo 3"},
                                                             {"\\immagini\\c.png", "nuovo 4"},
                                                             {"\\parametri\\Ludora.mdb", "nuovo 5"}});
    const auto stagia = [&] {
        for (const QString& v : p.voci) {
            const VoceAggiornamento voce = leggiVoce(v, cartella_);
            ASSERT_TRUE(EstraiArchivio(
                cartella_ + QStringLiteral("temp/") + voce.nome + QStringLiteral(".zip"), cartella_, voce));
        }
    };
    const auto avviaEChiudi = [&] {
        const auto corsa = avvia(cartella_ + u',');
        ASSERT_NE(corsa->attendi(QStringLiteral("finestra|")), QString());
        corsa->clicca("CmdAnnulla");
        EXPECT_EQ(corsa->esito(), 0);
    };
    // Staged during the downloads, the program ended: the next start drops them, and the script of an update
    // before.
    const auto prima = test::albero(cartella_, {QStringLiteral("temp/")});
    stagia();
    QFile script(cartella_ + QStringLiteral("temp/aggiorna.sh"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    avviaEChiudi();
    EXPECT_EQ(test::albero(cartella_, {QStringLiteral("temp/")}), prima);
    EXPECT_FALSE(QFileInfo::exists(cartella_ + QStringLiteral("temp/nuovi")));
    EXPECT_FALSE(QFileInfo::exists(cartella_ + QStringLiteral("temp/aggiorna.sh")));

    // Ended after the journal and two of the five renames: the next start does the other three.
    stagia();
    EXPECT_THROW(commitAggiornamento(cartella_, p.voci,
                                     [](int fatti) {
                                         if (fatti == 2)
                                             throw std::runtime_error("fine del processo");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(QFile(cartella_ + QStringLiteral("immagini/b.png")).exists(), false);
    avviaEChiudi();
    for (auto it = p.file.begin(); it != p.file.end(); ++it) {
        QFile f(tiv::sys::resolvePath(cartella_, it.key().mid(1)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << it.key().toStdString();
        EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(cartella_ + QStringLiteral("temp/aggiornamento.giornale")));
    EXPECT_FALSE(QFileInfo::exists(cartella_ + QStringLiteral("temp/nuovi")));
    EXPECT_TRUE(modelloInAttesa(cartella_));
}

// "Avanti ->" on an installation of the installation maker against a channel that nginx serves, made from a
// newer installation: the list and the three files that differ are fetched, in list order, then the final
// copy once.
TEST_F(ProgrammaUpdaraS, AvantiScaricaDaNginxIFileDiversi) {
    const auto servers = tiv::test::TestWebServers::find();
    ASSERT_TRUE(servers) << "the test web servers are not running";
    QTemporaryDir nuova;
    ASSERT_TRUE(nuova.isValid());
    ASSERT_TRUE(tiv::updara::test::preparaInstallazioni(nuova.path() + u'/', cartella_));
    const QString prefisso = QStringLiteral("prova-") + QUuid::createUuid().toString(QUuid::Id128);
    ASSERT_TRUE(
        tiv::test::creaCanale(nuova.path(), servers->www() + prefisso + QStringLiteral("/ludora/UpdSala")));
    ASSERT_TRUE(
        tiv::test::scriviServer(cartella_, QStringLiteral("127.0.0.1:%1/").arg(servers->port) + prefisso));
    const qint64 da = QFileInfo(servers->accessLog()).size();

    const auto corsa = avvia(cartella_ + u',');
    ASSERT_NE(corsa->attendi(QStringLiteral("finestra|")), QString());
    corsa->clicca("CmdAvanti");
    EXPECT_EQ(corsa->attendi(QStringLiteral("CopiaFileFine")), QStringLiteral("CopiaFileFine"));
    corsa->clicca("CmdAnnulla");
    EXPECT_EQ(corsa->esito(), 0);
    EXPECT_EQ(corsa->box(), QStringList());
    EXPECT_EQ(corsa->righe(QStringLiteral("CopiaFileFine")).size(), 1);
    EXPECT_EQ(corsa->righe(QStringLiteral("fase|")),
              (QStringList{"fase|Scaricamento Aggiornamenti", "fase|Scaricamento In corso: 1 di 3",
                           "fase|Scaricamento In corso: 2 di 3", "fase|Scaricamento In corso: 3 di 3"}));
    QFile log(servers->accessLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(da);
    QStringList richieste;
    for (const QString& riga : QString::fromUtf8(log.readAll()).split(u'\n'))
        if (riga.contains(prefisso))
            richieste << riga.section(u'"', 1, 1);
    const QString via = QStringLiteral("GET /") + prefisso + QStringLiteral("/ludora/UpdSala/");
    QStringList attese;
    for (const QString& f : tiv::updara::test::FileScaricati)
        attese << via + f + QStringLiteral(" HTTP/1.1");
    EXPECT_EQ(richieste, attese);
    QDir(servers->www() + prefisso).removeRecursively();
}

// The updater's own archive waits for the shell in temp/ only once the run committed: a run that ends after
// fetching it, on a later file the server lacks, leaves it staged, and the next start drops it.
TEST_F(ProgrammaUpdaraS, TheUpdatersArchiveWaitsForTheShellOnlyAfterTheCommit) {
    const auto servers = tiv::test::TestWebServers::find();
    ASSERT_TRUE(servers) << "the test web servers are not running";
    QTemporaryDir nuova;
    ASSERT_TRUE(nuova.isValid());
    const QString sorgente = nuova.path() + u'/';
    ASSERT_TRUE(tiv::updara::test::preparaInstallazioni(sorgente, cartella_));
    ASSERT_TRUE(tiv::test::scriviFile(sorgente + QStringLiteral("bin/UpdaraS"), "updater nuovo",
                                      QDateTime::currentDateTimeUtc().addDays(1)));
    const QString prefisso = QStringLiteral("prova-") + QUuid::createUuid().toString(QUuid::Id128);
    const QString canale = servers->www() + prefisso + QStringLiteral("/ludora/UpdSala");
    ASSERT_TRUE(tiv::test::creaCanale(sorgente, canale, {{"bin/UpdaraS", "\\bin\\UpdaraS.exe"}}));
    ASSERT_TRUE(
        tiv::test::scriviServer(cartella_, QStringLiteral("127.0.0.1:%1/").arg(servers->port) + prefisso));
    const QString tenuto = cartella_ + QStringLiteral("temp/UpdaraS.exe.zip");
    const QByteArray programma = [&] {
        QFile f(cartella_ + QStringLiteral("bin/UpdaraS"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const auto corri = [&](const QString& attesa) {
        const auto corsa = avvia(cartella_ + u',');
        EXPECT_NE(corsa->attendi(QStringLiteral("finestra|")), QString());
        corsa->clicca("CmdAvanti");
        EXPECT_NE(corsa->attendi(attesa), QString());
        corsa->clicca("CmdAnnulla");
        EXPECT_EQ(corsa->esito(), 0);
        return corsa->righe(QStringLiteral("CopiaFileFine")).size();
    };

    const QString mancante = canale + QStringLiteral("/manca file.txt.zip");
    ASSERT_TRUE(QFile::rename(mancante, mancante + QStringLiteral(".via")));
    EXPECT_EQ(corri(QStringLiteral("box|")), 0);
    EXPECT_FALSE(QFileInfo::exists(tenuto));
    EXPECT_TRUE(QFileInfo::exists(cartella_ + QStringLiteral("temp/nuovi/UpdaraS.exe.zip")));
    {
        const auto corsa = avvia(cartella_ + u',');
        ASSERT_NE(corsa->attendi(QStringLiteral("finestra|")), QString());
        corsa->clicca("CmdAnnulla");
        EXPECT_EQ(corsa->esito(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(cartella_ + QStringLiteral("temp/nuovi")));
    EXPECT_FALSE(QFileInfo::exists(tenuto));

    ASSERT_TRUE(QFile::rename(mancante + QStringLiteral(".via"), mancante));
    EXPECT_EQ(corri(QStringLiteral("CopiaFileFine")), 1);
    EXPECT_TRUE(QFileInfo::exists(tenuto));
    EXPECT_FALSE(QFileInfo::exists(cartella_ + QStringLiteral("temp/nuovi")));
    QFile installato(cartella_ + QStringLiteral("bin/UpdaraS"));
    ASSERT_TRUE(installato.open(QIODevice::ReadOnly));
    EXPECT_EQ(installato.readAll(), programma); // bin/utility installs it at the shell's start
    QDir(servers->www() + prefisso).removeRecursively();
}

// An updater ended while its own archive is arriving leaves nothing where the shell looks: the bytes go below
// temp/nuovi/, which the next start clears.
TEST_F(ProgrammaUpdaraS, AnUpdaterArchiveCutShortByTheEndOfTheProgramNeverWaitsInTemp) {
    tiv::test::HttpDifettoso server;
    ASSERT_NE(server.porta(), 0);
    // The list is served; the archive's answer stops half way and the connection stays open.
    server.aggiungiFile(QStringLiteral("/mezzo-silenzio/ludora/UpdSala/live.tiv"),
                        "\\bin,0,\r\n" +
                            tiv::test::rigaFile(QStringLiteral("\\bin\\UpdaraS.exe"), 2000000,
                                                QDateTime::currentDateTimeUtc().addDays(1))
                                .toUtf8() +
                            "\r\n");
    ASSERT_TRUE(tiv::test::scriviServer(cartella_,
                                        QStringLiteral("127.0.0.1:%1/mezzo-silenzio").arg(server.porta())));
    const auto arrivati = [&] {
        for (QDirIterator it(cartella_ + QStringLiteral("temp"), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            if (const QFileInfo f = it.nextFileInfo();
                f.fileName().startsWith(QLatin1String("UpdaraS.exe")) && f.size() > 0)
                return true;
        return false;
    };
    const auto corsa = avvia(cartella_ + u',');
    ASSERT_NE(corsa->attendi(QStringLiteral("finestra|")), QString());
    corsa->clicca("CmdAvanti");
    for (int i = 0; i < 200 && !arrivati(); ++i)
        QThread::msleep(100);
    ASSERT_TRUE(arrivati()) << "no byte of the archive arrived";
    corsa->uccidi();
    EXPECT_FALSE(QFileInfo::exists(cartella_ + QStringLiteral("temp/UpdaraS.exe.zip")));
    {
        const auto dopo = avvia(cartella_ + u',');
        ASSERT_NE(dopo->attendi(QStringLiteral("finestra|")), QString());
        dopo->clicca("CmdAnnulla");
        EXPECT_EQ(dopo->esito(), 0);
    }
    EXPECT_FALSE(arrivati());
    EXPECT_FALSE(QFileInfo::exists(cartella_ + QStringLiteral("temp/UpdaraS.exe.zip")));
}

} // namespace
