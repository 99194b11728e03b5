/*
 * Checks how a database's catalogue is turned into rows of the work tables, first rule by rule and
 * then as a whole. Declared types, index names, default values and the table filter are tested as
 * plain calls. The fixture's tests then build a small catalogue, make the work tables, extract
 * into them and read the rows back; prepara has to come before the extraction, which writes into
 * the tables it makes. For SQL Server only the text of the queries is checked, so no server is
 * needed.
 */
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "schema/schema.h"
#include "structureupdater/core/catalogo.h"
#include "structureupdater/core/esecuzione.h"
#include "structureupdater/core/tabellelavoro.h"
#include "structureupdater/tests/catalogo_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tiv::strubel;
using tiv::data::Dialect;
using tiv::strubel::test::nome;
using tiv::strubel::test::righe;

namespace {

// An SQLite database file of the test, made when missing.
std::unique_ptr<tiv::data::Connection> sqlite(const QString& file) {
    // The temporary folder starts empty, so the connection has to be allowed to create its file.
    // The connection is handed back already open.
    auto cn = std::make_unique<tiv::data::Connection>(testoAccess(file), tiv::data::MissingFile::Create);
    cn->open();
    return cn;
}

// Two files play the two parts of an extraction: modello_ receives the rows in its work tables,
// and azienda_ is usually the database whose catalogue is read.
class CatalogoSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        modello_ = sqlite(dir_.filePath(QStringLiteral("Ludora.mdb")));
        azienda_ = sqlite(dir_.filePath(QStringLiteral("ditta.mdb")));
    }
    // Kept out of SetUp because one test puts a view in the way before the work tables are made,
    // and another calls this twice.
    void prepara() {
        CreaTabelleLavoro(*modello_);
        verificaTabelleLavoro(*modello_);
    }

    // Declared before the connections so that it is destroyed after them: the files are closed
    // before the folder is removed.
    QTemporaryDir dir_;
    std::unique_ptr<tiv::data::Connection> modello_;
    std::unique_ptr<tiv::data::Connection> azienda_;
};

} // namespace

TEST(TipoDaDichiarato, TheReadersTypeTable) {
    struct Caso {
        const char* dichiarato;
        Dialect dialect;
        int tipo, dimensione, scala;
    };
    // The size is the declared length for texts, the number of bytes for fixed types and the
    // precision for decimals. A number after an integer type is ignored: int(11) still has size 4.
    // decimal(19,4) is read as currency, type 6, while decimal(10,2) stays type 131 with precision
    // 10 and scale 2, and MySQL's smallint is read as a yes/no.
    const Caso casi[] = {
        {"INTEGER", Dialect::Access, 3, 4, 0},
        {"int(11)", Dialect::MySql, 3, 4, 0},
        {"BIGINT", Dialect::Access, 20, 8, 0},
        {"bigint(20)", Dialect::MySql, 20, 8, 0},
        {"VARCHAR(50)", Dialect::Access, 202, 50, 0},
        {"varchar(255)", Dialect::MySql, 202, 255, 0},
        {"nvarchar(30)", Dialect::SqlServer, 202, 30, 0},
        {"TEXT", Dialect::Access, 203, 1073741823, 0},
        {"longtext", Dialect::MySql, 203, 1073741823, 0},
        {"nvarchar(max)", Dialect::SqlServer, 203, 1073741823, 0},
        {"MEMO", Dialect::Access, 203, 1073741823, 0},
        {"YESNO", Dialect::Access, 11, 2, 0},
        {"bit", Dialect::SqlServer, 11, 2, 0},
        {"smallint(6)", Dialect::MySql, 11, 2, 0},
        {"CURRENCY", Dialect::Access, 6, 8, 0},
        {"money", Dialect::SqlServer, 6, 8, 0},
        {"decimal(19,4)", Dialect::MySql, 6, 8, 0},
        {"decimal(10,2)", Dialect::MySql, 131, 10, 2},
        {"NUMERIC(8, 3)", Dialect::Access, 131, 8, 3},
        {"DOUBLE", Dialect::Access, 5, 8, 0},
        {"float", Dialect::SqlServer, 5, 8, 0},
        {"DATETIME", Dialect::Access, 7, 8, 0},
        {"datetime", Dialect::MySql, 7, 8, 0},
    };
    for (const Caso& c : casi) {
        const TipoColonna t = tipoDaDichiarato(QString::fromLatin1(c.dichiarato), c.dialect);
        EXPECT_EQ(t.tipo, c.tipo) << c.dichiarato;
        EXPECT_EQ(t.dimensione, c.dimensione) << c.dichiarato;
        EXPECT_EQ(t.scala, c.scala) << c.dichiarato;
    }
}

TEST(TagliaPrefisso, TableAndUnderscoreCutLetterCaseIgnored) {
    // For "ab" in "x_ab_cd" the match is at p = 3, so the cut starts at character 2 + 2 = 4 and
    // takes at most 7 - 3 = 4 characters: "b_cd". With the table's name at the front, as in
    // "Conti_Data", the same rule starts at character 7 and leaves "Data". A name without the
    // prefix is returned whole.
    const std::tuple<const char*, const char*, const char*> casi[] = {
        {"Conti", "Conti_Data", "Data"},
        {"Conti", "IX_Data", "IX_Data"},
        {"Conti", "conti_Data", "Data"},
        {"clienti", "clienti_data", "data"},
        {"ab", "x_ab_cd", "b_cd"}, // found later: from len(T) + 2, at most len(X) - p characters
        {"NoteCambiamonete", "NoteCambiamonete_macchina", "macchina"},
    };
    for (const auto& [tabella, indice, atteso] : casi)
        EXPECT_EQ(tagliaPrefisso(QString::fromLatin1(tabella), QString::fromLatin1(indice)),
                  QString::fromLatin1(atteso))
            << indice;
}

TEST(PredefinitoLetterale, OneSpellingPerValue) {
    // Engines write the same default in different ways, and the comparison of two catalogues needs
    // one form: "0", "0.0000" and "((0))" all become "0". The word NULL counts as no default, and
    // the quotes of a text are kept, so a text stays distinct from a number.
    const std::pair<QVariant, QVariant> casi[] = {
        {QVariant(), QVariant()},
        {QStringLiteral("NULL"), QVariant()},
        {QStringLiteral("0"), QStringLiteral("0")},
        {QStringLiteral("0.0000"), QStringLiteral("0")},
        {QStringLiteral("-1"), QStringLiteral("-1")},
        {QStringLiteral("((0))"), QStringLiteral("0")},
        {QStringLiteral("2.5000"), QStringLiteral("2.5")},
        {QStringLiteral("'abc'"), QStringLiteral("'abc'")},
        {QStringLiteral("('x')"), QStringLiteral("'x'")},
    };
    for (const auto& [letto, atteso] : casi)
        EXPECT_EQ(predefinitoLetterale(letto), atteso) << letto.toString().toStdString();
}

TEST(TabellaPresa, TheFilter) {
    // The filter mixes its rules. "~TMP" and "ExtractCatalog" are refused even inside a longer
    // name, yet the lower-case "extractcatalogx" is taken. DatiSistema is compared as a whole name
    // in any letter case, so DatiSistemaVecchi passes.
    EXPECT_TRUE(tabellaPresa(QStringLiteral("apparecchi")));
    EXPECT_TRUE(tabellaPresa(QStringLiteral("extractcatalogx")));
    EXPECT_FALSE(tabellaPresa(QStringLiteral("x~TMPy")));
    EXPECT_FALSE(tabellaPresa(QStringLiteral("AExtractCatalogBase")));
    EXPECT_FALSE(tabellaPresa(QStringLiteral("MSysAccessObjects")));
    EXPECT_FALSE(tabellaPresa(QStringLiteral("sqlite_sequence")));
    EXPECT_FALSE(tabellaPresa(QStringLiteral("DatiSistema")));
    EXPECT_FALSE(tabellaPresa(QStringLiteral("DATISISTEMA")));
    EXPECT_TRUE(tabellaPresa(QStringLiteral("DatiSistemaVecchi")));
}

TEST_F(CatalogoSqlite, FirstRunMakesTheSixTablesAndASecondEmptiesThem) {
    prepara();
    // The model is both source and destination here: its own catalogue is read into its own work
    // tables.
    EstraiCatalogo(*modello_, *modello_, QStringLiteral("Base"), QStringLiteral("MSAccess"));
    modello_->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a VARCHAR(5))"));
    EstraiCatalogo(*modello_, *modello_, QStringLiteral("Base"), QStringLiteral("MSAccess"));
    // With table t in the file there is at least one row, so finding the tables empty after the
    // second prepara proves that they were emptied.
    EXPECT_FALSE(righe(*modello_, QStringLiteral("ExtractCatalogBase")).isEmpty());
    prepara();
    // Two kinds with three tables each make the six.
    for (const char* tipo : {Base, Dest}) {
        const TabelleLavoro t = tabelleLavoro(QString::fromLatin1(tipo));
        for (const QString& tabella : {t.colonne, t.indici, t.chiavi})
            EXPECT_TRUE(righe(*modello_, tabella).isEmpty()) << tabella.toStdString();
    }
}

TEST_F(CatalogoSqlite, AViewInTheWayOfAWorkTableIsReported) {
    // The view returns no row, so a check that merely counted rows would take it for an emptied
    // work table.
    modello_->execute(QStringLiteral("CREATE VIEW ExtractCatalogDest AS SELECT 1 AS x WHERE 0"));
    // Making the tables is expected to pass without an error even with the view there; it is the
    // verification that has to throw.
    CreaTabelleLavoro(*modello_);
    EXPECT_THROW(verificaTabelleLavoro(*modello_), tiv::Error);
}

TEST_F(CatalogoSqlite, RowsOfASmallCatalogue) {
    // Each column brings a different case: a counter, a text that refuses Null and has a default,
    // a currency with a numeric default, and a memo without one.
    azienda_->execute(
        QStringLiteral("CREATE TABLE Conti (id INTEGER PRIMARY KEY AUTOINCREMENT, Codice VARCHAR(20) COLLATE "
                       "NOCASE NOT NULL "
                       "DEFAULT 'x', Saldo CURRENCY NULL DEFAULT 0, Nota TEXT COLLATE NOCASE NULL)"));
    azienda_->execute(QStringLiteral("CREATE UNIQUE INDEX Conti_codice ON Conti (Codice, Saldo)"));
    // The key names its columns in the reverse of the table's order, so a key position can't be
    // confused with a column's position.
    azienda_->execute(QStringLiteral("CREATE TABLE Coppie (a INTEGER, b INTEGER, PRIMARY KEY (b, a))"));
    azienda_->execute(QStringLiteral("CREATE TABLE \"x~TMP\" (a INTEGER)"));
    prepara();
    EstraiCatalogo(*modello_, *azienda_, QStringLiteral("Dest"), QStringLiteral("MSAccess"));

    const QList<QVariantMap> colonne = righe(*modello_, QStringLiteral("ExtractCatalogDest"));
    // Four columns of Conti and two of Coppie; the one of "x~TMP" would be a seventh, but the
    // filter leaves its table out.
    ASSERT_EQ(colonne.size(), 6);
    // Flattens a row into texts so that one comparison covers it all; a Null default shows as an
    // empty string.
    const auto colonna = [&](int i) {
        const QVariantMap& r = colonne[i];
        return QStringList{
            nome(r[QStringLiteral("nometabella")]), nome(r[QStringLiteral("nomecampo")]),
            r[QStringLiteral("tipo")].toString(),   r[QStringLiteral("dimensione")].toString(),
            nome(r[QStringLiteral("attributo")]),   r[QStringLiteral("contatore")].toString(),
            r[QStringLiteral("ordine")].toString(), r[QStringLiteral("predefinito")].toString()};
    };
    // True is stored as -1, so the counter's sixth value is -1, and its fifth, "0", says that it
    // takes no Null.
    EXPECT_EQ(colonna(0), (QStringList{"Conti", "id", "3", "4", "0", "-1", "1", ""}));
    EXPECT_EQ(colonna(1), (QStringList{"Conti", "Codice", "202", "20", "0", "0", "2", "'x'"}));
    EXPECT_EQ(colonna(2), (QStringList{"Conti", "Saldo", "6", "8", "2", "0", "3", "0"}));
    EXPECT_EQ(colonna(3), (QStringList{"Conti", "Nota", "203", "1073741823", "2", "0", "4", ""}));
    // Both key columns are reported as nullable because SQLite does not make the columns of such a
    // key NOT NULL unless they are declared so.
    EXPECT_EQ(colonna(4), (QStringList{"Coppie", "a", "3", "4", "2", "0", "1", ""}));
    EXPECT_EQ(colonna(5), (QStringList{"Coppie", "b", "3", "4", "2", "0", "2", ""}));

    QStringList indici;
    for (const QVariantMap& r : righe(*modello_, QStringLiteral("ExtractCatalogDestIndici")))
        indici << QStringList{nome(r[QStringLiteral("nometabella")]),
                              nome(r[QStringLiteral("nomeindice")]),
                              nome(r[QStringLiteral("nomecampo")]),
                              r[QStringLiteral("chiaveprimaria")].toString(),
                              r[QStringLiteral("posizione")].toString(),
                              r[QStringLiteral("univoco")].toString()}
                      .join(u' ');
    // The key comes before the other indexes and positions count from 1. "Conti_codice" has lost
    // its table prefix. The counter gets a PrimaryKey row although SQLite keeps no separate index
    // for an INTEGER PRIMARY KEY, and Coppie's rows follow the key's order, b before a.
    EXPECT_EQ(indici, (QStringList{"Conti PrimaryKey id -1 1 -1", "Conti codice Codice 0 1 -1",
                                   "Conti codice Saldo 0 2 -1", "Coppie PrimaryKey b -1 1 -1",
                                   "Coppie PrimaryKey a -1 2 -1"}));
    QStringList chiavi;
    for (const QVariantMap& r : righe(*modello_, QStringLiteral("ExtractCatalogDestChiave")))
        chiavi << nome(r[QStringLiteral("nometabella")]) + u' ' + nome(r[QStringLiteral("nomechiave")]) +
                      u' ' + nome(r[QStringLiteral("nomecampo")]);
    // This table lists key columns only: the unique index on Conti does not appear.
    EXPECT_EQ(chiavi, (QStringList{"Conti PrimaryKey id", "Coppie PrimaryKey b", "Coppie PrimaryKey a"}));
}

TEST_F(CatalogoSqlite, ANameLongerThanTheWorkTablesHoldStopsTheExtractionAndLeavesNoRow) {
    azienda_->execute(QStringLiteral("CREATE TABLE Prima (a INTEGER)"));
    // 150 characters are well over the 100 that the error is expected to mention, while Prima
    // alone would have been extracted without trouble.
    azienda_->execute(QStringLiteral("CREATE TABLE %1 (a INTEGER)").arg(QString(150, u'x')));
    prepara();
    try {
        EstraiCatalogo(*modello_, *azienda_, QStringLiteral("Dest"), QStringLiteral("MSAccess"));
        FAIL() << "a 150-character name was taken";
    } catch (const tiv::Error& e) {
        EXPECT_TRUE(e.description().contains(QLatin1String("100"))) << e.description().toStdString();
    }
    // the table read before it left nothing behind either
    EXPECT_TRUE(righe(*modello_, QStringLiteral("ExtractCatalogDest")).isEmpty());
    // The failed extraction must also close its transaction, or later writes on this connection
    // would become part of it.
    EXPECT_FALSE(modello_->inTransaction());
}

TEST_F(CatalogoSqlite, AnUnknownDialectReadsNothing) {
    azienda_->execute(QStringLiteral("CREATE TABLE Prima (a INTEGER)"));
    prepara();
    // The dialect's name is matched with its letter case: "msaccess" is not "MSAccess". The call
    // raises no error and simply writes no row.
    EstraiCatalogo(*modello_, *azienda_, QStringLiteral("Dest"), QStringLiteral("msaccess"));
    EXPECT_TRUE(righe(*modello_, QStringLiteral("ExtractCatalogDest")).isEmpty());
}

TEST_F(CatalogoSqlite, EveryCompanyTableOfTheSchemaComesBackAsDeclared) {
    // Creates every company table of the schema in the SQLite file, so that the round trip covers
    // all the declared kinds and indexes and not just the small catalogue above.
    QSqlDatabase db = azienda_->database();
    QString error;
    ASSERT_TRUE(tiv::schema::createDatabase(db, tiv::schema::DatabaseKind::Company, &error))
        << error.toStdString();
    prepara();
    EstraiCatalogo(*modello_, *azienda_, QStringLiteral("Dest"), QStringLiteral("MSAccess"));
    tiv::strubel::test::verificaGiroCompleto(*modello_, QStringLiteral("Dest"));
}

TEST(QuerySqlServer, TheCatalogueQueriesAsText) {
    const QStringList q = querySqlServer();
    // One query each for the tables, the columns of a table and the indexes of a table, in this
    // order.
    ASSERT_EQ(q.size(), 3);
    EXPECT_EQ(q[0],
              QStringLiteral(
                  "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_TYPE = 'BASE TABLE' ORDER BY "
                  "TABLE_NAME"));
    // the table name is a bound value, never part of the text
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(q[i].count(u'?'), 1) << q[i].toStdString();
    EXPECT_TRUE(q[1].contains(QLatin1String("FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ?")));
    // The IsIdentity property is what tells a counter from an ordinary integer column on SQL
    // Server.
    EXPECT_TRUE(q[1].contains(QLatin1String("'IsIdentity'")));
    // Reading the columns by ordinal position keeps them in the order of the table.
    EXPECT_TRUE(q[1].contains(QLatin1String("ORDER BY ORDINAL_POSITION")));
    EXPECT_TRUE(q[2].contains(QLatin1String("FROM sys.indexes AS i INNER JOIN sys.index_columns AS ic")));
    // Included columns are stored with an index but are not part of its key, so they must not be
    // read as index columns.
    EXPECT_TRUE(q[2].contains(QLatin1String("ic.is_included_column = 0")));
    // The primary key comes first and the columns follow the key's order, the same sequence that
    // the SQLite rows show above.
    EXPECT_TRUE(q[2].contains(QLatin1String("ORDER BY i.is_primary_key DESC, i.index_id, ic.key_ordinal")));
}
