// The recordset and statement members on the SQLite databases of an installation.

#include "appobject/tests/appfixture.h"

#include "platform/com/dispatch.h"
#include "platform/sys/error.h"

#include <QCoreApplication>
#include <functional>

namespace tiv::app::test {
namespace {

// Runs the recordset and statement members of the application object against the databases of an
// installation and checks their results, their error boxes and the rows they leave behind. The
// fixture opens the company "base" as Administrator, so a test starts with an open company and no
// box shown. Two tables of members each drive one loop that calls a member directly and late-bound
// by name, then makes it fail on a missing table. The other tests each follow one behaviour:
// rewriting of the command text, batch updates and asynchronous fetching. They prepare and inspect
// data with sql() and sqlValue(), which take the database file by path.
class Dati : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        lay();
        // The query for OpenRecordSetPersonalizzazioni selects from this table, so it must exist
        // before the members run.
        sql(inst(), QStringLiteral("pers/Personalizzazioni.mdb"),
            QStringLiteral("create table estensioni (codice text)"));
        connect();
        app().setUser(QStringLiteral("Administrator"));
        ASSERT_TRUE(app().ApriDitta(QStringLiteral("base")));
        // Some tests end by comparing the boxes with an empty list without clearing them first, so
        // a message left over from the login has to stop the test here.
        ASSERT_EQ(boxes.texts(), QStringList());
    }
};

// One row of the member table. The message name is kept apart from the member name because they
// can differ: OpenRecordSetAsync, for one, reports its errors as OpenRecordset.
struct RecordsetMember {
    const char* member;
    std::function<RecordsetPtr(ApplicazioneInterface&, const QString&)> open;
    QString query; // one that runs on the member's database
    // Whether the member passes its text through the translator; the test decides what to expect
    // of Conditional by this flag.
    bool translated;
    QString message; // the member as its message names it
};

// An Access conditional runs only once the translator has put "," between its parts.
const QString Conditional = QStringLiteral("select iif(1>0;1;0;) as x;");

TEST_F(Dati, RecordsetMembers) {
    const TitoloDellaShell shell; // the boxes carry the library's name all the same
    using A = ApplicazioneInterface;
    // A new recordset member needs a query that succeeds on its own database, since the first half
    // of the loop expects no box at all.
    const QList<RecordsetMember> members{
        {"OpenRecordSet", [](A& a, const QString& q) { return a.OpenRecordSet(q); },
         QStringLiteral("select * from Operatori"), true, QStringLiteral("OpenRecordset")},
        {"OpenRecordSetBase", [](A& a, const QString& q) { return a.OpenRecordSetBase(q); },
         QStringLiteral("select * from Operatori"), false, QStringLiteral("OpenRecordSetBase")},
        {"OpenRecordSetAsync", [](A& a, const QString& q) { return a.OpenRecordSetAsync(q); },
         QStringLiteral("select * from Operatori"), true, QStringLiteral("OpenRecordset")},
        {"OpenRecordSetBatch", [](A& a, const QString& q) { return a.OpenRecordSetBatch(q); },
         QStringLiteral("select * from Operatori"), true, QStringLiteral("OpenRecordsetBatch")},
        {"OpenRecordSetMob", [](A& a, const QString& q) { return a.OpenRecordSetMob(q); },
         QStringLiteral("select 1 as x"), true, QStringLiteral("OpenRecordsetMob")},
        {"OpenRecordSetMenu", [](A& a, const QString& q) { return a.OpenRecordSetMenu(q); },
         QStringLiteral("select * from connessioni"), false, QStringLiteral("OpenRecordsetMenu")},
        {"OpenRecordSetTivorex", [](A& a, const QString& q) { return a.OpenRecordSetTivorex(q); },
         QStringLiteral("select * from Aziende"), false, QStringLiteral("OpenRecordSetTivorex")},
        {"OpenRecordSetPreferenze", [](A& a, const QString& q) { return a.OpenRecordSetPreferenze(q); },
         QStringLiteral("select * from parametri"), false, QStringLiteral("OpenRecordSetPreferenze")},
        {"OpenRecordSetPersonalizzazioni",
         [](A& a, const QString& q) { return a.OpenRecordSetPersonalizzazioni(q); },
         QStringLiteral("select * from estensioni"), false, QStringLiteral("OpenRecordSetPersonalizzazioni")},
    };
    const QString prefix = QStringLiteral("Errore nella funzione TivoraApplicazione.");
    for (const RecordsetMember& m : members) {
        SCOPED_TRACE(m.member);
        boxes.clear();
        const RecordsetPtr rs = m.open(app(), m.query);
        EXPECT_EQ(rs->State(), 1);
        // An empty table is fine here. What matters is that the count can be read, because a
        // recordset whose open failed throws at this call, as the end of the loop checks.
        EXPECT_GE(rs->RecordCount(), 0);
        EXPECT_EQ(boxes.texts(), QStringList());

        // The same member late-bound, its name in any case.
        const QVariant late = com::call(object.get(), QString::fromLatin1(m.member).toLower(), {m.query});
        EXPECT_EQ(late.value<RecordsetPtr>()->RecordCount(), rs->RecordCount());

        const RecordsetPtr conditional = m.open(app(), Conditional);
        // Translated, the text becomes iif(1>0,1,0) and x is 1. Untranslated, the semicolons reach
        // the database as they stand, the open fails and one box is shown.
        if (m.translated) {
            EXPECT_EQ(conditional->value(QStringLiteral("x")).toInt(), 1);
            EXPECT_EQ(boxes.texts(), QStringList());
        } else {
            EXPECT_EQ(boxes.texts().size(), 1);
        }

        // An untranslated conditional has just left its box here, and the next check counts
        // exactly one.
        boxes.clear();
        const RecordsetPtr failed = m.open(app(), QStringLiteral("select * from tabellainesistente"));
        ASSERT_EQ(boxes.boxes().size(), 1);
        const auto box = boxes.box(0);
        EXPECT_TRUE(box.text.startsWith(prefix + m.message + QStringLiteral(" \r") +
                                        QString::number(err::Database) + QStringLiteral(" - ")))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("tabellainesistente")));
        // Comparing the two booleans checks both directions: the advice about Menu.mdb must end
        // the menu member's message and must be absent from the others.
        EXPECT_EQ(
            box.text.endsWith(QStringLiteral("Se l'errore persiste effettuare un Updara per aggiornare il "
                                             "database Menu.mdb")),
            m.message == QLatin1String("OpenRecordsetMenu"));
        EXPECT_EQ(box.icon, ui::Exclamation);
        EXPECT_EQ(box.title, QStringLiteral("TivoraApplicazione"));
        // A failed open still gives back an object rather than a null pointer; the error reaches
        // the caller only when the recordset is used.
        EXPECT_THROW(failed->RecordCount(), Error);
    }
}

struct StatementMember {
    const char* member;
    std::function<bool(ApplicazioneInterface&, const QString&)> run;
    QString statement;
    QString message;
};

TEST_F(Dati, StatementMembers) {
    using A = ApplicazioneInterface;
    // Each statement runs twice in the loop, directly and late-bound, so it has to be repeatable:
    // the table is created only if it does not exist, and several others match no row through 1=0.
    const QList<StatementMember> members{
        {"Execute", [](A& a, const QString& q) { return a.Execute(q); },
         QStringLiteral("update Operatori set idoperatore='x'"), QStringLiteral("Execute")},
        {"ExecuteBase", [](A& a, const QString& q) { return a.ExecuteBase(q); },
         QStringLiteral("update Operatori set idoperatore='x'"), QStringLiteral("Execute")},
        {"ExecuteMob", [](A& a, const QString& q) { return a.ExecuteMob(q); },
         QStringLiteral("create table if not exists prova (x)"), QStringLiteral("ExecuteMobility")},
        {"ExecuteMenu", [](A& a, const QString& q) { return a.ExecuteMenu(q); },
         QStringLiteral("update connessioni set connessione2=connessione2 where 1=0"),
         QStringLiteral("ExecuteMenu")},
        {"ExecutePreferenze", [](A& a, const QString& q) { return a.ExecutePreferenze(q); },
         QStringLiteral("delete from parametri where 1=0"), QStringLiteral("ExecutePreferenze")},
        {"ExecuteTivorex", [](A& a, const QString& q) { return a.ExecuteTivorex(q); },
         QStringLiteral("update Aziende set id=id where 1=0"), QStringLiteral("ExecuteTivorex")},
    };
    for (const StatementMember& m : members) {
        SCOPED_TRACE(m.member);
        boxes.clear();
        EXPECT_TRUE(m.run(app(), m.statement));
        EXPECT_TRUE(com::call(object.get(), QString::fromLatin1(m.member).toUpper(), {m.statement}).toBool());
        EXPECT_EQ(boxes.texts(), QStringList());
        // A refused statement is reported by the false result and one box, not by an exception, so
        // the caller has to look at the result.
        EXPECT_FALSE(m.run(app(), QStringLiteral("update tabellainesistente set x=1")));
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Errore nella funzione TivoraApplicazione.") +
                                                m.message + QStringLiteral(" \r") +
                                                QString::number(err::Database) + QStringLiteral(" - ")))
            << boxes.texts()[0].toStdString();
        EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    }
}

// The first statement stores the text "delete *" as a value, which must survive. The second has
// the star as syntax, which SQLite does not accept, so it succeeds only if the star is removed. It
// matches no operator, which leaves the row in place for the final read.
TEST_F(Dati, ExecuteRemovesTheDeleteStarOutsideQuotedValues) {
    EXPECT_TRUE(app().Execute(
        QStringLiteral("update Operatori set idoperatore='delete *' where CodiceUtente='Administrator'")));
    EXPECT_TRUE(app().Execute(QStringLiteral("DELETE * from Operatori where CodiceUtente='nessuno'")));
    EXPECT_EQ(sqlValue(inst(), QStringLiteral("database/base.mdb"),
                       QStringLiteral("select idoperatore from Operatori")),
              QVariant(QStringLiteral("delete *")));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(Dati, TheCommandTextIsTheTranslatedOne) {
    const RecordsetPtr rs =
        app().OpenRecordSet(QStringLiteral("  select iif(1>0;1;0;) as x from Operatori;"));
    // The leading blanks and the closing semicolon are gone, the semicolons between the parts are
    // commas, and the one before the parenthesis is dropped: iif(1>0;1;0;) gives iif(1>0,1,0). The
    // base member below keeps even its final semicolon.
    EXPECT_EQ(rs->Source(), QStringLiteral("select iif(1>0,1,0) as x from Operatori"));
    EXPECT_EQ(app().OpenRecordSetBase(QStringLiteral("select * from Operatori;"))->Source(),
              QStringLiteral("select * from Operatori;"));
    // The asynchronous recordset is opened without a command.
    EXPECT_EQ(app().OpenRecordSetAsync(QStringLiteral("select * from Operatori"), 100)->Source(), QString());
}

TEST_F(Dati, BatchRowsWaitForTheBatchUpdate) {
    const QString count = QStringLiteral("select count(*) from Operatori where CodiceUtente='nuovo'");
    // No row has Id -1, so the recordset opens empty and serves only to add rows.
    const RecordsetPtr batch =
        app().OpenRecordSetBatch(QStringLiteral("select * from Operatori where Id=-1"));
    batch->AddNew();
    batch->setValue(QStringLiteral("CodiceUtente"), QStringLiteral("nuovo"));
    batch->Update();
    // Update on a batch recordset only completes the row in memory; the file still counts 0 until
    // UpdateBatch writes it.
    EXPECT_EQ(sqlValue(inst(), QStringLiteral("database/base.mdb"), count).toInt(), 0);
    batch->UpdateBatch();
    EXPECT_EQ(sqlValue(inst(), QStringLiteral("database/base.mdb"), count).toInt(), 1);

    // The ordinary recordset is the contrast: its Update writes the row at once, with no further
    // call.
    const RecordsetPtr rs = app().OpenRecordSet(QStringLiteral("select * from Operatori where Id=-1"));
    rs->AddNew();
    rs->setValue(QStringLiteral("CodiceUtente"), QStringLiteral("altro"));
    rs->Update();
    EXPECT_EQ(sqlValue(inst(), QStringLiteral("database/base.mdb"),
                       QStringLiteral("select count(*) from Operatori where CodiceUtente='altro'"))
                  .toInt(),
              1);
}

// The hint follows the dialect of the company string, as the translation does: a file database whose name
// holds "sqloledb" is an Access database and gets none.
TEST_F(Dati, AsyncAddsTheFastHintOnlyForSqlServerCompanies) {
    sql(inst(), QStringLiteral("parametri/Tivorex.mdb"),
        QStringLiteral("update Aziende set Database='sqloledb.mdb' where codiceazienda='base'"));
    // The renamed company needs a real file under its new name, or ApriDitta would have nothing to
    // open.
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("database/base.mdb")),
                            inst().file(QStringLiteral("database/sqloledb.mdb"))));
    // The company is opened again so that the changed Database value takes effect; the next line
    // makes sure the company string really holds the misleading name.
    ASSERT_TRUE(app().ApriDitta(QStringLiteral("base")));
    ASSERT_TRUE(app().strDbAccessNolo().contains(QStringLiteral("sqloledb.mdb")));
    for (const short nFast : {short(0), short(100)}) {
        const RecordsetPtr rs = app().OpenRecordSetAsync(QStringLiteral("select * from Operatori"), nFast);
        // The remaining rows arrive on the event loop, so without processEvents this wait would
        // not end.
        while (rs->fetching())
            QCoreApplication::processEvents();
        EXPECT_EQ(rs->RecordCount(), 1) << nFast;
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The rows read before the open returns: the fast-first hint's count, else 1024; the rest arrive on the
// event loop all the same.
TEST_F(Dati, AsyncReadsTheHintedRowsBeforeReturning) {
    sql(inst(), QStringLiteral("database/base.mdb"), QStringLiteral("create table numeri (i integer)"));
    // The recursive query starts at 1 and adds one while i is below 2000, giving 2000 rows. That
    // is more than the 1024 read by default, so every case still has rows to fetch when the open
    // returns.
    sql(inst(), QStringLiteral("database/base.mdb"),
        QStringLiteral(
            "insert into numeri (i) with recursive n(i) as (select 1 union all select i + 1 from n "
            "where i < 2000) select i from n"));
    const std::pair<short, qint64> casi[] = {{0, 1024}, {100, 100}, {5, 5}};
    for (const auto& [nFast, subito] : casi) {
        const RecordsetPtr rs = app().OpenRecordSetAsync(QStringLiteral("select * from numeri"), nFast);
        // This count has to be taken before any event is processed, since later events bring in
        // more rows. With nFast 5 it is 5, and it grows to 2000 once the loop below has finished.
        EXPECT_EQ(rs->RecordCount(), subito) << nFast;
        EXPECT_TRUE(rs->fetching()) << nFast;
        while (rs->fetching())
            QCoreApplication::processEvents();
        EXPECT_EQ(rs->RecordCount(), 2000) << nFast;
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

} // namespace
} // namespace tiv::app::test
