// The filter bar's expression builders and the SQL condition of an accepted filter, as tables of exact texts.

#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "platform/ui/scriptedmessages.h"
#include "search/filtro.h"

#include <gtest/gtest.h>

#include <QHash>
#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it stands outside the test
// namespace, beside QString. Without it a failed comparison would not show the text in readable
// form.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::ricerca::test {
namespace {

// The blanks on both sides are part of the separator. The same text is expected of the window's
// SeparatoreValori in the window's tests.
const QString Sep = QStringLiteral(" ;§; ");

// Type codes: 202 text, 5 double, 7 date, 11 boolean, 3 id (an id column reports 3), 2 small integer.
TipoCampo tipi() {
    // Being static, the table outlives the call, so the returned function can use it without
    // capturing anything.
    static const QHash<QString, int> t = {{"Nome", 202}, {"Importo", 5}, {"Data", 7},        {"Attivo", 11},
                                          {"id", 3},     {"Piccolo", 2}, {"Annullato", 202}, {"NonNullo", 5}};
    return [](const QString& campo) {
        // value() would quietly return 0 for an unknown name, so the lookup throws error 3265
        // instead, which the builders have to catch.
        if (!t.contains(campo)) {
            throw Error(3265, QStringLiteral("Elemento non trovato nell'insieme"));
        }
        return t.value(campo);
    };
}

struct Caso {
    const char* nome;
    // Each cell is the typed text followed by the field name, and the conditions come out in the
    // order of the cells.
    QList<CellaFiltro> colonne;
    int tipo;
    QString atteso;
};

// Text follows the comparison type: LIKE with stars, = or <>. Numbers and dates have no LIKE, so
// Contiene gives them a plain =. The decimal comma becomes a point and 5/3/2024 is read day first
// as #05-03-2024#.
TEST(CostruisciFiltro, SingleValueRules) {
    const QList<CellaFiltro> esempio = {{"ab", "Nome"}, {"12,5", "Importo"}, {"5/3/2024", "Data"}};
    // The fixed entries ignore case but are not trimmed, so one leading blank makes " [Vuoti]" an
    // ordinary value. On text [Vuoti] means '', on a number or date NULL. A text field whose name
    // contains "null" is bracketed before LIKE, though not before a fixed entry.
    const Caso casi[] = {
        {"example", esempio, Contiene, "Nome LIKE '*ab*' AND Importo=12.5 AND Data=#05-03-2024#"},
        {"example Diverso", esempio, Diverso, "Nome <> 'ab' AND Importo<>12.5 AND Data<>#05-03-2024#"},
        {"Uguale", {{"ab", "Nome"}}, Uguale, "Nome = 'ab'"},
        {"nothing typed", {{"", "Nome"}, {"   ", "Importo"}}, Contiene, ""},
        {"fixed empty in any case", {{"[vuoti]", "Nome"}}, Contiene, "Nome=''"},
        {"fixed empty after a blank is a value", {{" [Vuoti]", "Nome"}}, Contiene, "Nome LIKE '* [Vuoti]*'"},
        {"empty on a number",
         {{"[Vuoti]", "Importo"}, {"[VUOTI]", "Data"}},
         Contiene,
         "Importo=NULL AND Data=NULL"},
        {"null", {{"[Nulli]", "Nome"}, {"[nulli]", "Importo"}}, Contiene, "Nome=NULL AND Importo=NULL"},
        {"not empty",
         {{"[Non vuoti]", "Nome"}, {"[Non Vuoti]", "Importo"}},
         Contiene,
         "Nome<>NULL AND Nome<>'' AND Importo<>NULL"},
        {"Diverso keeps the fixed entries",
         {{"[Nulli]", "Nome"}, {"[Vuoti]", "Importo"}},
         Diverso,
         "Nome=NULL AND Importo=NULL"},
        {"apostrophe", {{"O'Hara", "Nome"}}, Contiene, "Nome LIKE '*O''Hara*'"},
        {"name holding Null", {{"x", "Annullato"}}, Contiene, "[Annullato] LIKE '*x*'"},
        {"name holding Null, fixed entry", {{"[Nulli]", "Annullato"}}, Contiene, "Annullato=NULL"},
        {"name holding Null, number", {{"3", "NonNullo"}}, Contiene, "NonNullo=3"},
        {"date that is no date",
         {{"ab", "Nome"}, {"31/2/2024", "Data"}, {"3", "Importo"}},
         Contiene,
         "Nome LIKE '*ab*' AND Importo=3"},
        {"only a date that is no date", {{"xyz", "Data"}, {"1", "Importo"}}, Contiene, "Importo=1"},
        {"number with Contiene", {{"12", "Importo"}}, Contiene, "Importo=12"},
        {"id is a number", {{"12", "id"}}, Contiene, "id=12"},
        {"small integer is text", {{"12", "Piccolo"}}, Contiene, "Piccolo LIKE '*12*'"},
        {"joined values read as one", {{"ab" + Sep + "cd", "Nome"}}, Uguale, "Nome = 'ab ;§; cd'"},
    };
    ui::ScriptedMessages boxes;
    for (const Caso& c : casi) {
        EXPECT_EQ(CostruisciFiltro(c.colonne, tipi(), c.tipo), c.atteso) << c.nome;
    }
    // A value that is no date, such as 31/2/2024, is left out without any message, and the other
    // conditions remain.
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// Only the listed words for no and a lone 0 give 0; other text counts as true, even "00", so the
// value is compared as text and not as a number. Diverso changes the operator and leaves the digit
// alone.
TEST(CostruisciFiltro, BooleanValues) {
    const std::pair<QString, char> casi[] = {{"0", '0'}, {"No", '0'}, {"falso", '0'},
                                             {"n", '0'}, {"-1", '1'}, {"Si", '1'},
                                             {"1", '1'}, {"X", '1'},  {"00", '1'}};
    for (const auto& [testo, v] : casi) {
        EXPECT_EQ(CostruisciFiltro({{testo, "Attivo"}}, tipi(), Contiene),
                  QStringLiteral("Attivo=") + QChar(v))
            << testo.toStdString();
        EXPECT_EQ(CostruisciFiltroMultiplo({{testo, "Attivo"}}, tipi(), Diverso, Sep),
                  QStringLiteral("Attivo<>") + QChar(v))
            << testo.toStdString();
    }
}

// Values of one column are joined by OR, but under Diverso by AND, since a row must differ from
// every one of them. Unlike the single-value builder, this one also inverts the fixed entries
// under Diverso: [Vuoti] on a text field becomes <>''.
TEST(CostruisciFiltroMultiplo, MultipleValueRules) {
    const Caso casi[] = {
        {"two values, Contiene",
         {{"ab" + Sep + "cd", "Nome"}},
         Contiene,
         "Nome LIKE '*ab*' OR Nome LIKE '*cd*'"},
        {"two values, Uguale", {{"ab" + Sep + "cd", "Nome"}}, Uguale, "Nome = 'ab' OR Nome = 'cd'"},
        {"two values, Diverso", {{"ab" + Sep + "cd", "Nome"}}, Diverso, "Nome <> 'ab' AND Nome <> 'cd'"},
        {"two columns, no parentheses",
         {{"ab" + Sep + "cd", "Nome"}, {"3", "Importo"}},
         Contiene,
         "Nome LIKE '*ab*' OR Nome LIKE '*cd*' AND Importo=3"},
        {"a blank value and a date that is no date add nothing",
         {{"  " + Sep + "5/3/2024" + Sep + "nodate", "Data"}},
         Uguale,
         "Data=#05-03-2024#"},
        {"fixed entries",
         {{"[Non vuoti]", "Nome"}, {"[Vuoti]", "Importo"}, {"[Nulli]", "Data"}},
         Uguale,
         "Nome<>NULL AND Nome<>'' AND Importo=NULL AND Data=NULL"},
        {"fixed entries inverted by Diverso",
         {{"[Non vuoti]", "Nome"},
          {"[Vuoti]", "Annullato"},
          {"[Nulli]", "Data"},
          {"[non vuoti]", "Importo"},
          {"[vuoti]", "id"}},
         Diverso,
         "Nome=NULL OR Nome='' AND Annullato<>'' AND Data<>NULL AND Importo=NULL AND id<>NULL"},
        {"nothing", {{"", "Nome"}}, Contiene, ""},
    };
    ui::ScriptedMessages boxes;
    for (const Caso& c : casi) {
        EXPECT_EQ(CostruisciFiltroMultiplo(c.colonne, tipi(), c.tipo, Sep), c.atteso) << c.nome;
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The error discards the whole filter, including the condition on Nome that was valid, and shows a
// single box with the caught text on its second line.
TEST(CostruisciFiltro, AFieldNotInTheRecordsetShowsTheErrorAndGivesNothing) {
    ui::ScriptedMessages boxes;
    EXPECT_EQ(CostruisciFiltro({{"ab", "Nome"}, {"x", "Manca"}}, tipi(), Contiene), QString());
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Errore nel modulo di ricerca, rivolgersi all'assistenza\r\n"
                                                "Elemento non trovato nell'insieme"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Tivorex"));
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
    // Cleared so that the next count belongs to CondizioneMultipla alone, which reports the error
    // itself and also returns an empty text.
    boxes.clear();
    EXPECT_EQ(CondizioneMultipla({"x", "Manca"}, "x", tipi(), Contiene), QString());
    EXPECT_EQ(boxes.boxes().size(), 1);
}

// The third flag wins over the second, and the first changes nothing: set alone it gives Contiene,
// the same as no flag at all.
TEST(TipoRicerca, DiversoThenUgualeElseContiene) {
    EXPECT_EQ(TipoRicerca(false, false, false), Contiene);
    EXPECT_EQ(TipoRicerca(true, false, false), Contiene);
    EXPECT_EQ(TipoRicerca(false, true, false), Uguale);
    EXPECT_EQ(TipoRicerca(false, true, true), Diverso);
}

TEST(CondizioneSql, TheFilterAsTheRecordsetReadsIt) {
    // Each OR starts a new pair of parentheses, and AND binds tighter: in the second case
    // Importo=3 is grouped with '*cd*' only. Stars become % only after LIKE, so 'a*b' after =
    // keeps its star. Dates turn from day-month-year to year-month-day, and a time without seconds
    // gains :00.
    const std::pair<QString, QString> casi[] = {
        {"Nome LIKE '*ab*' AND Importo=12.5 AND Data=#05-03-2024#",
         "(Nome LIKE '%ab%' AND Importo=12.5 AND Data=#2024-03-05#)"},
        {"Nome LIKE '*ab*' OR Nome LIKE '*cd*' AND Importo=3",
         "(Nome LIKE '%ab%') OR (Nome LIKE '%cd%' AND Importo=3)"},
        {"Categoria=NULL AND Nome<>NULL AND Nome<>''",
         "(Categoria IS NULL AND Nome IS NOT NULL AND Nome<>'')"},
        {"[Annullato] LIKE '*O''Hara*'", "(Annullato LIKE '%O''Hara%')"},
        {"Nome = 'a*b'", "(Nome='a*b')"},
        {"Data>=#31-12-2024 10:30#", "(Data>=#2024-12-31 10:30:00#)"},
        {"Importo<>0.1", "(Importo<>0.1)"},
    };
    for (const auto& [filtro, atteso] : casi) {
        EXPECT_EQ(CondizioneSql(filtro), atteso) << filtro.toStdString();
    }
    // A filter that cannot be parsed must throw instead of yielding a partial condition: here a
    // LIKE without a pattern text and a comparison without a value.
    EXPECT_THROW(CondizioneSql(QStringLiteral("Nome LIKE NULL")), Error);
    EXPECT_THROW(CondizioneSql(QStringLiteral("Nome = ")), Error);
}

} // namespace
} // namespace tiv::ricerca::test
