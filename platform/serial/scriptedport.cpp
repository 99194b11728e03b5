/*
 * Plays a serial port in memory: writes and line changes are recorded in a Script shared with the
 * test, and feed and fail raise the signals a device would cause. The script is used without a
 * null check, so a port needs one from the start.
 */
#include "platform/serial/scriptedport.h"

#include "platform/sys/error.h"

#include <chrono>

namespace tiv::serial {

ScriptedPort::ScriptedPort(std::shared_ptr<Script> script)
    : script_(std::move(script)) {}

void ScriptedPort::feed(const QByteArray& bytes) {
    input_ += bytes;
    emit received();
}

void ScriptedPort::fail(const QString& description) {
    emit failed(err::DeviceFailure, description);
}

void ScriptedPort::open(int portNumber, const QString& settings) {
    // Closing first counts an earlier opening as closed and drops its unread input, even if this
    // opening then fails.
    close();
    // Called only for its check: bad settings throw here, before the script is asked about
    // refusing.
    parseSettings(settings);
    if (script_->refuseOpen)
        throw Error(err::PortAlreadyOpen, QStringLiteral("Porta già aperta"));
    open_ = true;
    ++script_->opened;
    script_->lastPortNumber = portNumber;
    script_->lastSettings = settings;
}

void ScriptedPort::close() {
    if (open_)
        ++script_->closed;
    open_ = false;
    input_.clear();
}

void ScriptedPort::requireOpen() const {
    if (!open_)
        throw Error(err::NotOpen, QStringLiteral("Porta chiusa"));
}

void ScriptedPort::write(const QByteArray& bytes) {
    requireOpen();
    script_->written += bytes;
    script_->writes << bytes;
    // DTR changes join this list too, so a test can check their order against the writes; RTS
    // changes do not.
    script_->sequence << bytes;
    script_->writeTimesNs << std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
}

QByteArray ScriptedPort::readAll() {
    // Hands over the input and leaves it empty, so no byte is read twice.
    return std::exchange(input_, {});
}

void ScriptedPort::setRts(bool on) {
    requireOpen();
    if (script_->refuseRts)
        throw Error(err::DeviceFailure, QStringLiteral("Linea RTS rifiutata dal dispositivo"));
    script_->rts = on;
}

void ScriptedPort::setDtr(bool on) {
    requireOpen();
    if (script_->refuseDtr)
        throw Error(err::DeviceFailure, QStringLiteral("Linea DTR rifiutata dal dispositivo"));
    script_->dtr = on;
    script_->sequence << (on ? QByteArrayLiteral("<DTR 1>") : QByteArrayLiteral("<DTR 0>"));
}

PortFactory scriptedPorts(std::shared_ptr<ScriptedPort::Script> script, ScriptedPort** last) {
    return [script, last]() -> std::unique_ptr<SerialPort> {
        auto port = std::make_unique<ScriptedPort>(script);
        // A plain pointer without ownership, valid only while the receiver of the port keeps it
        // alive.
        if (last)
            *last = port.get();
        return port;
    };
}

} // namespace tiv::serial
