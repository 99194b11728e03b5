// The journal and cash-day service on a company database: SQLite, and the test MariaDB in the MariaDB build
// of this program. The SQL Server texts are checked once, as the translator gives them.

#include "toolkit/journal/giornale.h"

#include "appobject/tests/appfixture.h"
#include "appobject/tests/avvisifuori.h"
#include "appobject/translator/traducisql.h"
#include "platform/sys/dates.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/journal/giornalesql.h"

#include <QRandomGenerator>

namespace tiv::giornale {
namespace {

using app::test::AppTest;

// Takes the amount with "." as decimal separator, such as "25.5". The parse result is dereferenced
// without a test, so pass only literals known to parse.
Money euro(const char* testo) {
    return *Money::parse(QString::fromLatin1(testo));
}

// With the defaults the header carries no cash day, no extra columns and an empty signature; the
// service then signs it with the application's user and the clock's time, which the day header
// test checks.
Testa t(const QString& causale, QDate giorno, qint64 import = 0, Valori valori = {}, Firma firma = {}) {
    return {causale, giorno, import, std::move(valori), std::move(firma)};
}

// Four days in a row. The clock stands on Giorno3, so Giorno1 and Giorno2 are past days and
// Giorno4 is still to come.
const QDate Giorno1(2011, 3, 14), Giorno2(2011, 3, 15), Giorno3(2011, 3, 16), Giorno4(2011, 3, 17);

// Each test gets a logged-in company database, a fixed clock, a known operator and a service built
// on them. The helpers below write and read the tables beside the service, so a test can lay down
// states the service would not write itself and check the results without relying on its own
// reads.
class GiornaleTest : public AppTest {
protected:
    // The order counts: the service needs the logged-in application object, so it is built last,
    // once the clock and the user are set.
    void SetUp() override {
        AppTest::SetUp();
        // A time with hours, minutes and seconds, so that a column stamped with the moment can be
        // told from one that holds the bare day at midnight.
        sys::Clock::setFixed(QDateTime(Giorno3, QTime(18, 30, 5)));
#ifdef TIV_GIORNALE_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        // A fatal assertion inside the login helper returns from that helper alone; the wrapper
        // ends the set-up too, so nothing runs on a database that is not there.
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_giornale"), QStringLiteral("sala")));
#else
        login();
#endif
        // The operator the tests expect in the rows whose signature names none.
        app().setUser(QStringLiteral("Cassiere"));
        // The name given here comes back as the title of the boxes the service raises.
        g.emplace(app(), QStringLiteral("TivConteggi"));
        // Login and construction must raise no box: later tests count the boxes from zero.
        ASSERT_EQ(boxes.texts(), QStringList());
    }
    void TearDown() override {
        // The fixed time is set through a static call and would otherwise stay in force for the
        // tests that run after this one.
        sys::Clock::reset();
    }

    // Runs a statement in the Access notation and shows the application's own error boxes when it
    // fails. The assertion ends this helper only, so the calling test goes on after a failure.
    void run(const QString& statement) {
        ASSERT_TRUE(app().Execute(statement)) << boxes.texts().join(u'|').toStdString();
    }

    // A header written straight into the table.
    qint64 testa(const QString& causale, QDate giorno, int chiuso = 0, qint64 import = 0,
                 const QString& locale = QStringLiteral("7")) {
        // The several-argument form of arg() fills all the places in one pass, so a "%1" inside a
        // value would not be taken for a placeholder.
        run(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import) "
                           "values (%1, %2, %3, %4, %5)")
                .arg(sql::testo(causale), sql::data(giorno), sql::testo(locale), QString::number(chiuso),
                     QString::number(import)));
        // The row just written has the highest id, as nothing else writes here. It is read as 64
        // bits because one test starts the ids above the 32-bit range.
        return valore(QStringLiteral("select max(id) as v from NoteTeste")).toLongLong();
    }

    // A header with a time of day, written through a recordset.
    qint64 testaAlle(const QString& causale, const QDateTime& quando, int chiuso = 0, qint64 import = 0) {
        // The query asks for id -1 and so opens empty, yet with the table's columns, ready for a
        // new row. The recordset takes a full QDateTime, whereas sql::data writes the day alone.
        // CodLocale is not set, so the header has no venue.
        const app::RecordsetPtr rs = app().OpenRecordSet(sql::nuovaRiga(QStringLiteral("NoteTeste")));
        rs->AddNew();
        rs->setValue(QStringLiteral("CodCausale"), causale);
        rs->setValue(QStringLiteral("DataRegistrazione"), quando);
        rs->setValue(QStringLiteral("Chiuso"), chiuso);
        rs->setValue(QStringLiteral("Import"), import);
        rs->Update();
        // After Update the same recordset stands on the new row and gives the id the database
        // assigned.
        return rs->value(QStringLiteral("id")).toLongLong();
    }

    // The first column of the first row. Without rows it gives an invalid QVariant, which reads as
    // 0 through toInt and as an empty text through toString.
    QVariant valore(const QString& query) {
        const app::RecordsetPtr rs = app().OpenRecordSet(query);
        if (rs->isEOF())
            return {};
        return rs->value(0);
    }
    // "Chiuso/Import" of a header.
    QString stato(qint64 id) {
        // Chiuso is shown as stored, not as yes or no, so "1/0" and "-1/0" stay distinct although
        // both mean a closed header.
        const app::RecordsetPtr rs = app().OpenRecordSet(sql::testa(id));
        if (rs->isEOF())
            return QStringLiteral("gone");
        return rs->value(QStringLiteral("Chiuso")).toString() + u'/' +
               rs->value(QStringLiteral("Import")).toString();
    }
    // The lines of a header as "Riga Descrizione Dare Avere CodConto", in order.
    QStringList righe(qint64 idTesta) {
        QStringList out;
        // Sorted by the line number and not by id, so the texts also show how the service numbered
        // the lines.
        const app::RecordsetPtr rs = app().OpenRecordSet(
            QStringLiteral("select * from NoteRighe where IdTesta = %1 order by Riga").arg(idTesta));
        for (; !rs->isEOF(); rs->MoveNext())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(rs->value(QStringLiteral("Riga")).toString(),
                            rs->value(QStringLiteral("Descrizione")).toString(),
                            denaro(rs->value(QStringLiteral("Dare"))).toText(),
                            denaro(rs->value(QStringLiteral("Avere"))).toText(),
                            rs->value(QStringLiteral("CodConto")).toString());
        return out;
    }

    // Optional because the service can be built only after the login in SetUp, not together with
    // the fixture.
    std::optional<Giornale> g;
};

// Two venues are added so that the answer shows a choice: 7 was entered before 9, and the venues
// are read in id order.
TEST_F(GiornaleTest, HallCodeIsTheFirstVenueOrOne) {
    EXPECT_EQ(g->codLocale(), QStringLiteral("1"));
    run(QStringLiteral("insert into AnagraficaLocali (codlocale) values ('7')"));
    run(QStringLiteral("insert into AnagraficaLocali (codlocale) values ('9')"));
    // Asked of a service built after the rows were added. The one in the fixture has already
    // answered "1", and the test makes no claim on whether it would look again.
    EXPECT_EQ(Giornale(app(), QStringLiteral("TivConteggi")).codLocale(), QStringLiteral("7"));
}

// The collector writes headers of the venues it collects beside the hall's: the hall's writers and closings
// take only the hall's own (a header without venue counts as the hall's).
TEST_F(GiornaleTest, TheHallTakesAndClosesOnlyItsOwnHeaders) {
    // Makes "7" the hall's code, the same one the testa helper writes by default.
    run(QStringLiteral("insert into AnagraficaLocali (codlocale) values ('7')"));
    const qint64 venue = testa(causale::Ref, Giorno2, 0, 0, QStringLiteral("L9"));
    // The only open REF header of the day belongs to L9, so it must not be taken and a new one is
    // added. The second call then finds that new one and returns the same id.
    const auto sala = g->salvaTestaGiorno(t(causale::Ref, Giorno2));
    ASSERT_TRUE(sala);
    EXPECT_NE(*sala, venue);
    EXPECT_EQ(g->salvaTestaGiorno(t(causale::Ref, Giorno2)), sala);
    const qint64 senzaLocale = testa(causale::Pos, Giorno2);
    // Set to null by statement, as the testa helper always writes a venue. This header is reached
    // through the "or CodLocale is null" part of the hall condition.
    run(QStringLiteral("update NoteTeste set CodLocale = null where id = %1").arg(senzaLocale));
    const qint64 venueAcc = testa(causale::Acc, Giorno2, 0, 0, QStringLiteral("L9"));
    const qint64 salaAcc = testa(causale::Acc, Giorno2);
    // The two closings take different codes: the first POS, REF, VER and CAM, the second ACC. Both
    // are run so that the venue condition is checked for each.
    ASSERT_TRUE(g->chiudiPreChiusura(4, Giorno2));
    ASSERT_TRUE(g->chiudiChiusura(4, Giorno2));
    EXPECT_EQ(stato(*sala), QStringLiteral("1/4"));
    EXPECT_EQ(stato(senzaLocale), QStringLiteral("1/4"));
    EXPECT_EQ(stato(salaAcc), QStringLiteral("1/4"));
    EXPECT_EQ(stato(venue), QStringLiteral("0/0"));
    EXPECT_EQ(stato(venueAcc), QStringLiteral("0/0"));
}

// The change-machine fund wizard writes the first active venue's code: with the first venue inactive, its
// headers are the hall's as well; another active venue's are not.
TEST_F(GiornaleTest, TheFirstActiveVenuesHeadersAreTheHallsToo) {
    // Venue 7 is first but inactive and 8 is the first active one, so the hall's own codes are 7
    // and 8. Venue 9 is active too, but not the first, and stays outside.
    run(QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('7', 0)"));
    run(QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('8', 1)"));
    run(QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('9', 1)"));
    const qint64 fondo = testa(causale::Ref, Giorno2, 0, 0, QStringLiteral("8"));
    const qint64 altro = testa(causale::Ref, Giorno2, 0, 0, QStringLiteral("9"));
    // The header of venue 8 is taken as the day's header; had only 7 counted, a new one would have
    // been added.
    EXPECT_EQ(g->salvaTestaGiorno(t(causale::Ref, Giorno2)), fondo);
    ASSERT_TRUE(g->chiudiPreChiusura(4, Giorno2));
    EXPECT_EQ(stato(fondo), QStringLiteral("1/4"));
    EXPECT_EQ(stato(altro), QStringLiteral("0/0"));
}

// Follows the choice of the day header through its cases: closed and open ones side by side, all
// of them closed, and another day. Then come the headers that do not go through that choice by day
// alone.
TEST_F(GiornaleTest, DayHeaderIsTheLowestOpenOneOrANewOneWithSixtyFourBitIds) {
    run(QStringLiteral("insert into AnagraficaLocali (codlocale) values ('7')"));
    // 5000000000 is above 4294967295, the highest 32-bit number, so the ids given after it would
    // come back changed if any step cut them to 32 bits. Code XXX keeps this row out of the
    // searches below.
    run(QStringLiteral("insert into NoteTeste (id, CodCausale, DataRegistrazione) values (5000000000, 'XXX', "
                       "#01-01-2011#)"));
    // Closed by a cash day, stored as the advance writers spell it, with a time of day: never reopened.
    const qint64 chiusa = testaAlle(QStringLiteral("Acc"), QDateTime(Giorno2, QTime(10, 20)), 1, 4);
    // Shows that the database goes on numbering from the large id; the checks below rest on it.
    EXPECT_GT(chiusa, qint64(5000000000));
    // Lower case, a time of day and no venue: the header must still be found for code ACC on
    // Giorno2, so codes compare without regard to case and the day is searched as a range.
    const qint64 aperta = testaAlle(QStringLiteral("acc"), QDateTime(Giorno2, QTime(11, 0)));
    const qint64 apertaDopo = testa(QStringLiteral("ACC"), Giorno2);

    // Three headers match code and day: the first is closed, the other two are open. The lower id
    // of the open ones wins, and neither of the others is touched.
    const auto trovato = g->salvaTestaGiorno(t(causale::Acc, Giorno2));
    ASSERT_TRUE(trovato);
    EXPECT_EQ(*trovato, aperta); // the lowest open header of the day
    EXPECT_EQ(stato(chiusa), QStringLiteral("1/4"));
    EXPECT_EQ(stato(apertaDopo), QStringLiteral("0/0"));

    // Every header of the day closed (one by a terminal collection, Import 0): a new open one is added.
    run(QStringLiteral("update NoteTeste set Chiuso = 1, Import = 5 where id = %1").arg(aperta));
    // The search asks for Chiuso = 0, so -1 counts as closed just as 1 does.
    run(QStringLiteral("update NoteTeste set Chiuso = -1 where id = %1").arg(apertaDopo));
    const auto tardiva = g->salvaTestaGiorno(t(causale::Acc, Giorno2));
    ASSERT_TRUE(tardiva);
    // A header added late for a day already closed: it starts open with Import 0, while the closed
    // ones keep their state.
    EXPECT_GT(*tardiva, apertaDopo);
    EXPECT_EQ(stato(*tardiva), QStringLiteral("0/0"));
    EXPECT_EQ(stato(aperta), QStringLiteral("1/5"));
    EXPECT_EQ(stato(apertaDopo), QStringLiteral("-1/0"));
    // The header just added is now the day's open one, so repeated calls do not pile up headers.
    EXPECT_EQ(g->salvaTestaGiorno(t(causale::Acc, Giorno2)), tardiva);

    // An open header of Giorno2 exists, but it is of no use for Giorno3: the day is part of the
    // search.
    const auto nuovo = g->salvaTestaGiorno(t(causale::Acc, Giorno3));
    ASSERT_TRUE(nuovo);
    EXPECT_GT(*nuovo, *tardiva);
    const app::RecordsetPtr rs = app().OpenRecordSet(sql::testa(*nuovo));
    EXPECT_EQ(rs->value(QStringLiteral("CodCausale")).toString(), QStringLiteral("ACC"));
    EXPECT_EQ(rs->value(QStringLiteral("CodLocale")).toString(), QStringLiteral("7"));
    EXPECT_EQ(rs->value(QStringLiteral("CodiceAzienda")).toString(), QStringLiteral("Ludora"));
    EXPECT_EQ(rs->value(QStringLiteral("IdOperatore")).toString(), QStringLiteral("Cassiere"));
    // The registration date is the bare day at midnight, while idData below holds the moment of
    // writing.
    EXPECT_EQ(rs->value(QStringLiteral("DataRegistrazione")).toDateTime(), QDateTime(Giorno3, QTime(0, 0)));
    EXPECT_EQ(rs->value(QStringLiteral("idData")).toDateTime(), QDateTime(Giorno3, QTime(18, 30, 5)));
    EXPECT_EQ(rs->value(QStringLiteral("sincronizzato")).toInt(), 0);
    EXPECT_EQ(rs->value(QStringLiteral("idOnda")).toInt(), 0);

    // The vault header of a closing carries its cash day; a per-registration header is always new.
    const auto cav = g->salvaTestaGiorno(
        t(causale::Cav, Giorno3, 12, {}, {QDateTime(Giorno3, QTime(0, 0)), QStringLiteral("Vosko")}));
    // Import is 12 although the header is open: on a vault header it ties the row to its cash day
    // from the start, and cancelling the closing finds the row by it.
    ASSERT_TRUE(cav);
    EXPECT_EQ(stato(*cav), QStringLiteral("0/12"));
    // The header query holds a single "*", so replacing it gives "select IdOperatore from
    // NoteTeste where id = ...". The signature's operator wins over the application's user.
    EXPECT_EQ(valore(sql::testa(*cav).replace(u'*', QStringLiteral("IdOperatore"))).toString(),
              QStringLiteral("Vosko"));
    // Amounts and notes are given by column name, so a header can fill any column its code needs.
    const Testa pos = t(causale::Pos, Giorno3, 0,
                        {{QStringLiteral("Pos"), QVariant::fromValue(euro("25.5"))},
                         {QStringLiteral("Annotazioni"), QStringLiteral("Carta di credito")}});
    // Identical data written twice gives two headers: aggiungiTesta does not look for an existing
    // one, unlike salvaTestaGiorno.
    const auto p1 = g->aggiungiTesta(pos), p2 = g->aggiungiTesta(pos);
    ASSERT_TRUE(p1 && p2);
    EXPECT_NE(*p1, *p2);
    ASSERT_TRUE(g->aggiornaTesta(*p1, {{QStringLiteral("Pos"), QVariant::fromValue(euro("30"))}}));
    EXPECT_EQ(denaro(valore(QStringLiteral("select Pos from NoteTeste where id = %1").arg(*p1))), euro("30"));
    // Failed steps report through boxes, so an empty list shows that no step above failed
    // unnoticed.
    EXPECT_EQ(boxes.texts(), QStringList());
}

// Follows an advance from the machine rows to the header's total and from there to the account
// lines, with rows of two other headers standing by that must not enter the sum.
TEST_F(GiornaleTest, MachineRowsDayTotalsAndLinesAreReplaced) {
    run(QStringLiteral("insert into AnagraficaLocali (codlocale) values ('7')"));
    const auto idTesta = g->salvaTestaGiorno(t(causale::Acc, Giorno2));
    ASSERT_TRUE(idTesta);
    // Another advance header of the same day and hall (a second writer), and one of another hall.
    const qint64 altra = testa(QStringLiteral("Acc"), Giorno2);
    // The only venue is 7, so code 8 is foreign to the hall.
    const qint64 straniera = testa(QStringLiteral("ACC"), Giorno2, 0, 0, QStringLiteral("8"));
    run(QStringLiteral(
            "insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, Acconti) values (%1, 50, %2, 5)")
            .arg(altra)
            .arg(sql::data(Giorno2)));
    // The foreign amounts, 5 and 1000, are chosen to show: a sum that took them in would read
    // 45.25 or 1040.25 instead of 40.25.
    run(QStringLiteral(
            "insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, Acconti) values (%1, 51, %2, 1000)")
            .arg(straniera)
            .arg(sql::data(Giorno2)));

    // A machine row is found by header and card (IdTesta and LinkScheda). The amount goes into the
    // column named by colonnaImporto, so the same structure serves columns other than Acconti.
    RigaApparecchio r;
    r.idTesta = *idTesta;
    r.idScheda = 41;
    r.idApparecchio = 3;
    r.data = Giorno2;
    r.tipoIncasso = 2;
    r.descrizione = QStringLiteral("A01 - Slot - 123");
    r.colonnaImporto = QStringLiteral("Acconti");
    r.importo = euro("20.1");
    // No row for card 41 yet: it is added, and there is no previous amount to report.
    const auto primo = g->salvaRigaApparecchio(r);
    ASSERT_TRUE(primo);
    EXPECT_TRUE(primo->aggiunta);
    EXPECT_FALSE(primo->precedente);
    // A second card under the same header, so that the total has more than one row to add.
    r.idScheda = 42;
    r.importo = euro("10");
    ASSERT_TRUE(g->salvaRigaApparecchio(r));
    r.idScheda = 41;
    r.importo = euro("30.25");
    // Card 41 again: the existing row is changed in place, keeps its id, and its old amount of
    // 20.1 is handed back. Adding a second row instead would count the machine twice in the total.
    const auto cambio = g->salvaRigaApparecchio(r);
    ASSERT_TRUE(cambio);
    EXPECT_FALSE(cambio->aggiunta);
    EXPECT_EQ(cambio->id, primo->id);
    EXPECT_EQ(cambio->precedente, euro("20.1"));

    // Only the header's own rows: not those of another header of the day, nor of another hall.
    EXPECT_EQ(g->ricalcolaTotaleGiorno(*idTesta, QStringLiteral("ACC")), euro("40.25"));
    // The total, 30.25 + 10 = 40.25, is also written to the header. The column there is Acconto,
    // while the machine rows hold Acconti.
    EXPECT_EQ(denaro(valore(QStringLiteral("select Acconto from NoteTeste where id = %1").arg(*idTesta))),
              euro("40.25"));
    // The other header's total was never computed and is still null.
    EXPECT_EQ(valore(QStringLiteral("select Acconto from NoteTeste where id = %1").arg(altra)), QVariant());
    // Reads the sum without going through the recalculation; the lines below are written from this
    // figure.
    const auto propria = g->totaleTesta(*idTesta, causale::Acc);
    EXPECT_EQ(propria, euro("40.25"));

    // Three lines at first and two afterwards, so a replacement that only overwrote by number
    // would leave "Terza" behind.
    const QList<Riga> prime{
        {QStringLiteral("Cassa acconto su incasso"), QStringLiteral("01.01.01"), euro("1"), {}},
        {QStringLiteral("Acconto su incasso"), QStringLiteral("01.01.11"), {}, euro("1")},
        {QStringLiteral("Terza"), QStringLiteral("01.01.99"), euro("2"), {}}};
    ASSERT_TRUE(g->sostituisciRighe(*idTesta, Giorno2, prime));
    const QList<Riga> nuove{
        {QStringLiteral("Cassa acconto su incasso"), QStringLiteral("01.01.01"), *propria, {}},
        {QStringLiteral("Acconto su incasso"), QStringLiteral("01.01.11"), {}, *propria}};
    ASSERT_TRUE(g->sostituisciRighe(*idTesta, Giorno2, nuove));
    // Numbering starts again from 1 after the replacement. A side without an amount reads as 0,
    // and toText writes the decimals with a comma.
    EXPECT_EQ(righe(*idTesta), (QStringList{QStringLiteral("1 Cassa acconto su incasso 40,25 0 01.01.01"),
                                            QStringLiteral("2 Acconto su incasso 0 40,25 01.01.11")}));
    // The lines carry the hall's code, the operator and the header's day, none of which were given
    // line by line.
    EXPECT_EQ(valore(QStringLiteral(
                         "select count(*) as n from NoteRighe where IdTesta = %1 and CodLocale = '7' and "
                         "IdOperatore = 'Cassiere' and %2")
                         .arg(QString::number(*idTesta), sql::giornoIntero(QStringLiteral("Data"), Giorno2)))
                  .toInt(),
              2);
    // A hopper header keeps no lines.
    ASSERT_TRUE(g->sostituisciRighe(*idTesta, Giorno2, {}));
    // An empty list is a valid replacement: the old lines go and none are written.
    EXPECT_EQ(righe(*idTesta), QStringList());
    // A header without rows holding an amount for that code gives no value, which the caller can
    // tell from a total of zero.
    EXPECT_FALSE(g->ricalcolaTotaleGiorno(*idTesta, causale::Pos)); // no machine rows for that code
    EXPECT_EQ(boxes.texts(), QStringList());
}

// Goes through pre-closing, its cancelling, closing and its cancelling for cash day 3. The headers
// differ from one another in code, date, state or Import, so each condition of the updates has a
// row that it must leave out.
TEST_F(GiornaleTest, CashDayClosesAndReopensOnlyItsOwnHeaders) {
    run(QStringLiteral("insert into AnagraficaLocali (codlocale) values ('7')"));
    const qint64 pos = testa(QStringLiteral("POS"), Giorno1);
    const qint64 ref = testa(QStringLiteral("REF"), Giorno3);
    const qint64 verDopo = testa(QStringLiteral("VER"), Giorno4);
    // Already closed by cash day 9. Its code is one the pre-closing takes and its date is early
    // enough, so only its state and its Import protect it.
    const qint64 camAltro = testa(QStringLiteral("CAM"), Giorno1, 1, 9);
    // HOP is in neither list of codes, so no closing takes it.
    const qint64 hop = testa(QStringLiteral("HOP"), Giorno1);
    const qint64 acc = testa(QStringLiteral("Acc"), Giorno2);
    const qint64 accTerminale = testa(QStringLiteral("ACC"), Giorno1, 1, 0); // closed by a collection
    // Late on the last day to be closed: a comparison with midnight of Giorno3 would miss it.
    const qint64 refOra = testaAlle(QStringLiteral("REF"), QDateTime(Giorno3, QTime(17, 45)));

    // Closes the open headers dated before Giorno3 + 1, here #03-17-2011#, and marks them with
    // Import 3. Both headers of Giorno3 fall inside whatever their time; the one of Giorno4 falls
    // outside.
    ASSERT_TRUE(g->chiudiPreChiusura(3, Giorno3));
    EXPECT_EQ(stato(pos), QStringLiteral("1/3"));
    EXPECT_EQ(stato(ref), QStringLiteral("1/3"));
    EXPECT_EQ(stato(refOra), QStringLiteral("1/3"));
    EXPECT_EQ(stato(verDopo), QStringLiteral("0/0"));
    EXPECT_EQ(stato(camAltro), QStringLiteral("1/9"));
    EXPECT_EQ(stato(hop), QStringLiteral("0/0"));
    EXPECT_EQ(stato(acc), QStringLiteral("0/0"));

    // A late refill of the closed day gets a header of its own; cancelling reopens the closed ones and
    // leaves another day's headers alone.
    const auto tardiva = g->salvaTestaGiorno(t(causale::Ref, Giorno3));
    ASSERT_TRUE(tardiva);
    EXPECT_NE(*tardiva, ref);
    EXPECT_NE(*tardiva, refOra);
    EXPECT_EQ(stato(ref), QStringLiteral("1/3"));
    // Reopens what is closed with Import 3 and sets Import back to 0, so these headers can be
    // closed again by another cash day. The late header was never closed and is unchanged; the one
    // with Import 9 does not match.
    ASSERT_TRUE(g->riapriPreChiusura(3));
    EXPECT_EQ(stato(pos), QStringLiteral("0/0"));
    EXPECT_EQ(stato(ref), QStringLiteral("0/0"));
    EXPECT_EQ(stato(*tardiva), QStringLiteral("0/0"));
    EXPECT_EQ(stato(camAltro), QStringLiteral("1/9"));

    // Takes ACC alone. The POS header, reopened a moment ago, stays open because it belongs to the
    // pre-closing's codes.
    ASSERT_TRUE(g->chiudiChiusura(3, Giorno3));
    EXPECT_EQ(stato(acc), QStringLiteral("1/3"));
    EXPECT_EQ(stato(pos), QStringLiteral("0/0"));
    // Two vault headers, one of the cash day to be cancelled and one of another, each with a line,
    // so that both deletions can be seen to keep to Import 3.
    const qint64 cav = testa(QStringLiteral("CAV"), Giorno3, 0, 3);
    const qint64 cavAltro = testa(QStringLiteral("CAV"), Giorno1, 0, 2);
    ASSERT_TRUE(g->sostituisciRighe(cav, Giorno3,
                                    {{QStringLiteral("Variazione caveau"), ContoCaveau, euro("50"), {}}}));
    ASSERT_TRUE(g->sostituisciRighe(cavAltro, Giorno1,
                                    {{QStringLiteral("Variazione caveau"), ContoCaveau, euro("5"), {}}}));

    // Reopens the ACC headers of the day and removes its vault headers with their lines. The lines
    // must go first: their statement finds them through the headers' Import and would match
    // nothing once the headers were gone.
    ASSERT_TRUE(g->riapriChiusura(3));
    EXPECT_EQ(stato(acc), QStringLiteral("0/0"));
    // Closed by a terminal collection with Import 0, so it does not match cash day 3 and stays
    // closed.
    EXPECT_EQ(stato(accTerminale), QStringLiteral("1/0"));
    EXPECT_EQ(stato(cav), QStringLiteral("gone"));
    EXPECT_EQ(righe(cav), QStringList());
    EXPECT_EQ(stato(cavAltro), QStringLiteral("0/2"));
    EXPECT_EQ(righe(cavAltro).size(), 1);
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The balance is debit less credit over the headers dated up to the day. The date that counts is
// the header's, so changing it alone moves its lines in or out.
TEST_F(GiornaleTest, AccountBalanceCountsHeadersUpToTheDay) {
    const qint64 t1 = testa(QStringLiteral("CAV"), Giorno1);
    // Ten past eleven at night still belongs to Giorno2.
    const qint64 t2 = testaAlle(QStringLiteral("CAI"), QDateTime(Giorno2, QTime(23, 10)));
    const qint64 t3 = testa(QStringLiteral("CAV"), Giorno3);
    ASSERT_TRUE(g->sostituisciRighe(t1, Giorno1,
                                    {{QStringLiteral("a"), ContoCaveau, euro("100.5"), {}},
                                     {QStringLiteral("b"), QStringLiteral("01.01.01"), {}, euro("100.5")}}));
    // The one credit on the vault account; the balance goes down by 20.25 from this day on.
    ASSERT_TRUE(g->sostituisciRighe(t2, Giorno2, {{QStringLiteral("c"), ContoCaveau, {}, euro("20.25")}}));
    ASSERT_TRUE(g->sostituisciRighe(t3, Giorno3, {{QStringLiteral("d"), ContoCaveau, euro("7"), {}}}));
    // A header without a date is on no day: its lines never count.
    const qint64 senzaData = testa(QStringLiteral("CAV"), Giorno1);
    ASSERT_TRUE(
        g->sostituisciRighe(senzaData, Giorno1, {{QStringLiteral("e"), ContoCaveau, euro("1000"), {}}}));
    // The header gets its lines while dated and loses the date afterwards. The 1000 then sits in
    // the account's total and must be taken out again on every day asked.
    run(QStringLiteral("update NoteTeste set DataRegistrazione = null where id = ") +
        QString::number(senzaData));
    EXPECT_EQ(g->saldoCaveau(Giorno1.addDays(-1)), Money());
    // Worked through: all lines give debit 1107.5 and credit 20.25. The headers after the day or
    // undated give debit 1007 and credit 20.25. The difference leaves 100.5 and 0.
    EXPECT_EQ(g->saldoCaveau(Giorno1), euro("100.5"));
    EXPECT_EQ(g->saldoCaveau(Giorno2), euro("80.25"));
    // Only the undated header is taken out here: 1107.5 - 1000 - 20.25 = 87.25.
    EXPECT_EQ(g->saldoCaveau(Giorno4), euro("87.25"));
    // An account with credits alone has a negative balance.
    EXPECT_EQ(g->saldoConto(QStringLiteral("01.01.01"), Giorno4), euro("-100.5"));
    // A header left out: its own lines count back.
    EXPECT_EQ(g->saldoConto(ContoCaveau, Giorno4, t2), euro("107.5"));
    // This header is both after the day and the one left out. Both conditions stand in one set of
    // ids, so its 7 is taken away once and the balance stays 80.25.
    EXPECT_EQ(g->saldoConto(ContoCaveau, Giorno2, t3), euro("80.25"));
}

// An account's balance read from its running total against the sum of its lines, through a history of
// headers written in any date order (and undated), lines added, changed (amounts, account) and deleted by
// statement and through a recordset, a rolled-back write, accounts that differ only in case and lines with
// no account or no amount: every account on every day, and the header left out, as the lines say.
TEST_F(GiornaleTest, TheBalanceFromTheRunningTotalIsTheSumOfTheLinesThroughARandomHistory) {
    // A fixed seed: the same history runs each time, so a failing step can be found again.
    QRandomGenerator caso(20110314);
    // Besides two plain accounts, one differs from another by a trailing space and two differ only
    // in case. The totals and the sum of the lines must agree on which of these are one account.
    const QStringList conti{ContoCaveau, QStringLiteral("01.01.01"), QStringLiteral("01.01.01 "),
                            QStringLiteral("05.A"), QStringLiteral("05.a")};
    // One amount in ten is null. The others run from -50000 to 199999 with two decimals; padding
    // on the left turns 5 into "05", which would otherwise read as fifty cents.
    const auto importo = [&] {
        const int scelta = caso.bounded(10);
        return scelta == 0 ? QStringLiteral("null")
                           : QString::number(caso.bounded(-50000, 200000)) + u'.' +
                                 QString::number(caso.bounded(100)).rightJustified(2, u'0');
    };
    // About one line in twelve has no account, written as a bare null since a quoted one would be
    // a text. It matters because the totals table uses a row with a null account as its mark.
    const auto conto = [&] {
        return caso.bounded(12) == 0 ? QStringLiteral("null")
                                     : sql::testo(conti.at(caso.bounded(conti.size())));
    };
    // From 30 days before Giorno1 to 29 after it; the upper limit of bounded is left out.
    const auto giorno = [&] { return Giorno1.addDays(caso.bounded(-30, 30)); };
    // The headers written so far. The history never deletes a header, so an id in this list stays
    // valid.
    QList<qint64> teste;
    const auto riga = [&](qint64 idTesta) {
        run(QStringLiteral("insert into NoteRighe (IdTesta, Descrizione, Dare, Avere, CodConto) values "
                           "(%1, 'r', %2, %3, %4)")
                .arg(QString::number(idTesta), importo(), importo(), conto()));
    };
    // A random line's id, or 0 when there is none: no row has that id, so the statements built on
    // it then change nothing. The ids are read in order to keep the choice repeatable.
    const auto unaRiga = [&] {
        QList<qint64> id;
        for (const app::RecordsetPtr rs =
                 app().OpenRecordSet(QStringLiteral("select id from NoteRighe order by id"));
             !rs->isEOF(); rs->MoveNext())
            id << rs->value(0).toLongLong();
        return id.isEmpty() ? qint64(0) : id.at(caso.bounded(id.size()));
    };
    // Compares the service with a figure worked out another way: the lines whose header is not in
    // the excluded set are summed directly, without the totals table and without a subtraction.
    const auto verifica = [&](int passo) {
        SCOPED_TRACE(passo);
        for (const QString& c : conti) {
            // The first day is before any date the history can give and the last is the latest
            // possible one, so the two ends of the range are covered along with two days inside
            // it.
            for (const QDate& d : {Giorno1.addDays(-31), Giorno1.addDays(-5), Giorno1, Giorno1.addDays(29)}) {
                const qint64 esclusa = teste.isEmpty() ? 0 : teste.at(caso.bounded(teste.size()));
                // Each day is asked twice, with no header left out (0 matches no id) and with a
                // random one, which may also be undated or after the day.
                for (const qint64 fuori : {qint64(0), esclusa}) {
                    const QString dopo =
                        QStringLiteral(
                            " and IdTesta not in (select id from NoteTeste where DataRegistrazione "
                            ">= %1 or DataRegistrazione is null or id = %2)")
                            .arg(sql::data(d.addDays(1)))
                            .arg(fuori);
                    const app::RecordsetPtr rs = app().OpenRecordSet(
                        QStringLiteral(
                            "select sum(Dare) as D, sum(Avere) as A from NoteRighe where CodConto = ") +
                        sql::testo(c) + dopo);
                    // An account with no lines in the range gives null sums, which count as zero.
                    const Money atteso =
                        denaro(rs->value(QStringLiteral("D"))) - denaro(rs->value(QStringLiteral("A")));
                    EXPECT_EQ(g->saldoConto(c, d, fuori), atteso)
                        << c.toStdString() << " " << d.toString().toStdString();
                }
            }
        }
        // A fatal assertion leaves only this lambda, hence the wrapper at its call.
        ASSERT_EQ(boxes.texts(), QStringList());
    };
    for (int passo = 0; passo < 240; ++passo) {
        // Until five headers exist the step always adds one, so the moves that pick a header at
        // random have some to choose from. After that one move in three adds a header and the rest
        // disturb what is there.
        const int mossa = teste.size() < 5 ? 0 : caso.bounded(9);
        if (mossa <= 2) { // a header of any date, with its lines
            teste << testa(QStringLiteral("CAV"), giorno());
            for (int i = caso.bounded(1, 4); i > 0; --i)
                riga(teste.last());
        } else if (mossa == 3) { // a line more for an older header
            riga(teste.at(caso.bounded(teste.size())));
        } else if (mossa == 4) { // a header's lines replaced, or one line deleted
            if (caso.bounded(2) == 0)
                run(sql::eliminaRighe(teste.at(caso.bounded(teste.size()))));
            else
                run(QStringLiteral("delete from NoteRighe where id = ") + QString::number(unaRiga()));
        } else if (mossa == 5) { // a line's amounts or account changed
            // Amount and account change in one statement, so the old amount has to leave one
            // account and the new one reach another.
            run(QStringLiteral("update NoteRighe set Dare = %1, CodConto = %2 where id = %3")
                    .arg(importo(), conto(), QString::number(unaRiga())));
        } else if (mossa == 6) { // a header moved to another day, or undated
            // No line is touched, so the running total stays as it is. Only the part of the query
            // that looks up the headers' dates can give the right balance afterwards.
            run(QStringLiteral("update NoteTeste set DataRegistrazione = %1 where id = %2")
                    .arg(caso.bounded(6) == 0 ? QStringLiteral("null") : sql::data(giorno()))
                    .arg(teste.at(caso.bounded(teste.size()))));
        } else if (mossa == 7) { // through a recordset: a line changed, then one deleted
            const app::RecordsetPtr rs = app().OpenRecordSet(
                QStringLiteral("select * from NoteRighe where id = ") + QString::number(unaRiga()));
            // The random pick can be 0 when no line exists, and there is then nothing to edit.
            if (rs->isEOF())
                continue;
            rs->setValue(QStringLiteral("Avere"), QVariant::fromValue(euro("12.34")));
            rs->setValue(QStringLiteral("CodConto"), conti.at(caso.bounded(conti.size())));
            rs->Update();
            // A second random pick: it may be the line just changed or another one.
            const app::RecordsetPtr via = app().OpenRecordSet(
                QStringLiteral("select * from NoteRighe where id = ") + QString::number(unaRiga()));
            if (!via->isEOF())
                via->Delete();
        } else { // a registration rolled back: neither its lines nor their totals stay
            // The writes go through the same connection, so the rollback takes back the lines and,
            // with them, what was added to or taken from the totals.
            const app::ConnectionPtr conn = app().prConn();
            conn->beginTransaction();
            riga(teste.at(caso.bounded(teste.size())));
            run(QStringLiteral("delete from NoteRighe where id = ") + QString::number(unaRiga()));
            conn->rollback();
        }
        // Checked after steps 39, 79 and so on to 239, six times in all; a check after each step
        // would cost far more queries.
        if (passo % 40 == 39) {
            ASSERT_NO_FATAL_FAILURE(verifica(passo));
        }
    }
    // The totals hold exactly the sums of the lines, account by account.
    for (const QString& c : conti) {
        // The balances above could be right because the lines were summed instead, so the stored
        // totals are compared with the lines directly.
        const app::RecordsetPtr t = app().OpenRecordSet(
            QStringLiteral("select Dare, Avere from SaldiConti where CodConto = ") + sql::testo(c));
        const app::RecordsetPtr s = app().OpenRecordSet(
            QStringLiteral("select sum(Dare) as D, sum(Avere) as A from NoteRighe where CodConto = ") +
            sql::testo(c));
        // With this history every account in the list must have its row of totals; a missing one
        // ends the test before its values are read.
        ASSERT_FALSE(t->isEOF()) << c.toStdString();
        EXPECT_EQ(denaro(t->value(QStringLiteral("Dare"))), denaro(s->value(QStringLiteral("D"))));
        EXPECT_EQ(denaro(t->value(QStringLiteral("Avere"))), denaro(s->value(QStringLiteral("A"))));
    }
}

// Totals without their mark (their triggers could not be laid) are not trusted: the lines are summed.
TEST_F(GiornaleTest, WithoutTheirMarkTheTotalsAreLeftAndTheLinesSummed) {
    const qint64 t1 = testa(QStringLiteral("CAV"), Giorno1);
    ASSERT_TRUE(g->sostituisciRighe(t1, Giorno1, {{QStringLiteral("a"), ContoCaveau, euro("100.5"), {}}}));
    ASSERT_EQ(g->saldoCaveau(Giorno2), euro("100.5"));
    // Makes the totals disagree with the lines on purpose, so that the balance shows which of the
    // two was read. The mark's row is changed too, but it is counted and its amounts are not used.
    run(QStringLiteral("update SaldiConti set Dare = 999"));
    EXPECT_EQ(g->saldoCaveau(Giorno2), euro("999")); // the marked total is what is read
    // Takes away the mark and leaves the wrong 999 in place: the count in the third row of the
    // query becomes 0 and the balance comes from the lines again.
    run(QStringLiteral("delete from SaldiConti where CodConto is null"));
    EXPECT_EQ(g->saldoCaveau(Giorno2), euro("100.5"));
    // With the lines summed, the subtraction for later headers still applies: 100.5 less 100.5.
    EXPECT_EQ(g->saldoCaveau(Giorno1.addDays(-1)), Money());
    EXPECT_EQ(boxes.texts(), QStringList());
}

// Reads of the cash-day tables, first empty and then with rows whose order of entry differs from
// the order that must decide.
TEST_F(GiornaleTest, CashDaysFundAndAccountRow) {
    auto ultimo = g->ultimoGiorno();
    // An empty table is not a failure: a value comes back with id 0.
    ASSERT_TRUE(ultimo);
    EXPECT_EQ(ultimo->id, 0);
    EXPECT_EQ(g->fondoInVigore(), Money());
    const auto vuota = g->associazioneConti();
    ASSERT_TRUE(vuota);
    // The same distinction for the account row: the read succeeded, but no row was found.
    EXPECT_FALSE(vuota->trovata);

    // The flags are stored as -1 for yes, the Access form of true.
    run(QStringLiteral("insert into chiusure (Data, PreChiusura, Chiusura) values (#03-14-2011#, -1, -1)"));
    run(QStringLiteral("insert into chiusure (Data, PreChiusura, Chiusura) values (#03-15-2011#, -1, -1)"));
    const qint64 primo15 = valore(QStringLiteral("select max(id) as v from chiusure")).toLongLong();
    // Chiusura is not given here, so this second day of the same date counts as not closed. The
    // checks expect its id right after the previous one.
    run(QStringLiteral("insert into chiusure (Data, PreChiusura) values (#03-15-2011#, -1)"));
    // Of two days on one date the one opened last.
    ultimo = g->ultimoGiorno();
    ASSERT_TRUE(ultimo);
    EXPECT_EQ(ultimo->id, primo15 + 1);
    EXPECT_EQ(ultimo->data, Giorno2);
    EXPECT_FALSE(ultimo->chiusura);
    run(QStringLiteral("update chiusure set Chiusura = -1 where id = %1").arg(primo15 + 1));
    // Closed or not makes no difference to the latest day; only the date and then the id decide.
    EXPECT_EQ(g->ultimoGiorno()->id, primo15 + 1);
    // Written out as 0 because the open day is searched with Chiusura = 0, a condition a null
    // would not meet.
    run(QStringLiteral("update chiusure set Chiusura = 0 where id = %1").arg(primo15 + 1));
    const auto aperto = g->giornoAperto();
    ASSERT_TRUE(aperto);
    EXPECT_EQ(aperto->id, primo15 + 1);
    EXPECT_TRUE(aperto->preChiusura);
    EXPECT_FALSE(aperto->chiusura);
    // The day found keeps its recordset, so columns without a field of their own can be read from
    // it.
    EXPECT_TRUE(aperto->riga->value(QStringLiteral("BanconoteGiorno")).isNull());

    run(QStringLiteral("insert into FondoCassa (DataVariazione, FondoCassa) values (#03-10-2011#, 500)"));
    run(QStringLiteral("insert into FondoCassa (DataVariazione, FondoCassa) values (#03-12-2011#, 750.55)"));
    // Entered last but dated 12 January: the fund in force follows the date, not the order of
    // entry, and stays 750.55.
    run(QStringLiteral("insert into FondoCassa (DataVariazione, FondoCassa) values (#01-12-2011#, 100)"));
    EXPECT_EQ(g->fondoInVigore(), euro("750.55"));

    run(QStringLiteral(
        "insert into TabAssociazioneConti (CassaCaveau, CassaLudora) values ('01.01.14', '01.01.01')"));
    const auto conti = g->associazioneConti();
    ASSERT_TRUE(conti);
    EXPECT_TRUE(conti->trovata);
    // The column name is found whatever its case.
    EXPECT_EQ(conti->conto(QStringLiteral("cassacaveau")), QStringLiteral("01.01.14"));
    EXPECT_EQ(conti->conto(QStringLiteral("CassaLudora")), QStringLiteral("01.01.01"));
    // A column of the row that was never filled gives an empty account code, not a failure.
    EXPECT_EQ(conti->conto(QStringLiteral("Banca")), QString());
}

TEST_F(GiornaleTest, LogRowIsWritten) {
    // The last two fields are left empty, so the operator and the moment must come from the
    // application's user and the clock, as checked below.
    ASSERT_TRUE(g->aggiungiLog({QStringLiteral("Modifica Acconto"),
                                euro("12.5"),
                                QStringLiteral("A01 - Slot - Mobile - 123"),
                                QStringLiteral("Valore precedente =10"),
                                {},
                                {}}));
    const app::RecordsetPtr rs = app().OpenRecordSet(QStringLiteral("select * from LogOperazioni"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("operazione")).toString(), QStringLiteral("Modifica Acconto"));
    EXPECT_EQ(denaro(rs->value(QStringLiteral("importo1"))), euro("12.5"));
    EXPECT_EQ(rs->value(QStringLiteral("notevarie")).toString(), QStringLiteral("Valore precedente =10"));
    EXPECT_EQ(rs->value(QStringLiteral("IdOperatore")).toString(), QStringLiteral("Cassiere"));
    EXPECT_EQ(rs->value(QStringLiteral("idData")).toDateTime(), QDateTime(Giorno3, QTime(18, 30, 5)));
    // Only the time of day is compared, so the test does not depend on the date stored in this
    // column.
    EXPECT_EQ(rs->value(QStringLiteral("orario")).toDateTime().time(), QTime(18, 30, 5));
}

// The helpers report a failure and return; ending the transaction is left to the caller, and one
// rollback must undo the steps that had succeeded.
TEST_F(GiornaleTest, AFailedStepLetsTheCallerRollBackTheWholeRegistration) {
    // Headers and lines counted together: 2 below means one of each.
    const auto conteggio = [&] {
        return valore(QStringLiteral("select count(*) as n from NoteTeste")).toInt() +
               valore(QStringLiteral("select count(*) as n from NoteRighe")).toInt();
    };
    // The connection the service writes on, so a transaction begun here covers its steps.
    const app::ConnectionPtr cn = app().prConn();
    cn->beginTransaction();
    // The note has an apostrophe, which must not break the write.
    const auto id = g->salvaTestaGiorno(
        t(causale::Cai, Giorno2, 0, {{QStringLiteral("Annotazioni"), QStringLiteral("l'ultima")}}));
    ASSERT_TRUE(id);
    ASSERT_TRUE(g->sostituisciRighe(*id, Giorno2,
                                    {{QStringLiteral("Fondo"), QStringLiteral("01.01.01"), euro("1"), {}}}));
    // Read on the same connection, so the rows not yet committed are seen.
    EXPECT_EQ(conteggio(), 2);
    // A column the table lacks: the helper reports and fails.
    EXPECT_FALSE(g->aggiornaTesta(*id, {{QStringLiteral("NonEsiste"), 1}}));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivConteggi"));
    cn->rollback();
    EXPECT_EQ(conteggio(), 0);

    // A failing statement is reported by the application object.
    boxes.clear();
    // The column exists but no header has this id: an update that finds no header is a failure
    // too, not a silent success.
    EXPECT_FALSE(g->aggiornaTesta(123456, {{QStringLiteral("Pos"), 1}}));
    EXPECT_EQ(boxes.texts().size(), 1);
}

// The lock is an update of a row, held until the transaction ends. Outside a transaction it would
// be released at once, so the call is refused there.
TEST_F(GiornaleTest, TheRegistrationLockIsTakenInsideTheTransactionOnly) {
    // the counter of the lock's row, "" without a row
    const auto contate = [&] {
        return valore(QStringLiteral("select Registrazioni from BloccoRegistrazioni")).toString();
    };
    EXPECT_EQ(contate(), QStringLiteral("0")); // the company starts with the lock's row

    // Refused with one box and without touching the counter, which still reads 0 below.
    EXPECT_FALSE(g->bloccaRegistrazioni());
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivConteggi"));
    EXPECT_EQ(contate(), QStringLiteral("0"));

    const app::ConnectionPtr cn = app().prConn();
    cn->beginTransaction();
    EXPECT_TRUE(g->bloccaRegistrazioni());
    cn->commit();
    // The counter goes up by one for each lock taken, so 1 shows that the update ran and was
    // committed.
    EXPECT_EQ(contate(), QStringLiteral("1"));

    // a company whose lock table lost its row gets it back inside the registration, and loses it again
    // with the registration's rollback
    run(QStringLiteral("delete from BloccoRegistrazioni"));
    cn->beginTransaction();
    EXPECT_TRUE(g->bloccaRegistrazioni());
    // The row is put back with 0 and then updated like any other, hence 1. Without the insert the
    // update would find no row and would lock nothing.
    EXPECT_EQ(contate(), QStringLiteral("1"));
    cn->rollback();
    // The row had been deleted before the transaction began, so the rollback returns to the table
    // without a row.
    EXPECT_EQ(contate(), QString());
    // Still the single box of the refusal: putting back the missing row is not reported to the
    // user.
    EXPECT_EQ(boxes.texts().size(), 1);
}

// A registration's error boxes come once its transaction has ended, in their order, so that the lock is not
// held while a box waits; a question is asked at once, as its answer decides the registration.
TEST_F(GiornaleTest, ARegistrationsBoxesComeAfterItsTransactionAndQuestionsAtOnce) {
    // Notes for each box whether the connection had a transaction open when it was shown; the
    // checks on inTransazione read these marks.
    tiv::test::AvvisiFuoriTransazione avvisi(app().prConn());
    // The answer for the question raised inside the registration, which is shown while its
    // transaction is open.
    avvisi.answer(ui::No);
    // The step raises three boxes in this order: the statement's error, the question, the closing
    // message. Returning false makes registra roll back and return false.
    EXPECT_FALSE(g->registra([&] {
        // a failing statement, reported by the application object
        if (!g->aggiornaTesta(123456, {{QStringLiteral("NonEsiste"), 1}})) {
            ui::msgBoxFrom(QStringLiteral("TivConteggi"), QStringLiteral("Domanda?"), ui::YesNo);
            ui::msgBoxFrom(QStringLiteral("TivConteggi"), QStringLiteral("Nulla salvato."));
        }
        return false;
    }));
    ASSERT_EQ(avvisi.texts().size(), 3);
    // The question was raised second but is shown first, since the error before it is held back
    // until the transaction has ended. The two messages held back keep their own order.
    EXPECT_EQ(avvisi.texts().at(0), QStringLiteral("Domanda?"));
    EXPECT_EQ(avvisi.texts().at(2), QStringLiteral("Nulla salvato."));
    EXPECT_EQ(avvisi.inTransazione, (QList<bool>{true, false, false}));
    EXPECT_EQ(avvisi.box(0).answer, ui::No);

    // A step that throws: its message too comes after the rollback; the boxes go back to the test's.
    EXPECT_FALSE(g->registra([]() -> bool { throw Error::standard(err::ObjectNotSet); }));
    // The exception does not leave registra: it becomes a fourth box and a false result.
    EXPECT_EQ(avvisi.inTransazione.size(), 4);
    EXPECT_FALSE(avvisi.inTransazione.last());
    // Raised outside a registration, so it must be shown directly; were the holding back still in
    // force, it would not be the last text.
    ui::msgBox(QStringLiteral("dopo"));
    EXPECT_EQ(avvisi.texts().last(), QStringLiteral("dopo"));
}

// Only SQL Server gets the UPDLOCK hint, so that the row is read with an update lock from the
// start. The other engines get the plain update, and the text must match to the letter.
TEST(GiornaleBlocco, TheLockRowIsUpdatedOnEveryEngineWithAnUpdateLockOnSqlServer) {
    const std::pair<data::Dialect, const char*> casi[] = {
        {data::Dialect::Access, "UPDATE BloccoRegistrazioni SET Registrazioni = Registrazioni + 1"},
        {data::Dialect::MySql, "UPDATE BloccoRegistrazioni SET Registrazioni = Registrazioni + 1"},
        {data::Dialect::SqlServer,
         "UPDATE BloccoRegistrazioni WITH (UPDLOCK) SET Registrazioni = Registrazioni + 1"},
    };
    for (const auto& [dialetto, testo] : casi)
        EXPECT_EQ(sql::bloccaRegistrazioni(dialetto), QLatin1String(testo));
}

// The texts the company's SQL Server runs.
TEST(GiornaleSqlServer, StatementsAsTranslated) {
    // The provider named in the connection string tells the translator to write for SQL Server; no
    // connection is opened here.
    const QString cs =
        QStringLiteral("Provider=SQLOLEDB.1;Data Source=server;Initial Catalog=sala;User ID=sa");
    const auto t = [&](const QString& s) { return traduci::TraduciSql(s, cs); };
    // The translator puts a space on each side of the converted date, so the expected texts have
    // two spaces where the statement already had one.
    const QString giorno = QStringLiteral(" CONVERT(DATETIME,'2011-03-15 00:00:00', 102) ");
    const QString dopo = QStringLiteral(" CONVERT(DATETIME,'2011-03-16 00:00:00', 102) ");
    // A code with an apostrophe checks the doubling, and the day becomes a range from 15 March up
    // to, but not including, 16 March. No extra condition is given, so none appears.
    EXPECT_EQ(t(sql::testeDelGiorno(QStringLiteral("L'ACC"), Giorno2)),
              "select * from NoteTeste where CodCausale = 'L''ACC' and DataRegistrazione >= " + giorno +
                  " and DataRegistrazione < " + dopo + " and Chiuso = 0 order by id");
    // With an empty condition the statement ends at the date; the hall's condition is added by the
    // caller that passes it.
    EXPECT_EQ(t(sql::chiudi(causaliPreChiusura(), 3, Giorno2)),
              "update NoteTeste set Chiuso = 1, Import = 3 where Chiuso = 0 and CodCausale in "
              "('POS','REF','VER','CAM') and DataRegistrazione < " +
                  dopo);
    EXPECT_EQ(t(sql::riapri(causaliChiusura(), 3)),
              QStringLiteral(
                  "update NoteTeste set Chiuso = 0, Import = 0 where Chiuso = 1 and CodCausale in ('ACC') "
                  "and Import = 3"));
    EXPECT_EQ(
        t(sql::eliminaRigheCaveau(3)),
        QStringLiteral("delete from NoteRighe where IdTesta in (select id from NoteTeste where CodCausale = "
                       "'CAV' and Import = 3)"));
    // The form without the running total and with no header left out: two rows, and neither the
    // "or id =" part nor the third row for the mark.
    EXPECT_EQ(
        t(sql::saldoConto(ContoCaveau, QDate(2011, 3, 15))),
        "select 0 as Dopo, sum(Dare) as SommaDare, sum(Avere) as SommaAvere from NoteRighe where CodConto = "
        "'01.01.14' union all select 1, sum(Dare), sum(Avere) from NoteRighe where CodConto = '01.01.14' and "
        "IdTesta in (select id from NoteTeste where DataRegistrazione >= " +
            dopo + " or DataRegistrazione is null)");
    EXPECT_EQ(t(sql::ultimoGiorno()),
              QStringLiteral(
                  "select * from chiusure where Data = (select max(Data) from chiusure) order by id desc"));
    // Nothing in it needs translating, so the text must come through unchanged.
    EXPECT_EQ(t(sql::nuovaRiga(QStringLiteral("NoteRighe"))),
              QStringLiteral("select * from NoteRighe where id=-1"));
}

} // namespace
} // namespace tiv::giornale
