// The van movements file on an SQLite company or, with TIV_FURGONI_SU_MARIADB, on the test MariaDB: what a
// placing and a withdrawal write, column by column; a record imported again; the machine found by its board
// id when its ID differs; the read loop's end; a refused row rolling its whole record back.
#include "collector/import/furgoni.h"

#include "collector/import/tests/furgoniprova.h"

#include "appobject/tests/appfixture.h"
#include "platform/sys/dates.h"
#include "tests/support/mariadbserver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// Calls importaFurgoni directly on bytes built from Rec values, then compares the written tables
// and the log with literal rows. The fixture logs in to a company, fixes the clock and builds one
// tick, which the imports of a test share along with the company, so a second import sees what the
// first one wrote. The return value is the number of lines read, whatever became of them, and so
// the tests check it apart from the rows.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::collector {
namespace {

using namespace test;

// Tables keep the day alone, "2024-03-14 00:00:00", while log lines carry the time 18:30:05 as
// well. The path read by log() depends on this date, so it has to change along with it.
const QDateTime Adesso(QDate(2024, 3, 14), QTime(18, 30, 5));
// The expected placing line with four places still open, filled in this order: first hopper,
// second hopper, meter in, meter out.
const QString RigaNole = rigaNole(QStringLiteral("2024-03-14"));

class FileFurgoni : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The clock is fixed before anything is written, so the rows have a known insertion date.
        // The user is set after the login and is the name expected in the written rows. The tick
        // comes last, because it opens a table of the company.
        sys::Clock::setFixed(Adesso);
#ifdef TIV_FURGONI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_furgoni")));
#else
        login();
#endif
        app().setUser(QStringLiteral("Terminali"));
        ASSERT_NO_FATAL_FAILURE(preparaAzienda(app().prConn()->database()));
        nuovoTick();
    }
    void TearDown() override {
        // The tick goes first, together with its open record set. Then the real clock comes back,
        // since a fixed one would carry over into the next tests of the process.
        tick.reset();
        sys::Clock::reset();
    }

    // This member hides the free function of the same name, so the call needs its namespace;
    // without it the method would be looking at itself. A failed statement is fatal in the helper,
    // so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void esegui(const char* statement) {
        test::esegui(app().prConn()->database(), statement);
    }
    void nuovoTick() {
        // The path needs its closing slash. The "07" agrees with the FURGONES.S07 expected in the
        // log, and the clock passed in gives the same fixed instant as sys::Clock.
        tick = std::make_unique<ValoriTick>(app(), cartella.path() + u'/', QStringLiteral("07"),
                                            [] { return Adesso; });
        // The account associations are loaded here and kept in the tick, so a change to
        // TabAssociazioneConti after SetUp would call for a new tick.
        tick->associazioni = app().OpenRecordSet(QStringLiteral("Select * from TabAssociazioneConti"));
    }
    int importa(const QByteArray& contenuto) {
        return importaFurgoni(*tick, contenuto);
    }

    QStringList tabella(const char* colonne, const char* tabella, const char* dove = "") {
        return righe(QStringLiteral("select %1 from %2 %3 order by ID")
                         .arg(QLatin1String(colonne), QLatin1String(tabella), QLatin1String(dove)));
    }
    QStringList teste() {
        return tabella(ColonneTeste, "MagMovTeste");
    }
    QStringList movimenti() {
        return tabella(ColonneRighe, "MagMovrighe");
    }
    // A missing machine gives an empty string, which fails the comparison instead of reading past
    // the list.
    QString apparecchio(int id = 9) {
        return righe(QStringLiteral("select %1 from Apparecchi where ID=%2")
                         .arg(QLatin1String(ColonneApparecchio))
                         .arg(id))
            .value(0);
    }
    QStringList letture() {
        return tabella(ColonneContatori, "Contatori");
    }
    QStringList note() {
        return tabella(ColonneNote, "NoteTeste");
    }
    QStringList incassi() {
        return tabella(ColonneIncassi, "NoteIncassi");
    }
    QStringList scritture() {
        return tabella(ColonneScritture, "NoteRighe");
    }
    // Where the product, its board and its cabinet stand.
    QStringList posizioni() {
        return righe(QStringLiteral("select CodLocale, CodMagazzino from MagProdottoFinito")) +
               righe(QStringLiteral("select CodLocale, CodMagazzino from Apparecchi where ID=9")) +
               righe(QStringLiteral("select CodLocale, CodMagazzino from magMobili"));
    }
    // Each journal row links to its header and each movement line to its own: what does not.
    QStringList legamiRotti() {
        // An empty list is the good result. The first column names the table at fault and the
        // second the row. With no rows at all the list is empty too, so the tests check the
        // presence of the rows separately.
        return righe(QStringLiteral(
                   "select 'incasso', id from NoteIncassi where IdTesta not in (select ID from NoteTeste)")) +
               righe(QStringLiteral(
                   "select 'riga', id from NoteRighe where IdTesta not in (select ID from NoteTeste)")) +
               righe(QStringLiteral(
                   "select 'movimento', ID from MagMovrighe where idtesta not in (select ID from "
                   "MagMovTeste)"));
    }
    QString log() {
        // No file means that nothing was logged, and the empty string returned is what the tests
        // compare with. The folder names are the year and the month of Adesso, without a leading
        // zero.
        QFile f(cartella.path() + QStringLiteral("/log/2024/3/Log.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll());
    }

    // Declared before the tick, so it is destroyed after it, and the folder outlives the object
    // that holds its path.
    QTemporaryDir cartella;
    std::unique_ptr<ValoriTick> tick;
};

TEST_F(FileFurgoni, PlacingWithoutMetersWritesHeaderLineMachineReadingAndLocationButNoEntry) {
    EXPECT_EQ(importa(rigaCorta({})), 1);

    EXPECT_EQ(teste(), QStringList{QStringLiteral("NOLE|2024-03-05 00:00:00|L'03|0|Magazzino|-1|Terminali|"
                                                  "2024-03-14 00:00:00")});
    // The line is written even with meters and hoppers at 0, and idrigaritiro 0 marks the placing
    // as open.
    EXPECT_EQ(movimenti(), QStringList{RigaNole.arg(u"0", u"0", u"0", u"0")});
    EXPECT_EQ(righe(QStringLiteral("select idrigaritiro from MagMovrighe")), QStringList{u"0"_qs});
    EXPECT_EQ(apparecchio(), QStringLiteral("9|9|2024-03-05 00:00:00|0|0|0|0|0|0|0|0|L'03|"));
    // A reading is recorded for a short line as well, with both meters at 0. It is the placing
    // that calls for it, not the values.
    EXPECT_EQ(letture(),
              QStringList{QStringLiteral("Installa|Manuale|AAMS9|2024-03-05 00:00:00|0|0|L'03|20|9|"
                                         "Fruit Bonanza|Bar Sport|CONC|||Terminali|2024-03-14 00:00:00")});
    // Product, board and cabinet move together: all three have the venue set and the store empty.
    EXPECT_EQ(posizioni(), (QStringList{u"L'03|"_qs, u"L'03|"_qs, u"L'03|"_qs}));
    EXPECT_EQ(note(), QStringList{});
    EXPECT_EQ(incassi(), QStringList{});
    EXPECT_EQ(scritture(), QStringList{});
    EXPECT_EQ(log(), QString());
}

TEST_F(FileFurgoni, PlacingPostsTheSignedHopperSumAndLeavesTheHoppersLoaded) {
    struct Caso {
        const char* h1;
        const char* h2;
        const char* somma; // empty: no entry
    };
    // The sums are signed: 3,5 + 2 = 5,5, then 5 - 5 = 0, which posts nothing, then 1 - 3,5 =
    // -2,5, which is posted as a negative amount, then 0 + 2 = 2.
    const Caso casi[] = {
        {"3,50", "2,00", "5,5"}, {"5,00", "-5,00", ""}, {"1,00", "-3,50", "-2,5"}, {"0", "2", "2"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.h1) + " " + c.h2);
        // The four cases share product, venue and day, so without emptying the tables the second
        // one would count as already placed and write no line. The machine is left alone, as the
        // import overwrites its values.
        for (const char* t :
             {"MagMovTeste", "MagMovrighe", "NoteTeste", "NoteIncassi", "NoteRighe", "Contatori"})
            ASSERT_TRUE(app().Execute(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        Rec r;
        r.h1 = c.h1;
        r.h2 = c.h2;
        EXPECT_EQ(importa(riga(r)), 1);

        // Brings the text of the file to the form the tables print, for instance "3,50" to "3,5"
        // and "-5,00" to "-5".
        const QString h1 = Money::parse(QString::fromLatin1(c.h1))->toText();
        const QString h2 = Money::parse(QString::fromLatin1(c.h2))->toText();
        EXPECT_EQ(movimenti(), QStringList{RigaNole.arg(h1, h2, u"1234,5", u"1000")});
        // The same two amounts appear twice, because a placing sets both groups of hopper columns
        // on the machine.
        EXPECT_EQ(apparecchio(),
                  QStringLiteral("9|9|2024-03-05 00:00:00|1234,5|1000|%1|%2|0|%1|%2|0|L'03|").arg(h1, h2));
        EXPECT_EQ(letture().size(), 1);
        const QString somma = QLatin1String(c.somma);
        // The movement, the machine and the reading were checked above this point: a zero sum
        // skips the journal alone.
        if (somma.isEmpty()) {
            EXPECT_EQ(note(), QStringList{});
            EXPECT_EQ(incassi(), QStringList{});
            EXPECT_EQ(scritture(), QStringList{});
            continue;
        }
        EXPECT_EQ(note(), QStringList{QStringLiteral("2024-03-05 00:00:00|L'03|CH|Colloca apparecchio|AZ1|"
                                                     "2024-03-14 00:00:00|Terminali|4|1|1|1|0|0|0|0|%1|0|")
                                          .arg(somma)});
        EXPECT_EQ(
            incassi(),
            QStringList{QStringLiteral("ART1|20|9|L'03|2024-03-05 00:00:00|6|1|1|1|0|0|0|0|%1|Terminali|"
                                       "2024-03-14 00:00:00|0|0|Utile|0|2024-03-05 00:00:00|1234,5|1000|1|"
                                       "newslot|CONC|%2|1|1|0|0|0|%3|%4|0")
                            .arg(Descrizione, somma, h1, h2)});
        // The sign stays in the amount and does not swap the sides: with -2,5 the first row still
        // has it in Avere and the second in Dare.
        EXPECT_EQ(
            scritture(),
            (QStringList{QStringLiteral("1|2024-03-05 00:00:00|L'03|Modifica livelli Hopper|0|%1|01.01.01|"
                                        "2024-03-14 00:00:00|Terminali")
                             .arg(somma),
                         QStringLiteral("1|2024-03-05 00:00:00|L'03|Carico Hopper|%1|0|01.01.05|"
                                        "2024-03-14 00:00:00|Terminali")
                             .arg(somma)}));
        EXPECT_EQ(legamiRotti(), QStringList{});
    }
}

TEST_F(FileFurgoni, WithdrawalClosesTheFirstOpenPlacingAndPostsTheAbsoluteSumBack) {
    // Two open placings of the product, at two venues and days.
    ASSERT_NO_FATAL_FAILURE(
        esegui("insert into AnagraficaLocali (id, codlocale, insegna) values (5, 'L05', 'Altro')"));
    // The venue needs its characteristics row as well; a record for a venue without one is
    // refused.
    ASSERT_NO_FATAL_FAILURE(esegui(
        "insert into AnagraficaLocaliCaratteristiche (id, CodLocale, AttesaFatturaC7) values (2, 'L05', 0)"));
    Rec prima;
    prima.data = "01/03/2024";
    Rec seconda;
    seconda.locale = 5;
    seconda.data = "02/03/2024";
    ASSERT_EQ(importa(rigaCorta(prima) + rigaCorta(seconda)), 2);
    // The table holds just the two placings at this point, so the lowest and the highest ID are
    // the first and the second of them.
    const QString nole1 = valore(QStringLiteral("select min(ID) from MagMovrighe"));
    const QString nole2 = valore(QStringLiteral("select max(ID) from MagMovrighe"));

    Rec ritiro;
    ritiro.tipo = "R";
    ritiro.h1 = "3,50";
    ritiro.h2 = "-5,00";
    EXPECT_EQ(importa(riga(ritiro)), 1);

    EXPECT_EQ(righe(QStringLiteral("select %1 from MagMovTeste where CodiceCausale='RNOLE'")
                        .arg(QLatin1String(ColonneTeste))),
              QStringList{QStringLiteral(
                  "RNOLE|2024-03-05 00:00:00|L'03|0|Magazzino|-1|Terminali|2024-03-14 00:00:00")});
    const QString rnole = valore(QStringLiteral("select ID from MagMovrighe where CodCausale='RNOLE'"));
    // RigaNole is constant, so a copy is changed. Its first four characters, "NOLE", give way to
    // "RNOLE", and the rest of the line is the same as for a placing.
    EXPECT_EQ(
        righe(QStringLiteral("select %1 from MagMovrighe where CodCausale='RNOLE'")
                  .arg(QLatin1String(ColonneRighe))),
        QStringList{QString(RigaNole).replace(0, 4, u"RNOLE"_qs).arg(u"3,5", u"-5", u"1234,5", u"1000")});
    // Both placings were open and the one with the lower ID is closed. The other stays at 0 until
    // the second withdrawal below.
    EXPECT_EQ(
        righe(QStringLiteral("select ID, idrigaritiro from MagMovrighe order by ID")),
        (QStringList{nole1 + u'|' + rnole, nole2 + QStringLiteral("|0"), rnole + QStringLiteral("|0")}));
    // The first group of hopper columns goes to 0 and the second keeps what was found, 3,5 and -5.
    // The venue is emptied and the machine is back in the store.
    EXPECT_EQ(apparecchio(), QStringLiteral("9|9|2024-03-05 00:00:00|1234,5|1000|0|0|0|3,5|-5|0||Magazzino"));
    EXPECT_EQ(righe(QStringLiteral("select %1 from Contatori where CodCausale='Ritiro'")
                        .arg(QLatin1String(ColonneContatori))),
              QStringList{QStringLiteral("Ritiro|Manuale|AAMS9|2024-03-05 00:00:00|1234,5|1000|L'03|20|9|"
                                         "Fruit Bonanza|Bar Sport|CONC|||Terminali|2024-03-14 00:00:00")});
    EXPECT_EQ(posizioni(), (QStringList{u"|Magazzino"_qs, u"|Magazzino"_qs, u"|Magazzino"_qs}));
    // The hoppers sum to 3,5 - 5 = -1,5, and the header carries the opposite, 1,5.
    EXPECT_EQ(note(), QStringList{QStringLiteral("2024-03-05 00:00:00|L'03|RH|Ritiro apparecchio|AZ1|"
                                                 "2024-03-14 00:00:00|Terminali|4|1|1|1|0|0|0|0|1,5|0|")});
    EXPECT_EQ(incassi(),
              QStringList{QStringLiteral("ART1|20|9|L'03|2024-03-05 00:00:00|6|1|1|1|0|0|0|0|%1|Terminali|"
                                         "2024-03-14 00:00:00|0|0|Utile|0|2024-03-05 00:00:00|1234,5|1000|1|"
                                         "newslot|CONC|1,5|1|1|3,5|-5|0|0|0|0")
                              .arg(Descrizione)});
    // The sides are swapped with respect to a placing: Dare on the first row, Avere on the hopper
    // one. The amounts are the absolute value of the sum, so they stay positive whatever its sign.
    EXPECT_EQ(scritture(),
              (QStringList{QStringLiteral("1|2024-03-05 00:00:00|L'03|Modifica livelli Hopper|1,5|0|01.01.01|"
                                          "2024-03-14 00:00:00|Terminali"),
                           QStringLiteral("1|2024-03-05 00:00:00|L'03|Carico Hopper|0|1,5|01.01.05|"
                                          "2024-03-14 00:00:00|Terminali")}));

    // A second withdrawal, another day, closes the other placing; with both hoppers 0 it posts nothing.
    Rec ancora;
    // Lower case is accepted for the type. The venue is the default one and not the L05 of the
    // placing that gets closed, so the venue plays no part in the match.
    ancora.tipo = "r";
    ancora.data = "06/03/2024";
    EXPECT_EQ(importa(rigaCorta(ancora)), 1);
    const QString rnole2 = valore(QStringLiteral("select max(ID) from MagMovrighe"));
    EXPECT_EQ(righe(QStringLiteral("select idrigaritiro from MagMovrighe where ID=%1").arg(nole2)),
              QStringList{rnole2});
    EXPECT_EQ(apparecchio(), QStringLiteral("9|9|2024-03-06 00:00:00|0|0|0|0|0|0|0|0||Magazzino"));
    EXPECT_EQ(note().size(), 1);
    EXPECT_EQ(legamiRotti(), QStringList{});
}

TEST_F(FileFurgoni, WithdrawalOfAMachineNeverPlacedWritesEverythingAndClosesNothing) {
    // No placing exists, so there is no line to mark as closed, yet the withdrawal is not an
    // error. The hopper sum of 2 becomes -2 in the header, while the two journal rows show 2 as an
    // absolute value.
    Rec ritiro;
    ritiro.tipo = "R";
    ritiro.h1 = "2,00";
    EXPECT_EQ(importa(riga(ritiro)), 1);
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, idrigaritiro from MagMovrighe")),
              QStringList{u"RNOLE|0"_qs});
    EXPECT_EQ(letture().size(), 1);
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, VariazioneHopper from NoteTeste")),
              QStringList{u"RH|-2"_qs});
    EXPECT_EQ(righe(QStringLiteral("select Dare, Avere from NoteRighe order by ID")),
              (QStringList{u"2|0"_qs, u"0|2"_qs}));
}

TEST_F(FileFurgoni, ARecordImportedAgainWritesNothingMoreWhileOtherValuesAreANewRecord) {
    Rec collocazione;
    collocazione.h1 = "3,50";
    collocazione.h2 = "2,00";
    const QByteArray file = riga(collocazione);
    EXPECT_EQ(importa(file), 1);
    const QString macchina = apparecchio();
    // With the earlier import the same record has now come three times. The two repeats are
    // counted as read and add nothing: one header, one line, one reading and one entry of two
    // rows.
    EXPECT_EQ(importa(file + file), 2);
    EXPECT_EQ(teste().size(), 1);
    EXPECT_EQ(movimenti().size(), 1);
    EXPECT_EQ(letture().size(), 1);
    EXPECT_EQ(note().size(), 1);
    EXPECT_EQ(scritture().size(), 2);

    // Other hoppers, same product, venue and day: the line and the machine stay, the entry is the record's.
    Rec altra = collocazione;
    altra.h1 = "1,00";
    altra.h2 = "0,00";
    EXPECT_EQ(importa(riga(altra)), 1);
    // The line keeps the hoppers of the first record, 3,5 and 2, while the journal gains an entry
    // of 1. The line is recognised by product, venue and day, the entry by its values as well.
    EXPECT_EQ(movimenti(), QStringList{RigaNole.arg(u"3,5", u"2", u"1234,5", u"1000")});
    EXPECT_EQ(apparecchio(), macchina);
    EXPECT_EQ(letture().size(), 1);
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, VariazioneHopper from NoteTeste order by ID")),
              (QStringList{u"CH|5,5"_qs, u"CH|1"_qs}));

    // A withdrawal imported twice closes one placing and posts once; a second open placing stays open.
    ASSERT_NO_FATAL_FAILURE(
        esegui("insert into MagMovrighe (CodCausale, codprodottofinito, idrigaritiro) values "
               "('NOLE', 20, 0)"));
    Rec ritiro;
    ritiro.tipo = "R";
    ritiro.data = "07/03/2024";
    ritiro.h1 = "1,00";
    // The repeated withdrawal finds its own line already written and must stop there. If it went
    // on to look for an open placing, it would close the second one, whose 0 is checked below.
    EXPECT_EQ(importa(riga(ritiro) + riga(ritiro)), 2);
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, idrigaritiro from MagMovrighe order by ID")),
              (QStringList{u"NOLE|"_qs +
                               valore(QStringLiteral("select ID from MagMovrighe where CodCausale='RNOLE'")),
                           u"NOLE|0"_qs, u"RNOLE|0"_qs}));
    EXPECT_EQ(righe(QStringLiteral("select CodCausale from NoteTeste order by ID")),
              (QStringList{u"CH"_qs, u"CH"_qs, u"RH"_qs}));
}

TEST_F(FileFurgoni, MachineWhoseIdDiffersFromItsBoardIsTheOneUpdated) {
    // A: ID 7, board 9; B: ID 9, board 7. The terminal names board 9, that is A.
    ASSERT_TRUE(app().Execute(QStringLiteral("update Apparecchi set idscheda=7 where ID=9")));
    // The two machines now have ID and board crossed, so a lookup by the wrong column lands on an
    // existing row and fails visibly instead of finding nothing.
    ASSERT_NO_FATAL_FAILURE(
        esegui("insert into Apparecchi (ID, idscheda, NomeGioco, CodiceInterno, CodiceAAMS, "
               "CodConcessionario, CnTotIn, CnTotOut) values (7, 9, 'Lucky', 'INT7', 'AAMS7', "
               "'C7', 1, 2)"));
    // The bill refers to the machine by ID, so it follows the board to machine 7.
    ASSERT_TRUE(
        app().Execute(QStringLiteral("update MagProdottoDistinta set linkScheda=7 where linkScheda=9")));
    // A venue that no record names: if the import moved B by mistake, this value would be
    // replaced.
    ASSERT_TRUE(app().Execute(QStringLiteral("update Apparecchi set CodLocale='ALTRO' where ID=9")));
    const QString b = apparecchio(9);

    Rec r;
    r.h1 = "1,00";
    Rec altro = r;
    altro.data = "06/03/2024";
    EXPECT_EQ(importa(riga(r) + riga(altro)), 2);
    // The product's board goes with it to the venue: A, which the bill names by its ID; B stays.
    EXPECT_EQ(righe(QStringLiteral("select CodLocale from Apparecchi where ID=9")), QStringList{u"ALTRO"_qs});
    EXPECT_EQ(righe(QStringLiteral("select CodLocale from Apparecchi where ID=7")),
              righe(QStringLiteral("select CodLocale from MagProdottoFinito where id in (select "
                                   "IdProdottoFinito from MagProdottoDistinta where linkScheda=7)")));

    // Both records went to machine 7, and the later one, 6 March, gives the date. The meters 1 and
    // 2 it started with are replaced, not added to.
    EXPECT_EQ(
        righe(QStringLiteral("select ID, idscheda, UltimoIncasso, CnTotIn, CnTotOut, ChHopper1, AttualeH1 "
                             "from Apparecchi where ID=7")),
        QStringList{u"7|9|2024-03-06 00:00:00|1234,5|1000|1|1"_qs});
    // B's meters and hoppers as the company was prepared with them, in the order of the select
    // below.
    const QString metriB = QStringLiteral("10|20|4|5|6|1|2|3");
    EXPECT_EQ(righe(QStringLiteral(
                  "select CnTotIn, CnTotOut, ChHopper1, ChHopper2, ChHopper3, AttualeH1, AttualeH2, "
                  "AttualeH3 from Apparecchi where ID=9")),
              QStringList{metriB})
        << b.toStdString();
    // Readings name the machine by its ID, 7, and take code, game and concession from that same
    // row.
    EXPECT_EQ(
        righe(QStringLiteral("select LinkScheda, CodiceAAMS, Modello, CodConcessionario from Contatori")),
        (QStringList{u"7|AAMS7|Lucky|C7"_qs, u"7|AAMS7|Lucky|C7"_qs}));
    EXPECT_EQ(righe(QStringLiteral("select LinkScheda from NoteIncassi")), (QStringList{u"7"_qs, u"7"_qs}));
    // Two records met the same mismatch, but a machine is reported once in a tick and not once per
    // line.
    EXPECT_EQ(log().count(u"Apparecchio con ID diverso da idscheda"), 1) << log().toStdString();
    EXPECT_TRUE(log().contains(u"ID 7, idscheda 9")) << log().toStdString();
}

TEST_F(FileFurgoni, ReadLoopStopsAtALineWithoutMachineAndReportsWhatFollows) {
    // lette counts the lines read before the loop ended, movimenti those that became a movement.
    // The two differ where a line was read but gave nothing.
    struct Caso {
        const char* nome;
        QByteArray contenuto;
        int lette;
        int movimenti;
        QString voce; // the entry's detail and continuation, empty for none
    };
    Rec r;
    Rec altraData = r;
    altraData.data = "06/03/2024";
    Rec senzaData = r;
    senzaData.data = "32/03/2024";
    Rec zero = r;
    zero.scheda = 0;
    // In the log an entry's second line starts with 19 spaces, the width of "14/03/2024|18:30:05",
    // so its '|' stands under the one after the time. The line that ends the reading is not in the
    // count, nor is the later one made of spaces. A day 32 does not end it: the line counts as
    // read, writes nothing and leaves no entry.
    const Caso casi[] = {
        {"first line board 0", riga(zero) + riga(r), 0, 0,
         u"Righe non importate dopo una riga senza apparecchio: 1\r\n"_qs + QString(19, u' ') + u'|' +
             QString::fromLatin1(riga(r).chopped(2))},
        {"board 0 last", riga(r) + riga(zero), 1, 1, {}},
        {"blank line in the middle", riga(r) + "\r\n" + riga(altraData) + "   \r\n" + riga(altraData), 1, 1,
         u"Righe non importate dopo una riga senza apparecchio: 2\r\n"_qs + QString(19, u' ') + u'|' +
             QString::fromLatin1(riga(altraData).chopped(2))},
        {"date that is no date", riga(senzaData) + riga(altraData), 2, 1, {}},
        {"empty file", QByteArray(), 0, 0, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Without its old line the placing of 5 March is written again in each case. The log file
        // is removed too, so the comparison sees one case alone.
        ASSERT_TRUE(app().Execute(QStringLiteral("delete from MagMovrighe")));
        QFile::remove(cartella.path() + QStringLiteral("/log/2024/3/Log.txt"));
        EXPECT_EQ(importa(c.contenuto), c.lette);
        EXPECT_EQ(movimenti().size(), c.movimenti);
        if (c.voce.isEmpty())
            EXPECT_EQ(log(), QString());
        else
            EXPECT_EQ(log(), QStringLiteral("14/03/2024|18:30:05|%1|%2\r\n")
                                 .arg(QStringLiteral("Errore file FURGONES.S07"), -45)
                                 .arg(c.voce));
    }
}

TEST_F(FileFurgoni, TwoProductsPlacedAtOneVenueOnOneDayShareTheHeader) {
    // The second machine's name fills the line's description past its 80 characters.
    const QString nome = QString(70, u'N');
    ASSERT_TRUE(
        app().Execute(QStringLiteral("insert into Apparecchi (ID, idscheda, NomeGioco, CodiceInterno, "
                                     "CodiceAAMS) values (10, 10, '%1', 'INT10', 'AAMS10')")
                          .arg(nome)));
    ASSERT_NO_FATAL_FAILURE(esegui("insert into MagProdottoFinito (ID, CodArticolo) values (21, 'ART1')"));
    ASSERT_NO_FATAL_FAILURE(esegui(
        "insert into MagProdottoDistinta (linkScheda, IdProdottoFinito, TipoArticolo) values (10, 21, 1)"));
    Rec altro;
    altro.scheda = 10;
    EXPECT_EQ(importa(riga({}) + riga(altro)), 2);
    // Same venue, day and cause, so the second product finds the header of the first and adds its
    // line to it.
    EXPECT_EQ(teste().size(), 1);
    EXPECT_EQ(righe(QStringLiteral("select codprodottofinito, descrizione from MagMovrighe order by ID")),
              (QStringList{u"20|"_qs + Descrizione, u"21|"_qs + nome + u" - INT10 -"_qs}));
    // Both records have their hoppers at 0, so no collection row is written.
    EXPECT_EQ(righe(QStringLiteral("select Descrizione from NoteIncassi")), QStringList{});
    EXPECT_EQ(legamiRotti(), QStringList{});
}

TEST_F(FileFurgoni, AFailingRecordLeavesNothingOfItAndTheNextOneIsImported) {
    // The refused row is the second of the journal entry and close to the end of the record, so by
    // then the other tables have been written and the rollback has something to undo.
    QSqlQuery q(app().prConn()->database());
#ifdef TIV_FURGONI_SU_MARIADB
    const char* trigger = "create trigger rifiuta before insert on NoteRighe for each row begin "
                          "if new.Descrizione = 'Carico Hopper' and new.Dare = 7 then "
                          "signal sqlstate '45000' set message_text = 'rifiutata'; end if; end";
#else
    const char* trigger =
        "create trigger rifiuta before insert on NoteRighe when new.Descrizione = 'Carico Hopper' "
        "and new.Dare = 7 begin select raise(abort, 'rifiutata'); end";
#endif
    ASSERT_TRUE(q.exec(QString::fromLatin1(trigger))) << q.lastError().text().toStdString();

    // Each of the four fails for a reason of its own: a row refused by the database, an amount
    // that is not a number, a venue lacking its characteristics and a board, 99, that no machine
    // carries.
    Rec rifiutato;
    rifiutato.h1 = "7,00";
    Rec illeggibile;
    illeggibile.h1 = "3,5x";
    Rec buono;
    buono.data = "06/03/2024";
    buono.h1 = "2,00";
    Rec senzaLocale = buono;
    senzaLocale.locale = 4; // a venue without its characteristics row
    Rec senzaMacchina = buono;
    senzaMacchina.scheda = 99;
    // Positions and machine are existing rows that the import updates, so an empty table cannot
    // prove the rollback; they are compared with their state before it.
    const QString prima = posizioni().join(u'/');
    const QString macchina = apparecchio();
    // Four lines read, although none was imported: a failure does not stop the loop.
    EXPECT_EQ(importa(riga(rifiutato) + riga(illeggibile) + riga(senzaLocale) + riga(senzaMacchina)), 4);

    EXPECT_EQ(teste(), QStringList{});
    EXPECT_EQ(movimenti(), QStringList{});
    EXPECT_EQ(apparecchio(), macchina);
    EXPECT_EQ(letture(), QStringList{});
    EXPECT_EQ(posizioni().join(u'/'), prima);
    EXPECT_EQ(note(), QStringList{});
    EXPECT_EQ(incassi(), QStringList{});
    EXPECT_EQ(scritture(), QStringList{});
    // A transaction left open would take the following record into it, and that record's rows
    // would depend on the failed one.
    EXPECT_FALSE(app().prConn()->inTransaction());
    // Four failures of two lines each: the message and, beneath it, the rejected line. Even
    // indexes are therefore messages and odd ones the quoted text.
    const QStringList voci = log().split(u"\r\n"_qs, Qt::SkipEmptyParts);
    ASSERT_EQ(voci.size(), 8) << log().toStdString();
    const QString messaggio =
        QStringLiteral("14/03/2024|18:30:05|%1|").arg(QStringLiteral("Errore file FURGONES.S07"), -45);
    EXPECT_TRUE(voci.at(0).startsWith(messaggio) && voci.at(0).contains(u"rifiutata"))
        << voci.at(0).toStdString();
    EXPECT_TRUE(voci.at(1).endsWith(QString::fromLatin1(riga(rifiutato).chopped(2))))
        << voci.at(1).toStdString();
    // This message is fixed and is compared whole. For the database error and the two failures
    // after it, the check is limited to the beginning and, for the first, the trigger's word.
    EXPECT_EQ(voci.at(2), messaggio + u"Tipo non corrispondente"_qs);
    EXPECT_EQ(voci.at(3),
              QString(19, u' ') + u"|13->"_qs + QString::fromLatin1(riga(illeggibile).chopped(2)));
    for (int i : {4, 6})
        EXPECT_TRUE(voci.at(i).startsWith(messaggio)) << voci.at(i).toStdString();

    // The same tick goes on after the four failures, and the good record is written whole, with
    // the sum of 2 on opposite sides of its two rows.
    EXPECT_EQ(importa(riga(buono)), 1);
    EXPECT_EQ(movimenti().size(), 1);
    EXPECT_EQ(righe(QStringLiteral("select Descrizione, Dare, Avere from NoteRighe order by ID")),
              (QStringList{u"Modifica livelli Hopper|0|2"_qs, u"Carico Hopper|2|0"_qs}));
}

} // namespace
} // namespace tiv::collector
