#pragma once

// The serial port as the device link drives it: opened by port number and a settings text ("9600,n,8,1"),
// raw bytes both ways, no flow control; the counts of waiting input and output, the RTS and DTR lines and
// the pin-out lines. Failures are tiv::Error with the numbers of the platform's port control.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

#include <functional>
#include <memory>

namespace tiv::serial {

// Error numbers of the port control.
namespace err {
constexpr int InvalidPropertyValue = 380; // a settings text the port cannot take
constexpr int InvalidPortNumber = 8002;   // no device for that port number
constexpr int PortAlreadyOpen = 8005;     // the device is held by another program, or not ours to open
constexpr int NotOpen = 8012;             // the port is closed
constexpr int DeviceFailure = 8010;       // the device refused the operation
} // namespace err

// One settings text read: baud rate, parity, data bits, stop bits.
struct PortSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// "9600,n,8,1": baud rate, parity (N, E, O, S, M; "PE" read as even), data bits 5 to 8, stop bits 1, 1.5 or
// 2, blanks around each field ignored. Anything else is error 380.
PortSettings parseSettings(const QString& text);

// The device of port number N: the setting "Tivorex"/"PorteSeriali"/"COM<N>", by default /dev/ttyS<N-1>.
QString portDevice(int portNumber);

// The pin-out lines read from the port.
struct PinLines {
    bool cts = false;
    bool dsr = false;
    bool cd = false;
    bool ring = false;
};

class SerialPort : public QObject {
    Q_OBJECT
public:
    ~SerialPort() override = default;

    // Opens port `portNumber` with the settings text; a port already open is closed first.
    virtual void open(int portNumber, const QString& settings) = 0;
    virtual bool isOpen() const = 0;
    // Closes the port; nothing when it is closed.
    virtual void close() = 0;
    virtual void write(const QByteArray& bytes) = 0;
    // Every byte waiting in the input, removed from it.
    virtual QByteArray readAll() = 0;
    virtual qint64 inputCount() const = 0;
    virtual qint64 outputCount() const = 0;
    // Waits up to `ms` for the output to reach the device; true when nothing is left.
    virtual bool waitDrained(int ms) = 0;
    virtual void setRts(bool on) = 0;
    virtual void setDtr(bool on) = 0;
    virtual PinLines pinLines() const = 0;

signals:
    // Bytes arrived in the input.
    void received();
    // The device failed while the port was open (unplugged, gone): the number and text of the failure.
    void failed(int number, const QString& description);
};

// The port on a real device (QSerialPort).
class DevicePort : public SerialPort {
    Q_OBJECT
public:
    DevicePort();
    ~DevicePort() override;

    void open(int portNumber, const QString& settings) override;
    bool isOpen() const override;
    void close() override;
    void write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    qint64 inputCount() const override;
    qint64 outputCount() const override;
    bool waitDrained(int ms) override;
    void setRts(bool on) override;
    void setDtr(bool on) override;
    PinLines pinLines() const override;

private:
    void requireOpen(const char* what) const;
    mutable QSerialPort port_;
};

// Makes the port a driver uses; tests hand in their own.
using PortFactory = std::function<std::unique_ptr<SerialPort>()>;
PortFactory devicePorts();

} // namespace tiv::serial
