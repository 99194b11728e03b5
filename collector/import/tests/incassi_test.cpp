// The collection headers file of a terminal on an SQLite company or, with TIV_INCASSI_SU_MARIADB, on the test
// MariaDB: the headers each kind of record writes, column by column, their lines, the closing of older
// advances, and a record that fails anywhere leaving nothing.
#include "collector/import/incassi.h"

#include "collector/import/tests/incassiprova.h"

namespace tiv::collector {
namespace {

using namespace test;

// A record of incasso.S: the collector code, the venue number, the date at 169 and the amounts by their
// position, each right-aligned in its nine characters; 251 characters unless cut to `lunghezza`.
QString record(int locale, const QList<std::pair<int, const char*>>& importi, const char* data = "10/03/2024",
               int lunghezza = 251, const char* esattore = "E01") {
    // The record starts as 251 blanks, so a position that is not filled reads as blank and not as
    // zero digits.
    QString r(251, u' ');
    r.replace(8, 19, QString::fromLatin1(esattore).leftJustified(19));
    // The positions given in the calls count from 1 and those of replace from 0. The venue number
    // therefore fills positions 29 to 33, and the date below 169 to 178.
    r.replace(28, 5, QString::number(locale).rightJustified(5));
    r.replace(168, 10, QString::fromLatin1(data));
    // For {43, "100"} the field covers positions 43 to 51 and the digits stand at 49, 50 and 51.
    // An amount longer than nine characters would lengthen the record and shift the fields after
    // it.
    for (const auto& [da, testo] : importi)
        r.replace(da - 1, 9, QString::fromLatin1(testo).rightJustified(9));
    // The cut comes last, so amounts placed beyond `lunghezza` are lost as they would be in a
    // short line of a file.
    return r.left(lunghezza);
}

class FileIncassi : public test::ProvaIncassi {
protected:
    // This runs the step's reading of the lines directly on the current tick, without its
    // preparation, and returns how many lines were counted, refused and blank ones included.
    int importa(const QStringList& righe) { return passoIncassi().righe(*tick_, test::file(righe)); }
};

// With both kinds of machines in a record and no amount at 133, each header works out its own
// riscosso from its shares. The two headers must balance separately in their lines.
TEST_F(FileIncassi, BothKindsOfMachinesMakeTheNewSlotAndTheOtherMachinesHeadersWithTheirLines) {
    EXPECT_EQ(importa({record(7, {{43, "100"},
                                  {52, "60"},
                                  {61, "40"},
                                  {70, "50"},
                                  {79, "30"},
                                  {88, "20"},
                                  {197, "10"},
                                  {206, "5"},
                                  {215, "1"}})}),
              1);
    // The taxes are 10 + 5 + 1 = 16, so riscosso and the four theoretical figures are 60 + 16 =
    // 76. The venue receives its share of 40.
    verificaTesta(QStringLiteral("INC6"),
                  QStringLiteral("40|60|100|40|76|0|0|0||10|5|1|16|0|76|76|76|76|-1|-1"));
    // The shares of 20 and 30 make the 50 to divide, and riscosso is the operator's 30. The empty
    // figures are columns that an INC header leaves as in a new row.
    verificaTesta(QStringLiteral("INC"), QStringLiteral("20|30|50|20|30|0|0|0|0|0|0|0||0|||||-1|-1"));
    EXPECT_EQ(cause(), (QStringList{QStringLiteral("INC6|L'7"), QStringLiteral("INC|L'7")}));
    const qint64 inc6 = idTesta(QStringLiteral("INC6")), inc = idTesta(QStringLiteral("INC"));
    // The debit of 76 equals the credits 60 + 10 + 5 + 1. The lines come sorted by account, which
    // is why their Riga numbers are out of order.
    EXPECT_EQ(linee(inc6), (QStringList{linea(inc6, 1, "Incasso su locale", "76", "0", "01.01.01"),
                                        linea(inc6, 5, "Utile Newslot Incasso", "0", "60", "03.01.02"),
                                        linea(inc6, 2, "PREU su incasso", "0", "10", "04.01.01"),
                                        linea(inc6, 3, "AAMS su incasso", "0", "5", "04.01.02"),
                                        linea(inc6, 4, "RETE su incasso", "0", "1", "04.01.03")}));
    EXPECT_EQ(linee(inc), (QStringList{linea(inc, 1, "Incasso su locale", "30", "0", "01.01.01"),
                                       linea(inc, 5, "Utile Incasso", "0", "30", "03.01.01")}));
    EXPECT_EQ(tick_->codiceEsattore, QStringLiteral("E01"));
    EXPECT_EQ(log(), QString());
    // A transaction left open would keep its locks and take in whatever the next record writes.
    EXPECT_FALSE(app().prConn()->inTransaction());
}

// Each row of the table is one record imported on its own. In the cases below versatoalocale is
// the venue's share, less the debt, plus the remainder and the rounding: in the first one 20 - 7 +
// 3 + 0.5 = 16.5.
TEST_F(FileIncassi, EachRecordCallsForTheHeadersItsFiguresAndTheImportAtZeroOptionGive) {
    struct Caso {
        const char* nome;
        bool zero;
        QString riga;
        QStringList cause;                        // CodCausale|CodLocale in order
        QList<std::pair<QString, QString>> teste; // causal code, figures
        Venue venue;
    };
    const Venue l8{QStringLiteral("L8"), QStringLiteral("0"), QStringLiteral("0")};
    // The Null of IncassoTasse is expected to reach the header as Null, read back as empty text,
    // and not to turn into 0.
    const Venue l9{QStringLiteral("L9"), QString(), QStringLiteral("-1")};
    // Some results worth tracing: with new-slot takings alone, riscosso is the amount at 133, and
    // Teorico is 50 + 3 - 1.25 = 51.75. At the tax-free venue the 16 of taxes goes to the venue,
    // 40 + 16 = 56, and the quota stays 60. In the record of 200 characters the digits of 1234
    // would stand at 202 to 205, so the cut removes them all.
    const QList<Caso> casi{
        {"only the amount collected: INC case A",
         false,
         record(7, {{133, "150"}, {124, "7"}, {160, "3"}, {88, "20"}, {142, "0.5"}}),
         {QStringLiteral("INC|L'7")},
         {{QStringLiteral("INC"), QStringLiteral("20|0|20|16,5|150|0,5|7|3||0|0|0||0|||||-1|-1")}},
         {}},
        {"new-slot takings and the amount collected: INC6 alone with riscosso A133",
         false,
         record(7, {{43, "90"},
                    {52, "50"},
                    {61, "40"},
                    {133, "70"},
                    {124, "4"},
                    {160, "2"},
                    {142, "1"},
                    {151, "0.25"},
                    {197, "3"}}),
         {QStringLiteral("INC6|L'7")},
         {{QStringLiteral("INC6"),
           QStringLiteral("40|50|90|39,25|70|1,25|4|2||3|0|0|3|0|53|53|53|51,75|-1|-1")}},
         {}},
        {"import at zero, every amount 0: one INC6 of zeros",
         true,
         record(7, {}),
         {QStringLiteral("INC6|L'7")},
         {{QStringLiteral("INC6"), QStringLiteral("0|0|0|0|0|0|0|0||0|0|0|0|0|0|0|0|0|-1|-1")}},
         {}},
        {"import at zero and other machines: INC6 and INC case A, both with debt and remainder",
         true,
         record(7, {{70, "50"}, {79, "30"}, {88, "20"}, {124, "6"}, {160, "1"}, {133, "25"}}),
         {QStringLiteral("INC6|L'7"), QStringLiteral("INC|L'7")},
         {{QStringLiteral("INC6"), QStringLiteral("0|0|0|-5|5|0|6|1||0|0|0|0|0|0|0|0|0|-1|-1")},
          {QStringLiteral("INC"), QStringLiteral("20|30|50|15|25|0|6|1||0|0|0||0|||||-1|-1")}},
         {}},
        {"a tax-free venue: the taxes paid to the venue, the operator's quota without them",
         false,
         record(8, {{43, "100"}, {52, "60"}, {61, "40"}, {133, "44"}, {197, "10"}, {206, "5"}, {215, "1"}}),
         {QStringLiteral("INC6|L8")},
         {{QStringLiteral("INC6"), QStringLiteral("40|60|100|56|44|0|0|0||10|5|1|16|0|60|60|60|60|-1|-1")}},
         l8},
        {"a venue whose IncassoTasse is Null is not tax-free",
         false,
         record(9, {{43, "100"}, {52, "60"}, {61, "40"}, {133, "44"}, {197, "10"}, {206, "5"}, {215, "1"}}),
         {QStringLiteral("INC6|L9")},
         {{QStringLiteral("INC6"), QStringLiteral("40|60|100|40|44|0|0|0||10|5|1|16|0|76|76|76|76|-1|-1")}},
         l9},
        {"a record of 200 characters is read short: nothing from 197",
         false,
         record(7, {{43, "100"}, {52, "60"}, {61, "40"}, {133, "60"}, {197, "1234"}}, "10/03/2024", 200),
         {QStringLiteral("INC6|L'7")},
         {{QStringLiteral("INC6"), QStringLiteral("40|60|100|40|60|0|0|0||0|0|0|0|0|60|60|60|60|-1|-1")}},
         {}},
        {"a record of 196 characters",
         false,
         record(7, {{43, "100"}, {52, "60"}, {61, "40"}, {133, "60"}}, "10/03/2024", 196),
         {QStringLiteral("INC6|L'7")},
         {{QStringLiteral("INC6"), QStringLiteral("40|60|100|40|60|0|0|0||0|0|0|0|0|60|60|60|60|-1|-1")}},
         {}},
        {"a decimal comma ends the number: 123,45 reads 123; the date written with dashes",
         false,
         record(7, {{133, "123,45"}}, "10-03-2024"),
         {QStringLiteral("INC|L'7")},
         {{QStringLiteral("INC"), QStringLiteral("0|0|0|0|123|0|0|0||0|0|0||0|||||-1|-1")}},
         {}},
        {"loans summing to 0 and nothing else: no header",
         false,
         record(7, {{224, "10"}, {242, "-10"}}),
         {},
         {},
         {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The headers of the case before must go, as the same venue and day would be found again
        // and updated instead of created.
        run(QStringLiteral("delete from NoteTeste"));
        // The import at zero option belongs to the tick, so each case needs a new one.
        nuovoTick(c.zero);
        // The record counts as one even when it makes no header, as in the last case.
        EXPECT_EQ(importa({c.riga}), 1);
        EXPECT_EQ(cause(), c.cause);
        for (const auto& [causale, cifre] : c.teste)
            verificaTesta(causale, cifre, c.venue);
    }
    EXPECT_EQ(log(), QString());
}

// An advance in a record closes older open advances when four conditions hold: same venue, earlier
// day, still open, and an INC6 made by the same record. Each of the four rows below tests one side
// of these.
TEST_F(FileIncassi, AnAdvanceClosesTheVenuesOpenAdvancesOfEarlierDaysOnlyAndOnlyWithTheNewSlotHeader) {
    // Open advance headers: the day before and the same day of the venue, the day before of another venue,
    // and one of the day before already closed by another collection.
    for (const char* acc : {"#03-09-2024#, 'L''7', 0, 0", "#03-10-2024#, 'L''7', 0, 0",
                            "#03-09-2024#, 'L8', 0, 0", "#03-08-2024#, 'L''7', 1, 99"})
        run(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, idOnda) "
                           "values ('ACC', %1)")
                .arg(QLatin1String(acc)));
    // Sorting by id keeps the rows in the order of insertion, so the indexes used on the expected
    // lists stay valid.
    const QString acconti = QStringLiteral(
        "select DataRegistrazione, CodLocale, Chiuso, idOnda from NoteTeste where CodCausale = 'ACC' "
        "order by id");
    // Without a new-slot header nothing is closed.
    EXPECT_EQ(importa({record(7, {{133, "10"}, {233, "30"}})}), 1);
    // The record before has an advance of 30 but no new-slot takings, so all four rows must be as
    // inserted, with the one closed by 99 untouched.
    const QStringList aperti{
        QStringLiteral("2024-03-09 00:00:00|L'7|0|0"), QStringLiteral("2024-03-10 00:00:00|L'7|0|0"),
        QStringLiteral("2024-03-09 00:00:00|L8|0|0"), QStringLiteral("2024-03-08 00:00:00|L'7|1|99")};
    EXPECT_EQ(righe(acconti), aperti);

    EXPECT_EQ(importa({record(7, {{43, "100"}, {52, "100"}, {133, "70"}, {233, "30"}})}), 1);
    const qint64 inc6 = idTesta(QStringLiteral("INC6"));
    QStringList chiusi = aperti;
    // Just the first row changes. The second is of the same day as the collection, the third of
    // another venue, and the fourth was closed before and keeps its 99.
    chiusi[0] = QStringLiteral("2024-03-09 00:00:00|L'7|1|%1").arg(inc6);
    EXPECT_EQ(righe(acconti), chiusi);
    verificaTesta(QStringLiteral("INC6"),
                  QStringLiteral("0|100|100|0|70|0|0|0||0|0|0|0|30|100|100|100|100|-1|-1"));
    // The 70 collected and the advance of 30 go to different accounts and together balance the
    // credit of 100.
    EXPECT_EQ(linee(inc6),
              (QStringList{linea(inc6, 1, "Incasso su locale", "70", "0", "01.01.01"),
                           linea(inc6, 1, "Acconto su incasso", "30", "0", "01.01.11", "Terminali"),
                           linea(inc6, 5, "Utile Newslot Incasso", "0", "100", "03.01.02")}));

    // Imported again on a later day: the advance closed keeps the first collection's id.
    EXPECT_EQ(importa({record(7, {{43, "100"}, {52, "100"}, {133, "70"}, {233, "30"}}, "11/03/2024")}), 1);
    // The venue now has two INC6 headers, so the day is needed to pick the right one. The literal
    // puts the month first, while the record writes the same day as 11/03/2024.
    const qint64 dopo = valore(QStringLiteral("select id from NoteTeste where CodCausale = 'INC6' and "
                                              "DataRegistrazione = #03-11-2024#"))
                            .toLongLong();
    // Seen from 11 March the advance of 10 March is an earlier one and gets closed. The first row
    // is already closed and must keep the id given to it before.
    chiusi[1] = QStringLiteral("2024-03-10 00:00:00|L'7|1|%1").arg(dopo);
    EXPECT_EQ(righe(acconti), chiusi);
}

// The test repeats the import to show that the PRE header is found again while its lines are
// replaced, so that they neither pile up nor keep old amounts.
TEST_F(FileIncassi, LoansMakeThePreHeaderWithItsThreeLinesWrittenAgainAtEachImport) {
    const QString riga =
        record(7, {{79, "8"}, {88, "12"}, {124, "2"}, {133, "15"}, {224, "50"}, {242, "-20"}});
    const QStringList righeFile{riga};
    EXPECT_EQ(importa(righeFile), 1);
    EXPECT_EQ(cause(), (QStringList{QStringLiteral("INC|L'7"), QStringLiteral("PRE|L'7")}));
    // The total is 12 + 8 = 20 and versatoalocale is 12 - 2 = 10. The loan variation is 50 - 20 =
    // 30.
    verificaTesta(QStringLiteral("PRE"), QStringLiteral("12|8|20|10|15|0|2|0|30|0|0|0||0|||||0|0"));
    const qint64 pre = idTesta(QStringLiteral("PRE"));
    // Of the 50 lent, 20 is taken back as coins and 30 remains as the venue's loan, so credit and
    // debits agree.
    const QStringList attese{
        linea(pre, 1, "Cassa Prestiti", "0", "50", "01.01.01", "Terminali"),
        linea(pre, 1, "Cassa Prestiti moneta", "20", "0", "01.01.02", "Terminali"),
        linea(pre, 1, "Variazione prestito al locale", "30", "0", "02.01.01", "Terminali")};
    EXPECT_EQ(linee(pre), attese);
    const QStringList ids = righe(QStringLiteral("select id from NoteTeste order by id"));
    // The highest id is taken here because it bounds all the old lines at once: if the lowest new
    // id is above it, no old line has survived.
    const QString idRighe =
        valore(QStringLiteral("select max(id) from NoteRighe where IdTesta = %1").arg(pre));

    // The same file again: the same headers, the loan lines deleted and added anew.
    EXPECT_EQ(importa(righeFile), 1);
    EXPECT_EQ(righe(QStringLiteral("select id from NoteTeste order by id")), ids);
    EXPECT_EQ(linee(pre), attese);
    EXPECT_GT(
        valore(QStringLiteral("select min(id) from NoteRighe where IdTesta = %1").arg(pre)).toLongLong(),
        idRighe.toLongLong());
}

// Two records of one venue and day share their headers. The later one overwrites those it calls
// for and leaves the others alone, so the order of the records in the file decides the result.
TEST_F(FileIncassi, ALaterRecordOfTheSameVenueAndDayReplacesTheValuesOfTheHeadersItCallsFor) {
    EXPECT_EQ(importa({record(7, {{43, "100"}, {52, "60"}, {61, "40"}, {70, "50"}, {79, "30"}, {88, "20"}}),
                       record(7, {{43, "10"}, {52, "6"}, {61, "4"}}, "10/03/2024", 251, "E02")}),
              2);
    EXPECT_EQ(cause(), (QStringList{QStringLiteral("INC6|L'7"), QStringLiteral("INC|L'7")}));
    // All figures are those of the second record and nothing is added up. Its riscosso is 0
    // because a record with new-slot takings alone uses the amount at 133, which is blank here.
    verificaTesta(QStringLiteral("INC6"), QStringLiteral("4|6|10|4|0|0|0|0||0|0|0|0|0|6|6|6|6|-1|-1"), {}, {},
                  QStringLiteral("E02"));
    // The INC header only the first record called for keeps its values.
    verificaTesta(QStringLiteral("INC"), QStringLiteral("20|30|50|20|30|0|0|0|0|0|0|0||0|||||-1|-1"));
    EXPECT_EQ(tick_->codiceEsattore, QStringLiteral("E02"));
}

// The collector code is taken from each line before it is known whether the line will be imported.
// A blank line thus sets it to empty text, and a record of venue 0 sets its own code.
TEST_F(FileIncassi, BlankLinesAndVenueZeroAreCountedWithoutAnEntryAndTheLastCollectorCodeStays) {
    QString zero = record(0, {{43, "100"}}, "10/03/2024", 251, "E09");
    // The blank line comes first, so this also shows that it does not end the reading as it does
    // in the notes file.
    EXPECT_EQ(importa({QString(), zero}), 2);
    EXPECT_EQ(cause(), QStringList());
    EXPECT_EQ(log(), QString());
    EXPECT_EQ(tick_->codiceEsattore, QStringLiteral("E09"));
    // With the order turned round, the blank line is the last one read and clears the code.
    EXPECT_EQ(importa({zero, QString()}), 2);
    EXPECT_EQ(tick_->codiceEsattore, QString());
}

// The two failures differ in kind, a row that is not found and a value that cannot be converted,
// and must end alike: no header, no lines, two log entries each, and the reading goes on.
TEST_F(FileIncassi, AVenueWithoutCharacteristicsOrADateThatIsNoDateWritesNothingAndGetsTheEntry) {
    const QString senza = record(10, {{43, "100"}, {52, "100"}});
    const QString data = record(7, {{43, "100"}, {52, "100"}}, "31/02/2024");
    EXPECT_EQ(importa({senza, data}), 2);
    EXPECT_EQ(cause(), QStringList());
    // Lines are counted apart from headers, because lines without a header would not show in the
    // list of causal codes.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QStringLiteral("0"));
    const QStringList voci = log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(voci.size(), 4) << log().toStdString();
    // The negative width pads the message on the right to 45 characters. Date and time come from
    // the fixed clock of the tick.
    const QString messaggio =
        QStringLiteral("14/03/2024|18:30:05|%1|").arg(QStringLiteral("Errore file INCASSO.S07"), -45);
    EXPECT_TRUE(voci.at(0).startsWith(messaggio)) << voci.at(0).toStdString();
    // The second entry has 19 blanks in place of date and time, as many as "14/03/2024|18:30:05"
    // has characters, so the columns stay aligned.
    EXPECT_EQ(voci.at(1),
              QStringLiteral("%1|%2->%3").arg(QString(19, u' ')).arg(err::NoCurrentRecord).arg(senza));
    EXPECT_TRUE(voci.at(2).startsWith(messaggio)) << voci.at(2).toStdString();
    EXPECT_EQ(voci.at(3),
              QStringLiteral("%1|%2->%3").arg(QString(19, u' ')).arg(err::TypeMismatch).arg(data));
}

// The refused line belongs to the PRE header, the last one a record writes. By then the record has
// written its INC6, its INC and their lines and has closed an advance, and all of this must be
// undone.
TEST_F(FileIncassi, ARefusedLoanLineRollsTheWholeRecordBackAndTheNextRecordIsImported) {
#ifdef TIV_INCASSI_SU_MARIADB
    diretto(
        QStringLiteral("create trigger rifiuta before insert on NoteRighe for each row begin if "
                       "new.Descrizione = 'Cassa Prestiti' then signal sqlstate '45000' set message_text = "
                       "'riga rifiutata'; end if; end"));
#else
    // In SQLite, raise(abort) undoes the failing statement and leaves the transaction open with
    // the earlier changes in it. The rollback checked here must therefore come from the import
    // itself.
    diretto(QStringLiteral("create trigger rifiuta before insert on NoteRighe when new.Descrizione = 'Cassa "
                           "Prestiti' begin select raise(abort, 'riga rifiutata'); end"));
#endif
    // This advance would be closed by the refused record, so it shows whether updates to existing
    // rows are undone as well as inserts.
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, idOnda) values "
        "('ACC', #03-09-2024#, 'L''7', 0, 0)"));
    // The record calls for all three headers, and its advance of 15 calls for the closing, so that
    // there is as much as possible to roll back.
    const QString rifiutato = record(7, {{43, "100"},
                                         {52, "60"},
                                         {61, "40"},
                                         {70, "50"},
                                         {79, "30"},
                                         {88, "20"},
                                         {233, "15"},
                                         {224, "50"},
                                         {242, "-20"}});
    EXPECT_EQ(importa({rifiutato, record(8, {{43, "10"}, {52, "10"}, {133, "10"}})}), 2);
    // The first record leaves nothing and the second is imported normally, so the failure does not
    // spoil the connection for the next record.
    EXPECT_EQ(cause(), (QStringList{QStringLiteral("ACC|L'7"), QStringLiteral("INC6|L8")}));
    EXPECT_EQ(righe(QStringLiteral("select Chiuso, idOnda from NoteTeste where CodCausale = 'ACC'")),
              QStringList{QStringLiteral("0|0")});
    const qint64 l8 = idTesta(QStringLiteral("INC6"), QStringLiteral("L8"));
    // If the venue 8 header is the sole owner of lines, no line of the refused record was left
    // behind.
    EXPECT_EQ(righe(QStringLiteral("select distinct IdTesta from NoteRighe")),
              QStringList{QString::number(l8)});
    const QStringList voci = log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(voci.size(), 2) << log().toStdString();
    // The database's own message has to reach the log, since it is what tells the user why the
    // record was refused.
    EXPECT_TRUE(voci.at(0).contains(QStringLiteral("riga rifiutata"))) << voci.at(0).toStdString();
    EXPECT_TRUE(voci.at(1).endsWith(QStringLiteral("->") + rifiutato)) << voci.at(1).toStdString();
    EXPECT_FALSE(app().prConn()->inTransaction());
}

// The step's preparation is run alone and no file exists in the test folder, so the recordset
// cannot depend on finding one.
TEST_F(FileIncassi, TheDefaultsAreOpenedBeforeTheFileWhetherOrNotItIsThere) {
    run(QStringLiteral("insert into DefaultIncassi (ValorePerc, tipoincasso) values (30, 'Percentuale')"));
    passoIncassi().prima(*tick_);
    // The order in the condition matters: the recordset is null until the preparation has opened
    // it, and isEOF would then be called on nothing.
    ASSERT_TRUE(tick_->defaultIncassi && !tick_->defaultIncassi->isEOF());
    EXPECT_EQ(tick_->defaultIncassi->value(QStringLiteral("tipoincasso")).toString(),
              QStringLiteral("Percentuale"));
    // The name stops before the terminal number: the tick of terminal 07 reads incasso.S07.
    EXPECT_EQ(passoIncassi().nome, QStringLiteral("incasso.S"));
}

} // namespace
} // namespace tiv::collector
