// The company members on a MySQL company (the test MariaDB): translation to MySQL, statements, rights, and
// messages that never show the password of the connection string.

#include "appobject/tests/appfixture.h"

#include "platform/sys/error.h"
#include "tests/support/mariadbserver.h"

namespace tiv::app::test {
namespace {

// Opens company "sala" on the test server and remembers the server's password, which the tests
// then look for in the boxes shown. Each test calls open itself, after TIV_REQUIRE_MARIADB has
// given it the server.
class SuMariaDb : public AppTest {
protected:
    void open(const tiv::test::MariaDbServer& server) {
        const QString database = QStringLiteral("tiv_applicazione");
        QString error;
        ASSERT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();
        // Kept before the company is opened, so the check has its value for whatever is shown from
        // here on.
        password = server.password;
        lay({{QStringLiteral("sala"),
              QStringLiteral("Sala MySQL"),
              {},
              server.connectionString(database),
              {{QStringLiteral("Administrator"), QStringLiteral("x")}}}});
        connect();
        app().setUser(QStringLiteral("Administrator"));
        ASSERT_TRUE(app().ApriDitta(QStringLiteral("sala")));
        ASSERT_EQ(app().prConn()->dialect(), data::Dialect::MySql);
        ASSERT_EQ(boxes.texts(), QStringList());
    }
    // Every box so far, none showing the password.
    void expectNoPassword() {
        // An empty password is contained in any text, so it is left out of the check. The failure
        // message does not print the box, which would itself reveal the password.
        for (const QString& text : boxes.texts())
            EXPECT_FALSE(!password.isEmpty() && text.contains(password)) << "a message shows the password";
    }
    QString password;
};

// Sends the same two queries through four members: one in Access notation, which three of them
// translate, and one on a table that does not exist, which all of them must report.
TEST_F(SuMariaDb, RecordsetMembersTranslateForMySql) {
    TIV_REQUIRE_MARIADB(server);
    open(server);
    // Access notation: a conditional and a date literal.
    const QString access = QStringLiteral(
        "select iif(1>0;1;0;) as x from Operatori where iddata is null or iddata < #12-31-2030#;");
    // The translated flag tells whether the member rewrites Access notation. The message is the
    // name in its error box, which need not be the member's own: OpenRecordSetAsync reports as
    // OpenRecordset.
    struct Case {
        const char* member;
        std::function<RecordsetPtr(const QString&)> open;
        bool translated;
        QString message;
    };
    ApplicazioneInterface& a = app();
    const QList<Case> cases{
        {"OpenRecordSet", [&](const QString& q) { return a.OpenRecordSet(q); }, true,
         QStringLiteral("OpenRecordset")},
        {"OpenRecordSetAsync", [&](const QString& q) { return a.OpenRecordSetAsync(q, 100); }, true,
         QStringLiteral("OpenRecordset")},
        {"OpenRecordSetBatch", [&](const QString& q) { return a.OpenRecordSetBatch(q); }, true,
         QStringLiteral("OpenRecordsetBatch")},
        {"OpenRecordSetBase", [&](const QString& q) { return a.OpenRecordSetBase(q); }, false,
         QStringLiteral("OpenRecordSetBase")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        boxes.clear();
        const RecordsetPtr rs = c.open(access);
        if (c.translated) {
            EXPECT_EQ(boxes.texts(), QStringList());
            // The laid company has one operator, and the condition lets it through; 1>0 holds, so
            // the conditional gives 1 as x.
            EXPECT_EQ(rs->RecordCount(), 1);
            EXPECT_EQ(rs->value(QStringLiteral("x")).toInt(), 1);
        } else {
            // OpenRecordSetBase passes the text on as written; the server cannot parse the
            // conditional with semicolons, and that makes one box.
            ASSERT_EQ(boxes.texts().size(), 1);
        }
        boxes.clear();
        c.open(QStringLiteral("select * from tabellainesistente"));
        ASSERT_EQ(boxes.texts().size(), 1);
        // Just the beginning is compared, up to the error number and dash, because the rest is the
        // server's own wording.
        EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Errore nella funzione TivoraApplicazione.") +
                                                c.message + QStringLiteral(" \r") +
                                                QString::number(err::Database) + QStringLiteral(" - ")))
            << boxes.texts()[0].toStdString();
        expectNoPassword();
    }
    // Without Access notation the same member works, so the failure above comes from the notation
    // and not from the connection.
    EXPECT_EQ(app().OpenRecordSetBase(QStringLiteral("select * from Operatori"))->RecordCount(), 1);
}

// Covers both statement members, with and without translation, on inserts, deletes and a failing
// update.
TEST_F(SuMariaDb, StatementsAndTheDeleteFix) {
    TIV_REQUIRE_MARIADB(server);
    open(server);
    ASSERT_TRUE(app().Execute(QStringLiteral("insert into Operatori (CodiceUtente) values ('uno')")));
    ASSERT_TRUE(app().ExecuteBase(QStringLiteral("insert into Operatori (CodiceUtente) values ('due')")));
    // MySQL knows no "delete *": both company statements drop the asterisk, in any case.
    EXPECT_TRUE(app().Execute(QStringLiteral("delete * from Operatori where CodiceUtente='uno';")));
    EXPECT_TRUE(app().ExecuteBase(QStringLiteral("DELETE * from Operatori where CodiceUtente='due'")));
    // The same words inside a text literal are data and must reach the table unchanged; the check
    // below reads them back.
    EXPECT_TRUE(app().Execute(QStringLiteral("update Operatori set idoperatore='Delete *'")));
    const RecordsetPtr rs = app().OpenRecordSet(QStringLiteral("select * from Operatori"));
    // Administrator plus two inserted rows, less the two deleted ones, leaves one.
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("idoperatore")).toString(), QStringLiteral("Delete *"));
    EXPECT_EQ(boxes.texts(), QStringList());

    EXPECT_FALSE(app().Execute(QStringLiteral("update tabellainesistente set x=1")));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(
        boxes.texts()[0].startsWith(QStringLiteral("Errore nella funzione TivoraApplicazione.Execute \r") +
                                    QString::number(err::Database) + QStringLiteral(" - ")));
    expectNoPassword();
}

TEST_F(SuMariaDb, RightsAndBatchRows) {
    TIV_REQUIRE_MARIADB(server);
    open(server);
    ASSERT_TRUE(app().Execute(QStringLiteral("update Operatori set Modifica=1, Cancellazione=0")));
    EXPECT_TRUE(app().UserModifica());
    EXPECT_FALSE(app().UserCancellazione());
    // Without its column the right cannot be read: the member answers false and its box speaks of
    // an outdated structure, with no error number.
    ASSERT_TRUE(app().Execute(QStringLiteral("alter table Operatori drop column incassi")));
    EXPECT_FALSE(app().UserIncassi());
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Errore nella funzione TivoraApplicazione.UserIncassi. Probabile "
                                         "struttura non aggiornata!")});

    // No row has Id -1, so this opens an empty recordset that serves just to add rows.
    const RecordsetPtr batch =
        app().OpenRecordSetBatch(QStringLiteral("select * from Operatori where Id=-1"));
    batch->AddNew();
    batch->setValue(QStringLiteral("CodiceUtente"), QStringLiteral("nuovo"));
    batch->Update();
    // Update leaves the new row waiting in the batch, so a second recordset still counts the
    // Administrator alone; after UpdateBatch it counts two.
    EXPECT_EQ(app().OpenRecordSet(QStringLiteral("select * from Operatori"))->RecordCount(), 1);
    batch->UpdateBatch();
    EXPECT_EQ(app().OpenRecordSet(QStringLiteral("select * from Operatori"))->RecordCount(), 2);
}

TEST_F(SuMariaDb, ACompanyThatDoesNotOpenShowsNoPassword) {
    TIV_REQUIRE_MARIADB(server);
    open(server);
    // The connection string is split over two columns, and the password may sit in either, so both
    // are changed; replace leaves a text without "Pwd=" as it is. The true password remains the
    // tail of the wrong one, so the search for it keeps its meaning.
    sql(inst(), QStringLiteral("parametri/Tivorex.mdb"),
        QStringLiteral("update Aziende set connessione=replace(connessione, 'Pwd=', 'Pwd=sbagliata') where "
                       "codiceazienda='sala'"));
    sql(inst(), QStringLiteral("parametri/Tivorex.mdb"),
        QStringLiteral("update Aziende set connessione2=replace(connessione2, 'Pwd=', 'Pwd=sbagliata') where "
                       "codiceazienda='sala'"));
    EXPECT_FALSE(app().ApriDitta(QStringLiteral("sala")));
    // ApriDitta reports this failure through its result alone. The box to examine comes from the
    // next query, which finds no open company.
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(app().strDbAccessNolo(), QString());
    app().OpenRecordSet(QStringLiteral("select * from Operatori"));
    ASSERT_EQ(boxes.texts().size(), 1);
    expectNoPassword();
}

} // namespace
} // namespace tiv::app::test
