#pragma once

// A window with a grid bound through a data control to the rows of table "righe": 40 rows with a text, a
// whole number, an amount, a date with and without a time of day, a yes/no column and 64-bit ids.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/scriptedmessages.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::ui::test {

// Column indexes of the rows as the grid first shows them.
enum Col { Id, Nome, Quantita, Importo, Data, Attivo };
constexpr int Rows = 40;
constexpr qlonglong FirstId = 5000000001LL; // beyond 32 bits

// The values of row i (1..40) as the fixture writes them.
QString nomeOf(int i);

class GridWindow {
public:
    GridWindow();
    ~GridWindow();
    // Fills the database of `connection` with table righe; false (with a gtest failure) when it cannot.
    static void fill(data::Connection& connection, bool mariaDb);
    std::shared_ptr<data::Recordset> open(data::Connection& c, const QString& sql,
                                          const data::RecordsetOptions& options = {}, bool async = false);
    // Binds the grid to `rs` through the data control and shows the window.
    void bind(std::shared_ptr<data::Recordset> rs);

    // The centre of a cell in the grid's viewport.
    QPoint cellCentre(int row, int column) const;
    void clickCell(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier);

    QWidget window;
    DataControl* control;
    DataGrid* grid;
    std::shared_ptr<data::Recordset> rs;
    ScriptedMessages boxes; // every box of the test is answered and recorded here
};

// A new SQLite database file `name` in `folder`, open.
std::unique_ptr<data::Connection> newSqliteFile(const QTemporaryDir& folder, const QString& name);

// The SQLite database file of one test.
class SqliteGridTest : public ::testing::Test {
protected:
    void SetUp() override;
    std::shared_ptr<data::Recordset> openRows(const data::RecordsetOptions& options = {}, bool async = false);
    // One value as a fresh connection reads it from the database.
    QVariant stored(const QString& column, qlonglong id);

    QTemporaryDir dir;
    std::unique_ptr<data::Connection> connection;
    GridWindow w;
};

} // namespace tiv::ui::test
