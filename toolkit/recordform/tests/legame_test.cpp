// The binding's conversions between a text box and its column, by the column's type.

#include "toolkit/recordform/legame.h"

#include "platform/sys/error.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace tiv::toolkit::recordform {
namespace {

// The first three characters are the prefix, with their case kept, and an index in brackets is
// dropped. The cut is purely by length: "Label(3)" gives "Lab" and the column "el", though no such
// prefix was meant.
TEST(Legame, TheNameGivesThePrefixAndTheColumn) {
    const struct {
        const char* nome;
        const char* prefisso;
        const char* colonna;
    } casi[] = {{"txtCodiceAAMS", "txt", "CodiceAAMS"},
                {"CmiTipologiaIncasso", "Cmi", "TipologiaIncasso"},
                {"Label(3)", "Lab", "el"},
                {"chkAttiva(0)", "chk", "Attiva"},
                {"EtiId", "Eti", "Id"}};
    for (const auto& c : casi) {
        const Legame l = legameDelControllo(QString::fromLatin1(c.nome));
        EXPECT_EQ(l.prefisso, QString::fromLatin1(c.prefisso)) << c.nome;
        EXPECT_EQ(l.colonna, QString::fromLatin1(c.colonna)) << c.nome;
    }
}

TEST(Legame, NumericTypesAreTheFiveAndDatesTheFour) {
    for (int t : {6, 14, 5, 3, 131})
        EXPECT_TRUE(tipoNumerico(t)) << t;
    // Types 2 and 4 take numbers as well, as the conversion cases below show, yet they do not
    // count as numeric here. Code that asks tipoNumerico must not read a false as "holds text".
    for (int t : {2, 4, 7, 11, 16, 17, 20, 130, 200, 202, 203})
        EXPECT_FALSE(tipoNumerico(t)) << t;
    // No type is in both groups: 7 is refused above and accepted here, 3 and 5 the other way
    // round.
    for (int t : {7, 133, 134, 135})
        EXPECT_TRUE(tipoData(t)) << t;
    for (int t : {3, 5, 200})
        EXPECT_FALSE(tipoData(t)) << t;
}

// Either decimal mark is read when it stands alone, so "12,5" and "12.5" both give 12.5. Type 7
// turns a date into a date and time at midnight, type 133 into a plain date.
TEST(Legame, ATextBoxWritesItsColumnsValue) {
    const struct {
        const char* testo;
        int tipo;
        QVariant atteso;
    } casi[] = {
        {"12,5", 5, 12.5},
        {" 12,5 ", 131, 12.5},
        {"12.5", 6, 12.5},
        {"", 5, 0},
        {"", 3, 0},
        {"", 2, QVariant()},
        {"", 202, QVariant()},
        {"", 7, QVariant()},
        {"40", 3, qint64(40)},
        {"12", 2, qint64(12)},
        {"12,5", 4, 12.5},
        {"  Slot Uno ", 202, QStringLiteral("Slot Uno")},
        {"   ", 202, QString()},
        {"13/03/2024", 7, QDateTime(QDate(2024, 3, 13), QTime(0, 0))},
        {"13/03/2024", 133, QDate(2024, 3, 13)},
    };
    for (const auto& c : casi) {
        const QVariant v = valoreDaTesto(QString::fromUtf8(c.testo), c.tipo);
        EXPECT_EQ(v, c.atteso) << '"' << c.testo << "\" type " << c.tipo;
        // Checked apart from the value, so that a Null cannot pass for an empty or zero value, nor
        // the other way round.
        EXPECT_EQ(v.isNull(), c.atteso.isNull()) << '"' << c.testo << "\" type " << c.tipo;
    }
}

// A number with decimals in an integer column is out of range (6), not unreadable (13): "12,5"
// fails with 6 for type 2 but is a good value for type 5. The limits are 32767 for 16 bits, passed
// by 40000, and 2147483647 for 32 bits, passed by 3000000000.
TEST(Legame, AValueTheColumnCannotTakeRaisesBeforeAnythingIsWritten) {
    const struct {
        const char* testo;
        int tipo;
        int errore;
    } casi[] = {
        {"   ", 5, 13},        // blanks in a numeric column
        {"abc", 3, 13},        //
        {"1.234,56", 6, 13},   // a mark of each kind
        {"1,2,3", 5, 13},      // more than one decimal mark
        {"1e5", 131, 13},      // a letter
        {"12 5", 6, 13},       // a blank inside
        {"12,5", 2, 6},        // decimals in a 16-bit column
        {"40000", 2, 6},       // beyond 16 bits
        {"3000000000", 3, 6},  // beyond 32 bits
        {"1,5", 3, 6},         //
        {"31/02/2024", 7, 13}, // a date that does not exist
        {"domani", 135, 13},   //
        {"dodici", 4, 13},     //
    };
    for (const auto& c : casi) {
        try {
            valoreDaTesto(QString::fromUtf8(c.testo), c.tipo);
            // Reached only when the conversion raised nothing. An exception of another type is not
            // caught below and fails the test by itself.
            ADD_FAILURE() << "no error: \"" << c.testo << "\" type " << c.tipo;
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.errore) << '"' << c.testo << "\" type " << c.tipo;
            EXPECT_FALSE(e.description().isEmpty());
        }
    }
}

TEST(Legame, AValueIsShownInTheRegionalFormat) {
    EXPECT_EQ(testoDelValore(QVariant()), QString());
    EXPECT_EQ(testoDelValore(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(testoDelValore(40), QStringLiteral("40"));
    EXPECT_EQ(testoDelValore(QDate(2024, 3, 13)), QStringLiteral("13/03/2024"));
    // A time of midnight is left out, so a date stored in a datetime column reads as a date; with
    // any other time, such as 9:05, the seconds are shown too.
    EXPECT_EQ(testoDelValore(QDateTime(QDate(2024, 3, 13), QTime(0, 0))), QStringLiteral("13/03/2024"));
    EXPECT_EQ(testoDelValore(QDateTime(QDate(2024, 3, 13), QTime(9, 5))),
              QStringLiteral("13/03/2024 09:05:00"));
    EXPECT_EQ(testoDelValore(QStringLiteral("M07")), QStringLiteral("M07"));
}

} // namespace
} // namespace tiv::toolkit::recordform
