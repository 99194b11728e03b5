// A terminal's upload to the real collector program over a pseudo-terminal pair of the fixture, in framing
// modes 0 and 1 (the test speaking for terminal 5 on the device end) and in the polling protocol (the
// simulated terminals): a file of every byte value sent with "V." block by block, a transfer cut in the
// middle and resumed, and a corrupted block refused.
#include "collector/link/codifica.h"
#include "collector/link/tests/programmaprova.h"
#include "collector/link/tests/terminalisimulati.h"
#include "collector/link/trame.h"
#include "platform/serial/tests/serialpairs.h"
#include "platform/sys/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <poll.h>
#include <unistd.h>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

constexpr char SOH = 1;
const QByteArray OK(1, 24);
const QByteArray Nulla(1, 22);

// Records of random bytes, every byte value among them, each closed by "@" CR LF; "@" only there.
QByteArray registrazioni(qsizetype dimensione, quint32 seme) {
    QRandomGenerator caso(seme);
    QByteArray s;
    for (int b = 0; b < 256; ++b)
        if (b != '@')
            s += static_cast<char>(b);
    while (s.size() < dimensione) {
        const int n = caso.bounded(1, 120);
        for (int i = 0; i < n; ++i) {
            char c = static_cast<char>(caso.bounded(256));
            s += c == '@' ? 'A' : c;
        }
        s += "@\r\n";
    }
    return s;
}

// What the collector keeps of them: bytes 0 and 26, and carriage returns and line feeds other than those of
// the record ends, become "~".
QByteArray conservato(QByteArray s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool fine = (c == '\r' && i >= 1 && s[i - 1] == '@') ||
                          (c == '\n' && i >= 2 && s[i - 1] == '\r' && s[i - 2] == '@');
        if (c == 0 || c == 26 || ((c == '\r' || c == '\n') && !fine))
            s[i] = '~';
    }
    return s;
}

// One request of the terminal and the reply it waits for; a request without a reply is sent and followed
// by the silence that ends a cut text.
struct Passo {
    QByteArray richiesta;
    QByteArray risposta;
};

// The upload of `dati` by terminal 5 as "Vosko\reg" in blocks of at most `budget` units, each request no
// longer than `massimo` bytes; `taglio` > 0 cuts the text of that block in half first.
QList<Passo> caricamento(const QByteArray& dati, int budget, qsizetype massimo, int taglio = 0) {
    QList<Passo> passi;
    qsizetype da = 0;
    for (int blocco = 0; da < dati.size(); ++blocco) {
        const QByteArray testa = "V." + QByteArray::number(da + 1) + SOH +
                                 (da == 0 ? QByteArray("Vosko\\reg") + SOH : QByteArray());
        Codificato c;
        for (int b = budget;; b -= 8) {
            c = codificaTrama(QByteArrayView(dati).sliced(da), b);
            if (testa.size() + c.testo.size() <= massimo)
                break;
        }
        if (blocco == taglio && taglio > 0)
            passi << Passo{(testa + c.testo).left((testa.size() + c.testo.size()) / 2), {}};
        passi << Passo{testa + c.testo, OK};
        da += c.coperti;
    }
    return passi;
}

class Caricamento : public ProgrammaInPty {
protected:
    Caricamento()
        : ProgrammaInPty(3) {}
    QByteArray ricevuto() const {
        QFile f(vosko() + QStringLiteral("Vosko/reg.S05"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The collector on port 7 in framing mode `stx`.
    void avvia(int stx) {
        avviaProgramma("COM=7,9600,n,8,1\r\nSTX=" + QByteArray::number(stx) +
                       "\r\nTimePolling=5\r\nTimeNewPolling=5\r\nTimeRePolling=5\r\n");
    }
    // Modes 0 and 1: each request framed on the device end, its reply read back as framed.
    QList<QByteArray> parla(int stx, const QList<Passo>& passi) {
        tiv::test::DeviceEnd device(pair_.deviceEnd);
        const auto trama = [stx](const QByteArray& testo) {
            return stx == 0 ? testo + '\r' : tramaDelimitata(testo);
        };
        QList<QByteArray> risposte;
        for (const Passo& p : passi) {
            if (p.risposta.isEmpty()) {
                const QByteArray t = trama("5" + p.richiesta);
                device.write(t.left(t.size() - 2));
                QThread::msleep(1300);
                continue;
            }
            device.write(trama("5" + p.richiesta));
            const QByteArray attesa = trama("5" + p.risposta);
            const QByteArray letta = leggi(device, attesa.size());
            risposte << (letta == attesa ? p.risposta : letta);
        }
        return risposte;
    }
    // The polling protocol: terminal 5 sends the next request on each poll until its reply came; the cut
    // text is half a frame followed by nothing.
    QList<QByteArray> parlaInterrogato(const QList<Passo>& passi) {
        Simulatore simulatore(pair_.deviceEnd);
        EXPECT_TRUE(simulatore.aperto());
        simulatore.tuttoInsieme();
        std::mutex mutex;
        qsizetype prossimo = 0;
        qsizetype inviato = -1;
        qint64 quando = 0;
        QList<QByteArray> risposte;
        simulatore.rispondi([&](const Ricevuta& r) {
            std::lock_guard<std::mutex> l(mutex);
            if (r.terminale() != 5)
                return QByteArray();
            if (!r.poll()) {
                risposte << r.byte.mid(3, static_cast<quint8>(r.byte[2]));
                ++prossimo;
                return QByteArray();
            }
            // A request is sent again only when its reply has not come within 200 ms: a poll that went out
            // before the collector read the request finds the terminal waiting.
            if (prossimo >= passi.size() || (inviato == prossimo && r.ms - quando < 200))
                return niente(5);
            const Passo& p = passi[prossimo];
            inviato = prossimo;
            quando = r.ms;
            if (!p.risposta.isEmpty())
                return dati(5, p.richiesta);
            ++prossimo;
            const QByteArray t = dati(5, p.richiesta);
            return t.left(t.size() / 2);
        });
        QElapsedTimer t;
        t.start();
        for (;;) {
            {
                std::lock_guard<std::mutex> l(mutex);
                if (prossimo >= passi.size() || t.elapsed() > 120000)
                    break;
            }
            QThread::msleep(20);
        }
        std::lock_guard<std::mutex> l(mutex);
        return risposte;
    }
    static QByteArray leggi(tiv::test::DeviceEnd& device, qsizetype quanti) {
        QByteArray letti;
        QElapsedTimer t;
        t.start();
        while (letti.size() < quanti && t.elapsed() < 5000) {
            pollfd p{device.fd(), POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char b[4096];
            const ssize_t n =
                ::read(device.fd(), b, static_cast<size_t>(std::min<qsizetype>(quanti - letti.size(), 4096)));
            if (n > 0)
                letti.append(b, n);
        }
        return letti;
    }
    void carica(int stx) {
        avvia(stx);
        // In the polling protocol a frame holds at most 255 bytes: the terminal's blocks are smaller.
        const int budget = stx > 1 ? 230 : 255;
        const qsizetype massimo = stx > 1 ? 255 : 1 << 20;
        const auto parlaCon = [&](const QList<Passo>& passi) {
            return stx > 1 ? parlaInterrogato(passi) : parla(stx, passi);
        };
        const auto risposte = [](const QList<Passo>& passi) {
            QList<QByteArray> r;
            for (const Passo& p : passi)
                if (!p.risposta.isEmpty())
                    r << p.risposta;
            return r;
        };
        const QByteArray grande = registrazioni(200 * 1024, 5);
        const QList<Passo> tutto = caricamento(grande, budget, massimo);
        ASSERT_GT(tutto.size(), 800);
        EXPECT_EQ(parlaCon(tutto), risposte(tutto));
        EXPECT_EQ(ricevuto(), conservato(grande));

        // A second upload replaces the first; cut in the middle and resumed at the expected offset.
        const QByteArray piccolo = registrazioni(20 * 1024, 7);
        QList<Passo> tagliato = caricamento(piccolo, budget, massimo, 60);
        // Then a corrupted block: a count before anything decoded.
        tagliato << Passo{"V." + QByteArray::number(piccolo.size() + 1) + SOH + QByteArray(1, 4) + "AB",
                          Nulla};
        EXPECT_EQ(parlaCon(tagliato), risposte(tagliato));
        EXPECT_EQ(ricevuto(), conservato(piccolo));
    }
};

} // namespace

TEST_F(Caricamento, TextLines) {
    carica(0);
}

TEST_F(Caricamento, DelimitedFrames) {
    carica(1);
}

TEST_F(Caricamento, PollingProtocol) {
    carica(5);
}
