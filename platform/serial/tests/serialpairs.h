#pragma once

// The pseudo-terminal pairs that the fixture "serialpairs" starts for the run (serial-pairs.sh): pair n has
// the end a program opens as its port and the device's end, where the test reads and writes what the device
// would. Each test program that uses a pair takes it with the lock "serialpair<n>".

#include "platform/sys/error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace tiv::test {

struct SerialPair {
    QString portEnd;
    QString deviceEnd;
};

inline SerialPair serialPair(int n) {
    QFile f(QStringLiteral(TIV_SERIAL_PAIRS_DIR "/pair%1").arg(n));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(53, QStringLiteral("serial pair %1 not started").arg(n));
    const QString name = QString::fromUtf8(f.readAll()).trimmed();
    const QString dir = QStringLiteral(TIV_SERIAL_PAIRS_DIR "/");
    return {dir + name + u'a', dir + name + u'b'};
}

// The device's end, opened raw and without blocking.
class DeviceEnd {
public:
    explicit DeviceEnd(const QString& path) {
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ >= 0) {
            termios t{};
            ::tcgetattr(fd_, &t);
            ::cfmakeraw(&t);
            ::tcsetattr(fd_, TCSANOW, &t);
        }
    }
    ~DeviceEnd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DeviceEnd(const DeviceEnd&) = delete;
    DeviceEnd& operator=(const DeviceEnd&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // For a reader that waits on the end itself (poll).
    int fd() const { return fd_; }
    void write(const QByteArray& bytes) { (void)!::write(fd_, bytes.constData(), bytes.size()); }
    // What arrives within `ms`, once `want` bytes are there or the time is up.
    QByteArray read(int ms, qsizetype want = 1 << 20) {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        char buffer[4096];
        while (got.size() < want && clock.elapsed() < ms) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
            else
                QThread::msleep(10);
        }
        return got;
    }
    // Drops what earlier tests left waiting.
    void drain() { read(50); }

private:
    int fd_ = -1;
};

} // namespace tiv::test
