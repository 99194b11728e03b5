#include "extensions/cashday/conteggi.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tiv::conteggi {

void mostraErrore(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   errore ? QString::number(errore->number()) + QStringLiteral(" - ") + errore->description()
                          : QString::fromUtf8(e.what()),
                   ui::OkOnly | ui::Critical);
}

void senzaPulsantePredefinito(QWidget* finestra) {
    for (QPushButton* b : finestra->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

bool invioSulPulsante(QKeyEvent* evento) {
    if (evento->key() != Qt::Key_Return && evento->key() != Qt::Key_Enter)
        return false;
    if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()); b && b->isEnabled())
        b->click();
    evento->accept();
    return true;
}

void coloraDifferenza(QLabel* figura, Money differenza) {
    figura->setText(differenza.toText());
    figura->setStyleSheet(
        QStringLiteral("font-size: 20pt; font-weight: bold; color: %1;")
            .arg(QString::fromLatin1(differenza.isZero() ? VerdeDifferenza : RossoDifferenza)));
}

} // namespace tiv::conteggi
