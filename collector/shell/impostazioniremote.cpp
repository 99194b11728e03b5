/*
 * Keeps the remote server's five settings in the user's settings store and prepares the exchange
 * folder for a remote session. Saving first narrows the file's mode, then writes the values under
 * the same keys that reading uses. The copy of sxx.mdb first clears the exchange folder: an older
 * file moves to a day folder under a name drawn there, and a move that fails ends the work before
 * the new copy is made.
 */
#include "collector/shell/impostazioniremote.h"

#include "collector/link/scambio.h"
#include "collector/shell/avvio.h"
#include "platform/sys/paths.h"
#include "platform/sys/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tiv::collector {

namespace {

const QString Applicazione = QStringLiteral("Tivora-II");
const QString Sezione = QStringLiteral("ImpostazioniVoskoIP");

QString leggiValore(const char* chiave) {
    return sys::UserSettings::get(Applicazione, Sezione, QLatin1String(chiave));
}

// The settings file exists with mode 0600 before the password goes into it; the settings store replaces the
// file keeping its mode.
void soloUtente() {
    const QString file = sys::UserSettings::fileName(Applicazione);
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QByteArray nome = QFile::encodeName(file);
    // No O_TRUNC: settings already stored stay in the file.
    const int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    // The mode given to open counts only for a file it creates, so an existing file with a wider
    // mode is narrowed here.
    if (fd >= 0) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
        ::close(fd);
    }
}

} // namespace

ImpostazioniRemote ImpostazioniRemote::leggi() {
    // The order follows the declaration of the fields, since the values are assigned by position.
    return {leggiValore("IndirizzoIP"), leggiValore("Porta"), leggiValore("DNS"), leggiValore("UtenteFTP"),
            leggiValore("PasswordFTP")};
}

void ImpostazioniRemote::salva() const {
    soloUtente();
    const std::pair<const char*, const QString*> valori[] = {{"IndirizzoIP", &IndirizzoIP},
                                                             {"Porta", &Porta},
                                                             {"DNS", &DNS},
                                                             {"UtenteFTP", &UtenteFTP},
                                                             {"PasswordFTP", &PasswordFTP}};
    for (const auto& [chiave, valore] : valori)
        sys::UserSettings::save(Applicazione, Sezione, QLatin1String(chiave), *valore);
}

QString cartellaGiornoRemota(const QString& scambio, const QDate& giorno) {
    // 5 March 2024 gives "2024/05_03_2024/".
    QString c = sys::resolvePath(scambio, QStringLiteral("%1/%2/")
                                              .arg(giorno.year(), 4, 10, QChar(u'0'))
                                              .arg(giorno.toString(QStringLiteral("dd_MM_yyyy"))));
    // The backup's name is appended directly to the folder, which must therefore end in a slash.
    if (!c.endsWith(u'/'))
        c += u'/';
    return sys::makeFolder(c) ? c : QString();
}

QString nomeRiservaRemota(const QString& cartella, const QString& radice, const QTime& ora) {
    const auto numero = [] { return QString::number(QRandomGenerator::global()->bounded(999)); };
    for (int prova = 0; prova < 999; ++prova) {
        const QString nome = radice + numero() + QStringLiteral(".mdb");
        if (!QFileInfo::exists(cartella + nome))
            return nome;
    }
    // With 412 drawn at 07:30:05 and the root "sxx" the name is "sxx41207.30.05.mdb".
    return radice + numero() + ora.toString(QStringLiteral("hh.mm.ss")) + QStringLiteral(".mdb");
}

void copiaDatabaseRemoto(const QString& cartella, const Orologio& orologio) {
    const QString scambio = cartellaScambio(cartella);
    const QStringList sorgente = fileCorrispondenti(cartella, QStringLiteral("sxx.mdb"));
    if (sorgente.isEmpty())
        return;
    // Read once, so that the folder, the name and the log entry carry the same moment even across
    // midnight.
    const QDateTime adesso = orologio ? orologio() : QDateTime::currentDateTime();
    for (const QString& nonInviato : fileCorrispondenti(scambio, QStringLiteral("sxx.mdb"))) {
        const QString giorno = cartellaGiornoRemota(scambio, adesso.date());
        const QString nome =
            giorno.isEmpty() ? QString() : nomeRiservaRemota(giorno, QStringLiteral("sxx"), adesso.time());
        // Without a safe place the unsent data stays where it is, and so does the program folder's copy.
        if (nome.isEmpty() || !QFile::rename(nonInviato, giorno + nome))
            return;
        registraAvvio(
            cartella, [adesso] { return adesso; }, QStringLiteral("Dati non inviati salvati in"),
            giorno + nome);
    }
    // QFile::copy does not overwrite, so an older sxx.mdb must have been moved away by the loop
    // first.
    QFile::copy(sorgente.first(), scambio + QStringLiteral("sxx.mdb"));
}

} // namespace tiv::collector
