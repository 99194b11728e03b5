/*
 * Runs all six shared editing checks on SQLite. SqliteGridTest provides the window, the recordset
 * and the stored values, and the overrides just pass the three hooks on to it. The checks of
 * editable cells and of columns locked by name run only here, not in the MariaDB tests.
 */
#include "platform/ui/grid/tests/editing.h"

namespace tiv::ui::test {
namespace {

class SqliteEditing : public SqliteGridTest, public EditingChecks {
protected:
    QVariant storedValue(const QString& column, qlonglong id) override { return stored(column, id); }
    GridWindow& window() override { return w; }
    std::shared_ptr<data::Recordset> rows(const data::RecordsetOptions& options) override {
        return openRows(options);
    }
};

TEST_F(SqliteEditing, NothingIsEditableWithUpdateOffNorInAColumnThatTakesNoCursor) {
    checkEditableCells();
}
TEST_F(SqliteEditing, TypedMoneyIsStoredAndReadBack) {
    checkMoneyRoundTrip();
}
TEST_F(SqliteEditing, RowsTypedAfterTheLastAreAdded) {
    checkAddingRows();
}
TEST_F(SqliteEditing, RefusedTextIsShownAndLeavesNothingPending) {
    checkRefusal();
}
TEST_F(SqliteEditing, BatchRecordsetWritesOnlyAtUpdateBatch) {
    checkBatch();
}
TEST_F(SqliteEditing, ReadOnlyColumnsNamedByField) {
    checkReadOnlyByName();
}

} // namespace
} // namespace tiv::ui::test
