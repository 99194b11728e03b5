/*
 * Turns the command line into an installation path, finds or makes a temp folder below it and
 * takes a lock file there. The three steps join paths by plain appending, so each relies on the
 * closing "/" that the one before it supplies.
 */
#include "updater/core/avvio.h"

#include "platform/sys/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace tiv::updara {

std::optional<QString> cartellaInstallazione(const QString& riga, const QString& cartellaProgramma) {
    const qsizetype virgola = riga.indexOf(u',');
    if (virgola < 0)
        return std::nullopt;
    QString cartella = riga.left(virgola);
    // With "/,x" the text is "/", one character, so a program folder of "/opt/app/bin" gives
    // "/opt/app/".
    if (cartella.size() < 3) {
        QDir sopra(cartellaProgramma);
        sopra.cdUp();
        cartella = sopra.absolutePath();
    }
    if (!cartella.endsWith(u'/'))
        cartella += u'/';
    return cartella;
}

QString cartellaTemp(const QString& installazione) {
    const QString trovata = sys::resolvePath(installazione, QStringLiteral("temp"));
    if (QFileInfo(trovata).isDir())
        return trovata + u'/';
    const QString nuova = installazione + QStringLiteral("Temp");
    QDir().mkdir(nuova);
    return nuova + u'/';
}

Blocco::Blocco(const QString& cartellaTemp)
    : file_(std::make_unique<QLockFile>(cartellaTemp + QLatin1String(FileBlocco))) {
    // Only the end of its process makes a lock stale, never its age: an update may run for hours.
    file_->setStaleLockTime(0);
    // Zero means a single attempt without waiting.
    if (file_->tryLock(0))
        esito_ = Preso;
    else
        esito_ = file_->error() == QLockFile::LockFailedError ? Occupato : NonDisponibile;
}

Blocco::~Blocco() = default;

} // namespace tiv::updara
