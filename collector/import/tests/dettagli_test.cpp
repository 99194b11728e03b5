// The collection details file of a terminal and its totals pass on an SQLite company or, with
// TIV_DETTAGLI_SU_MARIADB, on the test MariaDB: the machine rows with every column, the machines' meters and
// hoppers, the closings, the headers' totals and postings, and the failures that roll a record or a header
// back whole.
#include "collector/import/dettagli.h"
#include "collector/import/tests/dettagliprova.h"

#include "appobject/tests/appfixture.h"
#include "platform/sys/dates.h"
#include "tests/support/mariadbserver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// QString, which the Qt macros open when Qt is built with one. With it a failed comparison shows
// the text itself in quotes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::collector {
namespace {

using test::record;

// The one "now" of every test, given both to the global clock and to the tick. The expected texts
// depend on it: the log's folder 2024/3, the log's "14/03/2024|18:30:05" and the "2024-03-14
// 00:00:00" stamped on imported rows and new headers.
const QDateTime Adesso(QDate(2024, 3, 14), QTime(18, 30, 5));

// The roles the postings of these tests write, each its own account.
const QList<std::pair<QString, QString>> Conti{
    {QStringLiteral("Cassa"), QStringLiteral("01.01.01")},
    {QStringLiteral("CassaMoneta"), QStringLiteral("01.01.02")},
    {QStringLiteral("CassaHopper"), QStringLiteral("01.01.03")},
    {QStringLiteral("CassaHopperCambiam"), QStringLiteral("01.01.04")},
    {QStringLiteral("CassaAcconti"), QStringLiteral("01.01.11")},
    {QStringLiteral("ResiduiIncassi"), QStringLiteral("02.01.02")},
    {QStringLiteral("UtiliAltriApparecchi"), QStringLiteral("03.01.01")},
    {QStringLiteral("UtiliNewSlot"), QStringLiteral("03.01.02")},
    {QStringLiteral("Ammanchi"), QStringLiteral("05.02.01")},
    {QStringLiteral("Eccedenza"), QStringLiteral("05.02.02")}};

// The order is part of the tests: intestazione() joins these columns with "|", and some checks cut
// them by index. Section 5 is totintrodotto, 6 is totuscite and 7 is acconto, so a column added
// before them shifts those checks.
const QString ColonneTesta = QStringLiteral(
    "CodCausale, DataRegistrazione, CodLocale, CodEsattore, descrizione, totintrodotto, totuscite, acconto, "
    "Refilllocale, refillNoleggiatore, variazionehopper, variazioni, QuotaNolTeorica, DaRiscuotereTeorica, "
    "DaRiscuotere, Teorico, incassogettoni, IncassoTasse, bloccato, iddata, idOperatore");

// Each test builds its machines, products and headers through the helpers, passes file bytes to
// importa(), may then run completaTestate() on the same tick, and reads the tables back as
// "|"-joined text. Import and totals pass share only the database and the tick, so what a test
// expects of the totals depends on the rows it imported first.
class FileDettagli : public test::LettureDettagli<app::test::AppTest> {
protected:
    // Puts in place what every import here reads: the accounts by role, two venues, the default
    // percentages and the taxes. The clock is fixed before the login so that nothing after it sees
    // the real time.
    void SetUp() override {
        LettureDettagli::SetUp();
        sys::Clock::setFixed(Adesso);
#ifdef TIV_DETTAGLI_SU_MARIADB
        // Logging in can fail fatally inside the helper, and such a failure ends only the helper;
        // the ASSERT around it stops SetUp as well, so no insert runs without a company.
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_dettagli")));
#else
        login();
#endif
        app().setUser(UtenteCollettore);
        // The tick works in the temporary directory, where log() later looks for its file. The
        // terminal "07" is the one that turns up in the log as "DETTAGLI.S07".
        tick = std::make_unique<ValoriTick>(app(), dir.path() + QStringLiteral("/"), QStringLiteral("07"),
                                            [] { return Adesso; });
        // Seen again as CodEsattore of a header the import has to create itself; headers made by
        // testa() leave that column blank.
        tick->codiceEsattore = QStringLiteral("E1");
        // One row with a column for each role: names and quoted codes are collected in parallel
        // lists, so the nth code always belongs to the nth column.
        QStringList colonne, valori;
        for (const auto& [ruolo, codice] : Conti) {
            colonne << ruolo;
            valori << u'\'' + codice + u'\'';
        }
        run(QStringLiteral("insert into TabAssociazioneConti (%1) values (%2)")
                .arg(colonne.join(u','), valori.join(u',')));
        // The code L'7 holds an apostrophe on purpose, doubled here for SQL: a statement of the
        // import that quoted it without escaping would fail. Records name the venue by its id, so
        // "5" at position 9 leads to L'7.
        run(QStringLiteral(
            "insert into AnagraficaLocali (id, CodLocale, Insegna) values (5, 'L''7', 'Bar')"));
        run(QStringLiteral("insert into AnagraficaLocaliCaratteristiche (CodLocale, AttesaFatturaC7) "
                           "values ('L''7', 0)"));
        // The second venue holds headers that records of venue 5 must not touch.
        run(QStringLiteral(
            "insert into AnagraficaLocali (id, CodLocale, Insegna) values (6, 'L8', 'Tabacchi')"));
        run(QStringLiteral("insert into AnagraficaLocaliCaratteristiche (CodLocale, AttesaFatturaC7) "
                           "values ('L8', 0)"));
        // These defaults come back in the imported rows of type 6 machines as "0,5|Percentuale";
        // the change machines' rows leave both blank.
        run(QStringLiteral("insert into DefaultIncassi (ValorePerc, valorerete, TipoCostoRete) "
                           "values (50, 0.5, 'Percentuale')"));
        // The active tax rates, expected at the end of the imported rows as "12,6|0,6".
        run(QStringLiteral("insert into AnagraficaTasse (PercentualePREU, PercentualeAAMS, attiva) "
                           "values (12.6, 0.6, 1)"));
        // Errors of the application surface as message boxes, so an empty list shows that the
        // preparation went through before the test itself starts.
        ASSERT_EQ(boxes.texts(), QStringList());
    }
    // The tick goes first, while the clock it was made under is still fixed; the clock is then
    // released, since a fixed time would carry over into later tests of the same process.
    void TearDown() override {
        tick.reset();
        sys::Clock::reset();
    }

    // Statements go through the application's Execute, which takes dates as #month-day-year#:
    // #03-04-2024# is 4 March. A failed ASSERT ends only this helper, not the test that called it;
    // the statement and any message box are printed to find the cause.
    void run(const QString& statement) {
        ASSERT_TRUE(app().Execute(statement))
            << statement.toStdString() << boxes.texts().join(u'|').toStdString();
    }
    // Plain SQL on the company's connection (triggers, whose bodies hold ";").
    void diretto(const QString& statement) {
        QSqlQuery q(app().prConn()->database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    // A trigger that refuses the statement `evento` ("update on Apparecchi") of the rows where `quando` holds
    // (in the trigger's own terms: new.ID = 7).
    void rifiuta(const char* evento, const char* tabella, const QString& quando) {
#ifdef TIV_DETTAGLI_SU_MARIADB
        // MariaDB triggers have no "when" clause, so the condition moves into the body and the
        // refusal is a signal with the general state 45000. The text 'rifiutata' is the same in
        // both branches because the tests look for it in the log.
        diretto(QStringLiteral("create trigger rifiuta before %1 on %2 for each row begin if %3 then signal "
                               "sqlstate '45000' set message_text = 'rifiutata'; end if; end")
                    .arg(QLatin1String(evento), QLatin1String(tabella), quando));
#else
        // raise(abort) undoes the refused statement but leaves the transaction open, so undoing
        // the rest of the record is up to the import. The trigger's name is fixed: a second call
        // in the same database would fail.
        diretto(QStringLiteral("create trigger rifiuta before %1 on %2 when %3 begin select raise(abort, "
                               "'rifiutata'); end")
                    .arg(QLatin1String(evento), QLatin1String(tabella), quando));
#endif
    }

    // A machine: ID, board, collection type, and its state before the collection.
    void macchina(qint64 id, qint64 scheda, int tipo,
                  const QString& concessionario = QStringLiteral("null")) {
        // ID and board are separate arguments because one test needs them to differ. Every machine
        // starts with meters 900 and 700, last collection 1 February and hopper levels 60, 40 and
        // 20, which the tests expect back as "old" values or as an untouched state.
        // `concessionario` is pasted in as SQL, so a text value must bring its own quotes.
        run(QStringLiteral(
                "insert into Apparecchi (ID, idscheda, TipologiaIncasso, NomeGioco, codiceInterno, "
                "CodiceAAMS, CodConcessionario, Contratto, codiceAzienda, MoltiplicatoreIN, "
                "MoltiplicatoreOUT, CnTotIn, CnTotOut, UltimoIncasso, AttualeH1, AttualeH2, AttualeH3, "
                "CodLocale) values (%1, %2, %3, 'Gioco%1', 'I%1', 'AAMS%1', %4, 'C1', 'AZ', 1, 0.5, "
                "900, 700, #02-01-2024#, 60, 40, 20, 'L''7')")
                .arg(id)
                .arg(scheda)
                .arg(tipo)
                .arg(concessionario));
    }
    // The machine's finished product (article "ART" of category "Slot") and, with `mobile`, its cabinet of
    // those hopper types.
    void prodotto(qint64 macchina, bool mobile, int h1 = 2, int h2 = 4, int h3 = 5) {
        // One number serves as product id, article suffix and cabinet id, kept apart from the
        // machine's ID so that a mix-up shows: machine 7 gets ART107 and product 107.
        const QString p = QString::number(100 + macchina);
        run(QStringLiteral("insert into MagAnagArticoli (CodArticolo, CatApparecchio, TipoArticolo) "
                           "values ('ART%1', 'Slot', 4)")
                .arg(p));
        run(QStringLiteral("insert into MagProdottoFinito (ID, CodArticolo) values (%1, 'ART%1')").arg(p));
        // The bill of materials links both ways: the row of type 1 ties the product to the machine
        // through linkScheda, and the row of type 2 below ties the same product to its cabinet
        // through linkMobile.
        run(QStringLiteral("insert into MagProdottoDistinta (linkScheda, IdProdottoFinito, TipoArticolo) "
                           "values (%1, %2, 1)")
                .arg(macchina)
                .arg(p));
        if (!mobile)
            return;
        // The hopper types are the values by which levels are multiplied and divided: 40 pieces in
        // a hopper of type 2 make a level of 80.
        run(QStringLiteral("insert into magMobili (id, tipoh1, tipoh2, tipoh3) values (%1, %2, %3, %4)")
                .arg(p)
                .arg(h1)
                .arg(h2)
                .arg(h3));
        run(QStringLiteral("insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, linkMobile) "
                           "values (%1, 2, %1)")
                .arg(p));
    }
    // A pending collection header of the venue, as the headers file leaves it.
    qint64 testa(const QString& causale, const QString& data,
                 const QString& locale = QStringLiteral("L''7")) {
        // Totals of -1 and -1 are what marks a header as pending. The other amounts feed the
        // totals pass: share 100, taxes and network 10, 1 and 2, rounding 0.5, advance 30. With
        // IncassoTasse 0 the 13 of taxes and network stays out of the share. `locale` goes between
        // quotes as it is, so an apostrophe must arrive already doubled.
        run(QStringLiteral(
                "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Descrizione, "
                "totintrodotto, totuscite, Chiuso, UtileNoleggiatore, totPreu, totAAms, totrete, "
                "IncassoTasse, Arrotondamenti, acconto) values ('%1', #%2#, '%3', 'Vosko', -1, -1, 0, "
                "100, 10, 1, 2, 0, 0.5, 30)")
                .arg(causale, data, locale));
        return valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
    }
    // An open advance (ACC) or refill (REF) of the machine on that day.
    qint64 aperta(const QString& causale, qint64 macchina, const QString& data) {
        // Totals of 0 keep this header out of the pending ones, so neither the import nor the
        // totals pass takes it for a collection waiting for rows.
        run(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, totintrodotto, "
                           "totuscite) values ('%1', #%2#, 'L''7', 0, 0)")
                .arg(causale, data));
        const qint64 id = valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
        // Chiuso 0 and IdChiusura 0 mean open. An import that closes the row sets them to -1 and
        // to the id of the closing header, which chiusura() shows as "-1|<id>".
        run(QStringLiteral("insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, Chiuso, IdChiusura) "
                           "values (%1, %2, #%3#, 0, 0)")
                .arg(id)
                .arg(macchina)
                .arg(data));
        return id;
    }

    // The result counts the lines read, not the rows written: blank, skipped and failing ones are
    // included.
    int importa(const QByteArray& contenuto) {
        return importaDettagli(*tick, contenuto);
    }
    QString intestazione(qint64 id) {
        return righe(QStringLiteral("select %1 from NoteTeste where id = %2").arg(ColonneTesta).arg(id))
            .join(u'/');
    }
    QString log() {
        // The month in the path has no leading zero. A file that does not exist gives an empty
        // string, so comparing log() with QString() checks that nothing was logged.
        QFile f(dir.path() + QStringLiteral("/log/2024/3/Log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    // Declared before the tick so that it is destroyed after it: the tick writes its log in this
    // directory.
    QTemporaryDir dir;
    std::unique_ptr<ValoriTick> tick;
};

// The record's fields, as the tests vary them; the rest blank.
std::map<int, QString> campiNewSlot() {
    // The keys are positions in the record, the values the text found there. The tests lean mostly
    // on 9 (venue id), 14 (board), 20 and 34 (amounts in and out), 48 and 62 (new meters), 115 and
    // 124 (pieces in hoppers 1 and 2), 133 (date) and 207 (signed advance).
    return {{9, "5"},   {14, "7"},  {20, "500"}, {34, "300"},   {48, "10000"},       {62, "8000"}, {76, "10"},
            {85, "1"},  {94, "2"},  {115, "40"}, {124, "30"},   {133, "04/03/2024"}, {143, "5"},   {161, "0"},
            {170, "3"}, {179, "4"}, {188, "n"},  {189, "33.5"}, {207, "12.5"}};
}

// Follows one record through both passes: the row and its old values, the machine's new state, the
// advances closed, then the header's totals and postings.
TEST_F(FileDettagli, NewSlotRecordJoinsThePendingHeaderMovesTheMachineOnAndClosesOlderAdvances) {
    macchina(7, 7, 6);
    prodotto(7, true);
    const qint64 h = testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"));
    // Three open rows separate the conditions for closing: an earlier advance, an advance of the
    // collection's own day, and an earlier refill. Only the first is closed, because the day must
    // be earlier and the record carries an advance, not a refill.
    const qint64 prima = aperta(QStringLiteral("ACC"), 7, QStringLiteral("03-03-2024"));
    const qint64 stesso = aperta(QStringLiteral("ACC"), 7, QStringLiteral("03-04-2024"));
    const qint64 refill = aperta(QStringLiteral("REF"), 7, QStringLiteral("03-03-2024"));

    EXPECT_EQ(importa(record(campiNewSlot())), 1);

    const QString id = QString::number(h);
    // The old hopper levels are stored in pieces, divided by the cabinet's types: 60/2 = 30, 40/4
    // = 10, 20/5 = 4. The 200 is 500 in less 300 out, and the 13 is the sum of 10, 1 and 2.
    EXPECT_EQ(
        riga(h, 7),
        QStringList{
            QStringLiteral("%1|7|ART107|107|Slot|Gioco7 - I7 - AAMS7|L'7|2024-03-04 00:00:00|6"
                           "|Introdotto Nolegg.||C1|AZ|1|0,5|500|300|10000|8000|900|700|2024-02-01 00:00:00"
                           "|2|4|5|40|30|0|30|10|4|0|200|12,5|0|5|0||||||3|4|33,5|10|1|2|13|12,6|0,6|0,5"
                           "|Percentuale|0|0|2024-03-14 00:00:00|Vosko")
                .arg(id)});
    // New levels are pieces times type: 40 x 2 = 80 and 30 x 4 = 120. Hopper 3 keeps its 20.
    EXPECT_EQ(statoMacchina(7), QStringLiteral("2024-03-04 00:00:00|10000|8000|80|120|20"));
    EXPECT_EQ(chiusura(prima), QStringLiteral("-1|") + id);
    EXPECT_EQ(chiusura(stesso), QStringLiteral("0|0"));
    EXPECT_EQ(chiusura(refill), QStringLiteral("0|0"));
    // The import alone does not touch the header: totals still -1, advance still 30. That keeps it
    // pending for further records.
    EXPECT_EQ(intestazione(h), QStringLiteral("INC6|2024-03-04 00:00:00|L'7||Vosko|-1|-1|30||||||||||0|0||"));

    completaTestate(*tick);
    // The rows' advance of 12,5 replaces the header's 30. From the share of 100 this leaves 87,5
    // to collect, and the rounding of 0.5 brings Teorico to 87.
    EXPECT_EQ(intestazione(h), QStringLiteral("INC6|2024-03-04 00:00:00|L'7||Vosko|500|300|12,5|5|0|0|0|100|"
                                              "87,5|87,5|87||0|0||"));
    EXPECT_EQ(linee(h), (QStringList{QStringLiteral("Acconto su incasso|12,5|0|Terminali"),
                                     QStringLiteral("Utile Newslot Incasso|0|100|Vosko")}));
    EXPECT_EQ(log(), QString());
    EXPECT_EQ(boxes.texts(), QStringList());
}

// Position 207 as an advance, as the operator's refill, or as nothing once rounded to the cent; a row
// changed in place keeps its earlier advance when the new record has none.
TEST_F(FileDettagli, SignedAdvanceGoesToTheAdvanceOrTheRefillAndClosesItsKind) {
    struct Caso {
        const char* valore;
        const char* acconti;
        const char* refill;
        const char* accontoChiuso;
        const char* refillChiuso;
    };
    // The half cent is the edge: 0.005 counts as nothing while 0.006 becomes 0,01 and closes the
    // advance. Without an advance acconti stays Null, read as an empty text, whereas refillgestore
    // is written as 0.
    const Caso casi[] = {{"12.5", "12,5", "0", "-1", "0"},
                         {"-12.5", "", "12,5", "0", "-1"},
                         {"0.004", "", "0", "0", "0"},
                         {"0.005", "", "0", "0", "0"},
                         {"0.006", "0,01", "0", "-1", "0"}};
    macchina(7, 7, 6);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.valore);
        // Rows and headers start anew for each case, but the machine does not: it keeps the state
        // left by the case before, so only the advance columns and the closings are compared.
        run(QStringLiteral("delete from NoteIncassi"));
        run(QStringLiteral("delete from NoteTeste"));
        const qint64 h = testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"));
        const qint64 acc = aperta(QStringLiteral("ACC"), 7, QStringLiteral("03-03-2024"));
        const qint64 ref = aperta(QStringLiteral("REF"), 7, QStringLiteral("03-03-2024"));
        auto campi = campiNewSlot();
        campi[207] = QString::fromLatin1(c.valore);
        EXPECT_EQ(importa(record(campi)), 1);
        EXPECT_EQ(
            righe(QStringLiteral("select acconti, refillgestore from NoteIncassi where IdTesta = %1").arg(h)),
            QStringList{QString::fromLatin1(c.acconti) + u'|' + QString::fromLatin1(c.refill)});
        const QString chiusa = QStringLiteral("-1|") + QString::number(h);
        EXPECT_EQ(chiusura(acc),
                  QString::fromLatin1(c.accontoChiuso) == u"-1" ? chiusa : QStringLiteral("0|0"));
        EXPECT_EQ(chiusura(ref),
                  QString::fromLatin1(c.refillChiuso) == u"-1" ? chiusa : QStringLiteral("0|0"));
    }
    // Imported again with no advance: the row is rewritten in place and keeps its advance.
    run(QStringLiteral("delete from NoteIncassi"));
    run(QStringLiteral("delete from NoteTeste"));
    const qint64 h = testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"));
    EXPECT_EQ(importa(record(campiNewSlot())), 1);
    // The changed amount at position 20 proves that the second import did rewrite the row: 600 is
    // new, the 12,5 is from the first import.
    auto campi = campiNewSlot();
    campi[207] = QStringLiteral("0");
    campi[20] = QStringLiteral("600");
    EXPECT_EQ(importa(record(campi)), 1);
    EXPECT_EQ(
        righe(QStringLiteral("select parzialeIn, acconti, refillgestore from NoteIncassi where IdTesta = %1")
                  .arg(h)),
        QStringList{QStringLiteral("600|12,5|0")});
    EXPECT_EQ(log(), QString());
}

// Machines of type 2 are the ones for which the import makes a header when none is pending. The
// second record carries the next day's date and still joins the header of the first.
TEST_F(FileDettagli, ChangeMachinesOfAVenueWithoutPendingHeaderShareOneNewHeaderAndPostTheirLines) {
    macchina(21, 21, 2);
    macchina(22, 22, 2);
    prodotto(21, true);
    const qint64 acc = aperta(QStringLiteral("ACC"), 21, QStringLiteral("03-01-2024"));
    // The first record fills the fields that lead to postings; the second is nearly blank, to show
    // what the import writes when a field is missing and the machine has no product.
    const QByteArray file = record({{9, "5"},
                                    {14, "21"},
                                    {20, "100"},
                                    {34, "40"},
                                    {48, "5000"},
                                    {62, "4000"},
                                    {115, "7"},
                                    {124, "8"},
                                    {133, "04/03/2024"},
                                    {161, "3"},
                                    {198, "2.50"},
                                    {207, "250"}}) +
                            record({{9, "5"}, {14, "22"}, {133, "05/03/2024"}});
    EXPECT_EQ(importa(file), 2);

    const QStringList teste = righe(QStringLiteral("select id from NoteTeste where CodCausale = 'CAM'"));
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(teste.size(), 1);
    const qint64 h = teste.first().toLongLong();
    const QString id = QString::number(h);
    // The new header takes the date of the first record, is born pending with -1 and -1, and
    // carries the collector's code and the day of the import.
    EXPECT_EQ(intestazione(h), QStringLiteral("CAM|2024-03-04 00:00:00|L'7|E1|Vosko|-1|-1||||||||||1|1|0|"
                                              "2024-03-14 00:00:00|Vosko"));
    EXPECT_EQ(
        riga(h, 21),
        QStringList{
            QStringLiteral("%1|21|ART121|121|Slot|Gioco21 - I21 - AAMS21|L'7|2024-03-04 00:00:00|2|Utile||C1"
                           "|AZ|1|0,5|100|40|5000|4000|900|700|2024-02-01 00:00:00|1|1|1|7|8|250|30|10|4|60"
                           "|310|250|0||-2,5|100|40||||0|0|0|0|0|0|0|12,6|0,6|||0|0|2024-03-14 00:00:00"
                           "|Vosko")
                .arg(id)});
    // The cabinet's hopper types move the machine's levels on, whatever the row's own types.
    EXPECT_EQ(statoMacchina(21), QStringLiteral("2024-03-04 00:00:00|5000|4000|14|32|20"));
    EXPECT_EQ(chiusura(acc), QStringLiteral("-1|") + id);
    // Without a product the product's columns and the machine's hoppers 1 and 2 are left alone.
    EXPECT_EQ(
        riga(h, 22),
        QStringList{
            QStringLiteral("%1|22||||Gioco22 - I22 - AAMS22|L'7|2024-03-04 00:00:00|2|Utile||C1|AZ|1|0,5|0|0"
                           "|0|0|900|700|2024-02-01 00:00:00|1|1|1|0|0|0||||0|0||0||0|0|0||||0|0|0|0|0|0|0"
                           "|12,6|0,6|||0|0|2024-03-14 00:00:00|Vosko")
                .arg(id)});
    // The date moves on to the record's own 5 March, not the header's 4 March, and the blank
    // meters are stored as 0.
    EXPECT_EQ(statoMacchina(22), QStringLiteral("2024-03-04 00:00:00|0|0|60|40|20"));

    completaTestate(*tick);
    // 100 in less 40 out gives a hopper variation of 60, counted against the amount due as -60.
    // The advance of 250 comes off as well, so -60 - 250 = -310.
    EXPECT_EQ(intestazione(h), QStringLiteral("CAM|2024-03-04 00:00:00|L'7|E1|Vosko|100|40|250|0|0|60|-60|0|"
                                              "-310|-310|-310|1|1|0|2024-03-14 00:00:00|Vosko"));
    // The variation is posted twice, once on each side, while the 2.50 of position 198, kept as
    // -2,5 in the row, becomes a shortage of 2,5.
    EXPECT_EQ(linee(h), (QStringList{QStringLiteral("Variazione cambiamonete|0|60|vosko"),
                                     QStringLiteral("Variazione Hopper Cambiamonete|60|0|vosko"),
                                     QStringLiteral("Ammanchi cambiamonete|2,5|0|vosko")}));
    EXPECT_EQ(log(), QString());
}

TEST_F(FileDettagli, OtherMachinesTakeTheirTokensOrTheirAmountLessTheAdvance) {
    struct Caso {
        std::map<int, QString> campi;
        const char* colonne; // gettoni|importo|In|percrete|acconti|refillgestore
    };
    // Position 152 wins over the tokens of 103 when it is filled. The signed advance is then
    // subtracted: 50 - 5 = 45, while a refill adds, 60 - (-5) = 65.
    const Caso casi[] = {{{{103, "50"}, {207, "5"}}, "50|45|0|0|5|0"},
                         {{{103, "50"}}, "50|50|0|0||0"},
                         {{{103, "50"}, {152, "60"}, {207, "-5"}}, "50|65|0|0||5"},
                         {{{103, "50.5"}, {152, "60"}}, "50,5|60|0|0||0"}};
    macchina(8, 8, 1);
    for (const Caso& c : casi) {
        run(QStringLiteral("delete from NoteIncassi"));
        run(QStringLiteral("delete from NoteTeste"));
        const qint64 h = testa(QStringLiteral("INC"), QStringLiteral("03-04-2024"));
        auto campi = c.campi;
        campi[9] = QStringLiteral("5");
        campi[14] = QStringLiteral("8");
        EXPECT_EQ(importa(record(campi)), 1);
        // `In` is a reserved word of SQL and needs the backquotes.
        EXPECT_EQ(righe(QStringLiteral("select gettoni, importo, `In`, percrete, acconti, refillgestore from "
                                       "NoteIncassi where IdTesta = %1")
                            .arg(h)),
                  QStringList{QString::fromLatin1(c.colonne)})
            << c.colonne;
    }
}

// The application log's entry of a failing record: the file's error message, the description, the error's
// number and the record.
QString voceErrore(const QString& descrizione, int numero, const QByteArray& record) {
    // The title is padded to 45 characters on its own first; the other three texts go in with a
    // single call, so a "%" and digit inside a record would not be taken for a placeholder. The
    // record's line end is cut because the entry adds its own.
    return QStringLiteral("14/03/2024|18:30:05|%1|%2\r\n                   |%3->%4\r\n")
        .arg(QStringLiteral("Errore file DETTAGLI.S07"), -45)
        .arg(descrizione, QString::number(numero), QString::fromLatin1(record.chopped(2)));
}

TEST_F(FileDettagli, RecordsThatFindNothingAreCountedAndOnlyTheFailingOnesLogged) {
    macchina(7, 7, 6);
    macchina(8, 8, 1);
    // Machines of type 6 and type 1 never get a header made for them here: with none pending the
    // record fails, and the message names the kind it looked for, INC6 or INC.
    const QByteArray senzaTesta = record({{9, "5"}, {14, "7"}, {20, "1"}});
    const QByteArray senzaTestaAltro = record({{9, "5"}, {14, "8"}, {20, "1"}});
    const QByteArray senzaMacchina = record({{9, "5"}, {14, "99"}, {20, "1"}});
    const QByteArray senzaLocale = record({{9, "77"}, {14, "7"}, {20, "1"}});
    macchina(21, 21, 2);
    // A change machine without a pending header needs a valid date for the one to be created, so
    // 31 February is an error here. Where a header is already pending, the same date is accepted.
    const QByteArray senzaData = record({{9, "5"}, {14, "21"}, {20, "1"}, {133, "31/02/2024"}});
    // Venue numbers of zero or below are passed over in silence. This record also names an unknown
    // board, and no entry appears for it either.
    const QByteArray localeZero = record({{9, "0"}, {14, "99"}, {20, "1"}});
    const QByteArray localeNegativo = record({{9, "-3"}, {14, "7"}, {20, "1"}});
    // Seven records plus the blank line at the start and the lone "x" at the end, which has no
    // line end, make 9.
    EXPECT_EQ(importa("\r\n" + senzaTesta + senzaTestaAltro + senzaMacchina + senzaLocale + localeZero +
                      localeNegativo + senzaData + "x"),
              9);
    EXPECT_EQ(righe(QStringLiteral("select count(*) from NoteIncassi")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(righe(QStringLiteral("select count(*) from NoteTeste")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(statoMacchina(7), QStringLiteral("2024-02-01 00:00:00|900|700|60|40|20"));
    EXPECT_EQ(
        log(),
        voceErrore(QStringLiteral("Nessuna testata INC6 in attesa per il locale L'7"), 3021, senzaTesta) +
            voceErrore(QStringLiteral("Nessuna testata INC in attesa per il locale L'7"), 3021,
                       senzaTestaAltro) +
            voceErrore(QStringLiteral("Apparecchio non trovato: idscheda 99"), 3021, senzaMacchina) +
            voceErrore(QStringLiteral("Locale non trovato: 77"), 3021, senzaLocale) +
            voceErrore(QStringLiteral("Data non valida: 31/02/2024"), 13, senzaData));
    // The last records failed, so this shows that a failure does not leave its transaction open.
    EXPECT_FALSE(app().prConn()->inTransaction());
}

TEST_F(FileDettagli, RecordJoinsThePendingHeaderOfItsDateElseTheEarliest) {
    macchina(7, 7, 6);
    const qint64 tre = testa(QStringLiteral("INC6"), QStringLiteral("03-03-2024"));
    const qint64 quattro = testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"));
    // A decoy of the right kind and date but of the other venue, and the newest of the three.
    testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"), QStringLiteral("L8"));
    auto campi = campiNewSlot();
    EXPECT_EQ(importa(record(campi)), 1);
    EXPECT_EQ(righe(QStringLiteral("select IdTesta from NoteIncassi")),
              QStringList{QString::number(quattro)});
    // A date without a header, an impossible date and a blank one all fall back to the header of 3
    // March, the earliest pending.
    for (const char* data : {"05/03/2024", "31/02/2024", ""}) {
        run(QStringLiteral("delete from NoteIncassi"));
        campi[133] = QString::fromLatin1(data);
        EXPECT_EQ(importa(record(campi)), 1);
        EXPECT_EQ(righe(QStringLiteral("select IdTesta from NoteIncassi")), QStringList{QString::number(tre)})
            << data;
    }
}

// The two machines have ID and board crossed: the record's 9 is a board, so it means the machine
// with ID 7. Taking 9 for an ID would change the wrong machine, and both would look plausible in
// the tables.
TEST_F(FileDettagli, MachineWhoseIdDiffersFromItsBoardIsTheOneMovedOnAndLoggedOnce) {
    macchina(7, 9, 6); // A
    macchina(9, 7, 6); // B
    const qint64 h = testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"));
    const qint64 accA = aperta(QStringLiteral("ACC"), 7, QStringLiteral("03-03-2024"));
    const qint64 accB = aperta(QStringLiteral("ACC"), 9, QStringLiteral("03-03-2024"));
    auto campi = campiNewSlot();
    campi[14] = QStringLiteral("9");
    EXPECT_EQ(importa(record(campi)), 1);
    EXPECT_EQ(
        righe(QStringLiteral("select LinkScheda, vecchiocontatorein, Datavecchiocontatore, Hopperold1 from "
                             "NoteIncassi where IdTesta = %1")
                  .arg(h)),
        QStringList{QStringLiteral("7|900|2024-02-01 00:00:00|")});
    // Meters and date move on, but without a product there are no hopper types, so the levels stay
    // as they were.
    EXPECT_EQ(statoMacchina(7), QStringLiteral("2024-03-04 00:00:00|10000|8000|60|40|20"));
    EXPECT_EQ(statoMacchina(9), QStringLiteral("2024-02-01 00:00:00|900|700|60|40|20"));
    EXPECT_EQ(chiusura(accA), QStringLiteral("-1|") + QString::number(h));
    EXPECT_EQ(chiusura(accB), QStringLiteral("0|0"));
    const QString voce = QStringLiteral("14/03/2024|18:30:05|%1|ID 7, idscheda 9\r\n")
                             .arg(QStringLiteral("Apparecchio con ID diverso da idscheda"), -45);
    EXPECT_EQ(log(), voce);
    // The same tick meets the machine again: logged once.
    EXPECT_EQ(importa(record(campi)), 1);
    EXPECT_EQ(log(), voce);
}

// Two machines alike but for one later row. The first moves on; the second was already collected
// after this date, so an old file must not set its meters back.
TEST_F(FileDettagli, MachineWithALaterRowKeepsItsStateAndTheRowItsOldStateEmpty) {
    macchina(7, 7, 6);
    prodotto(7, true, 0, 4, 5);
    macchina(8, 8, 6);
    prodotto(8, true, 0, 4, 5);
    const qint64 h = testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"));
    // An open advance of 5 March is enough to count as a later row for the record of 4 March.
    aperta(QStringLiteral("ACC"), 8, QStringLiteral("03-05-2024"));
    auto campi = campiNewSlot();
    campi[207] = QStringLiteral("0");
    auto altra = campi;
    altra[14] = QStringLiteral("8");
    EXPECT_EQ(importa(record(campi) + record(altra)), 2);
    // A cabinet whose hopper 1 type is 0: the old level undivided, the machine's level 0.
    EXPECT_EQ(
        righe(QStringLiteral("select LinkScheda, tipoh1, vecchiocontatorein, vecchiocontatoreout, "
                             "Datavecchiocontatore, Hopperold1, Hopperold2, Hopperold3 from NoteIncassi "
                             "where IdTesta = %1 order by LinkScheda")
                  .arg(h)),
        (QStringList{QStringLiteral("7|0|900|700|2024-02-01 00:00:00|60|10|4"),
                     QStringLiteral("8|0||||||")}));
    // 40 pieces x type 0 = 0 for hopper 1 and 30 x 4 = 120 for hopper 2.
    EXPECT_EQ(statoMacchina(7), QStringLiteral("2024-03-04 00:00:00|10000|8000|0|120|20"));
    EXPECT_EQ(statoMacchina(8), QStringLiteral("2024-02-01 00:00:00|900|700|60|40|20"));
}

// Three pending headers, with rows, without rows and with rows adding up to the pending mark
// itself, and one that is not pending.
TEST_F(FileDettagli, TotalsPassCompletesEveryPendingHeaderAndLeavesTheOthers) {
    macchina(7, 7, 6);
    const qint64 conRighe = testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"));
    const qint64 vuota = testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"), QStringLiteral("L8"));
    // The lower-case code is completed like the others.
    const qint64 menoUno = testa(QStringLiteral("inc"), QStringLiteral("03-02-2024"), QStringLiteral("L8"));
    run(QStringLiteral("update NoteTeste set IncassoTasse = null where id = %1").arg(menoUno));
    const qint64 chiusa = aperta(QStringLiteral("ACC"), 7, QStringLiteral("03-05-2024"));
    run(QStringLiteral("insert into NoteIncassi (IdTesta, ParzialeIn, ParzialeOut) values (%1, -1, -1)")
            .arg(menoUno));
    auto campi = campiNewSlot();
    campi[207] = QStringLiteral("0");
    EXPECT_EQ(importa(record(campi)), 1);

    completaTestate(*tick);
    // The headers file's advance kept when the rows give none.
    EXPECT_EQ(intestazione(conRighe),
              QStringLiteral("INC6|2024-03-04 00:00:00|L'7||Vosko|500|300|30|5|0|0|0|100|70|"
                             "70|69,5||0|0||"));
    // No rows: Null totals, no longer pending.
    EXPECT_EQ(intestazione(vuota), QStringLiteral("INC6|2024-03-04 00:00:00|L8||Vosko|||30|0|0|0|0|100|70|70|"
                                                  "69,5||0|0||"));
    // Sums of -1 and -1: still pending; IncassoTasse Null counts as the venue collecting the taxes.
    EXPECT_EQ(intestazione(menoUno),
              QStringLiteral("inc|2024-03-02 00:00:00|L8||Vosko|-1|-1|30|0|0|0|0|113|83|83|"
                             "82,5|||0||"));
    EXPECT_EQ(intestazione(chiusa).section(u'|', 5, 7), QStringLiteral("0|0|"));
    EXPECT_EQ(log(), QString());
}

// The first record would create the header, write its row and close the advance; the refused
// update of the machine must take all of that with it.
TEST_F(FileDettagli, RefusedMachineUpdateRollsTheWholeRecordBackAndTheNextIsImported) {
    macchina(21, 21, 2);
    macchina(22, 22, 2);
    const qint64 acc = aperta(QStringLiteral("ACC"), 21, QStringLiteral("03-01-2024"));
    rifiuta("update", "Apparecchi", QStringLiteral("new.ID = 21"));
    const QByteArray rifiutato =
        record({{9, "5"}, {14, "21"}, {20, "100"}, {133, "04/03/2024"}, {207, "250"}});
    EXPECT_EQ(importa(rifiutato + record({{9, "5"}, {14, "22"}, {20, "7"}, {133, "05/03/2024"}})), 2);
    // The second record made the venue's header: the first one's was rolled back with its row and closing.
    const QStringList teste =
        righe(QStringLiteral("select id, DataRegistrazione from NoteTeste where CodCausale = 'CAM'"));
    ASSERT_EQ(teste.size(), 1);
    // The date is the proof: had the first record's header survived, the second would have joined
    // it and the date would be 4 March.
    EXPECT_TRUE(teste.first().endsWith(u"2024-03-05 00:00:00")) << teste.first().toStdString();
    EXPECT_EQ(righe(QStringLiteral("select LinkScheda, parzialeIn from NoteIncassi where IdTesta = %1")
                        .arg(teste.first().section(u'|', 0, 0))),
              QStringList{QStringLiteral("22|7")});
    EXPECT_EQ(chiusura(acc), QStringLiteral("0|0"));
    EXPECT_EQ(statoMacchina(21), QStringLiteral("2024-02-01 00:00:00|900|700|60|40|20"));
    const QString voce = log();
    EXPECT_TRUE(voce.contains(u"rifiutata")) << voce.toStdString();
    // The log keeps the refused record whole, so it can be found in the file again.
    EXPECT_TRUE(voce.endsWith(QStringLiteral("->") + QString::fromLatin1(rifiutato))) << voce.toStdString();
    EXPECT_EQ(voce.count(u"Errore file DETTAGLI.S07"), 1);
    EXPECT_FALSE(app().prConn()->inTransaction());
}

// The refused header lies between two others, so the one after it shows that the pass goes on.
// Each header is its own unit: the refused one keeps -1 and -1 and has no postings, and can be
// taken up by a later pass.
TEST_F(FileDettagli, RefusedHeaderInTheTotalsPassStaysPendingAndTheOthersAreCompleted) {
    macchina(7, 7, 6);
    const qint64 prima = testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"));
    const qint64 rifiutata =
        testa(QStringLiteral("INC6"), QStringLiteral("03-04-2024"), QStringLiteral("L8"));
    const qint64 dopo = testa(QStringLiteral("INC"), QStringLiteral("03-04-2024"), QStringLiteral("L8"));
    rifiuta("update", "NoteTeste", QStringLiteral("new.id = ") + QString::number(rifiutata));
    completaTestate(*tick);
    // Completed without rows: both totals are Null, hence two empty texts.
    EXPECT_EQ(intestazione(prima).section(u'|', 5, 6), QStringLiteral("|"));
    EXPECT_EQ(intestazione(rifiutata).section(u'|', 5, 6), QStringLiteral("-1|-1"));
    EXPECT_EQ(intestazione(dopo).section(u'|', 5, 6), QStringLiteral("|"));
    EXPECT_EQ(linee(rifiutata), QStringList());
    EXPECT_EQ(linee(dopo), QStringList{QStringLiteral("Utile Incasso|0|100|Vosko")});
    const QString voce = log();
    EXPECT_TRUE(voce.contains(u"rifiutata")) << voce.toStdString();
    // In the totals pass there is no record to quote, so the entry ends with the table and the
    // header's id.
    EXPECT_TRUE(
        voce.endsWith(QStringLiteral("->NoteTeste ") + QString::number(rifiutata) + QStringLiteral("\r\n")))
        << voce.toStdString();
    EXPECT_FALSE(app().prConn()->inTransaction());
}

} // namespace
} // namespace tiv::collector
