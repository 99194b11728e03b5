/*
 * Answers the driver's own commands ahead of the request handler. comandiDriver chooses a routine
 * from the first two characters of field 0, runs it on a preset reply, empties the field to mark
 * the message as used and sends the reply. The "Y." command goes to a bridge that starts an
 * outside program, queues lines for it until it connects to a local socket, and sends what it
 * answers to the terminals. The BIOS routine closes and opens the driver's link, which it puts off
 * until reception is over.
 */
#include "collector/link/comandi.h"

#include "collector/link/archivi.h"
#include "collector/link/configurazione.h"
#include "collector/link/driverkemb.h"
#include "collector/link/errori.h"
#include "collector/link/numeri.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRandomGenerator>

namespace tiv::collector {

namespace {

const QString CRLF = QStringLiteral("\r\n");
constexpr char SOH = 1;
const QByteArray Righe = "---------------------";

QByteArray schermata(const char* stato, std::initializer_list<QByteArray> righe) {
    QByteArray s = stato;
    for (const QByteArray& r : righe)
        s += SOH + r;
    return s;
}

} // namespace

QByteArray schermataAggiornamento() {
    return schermata("1", {QByteArray(21, ' '), Righe, " Inizio aggiornamento", "      Bios Vosko     ",
                           "     NON SPEGNERE    ", Righe});
}

QByteArray schermataFileMancante() {
    return schermata("0", {Righe, "    Manca il file    ", "    aggiornamento    ", Righe});
}

int aggiornaBios(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio&, int terminale) {
    try {
        const QString bios = driver.gestSetupRda(QStringLiteral("BIOS"));
        if (bios.isEmpty() || !fileExist(driver.cartella(), bios)) {
            risposta = schermataFileMancante();
            return 2;
        }
        // Checked before anything is sent: the deferred function below indexes the table with this
        // number outside this try block.
        if (terminale < 0 || terminale >= NumeroTerminali)
            throw erroreDi(errore::IndiceFuoriIntervallo);
        driver.txKemb(terminale, schermataAggiornamento());
        // The screen must leave the port before closeKemb closes it. No port object exists until
        // openSer has made one.
        if (driver.porta())
            driver.porta()->waitDrained(5000);
        // An empty reply keeps comandiDriver from sending the preset one after the screen.
        risposta.clear();
        // closeKemb must not run under the reception that delivered this command; the terminal
        // number is copied because this call has returned by then.
        driver.eseguiFuoriRicezione([&driver, terminale] {
            driver.closeKemb();
            driver.openKemb(driver.fileConfigurazione);
            // Set last, since openKemb empties UltimoComando for the whole table.
            driver.statoTerminali[static_cast<size_t>(terminale)].UltimoComando = QStringLiteral("K.");
        });
        return 0;
    } catch (const Error&) {
        return 3;
    }
}

int testUpdateBios(DriverKemb& driver, int terminale, QString& nomeFileSource) {
    const QString source = driver.gestSetupRda(QStringLiteral("SOURCE"));
    if (source.isEmpty() || !fileExist(driver.cartella(), source + QStringLiteral(".H00"))) {
        nomeFileSource.clear();
        return 2;
    }
    nomeFileSource = source;
    driver.txKemb(terminale, schermataAggiornamento());
    if (driver.porta())
        driver.porta()->waitDrained(5000);
    return 1;
}

ComandiKemb::ComandiKemb(FinestraComandi& finestra, std::unique_ptr<FileBlocchi> file)
    : ricezione_(std::move(file))
    , debugger_(finestra) {}

bool ComandiKemb::comandiDriver(DriverKemb& driver, int terminale, CampiMessaggio& campi) {
    const QByteArray testa = campi[0].left(2);
    if (testa == "$.") {
        campi[0].clear();
        if (testUpdateBios)
            testUpdateBios(driver, terminale);
        return false;
    }
    if (testa == "&.") {
        campi[0].clear();
        return false;
    }
    const auto riceviFile = [this](DriverKemb& d, QByteArray& r, const CampiMessaggio& c, int t) {
        return ricezione_.riceviFile(d, r, c, t);
    };
    std::function<int(DriverKemb&, QByteArray&, const CampiMessaggio&, int)> routine;
    if (testa == "Z.")
        routine = inviaProgramma;
    else if (testa == "V." || testa == "v.")
        routine = riceviFile;
    else if (testa == "J.")
        routine = contaRecord;
    else if (testa == "X.")
        routine = trasferisciFile;
    else if (testa == "K.")
        routine = aggiornaBios;
    else if (testa == "W.")
        routine = trasferisciArchivio;
    else if (testa == "Y.")
        return debugger(driver, campi);
    else
        return true;
    // Loading a new program ends every other transfer of the terminal and drops its images.
    if (testa == "Z." && terminale >= 0 && terminale < NumeroTerminali &&
        senzaSpazi(driver.statoTerminali[static_cast<size_t>(terminale)].UltimoComando.testo()) !=
            QStringLiteral("Z."))
        azzeraTrasferimento(driver, terminale);
    // A routine that leaves this untouched answers with rispostaNulla, which openKemb sets to
    // character 22.
    QByteArray risposta = driver.rispostaNulla.toLatin1();
    const int codice = routine(driver, risposta, campi, terminale);
    // Code 1 is reported while field 0 still holds the command text; the reply below is not
    // affected by it.
    if (codice == 1)
        driver.sendMessage(QStringLiteral("*** Error: in Function:") + QString::fromLatin1(campi[0]) +
                           QStringLiteral("!!!") + CRLF);
    campi[0].clear();
    // "v." runs the same upload as "V." but sends no answer.
    if (testa != "v." && !risposta.isEmpty())
        driver.txKemb(terminale, risposta);
    return true;
}

bool ComandiKemb::debugger(DriverKemb& driver, CampiMessaggio& campi) {
    // comando throws before it changes the fields, so the request handler gets them as received.
    try {
        return debugger_.comando(driver, campi);
    } catch (const Error& e) {
        // No program to start: the message goes on to the request handler.
        driver.logErrore(DriverKemb::RoutineRicezione, e.number(), e.description());
        return true;
    }
}

PonteDebugger::PonteDebugger(FinestraComandi& finestra)
    : finestra_(finestra) {
    // Qt applies the option when listening starts, so it is set ahead of listen; it limits
    // connections to the user running the driver.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &PonteDebugger::connesso);
}

PonteDebugger::~PonteDebugger() {
    termina();
}

void PonteDebugger::termina() {
    if (debuggerAttivo_ != 0)
        sys::Processes::terminate(debuggerAttivo_);
}

bool PonteDebugger::comando(DriverKemb& driver, CampiMessaggio& campi) {
    // Kept because the debugger's commands arrive later, from the socket; the driver has to
    // outlive the bridge's use of it.
    driver_ = &driver;
    if (debuggerAttivo_ == 0) {
        const QString chiave = driver.gestSetupRda(QStringLiteral("DEBUGGER"));
        if (chiave.isEmpty())
            throw erroreDi(err::InvalidCall, QStringLiteral("DEBUGGER"));
        percorso_ = sys::programPath(driver.cartella(), chiave);
        if (!QFileInfo(percorso_).isFile())
            throw erroreDi(errore::FileNonTrovato, percorso_);
        // A start that gave no process leaves the server listening, and the next "Y." uses the
        // same name again.
        if (!server_.isListening()) {
            const QString nome = QStringLiteral("kembdrv-%1-%2")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QRandomGenerator::system()->generate(), 8, 16, QChar(u'0'));
            if (!server_.listen(nome))
                throw Error(err::FileAccess, server_.errorString());
        }
        // Started after the server listens, so the program can connect at once with the name it
        // receives.
        const qint64 pid = sys::Processes::start(percorso_, {server_.fullServerName()},
                                                 sys::Processes::Normal, false, -1, driver.cartella());
        if (pid == 0) {
            finestra_.messaggio(QStringLiteral("Debugger non avviato !!!"), 0);
            campi[0].clear();
            return true;
        }
        debuggerAttivo_ = pid;
        finestra_.impostaStato(QStringLiteral("DEBUGGER OK"));
        finestra_.mostraDebugger();
    }
    impostaAnswer(campi[1]);
    chiediComando();
    return false;
}

void PonteDebugger::impostaAnswer(const QByteArray& testo) {
    // An unchanged text is not sent. comandoDebugger empties the answer before it asks again, so
    // the same text counts as new after a command.
    if (testo == txtAnswer_)
        return;
    txtAnswer_ = testo;
    finestra_.impostaTxtAnswer(QString::fromLatin1(testo));
    invia("txtAnswer\t" + testo + '\n');
}

void PonteDebugger::chiediComando() {
    invia("debug?\n");
}

void PonteDebugger::invia(const QByteArray& riga) {
    // Without a connection the line waits in order; this also holds after a disconnection, for the
    // next program that connects.
    if (socket_ && socket_->state() == QLocalSocket::ConnectedState)
        socket_->write(riga);
    else
        inAttesa_ += riga;
}

void PonteDebugger::connesso() {
    while (QLocalSocket* s = server_.nextPendingConnection()) {
        // One debugger: a later connection takes the place of the first.
        if (socket_)
            socket_->deleteLater();
        socket_ = s;
        connect(s, &QLocalSocket::readyRead, this, &PonteDebugger::leggi);
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // exchange empties the queue as it hands it over, so a later connection does not get these
        // lines again.
        s->write(std::exchange(inAttesa_, {}));
    }
}

void PonteDebugger::leggi() {
    if (!socket_)
        return;
    letti_ += socket_->readAll();
    // A line may arrive in pieces: what follows the last line feed stays for the next read.
    for (qsizetype fine; (fine = letti_.indexOf('\n')) >= 0;) {
        const QByteArray riga = letti_.left(fine);
        letti_.remove(0, fine + 1);
        if (riga.startsWith("debug\t"))
            comandoDebugger(riga.mid(6));
    }
}

void PonteDebugger::comandoDebugger(const QByteArray& testo) {
    txtCmd_ = testo;
    finestra_.impostaTxtCmd(QString::fromLatin1(testo));
    const char primo = testo.isEmpty() ? 0 : testo[0];
    // Text "3ABC" sends "ABC" to terminal 3; "xABC" sends "ABC" to terminal 0.
    const int terminale = primo >= '0' && primo <= '9' ? primo - '0' : 0;
    if (driver_)
        driver_->txKemb(terminale, testo.mid(1));
    impostaAnswer({});
    chiediComando();
}

} // namespace tiv::collector
