#pragma once

// The wire formats of the link to the concentrators and terminals: the address prefix of a message text, the
// delimited frame of framing mode 1 and the frames of the polling protocol, with their checks.

#include <QByteArray>
#include <QByteArrayView>

namespace tiv::collector {

// Bytes of the frames.
namespace byte {
constexpr char Inizio = 30;          // start of a delimited frame
constexpr char Fine = 31;            // its terminator
constexpr char FineTesto = 13;       // end of a text line, end of the text of a delimited frame
constexpr char Escape = 29;          // a check byte that would read as a control byte follows with bit 32 set
constexpr char Nak = 21;             // the reply byte that is traced as a warning
constexpr char TerminaleEsteso = 16; // the address of terminals 80 to 255: 16 and two digits
} // namespace byte

// Frame kinds of the polling protocol.
namespace modo {
constexpr int Messaggio = 0;     // a message for a terminal
constexpr int Poll = 16;         // a poll, plus the terminal's toggle
constexpr int NienteDaDire = 30; // the terminal has nothing to send
// The kinds that carry data from a terminal.
constexpr bool conDati(int m) {
    return m == 8 || m == 10 || m == 27;
}
} // namespace modo

// The prefix that addresses terminal `t`: "/" for -1, one byte 48 + t for 0 to 79, bytes 16, 48 + t div 16,
// 48 + t mod 16 for 80 to 255.
QByteArray prefissoIndirizzo(int t);

// The terminal a text starts with and where its body starts: byte 16 and the two digits that follow, else
// the first byte's code minus 48 ("/" gives -1, a line feed -38). False when the text is too short to hold
// its address.
bool leggiIndirizzo(QByteArrayView testo, int& terminale, qsizetype& inizioCorpo);

// The weighted sum: bits 0, 2, 4 and 6 of the byte count 1 each, bits 1, 3, 5 and 7 count 3, added modulo
// 256.
void sommaPesata(quint8& somma, quint8 b);

// The mode-1 frame of a text: 30, the text, 13, its XOR (escaped as 29, XOR | 32 when 0, 17, 19, 29, 30 or
// 31), 31.
QByteArray tramaDelimitata(QByteArrayView testo);

// A frame of the polling protocol: address, mode and, for mode 0, the length, the data and their weighted
// sum; then the XOR of every byte before it.
QByteArray tramaPolling(quint8 terminale, quint8 modo, QByteArrayView messaggio);

} // namespace tiv::collector
