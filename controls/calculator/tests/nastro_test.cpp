/*
 * Checks the tape without any widget: key sequences against the display they leave, the remembered
 * operation, the reading of amounts and the lookup of operator signs. The sequences come from a
 * table and run through tape, which finds each key by its caption and presses it on a new Nastro.
 * The other tests work on the public members and functions directly, so that they can start from a
 * text that would take many keys to reach.
 */
#include "controls/calculator/nastro.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tiv::calcolatrice;

namespace {

// Presses the keys by caption on a new tape and returns the display, CR LF written as "¶".
QString tape(const QStringList& keys, bool rounded, const QString& start = QStringLiteral("0")) {
    Nastro n;
    n.arrotondato = rounded;
    n.testo = start;
    for (const QString& key : keys) {
        int k = 0;
        // An unknown caption leaves k at NumeroTasti, which the expectation below reports with the
        // caption; premi has no rule for that index and leaves the tape alone.
        while (k < NumeroTasti && didascalia(k) != key)
            ++k;
        EXPECT_LT(k, NumeroTasti) << key.toStdString();
        n.premi(k);
    }
    return n.testo.replace(ACapo, QStringLiteral("¶"));
}

// The start text carries a real CR LF, while the expected display has "¶" in its place, as tape
// returns it.
struct Case {
    const char* keys; // captions separated by blanks
    bool rounded;
    const char* display;
    const char* start = "0";
};

// Chained rows show that a rounded result is what the next operation reads: 10 / 3 gives 3,33, and
// times 3 that is 9,99. Ties are pinned in both directions, 2,675 going up to 2,68 and 2,665 down
// to 2,66.
const Case Cases[] = {
    {"1 2 + 3 =", false, "15"},
    {"1 2 + 3 X", false, "15 X¶"},
    {"1 2 + 3 X 2 =", false, "30"},
    {"1 2 + --", false, "12 --¶"},
    {"-- 5 + 3 =", false, "-2"},
    {"1 2 + --", false, "12 --¶"},
    {"1 0 / 0 =", false, "OverFlow divisione per Zero"},
    {"1 0 / 0 =", true, "OverFlow divisione per Zero"},
    {"1 0 / 0 +", false, "OverFlow divisione per Zero +¶"},
    {"1 0 / 0 + 5 =", false, "5"},
    {"1 / 8 =", true, "0,12"},
    {"1 / 8 =", false, "0,125"},
    {"1 0 / 3 =", true, "3,33"},
    {"1 0 / 3 = X 3 =", true, "9,99"},
    {"1 0 / 3 =", false, "3,33333333333333"},
    {"1 2 , 5 ,", false, "125,"},
    {"1 2 + ,", false, "12 +¶0,"},
    {",", false, "0,"},
    {"00", false, "00"},
    {"5 00", false, "500"},
    {"Del", false, "12 +¶3", "12 +\r\n34"},
    {"Del Del", false, "12", "12 +\r\n34"},
    {"Del Del Del", false, "1", "12 +\r\n34"},
    {"Del Del Del Del", false, "", "12 +\r\n34"},
    {"Del Del Del Del =", false, "0", "12 +\r\n34"},
    {"Del", false, "OverFlowdivisioneperZero", "OverFlow divisione per Zero"},
    {"2 , 6 7 5 + 0 =", true, "2,68"},
    {"2 , 6 6 5 + 0 =", true, "2,66"},
    {"1 / 1 0 0 0 0 0 0 0 =", false, "1E-07"},
    {"0 , 1 X 0 , 1 =", false, "0,01"},
    {"-- 7 X 3 =", false, "-21"},
    {"9 / =", false, "9"},
    {"Azzera", false, "0", "12 +\r\n3"},
    // Beyond what an amount holds: 999999999 × 999999999 and a chain past it.
    {"9 9 9 9 9 9 9 9 9 X 9 9 9 9 9 9 9 9 9 =", false, "OverFlow"},
    {"9 9 9 9 9 9 9 9 9 X 9 9 9 9 9 9 9 9 9 =", true, "OverFlow"},
    {"9 9 9 9 9 9 9 9 9 X 9 9 9 9 9 9 9 9 9 = + 5 =", false, "5"},
    // An operand written with an exponent is read exactly.
    {"X 2 =", false, "2E-07", "1E-07"},
};

} // namespace

TEST(Nastro, KeySequencesGiveTheseDisplays) {
    for (const Case& c : Cases) {
        // No caption contains a blank, so a blank can separate the keys, and "00" remains one key.
        const QStringList keys = QString::fromUtf8(c.keys).split(u' ');
        EXPECT_EQ(tape(keys, c.rounded, QString::fromUtf8(c.start)), QString::fromUtf8(c.display))
            << c.keys << " rounded " << c.rounded << " on " << c.start;
    }
}

TEST(Nastro, OperationKeyIsRememberedAndClearedByAzzera) {
    Nastro n;
    // On the starting "0" the minus key begins a negative number instead of a subtraction.
    n.premi(tasto::Sottrai);
    EXPECT_EQ(n.testo, "-");
    EXPECT_EQ(n.operazioneCorrente, "--");
    n.premi(4); // "7"
    // The comma edits the entry and must leave the remembered operation alone.
    n.premi(tasto::Virgola);
    EXPECT_EQ(n.operazioneCorrente, "--");
    // There is no second line here, so nothing is calculated and only the remembered operation
    // changes.
    n.premi(tasto::Uguale);
    EXPECT_EQ(n.operazioneCorrente, "=");
    n.premi(tasto::Azzera);
    EXPECT_EQ(n.operazioneCorrente, "");
    EXPECT_EQ(n.testo, "0");
}

// Two lines give no amount with or without rounding. A message gives none without rounding, but
// with rounding it reads as 0 and the display is rewritten to match.
TEST(Nastro, ReadingTheAmount) {
    struct Lettura {
        const char* display;
        bool rounded;
        std::optional<double> amount;
        const char* after;
    };
    const Lettura cases[] = {
        {"12 +\r\n3", false, std::nullopt, "12 +\r\n3"},
        {"12 +\r\n3", true, std::nullopt, "12 +\r\n3"},
        {"12,", true, 12.0, "12"},
        {"12,", false, 12.0, "12,"},
        {"2,675", true, 2.68, "2,68"},
        {"09", false, 9.0, "09"},
        {"0,125", true, 0.12, "0,12"},
        {"OverFlow divisione per Zero", true, 0.0, "0"},
        {"OverFlow", true, 0.0, "0"},
        {"OverFlow", false, std::nullopt, "OverFlow"},
        {"", false, std::nullopt, ""},
        {"-", true, 0.0, "0"},
    };
    for (const Lettura& c : cases) {
        Nastro n;
        n.arrotondato = c.rounded;
        n.testo = QString::fromUtf8(c.display);
        // The reading comes before the check of the text, because leggi itself may rewrite it:
        // "12," becomes "12" with rounding and stays "12," without.
        EXPECT_EQ(n.leggi(), c.amount) << c.display << " rounded " << c.rounded;
        EXPECT_EQ(n.testo, QString::fromUtf8(c.after)) << c.display;
    }
}

TEST(Nastro, AmountsAreWrittenInTheGeneralFormat) {
    EXPECT_EQ(testoDi(12.5), "12,5");
    // An amount this large is written with an exponent, which operando must later turn back into a
    // plain decimal.
    EXPECT_EQ(testoDi(1.5e16), "1,5E+16");
    EXPECT_EQ(testoDi(-3), "-3");
    EXPECT_EQ(testoDi(std::numeric_limits<double>::infinity()), "OverFlow");
    EXPECT_EQ(testoDi(std::nan("")), "OverFlow");
}

TEST(Nastro, OperatorSignsPressTheirKeys) {
    EXPECT_EQ(Nastro::tastoDelSegno("+"), tasto::Somma);
    EXPECT_EQ(Nastro::tastoDelSegno("-"), tasto::Sottrai);
    EXPECT_EQ(Nastro::tastoDelSegno("x"), tasto::Moltiplica);
    EXPECT_EQ(Nastro::tastoDelSegno("X"), tasto::Moltiplica);
    EXPECT_EQ(Nastro::tastoDelSegno("*"), tasto::Moltiplica);
    EXPECT_EQ(Nastro::tastoDelSegno("/"), tasto::Dividi);
    EXPECT_EQ(Nastro::tastoDelSegno("%"), std::nullopt);
    // The double dash is the caption of the subtraction key, not a sign that the lookup accepts.
    EXPECT_EQ(Nastro::tastoDelSegno("--"), std::nullopt);
}
