#pragma once

// What the receiving side of the link hands on: a terminal message, and the two parties that take it in turn
// (the driver's own command dispatcher, then the terminal request handler), with the modem routines that the
// receiving side calls.

#include <QByteArray>

#include <array>

namespace tiv::collector {

class DriverKemb;

inline constexpr int NumeroCampi = 17;
// The fields of a terminal message, split on byte 1; field 0 carries the command or request.
using CampiMessaggio = std::array<QByteArray, NumeroCampi>;

// The driver's own commands: true passes the message on to the request handler. Errors are thrown.
class ComandiDriver {
public:
    virtual ~ComandiDriver() = default;
    virtual bool comandiDriver(DriverKemb& driver, int terminale, CampiMessaggio& campi) = 0;
};

// The terminal requests: the reply text for the terminal, empty for none. Errors are thrown.
class GestoreRichieste {
public:
    virtual ~GestoreRichieste() = default;
    virtual QByteArray gestisciRichiesta(DriverKemb& driver, int terminale, const CampiMessaggio& campi) = 0;
};

// The modem routines the link calls: on a ring, and at the link's opening and closing.
class ModemDriver {
public:
    virtual ~ModemDriver() = default;
    virtual bool checkModem(DriverKemb& driver) = 0;
    virtual bool initModem(DriverKemb& driver) = 0;
    // Sends a command followed by a carriage return to the modem.
    virtual void inviaModem(DriverKemb& driver, const QByteArray& comando) = 0;
    // The link opened with a modem: the modem is not set up until its clock's first tick.
    virtual void aperturaModem(DriverKemb&) {}
    // One tick of the modem's clock (the closing runs one to end a call).
    virtual void modemTimeOutTimer(DriverKemb&) {}
    // Answers a ring ("ATA"); the seconds of the call are set and the clock started by the caller.
    virtual void rispondiChiamata(DriverKemb& driver) { inviaModem(driver, QByteArrayLiteral("ATA")); }
};

} // namespace tiv::collector
