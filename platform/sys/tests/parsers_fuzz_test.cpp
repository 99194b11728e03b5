// Random input into the readers of what operators type: none crashes or hangs, and what one accepts reads
// back the same.

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"
#include "tests/support/randomtext.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace tiv::sys {
namespace {

constexpr int Rounds = 20000;

// A text shaped like a typed date: numbers that may or may not be a day, a month and a year, separators
// that may or may not match, now and then a time, a blank or a stray character.
QString dateLike(QRandomGenerator& g) {
    static const QStringList seps = {QStringLiteral("/"), QStringLiteral("-"), QStringLiteral("."),
                                     QStringLiteral(" "), QStringLiteral(":"), QString()};
    const auto number = [&](int max) { return QString::number(g.bounded(max + 1)); };
    const auto sep = [&] { return seps.at(int(g.bounded(quint32(seps.size())))); };
    const QString first = g.bounded(2) ? number(40) : number(2100);
    const QString s1 = sep();
    const QString s2 = g.bounded(4) ? s1 : sep();
    const QString year = g.bounded(3) ? number(2100) : number(99);
    QString text = first + s1 + number(14) + s2 + year;
    if (g.bounded(4) == 0)
        text += QStringLiteral(" ") + number(25) + QStringLiteral(":") + number(61) +
                (g.bounded(2) ? QStringLiteral(":") + number(61) : QString());
    if (g.bounded(8) == 0)
        text.insert(int(g.bounded(quint32(text.size() + 1))), QChar(char16_t(g.bounded(1, 0xD7FF))));
    if (g.bounded(6) == 0)
        text = QStringLiteral(" ") + text + QStringLiteral(" ");
    return text;
}

TEST(ParsersFuzz, DateTextsAcceptedAreRealDaysThatReadBack) {
    QRandomGenerator g(20261219);
    int accepted = 0;
    for (int i = 0; i < Rounds; ++i) {
        const QString text = dateLike(g);
        const std::optional<QDateTime> read = parseDateText(text);
        if (!read)
            continue;
        ++accepted;
        ASSERT_TRUE(read->isValid()) << text.toStdString();
        EXPECT_EQ(parseDateText(shortDate(read->date()))->date(), read->date()) << text.toStdString();
    }
    // The shapes above make real dates often enough for the read-back to be tried.
    EXPECT_GT(accepted, Rounds / 20);
}

TEST(ParsersFuzz, AmountsAcceptedReadBackFromTheirText) {
    test::RandomText random(7, {QStringLiteral("99999999999"), QStringLiteral("E+"), QStringLiteral("&H")});
    for (int i = 0; i < Rounds; ++i) {
        const QString text = random.next(30);
        (void)val(text);
        (void)italianNumber(text);
        const std::optional<Money> amount = Money::parse(text);
        if (!amount)
            continue;
        EXPECT_EQ(Money::parse(amount->toText()), amount) << text.toStdString();
        EXPECT_EQ(Money::parse(amount->toSqlText()), amount) << text.toStdString();
    }
}

} // namespace
} // namespace tiv::sys
