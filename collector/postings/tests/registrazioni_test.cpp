// The journal postings of the terminal import on a company database: SQLite, and the test MariaDB in the
// MariaDB build of this program. Every call runs as the import runs it: inside a registration's transaction
// with the registration lock taken first.

#include "collector/postings/registrazioni.h"

#include "appobject/tests/appfixture.h"
#include "appobject/translator/traducisql.h"
#include "platform/sys/dates.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <chrono>
#include <future>
#include <thread>

// GoogleTest finds PrintTo by argument-dependent lookup, so the overload must stand in the
// namespace of QString itself, which these macros open when Qt is built inside one. Without it a
// failed comparison would print a string as a container of single characters instead of readable
// text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::collector {
namespace {

using app::test::AppTest;

// The clock's day, four days after the date of the headers, so that a line with its Data and
// iddata exchanged cannot pass for a right one.
const QDate Oggi(2024, 3, 14);
// The same day as the literal #03-10-2024# in testa(), which is written month first; the two must
// be changed together.
const QString DataTesta = QStringLiteral("2024-03-10 00:00:00");
// Must stay equal to the 'L7' that testa() writes into CodLocale, since the lines are expected to
// take the venue from their header.
const QString Locale = QStringLiteral("L7");

// The roles and their accounts, each its own.
const QList<std::pair<QString, QString>> Conti{
    {QStringLiteral("Cassa"), QStringLiteral("01.01.01")},
    {QStringLiteral("CassaMoneta"), QStringLiteral("01.01.02")},
    {QStringLiteral("CassaHopper"), QStringLiteral("01.01.03")},
    {QStringLiteral("CassaHopperCambiam"), QStringLiteral("01.01.04")},
    {QStringLiteral("CassaRefill"), QStringLiteral("01.01.05")},
    {QStringLiteral("CassaAcconti"), QStringLiteral("01.01.11")},
    {QStringLiteral("PrestitiALocale"), QStringLiteral("02.01.01")},
    {QStringLiteral("ResiduiIncassi"), QStringLiteral("02.01.02")},
    {QStringLiteral("ClientiContoFatture"), QStringLiteral("02.02.01")},
    {QStringLiteral("UtiliAltriApparecchi"), QStringLiteral("03.01.01")},
    {QStringLiteral("UtiliNewSlot"), QStringLiteral("03.01.02")},
    {QStringLiteral("ConcessionariPREU"), QStringLiteral("04.01.01")},
    {QStringLiteral("ConcessionariAAMS"), QStringLiteral("04.01.02")},
    {QStringLiteral("ConcessionariRETE"), QStringLiteral("04.01.03")},
    {QStringLiteral("ArrotondamentiPassivi"), QStringLiteral("05.01.01")},
    {QStringLiteral("ArrotondamentiAttivi"), QStringLiteral("05.01.02")},
    {QStringLiteral("Ammanchi"), QStringLiteral("05.02.01")},
    {QStringLiteral("Eccedenza"), QStringLiteral("05.02.02")}};

// A role that is not in Conti gives a null string, so a misspelt role shows up as an empty account
// field in the expected line rather than as an error.
QString conto(const QString& ruolo) {
    for (const auto& [r, c] : Conti)
        if (r == ruolo)
            return c;
    return {};
}

// A line as the tests read it: Riga|Data|CodLocale|CodConto|Descrizione|Dare|Avere|iddata|idOperatore.
QString linea(int riga, const QString& ruolo, const QString& descrizione, const char* dare, const char* avere,
              const QString& operatore = OperatoreVosko) {
    // The iddata field is Oggi at midnight although the clock stands at 18:30:05: the lines keep
    // the day and drop the time. Amounts are compared as text with a decimal comma and no trailing
    // zeros, so 0.30 is expected as "0,3" and 150 as "150". All the values go into one arg() call,
    // which fills the markers in a single pass.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|2024-03-14 00:00:00|%8")
        .arg(QString::number(riga), DataTesta, Locale, conto(ruolo), descrizione, QString::fromLatin1(dare),
             QString::fromLatin1(avere), operatore);
}

// Each test starts with the clock fixed, a logged-in company database, one association row that
// gives every role in Conti its own account, and an empty list of tick entries. Tests that need
// shared or missing accounts change that row themselves.
class PrimaNotaIncasso : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        sys::Clock::setFixed(QDateTime(Oggi, QTime(18, 30, 5)));
#ifdef TIV_REGISTRAZIONI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        // A fatal failure inside the login helper returns only from the helper; the wrapper makes
        // SetUp stop too, instead of running on without a connection.
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_registrazioni")));
#else
        login();
#endif
        // The postings with Chi::Utente write this user into idOperatore, and the expected advance
        // lines carry it as T, so it has to be set before anything is posted.
        app().setUser(UtenteCollettore);
        reg_.emplace(app(), &avvisi);
        // The engine reads one association row, so the table is emptied first: the row inserted
        // below must be the only one.
        run(QStringLiteral("delete from TabAssociazioneConti"));
        // Column names and values are gathered in step from Conti, so position n of one list
        // belongs to position n of the other: the column Cassa gets '01.01.01', CassaMoneta gets
        // '01.01.02'. A role added to Conti needs no change here, provided the table has its
        // column.
        QStringList colonne, valori;
        for (const auto& [ruolo, codice] : Conti) {
            colonne << ruolo;
            valori << u'\'' + codice + u'\'';
        }
        run(QStringLiteral("insert into TabAssociazioneConti (%1) values (%2)")
                .arg(colonne.join(u','), valori.join(u',')));
        // The tests later compare the message boxes with an empty or an exact list, so a box left
        // over from the set-up has to fail here.
        ASSERT_EQ(boxes.texts(), QStringList());
    }
    // The fixed time is held by sys::Clock and not by the fixture, so without the reset it would
    // still be in force for tests of other fixtures that run in the same process.
    void TearDown() override {
        sys::Clock::reset();
    }

    // Statements are written in the Access dialect, with #month-day-year# dates, and go through
    // the application object. ASSERT_TRUE leaves only this helper: after a failure the calling
    // test runs on, though it is already marked as failed.
    void run(const QString& statement) {
        ASSERT_TRUE(app().Execute(statement)) << boxes.texts().join(u'|').toStdString();
    }
    // Plain SQL on the company's connection (triggers, whose bodies hold ";").
    void diretto(const QString& statement) {
        // This way goes round Execute, so the text reaches the driver as it stands and must be in
        // the dialect of the database the build runs on.
        QSqlQuery q(app().prConn()->database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }

    // A header of the venue, dated DataTesta, with the amounts given ("Colonna" -> value as SQL text).
    qint64 testa(const QString& causale, const QList<std::pair<QString, QString>>& importi = {},
                 qint64 id = 0) {
        // These columns are always written, so a caller must not name them again in `importi`.
        // Amount columns that are not given are left to the table's defaults.
        QString colonne = QStringLiteral("CodCausale, DataRegistrazione, CodLocale, Descrizione, Chiuso");
        // A null QString becomes SQL null and an empty one would become '', which lets the tests
        // post a header that has no causal code at all.
        QString valori = (causale.isNull() ? QStringLiteral("null") : u'\'' + causale + u'\'') +
                         QStringLiteral(", #03-10-2024#, 'L7', 'Vosko', 0");
        // An id of 0 leaves the numbering to the database.
        if (id) {
            colonne += QStringLiteral(", id");
            valori += QStringLiteral(", ") + QString::number(id);
        }
        for (const auto& [c, v] : importi) {
            colonne += QStringLiteral(", ") + c;
            valori += QStringLiteral(", ") + v;
        }
        run(QStringLiteral("insert into NoteTeste (%1) values (%2)").arg(colonne, valori));
        // The highest id is the new header's only if no older header has a higher one, so an
        // explicit id has to be above those already in the table. toLongLong keeps ids that do not
        // fit in 32 bits.
        return valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
    }
    // `assegnazioni` is the SQL text of one or more assignments, separated by commas and with a
    // decimal point in the amounts. Columns it does not name keep their values, so successive
    // calls on one header add up.
    void cambia(qint64 id, const QString& assegnazioni) {
        run(QStringLiteral("update NoteTeste set %1 where id = %2").arg(assegnazioni).arg(id));
    }

    // The routine run as the import runs it: its own transaction, the registration lock first; rolled back
    // on a failure.
    Esito registra(const std::function<Esito()>& passo) {
        // The transaction has to be open before the lock is asked for, and the lock held before
        // `passo` reads anything; otherwise the amounts could be read while another registration
        // is still changing them.
        auto conn = app().prConn();
        conn->beginTransaction();
        giornale::Giornale g(app(), QStringLiteral("TivoraRadioSALA"));
        // When the lock is refused `passo` is not called at all, and the error made here sends the
        // call down the rollback branch like a failure of the routine itself.
        Esito esito =
            g.bloccaRegistrazioni() ? passo() : Esito{Error(err::Database, QStringLiteral("blocco"))};
        if (esito)
            conn->commit();
        else
            conn->rollback();
        // The outcome is returned after the commit or rollback, so a test can check both the error
        // and what the database holds once the transaction is over.
        return esito;
    }
    // For calls that must succeed. The failure text may read e.errore without a check because
    // GoogleTest evaluates it only when the assertion fails, and a false Esito is one that holds
    // an error.
    void posta(qint64 id) {
        const Esito e = registra([&] { return reg().AggiornaConteggiPrimaNota(id); });
        ASSERT_TRUE(e) << e.errore->description().toStdString();
    }
    void postaCam(qint64 id) {
        const Esito e = registra([&] { return reg().AggConteggiPrimaNotaCAM(id); });
        ASSERT_TRUE(e) << e.errore->description().toStdString();
    }

    // Ordering by id gives the order in which the lines were added, not the order of Riga. A
    // rewritten line keeps its place, while one that was deleted and added again moves to the end,
    // and several expectations rely on that.
    QStringList linee(qint64 id) {
        return righe(
            QStringLiteral("select Riga, Data, CodLocale, CodConto, Descrizione, Dare, Avere, iddata, "
                           "idOperatore from NoteRighe where IdTesta = %1 order by id")
                .arg(id));
    }
    // Every column of the lines, their ids included.
    QStringList tutto(qint64 id) {
        // Comparing all the columns tells a rewrite in place from a delete followed by an insert:
        // the second would leave the same amounts under new ids.
        return righe(QStringLiteral("select * from NoteRighe where IdTesta = %1 order by id").arg(id));
    }
    // Dare and Avere summed over the header's lines.
    QString saldo(qint64 id) {
        // The result is "Dare|Avere", such as "130|130" for a header in balance.
        const QStringList r =
            righe(QStringLiteral("select sum(Dare) as d, sum(Avere) as a from NoteRighe where IdTesta = %1")
                      .arg(id));
        return r.value(0);
    }

    // Declared before reg_, which keeps its address: members are destroyed in reverse order, so
    // the list outlives the object that writes to it.
    AvvisiTick avvisi;
    // RegistrazioniIncasso has no default constructor and needs the application object, so it is
    // built in SetUp; reg() may be called only after that.
    std::optional<RegistrazioniIncasso> reg_;
    RegistrazioniIncasso& reg() {
        return *reg_;
    }
};

const QString Cassa = QStringLiteral("Cassa");
const QString T = UtenteCollettore;

// With 150 the cash is credited and the refill account debited by the same amount. With -20 the
// two lines swap sides and hold 20, because a negative amount is written as a positive one on the
// opposite side.
TEST_F(PrimaNotaIncasso, RefillPostsTwoBalancedLinesAndFollowsTheAmount) {
    const qint64 id =
        testa(QStringLiteral("REF"), {{QStringLiteral("RefillNoleggiatore"), QStringLiteral("150")}});
    posta(id);
    EXPECT_EQ(linee(id), (QStringList{linea(1, Cassa, QStringLiteral("Refill Hopper"), "0", "150"),
                                      linea(1, QStringLiteral("CassaRefill"),
                                            QStringLiteral("Carico Hopper (Refill)"), "150", "0")}));
    // Taken before a second call on an unchanged header, which must leave every column as it was,
    // the ids included.
    const QStringList prima = tutto(id);
    posta(id);
    EXPECT_EQ(tutto(id), prima); // the same rows, the same ids

    cambia(id, QStringLiteral("RefillNoleggiatore = -20"));
    posta(id);
    EXPECT_EQ(linee(id), (QStringList{linea(1, Cassa, QStringLiteral("Refill Hopper"), "20", "0"),
                                      linea(1, QStringLiteral("CassaRefill"),
                                            QStringLiteral("Carico Hopper (Refill)"), "0", "20")}));
    // The first column of the row is its id: it is still the one from the first call, so the
    // change of sign rewrote the line and did not replace it.
    EXPECT_EQ(tutto(id).value(0).section(u'|', 0, 0), prima.value(0).section(u'|', 0, 0));

    // Null has to act as 0. Each round first puts the 150 back, so that there are two lines to
    // delete, and then posts twice: the first call deletes them, the second finds none and must
    // not add any for an amount of 0.
    for (const char* zero : {"0", "null"}) {
        cambia(id, QStringLiteral("RefillNoleggiatore = 150"));
        posta(id);
        ASSERT_EQ(linee(id).size(), 2);
        cambia(id, QStringLiteral("RefillNoleggiatore = ") + QLatin1String(zero));
        posta(id);
        EXPECT_EQ(linee(id), QStringList()) << zero;
        posta(id);
        EXPECT_EQ(linee(id), QStringList()) << zero;
    }
}

// The code selects the set as a whole text: "ref" and "Ref" give the refill set, while "REFX" and
// " REF" give none, so neither a prefix nor a trimmed text is matched. A code without a set is no
// failure, since posta() demands success; the header simply gets no lines. CAM is among these
// because its lines are posted by AggConteggiPrimaNotaCAM.
TEST_F(PrimaNotaIncasso, TheSetIsChosenByTheWholeCausalCodeWithoutCase) {
    // The descriptions of the lines each code's set leaves on one header.
    const QString refill = QStringLiteral("Refill Hopper|Carico Hopper (Refill)");
    const QString incasso = QStringLiteral("Incasso su locale");
    const QString newSlot = QStringLiteral("Incasso su locale|Acconto su incasso|Refill Gestore");
    const QString acconti = QStringLiteral("Acconto su incasso|Cassa acconto su incasso");
    const QList<std::pair<QString, QString>> casi{{QStringLiteral("ref"), refill},
                                                  {QStringLiteral("Ref"), refill},
                                                  {QStringLiteral("REF"), refill},
                                                  {QStringLiteral("inc"), incasso},
                                                  {QStringLiteral("Inc"), incasso},
                                                  {QStringLiteral("INC"), incasso},
                                                  {QStringLiteral("inc6"), newSlot},
                                                  {QStringLiteral("INC6"), newSlot},
                                                  {QStringLiteral("acc"), acconti},
                                                  {QStringLiteral("CAM"), {}},
                                                  {QStringLiteral("PRE"), {}},
                                                  {QStringLiteral("CP"), {}},
                                                  {QStringLiteral("REFX"), {}},
                                                  {QStringLiteral(" REF"), {}},
                                                  {QString(), {}}};
    for (const auto& [causale, descrizioni] : casi) {
        // Every header gets the same three amounts, so the descriptions differ only through the
        // set chosen. INC posts just the 10 collected; INC6 posts that, the advance of 10 and the
        // refill of 150; ACC has no loan line because AnticipoLocale is not given.
        const qint64 id = testa(causale, {{QStringLiteral("RefillNoleggiatore"), QStringLiteral("150")},
                                          {QStringLiteral("Acconto"), QStringLiteral("10")},
                                          {QStringLiteral("Riscosso"), QStringLiteral("10")}});
        posta(id);
        EXPECT_EQ(
            righe(QStringLiteral("select Descrizione from NoteRighe where IdTesta = %1 order by id").arg(id))
                .join(u'|'),
            descrizioni)
            << causale.toStdString();
    }
}

// The cash line is Acconto less AnticipoLocale: 100 - 30 = 70 on the debit side, which with the
// loan of 30 balances the 100 credited to the advances account.
TEST_F(PrimaNotaIncasso, AdvancesPostTheAdvanceTheCashAndTheLoanWithTheUser) {
    const qint64 id =
        testa(QStringLiteral("ACC"), {{QStringLiteral("Acconto"), QStringLiteral("100")},
                                      {QStringLiteral("AnticipoLocale"), QStringLiteral("30")}});
    posta(id);
    EXPECT_EQ(linee(id),
              (QStringList{linea(1, QStringLiteral("CassaAcconti"), QStringLiteral("Acconto su incasso"), "0",
                                 "100", T),
                           linea(1, Cassa, QStringLiteral("Cassa acconto su incasso"), "70", "0", T),
                           linea(1, QStringLiteral("PrestitiALocale"), QStringLiteral("Anticipo su incasso"),
                                 "30", "0", T)}));
    // Now the cash is 100 - 100 = 0, so its line is deleted and not kept with zeros.
    cambia(id, QStringLiteral("AnticipoLocale = 100"));
    posta(id);
    EXPECT_EQ(linee(id), (QStringList{linea(1, QStringLiteral("CassaAcconti"),
                                            QStringLiteral("Acconto su incasso"), "0", "100", T),
                                      linea(1, QStringLiteral("PrestitiALocale"),
                                            QStringLiteral("Anticipo su incasso"), "100", "0", T)}));
    // The cash becomes 100 - 130 = -30 and goes to the credit side. Its line was deleted by the
    // previous call, so it is added anew and comes last by id, at index 2. The debit is the loan
    // of 130; the credit is 100 + 30.
    cambia(id, QStringLiteral("AnticipoLocale = 130"));
    posta(id);
    EXPECT_EQ(linee(id).value(2), linea(1, Cassa, QStringLiteral("Cassa acconto su incasso"), "0", "30", T));
    EXPECT_EQ(saldo(id), QStringLiteral("130|130"));
}

// The step looks for a line by account, not by role. The cash posting adds the line with 150 in
// credit; the refill posting then finds that same line and rewrites it to 150 in debit. The
// amounts are not summed, and the description stays that of the posting that added the line.
TEST_F(PrimaNotaIncasso, TwoRolesOnOneAccountShareOneLine) {
    run(QStringLiteral("update TabAssociazioneConti set CassaRefill = '01.01.01'"));
    const qint64 id =
        testa(QStringLiteral("REF"), {{QStringLiteral("RefillNoleggiatore"), QStringLiteral("150")}});
    posta(id);
    EXPECT_EQ(linee(id), QStringList{linea(1, Cassa, QStringLiteral("Refill Hopper"), "150", "0")});
}

// The amount is set to 0 after the association row is gone: had the postings run, they would have
// deleted both lines, so finding them unchanged shows that the call stops before them. The call
// still counts as a success, and three calls leave one entry.
TEST_F(PrimaNotaIncasso, WithoutAssociationNoLineIsTouchedAndTheTickLogsItOnce) {
    const qint64 id =
        testa(QStringLiteral("REF"), {{QStringLiteral("RefillNoleggiatore"), QStringLiteral("150")}});
    posta(id);
    const QStringList prima = tutto(id);
    run(QStringLiteral("delete from TabAssociazioneConti"));
    cambia(id, QStringLiteral("RefillNoleggiatore = 0"));
    for (int n = 0; n < 3; ++n)
        posta(id);
    EXPECT_EQ(tutto(id), prima);
    EXPECT_EQ(avvisi.voci(), QStringList{QStringLiteral("Associazioni conti mancanti")});
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(PrimaNotaIncasso, ARoleWithoutAccountIsSkippedAndLoggedOncePerTick) {
    // Null and the empty string are both tried, since each must count as a role without an
    // account.
    run(QStringLiteral("update TabAssociazioneConti set Cassa = null, CassaRefill = ''"));
    const qint64 id =
        testa(QStringLiteral("REF"), {{QStringLiteral("RefillNoleggiatore"), QStringLiteral("150")}});
    // an earlier line without account is left alone
    run(QStringLiteral(
            "insert into NoteRighe (IdTesta, Riga, CodConto, Descrizione, Dare, Avere) values (%1, 1, "
            "'', 'vecchia', 5, 0)")
            .arg(id));
    // A search for the account '' would find the old line and rewrite it, so the role has to be
    // skipped before any line is looked for. Ten calls leave two entries, in the order of the
    // postings: Cassa first, then CassaRefill.
    for (int n = 0; n < 10; ++n)
        posta(id);
    EXPECT_EQ(
        righe(QStringLiteral("select CodConto, Descrizione, Dare from NoteRighe where IdTesta = %1").arg(id)),
        QStringList{QStringLiteral("|vecchia|5")});
    EXPECT_EQ(avvisi.voci(), (QStringList{QStringLiteral("Conto non associato: Cassa"),
                                          QStringLiteral("Conto non associato: CassaRefill")}));
    avvisi.svuota(); // the next tick logs them again
    posta(id);
    EXPECT_EQ(avvisi.voci().size(), 2);
}

// In the INC set the cash is written with Valore::Arrotondato, unlike the INC6 set, where the same
// posting keeps the amount as read.
TEST_F(PrimaNotaIncasso, CollectionPostsCashAndProfitRoundedToTheEvenCent) {
    const qint64 id =
        testa(QStringLiteral("INC"), {{QStringLiteral("Riscosso"), QStringLiteral("200")},
                                      {QStringLiteral("AttesaFatture"), QStringLiteral("0")},
                                      {QStringLiteral("UtileNoleggiatore"), QStringLiteral("80")}});
    posta(id);
    EXPECT_EQ(linee(id), (QStringList{linea(1, Cassa, QStringLiteral("Incasso su locale"), "200", "0"),
                                      linea(5, QStringLiteral("UtiliAltriApparecchi"),
                                            QStringLiteral("Utile Incasso"), "0", "80")}));
    // Halves go to the even cent: 10.125 gives 10.12 and 10.135 gives 10.14. The amount -15 moves
    // to the credit side. With 0.004 the line stays with zeros on both sides, because the test for
    // deletion looks at the amount as read, which is not 0, and only the written value is rounded.
    const QList<std::pair<const char*, const char*>> contanti{
        {"10.125", "10,12|0"}, {"10.135", "10,14|0"}, {"0.40", "0,4|0"}, {"-15", "0|15"}, {"0.004", "0|0"}};
    for (const auto& [riscosso, atteso] : contanti) {
        cambia(id, QStringLiteral("Riscosso = ") + QLatin1String(riscosso));
        posta(id);
        // The line is read by its account, so the check does not depend on the profit line, which
        // stays on the header through all the cases.
        EXPECT_EQ(
            valore(QStringLiteral("select Dare from NoteRighe where IdTesta = %1 and CodConto = '01.01.01'")
                       .arg(id)) +
                u'|' +
                valore(
                    QStringLiteral("select Avere from NoteRighe where IdTesta = %1 and CodConto = '01.01.01'")
                        .arg(id)),
            QLatin1String(atteso))
            << riscosso;
    }
}

TEST_F(PrimaNotaIncasso, AwaitingInvoicesAndBackKeepsTheHeaderBalanced) {
    // 80 collected: the operator's 80, or the whole 160 to divide less the venue's 80 on its invoice
    const qint64 id =
        testa(QStringLiteral("Inc"), {{QStringLiteral("Riscosso"), QStringLiteral("80")},
                                      {QStringLiteral("AttesaFatture"), QStringLiteral("0")},
                                      {QStringLiteral("UtileNoleggiatore"), QStringLiteral("80")},
                                      {QStringLiteral("TotDaDividere"), QStringLiteral("160")},
                                      {QStringLiteral("UtileLocale"), QStringLiteral("80")}});
    const QString cassa = linea(1, Cassa, QStringLiteral("Incasso su locale"), "80", "0");
    posta(id);
    EXPECT_EQ(saldo(id), QStringLiteral("80|80"));
    // While invoices are awaited the profit line is TotDaDividere, 160 in credit, and the
    // customers' line is UtileLocale, 80 in debit. Together with the 80 of cash the debit is 160
    // as well.
    cambia(id, QStringLiteral("AttesaFatture = -1"));
    posta(id);
    EXPECT_EQ(linee(id), (QStringList{cassa,
                                      linea(5, QStringLiteral("UtiliAltriApparecchi"),
                                            QStringLiteral("Utile Incasso"), "0", "160"),
                                      linea(5, QStringLiteral("ClientiContoFatture"),
                                            QStringLiteral("Clienti conto Fatture"), "80", "0")}));
    EXPECT_EQ(saldo(id), QStringLiteral("160|160"));
    // Going back must undo both changes: the customers' line is deleted and the existing profit
    // line is rewritten from 160 to UtileNoleggiatore, 80. Were the customers' line left in place,
    // the debit would be 160 against 80.
    cambia(id, QStringLiteral("AttesaFatture = 0"));
    posta(id);
    EXPECT_EQ(linee(id), (QStringList{cassa, linea(5, QStringLiteral("UtiliAltriApparecchi"),
                                                   QStringLiteral("Utile Incasso"), "0", "80")}));
    EXPECT_EQ(saldo(id), QStringLiteral("80|80"));
    // Null in AttesaFatture has to select the same postings as 0.
    cambia(id, QStringLiteral("AttesaFatture = null"));
    posta(id);
    EXPECT_EQ(saldo(id), QStringLiteral("80|80"));
}

// The rounding, loan and debt postings of both collection sets, call after call on one header.
TEST_F(PrimaNotaIncasso, RoundingLoanAndDebtFollowTheirSignsInBothCollectionSets) {
    // The steps are cumulative: each one changes only the columns it names, and the header keeps
    // the rest from the steps before. Reordering or removing a step therefore changes what the
    // later ones should expect.
    struct Passo {
        const char* assegnazioni;
        QStringList righe; // the lines of the rounding, loan and debt accounts, by id
    };
    const QString passivi = QStringLiteral("ArrotondamentiPassivi"),
                  attivi = QStringLiteral("ArrotondamentiAttivi");
    const QString prestito = QStringLiteral("PrestitiALocale"), residui = QStringLiteral("ResiduiIncassi");
    for (const QString& causale : {QStringLiteral("INC"), QStringLiteral("INC6")}) {
        // The sign of Arrotondamenti picks the account, and the line on the other one is deleted.
        // The debt is VarDebito less Rimanenza: 50 - 20 = 30 in credit, then with VarDebito null 0
        // - 20 = -20, so 20 in debit. The loan goes to debit when positive and to credit when
        // negative. The final -0.004 is not 0, so its line is added, but it rounds to zero on both
        // sides.
        const QList<Passo> passi{
            {"Arrotondamenti = 0.30",
             {linea(6, passivi, QStringLiteral("Arrotondamenti passivi"), "0,3", "0")}},
            {"Arrotondamenti = -0.20",
             {linea(6, attivi, QStringLiteral("Arrotondamenti attivi"), "0", "0,2")}},
            {"Arrotondamenti = 0.03",
             {linea(6, passivi, QStringLiteral("Arrotondamenti passivi"), "0,03", "0")}},
            {"Arrotondamenti = null", {}},
            {"VarDebito = 50, Rimanenza = 20",
             {linea(1, residui, QStringLiteral("Variazione Debito Incasso"), "0", "30")}},
            {"VarDebito = null, Rimanenza = 20",
             {linea(1, residui, QStringLiteral("Variazione Debito Incasso"), "20", "0")}},
            {"Rimanenza = 0, VarPrestito = -40",
             {linea(1, prestito, QStringLiteral("Variazione Prestito"), "0", "40")}},
            {"VarPrestito = 25", {linea(1, prestito, QStringLiteral("Variazione Prestito"), "25", "0")}},
            {"VarPrestito = 0, Arrotondamenti = -0.004",
             {linea(6, attivi, QStringLiteral("Arrotondamenti attivi"), "0", "0")}}};
        // The header starts without amounts and the steps touch only rounding, debt and loan, so
        // comparing all its lines also shows that no other posting of the set adds one.
        const qint64 id = testa(causale);
        for (const Passo& p : passi) {
            cambia(id, QLatin1String(p.assegnazioni));
            posta(id);
            EXPECT_EQ(linee(id), p.righe) << causale.toStdString() << ": " << p.assegnazioni;
        }
    }
}

// The advance is debited here, while an ACC header credits it to the same account. Only the cash
// is checked unrounded; PREU is rounded, 39.1234 giving 39.12, and is added at all because
// IncassoTasse is 1.
TEST_F(PrimaNotaIncasso, NewSlotCollectionPostsItsFourLinesWithTheAdvanceOfTheUser) {
    const qint64 id =
        testa(QStringLiteral("INC6"), {{QStringLiteral("Riscosso"), QStringLiteral("300")},
                                       {QStringLiteral("Acconto"), QStringLiteral("50")},
                                       {QStringLiteral("IncassoTasse"), QStringLiteral("1")},
                                       {QStringLiteral("TotPreu"), QStringLiteral("39.1234")},
                                       {QStringLiteral("UtileNoleggiatore"), QStringLiteral("120")}});
    posta(id);
    EXPECT_EQ(
        linee(id),
        (QStringList{
            linea(1, Cassa, QStringLiteral("Incasso su locale"), "300", "0"),
            linea(1, QStringLiteral("CassaAcconti"), QStringLiteral("Acconto su incasso"), "50", "0", T),
            linea(2, QStringLiteral("ConcessionariPREU"), QStringLiteral("PREU su incasso"), "0", "39,12"),
            linea(5, QStringLiteral("UtiliNewSlot"), QStringLiteral("Utile Newslot Incasso"), "0", "120")}));
    // the cash and the other lines as read, unrounded
    cambia(id, QStringLiteral("Riscosso = 0.4567, RefillNoleggiatore = 25, VariazioneHopper = -10"));
    posta(id);
    // The refill and hopper lines are new in this call, so they follow the four older ones by id,
    // at indexes 4 and 5, although their postings may run earlier in the set.
    const QStringList l = linee(id);
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l.at(0), linea(1, Cassa, QStringLiteral("Incasso su locale"), "0,4567", "0"));
    EXPECT_EQ(l.at(4), linea(1, QStringLiteral("CassaMoneta"), QStringLiteral("Refill Gestore"), "0", "25"));
    EXPECT_EQ(l.at(5),
              linea(1, QStringLiteral("CassaHopper"), QStringLiteral("Variazione Hopper"), "0", "10"));
    cambia(id, QStringLiteral("Riscosso = -0.45"));
    posta(id);
    EXPECT_EQ(linee(id).at(0), linea(1, Cassa, QStringLiteral("Incasso su locale"), "0", "0,45"));
    // With nothing collected the cash line is deleted and the other five stay.
    cambia(id, QStringLiteral("Riscosso = 0"));
    posta(id);
    EXPECT_EQ(linee(id).size(), 5);
}

// Two conditions work separately here: IncassoTasse decides only whether a missing tax line may be
// added, and the amount decides whether a line that exists is rewritten or deleted.
TEST_F(PrimaNotaIncasso, TaxLinesAreAddedOnlyWhenTheVenueCollectsTaxesButAlwaysRewritten) {
    const qint64 id = testa(QStringLiteral("INC6"), {{QStringLiteral("IncassoTasse"), QStringLiteral("0")},
                                                     {QStringLiteral("TotPreu"), QStringLiteral("30")},
                                                     {QStringLiteral("TotAAMS"), QStringLiteral("0.004")},
                                                     {QStringLiteral("TotRETE"), QStringLiteral("2")}});
    posta(id);
    EXPECT_EQ(linee(id), QStringList());
    cambia(id, QStringLiteral("IncassoTasse = null"));
    posta(id);
    EXPECT_EQ(linee(id), QStringList());
    // The totals have been on the header from the start; only now that IncassoTasse is 1 are their
    // lines added.
    cambia(id, QStringLiteral("IncassoTasse = 1"));
    posta(id);
    EXPECT_EQ(
        linee(id),
        (QStringList{
            linea(2, QStringLiteral("ConcessionariPREU"), QStringLiteral("PREU su incasso"), "0", "30"),
            // not 0, so posted; rounded, so 0,00
            linea(3, QStringLiteral("ConcessionariAAMS"), QStringLiteral("AAMS su incasso"), "0", "0"),
            linea(4, QStringLiteral("ConcessionariRETE"), QStringLiteral("RETE su incasso"), "0", "2")}));
    // With IncassoTasse back at 0 the PREU line still follows its total from 30 to 40, and the
    // RETE line is deleted because its total is 0. The AAMS line stays with zeros, since its 0.004
    // is unchanged and is not 0.
    cambia(id, QStringLiteral("IncassoTasse = 0, TotPreu = 40, TotRETE = 0"));
    posta(id);
    EXPECT_EQ(linee(id), (QStringList{linea(2, QStringLiteral("ConcessionariPREU"),
                                            QStringLiteral("PREU su incasso"), "0", "40"),
                                      linea(3, QStringLiteral("ConcessionariAAMS"),
                                            QStringLiteral("AAMS su incasso"), "0", "0")}));
}

// The last posting on an account decides its line. The cash posting writes 300 in debit, then the
// refill posting rewrites the same line to 25 in credit, keeping the first description.
TEST_F(PrimaNotaIncasso, CashAndCoinCashOnOneAccountEndWithTheRefillPosting) {
    run(QStringLiteral("update TabAssociazioneConti set CassaMoneta = '01.01.01'"));
    const qint64 id =
        testa(QStringLiteral("INC6"), {{QStringLiteral("Riscosso"), QStringLiteral("300")},
                                       {QStringLiteral("RefillNoleggiatore"), QStringLiteral("25")}});
    posta(id);
    EXPECT_EQ(linee(id), QStringList{linea(1, Cassa, QStringLiteral("Incasso su locale"), "0", "25")});
    // The cash posting writes its 300 again, and the refill posting, now 0, then deletes that
    // line, so the header ends with no lines.
    cambia(id, QStringLiteral("RefillNoleggiatore = 0"));
    posta(id);
    EXPECT_EQ(linee(id), QStringList());
}

// The change-machine header: its machine rows give the cash, the hoppers and the shortfall.
class RegistrazioniCambiamonete : public PrimaNotaIncasso {
protected:
    // Adds one machine row and may be called several times for the same header. `colonne` and
    // `valori` are comma-separated SQL texts that must match in number and order.
    void macchina(qint64 id, const QString& colonne, const QString& valori) {
        run(QStringLiteral("insert into NoteIncassi (IdTesta, LinkScheda, %1) values (%2, 9, %3)")
                .arg(colonne)
                .arg(id)
                .arg(valori));
    }
    // The lower-case "vosko" of the change-machine lines, which differs from OperatoreVosko by its
    // first letter. The comparison regards case, so a line written with the other operator fails.
    const QString v = OperatoreCambiamonete;
};

// A negative Ammanchi is a shortfall and goes to debit; a positive one is a surplus and goes to
// credit on the Eccedenza account. When the sign changes, the line of the former side has to be
// deleted, so that the header holds at most one of the two.
TEST_F(RegistrazioniCambiamonete, TheShortfallKeepsTheHallsSignAndOneOfItsTwoLines) {
    const qint64 id = testa(QStringLiteral("CAM"));
    macchina(id, QStringLiteral("Ammanchi"), QStringLiteral("-2.50"));
    postaCam(id);
    EXPECT_EQ(linee(id), QStringList{linea(6, QStringLiteral("Ammanchi"),
                                           QStringLiteral("Ammanchi cambiamonete"), "2,5", "0", v)});
    run(QStringLiteral("update NoteIncassi set Ammanchi = 1 where IdTesta = %1").arg(id));
    postaCam(id);
    EXPECT_EQ(linee(id),
              QStringList{linea(6, QStringLiteral("Eccedenza"), QStringLiteral("Eccedenza"), "0", "1", v)});
    // Unlike the collection sets, which keep a line with zeros for -0.004, this total leaves no
    // line when it rounds to 0.
    run(QStringLiteral("update NoteIncassi set Ammanchi = -0.004 where IdTesta = %1").arg(id));
    postaCam(id);
    EXPECT_EQ(linee(id), QStringList());
    // two machines: the sum counts
    macchina(id, QStringLiteral("Ammanchi"), QStringLiteral("-1.004"));
    // The three rows give -0.004 - 1.004 + 0 = -1.008, written as 1.01. Rounding each row first
    // would give 1.00, so the expected value also fixes the order: sum first, then round. The null
    // row must not turn the whole sum into null.
    macchina(id, QStringLiteral("Ammanchi"), QStringLiteral("null"));
    postaCam(id);
    EXPECT_EQ(linee(id), QStringList{linea(6, QStringLiteral("Ammanchi"),
                                           QStringLiteral("Ammanchi cambiamonete"), "1,01", "0", v)});
}

TEST_F(RegistrazioniCambiamonete, CashMovementAndHopperVariationOfTheMachines) {
    const qint64 id = testa(QStringLiteral("CAM"));
    // The cash is what was withdrawn less what was added, over all the rows: 20 - (50 + 100) =
    // -130, so 130 in credit. The hopper figure is Cassetto less LivelloH3: 40 - 55 = -15, so 15
    // in credit.
    macchina(id, QStringLiteral("MonetaAggiunta, BanconoteAggiunte, Cassetto, LivelloH3"),
             QStringLiteral("50, 100, 40, 55"));
    macchina(id, QStringLiteral("MonetaRitirata"), QStringLiteral("20"));
    macchina(id, QStringLiteral("Ammanchi"), QStringLiteral("null")); // all Null: 0 to every total
    postaCam(id);
    EXPECT_EQ(linee(id),
              (QStringList{linea(1, Cassa, QStringLiteral("Variazione cambiamonete"), "0", "130", v),
                           linea(1, QStringLiteral("CassaHopperCambiam"),
                                 QStringLiteral("Variazione Hopper Cambiamonete"), "0", "15", v)}));
    // the opposite movements; a half cent of the hoppers goes to the even cent
    run(QStringLiteral("delete from NoteIncassi where IdTesta = %1").arg(id));
    // The signs are reversed: 50 + 80 = 130 in debit, and 55.125 - 0 rounds to the even cent,
    // 55.12, also in debit.
    macchina(id, QStringLiteral("MonetaRitirata, BanconoteRitirate, Cassetto, LivelloH3"),
             QStringLiteral("50, 80, 55.125, 0"));
    postaCam(id);
    EXPECT_EQ(linee(id),
              (QStringList{linea(1, Cassa, QStringLiteral("Variazione cambiamonete"), "130", "0", v),
                           linea(1, QStringLiteral("CassaHopperCambiam"),
                                 QStringLiteral("Variazione Hopper Cambiamonete"), "55,12", "0", v)}));
    // the machine rows gone: every line of the set deleted
    run(QStringLiteral("update NoteIncassi set Ammanchi = -3 where IdTesta = %1").arg(id));
    // The shortfall adds the third line. The surplus line, which the set would not leave beside
    // it, is put in by hand below, so that each of the four accounts has a line to delete when the
    // totals over no rows count as 0.
    postaCam(id);
    ASSERT_EQ(linee(id).size(), 3);
    run(QStringLiteral("delete from NoteIncassi where IdTesta = %1").arg(id));
    run(QStringLiteral("insert into NoteRighe (IdTesta, Riga, CodConto, Descrizione, Dare) values (%1, 6, "
                       "'05.02.02', 'Eccedenza', 4)")
            .arg(id));
    postaCam(id);
    EXPECT_EQ(linee(id), QStringList());
}

// Each set, called twice on an unchanged header: the same rows with the same ids, no negative amount.
TEST_F(RegistrazioniCambiamonete, EverySetConvergesAndWritesNoNegativeAmount) {
    // The amounts mix signs, half cents such as -12.345 and 0.015, and a negative TotDaDividere,
    // so that many postings have to change side. All the headers get the same amounts and the same
    // machine row, and each routine uses what its own set needs.
    const QString tutti = QStringLiteral(
        "Riscosso = -12.345, Acconto = 7, AnticipoLocale = 9.5, RefillNoleggiatore = -3, VariazioneHopper = "
        "4, "
        "TotPreu = -1.005, TotAAMS = 2, TotRETE = 3, IncassoTasse = 1, UtileNoleggiatore = -8, VarDebito = "
        "1, "
        "Rimanenza = 6, VarPrestito = -2, Arrotondamenti = 0.015, AttesaFatture = -1, TotDaDividere = -5, "
        "UtileLocale = 4");
    for (const QString& causale : {QStringLiteral("REF"), QStringLiteral("ACC"), QStringLiteral("INC"),
                                   QStringLiteral("INC6"), QStringLiteral("CAM")}) {
        const qint64 id = testa(causale);
        cambia(id, tutti);
        macchina(id, QStringLiteral("Ammanchi, MonetaRitirata, Cassetto, LivelloH3"),
                 QStringLiteral("0.333, 12, 1, 3.5"));
        const bool cam = causale == QStringLiteral("CAM");
        cam ? postaCam(id) : posta(id);
        const QStringList prima = tutto(id);
        // Without this check a set that posts nothing would pass, since two empty lists are equal.
        EXPECT_FALSE(prima.isEmpty()) << causale.toStdString();
        cam ? postaCam(id) : posta(id);
        EXPECT_EQ(tutto(id), prima) << causale.toStdString();
        // A sign must end up as the choice of side: the -12.345 collected has to be an amount in
        // credit and not a negative debit.
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe where IdTesta = %1 and (Dare < 0 or "
                                        "Avere < 0)")
                             .arg(id)),
                  QStringLiteral("0"))
            << causale.toStdString();
    }
}

TEST_F(PrimaNotaIncasso, AHeaderIdAboveThirtyTwoBitsPosts) {
    // An id cut to 32 bits would become 5000000000 - 4294967296 = 705032704, and the lines would
    // hang on another header or on none.
    const qint64 id =
        testa(QStringLiteral("REF"), {{QStringLiteral("RefillNoleggiatore"), QStringLiteral("5")}},
              qint64(5000000000));
    ASSERT_EQ(id, qint64(5000000000));
    posta(id);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe where IdTesta = 5000000000")),
              QStringLiteral("2"));
}

// A write refused at each step of a new-slot collection inside its record's transaction: the rollback leaves
// the header's lines as they were before the call.
TEST_F(PrimaNotaIncasso, ARefusedLineLeavesTheHeaderAsItWasAtEveryStep) {
    // The amounts give every posting used here a line of its own: ten that stay, and the rounding
    // gain, which the next call replaces with a loss. That makes eleven lines.
    const qint64 id =
        testa(QStringLiteral("INC6"), {{QStringLiteral("Riscosso"), QStringLiteral("300")},
                                       {QStringLiteral("Acconto"), QStringLiteral("50")},
                                       {QStringLiteral("VarDebito"), QStringLiteral("20")},
                                       {QStringLiteral("RefillNoleggiatore"), QStringLiteral("5")},
                                       {QStringLiteral("VariazioneHopper"), QStringLiteral("6")},
                                       {QStringLiteral("IncassoTasse"), QStringLiteral("1")},
                                       {QStringLiteral("TotPreu"), QStringLiteral("7")},
                                       {QStringLiteral("TotAAMS"), QStringLiteral("8")},
                                       {QStringLiteral("TotRETE"), QStringLiteral("9")},
                                       {QStringLiteral("UtileNoleggiatore"), QStringLiteral("120")},
                                       {QStringLiteral("Arrotondamenti"), QStringLiteral("-0.2")},
                                       {QStringLiteral("VarPrestito"), QStringLiteral("10")}});
    posta(id);
    ASSERT_EQ(linee(id).size(), 11);
    // every step of the next call writes: ten rewrites, the loss added, the gain deleted
    cambia(id, QStringLiteral("Riscosso = 301, Acconto = 51, VarDebito = 21, RefillNoleggiatore = 6, "
                              "VariazioneHopper = 7, TotPreu = 8, TotAAMS = 9, TotRETE = 10, "
                              "UtileNoleggiatore = 121, Arrotondamenti = 0.2, VarPrestito = 11"));
    diretto(QStringLiteral("create table conteggio (n integer, limite integer)"));
    // A limit of 0 refuses nothing, because the triggers raise the counter before they compare it.
    diretto(QStringLiteral("insert into conteggio (n, limite) values (0, 0)"));
    for (const char* evento : {"insert", "update", "delete"}) {
#ifdef TIV_REGISTRAZIONI_SU_MARIADB
        // The trigger counts the write first and then refuses it when the count has reached the
        // limit, so limit n stops exactly the nth write of a call. The marker %1 stands twice and
        // both are filled by the one arg(): the trigger's name and its event.
        diretto(QStringLiteral("create trigger rifiuta_%1 before %1 on NoteRighe for each row begin update "
                               "conteggio set n = n + 1; if (select n from conteggio) = (select limite from "
                               "conteggio) then signal sqlstate '45000' set message_text = 'riga rifiutata'; "
                               "end if; end")
                    .arg(QLatin1String(evento)));
#else
        diretto(QStringLiteral(
                    "create trigger rifiuta_%1 before %1 on NoteRighe begin update conteggio set n = n "
                    "+ 1; select raise(abort, 'riga rifiutata') where (select n from conteggio) = "
                    "(select limite from conteggio); end")
                    .arg(QLatin1String(evento)));
#endif
    }
    const QStringList prima = tutto(id);
    // Twelve rounds for the twelve writes of the call: ten rewrites, one insert and one delete. A
    // posting added to or taken from the INC6 set that writes with these amounts changes this
    // count, the limit below and the expected totals.
    for (int n = 1; n <= 12; ++n) {
        diretto(QStringLiteral("update conteggio set n = 0, limite = %1").arg(n));
        boxes.clear();
        const Esito e = registra([&] { return reg().AggiornaConteggiPrimaNota(id); });
        ASSERT_FALSE(e) << n;
        EXPECT_TRUE(e.errore->description().contains(QStringLiteral("riga rifiutata")))
            << n << ": " << e.errore->description().toStdString();
        // The earlier writes of the call succeeded inside the transaction; only the rollback in
        // registra() takes them back, and the ids must be the old ones too.
        EXPECT_EQ(tutto(id), prima) << n;
    }
    // The limit is one above the number of writes, so this call passes. The counter then reads 12,
    // which proves that the loop above has refused every write and not just some of them.
    diretto(QStringLiteral("update conteggio set n = 0, limite = 13"));
    posta(id);
    EXPECT_EQ(valore(QStringLiteral("select n from conteggio")), QStringLiteral("12"));
    // Debit: 301 + 51 + 7 + 11 + 0.2 = 370.2. Credit: 21 + 6 + 8 + 9 + 10 + 121 = 175. The amounts
    // are chosen to make each step write, not to balance.
    EXPECT_EQ(saldo(id), QStringLiteral("370,2|175"));
    EXPECT_EQ(linee(id).size(), 11);
}

// Another collector posting into the same company through its own connection: the call waits for its
// registration lock and then totals what it committed, never what stood before.
TEST_F(PrimaNotaIncasso, ACallWaitsForAnotherConnectionsRegistrationAndPostsWhatItCommitted) {
    const qint64 id =
        testa(QStringLiteral("REF"), {{QStringLiteral("RefillNoleggiatore"), QStringLiteral("150")}});
    posta(id);
    std::promise<void> bloccato;
    // The connection string is copied on the test's thread and the connection opened inside the
    // new one, because a Qt database connection may be used only from the thread that created it.
    std::thread altro([cs = app().prConn()->connectionString(), id, &bloccato] {
        data::Connection c(cs);
        c.open();
        c.beginTransaction();
        c.execute(giornale::sql::bloccaRegistrazioni(c.dialect()));
        c.execute(QStringLiteral("update NoteTeste set RefillNoleggiatore = 200 where id = %1").arg(id));
        // Signalled after the lock and the update but before the commit, so that the test's call
        // surely starts while the other registration is still open.
        bloccato.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        c.commit();
    });
    bloccato.get_future().wait();
    QElapsedTimer orologio;
    // The other thread holds its lock for 600 ms from about this moment; the check below asks for
    // only 300, which leaves room for delays in scheduling the two threads.
    orologio.start();
    posta(id);
    const qint64 attesa = orologio.elapsed();
    // Joined before the checks: destroying a std::thread that can still be joined ends the whole
    // program.
    altro.join();
    EXPECT_GE(attesa, 300) << "the call waited for the other registration's lock";
    EXPECT_EQ(linee(id), (QStringList{linea(1, Cassa, QStringLiteral("Refill Hopper"), "0", "200"),
                                      linea(1, QStringLiteral("CassaRefill"),
                                            QStringLiteral("Carico Hopper (Refill)"), "200", "0")}));
}

// A query the object cannot run: its own box, and its error handed back to the caller.
TEST_F(PrimaNotaIncasso, AFailingQueryGivesItsErrorBack) {
    const qint64 id =
        testa(QStringLiteral("REF"), {{QStringLiteral("RefillNoleggiatore"), QStringLiteral("150")}});
    // Dropped outside the registration's transaction, so the rollback of the failed call does not
    // bring the table back.
    diretto(QStringLiteral("drop table TabAssociazioneConti"));
    const Esito e = registra([&] { return reg().AggiornaConteggiPrimaNota(id); });
    ASSERT_FALSE(e);
    // Exactly one box, whose text equals the error returned: the routine hands on the failure it
    // was given and shows no second message of its own.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(e.errore->description(), boxes.texts().at(0));
    EXPECT_TRUE(
        e.errore->description().startsWith(QStringLiteral("Errore nella funzione TivoraApplicazione.")))
        << e.errore->description().toStdString();
    EXPECT_EQ(linee(id), QStringList());
}

// The closing of a machine's advances and refills.
class ChiusuraAccontiRefill : public PrimaNotaIncasso {
protected:
    // A machine row under a header of the code, dated that day: its id.
    qint64 riga(const QString& causale, const char* data, qint64 scheda = 70000, int chiuso = 0,
                qint64 idChiusura = 0) {
        // Every row gets its own header because the causal code stands on the header, while
        // machine, date and closing stand on the row. The header always has the date DataTesta, so
        // only DataIncasso can make the difference between the rows in these tests.
        const qint64 t = testa(causale);
        run(QStringLiteral(
                "insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, Chiuso, IdChiusura) values "
                "(%1, %2, %3, %4, %5)")
                .arg(t)
                .arg(scheda)
                .arg(QLatin1String(data))
                .arg(chiuso)
                .arg(idChiusura));
        return valore(QStringLiteral("select max(id) from NoteIncassi")).toLongLong();
    }
    // Gives "Chiuso/IdChiusura": "0/0" is an open row, "-1/77" one closed by header 77.
    QString stato(qint64 riga) {
        return valore(QStringLiteral("select Chiuso from NoteIncassi where id = %1").arg(riga)) + u'/' +
               righe(QStringLiteral("select IdChiusura from NoteIncassi where id = %1").arg(riga)).value(0);
    }
};

TEST_F(ChiusuraAccontiRefill, TheStatementTextsForAnAccessFileAndForSqlServer) {
    // With 3 March day and month cannot be told apart; the second text, where 12 November 2023
    // becomes #11-12-2023#, shows that the month comes first. It also shows a closing id above 32
    // bits written out in full.
    EXPECT_EQ(
        testoChiusura(7, QDate(2024, 3, 3), 42, QStringLiteral("ACC")),
        QStringLiteral("UPDATE NoteIncassi INNER JOIN NoteTeste ON NoteIncassi.IdTesta = NoteTeste.id SET "
                       "NoteIncassi.Chiuso = -1, NoteIncassi.IdChiusura = 42  WHERE "
                       "(((NoteIncassi.LinkScheda)=7) AND ((NoteIncassi.Chiuso)=0) AND "
                       "((NoteIncassi.DataIncasso)<#03-03-2024#) AND ((NoteTeste.CodCausale)='ACC'));"));
    EXPECT_EQ(
        testoChiusura(70000, QDate(2023, 11, 12), 5000000000, QStringLiteral("REF")),
        QStringLiteral("UPDATE NoteIncassi INNER JOIN NoteTeste ON NoteIncassi.IdTesta = NoteTeste.id SET "
                       "NoteIncassi.Chiuso = -1, NoteIncassi.IdChiusura = 5000000000  WHERE "
                       "(((NoteIncassi.LinkScheda)=70000) AND ((NoteIncassi.Chiuso)=0) AND "
                       "((NoteIncassi.DataIncasso)<#11-12-2023#) AND ((NoteTeste.CodCausale)='REF'));"));
    // SQL Server takes no join before SET, so the translator moves the join into a FROM clause,
    // and the columns after SET lose their table name. The text is compared to the letter, with
    // its spacing and the form in which the translator writes the day.
    EXPECT_EQ(
        traduci::TraduciSql(testoChiusura(7, QDate(2024, 3, 3), 42, QStringLiteral("ACC")),
                            data::Dialect::SqlServer),
        QStringLiteral("UPDATE NoteIncassi SET Chiuso = -1, IdChiusura = 42 FROM NoteIncassi INNER JOIN "
                       "NoteTeste ON NoteIncassi.IdTesta = NoteTeste.id WHERE (((NoteIncassi.LinkScheda)=7) "
                       "AND ((NoteIncassi.Chiuso)=0) AND ((NoteIncassi.DataIncasso)< "
                       "CONVERT(DATETIME,'2024-03-3 00:00:00', 102) ) AND ((NoteTeste.CodCausale)='ACC'))"));
}

TEST_F(ChiusuraAccontiRefill, OpenRowsOfTheCodeBeforeTheDayAreClosedByTheCollection) {
    // One row for each part of the where clause: the day before, the day itself, another machine,
    // another causal code, and a row already closed by header 11. Only the first may change. The
    // day itself stays open because the comparison is strictly "before".
    const qint64 ieri = riga(QStringLiteral("ACC"), "#03-02-2024#");
    const qint64 oggi = riga(QStringLiteral("ACC"), "#03-03-2024#");
    const qint64 altra = riga(QStringLiteral("ACC"), "#03-02-2024#", 70001);
    const qint64 refill = riga(QStringLiteral("REF"), "#03-01-2024#");
    const qint64 gia = riga(QStringLiteral("ACC"), "#02-01-2024#", 70000, -1, 11);
    const qint64 collezione = qint64(5000000000);
    auto chiudiAcconti = [&] {
        const Esito e = registra([&] {
            return reg().ChiudiAcconti(70000, QDateTime(QDate(2024, 3, 3), QTime(0, 0)), collezione);
        });
        ASSERT_TRUE(e) << e.errore->description().toStdString();
    };
    chiudiAcconti();
    EXPECT_EQ(stato(ieri), QStringLiteral("-1/5000000000"));
    EXPECT_EQ(stato(oggi), QStringLiteral("0/0"));
    EXPECT_EQ(stato(altra), QStringLiteral("0/0"));
    EXPECT_EQ(stato(refill), QStringLiteral("0/0"));
    EXPECT_EQ(stato(gia), QStringLiteral("-1/11"));
    chiudiAcconti(); // again: nothing more
    EXPECT_EQ(stato(ieri), QStringLiteral("-1/5000000000"));
    EXPECT_EQ(stato(oggi), QStringLiteral("0/0"));

    // the refills, with the arguments as a record gives them
    const Esito e = registra([&] {
        // Machine and date come as text here and as a number and a QDateTime above; both forms
        // must build the same kind of statement. The refill row, dated 1 March, is closed, while
        // the ACC rows keep their state because the code is REF this time.
        return reg().ChiudiRefill(QStringLiteral("70000"), QStringLiteral("2024-03-03 00:00:00"), 77);
    });
    ASSERT_TRUE(e) << e.errore->description().toStdString();
    EXPECT_EQ(stato(refill), QStringLiteral("-1/77"));
    EXPECT_EQ(stato(oggi), QStringLiteral("0/0"));
    EXPECT_EQ(stato(ieri), QStringLiteral("-1/5000000000"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(ChiusuraAccontiRefill, AnEmptyArgumentBuildsNoStatement) {
    const qint64 ieri = riga(QStringLiteral("ACC"), "#03-02-2024#");
    const QVariant giorno = QDate(2024, 3, 3);
    // Each case spoils one argument and leaves the other two valid, so a failure can come only
    // from that one. The last is not a whole number: put into the statement as it stands, it would
    // change the meaning of the where clause.
    const QList<std::array<QVariant, 3>> casi{{QVariant(), giorno, 5},
                                              {QString(), giorno, 5},
                                              {70000, QVariant(), 5},
                                              {70000, QString(), 5},
                                              {70000, QStringLiteral("domani"), 5},
                                              {70000, giorno, QVariant()},
                                              {70000, giorno, QString()},
                                              {QStringLiteral("1) or (1=1"), giorno, 5}};
    for (const auto& c : casi) {
        // Called without registra(): the arguments are checked before any statement is built, so
        // neither a transaction nor the lock is needed.
        EXPECT_FALSE(reg().ChiudiAcconti(c[0], c[1], c[2]));
        EXPECT_FALSE(reg().ChiudiRefill(c[0], c[1], c[2]));
    }
    // This row would match a closing of machine 70000 before 3 March, so it would show any
    // statement that had run in spite of the failure.
    EXPECT_EQ(stato(ieri), QStringLiteral("0/0"));
    EXPECT_EQ(boxes.texts(), QStringList()); // nothing reached Execute
}

} // namespace
} // namespace tiv::collector
