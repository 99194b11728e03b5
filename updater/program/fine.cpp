/*
 * Closes an update run in three stages that the wizard drives from outside. CopiaFileFine commits
 * the entries of List3 and keeps what the commit reports about a delivered script in script_ and
 * rigaScript_; PassiFine later acts on those two fields. VerificaDatabase stands apart from them:
 * it lists the companies and, when a model waits, runs the structure update for those the marker
 * does not hold yet. The controls belong to the wizard and are looked up by object name at the
 * moment of use, so a missing one is skipped or ends the stage quietly.
 */
#include "updater/program/fine.h"

#include "appobject/applicazione.h"
#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/sys/process.h"
#include "platform/ui/messages.h"
#include "updater/core/stato.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>

namespace tiv::updara {

// Hands back a function, not a password: the box opens when that function is called, and not at
// all if nothing calls it.
RichiestaPassword richiestaPasswordArchivio() {
    return [] { return ui::inputBox(QStringLiteral("Please Enter The Password!"), {}, {}, true); };
}

FineAggiornamento::FineAggiornamento(QObject& finestra, DopoRinomina dopoRinomina)
    : finestra_(finestra)
    , dopoRinomina_(std::move(dopoRinomina)) {}

// Defined here because the unique_ptr member needs the full type of QObject to delete its object,
// and the header itself only forward-declares it.
FineAggiornamento::~FineAggiornamento() = default;

void FineAggiornamento::CopiaFileFine() {
    if (auto* etichetta = finestra_.findChild<QLabel*>(QStringLiteral("Ls1(3)"))) {
        QFont f = etichetta->font();
        f.setBold(true);
        etichetta->setFont(f);
        // Paints the bold label at once; the commit below runs in the same call, without a return
        // to the event loop that would otherwise paint it.
        etichetta->repaint();
    }
    QStringList voci;
    if (auto* lista = finestra_.findChild<QListWidget*>(QStringLiteral("List3"))) {
        for (int i = 0; i < lista->count(); ++i) {
            lista->setCurrentRow(i);
            voci << lista->item(i)->text();
        }
    }
    const QString installazione = stato().PercorsoInstallazione;
    const EsitoCommit esito = commitAggiornamento(installazione, voci, dopoRinomina_);
    // The commit counts as failed with a single entry not installed. script_ then keeps its
    // earlier value, false unless a previous commit set it, so PassiFine has nothing new to start.
    // The wizard moves on in both cases.
    if (esito.nonInstallati > 0) {
        ui::msgBox(QStringLiteral("Aggiornamento non completato: %1 file non installati. Vedere "
                                  "erroriAggiornamento.log.")
                       .arg(esito.nonInstallati));
    } else {
        script_ = esito.script;
        rigaScript_ = esito.rigaScript;
        if (esito.modello)
            stato().ModelloScaricato = true;
    }
    // Called by name, so CmdAvanti_Click must stay a slot of the wizard under exactly this name.
    // This class knows the window as a plain QObject.
    QMetaObject::invokeMethod(&finestra_, "CmdAvanti_Click");
}

void FineAggiornamento::PassiFine() {
    if (!script_)
        return;
    const QString installazione = stato().PercorsoInstallazione;
    const QString script = sys::resolvePath(installazione, QLatin1String(ScriptFine));
    // QFileInfo gives size 0 for a missing file too, so one test covers both missing and empty.
    // The list line is noted once the shell has started; the script's own exit code is not looked
    // at.
    if (QFileInfo(script).size() > 0 &&
        sys::Processes::start(QStringLiteral("/bin/sh"), {script}, sys::Processes::Minimized, false, -1,
                              installazione) != 0)
        segnaScriptEseguito(installazione, rigaScript_);
}

void FineAggiornamento::VerificaDatabase() {
    auto* Cmbazienda = finestra_.findChild<QListWidget*>(QStringLiteral("Cmbazienda"));
    if (!Cmbazienda)
        return;
    Cmbazienda->clear();
    // Kept in the member, so the application object outlives this call; a second run replaces it
    // with a new one.
    ApplicazioneAggiornamento_.reset(com::createObject(QStringLiteral("TivoraApplicazione.Applicazione")));
    app::ApplicazioneInterface* app = app::applicazione(ApplicazioneAggiornamento_.get());
    if (!app)
        throw Error::standard(err::ObjectNotSet);
    const QString installazione = stato().PercorsoInstallazione;
    app->setPercorso(installazione);
    app->setUser(QStringLiteral("Updara"));
    app->Connetti();
    const app::RecordsetPtr aziende = app->OpenRecordSetTivorex(QStringLiteral("select * from aziende"));
    if (!aziende)
        throw Error::standard(err::ObjectNotSet);
    // MoveFirst is reached with at least one row present. An empty table leaves the list empty,
    // and the method returns at the count test below.
    if (!aziende->isEOF()) {
        aziende->MoveFirst();
        for (; !aziende->isEOF(); aziende->MoveNext())
            Cmbazienda->addItem(aziende->value(QStringLiteral("codiceazienda")).toString());
    }
    if (Cmbazienda->count() == 0 || !modelloInAttesa(installazione))
        return;

    // The codes done stay in the marker, so that a company whose run failed is the only one tried again.
    QStringList fatte = aziendeAggiornate(installazione);
    QStringList fallite;
    const QString strubel = sys::programPath(installazione, QStringLiteral("bin\\Strubel.exe"));
    for (int i = 0; i < Cmbazienda->count(); ++i) {
        const QString codice = Cmbazienda->item(i)->text();
        if (fatte.contains(codice))
            continue;
        Cmbazienda->setCurrentRow(i);
        Cmbazienda->repaint();
        QCoreApplication::processEvents();
        // Folder and company code travel as one argument joined by a comma, so company 01 in
        // /srv/app gives "/srv/app,01".
        const qint64 pid = sys::Processes::start(strubel, {installazione + u',' + codice});
        // A program that does not start stops the whole loop, unlike a run that ends with an error
        // code, which just adds its company to fallite.
        if (pid == 0)
            throw Error(53, QStringLiteral("Impossibile trovare il file"), strubel);
        sys::Processes::waitFor(pid);
        if (sys::Processes::exitCode(pid) == 0) {
            // The marker is rewritten after each success and not once at the end, so a later
            // exception or the end of the program does not lose the companies already done.
            fatte << codice;
            scriviModello(installazione, fatte);
        } else {
            fallite << codice;
        }
    }
    if (!fallite.isEmpty())
        ui::msgBox(QStringLiteral("Aggiornamento del database non riuscito per le aziende: ") +
                       fallite.join(QStringLiteral(", ")) + QStringLiteral("\rVedere log/Strubel.log."),
                   ui::Exclamation);
    bool tutte = true;
    // Compares code by code rather than by count, since the marker may hold codes that are no
    // longer listed. With 01 and 02 listed and 01 and 09 in fatte, the counts agree but 02 is
    // still open, so tutte is false.
    for (int i = 0; i < Cmbazienda->count(); ++i)
        tutte = tutte && fatte.contains(Cmbazienda->item(i)->text());
    if (tutte)
        scriviModello(installazione, {}, true);
}

} // namespace tiv::updara
