/*
 * Builds the frames of the three framing modes and sends them for the driver. inviaTrama picks the
 * frame by modoStx: the text with a carriage return, a delimited frame, or a polling frame through
 * txKembNet, which also moves the polling cycle to the addressed terminal. Each step runs inside
 * logga, so an error is logged and the steps after it still run.
 */
#include "collector/link/trame.h"

#include "collector/link/driverkemb.h"
#include "collector/link/errori.h"

#include <chrono>
#include <thread>

namespace tiv::collector {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Goes through quint8 because char may be signed, which would make codes above 127 negative.
quint8 codice(QByteArrayView testo, qsizetype i) {
    return static_cast<quint8>(testo[i]);
}

} // namespace

QByteArray prefissoIndirizzo(int t) {
    if (t < 0)
        return QByteArrayLiteral("/");
    if (t < 80)
        return QByteArray(1, static_cast<char>(48 + t));
    // Terminal 200 gives 16, then 48 + 12 and 48 + 8, that is '<' and '8'.
    QByteArray p(1, byte::TerminaleEsteso);
    p += static_cast<char>(48 + t / 16);
    p += static_cast<char>(48 + t % 16);
    return p;
}

// On false the two results are left as the caller set them.
bool leggiIndirizzo(QByteArrayView testo, int& terminale, qsizetype& inizioCorpo) {
    if (testo.isEmpty())
        return false;
    if (testo[0] != byte::TerminaleEsteso) {
        terminale = codice(testo, 0) - 48;
        inizioCorpo = 1;
        return true;
    }
    if (testo.size() < 3)
        return false;
    terminale = (codice(testo, 1) - 48) * 16 + (codice(testo, 2) - 48);
    inizioCorpo = 3;
    return true;
}

// Byte 66 has bits 1 and 6 set and adds 3 + 1 = 4.
void sommaPesata(quint8& somma, quint8 b) {
    int conto = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (b & (1 << bit))
            conto += bit % 2 == 0 ? 1 : 3;
    somma = static_cast<quint8>(somma + conto);
}

QByteArray tramaDelimitata(QByteArrayView testo) {
    quint8 x = 0;
    // The XOR covers the text alone, not the start byte or the 13.
    for (char c : testo)
        x ^= static_cast<quint8>(c);
    QByteArray t;
    t.reserve(testo.size() + 5);
    t += byte::Inizio;
    t += testo;
    t += byte::FineTesto;
    // These values could be taken for framing bytes, or are 0; bit 32 moves them out of that
    // range, so 19 travels as 29, 51.
    if (x == 0 || x == 17 || x == 19 || x == 29 || x == 30 || x == 31) {
        t += byte::Escape;
        t += static_cast<char>(x | 32);
    } else {
        t += static_cast<char>(x);
    }
    t += byte::Fine;
    return t;
}

QByteArray tramaPolling(quint8 terminale, quint8 m, QByteArrayView messaggio) {
    QByteArray t;
    t.reserve(messaggio.size() + 5);
    t += static_cast<char>(terminale);
    t += static_cast<char>(m);
    quint8 x = terminale ^ m;
    if (m == modo::Messaggio) {
        // The length has one byte, so more than 255 bytes would wrap; txKembNet refuses them
        // beforehand.
        const auto l = static_cast<quint8>(messaggio.size());
        t += static_cast<char>(l);
        x ^= l;
        quint8 somma = 0;
        for (char c : messaggio) {
            const auto b = static_cast<quint8>(c);
            t += c;
            x ^= b;
            sommaPesata(somma, b);
        }
        // The sum itself enters the XOR, as any other byte before the check does.
        x ^= somma;
        t += static_cast<char>(somma);
    }
    t += static_cast<char>(x);
    return t;
}

void DriverKemb::logga(const QString& routine, const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        logErrore(routine, e.number(), e.description());
    } catch (const std::exception& e) {
        logErrore(routine, 5, QString::fromLocal8Bit(e.what()));
    }
}

void DriverKemb::txKemb(int terminale, const QByteArray& testo) {
    inviaTrama(prefissoIndirizzo(terminale) + testo);
}

void DriverKemb::inviaTrama(const QByteArray& testo) {
    // Only a lone NAK byte is a warning; it is still sent and traced like any text.
    if (testo.size() == 1 && testo[0] == byte::Nak)
        logga(RoutineInvio, [&] { sendMessage(QStringLiteral("*** Warning: NACK !!! ") + CRLF); });
    int terminale = 0;
    qsizetype inizio = 0;
    const bool indirizzo = leggiIndirizzo(testo, terminale, inizio);
    if (modoStx == 0) {
        logga(RoutineInvio, [&] {
            if (!porta_)
                throw Error(serial::err::NotOpen, QStringLiteral("Porta chiusa"));
            porta_->write(testo + byte::FineTesto);
        });
    } else if (modoStx == 1) {
        logga(RoutineInvio, [&] {
            if (porta_ && porta_->isOpen())
                porta_->write(tramaDelimitata(testo));
        });
    } else if (indirizzo) {
        // The terminal is read as the receiving side reads it, so that terminals 80 to 255 are answered
        // too; only the concentrator's "/" sends nothing.
        terminaleCorrente = static_cast<qint16>(terminale);
        if (terminale >= 0 && terminale < NumeroTerminali) {
            txKembNet(terminale, modo::Messaggio, testo.mid(inizio));
            logga(RoutineInvio, [&] {
                pollingTimer.stop();
                pollingTimer.setInterval(tempoNuovoPolling);
                pollingTimer.start();
            });
            // The message replaces the poll in progress, so no answer to that poll is awaited.
            attesaRisposta = false;
            invertiToggle();
        }
    }
    logga(RoutineInvio, [&] {
        // Without a readable address there is no terminal to trace, and error 5 is logged instead.
        if (!indirizzo)
            throw erroreDi(5);
        sendMessage(QStringLiteral("->:[") + QString::number(terminale) + u']' +
                    QString::fromLatin1(testo.mid(inizio)) + CRLF);
    });
}

void DriverKemb::ritardoCaratteri(qint32 passi) {
    if (passi > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(passi));
}

void DriverKemb::txKembNet(int terminale, int m, const QByteArray& messaggio) {
    QByteArray trama;
    logga(RoutinePolling, [&] {
        // An argument that does not fit its byte logs error 6 and leaves the frame empty, which
        // the next step takes as nothing to send.
        if (terminale < 0 || terminale > 255 || m < 0 || m > 255 || messaggio.size() > 255)
            throw erroreDi(6);
        trama = tramaPolling(static_cast<quint8>(terminale), static_cast<quint8>(m), messaggio);
    });
    logga(RoutinePolling, [&] {
        if (trama.isEmpty())
            return;
        if (!porta_)
            throw Error(serial::err::NotOpen, QStringLiteral("Porta chiusa"));
        if (ritardoTx == 0) {
            porta_->write(trama);
            return;
        }
        for (char c : trama) {
            porta_->write(QByteArray(1, c));
            // Each byte must have left before the pause starts, or the bytes would gather in the
            // output buffer and go out together.
            porta_->waitDrained(1000);
            ritardoCaratteri(ritardoTx);
        }
    });
    // Reached even when the write failed: received bytes not yet examined are dropped.
    svuotaCoda();
}

} // namespace tiv::collector
