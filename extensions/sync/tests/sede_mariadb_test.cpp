// The head-office connection on a MySQL head office: a database of the test MariaDB reached by the string
// the settings window builds for "mySQL"; its failures as the library shows them.

#include "extensions/sync/remota.h"
#include "extensions/sync/tests/sedefixture.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "platform/ui/scriptedmessages.h"
#include "tests/support/mariadbserver.h"

namespace tiv::clientsala::test {
namespace {

// Each test starts from a database made anew with two rows, so the tests may add rows without
// disturbing one another.
class SedeMySql : public SedeTest {
protected:
    void SetUp() override {
        // The macro brings the name s into this function; the server is copied to the member
        // because the tests need it after SetUp has returned.
        TIV_REQUIRE_MARIADB(s);
        server = s;
        QString errore;
        ASSERT_TRUE(server.recreateDatabase(QStringLiteral("tiv_sede"), &errore)) << errore.toStdString();
        // The table is made through the server's own connection string, not through the one the
        // settings window builds, so a mistake in the latter shows in the tests and not here.
        data::Connection cn(server.connectionString(QStringLiteral("tiv_sede")));
        cn.open();
        cn.execute(QStringLiteral(
            "create table t (id bigint auto_increment primary key, d datetime, n varchar(20))"));
        // Two consecutive days, whose ids become 1 and 2: the date conditions in the tests have to
        // separate them exactly.
        cn.execute(QStringLiteral("insert into t (d, n) values ('2011-03-15 00:00:00', 'marzo'), "
                                  "('2011-03-16 00:00:00', 'dopo')"));
    }
    // The string of the settings window for this server, with a password and a port of the test's choice.
    QString stringa(const QString& password, const QString& porta) const {
        // The optional can be dereferenced because "mySQL" is a known kind. The database goes
        // through databaseName, while recreateDatabase and connectionString are given the bare
        // name.
        return *stringaConnessione(QStringLiteral("mySQL"),
                                   {server.host, porta,
                                    tiv::test::MariaDbServer::databaseName(QStringLiteral("tiv_sede")),
                                    server.user, password});
    }
    QString stringa() const { return stringa(server.password, QString::number(server.port)); }

    tiv::test::MariaDbServer server;
};

// The queries are written in the Access dialect, with dates between # signs and the month first,
// and must be translated before MySQL sees them.
TEST_F(SedeMySql, LaStringaDelModuloApreLaSedeELeDateVannoInMySql) {
    ASSERT_TRUE(apri(stringa())) << avvisi.join(u'|').toStdString();
    EXPECT_EQ(righe(QStringLiteral("select * from t where d=#03/15/2011#;")),
              QStringList({"2011-03-15|marzo"}));
    // Access takes the unit first and then the dates from earlier to later: from 15 to 16 March is
    // 1, while the row of the 16th gives 0. MySQL's own function has no unit and subtracts the
    // other way round, so a wrong order would give -1 and no row.
    EXPECT_EQ(righe(QStringLiteral("select * from t where datediff('d',d,#03/16/2011#)=1")),
              QStringList({"2011-03-15|marzo"}));
    // An updatable recordset: a new row gets its id back.
    auto rs = aggiungiNuova();
    // Ids 1 and 2 belong to the rows of SetUp, so a greater one can only be the id the server gave
    // to the new row.
    EXPECT_GT(rs->value(QStringLiteral("id")).toLongLong(), 2);
    EXPECT_EQ(righe(QStringLiteral("select * from t where d>#03/16/2011#")),
              QStringList({"2011-03-17|nuova"}));
}

TEST_F(SedeMySql, PasswordSbagliataPortaChiusaEStringaVuotaLascianoChiuso) {
    // Port 1 is within the range the string accepts, so it does reach the string and the failure
    // comes from the connection itself.
    const QVariant casi[] = {stringa(QStringLiteral("sbagliata"), QString::number(server.port)),
                             stringa(server.password, QStringLiteral("1")), QString()};
    for (const QVariant& s : casi) {
        SCOPED_TRACE(data::ConnectionString(s.toString()).description().toStdString());
        // Each case begins with a connection that works. Only so does the check on aperta() show
        // that a failed open also drops the connection held before.
        ASSERT_TRUE(apri(stringa()));
        // The notices are emptied so that the count below is that of the failed open alone.
        avvisi.clear();
        EXPECT_FALSE(apri(s));
        EXPECT_FALSE(sede.aperta());
        ASSERT_EQ(avvisi.size(), 1);
        EXPECT_FALSE(avvisi.at(0).contains(server.password)) << "no password in the box";
        EXPECT_THROW(sede.ApriRecordsetRemoto(QStringLiteral("select * from t")), Error);
    }
    // A second open on the right string opens again.
    ASSERT_TRUE(apri(stringa()));
    EXPECT_EQ(righe(QStringLiteral("select * from t where n='dopo'")), QStringList({"2011-03-16|dopo"}));
}

// Here the open goes through the library's own function and its shared connection, not through the
// fixture's, and the failure ends in a message box.
TEST_F(SedeMySql, LaLibreriaMostraIlFallimentoNelSuoBox) {
    ui::ScriptedMessages boxes;
    auto riga = impostazioni(stringa(QStringLiteral("sbagliata"), QString::number(server.port)));
    EXPECT_FALSE(ApriConnessioneRemota(*riga, QString()));
    // Fatal, because the lines below read the first box.
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivClientSala"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_FALSE(boxes.box(0).text.isEmpty());
    EXPECT_FALSE(connessioneSede().aperta());

    // Without this the box of the failure would still be listed, and the check that a good open
    // shows none would fail.
    boxes.clear();
    riga = impostazioni(stringa());
    EXPECT_TRUE(ApriConnessioneRemota(*riga, QString()));
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_TRUE(connessioneSede().aperta());
}

} // namespace
} // namespace tiv::clientsala::test
