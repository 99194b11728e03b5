// The remote link: the probe of the remote web service against the scripted HTTP server, the command link
// against a listener of the test that records every byte and runs nothing, the names the download accepts,
// and the backups and the closing step's folder.
#include "collector/shell/collegamentoremoto.h"
#include "collector/shell/tests/ascoltatore.h"
#include "tests/support/serverhttpdifettoso.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace tiv;
using namespace tiv::collector;

namespace {

// The tests drive CollegamentoRemoto over loopback sockets and temporary folders, so they need no
// outside host. Probe cases go through a helper that makes a new link, waits for sondaFinita and
// returns its error text, where an empty string means success. Command cases call connetti before
// invia and compare what the listener has collected. The checks on names, backups and the closing
// folder call static functions and need no connection.
const QByteArray Wsdl =
    "<?xml version=\"1.0\"?>\n"
    "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" name=\"Vosko\"></definitions>\n";

// A loopback port where nothing listens.
QString portaChiusa() {
    QTcpServer s;
    // With no port given, the system picks a free one. The server is destroyed on return and stops
    // listening, so the caller gets a number that has just been released.
    s.listen(QHostAddress::LocalHost);
    return QString::number(s.serverPort());
}

// The signal must come from the event loop that wait runs, not from inside the call to sonda.
// After 20 seconds without it the marker text is returned; it is not empty, so a silent probe
// can't pass for a success.
QString sonda(const QString& indirizzo) {
    CollegamentoRemoto c;
    QSignalSpy fine(&c, &CollegamentoRemoto::sondaFinita);
    c.sonda(indirizzo);
    if (!fine.wait(20000))
        return QStringLiteral("<nessuna fine>");
    return fine.at(0).at(0).toString();
}

TEST(CollegamentoRemoto, TheProbeAcceptsOnlyAWsdlDescriptionAnsweredWith200) {
    test::HttpDifettoso http;
    ASSERT_NE(http.porta(), 0);
    http.aggiungiFile(QStringLiteral("/global.wsdl"), Wsdl);
    // This address and the next one exist on the server but hold no WSDL, one HTML and one an
    // empty body. An answer from the server is therefore not enough for the probe.
    http.aggiungiFile(QStringLiteral("/rotto/global.wsdl"),
                      "<html><body>Servizio non disponibile</body></html>");
    http.aggiungiFile(QStringLiteral("/vuoto/global.wsdl"), "");
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(http.porta());
    EXPECT_EQ(sonda(base + QStringLiteral("/global.wsdl")), QString());
    const QString casi[] = {base + QStringLiteral("/rotto/global.wsdl"),
                            base + QStringLiteral("/vuoto/global.wsdl"), base + QStringLiteral("/404"),
                            QStringLiteral("http://127.0.0.1:%1/global.wsdl").arg(portaChiusa())};
    for (const QString& indirizzo : casi) {
        const QString errore = sonda(indirizzo);
        EXPECT_FALSE(errore.isEmpty()) << indirizzo.toStdString();
        // The time-out marker would satisfy the check above, so it is ruled out separately: the
        // probe has to report the failure itself.
        EXPECT_NE(errore, QStringLiteral("<nessuna fine>")) << indirizzo.toStdString();
    }
    EXPECT_TRUE(sonda(base + QStringLiteral("/404")).contains(u"404"));
}

TEST(CollegamentoRemoto, TheListenerGetsTheCommandsByteForByte) {
    test::Ascoltatore ascoltatore;
    CollegamentoRemoto c;
    ASSERT_TRUE(c.connetti(QStringLiteral("127.0.0.1"), ascoltatore.porta()));
    // connetti returns true once the link is set up, before it is necessarily connected. The wait
    // runs the event loop so that the connection can complete before invia.
    QTest::qWait(300);
    ASSERT_TRUE(c.invia(CollegamentoRemoto::ComandoScarico));
    // TCP may deliver the command in pieces, so the test first waits for the full length and then
    // compares the content.
    QTRY_COMPARE_WITH_TIMEOUT(ascoltatore.ricevuti.size(), CollegamentoRemoto::ComandoScarico.size(), 5000);
    EXPECT_EQ(
        ascoltatore.ricevuti,
        QByteArray("cmd:=c:\\tivora\\vosko\\tivoraradio.exe c:\\tivora\\,database\\dittabase.mdb,1,mdb"));
    // Emptied so that the second command, sent on the same link, is compared alone.
    ascoltatore.ricevuti.clear();
    ASSERT_TRUE(c.invia(CollegamentoRemoto::ComandoImporta));
    QTRY_COMPARE_WITH_TIMEOUT(ascoltatore.ricevuti, QByteArray("cmd:=c:\\tivora\\vosko\\Importa.exe"), 5000);
}

TEST(CollegamentoRemoto, ALinkThatCannotBeSetUpOrIsNotUpRefuses) {
    CollegamentoRemoto c;
    // Refused are letters, an empty text, zero, a number above 65535 and digits followed by a
    // letter.
    for (const char* porta : {"abc", "", "0", "70000", "21x"})
        EXPECT_FALSE(c.connetti(QStringLiteral("127.0.0.1"), QLatin1String(porta))) << porta;
    EXPECT_FALSE(c.connetti(QString(), QStringLiteral("2000")));
    EXPECT_FALSE(c.invia(CollegamentoRemoto::ComandoScarico));
    // The port of a listener that is gone: set up, but never up to take the command.
    ASSERT_TRUE(c.connetti(QStringLiteral("127.0.0.1"), portaChiusa()));
    // Gives the refused connection time to come back, so that invia meets a link known to be down.
    QTest::qWait(500);
    EXPECT_FALSE(c.invia(CollegamentoRemoto::ComandoScarico));
}

TEST(CollegamentoRemoto, TheNamesFetchedAndTheNamesRefused) {
    // The two answers are independent. "../x.dxx" matches what is fetched but is refused as a
    // name, while "readme.txt" is a good name that is not fetched. Refused names hold a slash of
    // either kind, a leading dot, two dots in a row or a control character, or are empty.
    const struct {
        const char* nome;
        bool scaricato;
        bool accettato;
    } casi[] = {
        {"Giochi.dxx", true, true},  {"Vecchi.DXX.bak", true, true},
        {"dxx.mdb", true, true},     {"CE.OB3", true, true},
        {"readme.txt", false, true}, {"sxx.mdb", false, true},
        {"../x.dxx", true, false},   {"a/b.dxx", true, false},
        {"a\\b.dxx", true, false},   {".nascosto.dxx", true, false},
        {"a..dxx", true, false},     {"a\tb.dxx", true, false},
        {"", false, false},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(CollegamentoRemoto::daScaricare(QLatin1String(c.nome)), c.scaricato) << c.nome;
        EXPECT_EQ(CollegamentoRemoto::nomeAccettato(QLatin1String(c.nome)), c.accettato) << c.nome;
    }
}

TEST(CollegamentoRemoto, BackupsGoToTheDayFolderAndTheClosingStepMakesItsFolder) {
    QTemporaryDir dir;
    // Both folders are passed with their final slash, because file names are appended to them
    // directly.
    const QString scambio = dir.filePath(QStringLiteral("Vosko")) + u'/';
    const QString installazione = dir.filePath(QStringLiteral("tivora")) + u'/';
    ASSERT_TRUE(QDir().mkpath(scambio));
    ASSERT_TRUE(QDir().mkpath(installazione));
    // The capital in "Sxx.mdb" is deliberate input: its copy must still be named with a lower-case
    // "sxx".
    for (const auto& [nome, dati] : {std::pair{"dxx.mdb", "archivi"}, std::pair{"Sxx.mdb", "raccolta"}}) {
        QFile f(scambio + QLatin1String(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    // A fixed day with one-digit parts shows the two layouts: 3 February 2025 gives
    // 2025/03_02_2025 for the backups, padded and day first, but 2025/2/3 for the closing step,
    // unpadded and month first.
    const QDateTime giorno(QDate(2025, 2, 3), QTime(10, 0));
    CollegamentoRemoto::copieDiRiserva(scambio, giorno);
    CollegamentoRemoto::cartellaChiusura(installazione, giorno.date());

    QDir riserva(scambio + QStringLiteral("2025/03_02_2025"));
    const QStringList copie = riserva.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(copie.size(), 2) << copie.join(u'|').toStdString();
    for (const QString& copia : copie) {
        QFile f(riserva.filePath(copia));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Different contents in the two files reveal copies that were swapped.
        EXPECT_EQ(f.readAll(), QByteArray(copia.startsWith(u"dxx") ? "archivi" : "raccolta"))
            << copia.toStdString();
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^(dxx|sxx)[0-9]{1,3}\\.mdb$")).match(copia).hasMatch());
    }
    EXPECT_TRUE(QFileInfo(installazione + QStringLiteral("2025/2/3")).isDir());
    // The originals stay for the transfer.
    EXPECT_TRUE(QFileInfo::exists(scambio + QStringLiteral("dxx.mdb")));
    EXPECT_TRUE(QFileInfo::exists(scambio + QStringLiteral("Sxx.mdb")));
}

} // namespace
