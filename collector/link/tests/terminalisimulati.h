#pragma once

// A simulated terminal network on the device end of a pseudo-terminal pair, for the tests of the polling
// protocol: a thread reads the polls and frames byte by byte and answers as the terminals of a test would.

#include "collector/link/trame.h"
#include "platform/serial/tests/serialpairs.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tiv::collector::test {

// One frame the terminals received, with the time it was complete.
struct Ricevuta {
    QByteArray byte;
    qint64 ms;
    int terminale() const { return static_cast<quint8>(byte[0]); }
    int modo() const { return static_cast<quint8>(byte[1]); }
    bool poll() const { return byte.size() == 3 && (modo() == 16 || modo() == 17); }
    int toggle() const { return modo() - 16; }
};

// The terminals on the device end. `risposta`(terminal, frame) gives what that terminal sends back (nothing
// for a silent one); it runs on the simulator's thread.
class Simulatore {
public:
    explicit Simulatore(const QString& fine)
        : device_(fine)
        , fd_(device_.fd()) {
        if (fd_ >= 0)
            ::tcflush(fd_, TCIOFLUSH);
        clock_.start();
        thread_ = std::thread([this] { gira(); });
    }
    ~Simulatore() {
        fermo_ = true;
        thread_.join();
    }
    void rispondi(std::function<QByteArray(const Ricevuta&)> f) {
        std::lock_guard<std::mutex> l(mutex_);
        risposta_ = std::move(f);
    }
    std::vector<Ricevuta> ricevute() {
        std::lock_guard<std::mutex> l(mutex_);
        return ricevute_;
    }
    std::vector<Ricevuta> poll() {
        std::vector<Ricevuta> p;
        for (const Ricevuta& r : ricevute())
            if (r.poll())
                p.push_back(r);
        return p;
    }
    bool aperto() const { return fd_ >= 0; }
    // Each answer written at once, as a wired terminal would, rather than byte by byte.
    void tuttoInsieme() { tuttoInsieme_ = true; }

private:
    void gira() {
        QByteArray buffer;
        while (!fermo_) {
            // What arrives, at once: a terminal answers within the poll's wait.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 2) > 0) {
                char b[512];
                const ssize_t n = ::read(fd_, b, sizeof b);
                if (n > 0)
                    buffer.append(b, n);
            }
            for (;;) {
                if (buffer.size() < 3)
                    break;
                const int m = static_cast<quint8>(buffer[1]);
                qsizetype lunghezza = 3;
                if (m == 0)
                    lunghezza = 5 + static_cast<quint8>(buffer[2]);
                else if (m != 16 && m != 17) {
                    buffer.remove(0, 1);
                    continue;
                }
                if (buffer.size() < lunghezza)
                    break;
                Ricevuta r{buffer.left(lunghezza), clock_.elapsed()};
                buffer.remove(0, lunghezza);
                QByteArray risposta;
                {
                    std::lock_guard<std::mutex> l(mutex_);
                    ricevute_.push_back(r);
                    if (risposta_)
                        risposta = risposta_(r);
                }
                if (tuttoInsieme_) {
                    (void)!::write(fd_, risposta.constData(), static_cast<size_t>(risposta.size()));
                    continue;
                }
                // Byte by byte, as a terminal's radio delivers them.
                for (char c : risposta) {
                    (void)!::write(fd_, &c, 1);
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                }
            }
        }
    }

    tiv::test::DeviceEnd device_;
    int fd_;
    QElapsedTimer clock_;
    std::mutex mutex_;
    std::function<QByteArray(const Ricevuta&)> risposta_;
    std::vector<Ricevuta> ricevute_;
    std::atomic<bool> fermo_ = false;
    std::atomic<bool> tuttoInsieme_ = false;
    std::thread thread_;
};

// A terminal's answer when it has nothing to send.
inline QByteArray niente(int t) {
    QByteArray a;
    a += static_cast<char>(t);
    a += static_cast<char>(modo::NienteDaDire);
    a += static_cast<char>(t ^ modo::NienteDaDire);
    return a;
}

// A terminal's data frame (mode 8) with its weighted sum and check.
inline QByteArray dati(int t, const QByteArray& corpo) {
    QByteArray f = tramaPolling(static_cast<quint8>(t), 0, corpo);
    f[1] = 8;
    f[f.size() - 1] = static_cast<char>(f[f.size() - 1] ^ 8);
    return f;
}

} // namespace tiv::collector::test
