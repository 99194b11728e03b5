/*
 * Brings the wizard up in a fixed order: the installation folder goes into the shared state, its
 * temp folder is locked, leftovers of an earlier run are settled, then the window is shown. If the
 * folder or the lock cannot be had, a box appears and a status comes back without entering the
 * event loop. Otherwise the window's finito signal, passed on by Aggiornamento, ends the loop.
 */
#include "updater/program/aggiornamento.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "updater/core/installa.h"
#include "updater/program/frmaggiornamento.h"

#include <QGuiApplication>

namespace tiv::updara {

Aggiornamento::Aggiornamento() = default;
Aggiornamento::~Aggiornamento() = default;

std::optional<int> Aggiornamento::AvvioAggiornamento(const OpzioniAvvio& opzioni) {
    Stato& s = stato();
    s.ModelloScaricato = false;
    const std::optional<QString> cartella = cartellaInstallazione(opzioni.riga, opzioni.cartellaProgramma);
    if (!cartella) {
        ui::msgBox(Error::standardDescription(err::InvalidCall));
        return AvvioFallito;
    }
    s.PercorsoInstallazione = *cartella;

    // The lock comes before the recovery and the script removal below, since both change files
    // that another running updater may be using.
    blocco_ = std::make_unique<Blocco>(cartellaTemp(s.PercorsoInstallazione));
    if (blocco_->esito() == Blocco::Occupato) {
        blocco_.reset();
        ui::msgBox(QStringLiteral("Aggiornamento già in corso su questa installazione."), ui::Information);
        return AvvioFallito;
    }
    // An interrupted commit is completed, staged files of an unfinished update and the script of the last
    // one go.
    ripristinaInstallazione(s.PercorsoInstallazione);
    rimuoviScript(s.PercorsoInstallazione);

    finestra_ = std::make_unique<FrmAggiornamento>(opzioni.versione, *opzioni.registro, opzioni.catena);
    connect(finestra_.get(), &FrmAggiornamento::finito, this, &Aggiornamento::finito);
    finestra_->show();
    return std::nullopt;
}

int eseguiUpdaraS(const OpzioniAvvio& opzioni, const std::function<void(FrmAggiornamento&)>& mostrata) {
    // The wizard's end ends the program, whatever other window is open.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    Aggiornamento aggiornamento;
    if (const std::optional<int> esito = aggiornamento.AvvioAggiornamento(opzioni))
        return *esito;
    // Queued, because exit has no effect before the loop runs: a finito emitted while mostrata is
    // working waits for exec and still ends the program.
    QObject::connect(
        &aggiornamento, &Aggiornamento::finito, QCoreApplication::instance(),
        [](int esito) { QCoreApplication::exit(esito); }, Qt::QueuedConnection);
    if (mostrata)
        mostrata(*aggiornamento.finestra());
    return QCoreApplication::exec();
}

} // namespace tiv::updara
