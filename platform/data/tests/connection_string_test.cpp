/*
 * Checks how a connection string is taken apart into engine, file, server, port, database and
 * login, and how one for SQL Server is put together again for ODBC. No connection is opened; the
 * tests work on text alone. Most forms stand in a table that one loop goes through, so a new form
 * needs a new row and no new code. The tests after it cover key lookup, braces and repeated keys,
 * and the ODBC text with its quoting.
 */
#include "platform/data/connectionstring.h"

#include <gtest/gtest.h>

using tiv::data::ConnectionString;
using tiv::data::Dialect;

namespace {

// One string with the reading expected of it. A port of 0 means that the string names none. The
// file is compared for Access rows alone, so in the other rows it has no effect. The description
// is the file path for Access, otherwise the database with the server in brackets, or the database
// by itself when no server is given.
struct Case {
    const char* what;
    const char* text;
    Dialect dialect;
    const char* file;
    const char* server;
    int port;
    const char* database;
    const char* user;
    const char* password;
    const char* description;
};

// Some readings worth tracing: {Pw;d}}1} gives Pw;d}1, since braces protect the ";" and a doubled
// "}" stands for one. "srv,1444" is split into server srv and port 1444. Backslashes turn into
// slashes in filePath() but stay as written in server(). The provider or driver outweighs words
// elsewhere, so neither "SalaAccessi" nor "vecchio.mdb" makes a string Access.
const Case cases[] = {
    {"ODBC Access driver",
     "Driver={Microsoft Access Driver (*.mdb)};Dbq=C:\\Sala\\parametri\\menu.mdb;Uid=Admin;Pwd=;",
     Dialect::Access, "C:/Sala/parametri/menu.mdb", "", 0, "", "Admin", "", "C:/Sala/parametri/menu.mdb"},
    {"Jet provider",
     "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data "
     "Source=/srv/tiv/database\\Ditta.mdb;User Id=admin;Password=J3tSecret",
     Dialect::Access, "/srv/tiv/database/Ditta.mdb", "/srv/tiv/database\\Ditta.mdb", 0, "", "admin",
     "J3tSecret", "/srv/tiv/database/Ditta.mdb"},
    {"SQL Server provider, database name holding 'Access'",
     "Provider=SqlOleDb;Data Source=SRV01\\SQLEXPRESS;Initial Catalog=SalaAccessi;User "
     "id=sa;Password={Pw;d}}1};Persist Security Info=true;",
     Dialect::SqlServer, "SRV01/SQLEXPRESS", "SRV01\\SQLEXPRESS", 0, "SalaAccessi", "sa", "Pw;d}1",
     "SalaAccessi (SRV01\\SQLEXPRESS)"},
    {"MySQL ODBC driver",
     "Driver={MySQL ODBC 3.51 Driver};Server=10.0.0.5;Port=3307;Database=sala;Uid=tiv;Pwd=My5ecret;Option=3;",
     Dialect::MySql, "", "10.0.0.5", 3307, "sala", "tiv", "My5ecret", "sala (10.0.0.5)"},
    {"keys in capitals, blanks, port after a comma",
     "  PROVIDER = sqloledb ; DATA SOURCE=srv,1444;INITIAL CATALOG=Ditta;USER ID=u;PASSWORD=Cap5Pwd",
     Dialect::SqlServer, "srv,1444", "srv", 1444, "Ditta", "u", "Cap5Pwd", "Ditta (srv)"},
    {"MySQL driver naming an .mdb-like database",
     "Driver={MySQL ODBC 5.1 Driver};Server=h;Database=vecchio.mdb;Uid=u;Pwd=Xy", Dialect::MySql, "", "h", 0,
     "vecchio.mdb", "u", "Xy", "vecchio.mdb (h)"},
    {"no key names the engine: the words decide",
     "DSN=sala;Description=SQL Server di sala;Database=Ditta;Uid=u;Pwd=DsnPwd", Dialect::SqlServer, "", "", 0,
     "Ditta", "u", "DsnPwd", "Ditta"},
    {"no key and no word: Access", "Data Source=/x/y.db", Dialect::Access, "/x/y.db", "/x/y.db", 0, "", "",
     "", "/x/y.db"},
};

} // namespace

TEST(ConnectionString, ReadsTheSystemsForms) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ConnectionString cs{QString::fromUtf8(c.text)};
        EXPECT_EQ(cs.dialect(), c.dialect);
        if (c.dialect == Dialect::Access) {
            EXPECT_EQ(cs.filePath(), QString::fromUtf8(c.file));
        }
        EXPECT_EQ(cs.server(), QString::fromUtf8(c.server));
        EXPECT_EQ(cs.port(), c.port);
        EXPECT_EQ(cs.database(), QString::fromUtf8(c.database));
        EXPECT_EQ(cs.user(), QString::fromUtf8(c.user));
        EXPECT_EQ(cs.password(), QString::fromUtf8(c.password));
        EXPECT_EQ(cs.description(), QString::fromUtf8(c.description));
        // Every text contains the empty text, so this check would fail on rows without a password.
        if (*c.password) {
            EXPECT_FALSE(cs.description().contains(QString::fromUtf8(c.password)));
        }
    }
}

TEST(ConnectionString, KeysIgnoreCaseAndBracesHoldSeparators) {
    // {odd;na}}me} reads as odd;na}me. Blanks around a bare value are cut, so " a b.mdb " loses
    // its outer ones and keeps the inner one, while { kept } keeps them all.
    const ConnectionString cs(
        QStringLiteral("Driver={odd;na}}me};dbq= a b.mdb ;Extra={ kept };Dbq=second.mdb"));
    EXPECT_EQ(cs.value(u"DRIVER"), QStringLiteral("odd;na}me"));
    EXPECT_EQ(cs.value(u"extra"), QStringLiteral(" kept "));
    EXPECT_EQ(cs.filePath(), QStringLiteral("a b.mdb")); // the first Dbq counts
    EXPECT_TRUE(cs.contains(u"Extra"));
    EXPECT_FALSE(cs.contains(u"uid"));
    // An absent key gives an empty value and no error; contains() is what tells it apart from a
    // key that is there but empty.
    EXPECT_EQ(cs.value(u"uid"), QString());
}

TEST(ConnectionString, SqlServerBecomesAFreeTdsOdbcString) {
    const ConnectionString cs(QStringLiteral(
        "Provider=SqlOleDb;Data Source=SRV01;Initial Catalog=SalaAccessi;User id=sa;Password=a;b}c;"
        "Persist Security Info=true;"));
    // "a;b}c" is no braced value: the password ends at the first ";"
    EXPECT_EQ(cs.password(), QStringLiteral("a"));

    const ConnectionString braced(QStringLiteral(
        "Provider=SqlOleDb;Data Source=srv,1444;Initial Catalog=Ditta;User id=sa;Password={p;w}}d};"));
    const QString odbc = tiv::data::sqlServerOdbcString(braced);
    // Two forms of the driver are accepted, the path of the library or the name FreeTDS, so the
    // test does not depend on which of them the machine offers.
    EXPECT_TRUE(odbc.startsWith(QStringLiteral("Driver=/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so;")) ||
                odbc.startsWith(QStringLiteral("Driver=FreeTDS;")))
        << odbc.toStdString();
    // Skips past the first ";", so that the rest can be compared exactly whatever the driver part
    // was.
    const qsizetype driverEnd = odbc.indexOf(u';') + 1;
    // The password p;w}d is put back in braces with its "}" doubled, because a bare ";" would end
    // it after "p". The port moves from behind the comma into a key of its own.
    EXPECT_EQ(odbc.mid(driverEnd),
              QStringLiteral("Server=srv;Port=1444;Database=Ditta;UID=sa;PWD={p;w}}d};TDS_Version=7.4;"));

    const ConnectionString plain(QStringLiteral(
        "Provider=SqlOleDb;Data Source=SRV01\\SQLEXPRESS;Initial Catalog=SalaAccessi;User id=sa;Password=x"));
    const QString odbc2 = tiv::data::sqlServerOdbcString(plain);
    // Without a port no Port key is written, the instance name stays with the server, and a
    // password without special characters gets no braces.
    EXPECT_EQ(odbc2.mid(odbc2.indexOf(u';') + 1),
              QStringLiteral("Server=SRV01\\SQLEXPRESS;Database=SalaAccessi;UID=sa;PWD=x;TDS_Version=7.4;"));
}
