/*
 * Answers the requests that terminals send over the link: gestisciRichiesta compares field 0 with
 * the known codes, runs the matching step, shows the exchange in the window and returns the reply
 * text. A session's steps lean on the shared ciclo_ state: TX marks the terminal's data as
 * received and queues its import, CK reads the marks to choose its answer, RX and END clear them.
 * HELLO sets leftover data files aside before new ones arrive. Which terminals have been started
 * is kept in the import form's own text, which both TX and CK search before counting one again.
 */
#include "collector/link/richieste.h"

#include "collector/link/driverkemb.h"
#include "collector/link/errori.h"
#include "collector/link/numeri.h"
#include "collector/link/scambio.h"
#include "platform/sys/paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace tiv::collector {

namespace {

constexpr char SOH = 1;
constexpr int LimiteText1 = 10000;
const QString CRLF = QStringLiteral("\r\n");

// The data files a terminal sends, with the capitals of the log.
struct FileDati {
    const char* nome;
    const char* maiuscolo;
};
// The position in this table is the index used by trovati, copiati and OrdineCancellazione, so a
// change here must be carried into the deletion order.
constexpr FileDati DatiTerminale[] = {{"reg", "REG"},       {"incasso", "INCASSO"}, {"dettagli", "DETTAGLI"},
                                      {"scaams", "SCAAMS"}, {"acconti", "ACCONTI"}, {"noteinc", "NOTEINC"}};
// The order in which they are deleted.
constexpr int OrdineCancellazione[] = {1, 0, 2, 3, 4, 5};

QString testo(const QByteArray& b) {
    return QString::fromLatin1(b);
}

// A number field held to the 16-bit range: a count too large or a text never fails the request.
qint16 numero16(const QByteArray& campo) {
    // nearbyint rounds halves to even by default, so 2.5 gives 2. Infinity and NaN become 0, and
    // 40000 is held to 32767 before the cast, which has no defined result for a value out of
    // range.
    const double v = std::nearbyint(numeroIniziale(testo(campo)));
    if (!std::isfinite(v))
        return 0;
    return static_cast<qint16>(std::clamp(v, -32768.0, 32767.0));
}

} // namespace

// An empty clock is replaced here, so the methods can call orologio_() without testing it.
RichiesteTerminali::RichiesteTerminali(FinestraRichieste& finestra, FormImportazione& importazione,
                                       CicloRaccolta ciclo, Orologio orologio)
    : finestra_(finestra)
    , importazione_(importazione)
    , ciclo_(ciclo)
    , orologio_(orologio ? std::move(orologio) : orologioDiSistema()) {}

// Cuts at fixed positions, so the date must come as MM-dd-yyyy: "03-25-2024" gives "25/03/2024".
QString RichiesteTerminali::convertiData(const QString& data) {
    return data.mid(3, 2) + u'/' + data.left(2) + u'/' + data.right(4);
}

void RichiesteTerminali::scriviLog(const DriverKemb& driver, const QString& messaggio,
                                   const QString& dettaglio) const {
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // free function.
    collector::scriviLog(driver.cartella(), orologio_(), messaggio, dettaglio);
}

QByteArray RichiesteTerminali::gestisciRichiesta(DriverKemb& driver, int terminale,
                                                 const CampiMessaggio& campi) {
    QStringList primi;
    for (int i = 0; i <= 5; ++i)
        primi << testo(campi[i]);
    finestra_.impostaMsg(primi.join(u'|'));

    const QString t = testoTerminale(terminale);
    const QString prefisso = QStringLiteral("Terminale N.") + t;
    // The code must match exactly. An unknown one leaves the reply empty, so onComm sends nothing,
    // while the window still shows the first six fields.
    const QByteArray& richiesta = campi[0];
    QString riga;
    QByteArray risposta;
    if (richiesta == "A1") {
        risposta =
            QByteArray("Articolo non") + SOH + "Codificato" + SOH + "Non ATTIVO " + SOH + "0 E." + SOH + "A1";
    } else if (richiesta == "AX") {
        risposta = QByteArray("Funzione non ") + SOH + "valida" + SOH + "AX";
    } else if (richiesta == "CKFILE") {
        riga = prefisso + QStringLiteral(": Controllo File ") + testo(campi[1]);
        risposta = ckFile(driver, t, campi);
    } else if (richiesta == "HELLO") {
        riga = prefisso + QStringLiteral(": Inizio connessione");
        risposta = hello(driver, t);
    } else if (richiesta == "TX") {
        riga = prefisso + QStringLiteral(": reg.:") + testo(campi[1]);
        // Marked before the import is queued; from here on CK may answer "NO" until the archives
        // are marked as updated.
        ciclo_.DatiTerminaleRicevuti = true;
        risposta = avviaImportazione(t, numero16(campi[1]), numero16(campi[2]), numero16(campi[3]),
                                     numero16(campi[4]))
                       ? QByteArray("OK")
                       : QByteArray("ERR");
    } else if (richiesta == "CK") {
        riga = prefisso + QStringLiteral(": Controllo aggiornamenti");
        risposta = ck(driver, terminale, t, campi);
    } else if (richiesta == "RX") {
        riga = prefisso + QStringLiteral(": Ricezione Archivi");
        // Withdraws the mark that CK waits for, so a terminal whose data has been received is told
        // "NO" until it is set again.
        ciclo_.ArchiviAggiornati = false;
        risposta = "OK";
    } else if (richiesta == "END") {
        riga = prefisso + QStringLiteral(": Fine connessione");
        ciclo_.DatiTerminaleRicevuti = false;
        risposta = "OK";
    } else if (richiesta == "KILLIMG") {
        riga = prefisso + QStringLiteral(": Cancellazione Files Immagine");
        killImg(driver, t);
        risposta = "OK";
    }
    if (!riga.isEmpty())
        finestra_.impostaText1((finestra_.text1() + CRLF + riga).left(LimiteText1));
    finestra_.impostaAnswer(testo(risposta));
    return risposta;
}

// Replies with the file's size in bytes as decimal text. "0" stands for an empty file as well as
// for one that is absent, unreadable or refused.
QByteArray RichiesteTerminali::ckFile(DriverKemb& driver, const QString& t, const CampiMessaggio& campi) {
    const QString nome = testo(campi[1]);
    // Tested before the path is built, because the name comes from the message; a refused name is
    // logged and answered like an absent file.
    if (fuoriCartella(nome)) {
        const Error e = erroreDi(err::InvalidCall, QStringLiteral("CKFILE ") + nome);
        driver.logErrore(DriverKemb::RoutineRicezione, e.number(), e.description());
        return "0";
    }
    // Field 2 picks the extension: with "reg" and terminal text "5", "0" gives reg.DXX, "1" reg.D5
    // and "2" reg.S5. Any other value leaves the name as it came.
    QString estensione;
    if (campi[2] == "0")
        estensione = QStringLiteral(".DXX");
    else if (campi[2] == "1")
        estensione = QStringLiteral(".D") + t;
    else if (campi[2] == "2")
        estensione = QStringLiteral(".S") + t;
    QFile f(sys::resolvePath(cartellaScambio(driver.cartella()), nome + estensione));
    if (!QFileInfo(f).isFile() || !f.open(QIODevice::ReadOnly))
        return "0";
    return QByteArray::number(f.size());
}

// Copies the terminal's leftover data files to the reserve folder and deletes those whose copy
// succeeded. A failure of the first log line is thrown, and the terminal then gets no reply.
QByteArray RichiesteTerminali::hello(DriverKemb& driver, const QString& t) {
    scriviLog(driver, QStringLiteral("Inizio connessione scarico dati"), QStringLiteral("Terinale: ") + t);
    // From here every failure is passed over; a data file whose copy is not safe stays where it is.
    const QString scambio = cartellaScambio(driver.cartella());
    // Read once, so that the files of one session share the same reserve date and time.
    const QDateTime adesso = orologio_();
    const QString riserva = cartellaRiserva(scambio, adesso.date());
    QString trovati[std::size(DatiTerminale)];
    bool copiati[std::size(DatiTerminale)] = {};
    for (std::size_t i = 0; i < std::size(DatiTerminale); ++i) {
        const QStringList f = fileCorrispondenti(scambio, QLatin1String(DatiTerminale[i].nome) + ".S" + t);
        if (f.isEmpty())
            continue;
        trovati[i] = f.first();
        const QString nomeLog =
            QStringLiteral("File: ") + QLatin1String(DatiTerminale[i].maiuscolo) + ".S" + t;
        copiati[i] = copiaDiRiserva(trovati[i], riserva, adesso.time());
        // The copy's outcome is already recorded, so a log that cannot be written affects neither
        // the deletion nor the reply.
        try {
            scriviLog(driver,
                      copiati[i] ? QStringLiteral("Errore trovato file esistente")
                                 : QStringLiteral("Errore copia file esistente"),
                      nomeLog);
        } catch (const Error&) {
        }
    }
    // Deletion waits until all the copies have been tried, and skips a file whose copy failed.
    for (int i : OrdineCancellazione)
        if (copiati[i])
            QFile::remove(trovati[i]);
    return "OK";
}

// Looks for the version's bytes anywhere in the terminal's program file. A mismatch or an empty
// file returns false; an index out of range, or a program that is not set or not readable, is
// thrown.
bool RichiesteTerminali::checkVersioneObj(const DriverKemb& driver, const QByteArray& versione,
                                          int terminale) {
    if (terminale < 0 || terminale >= NumeroTerminali)
        throw erroreDi(errore::IndiceFuoriIntervallo);
    const QString programma = senzaSpazi(driver.statoTerminali[terminale].FileProgramma.testo());
    if (programma.isEmpty())
        throw erroreDi(errore::FileNonTrovato);
    const QString percorso = sys::resolvePath(driver.cartella(), programma);
    QFile f(percorso);
    if (!QFileInfo(percorso).isFile() || !f.open(QIODevice::ReadOnly))
        throw erroreDi(errore::FileNonTrovato, programma);
    const QByteArray contenuto = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw erroreDi(errore::FileNonTrovato, programma);
    return !contenuto.isEmpty() && contenuto.contains(versione);
}

QByteArray RichiesteTerminali::ck(DriverKemb& driver, int terminale, const QString& t,
                                  const CampiMessaggio& campi) {
    // Comes first: if it throws, no import is started, the marks stay as they are and the terminal
    // gets no answer.
    const bool versioneOk = checkVersioneObj(driver, campi[1], terminale);
    importazione_.crea();
    // Starts the import here only for a terminal not yet listed, while fewer than the expected
    // number have been counted. After a TX the terminal is already listed, so this is skipped.
    if (ciclo_.TerminaliImportati < ciclo_.TerminaliAttesi && ciclo_.DatiTerminaleRicevuti && !avviato(t)) {
        scriviLog(driver, QStringLiteral("Importazione dati vosko"),
                  QStringLiteral("Terminale ") + t + QStringLiteral(" di ") +
                      QString::number(ciclo_.TerminaliImportati));
        aggiungiAvviato(t);
        importazione_.accoda(t);
        importazione_.abilitaTimer();
    }
    QByteArray codice;
    if (ciclo_.DatiTerminaleRicevuti && ciclo_.ArchiviAggiornati) {
        // The mark serves for one check: the next CK finds it cleared and answers "NO" if the
        // version matches.
        ciclo_.ArchiviAggiornati = false;
        codice = versioneOk ? "OK" : "B.";
    } else if (ciclo_.DatiTerminaleRicevuti) {
        codice = versioneOk ? "NO" : "B.";
    } else {
        // Before any data has been received there is nothing to wait for, so a matching version
        // gets "OK" at once; a mismatch gives "B." in all three cases.
        codice = versioneOk ? "OK" : "B.";
    }
    const QDateTime adesso = orologio_();
    // With byte 1 shown as a bar, the reply reads "OK|25/03/2024|14:05:09|"; the last separator
    // closes the time field.
    return codice + SOH + convertiData(adesso.date().toString(QStringLiteral("MM-dd-yyyy"))).toLatin1() +
           SOH + adesso.time().toString(QStringLiteral("HH:mm:ss")).toLatin1() + SOH;
}

void RichiesteTerminali::killImg(const DriverKemb& driver, const QString& t) {
    // The results of the removals are not looked at, so KILLIMG is answered "OK" even when no
    // image was found.
    for (const QString& f : fileCorrispondenti(cartellaScambio(driver.cartella()), QStringLiteral("*.I") + t))
        QFile::remove(f);
}

bool RichiesteTerminali::avviato(const QString& t) const {
    // The leading "s" and the line end fence the number: "s5" plus the line end is not found in
    // "s15" or "s51". The text must keep the form that aggiungiAvviato writes.
    return importazione_.terminali().contains(u's' + t + CRLF);
}

void RichiesteTerminali::aggiungiAvviato(const QString& t) {
    // Raised before the text is built, so the line shows the count with this terminal included.
    ++ciclo_.TerminaliImportati;
    importazione_.impostaTerminali(importazione_.terminali() + QStringLiteral("Aggiornamento in corso s") +
                                   t + CRLF + QStringLiteral("Numero Terminali Importati = ") +
                                   QString::number(ciclo_.TerminaliImportati) + CRLF);
}

bool RichiesteTerminali::avviaImportazione(const QString& terminale, qint16, qint16, qint16, qint16) {
    importazione_.crea();
    importazione_.impostaTerminale(terminale);
    importazione_.mostra();
    if (!avviato(terminale))
        aggiungiAvviato(terminale);
    // Outside the test above: a repeated TX calls accoda again for the terminal but does not count
    // it twice.
    importazione_.accoda(terminale);
    importazione_.abilitaTimer();
    return true;
}

} // namespace tiv::collector
