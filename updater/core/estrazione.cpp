/*
 * Turns a line of the download list into a checked entry, and then a downloaded archive into a
 * file waiting for the commit. The parsed entry carries what the later steps need: its resolved
 * path and kind give both the waiting place and the final one, so extraction and commit compute
 * the same paths without sharing a record. Ordinary entries are unpacked by matching member names,
 * while archives of the two special kinds are moved whole. Paths are joined by plain
 * concatenation, so the installation path must end with its separator. Failures end as one line in
 * the installation's log.
 */
#include "updater/core/estrazione.h"

#include "platform/sys/paths.h"
#include "updater/core/avvio.h"
#include "updater/download/formati.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace tiv::updara {

// Fields are filled as they are parsed, and each early return leaves valida false with installato
// still empty. A caller must therefore test valida before using the path, even when name, size and
// time look complete.
VoceAggiornamento leggiVoce(const QString& testo, const QString& installazione) {
    VoceAggiornamento v;
    v.relativo = testo.section(u',', 0, 0);
    v.nome = v.relativo.mid(v.relativo.lastIndexOf(u'\\') + 1);
    bool numero = false;
    // Example: 3000000000 bytes stand in the list as -1294967296, and adding 4294967296 gives the
    // size back. Text that is not a number leaves -1, which the extraction takes as any size.
    const qint32 dimensione = testo.section(u',', 1, 1).trimmed().toInt(&numero);
    // The list writes the low 32 bits of the size as a signed number.
    if (numero)
        v.dimensione = dimensione < 0 ? qint64(dimensione) + (qint64(1) << 32) : dimensione;
    // The time is found by its ",|" mark and not by counting commas, so the form of the date
    // before it does not matter.
    const qsizetype inizioTempo = testo.indexOf(QLatin1String(",|"));
    if (inizioTempo >= 0) {
        const QStringList metà = testo.mid(inizioTempo + 2).split(u',');
        bool alta = false;
        bool bassa = false;
        const qint32 a = metà.size() >= 2 ? metà[0].trimmed().toInt(&alta) : 0;
        const qint32 b = metà.size() >= 2 ? metà[1].trimmed().toInt(&bassa) : 0;
        // Both halves must parse. With one alone haTempo stays false and the staged file keeps the
        // time of its extraction.
        if (alta && bassa) {
            const updater::TempoFile t = updater::tempoDaMetà(a, b);
            v.haTempo = true;
            v.secondi = t.secondi;
            v.nanosecondi = t.nanosecondi;
        }
    }
    // A name is empty when the path ends in a backslash, as in "\bin\", which would name a folder.
    if (!v.relativo.startsWith(u'\\') || v.relativo.contains(u'/') || v.nome.isEmpty())
        return v;
    // Whole components are compared, so "\bin\a..b.dll" passes while "\bin\..\x.dll" is refused.
    for (const QString& parte : v.relativo.mid(1).split(u'\\'))
        if (parte == QLatin1String("..") || parte == QLatin1String("."))
            return v;
    const QString assoluto = sys::programPath(installazione, v.relativo.mid(1));
    // The prefix must be proved before the next step cuts it off by length; otherwise installato
    // would be an arbitrary tail of some other path.
    if (!assoluto.startsWith(installazione))
        return v;
    v.installato = assoluto.mid(installazione.size());
    // The kind is decided on the resolved path, not on the list's spelling, and it later selects
    // between unpacking and keeping the archive.
    if (v.installato.compare(QLatin1String("bin/UpdaraS"), Qt::CaseInsensitive) == 0)
        v.tipo = VoceAggiornamento::Updaras;
    else if (v.installato.compare(QLatin1String("bin/PatchUpdate"), Qt::CaseInsensitive) == 0)
        v.tipo = VoceAggiornamento::PatchUpdate;
    v.valida = true;
    return v;
}

QString cartellaNuovi(const QString& installazione) {
    return cartellaTemp(installazione) + QStringLiteral("nuovi/");
}

QString archivioTenuto(VoceAggiornamento::Tipo tipo) {
    switch (tipo) {
    case VoceAggiornamento::Updaras:
        return QStringLiteral("UpdaraS.exe.zip");
    case VoceAggiornamento::PatchUpdate:
        return QStringLiteral("PatchUpdate.exe.zip");
    case VoceAggiornamento::File:
        break;
    }
    return {};
}

// For an invalid entry installato is empty and the kind is File, so the result is the staging
// folder itself; a check for a regular file then fails.
QString fileInAttesa(const QString& installazione, const VoceAggiornamento& voce) {
    return cartellaNuovi(installazione) +
           (voce.tipo == VoceAggiornamento::File ? voce.installato : archivioTenuto(voce.tipo));
}

QString destinazioneFinale(const QString& installazione, const VoceAggiornamento& voce) {
    return voce.tipo == VoceAggiornamento::File ? installazione + voce.installato
                                                : cartellaTemp(installazione) + archivioTenuto(voce.tipo);
}

// Candidates are collected before anything is extracted, so an ambiguous archive writes nothing.
// With the names "x.dll" and "x.so", an archive holding "x.dll" and "note.txt" gives one
// candidate, while "x.dll" and "X.DLL" give two and fail.
int estraiUnico(ccZip& zip, const QStringList& nomi, const QString& destinazione,
                const ControlliMembro& controlli) {
    QStringList scelti;
    for (int i = 1; i <= zip.Count(); ++i) {
        const QString membro = zip.GetFile(i);
        if (membro.contains(u'/') || membro.contains(u'\\'))
            continue;
        for (const QString& nome : nomi)
            if (membro.compare(nome, Qt::CaseInsensitive) == 0) {
                scelti.append(membro);
                // Counts a member once even when both wanted names are equal, as for a file whose
                // installed name is the list's own.
                break;
            }
    }
    if (scelti.size() != 1) {
        // After the listing's own messages, why nothing is extracted.
        zip.aggiungiMessaggio(
            scelti.isEmpty()
                ? QStringLiteral("Nessun file %1 al primo livello dell'archivio %2. ")
                      .arg(nomi.value(0), zip.Name())
                : QStringLiteral("Più file %1 nell'archivio %2. ").arg(nomi.value(0), zip.Name()));
        return ZipFallito;
    }
    return zip.estraiMembro(scelti.first(), destinazione, controlli);
}

bool EstraiArchivio(const QString& archivio, const QString& installazione, const VoceAggiornamento& voce,
                    const RichiestaPassword& password) {
    const QString inAttesa = fileInAttesa(installazione, voce);
    QString messaggi;
    bool riuscito = false;
    if (!voce.valida) {
        messaggi = QStringLiteral("Percorso non valido: %1. ").arg(voce.relativo);
    } else if (voce.tipo != VoceAggiornamento::File) {
        // Installed by bin/utility at the shell's next start.
        QDir().mkpath(QFileInfo(inAttesa).absolutePath());
        // QFile::rename does not overwrite an existing file, so an archive left waiting from an
        // earlier download has to go first.
        QFile::remove(inAttesa);
        riuscito = QFile::rename(archivio, inAttesa);
        if (!riuscito)
            messaggi = QStringLiteral("Archivio %1 non spostato in %2. ").arg(archivio, inAttesa);
    } else {
        ccZip zip;
        zip.password = password;
        zip.Init(archivio);
        // The archive may name its member as the list does or as it is installed, for example
        // "x.dll" or "x.so", so both are accepted.
        const QString installatoNome = voce.installato.mid(voce.installato.lastIndexOf(u'/') + 1);
        const int esito = estraiUnico(zip, {voce.nome, installatoNome}, inAttesa, {voce.dimensione});
        messaggi = zip.GetZipInfo();
        // ZipAvvisi counts as success; ZipFallito and higher codes do not.
        riuscito = esito < ZipFallito;
        if (riuscito) {
            // Permissions and time are set on the staged file because the commit moves it by
            // rename, which keeps both.
            const QString sostituito = installazione + voce.installato;
            if (QFileInfo::exists(sostituito))
                QFile::setPermissions(inAttesa, QFile::permissions(sostituito));
            else if (voce.installato.startsWith(QLatin1String("bin/"), Qt::CaseInsensitive) &&
                     !installatoNome.contains(u'.'))
                QFile::setPermissions(inAttesa, QFile::permissions(inAttesa) | QFile::ExeOwner |
                                                    QFile::ExeGroup | QFile::ExeOther);
            if (voce.haTempo) {
                const int d = updater::ApriFilePerData(inAttesa);
                // A file that cannot be opened for its time is still staged successfully.
                if (d >= 0) {
                    updater::impostaTempi(d, {voce.secondi, voce.nanosecondi});
                    ::close(d);
                }
            }
        }
    }
    if (!riuscito)
        registraErrore(installazione, messaggi);
    return riuscito;
}

void registraErrore(const QString& installazione, const QString& messaggi) {
    QFile log(sys::resolvePath(installazione, QStringLiteral("erroriAggiornamento.log")));
    if (!log.open(QIODevice::Append))
        return;
    const QString riga = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) +
                         QStringLiteral(" Errore durante l'aggiornamento! ") + messaggi +
                         QStringLiteral("\r\n");
    log.write(riga.toUtf8());
}

} // namespace tiv::updara
