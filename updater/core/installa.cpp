/*
 * Installs staged files through a journal, so that an interrupted commit can be finished later.
 * The commit first checks every entry without touching installed files, then writes the journal,
 * and from there on runs the same completion routine that a program start runs. The journal is
 * deleted after its renames, and the staging folder after the journal. Two small text files in
 * temp/ carry state between runs: the model marker with its company codes, and the line of the
 * last script started.
 */
#include "updater/core/installa.h"

#include "updater/core/avvio.h"
#include "updater/core/estrazione.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace tiv::updara {

namespace {

QString percorsoGiornale(const QString& installazione) {
    return cartellaTemp(installazione) + QLatin1String(FileGiornale);
}

QString percorsoModello(const QString& installazione) {
    return cartellaTemp(installazione) + QLatin1String(FileModello);
}

bool èModello(const QString& relativo) {
    return relativo.contains(QLatin1String("Ludora.mdb"), Qt::CaseInsensitive);
}

// The journal's lines: staged path, a tab, target, both relative to the installation.
void completaGiornale(const QString& installazione, const DopoRinomina& dopoRinomina) {
    QFile giornale(percorsoGiornale(installazione));
    // No journal is the ordinary case at a start: there is nothing to complete.
    if (!giornale.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> righe = giornale.readAll().split('\n');
    giornale.close();
    QStringList coppie;
    for (const QByteArray& riga : righe) {
        const QList<QByteArray> parti = riga.split('\t');
        // The text after the last line feed is an empty piece with one part, and is skipped here
        // like any line without exactly one tab.
        if (parti.size() == 2)
            coppie << QString::fromUtf8(parti[0]) << QString::fromUtf8(parti[1]);
    }
    // The marker is written before the first rename, so an interruption cannot leave a new model
    // installed without it. An existing marker is kept, because a repeated run must not empty it.
    for (qsizetype i = 0; i + 1 < coppie.size(); i += 2)
        if (èModello(coppie[i + 1]) && !QFileInfo::exists(percorsoModello(installazione)))
            scriviModello(installazione, {});
    int fatti = 0;
    for (qsizetype i = 0; i + 1 < coppie.size(); i += 2) {
        const QString da = installazione + coppie[i];
        const QString a = installazione + coppie[i + 1];
        if (!QFileInfo::exists(da))
            continue; // renamed before the interruption
        QDir().mkpath(QFileInfo(a).absolutePath());
        // On POSIX systems std::rename replaces an existing target in one step, where
        // QFile::rename would refuse it. A failure is logged and the remaining pairs are still
        // tried.
        if (std::rename(QFile::encodeName(da).constData(), QFile::encodeName(a).constData()) != 0)
            registraErrore(installazione, QStringLiteral("%1 non installato. ").arg(coppie[i + 1]));
        if (dopoRinomina)
            dopoRinomina(++fatti);
    }
    // Deleted last: until then a restart repeats the list, skipping pairs whose staged file is
    // already gone.
    QFile::remove(percorsoGiornale(installazione));
}

void rimuoviNuovi(const QString& installazione) {
    const QString nuovi = cartellaTemp(installazione) + QStringLiteral("nuovi");
    if (QFileInfo(nuovi).isDir())
        QDir(nuovi).removeRecursively();
}

} // namespace

EsitoCommit commitAggiornamento(const QString& installazione, const QStringList& voci,
                                const DopoRinomina& dopoRinomina) {
    EsitoCommit esito;
    QByteArray testo;
    for (const QString& riga : voci) {
        const VoceAggiornamento voce = leggiVoce(riga, installazione);
        const QString inAttesa = fileInAttesa(installazione, voce);
        // The loop goes on after a missing entry so that nonInstallati counts them all. An invalid
        // entry counts as missing too.
        if (!voce.valida || !QFileInfo(inAttesa).isFile()) {
            ++esito.nonInstallati;
            continue;
        }
        const QString destinazione = destinazioneFinale(installazione, voce);
        if (inAttesa == destinazione)
            continue;
        // Both paths are stored without the installation's prefix, for example
        // "temp/nuovi/bin/x.so", a tab and "bin/x.so"; completaGiornale puts the prefix back.
        testo += inAttesa.mid(installazione.size()).toUtf8() + '\t' +
                 destinazione.mid(installazione.size()).toUtf8() + '\n';
        if (voce.installato.compare(QLatin1String(ScriptFine), Qt::CaseInsensitive) == 0) {
            esito.script = true;
            esito.rigaScript = riga;
        }
        if (èModello(voce.relativo))
            esito.modello = true;
    }
    // One missing entry out of three stops the other two as well. The flags are cleared because
    // they were set while checking, before anything was installed.
    if (esito.nonInstallati > 0) {
        rimuoviNuovi(installazione);
        esito.script = esito.modello = false;
        return esito;
    }
    // With the old marker gone, completaGiornale finds none and writes an empty one.
    if (esito.modello)
        QFile::remove(percorsoModello(installazione)); // a new model: every company again
    // QSaveFile puts the file under its final name at commit(), so a later start finds the
    // complete journal or none, not half a list. Once it is there, the update is carried forward
    // and no longer dropped.
    QSaveFile giornale(percorsoGiornale(installazione));
    if (!giornale.open(QIODevice::WriteOnly) || giornale.write(testo) != testo.size() || !giornale.commit()) {
        registraErrore(installazione,
                       QStringLiteral("Giornale non scritto: %1. ").arg(giornale.errorString()));
        rimuoviNuovi(installazione);
        // No rename has been made at this point, so all the entries count as not installed.
        esito.nonInstallati = int(voci.size());
        esito.script = esito.modello = false;
        return esito;
    }
    completaGiornale(installazione, dopoRinomina);
    rimuoviNuovi(installazione);
    return esito;
}

void ripristinaInstallazione(const QString& installazione, const DopoRinomina& dopoRinomina) {
    // The journal has to be completed first, since its renames take their files from the staging
    // folder removed next.
    completaGiornale(installazione, dopoRinomina);
    rimuoviNuovi(installazione);
}

void rimuoviScript(const QString& installazione) {
    QDir temp(cartellaTemp(installazione));
    // The Hidden filter includes scripts whose name begins with a dot; subfolders are not
    // searched.
    for (const QString& nome : temp.entryList({QStringLiteral("*.sh")}, QDir::Files | QDir::Hidden))
        temp.remove(nome);
}

QString scriptEseguito(const QString& installazione) {
    QFile f(cartellaTemp(installazione) + QLatin1String(FileScriptEseguito));
    // Trimming drops the line feed that segnaScriptEseguito adds, so the result can be compared
    // with a list line that has no blanks around it.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

void segnaScriptEseguito(const QString& installazione, const QString& riga) {
    QSaveFile f(cartellaTemp(installazione) + QLatin1String(FileScriptEseguito));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(riga.toUtf8() + '\n');
        f.commit();
    }
}

bool modelloInAttesa(const QString& installazione) {
    return QFileInfo::exists(percorsoModello(installazione));
}

// An empty marker and a missing one both give an empty list; modelloInAttesa tells them apart.
QStringList aziendeAggiornate(const QString& installazione) {
    QFile f(percorsoModello(installazione));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList codici;
    for (const QByteArray& riga : f.readAll().split('\n'))
        if (!riga.trimmed().isEmpty())
            codici << QString::fromUtf8(riga.trimmed());
    return codici;
}

void scriviModello(const QString& installazione, const QStringList& codici, bool fine) {
    if (fine) {
        QFile::remove(percorsoModello(installazione));
        return;
    }
    // The whole marker is replaced, so codici must hold the codes already done as well as the new
    // one. An empty list leaves an empty marker, meaning that no company is done yet.
    QSaveFile f(percorsoModello(installazione));
    if (f.open(QIODevice::WriteOnly)) {
        for (const QString& c : codici)
            f.write(c.toUtf8() + '\n');
        f.commit();
    }
}

} // namespace tiv::updara
