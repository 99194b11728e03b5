/*
 * Checks the column types written for three SQL dialects, then the statements, log lines, progress
 * values and outcome of a structure comparison. The ConfrontoTesto tests fill the work tables by
 * hand, Base for the model and Dest for the company, and record the statements unsent, so SQL
 * Server's text is checked without a server. The ConfrontoSqlite tests build both databases as
 * SQLite files, extract their catalogues, let the comparison change the company and query what it
 * left. In both groups a statement is expected only for what the company lacks or holds too short.
 */
#include "structureupdater/core/confrontastruttura.h"
#include "structureupdater/core/tipicampo.h"
#include "structureupdater/tests/confronto_fixture.h"

#include <gtest/gtest.h>

using namespace tiv::strubel;
using namespace tiv::strubel::test;

// Each row gives one type code with its size and scale, and the exact text expected in each
// dialect. Blanks count: some types end with one, and a code with no type of its own gives a
// single blank, not an empty string. A counter wins over the code, so a Null type with the counter
// set gives the same text as code 20. A Null size leaves the brackets empty, as in VARCHAR().
TEST(TipiCampo, EveryCodeInEachDialect) {
    struct Caso {
        QVariant tipo;
        QVariant dimensione, scala;
        bool contatore;
        const char *access, *sqlServer, *mySql;
    };
    const QVariant nulla;
    const Caso casi[] = {
        {nulla, nulla, nulla, true, " INTEGER PRIMARY KEY AUTOINCREMENT", " BIGINT IDENTITY(1,1)",
         " BIGINT AUTO_INCREMENT PRIMARY KEY"},
        {20, 8, 0, true, " INTEGER PRIMARY KEY AUTOINCREMENT", " BIGINT IDENTITY(1,1)",
         " BIGINT AUTO_INCREMENT PRIMARY KEY"},
        {11, 2, 0, false, " YESNO", " BIT", " SMALLINT"},
        {16, 1, 0, false, " TINYINT ", " TINYINT ", " TINYINT "},
        {2, 2, 0, false, " SMALLINT ", " SMALLINT ", " SMALLINT "},
        {3, 4, 0, false, " INTEGER", " INT", " INT"},
        {20, 8, 0, false, " BIGINT", " BIGINT", " BIGINT"},
        {4, 4, 0, false, " SINGLE ", " REAL ", " FLOAT "},
        {5, 8, 0, false, " DOUBLE", " FLOAT", " DOUBLE"},
        {6, 8, 0, false, " CURRENCY", " MONEY", " DECIMAL(19,4)"},
        {14, 18, 4, false, " DECIMAL(18,4) ", " DECIMAL(18,4) ", " DECIMAL(18,4) "},
        {131, 10, 3, false, " NUMERIC(10,3)", " NUMERIC(10,3)", " NUMERIC(10,3)"},
        {7, 8, 0, false, " DATETIME", " DATETIME", " DATETIME"},
        {133, 8, 0, false, " DATETIME", " DATETIME", " DATETIME"},
        {200, 50, 0, false, " VARCHAR(50) COLLATE NOCASE", " CHAR(50)", " CHAR(50)"},
        {203, 1073741823, 0, false, " TEXT COLLATE NOCASE", " NVARCHAR(MAX)", " LONGTEXT"},
        {202, 50, 0, false, " VARCHAR(50) COLLATE NOCASE", " NVARCHAR(50)", " VARCHAR(50)"},
        // a size as the work tables may give it: text with blanks round it
        {202, QStringLiteral(" 30 "), 0, false, " VARCHAR(30) COLLATE NOCASE", " NVARCHAR(30)",
         " VARCHAR(30)"},
        {202, nulla, 0, false, " VARCHAR() COLLATE NOCASE", " NVARCHAR()", " VARCHAR()"},
        {17, 1, 0, false, " ", " ", " "},
        {72, 16, 0, false, " ", " ", " "},
        {205, 1073741823, 0, false, " ", " ", " "},
        {nulla, nulla, nulla, false, " ", " ", " "},
    };
    for (const Caso& c : casi) {
        // Names the row in a failure message; the counter is added because code 20 appears both
        // with and without it.
        SCOPED_TRACE(c.tipo.toString().toStdString() + (c.contatore ? " counter" : ""));
        EXPECT_EQ(TipoCampoMSAccess(c.tipo, c.dimensione, c.scala, c.contatore), QLatin1String(c.access));
        EXPECT_EQ(TipoCampoMSSQL(c.tipo, c.dimensione, c.scala, c.contatore), QLatin1String(c.sqlServer));
        EXPECT_EQ(TipoCampoMySql(c.tipo, c.dimensione, c.scala, c.contatore), QLatin1String(c.mySql));
    }
}

namespace {

// An old SQL Server company: table Vecchia with fewer columns, a narrower text and only its key; the model
// has one table more.
void vecchiaSqlServer(Lavoro& l) {
    // The values after the type code are size, nullable, default, counter and scale. Valore is
    // thus size 10, nullable, default 0, no counter, scale 2, and becomes NUMERIC(10,2) DEFAULT 0.
    // The order of the rows gives each column its place in its table, so moving a row changes the
    // order of the expected statements.
    l.colonne("Base", {{"Nuova", "id", 3, 4, false, nullptr, true},
                       {"Nuova", "Nome", 202, 50, false, "'-'"},
                       {"Nuova", "Importo", 6, 8},
                       {"Vecchia", "id", 3, 4, false, nullptr, true},
                       {"Vecchia", "Codice", 202, 20},
                       {"Vecchia", "Valore", 131, 10, true, "0", false, 2},
                       {"Vecchia", "Data", 7, 8},
                       {"Vecchia", "Descrizione", 202, 100},
                       {"Vecchia", "Nota", 202, 50}});
    // The number is the column's position in the index, so the two rows of doppio make one index
    // on Data, then Codice. The flags after it are primary key and unique.
    l.indici("Base", {{"Nuova", "PrimaryKey", "id", 1, true, true},
                      {"Nuova", "nome", "Nome", 1},
                      {"Vecchia", "PrimaryKey", "id", 1, true, true},
                      {"Vecchia", "codice", "Codice", 1, false, true},
                      {"Vecchia", "doppio", "Data", 1},
                      {"Vecchia", "doppio", "Codice", 2}});
    // Against the model, Valore and Data are absent, Descrizione is shorter (50 against 100) and
    // Nota is longer (80 against 50). The first three lead to a statement, Nota to none.
    l.colonne("Dest", {{"Vecchia", "id", 3, 4, false, nullptr, true},
                       {"Vecchia", "Codice", 202, 20},
                       {"Vecchia", "Descrizione", 202, 50},
                       {"Vecchia", "Nota", 202, 80}});
    // The key is already there, so Vecchia gets no key statement, while its other two indexes must
    // be created.
    l.indici("Dest", {{"Vecchia", "PrimaryKey", "id", 1, true, true}});
}

} // namespace

TEST(ConfrontoTesto, TheStatementsForSqlServerInOrder) {
    Lavoro l;
    vecchiaSqlServer(l);
    Registratore r;
    const Risultato e = l.confronta(QStringLiteral("MSSQL"), r);
    EXPECT_EQ(e.esito, Fatto);
    // Nuova starts with a placeholder column, because SQL Server cannot create a table without
    // columns, and loses it once its real columns exist. All column work comes before the indexes,
    // which need those columns. Indexes follow their names without regard to case, so nome
    // precedes PrimaryKey although it was entered after it. The key becomes a constraint, with no
    // unique index beside it.
    EXPECT_EQ(r.istruzioni, (QStringList{
                                "CREATE TABLE [Nuova] (nomedelprimocampo999 char(1))",
                                "ALTER TABLE [Nuova] ADD [id] BIGINT IDENTITY(1,1)",
                                "ALTER TABLE [Nuova] ADD [Nome] NVARCHAR(50) NOT NULL DEFAULT '-'",
                                "ALTER TABLE [Nuova] ADD [Importo] MONEY",
                                // the model's order, not the names'
                                "ALTER TABLE [Vecchia] ADD [Valore] NUMERIC(10,2) DEFAULT 0",
                                "ALTER TABLE [Vecchia] ADD [Data] DATETIME",
                                // widened, never narrowed; SQL Server keeps a column's default apart
                                "ALTER TABLE [Vecchia] ALTER COLUMN [Descrizione] NVARCHAR(100)",
                                "ALTER TABLE [Nuova] DROP COLUMN nomedelprimocampo999",
                                "CREATE INDEX [Nuova_nome] ON [Nuova] ([Nome])",
                                "ALTER TABLE [Nuova] ADD CONSTRAINT [Nuova_PrimaryKey] PRIMARY KEY ([id])",
                                "CREATE UNIQUE INDEX [Vecchia_codice] ON [Vecchia] ([Codice])",
                                "CREATE INDEX [Vecchia_doppio] ON [Vecchia] ([Data], [Codice])",
                            }));
    // What is logged as DDL must be exactly what the executor received, in the same order.
    EXPECT_EQ(e.ddl(), r.istruzioni);
}

TEST(ConfrontoTesto, AnotherDialectSendsNothingAndTheBarStillReachesTheEnd) {
    // The dialect name is matched with regard to case: "mssql" is not "MSSQL" and sends nothing.
    // An unknown dialect is still no error, as the outcome is Fatto.
    for (const char* dialetto : {"", "mssql", "Access"}) {
        SCOPED_TRACE(dialetto);
        Lavoro l;
        vecchiaSqlServer(l);
        Registratore r;
        const Risultato e = l.confronta(QString::fromLatin1(dialetto), r);
        EXPECT_EQ(e.esito, Fatto);
        EXPECT_TRUE(r.istruzioni.isEmpty()) << r.istruzioni.join(u'\n').toStdString();
        EXPECT_TRUE(e.registro.isEmpty());
        EXPECT_EQ(e.avanzamento.back(), 100);
    }
}

TEST(ConfrontoTesto, TheProgressOfFourTablesAndOfFourIndexRows) {
    {
        Lavoro l;
        // Dest stays empty, so all four tables count as new.
        l.colonne("Base", {{"a", "x", 3}, {"b", "x", 3}, {"c", "x", 3}, {"d", "x", 3}});
        Registratore r;
        const Risultato e = l.confronta(QStringLiteral("MSSQL"), r);
        // step 1 after each table, then its end; step 2 likewise; no index: 100
        EXPECT_EQ(e.avanzamento, (QList<int>{15, 15, 33, 33, 33, 33, 33, 66, 66, 66, 100}));
    }
    {
        Lavoro l;
        l.colonne("Base", {{"t", "a", 3}, {"t", "b", 3}});
        l.colonne("Dest", {{"t", "a", 3}, {"t", "b", 3}});
        // Both indexes cover the same two columns in opposite order, so they must stay two
        // distinct indexes.
        l.indici("Base", {{"t", "i", "a", 1}, {"t", "i", "b", 2}, {"t", "j", "b", 1}, {"t", "j", "a", 2}});
        Registratore r;
        const Risultato e = l.confronta(QStringLiteral("MSSQL"), r);
        // The columns already agree, so the first two steps give only their ends, 33 and 66. The
        // four index rows then give 66, 66, 99, 99, and the last step ends at 100.
        EXPECT_EQ(e.avanzamento, (QList<int>{33, 66, 66, 66, 99, 99, 100}));
        // Four index rows make two statements: the rows of one index are gathered before it is
        // sent.
        EXPECT_EQ(r.istruzioni, (QStringList{"CREATE INDEX [t_i] ON [t] ([a], [b])",
                                             "CREATE INDEX [t_j] ON [t] ([b], [a])"}));
    }
}

TEST(ConfrontoTesto, AFailingQueryEndsTheStepWithNothingSent) {
    Lavoro l;
    vecchiaSqlServer(l);
    // Only the index step reads this table, so the column steps before it run normally.
    l.modello->execute(QStringLiteral("DROP TABLE ExtractCatalogDestIndici"));
    Registratore r;
    const Risultato e = l.confronta(QStringLiteral("MSSQL"), r);
    // the step of the indexes fails after the others sent theirs
    EXPECT_EQ(e.esito, InParte);
    // These are the first eight statements of the SQL Server list above, up to the DROP COLUMN of
    // the placeholder. They were already sent, hence InParte rather than NienteCambiato.
    EXPECT_EQ(r.istruzioni.size(), 8);
    EXPECT_TRUE(e.registro.back().startsWith(QLatin1String("Errore "))) << e.registro.back().toStdString();
    // A bar that stops short of 100 sets a failed run apart from a finished one.
    EXPECT_NE(e.avanzamento.back(), 100);

    // Without the company's columns the comparison fails before its first statement, so the same
    // kind of error now means NienteCambiato.
    Lavoro vuoto;
    vuoto.modello->execute(QStringLiteral("DROP TABLE ExtractCatalogDest"));
    Registratore niente;
    EXPECT_EQ(vuoto.confronta(QStringLiteral("MSSQL"), niente).esito, NienteCambiato);
    EXPECT_TRUE(niente.istruzioni.isEmpty());
}

namespace {

// %1 is only the length of Corto, while %2 and %3 are the whole types of Largo and Nota. The
// callers fill %1 first, then the other two in one call.
const QString TabellaRighe = QStringLiteral(
    "CREATE TABLE \"Righe\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Corto\" VARCHAR(%1) COLLATE NOCASE "
    "NOT NULL DEFAULT 'x', \"Largo\" %2, \"Nota\" %3)");

} // namespace

TEST(ConfrontoSqlite, ANarrowerTextIsWidenedByARebuildThatKeepsRowsIndexesAndTheNextId) {
    Prova p;
    p.nelModello({TabellaRighe.arg(50).arg(QStringLiteral("VARCHAR(50) COLLATE NOCASE"),
                                           QStringLiteral("VARCHAR(50) COLLATE NOCASE")),
                  QStringLiteral("CREATE INDEX \"Righe_corto\" ON \"Righe\" (\"Corto\")")});
    // The company's table carries what a rebuild could lose or misread: a line break and a comment
    // inside the definition, a column, a CHECK and an index of its own, and a Null value. Deleting
    // row 3 leaves 2 as the highest id present but 3 as the highest ever given.
    p.nellAzienda(
        {QStringLiteral("CREATE TABLE \"Righe\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                        "  \"Corto\" VARCHAR(30) NOT NULL DEFAULT 'x', -- too short\n"
                        "  \"Largo\" VARCHAR(80) COLLATE NOCASE, \"Nota\" TEXT COLLATE NOCASE,\n"
                        "  \"Propria\" INTEGER, CHECK (\"Propria\" <> 7))"),
         QStringLiteral("CREATE INDEX \"Righe_corto\" ON \"Righe\" (\"Corto\")"),
         QStringLiteral("CREATE INDEX \"mio\" ON \"Righe\" (\"Propria\", \"Largo\")"),
         QStringLiteral("INSERT INTO \"Righe\" (Corto, Largo, Nota, Propria) VALUES ('abc', 'l', 'n', 1)"),
         QStringLiteral("INSERT INTO \"Righe\" (Corto, Largo, Nota, Propria) VALUES ('def', NULL, 'm', 2)"),
         QStringLiteral("INSERT INTO \"Righe\" (Corto) VALUES ('ghi')"),
         QStringLiteral("DELETE FROM \"Righe\" WHERE id = 3")});
    // Taken before the comparison, so that later any change beyond the length of Corto shows up.
    const QStringList prima = catalogo(*p.azienda, p.dialetto);

    const Risultato e = p.confronta();
    EXPECT_EQ(e.esito, Fatto) << e.registro.join(u'\n').toStdString();
    ASSERT_FALSE(e.ddl().isEmpty());
    // Only the definition of Corto is taken from the model, with its COLLATE NOCASE; the others
    // keep the company's types. The comment and line breaks are gone, and the table is built under
    // a temporary name before it takes the old one's place.
    EXPECT_EQ(
        e.ddl().front(),
        QStringLiteral("CREATE TABLE \"~TMPRighe\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Corto\" "
                       "VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT 'x', \"Largo\" VARCHAR(80) COLLATE "
                       "NOCASE, \"Nota\" TEXT COLLATE NOCASE, \"Propria\" INTEGER, CHECK (\"Propria\" <> "
                       "7))"));
    EXPECT_TRUE(e.rifiutati().isEmpty());

    // only the short column changed
    QStringList attese = prima;
    // The blank after the number ends the size field, so 30 cannot match the start of a longer
    // number. Only this line changes and its beginning stays the same, so the list remains sorted.
    attese.replaceInStrings(QStringLiteral("righe.corto 202 30 "), QStringLiteral("righe.corto 202 50 "));
    EXPECT_EQ(catalogo(*p.azienda, p.dialetto), attese);
    EXPECT_EQ(
        p.valore(QStringLiteral("SELECT group_concat(id || ':' || Corto || ':' || ifnull(Largo, '-') || "
                                "':' || Nota || ':' || Propria, ' ') FROM (SELECT * FROM Righe ORDER BY id)"))
            .toString(),
        QStringLiteral("1:abc:l:n:1 2:def:-:m:2"));
    // the widened column compares without regard to case, the next id is not one given before
    EXPECT_EQ(p.valore(QStringLiteral("SELECT COUNT(*) FROM Righe WHERE Corto = 'ABC'")).toInt(), 1);
    // The new row must get id 4. Had the counter restarted from the rows copied, it would get 3,
    // an id already used by the deleted row.
    p.nellAzienda({QStringLiteral("INSERT INTO Righe (Corto) VALUES ('jkl')")});
    EXPECT_EQ(p.valore(QStringLiteral("SELECT MAX(id) FROM Righe")).toInt(), 4);
    // SQLite drops a table's indexes with the table, so the company's own index must be created
    // again with its original text.
    EXPECT_EQ(p.valore(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'mio'")).toString(),
              QStringLiteral("CREATE INDEX \"mio\" ON \"Righe\" (\"Propria\", \"Largo\")"));
    EXPECT_EQ(p.valore(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '~TMP%'")).toInt(),
              0);

    // A second run finds nothing left to do, so the rebuilt table reads back as matching the
    // model.
    EXPECT_TRUE(p.confronta().ddl().isEmpty());
}

TEST(ConfrontoSqlite, AWiderTextOrAnotherTypeGetsNoStatement) {
    Prova p;
    p.nelModello({TabellaRighe.arg(50).arg(QStringLiteral("VARCHAR(50) COLLATE NOCASE"),
                                           QStringLiteral("VARCHAR(50) COLLATE NOCASE"))});
    // Corto is 80 against 50, Largo is TEXT against VARCHAR(50) and Nota is INTEGER against
    // VARCHAR(50). None is the same type with a shorter length, the case that leads to a rebuild.
    p.nellAzienda(
        {TabellaRighe.arg(80).arg(QStringLiteral("TEXT COLLATE NOCASE"), QStringLiteral("INTEGER"))});
    const Risultato e = p.confronta();
    EXPECT_EQ(e.esito, Fatto);
    EXPECT_TRUE(e.ddl().isEmpty()) << e.ddl().join(u'\n').toStdString();
}

// SQLite's ALTER TABLE cannot add a primary key column, so a missing counter also needs the table
// rebuilt. Rows z, y, x get 1, 2, 3 in the order they were inserted, not in the order of their
// values.
TEST(ConfrontoSqlite, AMissingCounterComesFirstWithIdsInTheRowsOrder) {
    Prova p;
    p.nelModello({QStringLiteral("CREATE TABLE \"T\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"a\" "
                                 "VARCHAR(5) COLLATE NOCASE)")});
    p.nellAzienda({QStringLiteral("CREATE TABLE \"T\" (\"a\" VARCHAR(5) COLLATE NOCASE)"),
                   QStringLiteral("INSERT INTO T (a) VALUES ('z'), ('y'), ('x')")});
    const Risultato e = p.confronta();
    EXPECT_EQ(e.esito, Fatto) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(p.valore(QStringLiteral("SELECT group_concat(id || a, ' ') FROM (SELECT * FROM T ORDER BY id)"))
                  .toString(),
              QStringLiteral("1z 2y 3x"));
    // The stored text must name T itself, with no trace of the temporary name, and have the
    // counter as its first column.
    EXPECT_EQ(p.valore(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'T'")).toString(),
              QStringLiteral("CREATE TABLE \"T\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"a\" VARCHAR(5) "
                             "COLLATE NOCASE)"));
    EXPECT_EQ(catalogo(*p.azienda, p.dialetto), catalogo(*p.modello, p.dialetto));
}

TEST(ConfrontoSqlite, ARefusedStatementIsLoggedTheNextRowsFollowAndTheOutcomeIsTwo) {
    Prova p;
    // a column that is never Null and has no default cannot be added to a table
    p.nelModello({QStringLiteral("CREATE TABLE \"T\" (\"a\" INTEGER, \"Obbligo\" INTEGER NOT NULL, \"Dopo\" "
                                 "INTEGER)")});
    // The row matters: SQLite has no value to give it in a NOT NULL column without a default, so
    // it refuses the statement.
    p.nellAzienda(
        {QStringLiteral("CREATE TABLE \"T\" (\"a\" INTEGER)"), QStringLiteral("INSERT INTO T VALUES (1)")});
    const Risultato e = p.confronta();
    EXPECT_EQ(e.esito, InParte);
    EXPECT_EQ(e.ddl(), (QStringList{"ALTER TABLE \"T\" ADD COLUMN \"Obbligo\" INTEGER NOT NULL",
                                    "ALTER TABLE \"T\" ADD COLUMN \"Dopo\" INTEGER"}));
    ASSERT_EQ(e.rifiutati().size(), 1);
    EXPECT_TRUE(e.rifiutati().front().contains(QLatin1String("NOT NULL")))
        << e.rifiutati().front().toStdString();
    EXPECT_EQ(e.registro.indexOf(e.rifiutati().front()), 1); // right after its statement
    // Dopo is looked up in the database, not just in the log: a refused statement neither stops
    // the run nor takes back the ones that succeed.
    EXPECT_EQ(
        p.valore(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('T') WHERE name = 'Dopo'")).toInt(),
        1);
}

// The company starts with no table at all. On SQLite the new table is created in one statement
// with its key inside, without the placeholder column used for SQL Server. Database and In are SQL
// keywords, so the names work only while they stay quoted.
TEST(ConfrontoSqlite, AMissingTableIsMadeWholeWithItsIndexesAndNoKeyStatement) {
    Prova p;
    p.nelModello(
        {QStringLiteral("CREATE TABLE \"Database\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"In\" "
                        "BIGINT NOT NULL DEFAULT 0, \"Nome\" VARCHAR(10) COLLATE NOCASE)"),
         QStringLiteral("CREATE UNIQUE INDEX \"Database_nome\" ON \"Database\" (\"Nome\", \"In\")")});
    const Risultato e = p.confronta();
    EXPECT_EQ(e.esito, Fatto) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(e.ddl(),
              (QStringList{"CREATE TABLE \"Database\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"In\" "
                           "BIGINT NOT NULL DEFAULT 0, \"Nome\" VARCHAR(10) COLLATE NOCASE)",
                           "CREATE UNIQUE INDEX \"Database_nome\" ON \"Database\" (\"Nome\", \"In\")"}));
    EXPECT_EQ(catalogo(*p.azienda, p.dialetto), catalogo(*p.modello, p.dialetto));
}

// On SQLite the run is one transaction, so an error after some statements undoes them and the
// outcome is NienteCambiato, where the SQL Server run above ends with InParte.
TEST(ConfrontoSqlite, AFailureAfterStatementsTakesThemAllBackAndTheOutcomeIsOne) {
    Prova p;
    p.nelModello({QStringLiteral("CREATE TABLE \"T\" (\"a\" INTEGER, \"b\" INTEGER)"),
                  QStringLiteral("CREATE INDEX \"T_b\" ON \"T\" (\"b\")")});
    p.nellAzienda({QStringLiteral("CREATE TABLE \"T\" (\"a\" INTEGER)")});
    // the query of the indexes fails once the columns are sent
    const Risultato e = p.confronta([](tiv::data::Connection& modello) {
        // The table has to be dropped here, after the extraction, because the comparison creates
        // the work tables anew at its start and an earlier drop would have no effect.
        modello.execute(QStringLiteral("DROP TABLE ExtractCatalogBaseIndici"));
    });
    EXPECT_EQ(e.esito, NienteCambiato);
    // The log still lists the statement although its effect was undone, so a DDL line alone does
    // not prove a change.
    EXPECT_EQ(e.ddl(), QStringList{"ALTER TABLE \"T\" ADD COLUMN \"b\" INTEGER"});
    EXPECT_TRUE(e.registro.back().startsWith(QLatin1String("Errore "))) << e.registro.back().toStdString();
    EXPECT_EQ(p.valore(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('T')")).toInt(), 1);
    // The rollback must also close the transaction, or the company's connection would stay inside
    // it for later work.
    EXPECT_FALSE(p.azienda->inTransaction());
}
