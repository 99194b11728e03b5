// The receiving side of the link: the port's receive event, the next message (`RxKEMB`), the byte-level
// assembly of the three framing modes (`RxSerial`), the inter-character time-out, and what the port reports
// besides its bytes.
#include "collector/link/ricezione.h"

#include "collector/link/driverkemb.h"
#include "collector/link/errori.h"
#include "collector/link/numeri.h"
#include "collector/link/trame.h"
#include "platform/sys/paths.h"

#include <QFileInfo>

#include <algorithm>

namespace tiv::collector {

namespace {

const QString CRLF = QStringLiteral("\r\n");

bool iniziaConUno(const QByteArray& testo, std::initializer_list<const char*> inizi) {
    for (const char* i : inizi)
        if (testo.startsWith(i))
            return true;
    return false;
}

} // namespace

void DriverKemb::svuotaCoda() {
    codaRicezione.resize(0);
    letturaCoda = 0;
}

// letturaCoda is an index into codaRicezione: the bytes before it have been examined, those from
// it on are pending. A queue read to its end is replaced whole; otherwise the new bytes join
// behind the pending ones.
void DriverKemb::accoda(const QByteArray& bytes) {
    if (letturaCoda >= codaRicezione.size()) {
        codaRicezione = bytes;
        letturaCoda = 0;
        return;
    }
    // What was examined goes once it is the larger part, so that the queue never grows with the bytes read.
    if (letturaCoda > 4096 && letturaCoda * 2 > codaRicezione.size()) {
        // With 10000 bytes queued and 6000 examined, 12000 > 10000 holds: 4000 bytes stay and
        // reading restarts at 0. With 5000 examined nothing moves yet.
        codaRicezione.remove(0, letturaCoda);
        letturaCoda = 0;
    }
    codaRicezione += bytes;
}

void DriverKemb::beep() const {
    if (opzioni_.beep)
        opzioni_.beep();
}

// Runs f at once or, while onComm is at work, leaves it to eseguiRinviati. f can therefore outlive
// its caller and must hold what it needs by value.
void DriverKemb::eseguiFuoriRicezione(std::function<void()> f) {
    if (dentroRicezione_)
        rinviati_.push_back(std::move(f));
    else
        f();
}

void DriverKemb::eseguiRinviati() {
    while (!rinviati_.empty()) {
        // The task leaves the list before it runs, so it can defer another one without disturbing
        // the loop, which then runs that one too.
        std::function<void()> f = std::move(rinviati_.front());
        rinviati_.erase(rinviati_.begin());
        logga(RoutineRicezione, f);
    }
}

void DriverKemb::onComm() {
    if (sogliaRicezione_ == 0)
        return;
    // With the threshold at 0 a nested call returns at the top, so a handler that lets events run
    // does not start a second loop over the same queue.
    sogliaRicezione_ = 0;
    dentroRicezione_ = true;
    for (;;) {
        int terminale = -1;
        CampiMessaggio campi;
        bool pronto = false;
        try {
            pronto = rxKemb(terminale, campi);
        } catch (const Error& e) {
            // The faulty text has already left the queue, so the next round reaches the one behind
            // it.
            logErrore(RoutineRicezione, e.number(), e.description());
            continue;
        } catch (const std::exception& e) {
            logErrore(RoutineRicezione, 5, QString::fromLocal8Bit(e.what()));
            continue;
        }
        if (!pronto) {
            // Texts still in the queue are taken now: nothing else would wake them.
            if (inCoda() > 0 || (porta_ && porta_->inputCount() > 0))
                continue;
            break;
        }
        // A message whose handling fails gets no reply; the next one is handled as any other.
        logga(RoutineRicezione, [&] {
            const QByteArray risposta =
                gestore_ ? gestore_->gestisciRichiesta(*this, terminale, campi) : QByteArray();
            // An empty reply means none: an unknown request or an absent handler sends nothing.
            if (!risposta.isEmpty())
                txKemb(terminale, risposta);
        });
    }
    eseguiRinviati();
    dentroRicezione_ = false;
    sogliaRicezione_ = 1;
}

// Returns true only with a message for the request handler. Ancora goes round for the next text at
// once; Nessuno or an empty text ends the call with false, and onComm comes back if bytes remain.
bool DriverKemb::rxKemb(int& terminale, CampiMessaggio& campi) {
    for (;;) {
        terminale = -1;
        campi[0].clear();
        QByteArray testo;
        if (!rxSerial(testo) || testo.isEmpty())
            return false;
        const Esito esito = esaminaTesto(std::move(testo), terminale, campi);
        if (esito != Esito::Ancora)
            return esito == Esito::Pronto;
    }
}

void DriverKemb::ring() {
    const auto rispondi = [this] {
        logga(RoutineRicezione, [&] { sendMessage(QStringLiteral("<=:[RING]") + CRLF); });
        // The call is answered only when the stored modem reply is exactly "OK"; otherwise the
        // modem is set up and this ring goes unanswered. Answering stores "RING" there, so a
        // further ring does not send ATA again until "OK" is back.
        if (ultimaRispostaModem != "OK") {
            if (modem_)
                modem_->initModem(*this);
            return;
        }
        // Held at the top of its 16 bits, so that a long ONLINE still answers.
        secondiChiamata = static_cast<qint16>(std::min(secondiOnline + 6, 32767));
        if (modem_) {
            modem_->rispondiChiamata(*this);
        } else {
            // Without the modem's routines the command goes out as they send it: the text, a carriage return.
            logga(RoutineInvio, [&] {
                if (!porta_)
                    throw Error(serial::err::NotOpen, QStringLiteral("Porta chiusa"));
                porta_->write(QByteArrayLiteral("ATA\r"));
                sendMessage(QStringLiteral("=>:[ATA]") + CRLF);
            });
        }
        modemTimeOutTimer.start();
        ultimaRispostaModem = QByteArrayLiteral("RING");
    };
    if (programmaRing.isEmpty()) {
        rispondi();
        return;
    }
    // The link closes and opens again around the ring program: after the receive handling has returned.
    eseguiFuoriRicezione([this, rispondi] {
        closeKemb();
        traccia_.chiudi();
        // A ring program that is not on disk is passed over, and the call is still answered.
        const QString programma = sys::resolvePath(opzioni_.cartella, programmaRing);
        if (QFileInfo(programma).isFile())
            logga(RoutineRicezione, [&] { opzioni_.avvia(programma); });
        openKemb(fileConfigurazione);
        if (terminato_)
            return;
        inviaReset();
        rispondi();
    });
}

// Sorts one text into modem line, setup line or terminal message. Modem lines carry no address, so
// they must be recognised before leggiIndirizzo, whose failure is thrown as error 5 and logged by
// onComm.
DriverKemb::Esito DriverKemb::esaminaTesto(QByteArray testo, int& terminale, CampiMessaggio& campi) {
    // A text ends at the carriage return, so the line feed of a CR LF pair arrives at the head of
    // the next text.
    if (testo.startsWith('\n')) {
        testo.remove(0, 1);
        if (testo.isEmpty())
            return Esito::Ancora;
    }
    // The modem's own lines.
    if (testo == "RING") {
        ring();
        return Esito::Ancora;
    }
    bool lineaModem = true;
    const QByteArray init = stringaInit.toLatin1();
    // The empty init string needs its own test because any text starts with it: without the test
    // each terminal message would pass for a modem line.
    if ((!init.isEmpty() && testo.startsWith(init)) ||
        iniziaConUno(testo, {"OK\r", "OK\n", "ATA\r", "ATA\n"})) {
    } else if (iniziaConUno(testo, {"NO CARRIER\n", "NO CARRIER\r", "O CARRIER\r\n", "O CARRIER\n\r",
                                    "BUSY\r", "BUSY\n"}) ||
               // The line as the text receiver leaves it, its carriage return taken as the text's end.
               testo == "NO CARRIER" || testo == "O CARRIER" || testo == "BUSY") {
        secondiChiamata = 0;
    } else if (testo.contains("T#SHDN\r") || testo.contains("T#SHDN\n") || testo.endsWith("T#SHDN")) {
        beep();
        secondiChiamata = 0;
    } else if (!testo.startsWith("CONNECT")) {
        // CONNECT stays a modem line and leaves the call's seconds alone; what reaches this point
        // must be an addressed message.
        lineaModem = false;
    }
    if (lineaModem) {
        logga(RoutineRicezione,
              [&] { sendMessage(QStringLiteral("<=:[") + QString::fromLatin1(testo) + u']' + CRLF); });
        ultimaRispostaModem = testo;
        return Esito::Ancora;
    }
    // A device's message: its address.
    qsizetype inizio = 0;
    if (!leggiIndirizzo(testo, terminale, inizio))
        throw erroreDi(5);
    const QByteArray corpo = testo.mid(inizio);
    logga(RoutineRicezione, [&] {
        sendMessage(QStringLiteral("<-:[") + QString::number(terminale) + u']' + QString::fromLatin1(corpo) +
                    CRLF);
    });
    if (terminale == -1) {
        if (corpo == "Setup:ON LINE")
            secondiChiamata = secondiOnline;
        else if (corpo == "Setup:OFF LINE")
            secondiChiamata = 0;
        else if (corpo == "Ripeto") {
            beep();
            return Esito::Ancora;
        }
        logga(RoutineRicezione, [&] {
            // The setup line is turned into the text to send back to address -1; an empty result
            // sends nothing.
            const QString valore = gestSetupRda(QString::fromLatin1(corpo));
            if (valore.isEmpty())
                return;
            sendMessage(QStringLiteral("*** KEMB SETUP ***") + CRLF);
            txKemb(-1, valore.toLatin1());
        });
        // The message goes on with empty fields: the request handler finds no matching code in
        // field 0 and returns no reply.
        for (QByteArray& c : campi)
            c.clear();
        return Esito::Pronto;
    }
    // Accepted addresses run from 0 to NumeroTerminali - 1. The exception is -38, whose fields are
    // split below but which stops before the command dispatcher.
    if (terminale != -38 && (terminale < 0 || terminale >= NumeroTerminali)) {
        logga(RoutineRicezione, [&] {
            sendMessage(QStringLiteral("*** Wanring: Terminal Nr:") + numeroConSegno(terminale) +
                        QStringLiteral(" INVALID !!!") + CRLF);
        });
        return Esito::Nessuno;
    }
    if (!stringaInit.isEmpty())
        secondiChiamata = secondiOnline;
    // The fields, split on byte 1.
    for (QByteArray& c : campi)
        c.clear();
    // Splitting stops at NumeroCampi fields and drops the rest. campiChiusi keeps the count only
    // when the body ends with a separator: "TX", byte 1, "12", byte 1 gives 2, and the same body
    // without its last byte gives 0.
    int presi = 0;
    bool chiuso = false;
    qsizetype da = 0;
    while (da < corpo.size() && presi < NumeroCampi) {
        const qsizetype sep = corpo.indexOf('\1', da);
        if (sep < 0) {
            campi[presi++] = corpo.mid(da);
            chiuso = false;
            break;
        }
        campi[presi++] = corpo.mid(da, sep - da);
        chiuso = sep == corpo.size() - 1;
        da = sep + 1;
    }
    campiChiusi = chiuso ? presi : 0;
    if (terminale == -38)
        return Esito::Nessuno;
    // The dispatcher takes the fields by reference, so it can change what the request handler
    // sees. Without a dispatcher the message passes on.
    const bool passa = comandi_ ? comandi_->comandiDriver(*this, terminale, campi) : true;
    return passa ? Esito::Pronto : Esito::Nessuno;
}

// A state machine over the queue: state 0 gathers plain text, 1 to 5 a framed text, 10 to 15 a
// polling frame. State, text and sums are members, so a message split over several receive events
// resumes where it stopped.
bool DriverKemb::rxSerial(QByteArray& testo) {
    testo.clear();
    if (porta_ && porta_->inputCount() > 0) {
        // From here on a failing step is skipped.
        try {
            accoda(porta_->readAll());
            interCaracterTimer.start(tempoInterCarattere);
            pollingTimer.stop();
        } catch (const Error&) {
        }
    }
    QByteArray& m = messaggioInAssemblaggio;
    const auto inizia = [&] {
        statoRicezione = 1;
        m.resize(0);
        xorRx = 0;
    };
    const auto scarta = [&] {
        statoRicezione = 0;
        xorRx = 0;
        m.resize(0);
    };
    // This pointer holds only while the queue is unchanged. Inside the loop just fineTramaPolling
    // changes it, and the function returns right after that call.
    const char* dati = codaRicezione.constData();
    while (letturaCoda < codaRicezione.size()) {
        const char b = dati[letturaCoda++];
        const auto c = static_cast<quint8>(b);
        switch (statoRicezione) {
        case 0:
            // A start byte in states 0 to 4 drops what was gathered and begins a new frame, which
            // brings the receiver back in step after a frame cut short.
            if (b == byte::Inizio) {
                inizia();
            } else if (b == byte::FineTesto) {
                testo = std::exchange(m, {});
                interCaracterTimer.stop();
                return true;
            } else {
                m += b;
            }
            break;
        case 1:
            if (b == byte::Inizio)
                inizia();
            else if (b == byte::Nak)
                m += b;
            else if (b == byte::FineTesto)
                statoRicezione = 2;
            else {
                // The XOR covers the text bytes; a Nak joins the text without entering the sum,
                // and the end-of-text byte enters neither.
                m += b;
                xorRx ^= c;
            }
            break;
        case 2:
            if (b == byte::Inizio)
                inizia();
            else if (b == byte::Escape)
                statoRicezione = 3;
            else
                statoRicezione = c == xorRx ? 4 : 5;
            break;
        // After Escape the XOR arrives with bit 32 added: a sum of 2 comes as 34, and clearing the
        // bit gives 2 again.
        case 3:
            if (b == byte::Inizio)
                inizia();
            else if (b == byte::Nak)
                m += b;
            else
                statoRicezione = (c & ~32) == xorRx ? 4 : 5;
            break;
        // The sum matched, but the text is handed on only once the closing byte has come as well.
        case 4:
            if (b == byte::Inizio) {
                inizia();
            } else if (b == byte::Nak) {
                m += b;
            } else if (b == byte::Fine) {
                statoRicezione = 0;
                interCaracterTimer.stop();
                testo = std::exchange(m, {});
                finestra_.impostaStato(QStringLiteral("Vosko: OK"));
                return true;
            } else {
                scarta();
            }
            break;
        // The sum did not match: one more byte, where the closing one is due, is swallowed
        // together with the frame.
        case 5:
            scarta();
            break;
        case 10:
            xorRx = c;
            sommaRx = 0;
            sommaRicevuta = 0;
            // The address in the text form of every message: one byte up to 79, byte 16 and two digits after.
            m = prefissoIndirizzo(c);
            statoRicezione = 11;
            break;
        case 11:
            xorRx ^= c;
            modoRx = c;
            // A mode without data skips length, data and weighted sum. Both sums then stay 0 and
            // still agree in fineTramaPolling.
            statoRicezione = modo::conDati(c) ? 12 : 15;
            break;
        case 12:
            xorRx ^= c;
            lunghezzaRx = c;
            // A frame without data bytes goes straight to its weighted sum.
            statoRicezione = c == 0 ? 14 : 13;
            break;
        case 13:
            xorRx ^= c;
            sommaPesata(sommaRx, c);
            m += b;
            // A length of 3 counts down 2, 1, 0 and moves on after the third data byte.
            if (--lunghezzaRx <= 0)
                statoRicezione = 14;
            break;
        case 14:
            // The weighted sum is itself covered by the XOR; the byte that follows it is the XOR
            // to compare with.
            xorRx ^= c;
            sommaRicevuta = c;
            statoRicezione = 15;
            break;
        case 15: {
            bool completo = false;
            fineTramaPolling(c, testo, completo);
            return completo;
        }
        default:
            // Any other state falls back to the start of the framing in use, and the byte just
            // read is dropped.
            statoRicezione = modoStx > 1 ? 10 : 0;
            break;
        }
    }
    return false;
}

void DriverKemb::fineTramaPolling(quint8 c, QByteArray& testo, bool& completo) {
    statoRicezione = 10;
    // Whatever is queued behind the frame's last byte is dropped, so one polling frame yields at
    // most one text.
    svuotaCoda();
    interCaracterTimer.stop();
    if (c == xorRx && sommaRicevuta == sommaRx) {
        xorRx = 0;
        if (modoRx != modo::NienteDaDire) {
            pollingTimer.stop();
            pollingTimer.setInterval(tempoRipetiPolling);
            pollingTimer.start();
            attesaRisposta = false;
            tentativiPolling = 50;
            testo = std::exchange(messaggioInAssemblaggio, {});
            finestra_.impostaStato(QStringLiteral("Vosko: OK"));
            completo = true;
            return;
        }
        // A good frame with nothing to say changes the toggle; a bad one leaves it as it was. Both
        // then clear the text and wait tempoNuovoPolling before the next poll.
        invertiToggle();
    }
    xorRx = 0;
    testo.clear();
    messaggioInAssemblaggio.resize(0);
    attesaRisposta = false;
    tentativiPolling = 50;
    pollingTimer.setInterval(tempoNuovoPolling);
    pollingTimer.start();
    completo = false;
}

// Gives up a message whose bytes stopped coming and returns to the first state of the framing in
// use. xorRx can stay as it is, since a start byte clears it and state 10 sets it anew. With
// polling, the next poll follows almost at once.
void DriverKemb::timeoutInterCarattere() {
    messaggioInAssemblaggio.resize(0);
    if (modoStx > 1) {
        statoRicezione = 10;
        pollingTimer.stop();
        pollingTimer.setInterval(1);
        pollingTimer.start();
    } else {
        statoRicezione = 0;
    }
    interCaracterTimer.stop();
    logga(RoutineInvio, [&] {
        sendMessage(CRLF + QStringLiteral("*** Warning: Inter Character TimeOut - Serial queue deleted !!!") +
                    CRLF);
    });
}

void DriverKemb::statoSeriale(const QString& testo) {
    finestra_.impostaStato(testo);
}

void DriverKemb::controllaLinee() {
    if (!porta_ || !porta_->isOpen())
        return;
    const serial::PinLines l = porta_->pinLines();
    if (l.cts != linee_.cts)
        statoSeriale(QStringLiteral("CTS !"));
    if (l.dsr != linee_.dsr)
        statoSeriale(QStringLiteral("DSR !"));
    if (l.cd != linee_.cd)
        statoSeriale(QStringLiteral("CD !"));
    if (l.ring != linee_.ring)
        statoSeriale(QStringLiteral("RI !"));
    // Stored after the comparisons: without this the same change would be reported at each call.
    linee_ = l;
}

void DriverKemb::erroreDiPorta(int numero, const QString& descrizione) {
    if (erroreMostrato_)
        return;
    // Set before the message is shown, so that a failure arriving while it is on screen returns at
    // the top.
    erroreMostrato_ = true;
    logErrore(RoutineRicezione, numero, descrizione);
    finestra_.messaggio(QStringLiteral("Errore durante il recupero di DCB"), 0,
                        QStringLiteral("KembDrv: Errore nella ricezione seriale"));
}

// Needs porta_ already created. Qt drops the connections together with the port object, so a new
// port has to be connected again.
void DriverKemb::collegaPorta() {
    connect(porta_.get(), &serial::SerialPort::received, this, &DriverKemb::onComm);
    connect(porta_.get(), &serial::SerialPort::failed, this, &DriverKemb::erroreDiPorta);
}

} // namespace tiv::collector
