#include "platform/ui/grid/tests/grid_fixture.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace tiv::ui::test {
namespace {

// Machines of three categories, stored out of category order.
const struct {
    const char* categoria;
    const char* nomeScheda;
} Machines[] = {
    {"VLT", "V1"}, {"AWP", "A1"}, {"Slot", "S1"}, {"VLT", "V2"}, {"awp", "A2"}, {"VLT", "V3"},
};

class GroupingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        connection = newSqliteFile(dir, QStringLiteral("sala.mdb"));
        QSqlQuery q(connection->database());
        ASSERT_TRUE(
            q.exec("CREATE TABLE Apparecchi (id INTEGER PRIMARY KEY, Categoria VARCHAR(20) COLLATE NOCASE, "
                   "NomeScheda VARCHAR(20) COLLATE NOCASE)"));
        int id = 1;
        for (const auto& m : Machines)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Apparecchi VALUES (%1, '%2', '%3')")
                                   .arg(id++)
                                   .arg(m.categoria, m.nomeScheda)));
        w.bind(w.open(*connection, "select id, Categoria, NomeScheda from Apparecchi order by id"));
        grid().setAllowColMove(true);
        grid().setDataView(DataGrid::DataViewGroup);
    }
    DataGrid& grid() { return *w.grid; }
    data::Recordset& rs() { return *w.rs; }
    QHeaderView* header() { return grid().horizontalHeader(); }
    // A point on a column's heading, below the band.
    QPoint heading(const QString& field) {
        const int c = grid().column(field)->index();
        return {header()->sectionViewportPosition(c) + header()->sectionSize(c) / 2, header()->height() - 6};
    }
    QPoint bandPoint(int x) { return {x, grid().groupBand()->height() / 2}; }
    // The centre of the caption of the i-th grouped column in the band: captions stand left to right from 6
    // pixels in, 16 wider than their text and 8 apart.
    QPoint captionInBand(int i) {
        const QFontMetrics fm(grid().groupBand()->font());
        int x = 6;
        for (int k = 0; k < i; ++k)
            x += fm.horizontalAdvance(grid().column(grid().groupColumns()[k])->caption()) + 24;
        return bandPoint(x + 8);
    }
    void dragHeadingToBand(const QString& field, int x) {
        const QPoint from = heading(field);
        QTest::mousePress(header()->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(header()->viewport(), from + QPoint(30, 0));
        const QPoint to = header()->viewport()->mapFromGlobal(grid().groupBand()->mapToGlobal(bandPoint(x)));
        QTest::mouseMove(header()->viewport(), to);
        QTest::mouseRelease(header()->viewport(), Qt::LeftButton, {}, to);
    }
    // One letter per view row: G a group row, R a recordset row.
    QString shape() {
        QString out;
        for (int r = 0; r < grid().viewRowCount(); ++r)
            out += grid().isGroupRow(r) ? QChar('G') : QChar('R');
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<data::Connection> connection;
    GridWindow w;
};

TEST_F(GroupingTest, HeadingsDraggedIntoAndOutOfTheBandChangeTheGrouping) {
    QSignalSpy changes(&grid(), &DataGrid::GroupingChanged);
    QSignalSpy heads(&grid(), &DataGrid::HeadClick);
    const QStringList order{"id", "Categoria", "NomeScheda"};
    auto headingOrder = [&] {
        QStringList out;
        for (int v = 0; v < 3; ++v)
            out << grid().column(header()->logicalIndex(v))->dataField();
        return out;
    };
    ASSERT_TRUE(grid().groupBand()->isVisible());

    dragHeadingToBand("Categoria", 10);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toStringList(), QStringList{"Categoria"});
    dragHeadingToBand("NomeScheda", grid().groupBand()->width() - 10);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toStringList(), (QStringList{"Categoria", "NomeScheda"}));
    EXPECT_EQ(grid().groupColumns(), (QStringList{"Categoria", "NomeScheda"}));
    EXPECT_EQ(headingOrder(), order); // a heading taken into the band stays where it was
    EXPECT_EQ(heads.count(), 0);      // and is no heading click

    // The first caption dragged out of the band, onto the rows.
    QWidget* band = grid().groupBand();
    QTest::mousePress(band, Qt::LeftButton, {}, captionInBand(0));
    const QPoint rows =
        band->mapFromGlobal(grid().viewport()->mapToGlobal(grid().viewport()->rect().center()));
    QTest::mouseMove(band, rows);
    QTest::mouseRelease(band, Qt::LeftButton, {}, rows);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(2).at(0).toStringList(), QStringList{"NomeScheda"});

    // Setting the grouping raises the same event; setting it unchanged does not.
    grid().setGroupColumns({"categoria", "NOMESCHEDA"});
    ASSERT_EQ(changes.count(), 4);
    EXPECT_EQ(changes.at(3).at(0).toStringList(), (QStringList{"Categoria", "NomeScheda"}));
    grid().setGroupColumns({"Categoria", "NomeScheda"});
    EXPECT_EQ(changes.count(), 4);
    // Dragged inside the band, the second caption goes first.
    QTest::mousePress(band, Qt::LeftButton, {}, captionInBand(1));
    QTest::mouseRelease(band, Qt::LeftButton, {}, bandPoint(2));
    EXPECT_EQ(grid().groupColumns(), (QStringList{"NomeScheda", "Categoria"}));
}

TEST_F(GroupingTest, GroupRowsStandWhereTheValuesChangeInTheRecordsetsOrder) {
    // Unsorted rows are grouped as they come.
    grid().setGroupColumns({"Categoria"});
    EXPECT_EQ(shape(), "GRGRGRGRGRGR");
    // The owner sorts on the grouping event; the grid only groups what the recordset's order gives.
    rs().setSort("[Categoria]");
    // AWP, awp | Slot | VLT, VLT, VLT (letter case does not split a group)
    EXPECT_EQ(shape(), "GRRGRGRRR");
    EXPECT_EQ(grid().groupText(0), "Categoria: AWP");
    EXPECT_EQ(grid().groupText(3), "Categoria: Slot");
    EXPECT_EQ(grid().groupText(5), "Categoria: VLT");
    EXPECT_EQ(grid().positionOf(1), 0);
    EXPECT_EQ(grid().positionOf(4), 2);
    EXPECT_EQ(grid().viewRowOf(5), 8);
    EXPECT_EQ(grid().cellText(2, 2), "S1");

    // Two levels: one group row per level where the first changes, one where only the second does.
    rs().setSort("[Categoria], [NomeScheda]");
    grid().setGroupColumns({"Categoria", "NomeScheda"});
    EXPECT_EQ(shape(), "GGRGRGGRGGRGRGR");
    EXPECT_EQ(grid().groupLevel(0), 0);
    EXPECT_EQ(grid().groupLevel(1), 1);
    EXPECT_EQ(grid().groupText(1), "NomeScheda: A1");

    // A filter regroups what is left.
    rs().setFilter("Categoria = 'VLT'");
    EXPECT_EQ(shape(), "GGRGRGR");
}

TEST_F(GroupingTest, GroupRowsTakeNoCurrentRowNoSelectionAndNoDoubleClick) {
    rs().setSort("[Categoria]");
    grid().setGroupColumns({"Categoria"});
    grid().setMultiSelect(DataGrid::MultiSelectExtended);
    ASSERT_EQ(shape(), "GRRGRGRRR");
    w.clickCell(4, 2); // the Slot machine
    ASSERT_EQ(rs().Fields("NomeScheda").value().toString(), "S1");
    ASSERT_EQ(grid().selectedCount(), 1);
    QSignalSpy doubles(&grid(), &DataGrid::DblClick);
    QSignalSpy rowChanges(&grid(), &DataGrid::RowChange);

    const QPoint group = w.cellCentre(5, 2);
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, group);
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, group);
    EXPECT_EQ(doubles.count(), 0);
    EXPECT_EQ(rowChanges.count(), 0);
    EXPECT_EQ(rs().Fields("NomeScheda").value().toString(), "S1");
    EXPECT_EQ(grid().selectedCount(), 1);

    // The arrow keys step over group rows.
    grid().setFocus();
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(rs().Fields("Categoria").value().toString(), "VLT");
    EXPECT_EQ(grid().currentIndex().row(), 6);
    QTest::keyClick(&grid(), Qt::Key_Up);
    EXPECT_EQ(rs().Fields("NomeScheda").value().toString(), "S1");
    EXPECT_EQ(grid().currentIndex().row(), 4);
    // A double click on a recordset row is heard.
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, w.cellCentre(7, 2));
    EXPECT_EQ(doubles.count(), 1);
    // Moving the recordset puts the current cell on the row's view row.
    rs().MoveFirst();
    EXPECT_EQ(grid().currentIndex().row(), 1);
}

TEST_F(GroupingTest, TheNormalViewShowsThePlainRowsAgain) {
    rs().setSort("[Categoria]");
    grid().setGroupColumns({"Categoria"});
    ASSERT_EQ(grid().viewRowCount(), 9);
    const int withBand = header()->height();
    grid().setDataView(DataGrid::DataViewNormal);
    EXPECT_EQ(shape(), "RRRRRR");
    EXPECT_FALSE(grid().groupBand()->isVisible());
    EXPECT_LT(header()->height(), withBand);
    EXPECT_EQ(grid().cellText(2, 2), "S1");
    EXPECT_EQ(grid().positionOf(2), 2);
    EXPECT_EQ(grid().groupColumns(), QStringList{"Categoria"}); // kept for the grouping view
    grid().setDataView(DataGrid::DataViewGroup);
    EXPECT_EQ(shape(), "GRRGRGRRR");
}

} // namespace
} // namespace tiv::ui::test
