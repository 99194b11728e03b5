/*
 * Checks how typed amounts, numbers and dates are rewritten or refused, and what a Null becomes.
 * Amount tests go from the plain text function to boxes linked by CollegaImporto, which are
 * normalised on request or on losing the focus. Date tests share a fixture with a fixed clock, a
 * visible window and an application object stored in the library's state. Message boxes are
 * recorded, so each test can check how many appeared and with what text.
 */
#include "toolkit/extension/moduloform.h"
#include "toolkit/extension/tests/appfinta.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/scriptedmessages.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::toolkit;

namespace {

// The key for the library's shared state in the date tests, and also the title expected on its
// error messages.
const QString Libreria = QStringLiteral("TivProvaModulo");

// The texts are UTF-8 bytes because the euro sign is not ASCII, so they must be read with
// fromUtf8.
struct CasoImporto {
    const char* testo;
    const char* valuta;
    const char* atteso;
};

// A point before three digits groups thousands, so "1.250" is 1250, while in "12.5" it is the
// decimal mark. Whole amounts get ",00", but decimals lose trailing zeros: "12,50" gives "12,5".
// Halves go to the even digit: "1,125" gives "1,12" and "1,135" gives "1,14". Text ending in a
// currency sign stays as typed. With "L", a small 5 becomes "5.000.000" while 250000 is unchanged.
TEST(FormattaImporto, NormalisesAsTheFormsExpect) {
    const CasoImporto casi[] = {
        {"1250", "€", "1250,00"}, {"1.250", "€", "1250,00"},   {"1.234.567", "E", "1234567,00"},
        {"12.5", "€", "12,5"},    {"12,50", "€", "12,5"},      {"12.50", "E", "12,5"},
        {"1,125", "€", "1,12"},   {"1,135", "€", "1,14"},      {"0", "€", "0,00"},
        {"", "€", "0,00"},        {"-0", "€", "0,00"},         {"007", "€", "7,00"},
        {"-5", "€", "-5,00"},     {" 7 ", "€", "7,00"},        {"abc", "€", "0,00"},
        {"10 E", "€", "10 E"},    {"5 l", "€", "5 l"},         {"3€", "€", "3€"},
        {"1.234,56", "€", ""},    {"12.345", "€", "12345,00"}, {"5", "L", "5.000.000"},
        {"5", "l", "5.000.000"},  {"1500000", "L", "1500000"}, {"250000", "L", "250000"},
    };
    for (const CasoImporto& c : casi)
        EXPECT_EQ(FormattaImporto(QString::fromUtf8(c.testo), QString::fromUtf8(c.valuta)),
                  QString::fromUtf8(c.atteso))
            << c.testo << " " << c.valuta;
}

// Unlike FormattaImporto, this reads a single point as the decimal mark even before three digits.
// Text that is no number, including an empty one or one with both marks, gives 0 and one message.
TEST(ValoreNumerico, ReadsPointAndCommaAsDecimalMarkAndReportsTheRest) {
    struct Caso {
        const char* testo;
        double atteso;
        bool messaggio;
    };
    const Caso casi[] = {{"12.5", 12.5, false}, {"12,5", 12.5, false}, {"-3", -3, false}, {" 4 ", 4, false},
                         {"abc", 0, true},      {"1.234,5", 0, true},  {"", 0, true}};
    for (const Caso& c : casi) {
        // A new recorder for each case makes the count below refer to this text alone.
        ui::ScriptedMessages boxes;
        EXPECT_DOUBLE_EQ(ValoreNumerico(QString::fromUtf8(c.testo), Libreria), c.atteso) << c.testo;
        ASSERT_EQ(boxes.boxes().size(), c.messaggio ? 1 : 0) << c.testo;
        if (c.messaggio) {
            EXPECT_EQ(boxes.box(0).text, Error::standardDescription(err::TypeMismatch));
            EXPECT_EQ(boxes.box(0).title, Libreria);
            EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
        }
    }
}

// The amount a save reads from a box: a box normalised before the save holds what the operator meant.
TEST(NormalizzaImporti, NormalisesEveryAmountBoxBeforeASaveReadsIt) {
    QWidget form;
    auto* importo = new QLineEdit(&form);
    auto* altro = new QLineEdit(&form);
    CollegaImporto(importo);
    importo->setText(QStringLiteral("1.250"));
    altro->setText(QStringLiteral("1.250"));
    ui::ScriptedMessages boxes;
    // The box still holds "1.250", which reads as 1.25. After the normalising below it holds
    // "1250,00" and reads as 1250, so the order of the two steps changes the saved amount by a
    // factor of a thousand.
    EXPECT_DOUBLE_EQ(ValoreNumerico(importo->text(), Libreria), 1.25);

    NormalizzaImporti(&form);
    EXPECT_EQ(importo->text(), QStringLiteral("1250,00"));
    EXPECT_DOUBLE_EQ(ValoreNumerico(importo->text(), Libreria), 1250);
    EXPECT_EQ(altro->text(), QStringLiteral("1.250")) << "only amount boxes are touched";
}

// Setting text from code does not move the focus, so the box keeps "5" until the other box takes
// over. The currency given when linking is the one used then.
TEST(NormalizzaImporti, AnAmountBoxNormalisesItselfWhenItLosesTheFocus) {
    QWidget form;
    auto* importo = new QLineEdit(&form);
    auto* altro = new QLineEdit(&form);
    CollegaImporto(importo, QStringLiteral("L"));
    form.show();
    // Focus changes reach widgets only in an active window, so the form has to be on screen and
    // activated before the focus is moved.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    importo->setFocus();
    importo->setText(QStringLiteral("5"));
    altro->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(importo->text(), QStringLiteral("5.000.000"));
}

class ControllaDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed today, 10 June 2010, gives the tests that depend on the current date the same
        // answer on any day.
        sys::Clock::setFixed(QDateTime(QDate(2010, 6, 10), QTime(9, 30)));
        // A reference to the state kept under the library's name; the tests fetch the same state
        // again by that name.
        ValoriEstensione& v = valoriEstensione(Libreria);
        v.Applicazione = &app;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        // The focus starts in the other box, so a box under test that has it later must have been
        // given it.
        altro->setFocus();
    }
    // Puts the real clock back, so the fixed time does not reach later tests.
    void TearDown() override { sys::Clock::reset(); }

    test::AppFinta app;
    QWidget form;
    // Both boxes are declared after the form because their initialisers pass it as parent. The
    // form owns and deletes them.
    QLineEdit* casella = new QLineEdit(&form);
    QLineEdit* altro = new QLineEdit(&form);
    ui::ScriptedMessages boxes;
};

// Six digits are day, month and two-digit year, and eight have the full year. Two-digit years from
// 30 up fall in the 1900s and lower ones in the 2000s: "010130" gives 1930 and "010129" gives
// 2029. Points, hyphens and colons all turn into slashes in the shorter forms.
TEST_F(ControllaDataTest, RewritesEachFormOfTypedDate) {
    struct Caso {
        const char* testo;
        const char* atteso;
    };
    const Caso casi[] = {
        {"311205", "31/12/2005"},
        {"010130", "01/01/1930"},
        {"010199", "01/01/1999"},
        {"010100", "01/01/2000"},
        {"01011999", "01/01/1999"},
        {"31122005", "31/12/2005"},
        {"01/02/2005", "01/02/2005"},
        {"12:05:2005", "12/05/2005"},
        {"01/2/05", "01/02/2005"},
        {"1/02/45", "01/02/1945"},
        {"1.2.2005", "01/02/2005"},
        {"1-2-2005", "01/02/2005"},
        {" 3/4/2006 ", "03/04/2006"},
        // After today: the short date has a four-digit year, so the date stays in the century typed.
        {"010129", "01/01/2029"},
        {"5/6/2011", "05/06/2011"},
    };
    for (const Caso& c : casi) {
        casella->setText(QString::fromUtf8(c.testo));
        EXPECT_EQ(ControllaData(casella, valoriEstensione(Libreria)), std::optional<bool>(true)) << c.testo;
        EXPECT_EQ(casella->text(), QString::fromUtf8(c.atteso)) << c.testo;
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A date already ten characters long with points or hyphens is accepted without being rewritten,
// although "1.2.2005" gets slashes. Ten characters with colons are rewritten, as the cases above
// show.
TEST_F(ControllaDataTest, TenCharactersStayAsTyped) {
    for (const char* testo : {"01-02-2005", "01.02.2005"}) {
        casella->setText(QString::fromUtf8(testo));
        EXPECT_EQ(ControllaData(casella, valoriEstensione(Libreria)), std::optional<bool>(true));
        EXPECT_EQ(casella->text(), QString::fromUtf8(testo));
    }
}

// The letter works in either case and with blanks around it. The box receives a date yet the
// result is nullopt, so a caller cannot take nullopt alone as a sign of an error.
TEST_F(ControllaDataTest, EGivesTheCompetenceDateOrTodayAsTheLibraryAsks) {
    casella->setText(QStringLiteral(" E "));
    EXPECT_EQ(ControllaData(casella, valoriEstensione(Libreria)), std::nullopt);
    EXPECT_EQ(casella->text(), QStringLiteral("15/03/2011"));

    casella->setText(QStringLiteral("e"));
    EXPECT_EQ(ControllaData(casella, valoriEstensione(Libreria), DataE::Oggi), std::nullopt);
    EXPECT_EQ(casella->text(), QStringLiteral("10/06/2010"));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(ControllaDataTest, NoDateShowsTheErrorEmptiesTheBoxAndKeepsTheFocus) {
    // Six characters are always day, month and year of two digits each, so "1/2/05" is no date.
    for (const char* testo : {"32132005", "310205", "abc", "1/13/2005", "12345", "1/2/05"}) {
        boxes.clear();
        // The previous round left the focus in the box under test; moving it away makes the check
        // below prove something each time.
        altro->setFocus();
        casella->setText(QString::fromUtf8(testo));
        EXPECT_EQ(ControllaData(casella, valoriEstensione(Libreria)), std::nullopt) << testo;
        EXPECT_EQ(casella->text(), QString()) << testo;
        EXPECT_TRUE(casella->hasFocus()) << testo;
        ASSERT_EQ(boxes.boxes().size(), 1) << testo;
        EXPECT_EQ(boxes.box(0).text, Error::standardDescription(err::TypeMismatch));
        EXPECT_EQ(boxes.box(0).title, Libreria);
    }
}

// False is reserved for an empty box, which sets it apart from an accepted date (true) and from a
// refused one (nullopt with a message).
TEST_F(ControllaDataTest, AnEmptyBoxGivesFalseWithoutAMessage) {
    casella->clear();
    EXPECT_EQ(ControllaData(casella, valoriEstensione(Libreria)), std::optional<bool>(false));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// An invalid QVariant plays the Null here. Zero and the empty string are values, so they come back
// unchanged.
TEST(NullConversions, NullBecomesEmptyOrZeroAndAnythingElseStays) {
    EXPECT_EQ(NullVuoto(QVariant()), QVariant(QString()));
    EXPECT_EQ(NullVuoto(QVariant(0)), QVariant(0));
    EXPECT_EQ(NullVuoto(QVariant(QStringLiteral("x"))), QVariant(QStringLiteral("x")));
    EXPECT_EQ(NullZero(QVariant()).toInt(), 0);
    // An invalid variant also converts to 0, so the check above would pass on an untouched Null;
    // this one shows that a real zero was returned.
    EXPECT_TRUE(NullZero(QVariant()).isValid());
    EXPECT_EQ(NullZero(QVariant(QString())), QVariant(QString()));
}

} // namespace
