// The preparation of the hall prints' work databases from journal rows laid in the company's tables: the
// seven-day prints per machine and the card and deposit headers of a period.

#include "extensions/hallprints/tests/salafixture.h"

#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace tiv;
using stampesala::FrmStampaPosVer;
using stampesala::FrmStampaUltimi7Giorni;

namespace {

// Rows are laid in the company's tables, a dialog is opened on a fixed day, and its preparation or
// one of its keys is run; the work database, the export folder and the recorded message boxes are
// then read back. The rows must be in place before the preparation runs, because it copies what it
// finds at that moment. With this day as end date the seven days run from 2024-05-04 to
// 2024-05-10, whatever the real date is.
const QDate Fine(2024, 5, 10);

class ElaboraTest : public stampesala::test::SalaTest {};

// One seven-day print on the rows a case lays, ending on Fine.
struct Caso {
    // Becomes the last part of the test's name through the generator at the end of the suite, so
    // it must be unique and made of characters GoogleTest accepts there, without spaces.
    const char* nome;
    const char* codiceStampa;
    // Receives the running test itself, so that the rows go into that test's own installation. It
    // is called before the dialog is opened.
    std::function<void(ElaboraTest&)> righe;
    // The source rows the preparation must report, which is not the number of machines: three rows
    // of one machine give 3 here and a single line in dati.
    qint64 lette;
    QStringList dati; // LinkApparecchio|Descrizione|val1..val7, by LinkApparecchio
};

// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const Caso& c) {
    return os << c.nome;
}

class SetteGiorniTest : public ElaboraTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(SetteGiorniTest, EachMachineGetsItsValueOfEachDay) {
    const Caso& c = GetParam();
    c.righe(*this);
    auto* d = dialogo<FrmStampaUltimi7Giorni>(QString::fromLatin1(c.codiceStampa), Fine);
    // A row outside the period or of another causal code must not raise this count, so it checks
    // the selection as well as the sums below.
    EXPECT_EQ(prepara(d), c.lette);
    EXPECT_EQ(
        lavoro(QStringLiteral("select LinkApparecchio, Descrizione, val1, val2, val3, val4, val5, val6, "
                              "val7 from DatiIncassi order by LinkApparecchio")),
        c.dati);
    // A failing step only shows its text in a box and the preparation goes on, so a plausible
    // result is not enough: the empty list of boxes is what proves that no step failed.
    EXPECT_EQ(boxes.texts(), QStringList());
}

const QString D(const char* t) {
    return QString::fromUtf8(t);
}

// val1 is the end date and each following column one day earlier, so a row n days before Fine
// lands in val(n+1): Fine in val1, three days before in val4, six days before in val7. A day
// without rows reads 0, not null.
INSTANTIATE_TEST_SUITE_P(
    Casi, SetteGiorniTest,
    ::testing::Values(
        Caso{"AdvancesOfOneDayAddUp",
             "StampaAcconti",
             [](ElaboraTest& t) {
                 // Two rows on Fine add up to 10 + 5 = 15 in val1 and the 7 of three days before
                 // stands alone in val4: three rows read, one machine.
                 const qint64 a = t.testa("ACC", Fine), b = t.testa("ACC", Fine.addDays(-3));
                 t.riga(a, 1, D("C1 - Gioco"), Fine, "10");
                 t.riga(a, 1, D("C1 - Gioco"), Fine, "5");
                 t.riga(b, 1, D("C1 - Gioco"), Fine.addDays(-3), "7");
             },
             3,
             {D("1|C1 - Gioco|15|0|0|7|0|0|0")}},
        // every hall code and closed headers alike; other codes and days outside the seven are left out
        Caso{"EveryHallAndClosedHeadersAreCounted",
             "StampaAcconti",
             [](ElaboraTest& t) {
                 // An open and a closed header, of two halls, on the first day of the period and
                 // on the day before its end: the values must land in val7 and val2.
                 const qint64 a = t.testa("ACC", Fine.addDays(-6), true, "L2");
                 const qint64 b = t.testa("ACC", Fine.addDays(-1), false, "L1");
                 t.riga(a, 2, D("M2"), Fine.addDays(-6), "1.5");
                 t.riga(b, 1, D("M1"), Fine.addDays(-1), "2.25");
                 // One day before the period and, in the next row, one day after it. The value 100
                 // would stand out in a sum if either bound were one day too wide.
                 t.riga(t.testa("ACC", Fine.addDays(-7)), 1, D("M1"), Fine.addDays(-7), "100");
                 t.riga(t.testa("ACC", Fine.addDays(1)), 1, D("M1"), Fine.addDays(1), "100");
                 // This row has an advance of 100 on a day of the period, so its header's causal
                 // code alone must keep it out.
                 t.riga(t.testa("REF", Fine), 1, D("M1"), Fine, "100", "100");
             },
             2,
             {D("1|M1|0|2.25|0|0|0|0|0"), D("2|M2|0|0|0|0|0|0|1.5")}},
        Caso{"RefillsReadTheManagerRefill",
             "stamparefill",
             [](ElaboraTest& t) {
                 // The code is written in lower case in this case, so it also checks that a print
                 // is found without regard to case.
                 const qint64 r = t.testa("REF", Fine.addDays(-2));
                 // The two amounts differ so that the column read can be told: the advance is 99,
                 // the manager's refill 40, and val3 must be 40.
                 t.riga(r, 4, D("M4"), Fine.addDays(-2), "99", "40");
                 t.riga(t.testa("ACC", Fine), 4, D("M4"), Fine, "50", "50");
             },
             1,
             {D("4|M4|0|0|40|0|0|0|0")}},
        Caso{"HopperLevelsAreLevelTimesType",
             "StampaHopper",
             [](ElaboraTest& t) {
                 const qint64 h = t.testa("HOP", Fine);
                 // Level 12.5 times type 2 gives 25. The advance and the refill are null, as they
                 // play no part in this value.
                 t.riga(h, 1, D("M1"), Fine, "Null", "Null", "12.5", "2");
                 // A null level here, and a null type in the next row, make the product count as
                 // 0. Both rows are still read and both machines still get their line, hence 3
                 // rows and three lines.
                 t.riga(h, 2, D("M2"), Fine, "Null", "Null", "Null", "2");
                 t.riga(h, 3, D("M3"), Fine, "Null", "Null", "8", "Null");
             },
             3,
             {D("1|M1|25|0|0|0|0|0|0"), D("2|M2|0|0|0|0|0|0|0"), D("3|M3|0|0|0|0|0|0|0")}},
        // the longest trimmed description, the first one on a tie
        Caso{"EachMachineKeepsItsLongestDescription",
             "StampaAcconti",
             [](ElaboraTest& t) {
                 const qint64 a = t.testa("ACC", Fine);
                 t.riga(a, 1, D("A - x"), Fine, "1");
                 t.riga(a, 1, D("A - xyz"), Fine, "1");
                 // Nine characters as stored but six once trimmed, so it must lose to the seven of
                 // "A - xyz". Comparing the untrimmed lengths would choose this one.
                 t.riga(a, 1, D("A - xy   "), Fine, "1");
                 // Both descriptions of machine 2 have seven characters, so the one laid first
                 // stays. The values are summed whatever the description: 1 + 1 = 2.
                 t.riga(a, 2, D("B - uno"), Fine, "1");
                 t.riga(a, 2, D("B - due"), Fine, "1");
             },
             5,
             {D("1|A - xyz|3|0|0|0|0|0|0"), D("2|B - uno|2|0|0|0|0|0|0")}},
        Caso{"AnEmptyPeriodGivesNothing",
             "StampaAcconti",
             [](ElaboraTest& t) {
                 t.riga(t.testa("ACC", Fine.addDays(-8)), 1, D("M1"), Fine.addDays(-8), "5");
             },
             0,
             {}}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nome); });

TEST_F(ElaboraTest, TheWorkDatabaseHoldsThePeriodTheDaysAndTheVenuesWithoutThePassword) {
    // The venue carries a password so that its absence from the copy means something. The date is
    // an Access literal with the month first: #03-02-2024# is 2 March, read back below as
    // 2024-03-02.
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "INSERT INTO AnagraficaLocali (CodLocale, Insegna, CatLocale, esSedeComune, esMq, ZonaGestione, pwd, "
        "DataSospeso) VALUES ('L1', 'Sala Uno', 'CAT', 'Roma', 120.5, 'Z9', 'segreta', #03-02-2024#)")));
    // The dialog opens on 1 June and the end date is then moved to Fine, so the values below can
    // only come from the date fields, not from the clock.
    auto* d = dialogo<FrmStampaUltimi7Giorni>(QStringLiteral("StampaAcconti"), QDate(2024, 6, 1));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("..:: Stampa Acconti ::.."));
    d->txtAData()->setDate(Fine);
    EXPECT_EQ(d->txtDaData()->date(), QDate(2024, 5, 4));
    // No journal rows are laid, so 0 source rows are read; the period, the days and the venues
    // must be written all the same.
    EXPECT_EQ(prepara(d), 0);
    EXPECT_EQ(lavoro(QStringLiteral("select Descr1, Descr2 from Parametri")),
              QStringList{QStringLiteral("04/05/2024|10/05/2024")});
    // data1 is the end date and data7 the day six before it; data4 is three days back, 2024-05-07.
    EXPECT_EQ(lavoro(QStringLiteral("select substr(data1,1,10), substr(data2,1,10), substr(data4,1,10), "
                                    "substr(data7,1,10) from DateIncasso")),
              QStringList{QStringLiteral("2024-05-10|2024-05-09|2024-05-07|2024-05-04")});
    EXPECT_EQ(lavoro(QStringLiteral("select Insegna, CatLocale, esSedeComune, esMq, ZonaGestione, "
                                    "substr(DataSospeso,1,10), pwd is null from AnagraficaLocali "
                                    "where Insegna='Sala Uno'")),
              QStringList{QStringLiteral("Sala Uno|CAT|Roma|120.5|Z9|2024-03-02|1")});
    // Compared with a count taken at run time instead of a fixed number, so the check holds
    // whatever other venues the table has.
    EXPECT_EQ(lavoro(QStringLiteral("select count(*) from AnagraficaLocali")),
              QStringList{valore(QStringLiteral("select count(*) from AnagraficaLocali"))});
}

// The end date carries the start date with it; the start can go later, up to the end, and never before
// the end's seven days.
TEST_F(ElaboraTest, TheSevenDayStartDateStaysWithinTheSevenDays) {
    auto* d = dialogo<FrmStampaUltimi7Giorni>(QStringLiteral("StampaRefill"), Fine);
    EXPECT_EQ(d->txtAData()->date(), Fine);
    EXPECT_EQ(d->txtDaData()->date(), QDate(2024, 5, 4));
    // Pairs of the start date asked for and the one kept: inside the seven days it stays, twenty
    // days back it stops at 2024-05-04, and past the end it stops at 2024-05-10.
    const std::pair<QDate, QDate> casi[] = {{Fine.addDays(-3), Fine.addDays(-3)},
                                            {Fine, Fine},
                                            {Fine.addDays(-20), Fine.addDays(-6)},
                                            {Fine.addDays(5), Fine}};
    for (const auto& [chiesta, tenuta] : casi) {
        d->txtDaData()->setDate(chiesta);
        EXPECT_EQ(d->txtDaData()->date(), tenuta) << chiesta.toString().toStdString();
    }
    // The start was left on Fine by the last pair. The new end must bring it to 2023-12-25, and
    // the lower limit must move too: 1 December is then refused in favour of the 25th.
    d->txtAData()->setDate(QDate(2023, 12, 31));
    EXPECT_EQ(d->txtDaData()->date(), QDate(2023, 12, 25));
    d->txtDaData()->setDate(QDate(2023, 12, 1));
    EXPECT_EQ(d->txtDaData()->date(), QDate(2023, 12, 25));
    // "&Azzera Filtro" goes back to today's seven days.
    d->findChild<QPushButton*>(QStringLiteral("CmdAzzera"))->click();
    // The day comes from the clock given to the dialog, so the reset leads back to Fine and not to
    // the real date.
    EXPECT_EQ(d->txtAData()->date(), Fine);
    EXPECT_EQ(d->txtDaData()->date(), QDate(2024, 5, 4));
}

TEST_F(ElaboraTest, TheDepositPrintCopiesEveryHeaderOfAThirtyDayPeriod) {
    // The hall-cash day header (one per day) and the vault deposits (one per deposit), open and closed.
    testa("VER", Fine.addDays(-29), true, "L1", "100", "Versamento");
    // Fine minus 29 days is 2024-04-11, the first day of a thirty-day period that includes both
    // ends.
    testa("VER", Fine.addDays(-29), false, "L2", "50", "Versamento caveau");
    testa("VER", Fine.addDays(-12), true, "L1", "20.5", "Versamento caveau");
    testa("VER", Fine, false, "L1", "7", "Versamento");
    // The next three headers must stay out: one day before the period, one day after it, and a
    // card payment on a day inside it.
    testa("VER", Fine.addDays(-30), false, "L1", "1000", "Fuori");
    testa("VER", Fine.addDays(1), false, "L1", "1000", "Fuori");
    testa("POS", Fine, false, "L1", "1000", "Pos");
    auto* d = dialogo<FrmStampaPosVer>(QStringLiteral("StampaVersamenti"), Fine);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("..:: Stampa Versamenti ::.."));
    // The default period is still seven days; the longer one has to be set by hand.
    EXPECT_EQ(d->txtDaData()->date(), QDate(2024, 5, 4));
    d->txtDaData()->setDate(Fine.addDays(-29));
    d->txtAData()->setDate(Fine.addDays(-1));
    // Both dates are free: the end date leaves the start where it is.
    EXPECT_EQ(d->txtDaData()->date(), Fine.addDays(-29));
    d->txtAData()->setDate(Fine);
    EXPECT_EQ(prepara(d), 4);
    EXPECT_EQ(
        lavoro(QStringLiteral("select substr(DataRegistrazione,1,10), CodLocale, Descrizione, "
                              "Annotazioni, Pos, Chiuso, Import, IdOperatore from NoteTeste order by id")),
        (QStringList{
            QStringLiteral("2024-04-11|L1|Versamento|nota Versamento|100|1|7|Cassiere"),
            QStringLiteral("2024-04-11|L2|Versamento caveau|nota Versamento caveau|50|0|0|Cassiere"),
            QStringLiteral("2024-04-28|L1|Versamento caveau|nota Versamento caveau|20.5|1|7|Cassiere"),
            QStringLiteral("2024-05-10|L1|Versamento|nota Versamento|7|0|0|Cassiere")}));
    // The table of days holds the seven days up to the end date even for a thirty-day period, so
    // data7 is 4 May and not the start date.
    EXPECT_EQ(lavoro(QStringLiteral("select substr(data1,1,10), substr(data7,1,10) from DateIncasso")),
              QStringList{QStringLiteral("2024-05-10|2024-05-04")});
    EXPECT_EQ(lavoro(QStringLiteral("select Descr1, Descr2 from Parametri")),
              QStringList{QStringLiteral("11/04/2024|10/05/2024")});
    // The headers of this print go to NoteTeste; the per-machine table is emptied and stays so.
    EXPECT_EQ(lavoro(QStringLiteral("select count(*) from DatiIncassi")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(boxes.texts(), QStringList());
}

// Nothing to print: the key says so and writes no file.
TEST_F(ElaboraTest, AnEmptyPeriodShowsNothingToPrint) {
    // Seven days before Fine is one day outside the default period, so the card print finds a
    // header in the table but none to copy.
    testa("POS", Fine.addDays(-7), false, "L1", "5");
    for (const char* codice : {"StampaPOS", "StampaAcconti"}) {
        // The boxes gather over the whole test; clearing them makes the count and box 0 below
        // belong to this dialog.
        boxes.clear();
        toolkit::FrmStampa* d = QLatin1String(codice) == QLatin1String("StampaPOS")
                                    ? static_cast<toolkit::FrmStampa*>(
                                          dialogo<FrmStampaPosVer>(QString::fromLatin1(codice), Fine))
                                    : dialogo<FrmStampaUltimi7Giorni>(QString::fromLatin1(codice), Fine);
        d->findChild<QPushButton*>(QStringLiteral("CmdPdf"))->click();
        ASSERT_EQ(boxes.boxes().size(), 1) << codice;
        EXPECT_EQ(boxes.box(0).text, QStringLiteral("Nessun dato da stampare"));
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivLudora"));
        EXPECT_EQ(file(QStringLiteral("export/pdf")), QStringList());
        delete d;
    }
}

TEST_F(ElaboraTest, AMissingTemplateDatabaseEndsThePreparationWithTheCriticalMessage) {
    // The removal is asserted, since with the template still in place the key would simply print.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("stampe/StampaUltimi7Giorni.mdb"))));
    auto* d = dialogo<FrmStampaUltimi7Giorni>(QStringLiteral("StampaAcconti"), Fine);
    // A row inside the period, so that the run cannot end with the message for an empty print
    // instead.
    riga(testa("ACC", Fine), 1, QStringLiteral("M1"), Fine, "5");
    d->findChild<QPushButton*>(QStringLiteral("CmdPdf"))->click();
    ASSERT_FALSE(boxes.boxes().isEmpty());
    // The first box must be the critical one; further boxes after it are not ruled out here.
    EXPECT_EQ(boxes.box(0).icon, ui::Critical) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(file(QStringLiteral("export/pdf")), QStringList());
}

#ifndef TIV_STAMPA_SU_MARIADB
// More headers than a 16-bit count holds.
TEST_F(ElaboraTest, FortyThousandCardPaymentsAreCountedAndCopied) {
    // One statement lays the 40000 headers, past the 32767 of a signed 16-bit number. The days 4 +
    // i % 7 run from 4 to 10 May, all within the default period. The printf it uses is an SQLite
    // function, which MariaDB does not have.
    app::test::sql(
        inst(), QStringLiteral("database/base.mdb"),
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                       "INSERT INTO NoteTeste (CodCausale, DataRegistrazione, CodLocale, Pos, Chiuso, "
                       "Import) SELECT 'POS', printf('2024-05-%02d 00:00:00', 4 + i % 7), 'L1', i, 0, 0 "
                       "FROM n"));
    auto* d = dialogo<FrmStampaPosVer>(QStringLiteral("StampaPOS"), Fine);
    EXPECT_EQ(prepara(d), 40000);
    // Pos holds the numbers 1 to 40000, so the sum must be 40000 × 40001 / 2 = 800020000. It would
    // also show a header lost and another copied twice, which the count alone would miss.
    EXPECT_EQ(lavoro(QStringLiteral("select count(*), sum(Pos) from NoteTeste")),
              QStringList{QStringLiteral("40000|800020000")});
    EXPECT_EQ(boxes.texts(), QStringList());
}
#endif

} // namespace
