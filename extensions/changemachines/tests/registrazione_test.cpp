// The change-machine movements, the variation and the CAM postings on a company database: SQLite, and the
// test MariaDB in the MariaDB build of this program.

#include "extensions/changemachines/tests/registrazionefixture.h"

#include "platform/data/recordset.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornalesql.h"

#include <QRandomGenerator>

namespace tiv::cambiamonete::test {
namespace {

// Runs the change-machine code against a real database and compares the stored rows, read back as
// text with the columns joined by "|". The first group calls Movimenti directly for saving,
// linking and balances, including a seeded random history. The table-driven group saves one
// registration per Caso and checks the header, movements, collection row, log and journal lines it
// leaves. The last groups cover repeated postings, large ids and refusals, after which the tables
// must look untouched. The fixture supplies the database, the fixed Oggi and Adesso, and boxes,
// which records the messages shown, so a test can also prove that nothing was reported.
const QDate Giorno1(2024, 3, 5), Giorno2(2024, 3, 6), Giorno3(2024, 3, 7);
// The date given to a registration where the expected rows must tell it apart from Oggi: some
// columns keep the registration's date while others take today's.
const QDate Registrazione12(2024, 3, 12);

// The text of a date column holding a whole day, so 5 March 2024 becomes "2024-03-05 00:00:00".
// The zeros are literal characters of the format, as a QDate has no time.
QString d(QDate giorno) {
    return giorno.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}
// Expected iddata of a saved movement. It can be compared to the second because the code under
// test gets Adesso as its clock instead of the real time.
const QString Momento = Adesso.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));

class MovimentiTest : public RegistrazioneTest {
protected:
    // The base set-up has to run first, since Movimenti is built on app(). The lambda replaces the
    // clock, which keeps the iddata column predictable.
    void SetUp() override {
        RegistrazioneTest::SetUp();
        movimenti.emplace(app(), [] { return Adesso; });
    }
    // Optional because the fixture object is constructed before SetUp, when there is no
    // application yet to build it on.
    std::optional<Movimenti> movimenti;

    // Unwraps the balance for comparisons. A missing balance is recorded as a failure together
    // with the messages shown, and -1 unit is returned so that the test can go on without reading
    // an empty optional.
    Money saldo(qint64 m, QDate data) {
        const auto s = movimenti->SaldoCambiamonete(m, data);
        EXPECT_TRUE(s) << boxes.texts().join(u'|').toStdString();
        return s.value_or(Money::fromUnits(-1));
    }
    // Ordering by id gives the rows in the order they were saved, whatever their DataOperazione.
    QStringList tutti() {
        return righe(
            QStringLiteral("select DataOperazione, iddata, idoperatore, LinkCambiamonete, CaricoMonete, "
                           "ScaricoMonete, CaricoCarta, ScaricoCarta, IdTesta, IdChiusura from "
                           "NoteCambiamonete order by id"));
    }
};

// Checks the running figures for machine 11: 200 + 300 = 500 on day 1, 700 on day 2, then 700 -
// 100 - 200 = 400 on day 3. Had the two loads of 5 passed with the unloading been stored, day 3
// would give 410.
TEST_F(MovimentiTest, TheBalanceIsLoadsMinusUnloadsOfEveryDayUpToTheDateLinkedOrPending) {
    // 500 in on day 1 (coins and notes), 200 on day 2, an unloading of 300 on day 3 that also carries loads
    ASSERT_TRUE(movimenti->RegistraMovimento({Giorno1, 11, euro("200"), euro("300"), {}, {}}, 0, false));
    ASSERT_TRUE(movimenti->RegistraMovimento({Giorno2, 11, euro("0"), euro("200"), {}, {}}, 0, false));
    // 77 goes to IdTesta, so this movement is linked from the start, true makes it an unloading,
    // and the last argument takes the place of Cassiere in idoperatore.
    ASSERT_TRUE(movimenti->RegistraMovimento({Giorno3, 11, euro("5"), euro("5"), euro("100"), euro("200")},
                                             77, true, QStringLiteral("Altro")));
    // another machine's and a later movement do not count
    ASSERT_TRUE(movimenti->RegistraMovimento({Giorno1, 12, euro("1000"), {}, {}, {}}, 0, false));
    ASSERT_TRUE(movimenti->RegistraMovimento({Giorno3.addDays(1), 11, euro("1000"), {}, {}, {}}, 0, false));
    EXPECT_EQ(boxes.texts(), QStringList());
    // The columns alternate load and unload for coins and then for notes, while the movement is
    // built with both loads first. That is why 200 and 300 show up as 200|0|300|0.
    EXPECT_EQ(tutti(), (QStringList{
                           d(Giorno1) + "|" + Momento + "|Cassiere|11|200|0|300|0|0|0",
                           d(Giorno2) + "|" + Momento + "|Cassiere|11|0|0|200|0|0|0",
                           // the unloading writes 0 in both loads
                           d(Giorno3) + "|" + Momento + "|Altro|11|0|100|0|200|77|0",
                           d(Giorno1) + "|" + Momento + "|Cassiere|12|1000|0|0|0|0|0",
                           d(Giorno3.addDays(1)) + "|" + Momento + "|Cassiere|11|1000|0|0|0|0|0",
                       }));

    // A date before the first movement, like the unknown machine 99 below, is a valid question
    // with a zero answer and not a failure.
    EXPECT_EQ(saldo(11, Giorno1.addDays(-1)), Money());
    EXPECT_EQ(saldo(11, Giorno1), euro("500"));
    EXPECT_EQ(saldo(11, Giorno2), euro("700"));
    EXPECT_EQ(saldo(11, Giorno3), euro("400"));
    EXPECT_EQ(saldo(99, Giorno3), Money());

    // linked and pending alike
    ASSERT_TRUE(movimenti->CollegaMovimenti(55));
    // Linking changes IdTesta only. A balance that filtered on it would drop or double amounts
    // each time a posting is saved.
    EXPECT_EQ(saldo(11, Giorno3), euro("400"));

    // a row stored with a time of day counts on its day
    const app::RecordsetPtr rs = app().OpenRecordSet(sql::nuovoMovimento());
    rs->AddNew();
    // The last second of the day: a comparison with midnight of Giorno3 would miss this row. Its
    // amount of 0.0001 also shows that the fourth decimal survives the sum.
    rs->setValue(QStringLiteral("DataOperazione"), QDateTime(Giorno3, QTime(23, 59, 59)));
    rs->setValue(QStringLiteral("LinkCambiamonete"), 11);
    rs->setValue(QStringLiteral("CaricoMonete"), QVariant::fromValue(euro("0.0001")));
    rs->Update();
    EXPECT_EQ(saldo(11, Giorno3), euro("400.0001"));
    EXPECT_EQ(saldo(11, Giorno2), euro("700"));
}

TEST_F(MovimentiTest, TheLinkTakesEveryPendingMovementOfEveryMachineButThoseAPreClosingCounted) {
    // The last argument is the IdTesta of the stored row: 0 leaves it pending, while the 8 further
    // down makes a movement that already belongs to a header.
    movimento(11, Giorno1, "10", 0);
    movimento(12, Giorno2, "20", 0);
    movimento(13, Giorno3, "30", 0);
    movimento(11, Giorno1, "40", 8);
    // Marks the pending row of machine 13 as counted by pre-closing 3. Its IdTesta is still 0, so
    // only the condition on IdChiusura keeps it out of the link.
    run(QStringLiteral("update NoteCambiamonete set IdChiusura = 3 where LinkCambiamonete = 13"));
    // An id beyond 32 bits, which has to reach the statement and the column without being cut.
    ASSERT_TRUE(movimenti->CollegaMovimenti(5000000000));
    EXPECT_EQ(righe(QStringLiteral(
                  "select LinkCambiamonete, IdTesta, IdChiusura from NoteCambiamonete order by id")),
              (QStringList{"11|5000000000|0", "12|5000000000|0", "13|0|3", "11|8|0"}));
    // Both conditions are needed: without idtesta = 0 the row of header 8 would move to the new
    // header, and without IdChiusura = 0 so would the one the pre-closing counted.
    EXPECT_EQ(sql::collega(7), QStringLiteral("update notecambiamonete set idtesta = 7 where idtesta = 0 and "
                                              "IdChiusura = 0"));
    // the balance counts them all
    EXPECT_EQ(saldo(13, Giorno3), euro("30"));
}

// A machine's balance read from its running total against the sum of its movements, through a history of
// movements saved in any date order (with a time of day, undated, on the last day a date can hold),
// linked, counted by a pre-closing, changed (amounts, machine, date) and deleted, and a rolled-back save:
// every machine on every day as its movements say.
TEST_F(MovimentiTest, TheBalanceFromTheRunningTotalIsTheSumOfTheMovementsThroughARandomHistory) {
    // The seed is fixed, so runs of the same build go through the same history and a failing step
    // can be reproduced.
    QRandomGenerator caso(20240314);
    const QDate Ultimo(9999, 12, 31);
    // One date in forty is Ultimo. The others run from Giorno1 - 20 to Giorno1 + 19, because the
    // upper bound of bounded is excluded; the check dates rely on this range.
    const auto giorno = [&] {
        return caso.bounded(40) == 0 ? Ultimo : Giorno1.addDays(caso.bounded(-20, 20));
    };
    const auto importo = [&] { return Money::fromUnits(qint64(caso.bounded(0, 5000000)) * 100); };
    // Picks the id of a random stored movement, or 0 when the table is empty, where the statement
    // built with it changes nothing anyway. Ordering by id keeps the pick repeatable for the seed.
    const auto unMovimento = [&] {
        const app::RecordsetPtr rs =
            app().OpenRecordSet(QStringLiteral("select id from NoteCambiamonete order by id"));
        QList<qint64> id;
        for (; !rs->isEOF(); rs->MoveNext())
            id << rs->value(0).toLongLong();
        return id.isEmpty() ? qint64(0) : id.at(caso.bounded(id.size()));
    };
    // Compares saldo with a plain sum over NoteCambiamonete for each machine the history uses.
    // Giorno1 - 21 lies before any dated movement and Giorno1 + 20 after all but those on Ultimo,
    // so both ends of the range are tried.
    const auto verifica = [&](int passo) {
        SCOPED_TRACE(passo);
        for (const qint64 m : {11, 12, 13, 14}) {
            for (const QDate& d :
                 {Giorno1.addDays(-21), Giorno1.addDays(-3), Giorno1, Giorno1.addDays(20), Ultimo}) {
                // The limit of 23:59:59 takes in rows stored with a time of day. Undated rows stay
                // out on both sides, since a comparison with null is not true in SQL.
                const app::RecordsetPtr rs = app().OpenRecordSet(
                    QStringLiteral(
                        "select sum(CaricoMonete) as CM, sum(CaricoCarta) as CC, sum(ScaricoMonete) "
                        "as SM, sum(ScaricoCarta) as SC from NoteCambiamonete where "
                        "LinkCambiamonete = %1 and DataOperazione <= #%2 23:59:59#")
                        .arg(m)
                        .arg(d.toString(QStringLiteral("MM-dd-yyyy"))));
                const auto v = [&](const char* c) { return giornale::denaro(rs->value(QLatin1String(c))); };
                EXPECT_EQ(saldo(m, d), v("CM") + v("CC") - v("SM") - v("SC"))
                    << m << " " << d.toString().toStdString();
            }
        }
        // A fatal assertion leaves only this lambda, not the test; the caller therefore wraps it
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(boxes.texts(), QStringList());
    };
    for (int passo = 0; passo < 200; ++passo) {
        const qint64 m = 11 + caso.bounded(4);
        // Ten equally likely values, of which 0 to 3 are saves, so that movements are added more
        // often than deleted and the history has rows to work on.
        const int mossa = caso.bounded(10);
        if (mossa <= 3) { // a save of any date, pending or linked, or an unloading
            ASSERT_TRUE(
                movimenti->RegistraMovimento({giorno(), m, importo(), importo(), importo(), importo()},
                                             caso.bounded(3) == 0 ? 77 : 0, caso.bounded(4) == 0));
        } else if (mossa == 4) { // written straight in: a time of day, or no date
            // Does not pass through RegistraMovimento, so the running total can stay right only if
            // the database keeps it by itself. The null ScaricoCarta must count as zero and not
            // turn the whole balance into null.
            run(QStringLiteral(
                    "insert into NoteCambiamonete (DataOperazione, LinkCambiamonete, CaricoMonete, "
                    "ScaricoCarta) values (%1, %2, %3, null)")
                    .arg(caso.bounded(3) == 0 ? QStringLiteral("null")
                                              : u'#' + giorno().toString(QStringLiteral("MM-dd-yyyy")) +
                                                    QStringLiteral(" 23:10:00#"))
                    .arg(m)
                    .arg(importo().toDouble(), 0, 'f', 2));
        } else if (mossa == 5) { // linked to a header, or counted by a pre-closing
            // Neither branch may change a balance. The second touches only rows without a header,
            // as a pre-closing would, and those rows are then skipped by later links.
            if (caso.bounded(2) == 0)
                ASSERT_TRUE(movimenti->CollegaMovimenti(100 + passo));
            else
                run(QStringLiteral("update NoteCambiamonete set IdChiusura = %1 where IdTesta = 0")
                        .arg(passo));
        } else if (mossa == 6) { // a movement's amounts, machine or date changed
            // One row may change machine, day and amount at once: the old values have to leave the
            // total of the old machine and day, and the new ones enter that of the new.
            run(QStringLiteral("update NoteCambiamonete set ScaricoMonete = %1, LinkCambiamonete = %2, "
                               "DataOperazione = %3 where id = %4")
                    .arg(importo().toDouble(), 0, 'f', 2)
                    .arg(11 + caso.bounded(4))
                    .arg(giornale::sql::data(giorno()))
                    .arg(unMovimento()));
        } else if (mossa == 7) { // a movement deleted
            run(QStringLiteral("delete from NoteCambiamonete where id = ") + QString::number(unMovimento()));
        } else if (mossa == 8) { // a save rolled back: neither its movement nor its total stays
            // The transaction is opened outside the save, so the movement is accepted first and
            // then undone. A total kept outside the transaction would still hold its amount
            // afterwards.
            const app::ConnectionPtr conn = app().prConn();
            conn->beginTransaction();
            ASSERT_TRUE(movimenti->RegistraMovimento({giorno(), m, importo(), {}, {}, {}}, 0, false));
            conn->rollback();
        } else { // several movements changed by one statement
            // May touch many rows or none, so the totals have to follow each changed row and not
            // just one per statement.
            run(QStringLiteral(
                    "update NoteCambiamonete set CaricoCarta = CaricoCarta + 1 where LinkCambiamonete = %1")
                    .arg(m));
        }
        // Checks after steps 39, 79, 119, 159 and 199. Checking after each step would multiply the
        // queries, and the last check still covers the end of the history.
        if (passo % 40 == 39) {
            ASSERT_NO_FATAL_FAILURE(verifica(passo));
        }
    }
}

// Totals without their mark (their triggers could not be laid) are not trusted: the movements are summed.
TEST_F(MovimentiTest, WithoutTheirMarkTheTotalsAreLeftAndTheMovementsSummed) {
    // Creates the total that is then falsified on purpose. With 999 in place of the 200 in coins,
    // the total gives 999 + 300 = 1299 while the movements still add up to 500, so the result
    // tells which source was read.
    ASSERT_TRUE(movimenti->RegistraMovimento({Giorno1, 11, euro("200"), euro("300"), {}, {}}, 0, false));
    ASSERT_EQ(saldo(11, Giorno2), euro("500"));
    run(QStringLiteral("update SaldiCambiamonete set CaricoMonete = 999"));
    EXPECT_EQ(saldo(11, Giorno2), euro("1299")); // the marked total is what is read
    // The mark is the row of SaldiCambiamonete without a machine. Removing it leaves the false 999
    // in place, yet the balance must return to 500.
    run(QStringLiteral("delete from SaldiCambiamonete where LinkCambiamonete is null"));
    EXPECT_EQ(saldo(11, Giorno2), euro("500"));
    EXPECT_EQ(saldo(11, Giorno1.addDays(-1)), Money());
}

TEST_F(MovimentiTest, AFailingQueryIsReportedAndGivesNoBalance) {
    // Without the table, each of the three calls below must fail through its return value and show
    // one message, hence the count of 3 at the end.
    run(QStringLiteral("drop table NoteCambiamonete"));
    EXPECT_FALSE(movimenti->SaldoCambiamonete(11, Giorno1));
    EXPECT_FALSE(movimenti->RegistraMovimento({Giorno1, 11, {}, {}, {}, {}}, 0, false));
    EXPECT_FALSE(movimenti->CollegaMovimenti(3));
    EXPECT_EQ(boxes.texts().size(), 3);
}

// ---- the postings ----

struct Caso {
    // Becomes part of the test's name, so it must be made of letters and digits and be unique
    // within its table. Both tables can hold the same name because each is instantiated under its
    // own prefix.
    const char* nome;
    const char* modo;
    // Machine 13 is the one expected to have no AAMS number and no furniture name in the
    // descriptions.
    qint64 macchina;
    QDate data;
    // Given with outer spaces in some cases; annotazioni holds the same text trimmed.
    const char* note;
    const char *mi, *bi, *mp, *bp; // the summary: coins in, notes in, coins out, notes out
    const char* saldoPrima;        // the machine's balance before, from an older header
    const char* variazione;        // coins put into machine 12 by a pending variation first ("" for none)
    const char* v;                 // unloading: the summary's shortage or surplus
    // what is stored
    const char* annotazioni;
    // 2 for an opening, 3 for a closing or an unloading.
    int stile;
    // Loads minus unloads of all the movements linked to the header, other machines included. It
    // is written as the database text is read back, with a decimal comma.
    const char* cambiamonete;
    // livello repeats the header's total, while cassetto is the balance of the posted machine
    // alone after the posting: 200 before and 80 out give 120. The next four are the sums of the
    // linked movements, and ammanchi is empty except for an unloading.
    const char *livello, *cassetto, *ma, *ba, *mr, *br, *ammanchi;
    char verso; // the lines: '>' (A > R), '<' (A < R), '=' (none)
    // The amount of the two lines without its sign: 0 in and 30 + 50 out give 80 here and -80 in
    // the header's total.
    const char* differenza;
    // In these tables the lines carry the registration's date when more goes in than out, and Oggi
    // when more goes out.
    QDate idDataRighe;
};

// Openings and closings. In the case with a pending variation, 50 put into machine 12 and 30 taken
// from machine 11 make a header total of 20, but cassetto is -30 because it looks at machine 11
// only. In the negative case 0.12345 is kept as 0,1234, so the total is -5 + 0.1234 = -4,8766 and
// the lines turn to '<'.
const Caso CasiFondo[] = {
    {"SetUp",
     "APERTURA",
     11,
     Registrazione12,
     "  fondo iniziale ",
     "20",
     "100",
     "0",
     "0",
     "0",
     "",
     "0",
     "fondo iniziale",
     2,
     "120",
     "120",
     "120",
     "20",
     "100",
     "0",
     "0",
     "",
     '>',
     "120",
     Registrazione12},
    {"Close", "CHIUSURA", 12,    Registrazione12, "",  "0", "0",  "30", "50", "200", "",   "0", "",
     3,       "-80",      "-80", "120",           "0", "0", "30", "50", "",   '<',   "80", Oggi},
    {"CentsLowerCaseMode",
     "apertura",
     11,
     Oggi,
     "",
     "12.5",
     "0",
     "0",
     "0",
     "0",
     "",
     "0",
     "",
     2,
     "12,5",
     "12,5",
     "12,5",
     "12,5",
     "0",
     "0",
     "0",
     "",
     '>',
     "12,5",
     Oggi},
    {"AllZeros", "CHIUSURA", 11,  Oggi, "",  "0", "0", "0", "0", "0", "",  "0", "",
     3,          "0",        "0", "0",  "0", "0", "0", "0", "",  '=', "0", Oggi},
    {"InAndOutAlikeOnAMachineWithoutNames",
     "CHIUSURA",
     13,
     Oggi,
     "",
     "40",
     "0",
     "0",
     "40",
     "0",
     "",
     "0",
     "",
     3,
     "0",
     "0",
     "0",
     "40",
     "0",
     "0",
     "40",
     "",
     '=',
     "0",
     Oggi},
    {"APendingVariationOfAnotherMachine",
     "CHIUSURA",
     11,
     Registrazione12,
     "",
     "0",
     "0",
     "30",
     "0",
     "0",
     "50",
     "0",
     "",
     3,
     "20",
     "20",
     "-30",
     "50",
     "0",
     "30",
     "0",
     "",
     '>',
     "20",
     Registrazione12},
    {"NegativeAmountsAsTyped",
     "APERTURA",
     11,
     Oggi,
     "",
     "-5",
     "0.12345",
     "0",
     "0",
     "0",
     "",
     "0",
     "",
     2,
     "-4,8766",
     "-4,8766",
     "-4,8766",
     "-5",
     "0,1234",
     "0",
     "0",
     "",
     '<',
     "4,8766",
     Oggi},
};

// Unloadings, where ammanchi is what was taken out minus the balance before: 30 + 150 - 200 = -20
// is a shortage, 15 + 200 - 200 = 15 a surplus. In the last case the 80 put into machine 12
// offsets the 80 taken from machine 11, so the total is 0 and no lines are written, although
// machine 11 still falls from 100 to 20.
const Caso CasiScarico[] = {
    {"Shortage", "SCARICO", 11,  Registrazione12, "",     "0",  "0", "30", "150", "200", "",
     "-20",      "",        3,   "-180",          "-180", "20", "0", "0",  "30",  "150", "-20",
     '<',        "180",     Oggi},
    {"Surplus", "SCARICO", 11,     Registrazione12, "",  "0", "0",  "15",  "200", "200", "",    "15", "",
     3,         "-215",    "-215", "-15",           "0", "0", "15", "200", "15",  '<',   "215", Oggi},
    {"Even", "SCARICO", 11,  Registrazione12, "",     "0", "0", "0", "200", "200", "",
     "0",    "",        3,   "-200",          "-200", "0", "0", "0", "0",   "200", "0",
     '<',    "200",     Oggi},
    {"NothingOnAnEmptyMachine",
     "SCARICO",
     11,
     Registrazione12,
     "",
     "0",
     "0",
     "0",
     "0",
     "0",
     "",
     "0",
     "",
     3,
     "0",
     "0",
     "0",
     "0",
     "0",
     "0",
     "0",
     "0",
     '=',
     "0",
     Oggi},
    {"NothingOnBalanceFifty",
     "SCARICO",
     11,
     Registrazione12,
     "",
     "0",
     "0",
     "0",
     "0",
     "50",
     "",
     "-50",
     "",
     3,
     "0",
     "0",
     "50",
     "0",
     "0",
     "0",
     "0",
     "-50",
     '=',
     "0",
     Oggi},
    {"APendingVariationOfAnotherMachine",
     "SCARICO",
     11,
     Registrazione12,
     " scarico ",
     "0",
     "0",
     "80",
     "0",
     "100",
     "80",
     "-20",
     "scarico",
     3,
     "0",
     "0",
     "20",
     "80",
     "0",
     "80",
     "0",
     "-20",
     '=',
     "0",
     Oggi},
};

class Postings : public RegistrazioneTest, public ::testing::WithParamInterface<Caso> {};

// Prepares the earlier balance and the pending variation, saves the registration, then compares
// each table with the case. The tables start empty of headers, so most queries need no filter to
// find the rows of this posting.
TEST_P(Postings, WriteEveryRowAndColumnOfTheirCase) {
    const Caso& c = GetParam();
    const bool scarico = QLatin1String(c.modo) == modo::Scarico;
    // A zero balance is set up by having no movement at all, which also tests the machine without
    // a history.
    if (QLatin1String(c.saldoPrima) != QLatin1String("0"))
        movimento(c.macchina, Storia, c.saldoPrima);
    if (*c.variazione) {
        // Saved through the same service but without a header: it leaves one movement with IdTesta
        // 0, which the posting below must pick up although it concerns another machine.
        Registrazione v = reg(modo::Variazione, 12, c.variazione, "0", "0", "0", Registrazione12);
        ASSERT_EQ(servizio().EseguiSalvataggio(v), Esito::Salvata);
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteCambiamonete where IdTesta = 0")), "1");
        EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
    }
    Registrazione r = reg(QLatin1String(c.modo), c.macchina, c.mi, c.bi, c.mp, c.bp, c.data);
    r.annotazioni = QLatin1String(c.note);
    r.conti = conti();
    // An unloading also carries the balance and the difference its summary was built on. The
    // service refuses it when that balance no longer matches the stored one, so it must equal the
    // movement set up above.
    if (scarico) {
        r.saldo = euro(c.saldoPrima);
        r.differenza = euro(c.v);
    }
    ASSERT_EQ(servizio().EseguiSalvataggio(r), Esito::Salvata) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());

    const qint64 h = ultimaTesta();
    const QString id = QString::number(h);
    // idData of the header and of the collection row: today for an unloading, the registration's
    // date otherwise. DataRegistrazione keeps the registration's date in both cases.
    const QDate giornoTesta = scarico ? Oggi : c.data;
    EXPECT_EQ(
        righe(QStringLiteral("select DataRegistrazione, CodLocale, CodCausale, CodiceAzienda, IdOperatore, "
                             "Chiuso, Import, idData, Annotazioni, StileIncasso, cambiamonete from "
                             "NoteTeste")),
        QStringList{QStringLiteral("%1|L7|CAM|Ludora|Cassiere|0|0|%2|%3|%4|%5")
                        .arg(d(c.data), d(giornoTesta), QLatin1String(c.annotazioni))
                        .arg(c.stile)
                        .arg(QLatin1String(c.cambiamonete))});
    // An empty note appears above only as empty text; this count also requires that the column is
    // not null.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where Annotazioni is null")), "0");

    QStringList movimenti;
    // The variation was saved first and so has the lower id, which puts it ahead of the posting's
    // own movement in the expected list.
    if (*c.variazione)
        movimenti << d(Registrazione12) + "|" + Momento +
                         QStringLiteral("|Cassiere|12|%1|0|0|0|0").arg(QLatin1String(c.variazione));
    // Turns an amount as typed in the case into the text read from the database, such as "12.5"
    // into "12,5".
    const auto importo = [](const char* t) { return euro(t).toText(); };
    movimenti << QStringLiteral("%1|%2|Cassiere|%3|%4|%5|%6|%7|0")
                     .arg(d(c.data), Momento)
                     .arg(c.macchina)
                     .arg(importo(scarico ? "0" : c.mi), importo(c.mp), importo(scarico ? "0" : c.bi),
                          importo(c.bp));
    EXPECT_EQ(
        righe(QStringLiteral("select DataOperazione, iddata, idoperatore, LinkCambiamonete, CaricoMonete, "
                             "ScaricoMonete, CaricoCarta, ScaricoCarta, IdChiusura from NoteCambiamonete "
                             "where IdTesta = %1 order by id")
                  .arg(id)),
        movimenti);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteCambiamonete where IdTesta = 0")), "0");

    const bool nomi = c.macchina != 13;
    const QString m = QString::number(c.macchina);
    // A missing name leaves its separator in place: machine 13 is described as "M13 - Cambio 13 -
    // " with nothing after the last dash.
    const QString descrizione = QStringLiteral("M%1 - Cambio %1 - %2").arg(m, nomi ? "AAMS" + m : QString());
    // LivelloH3 and VariazioneHopper share placeholder %6, as both hold the header's total.
    // LinkApparecchio differs from LinkScheda by 5000, so swapping the two ids would show.
    EXPECT_EQ(
        righe(QStringLiteral("select IdTesta, CodArticolo, LinkApparecchio, LinkScheda, CodLocale, "
                             "DataIncasso, TipoIncasso, Descrizione, LivelloH3, TipoH3, Cassetto, "
                             "VariazioneHopper, MonetaAggiunta, BanconoteAggiunte, MonetaRitirata, "
                             "BanconoteRitirate, Ammanchi, CatApparecchio, IdOperatore, idData, Chiuso "
                             "from NoteIncassi")),
        QStringList{QStringLiteral("%1|Cambiamonete|%2|%3|L7|%4|2|%5|%6|1|%7|%6|%8|%9|%10|%11|%12|CAMB|"
                                   "Cassiere|%13|0")
                        .arg(id)
                        .arg(5000 + c.macchina)
                        .arg(c.macchina)
                        .arg(d(c.data), descrizione, QLatin1String(c.livello), QLatin1String(c.cassetto),
                             QLatin1String(c.ma), QLatin1String(c.ba), QLatin1String(c.mr),
                             QLatin1String(c.br), QLatin1String(c.ammanchi), d(giornoTesta))});

    const QString descrizioneLog =
        QStringLiteral("M%1 - Cambio %1 - %2 - %3")
            .arg(m, nomi ? "Mobile " + m : QString(), nomi ? "AAMS" + m : QString());
    // orario stores a time alone, which reads back on 1899-12-30, the zero day of Access dates.
    // The log's description has the furniture name as well, unlike that of the collection row.
    EXPECT_EQ(righe(QStringLiteral("select idData, IdOperatore, orario, Descrizione, operazione from "
                                   "LogOperazioni")),
              QStringList{QStringLiteral("%1|Cassiere|1899-12-30 10:15:30|%2|Ins. cambiamonete")
                              .arg(d(c.data), descrizioneLog)});

    QStringList linee;
    const QString dd = QLatin1String(c.differenza);
    // Leaves %1 to %5 open for linea, while the date, place and operator shared by both lines are
    // already filled in.
    const QString riga = QStringLiteral("%1|") + d(c.data) + QStringLiteral("|%2|%3|%4|%5|L7|") +
                         d(c.idDataRighe) + QStringLiteral("|Cassiere");
    const QString zero = QStringLiteral("0");
    const auto linea = [&](const char* n, const char* descrizione, const QString& dare, const QString& avere,
                           const QString& conto) {
        return riga.arg(QLatin1String(n), QLatin1String(descrizione), dare, avere, conto);
    };
    // Two lines of the same amount balance each other. For SetUp, 120 goes to Avere of ContoCassa
    // and to Dare of ContoHopper; with more out than in the sides swap, and with '=' the list
    // stays empty.
    if (c.verso == '>')
        linee << linea("1", "Variazione Cambiamonete", zero, dd, ContoCassa)
              << linea("2", "Variazione Hopper Cambiamonete", dd, zero, ContoHopper);
    else if (c.verso == '<')
        linee << linea("1", "Variazione Cambiamonete", dd, zero, ContoCassa)
              << linea("2", "Variazione Hopper Cambiamonete", zero, dd, ContoHopper);
    EXPECT_EQ(
        righe(QStringLiteral("select Riga, Data, Descrizione, Dare, Avere, CodConto, CodLocale, idData, "
                             "IdOperatore from NoteRighe order by Riga")),
        linee);
    // The fixture's consistency checks for this header return the rules found broken, so an empty
    // list means that none is.
    EXPECT_EQ(invarianti(h), QStringList());
    // one registration, one turn of the lock
    EXPECT_EQ(valore(QStringLiteral("select Registrazioni from BloccoRegistrazioni")),
              *c.variazione ? "2" : "1");
}

// Lets Google Test show a failing case by its name instead of its raw bytes. It is found by
// argument-dependent lookup and so must stay in the namespace of Caso.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

std::string nome(const ::testing::TestParamInfo<Caso>& info) {
    return info.param.nome;
}

// The first argument is the prefix that separates the two tables, giving test names such as
// Fondo/Postings.WriteEveryRowAndColumnOfTheirCase/SetUp.
INSTANTIATE_TEST_SUITE_P(Fondo, Postings, ::testing::ValuesIn(CasiFondo), nome);
INSTANTIATE_TEST_SUITE_P(Scarico, Postings, ::testing::ValuesIn(CasiScarico), nome);

using Registrazioni = RegistrazioneTest;

// euro reads a decimal comma, but in the SQL text a comma would separate two assignments and break
// the statement.
TEST_F(Registrazioni, TheTotalIsWrittenWithADecimalPoint) {
    EXPECT_EQ(sql::totaleTesta(7, euro("12,50")),
              QStringLiteral("Update noteteste set cambiamonete = 12.5 where id = 7"));
    EXPECT_EQ(sql::totaleTesta(7, euro("-80")),
              QStringLiteral("Update noteteste set cambiamonete = -80 where id = 7"));
}

TEST_F(Registrazioni, ASecondPostingOfTheDayAfterAPreClosingMakesItsOwnHeaderAndLeavesTheClosedOne) {
    Registrazione r = reg(modo::Apertura, 11, "0", "100", "0", "0");
    r.conti = conti();
    ASSERT_EQ(servizio().SalvaRegistrazione(r), Esito::Salvata);
    const qint64 prima = ultimaTesta();
    // Puts the first header in the state a pre-closing leaves, with a recognisable Import, so that
    // any later write to it would show.
    run(QStringLiteral("update NoteTeste set Chiuso = 1, Import = 5 where id = %1").arg(prima));
    movimento(12, Oggi, "7", 0);
    run(QStringLiteral("update NoteCambiamonete set IdChiusura = 5 where IdTesta = 0"));
    // The same registration is saved again with other notes. The new header must total 30: 37
    // would mean it took the movement already counted, and 130 that it added the first posting.
    r.movimento.banconoteInserite = euro("30");
    ASSERT_EQ(servizio().SalvaRegistrazione(r), Esito::Salvata);
    const qint64 seconda = ultimaTesta();
    EXPECT_GT(seconda, prima);
    EXPECT_EQ(
        righe(QStringLiteral("select id, Chiuso, Import, cambiamonete from NoteTeste order by id")),
        (QStringList{QStringLiteral("%1|1|5|100").arg(prima), QStringLiteral("%1|0|0|30").arg(seconda)}));
    // the movement the pre-closing counted stays out of the new header
    EXPECT_EQ(righe(QStringLiteral("select LinkCambiamonete, IdTesta, IdChiusura from NoteCambiamonete where "
                                   "CaricoMonete = 7")),
              QStringList{"12|0|5"});
    // Filtering by header shows that the second posting neither added rows to the first one nor
    // took any from it.
    for (const qint64 h : {prima, seconda}) {
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi where IdTesta = %1").arg(h)), "1");
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe where IdTesta = %1").arg(h)), "2");
        EXPECT_EQ(invarianti(h), QStringList());
    }
    EXPECT_EQ(conta(QStringLiteral("LogOperazioni")), 2);
}

TEST_F(Registrazioni, SixtyFourBitIdsLinkSumAndBalance) {
    // The explicit ids push the automatic ones upwards: later headers go beyond 40000, too large
    // for a signed 16-bit number, and later movements beyond 5000000000, too large for 32 bits.
    run(QStringLiteral(
        "insert into NoteTeste (id, CodCausale, DataRegistrazione, Chiuso) values (40000, 'CAM', "
        "#03-01-2024#, 1)"));
    run(QStringLiteral("insert into NoteCambiamonete (id, DataOperazione, LinkCambiamonete, IdTesta) values "
                       "(5000000000, #03-01-2024#, 70000, 40000)"));
    macchina(70000);
    movimento(70000, Storia, "300", 40000);
    Registrazione v = reg(modo::Variazione, 70000, "25", "0", "0", "0");
    // Leaves 25 pending on the same machine that is then closed, so here the variation enters both
    // the header's total and the machine's own balance.
    ASSERT_EQ(servizio().EseguiSalvataggio(v), Esito::Salvata);
    Registrazione r = reg(modo::Chiusura, 70000, "0", "0", "0", "100");
    r.conti = conti();
    ASSERT_EQ(servizio().EseguiSalvataggio(r), Esito::Salvata) << boxes.texts().join(u'|').toStdString();
    const qint64 h = ultimaTesta();
    EXPECT_GT(h, 40000);
    EXPECT_EQ(
        righe(QStringLiteral("select LinkCambiamonete, CaricoMonete, ScaricoCarta from NoteCambiamonete "
                             "where IdTesta = %1 order by id")
                  .arg(h)),
        (QStringList{"70000|25|0", "70000|0|100"}));
    EXPECT_GT(
        valore(QStringLiteral("select min(id) from NoteCambiamonete where IdTesta = %1").arg(h)).toLongLong(),
        5000000000LL);
    // The header gets 25 - 100 = -75, while the machine holds 300 + 25 - 100 = 225, because the
    // 300 belong to the older header.
    EXPECT_EQ(righe(QStringLiteral("select LinkScheda, LinkApparecchio, MonetaAggiunta, BanconoteRitirate, "
                                   "Cassetto from NoteIncassi where IdTesta = %1")
                        .arg(h)),
              QStringList{"70000|75000|25|100|225"});
    EXPECT_EQ(valore(QStringLiteral("select cambiamonete from NoteTeste where id = %1").arg(h)), "-75");
    EXPECT_EQ(invarianti(h), QStringList());
    EXPECT_EQ(*Cambiamonete(app()).movimenti().SaldoCambiamonete(70000, Oggi), euro("225"));
}

// ---- refusals and failures: nothing of the registration stays ----

class Rifiuti : public RegistrazioneTest {
protected:
    void SetUp() override {
        RegistrazioneTest::SetUp();
        // a pending variation that a failed posting must leave pending
        movimento(12, Oggi, "50", 0);
        // Gives machine 11 a balance of 200 under header 900, which has no row in NoteTeste. That
        // is why a count of zero headers still holds after a refusal.
        movimento(11, Storia, "200");
    }
    // Nothing but the two movements of the set-up, and the lock untouched.
    void nienteScritto() {
        EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
        EXPECT_EQ(righe(QStringLiteral("select LinkCambiamonete, IdTesta from NoteCambiamonete order by id")),
                  (QStringList{"12|0", "11|900"}));
        EXPECT_EQ(conta(QStringLiteral("NoteIncassi")), 0);
        EXPECT_EQ(conta(QStringLiteral("LogOperazioni")), 0);
        EXPECT_EQ(conta(QStringLiteral("NoteRighe")), 0);
        // A successful save raises this counter by one, so a sum of 0 shows that the failed one
        // undid its turn of the lock too.
        EXPECT_EQ(valore(QStringLiteral("select sum(Registrazioni) from BloccoRegistrazioni")), "0");
    }
    Registrazione apertura() {
        Registrazione r = reg(modo::Apertura, 11, "20", "100", "0", "0");
        r.conti = conti();
        return r;
    }
    Registrazione scarico(const char* saldo) {
        Registrazione r = reg(modo::Scarico, 11, "0", "0", "30", "150");
        r.conti = conti();
        r.saldo = euro(saldo);
        // The 30 in coins and 150 in notes are fixed, so the difference follows from the balance
        // passed: 180 - 200 = -20, or 180 - 225 = -45.
        r.differenza = euro("180") - r.saldo;
        return r;
    }
};

TEST_F(Rifiuti, EachFailingStepLeavesNothingAndIsReported) {
    // The writes a posting makes, including the updates that link the pending movements and set
    // the header's total. A failure further along leaves more rows for the rollback to undo. Both
    // registrations have unequal loads and unloads, so the insert into NoteRighe does take place.
    const struct {
        const char* tabella;
        const char* evento;
    } passi[] = {{"NoteTeste", "insert"},   {"NoteCambiamonete", "insert"}, {"NoteCambiamonete", "update"},
                 {"NoteIncassi", "insert"}, {"LogOperazioni", "insert"},    {"NoteTeste", "update"},
                 {"NoteRighe", "insert"}};
    for (const auto& p : passi) {
        SCOPED_TRACE(std::string(p.tabella) + " " + p.evento);
        rifiuta(QLatin1String(p.tabella), QLatin1String(p.evento));
        boxes.clear();
        EXPECT_EQ(servizio().SalvaRegistrazione(apertura()), Esito::Fallita);
        EXPECT_EQ(servizio().SalvaRegistrazione(scarico("200")), Esito::Fallita);
        const QStringList testi = boxes.texts();
        ASSERT_EQ(testi.size(), 2) << testi.join(u'|').toStdString();
        // The text raised by the refused write must reach the user, which also proves that the
        // save stopped at the chosen step and not for some other reason.
        for (const QString& t : testi)
            EXPECT_TRUE(t.contains(QStringLiteral("scrittura rifiutata"))) << t.toStdString();
        nienteScritto();
        // The refusal is lifted before the next pair; otherwise an earlier step would keep failing
        // and the later ones would never be reached.
        togliRifiuto();
    }
    // With no refusal left, the same posting succeeds and takes the pending variation, so the
    // failures left no lock or open transaction in its way.
    boxes.clear();
    EXPECT_EQ(servizio().SalvaRegistrazione(apertura()), Esito::Salvata);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteCambiamonete where IdTesta = 0")), "0");
}

TEST_F(Rifiuti, AFailingVariationLeavesNothing) {
    rifiuta(QStringLiteral("NoteCambiamonete"), QStringLiteral("insert"));
    EXPECT_EQ(servizio().EseguiSalvataggio(reg(modo::Variazione, 12, "5", "0", "0", "0")), Esito::Fallita);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QStringLiteral("scrittura rifiutata")));
    nienteScritto();
}

TEST_F(Rifiuti, WithoutAccountsAPostingIsRefusedAndAVariationSaved) {
    // Expects a single critical message and unchanged tables. Checking after each refusal ties any
    // leftover row to the registration that wrote it.
    const auto refused = [&](const Registrazione& r) {
        boxes.clear();
        EXPECT_EQ(servizio().SalvaRegistrazione(r), Esito::Fallita);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.box(0).text, MancanoConti);
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
        EXPECT_EQ(boxes.box(0).icon, ui::Critical);
        nienteScritto();
    };
    Registrazione senzaRiga = apertura();
    senzaRiga.conti = {};
    refused(senzaRiga);
    // The change comes before apertura(), which reads the accounts through conti() while building
    // the registration. An empty account must be refused like a missing row.
    run(QStringLiteral("update TabAssociazioneConti set CassaLudora = ''"));
    refused(apertura());
    // Restores the first account while clearing the second, so that this refusal can only come
    // from CassaHopperCambiam.
    run(QStringLiteral(
        "update TabAssociazioneConti set CassaLudora = '01.01.01', CassaHopperCambiam = null"));
    refused(scarico("200"));

    // A variation writes no journal lines and so needs no accounts: it is saved even when no row
    // is found. The count of 2 is the movement of the set-up plus this one.
    run(QStringLiteral("delete from TabAssociazioneConti"));
    Registrazione v = reg(modo::Variazione, 12, "5", "0", "0", "0");
    v.conti = conti();
    EXPECT_FALSE(v.conti.trovata);
    boxes.clear();
    EXPECT_EQ(servizio().EseguiSalvataggio(v), Esito::Salvata);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteCambiamonete where IdTesta = 0")), "2");
    EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
}

TEST_F(Rifiuti, ABalanceChangedSinceTheSummaryIsRefusedForTheWizardToBuildItAgain) {
    movimento(11, Oggi, "25", 0); // another workstation's variation, after the summary read 200
    // The registration still says 200 while the movements now give 225. Saving it would store a
    // shortage of -20 where -45 is right, so a separate outcome tells the caller to rebuild the
    // summary.
    EXPECT_EQ(servizio().SalvaRegistrazione(scarico("200")), Esito::SaldoCambiato);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, SaldoCambiatoTesto);
    EXPECT_EQ(boxes.box(0).title, Libreria);
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
    EXPECT_EQ(conta(QStringLiteral("NoteTeste")), 0);
    // The two movements of the set-up and the variation above: the refused unloading added none.
    EXPECT_EQ(conta(QStringLiteral("NoteCambiamonete")), 3);
    // the summary built again
    boxes.clear();
    EXPECT_EQ(servizio().SalvaRegistrazione(scarico("225")), Esito::Salvata);
    EXPECT_EQ(valore(QStringLiteral("select Ammanchi from NoteIncassi")), "-45");
}

// The machine exists when the test starts and is gone at the save, so the service has to look it
// up again. Its movements are still there, and the unloading's balance of 200 still matches, which
// leaves the missing machine as the only reason to refuse.
TEST_F(Rifiuti, AMachineDeletedBeforeTheSaveIsRefused) {
    run(QStringLiteral("delete from Apparecchi where idscheda = 11"));
    EXPECT_EQ(servizio().SalvaRegistrazione(apertura()), Esito::Fallita);
    EXPECT_EQ(servizio().SalvaRegistrazione(scarico("200")), Esito::Fallita);
    ASSERT_EQ(boxes.boxes().size(), 2);
    for (const auto& b : boxes.boxes()) {
        EXPECT_EQ(b.text, MacchinaNonTrovata);
        EXPECT_EQ(b.title, Libreria);
        EXPECT_EQ(b.icon, ui::Critical);
    }
    nienteScritto();
}

} // namespace
} // namespace tiv::cambiamonete::test
