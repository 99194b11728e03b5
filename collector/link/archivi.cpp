/*
 * Answers the terminals' requests for files: each handler takes the fields of a message, fills the
 * reply and returns a code, catching any Error itself. Between messages the StatoTerminale holds
 * the current file, record length, last command and image position, so a request with an empty
 * second field can go on with the file named earlier. Archives go record by record: an image file
 * per terminal holds what was delivered, and only records that differ from it are sent, unless the
 * flag asks for all. azzeraTrasferimento drops the images and this position, so the next transfer
 * starts afresh.
 */
#include "collector/link/archivi.h"

#include "collector/link/codifica.h"
#include "collector/link/driverkemb.h"
#include "collector/link/errori.h"
#include "collector/link/numeri.h"
#include "collector/link/ricevuti.h"
#include "collector/link/scambio.h"
#include "platform/sys/paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cmath>

namespace tiv::collector {

namespace {

constexpr char SOH = 1;
constexpr char FineTesto = 26;
constexpr int Budget = 255;
constexpr qint64 LimiteScansione = 5000; // ms
constexpr int TentativiInUso = 9;
const QString CRLF = QStringLiteral("\r\n");

std::function<qint64()>& orologio() {
    static std::function<qint64()> o;
    return o;
}

qint64 adesso() {
    if (orologio())
        return orologio()();
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t.elapsed();
}

StatoTerminale& statoDi(DriverKemb& driver, int terminale) {
    if (terminale < 0 || terminale >= NumeroTerminali)
        throw erroreDi(errore::IndiceFuoriIntervallo);
    return driver.statoTerminali[static_cast<size_t>(terminale)];
}

QString percorso(const DriverKemb& driver, const QString& relativo) {
    return sys::resolvePath(driver.cartella(), relativo);
}

// A base name from the wire that would lead out of the working folder: logged and refused.
bool rifiutato(const DriverKemb& driver, const char* comando, const QByteArray& campo) {
    const QString base = QString::fromLatin1(campo.mid(1));
    if (!fuoriCartella(base))
        return false;
    const Error e = erroreDi(err::InvalidCall, QString::fromLatin1(comando) + u' ' + base);
    driver.logErrore(DriverKemb::RoutineRicezione, e.number(), e.description());
    return true;
}

QByteArray rispostaFallita(const DriverKemb& driver, const QByteArray& campo, const char* motivo) {
    return driver.rispostaNulla.toLatin1() + '\0' + campo + SOH + motivo;
}

qint32 numeroCampo(const QByteArray& campo) {
    const double n = numeroIniziale(QString::fromLatin1(campo));
    // The negated test also catches a NaN, which ends at the minimum. 3000000000 becomes
    // 2147483647.
    if (!(n >= -2147483648.0 && n <= 2147483647.0))
        return n > 0 ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint32>::min();
    return intero32(n);
}

QByteArray taglia26(QByteArray testo) {
    const qsizetype fine = testo.indexOf(FineTesto);
    if (fine >= 0)
        testo.truncate(fine);
    return testo;
}

std::function<void(QFile&, QIODevice::OpenMode)>& apertura() {
    static std::function<void(QFile&, QIODevice::OpenMode)> a;
    return a;
}

void apri(QFile& file, QIODevice::OpenMode modo) {
    if (apertura())
        apertura()(file, modo);
    if (!file.open(modo | QIODevice::Unbuffered))
        throw Error(err::FileAccess, QStringLiteral("Errore di accesso al file: ") + file.fileName());
}

// Record k (from 1) of length l: read by offset and length, cut where the file ends.
QByteArray leggiRecord(QFile& file, qint64 k, qint64 l) {
    // Record 3 of length 10 starts at byte 20. A short or empty result never equals a full record,
    // so a comparison with the image sees a difference.
    if (!file.seek((k - 1) * l))
        return {};
    QByteArray r = file.read(l);
    if (file.error() != QFileDevice::NoError)
        throw Error(err::FileAccess, QStringLiteral("Errore di lettura: ") + file.fileName());
    return r;
}

void scriviRecord(QFile& file, qint64 k, qint64 l, const QByteArray& testo) {
    if (!file.seek((k - 1) * l) || file.write(testo) != testo.size())
        throw Error(err::FileAccess, QStringLiteral("Errore di scrittura: ") + file.fileName());
}

qint64 contaRecordDi(qint64 lunghezzaFile, qint64 l) {
    // Rounding still counts a last record without its line end: 58 bytes at 20 a record give 2.9,
    // so 3. Exact halves go to the even number under the default rounding mode. l must not be
    // zero.
    return static_cast<qint64>(std::nearbyint(static_cast<double>(lunghezzaFile) / static_cast<double>(l)));
}

// One pass of "W." from step 5: the reply, whether anything was packed, and N moved on.
struct Passata {
    QByteArray risposta;
    bool impacchettato = false;
    qint64 r = 0;
};

// First copies into the image the records before n, which count as delivered, then packs from n on
// the records to send. n comes back as the first record not yet dealt with, one past the last when
// the archive is finished.
Passata passataArchivio(DriverKemb& driver, StatoTerminale& stato, int terminale, qint64& n) {
    const int flag = stato.FlagArchivio;
    // Flag 0, or a flag with the bit of value 8, sends only what changed; other flags send
    // everything. So 4 sends all, 12 only the differences.
    const bool completo = flag != 0 && (flag & 8) == 0;
    const QString nome = senzaSpazi(stato.FileCorrente.testo());
    QFile archivio(percorso(driver, nome));
    apri(archivio, QIODevice::ReadOnly);
    QFile immagine(percorso(driver, nomeImmagine(nome, terminale)));
    // ReadWrite creates a missing image, so on a first transfer it is empty and every record
    // counts as new.
    apri(immagine, QIODevice::ReadWrite);
    const qint64 l = stato.LunghezzaRecord;
    if (l <= 0)
        throw Error(err::InvalidCall, QStringLiteral("Lunghezza del record nulla"));
    Passata p;
    p.r = contaRecordDi(archivio.size(), l);
    qint64 i = contaRecordDi(immagine.size(), l);
    // With 10 records a request for 50 becomes 11, which finds nothing to pack and closes the
    // transfer.
    if (n > p.r + 1)
        n = p.r + 1;
    // The raw record is stored, not the text cut at byte 26, so that later comparisons are like
    // for like. After a reset the position is 0 and this loop does not start; apriArchivio puts it
    // back to 1.
    for (qint64 k = stato.PosizioneImmagine; k >= 1 && k < n; ++k) {
        const QByteArray a = leggiRecord(archivio, k, l);
        if (k > i || completo || leggiRecord(immagine, k, l) != a)
            scriviRecord(immagine, k, l, a);
    }
    stato.PosizioneImmagine = static_cast<qint32>(n);
    i = qMax(i, n - 1);
    const qint64 inizio = adesso();
    qint64 costoTotale = 0;
    qint64 k = n;
    for (; k <= p.r; ++k) {
        const QByteArray grezzo = leggiRecord(archivio, k, l);
        const QByteArray record = taglia26(grezzo);
        // Past the time limit the comparison is dropped and the next record with text is sent, so
        // a long archive without changes still yields a reply instead of keeping the terminal
        // waiting.
        const bool scaduto = adesso() - inizio > LimiteScansione;
        const bool daInviare = k > i || completo || scaduto || leggiRecord(immagine, k, l) != grezzo;
        if (!daInviare || record.isEmpty())
            continue;
        if (l > Budget)
            throw Error(err::InvalidCall, QStringLiteral("Record oltre 255 caratteri"));
        const QByteArray codificato = codificaTrama(record, Budget).testo;
        const QByteArray numero = QByteArray::number(k);
        // The cost is the greater of the encoded size and the plain length, plus the number's
        // digits and SOH. With l 100 and shorter encodings, records 9 and 10 cost 102 and 103;
        // record 11 would bring 205 to 308, over 255, and waits for the next pass.
        const qint64 costo = qMax<qint64>(codificato.size(), l);
        if (numero.size() + costo + 1 + costoTotale > Budget)
            break;
        p.risposta += numero + SOH + codificato;
        costoTotale += numero.size() + costo + 1;
        p.impacchettato = true;
        if (adesso() - inizio > LimiteScansione) {
            // This record has been packed, so k must pass it. The break for lack of room instead
            // leaves k on the record still to send.
            ++k;
            break;
        }
    }
    n = k;
    archivio.close();
    immagine.close();
    // Nothing packed is taken as the end of the archive: the reply is the bare record count, and
    // the image loses what lies beyond it. An image of 12 records of 50 bytes is cut to 500 when
    // the archive has 10. Both files are closed beforehand because troncaImmagine replaces the
    // image.
    if (!p.impacchettato) {
        p.risposta = QByteArray::number(p.r);
        if (troncaImmagine(immagine.fileName(), p.r * l) != 0)
            throw Error(err::FileAccess, QStringLiteral("Immagine non troncata: ") + immagine.fileName());
    }
    return p;
}

// Steps 1 to 4 of "W.": 0 to go on, else the result code with the reply set.
int apriArchivio(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale,
                 StatoTerminale& stato) {
    const QByteArray nulla = driver.rispostaNulla.toLatin1();
    // An empty field goes on with the current file, which is allowed only while the last command
    // recorded is W. itself.
    if (campi[1].isEmpty()) {
        if (senzaSpazi(stato.UltimoComando.testo()) != QStringLiteral("W.")) {
            risposta = nulla + nulla;
            return 1;
        }
        return 0;
    }
    if (rifiutato(driver, "W.", campi[1])) {
        risposta = rispostaFallita(driver, campi[1], "NOT EXIST");
        return 1;
    }
    stato.FlagArchivio = static_cast<quint8>(campi[1][0]);
    const QString nome = nomeArchivio(campi[1], terminale);
    QFile file(percorso(driver, nome));
    if (!QFileInfo(file.fileName()).isFile()) {
        risposta = rispostaFallita(driver, campi[1], "NOT EXIST");
        return 1;
    }
    stato.FileCorrente = nome;
    apri(file, QIODevice::ReadOnly);
    QByteArray riga = file.readLine();
    if (riga.isEmpty()) {
        risposta = rispostaFallita(driver, campi[1], "EMPTY");
        return 1;
    }
    while (riga.endsWith('\n') || riga.endsWith('\r'))
        riga.chop(1);
    // The first line sets the length for the whole archive: its text plus two bytes for the line
    // end, so ABCDEFGH gives 10. Every record must have that length, since positions are computed
    // from it.
    stato.LunghezzaRecord = intero16(static_cast<double>(riga.size() + 2));
    stato.PosizioneImmagine = 1;
    stato.UltimoComando = QStringLiteral("W.");
    return 0;
}

} // namespace

void impostaAperturaTrasferimenti(std::function<void(QFile&, QIODevice::OpenMode)> a) {
    apertura() = std::move(a);
}

void impostaOrologioTrasferimenti(std::function<qint64()> o) {
    orologio() = std::move(o);
}

// The flag bit of value 4 picks the terminal's own archive, .D and its text; otherwise the name is
// the .DXX one, the same for every terminal.
QString nomeArchivio(const QByteArray& campo, int terminale) {
    const int flag = campo.isEmpty() ? 0 : static_cast<quint8>(campo[0]);
    const QString base = QString::fromLatin1(campo.mid(1));
    return base +
           ((flag & 4) != 0 ? QStringLiteral(".D") + testoTerminale(terminale) : QStringLiteral(".DXX"));
}

QString nomeImmagine(const QString& nome, int terminale) {
    const qsizetype punto = nome.lastIndexOf(u'.');
    const qsizetype separatore = qMax(nome.lastIndexOf(u'\\'), nome.lastIndexOf(u'/'));
    // Only a dot after the last separator starts an extension: LISTA.DXX loses .DXX, while
    // a.b/LISTA keeps its whole name.
    const QString senzaEstensione = punto > separatore ? nome.left(punto) : nome;
    return senzaEstensione + QStringLiteral(".I") + testoTerminale(terminale);
}

QString nomeTemporaneo(const QString& cartella) {
    for (;;) {
        const QString nome =
            QStringLiteral("%1.TMP").arg(QRandomGenerator::global()->bounded(100000000), 8, 10, QChar(u'0'));
        // The name is only known to be free at this moment, which is why troncaImmagine opens it
        // with NewOnly.
        if (!QFileInfo::exists(sys::resolvePath(cartella, nome)))
            return nome;
    }
}

int leggiBlocco(const QString& nome, QByteArray& blocco, qint64 posizione, qint64 lunghezza) {
    blocco.clear();
    QFile file(nome);
    if (!QFileInfo(nome).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return 1;
    const qint64 dimensione = file.size();
    // Positions count from 1. In a file of 600 bytes, 601 is accepted and gives an empty block,
    // while 602 fails.
    if (posizione < 1 || posizione > dimensione + 1)
        return 1;
    if (!file.seek(posizione - 1))
        return 1;
    blocco = file.read(lunghezza);
    // A full block that stops inside the @, CR, LF ending of a record takes the rest of it, so up
    // to two bytes more than asked come back.
    if (blocco.size() == lunghezza) {
        if (blocco.endsWith('@'))
            blocco += file.read(2);
        else if (blocco.endsWith("@\r"))
            blocco += file.read(1);
    }
    if (file.error() != QFileDevice::NoError) {
        blocco.clear();
        return 1;
    }
    return 0;
}

int troncaImmagine(const QString& nome, qint64 lunghezza) {
    const QFileInfo info(nome);
    QFile vecchio(nome);
    if (!vecchio.open(QIODevice::ReadOnly))
        return 1;
    // A length beyond the end keeps the whole file: the image is never extended.
    lunghezza = qMin(lunghezza, vecchio.size());
    const QString cartella = info.absolutePath();
    QFile copia(cartella + u'/' + nomeTemporaneo(cartella));
    if (!copia.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return 1;
    for (qint64 copiati = 0; copiati < lunghezza;) {
        const QByteArray pezzo = vecchio.read(qMin<qint64>(30000, lunghezza - copiati));
        // An empty read before the end would repeat for ever, so it counts as a failure.
        if (pezzo.isEmpty() || copia.write(pezzo) != pezzo.size()) {
            copia.remove();
            return 1;
        }
        copiati += pezzo.size();
    }
    vecchio.close();
    // Flushed while the old file still exists, so that a write error leaves it untouched.
    if (!copia.flush()) {
        copia.remove();
        return 1;
    }
    copia.close();
    if (!QFile::remove(nome) || !QFile::rename(copia.fileName(), nome)) {
        QFile::remove(copia.fileName());
        return 1;
    }
    return 0;
}

void azzeraTrasferimento(DriverKemb& driver, int terminale) {
    StatoTerminale& stato = statoDi(driver, terminale);
    // Without images the next transfer finds nothing delivered, and without UltimoComando a W. or
    // X. with an empty field is refused. The flag and the program file name are kept.
    for (const QString& f :
         fileCorrispondenti(driver.cartella(), QStringLiteral("*.I") + testoTerminale(terminale)))
        QFile::remove(f);
    stato.UltimoComando = QString();
    stato.FileCorrente = QString();
    stato.LunghezzaRecord = 0;
    stato.PosizioneImmagine = 0;
}

int inviaProgramma(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale) {
    try {
        StatoTerminale& stato = statoDi(driver, terminale);
        // The offset follows the two characters of the command: Z.256 asks for the file from byte
        // 256.
        const qint32 p = numeroCampo(campi[0].mid(2));
        if (!campi[1].isEmpty()) {
            if (rifiutato(driver, "Z.", campi[1]))
                return -1;
            const QString nome = nomeArchivio(campi[1], 0);
            if (!QFileInfo(percorso(driver, nome)).isFile())
                return -1;
            stato.FileProgramma = nome;
        }
        const QString programma = senzaSpazi(stato.FileProgramma.testo());
        QByteArray blocco;
        if (leggiBlocco(percorso(driver, programma), blocco, p, Budget) != 0) {
            driver.sendMessage(QStringLiteral("*** Error: Bad Offset in File:[") + programma +
                               QStringLiteral("] !!!") + CRLF);
            return -1;
        }
        // The added byte goes before the first block only. Offsets keep counting the file's own
        // bytes.
        if (p == 1)
            blocco.prepend('\3');
        risposta = codificaTrama(blocco, Budget).testo;
        stato.UltimoComando = QStringLiteral("Z.");
        return 0;
    } catch (const Error&) {
        risposta = driver.rispostaNulla.toLatin1();
        return -1;
    }
}

int contaRecord(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale) {
    try {
        statoDi(driver, terminale);
        const QByteArray base = campi[1].mid(1);
        qint64 conta = 0;
        if (!rifiutato(driver, "J.", campi[1])) {
            const bool ricevuto = numeroIniziale(QString::fromLatin1(campi[2])) != 0;
            const QString nome = ricevuto ? nomeRicezione(QString::fromLatin1(base), terminale)
                                          : nomeArchivio(campi[1], terminale);
            QFile file(percorso(driver, nome));
            if (QFileInfo(file.fileName()).isFile()) {
                apri(file, QIODevice::ReadOnly);
                while (!file.atEnd()) {
                    QByteArray riga = file.readLine();
                    // Tested before the line is looked at: a failed read would otherwise pass for
                    // the end of the records and give a low count.
                    if (file.error() != QFileDevice::NoError)
                        throw Error(err::FileAccess, QStringLiteral("Errore di lettura: ") + file.fileName());
                    while (riga.endsWith('\n') || riga.endsWith('\r'))
                        riga.chop(1);
                    // Counting stops at the first line without a closing @, so the lines A@, B@,
                    // C, D@ give 2.
                    if (riga.isEmpty() || !riga.endsWith('@'))
                        break;
                    ++conta;
                }
            }
        }
        risposta = campi[0] + SOH + base + SOH + QByteArray::number(conta);
        return 0;
    } catch (const Error&) {
        risposta = driver.rispostaNulla.toLatin1();
        return 1;
    }
}

int trasferisciFile(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale) {
    try {
        StatoTerminale& stato = statoDi(driver, terminale);
        const QByteArray nulla = driver.rispostaNulla.toLatin1();
        const qint32 p = numeroCampo(campi[0].mid(2));
        if (!campi[1].isEmpty()) {
            if (rifiutato(driver, "X.", campi[1])) {
                risposta = rispostaFallita(driver, campi[1], "NOT EXIST");
                return 1;
            }
            const QString nome = nomeArchivio(campi[1], terminale);
            if (!QFileInfo(percorso(driver, nome)).isFile()) {
                risposta = rispostaFallita(driver, campi[1], "NOT EXIST");
                return 1;
            }
            stato.FileCorrente = nome;
            const QString immagine = percorso(driver, nomeImmagine(nome, terminale));
            // A named file starts over, so the image must hold nothing from an earlier transfer.
            if (QFileInfo(immagine).isFile() && !QFile::remove(immagine))
                throw Error(err::FileAccess, QStringLiteral("Errore di accesso al file: ") + immagine);
        } else if (senzaSpazi(stato.UltimoComando.testo()) != QStringLiteral("X.")) {
            risposta = nulla + nulla;
            return 1;
        }
        // A burst repeats the same offset: one reply, the block at that offset.
        const QString nome = senzaSpazi(stato.FileCorrente.testo());
        const QString file = percorso(driver, nome);
        QFile immagine(percorso(driver, nomeImmagine(nome, terminale)));
        apri(immagine, QIODevice::ReadWrite);
        if (QFileInfo(file).size() == 0) {
            risposta = rispostaFallita(driver, campi[1], "EMPTY");
            return 1;
        }
        QByteArray blocco;
        if (leggiBlocco(file, blocco, p, Budget) != 0) {
            driver.sendMessage(QStringLiteral("*** Error: Loading File:") + stato.FileCorrente.testo() +
                               QStringLiteral("!!!") + CRLF);
            return 1;
        }
        blocco = taglia26(blocco);
        risposta = codificaTrama(blocco, Budget).testo;
        // A record length of 1 turns the position into a byte offset: 256 writes from byte 255.
        // left drops the line-end bytes leggiBlocco may have added.
        scriviRecord(immagine, p, 1, blocco.left(Budget));
        immagine.close();
        stato.UltimoComando = QStringLiteral("X.");
        if (risposta.isEmpty())
            risposta = driver.rispostaOK.toLatin1();
        return 0;
    } catch (const Error&) {
        return 1;
    }
}

int trasferisciArchivio(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi,
                        int terminale) {
    try {
        StatoTerminale& stato = statoDi(driver, terminale);
        qint64 n = numeroCampo(campi[0].mid(2));
        for (int tentativo = 0;; ++tentativo) {
            try {
                if (const int codice = apriArchivio(driver, risposta, campi, terminale, stato); codice != 0)
                    return codice;
                break;
            } catch (const Error& e) {
                // A file in use is tried again at once; other errors, and the tenth failure in a
                // row, end the request with code 1.
                if (e.number() != ErroreFileInUso || tentativo >= TentativiInUso)
                    throw;
            }
        }
        if (n < 1)
            return 1;
        qint32 b = numeroCampo(campi[2]);
        for (;;) {
            Passata p;
            for (int tentativo = 0;; ++tentativo) {
                try {
                    p = passataArchivio(driver, stato, terminale, n);
                    break;
                } catch (const Error& e) {
                    if (e.number() != ErroreFileInUso || tentativo >= TentativiInUso)
                        throw;
                }
            }
            risposta = p.risposta;
            // b is how many replies this request may bring. With 3, two go out through txKemb and
            // the third is returned. When the archive ends early, b drops to 2: this reply is
            // sent, and one more pass, with nothing to pack, returns the record count that closes
            // the transfer.
            if (!p.impacchettato)
                b = 1;
            else if (n > p.r && b > 1)
                b = 2;
            if (b < 2)
                return 0;
            --b;
            driver.txKemb(terminale, risposta);
            // What went out is not sent again should a later pass fail.
            risposta = driver.rispostaNulla.toLatin1();
        }
    } catch (const Error&) {
        return 1;
    }
}

} // namespace tiv::collector
