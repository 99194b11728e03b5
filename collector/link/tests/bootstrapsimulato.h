#pragma once

// A terminal's bootstrap program on the device end of a pseudo-terminal pair: it keeps its own 4 MiB flash,
// reads each command byte by byte and answers as the bootstrap does (16 READY, 20 ACK, 21 NACK, 22 WAIT).
// The test can tell it to NACK, stay silent, misreport the maker or corrupt a read-back.

#include "platform/serial/tests/serialpairs.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <thread>

namespace tiv::collector::test {

// Random bytes, and their bank file in Intel HEX with `perRecord` bytes a record, closed by the end record.
inline QByteArray byteCasuali(qsizetype n, quint32 seme, int massimo = 256) {
    QRandomGenerator caso(seme);
    QByteArray d(n, Qt::Uninitialized);
    for (char& c : d)
        c = static_cast<char>(caso.bounded(massimo));
    return d;
}
inline QByteArray intelHex(const QByteArray& dati, int perRecord) {
    QByteArray testo;
    for (qsizetype da = 0; da < dati.size(); da += perRecord) {
        const QByteArray r = dati.mid(da, perRecord);
        QByteArray b = QByteArray(1, char(r.size())) + char(da >> 8) + char(da & 255) + char(0) + r;
        quint8 s = 0;
        for (char c : b)
            s += static_cast<quint8>(c);
        testo += ':' + (b + static_cast<char>(-s)).toHex().toUpper() + "\r\n";
    }
    return testo + ":00000001FF\r\n";
}

class BootstrapSimulato {
public:
    static constexpr char Ready = 16, Ack = 20, Nack = 21, Wait = 22;

    // What the test sets before `avvia`.
    bool silenzioso = false;
    int maker = 4;
    int device = 210;
    // The replies to the link tests in order (then ACK for an intact pattern, NACK otherwise); 0 is silence.
    QList<char> risposteTest;
    // The program blocks (1-based count over the whole run) answered with NACK.
    QList<int> nackProgramma;
    // The read-back (1-based) with one byte changed.
    int verificaErrata = 0;
    // The pauses in ms before each WAIT of every erase.
    QList<int> attesaCancellazione;

    explicit BootstrapSimulato(tiv::test::DeviceEnd& fine)
        : fine_(fine) {}
    ~BootstrapSimulato() { ferma(); }

    void avvia() {
        fermo_ = false;
        cancellazioni_ = 0;
        testLink_ = 0;
        spento_ = 0;
        ricevuto_.clear();
        blocchi_.clear();
        flash_.fill(char(255), 4 * 1024 * 1024);
        filo_ = std::thread([this] { esegui(); });
    }
    void ferma() {
        fermo_ = true;
        if (filo_.joinable())
            filo_.join();
    }

    // What arrived, every byte.
    QByteArray ricevuto() const {
        std::lock_guard l(m_);
        return ricevuto_;
    }
    QByteArray flash() const {
        std::lock_guard l(m_);
        return flash_;
    }
    int cancellazioni() const { return cancellazioni_; }
    int testLink() const { return testLink_; }
    int spento() const { return spento_; }
    // The offsets of the program blocks in order.
    QList<qint64> blocchi() const {
        std::lock_guard l(m_);
        return blocchi_;
    }

private:
    void invia(const QByteArray& b) { fine_.write(b); }
    void invia(std::initializer_list<char> b) { fine_.write(QByteArray(b.begin(), qsizetype(b.size()))); }
    void pausa(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // The next byte of a command; false once stopped and the line has been quiet for QuieteMs. The last
    // bytes the program sent may still be on their way through the pair when the test stops the terminal:
    // they are read and answered first.
    static constexpr int QuieteMs = 150;
    bool leggi(char& c) {
        for (;;) {
            if (pos_ < dati_.size()) {
                c = dati_[pos_++];
                return true;
            }
            dati_.clear();
            pos_ = 0;
            const bool fermo = fermo_;
            pollfd p{fine_.fd(), POLLIN, 0};
            if (::poll(&p, 1, fermo ? QuieteMs : 20) <= 0) {
                if (fermo)
                    return false;
                continue;
            }
            char buffer[65536];
            const ssize_t n = ::read(fine_.fd(), buffer, sizeof buffer);
            if (n > 0) {
                dati_.append(buffer, n);
                std::lock_guard l(m_);
                ricevuto_.append(buffer, n);
            } else if (fermo) {
                return false;
            }
        }
    }
    bool leggiN(qsizetype n, QByteArray& b) {
        b.clear();
        char c;
        while (b.size() < n && leggi(c))
            b += c;
        return b.size() == n;
    }
    static qint64 numero(const QByteArray& b) {
        qint64 v = 0;
        for (char c : b)
            v = v * 256 + static_cast<quint8>(c);
        return v;
    }

    void esegui() {
        char c;
        int programmi = 0, verifiche = 0;
        while (leggi(c)) {
            if (silenzioso)
                continue;
            QByteArray b;
            switch (c) {
            case 'R':
            case Ready:
                invia(QByteArray(1, Ready));
                break;
            case 'T': {
                if (!leggiN(8192, b))
                    return;
                ++testLink_;
                bool intatto = true;
                for (int i = 0; i < 8192; ++i)
                    intatto = intatto && static_cast<quint8>(b[i]) == i % 256;
                const char r = !risposteTest.isEmpty() ? risposteTest.takeFirst() : intatto ? Ack : Nack;
                if (r != 0)
                    invia(r == Ack ? QByteArray("\x14\x10") : QByteArray(1, r));
                break;
            }
            case 'D':
                invia({static_cast<char>(maker), static_cast<char>(device), Ready});
                break;
            case 'E':
                if (!leggiN(4, b) || b != "RASE")
                    break;
                ++cancellazioni_;
                {
                    std::lock_guard l(m_);
                    flash_.fill(char(255));
                }
                for (int ms : attesaCancellazione) {
                    pausa(ms);
                    invia(QByteArray(1, Wait));
                }
                invia({Ack, Ready});
                break;
            case 'P': {
                if (!leggiN(5, b))
                    return;
                const qint64 o = numero(b.left(3));
                const qint64 l = numero(b.mid(3));
                QByteArray d, x;
                if (!leggiN(l, d) || !leggiN(1, x))
                    return;
                quint8 somma = 0;
                for (char k : d)
                    somma ^= static_cast<quint8>(k);
                if (nackProgramma.contains(++programmi) || somma != static_cast<quint8>(x[0])) {
                    invia(QByteArray(1, Nack));
                    break;
                }
                {
                    std::lock_guard lk(m_);
                    flash_.replace(o, l, d);
                    blocchi_ << o;
                }
                invia({Ack, Ready});
                break;
            }
            case 'V': {
                if (!leggiN(5, b))
                    return;
                const qint64 o = numero(b.left(3));
                const qint64 l = numero(b.mid(3));
                QByteArray d;
                {
                    std::lock_guard lk(m_);
                    d = flash_.mid(o, l);
                }
                if (++verifiche == verificaErrata)
                    d[d.size() / 2] = static_cast<char>(d[d.size() / 2] ^ 0x5A);
                invia(d + Ready);
                break;
            }
            case 'B':
                invia(QByteArray(1, Ready));
                pausa(300);
                invia(QByteArray(1, Wait));
                pausa(300);
                invia(QByteArray(1, Ready));
                break;
            case 'O':
                ++spento_;
                break;
            default:
                break;
            }
        }
    }

    tiv::test::DeviceEnd& fine_;
    std::thread filo_;
    std::atomic<bool> fermo_ = false;
    mutable std::mutex m_;
    QByteArray ricevuto_;
    QByteArray flash_;
    QByteArray dati_;
    qsizetype pos_ = 0;
    QList<qint64> blocchi_;
    std::atomic<int> cancellazioni_ = 0;
    std::atomic<int> testLink_ = 0;
    std::atomic<int> spento_ = 0;
};

} // namespace tiv::collector::test
