/*
 * Checks the settings parser, the device lookup, the real port and the scripted port by the
 * numbers, bytes and signals a caller sees. The tests that use a real port first map port 7 to the
 * program end of pseudo-terminal pair 0, so the ordinary lookup by port number leads there, and
 * one of them plays the device at the other end. That mapping lives in the user settings, outside
 * the test objects. Expected failures go through errorOf, which turns a thrown error into its
 * number.
 */
#include "platform/serial/scriptedport.h"
#include "platform/serial/serialport.h"
#include "platform/serial/tests/serialpairs.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::serial;

namespace {

// 0 stands for "nothing thrown", so a comparison with an error number also fails when the call
// succeeds. Only tiv::Error is caught; another exception escapes and fails the test.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

// Port 7 is the pair's program end.
test::SerialPair mapPort7() {
    const test::SerialPair pair = test::serialPair(0);
    // Must be saved before port 7 is opened: without this entry the number would mean /dev/ttyS6.
    sys::UserSettings::save(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                            QStringLiteral("COM7"), pair.portEnd);
    return pair;
}

} // namespace

TEST(SerialSettings, ReadAsThePortTakesThem) {
    struct Case {
        const char* text;
        int baud;
        QSerialPort::Parity parity;
        int bits;
        QSerialPort::StopBits stop;
    };
    const Case good[] = {
        {"9600,n,8,1", 9600, QSerialPort::NoParity, 8, QSerialPort::OneStop},
        {"115200,E,7,2", 115200, QSerialPort::EvenParity, 7, QSerialPort::TwoStop},
        {"1200, pe ,8, 1", 1200, QSerialPort::EvenParity, 8, QSerialPort::OneStop},
        {"2400,o,8,1.5", 2400, QSerialPort::OddParity, 8, QSerialPort::OneAndHalfStop},
        {"4800,s,5,1", 4800, QSerialPort::SpaceParity, 5, QSerialPort::OneStop},
        {"19200,M,6,1", 19200, QSerialPort::MarkParity, 6, QSerialPort::OneStop},
    };
    for (const Case& c : good) {
        // The cases share the lines below, so the trace is what names the failing text.
        SCOPED_TRACE(c.text);
        const PortSettings s = parseSettings(QString::fromLatin1(c.text));
        EXPECT_EQ(s.baudRate, c.baud);
        EXPECT_EQ(s.parity, c.parity);
        // The DataBits values are the bit counts themselves, which lets them be compared with a
        // plain int.
        EXPECT_EQ(s.dataBits, c.bits);
        EXPECT_EQ(s.stopBits, c.stop);
    }
    // Too few fields, an unknown parity letter, values out of range, a baud rate that is no number
    // or is zero, and a fifth field must be refused alike.
    for (const char* bad : {"", "9600", "9600,n,8", "9600,x,8,1", "9600,n,9,1", "9600,n,8,3", "abc,n,8,1",
                            "9600,n,8,1,1", "0,n,8,1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorOf([&] { parseSettings(QString::fromLatin1(bad)); }),
                  serial::err::InvalidPropertyValue);
    }
}

TEST(SerialSettings, PortNumberNamesItsDevice) {
    EXPECT_EQ(portDevice(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(portDevice(12), QStringLiteral("/dev/ttyS11"));
    sys::UserSettings::save(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                            QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(portDevice(3), QStringLiteral("/dev/ttyUSB0"));
    // Port 4 has no entry of its own, so the one for COM3 must leave its default alone.
    EXPECT_EQ(portDevice(4), QStringLiteral("/dev/ttyS3"));
}

TEST(DevicePort, BytesBothWaysOnAPseudoTerminal) {
    const test::SerialPair pair = mapPort7();
    test::DeviceEnd device(pair.deviceEnd);
    ASSERT_TRUE(device.isOpen());
    // Bytes left in the pair by an earlier test would otherwise be read back as part of this one's
    // output.
    device.drain();

    DevicePort port;
    port.open(7, QStringLiteral("9600,n,8,1"));
    ASSERT_TRUE(port.isOpen());
    // Every byte value goes through unchanged: no translation, no flow control.
    QByteArray all;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    port.write(all);
    // QSerialPort buffers its output, and no event loop runs here to send it, so the wait has to
    // come before the count and the read.
    EXPECT_TRUE(port.waitDrained(2000));
    EXPECT_EQ(port.outputCount(), 0);
    // Returns as soon as 256 bytes are there; after two seconds a shorter result fails the
    // comparison instead of hanging the test.
    EXPECT_EQ(device.read(2000, all.size()), all);

    int signalled = 0;
    QObject::connect(&port, &SerialPort::received, [&] { ++signalled; });
    // The literal is split after \x1e because a hex escape would swallow the A and B as further
    // digits. 0x11 and 0x13 are XON and XOFF, which software flow control would take out of the
    // input.
    device.write(QByteArray("\x1e"
                            "AB\x11\x13\x1f",
                            6));
    QElapsedTimer clock;
    clock.start();
    // Input reaches the port through the event loop, so events must be processed until the six
    // bytes are in or the time is up.
    while (port.inputCount() < 6 && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The bytes may arrive in several pieces, so the number of signals is not fixed.
    EXPECT_GT(signalled, 0);
    EXPECT_EQ(port.inputCount(), 6);
    EXPECT_EQ(port.readAll(), QByteArray("\x1e"
                                         "AB\x11\x13\x1f",
                                         6));
    EXPECT_EQ(port.inputCount(), 0);

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(errorOf([&] { port.write("x"); }), serial::err::NotOpen);
    // Unlike write, reading a closed port is no error and gives an empty array.
    EXPECT_EQ(port.readAll(), QByteArray());
}

TEST(DevicePort, APortHeldByAnotherIsRefused) {
    mapPort7();
    DevicePort first;
    first.open(7, QStringLiteral("9600,n,8,1"));
    DevicePort second;
    EXPECT_EQ(errorOf([&] { second.open(7, QStringLiteral("9600,n,8,1")); }), serial::err::PortAlreadyOpen);
    EXPECT_FALSE(second.isOpen());
    EXPECT_TRUE(first.isOpen());
    // The refused object is used again once the first lets go, which shows that a failed open
    // leaves nothing behind to block the next.
    first.close();
    second.open(7, QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(second.isOpen());
}

TEST(DevicePort, FailuresOfOpeningAndOfTheLines) {
    mapPort7();
    DevicePort port;
    // No device behind the port number, and settings the port cannot take.
    sys::UserSettings::save(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                            QStringLiteral("COM9"), QStringLiteral(TIV_SERIAL_PAIRS_DIR "/nessuna"));
    EXPECT_EQ(errorOf([&] { port.open(9, QStringLiteral("9600,n,8,1")); }), serial::err::InvalidPortNumber);
    EXPECT_EQ(errorOf([&] { port.open(7, QStringLiteral("9600,x,8,1")); }),
              serial::err::InvalidPropertyValue);
    EXPECT_FALSE(port.isOpen());
    // The same call gives 8012 on the closed port here and 8010 once it is open: being closed is
    // reported ahead of a refusal by the device.
    EXPECT_EQ(errorOf([&] { port.setRts(true); }), serial::err::NotOpen);
    // A pseudo-terminal has no modem lines: the port says so with an error and stays open.
    port.open(7, QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(errorOf([&] { port.setRts(true); }), serial::err::DeviceFailure);
    EXPECT_EQ(errorOf([&] { port.setDtr(true); }), serial::err::DeviceFailure);
    EXPECT_TRUE(port.isOpen());
    // Reading the lines must not throw here, although setting them does.
    const PinLines lines = port.pinLines();
    EXPECT_FALSE(lines.ring);
}

TEST(ScriptedPort, KeepsWritesAndPlaysItsScript) {
    auto script = std::make_shared<ScriptedPort::Script>();
    ScriptedPort* last = nullptr;
    const PortFactory make = scriptedPorts(script, &last);
    std::unique_ptr<SerialPort> port = make();
    // The factory stores the address of the port it made, giving the test access to feed(), which
    // SerialPort lacks. The pointer is good only while `port` owns the object.
    ASSERT_EQ(last, port.get());
    EXPECT_EQ(errorOf([&] { port->write("x"); }), serial::err::NotOpen);
    EXPECT_EQ(errorOf([&] { port->open(1, QStringLiteral("9600,q,8,1")); }),
              serial::err::InvalidPropertyValue);
    port->open(3, QStringLiteral("9600,n,8,1"));
    // The open refused for its parity letter is not counted.
    EXPECT_EQ(script->opened, 1);
    EXPECT_EQ(script->lastPortNumber, 3);
    port->write("ab");
    port->write("c");
    EXPECT_EQ(script->written, QByteArray("abc"));
    int signalled = 0;
    QObject::connect(port.get(), &SerialPort::received, [&] { ++signalled; });
    last->feed("xyz");
    // No events are processed between feed() and this check, so the signal must come from within
    // the call, once per feed.
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(port->inputCount(), 3);
    EXPECT_EQ(port->readAll(), QByteArray("xyz"));
    script->refuseRts = true;
    EXPECT_EQ(errorOf([&] { port->setRts(true); }), serial::err::DeviceFailure);
    port->setDtr(true);
    EXPECT_TRUE(script->dtr);
    script->refuseOpen = true;
    // The port is still open from before. The refused second open must leave it closed, as opening
    // closes the old connection first.
    EXPECT_EQ(errorOf([&] { port->open(3, QStringLiteral("9600,n,8,1")); }), serial::err::PortAlreadyOpen);
    EXPECT_FALSE(port->isOpen());
}
