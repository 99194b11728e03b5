#pragma once

// A serial port without a device, for byte-level tests: what is written is kept, input is handed in by the
// test, and the failures of a real device (a port in use, lines it refuses) are set beforehand.

#include "platform/serial/serialport.h"

#include <QList>

namespace tiv::serial {

class ScriptedPort : public SerialPort {
    Q_OBJECT
public:
    // What the test sets and reads; shared with the test after the port is handed over.
    struct Script {
        bool refuseOpen = false; // open fails as a port held by another program
        bool refuseRts = false;
        bool refuseDtr = false;
        PinLines lines;
        // Read by the test.
        int opened = 0;
        int lastPortNumber = 0;
        QString lastSettings;
        QByteArray written;
        QList<QByteArray> writes;   // each write on its own
        QList<qint64> writeTimesNs; // when each was made (a monotonic clock)
        // The writes and the DTR changes the device took, in order ("<DTR 0>", "<DTR 1>" for the line).
        QList<QByteArray> sequence;
        int closed = 0;
        bool rts = false;
        bool dtr = false;
    };

    explicit ScriptedPort(std::shared_ptr<Script> script);

    // Bytes arriving from the device; raises received().
    void feed(const QByteArray& bytes);
    // The device fails while the port is open; raises failed().
    void fail(const QString& description);

    void open(int portNumber, const QString& settings) override;
    bool isOpen() const override { return open_; }
    void close() override;
    void write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    qint64 inputCount() const override { return input_.size(); }
    qint64 outputCount() const override { return 0; }
    bool waitDrained(int) override { return true; }
    void setRts(bool on) override;
    void setDtr(bool on) override;
    PinLines pinLines() const override { return script_->lines; }

private:
    void requireOpen() const;
    std::shared_ptr<Script> script_;
    QByteArray input_;
    bool open_ = false;
};

// A factory that makes scripted ports on one script; `last`, when given, points at the newest port made.
PortFactory scriptedPorts(std::shared_ptr<ScriptedPort::Script> script, ScriptedPort** last = nullptr);

} // namespace tiv::serial
