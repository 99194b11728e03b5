/*
 * Lets the operator type a new cash fund on an embedded keypad and hands the accepted text to a
 * label owned by the opener. The constructor connects the keypad's engine to two callbacks: the
 * refresh recomputes the difference from the standard fund, and the next step checks the entry,
 * writes the label and accepts the dialog. The amount leaves the dialog as text, through that
 * label.
 */
#include "extensions/cashday/frmfondocassa.h"

#include "extensions/cashday/apertura.h"
#include "extensions/cashday/conteggi.h"
#include "platform/ui/caption.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/keypad/tastierino.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tiv::conteggi {

namespace {

tastierino::Opzioni opzioniFondo() {
    tastierino::Opzioni o;
    o.libreria = QString::fromLatin1(Libreria);
    // "Annulla" empties the entry alone: the pending operation keeps its accumulator, the caption line stays.
    o.annullaAzzeraConto = false;
    o.annullaDidascalia = false;
    // The on-screen "Salva" hands the amount over even after "Annulla" cleared the flag; F12 does not.
    o.salvaSchermoSempre = true;
    o.salvaDidascalia = false;
    o.aggiornaDopoSalva = false;
    return o;
}

} // namespace

FrmFondoCassa::FrmFondoCassa(QLabel* fondoCassa, QWidget* parent)
    : QDialog(parent)
    , fondoCassa_(fondoCassa) {
    setObjectName(QStringLiteral("FrmFondoCassa"));
    setWindowTitle(QStringLiteral("FondoCassa"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* titolo = new QLabel(QStringLiteral("Imposta nuovo fondocassa"), this);
    titolo->setObjectName(QStringLiteral("Label1"));
    titolo->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));
    layout->addWidget(titolo);
    tastierino::Aspetto aspetto(QStringLiteral("Importo Fondocassa"));
    aspetto.apparecchio = QStringLiteral("Differenza rispetto al fondo standard:");
    tastierino_ = new tastierino::Tastierino(opzioniFondo(), aspetto, this);
    layout->addWidget(tastierino_);
    tastierino::Motore& motore = tastierino_->motore();
    motore.setAggiorna([this] { AggiornaDifferenza(); });
    motore.setPassoSuccessivo([this] {
        // Only an amount is handed over; a refused entry stays on the keypad, which stays active.
        if (!entrataValida(tastierino_->valore())) {
            tastierino_->motore().setTastieraAttiva(true);
            return;
        }
        // The guarded pointer reads null once the opener's label has been destroyed; the dialog
        // then still accepts, and nothing is written.
        if (fondoCassa_)
            fondoCassa_->setText(tastierino_->valore());
        accept();
    });
    motore.setTastieraAttiva(true);
    tastierino_->anteprimaTasti(this);
    senzaPulsantePredefinito(this);
    // Taken after the title and the keypad are in the layout, so that the fixed size covers both.
    setFixedSize(sizeHint());
    toolkit::Centra(this);
}

void FrmFondoCassa::keyPressEvent(QKeyEvent* evento) {
    if (!invioSulPulsante(evento))
        QDialog::keyPressEvent(evento);
}

void FrmFondoCassa::AggiornaDifferenza() {
    QLabel* differenza = tastierino_->etichetta(QStringLiteral("LabDifferenza"));
    // An entry that reads as no amount counts 0. With a standard fund of 200, an entry of 250
    // gives 50 and a lone "-" gives -200.
    const Money entrata = Money::parse(tastierino_->valore()).value_or(Money());
    const Money d = entrata - FondoStandard();
    coloraDifferenza(differenza, d);
}

} // namespace tiv::conteggi
