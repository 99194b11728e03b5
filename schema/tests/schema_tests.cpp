/*
 * Checks the schema on throwaway SQLite files and checks the statements that ddl writes for SQL
 * Server as plain text, with no such server involved. Most tests open a SqliteFile, let
 * createDatabase lay one kind of database, and then either read the structure back through the
 * shared checks or run SQL and look at the rows. Others build a small Table by hand and compare or
 * run what ddl makes of it. Each SqliteFile has its own directory and connection, so no state
 * passes between tests.
 */
#include "schema/schema.h"
#include "schema/tests/contatoricheck.h"
#include "schema/tests/giornalecheck.h"
#include "schema/tests/magazzinocheck.h"
#include "schema/tests/magmovcheck.h"
#include "schema/tests/schemachecks.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tiv::schema;
using tiv::data::Dialect;
namespace st = tiv::schema::test;

namespace {

// The loops below cover these ten kinds, each on a new file. A kind left out of this list is not
// reached by the column and behaviour checks here.
const DatabaseKind allKinds[] = {DatabaseKind::Menu,
                                 DatabaseKind::Preferences,
                                 DatabaseKind::Main,
                                 DatabaseKind::Personalisation,
                                 DatabaseKind::Company,
                                 DatabaseKind::StampaApertureChiusure,
                                 DatabaseKind::StampaUltimi7Giorni,
                                 DatabaseKind::StampaPosVer,
                                 DatabaseKind::Model,
                                 DatabaseKind::Sede};

// An SQLite file of its own, open for the test's lifetime.
class SqliteFile {
public:
    // SQLite creates the file on opening it, inside this object's own temporary directory. Two
    // objects given the same file name therefore do not share any data.
    explicit SqliteFile(const QString& name)
        : name_(st::connectionName()) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(dir_.filePath(name));
        db_.open();
    }
    ~SqliteFile() {
        db_.close();
        // The handle must be let go before removeDatabase, or Qt warns that the connection is
        // still in use. Queries made from db() have to be gone by then too, so tests declare them
        // after the SqliteFile.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase& db() { return db_; }

private:
    // Members are destroyed in reverse order, so the directory goes last, after the destructor
    // body has closed the database. The file is then no longer open when its directory is deleted.
    QTemporaryDir dir_;
    QString name_;
    QSqlDatabase db_;
};

} // namespace

TEST(SchemaSqlite, EveryTableReadsBackWithItsDeclaredKinds) {
    for (DatabaseKind kind : allKinds) {
        // The object is built anew in each round, so the repeated file name still means an empty
        // database and the tables of one kind cannot hide a gap in the next.
        SqliteFile file(QStringLiteral("db.mdb"));
        ASSERT_TRUE(file.db().isOpen());
        QString error;
        ASSERT_TRUE(createDatabase(file.db(), kind, &error)) << error.toStdString();
        for (const Table* table : tablesOf(kind)) {
            const QStringList faults =
                st::compareColumns(*table, st::readSqliteColumns(file.db(), table->name));
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(SchemaSqlite, EveryTableTakesDefaultsComparesTextWithoutCaseAndCountsPast32Bits) {
    for (DatabaseKind kind : allKinds) {
        SqliteFile file(QStringLiteral("db.mdb"));
        ASSERT_TRUE(createDatabase(file.db(), kind));
        for (const Table* table : tablesOf(kind)) {
            // This check inserts and updates rows, which is harmless because the file belongs to
            // this round alone.
            const QStringList faults = st::checkBehaviour(file.db(), *table);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(SchemaSqlite, CreatingAgainKeepsTablesAndRowsAndAddsWhatIsMissing) {
    SqliteFile file(QStringLiteral("ditta.mdb"));
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Company));
    QSqlQuery q(file.db());
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Apparecchi (NomeScheda) VALUES ('Slot 1')")));
    // One table is left with a row and another is removed, so the second createDatabase meets both
    // situations in the same run: a table it must leave alone and one it must build again.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE Contatori")));

    QString error;
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Company, &error)) << error.toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT NomeScheda FROM apparecchi")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Slot 1"));
    // Only the success of the query counts here: it would fail if the dropped table had not come
    // back.
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM contatori")));
}

TEST(SchemaSqlite, ATablesRowsAreLaidWhenItIsCreatedAndOnlyThen) {
    SqliteFile file(QStringLiteral("ditta.mdb"));
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Company));
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Company));
    QSqlQuery q(file.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*), max(Registrazioni) FROM BloccoRegistrazioni")));
    ASSERT_TRUE(q.next());
    // Two runs of createDatabase must leave one row, not two: the second run finds the table in
    // place and does not lay its rows again. The maximum then shows that the single row holds 0.
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 0);

    // the rows follow the table and its indexes, names quoted for the engine
    const Table t{QStringLiteral("Blocco"),
                  DatabaseKind::Company,
                  {{QStringLiteral("id"), ColumnKind::Counter, 0, false, {}},
                   {QStringLiteral("In"), ColumnKind::Long, 0, false, QStringLiteral("0")}},
                  {{QStringLiteral("in"), {QStringLiteral("In")}, false}},
                  {{{QStringLiteral("In"), QStringLiteral("7")}}}};
    // mid(1) drops the CREATE TABLE statement and leaves the rest in order. The index named "in"
    // on table "Blocco" becomes Blocco_in, while the column keeps its own spelling as [In]. The
    // row's value 7 is written into the statement as given, without quotes.
    EXPECT_EQ(ddl(t, Dialect::SqlServer).mid(1),
              (QStringList{QStringLiteral("CREATE INDEX [Blocco_in] ON [Blocco] ([In])"),
                           QStringLiteral("INSERT INTO [Blocco] ([In]) VALUES (7)")}));
}

TEST(SchemaSqlite, ReservedWordsAsNamesAreQuoted) {
    // "Database", "Data", "Import", "Chiusura": names that the engines would take as keywords.
    SqliteFile file(QStringLiteral("menu.mdb"));
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Main));
    QSqlQuery q(file.db());
    EXPECT_TRUE(
        q.exec(QStringLiteral("INSERT INTO Aziende (codiceazienda, \"Database\") VALUES ('base', 'x.mdb')")));
    const Table* aziende = findTable(DatabaseKind::Main, QStringLiteral("aziende"));
    ASSERT_NE(aziende, nullptr);
    // "In" is a keyword in SQL, so this table can be created only if ddl quotes the column name.
    // It has no indexes, which keeps the test on the column itself.
    Table in{QStringLiteral("Prova"),
             DatabaseKind::Company,
             {{QStringLiteral("id"), ColumnKind::Counter, 0, false, {}},
              {QStringLiteral("In"), ColumnKind::Currency, 0, true, {}}},
             {}};
    // The statements of the Access dialect are run on the SQLite connection, so the engine's own
    // parser decides whether the quoting works.
    for (const QString& statement : ddl(in, Dialect::Access))
        EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
    EXPECT_TRUE(q.exec(QStringLiteral("INSERT INTO Prova (\"In\") VALUES (12.5)")));
}

TEST(SchemaSqlServer, ColumnKindsHaveTheirSqlServerTypes) {
    struct Case {
        Column column;
        const char* expected;
    };
    // One case for each of the nine column kinds that kindName in the shared checks can name. The
    // fields are name, kind, size, nullability and default: a size of 0 leaves no length in the
    // text, and an empty default leaves out the DEFAULT clause.
    const Case cases[] = {
        {{"id", ColumnKind::Counter, 0, false, {}}, "[id] BIGINT IDENTITY(1,1) PRIMARY KEY"},
        {{"Nome", ColumnKind::Text, 50, true, {}}, "[Nome] NVARCHAR(50) NULL"},
        {{"Nota", ColumnKind::Memo, 0, true, {}}, "[Nota] NVARCHAR(MAX) NULL"},
        {{"Riga", ColumnKind::Integer, 0, false, "0"}, "[Riga] INT NOT NULL DEFAULT 0"},
        {{"IdTesta", ColumnKind::Long, 0, true, {}}, "[IdTesta] BIGINT NULL"},
        {{"attiva", ColumnKind::YesNo, 0, false, "0"}, "[attiva] BIT NOT NULL DEFAULT 0"},
        {{"Dare", ColumnKind::Currency, 0, true, {}}, "[Dare] MONEY NULL"},
        {{"perc", ColumnKind::Double, 0, true, {}}, "[perc] FLOAT NULL"},
        {{"Data", ColumnKind::Date, 0, true, {}}, "[Data] DATETIME NULL"},
    };
    for (const Case& c : cases) {
        // With one column and no indexes, the first statement holds just that column's text
        // between the brackets. For "Nome" it is CREATE TABLE [T] ([Nome] NVARCHAR(50) NULL).
        const Table t{QStringLiteral("T"), DatabaseKind::Company, {c.column}, {}};
        const QString create = ddl(t, Dialect::SqlServer).first();
        EXPECT_EQ(create, QStringLiteral("CREATE TABLE [T] (%1)").arg(QLatin1String(c.expected)));
    }
}

TEST(SchemaSqlServer, IndexesAreNamedPerTable) {
    // SQLite and SQL Server share index names across a database: two tables with an index "codice" must not
    // clash.
    const Table* menu = findTable(DatabaseKind::Menu, QStringLiteral("estensioni"));
    const Table* conn = findTable(DatabaseKind::Menu, QStringLiteral("connessioni"));
    ASSERT_TRUE(menu && conn);
    // Position 0 is the CREATE TABLE statement, so position 1 is the first index declared for the
    // table. The table's name goes in front of the index's own name.
    EXPECT_EQ(ddl(*menu, Dialect::SqlServer).at(1),
              QStringLiteral("CREATE INDEX [estensioni_codice] ON [estensioni] ([codice])"));
    SqliteFile file(QStringLiteral("menu.mdb"));
    // SQLite refuses a second index of the same name in one database, so laying the whole menu
    // schema on a real file shows that the prefixed names do not clash.
    EXPECT_TRUE(createDatabase(file.db(), DatabaseKind::Menu));
}

TEST(SchemaSqlite, MeterReadingsHoldEveryColumnUnderAnySpelling) {
    SqliteFile file(QStringLiteral("ditta.mdb"));
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Company));
    const QStringList faults =
        st::checkContatori(file.db(), st::readSqliteColumns(file.db(), QStringLiteral("Contatori")),
                           st::readSqliteColumns(file.db(), QStringLiteral("TempCaricoDati")));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(SchemaSqlite, WarehouseMovementsHoldTheirColumnsAndIndexes) {
    SqliteFile file(QStringLiteral("ditta.mdb"));
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Company));
    const QStringList faults = st::checkMovimentiMagazzino(
        file.db(), st::readSqliteColumns(file.db(), QStringLiteral("MagMovTeste")),
        st::readSqliteColumns(file.db(), QStringLiteral("MagMovrighe")));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The collection rows as the terminal import writes them: texts where the terminals send words, numbers
// where they send counts and percentages, the money type for every amount, and the index the import's
// query for a machine's later rows reads.
TEST(SchemaSqlite, CollectionRowsTakeTheTerminalsTextsNumbersAndAmounts) {
    const Table* t = findTable(DatabaseKind::Company, QStringLiteral("NoteIncassi"));
    ASSERT_TRUE(t);
    const std::pair<ColumnKind, QStringList> kinds[] = {
        {ColumnKind::Text, {"TipoCalcolo", "TipoRete", "Descrizione", "CodConcessionario"}},
        {ColumnKind::Double, {"Gettoni", "PercLocale", "PercPreu", "PercAAMS", "PercRete"}},
        {ColumnKind::Currency,
         {"ParzialeIn",
          "ParzialeOut",
          "ContatoreIn",
          "ContatoreOut",
          "Preu",
          "AAms",
          "Rete",
          "LivelloH1",
          "LivelloH2",
          "LivelloH3",
          "RefillLocale",
          "RefillGestore",
          "Acconti",
          "VariazioneHopper",
          "Cassetto",
          "IncassoNs",
          "IncassoVs",
          "Ammanchi",
          "importo",
          "In",
          "TotaleTasse",
          "MonetaAggiunta",
          "BanconoteRitirate",
          "VecchioContatoreIn",
          "VecchioContatoreOut",
          "HopperOld1",
          "HopperOld2",
          "HopperOld3"}}};
    for (const auto& [kind, names] : kinds)
        for (const QString& name : names) {
            // The lookup is done on the declared table, before any database exists. A missing
            // column has to stop the test, because the next check reads through the pointer.
            const Column* c = t->column(name);
            ASSERT_TRUE(c) << name.toStdString();
            EXPECT_EQ(c->kind, kind) << name.toStdString();
        }
    // The lists are compared whole, so the order matters: LinkScheda first narrows the search to
    // one machine, and DataIncasso second lets its rows be read by date. An index with the two
    // swapped does not count.
    bool laterRows = false;
    for (const Index& i : t->indexes)
        laterRows |= i.columns == QStringList{QStringLiteral("LinkScheda"), QStringLiteral("DataIncasso")};
    EXPECT_TRUE(laterRows);

    SqliteFile file(QStringLiteral("ditta.mdb"));
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Company));
    QSqlQuery q(file.db());
    // The values are chosen to be read back in another spelling: 'introdotto nolegg.' is stored
    // and 'Introdotto Nolegg.' is searched, so the row is found only if text compares without
    // case.
    ASSERT_TRUE(q.exec(QStringLiteral("insert into NoteIncassi (TipoCalcolo, TipoRete, Gettoni) "
                                      "values ('introdotto nolegg.', 'Fisso', 12.5)")));
    ASSERT_TRUE(q.exec(QStringLiteral("select Gettoni from NoteIncassi "
                                      "where TipoCalcolo = 'Introdotto Nolegg.' and TipoRete = 'FISSO'")));
    ASSERT_TRUE(q.next());
    // A fraction shows that the column does not round to whole numbers. 12.5 has an exact binary
    // form, so comparing for equality is sound.
    EXPECT_EQ(q.value(0).toDouble(), 12.5);
}

TEST(SchemaSqlite, WarehouseTablesHoldTheArticlesAndFindAMachinesProduct) {
    SqliteFile file(QStringLiteral("ditta.mdb"));
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Company));
    // The check receives the SQLite reader as a function and can call it for the tables it needs.
    const QStringList faults = st::checkMagazzino(file.db(), st::readSqliteColumns);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(SchemaSqlite, JournalHeadersHoldEveryColumnOfTheImportAndItsLookupsAreIndexed) {
    SqliteFile file(QStringLiteral("ditta.mdb"));
    ASSERT_TRUE(createDatabase(file.db(), DatabaseKind::Company));
    // The column lists and the index list are read before the check starts, so it sees the
    // structure as createDatabase left it.
    const QStringList faults =
        st::checkGiornale(file.db(), st::readSqliteColumns(file.db(), QStringLiteral("NoteTeste")),
                          st::readSqliteColumns(file.db(), QStringLiteral("AnagraficaLocaliCaratteristiche")),
                          st::readSqliteIndexes(file.db(), QStringLiteral("NoteTeste")));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
