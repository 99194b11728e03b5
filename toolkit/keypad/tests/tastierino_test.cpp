// The keypad widget offscreen: its keys clicked by name and the physical keys released on its window.

#include "toolkit/keypad/tastierino.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tiv::tastierino {
namespace {

// The steps build on one another: the value and the active flag left by one group of clicks or key
// releases are the starting point of the next.
TEST(Tastierino, KeysByNameAndPhysicalKeys) {
    QWidget finestra;
    auto* layout = new QVBoxLayout(&finestra);
    // The window owns the pad as its child and deletes it, so the test holds a plain pointer.
    auto* pad = new Tastierino({}, {QStringLiteral("Moneta Conteggiata")}, &finestra);
    layout->addWidget(pad);
    // isVisible() is false for children of a window that is not shown, so the accumulator check
    // further down depends on this call.
    finestra.show();

    // Names and captions are paired by index. Go by the caption, not the name: "CmdAnnulla" is the
    // "=" key, and "CmdCanc" is the one that reads "Annulla".
    const QStringList attese{"Cmd",     "CmdPer",     "CmdMeno", "CmdPiu",     "Cmd7",   "Cmd8",    "Cmd9",
                             "CmdCanc", "Cmd4",       "Cmd5",    "Cmd6",       "CmdDel", "Cmd1",    "Cmd2",
                             "Cmd3",    "CmdAnnulla", "Cmd0",    "cmdVirgola", "Cmd00",  "CmdSalva"};
    const QStringList didascalie{"/", "X",   "--", "+", "7", "8", "9", "Annulla", "4",  "5",
                                 "6", "Del", "1",  "2", "3", "=", "0", ",",       "00", "Salva"};
    for (qsizetype i = 0; i < attese.size(); ++i) {
        QPushButton* b = pad->tasto(attese[i]);
        ASSERT_NE(b, nullptr) << attese[i].toStdString();
        EXPECT_EQ(b->text(), didascalie[i]);
        EXPECT_GE(b->minimumHeight(), 60);
    }
    EXPECT_EQ(pad->etichetta(QStringLiteral("LabTitolo"))->text(), QStringLiteral("Moneta Conteggiata"));
    EXPECT_EQ(pad->etichetta(QStringLiteral("LabApparecchio"))->text(),
              QStringLiteral("Differenza rilevata:"));
    EXPECT_EQ(pad->etichetta(QStringLiteral("LabDifferenza"))->text(), QStringLiteral("0,00"));
    QLabel* valore = pad->etichetta(QStringLiteral("LabValore"));
    QLabel* conto = pad->etichetta(QStringLiteral("LabConto"));
    QLabel* operazione = pad->etichetta(QStringLiteral("LabOperazione"));

    for (const char* nome : {"Cmd5", "CmdPiu", "Cmd3"})
        QTest::mouseClick(pad->tasto(QString::fromLatin1(nome)), Qt::LeftButton);
    EXPECT_TRUE(conto->isVisible());
    EXPECT_EQ(conto->text(), QStringLiteral("5"));
    EXPECT_EQ(operazione->text(), QStringLiteral("+"));
    // "CmdPer" first completes 5 + 3 to 8, then "CmdAnnulla", the "=" key, gives 8 X 2 = 16 and
    // hides the accumulator.
    for (const char* nome : {"CmdPer", "Cmd2", "CmdAnnulla"})
        QTest::mouseClick(pad->tasto(QString::fromLatin1(nome)), Qt::LeftButton);
    EXPECT_EQ(valore->text(), QStringLiteral("16"));
    EXPECT_FALSE(conto->isVisible());

    // The physical keyboard, previewed for the whole window, only while the keypad is active.
    int passi = 0;
    pad->motore().setPassoSuccessivo([&] { ++passi; });
    pad->anteprimaTasti(&finestra);
    // Clears the 16 and leaves the keypad inactive, so the 7 released next must not reach the
    // entry.
    QTest::mouseClick(pad->tasto(QStringLiteral("CmdCanc")), Qt::LeftButton);
    QTest::keyRelease(&finestra, Qt::Key_7);
    EXPECT_EQ(valore->text(), QStringLiteral("0,00"));
    pad->motore().setTastieraAttiva(true);
    QPushButton* altro = pad->tasto(QStringLiteral("Cmd9"));
    // The release goes to the key captioned 9, yet a 7 is entered: what counts is the physical
    // key, not the widget that receives it.
    QTest::keyRelease(altro, Qt::Key_7);
    QTest::keyRelease(altro, Qt::Key_Comma);
    QTest::keyRelease(altro, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(valore->text(), QStringLiteral("7,5"));
    QTest::keyRelease(altro, Qt::Key_Asterisk, Qt::KeypadModifier);
    // An operator from the keyboard moves the focus to "CmdSalva", after which the 2 is sent to
    // the window itself.
    EXPECT_EQ(finestra.focusWidget(), pad->tasto(QStringLiteral("CmdSalva")));
    QTest::keyRelease(&finestra, Qt::Key_2);
    QTest::keyRelease(&finestra, Qt::Key_F12);
    // F12 completes 7,5 X 2 to 15 before the step, and the keypad goes inactive.
    EXPECT_EQ(valore->text(), QStringLiteral("15"));
    EXPECT_EQ(passi, 1);
    EXPECT_EQ(pad->etichetta(QStringLiteral("LabApparecchio"))->text(),
              QStringLiteral("Selezionare una carta"));
    EXPECT_FALSE(pad->motore().TastieraAttiva());

    // Disabled keys take no clicks, so the 15 stays as it is.
    pad->AttivaTastiera(false);
    for (const QString& nome : attese)
        EXPECT_FALSE(pad->tasto(nome)->isEnabled());
    QTest::mouseClick(pad->tasto(QStringLiteral("Cmd1")), Qt::LeftButton);
    EXPECT_EQ(valore->text(), QStringLiteral("15"));
}

} // namespace
} // namespace tiv::tastierino
