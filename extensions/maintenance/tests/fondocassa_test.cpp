// The cash fund records end to end: the launcher's "MANUTENZIONE", the menu's "Imposta &Fondo Cassa" and the
// real window of the plugin: a new fund, the date box, the checks of the save, the fund the cash day takes,
// the window shared by the menus and closed by "&Chiudi". Built twice: over an SQLite company and over a
// company of the test MariaDB.

#include "extensions/maintenance/tests/manutenzionelancio.h"

#include "platform/com/dispatch.h"
#include "platform/sys/money.h"
#include "toolkit/journal/giornale.h"

#include <QLineEdit>

namespace tiv::manutenzione::test {
namespace {

class FondoCassaTest : public ManutenzioneLancio {
protected:
    void SetUp() override {
        ManutenzioneLancio::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        run(QStringLiteral("delete from FondoCassa"));
    }
    QWidget* apri() {
        menu_ = menu();
        return menu_ ? premiNelMenu(menu_, "Command3", "FrmFondoCassa") : nullptr;
    }
    static QLineEdit* t(QWidget* form, const char* nome) { return c<QLineEdit>(form, nome); }
    static void salva(QWidget* form) { QTest::keyClick(t(form, "txtFondoCassa"), Qt::Key_F12); }
    QStringList fondi() {
        return righe(QStringLiteral("select DataVariazione, FondoCassa, Cassa from FondoCassa order by id"));
    }
    QWidget* menu_ = nullptr;
};

TEST_F(FondoCassaTest, NuovoProposesTodayAndWaitsForTheAmount) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("..:: Impostazione Fondo Cassa ::.."));
    std::unique_ptr<QObject> contratto(com::createObject(QStringLiteral("TivManutenzione.Configura")));
    EXPECT_EQ(com::getProperty(contratto.get(), QStringLiteral("CodiceStampa")).toString(),
              QStringLiteral("FondoCassa"));
    EXPECT_EQ(stato(form), QStringLiteral("Totale record selezionati 0"));
    for (const char* nome : {"CmAnnulla", "CmdTastiera", "MenuBar", "StatusBar", "Tab1"})
        EXPECT_NE(c(form, nome), nullptr) << nome;
    EXPECT_FALSE(t(form, "txtFondoCassa")->isEnabled()) << "browse mode";
    ASSERT_NO_FATAL_FAILURE(attiva(form));
    premi(form, "nuovo");
    EXPECT_EQ(t(form, "txtDataVariazione")->text(), QStringLiteral("14/03/2024"));
    EXPECT_EQ(t(form, "txtFondoCassa")->text(), QString());
    EXPECT_TRUE(t(form, "txtFondoCassa")->hasFocus());
    EXPECT_EQ(c<QLabel>(form, "EtiId")->text(), QString());
    fotografa(form, QStringLiteral("FrmFondoCassa_nuovo"));

    // "12,5" with a name: stored as 12.5, stamped, and shown as the stored row.
    QTest::keyClicks(t(form, "txtFondoCassa"), QStringLiteral("12,5"));
    QTest::keyClicks(t(form, "txtCassa"), QStringLiteral("Cassa centrale"));
    salva(form);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(fondi(), QStringList({QStringLiteral("2024-03-14 00:00:00|12,5|Cassa centrale")}));
    EXPECT_EQ(valore(QStringLiteral("select idoperatore from FondoCassa")), QStringLiteral("Administrator"));
    EXPECT_EQ(c<QLabel>(form, "EtiId")->text(), valore(QStringLiteral("select id from FondoCassa")));
    EXPECT_FALSE(t(form, "txtFondoCassa")->isEnabled()) << "back to browsing";
    EXPECT_EQ(stato(form), QStringLiteral("Banca 1 di 1"));
    // The stored row shown whole: neither the date nor the amount is cut to its column's byte size.
    EXPECT_EQ(t(form, "txtDataVariazione")->text(), QStringLiteral("14/03/2024"));
    EXPECT_EQ(t(form, "txtFondoCassa")->text(), QStringLiteral("12,5"));
    premi(form, "apri");
    t(form, "txtFondoCassa")->setText(QStringLiteral("123456789,25"));
    salva(form);
    EXPECT_EQ(t(form, "txtFondoCassa")->text(), QStringLiteral("123456789,25"));
}

TEST_F(FondoCassaTest, TheDateBoxIsReadWhenItLosesTheFocus) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    ASSERT_NO_FATAL_FAILURE(attiva(form));
    premi(form, "nuovo");
    QLineEdit* data = t(form, "txtDataVariazione");
    struct Caso {
        const char* scritto;
        const char* atteso;
        int messaggi;
    };
    const Caso casi[] = {
        {"e", "14/03/2024", 0}, {" E ", "14/03/2024", 0}, {"010324", "01/03/2024", 0},
        {"32132005", "", 1},    {"abc", "", 1},           {"", "", 0},
    };
    for (const Caso& caso : casi) {
        boxes.clear();
        data->setFocus();
        data->setText(QString::fromLatin1(caso.scritto));
        t(form, "txtFondoCassa")->setFocus();
        EXPECT_EQ(data->text(), QString::fromLatin1(caso.atteso)) << caso.scritto;
        EXPECT_EQ(boxes.texts().size(), caso.messaggi) << caso.scritto;
    }
    // Typing in the box changes nothing until it is left.
    data->setFocus();
    data->setText(QStringLiteral("e"));
    EXPECT_EQ(data->text(), QStringLiteral("e"));
}

TEST_F(FondoCassaTest, TheChecksOfTheSave) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    premi(form, "nuovo");
    // No amount: the red-field message, nothing stored, still editing.
    t(form, "txtCassa")->setText(QStringLiteral("Cassa 1"));
    salva(form);
    EXPECT_EQ(
        boxes.texts(),
        QStringList({QStringLiteral("Attenzione!: i campi evidenziati in rosso devono essere compilati.")}));
    EXPECT_EQ(fondi(), QStringList());
    EXPECT_TRUE(t(form, "txtFondoCassa")->isEnabled());

    // Only the name empty: the question of one field; its default No keeps the window editing.
    boxes.clear();
    t(form, "txtFondoCassa")->setText(QStringLiteral("300"));
    t(form, "txtCassa")->clear();
    salva(form);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Alcuni campi di natura importante se pur non obbligatori "
                             "risultano non compilati ( 1 ) \rSi desidera procedere comunque?"));
    EXPECT_EQ(fondi(), QStringList());
    EXPECT_TRUE(t(form, "txtFondoCassa")->isEnabled());
    // Yes stores the row without a name.
    boxes.clear();
    boxes.answer(ui::Yes);
    salva(form);
    EXPECT_EQ(fondi(), QStringList({QStringLiteral("2024-03-14 00:00:00|300|")}));

    // A huge name is held to 40 characters; an amount that reads as no number is refused.
    premi(form, "nuovo");
    QTest::keyClicks(t(form, "txtCassa"), QString(300, u'x'));
    EXPECT_EQ(t(form, "txtCassa")->text().size(), 40);
    t(form, "txtFondoCassa")->setText(QStringLiteral("dodici"));
    boxes.clear();
    salva(form);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Errore durante il salvataggio!\r")))
        << boxes.texts().at(0).toStdString();
    EXPECT_EQ(fondi().size(), 1);
    fotografa(form, QStringLiteral("FrmFondoCassa_errore"));
}

TEST_F(FondoCassaTest, TheCashDayTakesTheFundOfTheLaterDate) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    // The later date typed first, so that the order of the rows is not the order of their dates.
    for (const auto& [data, importo] : {std::pair{"10/03/2024", "150"}, std::pair{"01/03/2024", "100"}}) {
        premi(form, "nuovo");
        t(form, "txtDataVariazione")->setText(QString::fromLatin1(data));
        t(form, "txtFondoCassa")->setText(QString::fromLatin1(importo));
        t(form, "txtCassa")->setText(QStringLiteral("Cassa"));
        salva(form);
    }
    EXPECT_EQ(boxes.texts(), QStringList());
    ASSERT_EQ(fondi().size(), 2);
    giornale::Giornale g(app(), QStringLiteral("TivConteggi"));
    EXPECT_EQ(g.fondoInVigore(), Money::fromDouble(150));
}

TEST_F(FondoCassaTest, OneWindowForAllMenusAndChiudiClosesIt) {
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    premi(form, "nuovo");
    t(form, "txtFondoCassa")->setText(QStringLiteral("77"));
    // A second menu brings the same window forward, still editing what was typed.
    QWidget* secondo = menu();
    ASSERT_NE(secondo, nullptr);
    ASSERT_NE(secondo, menu_);
    EXPECT_EQ(premiNelMenu(secondo, "Command3", "FrmFondoCassa"), form);
    EXPECT_EQ(t(form, "txtFondoCassa")->text(), QStringLiteral("77"));

    // The close box of the first menu leaves the window open.
    menu_->close();
    QApplication::processEvents();
    ASSERT_EQ(finestra("FrmFondoCassa"), form);

    // "&Chiudi": the window asks its question first; No keeps it open beyond the menu.
    boxes.clear();
    QTest::mouseClick(c<QPushButton>(secondo, "Command4"), Qt::LeftButton);
    EXPECT_EQ(boxes.texts(),
              QStringList({QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?")}));
    QApplication::processEvents();
    EXPECT_EQ(finestra("FrmFondoCassa"), form);
    EXPECT_EQ(finestra("FrmArchivi"), nullptr);

    // From a new menu, "&Chiudi" answered Yes closes it.
    QWidget* terzo = menu();
    ASSERT_NE(terzo, nullptr);
    boxes.clear();
    boxes.answer(ui::Yes);
    QTest::mouseClick(c<QPushButton>(terzo, "Command4"), Qt::LeftButton);
    QTRY_COMPARE(finestra("FrmFondoCassa", false), nullptr);
}

} // namespace
} // namespace tiv::manutenzione::test
