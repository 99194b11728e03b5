/*
 * Drives a real serial port through QSerialPort and turns its failures into Error exceptions with
 * the numbers callers expect. parseSettings checks the text before the device is touched, and
 * portDevice maps a port number to a device name. Opening, writing and setting lines throw on
 * failure, while a device lost during use is reported by the failed signal. On a closed port,
 * reading and the counters give empty results instead of throwing.
 */
#include "platform/serial/serialport.h"

#include "platform/sys/error.h"
#include "platform/sys/settings.h"

#include <QElapsedTimer>
#include <QStringList>

namespace tiv::serial {

namespace {

Error invalidSettings(const QString& text) {
    return Error(err::InvalidPropertyValue, QStringLiteral("Valore di proprietà non valido: ") + text);
}

} // namespace

PortSettings parseSettings(const QString& text) {
    // Four fields such as "9600,N,8,1": speed, parity, data bits, stop bits. Empty fields are kept
    // by the split, so "9600,,8,1" still has four and is refused at the parity.
    const QStringList f = text.split(u',');
    if (f.size() != 4)
        throw invalidSettings(text);
    PortSettings s;
    bool ok = false;
    s.baudRate = f[0].trimmed().toInt(&ok);
    if (!ok || s.baudRate <= 0)
        throw invalidSettings(text);
    // Upper case makes "e" and "E" the same.
    const QString parity = f[1].trimmed().toUpper();
    if (parity == u"N")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"E" || parity == u"PE")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"O")
        s.parity = QSerialPort::OddParity;
    else if (parity == u"S")
        s.parity = QSerialPort::SpaceParity;
    else if (parity == u"M")
        s.parity = QSerialPort::MarkParity;
    else
        throw invalidSettings(text);
    const int bits = f[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        throw invalidSettings(text);
    // The cast relies on the enum values being the bit counts 5 to 8, which the range check above
    // guarantees.
    s.dataBits = static_cast<QSerialPort::DataBits>(bits);
    const QString stop = f[3].trimmed();
    if (stop == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        throw invalidSettings(text);
    return s;
}

QString portDevice(int portNumber) {
    // A user setting named after the port, such as COM3, wins. Otherwise numbering shifts by one,
    // as Linux counts from 0: port 1 becomes /dev/ttyS0.
    return sys::UserSettings::get(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                                  QStringLiteral("COM%1").arg(portNumber),
                                  QStringLiteral("/dev/ttyS%1").arg(portNumber - 1));
}

DevicePort::DevicePort() {
    connect(&port_, &QSerialPort::readyRead, this, &SerialPort::received);
    connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError why) {
        // Only the device going away while open is reported here: the opening and the lines throw their own
        // errors.
        if (why != QSerialPort::ResourceError || !port_.isOpen())
            return;
        emit failed(err::DeviceFailure, port_.errorString());
    });
}

DevicePort::~DevicePort() = default;

void DevicePort::open(int portNumber, const QString& settings) {
    // Whatever was open is closed before the checks, so a call with bad arguments also leaves the
    // port closed.
    close();
    const PortSettings s = parseSettings(settings);
    if (portNumber < 1)
        throw Error(err::InvalidPortNumber, QStringLiteral("Numero di porta non valido"));
    port_.setPortName(portDevice(portNumber));
    if (!port_.open(QIODevice::ReadWrite)) {
        // Code and text are saved first, because clearError resets them.
        const QSerialPort::SerialPortError why = port_.error();
        const QString text = port_.errorString();
        port_.clearError();
        // A missing device counts as a wrong port number; any other failure to open is reported as
        // a port already in use.
        if (why == QSerialPort::DeviceNotFoundError)
            throw Error(err::InvalidPortNumber, QStringLiteral("Numero di porta non valido: ") + text);
        throw Error(err::PortAlreadyOpen, QStringLiteral("Porta già aperta: ") + text);
    }
    if (!port_.setBaudRate(s.baudRate) || !port_.setParity(s.parity) || !port_.setDataBits(s.dataBits) ||
        !port_.setStopBits(s.stopBits) || !port_.setFlowControl(QSerialPort::NoFlowControl)) {
        // The text is read before closing, and the port is closed so that a failed open does not
        // leave it open with half its settings.
        const QString text = port_.errorString();
        port_.close();
        throw Error(err::InvalidPropertyValue, QStringLiteral("Valore di proprietà non valido: ") + text);
    }
    // Zero means no limit, so input waits in memory until it is read.
    port_.setReadBufferSize(0);
}

bool DevicePort::isOpen() const {
    return port_.isOpen();
}

void DevicePort::close() {
    if (port_.isOpen())
        port_.close();
}

void DevicePort::requireOpen(const char* what) const {
    if (!port_.isOpen())
        throw Error(err::NotOpen, QStringLiteral("Porta chiusa (%1)").arg(QLatin1String(what)));
}

void DevicePort::write(const QByteArray& bytes) {
    requireOpen("scrittura");
    // QSerialPort only queues the bytes here. Success means they were accepted, not sent;
    // waitDrained waits for the sending.
    if (port_.write(bytes) != bytes.size())
        throw Error(err::DeviceFailure, port_.errorString());
}

QByteArray DevicePort::readAll() {
    if (!port_.isOpen())
        return {};
    return port_.readAll();
}

qint64 DevicePort::inputCount() const {
    return port_.isOpen() ? port_.bytesAvailable() : 0;
}

qint64 DevicePort::outputCount() const {
    return port_.isOpen() ? port_.bytesToWrite() : 0;
}

bool DevicePort::waitDrained(int ms) {
    if (!port_.isOpen())
        return true;
    QElapsedTimer clock;
    clock.start();
    while (port_.bytesToWrite() > 0) {
        // Each wait gets only what is left of the total, so several partial writes cannot stretch
        // it: with ms = 500 and 200 gone, the next wait is at most 300.
        const qint64 left = ms - clock.elapsed();
        if (left <= 0 || !port_.waitForBytesWritten(static_cast<int>(left)))
            break;
    }
    // One last push for bytes still queued after a timeout; the result then tells whether the
    // queue is empty.
    port_.flush();
    return port_.bytesToWrite() == 0;
}

void DevicePort::setRts(bool on) {
    requireOpen("RTS");
    if (!port_.setRequestToSend(on)) {
        // The text is saved before clearError, which would otherwise wipe it and leave the
        // exception without a cause.
        const QString text = port_.errorString();
        port_.clearError();
        throw Error(err::DeviceFailure, QStringLiteral("Linea RTS rifiutata dal dispositivo: ") + text);
    }
}

void DevicePort::setDtr(bool on) {
    requireOpen("DTR");
    if (!port_.setDataTerminalReady(on)) {
        const QString text = port_.errorString();
        port_.clearError();
        throw Error(err::DeviceFailure, QStringLiteral("Linea DTR rifiutata dal dispositivo: ") + text);
    }
}

PinLines DevicePort::pinLines() const {
    PinLines lines;
    // A closed port reports the default state of PinLines, since the signals can only be read from
    // an open device.
    if (!port_.isOpen())
        return lines;
    const QSerialPort::PinoutSignals s = port_.pinoutSignals();
    lines.cts = s.testFlag(QSerialPort::ClearToSendSignal);
    lines.dsr = s.testFlag(QSerialPort::DataSetReadySignal);
    lines.cd = s.testFlag(QSerialPort::DataCarrierDetectSignal);
    lines.ring = s.testFlag(QSerialPort::RingIndicatorSignal);
    return lines;
}

PortFactory devicePorts() {
    // Each call makes a new, still closed port owned by the caller.
    return [] { return std::make_unique<DevicePort>(); };
}

} // namespace tiv::serial
