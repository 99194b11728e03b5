// Money parse and format, and Val, over a few thousand texts of the kinds the system reads and writes.
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// Computed rather than random, so each run measures the same texts. Units range from -20000000 to
// 79999999: i = 1 gives 102947 - 20000000 = -19897053, and i = 195 is the first positive one,
// 74665. The four shapes take turns, 1000 texts each.
QStringList amountTexts() {
    QStringList texts;
    texts.reserve(4000);
    for (int i = 0; i < 4000; ++i) {
        const qint64 units = (qint64(i) * 7919 * 13) % 100000000 - 20000000;
        const QString t = tiv::Money::fromUnits(units).toText();
        switch (i % 4) {
        case 0:
            texts.append(t);
            break; // "1234,5678"
        case 1:
            // replace changes the string in place, so it works on a copy of the const `t`.
            texts.append(QString(t).replace(u',', u'.'));
            break; // "1234.5678"
        case 2:
            texts.append(QStringLiteral(" %1 ").arg(t));
            break; // blanks around
        default:
            texts.append(tiv::Money::fromUnits(units).toText(2));
            break; // fixed "1234,57"
        }
    }
    return texts;
}

// Every tenth text is hexadecimal (i = 19 gives "&H13"); the others take the shape at i % 10, so
// `shapes` must hold nine entries for indexes 0 to 8. For example i = 7 gives "259e2" and i = 12
// gives "444 pz".
QStringList valTexts() {
    QStringList texts;
    texts.reserve(4000);
    const char* shapes[] = {"%1", "  %1", "%1 pz", "1 %1", "Link:%1", "%1,50", "-%1.25", "%1e2", " %1 "};
    for (int i = 0; i < 4000; ++i) {
        if (i % 10 == 9)
            texts.append(QStringLiteral("&H") + QString::number(i, 16).toUpper());
        else
            texts.append(QString::fromLatin1(shapes[i % 10]).arg(i * 37));
    }
    return texts;
}

void MoneyParse(benchmark::State& state) {
    const QStringList texts = amountTexts();
    for (auto _ : state) {
        // The sum is handed to DoNotOptimize so that the compiler cannot drop the parsing. It
        // needs 64 bits, since 4000 amounts of up to 80 million units exceed an int. A text that
        // does not parse adds a default Money's units.
        qint64 sum = 0;
        for (const QString& t : texts)
            sum += tiv::Money::parse(t).value_or(tiv::Money()).units();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(MoneyParse);

// The amounts are parsed before the loop, so only formatting is timed.
void MoneyFormat(benchmark::State& state) {
    std::vector<tiv::Money> amounts;
    for (const QString& t : amountTexts())
        amounts.push_back(tiv::Money::parse(t).value_or(tiv::Money()));
    for (auto _ : state) {
        qsizetype length = 0;
        for (const tiv::Money& m : amounts)
            length += m.toText().size() + m.toText(2).size();
        benchmark::DoNotOptimize(length);
    }
    // Twice the number of amounts, because each is formatted once in full and once with two
    // decimals: 8000 items per iteration.
    state.SetItemsProcessed(state.iterations() * qint64(amounts.size()) * 2);
}
BENCHMARK(MoneyFormat);

// One item here is the whole chain of parsing, rounding to two decimals and formatting, so its
// rate is not directly comparable with the two benchmarks above.
void MoneyParseFormatRoundTrip(benchmark::State& state) {
    const QStringList texts = amountTexts();
    for (auto _ : state) {
        qsizetype length = 0;
        for (const QString& t : texts)
            length += tiv::Money::parse(t).value_or(tiv::Money()).rounded(2).toText().size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(MoneyParseFormatRoundTrip);

void Val(benchmark::State& state) {
    const QStringList texts = valTexts();
    for (auto _ : state) {
        double sum = 0;
        for (const QString& t : texts)
            sum += tiv::sys::val(t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(Val);

void GeneralNumber(benchmark::State& state) {
    std::vector<double> values;
    // Spreads the values between -2000 and about 8000 in steps of a hundredth: i = 1 gives 79.19 -
    // 2000 = -1920.81. The product stays below 32 million, well within an int.
    for (int i = 0; i < 4000; ++i)
        values.push_back((i * 7919 % 1000003) / 100.0 - 2000.0);
    for (auto _ : state) {
        qsizetype length = 0;
        // Rounding is timed together with the formatting.
        for (double v : values)
            length += tiv::sys::generalNumber(tiv::sys::roundHalfEven(v, 2)).size();
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * qint64(values.size()));
}
BENCHMARK(GeneralNumber);

} // namespace

BENCHMARK_MAIN();
