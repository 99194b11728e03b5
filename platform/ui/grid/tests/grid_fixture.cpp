/*
 * Builds the data and the window that the grid tests share. SetUp creates a database file in the
 * test's temporary folder and fills table righe; openRows then opens a recordset on it, and bind
 * hands that to the data control, which feeds the grid. Mouse clicks go to real viewport
 * positions, so bind must have shown the window first. Reading back with stored uses a second
 * connection, past anything the grid or its recordset holds in memory.
 */
#include "platform/ui/grid/tests/grid_fixture.h"

#include "platform/sys/error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

namespace tiv::ui::test {

// The number is padded to two digits, so row 3 gives "Riga03" and row 5 "Tab05".
QString nomeOf(int i) {
    // Every fifth name holds "ab", so that a filter on it keeps rows 5, 10, ..., 40.
    return i % 5 == 0 ? QStringLiteral("Tab%1").arg(i, 2, 10, QLatin1Char('0'))
                      : QStringLiteral("Riga%1").arg(i, 2, 10, QLatin1Char('0'));
}

GridWindow::GridWindow() {
    // The window is the parent of the layout, grid and control and deletes them, so the class
    // keeps plain pointers.
    auto* layout = new QVBoxLayout(&window);
    grid = new DataGrid(&window);
    grid->setObjectName(QStringLiteral("Griglia"));
    control = new DataControl(&window);
    control->setObjectName(QStringLiteral("DBRicerca"));
    layout->addWidget(grid);
    layout->addWidget(control);
    window.resize(800, 400);
}

GridWindow::~GridWindow() = default;

void GridWindow::fill(data::Connection& c, bool mariaDb) {
    QSqlQuery q(c.database());
    const QString ddl =
        mariaDb
            ? QStringLiteral(
                  "CREATE TABLE righe (id BIGINT AUTO_INCREMENT PRIMARY KEY, nome VARCHAR(30), quantita INT, "
                  "importo DECIMAL(19,4), data DATETIME, attivo SMALLINT)")
            : QStringLiteral("CREATE TABLE righe (id INTEGER PRIMARY KEY AUTOINCREMENT, nome VARCHAR(30) "
                             "COLLATE NOCASE, quantita INTEGER, importo CURRENCY, data DATETIME, "
                             "attivo YESNO)");
    ASSERT_TRUE(q.exec(ddl)) << q.lastError().text().toStdString();
    ASSERT_TRUE(c.database().transaction());
    // No column names are given, so the values below must be bound in the column order of both
    // CREATE statements.
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO righe VALUES (?, ?, ?, ?, ?, ?)")));
    for (int i = 1; i <= Rows; ++i) {
        // Ids run from 5000000001 to 5000000040.
        q.addBindValue(FirstId + i - 1);
        q.addBindValue(nomeOf(i));
        q.addBindValue(i);
        // Row 1 holds 0.1 + 0.2 as binary floating point makes it.
        q.addBindValue(i == 1 ? 0.1 + 0.2 : i * 2.5);
        // Row 5 has no date, other odd rows hold midnight and even rows 14:30.
        q.addBindValue(i == 5  ? QVariant()
                       : i % 2 ? QVariant(QStringLiteral("2024-03-05 00:00:00"))
                               : QVariant(QStringLiteral("2024-03-05 14:30:00")));
        // Yes is stored as -1, here in the even rows.
        q.addBindValue(i % 2 ? 0 : -1);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(c.database().commit());
}

std::shared_ptr<data::Recordset> GridWindow::open(data::Connection& c, const QString& sql,
                                                  const data::RecordsetOptions& options, bool async) {
    const auto how = async ? &data::Recordset::openAsync : &data::Recordset::open;
    return how(c.database(), c.dialect(), c.prepare(sql), sql, c.connectionString(), options);
}

void GridWindow::bind(std::shared_ptr<data::Recordset> recordset) {
    rs = std::move(recordset);
    control->setRecordset(rs);
    grid->setDataSource(control);
    window.show();
    // Cell positions and clicks depend on a window that is really on screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

QPoint GridWindow::cellCentre(int row, int column) const {
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void GridWindow::clickCell(int row, int column, Qt::KeyboardModifiers mods) {
    // Scrolling comes first because it moves the cell, and cellCentre must measure the place where
    // the click will land.
    grid->scrollTo(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, cellCentre(row, column));
}

std::unique_ptr<data::Connection> newSqliteFile(const QTemporaryDir& folder, const QString& name) {
    auto connection = std::make_unique<data::Connection>(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + folder.filePath(name),
        data::MissingFile::Create);
    connection->open();
    return connection;
}

void SqliteGridTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    connection = newSqliteFile(dir, QStringLiteral("righe.mdb"));
    GridWindow::fill(*connection, false);
}

std::shared_ptr<data::Recordset> SqliteGridTest::openRows(const data::RecordsetOptions& options, bool async) {
    return w.open(*connection, QStringLiteral("select * from righe order by id"), options, async);
}

QVariant SqliteGridTest::stored(const QString& column, qlonglong id) {
    data::Connection other(connection->connectionString());
    other.open();
    QSqlQuery q(other.database());
    // A column name cannot be a bound value, so it is joined into the text; the id is bound.
    q.prepare("SELECT " + column + " FROM righe WHERE id = ?");
    q.addBindValue(id);
    // A failed query and a missing row both give this text, which differs from the null of an
    // empty field.
    if (!q.exec() || !q.next())
        return QStringLiteral("<no row>");
    return q.value(0);
}

} // namespace tiv::ui::test
