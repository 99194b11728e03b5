/*
 * Checks how a Recordset reads, moves, filters, sorts, edits and writes rows, once for each
 * backend the suite is instantiated with. SetUp creates the table prove and fills it from SeedRows
 * before a test body runs, and TearDown drops the connections afterwards. The recordset under test
 * works on backend->db, while stored and execOther go through backend->other, so a test can see
 * what has reached the database and change rows without the recordset knowing. Expected ids,
 * counts and orders are worked out from SeedRows, so changing a seed value means recalculating
 * them across the tests.
 */
#include "platform/data/tests/recordset_fixture.h"

#include "platform/data/fieldtypes.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <QDateTime>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <limits>

namespace tiv::data::test {

namespace {

// id, nome, note, data, importo, misura, quantita, annullato, linkscheda
const char* const SeedRows[] = {
    "(1, 'Alfa', 'prima', '2024-03-05 00:00:00', 12.5, 1.25, 3, -1, 5)",
    "(2, 'beta', NULL, '2024-03-06 10:30:00', 0, 2.5, 1, 0, 7)",
    "(3, '', 'terza', NULL, NULL, NULL, 2, 0, 5)",
    "(4, NULL, NULL, '2024-01-10 00:00:00', 100.1234, 0, 5, -1, 9)",
    "(5, 'Gamma ab', 'xx', '2024-03-05 00:00:00', 7.25, 3, 4, 0, 12)",
};

// ASSERT_TRUE returns from this function only: after a failed statement the caller carries on,
// with the test already marked as failed. The handle is taken by value, which copies a reference
// to the same connection, not the connection itself.
void exec(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

// Gives the number of the Error that f raises, or 0 when f returns normally, so one comparison can
// cover both accepted and refused values. An exception of another type passes through and fails
// the test in GoogleTest.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

} // namespace

// GoogleTest appends this to the test name, so the name of each backend must be unique and hold
// only letters, digits and underscores.
std::string backendName(const ::testing::TestParamInfo<BackendMaker>& info) {
    return info.param.name;
}

// The maker either fills backend or leaves it empty, and an empty one ends the set-up before any
// table is touched. The test bodies use backend without checking it, so a maker that leaves it
// empty must also skip the test or fail it fatally, which keeps GoogleTest from running the body.
void RecordsetTest::SetUp() {
    GetParam().make(backend);
    if (!backend)
        return;
    exec(backend->db, backend->createTable());
    for (const char* row : SeedRows)
        exec(backend->db,
             QStringLiteral("INSERT INTO prove (id, nome, note, data, importo, misura, quantita, "
                            "annullato, linkscheda) VALUES ") +
                 row);
}

void RecordsetTest::TearDown() {
    if (!backend)
        return;
    // The names are copied while the handles still exist. Qt wants no QSqlDatabase handle left on
    // a connection when removeDatabase is called, so the backend has to be released between
    // reading the names and removing them.
    const QString a = backend->db.connectionName(), b = backend->other.connectionName();
    backend.reset();
    QSqlDatabase::removeDatabase(a);
    QSqlDatabase::removeDatabase(b);
}

std::shared_ptr<Recordset> RecordsetTest::open(const QString& sql, const RecordsetOptions& options) {
    return Recordset::open(backend->db, backend->dialect(), sql, sql, QStringLiteral("prova"), options);
}

// Collects the ids in the order the cursor visits them, so filter and sort both show in the
// result. The walk moves the cursor: a recordset with rows is left at EOF, and an empty one is not
// moved at all.
std::vector<qlonglong> RecordsetTest::ids(Recordset& rs) {
    std::vector<qlonglong> out;
    if (rs.RecordCount() == 0)
        return out;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        out.push_back(rs.Fields("id").value().toLongLong());
    return out;
}

// Reads one column as the second connection sees it, so a change still pending in a recordset does
// not show. The column name is joined into the text because a placeholder can stand only for a
// value.
QVariant RecordsetTest::stored(const QString& column, qlonglong id) {
    QSqlQuery q(backend->other);
    q.prepare("SELECT " + column + " FROM prove WHERE id = ?");
    q.addBindValue(id);
    // A missing row and a failed query give the same marker. It is not Null and converts to 0 as a
    // number, so to prove a row is gone a test must compare the text.
    if (!q.exec() || !q.next())
        return QStringLiteral("<no row>");
    return q.value(0);
}

// Changes the database behind an open recordset, which keeps the rows it has already read until it
// is told to requery.
void RecordsetTest::execOther(const QString& sql) {
    exec(backend->other, sql);
}

using Ids = std::vector<qlonglong>;

TEST_P(RecordsetTest, TypeCodesAndDefinedSizesComeFromTheDeclaredTypes) {
    auto rs = open("select * from prove");
    struct Case {
        const char* field;
        int type, size;
    } const cases[] = {
        {"id", adtype::Integer, 4},
        {"nome", adtype::VarWChar, 30},
        {"note", adtype::LongVarWChar, LongDefinedSize},
        {"data", adtype::Date, 8},
        {"importo", adtype::Currency, 8},
        {"misura", adtype::Double, 8},
        {"quantita", adtype::Integer, 4},
        {"annullato", adtype::Boolean, 2},
        {"grande", adtype::Integer, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(rs->Fields(c.field).type(), c.type);
        EXPECT_EQ(rs->Fields(c.field).definedSize(), c.size);
    }
    EXPECT_EQ(rs->Fields("NOME").name(), "nome"); // names ignore case
    auto alias = open("select id, nome as NomeBreve from prove");
    // Column 0 is id, so the alias is at index 1. Blanks around the name are ignored as well as
    // its case.
    for (const char* spelling : {"NomeBreve", "nomebreve", " NOMEBREVE "})
        EXPECT_EQ(alias->Fields(spelling).index(), 1) << spelling;
    // An unknown name and an index past the last column raise the same error.
    EXPECT_EQ(errorOf([&] { rs->Fields("sconosciuto"); }), err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->Fields(42); }), err::ItemNotFound);

    // A join is read-only but still knows its types.
    auto join = open("select a.id, b.data, b.nome from prove a inner join prove b on a.id = b.id");
    EXPECT_EQ(join->Fields("data").type(), adtype::Date);
    EXPECT_EQ(join->Fields("nome").type(), adtype::VarWChar);
}

TEST_P(RecordsetTest, ValuesKeepNullDatesMoneyAndBooleans) {
    auto rs = open("select * from prove order by id");
    EXPECT_EQ(rs->Fields("data").value().toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // Money counts in ten-thousandths: 12.5 is 125000 units, and 100.1234 in row 4 is 1001234
    // units.
    EXPECT_EQ(rs->Fields("importo").value().value<Money>(), Money::fromUnits(125000));
    EXPECT_DOUBLE_EQ(rs->Fields("importo").value().toDouble(), 12.5);
    // True is kept as -1, not 1, so code that compares the number with 1 would miss it.
    EXPECT_EQ(rs->Fields("annullato").value().toInt(), -1);
    EXPECT_EQ(rs->Fields("id").value().toLongLong(), 1);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("data").value().toDateTime(), QDateTime(QDate(2024, 3, 6), QTime(10, 30)));
    EXPECT_TRUE(rs->Fields("note").value().isNull());
    rs->MoveNext();
    // Row 3 holds an empty text and row 4 a Null in the same column. Both turn into "" through
    // toString, so only isNull tells them apart.
    const QVariant empty = rs->Fields("nome").value();
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.toString(), "");
    EXPECT_TRUE(rs->Fields("data").value().isNull());
    EXPECT_TRUE(rs->Fields("importo").value().isNull());
    rs->MoveNext();
    EXPECT_TRUE(rs->Fields("nome").value().isNull());
    EXPECT_EQ(rs->Fields("importo").value().value<Money>(), Money::fromUnits(1001234));
}

TEST_P(RecordsetTest, MovesFollowBofAndEofRules) {
    auto rs = open("select * from prove order by id");
    EXPECT_FALSE(rs->isBOF());
    EXPECT_FALSE(rs->isEOF());
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->RecordCount(), 5);

    // Stepping off the first row is allowed once and lands on BOF, where there is no row to read.
    // A second step in the same direction is the one that raises the error.
    rs->MovePrevious(); // before the first row
    EXPECT_TRUE(rs->isBOF());
    EXPECT_EQ(errorOf([&] { rs->Fields("id").value(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), err::NoCurrentRecord);
    // BOF sits just before the first row, so one step forward reaches id 1 and not id 2.
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("id").value().toInt(), 1);

    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    rs->MoveNext(); // after the last row
    EXPECT_TRUE(rs->isEOF());
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), err::NoCurrentRecord);
    rs->MovePrevious(); // back from EOF: the last row
    EXPECT_EQ(rs->Fields("id").value().toInt(), 5);

    rs->MoveFirst();
    // The move is relative: from row 1, three steps lead to row 4.
    rs->Move(3);
    EXPECT_EQ(rs->Fields("id").value().toInt(), 4);
    // Ten steps back from row 4 go past the start. The cursor stops at BOF without an error.
    rs->Move(-10);
    EXPECT_TRUE(rs->isBOF());
    rs->setAbsolutePosition(2);
    EXPECT_EQ(rs->Fields("id").value().toInt(), 2);

    // With no rows, the recordset is at BOF and at EOF at the same time.
    auto none = open("select * from prove where id = -1");
    EXPECT_TRUE(none->isBOF());
    EXPECT_TRUE(none->isEOF());
    EXPECT_EQ(none->RecordCount(), 0);
}

TEST_P(RecordsetTest, AddNewThenUpdateWritesAtOnceAndGivesTheNewId) {
    // The condition matches no row, so the recordset starts empty but knows its columns. The row
    // added below stays in it, although its id does not meet the condition.
    auto rs = open("select * from prove where id=-1");
    rs->AddNew();
    rs->Fields("nome").setValue("Nuovo");
    // Date text is read day first: this is 7 March, not 3 July.
    rs->Fields("data").setValue("07/03/2024");
    // Currency keeps four decimals, so 12.34567 is rounded to 12.3457, or 123457 units, before it
    // is written.
    rs->Fields("importo").setValue("12.34567");
    rs->Fields("annullato").setValue(true);
    rs->Fields("note").setValue(QVariant());
    rs->Fields("misura").setValue(2.75);
    rs->Update();
    // The id was never assigned. After Update the current row carries the one the database
    // generated, which is above 5 because the seed rows took 1 to 5.
    const qlonglong id = rs->Fields("id").value().toLongLong();
    EXPECT_GT(id, 5);
    EXPECT_EQ(rs->RecordCount(), 1);

    EXPECT_EQ(stored("nome", id).toString(), "Nuovo");
    EXPECT_TRUE(stored("note", id).isNull());
    EXPECT_EQ(stored("annullato", id).toInt(), -1);
    EXPECT_NEAR(stored("importo", id).toDouble(), 12.3457, 1e-9);
    const QVariant date = stored("data", id);
    // The Access dialect hands the raw column back as text, so the exact stored form is compared
    // there; the other one returns a date value.
    if (backend->dialect() == Dialect::Access) {
        EXPECT_EQ(date.toString(), "2024-03-07 00:00:00"); // a date alone gets its midnight
    } else {
        EXPECT_EQ(date.toDateTime(), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    }

    // Read back through a new recordset: the same values as written.
    auto back = open(QStringLiteral("select * from prove where id = %1").arg(id));
    EXPECT_EQ(back->Fields("data").value().toDateTime(), QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_EQ(back->Fields("importo").value().value<Money>(), Money::fromUnits(123457));
    EXPECT_DOUBLE_EQ(back->Fields("misura").value().toDouble(), 2.75);

    // A second row with a date and time, through the same recordset.
    rs->AddNew();
    rs->Fields("data").setValue("08/03/2024 14:15:16");
    rs->Update();
    const qlonglong id2 = rs->Fields("id").value().toLongLong();
    EXPECT_GT(id2, id);
    EXPECT_EQ(rs->Fields("data").value().toDateTime(), QDateTime(QDate(2024, 3, 8), QTime(14, 15, 16)));
}

TEST_P(RecordsetTest, ANewRowHoldsWhatTheDatabaseFilledInAndCanBeChangedAtOnce) {
    // The table is not part of the fixture's own set-up, so one that is already there is dropped
    // first and the create cannot fail on it.
    execOther("DROP TABLE IF EXISTS predefiniti");
    execOther(backend->dialect() == Dialect::Access
                  ? "CREATE TABLE predefiniti (id INTEGER PRIMARY KEY AUTOINCREMENT, nome VARCHAR(30), "
                    "stato INTEGER DEFAULT 1)"
                  : "CREATE TABLE predefiniti (id BIGINT AUTO_INCREMENT PRIMARY KEY, nome VARCHAR(30), "
                    "stato INT DEFAULT 1)");
    auto rs = open("select * from predefiniti");
    rs->AddNew();
    rs->Fields("nome").setValue("Nuovo");
    rs->Update();
    // stato was never assigned, so the 1 can only come from the database: the recordset has to
    // take over the stored row after an insert, not just the new id.
    EXPECT_EQ(rs->Fields("stato").value().toInt(), 1) << "the column's default, as stored";
    // The optimistic write of the new row finds it as stored.
    rs->Fields("nome").setValue("Cambiato");
    rs->Update();
    auto back = open("select * from predefiniti");
    ASSERT_EQ(back->RecordCount(), 1);
    EXPECT_EQ(back->Fields("nome").value().toString(), "Cambiato");
}

// Rows added through one recordset write each its own columns, whatever the rows before it wrote; an insert
// the database refuses raises its error and leaves the new row pending.
TEST_P(RecordsetTest, EachNewRowWritesItsOwnColumnsAndARefusedInsertStaysPending) {
    auto rs = open("select * from prove where id=-1");
    // A Null in this table means that the column is left unassigned, not that Null is assigned to
    // it.
    struct Row {
        QVariant nome, quantita;
    } const rows[] = {{"uno", QVariant()}, {QVariant(), 8}, {"tre", 9}, {"quattro", QVariant()}};
    for (const Row& r : rows) {
        rs->AddNew();
        if (!r.nome.isNull())
            rs->Fields("nome").setValue(r.nome);
        if (!r.quantita.isNull())
            rs->Fields("quantita").setValue(r.quantita);
        rs->Update();
        const qlonglong id = rs->Fields("id").value().toLongLong();
        SCOPED_TRACE(id);
        // The four rows alternate which columns they assign. If an insert reused the column list
        // or the values of the row before it, the second row would show "uno" where Null belongs,
        // or the fourth a 9 in quantita.
        EXPECT_EQ(stored("nome", id).toString(), r.nome.toString());
        EXPECT_EQ(stored("nome", id).isNull(), r.nome.isNull());
        EXPECT_EQ(stored("quantita", id).isNull(), r.quantita.isNull());
        EXPECT_EQ(stored("quantita", id).toInt(), r.quantita.toInt());
        EXPECT_EQ(rs->Fields("quantita").value(),
                  r.quantita.isNull() ? QVariant() : QVariant(qlonglong(r.quantita.toInt())));
    }

    rs->AddNew();
    rs->Fields("id").setValue(2); // taken
    rs->Fields("nome").setValue("doppio");
    try {
        rs->Update();
        ADD_FAILURE() << "a second row with id 2 was written";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::Database);
        EXPECT_FALSE(e.description().isEmpty());
    }
    // The refused row is still being edited, so correcting the id alone is enough: nome keeps
    // "doppio" and goes out with the second Update.
    EXPECT_TRUE(rs->editing());
    EXPECT_EQ(stored("nome", 2).toString(), "beta");
    rs->Fields("id").setValue(1000);
    rs->Update();
    EXPECT_EQ(stored("nome", 1000).toString(), "doppio");
    // The recordset opened empty; four rows came from the loop and one from the corrected insert.
    EXPECT_EQ(rs->RecordCount(), 5);
}

TEST_P(RecordsetTest, AddOnlyOpensWithoutReadingTheTable) {
    RecordsetOptions addOnly;
    addOnly.addOnly = true;
    // The first query would match the seed rows and the second none. Both must open empty, and on
    // the second pass the row added by the first pass must not show either.
    for (const char* sql : {"select * from prove", "select * from prove where id = -1"}) {
        SCOPED_TRACE(sql);
        auto rs = open(sql, addOnly);
        EXPECT_EQ(rs->RecordCount(), 0);
        // The column types and sizes are known even though no row was read.
        EXPECT_EQ(rs->Fields("nome").definedSize(), 30);
        rs->AddNew();
        rs->Fields("nome").setValue("Aggiunto");
        rs->Update();
        EXPECT_EQ(stored("nome", rs->Fields("id").value().toLongLong()).toString(), "Aggiunto");
    }
}

TEST_P(RecordsetTest, AssignedValuesAreCheckedAgainstTheFieldType) {
    auto rs = open("select * from prove order by id");
    // Blanks alone are not a number and are refused, while blanks around a number are dropped, as
    // " 12 " shows below.
    EXPECT_EQ(errorOf([&] { rs->Fields("quantita").setValue("   "); }), err::TypeMismatch);
    // Number text takes a point as its decimal sign; a comma is refused, not read as 12.5.
    EXPECT_EQ(errorOf([&] { rs->Fields("importo").setValue("12,5"); }), err::TypeMismatch);
    EXPECT_EQ(errorOf([&] { rs->Fields("data").setValue("32/01/2024"); }), err::TypeMismatch);
    EXPECT_FALSE(rs->editing()); // a refused value starts no edit
    rs->Fields("quantita").setValue(" 12 ");
    rs->Fields("misura").setValue("12.5");
    rs->Update();
    EXPECT_EQ(stored("quantita", 1).toInt(), 12);
    EXPECT_DOUBLE_EQ(stored("misura", 1).toDouble(), 12.5);

    rs->MoveLast();
    rs->MoveNext();
    // Past the last row the assignment itself raises the error, without waiting for Update.
    EXPECT_EQ(errorOf([&] { rs->Fields("nome").setValue("x"); }), err::NoCurrentRecord);
}

// An integer column takes whole numbers of its range exactly and refuses, with error 6, what lies beyond it.
TEST_P(RecordsetTest, IntegerColumnsRefuseValuesBeyondTheirRange) {
    constexpr qlonglong Max = std::numeric_limits<qlonglong>::max();
    constexpr qlonglong Min = std::numeric_limits<qlonglong>::min();
    struct Case {
        const char* name;
        QVariant assigned;
        int error;          // 0: stored
        qlonglong expected; // what the column then holds
    };
    // The limits are not symmetric: 2^63 is one more than the largest value and is refused, while
    // -2^63 is exactly the smallest and is stored. 9007199254740993 is 2^53 + 1, which a double
    // cannot hold, so it would come back as 9007199254740992 if the value passed through one on
    // the way. A half goes to the even neighbour, so 2.5 becomes 2.
    const Case cases[] = {
        {"1e20", 1e20, err::Overflow, 0},
        {"-1e20", -1e20, err::Overflow, 0},
        {"2^63 as double", 0x1p63, err::Overflow, 0},
        {"text 1e20", QStringLiteral("1e20"), err::Overflow, 0},
        {"infinity", std::numeric_limits<double>::infinity(), err::Overflow, 0},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), err::Overflow, 0},
        {"unsigned beyond", QVariant::fromValue<qulonglong>(qulonglong(Max) + 1), err::Overflow, 0},
        {"largest", Max, 0, Max},
        {"smallest", Min, 0, Min},
        {"id beyond 2^53", qlonglong(9007199254740993), 0, 9007199254740993},
        {"-2^63 as double", -0x1p63, 0, Min},
        {"half to even", 2.5, 0, 2},
        {"text", QStringLiteral(" 42 "), 0, 42},
    };
    auto rs = open("select * from prove where id = 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // errorOf gives 0 when nothing is raised, which matches the 0 of the cases that are to be
        // stored.
        EXPECT_EQ(errorOf([&] { rs->Fields("grande").setValue(c.assigned); }), c.error);
        if (c.error) {
            EXPECT_FALSE(rs->editing()) << "a refused value starts no edit";
            continue;
        }
        rs->Update();
        EXPECT_EQ(rs->Fields("grande").value(), QVariant(c.expected));
        // The recordset's own value could be right while the written one is not, so the column is
        // also read over the second connection.
        EXPECT_EQ(stored("grande", 1).toLongLong(), c.expected);
    }
}

TEST_P(RecordsetTest, EditedRowIsWrittenOnUpdateAndCancelUpdateDropsIt) {
    auto rs = open("select * from prove order by id");
    rs->MoveNext();
    rs->Fields("nome").setValue("Beta due");
    rs->Fields("note").setValue("");
    EXPECT_EQ(stored("nome", 2).toString(), "beta"); // nothing written before Update
    rs->Update();
    EXPECT_EQ(stored("nome", 2).toString(), "Beta due");
    EXPECT_EQ(stored("note", 2).toString(), "");
    // A Null would pass the text comparison above as well, so this check is what proves that an
    // empty text was stored as such.
    EXPECT_FALSE(stored("note", 2).isNull());

    // Assigning Null only changes the pending edit. CancelUpdate goes back to "Beta due", the
    // value last written, and not to the "beta" first read.
    rs->Fields("nome").setValue(QVariant());
    rs->CancelUpdate();
    EXPECT_EQ(rs->Fields("nome").value().toString(), "Beta due");
    EXPECT_EQ(stored("nome", 2).toString(), "Beta due");

    // Moving away from a changed row writes it, as the platform does.
    rs->Fields("quantita").setValue(77);
    rs->MoveNext();
    EXPECT_EQ(stored("quantita", 2).toInt(), 77);
}

TEST_P(RecordsetTest, RowChangedUnderneathFailsTheUpdateAndTheChangeStaysPending) {
    auto rs = open("select * from prove order by id");
    rs->MoveNext(); // id 2
    // The other connection changes quantita while the recordset will write nome. The update must
    // still fail, so the conflict check covers more than the columns being assigned.
    execOther("UPDATE prove SET quantita = 99 WHERE id = 2");
    rs->Fields("nome").setValue("mio");
    EXPECT_EQ(errorOf([&] { rs->Update(); }), err::RowChanged);
    EXPECT_TRUE(rs->editing());
    EXPECT_EQ(rs->Fields("nome").value().toString(), "mio");
    EXPECT_EQ(stored("nome", 2).toString(), "beta");
    // The pending change has to be dropped before moving on, because leaving a changed row writes
    // it and would meet the same conflict again.
    rs->CancelUpdate();

    // A row another program deleted cannot be written or deleted either.
    rs->MoveNext(); // id 3
    execOther("DELETE FROM prove WHERE id = 3");
    rs->Fields("nome").setValue("mio");
    EXPECT_EQ(errorOf([&] { rs->Update(); }), err::RowChanged);
    // With the edit dropped, the error below comes from the Delete itself and not from a pending
    // change.
    rs->CancelUpdate();
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), err::RowChanged);

    // Writing the same value that is already there is not a conflict.
    rs->MoveFirst();
    rs->Fields("nome").setValue("Alfa");
    rs->Update();
    EXPECT_FALSE(rs->editing());
}

TEST_P(RecordsetTest, DeleteRemovesTheCurrentRowAtOnce) {
    auto rs = open("select * from prove order by id");
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(stored("id", 2).toString(), "<no row>");
    EXPECT_EQ(rs->RecordCount(), 4);
    // The cursor stays where the deleted row was, with no current record, until the next move.
    EXPECT_EQ(errorOf([&] { rs->Fields("id").value(); }), err::NoCurrentRecord);
    // One step from the gap leads to id 3, the row right after the deleted one, so a loop that
    // deletes and then calls MoveNext skips nothing.
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("id").value().toInt(), 3);
    rs->MoveLast();
    rs->Delete();
    // The deleted row was the last, so the step from its gap ends at EOF.
    rs->MoveNext();
    EXPECT_TRUE(rs->isEOF());
    EXPECT_EQ(ids(*rs), (Ids{1, 3, 4}));
}

TEST_P(RecordsetTest, FilterLanguageSelectsRows) {
    auto rs = open("select * from prove order by id");
    // A Null matches only a comparison with NULL: row 4 has no nome, so it is missing from nome <>
    // 'beta'. Both * and % are wildcards, and texts compare without regard to case. annullato = 1
    // finds the rows stored as -1. On precedence, "nome = 'beta' or nome = 'alfa' and quantita =
    // 3" gives rows 1 and 2; if OR were joined first, row 2 would drop out, as its quantita is 1.
    struct Case {
        const char* filter;
        Ids expected;
    } const cases[] = {
        {"nome LIKE '*ab*'", {5}},
        {"nome like '%AB%'", {5}},
        {"nome LIKE 'a*'", {1}},
        {"nome = NULL", {4}},
        {"nome <> NULL", {1, 2, 3, 5}},
        {"nome = ''", {3}},
        {"nome <> ''", {1, 2, 5}},
        {"nome<>NULL AND nome<>''", {1, 2, 5}},
        {"nome=NULL OR nome=''", {3, 4}},
        {"nome <> 'beta'", {1, 3, 5}},
        {"nome = 'ALFA'", {1}},
        {"   nome='Alfa'", {1}},
        {" nome = 'alfa' ", {1}},
        {"[nome] = 'beta'", {2}},
        {"data = #05-03-2024#", {1, 5}},
        {"data >= #06-03-2024#", {2}}, // day first: 6 March, not 3 June
        {"data < #05-03-2024# OR data = NULL", {3, 4}},
        {"importo = 12.5", {1}},
        {"importo=100.1234", {4}},
        {"importo >= 12.5", {1, 4}},
        {"misura < 2", {1, 4}},
        {"linkscheda = '5'", {1, 3}},
        {"linkscheda = 5 and quantita >=3", {1}},
        {"annullato = 1", {1, 4}},
        {"[Annullato] = '1'", {1, 4}},
        {"annullato = 0", {2, 3, 5}},
        {"annullato<>0", {1, 4}},
        {"nome = 'beta' or nome = 'alfa' and quantita = 3", {1, 2}}, // AND binds tighter
        {"nome = 'alfa' or quantita = 5 AND annullato = 0", {1}},
        {"id = 2 OR id = 4 OR id = 5", {2, 4, 5}},
        {"nome = 'O''Hara'", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // Each filter replaces the one before it, so the cases do not narrow each other.
        rs->setFilter(c.filter);
        EXPECT_EQ(rs->Filter(), c.filter);
        EXPECT_EQ(rs->RecordCount(), qint64(c.expected.size()));
        // The position must be checked before ids runs, as that moves the cursor. A filter with no
        // match has no row to read, so it skips this check.
        if (!c.expected.empty()) { // on the first passing row
            EXPECT_EQ(rs->Fields("id").value().toLongLong(), c.expected.front());
        }
        EXPECT_EQ(ids(*rs), c.expected);
    }
    rs->setFilter("");
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->Filter(), "");
}

TEST_P(RecordsetTest, FilterThatDoesNotFitTheColumnsIsRefused) {
    auto rs = open("select * from prove order by id");
    rs->setFilter("id = 2 or id = 3");
    // The texts fail for different reasons: an unknown column, a value that does not fit the
    // column's type, NULL used with LIKE or >, and syntax the filter language lacks, such as
    // brackets, == or words after the end. All give the same error number.
    for (const char* bad : {"sconosciuto = 1", "importo = 'abc'", "data = 5", "nome LIKE NULL", "nome > NULL",
                            "(nome = 'a')", "nome == 'a'", "nome = 'a' altro"}) {
        SCOPED_TRACE(bad);
        try {
            rs->setFilter(bad);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), ErrBadArguments);
            EXPECT_FALSE(e.description().isEmpty());
        }
        EXPECT_EQ(rs->Filter(), "id = 2 or id = 3"); // the last good filter stays
        EXPECT_EQ(rs->RecordCount(), 2);
    }
}

TEST_P(RecordsetTest, SortOrdersAndEmptyTextRestoresQueryOrder) {
    auto rs = open("select * from prove order by id");
    rs->setSort("[nome]  desc");
    EXPECT_EQ(ids(*rs), (Ids{5, 2, 1, 3, 4})); // texts ignore case; Null sorts lowest
    rs->setSort("[nome]  asc");
    EXPECT_EQ(ids(*rs), (Ids{4, 3, 1, 2, 5}));
    // The second column only orders rows that are equal in the first. True is -1 and comes before
    // 0, so rows 1 and 4 lead, with quantita 3 before 5; then 2, 3 and 5 follow with 1, 2 and 4.
    rs->setSort("[annullato], [quantita]");
    EXPECT_EQ(ids(*rs), (Ids{1, 4, 2, 3, 5}));
    rs->setSort("importo DESC");
    EXPECT_EQ(ids(*rs), (Ids{4, 1, 5, 2, 3}));
    // Row 3 has no date and comes first, then January. Rows 1 and 5 share the same date and keep
    // their query order, and 6 March is last.
    rs->setSort("data");
    EXPECT_EQ(ids(*rs), (Ids{3, 4, 1, 5, 2}));
    rs->setFilter("linkscheda = 5 or linkscheda = 12");
    EXPECT_EQ(ids(*rs), (Ids{3, 1, 5})); // a filter keeps the sort
    EXPECT_EQ(rs->Sort(), "data");
    // Only the sort is cleared; the filter still hides rows 2 and 4.
    rs->setSort("");
    EXPECT_EQ(ids(*rs), (Ids{1, 3, 5}));
    // An unknown column in a sort raises ItemNotFound, unlike in a filter or in Find, where it
    // raises ErrBadArguments.
    EXPECT_EQ(errorOf([&] { rs->setSort("[sconosciuto] asc"); }), err::ItemNotFound);
    EXPECT_EQ(errorOf([&] { rs->setSort("[nome] sideways"); }), ErrBadArguments);
}

TEST_P(RecordsetTest, FindSearchesFromTheCurrentRow) {
    auto rs = open("select * from prove order by id");
    rs->Find("linkscheda=5"); // the current (first) row is included
    EXPECT_EQ(rs->Fields("id").value().toInt(), 1);
    // The second argument is the number of rows to skip first. The cursor is already on a match,
    // so with 0 the search would stay on id 1; with 1 it starts at row 2 and finds id 3.
    rs->Find("linkscheda=5", 1);
    EXPECT_EQ(rs->Fields("id").value().toInt(), 3);
    rs->MoveNext();
    // From row 4 on there is no further match. The search does not wrap round to the start, it
    // ends at EOF.
    rs->Find("linkscheda=5");
    EXPECT_TRUE(rs->isEOF());
    rs->MoveLast();
    // The false turns the search backwards, from the last row towards the first.
    rs->Find(" nome='ALFA'", 0, false);
    EXPECT_EQ(rs->Fields("id").value().toInt(), 1);
    rs->MoveFirst();
    rs->Find(" id=4");
    EXPECT_EQ(rs->AbsolutePosition(), 4);
    // Find takes a single comparison; terms joined with AND are left to setFilter.
    EXPECT_EQ(errorOf([&] { rs->Find("id = 1 and id = 2"); }), ErrBadArguments);
    EXPECT_EQ(errorOf([&] { rs->Find("manca = 1"); }), ErrBadArguments);
}

TEST_P(RecordsetTest, BookmarksAndClonesShareTheRows) {
    auto rs = open("select * from prove order by id");
    rs->Move(2);
    const QVariant mark = rs->Bookmark();
    auto clone = rs->Clone();
    EXPECT_EQ(clone->RecordCount(), 5);
    EXPECT_EQ(clone->Fields("id").value().toInt(), 1); // its own cursor
    // A bookmark taken on one cursor is valid on its clone, because both refer to the same rows.
    clone->setBookmark(mark);
    EXPECT_EQ(clone->Fields("id").value().toInt(), 3);
    rs->MoveFirst();
    rs->setBookmark(mark);
    EXPECT_EQ(rs->Fields("id").value().toInt(), 3);

    clone->Fields("nome").setValue("dal clone");
    clone->Update();
    // The row written through the clone reads changed here with no Requery.
    EXPECT_EQ(rs->Fields("nome").value().toString(), "dal clone");

    clone->setFilter("id = 1");
    EXPECT_EQ(rs->RecordCount(), 5); // the filter belongs to the cursor
    // The bookmark points to id 3, which the clone's filter hides, so it is refused even though
    // the row still exists.
    EXPECT_EQ(errorOf([&] { clone->setBookmark(mark); }), ErrBadArguments);

    rs->MoveFirst();
    rs->Delete(); // the clone's current row: it goes from both
    // The clone's filter let only id 1 through, so deleting that row through the other cursor
    // leaves the clone empty.
    EXPECT_EQ(clone->RecordCount(), 0);
}

TEST_P(RecordsetTest, PositionalReadsNeitherMoveNorSignal) {
    auto rs = open("select * from prove order by id");
    rs->setSort("[id]  desc");
    rs->MoveLast(); // id 1
    int signals_ = 0;
    // The handlers are connected after the sort and the move above, so the counter sees only what
    // the positional reads cause.
    QObject::connect(rs.get(), &Recordset::currentChanged, [&] { ++signals_; });
    QObject::connect(rs.get(), &Recordset::rowsChanged, [&] { ++signals_; });
    const int id = rs->fieldNames().indexOf("id"), nome = rs->fieldNames().indexOf("nome");
    // Positions here start at 0, while AbsolutePosition starts at 1. The order is 5, 4, 3, 2, 1,
    // so position 3 is id 2, and the current row, id 1, is position 4 here and 5 there.
    EXPECT_EQ(rs->valueAt(0, id).toLongLong(), 5);
    EXPECT_EQ(rs->valueAt(3, nome).toString(), "beta");
    EXPECT_TRUE(rs->valueAt(1, nome).isNull());
    EXPECT_EQ(rs->positionOf(rs->bookmarkAt(2)), 2);
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    EXPECT_EQ(signals_, 0);
    EXPECT_EQ(errorOf([&] { rs->valueAt(5, id); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->valueAt(0, 99); }), err::ItemNotFound);

    rs->Fields("nome").setValue("in sospeso"); // the current row reads its pending change
    EXPECT_EQ(rs->valueAt(4, nome).toString(), "in sospeso");
    EXPECT_EQ(rs->valueAt(3, nome).toString(), "beta");
    rs->CancelUpdate();

    const QVariant mark = rs->bookmarkAt(0);
    rs->setFilter("id < 3");
    // A bookmark the filter hides gives -1 here, where setBookmark would raise an error. The mark
    // is for id 5.
    EXPECT_EQ(rs->positionOf(mark), -1); // not shown under the filter
}

TEST_P(RecordsetTest, BatchWritesNothingUntilUpdateBatch) {
    RecordsetOptions batch;
    batch.lock = LockType::BatchOptimistic;
    auto rs = open("select * from prove order by id", batch);
    rs->Fields("nome").setValue("cambiato");
    // In batch mode Update only closes the edit of this row; the change waits in the recordset.
    rs->Update();
    rs->MoveNext();
    rs->Delete();
    rs->AddNew();
    rs->Fields("nome").setValue("nuovo");
    rs->Fields("data").setValue(QDate(2024, 5, 1));
    rs->Update();
    // One row deleted and one added leave the count at 5. The database also counts 5, but because
    // nothing has reached it, which is why the single rows are checked too.
    EXPECT_EQ(rs->RecordCount(), 5);

    EXPECT_EQ(stored("nome", 1).toString(), "Alfa");
    EXPECT_EQ(stored("nome", 2).toString(), "beta");
    {
        // The inner block ends the count query before UpdateBatch writes, so no read stays open on
        // the second connection.
        QSqlQuery count(backend->other);
        ASSERT_TRUE(count.exec("SELECT COUNT(*) FROM prove") && count.next());
        EXPECT_EQ(count.value(0).toInt(), 5);
    }

    rs->UpdateBatch();
    // The added row is still current, and its generated id can be read only now that the batch has
    // inserted it.
    const qlonglong id = rs->Fields("id").value().toLongLong();
    EXPECT_GT(id, 5);
    EXPECT_EQ(stored("nome", 1).toString(), "cambiato");
    EXPECT_EQ(stored("id", 2).toString(), "<no row>");
    EXPECT_EQ(stored("nome", id).toString(), "nuovo");
    rs->UpdateBatch(); // nothing left

    // A conflict makes the whole batch fail and leaves the database as it was.
    rs->MoveFirst();
    rs->Fields("quantita").setValue(1000);
    rs->Update();
    rs->MoveNext();
    rs->Fields("quantita").setValue(2000);
    rs->Update();
    execOther("UPDATE prove SET nome = 'altro' WHERE id = 3");
    EXPECT_EQ(errorOf([&] { rs->UpdateBatch(); }), err::RowChanged);
    // Row 1 had no conflict of its own, yet it still holds its seed value 3: the write of one row
    // must be undone when another row fails.
    EXPECT_EQ(stored("quantita", 1).toInt(), 3);

    // On an optimistic recordset each row was written at its Update: UpdateBatch finds nothing pending.
    auto optimistic = open("select * from prove order by id");
    optimistic->Fields("nome").setValue("subito");
    optimistic->Update();
    optimistic->UpdateBatch();
    EXPECT_EQ(stored("nome", 1).toString(), "subito");
}

TEST_P(RecordsetTest, RequerySeesNewRowsAndKeepsTheFilter) {
    auto rs = open("select * from prove order by id");
    rs->setFilter("linkscheda = 5");
    execOther("INSERT INTO prove (id, nome, linkscheda) VALUES (50, 'altro', 5)");
    // The new row matches the filter but is not seen until Requery reads the table again.
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->Requery();
    EXPECT_EQ(ids(*rs), (Ids{1, 3, 50}));
    EXPECT_EQ(rs->Filter(), "linkscheda = 5");
}

TEST_P(RecordsetTest, JoinsAndTotalsAreReadOnly) {
    auto join = open("select a.id, b.nome from prove a inner join prove b on a.id = b.id order by a.id");
    EXPECT_EQ(join->RecordCount(), 5);
    EXPECT_EQ(errorOf([&] { join->Fields("nome").setValue("x"); }), ErrNotUpdatable);
    EXPECT_EQ(errorOf([&] { join->AddNew(); }), ErrNotUpdatable);
    auto totals =
        open("select linkscheda, count(*) as quanti from prove group by linkscheda order by linkscheda");
    // The seed rows have four different values of linkscheda. The lowest, 5, occurs in rows 1 and
    // 3, hence the count of 2 in the first group.
    EXPECT_EQ(totals->RecordCount(), 4);
    EXPECT_EQ(totals->Fields("quanti").value().toInt(), 2);
    EXPECT_EQ(errorOf([&] { totals->Delete(); }), ErrNotUpdatable);
    // A computed column of a single-table query reads, but cannot be written.
    auto computed = open("select id, quantita * 2 as doppio from prove order by id");
    // Row 1 has quantita 3, so doppio reads 6.
    EXPECT_EQ(computed->Fields("doppio").value().toInt(), 6);
    EXPECT_EQ(errorOf([&] { computed->Fields("doppio").setValue(1); }), ErrNotUpdatable);
    EXPECT_EQ(errorOf([&] { open("select * from tabella_che_non_esiste"); }), err::Database);
}

TEST_P(RecordsetTest, AsyncOpenGivesTheFirstRowsBeforeTheRest) {
    // A single transaction spares a commit for each of the 3000 rows, and the rows are committed
    // before the recordset opens.
    backend->db.transaction();
    QSqlQuery q(backend->db);
    q.prepare("INSERT INTO prove (nome, quantita, linkscheda) VALUES (?, ?, ?)");
    for (int i = 0; i < 3000; ++i) {
        q.addBindValue(QStringLiteral("riga %1").arg(i));
        q.addBindValue(i);
        // Only the last row gets 4242, so finding it proves that the fetch reached the end.
        q.addBindValue(i == 2999 ? 4242 : 1);
        ASSERT_TRUE(q.exec());
    }
    backend->db.commit();

    RecordsetOptions options;
    options.fetchFirst = 100;
    auto rs = Recordset::openAsync(backend->db, backend->dialect(), "select * from prove order by id",
                                   QString(), QStringLiteral("prova"), options);
    // The first 100 rows are there as soon as openAsync returns, and the cursor is already on the
    // first of them.
    EXPECT_EQ(rs->RecordCount(), 100);
    EXPECT_TRUE(rs->fetching());
    EXPECT_EQ(rs->Fields("id").value().toInt(), 1);
    // Find looks only at rows already fetched and does not wait for the rest, so a match further
    // down ends at EOF for now.
    rs->Find("linkscheda = 4242"); // not fetched yet
    EXPECT_TRUE(rs->isEOF());

    QEventLoop loop;
    QObject::connect(rs.get(), &Recordset::fetchComplete, &loop, &QEventLoop::quit);
    // The timer keeps a fetch that never completes from hanging the test: after 20 seconds the
    // loop ends and the check on fetching below fails.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    // A fetch that had already finished would send no further signal, and the loop would sit until
    // the timer ran out, so it is entered only while rows are still coming.
    if (rs->fetching())
        loop.exec();
    EXPECT_FALSE(rs->fetching());
    // The 5 seed rows and the 3000 added ones. The row with 4242 was inserted last and has the
    // highest id, so it is also at position 3005.
    EXPECT_EQ(rs->RecordCount(), 3005);
    rs->MoveFirst();
    rs->Find("linkscheda = 4242");
    EXPECT_EQ(rs->AbsolutePosition(), 3005);
}

} // namespace tiv::data::test
