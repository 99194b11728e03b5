/*
 * Stores files that terminals send in blocks, each at the 1-based position given in its message.
 * riceviFile wraps ricevi, which checks position and name, decodes the data, writes it through
 * scriviBlocco and chooses the reply. Between messages, offsetAtteso keeps the next expected
 * position of each terminal, while the driver's terminal state keeps the current file and last
 * command, so that blocks without a name can continue the same file.
 */
#include "collector/link/ricevuti.h"

#include "collector/link/codifica.h"
#include "collector/link/driverkemb.h"
#include "collector/link/errori.h"
#include "collector/link/numeri.h"
#include "collector/link/scambio.h"
#include "platform/sys/paths.h"

#include <QFileInfo>

namespace tiv::collector {

bool FileBlocchi::esiste(const QString& file) const {
    return QFileInfo(file).isFile();
}

void FileBlocchi::cancella(const QString& file) {
    if (!QFile::remove(file))
        throw Error(err::FileAccess, QStringLiteral("Errore di accesso al file: ") + file);
}

// Creates a missing file and does not truncate an existing one, so blocks can be added or
// rewritten in place. A file still open from before is closed by the replacement.
void FileBlocchi::apri(const QString& file) {
    file_ = std::make_unique<QFile>(file);
    if (!file_->open(QIODevice::ReadWrite)) {
        file_.reset();
        throw Error(err::FileAccess, QStringLiteral("Errore di accesso al file: ") + file);
    }
}

qint64 FileBlocchi::lunghezza() const {
    return file_ ? file_->size() : 0;
}

void FileBlocchi::scrivi(qint64 posizione, const QByteArray& testo) {
    if (!file_ || !file_->seek(posizione) || file_->write(testo) != testo.size())
        throw Error(err::FileAccess, QStringLiteral("Errore di accesso al file"));
}

void FileBlocchi::chiudi() {
    file_.reset();
}

// Returns 0 when written and 1 when refused or failed. For a file of 100 bytes, position 101
// appends, a lower one overwrites, and 102 is refused because it would leave a hole.
int scriviBlocco(FileBlocchi& file, const QString& nome, const QByteArray& testo, qint64 posizione) {
    for (int ripetizioni = 0;; ++ripetizioni) {
        try {
            file.apri(nome);
            const qint64 lunghezza = file.lunghezza();
            if (posizione > lunghezza + 1 || posizione < 0) {
                file.chiudi();
                return 1;
            }
            if (posizione == 0)
                throw Error(63, QStringLiteral("Numero di record non valido"));
            file.scrivi(posizione - 1, testo);
            file.chiudi();
            return 0;
        } catch (const Error& e) {
            file.chiudi();
            // The retry follows at once, without a pause, and starts again from opening the file,
            // which has just been closed.
            if (e.number() == ErroreFileInUso && ripetizioni < TentativiFileInUso)
                continue;
            return 1;
        }
    }
}

QString nomeRicezione(const QString& nome, int terminale) {
    return nome + QStringLiteral(".S") + testoTerminale(terminale);
}

RicezioneFile::RicezioneFile(std::unique_ptr<FileBlocchi> file)
    : file_(file ? std::move(file) : std::make_unique<FileBlocchi>()) {}

// An Error from any step becomes the null reply and result 1, so a malformed message does not
// reach the caller as an exception.
int RicezioneFile::riceviFile(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi,
                              int terminale) {
    try {
        return ricevi(driver, risposta, campi, terminale);
    } catch (const Error&) {
        risposta = driver.rispostaNulla.toLatin1();
        return 1;
    }
}

// Returns 0 for a block stored in order, 2 for one stored ahead of the expected position and
// answered with NAK, and 1 when nothing is stored.
int RicezioneFile::ricevi(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi,
                          int terminale) {
    const QByteArray nulla = driver.rispostaNulla.toLatin1();
    if (terminale < 0 || terminale >= NumeroTerminali)
        throw erroreDi(errore::IndiceFuoriIntervallo);
    // The number follows two leading characters. Without digits it is 0, a position that is never
    // written.
    const qint32 p = intero32(numeroIniziale(QString::fromLatin1(campi[0].mid(2))));
    // A message closed after its name is named too, with empty data.
    const bool nominato = !campi[2].isEmpty() || driver.campiChiusi >= 2;
    qint32& atteso = offsetAtteso[static_cast<size_t>(terminale)];
    bool avanti = false;
    // Position 1 restarts the file. Suppose it holds 300 bytes and a named block of 100 is sent
    // again at 101: atteso drops to 201, so a block at 301 counts as ahead, yet still fits the
    // file.
    if (p == 1) {
        atteso = 1;
    } else if (p > atteso) {
        avanti = true;
    } else if (p < atteso && !nominato) {
        risposta = nulla + nulla;
        return 1;
    }
    // The reply is left as the caller passed it.
    if (campi[1].isEmpty())
        return 1;
    StatoTerminale& stato = driver.statoTerminali[static_cast<size_t>(terminale)];
    QString file;
    QByteArray dati;
    if (nominato) {
        const QString nome = QString::fromLatin1(campi[1]);
        if (fuoriCartella(nome)) {
            const Error e = erroreDi(err::InvalidCall, QStringLiteral("V. ") + nome);
            driver.logErrore(DriverKemb::RoutineRicezione, e.number(), e.description());
            return 1;
        }
        const QString relativo = nomeRicezione(QString(nome).replace(u'\\', u'/'), terminale);
        stato.FileCorrente = relativo;
        dati = decodificaTrama(campi[2]);
        file = sys::resolvePath(driver.cartella(), relativo);
        // Opening does not truncate, so without the removal a shorter new file would keep the tail
        // of the old one.
        if (p == 1 && file_->esiste(file))
            file_->cancella(file);
    } else {
        // An unnamed block is accepted only while the terminal's last command is "V.", set below
        // after a successful write; otherwise FileCorrente may not belong to this transfer.
        if (senzaSpazi(stato.UltimoComando.testo()) != QStringLiteral("V.")) {
            risposta = nulla + nulla;
            return 1;
        }
        dati = decodificaTrama(campi[1]);
        file = sys::resolvePath(driver.cartella(), senzaSpazi(stato.FileCorrente.testo()));
    }
    // Comes before the write and the count, so atteso advances by the bytes actually stored.
    pulisciRicevuto(dati);
    if (scriviBlocco(*file_, file, dati, p) != 0)
        return 1;
    // Added in 64 bits and capped, so a position near the 32-bit limit cannot wrap to a negative
    // one.
    atteso = static_cast<qint32>(qMin<qint64>(qint64(p) + dati.size(), std::numeric_limits<qint32>::max()));
    risposta = (avanti ? driver.rispostaNAK : driver.rispostaOK).toLatin1();
    stato.UltimoComando = QStringLiteral("V.");
    return avanti ? 2 : 0;
}

} // namespace tiv::collector
