// The FTP transfers against a real FTP server on loopback (pyftpdlib, TLS offered with a certificate that its
// script makes with openssl): the listing, byte-identical gets and puts over TLS, a read-only folder, a wrong
// password, and a server stopped in the middle of a file.
#include "collector/shell/frmremote.h"
#include "collector/shell/ftpremoto.h"
#include "collector/shell/impostazioniremote.h"
#include "collector/shell/tests/ascoltatore.h"
#include "collector/shell/trasferimentoremoto.h"
#include "platform/ui/scriptedmessages.h"
#include "tests/support/serverhttpdifettoso.h"

#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <future>

using namespace tiv;
using namespace tiv::collector;

namespace {

const QString Utente = QStringLiteral("raccolta");
const QString Password = QStringLiteral("Prova-FTP-7");

QByteArray casuali(qsizetype n) {
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return b;
}

void scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

QByteArray leggi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mancante>");
}

class FtpProva : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(radice() + QStringLiteral("Vosko")));
        ASSERT_TRUE(QDir().mkpath(locale()));
        ASSERT_TRUE(QDir().mkpath(scambio()));
    }
    void TearDown() override { ferma(); }
    void avvia(bool lento = false) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TIV_FTP_UTENTE"), Utente);
        env.insert(QStringLiteral("TIV_FTP_PASSWORD"), Password);
        if (lento)
            env.insert(QStringLiteral("TIV_FTP_LENTO"), QStringLiteral("1"));
        server_.setProcessEnvironment(env);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The Debian interpreter, which has the Debian packages.
        server_.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(TIV_FTP_SERVER_PROVA), radice(), certificato(), registro()});
        ASSERT_TRUE(server_.waitForStarted(10000));
        QByteArray uscita;
        while (!uscita.contains('\n') && server_.waitForReadyRead(10000))
            uscita += server_.readAllStandardOutput();
        ASSERT_TRUE(uscita.startsWith("porta ")) << uscita.toStdString();
        porta_ = static_cast<quint16>(uscita.mid(6).trimmed().toUInt());
    }
    void ferma() {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(10000);
        }
    }
    FtpRemoto ftp(const QString& utente = Utente, const QString& password = Password) const {
        return FtpRemoto({QStringLiteral("127.0.0.1"), utente, password, porta_, certificato()});
    }
    QString radice() const { return dir_.filePath(QStringLiteral("ftp")) + u'/'; }
    QString remota() const { return radice() + QStringLiteral("Vosko/"); }
    QString locale() const { return dir_.filePath(QStringLiteral("scambio")) + u'/'; }
    QString programma() const { return dir_.filePath(QStringLiteral("vosko")) + u'/'; }
    QString scambio() const { return programma() + QStringLiteral("Vosko/"); }
    QString giorno() const { return scambio() + QStringLiteral("2026/07_05_2026/"); }
    QByteArray logProgramma() const { return leggi(programma() + QStringLiteral("log/2026/5/Log.txt")); }
    Orologio orologio() const {
        return [] { return QDateTime(QDate(2026, 5, 7), QTime(9, 8, 7)); };
    }
    QString certificato() const { return dir_.filePath(QStringLiteral("server.pem")); }
    QString registro() const { return dir_.filePath(QStringLiteral("ftp.log")); }

    QTemporaryDir dir_;
    QProcess server_;
    quint16 porta_ = 0;
};

TEST_F(FtpProva, TheListingAndTheGetsAreByteIdenticalOverTls) {
    const QByteArray giochi = casuali(150000);
    scrivi(remota() + QStringLiteral("Giochi.dxx"), giochi);
    scrivi(remota() + QStringLiteral("dxx.mdb"), casuali(1000));
    scrivi(remota() + QStringLiteral("vuoto.dxx"), {});
    ASSERT_NO_FATAL_FAILURE(avvia());
    QStringList nomi;
    ASSERT_EQ(ftp().lista(nomi), QString());
    nomi.sort();
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("Giochi.dxx"), QStringLiteral("dxx.mdb"),
                                 QStringLiteral("vuoto.dxx")}));
    for (const QString& nome : nomi) {
        ASSERT_EQ(ftp().scarica(nome, locale()), QString()) << nome.toStdString();
        EXPECT_EQ(leggi(locale() + nome), leggi(remota() + nome)) << nome.toStdString();
    }
    // Fetched again over an older copy, the file is replaced.
    scrivi(locale() + QStringLiteral("Giochi.dxx"), "vecchio");
    ASSERT_EQ(ftp().scarica(QStringLiteral("Giochi.dxx"), locale()), QString());
    EXPECT_EQ(leggi(locale() + QStringLiteral("Giochi.dxx")), giochi);
    EXPECT_EQ(QDir(locale()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    const QByteArray log = leggi(registro());
    // The control connection secured, and the data connections too.
    EXPECT_TRUE(log.contains("-> 234 AUTH")) << log.right(2000).toStdString();
    EXPECT_TRUE(log.contains("-> 200 Protection set to Private")) << log.right(2000).toStdString();
    EXPECT_FALSE(log.contains("<- PROT C"));
}

TEST_F(FtpProva, APutArrivesByteIdenticalAndAReadOnlyFolderRefusesIt) {
    const QByteArray dati = casuali(200000);
    scrivi(locale() + QStringLiteral("sxx.mdb"), dati);
    ASSERT_NO_FATAL_FAILURE(avvia());
    EXPECT_FALSE(ftp(QStringLiteral("lettore"))
                     .invia(locale() + QStringLiteral("sxx.mdb"), QStringLiteral("sxx.mdb"))
                     .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(remota() + QStringLiteral("sxx.mdb")));
    ASSERT_EQ(ftp().invia(locale() + QStringLiteral("sxx.mdb"), QStringLiteral("sxx.mdb")), QString());
    EXPECT_EQ(leggi(remota() + QStringLiteral("sxx.mdb")), dati);
}

TEST_F(FtpProva, AWrongPasswordOrNoServerIsAnError) {
    scrivi(remota() + QStringLiteral("Giochi.dxx"), "x");
    ASSERT_NO_FATAL_FAILURE(avvia());
    QStringList nomi;
    EXPECT_FALSE(ftp(Utente, QStringLiteral("sbagliata")).lista(nomi).isEmpty());
    EXPECT_TRUE(nomi.isEmpty());
    EXPECT_FALSE(
        ftp(Utente, QStringLiteral("sbagliata")).scarica(QStringLiteral("Giochi.dxx"), locale()).isEmpty());
    EXPECT_FALSE(ftp().scarica(QStringLiteral("manca.dxx"), locale()).isEmpty());
    ferma();
    EXPECT_FALSE(ftp().lista(nomi).isEmpty());
    EXPECT_TRUE(QDir(locale()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FtpProva, AServerStoppedInTheMiddleOfAFileLeavesNoPartialFile) {
    scrivi(remota() + QStringLiteral("Giochi.dxx"), casuali(1000000));
    scrivi(locale() + QStringLiteral("Giochi.dxx"), "precedente");
    ASSERT_NO_FATAL_FAILURE(avvia(true));
    auto esito = std::async(std::launch::async,
                            [this] { return ftp().scarica(QStringLiteral("Giochi.dxx"), locale()); });
    QThread::msleep(1500);
    ferma();
    const QString errore = esito.get();
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_EQ(leggi(locale() + QStringLiteral("Giochi.dxx")), QByteArray("precedente"));
    EXPECT_EQ(QDir(locale()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Giochi.dxx")});
}

TEST_F(FtpProva, TheDownloadFetchesTheArchiveFilesInTheListingsOrderAfterTheBackups) {
    const char* remoti[] = {"Giochi.dxx", "Locali.dxx",     "dxx.mdb",  "ce.ob3",
                            "readme.txt", "Vecchi.DXX.bak", "a\\b.dxx", "..x.dxx"};
    for (const char* nome : remoti)
        scrivi(remota() + QLatin1String(nome), casuali(5000));
    scrivi(scambio() + QStringLiteral("dxx.mdb"), "archivi di ieri");
    scrivi(scambio() + QStringLiteral("sxx.mdb"), "raccolta");
    ASSERT_NO_FATAL_FAILURE(avvia());
    QList<std::pair<int, int>> avanzamento;
    const EsitoTrasferimento e = scaricaArchivi(ftp(), programma(), orologio(), [&](int n, int massimo) {
        avanzamento << std::pair{n, massimo};
    });
    EXPECT_EQ(e.file, 5);
    EXPECT_EQ(avanzamento.size(), 5);
    EXPECT_EQ(avanzamento.value(4), (std::pair{5, 25}));
    for (const char* nome : {"Giochi.dxx", "Locali.dxx", "dxx.mdb", "ce.ob3", "Vecchi.DXX.bak"})
        EXPECT_EQ(leggi(scambio() + QLatin1String(nome)), leggi(remota() + QLatin1String(nome))) << nome;
    for (const char* nome : {"readme.txt", "a\\b.dxx", "..x.dxx"})
        EXPECT_FALSE(QFileInfo::exists(scambio() + QLatin1String(nome))) << nome;
    EXPECT_FALSE(e.riuscito);
    EXPECT_TRUE(e.errori.contains(QStringLiteral("\rNome di file non accettato: a\\b.dxx")))
        << e.errori.toStdString();
    EXPECT_TRUE(e.errori.contains(QStringLiteral("\rNome di file non accettato: ..x.dxx")));
    // The backups hold the files as they were before the download.
    QStringList copie;
    for (const QString& c : QDir(giorno()).entryList(QDir::Files, QDir::Name))
        copie << QString::fromLatin1(leggi(giorno() + c));
    copie.sort();
    EXPECT_EQ(copie, (QStringList{QStringLiteral("archivi di ieri"), QStringLiteral("raccolta")}));
    const QByteArray log = logProgramma();
    EXPECT_TRUE(log.contains("Numero files nella cartella vosko remota: 8")) << log.toStdString();
    EXPECT_TRUE(log.contains("Scarico il file: Vecchi.DXX.bak"));
    // The files in the order the server lists them.
    QStringList elenco;
    ASSERT_EQ(ftp().lista(elenco), QString());
    qsizetype precedente = -1;
    for (const QString& nome : elenco) {
        if (!QFileInfo::exists(scambio() + nome))
            continue;
        const qsizetype qui = log.indexOf("Scarico il file: " + nome.toUtf8());
        EXPECT_GT(qui, precedente) << nome.toStdString();
        precedente = qui;
    }
}

TEST_F(FtpProva, EveryDownloadFailureReachesTheFinalText) {
    ASSERT_NO_FATAL_FAILURE(avvia());
    const EsitoTrasferimento connessione =
        scaricaArchivi(ftp(Utente, QStringLiteral("sbagliata")), programma(), orologio());
    EXPECT_FALSE(connessione.riuscito);
    EXPECT_TRUE(connessione.errori.startsWith(QStringLiteral("\rImpossibile connettersi al sito ftp!")))
        << connessione.errori.toStdString();
    ASSERT_TRUE(QDir(remota()).removeRecursively());
    const EsitoTrasferimento cartella = scaricaArchivi(ftp(), programma(), orologio());
    EXPECT_TRUE(cartella.errori.startsWith(QStringLiteral("\rImpossibile spostarsi nella cartella ftp!")))
        << cartella.errori.toStdString();
    EXPECT_EQ(cartella.file, 0);
    const QByteArray log = logProgramma();
    EXPECT_TRUE(log.contains("Impossibile connettersi al sito ftp!"));
    EXPECT_TRUE(log.contains("Impossibile spostarsi nella cartella ftp!"));
    EXPECT_FALSE(log.contains(Password.toUtf8()));
}

TEST_F(FtpProva, TheUploadSendsTheDatabaseAndDeletesItOnlyWhenSent) {
    const QByteArray dati = casuali(50000);
    scrivi(scambio() + QStringLiteral("sxx.mdb"), dati);
    ASSERT_NO_FATAL_FAILURE(avvia());
    const EsitoTrasferimento rifiutato =
        inviaDatabase(ftp(QStringLiteral("lettore")), programma(), orologio());
    EXPECT_FALSE(rifiutato.riuscito);
    EXPECT_TRUE(rifiutato.errori.startsWith(QStringLiteral("\rImpossibile copiare il file!")));
    EXPECT_EQ(leggi(scambio() + QStringLiteral("sxx.mdb")), dati);
    EXPECT_TRUE(logProgramma().contains("Errore scarifo file su server remoto"));

    const EsitoTrasferimento inviato = inviaDatabase(ftp(), programma(), orologio());
    EXPECT_TRUE(inviato.riuscito) << inviato.errori.toStdString();
    EXPECT_EQ(leggi(remota() + QStringLiteral("sxx.mdb")), dati);
    EXPECT_FALSE(QFileInfo::exists(scambio() + QStringLiteral("sxx.mdb")));
    // A backup of each attempt.
    const QStringList copie = QDir(giorno()).entryList(QDir::Files);
    ASSERT_EQ(copie.size(), 2) << copie.join(u'|').toStdString();
    for (const QString& c : copie)
        EXPECT_EQ(leggi(giorno() + c), dati);
}

class FinestreRemote : public FtpProva {
protected:
    void SetUp() override {
        FtpProva::SetUp();
        ASSERT_NE(http_.porta(), 0);
        http_.aggiungiFile(
            QStringLiteral("/global.wsdl"),
            "<?xml version=\"1.0\"?><definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\"/>");
        ImpostazioniRemote{QStringLiteral("127.0.0.1"), {}, {}, Utente, Password}.salva();
    }
    OpzioniRemote opzioni(const QString& porta) {
        OpzioniRemote o;
        o.cartella = programma();
        o.installazione = dir_.filePath(QStringLiteral("tivora")) + u'/';
        QDir().mkpath(o.installazione);
        o.indirizzo = [] { return QStringLiteral("127.0.0.1"); };
        o.porta = [porta] { return porta; };
        o.orologio = orologio();
        o.termina = [this](int codice) { uscita_ = codice; };
        o.indirizzoSonda = QStringLiteral("http://127.0.0.1:%1/global.wsdl").arg(http_.porta());
        o.portaFtp = porta_;
        o.certificatiFtp = certificato();
        o.passoMs = 10;
        o.comandoMs = 300;
        o.attesaMs = 100;
        return o;
    }
    // Runs the window to its end, or to the end of the program.
    void esegui(FinestraRemota& f) {
        f.open();
        QTRY_VERIFY_WITH_TIMEOUT(!f.isVisible() || uscita_ >= 0, 30000);
    }
    QString chiusura() const { return dir_.filePath(QStringLiteral("tivora/2026/5/7")); }

    test::HttpDifettoso http_;
    ui::ScriptedMessages boxes_;
    int uscita_ = -1;
};

TEST_F(FinestreRemote, TheDownloadWindowRunsEveryStepAndShowsTheRefusedNames) {
    for (const char* nome :
         {"Giochi.dxx", "Locali.dxx", "dxx.mdb", "ce.ob3", "readme.txt", "Vecchi.DXX.bak", "a\\b.dxx"})
        scrivi(remota() + QLatin1String(nome), casuali(3000));
    ASSERT_NO_FATAL_FAILURE(avvia());
    test::Ascoltatore ascoltatore;
    FrmConnessione f(opzioni(ascoltatore.porta()));
    f.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/collettore-frmconnessione.png"));
    esegui(f);
    EXPECT_EQ(uscita_, -1);
    EXPECT_EQ(f.Passo(), 6);
    EXPECT_EQ(ascoltatore.ricevuti, CollegamentoRemoto::ComandoScarico);
    EXPECT_EQ(f.findChild<QProgressBar*>(QStringLiteral("Bar1"))->value(), 5);
    for (const char* nome : {"Giochi.dxx", "Locali.dxx", "dxx.mdb", "ce.ob3", "Vecchi.DXX.bak"})
        EXPECT_EQ(leggi(scambio() + QLatin1String(nome)), leggi(remota() + QLatin1String(nome))) << nome;
    EXPECT_FALSE(QFileInfo::exists(scambio() + QStringLiteral("readme.txt")));
    EXPECT_TRUE(QFileInfo(chiusura()).isDir());
    // Each step's label bold at its start and italic at its end.
    for (int i = 0; i < 5; ++i) {
        const QFont font = f.findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i))->font();
        EXPECT_TRUE(font.italic() && !font.bold()) << i;
    }
    ASSERT_EQ(boxes_.boxes().size(), 1) << boxes_.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes_.box(0).text, QStringLiteral("\rNome di file non accettato: a\\b.dxx"));
    EXPECT_EQ(boxes_.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes_.box(0).title, QStringLiteral("Connessione al sistema remoto"));
}

TEST_F(FinestreRemote, WithoutTheWebServiceTheRestRunsAndTheBoxHoldsTheProbeError) {
    scrivi(remota() + QStringLiteral("Giochi.dxx"), casuali(3000));
    ASSERT_NO_FATAL_FAILURE(avvia());
    test::Ascoltatore ascoltatore;
    OpzioniRemote o = opzioni(ascoltatore.porta());
    QTcpServer chiusa;
    chiusa.listen(QHostAddress::LocalHost);
    o.indirizzoSonda = QStringLiteral("http://127.0.0.1:%1/global.wsdl").arg(chiusa.serverPort());
    chiusa.close();
    FrmConnessione f(std::move(o));
    esegui(f);
    EXPECT_EQ(leggi(scambio() + QStringLiteral("Giochi.dxx")),
              leggi(remota() + QStringLiteral("Giochi.dxx")));
    ASSERT_EQ(boxes_.boxes().size(), 1);
    EXPECT_TRUE(boxes_.box(0).text.startsWith(u'\r'));
    EXPECT_GT(boxes_.box(0).text.size(), 10);
    EXPECT_TRUE(logProgramma().contains("Errore collegamento server"));
}

TEST_F(FinestreRemote, AListenerThatCannotBeReachedEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(avvia());
    const std::pair<QString, QString> casi[] = {
        {QStringLiteral("abc"),
         QStringLiteral("Il server non è raggiungibile. Lanciare l'icona di attesa sul server.")},
        {[] {
             QTcpServer s;
             s.listen(QHostAddress::LocalHost);
             return QString::number(s.serverPort());
         }(),
         QStringLiteral("Server remoto non attivo. Lanciare l'icona sul server remoto")},
    };
    for (const auto& [porta, testo] : casi) {
        boxes_.clear();
        uscita_ = -1;
        FrmConnessione f(opzioni(porta));
        esegui(f);
        EXPECT_EQ(uscita_, 3) << porta.toStdString();
        EXPECT_EQ(boxes_.texts(), QStringList{testo}) << porta.toStdString();
        EXPECT_FALSE(QFileInfo::exists(chiusura()));
    }
}

TEST_F(FinestreRemote, TheUploadWindowSendsTheDataThenAsksForTheImport) {
    const QByteArray dati = casuali(40000);
    scrivi(scambio() + QStringLiteral("sxx.mdb"), dati);
    ASSERT_NO_FATAL_FAILURE(avvia());
    test::Ascoltatore ascoltatore;
    FrmScaricoRemoto f(opzioni(ascoltatore.porta()));
    esegui(f);
    EXPECT_EQ(uscita_, -1);
    EXPECT_EQ(leggi(remota() + QStringLiteral("sxx.mdb")), dati);
    EXPECT_FALSE(QFileInfo::exists(scambio() + QStringLiteral("sxx.mdb")));
    EXPECT_EQ(QDir(giorno()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(ascoltatore.ricevuti, CollegamentoRemoto::ComandoImporta);
    EXPECT_TRUE(QFileInfo(chiusura()).isDir());
    EXPECT_TRUE(boxes_.boxes().isEmpty()) << boxes_.texts().join(u'|').toStdString();
}

TEST_F(FinestreRemote, AFailedUploadKeepsTheDataAndSendsNoImport) {
    const QByteArray dati = casuali(40000);
    scrivi(scambio() + QStringLiteral("sxx.mdb"), dati);
    ImpostazioniRemote{QStringLiteral("127.0.0.1"), {}, {}, QStringLiteral("lettore"), Password}.salva();
    ASSERT_NO_FATAL_FAILURE(avvia());
    test::Ascoltatore ascoltatore;
    FrmScaricoRemoto f(opzioni(ascoltatore.porta()));
    esegui(f);
    EXPECT_FALSE(QFileInfo::exists(remota() + QStringLiteral("sxx.mdb")));
    EXPECT_EQ(leggi(scambio() + QStringLiteral("sxx.mdb")), dati);
    EXPECT_TRUE(ascoltatore.ricevuti.isEmpty());
    EXPECT_TRUE(QFileInfo(chiusura()).isDir());
    ASSERT_EQ(boxes_.boxes().size(), 2) << boxes_.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes_.box(0).text, QStringLiteral("Impossibile copiare il file!"));
    EXPECT_EQ(boxes_.box(0).title, QStringLiteral("Scarico Dati"));
    EXPECT_TRUE(boxes_.box(1).text.contains(
        QStringLiteral("\rImportazione remota non avviata: invio del file non riuscito.")));
    EXPECT_EQ(boxes_.box(1).title, QStringLiteral("Scarico dati remoto"));
}

} // namespace
