/*
 * Fixes the order in which the archive files are written and hands the work to the writers, with
 * one Esportazione passed through for data access, display and warnings. Files that get no rows
 * are created empty here. The caller runs the list from first to last; an Error thrown by a step
 * passes to that caller, and the files written before it stay in the folder.
 */
#include "collector/archives/archivi.h"

#include "collector/archives/scrittori.h"
#include "platform/sys/error.h"

#include <QFile>

namespace tiv::collector {

void Esportazione::controllaId(qint64 id, qint64 idscheda) {
    if (id == idscheda || idDiversi.contains(id))
        return;
    // Remembered before logging, so a machine that comes up again in a later file, say first in
    // Giochi.dxx and then in codici.dxx, returns above.
    idDiversi.insert(id);
    // Calling an empty std::function would throw, so an export without a log skips this.
    if (registra)
        registra(QStringLiteral("Apparecchio con ID diverso da idscheda"),
                 QStringLiteral("ID %1, idscheda %2").arg(id).arg(idscheda));
}

void scriviVuoto(const Esportazione& e, const QString& nome) {
    QFile f(e.file(nome));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error::fileAccess(f.fileName(), f.errorString());
    if (!f.flush())
        throw Error::fileAccess(f.fileName(), f.errorString());
}

QList<PassoArchivi> passiArchivi() {
    return {
        [](Esportazione& e) {
            // Read once for both files, so that they name a venue by the same column.
            const OpzioniEsporta opzioni = OpzioniEsporta::lette();
            scriviLocali(e, opzioni);
            scriviLocNome(e, opzioni);
        },
        [](Esportazione& e) { scriviGiochi(e); },
        [](Esportazione& e) {
            scriviVuoto(e, QStringLiteral("AutoMez.dxx"));
            e.display.Bar1(5);
        },
        [](Esportazione& e) {
            scriviLocDati(e);
            scriviCodici(e);
            scriviAltriGiochi(e);
            scriviNoteLoc(e);
        },
        [](Esportazione& e) { scriviPosGioco(e, OpzioniEsporta::lette()); },
        [](Esportazione& e) { scriviTasse(e); },
        [](Esportazione& e) {
            e.display.Stato(QStringLiteral("Furgone.dxx"));
            scriviVuoto(e, QStringLiteral("Furgone.dxx"));
            e.display.Bar1(12);
        },
        [](Esportazione& e) {
            e.display.LabStato(QStringLiteral("Concessi.dxx"));
            scriviVuoto(e, QStringLiteral("Concessi.dxx"));
            e.display.Bar1(13);
        },
        [](Esportazione& e) { scriviOperatori(e); },
        [](Esportazione& e) {
            scriviVuoto(e, QStringLiteral("Schedini.dxx"));
            e.display.Bar1(16);
        },
        [](Esportazione& e) {
            e.display.LabStato(QStringLiteral("AnaGuasti.dxx"));
            scriviVuoto(e, QStringLiteral("AnaGuasti.dxx"));
        },
    };
}

} // namespace tiv::collector
