/*
 * Downloads one file at a time into temp/ over a socket on which it speaks HTTP itself, directly
 * or through a proxy, with TLS when the address asks for it. `fase_` records the step reached:
 * Connessione, Tunnel and Handshake where needed, Intestazione, Corpo, then Inattivo again.
 * Arriving data fills the file, but Timer_Seconde is what notices that a body is whole and calls
 * completa, which leads to PassoCompletamento and the window's next step. Failures and the user's
 * stop go through abbandona, which deletes the partial file.
 */
#include "updater/download/clientscaricamento.h"

#include "platform/sys/paths.h"
#include "updater/download/formati.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <cmath>
#include <unistd.h>

namespace tiv::updater {

namespace {

// The platform's message box flags used here.
constexpr int OkOnly = 0;
constexpr int Exclamation = 48;

// Bounds what `ricevuto_` gathers while the blank line that ends a header has not come.
constexpr qsizetype intestazioneMassima = 16 * 1024;
constexpr qint64 lunghezzaMassima = 2147483647;

const QByteArray fineIntestazione("\r\n\r\n");

// "host:porta" split; the port is `predefinita` when none is given. A text after ":" that is no port stays in
// the host, so that the connection fails on it as on any unknown host.
std::pair<QString, quint16> hostEPorta(const QString& testo, quint16 predefinita) {
    // With 80 as the default, "srv:8080" gives "srv" and 8080, while "srv:0" stays whole as the
    // host, with port 80.
    const qsizetype due = testo.lastIndexOf(QLatin1Char(':'));
    if (due >= 0) {
        bool ok = false;
        const uint porta = testo.mid(due + 1).toUInt(&ok);
        if (ok && porta >= 1 && porta <= 65535)
            return {testo.left(due), quint16(porta)};
    }
    return {testo, predefinita};
}

// The header's status line and its fields (names in upper case, the first of each name kept).
struct Intestazione {
    // The fields are kept in the order received, repeated ones included; campo stops at the first
    // match, so the first value counts.
    QByteArray stato;
    QList<std::pair<QByteArray, QByteArray>> campi;

    explicit Intestazione(const QByteArray& testo) {
        const QList<QByteArray> righe = testo.split('\n');
        for (qsizetype i = 0; i < righe.size(); ++i) {
            const QByteArray riga = righe[i].endsWith('\r') ? righe[i].chopped(1) : righe[i];
            if (i == 0) {
                stato = riga;
                continue;
            }
            const qsizetype due = riga.indexOf(':');
            // A line with no ":" or with an empty name is dropped. Names are stored in upper case,
            // so campo must be asked in upper case.
            if (due > 0)
                campi.append({riga.left(due).trimmed().toUpper(), riga.mid(due + 1).trimmed()});
        }
    }
    // The pointer leads into `campi` and is good while this Intestazione lives; null means the
    // field is absent.
    const QByteArray* campo(const char* nome) const {
        for (const auto& [chiave, valore] : campi)
            if (chiave == nome)
                return &valore;
        return nullptr;
    }
    // "HTTP/1.0 <codice>" or "HTTP/1.1 <codice>", followed by a blank or nothing.
    bool codice(const char* numero) const {
        for (const char* versione : {"HTTP/1.0 ", "HTTP/1.1 "}) {
            const QByteArray inizio = QByteArray(versione) + numero;
            // The blank or the end after the code keeps "200" from matching a status such as
            // "2001".
            if (stato == inizio || stato.startsWith(inizio + ' '))
                return true;
        }
        return false;
    }
};

QString testoRisposta(const QByteArray& stato) {
    return QStringLiteral("Scaricamento non riuscito: il server ha risposto ") + QString::fromLatin1(stato);
}

QString nonValida(const char* motivo) {
    return QStringLiteral("Risposta del server non valida: ") + QLatin1String(motivo);
}

// A path of the update list that stays inside the installation: no ".." component, no "/".
bool percorsoDellaLista(const QString& relativo) {
    if (relativo.contains(QLatin1Char('/')))
        return false;
    // Whole components are compared, so a name like "a..b" passes.
    for (const QString& parte : relativo.split(QLatin1Char('\\')))
        if (parte == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

ClientScaricamento::ClientScaricamento(FinestraScaricamento& finestra, std::shared_ptr<Orologio> orologio,
                                       ImpostazioniClient impostazioni, QObject* parent)
    : QObject(parent)
    , LimiteSecondi(impostazioni.LimiteSecondi)
    , finestra_(finestra)
    , orologio_(std::move(orologio))
    , autoritàAggiunte_(impostazioni.autoritàAggiunte)
    , socket_(new QSslSocket(this)) {
    // The client speaks to the proxy itself, with its own CONNECT or full address; a proxy set for
    // the whole application would otherwise come in between.
    socket_->setProxy(QNetworkProxy::NoProxy);
    if (!autoritàAggiunte_.isEmpty()) {
        // The added authorities join the default ones rather than replace them.
        QSslConfiguration configurazione = QSslConfiguration::defaultConfiguration();
        configurazione.addCaCertificates(autoritàAggiunte_);
        socket_->setSslConfiguration(configurazione);
    }
    // Timers given by the caller are used without taking ownership; those made here belong to this
    // object.
    timerPercent_ = impostazioni.Timer_Percent ? impostazioni.Timer_Percent : new QTimer(this);
    timerSeconde_ = impostazioni.Timer_Seconde ? impostazioni.Timer_Seconde : new QTimer(this);
    timerPercent_->setInterval(impostazioni.intervalloPercentMs);
    timerSeconde_->setInterval(impostazioni.intervalloSecondeMs);
    connect(timerPercent_, &QTimer::timeout, this, &ClientScaricamento::Timer_Percent);
    connect(timerSeconde_, &QTimer::timeout, this, &ClientScaricamento::Timer_Seconde);
    connect(socket_, &QSslSocket::connected, this, &ClientScaricamento::connesso);
    connect(socket_, &QSslSocket::encrypted, this, &ClientScaricamento::inviaRichiesta);
    connect(socket_, &QSslSocket::readyRead, this, &ClientScaricamento::datiArrivati);
    connect(socket_, &QSslSocket::errorOccurred, this, &ClientScaricamento::erroreSocket);
}

ClientScaricamento::~ClientScaricamento() {
    // The socket is a child that the QObject base deletes after this class's members are gone, so
    // it is closed here while they still exist.
    socket_->abort();
}

void ClientScaricamento::CmdScaricaFile_Click() {
    finestra_.etichetta(Etichetta::lblTaille, QString(), false);
    finestra_.etichetta(Etichetta::lblRecu, QString(), false);
    const QString url = finestra_.TextUrl();
    if (url.trimmed().isEmpty()) {
        finestra_.messaggio(QStringLiteral("Non inserito l'indirizzo Url!!!"), OkOnly);
        return;
    }
    // Extract_URL works on a copy; the scheme test and the file name below still need the address
    // as typed.
    QString copia = url;
    HostUrl = Extract_URL(copia, PercorsoUrl);
    if (HostUrl.isEmpty() && PercorsoUrl.isEmpty()) {
        finestra_.messaggio(QStringLiteral("Problema con l'indirizzo Immesso."), OkOnly);
        return;
    }
    Https = url.trimmed().startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    // The name from the address is put after the folder as it is: it holds no "/", so it stays in the folder.
    NomeFile = sys::resolvePath(finestra_.PercorsoInstallazione(), QStringLiteral("temp")) +
               QLatin1Char('/') + NomeFileDaUrl(url) + QStringLiteral(".html");
    const QFileInfo vecchio(NomeFile);
    if (vecchio.isFile() && vecchio.size() > 0)
        QFile::remove(NomeFile);
    ApriConnessione();
    finestra_.Picture1(QImage());
}

// Starts a download from a clean state: what an earlier one left in the socket, file, buffer and
// counters is cleared before the phase changes, since the socket handlers act on these values.
void ClientScaricamento::ApriConnessione() {
    socket_->abort();
    file_.close();
    ricevuto_.clear();
    IntestazioneRicevuta = false;
    TickSenzaDati = 0;
    PosizioneFile = 0;
    DimensioneTotale = 0;
    // The proxy values are read once here, and `proxy_` then holds for the whole download even if
    // the settings change meanwhile.
    const ValoriProxy proxy = finestra_.proxy();
    proxy_ = proxy.UsaProxy;
    const quint16 portaServer = Https ? 443 : 80;
    if (proxy_) {
        hostConnessione_ = proxy.IndirizzoProxy.trimmed();
        portaConnessione_ = proxy.PortaProxy;
    } else {
        std::tie(hostConnessione_, portaConnessione_) = hostEPorta(HostUrl, portaServer);
    }
    finestra_.pulsanti(false, true);
    // The timers start before the connection, so the stall limit also covers connecting, the
    // tunnel, the handshake and the wait for the header.
    timerSeconde_->start();
    timerPercent_->start();
    Ore = Minuti = Secondi = 0;
    // Set before connectToHost, because connesso and erroreSocket ignore signals that find the
    // wrong phase.
    fase_ = Fase::Connessione;
    socket_->connectToHost(hostConnessione_, portaConnessione_);
}

// Chooses the next step: a tunnel request for HTTPS through a proxy, TLS at once for direct HTTPS,
// or the request itself for plain HTTP. After TLS the request is sent by the socket's encrypted
// signal.
void ClientScaricamento::connesso() {
    if (fase_ != Fase::Connessione)
        return;
    if (Https && proxy_) {
        const auto [host, porta] = hostEPorta(HostUrl.trimmed(), 443);
        // For "srv" the proxy is asked for "CONNECT srv:443". TLS waits until leggiTunnel has seen
        // its consent.
        const QByteArray destinazione = (host + QLatin1Char(':') + QString::number(porta)).toLatin1();
        fase_ = Fase::Tunnel;
        socket_->write("CONNECT " + destinazione + " HTTP/1.1\r\nHost: " + destinazione + "\r\n\r\n");
    } else if (Https) {
        fase_ = Fase::Handshake;
        // The connection was opened as plain TCP, so the name the certificate must carry is given
        // before encryption starts.
        socket_->setPeerVerifyName(hostConnessione_);
        socket_->startClientEncryption();
    } else {
        inviaRichiesta();
    }
}

void ClientScaricamento::inviaRichiesta() {
    IntestazioneRicevuta = false;
    // A plain HTTP proxy needs the full address to know where to forward the request; a server
    // reached directly needs just the path.
    const QString riga =
        proxy_ ? QStringLiteral("GET http://") + HostUrl + PercorsoUrl + QStringLiteral(" HTTP/1.1")
               : QStringLiteral("GET ") + PercorsoUrl + QStringLiteral(" HTTP/1.1");
    // The range from byte 0 asks for the whole file, so the answer may be 200 or 206, and
    // rispostaNonValida accepts both. With keep-alive the server need not close after the body, so
    // the end is known from the announced length.
    const QString richiesta =
        riga +
        QStringLiteral("\r\n"
                       "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                       "Accept-Language: it\r\n"
                       "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)\r\n"
                       "Range: bytes=0-\r\n"
                       "Host: ") +
        (proxy_ ? HostUrl.trimmed() : HostUrl) +
        QStringLiteral("\r\n"
                       "Connection: Keep-Alive\r\n"
                       "\r\n");
    // The phase changes before the write, so the answer is gathered as a header.
    fase_ = Fase::Intestazione;
    socket_->write(richiesta.toLatin1());
}

void ClientScaricamento::datiArrivati() {
    // Data in whatever phase restarts the stall count kept by Timer_Seconde.
    TickSenzaDati = 0;
    if (fase_ == Fase::Corpo) {
        // The body goes from the socket to the file through one buffer, without a copy per packet.
        if (bloccoCorpo_.isEmpty())
            bloccoCorpo_.resize(256 * 1024);
        qint64 letti = 0;
        // The phase is tested again on each round because scrivi may fail and call abbandona,
        // which sets it to Inattivo.
        while (fase_ == Fase::Corpo && (letti = socket_->read(bloccoCorpo_.data(), bloccoCorpo_.size())) > 0)
            scrivi(bloccoCorpo_.constData(), letti);
        return;
    }
    // Outside the tunnel and header phases these bytes are read and dropped.
    const QByteArray dati = socket_->readAll();
    if (fase_ == Fase::Tunnel || fase_ == Fase::Intestazione) {
        ricevuto_.append(dati);
        if (fase_ == Fase::Tunnel)
            leggiTunnel();
        else
            leggiIntestazione();
    }
}

// Gives the position of the blank line that ends the header, or -1. The -1 stands both for "wait
// for more" and for a download just abandoned, so callers simply return. The limit includes the
// four closing bytes: a blank line at 16380 is accepted, at 16381 refused.
qsizetype ClientScaricamento::intestazioneIntera() {
    const qsizetype fine = ricevuto_.indexOf(fineIntestazione);
    if (fine >= 0 && fine + fineIntestazione.size() <= intestazioneMassima)
        return fine;
    if (fine >= 0 || ricevuto_.size() > intestazioneMassima)
        abbandona(nonValida("intestazione troppo lunga"), Exclamation);
    return -1;
}

void ClientScaricamento::leggiTunnel() {
    const qsizetype fine = intestazioneIntera();
    if (fine < 0)
        return;
    const Intestazione risposta(ricevuto_.left(fine));
    // Emptied so that the server's own header, gathered in the same buffer later, starts at its
    // first byte.
    ricevuto_.clear();
    if (!risposta.codice("200")) {
        abbandona(testoRisposta(risposta.stato), Exclamation);
        return;
    }
    fase_ = Fase::Handshake;
    // The socket is connected to the proxy, but the certificate comes from the server behind it,
    // so the server's name is the one to verify.
    socket_->setPeerVerifyName(hostEPorta(HostUrl.trimmed(), 443).first);
    socket_->startClientEncryption();
}

// Gives an empty text for an acceptable answer and then sets DimensioneTotale; otherwise gives the
// message for the user and leaves the size alone.
QString ClientScaricamento::rispostaNonValida(const QByteArray& testo) {
    const Intestazione risposta(testo);
    const bool parziale = risposta.codice("206");
    if (!parziale && !risposta.codice("200"))
        return testoRisposta(risposta.stato);
    // The body is written to the file just as it arrives, so chunk marks would end up inside it.
    if (const QByteArray* trasferimento = risposta.campo("TRANSFER-ENCODING");
        trasferimento && trasferimento->toLower().contains("chunked"))
        return nonValida("trasferimento a blocchi non gestito");
    // Without a length neither the end of the body nor a cut transfer could be recognised.
    const QByteArray* lunghezza = risposta.campo("CONTENT-LENGTH");
    if (!lunghezza)
        return nonValida("lunghezza mancante");
    // Ten digits are enough for 2147483647 and cannot overflow toLongLong. Signs and blanks are
    // refused by the digit loop, and "2147483648" by the maximum below.
    bool ok = !lunghezza->isEmpty() && lunghezza->size() <= 10;
    for (const char c : *lunghezza)
        ok = ok && c >= '0' && c <= '9';
    const qint64 n = ok ? lunghezza->toLongLong() : -1;
    if (n < 0 || n > lunghezzaMassima)
        return nonValida("lunghezza non valida");
    // A partial answer is taken when it covers the whole file: for a length of 500 the range must
    // read exactly "bytes 0-499/500". An empty file has no such range.
    if (parziale) {
        const QByteArray* intervallo = risposta.campo("CONTENT-RANGE");
        const QByteArray atteso = "bytes 0-" + QByteArray::number(n - 1) + '/' + QByteArray::number(n);
        if (n == 0 || !intervallo || *intervallo != atteso)
            return testoRisposta(risposta.stato);
    }
    DimensioneTotale = n;
    return {};
}

void ClientScaricamento::leggiIntestazione() {
    const qsizetype fine = intestazioneIntera();
    if (fine < 0)
        return;
    // The packet that ends the header may already carry the start of the body; it is saved before
    // `ricevuto_` is cleared and written once the file is open.
    const QByteArray corpo = ricevuto_.mid(fine + fineIntestazione.size());
    DimensioneTotale = 0;
    const QString errore = rispostaNonValida(ricevuto_.left(fine));
    ricevuto_.clear();
    if (!errore.isEmpty()) {
        abbandona(errore, Exclamation);
        return;
    }
    // PosizioneFile is the position from 1 of the next byte to write, so the bytes received are
    // PosizioneFile - 1: a file of 500 bytes is whole at 501.
    PosizioneFile = 1;
    finestra_.etichetta(Etichetta::lblTaille, FormattaDimensione(DimensioneTotale), false);
    IntestazioneRicevuta = true;
    OraInizio = orologio_->millisecondi();
    ByteUltimoSecondo = 0;
    fase_ = Fase::Corpo;
    file_.setFileName(NomeFile);
    // The file is opened after the header has been accepted, so an error page is never written as
    // the download.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        abbandona(QStringLiteral("Impossibile scrivere il file ") + NomeFile, Exclamation);
        return;
    }
    // No data will follow an empty body, and Timer_Seconde tests for the end when the size is
    // above 0, so completion is called here.
    if (DimensioneTotale == 0) {
        completa();
        return;
    }
    if (!corpo.isEmpty())
        scrivi(corpo.constData(), corpo.size());
}

void ClientScaricamento::scrivi(const char* dati, qint64 lunghezza) {
    // Only the announced bytes: what a server sends after them is no part of the file.
    const qint64 quanti = std::min(lunghezza, DimensioneTotale - (PosizioneFile - 1));
    if (quanti <= 0)
        return;
    // A short write, as on a full disk, counts as a failure, since the position would no longer
    // agree with the file.
    if (file_.write(dati, quanti) != quanti) {
        abbandona(QStringLiteral("Impossibile scrivere il file ") + NomeFile, Exclamation);
        return;
    }
    // Reaching the full length triggers nothing here; the next tick of Timer_Seconde sees it.
    PosizioneFile += quanti;
    ByteUltimoSecondo += quanti;
}

void ClientScaricamento::erroreSocket() {
    // After a finished or abandoned download a late socket error has nothing left to report.
    if (fase_ == Fase::Inattivo)
        return;
    const QAbstractSocket::SocketError errore = socket_->error();
    if (errore == QAbstractSocket::RemoteHostClosedError) {
        // What arrived before the close is read first: a body may be whole with its last packet.
        if (socket_->bytesAvailable() > 0)
            datiArrivati();
        // Reading the last bytes may itself have abandoned or completed the download.
        if (fase_ == Fase::Inattivo)
            return;
        if (fase_ == Fase::Corpo) {
            // A whole body followed by a close is no error: the download is left to Timer_Seconde
            // to complete. A close before the body falls through to the general message at the
            // end.
            if (PosizioneFile - 1 < DimensioneTotale)
                abbandona(QStringLiteral("Scaricamento interrotto dal server: ricevuti %1 di %2 byte.")
                              .arg(PosizioneFile - 1)
                              .arg(DimensioneTotale),
                          Exclamation);
            return;
        }
    }
    if (errore == QAbstractSocket::SslHandshakeFailedError) {
        // The handshake errors name the trouble with the certificate; the socket's general text is
        // used when there are none.
        QStringList testi;
        for (const QSslError& e : socket_->sslHandshakeErrors())
            testi.append(e.errorString());
        if (testi.isEmpty())
            testi.append(socket_->errorString());
        abbandona(QStringLiteral("Connessione sicura non riuscita: ") + testi.join(QStringLiteral("; ")),
                  Exclamation);
        return;
    }
    abbandona(socket_->errorString(), OkOnly);
}

void ClientScaricamento::Timer_Percent() {
    // Before the header there is no size, and a size of 0 would make the division below
    // meaningless.
    if (!IntestazioneRicevuta || PosizioneFile <= 0 || DimensioneTotale <= 0)
        return;
    finestra_.etichetta(Etichetta::lblRecu, FormattaDimensione(PosizioneFile), true);
    Percentuale = int(std::lround(double(PosizioneFile) / double(DimensioneTotale) * 100.0));
    finestra_.Picture1(DisegnaPercentuale(finestra_.dimensionePicture1(), Percentuale));
}

// On each tick it updates the speed and time labels, completes a body that is whole, and otherwise
// counts towards the stall limit. Completion is tested first, so a finished download cannot be
// given up as stalled.
void ClientScaricamento::Timer_Seconde() {
    if (IntestazioneRicevuta) {
        // Thousands of bytes in the last tick, to two decimals: 123456 bytes give 123.46, later
        // shown as 123460. This reads as a speed per second when the tick lasts one second.
        const double velocità = std::round(double(ByteUltimoSecondo) / 1000.0 * 100.0) / 100.0;
        // The clock is monotonic: the elapsed time runs on across midnight by itself.
        const double trascorso = double(orologio_->millisecondi() - OraInizio) / 1000.0;
        // A whole number of thousands of bytes per second: position 3000001 after 2 seconds gives
        // 1500. Below 1000 bytes a second it is 0, and the labels that depend on it keep their
        // last text.
        const qint64 media = trascorso > 0 ? qint64(double(PosizioneFile) / trascorso / 1000.0) : 0;
        if (PosizioneFile > 0 && DimensioneTotale > 0) {
            if (PosizioneFile - 1 >= DimensioneTotale) {
                finestra_.etichetta(Etichetta::lblRecu, FormattaDimensione(PosizioneFile), false);
                finestra_.etichetta(Etichetta::lblVitesseM, FormattaDimensione(media * 1000), false);
                completa();
                return;
            }
            // The elapsed time shown counts ticks since the header; the average above uses the
            // clock instead, so a delayed tick does not distort it.
            if (++Secondi == 60) {
                Secondi = 0;
                if (++Minuti == 60) {
                    Minuti = 0;
                    ++Ore;
                }
            }
            finestra_.etichetta(Etichetta::lblTpasse,
                                QStringLiteral("%1:%2:%3")
                                    .arg(Ore, 2, 10, QLatin1Char('0'))
                                    .arg(Minuti, 2, 10, QLatin1Char('0'))
                                    .arg(Secondi, 2, 10, QLatin1Char('0')),
                                false);
            if (media != 0) {
                finestra_.etichetta(Etichetta::lblVitesseM, FormattaDimensione(media * 1000), false);
                finestra_.etichetta(
                    Etichetta::lblTRestant,
                    FormattaTempo(qint64(double(DimensioneTotale - PosizioneFile) / 1024.0 / double(media))),
                    false);
            }
            if (velocità != 0)
                finestra_.etichetta(Etichetta::lblVitesse, FormattaDimensione(std::llround(velocità * 1000)),
                                    true);
        }
    }
    // With a limit of 60 the download is given up at the 61st tick in a row without data.
    if (++TickSenzaDati > LimiteSecondi) {
        abbandona(QStringLiteral("Nessun dato ricevuto dal server da %1 secondi: scaricamento interrotto.")
                      .arg(LimiteSecondi),
                  Exclamation);
        return;
    }
    // The next tick measures just the bytes that arrive from now on.
    ByteUltimoSecondo = 0;
}

void ClientScaricamento::completa() {
    // Flush, fsync and close in this order: fsync needs the buffered bytes already handed to the
    // system and the descriptor still open. A failure in either of the first two discards the
    // file.
    bool scritto = file_.flush();
    scritto = scritto && ::fsync(file_.handle()) == 0;
    file_.close();
    if (!scritto) {
        abbandona(QStringLiteral("Impossibile scrivere il file ") + NomeFile, Exclamation);
        return;
    }
    // The client is stopped before the next step, so the window's calls from there find it idle
    // and the stop cannot hit a download begun by them.
    ArrestaConnessione();
    PassoCompletamento();
}

// Mode 1 hands the finished list to the window, and mode 2 handles an update file and then asks
// for the next one; in another mode nothing more happens.
void ClientScaricamento::PassoCompletamento() {
    if (finestra_.ModoScaricamento() == 1) {
        finestra_.ApriFileLista();
        return;
    }
    if (finestra_.ModoScaricamento() != 2)
        return;
    // From "\bin\X.exe,1200,05/03/2024,|31,-7" come the relative path "\bin\X.exe" and the two
    // halves of the file time, 31 (high) and -7 (low).
    const QString voce = finestra_.voceCorrente();
    const QString relativo = voce.section(QLatin1Char(','), 0, 0);
    // If the file cannot be opened, dating and extraction are skipped, but the search for the next
    // update still goes on.
    const int descrittore = ApriFilePerData(NomeFile);
    if (descrittore >= 0) {
        const qsizetype inizioTempo = voce.indexOf(QLatin1String(",|"));
        const QStringList metà =
            inizioTempo < 0 ? QStringList() : voce.mid(inizioTempo + 2).split(QLatin1Char(','));
        bool alta = false;
        bool bassa = false;
        const qint32 valoreAlto = metà.size() >= 2 ? metà[0].trimmed().toInt(&alta) : 0;
        const qint32 valoreBasso = metà.size() >= 2 ? metà[1].trimmed().toInt(&bassa) : 0;
        // The time is set when both halves are numbers; otherwise the file keeps the time of its
        // download.
        if (alta && bassa)
            impostaTempi(descrittore, tempoDaMetà(valoreAlto, valoreBasso));
        ::close(descrittore);
        const QString nome = relativo.mid(relativo.lastIndexOf(QLatin1Char('\\')) + 1);
        // These two programs are not extracted here: their archives are kept for the installer
        // that the shell starts.
        const bool perLaShell = NomeFile.contains(QLatin1String("UpdaraS.exe"), Qt::CaseInsensitive) ||
                                NomeFile.contains(QLatin1String("PatchUpdate.exe"), Qt::CaseInsensitive);
        if (perLaShell) {
            // Never left in temp/ for the shell: an update that ends before its commit would hand it over.
            if (!finestra_.TieniArchivio(NomeFile))
                QFile::remove(NomeFile);
        } else if (percorsoDellaLista(relativo)) {
            if (NomeFile.contains(QLatin1String("Ludora.mdb"), Qt::CaseInsensitive))
                finestra_.impostaModelloScaricato();
            const QString percorso = finestra_.PercorsoInstallazione();
            // "\bin\X.exe" gives "bin\"; a file at the top, such as "\X.exe", gives an empty text
            // and goes into the installation folder itself.
            const QString cartella = relativo.left(relativo.lastIndexOf(QLatin1Char('\\')) + 1).mid(1);
            const QString destinazione = cartella.isEmpty() ? percorso : sys::resolvePath(percorso, cartella);
            const QString archivio = sys::resolvePath(percorso, QStringLiteral("temp")) + QLatin1Char('/') +
                                     nome + QStringLiteral(".zip");
            // The archive stays in temp/ when the extraction fails.
            if (finestra_.EstraiArchivio(archivio, destinazione))
                QFile::remove(archivio);
        }
    }
    // Reached in mode 2 whether or not the file could be installed, so one failed entry does not
    // stop the update.
    finestra_.RicercaAggiornamenti();
}

void ClientScaricamento::ArrestaConnessione() {
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    // At Inattivo, connesso and erroreSocket ignore signals that still come from the socket. With
    // both timers stopped as well, inCorso turns false.
    fase_ = Fase::Inattivo;
    timerSeconde_->stop();
    timerPercent_->stop();
    finestra_.pulsanti(true, false);
}

// Ends a download without a result. The connection, the file and the partial download are dealt
// with first, so the window hears of the failure with nothing left running. An empty `testo` means
// the user's own stop: no message is shown and no failure is reported.
void ClientScaricamento::abbandona(const QString& testo, int flags) {
    ArrestaConnessione();
    file_.close();
    if (!NomeFile.isEmpty())
        QFile::remove(NomeFile);
    if (!testo.isEmpty()) {
        finestra_.messaggio(testo, flags);
        finestra_.scaricamentoFallito(testo);
    }
}

void ClientScaricamento::CmdStop_Click() {
    abbandona(QString(), OkOnly);
}

bool ClientScaricamento::inCorso() const {
    // The timers count too: a server may close right after the last byte while the whole body
    // still waits for Timer_Seconde to complete it.
    return socket_->state() != QAbstractSocket::UnconnectedState || timerAttivi();
}

bool ClientScaricamento::timerAttivi() const {
    return timerSeconde_->isActive() || timerPercent_->isActive();
}

} // namespace tiv::updater
