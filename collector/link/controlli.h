/*
 * Builds buttons, text boxes and frames in one way: created on a parent, which owns and deletes
 * them, then given an object name and a fixed rectangle in the parent's coordinates.
 */
#pragma once

// The controls of the driver's windows, made with their system names and places.

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace tiv::collector::controlli {

inline QPushButton* pulsante(QWidget* parent, const char* nome, const QString& testo, QRect posto) {
    auto* b = new QPushButton(testo, parent);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(posto);
    // In a dialog an auto-default button could be pressed by Enter; this turns that off.
    b->setAutoDefault(false);
    return b;
}

inline QLineEdit* casella(QWidget* parent, const char* nome, const QString& testo, QRect posto) {
    auto* e = new QLineEdit(testo, parent);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(posto);
    return e;
}

inline QGroupBox* cornice(QWidget* parent, const char* nome, const QString& testo, QRect posto) {
    auto* g = new QGroupBox(testo, parent);
    g->setObjectName(QLatin1String(nome));
    g->setGeometry(posto);
    return g;
}

} // namespace tiv::collector::controlli
