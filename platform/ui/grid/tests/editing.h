/*
 * Drives the real grid with simulated clicks and keys, then compares what the cell shows, what the
 * recordset holds and what the database has stored. An engine's test class derives from
 * EditingChecks, supplies the window, a recordset and a way to read a stored value, and runs one
 * check per test. Each check starts by binding what rows() returns, so the table must be filled
 * and its connection open before.
 */
#pragma once

// Cell editing through the real grid, the same checks on every database engine.

#include "platform/ui/grid/tests/grid_fixture.h"

#include "platform/sys/money.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace tiv::ui::test {

// Not a gtest fixture itself, so a test class can inherit it beside whatever fixture its engine
// needs.
class EditingChecks {
public:
    virtual ~EditingChecks() = default;

protected:
    // Must read the table and not the bound recordset: checkBatch expects the old value here while
    // the grid already shows the new one.
    virtual QVariant storedValue(const QString& column, qlonglong id) = 0;
    virtual GridWindow& window() = 0;
    // The records must come in id order from FirstId without gaps, because the checks take grid
    // row 2 to be the record FirstId + 2.
    virtual std::shared_ptr<data::Recordset> rows(const data::RecordsetOptions& options) = 0;

    DataGrid& grid() { return *window().grid; }
    bool editable(int row, int column) {
        return grid().model()->flags(grid().model()->index(row, column)) & Qt::ItemIsEditable;
    }

    // Types `text` into the cell as the operator does: F2, the text over the old one, Enter.
    void type(int row, int column, const QString& text) {
        window().clickCell(row, column);
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_F2);
        // The editor is found through the keyboard focus, which is why the grid gets the focus
        // before F2. If none opened, the assertion ends only type(); the calling check goes on and
        // reports its own failures too.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no editor opened";
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits on the event loop
    }

    void checkEditableCells() {
        window().bind(rows({}));
        for (int c = 0; c < grid().columnCount(); ++c)
            EXPECT_FALSE(editable(0, c)) << c;
        grid().setAllowUpdate(true);
        // A column that takes no focus stays closed to editing even with updates allowed, so Nome
        // alone drops out in the loop below.
        grid().column(Nome)->setAllowFocus(false);
        for (int c = 0; c < grid().columnCount(); ++c)
            EXPECT_EQ(editable(3, c), c != Nome) << c;
        // With editing off, keys do not open an editor.
        grid().setAllowUpdate(false);
        window().clickCell(0, Quantita);
        grid().setFocus();
        QTest::keyClick(&grid(), Qt::Key_F2);
        // The focus may be on the grid or nowhere; only a line edit would mean that an editor
        // opened.
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    }

    void checkMoneyRoundTrip() {
        window().bind(rows({}));
        grid().setAllowUpdate(true);
        QSignalSpy edits(&grid(), &DataGrid::AfterColUpdate);
        type(2, Importo, "12,5");
        EXPECT_EQ(edits.count(), 1);
        // Money counts ten-thousandths, so 12,5 is 12.5 * 10000 = 125000 units.
        EXPECT_EQ(window().rs->Fields("importo").value().value<Money>(), Money::fromUnits(125000));
        // With the default options Enter also writes the record: no edit stays open, and the
        // database has 12.5 without a move to another row.
        EXPECT_FALSE(window().rs->editing());
        EXPECT_DOUBLE_EQ(storedValue("importo", FirstId + 2).toDouble(), 12.5);
        EXPECT_EQ(grid().cellText(2, Importo), "12,5");
        // The day comes first, so 7/4/2025 is 7 April; the cell then shows it padded and with
        // seconds.
        type(3, Data, "7/4/2025 08:15");
        EXPECT_EQ(grid().cellText(3, Data), "07/04/2025 08:15:00");
        EXPECT_EQ(storedValue("data", FirstId + 3).toDateTime(), QDateTime(QDate(2025, 4, 7), QTime(8, 15)));
        EXPECT_TRUE(window().boxes.texts().isEmpty()) << window().boxes.texts().join("|").toStdString();
    }

    void checkRefusal() {
        window().bind(rows({}));
        grid().setAllowUpdate(true);
        QSignalSpy edits(&grid(), &DataGrid::AfterColUpdate);
        // Text that is no number raises one message quoting it, fires no AfterColUpdate and drops
        // the edit, so the cell goes back to its 2.
        type(1, Quantita, "abc");
        ASSERT_EQ(window().boxes.texts().size(), 1);
        EXPECT_TRUE(window().boxes.texts().at(0).contains("abc"));
        EXPECT_EQ(edits.count(), 0);
        EXPECT_FALSE(window().rs->editing());
        EXPECT_EQ(grid().cellText(1, Quantita), "2");
        window().rs->MoveNext(); // nothing pending for the move to write
        window().rs->MoveFirst();
        EXPECT_EQ(storedValue("quantita", FirstId + 1).toInt(), 2);
        EXPECT_EQ(window().boxes.texts().size(), 1);
    }

    void checkBatch() {
        data::RecordsetOptions batch;
        batch.lock = data::LockType::BatchOptimistic;
        window().bind(rows(batch));
        grid().setAllowUpdate(true);
        // Moving on to row 5 leaves a changed record behind, which would be written at that point
        // outside batch mode. Here both changes wait in the recordset, and row 4 still has 12.5 in
        // the table until UpdateBatch.
        type(4, Importo, "99,25");
        type(5, Nome, "Cambiato");
        EXPECT_EQ(grid().cellText(4, Importo), "99,25");
        EXPECT_DOUBLE_EQ(storedValue("importo", FirstId + 4).toDouble(), 12.5);
        EXPECT_EQ(storedValue("nome", FirstId + 5).toString(), nomeOf(6));
        window().rs->UpdateBatch();
        EXPECT_DOUBLE_EQ(storedValue("importo", FirstId + 4).toDouble(), 99.25);
        EXPECT_EQ(storedValue("nome", FirstId + 5).toString(), "Cambiato");
    }

    void checkAddingRows() {
        window().bind(rows({}));
        EXPECT_EQ(grid().model()->rowCount(), Rows);
        grid().setAllowAddNew(true);
        ASSERT_EQ(grid().model()->rowCount(), Rows + 1); // the empty row to type a new one into
        // Rows count from zero, so index Rows is the empty row just after the last record.
        EXPECT_EQ(grid().cellText(Rows, Nome), "");
        EXPECT_TRUE(editable(Rows, Nome));
        EXPECT_FALSE(editable(0, Nome)); // changing rows stays off
        QSignalSpy rowChanges(&grid(), &DataGrid::RowChange);
        type(Rows, Nome, "Nuova");
        // The typed row has become a record and a fresh empty row follows it: Rows + 1 records and
        // one empty row.
        ASSERT_EQ(grid().model()->rowCount(), Rows + 2);
        EXPECT_EQ(grid().cellText(Rows, Nome), "Nuova");
        EXPECT_EQ(grid().currentRow(), Rows);
        EXPECT_EQ(grid().currentIndex().row(), Rows);
        EXPECT_GE(rowChanges.count(), 1);
        // The recordset stands on the added record, and its id was not typed, so the key given on
        // insert must have been read back.
        const qlonglong id = window().rs->Fields("id").value().toLongLong();
        EXPECT_GT(id, 0);
        EXPECT_EQ(storedValue("nome", id).toString(), "Nuova");
        type(Rows + 1, Quantita, "x"); // refused: no row is added
        EXPECT_EQ(grid().model()->rowCount(), Rows + 2);
        EXPECT_FALSE(window().rs->editing());
        EXPECT_EQ(window().boxes.texts().size(), 1);
        grid().setAllowAddNew(false);
        // Only the empty row goes away; the added record stays.
        EXPECT_EQ(grid().model()->rowCount(), Rows + 1);
    }

    void checkReadOnlyByName() {
        window().bind(rows({}));
        grid().setAllowUpdate(true);
        QStringList refused;
        // The names mix letter cases, and Manca matches no column. It must be the only one
        // refused, and the loop still goes on to attivo after it.
        for (const QString& name : QString("Id,NOME,Manca,attivo").split(',')) {
            try {
                grid().column(name)->setLocked(true);
            } catch (const Error& e) {
                refused << e.description();
            }
        }
        ASSERT_EQ(refused.size(), 1);
        EXPECT_TRUE(refused.at(0).contains("Manca"));
        for (int c = 0; c < grid().columnCount(); ++c)
            EXPECT_EQ(editable(0, c), c == Quantita || c == Importo || c == Data) << c;
    }
};

} // namespace tiv::ui::test
