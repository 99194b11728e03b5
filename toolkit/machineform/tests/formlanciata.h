#pragma once

// A per-machine form that a plugin shows, reached by its controls' names (the plugin carries its own copy of
// the form's class, so the tests that start it from the launcher cannot cast to it).

#include "platform/ui/caption.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include <iterator>

namespace tiv::apparecchigiorno::test {

struct FormLanciata {
    QWidget* w = nullptr;
    explicit operator bool() const { return w != nullptr; }
    QWidget* operator->() const { return w; }
    QPushButton* cmdApparecchio(int k) const {
        return w->findChild<QPushButton*>(QStringLiteral("CmdApparecchio(%1)").arg(k));
    }
    QPushButton* pulsante(const char* nome) const {
        return w->findChild<QPushButton*>(QString::fromLatin1(nome));
    }
    QString testo(const char* nome) const {
        return ui::caption(w->findChild<QLabel*>(QString::fromLatin1(nome)));
    }
    QDate data() const { return w->findChild<QDateEdit*>(QStringLiteral("txtData"))->date(); }
    QCheckBox* chkConferma() const { return w->findChild<QCheckBox*>(QStringLiteral("ChkConferma")); }
    // The key of that caption on the keypad.
    QPushButton* tasto(const QString& didascalia) const {
        for (QPushButton* b :
             w->findChild<QWidget*>(QStringLiteral("FrmTastiera"))->findChildren<QPushButton*>())
            if (b->text() == didascalia)
                return b;
        return nullptr;
    }
    // The reload, as the option keys run it.
    void ricarica() const { pulsante("Opt1")->click(); }
};

// `giri` rounds of random input from the seed: now and then a touch of one of the first three machines,
// then a key of the keypad or of the keyboard (the pad's or the main one), a confirmation of the save never
// asked for.
inline void tastiACaso(const FormLanciata& f, quint32 seme, int giri = 600) {
    f.chkConferma()->setChecked(false);
    QRandomGenerator caso(seme);
    const QStringList tasti = {"0", "1", "5", "9", "00", ",", "Del", "/", "X", "--", "+", "=", "Salva"};
    const Qt::Key fisici[] = {Qt::Key_0,     Qt::Key_7,     Qt::Key_Comma,  Qt::Key_Period,    Qt::Key_Plus,
                              Qt::Key_Minus, Qt::Key_Slash, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete,
                              Qt::Key_Space, Qt::Key_F12,   Qt::Key_A,      Qt::Key_9};
    for (int i = 0; i < giri; ++i) {
        if (caso.bounded(8) == 0)
            f.cmdApparecchio(int(caso.bounded(3)))->click();
        if (caso.bounded(2) == 0)
            f.tasto(tasti[int(caso.bounded(tasti.size()))])->click();
        else
            QTest::keyClick(f.w, fisici[caso.bounded(int(std::size(fisici)))],
                            caso.bounded(2) ? Qt::KeypadModifier : Qt::NoModifier);
    }
}

// The visible top-level form of that name, or none.
inline FormLanciata formAperta(const QString& nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nome && w->isVisible())
            return FormLanciata{w};
    return FormLanciata{};
}

} // namespace tiv::apparecchigiorno::test
