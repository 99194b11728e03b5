// The download client against the scripted server of tests/support: the request's bytes, the answers it
// takes and those it refuses, the clock and the labels, Stop and Interrompi, and the steps after a download.

#include "tests/support/serverhttpdifettoso.h"
#include "updater/download/formati.h"
#include "updater/download/tests/finestrafinta.h"

#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tiv::updater;
using namespace tiv::updater::test;
using tiv::test::corpoDiProva;
using tiv::test::HttpDifettoso;

namespace {

// The whole request as the server must receive it, compared byte for byte, so the order of the
// header lines, their spacing and the closing blank line all count. `riga` comes without its line
// end, and `host` is the bare value of the Host line.
QByteArray richiestaAttesa(const QByteArray& riga, const QByteArray& host) {
    return riga +
           "\r\n"
           "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
           "Accept-Language: it\r\n"
           "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)\r\n"
           "Range: bytes=0-\r\n"
           "Host: " +
           host +
           "\r\n"
           "Connection: Keep-Alive\r\n"
           "\r\n";
}

// The marker tells a file that cannot be opened from an empty one, which is a valid result for
// "/zero".
QByteArray contenuto(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mancante>");
}

// One scenario with its own server, window, clock and client. The client holds a reference to the
// window, so it is declared last: it is then destroyed first, while the window and the server
// still exist.
struct Prova {
    HttpDifettoso server;
    FinestraFinta finestra;
    std::shared_ptr<OrologioFinto> orologio = std::make_shared<OrologioFinto>();
    ClientScaricamento client;

    explicit Prova(ImpostazioniClient impostazioni = timerBrevi())
        : client(finestra, orologio, impostazioni) {}
    // Gives an address without a scheme; `percorso` must bring its own leading "/".
    QString indirizzo(const char* percorso) const {
        return QStringLiteral("127.0.0.1:%1%2").arg(server.porta()).arg(QLatin1String(percorso));
    }
    // The scripted server plays the proxy, so the example hosts named in the addresses need not
    // exist.
    void passaPerIlServer() { finestra.valoriProxy = {true, QStringLiteral("127.0.0.1"), server.porta()}; }
    // Goes through the window's address text and the button's routine, so the splitting of the
    // address and the choice of NomeFile are tested too.
    void scarica(const QString& url) {
        finestra.url = url;
        client.CmdScaricaFile_Click();
    }
    // The update file of the list line `voce`, downloaded as temp/`nome`; false when it did not end in time.
    bool scaricaVoce(const QString& voce, const QString& nome) {
        server.aggiungiFile(QStringLiteral("/f.zip"), "PK archivio");
        finestra.voce = voce;
        finestra.modo = 2;
        // Fills the shared state directly and skips the button, as the wizard's steps do for
        // update files. Host, path and file name must be in place before ApriConnessione, and mode
        // 2 before the download completes, because PassoCompletamento chooses its branch by it.
        client.HostUrl = QStringLiteral("127.0.0.1:%1").arg(server.porta());
        client.PercorsoUrl = QStringLiteral("/f.zip");
        client.NomeFile = finestra.temp() + u'/' + nome;
        client.ApriConnessione();
        return attendiFine(client);
    }
};

} // namespace

TEST(ClientScaricamento, LaRichiestaSonoLeOttoRigheDellaConnessione) {
    const struct {
        bool proxy;
        const char* url; // %1 stands for the server's port
        const char* riga;
        const char* host;
    } casi[] = {
        {false, "127.0.0.1:%1/ludora/UpdSala/live.tiv", "GET /ludora/UpdSala/live.tiv HTTP/1.1",
         "127.0.0.1:%1"},
        {false, "http://127.0.0.1:%1/ludora/UpdSala/live.tiv", "GET /ludora/UpdSala/live.tiv HTTP/1.1",
         "127.0.0.1:%1"},
        {false, "127.0.0.1:%1", "GET / HTTP/1.1", "127.0.0.1:%1"},
        {true, "server.example/ludora/UpdSala/live.tiv",
         "GET http://server.example/ludora/UpdSala/live.tiv HTTP/1.1", "server.example"},
        {true, "http://server.example/ludora/UpdSala/live.tiv",
         "GET http://server.example/ludora/UpdSala/live.tiv HTTP/1.1", "server.example"},
        {true, "server.example", "GET http://server.example/ HTTP/1.1", "server.example"},
        {true, "  server.example  /dir/f.zip", "GET http://  server.example  /dir/f.zip HTTP/1.1",
         "server.example"},
    };
    for (const auto& c : casi) {
        // A new fixture for each row, so that the first recorded request belongs to this row.
        Prova p;
        if (c.proxy)
            p.passaPerIlServer();
        const QString porta = QString::number(p.server.porta());
        // Plain replacement rather than arg(), which would warn about the texts that have no "%1".
        const auto conPorta = [&](const char* testo) {
            return QString::fromLatin1(testo).replace("%1", porta);
        };
        p.scarica(conPorta(c.url));
        // The request arrives through the event loop; asserting here also keeps first() below from
        // running on an empty list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.server.richieste().isEmpty(); }, 10000)) << c.url;
        EXPECT_EQ(p.server.richieste().first(),
                  richiestaAttesa(conPorta(c.riga).toLatin1(), conPorta(c.host).toLatin1()))
            << c.url;
        // Whatever the server answers to these paths, the client must come to rest by itself.
        EXPECT_TRUE(attendiFine(p.client)) << c.url;
    }
}

// Each refusal must leave the same state: one message, an empty temp folder, no list reading and
// the buttons back to idle. In the "/meta" row the message counts the 500 body bytes, not
// PosizioneFile, which runs one ahead. The last two rows end through the stall limit, which counts
// ticks of Timer_Seconde and not clock time.
TEST(ClientScaricamento, RisposteRifiutateDiconoPercheENonLascianoNulla) {
    const struct {
        const char* percorso;
        bool proxy;
        const char* messaggio;
    } casi[] = {
        {"/404", false, "Scaricamento non riuscito: il server ha risposto HTTP/1.1 404 Not Found"},
        {"/407", true,
         "Scaricamento non riuscito: il server ha risposto HTTP/1.1 407 Proxy Authentication Required"},
        {"/senza-lunghezza", false, "Risposta del server non valida: lunghezza mancante"},
        {"/blocchi", false, "Risposta del server non valida: trasferimento a blocchi non gestito"},
        {"/enorme", false, "Risposta del server non valida: lunghezza non valida"},
        {"/intestazione-20k", false, "Risposta del server non valida: intestazione troppo lunga"},
        {"/meta", false, "Scaricamento interrotto dal server: ricevuti 500 di 1000 byte."},
        {"/silenzio", false, "Nessun dato ricevuto dal server da 60 secondi: scaricamento interrotto."},
        {"/muto", false, "Nessun dato ricevuto dal server da 60 secondi: scaricamento interrotto."},
    };
    for (const auto& c : casi) {
        Prova p;
        if (c.proxy)
            p.passaPerIlServer();
        p.scarica(c.proxy ? QStringLiteral("aggiornamenti.example") + QLatin1String(c.percorso)
                          : p.indirizzo(c.percorso));
        ASSERT_TRUE(attendiFine(p.client)) << c.percorso;
        // Comparing the whole list also catches a second message for the same failure.
        EXPECT_EQ(p.finestra.messaggi, QStringList{QString::fromLatin1(c.messaggio)}) << c.percorso;
        EXPECT_EQ(p.finestra.fileInTemp(), QStringList()) << c.percorso;
        // The window is in the same mode as in the test of the accepted answers, where one list
        // reading follows, so 0 here means that the completion step was not reached.
        EXPECT_EQ(p.finestra.liste, 0) << c.percorso;
        EXPECT_TRUE(p.finestra.scaricaAbilitato && !p.finestra.stopAbilitato) << c.percorso;
    }
}

// An "https" address through a proxy starts with a CONNECT in clear text, and the answer to it
// decides whether TLS begins. Here the answer is 404, so the download ends with the same wording
// as a refused GET, and neither a file nor a list reading follows.
TEST(ClientScaricamento, UnTunnelRifiutatoDalProxyLoDiceENonLasciaNulla) {
    Prova p;
    p.passaPerIlServer();
    p.scarica(QStringLiteral("https://aggiornamenti.example:8443/ludora/UpdSala/live.tiv"));
    ASSERT_TRUE(attendiFine(p.client));
    ASSERT_FALSE(p.server.richieste().isEmpty());
    // The tunnel request names host and port in both lines and carries none of the browser-like
    // headers of the GET.
    EXPECT_EQ(p.server.richieste().first(),
              QByteArray(
                  "CONNECT aggiornamenti.example:8443 HTTP/1.1\r\nHost: aggiornamenti.example:8443\r\n\r\n"));
    EXPECT_EQ(p.finestra.messaggi,
              QStringList{
                  QStringLiteral("Scaricamento non riuscito: il server ha risposto HTTP/1.1 404 Not Found")});
    EXPECT_EQ(p.finestra.fileInTemp(), QStringList());
    EXPECT_EQ(p.finestra.liste, 0);
}

// A 206 is taken like a 200, and a length of zero is a complete download, not a missing one. The
// content must match the announced length exactly.
TEST(ClientScaricamento, RisposteAccettateDannoEsattamenteIByteAnnunciati) {
    const QByteArray lista = "[Aggiornamenti]\r\n\\bin\\Prova.dll,1,|30000000,-1234567890\r\n";
    const struct {
        const char* percorso;
        QByteArray atteso;
    } casi[] = {
        {"/ludora/UpdSala/live.tiv", lista}, {"/206", corpoDiProva(1000)},
        {"/tre-pezzi", corpoDiProva(1000)},  {"/lungo", corpoDiProva(1000)},
        {"/senza-tipo", corpoDiProva(1000)}, {"/zero", QByteArray()},
    };
    for (const auto& c : casi) {
        Prova p;
        p.server.aggiungiFile(QStringLiteral("/ludora/UpdSala/live.tiv"), lista);
        // The file is read inside the hook, at the moment the list reading would use it. The
        // starting text shows whether the hook ran at all, which an empty value could not do for
        // "/zero".
        QByteArray letto = "<non letto>";
        p.finestra.allaLista = [&] { letto = contenuto(p.client.NomeFile); };
        p.scarica(p.indirizzo(c.percorso));
        ASSERT_TRUE(attendiFine(p.client)) << c.percorso;
        EXPECT_EQ(p.finestra.messaggi, QStringList()) << c.percorso;
        EXPECT_EQ(p.finestra.liste, 1) << c.percorso;
        EXPECT_EQ(letto, c.atteso) << c.percorso;
        // The name is the last part of the path plus ".html", even when it already has an
        // extension: "live.tiv" is saved as "live.tiv.html".
        EXPECT_EQ(p.client.NomeFile, p.finestra.temp() + QLatin1Char('/') +
                                         NomeFileDaUrl(QLatin1String(c.percorso)) + QStringLiteral(".html"));
    }
}

TEST(ClientScaricamento, IndirizzoMancanteOSenzaHostNienteParte) {
    const struct {
        const char* url;
        const char* messaggio;
    } casi[] = {{"", "Non inserito l'indirizzo Url!!!"},
                {"   ", "Non inserito l'indirizzo Url!!!"},
                {"http://", "Problema con l'indirizzo Immesso."}};
    for (const auto& c : casi) {
        Prova p;
        p.scarica(QString::fromLatin1(c.url));
        EXPECT_EQ(p.finestra.messaggi, QStringList{QString::fromLatin1(c.messaggio)}) << c.url;
        EXPECT_FALSE(p.client.inCorso()) << c.url;
    }
}

TEST(ClientScaricamento, ErroreDelSocketEFileCheNonSiScrive) {
    {
        // A port where nothing listens: the platform's own text.
        QTcpServer chiuso;
        // Listening and closing again yields a port number that was free a moment ago, so the
        // connection is refused at once.
        ASSERT_TRUE(chiuso.listen(QHostAddress::LocalHost));
        const quint16 porta = chiuso.serverPort();
        chiuso.close();
        Prova p;
        p.scarica(QStringLiteral("127.0.0.1:%1/live.tiv").arg(porta));
        ASSERT_TRUE(attendiFine(p.client));
        EXPECT_EQ(p.finestra.messaggi, QStringList{QStringLiteral("Connection refused")});
    }
    {
        Prova p;
        p.server.aggiungiFile(QStringLiteral("/live.tiv"), "contenuto");
        // Without its folder the file cannot be created, although the server has the content
        // ready; the failure must name the file and not lead to the list reading.
        QDir(p.finestra.temp()).removeRecursively();
        p.scarica(p.indirizzo("/live.tiv"));
        ASSERT_TRUE(attendiFine(p.client));
        EXPECT_EQ(p.finestra.messaggi,
                  QStringList{QStringLiteral("Impossibile scrivere il file ") + p.client.NomeFile});
        EXPECT_EQ(p.finestra.liste, 0);
    }
}

// PosizioneFile is the position of the next byte counted from 1, so a body of 1000 bytes ends at
// 1001. Reaching it does not finish the download: the tick that follows does, which is why the
// label of received bytes reads 1001 while the size reads 1000.
TEST(ClientScaricamento, UnCorpoDiMilleByteECompletoAlPrimoTickDopoLaPosizione1001) {
    Prova p(timerFermi());
    p.server.aggiungiFile(QStringLiteral("/mille.zip"), corpoDiProva(1000));
    p.scarica(p.indirizzo("/mille.zip"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.client.PosizioneFile == 1001; }, 10000));
    // Gives the event loop time to finish the download wrongly on the arrival of data, before the
    // checks that it is still open.
    QTest::qWait(50);
    EXPECT_EQ(p.finestra.liste, 0);
    EXPECT_TRUE(p.client.inCorso());
    p.client.Timer_Seconde();
    EXPECT_EQ(p.finestra.liste, 1);
    EXPECT_FALSE(p.client.inCorso());
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblTaille], QStringLiteral("1000 Bytes"));
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblRecu], QStringLiteral("1001 Bytes"));
}

// The clock passes 86400 seconds during the download; elapsed time taken from a clock that
// restarts at midnight would turn negative here and spoil the speed and the time left.
TEST(ClientScaricamento, PercentualeVelocitaETempiSulloStessoOrologioAttraversoLaMezzanotte) {
    Prova p(timerFermi());
    // The header arrives ten seconds before the clock reads a whole day.
    p.orologio->ora = 86390 * 1000;
    p.scarica(p.indirizzo("/mezzo-silenzio"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.client.IntestazioneRicevuta; }, 10000));
    p.client.Timer_Percent();
    // One million bytes have arrived, half of the 2000000 announced; 2000000 / 1024000 gives the
    // 1,95 MB of the size label.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.client.PosizioneFile == 1000001; }, 10000));
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblTaille], QStringLiteral("1,95 MB"));

    p.client.Timer_Percent();
    // 1000001 of 2000000 is a little over 50 percent, and the fraction is dropped.
    EXPECT_EQ(p.client.Percentuale, 50);
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblRecu], QStringLiteral("976,56 KB"));
    // Column 10 lies in the filled half, where the white ground is inverted to black; column 190
    // lies beyond it and stays white.
    EXPECT_EQ(QColor(p.finestra.picture1.pixel(10, 10)), QColor(Qt::black));
    EXPECT_EQ(QColor(p.finestra.picture1.pixel(190, 10)), QColor(Qt::white));

    // Twenty seconds later, across the day's end: 1 000 001 bytes in 20 s is 50 000 bytes a second, and
    // 999 999 bytes to go at 50 (units of 1024 bytes a second) are 19 seconds.
    p.orologio->ora += 20 * 1000;
    p.client.Timer_Seconde();
    // The average speed uses the clock: 50000 / 1024 = 48,83 KB.
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblVitesseM], QStringLiteral("48,83 KB"));
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblTRestant], QStringLiteral("00:00:19"));
    // This is the first tick, so all the bytes so far count as those of the last second: 1000001 /
    // 1024 = 976,56 KB.
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblVitesse], QStringLiteral("976,56 KB"));
    // The elapsed time counts ticks, not the clock: one tick reads one second even though the
    // clock moved by twenty.
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblTpasse], QStringLiteral("00:00:01"));
    // No byte in the next second: the speed of the last second is not shown again.
    p.finestra.etichette.remove(Etichetta::lblVitesse);
    p.orologio->ora += 1000;
    p.client.Timer_Seconde();
    EXPECT_FALSE(p.finestra.etichette.contains(Etichetta::lblVitesse));
    // The server sends nothing more, so the download has to be stopped by hand.
    p.client.CmdStop_Click();
}

// Elapsed time carries seconds into minutes and minutes into hours: 3599 ticks are 59 minutes and
// 59 seconds, and one more clears both. No data arrives meanwhile, so the 100000 given to
// timerFermi keeps the stall limit out of reach; with the usual 60 the client would give up at the
// 61st tick.
TEST(ClientScaricamento, IlTempoTrascorsoPassaDa00_59_59A01_00_00) {
    Prova p(timerFermi(100000));
    p.scarica(p.indirizzo("/silenzio"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.client.IntestazioneRicevuta; }, 10000));
    for (int i = 0; i < 3599; ++i)
        p.client.Timer_Seconde();
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblTpasse], QStringLiteral("00:59:59"));
    p.client.Timer_Seconde();
    EXPECT_EQ(p.finestra.etichette[Etichetta::lblTpasse], QStringLiteral("01:00:00"));
    p.client.CmdStop_Click();
}

// The server takes the request and sends not even a header, so the stall count must already run
// from the opening of the connection. The limit is passed, not reached: 60 ticks are tolerated and
// the 61st abandons the download.
TEST(ClientScaricamento, LoStalloContaDallaConnessioneEDall_UltimoDato) {
    Prova p(timerFermi());
    p.scarica(p.indirizzo("/muto"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.server.richieste().isEmpty(); }, 10000));
    for (int i = 0; i < 60; ++i)
        p.client.Timer_Seconde();
    EXPECT_TRUE(p.client.inCorso()) << "60 ticks without data are still within the limit";
    p.client.Timer_Seconde();
    EXPECT_FALSE(p.client.inCorso());
    EXPECT_EQ(p.finestra.messaggi,
              QStringList{
                  QStringLiteral("Nessun dato ricevuto dal server da 60 secondi: scaricamento interrotto.")});
}

// "Interrompi" belongs to the wizard, which closes the connection through Stop: its test drives the wizard.
TEST(ClientScaricamento, StopAMetaLasciaIlClientFermoESenzaFile) {
    Prova p(timerFermi());
    p.scarica(p.indirizzo("/mezzo-silenzio"));
    // Stops in the middle of the body, when the file is already on disk; the existence check below
    // gives meaning to the later one that temp is empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.client.PosizioneFile == 1000001; }, 10000));
    ASSERT_TRUE(QFile::exists(p.client.NomeFile));
    EXPECT_FALSE(p.finestra.scaricaAbilitato);
    EXPECT_TRUE(p.finestra.stopAbilitato);
    p.client.CmdStop_Click();
    EXPECT_FALSE(p.client.inCorso());
    EXPECT_TRUE(p.finestra.scaricaAbilitato && !p.finestra.stopAbilitato);
    // Unlike a failure, a stop by the user shows no message.
    EXPECT_EQ(p.finestra.messaggi, QStringList());
    EXPECT_EQ(p.finestra.fileInTemp(), QStringList());
    EXPECT_EQ(p.finestra.liste, 0);
}

// The path in the entry decides what becomes of the archive. It is normally extracted into the
// entry's folder below the installation, and Ludora.mdb also raises the model flag. The two
// installers are handed over whole, whatever the case of their names. An entry that climbs out
// with ".." is neither extracted nor handed over. In all the rows the search for the next update
// follows once.
TEST(ClientScaricamento, UnFileDiAggiornamentoPrendeIlSuoTempoEVaEstratto) {
    const struct {
        const char* voce;
        bool estratto;
        bool modello;
        const char* destinazione; // below the installation
        bool tenuto;              // handed whole to the window's staging
    } casi[] = {
        {"\\bin\\Prova.dll,1,|30000000,-1234567890", true, false, "bin", false},
        {"\\Parametri\\Ludora.mdb,1,|30000000,-1234567890", true, true, "Parametri", false},
        {"\\Leggimi.txt,1,|30000000,-1234567890", true, false, "", false},
        {"\\bin\\UpdaraS.exe,1,|30000000,-1234567890", false, false, "", true},
        {"\\bin\\patchupdate.EXE,1,|30000000,-1234567890", false, false, "", true},
        {"\\..\\..\\fuori\\Prova.dll,1,|30000000,-1234567890", false, false, "", false},
    };
    for (const auto& c : casi) {
        Prova p;
        const QString voce = QString::fromLatin1(c.voce);
        // Takes the first comma field and then its last backslash part: "\bin\Prova.dll,1,..."
        // gives "Prova.dll".
        const QString nome = voce.section(QLatin1Char(','), 0, 0).section(QLatin1Char('\\'), -1);
        p.server.aggiungiFile(QStringLiteral("/ludora/UpdSala/f.zip"), "PK archivio");
        p.finestra.voce = voce;
        p.finestra.modo = 2;
        p.client.HostUrl = QStringLiteral("127.0.0.1:%1").arg(p.server.porta());
        p.client.PercorsoUrl = QStringLiteral("/ludora/UpdSala/f.zip");
        p.client.NomeFile = p.finestra.temp() + QLatin1Char('/') + nome + QStringLiteral(".zip");
        p.client.ApriConnessione();
        ASSERT_TRUE(attendiFine(p.client)) << c.voce;
        EXPECT_EQ(p.finestra.messaggi, QStringList()) << c.voce;
        EXPECT_EQ(p.finestra.ricerche, 1) << c.voce;
        EXPECT_EQ(p.finestra.modelloScaricato, c.modello) << c.voce;
        EXPECT_EQ(p.finestra.tenuti, c.tenuto ? QStringList{p.client.NomeFile} : QStringList()) << c.voce;
        struct stat s {};
        // An extracted archive is gone from temp, so stat must fail; in the other rows the file
        // remains, and its time can be read below.
        ASSERT_EQ(::stat(QFile::encodeName(p.client.NomeFile).constData(), &s), c.estratto ? -1 : 0)
            << c.voce;
        if (c.estratto) {
            ASSERT_EQ(p.finestra.estrazioni.size(), 1) << c.voce;
            EXPECT_EQ(p.finestra.estrazioni[0].first, p.client.NomeFile);
            // Both paths are normalised because an entry in the root may leave a trailing slash
            // that makes no difference.
            EXPECT_EQ(QDir::cleanPath(p.finestra.estrazioni[0].second),
                      QDir::cleanPath(p.finestra.PercorsoInstallazione() + QLatin1String(c.destinazione)));
        } else {
            EXPECT_TRUE(p.finestra.estrazioni.isEmpty()) << c.voce;
            // The last two fields of the entry are the halves of the file time: 30000000 and
            // -1234567890 make 12884902194 seconds since 1601, and 11644473600 less is 1240428594.
            EXPECT_EQ(s.st_mtim.tv_sec, 1240428594) << c.voce;
        }
    }
}

// An installer archive the window could not stage must not wait in temp/, where the shell would take it.
TEST(ClientScaricamento, UnArchivioDellaShellNonTenutoNonRestaInTemp) {
    Prova p;
    // The window is offered the archive but reports that it could not stage it.
    p.finestra.tenutoRiuscito = false;
    ASSERT_TRUE(p.scaricaVoce(QStringLiteral("\\bin\\UpdaraS.exe,1,|30000000,-1234567890"),
                              QStringLiteral("UpdaraS.exe.zip")));
    EXPECT_EQ(p.finestra.tenuti, QStringList{p.client.NomeFile});
    EXPECT_TRUE(p.finestra.estrazioni.isEmpty());
    EXPECT_EQ(p.finestra.fileInTemp(), QStringList());
    // A failed staging does not end the series: the next search still follows.
    EXPECT_EQ(p.finestra.ricerche, 1);
}

// Runs the completion step alone, with no connection and no file at NomeFile. The time cannot be
// set on a file that does not open, so the extraction is skipped as well, and the step must
// neither create the file nor stop the series.
TEST(ClientScaricamento, UnArchivioCheNonSiApreNonHaTempoEPassaAlProssimo) {
    FinestraFinta finestra;
    ClientScaricamento client(finestra, std::make_shared<OrologioFinto>(), timerFermi());
    finestra.voce = QStringLiteral("\\bin\\Prova.dll,1,|30000000,-1234567890");
    finestra.modo = 2;
    client.NomeFile = finestra.temp() + QStringLiteral("/Prova.dll.zip");
    client.PassoCompletamento();
    EXPECT_TRUE(finestra.estrazioni.isEmpty());
    EXPECT_EQ(finestra.ricerche, 1);
    EXPECT_FALSE(QFile::exists(client.NomeFile));
}

TEST(ClientScaricamento, UnArchivioNonEstrattoRestaInTemp) {
    Prova p;
    // A failed extraction differs from a failed staging: the archive stays in temp with its
    // content intact, while the next search follows all the same.
    p.finestra.estrazioneRiuscita = false;
    ASSERT_TRUE(p.scaricaVoce(QStringLiteral("\\bin\\Prova.dll,1,|30000000,-1234567890"),
                              QStringLiteral("Prova.dll.zip")));
    EXPECT_EQ(p.finestra.estrazioni.size(), 1);
    EXPECT_EQ(contenuto(p.client.NomeFile), QByteArray("PK archivio"));
    EXPECT_EQ(p.finestra.ricerche, 1);
}
