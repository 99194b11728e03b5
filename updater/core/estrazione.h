#pragma once

// The extraction of one update file: the entry of the download list it belongs to, the archive's one member
// written to the entry's staged file below temp/nuovi/, and the error log of failed extractions.

#include "updater/core/cczip.h"

#include <QString>
#include <QStringList>

namespace tiv::updara {

// One file line of the download list: "\" + relative path + "," + size + "," + date + ",|" + time high + ","
// + time low.
struct VoceAggiornamento {
    enum Tipo {
        File,       // installed by the commit
        Updaras,    // bin/UpdaraS: its archive is kept for the shell's installer
        PatchUpdate // bin/PatchUpdate: likewise
    };

    bool valida = false; // a relative path that stays inside the installation
    QString relativo;    // as the list writes it ("\bin\x.dll")
    QString nome;        // the file name of the list ("x.dll")
    QString installato;  // the installed path relative to the installation ("bin/x.so"), found without case
    qint64 dimensione = -1;
    bool haTempo = false;
    qint64 secondi = 0; // the list's time
    qint64 nanosecondi = 0;
    Tipo tipo = File;
};

VoceAggiornamento leggiVoce(const QString& testo, const QString& installazione);

// The staging folder "temp/nuovi/" of an installation.
QString cartellaNuovi(const QString& installazione);
// The name under which a kept archive waits in temp/ ("UpdaraS.exe.zip", "PatchUpdate.exe.zip"); "" for a
// file the commit installs.
QString archivioTenuto(VoceAggiornamento::Tipo tipo);
// Where the entry waits for the commit: temp/nuovi/ + the installed path, or temp/nuovi/ + the kept archive's
// name.
QString fileInAttesa(const QString& installazione, const VoceAggiornamento& voce);
// Where the commit puts it: the installed file, or temp/ + the kept archive's name.
QString destinazioneFinale(const QString& installazione, const VoceAggiornamento& voce);

// The one top-level member whose name is one of `nomi` (letter case ignored), extracted by the archive's
// rules to `destinazione`; any other outcome (none, two, a folder's member) fails with ZipFallito.
int estraiUnico(ccZip& zip, const QStringList& nomi, const QString& destinazione,
                const ControlliMembro& controlli);

// The archive of the entry `voce` staged: the member written to fileInAttesa with the list's time and the
// permissions of the file it replaces (a new file of bin/ without a suffix executable), or a kept archive
// moved there whole. A failure appends its line to the log and gives false.
bool EstraiArchivio(const QString& archivio, const QString& installazione, const VoceAggiornamento& voce,
                    const RichiestaPassword& password = {});

// Appends to the installation's "erroriAggiornamento.log": date, time, "Errore durante l'aggiornamento! " and
// the messages, CR LF. A log that cannot be written is passed over.
void registraErrore(const QString& installazione, const QString& messaggi);

} // namespace tiv::updara
