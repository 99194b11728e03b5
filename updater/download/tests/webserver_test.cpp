// The download client against the test run's nginx (plain and TLS) and tinyproxy: the update list fetched
// whole, straight and through the proxy, over TLS with the run's authority trusted, refused without it or for
// another name, and through the proxy's tunnel.

#include "tests/support/webtestservers.h"
#include "updater/download/tests/finestrafinta.h"

#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>

#include <gtest/gtest.h>

using namespace tiv::updater;
using namespace tiv::updater::test;

namespace {

// Looked up once, while the program's statics are built, and empty when the servers are not found.
// The fixture's SetUp checks it before a test body dereferences it.
const std::optional<tiv::test::TestWebServers> servers = tiv::test::TestWebServers::find();

// An unreadable file gives a marker and not an empty array, so a missing file cannot pass for an
// empty one.
QByteArray contenuto(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<mancante>");
}

// Taken before a request, the size is the offset from which righeNuove later reads, so earlier
// lines of the same log do not count.
qint64 lunghezza(const QString& log) {
    return QFileInfo(log).size();
}

// What a log gained after its first `da` bytes.
QString righeNuove(const QString& log, qint64 da) {
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    f.seek(da);
    return QString::fromUtf8(f.readAll());
}

struct Prova {
    FinestraFinta finestra;
    std::unique_ptr<ClientScaricamento> client;
    QByteArray lista; // the update list as the list reading found it

    explicit Prova(bool autoritàDellaProva) {
        ImpostazioniClient impostazioni = timerBrevi();
        if (autoritàDellaProva)
            impostazioni.autoritàAggiunte = QSslCertificate::fromPath(servers->authorityPath());
        client = std::make_unique<ClientScaricamento>(finestra, std::make_shared<OrologioMonotono>(),
                                                      impostazioni);
        // The file is read during the ApriFileLista call itself; if that call never comes, lista
        // stays empty. The callback captures this, so a Prova must stay where it was built.
        finestra.allaLista = [this] { lista = contenuto(client->NomeFile); };
    }
    void perIlProxy() { finestra.valoriProxy = {true, QStringLiteral("127.0.0.1"), servers->proxyPort}; }
    // After the click, events run until the client is idle, for at most 20 s. On a timeout
    // ASSERT_TRUE returns from this helper alone, and the calling test goes on to its own checks.
    void scarica(const QString& url) {
        finestra.url = url;
        client->CmdScaricaFile_Click();
        ASSERT_TRUE(attendiFine(*client)) << url.toStdString();
    }
};

const QString percorsoLista = QStringLiteral("/ludora/UpdSala/live.tiv");

QByteArray listaDelServer() {
    return contenuto(servers->www() + percorsoLista.mid(1));
}

QString inChiaro() {
    return QStringLiteral("127.0.0.1:%1").arg(servers->port) + percorsoLista;
}

QString cifrato(const char* host) {
    return QStringLiteral("https://%1:%2").arg(QLatin1String(host)).arg(servers->tlsPort) + percorsoLista;
}

class ClientScaricamentoWeb : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no body runs with
    // servers empty.
    void SetUp() override { ASSERT_TRUE(servers) << "the test web servers are not running"; }
};

} // namespace

TEST_F(ClientScaricamentoWeb, LaListaDirettamenteDaNginx) {
    Prova p(false);
    p.scarica(inChiaro());
    EXPECT_EQ(p.finestra.messaggi, QStringList());
    EXPECT_EQ(p.finestra.liste, 1);
    EXPECT_EQ(p.client->NomeFile, p.finestra.temp() + QStringLiteral("/live.tiv.html"));
    EXPECT_EQ(p.lista, listaDelServer());
    // Files unreadable on both sides would compare equal as the 10-byte marker of contenuto; more
    // than 100 bytes shows that a real list arrived.
    EXPECT_GT(p.lista.size(), 100);
}

TEST_F(ClientScaricamentoWeb, LaListaAttraversoTinyproxy) {
    const qint64 logProxy = lunghezza(servers->proxyLog());
    const qint64 logServer = lunghezza(servers->accessLog());
    Prova p(false);
    p.perIlProxy();
    p.scarica(inChiaro());
    EXPECT_EQ(p.finestra.messaggi, QStringList());
    EXPECT_EQ(p.lista, listaDelServer());
    EXPECT_TRUE(righeNuove(servers->proxyLog(), logProxy).contains(QStringLiteral("http://") + inChiaro()));
    const QStringList server = righeNuove(servers->accessLog(), logServer).split(QLatin1Char('\n'));
    // Both texts must stand on one line: a direct GET logged next to some other proxied request
    // does not satisfy the check.
    EXPECT_TRUE(std::any_of(server.begin(), server.end(), [](const QString& riga) {
        return riga.contains(QStringLiteral("GET ") + percorsoLista) &&
               riga.contains(QStringLiteral("tinyproxy"));
    })) << server.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ClientScaricamentoWeb, TlsConLAutoritaDellaProva) {
    Prova p(true);
    p.scarica(cifrato("localhost"));
    EXPECT_EQ(p.finestra.messaggi, QStringList());
    EXPECT_EQ(p.lista, listaDelServer());
}

TEST_F(ClientScaricamentoWeb, TlsAttraversoIlTunnelDiTinyproxy) {
    const qint64 logProxy = lunghezza(servers->proxyLog());
    Prova p(true);
    p.perIlProxy();
    p.scarica(cifrato("localhost"));
    EXPECT_EQ(p.finestra.messaggi, QStringList());
    EXPECT_EQ(p.lista, listaDelServer());
    // Inside the tunnel the path is encrypted and the proxy sees just the host and port of the
    // CONNECT, so the log is searched for those and not for the URL.
    EXPECT_TRUE(righeNuove(servers->proxyLog(), logProxy)
                    .contains(QStringLiteral("CONNECT localhost:%1").arg(servers->tlsPort)));
}

TEST_F(ClientScaricamentoWeb, TlsRifiutatoSenzaFiducia) {
    // Each case has a single cause of refusal: the first asks for the matching name without the
    // authority, the second trusts the authority but asks for a name the certificate does not
    // cover.
    const struct {
        bool autorità;
        const char* host;
        const char* errore;
    } casi[] = {
        {false, "localhost", "The issuer certificate of a locally looked up certificate could not be found"},
        {true, "127.0.0.1", "The host name did not match any of the valid hosts for this certificate"},
    };
    for (const auto& c : casi) {
        Prova p(c.autorità);
        p.scarica(cifrato(c.host));
        ASSERT_EQ(p.finestra.messaggi.size(), 1) << c.host;
        EXPECT_TRUE(p.finestra.messaggi[0].startsWith(QStringLiteral("Connessione sicura non riuscita: ")))
            << p.finestra.messaggi[0].toStdString();
        EXPECT_TRUE(p.finestra.messaggi[0].contains(QLatin1String(c.errore)))
            << p.finestra.messaggi[0].toStdString();
        EXPECT_EQ(p.finestra.liste, 0);
        EXPECT_EQ(p.finestra.fileInTemp(), QStringList());
    }
}
