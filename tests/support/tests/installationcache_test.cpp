// The installations the tests copy from the cache hold what the installation maker lays: the same files,
// tables, indexes, rows and counters, on SQLite and on a MariaDB company; other options get an installation
// of their own, and a folder or database that already holds something is completed, not overwritten.

#include "platform/sys/password.h"
#include "tests/support/installationcache.h"
#include "tests/support/mariadbserver.h"

#include <QDir>
#include <QDirIterator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

namespace tiv::test {
namespace {

using tools::CompanyOptions;
using tools::InstallationOptions;

// Columns that hold the time of the laying or a salted hash: they differ between any two layings.
bool differsByLaying(const QString& column) {
    return column.compare(QLatin1String("iddata"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("txtPassword"), Qt::CaseInsensitive) == 0;
}

// The rows of a query as text lines, the laying's own columns left out.
QStringList rowsOf(QSqlQuery& q) {
    QStringList rows;
    while (q.next()) {
        QStringList values;
        // A value becomes name=value, joined with a bar, so two columns read
        // codiceazienda=due|RagioneSociale=Due. NULL gets a marker text of its own to keep it
        // apart from an empty string, which toString() alone would not do.
        for (int i = 0; i < q.record().count(); ++i)
            if (!differsByLaying(q.record().fieldName(i)))
                values << q.record().fieldName(i) + u'=' +
                              (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << values.join(u'|');
    }
    return rows;
}

// Opens a connection for the length of one callback: setup names the database before the open,
// work uses it after. ASSERT_TRUE returns from this function alone and needs it to be void, so
// results leave through variables that work captures, and a failed open means work does not run.
void withDatabase(const std::function<void(QSqlDatabase&)>& setup,
                  const std::function<void(QSqlDatabase&)>& work, const QString& driver) {
    // addDatabase() replaces a connection of the same name, so a fresh UUID keeps calls from
    // disturbing one another.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        setup(db);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        work(db);
        db.close();
    }
    // Qt wants no QSqlDatabase or query left on a connection when it is removed, hence the inner
    // block that ends db first. For the same reason work must not keep a handle or a query beyond
    // its return.
    QSqlDatabase::removeDatabase(name);
}

void withSqlite(const QString& file, const std::function<void(QSqlDatabase&)>& work) {
    withDatabase([&](QSqlDatabase& db) { db.setDatabaseName(file); }, work, QStringLiteral("QSQLITE"));
}

// EXPECT_TRUE is used because ASSERT_TRUE cannot return from a function with a result. A failed
// statement is reported with its SQL and then gives an empty list, as next() finds no row.
QStringList query(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return rowsOf(q);
}

// The files of an installation folder, relative to it.
QStringList filesOf(const QString& folder) {
    QStringList files;
    // Hidden files and empty folders are not listed, since the filter asks for plain files only.
    // The iterator promises no order, so the list is sorted before it is compared.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Reads the first column of the first row. No row, a NULL and a failed statement give an empty
// string; the ASSERT_TRUE leaves only the lambda, so the return below is still reached.
QString value(const QString& file, const QString& sql) {
    QString v;
    withSqlite(file, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        if (q.next())
            v = q.value(0).toString();
    });
    return v;
}

InstallationOptions options(const QString& folder, QList<CompanyOptions> companies) {
    InstallationOptions o;
    o.folder = folder;
    o.companies = companies;
    return o;
}

#ifndef TIV_CACHE_SU_MARIADB

// Every table's definition and rows of an SQLite file, the counters' table included.
QStringList describeSqlite(const QString& file) {
    // sqlite_master holds the CREATE text of tables and indexes, so the comparison covers the
    // schema down to its wording.
    QStringList out;
    withSqlite(file, [&](QSqlDatabase& db) {
        out << query(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
        QSqlQuery tables(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
                         db);
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        for (const QString& t : names)
            out << t + QStringLiteral(":")
                << query(db, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1").arg(t));
    });
    return out;
}

// What every database file of an installation holds, by file.
QStringList describeInstallation(const QString& folder) {
    // The .mdb files are opened as SQLite databases whatever their ending suggests. File names are
    // simply appended, so folder has to end in a slash.
    QStringList out;
    for (const QString& f : filesOf(folder))
        if (f.endsWith(QLatin1String(".mdb")))
            out << f << describeSqlite(folder + f);
    return out;
}

// The first company leaves its database file unnamed and has one operator, the second names its
// file and has two, so both forms reach the comparison.
TEST(InstallationCache, ACopyHoldsTheFilesTablesRowsAndCountersOfALaying) {
    QTemporaryDir copied, laid;
    const QList<CompanyOptions> companies{{QStringLiteral("base"),
                                           QStringLiteral("Sala base"),
                                           {},
                                           {},
                                           {{QStringLiteral("Administrator"), QStringLiteral("x")}}},
                                          {QStringLiteral("due"),
                                           QStringLiteral("Sala due"),
                                           QStringLiteral("Seconda.mdb"),
                                           {},
                                           {{QStringLiteral("Cassiere"), QStringLiteral("Turno1")},
                                            {QStringLiteral("Capo"), QStringLiteral("c")}}}};
    QString error;
    // The first copy may lay the cache's entry; the second is surely copied.
    for (int i = 0; i < 2; ++i) {
        QTemporaryDir dir;
        ASSERT_TRUE(layInstallation(options(dir.path(), companies), &error)) << error.toStdString();
    }
    const auto copy = layInstallation(options(copied.path(), companies), &error);
    ASSERT_TRUE(copy) << error.toStdString();
    // The reference comes from the maker directly, not through the cache, with the same options
    // except the folder.
    const auto laying = tools::makeInstallation(options(laid.path(), companies), &error);
    ASSERT_TRUE(laying) << error.toStdString();

    EXPECT_EQ(copy->folder, QDir(copied.path()).absolutePath() + u'/');
    EXPECT_EQ(copy->companyCodes, laying->companyCodes);
    EXPECT_EQ(filesOf(copied.path()).join(u' ').toStdString(), filesOf(laid.path()).join(u' ').toStdString());
    EXPECT_EQ(describeInstallation(copy->folder).join(u'\n').toStdString(),
              describeInstallation(laying->folder).join(u'\n').toStdString());
    // The password hash was left out of the comparison above, so it is checked here. The operator
    // was given Turno1 and the check asks for turno1, so the test also holds that letter case does
    // not count.
    EXPECT_TRUE(sys::verifyPassword(
        QStringLiteral("turno1"),
        value(copy->folder + QStringLiteral("database/Seconda.mdb"),
              QStringLiteral("select txtPassword from Operatori where CodiceUtente = 'Cassiere'"))));
}

TEST(InstallationCache, OtherOptionsGetAnInstallationOfTheirOwn) {
    // The third set has the name and user of the first and differs in the password alone. A cache
    // that told entries apart by company and user only would return the hash of p1 for altra, and
    // the password check below would fail.
    for (const auto& [name, user, password] :
         {std::tuple{"Sala uno", "Primo", "p1"}, std::tuple{"Sala due", "Secondo", "p2"},
          std::tuple{"Sala uno", "Primo", "altra"}}) {
        QTemporaryDir dir;
        QString error;
        const auto copy = layInstallation(
            options(dir.path(), {{QStringLiteral("base"),
                                  QString::fromLatin1(name),
                                  {},
                                  {},
                                  {{QString::fromLatin1(user), QString::fromLatin1(password)}}}}),
            &error);
        ASSERT_TRUE(copy) << error.toStdString();
        EXPECT_EQ(value(copy->folder + QLatin1String(tools::mainDatabase),
                        QStringLiteral("select RagioneSociale from Aziende where codiceazienda = 'base'")),
                  QString::fromLatin1(name));
        // Operatori is in the company's own file, named base.mdb after the code as no file name is
        // given, while Aziende is in the main database.
        EXPECT_TRUE(sys::verifyPassword(
            QString::fromLatin1(password),
            value(copy->folder + QStringLiteral("database/base.mdb"),
                  QStringLiteral("select txtPassword from Operatori where CodiceUtente = '%1'").arg(user))))
            << name << " " << user << " " << password;
    }
}

TEST(InstallationCache, AFolderThatHoldsAnInstallationIsCompletedAndKeepsWhatItHolds) {
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(layInstallation(
        options(dir.path(), {{QStringLiteral("uno"), QStringLiteral("Uno"), {}, {}, {}}}), &error))
        << error.toStdString();
    const QString main = dir.path() + u'/' + QLatin1String(tools::mainDatabase);
    // The new name is one that the options do not contain, so finding it after the second call
    // proves the row was kept and not laid again.
    withSqlite(main, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("update Aziende set RagioneSociale = 'Uno rinominata'")));
    });
    ASSERT_TRUE(layInstallation(
        options(dir.path(), {{QStringLiteral("due"), QStringLiteral("Due"), {}, {}, {}}}), &error))
        << error.toStdString();
    withSqlite(main, [](QSqlDatabase& db) {
        EXPECT_EQ(query(db, QStringLiteral(
                                "select codiceazienda, RagioneSociale from Aziende order by codiceazienda")),
                  QStringList({QStringLiteral("codiceazienda=due|RagioneSociale=Due"),
                               QStringLiteral("codiceazienda=uno|RagioneSociale=Uno rinominata")}));
    });
    // With an empty file name the database takes the company code: due gives database/due.mdb,
    // where Seconda.mdb in the first test was named outright.
    EXPECT_TRUE(QFileInfo::exists(dir.path() + QStringLiteral("/database/due.mdb")));
}

#else

// The MariaDB counterpart of withSqlite(). Callers pass the short name and databaseName() turns it
// into the one on the server.
void withMariaDb(const MariaDbServer& server, const QString& database,
                 const std::function<void(QSqlDatabase&)>& work) {
    withDatabase(
        [&](QSqlDatabase& db) {
            db.setHostName(server.host);
            db.setPort(server.port);
            db.setUserName(server.user);
            db.setPassword(server.password);
            db.setDatabaseName(MariaDbServer::databaseName(database));
        },
        work, QStringLiteral("QMARIADB"));
}

// A server database's tables with their columns, indexes, counters and rows.
QStringList describeMariaDb(const MariaDbServer& server, const QString& database) {
    // The schema queries filter on the current database but do not select its name, which differs
    // between the databases compared and would make equal structures look different.
    // AUTO_INCREMENT is the next id a table will give, so counters are compared along with the
    // structure.
    QStringList out;
    withMariaDb(server, database, [&](QSqlDatabase& db) {
        out << query(db,
                     QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION, AUTO_INCREMENT FROM "
                                    "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() ORDER BY 1"));
        out << query(
            db, QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_DEFAULT, "
                               "IS_NULLABLE, COLUMN_TYPE, COLLATION_NAME, COLUMN_KEY, EXTRA FROM "
                               "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() ORDER BY 1, 3"));
        out << query(
            db, QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE FROM "
                               "information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() ORDER BY "
                               "1, 2, 3"));
        QStringList tables = db.tables();
        tables.sort(Qt::CaseInsensitive);
        for (const QString& t : tables)
            out << t + QStringLiteral(":")
                << query(db, QStringLiteral("SELECT * FROM `%1` ORDER BY 1").arg(t));
    });
    return out;
}

// The options for different databases are alike but for the connection string. That lets the test
// below ask whether a company laid for one database can be copied into another.
QList<CompanyOptions> companyOn(const MariaDbServer& server, const QString& database) {
    return {{QStringLiteral("sala"),
             QStringLiteral("Sala MySQL"),
             {},
             server.connectionString(database),
             {{QStringLiteral("Administrator"), QStringLiteral("x")},
              {QStringLiteral("Cassiere"), QStringLiteral("Turno1")}}}};
}

TEST(InstallationCacheMariaDb, ACopiedCompanyHoldsWhatALaidOneHoldsInADatabaseOfItsOwn) {
    TIV_REQUIRE_MARIADB(server);
    QString error;
    for (const char* database : {"tiv_cache_prima", "tiv_cache_copia", "tiv_cache_posa"})
        ASSERT_TRUE(server.recreateDatabase(QString::fromLatin1(database), &error)) << error.toStdString();
    QTemporaryDir first, copied, laid;
    // The first copy may lay the cache's entry; the second is surely copied.
    const auto before =
        layInstallation(options(first.path(), companyOn(server, QStringLiteral("tiv_cache_prima"))), &error);
    ASSERT_TRUE(before) << error.toStdString();
    const auto copy =
        layInstallation(options(copied.path(), companyOn(server, QStringLiteral("tiv_cache_copia"))), &error);
    ASSERT_TRUE(copy) << error.toStdString();
    const auto laying = tools::makeInstallation(
        options(laid.path(), companyOn(server, QStringLiteral("tiv_cache_posa"))), &error);
    ASSERT_TRUE(laying) << error.toStdString();

    const QStringList laidHolds = describeMariaDb(server, QStringLiteral("tiv_cache_posa"));
    // Two databases without tables would both be described by an empty list and compare equal, so
    // the reference must hold something.
    EXPECT_FALSE(laidHolds.isEmpty());
    EXPECT_EQ(describeMariaDb(server, QStringLiteral("tiv_cache_copia")).join(u'\n').toStdString(),
              laidHolds.join(u'\n').toStdString());
    EXPECT_EQ(filesOf(copied.path()).join(u' ').toStdString(), filesOf(laid.path()).join(u' ').toStdString());
    // The company row names the copy's own database, in the connection string the test gave.
    EXPECT_EQ(value(copy->folder + QLatin1String(tools::mainDatabase),
                    QStringLiteral("select connessione || \"Database\" || connessione2 from Aziende")),
              server.connectionString(QStringLiteral("tiv_cache_copia")));

    // A row written in one copy is in no other, and takes the counter's value a laid company gives it.
    QStringList ids;
    // This comes after the descriptions were compared, because the insert adds a row and moves the
    // counter. The ids returned must match, so a copy whose counter was off would show here even
    // with equal rows.
    for (const char* database : {"tiv_cache_copia", "tiv_cache_posa"})
        withMariaDb(server, QString::fromLatin1(database), [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Operatori (CodiceUtente) VALUES ('Nuovo')")));
            ids << q.lastInsertId().toString();
        });
    EXPECT_EQ(ids.at(0), ids.at(1));
    // tiv_cache_prima got its company through the same cache and no row was added to it here, so a
    // count other than 0 would mean the installations share data. The alias n is what makes the
    // line read n=0.
    withMariaDb(server, QStringLiteral("tiv_cache_prima"), [&](QSqlDatabase& db) {
        EXPECT_EQ(
            query(db, QStringLiteral("SELECT COUNT(*) AS n FROM Operatori WHERE CodiceUtente = 'Nuovo'")),
            QStringList(QStringLiteral("n=0")));
    });
    withMariaDb(server, QStringLiteral("tiv_cache_copia"), [&](QSqlDatabase& db) {
        QSqlQuery q(QStringLiteral("SELECT txtPassword FROM Operatori WHERE CodiceUtente = 'Cassiere'"), db);
        ASSERT_TRUE(q.next());
        EXPECT_TRUE(sys::verifyPassword(QStringLiteral("turno1"), q.value(0).toString()));
    });
}

TEST(InstallationCacheMariaDb, ADatabaseThatHoldsTablesIsCompletedAndKeepsThem) {
    TIV_REQUIRE_MARIADB(server);
    QString error;
    ASSERT_TRUE(server.recreateDatabase(QStringLiteral("tiv_cache_piena"), &error)) << error.toStdString();
    withMariaDb(server, QStringLiteral("tiv_cache_piena"), [](QSqlDatabase& db) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Propria (id INT PRIMARY KEY)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Propria VALUES (7)")));
    });
    QTemporaryDir dir;
    ASSERT_TRUE(
        layInstallation(options(dir.path(), companyOn(server, QStringLiteral("tiv_cache_piena"))), &error))
        << error.toStdString();
    withMariaDb(server, QStringLiteral("tiv_cache_piena"), [](QSqlDatabase& db) {
        EXPECT_EQ(query(db, QStringLiteral("SELECT id FROM Propria")), QStringList(QStringLiteral("id=7")));
        // companyOn() names two operators, Administrator and Cassiere, hence n=2: the company's
        // tables were laid and filled beside Propria.
        EXPECT_EQ(query(db, QStringLiteral("SELECT COUNT(*) AS n FROM Operatori")),
                  QStringList(QStringLiteral("n=2")));
    });
}

#endif

} // namespace
} // namespace tiv::test
