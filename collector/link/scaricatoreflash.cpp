/*
 * Drives a terminal's bootstrap over the serial port as a chain of one-shot byte handlers. Each
 * step sends its command and registers a handler with leggi; consegna passes it one buffered byte,
 * or scadenza passes it Nessuna after a second of silence, and the handler registers the next. The
 * chain runs link test, identification, erase, programming with optional read-back, boot and
 * blanking. Failures after a block is sent, other than silence, go back to the erase, which may
 * start three times in a run. termina closes the run and emits finito once.
 */
#include "collector/link/scaricatoreflash.h"

#include "platform/sys/error.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace tiv::collector {

namespace {

const QString NonComunica =
    QStringLiteral("Cannot communicate with Vosko; power off the Vosko and restart the procedure!!");
constexpr qsizetype Traboccamento = 16000;

// The last `n` bytes of a number, big-endian.
QByteArray grandeFine(qint64 valore, int n) {
    // Filled from the right: 8192 in three bytes gives 00 20 00, and in two bytes 20 00.
    QByteArray b(n, Qt::Uninitialized);
    for (int i = n - 1; i >= 0; --i, valore >>= 8)
        b[i] = static_cast<char>(valore & 255);
    return b;
}

} // namespace

// The port and the image are held by reference and must outlive this object. The callbacks stato,
// traccia, messaggio and impostaStato are called without a check, and an empty std::function
// throws; only beep may be left unset.
ScaricatoreFlash::ScaricatoreFlash(serial::SerialPort& porta, const ImmagineFlash& immagine, Opzioni opzioni)
    : porta_(porta)
    , immagine_(immagine)
    , opzioni_(std::move(opzioni)) {
    if (opzioni_.passiTest < 3)
        opzioni_.passiTest = 3;
    silenzio_.setSingleShot(true);
    silenzio_.setInterval(1000);
    connect(&silenzio_, &QTimer::timeout, this, &ScaricatoreFlash::scadenza);
    connect(&porta_, &serial::SerialPort::received, this, &ScaricatoreFlash::ricevuti);
}

QString ScaricatoreFlash::nomeRisposta(int codice) {
    switch (codice) {
    case Ready:
        return QStringLiteral("READY");
    case Ack:
        return QStringLiteral("ACK");
    case Nack:
        return QStringLiteral("NACK");
    case Wait:
        return QStringLiteral("WAIT");
    case Nessuna:
        return QStringLiteral("[none]");
    default:
        return QString::number(codice, 16).toUpper();
    }
}

// Rounds a half to the even neighbour: 7 gives 4, 5 gives 2, and 1 gives 0. That 0 is what makes
// provaLink give up once the block size cannot shrink further.
int ScaricatoreFlash::dimezza(int n) {
    const int q = n / 2;
    if (n % 2 == 0)
        return q;
    // A half goes to the even neighbour.
    return q % 2 == 0 ? q : q + 1;
}

// Holds one handler at a time, for one byte, and restarts the one-second silence. Callers send
// first and call this afterwards, so the time spent sending does not count as silence.
void ScaricatoreFlash::leggi(Gestore g) {
    gestore_ = std::move(g);
    silenzio_.start();
    // Bytes already buffered raise no new signal, so a delivery is queued for them. Inside a
    // delivery this is not needed: the loop in consegna picks up the new handler itself.
    if (!inConsegna_ && !buffer_.isEmpty())
        QTimer::singleShot(0, this, &ScaricatoreFlash::consegna);
}

void ScaricatoreFlash::ricevuti() {
    if (finito_)
        return;
    try {
        buffer_ += porta_.readAll();
    } catch (const Error&) {
        return;
    }
    if (buffer_.size() > Traboccamento) {
        buffer_.clear();
        opzioni_.messaggio(
            QStringLiteral(" ** ATTENZIONE  ** \r\nErrore nella ricezione\r\nRiavviare il programma\r\n"));
    }
    consegna();
}

// Bytes that arrive while no handler waits stay in the buffer for the next leggi. The flag keeps a
// nested call, possible when a handler runs processEvents, from delivering bytes out of turn.
void ScaricatoreFlash::consegna() {
    if (inConsegna_)
        return;
    inConsegna_ = true;
    while (gestore_ && !buffer_.isEmpty() && !finito_) {
        const int codice = static_cast<quint8>(buffer_.front());
        buffer_.remove(0, 1);
        silenzio_.stop();
        // The handler is taken out of the member before it runs, because it usually registers its
        // successor there; clearing the member afterwards would lose that successor.
        Gestore g = std::move(gestore_);
        gestore_ = nullptr;
        if (!verificando_)
            opzioni_.traccia(QStringLiteral("<-:") + nomeRisposta(codice));
        g(codice);
    }
    inConsegna_ = false;
}

void ScaricatoreFlash::scadenza() {
    if (!gestore_ || finito_)
        return;
    Gestore g = std::move(gestore_);
    gestore_ = nullptr;
    if (!verificando_)
        opzioni_.traccia(QStringLiteral("<-:") + nomeRisposta(Nessuna));
    // The timeout handler runs under the same flag as a delivery, so bytes arriving meanwhile are
    // only buffered; the consegna call below then hands them out.
    inConsegna_ = true;
    g(Nessuna);
    inConsegna_ = false;
    consegna();
}

void ScaricatoreFlash::invia(const QByteArray& testo) {
    try {
        porta_.write(testo);
        porta_.waitDrained(5000);
    } catch (const Error&) {
        // A port that fails shows as silence.
    }
}

void ScaricatoreFlash::inviaBlocchi(const QByteArray& testo) {
    const qsizetype pezzo = std::max(1, dimensioneBlocco_);
    for (qsizetype da = 0; da < testo.size(); da += pezzo)
        invia(testo.mid(da, pezzo));
}

void ScaricatoreFlash::mostra(const QString& testo) {
    opzioni_.stato(testo);
    opzioni_.traccia(testo);
}

void ScaricatoreFlash::fallisci(const QString& testo) {
    if (!testo.isEmpty())
        mostra(testo);
    termina(false);
}

// The first call wins. With finito_ set, received bytes, timeouts and the delivery loop are all
// ignored, so no later step can start.
void ScaricatoreFlash::termina(bool riuscito) {
    if (finito_)
        return;
    finito_ = true;
    silenzio_.stop();
    gestore_ = nullptr;
    emit finito(riuscito);
}

void ScaricatoreFlash::avvia() {
    opzioni_.impostaStato(QStringLiteral("Setup Program Flash"));
    mostra(QStringLiteral("Serial link affordability test"));
    dimensioneBlocco_ = 256;
    mostra(QStringLiteral("Building the test buffer..."));
    modello_.resize(8192);
    // The pattern repeats 0 to 255 thirty-two times, so the link test carries every byte value.
    for (qsizetype i = 0; i < modello_.size(); ++i)
        modello_[i] = static_cast<char>(i % 256);
    successi_ = 0;
    tentativi_ = 0;
    sincronizza([this] { provaLink(); });
}

// Reads first and sends "R" only after a silence or a byte other than READY. The time limit is
// checked at those moments alone, so the wait may run past it by up to one read. With drena set,
// the bytes after READY are discarded until a full second of silence, so that old replies are not
// taken for the answer to the next command.
void ScaricatoreFlash::attendiReady(Passo dopo, bool drena) {
    auto inizio = std::make_shared<QElapsedTimer>();
    inizio->start();
    auto passo = std::make_shared<Gestore>();
    *passo = [this, inizio, dopo, drena, passo](int c) {
        if (c == Ready) {
            if (!drena) {
                dopo();
                return;
            }
            auto drenaggio = std::make_shared<Gestore>();
            *drenaggio = [this, dopo, drenaggio](int d) {
                if (d == Nessuna)
                    dopo();
                else
                    leggi(*drenaggio);
            };
            leggi(*drenaggio);
            return;
        }
        if (inizio->elapsed() >= opzioni_.attesaProntoMs) {
            opzioni_.messaggio(NonComunica);
            termina(false);
            return;
        }
        invia("R");
        leggi(*passo);
    };
    leggi(*passo);
}

void ScaricatoreFlash::sincronizza(Passo dopo) {
    attendiReady(std::move(dopo), true);
}

// Waits for READY with one reminder stage. Other bytes are skipped until the first silence; then a
// READY byte is sent to the terminal as a question. From there any other byte repeats the
// question, and a second silence ends the run as failed.
void ScaricatoreFlash::attendiPronto(Passo dopo) {
    auto prova = std::make_shared<Gestore>();
    *prova = [this, dopo, prova](int c) {
        if (c == Ready)
            dopo();
        else if (c == Nessuna)
            termina(false);
        else {
            opzioni_.traccia(QStringLiteral("->:READY?"));
            invia(QByteArray(1, char(Ready)));
            leggi(*prova);
        }
    };
    auto attesa = std::make_shared<Gestore>();
    *attesa = [this, dopo, attesa, prova](int c) {
        if (c == Ready) {
            dopo();
        } else if (c == Nessuna) {
            opzioni_.traccia(QStringLiteral("->:READY?"));
            invia(QByteArray(1, char(Ready)));
            leggi(*prova);
        } else {
            leggi(*attesa);
        }
    };
    leggi(*attesa);
}

void ScaricatoreFlash::provaLink() {
    ++tentativi_;
    // With passiTest 3 nine attempts are allowed and the tenth call gives up; a block size halved
    // down to 0 gives up too.
    if (tentativi_ > 2 * opzioni_.passiTest + 3 || dimensioneBlocco_ < 1) {
        const QString testo = QStringLiteral("The serial link is not affordable: too many errors!");
        mostra(testo);
        opzioni_.messaggio(testo);
        termina(false);
        return;
    }
    invia("T");
    inviaBlocchi(modello_);
    leggi([this](int c) {
        if (c == Ack) {
            ++successi_;
            // Successes must be consecutive, since any other reply sets the count back to 0. With
            // passiTest 3 the display goes 33%, 66%, then OK.
            if (successi_ >= opzioni_.passiTest) {
                mostra(QStringLiteral("Serial link is OK!"));
                sincronizza([this] { identifica(); });
                return;
            }
            mostra(QStringLiteral("Serial link test: ") +
                   QString::number(successi_ * 100 / opzioni_.passiTest) + QStringLiteral("% OK"));
            attendiPronto([this] { provaLink(); });
            return;
        }
        successi_ = 0;
        const auto errore = [this] {
            mostra(QStringLiteral("Error on the serial link; retrying..."));
            sincronizza([this] {
                dimensioneBlocco_ = dimezza(dimensioneBlocco_);
                provaLink();
            });
        };
        // A NACK synchronises and halves twice before the next attempt, so 256 becomes 64; another
        // unexpected byte halves once, to 128.
        if (c == Nack) {
            mostra(QStringLiteral("Error on the serial link; retrying..."));
            sincronizza([this, errore] {
                dimensioneBlocco_ = dimezza(dimensioneBlocco_);
                errore();
            });
            return;
        }
        if (c != Nessuna) {
            errore();
            return;
        }
        mostra(QStringLiteral("Timeout on the serial link; retrying..."));
        // After a silence the terminal gets one more second to answer this burst. Any byte leads
        // to a smaller block size and a new attempt, while a further silence ends the run.
        invia(QByteArray(100, 'R'));
        leggi([this](int d) {
            if (d == Nessuna) {
                opzioni_.messaggio(NonComunica);
                termina(false);
                return;
            }
            sincronizza([this] {
                dimensioneBlocco_ = dimezza(dimensioneBlocco_);
                provaLink();
            });
        });
    });
}

void ScaricatoreFlash::identifica() {
    mostra(QStringLiteral("Flash device identification..."));
    invia("D");
    // Two bytes are read in fixed order, maker then device. A silence arrives as -1 in either
    // place and so fails the comparison.
    leggi([this](int maker) {
        maker_ = maker;
        leggi([this](int device) {
            if (device == 210 && (maker_ == 4 || maker_ == 1)) {
                mostra(maker_ == 4 ? QStringLiteral("Device flash Fujitsu 29f160 identified ok")
                                   : QStringLiteral("Device flash AMD 29f160 identified ok"));
                attendiReady([this] { cancella(); }, false);
                return;
            }
            fallisci(QStringLiteral("Unable to identify flash id code!"));
        });
    });
}

void ScaricatoreFlash::cancella() {
    // The count is not reset between retries: erasures repeated after a programming or verify
    // error use up the same three, and the fourth call fails.
    if (++cancellazioni_ > 3) {
        fallisci(QStringLiteral("Too many flash erasure, cannot program flash!"));
        return;
    }
    mostra(QStringLiteral("Flash chip erasure is starting. Please wait: some seconds required"));
    invia("ERASE");
    risposte_ = 0;
    parola_.start();
    auto attesa = std::make_shared<Gestore>();
    *attesa = [this, attesa](int c) {
        ++risposte_;
        if (c == Nessuna) {
            termina(false);
        } else if (c == Wait) {
            if (parola_.elapsed() > 1000) {
                mostra(risposte_ % 2 == 0 ? QStringLiteral("ERASING") : QStringLiteral("erasing"));
                parola_.start();
                // Lets the window repaint during the long erase. No handler is registered at this
                // point, so bytes arriving here are only buffered until leggi below.
                QCoreApplication::processEvents();
                if (opzioni_.beep)
                    opzioni_.beep();
            }
            leggi(*attesa);
        } else if (c == Ack) {
            attendiPronto([this] {
                opzioni_.stato(QStringLiteral("Now programming"));
                // An erase clears the earlier blocks as well, so programming restarts from the
                // first byte and the percentage from 0.
                p_ = 1;
                ultimaPercentuale_ = 0;
                programmaBlocco();
            });
        } else {
            mostra(QStringLiteral("Vosko has not acknowledged the erase command; now I retry"));
            sincronizza([this] { cancella(); });
        }
    };
    leggi(*attesa);
}

void ScaricatoreFlash::programmaBlocco() {
    if (opzioni_.beep)
        opzioni_.beep();
    const qint64 fine = immagine_.fineImmagine();
    const qint64 o = p_ - 1;
    const qint64 l = std::min<qint64>(fine - p_, 8192);
    const QByteArray dati = immagine_.dati().mid(o, l);
    // The header is "P", a three-byte offset and a two-byte length: the second full block is sent
    // as 00 20 00 and 20 00. The data follow in pieces of the size the link test settled on, then
    // one byte with the XOR of all data bytes.
    invia("P" + grandeFine(o, 3) + grandeFine(l, 2));
    for (qsizetype da = 0; da < dati.size(); da += 1024)
        inviaBlocchi(dati.mid(da, 1024));
    quint8 x = 0;
    for (char c : dati)
        x ^= static_cast<quint8>(c);
    invia(QByteArray(1, static_cast<char>(x)));
    p_ += l;
    leggi([this, o, l](int c) {
        if (c == Nessuna) {
            fallisci(QStringLiteral("Timeout!!"));
            return;
        }
        if (c != Ack) {
            mostra(QStringLiteral("Nack received during flash program!"));
            cancella();
            return;
        }
        attendiPronto([this, o, l] {
            if (!opzioni_.verifica) {
                avanza(false);
                return;
            }
            // Keeps consegna and scadenza from tracing every byte read back; it must be cleared
            // again on each way out of the verification.
            verificando_ = true;
            invia("V" + grandeFine(o, 3) + grandeFine(l, 2));
            verifica(o, l, 0);
        });
    });
}

// Compares one byte per call. The next call only registers a handler and returns to the delivery
// loop, so the stack does not grow with the block length.
void ScaricatoreFlash::verifica(qint64 o, qint64 l, qint64 i) {
    if (i == l) {
        verificando_ = false;
        attendiPronto([this] { avanza(true); });
        return;
    }
    leggi([this, o, l, i](int c) {
        // The cast to unsigned is needed because received codes are 0 to 255: a stored E8 would
        // otherwise compare as a negative number. FF also stays distinct from Nessuna.
        if (c == Nessuna || c != static_cast<quint8>(immagine_.dati().at(o + i))) {
            mostra(c == Nessuna ? QStringLiteral("Timeout!!")
                                : QStringLiteral("Error verifying flash program!"));
            verificando_ = false;
            sincronizza([this] { cancella(); });
            return;
        }
        verifica(o, l, i + 1);
    });
}

void ScaricatoreFlash::avanza(bool verificato) {
    const qint64 fine = immagine_.fineImmagine();
    const int percentuale = static_cast<int>(p_ * 100 / fine);
    // Progress is shown only after a gain of at least ten points, which keeps the status box short
    // on large images.
    if (percentuale - ultimaPercentuale_ >= 10) {
        mostra(QString::number(percentuale) + (verificato ? QStringLiteral("% programmed and verified OK")
                                                          : QStringLiteral("% programmed OK")));
        ultimaPercentuale_ = percentuale;
    }
    // `Pausa100ms`: no events run.
    QThread::msleep(100);
    if (p_ < fine) {
        programmaBlocco();
        return;
    }
    mostra(QStringLiteral("100% programmed OK"));
    QThread::msleep(100);
    opzioni_.traccia(QStringLiteral("->:BOOT"));
    invia("B");
    attendiPronto([this] {
        mostra(QStringLiteral("Ram blanking procedure is starting. Please wait: some seconds required"));
        risposte_ = 0;
        // An invalid timer makes the first silence or WAIT show its text at once instead of after
        // a second.
        parola_.invalidate();
        blanking(0);
    });
}

void ScaricatoreFlash::blanking(int letti) {
    // Each byte or silence counts as one of 120 reads. When they run out the image is already
    // programmed, so the run still ends as successful and the operator is asked to switch off by
    // hand.
    if (letti >= 120) {
        opzioni_.messaggio(QStringLiteral("Please manually power off Vosko"));
        termina(true);
        return;
    }
    leggi([this, letti](int c) {
        if (c == Ready) {
            mostra(QStringLiteral("Switching off the Vosko"));
            invia("O");
            termina(true);
            return;
        }
        if ((c == Nessuna || c == Wait) && (!parola_.isValid() || parola_.elapsed() >= 1000)) {
            mostra(risposte_++ % 2 == 0 ? QStringLiteral("BLANKING") : QStringLiteral("blanking"));
            parola_.start();
            QCoreApplication::processEvents();
            if (opzioni_.beep)
                opzioni_.beep();
        }
        blanking(letti + 1);
    });
}

} // namespace tiv::collector
