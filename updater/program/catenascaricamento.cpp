/*
 * Ties the download client, the list run and the closing steps together behind the wizard. Button
 * clicks go to the client, which calls back for its address, proxy and mode and to show its
 * progress; controls are looked up by name at each call, and a missing one is skipped or replaced
 * by a default. List reading, the search for updates and failures go on to PassiLista, archives to
 * extraction, the final copy to FineAggiornamento. The wizard's StatoGuida and the global stato()
 * are read when needed, not copied at the start.
 */
#include "updater/program/catenascaricamento.h"

#include "platform/ui/messages.h"
#include "updater/core/estrazione.h"
#include "updater/core/stato.h"
#include "updater/program/fine.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace tiv::updara {

namespace {

using updater::Etichetta;

// The wizard calls it as Catena, the client as FinestraScaricamento. The window and the StatoGuida
// are held by reference and must outlive it.
class CatenaScaricamento : public Catena, public updater::FinestraScaricamento {
public:
    CatenaScaricamento(QObject& finestra, StatoGuida& guida, updater::ImpostazioniClient impostazioni,
                       GanciLista ganci, DopoRinomina dopoRinomina)
        : finestra_(finestra)
        , guida_(guida)
        , fine_(finestra, std::move(dopoRinomina)) {
        // The timers are written into this chain's own copy of the settings, so the factory's copy
        // never carries one window's timers over to another.
        impostazioni.Timer_Seconde = finestra.findChild<QTimer*>(QStringLiteral("Timer_Seconde"));
        impostazioni.Timer_Percent = finestra.findChild<QTimer*>(QStringLiteral("Timer_Percent"));
        client_ = std::make_unique<updater::ClientScaricamento>(
            *this, std::make_shared<updater::OrologioMonotono>(), std::move(impostazioni));
        // The final copy commits the staged files, then whoever asked is told.
        ganci.CopiaFileFine = [this, avviso = std::move(ganci.CopiaFileFine)] {
            // avviso is the caller's hook, moved into the capture before this function is assigned
            // in its place, so calling it does not come back here.
            fine_.CopiaFileFine();
            if (avviso)
                avviso();
        };
        // Comes last, as it needs the finished client and the hook already wrapped above.
        lista_ = std::make_unique<PassiLista>(finestra, guida, *client_, std::move(ganci));
        // With the client as context object, Qt drops the connection when the client is destroyed,
        // so a later click cannot reach a chain that is gone. The limit is read at each click, so
        // a change in guida_ counts from the next download.
        if (QPushButton* scarica = bottone("CmdScaricaFile"))
            QObject::connect(scarica, &QPushButton::clicked, client_.get(), [this] {
                // The wizard's stall limit in force for the download.
                client_->LimiteSecondi = guida_.LimiteSecondi;
                client_->CmdScaricaFile_Click();
            });
        if (QPushButton* stop = bottone("CmdStop"))
            QObject::connect(stop, &QPushButton::clicked, client_.get(),
                             [this] { client_->CmdStop_Click(); });
    }

    void AggiornaProgramma() override { lista_->AggiornaProgramma(); }
    // Catena: "Interrompi" closes the connection; the wizard stops the timers and says so.
    void ChiudiConnessione() override { client_->CmdStop_Click(); }
    void PassiFine() override { fine_.PassiFine(); }
    void VerificaDatabase() override { fine_.VerificaDatabase(); }

    // FinestraScaricamento.
    QString PercorsoInstallazione() const override { return stato().PercorsoInstallazione; }
    updater::ValoriProxy proxy() const override {
        return {stato().UsaProxy, stato().IndirizzoProxy, stato().PortaProxy};
    }
    QString TextUrl() const override {
        const auto* url = finestra_.findChild<QLineEdit*>(QStringLiteral("TextUrl"));
        return url ? url->text() : QString();
    }
    void etichetta(Etichetta quale, const QString& testo, bool subito) override {
        // Indexed by the numeric value of Etichetta: value 2 writes to lblVitesse. The order must
        // follow the enumeration, and a new value needs its name here, or the index runs past the
        // six.
        static const char* const nomi[] = {"lblTaille",   "lblRecu",   "lblVitesse",
                                           "lblVitesseM", "lblTpasse", "lblTRestant"};
        if (auto* l = finestra_.findChild<QLabel*>(QLatin1String(nomi[int(quale)]))) {
            l->setText(testo);
            if (subito)
                l->repaint();
        }
    }
    QSize dimensionePicture1() const override {
        const auto* p = finestra_.findChild<QLabel*>(QStringLiteral("Picture1"));
        // Without the control the size is 1×1 and not empty, since an image of empty size would be
        // null.
        return p ? p->contentsRect().size() : QSize(1, 1);
    }
    void Picture1(const QImage& figura) override {
        if (auto* p = finestra_.findChild<QLabel*>(QStringLiteral("Picture1"))) {
            if (figura.isNull())
                p->clear();
            else
                p->setPixmap(QPixmap::fromImage(figura));
            p->repaint();
        }
    }
    void pulsanti(bool scarica, bool stop) override {
        if (QPushButton* b = bottone("CmdScaricaFile"))
            b->setEnabled(scarica);
        if (QPushButton* b = bottone("CmdStop"))
            b->setEnabled(stop);
    }
    void messaggio(const QString& testo, int flags) override { ui::msgBox(testo, flags); }
    int ModoScaricamento() const override { return guida_.ModoScaricamento; }
    void ApriFileLista() override { lista_->ApriFileLista(); }
    QString voceCorrente() const override {
        const auto* lista = finestra_.findChild<QListWidget*>(QStringLiteral("List3"));
        return lista && lista->currentItem() ? lista->currentItem()->text() : QString();
    }
    // The archive of the current entry, staged below temp/nuovi/ for the commit; where it goes is the
    // entry's.
    bool EstraiArchivio(const QString& archivio, const QString&) override {
        const QString installazione = PercorsoInstallazione();
        // The entry is read from List3 at this moment, so the selection must still be the one the
        // archive was downloaded for.
        return updara::EstraiArchivio(archivio, installazione, leggiVoce(voceCorrente(), installazione),
                                      richiestaPasswordArchivio());
    }
    // UpdaraS.exe and PatchUpdate.exe wait whole below temp/nuovi/ under their kept names (fileInAttesa).
    bool TieniArchivio(const QString& archivio) override { return EstraiArchivio(archivio, QString()); }
    // The model counts from the commit that installs it on (FineAggiornamento::CopiaFileFine).
    void impostaModelloScaricato() override {}
    void RicercaAggiornamenti() override { lista_->RicercaAggiornamenti(); }
    void scaricamentoFallito(const QString& motivo) override { lista_->scaricamentoFallito(motivo); }

private:
    // Null when the window has no such button; each caller tests for it.
    QPushButton* bottone(const char* nome) const {
        return finestra_.findChild<QPushButton*>(QLatin1String(nome));
    }

    QObject& finestra_;
    StatoGuida& guida_;
    // Members are destroyed in reverse order: lista_ goes first, as it was given a reference to
    // the client and holds the hook that calls fine_; then the client, then fine_.
    FineAggiornamento fine_;
    std::unique_ptr<updater::ClientScaricamento> client_;
    std::unique_ptr<PassiLista> lista_;
};

} // namespace

FabbricaCatena catenaScaricamento(updater::ImpostazioniClient impostazioni, GanciLista ganci,
                                  DopoRinomina dopoRinomina) {
    return
        [impostazioni, ganci, dopoRinomina](QObject& finestra, StatoGuida& guida) -> std::unique_ptr<Catena> {
            // The captured values are copied for each chain, so one factory can serve several
            // wizards.
            return std::make_unique<CatenaScaricamento>(finestra, guida, impostazioni, ganci, dopoRinomina);
        };
}

} // namespace tiv::updara
