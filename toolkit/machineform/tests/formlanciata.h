#pragma once

// A per-machine form that a plugin shows, reached by its controls' names (the plugin carries its own copy of
// the form's class, so the tests that start it from the launcher cannot cast to it), and the test company
// whose forms are started from the shell's launcher.

#include "platform/com/dispatch.h"
#include "platform/ui/caption.h"
#include "toolkit/launcher/lancio.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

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

// Starts the contract object and tells whether its form of that name was modal while it stood open; the
// form is closed either way.
inline bool modaleAllAvvio(QObject* contratto, const QString& form) {
    bool modale = false;
    QTimer::singleShot(0, [&] {
        if (FormLanciata f = formAperta(form)) {
            modale = f->isModal();
            f->close();
        }
    });
    com::call(contratto, QStringLiteral("Start"));
    QApplication::processEvents();
    if (FormLanciata f = formAperta(form))
        f->close();
    return modale;
}

// Grabs of the form into the build's grabs folder, "<nome>-1920.png" maximised on a wide screen and
// "<nome>-design.png" at the design size, where button 5 must stand at `pulsante5` (twips).
inline void grabs(const FormLanciata& f, const QString& nome, QSize disegno, const QRectF& pulsante5) {
    QDir().mkpath(QStringLiteral(TIV_BUILD_DIR "/grabs"));
    f->showNormal();
    f->resize(1920, 1080);
    QApplication::processEvents();
    EXPECT_TRUE(f->grab().save(QStringLiteral(TIV_BUILD_DIR "/grabs/%1-1920.png").arg(nome)));
    f->resize(disegno);
    QApplication::processEvents();
    EXPECT_EQ(f.cmdApparecchio(5)->property("twips").toRectF(), pulsante5);
    EXPECT_TRUE(f->grab().save(QStringLiteral(TIV_BUILD_DIR "/grabs/%1-design.png").arg(nome)));
}

// The test company whose forms the shell's launcher starts; every window still shown is closed at the end.
class LancioTest : public GiornoTest {
protected:
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QApplication::processEvents();
        GiornoTest::TearDown();
    }
    // The menu code run through the launcher; the form of that name it shows.
    FormLanciata lancia(const QString& codice, const QString& form) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")}, codice, 1, 1,
                                       QString());
        return formAperta(form);
    }
    // The keypad keys of those captions clicked.
    void premi(const FormLanciata& f, const QStringList& tasti) {
        for (const QString& t : tasti) {
            QPushButton* b = f.tasto(t);
            ASSERT_TRUE(b) << t.toStdString();
            b->click();
        }
    }
    // What the recording search stand-in wrote.
    QString registro() {
        QFile f(inst().path() + QStringLiteral("registro-ricerca.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace tiv::apparecchigiorno::test
