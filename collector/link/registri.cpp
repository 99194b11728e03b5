/*
 * Formats and appends entries to two logs that treat failure differently. logErrore gives up
 * silently when its file cannot be opened, so it can be called from error handlers, while
 * scriviLog throws and leaves the decision to its caller. Each has a separate function that builds
 * the text from the time it is given, without touching the disk.
 */
#include "collector/link/registri.h"

#include "collector/link/errori.h"
#include "platform/sys/paths.h"
#include "platform/sys/runtime.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tiv::collector {

Orologio orologioDiSistema() {
    return [] { return QDateTime::currentDateTime(); };
}

QString rigaLogErrore(const QDateTime& quando, const QString& routine, int numero,
                      const QString& descrizione) {
    QString n = QString::number(numero);
    // 12 becomes "  12", and 123456 becomes "3456", so the description starts in the same column.
    n = n.size() > 4 ? n.right(4) : sys::padLeft(n, 4);
    return quando.toString(QStringLiteral("MM-dd-yyyy - HH:mm:ss")) + QStringLiteral("- ") +
           sys::padRight(routine, 30) + n + QStringLiteral(" - ") + descrizione;
}

void logErrore(const QString& cartella, const QDateTime& quando, const QString& routine, int numero,
               const QString& descrizione) {
    QFile f(QDir(cartella).filePath(QStringLiteral("LogErr.Log")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    f.write((rigaLogErrore(quando, routine, numero, descrizione) + QStringLiteral("\r\n")).toUtf8());
}

QByteArray voceLog(const QDateTime& quando, const QString& messaggio, const QString& dettaglio,
                   const QString& dettaglio2) {
    QString voce = quando.toString(QStringLiteral("dd/MM/yyyy|HH:mm:ss|")) + sys::padRight(messaggio, 45) +
                   u'|' + dettaglio + QStringLiteral("\r\n");
    if (!dettaglio2.isEmpty()) {
        QString seconda = dettaglio2;
        // Only the CR is replaced: a CR LF inside the detail becomes SOH LF and still breaks the
        // line.
        seconda.replace(u'\r', QChar(1));
        voce += QString(19, u' ') + u'|' + seconda + QStringLiteral("\r\n");
    }
    return voce.toUtf8();
}

void scriviLog(const QString& cartella, const QDateTime& quando, const QString& messaggio,
               const QString& dettaglio, const QString& dettaglio2) {
    // The month has no leading zero: an entry of March 2024 goes under log/2024/3.
    const QString mese = QDir(cartella).filePath(QStringLiteral("log/%1/%2")
                                                     .arg(quando.date().year(), 4, 10, QLatin1Char('0'))
                                                     .arg(quando.date().month()));
    sys::makeFolder(mese);
    const QString file = mese + QStringLiteral("/Log.txt");
    // One write(2) on a descriptor opened for appending: the entries of collectors that share the file never
    // interleave.
    const int fd =
        ::open(QFile::encodeName(file).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Saved at once, since building the error may itself change errno. A missing folder, which
        // makeFolder may have failed to create, gets the path error rather than the access error.
        const int why = errno;
        if (why == ENOENT || why == ENOTDIR)
            throw erroreDi(errore::PercorsoNonTrovato, file);
        throw Error::fileAccess(file, QString::fromLocal8Bit(std::strerror(why)));
    }
    const QByteArray voce = voceLog(quando, messaggio, dettaglio, dettaglio2);
    const ssize_t scritti = ::write(fd, voce.constData(), static_cast<size_t>(voce.size()));
    // Kept before close, which can overwrite it.
    const int why = errno;
    const bool chiuso = ::close(fd) == 0;
    // A short write sets no errno, so it is reported as a full disk; the part already written
    // stays in the file.
    if (scritti != voce.size())
        throw Error::fileAccess(file, QString::fromLocal8Bit(std::strerror(scritti < 0 ? why : ENOSPC)));
    // close may be the first call to report a delayed write failure.
    if (!chiuso)
        throw Error::fileAccess(file);
}

} // namespace tiv::collector
