/*
 * Runs the shared recordset cases on a SQLite file, then adds cases of its own for recordsets,
 * late binding and the conversion of stored values. The shared cases get their backend from the
 * maker, which puts the database in a temporary folder and opens it twice. The RecordsetSqlite
 * cases each open a named connection instead, let their recordset and queries go out of scope, and
 * then remove that connection. Expected errors are checked by number, with an ADD_FAILURE after
 * the call that has to throw.
 */
#include "platform/data/tests/recordset_fixture.h"

#include "platform/data/fieldtypes.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <QPropertyAnimation>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <optional>
#include <string>

namespace tiv::data::test {

namespace {

// Holds the temporary folder as a member, so it exists before the constructor body asks it for a
// path, and it lives as long as the backend.
class SqliteBackend : public Backend {
public:
    SqliteBackend() {
        // A real file is needed because two connections have to see the same rows; two plain
        // in-memory SQLite databases would be separate.
        const QString file = dir_.filePath("prove.mdb");
        db = connect(file);
        other = connect(file);
    }
    Dialect dialect() const override { return Dialect::Access; }
    QString createTable() const override {
        return "CREATE TABLE prove (id INTEGER PRIMARY KEY AUTOINCREMENT, nome VARCHAR(30) COLLATE NOCASE, "
               "note TEXT COLLATE NOCASE, data DATETIME, importo CURRENCY, misura DOUBLE, quantita INTEGER, "
               "annullato YESNO, grande BIGINT, linkscheda INTEGER)";
    }

private:
    static QSqlDatabase connect(const QString& file) {
        // The random part keeps the two connections of a backend, and those of successive tests,
        // from replacing each other in Qt's registry.
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "rs-" + QUuid::createUuid().toString());
        d.setDatabaseName(file);
        d.open();
        return d;
    }
    QTemporaryDir dir_;
};

void makeSqlite(std::unique_ptr<Backend>& out) {
    out = std::make_unique<SqliteBackend>();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, RecordsetTest, ::testing::Values(BackendMaker{"SQLite", makeSqlite}),
                         backendName);

// Late-bound code gets recordsets in their std::shared_ptr: written to a QObject* property, the value is the
// Recordset itself, through the converter the library registers when it is loaded.
TEST(RecordsetLateBinding, SharedPointerIsTheObjectForObjectProperties) {
    const std::shared_ptr<Recordset> rs = Recordset::failed();
    const QVariant held = QVariant::fromValue(rs);
    EXPECT_EQ(held.value<QObject*>(), rs.get());
    QPropertyAnimation receiver; // its targetObject is a QObject* property
    // setProperty returns false when the value cannot be converted to the property's type, so this
    // assertion already exercises the converter.
    ASSERT_TRUE(receiver.setProperty("targetObject", held));
    EXPECT_EQ(receiver.targetObject(), rs.get());
    EXPECT_EQ(qobject_cast<Recordset*>(receiver.property("targetObject").value<QObject*>()), rs.get());
}

TEST(RecordsetFailed, EveryUseRaisesObjectNotSet) {
    auto rs = Recordset::failed();
    ASSERT_NE(rs, nullptr);
    const std::function<void()> uses[] = {
        [&] { rs->isEOF(); },      [&] { rs->RecordCount(); }, [&] { rs->MoveNext(); },
        [&] { rs->Fields("id"); }, [&] { rs->setFilter(""); }, [&] { rs->AddNew(); },
        [&] { rs->State(); },      [&] { rs->Close(); },       [&] { rs->Clone(); },
    };
    // Each use has its own try block, so one that fails to throw is reported and the rest still
    // run.
    for (const auto& use : uses) {
        try {
            use();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::ObjectNotSet);
        }
    }
}

// Rows held by the caller: Null apart from "", values read back by their type, the filter and the sort over
// them, nothing written, Requery keeping them; a value that does not suit its column refused.
TEST(RecordsetFromRows, RowsOfTheCallerReadOnly) {
    using namespace adtype;
    const std::vector<Recordset::Column> colonne{
        {"id", {Integer, 8}}, {"nome", {VarWChar, 20}}, {"data", {Date, 8}}, {"importo", {Currency, 8}}};
    // The two rows differ in nome on purpose: QString() is an empty text, QVariant() is Null. The
    // isNull checks below tell them apart, before and after the sort brings the second row to the
    // front.
    auto rs = Recordset::fromRows(colonne,
                                  {{qlonglong(2), QString(), QDateTime(QDate(2026, 11, 30), QTime(18, 5)),
                                    QVariant::fromValue(Money::fromUnits(125000))},
                                   {qlonglong(1), QVariant(), QVariant(), QVariant()}},
                                  "risposta");
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Source(), QStringLiteral("risposta"));
    EXPECT_EQ(rs->Fields("importo").type(), Currency);
    EXPECT_FALSE(rs->value("nome").isNull());
    EXPECT_EQ(rs->value("data").toDateTime(), QDateTime(QDate(2026, 11, 30), QTime(18, 5)));
    EXPECT_EQ(rs->value("importo").value<Money>(), Money::fromUnits(125000));
    rs->setSort("id");
    rs->MoveFirst();
    EXPECT_EQ(rs->value("id").toLongLong(), 1);
    EXPECT_TRUE(rs->value("nome").isNull());
    // The row with id 1 has a Null amount, which does not satisfy the comparison, so the count
    // drops from 2 to 1.
    rs->setFilter("importo > 10");
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_THROW(rs->setValue("nome", "x"), Error);
    EXPECT_FALSE(rs->updatable());
    // The filter is cleared first, so that a count of 2 after Requery shows that both rows given
    // by the caller are still there.
    rs->setFilter("");
    rs->Requery();
    EXPECT_EQ(rs->RecordCount(), 2);
    try {
        Recordset::fromRows(colonne, {{qlonglong(1), "a", "non è una data", QVariant()}});
        ADD_FAILURE() << "a text that is no date accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::TypeMismatch);
    }
    // One value for four columns: a row shorter than the column list is refused too.
    EXPECT_THROW(Recordset::fromRows(colonne, {{qlonglong(1)}}), Error);
}

// The narrow integer types keep to their own range.
TEST(FieldTypes, NarrowIntegersKeepToTheirRange) {
    struct Case {
        int type;
        QVariant assigned;
        std::optional<qlonglong> stored; // nullopt: error 6
    };
    // The limits of each narrow type stand beside the first value past them. Fractions are brought
    // to a whole number before the range counts: -32768.5 is accepted as -32768, which rounding
    // away from zero would push out of range, while -32769.0 overflows. The text "40000" is read
    // as a number first, so it raises Overflow and not a type error.
    const Case cases[] = {
        {adtype::SmallInt, 32767, 32767},
        {adtype::SmallInt, -32768, -32768},
        {adtype::SmallInt, 32768, {}},
        {adtype::SmallInt, -32768.5, -32768},
        {adtype::SmallInt, -32769.0, {}},
        {adtype::SmallInt, QStringLiteral("40000"), {}},
        {adtype::TinyInt, 127, 127},
        {adtype::TinyInt, -128, -128},
        {adtype::TinyInt, 128, {}},
        {adtype::TinyInt, 127.4, 127},
        {adtype::Integer, 1e18, qlonglong(1e18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assigned.toString().toStdString() + " into " + std::to_string(c.type));
        try {
            // When an error is expected and none comes, the ASSERT on the next line ends the test
            // before the empty optional is dereferenced.
            const QVariant v = toStoredValue(c.type, c.assigned, Dialect::Access);
            ASSERT_TRUE(c.stored.has_value()) << "stored " << v.toString().toStdString();
            EXPECT_EQ(v, QVariant(*c.stored));
        } catch (const Error& e) {
            EXPECT_FALSE(c.stored.has_value());
            EXPECT_EQ(e.number(), err::Overflow);
        }
    }
}

TEST(RecordsetSqlite, DatesAreStoredAsIsoTextAndCloseEndsTheRecordset) {
    QTemporaryDir dir;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rs-iso");
    {
        // The inner block makes the recordset and the queries go out of scope before the
        // connection is removed; Qt warns and leaves queries unusable when a connection is removed
        // while in use.
        db.setDatabaseName(dir.filePath("iso.mdb"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, quando DATETIME)");
        auto rs = Recordset::open(db, Dialect::Access, "select * from t", "select * from t", "c");
        // A date alone is stored with midnight, and the text is read day first: 05/03/2024 becomes
        // 2024-03-05.
        for (const QVariant& v :
             {QVariant(QDate(2024, 3, 5)), QVariant(QStringLiteral("05/03/2024 07:08:09")),
              QVariant(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58)))}) {
            rs->AddNew();
            rs->Fields("quando").setValue(v);
            rs->Update();
        }
        // A plain query reads the column back, so the comparison is with the text in the file and
        // not with what the recordset would convert it to.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT quando FROM t ORDER BY id"));
        QStringList texts;
        while (q.next())
            texts << q.value(0).toString();
        EXPECT_EQ(texts, (QStringList{"2024-03-05 00:00:00", "2024-03-05 07:08:09", "2024-12-31 23:59:58"}));

        EXPECT_EQ(rs->State(), 1);
        rs->Close();
        EXPECT_EQ(rs->State(), 0);
        try {
            rs->MoveFirst();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), ErrClosed);
        }
        db.close();
    }
    // The handle db itself counts as a use of the connection, so it is emptied before
    // removeDatabase.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("rs-iso");
}

// An expression's column takes its type from every row: a sum of amounts that is whole in the first group
// and a fraction in the next is read as the fraction, and counts beyond 32 bits keep their value.
TEST(RecordsetSqlite, AnExpressionsTypeComesFromAllItsRows) {
    QTemporaryDir dir;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rs-expr");
    {
        db.setDatabaseName(dir.filePath("expr.mdb"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE r (id INTEGER PRIMARY KEY AUTOINCREMENT, conto VARCHAR(10), "
                           "avere CURRENCY, n BIGINT)"));
        // Group A sums to the whole number 2, group B to 1 + 0.5 = 1.5, and group C has no amount,
        // so its sum is Null and prints as nothing. A type taken from the first row alone would
        // make the column an integer and lose the half. In n, 5000000000 is beyond the 32-bit
        // limit of 2147483647.
        ASSERT_TRUE(q.exec("INSERT INTO r (conto, avere, n) VALUES ('A', 2, 1), ('B', 1, 5000000000), "
                           "('B', 0.5, 0), ('C', NULL, 2)"));
        auto rs =
            Recordset::open(db, Dialect::Access,
                            "select conto, sum(avere) as totale, max(n) as massimo from r group by conto "
                            "order by conto",
                            {}, "c");
        QStringList letti;
        for (; !rs->isEOF(); rs->MoveNext())
            letti << rs->Fields("conto").value().toString() + '=' + rs->Fields("totale").value().toString() +
                         '/' + rs->Fields("massimo").value().toString();
        EXPECT_EQ(letti, (QStringList{"A=2/1", "B=1.5/5000000000", "C=/2"}));
        EXPECT_EQ(rs->Fields("totale").type(), adtype::Double);
        EXPECT_EQ(rs->Fields("massimo").type(), adtype::BigInt);
        rs->Close();
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("rs-expr");
}

// A recordset keeps its insert prepared between rows; closing its connection still closes the file, and a
// row added after the connection was opened again is refused with an error, never written through the
// statement the close ended.
TEST(RecordsetSqlite, RowsAddedAfterTheConnectionClosedAreRefused) {
    QTemporaryDir dir;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rs-reopen");
    {
        db.setDatabaseName(dir.filePath("reopen.mdb"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, nome VARCHAR(20))");
        auto rs = Recordset::open(db, Dialect::Access, "select * from t", "select * from t", "c");
        rs->AddNew();
        rs->Fields("nome").setValue("prima");
        rs->Update();
        db.close();
        // SQLite does not close a connection that still has unfinalized statements, and the driver
        // reports that in lastError; no error here means the kept insert did not hold the file
        // open.
        EXPECT_FALSE(db.lastError().isValid()) << db.lastError().text().toStdString();
        ASSERT_TRUE(db.open());
        // AddNew and the assignment stand outside the try block: after the reopening they still
        // have to work, and the refusal comes from Update, where the row would be written.
        rs->AddNew();
        rs->Fields("nome").setValue("dopo");
        try {
            rs->Update();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::Database);
        }
        // A new query on the reopened connection shows that the refused row left nothing in the
        // table.
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT nome FROM t ORDER BY id"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        EXPECT_EQ(names, QStringList{"prima"});
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("rs-reopen");
}

} // namespace tiv::data::test
