/*
 * Drives a wizard made of tab pages with a forward and a back button. fase_ counts from 1 while
 * tab indexes count from 0, so phase 3 shows page 2. Whether the saving phase is reached is kept
 * in the forward button's caption, which salvataggio() compares, so caption and phase must change
 * together.
 */
#include "toolkit/wizard/fasi.h"

#include "platform/ui/messages.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace tiv::toolkit {

// An invalid colour means back to normal: starting from the application's palette drops an earlier
// colour, and the style sheet is emptied too.
void coloraPulsante(QPushButton* b, const QColor& colore) {
    QPalette p = QApplication::palette(b);
    if (!colore.isValid()) {
        b->setStyleSheet(QString());
        b->setPalette(p);
        return;
    }
    p.setColor(QPalette::Button, colore);
    b->setPalette(p);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 2px outset %2; "
                                    "border-radius: 4px; padding: 4px; }"
                                    "QPushButton:pressed { border-style: inset; }"
                                    "QPushButton:disabled { color: gray; }")
                         .arg(colore.name(), colore.darker(150).name()));
}

bool confermaSalvataggio(const QString& libreria) {
    return ui::msgBoxFrom(libreria, QStringLiteral("Confermi il salvataggio?"), ui::YesNo | ui::Question,
                          QStringLiteral("Conferma")) == ui::Yes;
}

Fasi::Fasi(QTabWidget* tab, QPushButton* avanti, QPushButton* indietro, int numeroFasi,
           std::function<void()> aggiorna)
    : QObject(tab)
    , tab_(tab)
    , avanti_(avanti)
    , indietro_(indietro)
    , numero_(numeroFasi)
    , aggiorna_(std::move(aggiorna)) {
    // The phases change only through the buttons: a click on a tab header shows the phase's page again.
    connect(tab_, &QTabWidget::currentChanged, this, [this](int indice) {
        // mostra() can fire this signal again, but by then index and phase agree and it stops.
        // While the forward button is disabled, the tabs can be browsed freely.
        if (indice != std::max(fase_, 1) - 1 && avanti_->isEnabled())
            mostra();
    });
}

bool Fasi::salvataggio() const {
    return avanti_->text() == DidascaliaSalvataggio;
}

void Fasi::mostra() {
    tab_->setCurrentIndex(std::max(fase_, 1) - 1);
}

void Fasi::avanti() {
    ++fase_;
    // With three phases, the step from 2 to 3 turns the button into the save button; a further
    // call stays at 3.
    if (fase_ >= numero_) {
        fase_ = numero_;
        avanti_->setText(DidascaliaSalvataggio);
        coloraPulsante(avanti_, VerdeSalvataggio);
    }
    mostra();
    indietro_->setEnabled(true);
    if (aggiorna_)
        aggiorna_();
}

void Fasi::indietro() {
    --fase_;
    if (fase_ <= 1) {
        fase_ = 1;
        indietro_->setEnabled(false);
    }
    avanti_->setText(DidascaliaAvanti);
    coloraPulsante(avanti_, QColor());
    mostra();
    if (aggiorna_)
        aggiorna_();
}

// Unlike avanti() and indietro(), this does not call aggiorna_.
void Fasi::inizia() {
    fase_ = 1;
    avanti_->setText(DidascaliaAvanti);
    coloraPulsante(avanti_, QColor());
    indietro_->setEnabled(false);
    mostra();
}

// Moves the page alone: the buttons keep their state and caption, and the phase is not checked
// against numero_.
void Fasi::imposta(int fase) {
    fase_ = fase;
    mostra();
}

} // namespace tiv::toolkit
