// The connection strings the settings window builds, as it shows them and as the platform reads them, and
// the head-office connection on an Access (SQLite) file; the SQL Server string checked as the ODBC text
// given to FreeTDS, since no server runs here.

#include "appobject/translator/traducisql.h"
#include "extensions/sync/tests/sedefixture.h"
#include "platform/data/connectionstring.h"
#include "platform/sys/error.h"

#include <QDate>
#include <QDir>

namespace tiv::clientsala::test {
namespace {

// The port differs from MySQL's usual 3306, so it is plain in the expected string that it was
// taken from here. The SQL Server string has no place for it and leaves it out.
const DatiSede Sede{QStringLiteral("srv"), QStringLiteral("3307"), QStringLiteral("hall"),
                    QStringLiteral("sa"), QStringLiteral("pw")};

// One row of the table: the kind as chosen, the typed values and the string expected, where
// nullopt means that no string is built.
struct Stringa {
    const char* tipo;
    DatiSede dati;
    std::optional<QString> attesa;
};

// The kind is compared without regard to case ("sql", "MYSQL"), and blanks around the port are
// dropped: " 65535 " gives Port=65535. Empty values keep their key, as in "Pwd=;", whereas a
// refused port takes its key away with it.
TEST(StringaConnessione, PerTipoDiDatabase) {
    // The order of the rows matters: the password with a ";" is read again after the loop as
    // casi[9], so a row added before it would shift that index to another case.
    const Stringa casi[] = {
        {"SQL", Sede,
         QStringLiteral(
             "Provider=SqlOleDb;Data Source=srv;Initial Catalog=hall;User id=sa;Password=pw;Persist "
             "Security Info=true;")},
        {"sql",
         {QStringLiteral("srv"), {}, QStringLiteral("hall"), QStringLiteral("sa"), {}},
         QStringLiteral("Provider=SqlOleDb;Data Source=srv;Initial Catalog=hall;User id=sa;Password=;Persist "
                        "Security Info=true;")},
        {"Access",
         {{}, {}, QStringLiteral("sede/hall.mdb"), {}, {}},
         QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=sede/hall.mdb;Uid=Admin;Pwd=;")},
        {"mySQL", Sede,
         QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=srv;Port=3307;Database=hall;Uid=sa;Pwd=pw;")},
        {"MYSQL",
         {QStringLiteral("srv"), QStringLiteral(" 65535 "), QStringLiteral("hall"), {}, {}},
         QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=srv;Port=65535;Database=hall;Uid=;Pwd=;")},
        // A port that is no whole number from 1 to 65535 is left out.
        {"mySQL",
         {QStringLiteral("srv"), QStringLiteral("65536"), QStringLiteral("hall"), {}, {}},
         QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=srv;Database=hall;Uid=;Pwd=;")},
        {"mySQL",
         {QStringLiteral("srv"), QStringLiteral("0"), QStringLiteral("hall"), {}, {}},
         QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=srv;Database=hall;Uid=;Pwd=;")},
        {"mySQL",
         {QStringLiteral("srv"), QStringLiteral("33a"), QStringLiteral("hall"), {}, {}},
         QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=srv;Database=hall;Uid=;Pwd=;")},
        {"mySQL",
         {QStringLiteral("srv"), QStringLiteral("-3306"), QStringLiteral("hall"), {}, {}},
         QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=srv;Database=hall;Uid=;Pwd=;")},
        // A value that would end the string, or add a key of its own, stays one value.
        {"SQL",
         {QStringLiteral("srv"),
          {},
          QStringLiteral("hall"),
          QStringLiteral("sa"),
          QStringLiteral("a;Initial Catalog=altro")},
         QStringLiteral(
             "Provider=SqlOleDb;Data Source=srv;Initial Catalog=hall;User id=sa;Password={a;Initial "
             "Catalog=altro};Persist Security Info=true;")},
        // No kind chosen: nothing is built.
        {"", Sede, std::nullopt},
        {"Oracle", Sede, std::nullopt},
    };
    for (const Stringa& c : casi) {
        // The port is part of the trace because several rows share the kind "mySQL" and differ in
        // the port alone.
        SCOPED_TRACE(std::string(c.tipo) + " " + c.dati.porta.toStdString());
        EXPECT_EQ(stringaConnessione(QString::fromLatin1(c.tipo), c.dati), c.attesa);
    }
    // The password with a ";" reads back whole, and the database is the typed one.
    const data::ConnectionString letta(*stringaConnessione(QStringLiteral("SQL"), casi[9].dati));
    // The braces put around the value when the string was built are taken off again on reading.
    EXPECT_EQ(letta.password(), QStringLiteral("a;Initial Catalog=altro"));
    // Had the ";" ended the password, the second Initial Catalog could have replaced the first and
    // the database would read "altro".
    EXPECT_EQ(letta.database(), QStringLiteral("hall"));
}

// The engine is worked out from the text of the string alone, without opening a connection, so the
// three strings must stay recognisable to dialettoDa.
TEST(StringaConnessione, OgniSedeHaIlSuoDialetto) {
    // The statements of a head office are written for the engine its string names.
    EXPECT_EQ(traduci::dialettoDa(*stringaConnessione(QStringLiteral("SQL"), Sede)),
              data::Dialect::SqlServer);
    EXPECT_EQ(traduci::dialettoDa(*stringaConnessione(QStringLiteral("Access"), Sede)),
              data::Dialect::Access);
    EXPECT_EQ(traduci::dialettoDa(*stringaConnessione(QStringLiteral("mySQL"), Sede)), data::Dialect::MySql);
}

TEST(StringaConnessione, IlTestoOdbcDatoAFreeTds) {
    // No port is given, and the empty password must still appear as "PWD=;".
    const QString odbc = data::sqlServerOdbcString(data::ConnectionString(
        *stringaConnessione(QStringLiteral("SQL"),
                            {QStringLiteral("srv"), {}, QStringLiteral("hall"), QStringLiteral("sa"), {}})));
    ASSERT_TRUE(odbc.startsWith(QStringLiteral("Driver="))) << odbc.toStdString();
    // The comparison starts at the first ";", which leaves the driver's value out, and covers the
    // renamed keys: Data Source becomes Server and User id becomes UID.
    EXPECT_EQ(odbc.mid(odbc.indexOf(u';')),
              QStringLiteral(";Server=srv;Database=hall;UID=sa;PWD=;TDS_Version=7.4;"));
}

TEST(StringaConnessione, MostrataConLePasswordInAsterischi) {
    // One asterisk takes the place of each character as written in the string, braces included:
    // "{se;gr}}eta}" has 12 characters and gives 12 asterisks. The ";" inside the braces does not
    // end the value, nor does the doubled "}}", so nothing of the password is left showing. The
    // key is found as Password, password or Pwd, and an empty value stays empty.
    const std::pair<QString, QString> casi[] = {
        {*stringaConnessione(QStringLiteral("SQL"), Sede),
         QStringLiteral(
             "Provider=SqlOleDb;Data Source=srv;Initial Catalog=hall;User id=sa;Password=**;Persist "
             "Security Info=true;")},
        {*stringaConnessione(QStringLiteral("mySQL"), Sede),
         QStringLiteral("Driver={MySQL ODBC 3.51 Driver};Server=srv;Port=3307;Database=hall;Uid=sa;Pwd=**;")},
        {QStringLiteral("Provider=SqlOleDb;Data Source=srv;password={se;gr}}eta};User id=sa"),
         QStringLiteral("Provider=SqlOleDb;Data Source=srv;password=************;User id=sa")},
        {QStringLiteral("Provider=SqlOleDb;Data Source=srv;Password=;"),
         QStringLiteral("Provider=SqlOleDb;Data Source=srv;Password=;")},
        {QStringLiteral("testo libero"), QStringLiteral("testo libero")},
        {QString(), QString()},
    };
    for (const auto& [stringa, mostrata] : casi)
        EXPECT_EQ(stringaMascherata(stringa), mostrata);
}

// Each test works on an SQLite file of its own in the fixture's folder, under the name of an
// Access file.
class SedeAccess : public SedeTest {
protected:
    void SetUp() override {
        // The folder has to be there first: SQLite creates a missing file but not a missing
        // folder.
        ASSERT_TRUE(QDir(cartella.path()).mkpath(QStringLiteral("sede")));
        // Creation is asked for explicitly here; the open under test is expected not to create a
        // file, as a later test checks.
        data::Connection cn(accessDi(cartella.filePath("sede/hall.mdb")), data::MissingFile::Create);
        cn.open();
        cn.execute(QStringLiteral("create table t (id integer primary key, d datetime, n text)"));
        cn.execute(QStringLiteral("insert into t (d, n) values ('2011-03-15 00:00:00', 'marzo'), "
                                  "('2011-03-16 00:00:00', 'dopo')"));
    }
    // Only the database field is filled: for Access it holds the path of the file, and the string
    // has no use for server or port.
    static QString accessDi(const QString& file) {
        return *stringaConnessione(QStringLiteral("Access"), {{}, {}, file, {}, {}});
    }
};

TEST_F(SedeAccess, UnFileRelativoDallaCartellaDInstallazione) {
    // The path is written the Windows way, with a backslash and "Sede", while the folder on disk
    // is "sede". The open has to resolve both, starting from the folder given as second argument,
    // which ends with a slash.
    ASSERT_TRUE(apri(accessDi(QStringLiteral("Sede\\hall.mdb")), cartella.path() + u'/'))
        << avvisi.join(u'|').toStdString();
    EXPECT_TRUE(sede.aperta());
    EXPECT_EQ(avvisi, QStringList());
    EXPECT_EQ(righe(QStringLiteral("select * from t where d=#03/15/2011#;")),
              QStringList({"2011-03-15|marzo"}));
    // The recordset can be written: a row added and read back by a second statement.
    aggiungiNuova();
    // The 16th is included by ">=" and the new row is dated the 17th, so both come back; the order
    // by makes the comparison of the lists reliable.
    EXPECT_EQ(righe(QStringLiteral("select * from t where d>=#03/16/2011# order by d")),
              QStringList({"2011-03-16|dopo", "2011-03-17|nuova"}));
}

TEST_F(SedeAccess, UnaSecondaAperturaRiapreEUnFallimentoLasciaChiuso) {
    // Two opens in a row without a close between them: the second must succeed on its own and
    // leave a usable connection.
    ASSERT_TRUE(apri(accessDi(cartella.filePath("sede/hall.mdb"))));
    ASSERT_TRUE(apri(accessDi(cartella.filePath("sede/hall.mdb"))));
    // The date is also accepted year first between the # signs, next to the month-first form used
    // above.
    EXPECT_EQ(righe(QStringLiteral("select * from t where d=#2011-03-16#")),
              QStringList({"2011-03-16|dopo"}));

    // An empty string, a Null one and a file that is not there: false, the description, closed.
    for (const QVariant& stringa :
         {QVariant(QString()), QVariant(), QVariant(accessDi(cartella.filePath("sede/manca.mdb")))}) {
        SCOPED_TRACE(stringa.toString().toStdString());
        avvisi.clear();
        EXPECT_FALSE(apri(stringa));
        EXPECT_FALSE(sede.aperta());
        // Exactly one notice for each failed open, which is why the list is emptied at the start
        // of each round.
        ASSERT_EQ(avvisi.size(), 1);
        EXPECT_FALSE(avvisi.at(0).isEmpty());
        // Caught by hand instead of with EXPECT_THROW, because the number of the error is checked
        // too.
        try {
            sede.ApriRecordsetRemoto(QStringLiteral("select * from t"));
            ADD_FAILURE() << "a recordset on a closed connection";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 3709);
        }
    }
    // SQLite by default creates a file it does not find, and a mistyped path would then open as an
    // empty head office.
    EXPECT_FALSE(QFile::exists(cartella.filePath("sede/manca.mdb"))) << "no file is made by the open";
    // And it opens again afterwards.
    ASSERT_TRUE(apri(accessDi(cartella.filePath("sede/hall.mdb"))));
    EXPECT_EQ(righe(QStringLiteral("select * from t where n='dopo'")), QStringList({"2011-03-16|dopo"}));
}

// A failed open gives false and a notice, but a failed statement is thrown to the caller and adds
// no notice.
TEST_F(SedeAccess, UnoStatementRifiutatoArrivaAlChiamante) {
    ASSERT_TRUE(apri(accessDi(cartella.filePath("sede/hall.mdb"))));
    EXPECT_THROW(sede.ApriRecordsetRemoto(QStringLiteral("select * from manca")), Error);
    EXPECT_THROW(sede.ApriRecordsetRemoto(QStringLiteral("")), Error);
    EXPECT_EQ(avvisi, QStringList()) << "nothing is reported by the recordset";
    // A refused statement does not close the connection, so the caller can go on with another one.
    EXPECT_TRUE(sede.aperta());
}

} // namespace
} // namespace tiv::clientsala::test
