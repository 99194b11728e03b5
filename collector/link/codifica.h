#pragma once

// The transfer coding of file contents inside terminal messages: any byte value travels as printable text
// (escapes for control and high bytes, a record-end code, repetition counts), so that a coded block never
// holds a byte the framing or the field split would read.

#include <QByteArray>
#include <QByteArrayView>

namespace tiv::collector {

namespace codifica {
constexpr char EscControllo = 16; // bytes 0 to 31: 16, then the value + 32
constexpr char EscAlto = 20;      // bytes 128 to 159: 20, then the value - 96
constexpr char EscEsteso = 18;    // bytes 160 to 255: 18, then the value - 128
constexpr char FineRecord = 23;   // "@" with carriage return and line feed (in either order)
constexpr int RipetizioniMinime = 2;
constexpr int RipetizioniMassime = 12; // a count byte: 2 to 12 further repetitions
} // namespace codifica

struct Codificato {
    QByteArray testo;
    qsizetype coperti = 0; // source bytes covered
};

// Codes `sorgente` from its start within `budget` units (a byte of 32 to 127 or a count byte costs 1, an
// escaped byte 2, the record-end code nothing but needs 1 left); stops before the first element that no
// longer fits.
Codificato codificaTrama(QByteArrayView sorgente, int budget);

// Decodes a received block. A repetition count before anything was decoded, or an escape that leads outside
// the byte range, is error 5.
QByteArray decodificaTrama(QByteArrayView testo);

// In place: bytes 0 and 26 become "~", a carriage return "~" unless it follows "@", a line feed "~" unless it
// follows "@" or "@" and a carriage return.
void pulisciRicevuto(QByteArray& testo);

} // namespace tiv::collector
