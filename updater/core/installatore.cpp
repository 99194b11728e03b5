/*
 * Puts the kept program archives in place once no other updater holds the lock on temp/. It takes
 * the lock, completes an interrupted commit, then unpacks each archive beside its program and
 * renames the result over it. The lock is held until the function returns. An archive is deleted
 * after its program has been replaced, so a failed one is there for another attempt.
 */
#include "updater/core/installatore.h"

#include "platform/sys/paths.h"
#include "updater/core/avvio.h"
#include "updater/core/cczip.h"
#include "updater/core/estrazione.h"
#include "updater/core/installa.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace tiv::updara {

namespace {

// One kept archive: false when it is there and could not be installed.
bool installaTenuto(const QString& installazione, VoceAggiornamento::Tipo tipo, const QString& programma) {
    const QString archivio = sys::resolvePath(cartellaTemp(installazione), archivioTenuto(tipo));
    // No archive means nothing to install and counts as success.
    if (!QFileInfo(archivio).isFile())
        return true;
    const QString destinazione =
        sys::programPath(installazione, QStringLiteral("bin\\") + programma + ".exe");
    // The new file is written in the program's own folder, as in "bin/.UpdaraS.nuovo", so the
    // final rename stays within one file system and the old program remains whole until then.
    const QString accanto =
        QFileInfo(destinazione).absolutePath() + QStringLiteral("/.") + programma + QStringLiteral(".nuovo");
    ccZip zip;
    zip.Init(archivio);
    const int esito = estraiUnico(zip, {programma + QStringLiteral(".exe"), programma}, accanto, {});
    bool riuscito = esito < ZipFallito;
    QString messaggi = zip.GetZipInfo();
    if (riuscito) {
        // A replaced program passes on its permissions; a new one gets the execute bits added to
        // those of the extracted file.
        QFile::setPermissions(accanto, QFileInfo::exists(destinazione)
                                           ? QFile::permissions(destinazione)
                                           : QFile::permissions(accanto) | QFile::ExeOwner | QFile::ExeGroup |
                                                 QFile::ExeOther);
        // The archive carries the list's time of the file since its download.
        QFile f(accanto);
        if (f.open(QIODevice::ReadWrite)) {
            f.setFileTime(QFileInfo(archivio).lastModified(), QFileDevice::FileModificationTime);
            f.close();
        }
        // Time and permissions are already set, so the program appears under its name complete. On
        // POSIX systems a running copy keeps its old file.
        riuscito = std::rename(QFile::encodeName(accanto).constData(),
                               QFile::encodeName(destinazione).constData()) == 0;
        if (!riuscito)
            messaggi += QStringLiteral("%1 non sostituito. ").arg(destinazione);
    }
    if (!riuscito) {
        // Removes the partial or unused neighbour; the archive stays.
        QFile::remove(accanto);
        registraErrore(installazione, messaggi);
        return false;
    }
    QFile::remove(archivio);
    return true;
}

} // namespace

int installaAggiornamentiTenuti(const QString& installazione, int attesaMs) {
    const QString temp = cartellaTemp(installazione);
    // An updater at work commits and keeps archives of its own: its end is waited for.
    auto blocco = std::make_unique<Blocco>(temp);
    while (blocco->esito() == Blocco::Occupato) {
        // The old lock object must be destroyed before the wait and before the next attempt;
        // assignment alone would build the new one while the old still existed. Any result other
        // than Occupato ends the loop.
        blocco.reset();
        QThread::msleep(attesaMs);
        blocco = std::make_unique<Blocco>(temp);
    }
    // Comes before the archives because completing a commit can move one from temp/nuovi/ to
    // temp/, where installaTenuto looks.
    ripristinaInstallazione(installazione);
    bool riuscito = installaTenuto(installazione, VoceAggiornamento::Updaras, QStringLiteral("UpdaraS"));
    // The call stands left of the &&, so the second program is installed even when the first
    // failed.
    riuscito = installaTenuto(installazione, VoceAggiornamento::PatchUpdate, QStringLiteral("PatchUpdate")) &&
               riuscito;
    return riuscito ? InstallatoreFatto : InstallatoreFallito;
}

} // namespace tiv::updara
