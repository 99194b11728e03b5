/*
 * Sets up, shows and tears down the search window for a caller that talks to it through
 * properties. The property methods read and write the shared state behind valori(), and Ricerca()
 * takes that state, applies it to the window from finestra(), binds the recordset to the grid and
 * runs the window modally. The answer stays in the shared Risposta for the caller to read
 * afterwards. A caller therefore sets the members and the recordset first, then calls Ricerca(),
 * then reads Risposta.
 */
#include "search/ricerca.h"

#include "platform/sys/error.h"
#include "platform/sys/version.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "search/frmricerca.h"
#include "search/valori.h"
#include "search/versione.h"

#include <QPointer>

namespace tiv::ricerca {

// No other member goes back here: a Caption or Width set through an earlier object is still in
// force for the new one.
RicercaContratto::RicercaContratto(QObject* parent)
    : QObject(parent) {
    valori().SoloRicerca = false;
}

RicercaContratto::~RicercaContratto() {
    valori().SoloRicerca = false;
}

// Pastes each name of TIV_RICERCA_TESTI into a getter and a setter, so Caption yields Caption()
// and setCaption(). A name added to that list needs a field of the same name in ValoriRicerca, or
// this does not compile.
#define TIV_RICERCA_MEMBRO(nome)                                                                             \
    QVariant RicercaContratto::nome() const {                                                                \
        return valori().nome;                                                                                \
    }                                                                                                        \
    void RicercaContratto::set##nome(const QVariant& valore) {                                               \
        valori().nome = valore;                                                                              \
    }
TIV_RICERCA_TESTI(TIV_RICERCA_MEMBRO)
#undef TIV_RICERCA_MEMBRO

QString RicercaContratto::Risposta() const {
    return valori().Risposta;
}

bool RicercaContratto::SoloRicerca() const {
    return valori().SoloRicerca;
}

void RicercaContratto::setSoloRicerca(bool on) {
    valori().SoloRicerca = on;
}

bool RicercaContratto::SelezioneMultipla() const {
    return valori().SelezioneMultipla;
}

void RicercaContratto::setSelezioneMultipla(bool on) {
    valori().SelezioneMultipla = on;
}

QString RicercaContratto::AbilitaModificaCampi() const {
    return valori().campiModificabili.join(u';');
}

// The list is replaced, not extended: "a;b" stores two names. Since an empty text returns early,
// it cannot clear an earlier list.
void RicercaContratto::setAbilitaModificaCampi(const QString& campi) {
    if (campi.isEmpty())
        return;
    valori().campiModificabili = campi.split(u';');
    ui::ToolBar* barra = finestra()->BarraBase;
    barra->setButtonVisible(barra->positionOf(QStringLiteral("Modifica")), true);
}

QString RicercaContratto::Ver() const {
    return sys::versionText(VersioneMaggiore, VersioneMinore, VersioneRevisione);
}

void RicercaContratto::QueryBase(const QVariant& testo) {
    valori().QueryBase = testo;
}

void RicercaContratto::Recordset(const QVariant& recordset) {
    valori().Recordset.imposta(recordset);
}

void RicercaContratto::RecordsetOperatori(const QVariant& recordset) {
    valori().RecordsetOperatori.imposta(recordset);
}

void RicercaContratto::RecordsetViste(const QVariant& recordset) {
    valori().RecordsetViste.imposta(recordset);
}

FrmRicerca* RicercaContratto::finestra() {
    ValoriRicerca& v = valori();
    if (!v.finestra)
        v.finestra = new FrmRicerca;
    return v.finestra;
}

void RicercaContratto::abilitaCombo() {
    finestra()->abilitaCombo();
}

void RicercaContratto::Ricerca() {
    ValoriRicerca& v = valori();
    v.Risposta.clear();
    // A guarded pointer, because the window can be destroyed while exec() runs its event loop; f
    // then reads as null and is not deleted twice.
    QPointer<FrmRicerca> f;
    try {
        f = finestra();
        if (!acceso(v.StatusBar))
            f->mostraStato(false);
        if (!acceso(v.Toolbar))
            f->mostraBarra(false);
        f->setWindowTitle(v.Caption.toString());
        // The default is written back to the shared state, so the caller reads "11355" afterwards
        // and the next search starts from it.
        if (numero(v.Width) == 0)
            v.Width = QStringLiteral("11355");
        if (numero(v.Height) == 0)
            v.Height = QStringLiteral("7000");
        // Fractions of a twip are cut before the conversion: 100.7 becomes 100.
        const auto twips = [](const QVariant& valore) { return ui::pixels(int(float(numero(valore)))); };
        f->resize(f->width(), twips(v.Height));
        f->resize(twips(v.Width), f->height());
        const double stato = numero(v.WindowsState);
        if (stato == 1) {
            f->centraForm();
        } else if (stato == 2) {
            f->setWindowState(f->windowState() | Qt::WindowMaximized);
        } else {
            f->move(twips(v.Left), twips(v.Top));
        }
        // Without a recordset the throw lands in the catch below, which shows the message and
        // opens nothing.
        const auto rs = v.Recordset.get();
        if (!rs)
            throw Error::standard(err::ObjectNotSet);
        f->DBRicerca->setRecordset(rs);
        f->ImpostaStileGriglia();
        f->Griglia->setDataSource(f->DBRicerca);
        f->grigliaCollegata();
        v.InvioAbilitato = false;
        f->abilitaCombo();
    } catch (const Error& e) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QStringLiteral("Errore nella funzione TivUpRicerca.Ricerca\r") +
                           QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                       ui::Critical);
        // A visible window belongs to a search still running, so a failure here must leave it
        // alive.
        if (f && !f->isVisible())
            delete f.data();
        return;
    }
    if (f->isVisible()) {
        // Already on screen (another search is waiting on it): shown without waiting.
        f->show();
        f->raise();
        return;
    }
    f->exec();
    if (f) {
        // The shared pointer is dropped before the delete, so that the next finestra() builds a
        // new window.
        if (valori().finestra == f)
            valori().finestra = nullptr;
        delete f.data();
    }
}

} // namespace tiv::ricerca
