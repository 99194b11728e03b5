/*
 * Drives a DataGrid bound through a DataControl to a recordset, and checks that the two follow
 * each other: clicks and keys in the grid move the recordset, while moves, filters and requeries
 * of the recordset change the rows shown. AbsolutePosition counts from 1, but grid rows,
 * positionOf and bookmarkAt count from 0, so clicking row 2 gives position 3. Events are counted
 * with signal spies, and painting is checked on the pixels of grabbed images. The pictures saved
 * to the temporary folder are not compared with anything.
 */
#include "platform/ui/grid/tests/grid_fixture.h"

#include "platform/sys/error.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace tiv::ui::test {
namespace {

using data::Recordset;

// Starts each test with a grid already bound to the open rows, so the columns exist before the
// test body changes them. The short accessors reach through the fixture's window object w.
class GridTest : public SqliteGridTest {
protected:
    void SetUp() override {
        SqliteGridTest::SetUp();
        w.bind(openRows());
    }
    DataGrid& grid() { return *w.grid; }
    Recordset& rs() { return *w.rs; }
    int rowsShown() { return grid().model()->rowCount(); }
    // Looks the bookmark up in a clone, so the recordset under test keeps its position and the
    // grid sees no row change.
    qlonglong idOfBookmark(const QVariant& mark) {
        auto clone = rs().Clone();
        clone->setBookmark(mark);
        return clone->Fields("id").value().toLongLong();
    }
    // The point is in the widget's own coordinates and is used directly as an image position,
    // which fits a screen with one device pixel per logical pixel.
    QColor pixel(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }
};

TEST_F(GridTest, FirstBindingGivesOneColumnPerFieldInFieldOrder) {
    ASSERT_EQ(grid().columnCount(), 6);
    const char* names[] = {"id", "nome", "quantita", "importo", "data", "attivo"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid().column(i)->dataField(), names[i]);
        EXPECT_EQ(grid().column(i)->caption(), names[i]);
        EXPECT_EQ(grid().model()->headerData(i, Qt::Horizontal).toString(), names[i]);
    }
    EXPECT_EQ(rowsShown(), Rows);
    EXPECT_EQ(grid().currentIndex().row(), 0); // the recordset opens on its first row
    // A column is found by its field name without regard to letter case.
    EXPECT_EQ(grid().column("NOME")->index(), Nome);
}

TEST_F(GridTest, ClickOnARowMovesTheRecordsetThereWithOneRowChange) {
    QSignalSpy rowChanges(&grid(), &DataGrid::RowChange);
    w.clickCell(2, Nome);
    EXPECT_EQ(rs().AbsolutePosition(), 3);
    EXPECT_EQ(rs().Fields("id").value().toLongLong(), FirstId + 2);
    EXPECT_EQ(rowChanges.count(), 1);
    // This spy is created after the first click, so it counts only the move from one column to
    // another.
    QSignalSpy columnChanges(&grid(), &DataGrid::ColChange);
    w.clickCell(2, Quantita); // same row, another column: no row change
    EXPECT_EQ(rowChanges.count(), 1);
    EXPECT_EQ(columnChanges.count(), 1);
    EXPECT_EQ(grid().col(), Quantita);
}

TEST_F(GridTest, MoveLastOnTheRecordsetMakesTheLastRowCurrentAndVisible) {
    QSignalSpy rowChanges(&grid(), &DataGrid::RowChange);
    rs().MoveLast();
    EXPECT_EQ(grid().currentIndex().row(), Rows - 1);
    EXPECT_EQ(grid().currentRow(), Rows - 1);
    const QRect cell = grid().visualRect(grid().model()->index(Rows - 1, Nome));
    // The whole cell has to lie inside the viewport; a last row that is only partly scrolled into
    // view would fail.
    EXPECT_TRUE(grid().viewport()->rect().contains(cell)) << cell.y();
    EXPECT_EQ(rowChanges.count(), 1);
    rs().MovePrevious();
    EXPECT_EQ(grid().currentIndex().row(), Rows - 2);
    EXPECT_EQ(rowChanges.count(), 2);
}

TEST_F(GridTest, FilterAndSortChangeTheRowsButNeverTheColumns) {
    // Width, caption, visibility and order are all changed first, so columns rebuilt by a filter
    // or a sort would show up as a difference from the list taken below.
    grid().column(Nome)->setWidth(2400);
    grid().column(Nome)->setCaption("Nominativo");
    grid().column(Quantita)->setVisible(false);
    grid().column(Data)->setOrder(0);
    // Leaves the first row on purpose, so that the return to position 1 after the filter is a real
    // change.
    w.clickCell(10, Nome);
    auto layout = [&] {
        QStringList out;
        for (int i = 0; i < grid().columnCount(); ++i) {
            const GridColumn& c = *grid().column(i);
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(c.dataField(), c.caption())
                       .arg(c.width())
                       .arg(c.visible())
                       .arg(c.order());
        }
        return out;
    };
    const QStringList before = layout();

    rs().setFilter("nome LIKE '*ab*'");
    EXPECT_EQ(rowsShown(), 8);
    EXPECT_EQ(grid().cellText(0, Nome), "Tab05");
    EXPECT_EQ(grid().cellText(7, Nome), "Tab40");
    EXPECT_EQ(rs().AbsolutePosition(), 1);
    EXPECT_EQ(grid().currentIndex().row(), 0);
    EXPECT_EQ(layout(), before);
    // The column object keeps its width in twips and the header section in pixels, so both are
    // checked.
    EXPECT_EQ(grid().horizontalHeader()->sectionSize(Nome), pixels(2400));

    // The brackets, the double space and the small letters of the direction must all be accepted.
    rs().setSort("[quantita]  desc");
    EXPECT_EQ(grid().cellText(0, Nome), "Tab40");
    EXPECT_EQ(grid().currentIndex().row(), int(rs().AbsolutePosition()) - 1);
    EXPECT_EQ(layout(), before);

    rs().setFilter("");
    EXPECT_EQ(rowsShown(), Rows);
    // The sort outlives the filter: with all rows back, the highest quantity is still on top.
    EXPECT_EQ(grid().cellText(0, Nome), "Tab40");
    EXPECT_EQ(layout(), before);
}

TEST_F(GridTest, CtrlClicksKeepTheBookmarksInSelectionOrder) {
    grid().setMultiSelect(DataGrid::MultiSelectExtended);
    // The numbers are rows counted from 1, and clickCell counts from 0. Row 12 is therefore
    // clicked as 11 and carries the id FirstId + 11.
    for (int row : {12, 7, 30})
        w.clickCell(row - 1, Nome, Qt::ControlModifier);
    ASSERT_EQ(grid().selectedCount(), 3);
    std::vector<qlonglong> ids;
    for (int i = 0; i < grid().selectedCount(); ++i)
        ids.push_back(idOfBookmark(grid().selectedBookmark(i)));
    // The order is that of the clicks (12, 7, 30) and not that of the rows.
    EXPECT_EQ(ids, (std::vector<qlonglong>{FirstId + 11, FirstId + 6, FirstId + 29}));
    EXPECT_EQ(grid().selectedBookmark(0), rs().bookmarkAt(11));

    // Removing an entry moves the later ones down: the bookmark that was at index 1 is now at
    // index 0.
    grid().removeSelected(0);
    ASSERT_EQ(grid().selectedCount(), 2);
    EXPECT_EQ(idOfBookmark(grid().selectedBookmark(0)), FirstId + 6);
    EXPECT_EQ(idOfBookmark(grid().selectedBookmark(1)), FirstId + 29);

    w.clickCell(6, Nome, Qt::ControlModifier); // toggles row 7 off
    ASSERT_EQ(grid().selectedCount(), 1);
    EXPECT_EQ(idOfBookmark(grid().selectedBookmark(0)), FirstId + 29);
}

TEST_F(GridTest, SelectionModesDecideWhatAClickDoes) {
    // Rows count from 0 and are expected in selection order. Simple mode toggles, so clicks on 1,
    // 3 and 1 leave only 3. In extended mode a Shift+click on 2 after 5 selects 5, 4, 3, 2, from
    // the first click towards the second.
    const struct {
        int mode;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;
        std::vector<int> selectedRows;
    } cases[] = {
        {DataGrid::MultiSelectNone, {{1, Qt::NoModifier}, {3, Qt::ControlModifier}}, {}},
        {DataGrid::MultiSelectSimple, {{1, Qt::NoModifier}, {3, Qt::NoModifier}, {1, Qt::NoModifier}}, {3}},
        {DataGrid::MultiSelectExtended, {{1, Qt::NoModifier}, {3, Qt::NoModifier}}, {3}},
        {DataGrid::MultiSelectExtended, {{5, Qt::NoModifier}, {2, Qt::ShiftModifier}}, {5, 4, 3, 2}},
        {DataGrid::MultiSelectExtended,
         {{1, Qt::NoModifier}, {4, Qt::ControlModifier}, {2, Qt::NoModifier}},
         {2}},
    };
    for (const auto& c : cases) {
        // The cases share one grid, so the selection left by the case before has to go first.
        grid().clearSelected();
        grid().setMultiSelect(c.mode);
        for (const auto& [row, mods] : c.clicks)
            w.clickCell(row, Nome, mods);
        std::vector<int> rows;
        for (int i = 0; i < grid().selectedCount(); ++i)
            rows.push_back(int(rs().positionOf(grid().selectedBookmark(i))));
        EXPECT_EQ(rows, c.selectedRows) << "mode " << c.mode;
    }
}

TEST_F(GridTest, ShiftClickOnHeadingsMakesABlockAndAPlainClickIsTheHeadingEvent) {
    QSignalSpy heads(&grid(), &DataGrid::HeadClick);
    // The block runs from the current column to the heading clicked with Shift. Starting at column
    // 0 and clicking heading 2 gives 0 to 2.
    grid().setCol(0);
    QHeaderView* header = grid().horizontalHeader();
    auto headingCentre = [&](int column) {
        return QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 8);
    };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, headingCentre(2));
    EXPECT_EQ(grid().selStartCol(), 0);
    EXPECT_EQ(grid().selEndCol(), 2);
    EXPECT_EQ(grid().selectedCount(), 0);
    EXPECT_EQ(heads.count(), 0);

    // Removes the block and makes another cell current, so that the plain heading click can be
    // shown to leave both the column and the row alone.
    grid().clearBlock();
    w.clickCell(4, Nome);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, headingCentre(Importo));
    ASSERT_EQ(heads.count(), 1);
    EXPECT_EQ(heads.at(0).at(0).toInt(), Importo);
    // -1 stands for no block.
    EXPECT_EQ(grid().selStartCol(), -1);
    EXPECT_TRUE(grid().selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(grid().col(), Nome);
    EXPECT_EQ(rs().AbsolutePosition(), 5);

    // A Shift+click after a plain click on the same heading is a block again, not a second heading click.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, headingCentre(Importo));
    EXPECT_EQ(heads.count(), 1);
    // The plain click did not move the current column, so the new block begins at Nome and not at
    // the heading clicked before.
    EXPECT_EQ(grid().selStartCol(), Nome);
    EXPECT_EQ(grid().selEndCol(), Importo);
}

TEST_F(GridTest, CellsShowValuesAsTheSystemWritesThem) {
    // With no format set, a date at midnight drops its time, a Null shows as empty text, and the
    // id 5000000001, too large for 32 bits, keeps all its digits.
    const struct {
        int row, column;
        const char* shown;
    } cases[] = {
        {4, Importo, "12,5"},             // 12.5
        {0, Importo, "0,3"},              // 0.1 + 0.2 stored in a money column
        {0, Data, "05/03/2024"},          // 00:00:00
        {1, Data, "05/03/2024 14:30:00"}, // with a time of day
        {4, Data, ""},                    // Null
        {1, Attivo, "-1"},                // yes/no, plain
        {0, Attivo, "0"},
        {0, Id, "5000000001"}, // 64-bit id
        {1, Quantita, "2"},
        {0, Nome, "Riga01"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid().cellText(c.row, c.column), QString::fromUtf8(c.shown)) << c.row << "," << c.column;
}

TEST_F(GridTest, CheckBoxPresentationGoesToTheYesNoColumnsOnly) {
    // Picks the columns by their data width, as a caller would who does not know which fields are
    // yes/no.
    for (int i = 0; i < grid().columnCount(); ++i)
        if (grid().column(i)->dataWidth() == GridColumn::YesNoDataWidth)
            grid().column(i)->setPresentation(GridColumn::PresentationCheckBox);
    const QAbstractItemModel& m = *grid().model();
    EXPECT_EQ(m.data(m.index(1, Attivo), Qt::CheckStateRole), Qt::Checked);   // -1
    EXPECT_EQ(m.data(m.index(0, Attivo), Qt::CheckStateRole), Qt::Unchecked); // 0
    // The check box takes the place of the text, so the cell's text is empty until the normal
    // presentation is set again below.
    EXPECT_EQ(grid().cellText(1, Attivo), "");
    for (int c : {Id, Nome, Quantita, Importo, Data}) {
        EXPECT_EQ(grid().column(c)->presentation(), GridColumn::PresentationNormal) << c;
        // An invalid value for this role means that the view draws no check box in the cell.
        EXPECT_FALSE(m.data(m.index(1, c), Qt::CheckStateRole).isValid()) << c;
    }
    grid().grab().save(QDir::temp().filePath("grid-checkboxes.png"));
    grid().column(Attivo)->setPresentation(GridColumn::PresentationNormal);
    EXPECT_EQ(grid().cellText(1, Attivo), "-1");
}

TEST_F(GridTest, AlternatingRowStylePaintsEvenAndOddRows) {
    grid().setEvenRowBackColor(0x0000FF); // red in the system's colour integers
    grid().setOddRowBackColor(0xFF0000);  // blue
    // Samples a point four pixels from the cell's right edge, at half its height, to read the
    // background rather than the text.
    auto at = [&](int row) {
        const QRect r = grid().visualRect(grid().model()->index(row, Quantita));
        return pixel(grid().viewport(), QPoint(r.right() - 4, r.center().y()));
    };
    // Row 0 is read before the style is on. At the end row 1 must have this same colour again,
    // which shows that the rows no longer alternate.
    const QColor plain = at(0);
    grid().setAlternatingRowStyle(true);
    EXPECT_EQ(at(0), QColor(Qt::red));
    EXPECT_EQ(at(1), QColor(Qt::blue));
    EXPECT_EQ(at(2), QColor(Qt::red));
    grid().viewport()->grab().save(QDir::temp().filePath("grid-alternating.png"));
    grid().setAlternatingRowStyle(false);
    EXPECT_EQ(at(1), plain);
}

TEST_F(GridTest, HeadingPictureSitsAtTheRightEdgeThenGoes) {
    QPixmap arrow(10, 10);
    arrow.fill(Qt::green);
    GridColumn& c = *grid().column(Nome);
    c.setHeadingPicture(arrow);
    c.setPicturePosition(GridColumn::PictureRight);
    QHeaderView* header = grid().horizontalHeader();
    const int right = header->sectionViewportPosition(Nome) + header->sectionSize(Nome);
    // Eight pixels in from the edge falls within a picture ten pixels wide. The matching point at
    // the left shows that the picture is not drawn there too.
    const QPoint nearRight(right - 8, header->height() / 2);
    const QPoint nearLeft(header->sectionViewportPosition(Nome) + 8, header->height() / 2);
    const QImage shown = header->viewport()->grab().toImage();
    header->grab().save(QDir::temp().filePath("grid-heading-picture.png"));
    EXPECT_EQ(shown.pixelColor(nearRight), QColor(Qt::green));
    EXPECT_NE(shown.pixelColor(nearLeft), QColor(Qt::green));
    // The picture stays assigned to the column; the position alone decides that it is not drawn.
    c.setPicturePosition(GridColumn::CaptionOnly);
    EXPECT_NE(pixel(header->viewport(), nearRight), QColor(Qt::green));
}

TEST_F(GridTest, AColumnNameTheGridLacksIsAnErrorNamingIt) {
    try {
        grid().column("Inesistente");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::ItemNotFound);
        EXPECT_TRUE(e.description().contains("Inesistente"));
    }
    // Six columns have the indexes 0 to 5, so 6 is the first one past the end.
    EXPECT_THROW(grid().column(6), Error);
    EXPECT_THROW(grid().column(-1), Error);
}

TEST_F(GridTest, AFailedRecordsetRaisesItsErrorAndShowsNoRows) {
    // Handing a failed recordset to the control raises nothing here; the error is expected when
    // the grid takes the control as its source.
    w.control->setRecordset(Recordset::failed());
    try {
        grid().setDataSource(w.control);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::ObjectNotSet);
    }
    EXPECT_EQ(rowsShown(), 0);
    // Asking for a cell that does not exist gives empty text and no error.
    EXPECT_EQ(grid().cellText(0, 0), "");
}

TEST_F(GridTest, ARecordsetWithNoRowsShowsItsHeadingsOnly) {
    // A second grid is used because the fixture's own grid already has rows and columns.
    DataGrid other;
    DataControl control;
    control.setRecordset(w.open(*connection, "select * from righe where id=-1"));
    other.setDataSource(&control);
    EXPECT_EQ(other.columnCount(), 6);
    EXPECT_EQ(other.model()->rowCount(), 0);
    // Without rows there is no current row, which reads as -1 and as an invalid index.
    EXPECT_EQ(other.currentRow(), -1);
    EXPECT_FALSE(other.currentIndex().isValid());
}

TEST_F(GridTest, ANewRecordsetKeepsTheColumnsAGridAlreadyHas) {
    grid().column(Nome)->setCaption("Nominativo");
    grid().column(Importo)->setVisible(false);
    grid().column(Attivo)->setOrder(0);
    // The new query gives four fields in another order and sorts the rows backwards, so a grid
    // that matched columns by field position would show the wrong values.
    w.control->setRecordset(
        w.open(*connection, "select attivo, nome, importo, id from righe order by id desc"));
    // Still six: columns whose field has gone stay in place and show empty cells.
    EXPECT_EQ(grid().columnCount(), 6);
    EXPECT_EQ(grid().column(Nome)->caption(), "Nominativo");
    EXPECT_FALSE(grid().column(Importo)->visible());
    EXPECT_TRUE(grid().horizontalHeader()->isSectionHidden(Importo));
    EXPECT_EQ(grid().column(Attivo)->order(), 0);
    EXPECT_EQ(grid().cellText(0, Nome), "Tab40"); // found by name in the new field order
    EXPECT_EQ(grid().cellText(0, Quantita), "");  // no such field now
}

TEST_F(GridTest, ArrowsMoveBetweenCellsOnlyWhenAllowed) {
    w.clickCell(3, Nome);
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Down);
    // The click on row 3 set position 4, and the arrow key moved it on to 5.
    EXPECT_EQ(rs().AbsolutePosition(), 5);
    grid().setAllowArrows(false);
    // Both directions are tried, since the setting must stop moves between rows as well as between
    // columns.
    QTest::keyClick(&grid(), Qt::Key_Down);
    QTest::keyClick(&grid(), Qt::Key_Right);
    EXPECT_EQ(rs().AbsolutePosition(), 5);
    EXPECT_EQ(grid().col(), Nome);
}

TEST_F(GridTest, EnterReleasedOnARowIsKey13) {
    QSignalSpy keys(&grid(), &DataGrid::KeyUp);
    w.clickCell(2, Nome);
    QTest::keyPress(&grid(), Qt::Key_Return);
    EXPECT_EQ(keys.count(), 0); // the press alone says nothing
    QTest::keyRelease(&grid(), Qt::Key_Return);
    ASSERT_EQ(keys.count(), 1);
    // The event carries 13 for Return, which is not the value of Qt's own key constant, so the
    // grid has to translate it.
    EXPECT_EQ(keys.at(0).at(0).toInt(), 13);
    QTest::keyClick(&grid(), Qt::Key_A);
    EXPECT_EQ(keys.last().at(0).toInt(), 65);
    // Neither key may move the current row.
    EXPECT_EQ(rs().AbsolutePosition(), 3);
}

TEST_F(GridTest, DeleteKeyRemovesTheCurrentRowOnlyWhenAllowed) {
    w.clickCell(2, Nome);
    grid().setFocus();
    // Deleting is off until the switch is set, so this first key press must leave the row count as
    // it was.
    QTest::keyClick(&grid(), Qt::Key_Delete);
    EXPECT_EQ(rowsShown(), Rows);
    grid().setAllowDelete(true);
    QTest::keyClick(&grid(), Qt::Key_Delete);
    EXPECT_EQ(rowsShown(), Rows - 1);
    EXPECT_EQ(stored("id", FirstId + 2).toString(), "<no row>");
    EXPECT_EQ(rs().Fields("id").value().toLongLong(), FirstId + 3); // the next row is current
    // The row after the deleted one moves up into its place, so the current row stays at index 2
    // and now shows Riga04.
    EXPECT_EQ(grid().currentRow(), 2);
    EXPECT_EQ(grid().cellText(2, Nome), "Riga04");
}

TEST_F(GridTest, DoubleClickOnARowIsTheDoubleClickEvent) {
    QSignalSpy doubles(&grid(), &DataGrid::DblClick);
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, w.cellCentre(3, Nome));
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(rs().AbsolutePosition(), 4);
}

TEST_F(GridTest, DataControlBarMovesTheRecordsetWithinItsRows) {
    w.control->setNavigationVisible(true);
    QSignalSpy moves(w.control, &DataControl::MoveComplete);
    auto press = [&](const char* name) { w.control->findChild<QToolButton*>(name)->click(); };
    // The buttons are found by object name, so renaming one in the control would make this lookup
    // return null.
    press("ultimo");
    EXPECT_EQ(rs().AbsolutePosition(), Rows);
    // At either end a further press must stay on the row and not step past it.
    press("avanti"); // stays on the last row
    EXPECT_EQ(rs().AbsolutePosition(), Rows);
    EXPECT_EQ(grid().currentRow(), Rows - 1);
    press("primo");
    press("indietro");
    EXPECT_EQ(rs().AbsolutePosition(), 1);
    // Four buttons were pressed, two of them at an end where nothing moves, so the test asks for a
    // minimum and leaves the exact count open.
    EXPECT_GE(moves.count(), 3);
    w.control->grab().save(QDir::temp().filePath("grid-datacontrol.png"));
    w.control->setNavigationVisible(false);
    EXPECT_FALSE(w.control->navigationVisible());
}

TEST_F(GridTest, SettingsAreReadableAndSettableByName) {
    const struct {
        const char* name;
        QVariant value;
    } cases[] = {
        {"AllowAddNew", true},
        {"AllowArrows", false},
        {"AllowDelete", true},
        {"AllowUpdate", true},
        {"EmptyRows", true},
        {"MultiSelect", 2},
        {"DataView", 2},
        {"AllowColMove", true},
        {"AllowRowSizing", true},
        {"AllowSizing", true},
        {"AlternatingRowStyle", true},
        {"EvenRowBackColor", qint64(0x123456)},
        {"OddRowBackColor", qint64(0xABCDEF)},
        {"FilterBar", true},
        {"FontSize", 14.0},
        {"FontBold", true},
        {"FontItalic", true},
        {"RowHeight", 450},
    };
    for (const auto& c : cases) {
        // setProperty returns true only for a property declared on the class. A misspelt or
        // missing name would become a dynamic property and return false, so this also proves that
        // the name exists.
        ASSERT_TRUE(grid().setProperty(c.name, c.value)) << c.name;
        EXPECT_EQ(grid().property(c.name), c.value) << c.name;
    }
    // From here on the settings are checked where they take effect, in the headers, and not only
    // as values read back.
    EXPECT_TRUE(grid().horizontalHeader()->sectionsMovable());
    EXPECT_EQ(grid().verticalHeader()->defaultSectionSize(), pixels(450));
    // The column is handled as a plain QObject, so its properties too have to be reachable by
    // name.
    QObject* column = grid().Columns(QString("nome"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->property("DataField").toString(), "nome");
    EXPECT_TRUE(column->setProperty("Caption", "Nominativo"));
    EXPECT_EQ(grid().model()->headerData(Nome, Qt::Horizontal).toString(), "Nominativo");
    grid().grab().save(QDir::temp().filePath("grid-settings.png"));
}

TEST_F(GridTest, EmptyRowsDrawsRowLinesBelowTheLastRow) {
    // Only the ids up to 5000000003 remain, so three rows leave free space below them in the
    // viewport.
    w.control->setRecordset(w.open(*connection, "select * from righe where id < 5000000004"));
    const int belowLast = grid().visualRect(grid().model()->index(2, Nome)).bottom() +
                          5 * grid().verticalHeader()->defaultSectionSize();
    // Walks down the middle of the Nome column and counts where the colour differs from the pixel
    // above. A line one pixel thick gives two changes, one on entering and one on leaving.
    auto linesBelow = [&] {
        const QImage img = grid().viewport()->grab().toImage();
        int changes = 0;
        const int x = grid().visualRect(grid().model()->index(0, Nome)).center().x();
        // Starts three pixels below the last row, so that its own bottom line is not counted.
        for (int y = grid().visualRect(grid().model()->index(2, Nome)).bottom() + 3; y < belowLast; ++y)
            changes += img.pixelColor(x, y) != img.pixelColor(x, y - 1);
        return changes;
    };
    EXPECT_EQ(linesBelow(), 0);
    grid().setEmptyRows(true);
    // The stretch is five rows high; four changes already mean that more than one line was drawn.
    EXPECT_GE(linesBelow(), 4);
    grid().viewport()->grab().save(QDir::temp().filePath("grid-emptyrows.png"));
}

TEST_F(GridTest, RowSizingByTheOperatorSetsTheHeightOfEveryRow) {
    QHeaderView* rowHeads = grid().verticalHeader();
    EXPECT_FALSE(rowHeads->isVisible());
    grid().setAllowRowSizing(true);
    EXPECT_TRUE(rowHeads->isVisible());
    EXPECT_EQ(rowHeads->sectionResizeMode(0), QHeaderView::Interactive);
    // Only the section of row 3 is resized. The grid has to take over the height as its setting
    // and give it to the other rows, as the check on row 7 shows.
    rowHeads->resizeSection(2, 40); // as a drag of the edge of row 3 does
    // Row height is a setting in twips, 15 to the pixel here, so 40 pixels read as 600.
    EXPECT_EQ(grid().rowHeight(), 40 * 15);
    EXPECT_EQ(rowHeads->sectionSize(7), 40);
    grid().setAllowRowSizing(false);
    EXPECT_EQ(rowHeads->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid().rowHeight(), 40 * 15); // the height stays a setting
}

TEST_F(GridTest, OperatorCanMoveColumnsOnlyWithColumnMoveOn) {
    grid().setAllowColMove(false);
    EXPECT_FALSE(grid().horizontalHeader()->sectionsMovable());
    grid().setAllowColMove(true);
    // moveSection works on visual positions, so the column's logical index is translated first.
    // The setting restrains dragging by the user; a call like this one is not held back by it.
    grid().horizontalHeader()->moveSection(grid().horizontalHeader()->visualIndex(Data),
                                           0); // as a drag of the heading does
    EXPECT_EQ(grid().column(Data)->order(), 0);
    EXPECT_EQ(grid().column(Id)->order(), 1);
    // The left edge is measured from the grid and not from its viewport, and is given in twips.
    // The viewport's own offset is therefore added before the factor of 15.
    EXPECT_EQ(grid().column(Data)->left(), grid().viewport()->x() * 15);
    EXPECT_EQ(grid().column(Id)->left(),
              (grid().viewport()->x() + grid().horizontalHeader()->sectionSize(Data)) * 15);
}

// --- filter bar ------------------------------------------------------------------------------------------

class FilterBarTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        grid().setFilterBar(true);
        // QApplication::focusWidget gives nothing useful unless the window is active, and the
        // tests below send keys to that widget. When activation fails, the fatal assertion in
        // SetUp keeps the test body from running.
        w.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    }
    // Gives null when the filter cell is missing or is not a line edit.
    QLineEdit* cell(int column) { return qobject_cast<QLineEdit*>(grid().filterCell(column)); }
};

TEST_F(FilterBarTest, TypingRaisesAFilterChangePerKeyAndReadsBack) {
    QSignalSpy changes(&grid(), &DataGrid::FilterChange);
    ASSERT_NE(cell(1), nullptr);
    QTest::keyClicks(cell(1), "ab");
    // One event for each key, not one for the finished text.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(grid().filterText(1), "ab");
    EXPECT_EQ(grid().column(1)->filterText(), "ab");
    grid().setFilterText(2, "12");
    EXPECT_EQ(cell(2)->text(), "12");
    EXPECT_EQ(changes.count(), 2); // a text set from code is the owner's own change
}

TEST_F(FilterBarTest, RefilteringInTheHandlerKeepsTheFocusAndTheCaret) {
    // Filters again on every key, so the grid changes its rows while the user is still typing in
    // the bar. This is where focus and caret could be lost.
    QObject::connect(&grid(), &DataGrid::FilterChange, [&] {
        rs().setFilter(QStringLiteral("nome LIKE '*%1*'").arg(grid().filterText(Nome)));
    });
    cell(Nome)->setFocus();
    QTest::keyClicks(cell(Nome), "ta");
    // "ta" finds the names that begin with "Tab", so LIKE does not regard letter case.
    EXPECT_EQ(rowsShown(), 8);
    // The keys go to whatever widget has the focus and not to the cell directly. Had the filter
    // cell lost it, the text below would not be complete.
    QTest::keyClicks(QApplication::focusWidget(), "b");
    EXPECT_EQ(QApplication::focusWidget(), cell(Nome));
    EXPECT_EQ(cell(Nome)->text(), "tab");
    EXPECT_EQ(cell(Nome)->cursorPosition(), 3);
    EXPECT_EQ(rowsShown(), 8);
    QTest::keyClicks(QApplication::focusWidget(), "0");
    // Among the names with "Tab", only Tab05 has a 0 right after it.
    EXPECT_EQ(rowsShown(), 1); // Tab05
    EXPECT_EQ(cell(Nome)->text(), "tab0");
}

TEST_F(FilterBarTest, RequeryKeepsColumnsSelectionAndTheFilterCellFocus) {
    grid().setMultiSelect(DataGrid::MultiSelectExtended);
    w.clickCell(3, Nome, Qt::ControlModifier);
    w.clickCell(8, Nome, Qt::ControlModifier);
    grid().column(Nome)->setCaption("Nominativo");
    cell(Nome)->setFocus();
    // No handler is connected in this test, so the typed text filters nothing and just gives the
    // caret a position to keep.
    QTest::keyClicks(cell(Nome), "ri");
    // Deletes the last row behind the recordset's back, so only the Requery can make the grid
    // notice.
    QSqlQuery(connection->database()).exec("DELETE FROM righe WHERE id = 5000000040");
    rs().Requery();
    EXPECT_EQ(rowsShown(), Rows - 1);
    EXPECT_EQ(grid().column(Nome)->caption(), "Nominativo");
    EXPECT_EQ(QApplication::focusWidget(), cell(Nome));
    EXPECT_EQ(cell(Nome)->cursorPosition(), 2);
    ASSERT_EQ(grid().selectedCount(), 2);
    // The bookmarks must still lead to the same rows after the data has been read again.
    EXPECT_EQ(rs().positionOf(grid().selectedBookmark(1)), 8);
    EXPECT_EQ(grid().currentIndex().row(), int(rs().AbsolutePosition()) - 1);
}

TEST_F(FilterBarTest, HugeAndOddFilterTextsAreTakenAsTyped) {
    QStringList refused;
    QObject::connect(&grid(), &DataGrid::FilterChange, [&] {
        // Errors are collected and reported at the end, because an exception must not leave a
        // slot. The quote in "it's" is doubled for the filter; a bare one would end the text
        // early.
        try {
            rs().setFilter(
                QStringLiteral("nome LIKE '*%1*'").arg(grid().filterText(Nome).replace("'", "''")));
        } catch (const Error& e) {
            refused << e.description();
        }
    });
    const QString huge(5000, QLatin1Char('x'));
    cell(Nome)->setFocus();
    QTest::keyClicks(cell(Nome), "it's");
    EXPECT_EQ(rowsShown(), 0);
    cell(Nome)->clear();
    // Each key runs a filter, so typing is limited to 300 characters; the full 5000 are set at
    // once from code.
    QTest::keyClicks(cell(Nome), huge.left(300));
    EXPECT_EQ(rowsShown(), 0);
    EXPECT_EQ(grid().filterText(Nome), huge.left(300));
    grid().setFilterText(Nome, huge);
    EXPECT_EQ(grid().filterText(Nome), huge);
    // Selecting all and deleting is a single edit. The handler then filters with an empty text
    // between the two asterisks, which matches every name.
    QTest::keyClick(cell(Nome), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(cell(Nome), Qt::Key_Backspace);
    EXPECT_EQ(rowsShown(), Rows);
    EXPECT_TRUE(refused.isEmpty()) << refused.join('|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), cell(Nome));
}

TEST_F(FilterBarTest, ButtonsShowWhereTheirSwitchIsOnAndTellTheirColumn) {
    QSignalSpy buttons(&grid(), &DataGrid::FilterButtonClick);
    grid().column(Quantita)->setFilterButton(true);
    // A column whose switch is off has no button at all, and the lookup gives null.
    EXPECT_EQ(grid().filterButtonOf(Nome), nullptr);
    auto* button = qobject_cast<QToolButton*>(grid().filterButtonOf(Quantita));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(buttons.count(), 1);
    EXPECT_EQ(buttons.at(0).at(0).toInt(), Quantita);
    grid().horizontalHeader()->grab().save(QDir::temp().filePath("grid-filterbar.png"));
}

TEST_F(FilterBarTest, CellsStayUnderTheirColumnsThroughResizeMoveAndScroll) {
    QHeaderView* header = grid().horizontalHeader();
    // Compares each filter box with the header section above it, in position and width. A hidden
    // column has no usable section geometry, so its box must simply be invisible.
    auto aligned = [&] {
        for (int c = 0; c < grid().columnCount(); ++c) {
            // The line edit sits inside a box, and it is the box that follows the column.
            const QWidget* box = grid().filterCell(c)->parentWidget();
            if (header->isSectionHidden(c)) {
                EXPECT_FALSE(box->isVisible()) << c;
                continue;
            }
            EXPECT_EQ(box->x(), header->sectionViewportPosition(c)) << c;
            EXPECT_EQ(box->width(), header->sectionSize(c)) << c;
        }
    };
    // A width of 6000 twips is 400 pixels at 15 to the pixel, which helps make the columns wider
    // than the view so that there is something to scroll.
    grid().column(Nome)->setWidth(6000);
    aligned();
    grid().column(Attivo)->setOrder(0);
    aligned();
    grid().column(Quantita)->setVisible(false);
    aligned();
    grid().horizontalScrollBar()->setValue(grid().horizontalScrollBar()->maximum());
    // Without room to scroll, the check after it would prove nothing, so the test stops here.
    ASSERT_GT(grid().horizontalScrollBar()->value(), 0);
    aligned();
    // Attivo was moved to the first place, so it is the column that leaves the view at the left.
    EXPECT_LT(grid().filterCell(Attivo)->parentWidget()->x(), 0); // scrolled out to the left
}

// --- rows that arrive after the binding --------------------------------------------------------------------

TEST_F(SqliteGridTest, RowsOfAnAsynchronousOpenAppearAsTheyComeAndKeepCurrentRowAndSelection) {
    // This test runs on the base fixture, where SetUp of GridTest has not bound a recordset,
    // because the grid must first see the rows while they are still arriving.
    QSqlQuery q(connection->database());
    ASSERT_TRUE(q.exec("CREATE TABLE molte (id INTEGER PRIMARY KEY AUTOINCREMENT, nome VARCHAR(30))"));
    // One transaction around the 5000 inserts spares a commit to the database for each row.
    ASSERT_TRUE(connection->database().transaction());
    q.prepare("INSERT INTO molte (nome) VALUES (?)");
    for (int i = 1; i <= 5000; ++i) {
        q.addBindValue(QStringLiteral("riga %1").arg(i));
        ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(connection->database().commit());
    data::RecordsetOptions options;
    options.fetchFirst = 100;
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    auto rs = w.open(*connection, "select * from molte order by id", options, true);
    // The rest of the rows must still be on their way at this point, or the test would pass
    // without seeing any arrive.
    ASSERT_TRUE(rs->fetching());
    // The spy is in place before the event loop runs again, so the completion signal cannot be
    // missed.
    QSignalSpy done(rs.get(), &data::Recordset::fetchComplete);
    w.rs = rs;
    w.control->setRecordset(rs);
    w.grid->setDataSource(w.control);
    DataGrid& grid = *w.grid;
    const int first = grid.model()->rowCount();
    // The grid shows what has come so far: at least the first 100 rows, but not yet all 5000.
    EXPECT_LT(first, 5000);
    EXPECT_GE(first, 100);

    grid.setMultiSelect(DataGrid::MultiSelectExtended);
    w.clickCell(10, 1, Qt::ControlModifier);
    w.clickCell(50, 1, Qt::ControlModifier);
    // The second click makes row 50 current, which is position 51. Both this and the selection
    // must hold while rows are added behind them.
    EXPECT_EQ(rs->AbsolutePosition(), 51);
    std::vector<int> counts;
    QObject::connect(rs.get(), &data::Recordset::rowsChanged,
                     [&] { counts.push_back(grid.model()->rowCount()); });
    // Runs the event loop, in which the remaining rows come in, for 20 seconds at most.
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(grid.model()->rowCount(), 5000);
    // How many batches arrive depends on timing, so a single change of the rows is enough.
    EXPECT_GE(counts.size(), 1u);
    EXPECT_EQ(rs->AbsolutePosition(), 51);
    EXPECT_EQ(grid.currentIndex().row(), 50);
    ASSERT_EQ(grid.selectedCount(), 2);
    EXPECT_EQ(rs->positionOf(grid.selectedBookmark(0)), 10);
    EXPECT_EQ(rs->positionOf(grid.selectedBookmark(1)), 50);
    EXPECT_EQ(grid.cellText(4999, 1), "riga 5000");
}

} // namespace
} // namespace tiv::ui::test
