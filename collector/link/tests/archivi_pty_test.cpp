// The transfers towards a terminal from the real collector program over a pseudo-terminal pair of the
// fixture, in framing mode 0 (the test speaking for terminal 5 on the device end) and in the polling protocol
// (the simulated terminals): an archive fetched record by record with "W." and fetched again after five
// records changed, a file block by block with "X." and the terminal's program with "Z.".
#include "collector/link/codifica.h"
#include "collector/link/tests/archiviprova.h"
#include "collector/link/tests/programmaprova.h"
#include "collector/link/tests/terminalisimulati.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <poll.h>
#include <unistd.h>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

constexpr char SOH = 1;
constexpr int Record = LunghezzaRecord;

// A terminal's request and the reply it waits for (empty when none came within the wait).
using Chiedi = std::function<QByteArray(const QByteArray& richiesta)>;

// The records of a fetch with "W.": each reply split into its numbered records until the count.
QMap<int, QByteArray> prelievo(const Chiedi& chiedi, const QByteArray& campoFile, QByteArray* conteggio) {
    QMap<int, QByteArray> r;
    QByteArray richiesta = "W.1" + QByteArray(1, SOH) + campoFile;
    for (int passi = 0; passi < 2000; ++passi) {
        const QByteArray risposta = chiedi(richiesta);
        if (!risposta.contains(SOH)) {
            *conteggio = risposta;
            return r;
        }
        const QMap<int, QByteArray> pacchetto = spacchetta(risposta);
        if (pacchetto.isEmpty())
            return r;
        r.insert(pacchetto);
        const int ultimo = pacchetto.lastKey();
        richiesta = "W." + QByteArray::number(ultimo + 1);
    }
    ADD_FAILURE() << "no count";
    return r;
}

// A file fetched by byte offset: "X." until `RispostaOK`, or "Z." for `lunghezza` bytes after the byte 3.
QByteArray blocchi(const Chiedi& chiedi, const QByteArray& comando, const QByteArray& campoFile,
                   qsizetype lunghezza = -1) {
    QByteArray letto;
    for (int passi = 0; passi < 2000; ++passi) {
        const QByteArray richiesta = comando + QByteArray::number(letto.size() + 1) +
                                     (letto.isEmpty() ? SOH + campoFile : QByteArray());
        const QByteArray risposta = chiedi(richiesta);
        if (risposta == QByteArray(1, 24) || risposta.isEmpty())
            return letto;
        QByteArray blocco = decodificaTrama(risposta);
        if (comando == "Z." && letto.isEmpty()) {
            EXPECT_EQ(blocco.left(1), QByteArray(1, 3));
            blocco.remove(0, 1);
        }
        letto += blocco;
        if (letto.size() == lunghezza)
            return letto;
    }
    ADD_FAILURE() << "no end";
    return letto;
}

class ArchiviPty : public ProgrammaInPty {
protected:
    ArchiviPty()
        : ProgrammaInPty(3) {}
    void scrivi(const QString& nome, const QByteArray& testo) {
        QFile f(vosko() + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    void avvia(int stx) {
        avviaProgramma("COM=7,9600,n,8,1\r\nSTX=" + QByteArray::number(stx) +
                       "\r\nTimePolling=5\r\nTimeNewPolling=5\r\nTimeRePolling=5\r\n");
    }

    // The whole exchange: the archive fetched, changed and fetched again, a file and the program.
    void trasferimenti(const Chiedi& chiedi) {
        QByteArray archivio;
        for (int n = 1; n <= 500; ++n)
            archivio += record(n, "LOCALE ");
        scrivi(QStringLiteral("LOCALI.DXX"), archivio);
        QByteArray conteggio;
        const QMap<int, QByteArray> copia = prelievo(chiedi, "HLOCALI", &conteggio);
        EXPECT_EQ(conteggio, "500");
        QByteArray unito;
        for (const QByteArray& r : copia)
            unito += r;
        EXPECT_EQ(copia.size(), 500);
        EXPECT_EQ(unito, archivio);

        const QList<int> cambiati{1, 77, 250, 251, 500};
        for (const int n : cambiati)
            archivio.replace((n - 1) * Record, Record, record(n, "CAMBIATO "));
        scrivi(QStringLiteral("LOCALI.DXX"), archivio);
        const QMap<int, QByteArray> nuovi = prelievo(chiedi, "HLOCALI", &conteggio);
        EXPECT_EQ(nuovi.keys(), cambiati);
        EXPECT_EQ(nuovi.value(250), record(250, "CAMBIATO "));
        EXPECT_EQ(conteggio, "500");

        QByteArray giro;
        for (int n = 1; n <= 40; ++n)
            giro += record(n, "GIRO \x10\xe8\x90 ");
        scrivi(QStringLiteral("Giro.dxx"), giro);
        EXPECT_EQ(blocchi(chiedi, "X.", "HGIRO"), giro);

        QByteArray programma;
        QRandomGenerator caso(9);
        for (int i = 0; i < 3000; ++i)
            programma += static_cast<char>(caso.bounded(256));
        scrivi(QStringLiteral("TERM.DXX"), programma);
        EXPECT_EQ(blocchi(chiedi, "Z.", "HTERM", programma.size()), programma);
    }

    static QByteArray leggiRiga(tiv::test::DeviceEnd& device) {
        QByteArray letti;
        QElapsedTimer t;
        t.start();
        while (!letti.endsWith('\r') && t.elapsed() < 5000) {
            pollfd p{device.fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char b;
            if (::read(device.fd(), &b, 1) == 1)
                letti += b;
        }
        return letti;
    }
};

} // namespace

TEST_F(ArchiviPty, TextLines) {
    avvia(0);
    tiv::test::DeviceEnd device(pair_.deviceEnd);
    trasferimenti([&device](const QByteArray& richiesta) {
        device.write("5" + richiesta + '\r');
        const QByteArray riga = leggiRiga(device);
        EXPECT_TRUE(riga.startsWith('5') && riga.endsWith('\r')) << riga.toHex(' ').constData();
        return riga.mid(1).chopped(riga.endsWith('\r') ? 1 : 0);
    });
}

TEST_F(ArchiviPty, PollingProtocol) {
    avvia(5);
    Simulatore simulatore(pair_.deviceEnd);
    ASSERT_TRUE(simulatore.aperto());
    simulatore.tuttoInsieme();
    std::mutex mutex;
    std::condition_variable arrivata;
    QByteArray richiesta;
    bool inAttesa = false;
    qint64 quando = -1000;
    std::optional<QByteArray> risposta;
    simulatore.rispondi([&](const Ricevuta& r) {
        std::lock_guard<std::mutex> l(mutex);
        if (r.terminale() != 5)
            return QByteArray();
        if (!r.poll()) {
            if (inAttesa) {
                risposta = r.byte.mid(3, static_cast<quint8>(r.byte[2]));
                inAttesa = false;
                arrivata.notify_all();
            }
            return QByteArray();
        }
        // A request is sent again only when its reply has not come within 200 ms.
        if (!inAttesa || r.ms - quando < 200)
            return niente(5);
        quando = r.ms;
        return dati(5, richiesta);
    });
    trasferimenti([&](const QByteArray& testo) {
        std::unique_lock<std::mutex> l(mutex);
        richiesta = testo;
        risposta.reset();
        inAttesa = true;
        quando = -1000;
        arrivata.wait_for(l, std::chrono::seconds(10), [&] { return risposta.has_value(); });
        inAttesa = false;
        EXPECT_TRUE(risposta.has_value()) << testo.toStdString();
        return risposta.value_or(QByteArray());
    });
}
