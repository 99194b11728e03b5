/*
 * Runs four of the shared editing checks against a MariaDB server, on a database made anew for
 * each test. One connection fills the table and feeds the grid, while a second one reads the
 * values back, so a change counts as stored only when another session can see it.
 */
#include "platform/ui/grid/tests/editing.h"

#include "tests/support/mariadbserver.h"

#include <QSqlQuery>

namespace tiv::ui::test {
namespace {

class MariaDbEditing : public ::testing::Test, public EditingChecks {
protected:
    void SetUp() override {
        TIV_REQUIRE_MARIADB(server);
        QString error;
        // A failure here ends SetUp, and gtest then leaves out the test body.
        ASSERT_TRUE(server.recreateDatabase("tiv_grid", &error)) << error.toStdString();
        connection = std::make_unique<data::Connection>(server.connectionString("tiv_grid"));
        connection->open();
        GridWindow::fill(*connection, true);
        other = std::make_unique<data::Connection>(server.connectionString("tiv_grid"));
        other->open();
    }
    QVariant storedValue(const QString& column, qlonglong id) override {
        QSqlQuery q(other->database());
        q.prepare("SELECT " + column + " FROM righe WHERE id = ?");
        q.addBindValue(id);
        // A failed query and a missing row both give this text. As a number it converts to 0,
        // which no check expects.
        if (!q.exec() || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0);
    }
    GridWindow& window() override { return w; }
    std::shared_ptr<data::Recordset> rows(const data::RecordsetOptions& options) override {
        return w.open(*connection, "select * from righe order by id", options);
    }

    GridWindow w;
    std::unique_ptr<data::Connection> connection, other;
};

TEST_F(MariaDbEditing, TypedMoneyIsStoredAndReadBack) {
    checkMoneyRoundTrip();
}
TEST_F(MariaDbEditing, RowsTypedAfterTheLastAreAdded) {
    checkAddingRows();
}
TEST_F(MariaDbEditing, RefusedTextIsShownAndLeavesNothingPending) {
    checkRefusal();
}
TEST_F(MariaDbEditing, BatchRecordsetWritesOnlyAtUpdateBatch) {
    checkBatch();
}

} // namespace
} // namespace tiv::ui::test
