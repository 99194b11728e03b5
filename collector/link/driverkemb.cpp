/*
 * Opens, reopens and closes the link to the terminals from what the configuration file says.
 * openKemb runs a fixed series of steps: lookup file, trace, times, framing mode, status table,
 * program files, then the port and the modem. A step that fails is logged by passo and the next
 * one goes on, while a refused or unavailable port ends the process through fatale. Because the
 * function that ends the process can be replaced, callers test terminato_ after it. closeKemb ends
 * a call, closes the port and keeps the port object for the next opening.
 */
#include "collector/link/driverkemb.h"

#include "collector/link/configurazione.h"
#include "collector/link/errori.h"
#include "collector/link/numeri.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace tiv::collector {

namespace {

const QString CRLF = QStringLiteral("\r\n");

QString carattere(int codice) {
    return QString(QChar(codice));
}

// The program file of a P key: its extension replaced by ".OB3", the search for the extension's "." starting
// two characters past the first ".." when the name holds one.
QString nomeOb3(const QString& nome) {
    // For "..\PROG.HEX" the search starts at 2 and finds the "." at 7, giving "..\PROG.OB3"; from
    // 0 it would cut at the leading dots.
    const qsizetype punti = nome.indexOf(QStringLiteral(".."));
    const qsizetype inizio = punti >= 0 ? punti + 2 : 0;
    const qsizetype punto = nome.indexOf(u'.', inizio);
    return (punto >= 0 ? nome.left(punto) : nome) + QStringLiteral(".OB3");
}

} // namespace

// The trace takes its clock from opzioni_, so that member has to be initialised first.
DriverKemb::DriverKemb(Opzioni opzioni, FinestraDriver& finestra)
    : opzioni_(std::move(opzioni))
    , finestra_(finestra)
    , traccia_(opzioni_.orologio ? opzioni_.orologio : orologioDiSistema()) {
    if (!opzioni_.orologio)
        opzioni_.orologio = orologioDiSistema();
    if (!opzioni_.porte)
        opzioni_.porte = serial::devicePorts();
    if (!opzioni_.avvia)
        opzioni_.avvia = [](const QString& programma) {
            sys::Processes::start(programma, {}, sys::Processes::Normal, false, -1,
                                  QFileInfo(programma).absolutePath());
        };
    if (!opzioni_.termina)
        opzioni_.termina = [](int codice) {
            // _exit runs no exit handlers and does not write out stdio buffers, so they are
            // flushed first.
            std::fflush(nullptr);
            ::_exit(codice);
        };
    opzioni_.cartella = sys::installationFolder(opzioni_.cartella);
    interCaracterTimer.setInterval(1000);
    // The link's times are kept to the millisecond (a coarse timer may fire 5% early).
    interCaracterTimer.setTimerType(Qt::PreciseTimer);
    pollingTimer.setTimerType(Qt::PreciseTimer);
    connect(&pollingTimer, &QTimer::timeout, this, &DriverKemb::tickPolling);
    connect(&interCaracterTimer, &QTimer::timeout, this, &DriverKemb::timeoutInterCarattere);
    lineeTimer.setInterval(100);
    connect(&lineeTimer, &QTimer::timeout, this, &DriverKemb::controllaLinee);
}

DriverKemb::~DriverKemb() = default;

void DriverKemb::carica() {
    fineRiga = CRLF;
    if (fileConfigurazione.isEmpty())
        fileConfigurazione = QStringLiteral("Config.rda");
    interCaracterTimer.start(1000);
    openKemb(fileConfigurazione);
    // termina may have been replaced by a function that returns, so the flag decides whether the
    // status is shown.
    if (terminato_)
        return;
    finestra_.impostaStato(QStringLiteral("Vosko :OK"));
}

QString DriverKemb::gestSetupRda(const QString& chiave) const {
    // A lookup depends on fileUsato, which openKemb sets before its first step.
    return collector::gestSetupRda(sys::resolvePath(opzioni_.cartella, fileUsato), chiave);
}

void DriverKemb::logErrore(const QString& routine, int numero, const QString& descrizione) const {
    collector::logErrore(opzioni_.cartella, opzioni_.orologio(), routine, numero, descrizione);
}

void DriverKemb::scriviLog(const QString& messaggio, const QString& dettaglio,
                           const QString& dettaglio2) const {
    collector::scriviLog(opzioni_.cartella, opzioni_.orologio(), messaggio, dettaglio, dettaglio2);
}

void DriverKemb::sendMessage(const QString& messaggio) {
    traccia_.sendMessage(messaggio);
}

void DriverKemb::passo(const std::function<void()>& f) {
    // An assignment inside a failed step does not happen, so its variable keeps the earlier value;
    // other exception types pass through.
    try {
        f();
    } catch (const Error& e) {
        logErrore(RoutineApertura, e.number(), e.description());
    }
}

void DriverKemb::interruttoreTraccia() {
    // A switch, not a setter: a call with the trace open closes it, the next opens it.
    if (traccia_.handle() != 0) {
        traccia_.chiudi();
        finestra_.impostaPulsanteLog(QStringLiteral("LOG ON"));
        finestra_.impostaStato(QStringLiteral("Traccia non attiva"));
        return;
    }
    QString nome = gestSetupRda(QStringLiteral("LOG"));
    if (nome.isEmpty())
        nome = QStringLiteral("NULL");
    traccia_.apri(sys::resolvePath(opzioni_.cartella, nome));
    finestra_.impostaPulsanteLog(QStringLiteral("LOG OFF"));
    finestra_.impostaStato(QStringLiteral("Traccia ATTIVATA"));
}

void DriverKemb::fatale(int codice) {
    terminato_ = true;
    opzioni_.termina(codice);
}

void DriverKemb::fileProgramma(const QString& valore) {
    // "3-7:PROG.HEX" gives terminals 3 to 7 and PROG.OB3; "3:PROG.HEX" has no hyphen, so terminal
    // 3 is both first and last.
    const qint16 primo = intero16(numeroIniziale(valore));
    const qsizetype trattino = valore.indexOf(u'-');
    const qint16 ultimo =
        trattino >= 0 ? intero16(numeroIniziale(QStringView(valore).mid(trattino + 1))) : primo;
    const qsizetype duepunti = valore.indexOf(u':');
    const QString nome = nomeOb3(duepunti >= 0 ? senzaSpazi(valore.mid(duepunti + 1)) : valore);
    const QString intervallo =
        u'[' + numeroConSegno(primo) + QStringLiteral(" ..") + numeroConSegno(ultimo) + u']';
    if (fileExist(opzioni_.cartella, nome)) {
        // The int counter can pass a last value of 32767 and end. Every number has its own step,
        // so one outside the table is logged and the others are still set; a last number below the
        // first sets none.
        for (int t = primo; t <= ultimo; ++t)
            passo([&] {
                if (t < 0 || t >= NumeroTerminali)
                    throw erroreDi(errore::IndiceFuoriIntervallo);
                statoTerminali[static_cast<size_t>(t)].FileProgramma = nome;
            });
        passo([&] {
            sendMessage(QStringLiteral("File: [") + nome + QStringLiteral("] found. Terminals ") +
                        intervallo + QStringLiteral(" can be updated.") + CRLF);
        });
    } else {
        passo([&] {
            sendMessage(QStringLiteral("*** ATTENTION: File [") + nome +
                        QStringLiteral("] NOT FOUND !!!  Terminals: ") + intervallo +
                        QStringLiteral(" CANNOT be updated !!. ***") + CRLF);
        });
    }
}

void DriverKemb::openKemb(const QString& nomeFile) {
    // 1. The name of every lookup; the program folder the working folder.
    fileUsato = nomeFile;
    passo([&] {
        if (!QDir::setCurrent(opzioni_.cartella))
            throw erroreDi(errore::PercorsoNonTrovato, opzioni_.cartella);
    });
    // 2. The trace off.
    passo([&] {
        if (traccia_.handle() > 0)
            traccia_.chiudi();
    });
    traccia_.segnaApertura();
    passo([&] { interruttoreTraccia(); });
    // 3. The times and the ring program.
    const auto numero = [&](const char* chiave) {
        return numeroIniziale(gestSetupRda(QLatin1String(chiave)));
    };
    passo([&] { secondiOnline = intero16(numero("ONLINE")); });
    passo([&] { tempoInterCarattere = intero16(numero("ICT")); });
    // The floor for the configured value; openSer replaces it with 300 when modoStx is above 1.
    if (tempoInterCarattere < 1000)
        tempoInterCarattere = 1000;
    passo([&] { tempoPolling = intero16(numero("TimePolling")); });
    // An interval of 0 would make the polling timer fire continuously, so 0 becomes 5
    // milliseconds.
    if (tempoPolling == 0)
        tempoPolling = 5;
    passo([&] { tempoNuovoPolling = intero16(numero("TimeNewPolling")); });
    if (tempoNuovoPolling == 0)
        tempoNuovoPolling = 5;
    passo([&] { tempoRipetiPolling = intero16(numero("TimeRePolling")); });
    if (tempoRipetiPolling == 0)
        tempoRipetiPolling = 5;
    passo([&] { ritardoTx = intero32(numero("InterCharTxDelay")); });
    passo([&] { saltaTerminale = intero16(numero("SkipTerminal")); });
    passo([&] { programmaRing = gestSetupRda(QStringLiteral("NomeFileBatchRing")); });
    // 4. The trace on when the configuration asks for it.
    passo([&] {
        if (numero("ActiveKembLog") > 0)
            interruttoreTraccia();
    });
    // 5. The modem test period.
    QString trstModem;
    passo([&] { trstModem = gestSetupRda(QStringLiteral("TRSTMODEM")); });
    // The key is in seconds and the period in milliseconds: 2.5 gives 2500, no value gives 3000.
    passo(
        [&] { periodoTestModem = trstModem.isEmpty() ? 3000 : intero32(numeroIniziale(trstModem) * 1000); });
    // 6. The framing mode and the polling timer.
    passo([&] { modoStx = intero16(numero("STX")); });
    passo([&] {
        // Modes below 3 do not poll. modoStx must be known before openSer, which derives the RTS
        // line, the receive state and the intercharacter time from it.
        if (modoStx < 3) {
            pollingTimer.stop();
        } else {
            pollingTimer.setInterval(tempoPolling);
            pollingTimer.start();
        }
    });
    // 7. The banner.
    passo([&] { sendMessage(QStringLiteral("Startup Driver KEMBNET Version Lite--") + CRLF); });
    passo([&] {
        const QDateTime adesso = opzioni_.orologio();
        sendMessage(QStringLiteral("Open at: ") + adesso.toString(QStringLiteral("HH:mm:ss")) +
                    QStringLiteral(" --- ") + adesso.toString(QStringLiteral("MM-dd-yyyy")) + CRLF);
    });
    // 8. The status file.
    passo([&] {
        if (fileExist(opzioni_.cartella, QStringLiteral("KEMBSTS.TMP")))
            sendMessage(QStringLiteral("Building status File...") + CRLF);
        else
            sendMessage(QStringLiteral("Access   status File...") + CRLF);
    });
    // 9. The status table, but for the archives' flags.
    for (StatoTerminale& t : statoTerminali) {
        // Emptied before step 10 fills FileProgramma again, so a P key that has gone leaves no old
        // program behind.
        t.UltimoComando = QString();
        t.FileCorrente = QString();
        t.FileProgramma = QString();
        t.LunghezzaRecord = 0;
        t.PosizioneImmagine = 0;
    }
    // 10. The terminals' program files.
    for (int n = 0; n <= 4; ++n) {
        // Declared inside the loop, so a failed lookup counts as a missing key. The first gap ends
        // the search: without P2, P3 and P4 are not read.
        QString valore;
        passo([&] { valore = senzaSpazi(gestSetupRda(QStringLiteral("P%1").arg(n))); });
        if (valore.isEmpty())
            break;
        passo([&] { fileProgramma(valore); });
    }
    // 11. The serial port, when there is one.
    QString com;
    passo([&] { com = gestSetupRda(QStringLiteral("COM")); });
    if (com.isEmpty()) {
        passo([&] { sendMessage(QStringLiteral("Serial port NOT USED")); });
        return;
    }
    // 12. Its setting checked.
    passo([&] { sendMessage(QStringLiteral("Opening serial port:") + com); });
    // False until the check accepts the text: an error thrown by it, for one comma alone, is
    // logged and refuses the port too.
    bool valida = false;
    passo([&] { valida = verificaImpostazioniCOM(com); });
    if (!valida) {
        finestra_.messaggio(
            QStringLiteral("Serial port ERROR ! Values:") + com + QStringLiteral("are not allowed !!!"), 16);
        finestra_.scarica();
        const QString testDev = sys::resolvePath(opzioni_.cartella, QStringLiteral("TestDev"));
        if (QFileInfo(testDev).isFile())
            opzioni_.avvia(testDev);
        fatale(1);
        // Needed when termina returns; otherwise the steps below would open the refused port.
        return;
    }
    // 13. The port opened.
    passo([&] {
        // "1,9600,N,8,1" gives port 1 and the settings "9600,N,8,1"; the check above has made sure
        // of the comma.
        portaSeriale = intero16(numeroIniziale(com));
        const qsizetype virgola = com.indexOf(u',');
        impostazioniSeriale = senzaSpazi(com.mid(virgola + 1));
        openSer(portaSeriale, impostazioniSeriale);
    });
    // openSer reports an unavailable port through fatale, not by an exception, so the flag tells
    // the outcome.
    if (terminato_)
        return;
    passo([&] { sendMessage(QStringLiteral("....SERIAL PORT OK") + CRLF); });
    // 14. The modem.
    passo([&] {
        finestra_.svuotaRispostaModem();
        ultimaRispostaModem.clear();
        stringaInit = gestSetupRda(QStringLiteral("INIT"));
    });
    passo([&] {
        // An INIT text means a modem is used; inviaReset and closeKemb test the same string.
        if (!stringaInit.isEmpty()) {
            modemTimeOutTimer.start(100);
            if (modem_)
                modem_->aperturaModem(*this);
            finestra_.impostaModem(true);
        } else {
            modemTimeOutTimer.stop();
            finestra_.impostaModem(false);
        }
    });
    // 15. The reply and escape bytes.
    sepCampi = carattere(1);
    rispostaOK = carattere(24);
    rispostaNAK = carattere(21);
    rispostaNulla = carattere(22);
    // These three equal the escape bytes 16, 20 and 18 of codifica.h and must change together with
    // them.
    escControllo = carattere(16);
    escAlto = carattere(20);
    escEsteso = carattere(18);
    // 16. "&Program".
    passo([&] { finestra_.abilitaProgram(numero("PROGRAM") > 0); });
    // 17.
    interCaracterTimer.stop();
}

void DriverKemb::openSer(int numeroPorta, const QString& impostazioni) {
    if (numeroPorta == 0)
        return;
    // The settings are taken before the port opens: a text the port cannot take goes to the caller.
    serial::parseSettings(impostazioni);
    try {
        // Made once and kept over closings, so collegaPorta runs one time for the port object.
        if (!porta_) {
            porta_ = opzioni_.porte();
            collegaPorta();
        }
        porta_->open(numeroPorta, impostazioni);
        erroreMostrato_ = false;
        riaperturaFallita_ = false;
        try {
            porta_->setRts(modoStx <= 2);
        } catch (const Error& e) {
            // A port without modem lines (a pseudo-terminal, many USB adapters) is still a port.
            logErrore(RoutineApertura, e.number(), e.description());
        }
        // Replaces the floor of 1000 from openKemb; the timer below takes whichever value applies.
        if (modoStx > 1)
            tempoInterCarattere = 300;
        interCaracterTimer.setInterval(tempoInterCarattere);
        interCaracterTimer.stop();
        statoRicezione = modoStx > 1 ? 10 : 0;
        // Bytes, queued messages and a half-built message from before the opening are dropped, so
        // they cannot mix into the first new frame.
        porta_->readAll();
        svuotaCoda();
        messaggioInAssemblaggio.clear();
        // Read before the 100 millisecond timer starts, so linee_ holds a current state at its
        // first tick.
        linee_ = porta_->pinLines();
        lineeTimer.start();
        finestra_.impostaComSetting(QStringLiteral("COM%1:").arg(numeroPorta) + impostazioni +
                                    QStringLiteral(" STX=") + QString::number(modoStx));
    } catch (const Error&) {
        // Reached for an error from open and from the steps after it, RTS excepted; all of them
        // end the driver.
        finestra_.messaggio(
            QStringLiteral(" ** ATTENZIONE  ** \rErrore all'avvio del programma\rPorta seriale N:") +
                QString::number(numeroPorta) +
                QStringLiteral("\r già utilizzata da un'altra applicazione !!"),
            0);
        finestra_.scarica();
        fatale(1);
    }
}

void DriverKemb::closeSer() {
    // Stopped along with the port, so that controllaLinee is not called while it is closed.
    lineeTimer.stop();
    riaperturaFallita_ = false;
    if (porta_) {
        porta_->close();
        try {
            porta_->setRts(false);
        } catch (const Error&) {
        }
        try {
            porta_->setDtr(false);
        } catch (const Error&) {
        }
    }
    finestra_.impostaComSetting(QString());
}

void DriverKemb::inviaReset() {
    finestra_.impostaStato(QStringLiteral("SEND RESET"));
    inviaTrama(QByteArrayLiteral("/RESET"));
    if (!stringaInit.isEmpty() && modem_) {
        // With a modem in use it is checked first and then initialised again, after the reset
        // frame has been handed over.
        modem_->checkModem(*this);
        modem_->initModem(*this);
    }
}

void DriverKemb::closeKemb() {
    // A call in progress ends with the modem's tick (its test drops DTR) before the port closes.
    if (!stringaInit.isEmpty()) {
        secondiChiamata = 0;
        if (modem_)
            modem_->modemTimeOutTimer(*this);
    }
    closeSer();
    // The port is already closed here; a trace that cannot be written is logged and does not stop
    // the closing.
    try {
        sendMessage(QStringLiteral("DRIVER EXIT: Comunication with KEMB devices stopped!") + CRLF);
    } catch (const Error& e) {
        logErrore(QStringLiteral("KembDrvLite:CloseKemb"), e.number(), e.description());
    }
}

} // namespace tiv::collector
