// The decimal fields of the archive files: width, decimals dropped without rounding, the point whatever the
// locale, and no exponent text for tiny or huge doubles.
#include "collector/archives/formattanumero.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <QLocale>
#include <QMetaType>

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

using namespace tiv;
using namespace tiv::collector;

namespace {

struct Caso {
    const char* nome;
    QVariant valore;
    int decimali;
    int larghezza;
    const char* atteso;
    bool troncato;
};

const QList<Caso>& casi() {
    static const QList<Caso> c{
        {"Null", QVariant(), 2, 14, "          0.00", false},
        {"typed Null", QVariant(QMetaType::fromType<double>()), 4, 9, "   0.0000", false},
        {"whole number", 5, 2, 7, "   5.00", false},
        {"whole double", 5.0, 2, 7, "   5.00", false},
        {"negative half", -0.5, 2, 7, "  -0.50", false},
        {"four decimals dropped", 0.12345, 4, 9, "   0.1234", false},
        {"integer part cut", 123456, 2, 7, "3456.00", true},
        {"decimals dropped", 12.345, 2, 6, " 12.34", false},
        {"decimals completed", 7.5, 2, 5, " 7.50", false},
        {"binary residue", 5.55E-17, 2, 9, "     0.00", false},
        {"negative residue", -0.004, 2, 5, "-0.00", false},
        // 1.15 is 1.1499999… in binary: the 15-digit step keeps it 1.15.
        {"below in binary", 1.15, 2, 6, "  1.15", false},
        {"sum in binary", 0.1 + 0.2, 2, 5, " 0.30", false},
        {"1E15 in full", 1E15, 2, 19, "1000000000000000.00", false},
        {"1E15 cut", 1E15, 2, 14, "00000000000.00", true},
        {"large negative", -123456789012.5, 2, 16, "-123456789012.50", false},
        {"Money not rounded", QVariant::fromValue(Money::fromUnits(101250)), 2, 5, "10.12", false},
        {"Money below one", QVariant::fromValue(Money::fromUnits(-5000)), 2, 6, " -0.50", false},
        {"Money four decimals", QVariant::fromValue(Money::fromUnits(12345)), 4, 8, "  1.2345", false},
        {"decimal text", QStringLiteral("-12.3450"), 4, 9, " -12.3450", false},
        {"text with the decimal comma", QStringLiteral("12,5"), 2, 6, " 12.50", false},
        {"decimal text of zero", QStringLiteral("-0.000"), 2, 5, " 0.00", false},
        {"width zero", 1, 2, 0, "", true},
    };
    return c;
}

void controllaCasi() {
    for (const Caso& c : casi()) {
        SCOPED_TRACE(c.nome);
        bool troncato = !c.troncato;
        const QString r = c.decimali == 2 ? FormattaNumero2(c.valore, c.larghezza, &troncato)
                                          : FormattaNumero4(c.valore, c.larghezza, &troncato);
        EXPECT_EQ(r, QString::fromLatin1(c.atteso));
        EXPECT_EQ(troncato, c.troncato);
    }
}

TEST(FormattaNumero, TableOfCases) {
    controllaCasi();
}

// The same bytes with the Italian locale as default and, where installed, as the C library's locale; the
// test is also run as a process under LC_ALL=it_IT.UTF-8.
TEST(FormattaNumero, TheItalianLocaleChangesNothing) {
    const QLocale salvato;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    std::setlocale(LC_ALL, "it_IT.UTF-8"); // may be missing: then the current locale stays
    controllaCasi();
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(salvato);
}

TEST(FormattaNumero, WhatIsNoNumberIsAnError) {
    try {
        FormattaNumero2(QStringLiteral("abc"), 7);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::TypeMismatch);
    }
    try {
        FormattaNumero2(std::numeric_limits<double>::infinity(), 7);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::Overflow);
    }
}

} // namespace
