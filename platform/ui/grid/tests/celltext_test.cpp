/*
 * Checks both directions of cell text: cellText turns a value into what a cell shows, and
 * typedValue turns typed text back into a value of the column's type. The tables use a decimal
 * comma and day-first dates, and text that does not fit its type must raise an Error.
 */
#include "platform/ui/grid/celltext.h"

#include "platform/data/fieldtypes.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace tiv::ui {
namespace {

using namespace data::adtype;

TEST(CellText, FormatsGiveDecimalsAndDateForms) {
    // Money units are ten-thousandths, so 125000 units are shown as 12,50. A number format leaves
    // text as it is, and a Boolean without a format shows its number.
    const struct {
        QVariant value;
        int type;
        const char* format;
        const char* shown;
    } cases[] = {
        {QVariant::fromValue(Money::fromUnits(125000)), Currency, "0.00", "12,50"},
        {3.14159, Double, "0.00", "3,14"},
        {2.5, Double, "0", "2"}, // half to even
        {qlonglong(7), Integer, "0.0", "7,0"},
        {QDateTime(QDate(2024, 3, 5), QTime(14, 30)), Date, "dd/MM/yyyy HH:mm", "05/03/2024 14:30"},
        {-1.0 / 3, Double, "", "-0,333333333333333"},
        {qlonglong(-1), Boolean, "", "-1"},
        {QString("testo"), VarWChar, "0.00", "testo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cellText(c.value, c.type, QString::fromLatin1(c.format)), QString::fromUtf8(c.shown))
            << c.shown;
}

TEST(CellText, TypedTextIsReadAsTheOperatorMeansIt) {
    const struct {
        const char* typed;
        int type;
        QVariant read;
    } cases[] = {
        {"12,5", Double, 12.5},
        {"1.234,5", Double, 1234.5},
        {" -3 ", Integer, -3.0},
        {"12,5", Currency, QVariant::fromValue(Money::fromUnits(125000))},
        {"0,1", Currency, QVariant::fromValue(Money::fromUnits(1000))},
        {"05/03/2024", Date, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5/3/2024 14:30", Date, QDateTime(QDate(2024, 3, 5), QTime(14, 30))},
        {"1", Boolean, -1},
        {"0", Boolean, 0},
        {"", Double, QVariant()},
        {"  ", Date, QVariant()},
        {"abc", VarWChar, QString("abc")},
    };
    for (const auto& c : cases) {
        const QVariant v = typedValue(QString::fromUtf8(c.typed), c.type);
        // Nullness is compared first, so that empty or blank input has to come back as a null
        // value and not as zero.
        EXPECT_EQ(v.isNull(), c.read.isNull()) << c.typed;
        // Money is unpacked and compared as Money; other values are left to QVariant's own
        // comparison.
        if (c.read.metaType() == QMetaType::fromType<Money>()) {
            EXPECT_EQ(v.value<Money>(), c.read.value<Money>()) << c.typed;
        } else if (!c.read.isNull()) {
            EXPECT_EQ(v, c.read) << c.typed;
        }
    }
}

TEST(CellText, TextThatDoesNotReadIsATypeMismatchNamingIt) {
    // "31/02/2024" has the form of a date but names no real day, and "si" is a word where a
    // Boolean takes a number.
    for (const auto& [typed, type] :
         {std::pair{"abc", Double}, {"12,5x", Currency}, {"31/02/2024", Date}, {"si", Boolean}}) {
        try {
            typedValue(QString::fromLatin1(typed), type);
            // Reached only when nothing was thrown; the failure is recorded and the remaining
            // cases still run.
            ADD_FAILURE() << typed << " was read";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::TypeMismatch) << typed;
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(typed))) << typed;
        }
    }
}

} // namespace
} // namespace tiv::ui
