// A date typed into a form's date box, normalised there, then taken as the competence date and written to a
// date column of the company: each of the three reads it as the same day.

#include "appobject/tests/appfixture.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "toolkit/extension/configura.h"
#include "toolkit/extension/moduloform.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace tiv;

namespace {

const QString Libreria = QStringLiteral("TivProvaDate");
const QString Company = QStringLiteral("database/base.mdb");
const QDate Oggi(2010, 6, 10);

class DataDigitata : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        login();
        sys::Clock::setFixed(QDateTime(Oggi, QTime(9, 30)));
        toolkit::valoriEstensione(Libreria).Applicazione = object.get();
        app::test::sql(inst(), Company,
                       QStringLiteral("create table giorni (id integer primary key autoincrement, giorno "
                                      "datetime)"));
    }
    void TearDown() override {
        toolkit::valoriEstensione(Libreria).Applicazione = nullptr;
        sys::Clock::reset();
    }

    // The text written into a new row's date column, as the column gives it back in its storage form;
    // "errore " and the number when the column refuses it.
    QString scriviGiorno(const QString& testo) {
        const app::RecordsetPtr rs = app().OpenRecordSet(QStringLiteral("select * from giorni where id=-1"));
        rs->AddNew();
        try {
            rs->Fields(QStringLiteral("giorno")).setValue(testo);
        } catch (const Error& e) {
            rs->CancelUpdate();
            return QStringLiteral("errore ") + QString::number(e.number());
        }
        rs->Update();
        return sys::isoText(rs->Fields(QStringLiteral("giorno")).value().toDateTime());
    }
};

TEST_F(DataDigitata, TheBoxTheCompetenceDateAndADateColumnReadTheSameDay) {
    struct Caso {
        const char* digitato;
        const char* casella; // what ControllaData leaves in the box
        QDate giorno;
        bool digitatoLeggibile; // the typed text itself is a date text
    };
    const Caso casi[] = {
        {"01.02.2005", "01.02.2005", QDate(2005, 2, 1), true},
        {"05-03-2024", "05-03-2024", QDate(2024, 3, 5), true},
        {"01/02/2005", "01/02/2005", QDate(2005, 2, 1), true},
        {"2005-02-01", "2005-02-01", QDate(2005, 2, 1), true},
        {"5/3/2004", "05/03/2004", QDate(2004, 3, 5), true},
        {"5-3-2004", "05/03/2004", QDate(2004, 3, 5), true},
        {"1.02.05", "01/02/2005", QDate(2005, 2, 1), true},
        {"01/2/05", "01/02/2005", QDate(2005, 2, 1), true},
        {"12:05:2005", "12/05/2005", QDate(2005, 5, 12), false},
        {"311205", "31/12/2005", QDate(2005, 12, 31), false},
        {"01011999", "01/01/1999", QDate(1999, 1, 1), false},
        {"e", "15/03/2009", QDate(2009, 3, 15), false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.digitato);
        app().setData(QStringLiteral("15/03/2009"));
        QLineEdit casella;
        casella.setText(QString::fromUtf8(c.digitato));
        toolkit::ControllaData(&casella, toolkit::valoriEstensione(Libreria));
        ASSERT_EQ(casella.text(), QString::fromUtf8(c.casella));
        EXPECT_EQ(boxes.texts(), QStringList());

        app().setData(casella.text());
        EXPECT_EQ(app().Data(), casella.text()) << "a date text is kept as written";
        EXPECT_EQ(sys::parseDateText(app().Data()).value_or(QDateTime()).date(), c.giorno);

        EXPECT_EQ(scriviGiorno(casella.text()), sys::isoText(c.giorno));
        if (c.digitatoLeggibile) {
            EXPECT_EQ(scriviGiorno(QString::fromUtf8(c.digitato)), sys::isoText(c.giorno));
        }
    }
}

// A text that is no date: the box refuses it with a message, the competence date reads as today, a date
// column refuses it with error 13.
TEST_F(DataDigitata, ATextThatIsNoDateIsRefusedByTheBoxAndTheColumnAndIsTodayAsTheCompetenceDate) {
    const QString oggi = sys::shortDate(Oggi);
    for (const char* testo : {"31/02/2024", "05/03-2024", "32.01.2005", "domani"}) {
        SCOPED_TRACE(testo);
        boxes.clear();
        QLineEdit casella;
        casella.setText(QString::fromUtf8(testo));
        EXPECT_EQ(toolkit::ControllaData(&casella, toolkit::valoriEstensione(Libreria)), std::nullopt);
        EXPECT_EQ(casella.text(), QString());
        EXPECT_EQ(boxes.texts(), QStringList{Error::standardDescription(err::TypeMismatch)});

        app().setData(QString::fromUtf8(testo));
        EXPECT_EQ(app().Data(), oggi);
    }
    EXPECT_EQ(scriviGiorno(QStringLiteral("31/02/2024")), QStringLiteral("errore 13"));
    EXPECT_EQ(scriviGiorno(QStringLiteral("domani")), QStringLiteral("errore 13"));
    app().setData(QString());
    EXPECT_EQ(app().Data(), oggi);
}

// Six characters in a box are always day, month and two-digit year, so the box refuses "5/3/24"; written
// elsewhere it is a date text like any other.
TEST_F(DataDigitata, SixCharactersInTheBoxAreDigitsOnly) {
    QLineEdit casella;
    casella.setText(QStringLiteral("5/3/24"));
    EXPECT_EQ(toolkit::ControllaData(&casella, toolkit::valoriEstensione(Libreria)), std::nullopt);
    EXPECT_EQ(casella.text(), QString());
    app().setData(QStringLiteral("5/3/24"));
    EXPECT_EQ(app().Data(), QStringLiteral("5/3/24"));
    EXPECT_EQ(scriviGiorno(QStringLiteral("5/3/24")), sys::isoText(QDate(2024, 3, 5)));
}

} // namespace
