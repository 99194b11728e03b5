/*
 * Shows a shared recordset in a table view whose current cell and the recordset's current row
 * follow each other. The model reads rows by position; a cell move goes through currentChanged to
 * setAbsolutePosition, and a recordset move comes back through recordsetMoved to
 * showRecordsetPosition. The flags syncing_ and committing_ keep the two directions from answering
 * each other. With grouping, view rows and recordset positions differ, so toPosition and toView
 * translate between them. The header also holds the filter cells and the group band, and the
 * delegate paints the group rows.
 */
#include "platform/ui/grid/datagrid.h"

#include "platform/data/fieldtypes.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/color.h"
#include "platform/ui/grid/celltext.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace tiv::ui {

namespace {

const QString ErrorSource = QStringLiteral("DataGrid");

// The platform's key code of a key: letters and digits as their capital character, Enter 13, Esc 27, the
// arrows 37 to 40, F1 112 on.
int platformKeyCode(const QKeyEvent& e) {
    const int k = e.key();
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        break;
    }
    // Qt numbers its function keys in sequence, so F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    // In this range Qt's key values are the character codes, letters as capitals whatever the
    // Shift state, so A passes through as 65. Keys matched by no case and outside both ranges give
    // 0.
    if (k >= 0x20 && k <= 0x7E)
        return k;
    return 0;
}

bool isArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The table model: it reads the bound recordset in place, by row position, and never moves it.

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(DataGrid* grid)
        : QAbstractTableModel(grid)
        , grid_(grid) {}

    // shown_ counts view rows, with the group rows and the empty new row included, while rows_
    // counts the recordset's rows alone. Code that indexes the recordset must use dataRows(), not
    // rowCount().
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
    // The recordset's rows; with adding allowed one empty row follows them, where a new row is typed.
    int dataRows() const { return rows_; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(grid_->columns_.size());
    }

    // With groups the view holds group rows between the recordset's rows; without, a view row is a position.
    // The position of a view row: -1 for a group row, dataRows() for the empty row after the last one.
    int toPosition(int viewRow) const {
        // Say three recordset rows form two groups, the first two rows in one. view_ then holds
        // group, 0, 1, group, 2. View row 2 is position 1, view row 3 gives -1, and view row 5,
        // the empty row, gives 3 + 5 - 5 = 3, which equals rows_.
        if (!grouping_)
            return viewRow;
        if (viewRow >= 0 && viewRow < int(view_.size()))
            return view_[std::size_t(viewRow)].level < 0 ? view_[std::size_t(viewRow)].position : -1;
        return rows_ + viewRow - int(view_.size());
    }
    // The way back from toPosition. With the same five view rows, position 2 gives view row 4 and
    // position 3, the empty row, gives 5 + 3 - 3 = 5. A negative position is returned unchanged
    // and leads to an invalid model index.
    int toView(int position) const {
        if (!grouping_ || position < 0)
            return position;
        if (position < rows_ && position < int(viewOf_.size()))
            return viewOf_[std::size_t(position)];
        return int(view_.size()) + position - rows_;
    }
    // Returns -1 for a recordset row, for the empty row and whenever nothing is grouped, so the
    // delegate takes its normal path in all these cases.
    int levelOf(int viewRow) const {
        return grouping_ && viewRow >= 0 && viewRow < int(view_.size()) ? view_[std::size_t(viewRow)].level
                                                                        : -1;
    }
    // The first recordset row under a group row (the row it takes its value from).
    int groupPosition(int viewRow) const { return view_[std::size_t(viewRow)].position; }

    // A recordset error becomes an empty value here, because the view asks for data while it
    // paints and an exception must not travel through Qt's event code.
    QVariant value(int row, const GridColumn& c) const {
        if (!grid_->rs_ || c.fieldIndex() < 0)
            return {};
        try {
            return grid_->rs_->valueAt(row, c.fieldIndex());
        } catch (const Error&) {
            return {};
        }
    }
    QString text(int position, const GridColumn& c) const {
        return tiv::ui::cellText(value(position, c), c.fieldType(), c.numberFormat());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.column() >= int(grid_->columns_.size()))
            return {};
        const int pos = toPosition(index.row());
        // A group row answers with a background alone; its text comes from GridDelegate, which
        // draws it across all the cells. The empty row after the last one has no values at all and
        // is stopped by the next test, before the recordset could be asked for a position it does
        // not have.
        if (pos < 0) {
            if (role == Qt::BackgroundRole)
                return grid_->palette().brush(QPalette::Button);
            return {};
        }
        if (pos >= rows_)
            return {};
        const GridColumn& c = *grid_->columns_[std::size_t(index.column())];
        const bool check = c.presentation() == GridColumn::PresentationCheckBox;
        switch (role) {
        case Qt::DisplayRole:
            // A check box column shows no text beside its box; the text stays available under
            // EditRole.
            if (check)
                return {};
            return text(pos, c);
        case Qt::EditRole:
            return text(pos, c);
        case Qt::CheckStateRole: {
            if (!check)
                return {};
            const QVariant v = value(pos, c);
            return sys::truth(v) ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::BackgroundRole:
            if (highlighted(pos, index.column()))
                return grid_->palette().brush(QPalette::Highlight);
            // The stripes count recordset positions, not view rows, so group rows in between do
            // not shift them: position 0 takes the even colour, position 1 the odd one. A
            // highlight has already returned above and therefore wins over the stripes.
            if (grid_->alternating_)
                return QBrush(
                    colorFromBgr(pos % 2 == 0 ? grid_->evenColor_ : grid_->oddColor_, grid_->palette()));
            return {};
        case Qt::ForegroundRole:
            if (highlighted(pos, index.column()))
                return grid_->palette().brush(QPalette::HighlightedText);
            return {};
        default:
            return {};
        }
    }

    bool highlighted(int position, int column) const {
        if (grid_->blockFirst_ >= 0 && column >= grid_->blockFirst_ && column <= grid_->blockLast_)
            return true;
        // Selected rows are held as bookmarks, so the row at this position has to be asked for its
        // own. The test for an empty selection saves that call for every painted cell in the usual
        // case.
        if (grid_->selected_.isEmpty() || !grid_->rs_)
            return false;
        try {
            return grid_->isSelected(grid_->rs_->bookmarkAt(position));
        } catch (const Error&) {
            return false;
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Vertical || role != Qt::DisplayRole || section >= int(grid_->columns_.size()))
            return {};
        return grid_->columns_[std::size_t(section)]->caption();
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const int pos = toPosition(index.row());
        if (pos < 0) // a group row takes no current cell, no selection and no edit
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // The second argument marks the empty new row, whose editing depends on the permission to
        // add rows and not on the one to update them.
        if (grid_->editable(*grid_->columns_[std::size_t(index.column())], pos >= rows_))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid() || toPosition(index.row()) < 0)
            return false;
        const bool ok = grid_->commitCell(toPosition(index.row()), index.column(), value);
        // Sent for the whole row whether or not the commit succeeded: other cells of the row may
        // have changed with the write, and a refused text has to give way to the stored value.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        return ok;
    }

    // The rows shown follow the recordset's count through a layout change, never a reset: views keep their
    // columns, their current index (moved by the grid to the recordset's row), their editors and their focus,
    // and a change of 100 000 rows costs no more than one of ten. Indexes beyond the new count are dropped.
    void setRows(int n) {
        rows_ = n;
        const int shown = shownFor(n);
        // An equal count does not mean equal content, since a sort or an edit can change every
        // cell, so all cells are reported as changed. shownFor has rebuilt the group rows by then
        // in either case.
        if (shown == shown_) {
            everythingChanged();
            return;
        }
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList kept = persistentIndexList();
        for (const QModelIndex& i : kept)
            if (i.row() >= shown)
                changePersistentIndex(i, {});
        shown_ = shown;
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    void everythingChanged() {
        if (shown_ > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(shown_ - 1, columnCount() - 1));
    }
    // What the model reads from the grid, its columns and its recordset, is changed between
    // beginReset and endReset, so the view never sees a half-changed state. endReset then builds
    // the groups from the new columns. Each beginReset needs its endReset, on error paths too.
    void beginReset() { beginResetModel(); }
    void endReset(int rows) {
        rows_ = rows;
        shown_ = shownFor(rows);
        endResetModel();
    }
    void beginAddColumn(int at) { beginInsertColumns({}, at, at); }
    void endAddColumn() { endInsertColumns(); }
    void headingChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }
    void columnChanged(int column) {
        if (shown_ > 0)
            emit dataChanged(index(0, column), index(shown_ - 1, column));
    }

private:
    struct ViewRow {
        int position; // the recordset row; for a group row the first row under it
        int level;    // -1 for a recordset row, else the level of the group row (0 the first grouped column)
    };

    // Lays out the group rows: one row per level wherever the values of the grouped columns change from
    // one recordset row to the next, the texts compared as the grid shows them, without regard to case.
    void buildGroups(int rows) {
        view_.clear();
        viewOf_.clear();
        const auto& by = grid_->grouped_;
        // Grouping needs all three: the grouping view, at least one grouped column and a
        // recordset. If one is missing, both tables stay empty and a view row equals its position.
        grouping_ = grid_->dataView_ == DataGrid::DataViewGroup && !by.empty() && grid_->rs_;
        if (!grouping_)
            return;
        view_.reserve(std::size_t(rows) + 16);
        viewOf_.reserve(std::size_t(rows));
        std::vector<QString> last(by.size());
        for (int pos = 0; pos < rows; ++pos) {
            // changed is the outermost level that differs from the row before; by.size() means
            // none, and the first row opens all levels. Grouped by city and name, the rows (Rome,
            // Ann), (Rome, Bob), (Milan, Bob) add levels 0 and 1, then level 1, then levels 0 and
            // 1 again: Bob repeats, but a new outer group starts its inner groups anew.
            std::size_t changed = pos == 0 ? 0 : by.size();
            for (std::size_t l = 0; l < by.size(); ++l) {
                QString t = text(pos, *by[l]);
                if (changed == by.size() && t.compare(last[l], Qt::CaseInsensitive) != 0)
                    changed = l;
                // Stored for every level, also after the first difference was found; otherwise the
                // next row would be compared with an outdated text.
                last[l] = std::move(t);
            }
            for (std::size_t l = changed; l < by.size(); ++l)
                view_.push_back({pos, int(l)});
            // Taken before the push, so it is the index the recordset row gets in the next
            // statement.
            viewOf_.push_back(int(view_.size()));
            view_.push_back({pos, -1});
        }
    }
    // Counting rebuilds the groups as well, and this is how setRows and endReset keep view_ in
    // step with the rows. The extra empty row appears only when adding is allowed and a recordset
    // is bound.
    int shownFor(int rows) {
        buildGroups(rows);
        const int viewRows = grouping_ ? int(view_.size()) : rows;
        return viewRows + (grid_->allowAddNew_ && grid_->rs_ ? 1 : 0);
    }

    DataGrid* grid_;
    int rows_ = 0;
    int shown_ = 0;
    bool grouping_ = false;
    std::vector<ViewRow> view_;
    // Indexed by position and giving the view row, the counterpart of the position kept in view_.
    // buildGroups fills both together, and both are empty without grouping.
    std::vector<int> viewOf_;
};

// A group row is drawn across the row: every cell paints the part of the group's caption and value that
// falls into it, indented by its level.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid* grid, GridModel* model)
        : QStyledItemDelegate(grid)
        , grid_(grid)
        , model_(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int level = model_->levelOf(index.row());
        if (level < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, grid_->palette().button());
        painter->setClipRect(option.rect);
        QFont f = option.font;
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(grid_->palette().color(QPalette::ButtonText));
        // The line starts at the left of the whole row, not of this cell. Each cell draws the same
        // long text, and its clip rectangle keeps the share that belongs to it. Scrolled by 30
        // pixels, a level 1 caption starts at -30 + 4 + 16 = -10, so it scrolls with the columns.
        const int left = -grid_->horizontalScrollBar()->value() + 4 + level * 16;
        const QRect line(left, option.rect.top(), std::max(grid_->viewport()->width(), 1) * 4,
                         option.rect.height());
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, grid_->groupText(index.row()));
        painter->restore();
    }

private:
    DataGrid* grid_;
    GridModel* model_;
};

// The band above the headings in the grouping view: it shows the grouped columns' captions in grouping
// order, takes a heading dropped on it, gives a caption dragged out of it back and reorders a caption
// dragged inside it.
class GroupBand : public QWidget {
public:
    explicit GroupBand(DataGrid* grid, QWidget* parent)
        : QWidget(parent)
        , grid_(grid) {
        setObjectName(QStringLiteral("groupBand"));
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Mid);
        // Hidden at first; GridHeader::placeCells shows it as soon as bandHeight is above zero.
        hide();
    }

    // The boxes of the grouped columns, left to right, each one step lower than the one before.
    std::vector<QRect> boxes() const {
        // Worked out anew from the captions on each call, so painting, hit testing and dropping
        // share one geometry and no stored boxes can fall behind a changed caption or font.
        std::vector<QRect> out;
        const QFontMetrics fm(font());
        int x = 6;
        for (std::size_t i = 0; i < grid_->grouped_.size(); ++i) {
            const int w = fm.horizontalAdvance(grid_->grouped_[i]->caption()) + 16;
            out.emplace_back(x, 4 + int(i % 2) * 2, w, fm.height() + 6);
            x += w + 8;
        }
        return out;
    }
    // Where a drop at x goes in the grouping order.
    int slotAt(int x) const {
        // A drop left of a box's middle goes before that box, otherwise further on. Right of all
        // middles, the result is the number of boxes, which means the end; an empty band gives 0.
        const std::vector<QRect> b = boxes();
        for (std::size_t i = 0; i < b.size(); ++i)
            if (x < b[i].center().x())
                return int(i);
        return int(b.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const std::vector<QRect> b = boxes();
        if (b.empty()) {
            p.setPen(palette().color(QPalette::Light));
            p.drawText(rect().adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("Trascinare qui l'intestazione di una colonna per raggruppare"));
            return;
        }
        for (std::size_t i = 0; i < b.size(); ++i) {
            p.fillRect(b[i], palette().button());
            p.setPen(palette().color(QPalette::Shadow));
            p.drawRect(b[i].adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(b[i], Qt::AlignCenter, grid_->grouped_[i]->caption());
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The press only remembers a box; the grouping changes on release. A press beside the
        // boxes or with another button leaves -1, and the release then does nothing.
        dragged_ = -1;
        const std::vector<QRect> b = boxes();
        for (std::size_t i = 0; i < b.size(); ++i)
            if (e->button() == Qt::LeftButton && b[i].contains(e->position().toPoint()))
                dragged_ = int(i);
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        const int from = dragged_;
        dragged_ = -1;
        e->accept();
        if (from < 0 || e->button() != Qt::LeftButton)
            return;
        // A copy is edited and handed over, because changeGrouping compares it with the grouping
        // in force to decide whether anything changed.
        std::vector<GridColumn*> g = grid_->grouped_;
        GridColumn* c = g[std::size_t(from)];
        const QPoint at = e->position().toPoint();
        if (!rect().contains(at)) { // dragged out of the band: no longer grouped
            g.erase(g.begin() + from);
            grid_->changeGrouping(std::move(g));
            return;
        }
        int to = slotAt(at.x());
        // slotAt counts with the dragged box still in its place, and taking it out moves the later
        // slots down by one. Box 0 of three, dropped between the middles of boxes 1 and 2, gives
        // slot 2 and ends at index 1.
        if (to > from)
            --to;
        if (to == from)
            return;
        g.erase(g.begin() + from);
        g.insert(g.begin() + to, c);
        grid_->changeGrouping(std::move(g));
    }

private:
    DataGrid* grid_;
    int dragged_ = -1;
};

// ---------------------------------------------------------------------------------------------------------
// The heading row, with the filter bar in its lower part: one line edit under each heading, placed over its
// column through resizes, moves and horizontal scrolling.

class GridHeader : public QHeaderView {
public:
    explicit GridHeader(DataGrid* grid)
        : QHeaderView(Qt::Horizontal, grid)
        , grid_(grid) {
        setSectionsClickable(true);
        setHighlightSections(false);
        // The filter cells are ordinary child widgets that do not move with the sections, so each
        // signal that shifts or resizes a section has to place them again.
        connect(this, &QHeaderView::sectionResized, this, [this] { placeCells(); });
        connect(this, &QHeaderView::sectionMoved, this, [this] { placeCells(); });
        connect(this, &QHeaderView::geometriesChanged, this, [this] { placeCells(); });
    }

    bool filterBar() const { return filterBar_; }
    void setFilterBar(bool on) {
        // Set before the calls below, because filterHeight() is 0 while the bar is off:
        // fontChanged needs the flag to reserve the room, and rebuildCells needs it to know
        // whether to make cells or only delete them.
        filterBar_ = on;
        fontChanged();
        rebuildCells();
    }
    // The filter cells take the height of a line edit in the grid's font.
    void fontChanged() {
        // A throwaway line edit in the header's font tells the height that the style gives to such
        // a field. updateGeometries then makes the view take over the header's new size hint, and
        // placeCells works with the height that results.
        QLineEdit probe;
        probe.setFont(font());
        filterHeight_ = probe.sizeHint().height();
        updateGeometry();
        grid_->updateGeometries();
        placeCells();
    }
    int filterHeight() const { return filterBar_ ? filterHeight_ : 0; }

    // The header is stacked as band, heading text and filter cells, from top to bottom.
    // paintSection and placeCells divide the height in the same way, so a change to one of the
    // three parts has to be made in all these places.
    QSize sizeHint() const override {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(s.height() + filterHeight() + grid_->bandHeight());
        return s;
    }

    // The box is the parent of the edit and the button, so deleting the box deletes all three, and
    // no pointer of the cell may be used after that.
    struct Cell {
        QWidget* box = nullptr;
        QLineEdit* edit = nullptr;
        QToolButton* button = nullptr;
    };
    // Null for a column out of range and, while the filter bar is off, for every column, because
    // cells_ is empty then. Callers have to test the result.
    const Cell* cell(int column) const {
        return column >= 0 && column < int(cells_.size()) ? &cells_[std::size_t(column)] : nullptr;
    }

    // One cell per column; texts already typed stay with their column.
    void rebuildCells() {
        // The texts are read before their edits are deleted and given back by column index; those
        // beyond the new column count are dropped. Switching the bar off also ends here, so its
        // texts are forgotten.
        std::vector<QString> texts;
        for (const Cell& c : cells_)
            texts.push_back(c.edit->text());
        for (Cell& c : cells_)
            delete c.box;
        cells_.clear();
        if (!filterBar_) {
            return;
        }
        for (int i = 0; i < grid_->columnCount(); ++i) {
            Cell c;
            c.box = new QWidget(this);
            c.box->setObjectName(QStringLiteral("filterCell%1").arg(i));
            auto* layout = new QHBoxLayout(c.box);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            c.edit = new QLineEdit(c.box);
            c.edit->setObjectName(QStringLiteral("filterText%1").arg(i));
            if (i < int(texts.size()))
                c.edit->setText(texts[std::size_t(i)]);
            layout->addWidget(c.edit);
            c.button = new QToolButton(c.box);
            c.button->setObjectName(QStringLiteral("filterButton%1").arg(i));
            c.button->setArrowType(Qt::DownArrow);
            c.button->setFocusPolicy(Qt::NoFocus);
            layout->addWidget(c.button);
            // textEdited is sent for the operator's typing only, unlike textChanged, so
            // setFilterText does not raise FilterChange.
            connect(c.edit, &QLineEdit::textEdited, grid_, &DataGrid::FilterChange);
            // The index is fixed when the cell is made. That holds because bind, addColumn and
            // replaceColumns all rebuild the cells after they change the columns.
            connect(c.button, &QToolButton::clicked, grid_, [g = grid_, i] { emit g->FilterButtonClick(i); });
            cells_.push_back(c);
            showButton(i);
        }
        placeCells();
    }

    void showButton(int column) {
        if (const Cell* c = cell(column))
            c->button->setVisible(grid_->column(column)->filterButton());
    }

    void placeCells() {
        // The header can be laid out before there is a band: the grid's constructor makes the band
        // only after it has set the model.
        if (grid_->band_) {
            grid_->band_->setGeometry(0, 0, width(), grid_->bandHeight());
            grid_->band_->setVisible(grid_->bandHeight() > 0);
        }
        const int h = filterHeight();
        for (int i = 0; i < int(cells_.size()); ++i) {
            QWidget* box = cells_[std::size_t(i)].box;
            if (isSectionHidden(i)) {
                box->hide();
                continue;
            }
            // sectionViewportPosition already takes scrolling and moved columns into account, so
            // the cell lies under its heading without further arithmetic. The cells take the
            // lowest h pixels of the header.
            box->setGeometry(sectionViewportPosition(i), height() - h, sectionSize(i), h);
            box->show();
        }
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QHeaderView::resizeEvent(e);
        placeCells();
    }
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        // The base class gets only the strip between the band and the filter cells; given the
        // whole rectangle, it would centre the heading text behind them.
        const QRect top = rect.adjusted(0, grid_->bandHeight(), 0, -filterHeight());
        painter->save();
        QHeaderView::paintSection(painter, top, logicalIndex);
        painter->restore();
        if (logicalIndex >= grid_->columnCount())
            return;
        const GridColumn& c = *grid_->column(logicalIndex);
        if (c.picturePosition() != GridColumn::PictureRight || c.headingPicture().isNull())
            return;
        const QPixmap& pm = c.headingPicture();
        // The picture ends 2 pixels before the right edge and is centred in the heading strip, not
        // in the full height of the header.
        const QPoint at(top.right() - pm.width() - 2, top.top() + (top.height() - pm.height()) / 2);
        painter->drawPixmap(at, pm);
    }

    // Shift+click on a heading selects the columns from the current one to it; a plain click stays the
    // heading click.
    void mousePressEvent(QMouseEvent* e) override {
        const int column = logicalIndexAt(e->position().toPoint());
        // The flag outlives the press, so that the matching release is swallowed as well and does
        // not end as a heading click.
        blockPress_ = e->button() == Qt::LeftButton && (e->modifiers() & Qt::ShiftModifier) && column >= 0;
        if (blockPress_) {
            grid_->headingPressed(column);
            e->accept();
            return;
        }
        // Remembers which heading a drag began on, for a possible drop on the band; another button
        // leaves -1. The base class still gets the press, since it may become a click, a resize or
        // a column move.
        pressed_ = e->button() == Qt::LeftButton ? column : -1;
        pressPos_ = e->position().toPoint();
        QHeaderView::mousePressEvent(e);
    }
    // In the grouping view a heading dragged up into the band is held there, not moved among the headings.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (pressed_ >= 0 && overBand(e->position().toPoint())) {
            e->accept();
            return;
        }
        QHeaderView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (blockPress_) { // the release of a block selection is no heading click
            blockPress_ = false;
            e->accept();
            return;
        }
        const int column = pressed_;
        pressed_ = -1;
        const QPoint at = e->position().toPoint();
        if (column >= 0 && overBand(at) && e->button() == Qt::LeftButton) {
            // The heading goes back where it was (a move in progress ends without moving, and no click is
            // heard), then into the band.
            QMouseEvent back(QEvent::MouseMove, QPointF(pressPos_), e->globalPosition(), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QHeaderView::mouseMoveEvent(&back);
            QMouseEvent off(QEvent::MouseButtonRelease, QPointF(-1, pressPos_.y()), e->globalPosition(),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QHeaderView::mouseReleaseEvent(&off);
            e->accept();
            // Called last, when the base class has finished its own drag, so the regrouping does
            // not start in the middle of a section move.
            grid_->dropOnBand(column, at.x());
            return;
        }
        QHeaderView::mouseReleaseEvent(e);
    }

private:
    DataGrid* grid_;
    // A pointer above the header by up to one band height still counts as over the band, so a drag
    // that overshoots the top edge is not lost. For a band of 30 pixels, y runs from -30 to 29.
    // Without a band the answer is false.
    bool overBand(QPoint at) const {
        return grid_->bandHeight() > 0 && at.y() < grid_->bandHeight() && at.y() >= -grid_->bandHeight();
    }

    bool filterBar_ = false;
    bool blockPress_ = false;
    int pressed_ = -1;
    QPoint pressPos_;
    int filterHeight_ = 0;
    std::vector<Cell> cells_;
};

// ---------------------------------------------------------------------------------------------------------

GridColumn::GridColumn(DataGrid* grid, int index)
    : QObject(grid)
    , grid_(grid)
    , index_(index) {}

void GridColumn::changed() {
    grid_->columnChanged(this);
}

void GridColumn::setDataField(const QString& field) {
    dataField_ = field;
    // The field index and type must be found again before the repaint, because the cells read
    // their values through them.
    grid_->resolveFields();
    changed();
}

void GridColumn::setCaption(const QString& caption) {
    caption_ = caption;
    grid_->model_->headingChanged(index_);
}

bool GridColumn::visible() const {
    return visible_;
}

void GridColumn::setVisible(bool visible) {
    visible_ = visible;
    grid_->header_->setSectionHidden(index_, !visible);
    // A hidden section has no width in the header, so the width kept in twips is applied again. It
    // may also have been set while the column was hidden, when setWidth only stores it.
    if (visible)
        grid_->header_->resizeSection(index_, pixels(width_));
    grid_->header_->placeCells();
}

int GridColumn::width() const {
    return width_;
}

void GridColumn::setWidth(int twips) {
    width_ = std::max(0, twips);
    if (visible_)
        grid_->header_->resizeSection(index_, pixels(width_));
}

int GridColumn::order() const {
    return grid_->header_->visualIndex(index_);
}

void GridColumn::setOrder(int position) {
    const int n = grid_->columnCount();
    if (position < 0 || position >= n)
        throw Error(err::InvalidCall, QStringLiteral("Posizione di colonna non valida: %1").arg(position),
                    ErrorSource);
    // moveSection takes visual positions for both ends, hence order() and not index_, which stays
    // the same wherever the column is moved.
    grid_->header_->moveSection(order(), position);
}

// In twips from the left edge of the grid, the viewport's own offset included. It turns negative
// when the column is scrolled out to the left.
int GridColumn::left() const {
    return (grid_->viewport()->x() + grid_->header_->sectionViewportPosition(index_)) * TwipsPerPixel;
}

int GridColumn::dataWidth() const {
    return fieldType_ == data::adtype::Boolean ? YesNoDataWidth : 0;
}

void GridColumn::setPresentation(int code) {
    presentation_ = code;
    changed();
}

void GridColumn::setHeadingPicture(const QPixmap& picture) {
    picture_ = picture;
    grid_->header_->viewport()->update();
}

void GridColumn::setPicturePosition(int code) {
    picturePosition_ = code;
    grid_->header_->viewport()->update();
}

void GridColumn::setFilterButton(bool on) {
    filterButton_ = on;
    grid_->header_->showButton(index_);
}

void GridColumn::setAllowFocus(bool on) {
    allowFocus_ = on;
}

// Needs no repaint: editable() reads the flag each time the view asks for a cell's flags and again
// when a text is committed.
void GridColumn::setLocked(bool on) {
    locked_ = on;
}

void GridColumn::setNumberFormat(const QString& format) {
    format_ = format;
    changed();
}

QString GridColumn::filterText() const {
    return grid_->filterText(index_);
}

void GridColumn::setFilterText(const QString& text) {
    grid_->setFilterText(index_, text);
}

// ---------------------------------------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
    , model_(new GridModel(this))
    , header_(new GridHeader(this)) {
    setHorizontalHeader(header_);
    // The heading click is the owner's event: it neither selects the column nor moves the current cell.
    disconnect(header_, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(header_, &QHeaderView::sectionEntered, this, nullptr);
    connect(header_, &QHeaderView::sectionClicked, this, [this](int column) {
        if (column >= 0 && column < columnCount())
            emit HeadClick(column);
    });
    // Keeps width_ in step when the operator drags a heading's edge. Hiding a section reports size
    // 0, and taking that over would lose the width that setVisible needs to show the column again.
    connect(header_, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < columnCount() && size > 0 && !header_->isSectionHidden(column))
            columns_[std::size_t(column)]->width_ = size * TwipsPerPixel;
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { header_->placeCells(); });
    setModel(model_);
    setItemDelegate(new GridDelegate(this, model_));
    // A child of the header, not of the grid, so it lies in the header's area and placeCells can
    // position it in the header's coordinates.
    band_ = new GroupBand(this, header_);
    // Qt's own selection stays off. Selected rows live in selected_ as bookmarks and a column
    // block in blockFirst_ and blockLast_; the model turns both into colours.
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(fontRowHeight());
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Dragging resizes one row, and the new default size carries that height to the others.
    // Setting the default can report resized sections here again; the comparison with the default
    // size ends that echo.
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int size) {
        if (allowRowSizing_ && size > 0 && size != verticalHeader()->defaultSectionSize()) {
            rowHeightTwips_ = size * TwipsPerPixel;
            verticalHeader()->setDefaultSectionSize(size);
        }
    });
    applyEditTriggers();
}

// The recordset may outlive the grid. The base class would end these connections only after the
// members of this class are gone, so they are ended here, while the slots could still run.
DataGrid::~DataGrid() {
    for (const auto& l : links_)
        disconnect(l);
}

void DataGrid::setDataSource(DataControl* control) {
    if (control_)
        disconnect(control_, nullptr, this, nullptr);
    control_ = control;
    if (control_)
        connect(control_, &DataControl::recordsetChanged, this, [this] {
            // An exception must not leave a slot through Qt's signal emission, so it ends here.
            // bind has by then left the grid empty but consistent.
            try {
                bind();
            } catch (const Error&) {
                // a recordset that cannot be used shows no rows; whoever set it has its error
            }
        });
    // In this direct call an unusable recordset raises to the caller, unlike in the slot above.
    bind();
}

// Drops the connections and the reference only. The model still counts the old rows afterwards, so
// a reset has to follow, as it does in bind.
void DataGrid::unbind() {
    for (const auto& l : links_)
        disconnect(l);
    links_.clear();
    rs_.reset();
}

void DataGrid::bind() {
    std::vector<int> order;
    // Read before the reset, because the header forgets the order with it. Columns that the first
    // binding makes are not in this list and simply keep the order in which they were made.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        order.push_back(header_->visualIndex(int(i)));
    unbind();
    model_->beginReset();
    std::shared_ptr<data::Recordset> rs = control_ ? control_->recordset() : nullptr;
    int rows = 0;
    try {
        if (rs) {
            const QStringList names = rs->fieldNames(); // a failed recordset raises here
            rows = int(rs->RecordCount());
            rs_ = rs;
            // Columns come from the fields only the first time: a grid with columns keeps them.
            if (columns_.empty())
                for (const QString& name : names)
                    makeColumn(name, name);
            resolveFields();
        }
    } catch (const Error&) {
        rs_.reset();
        // The reset has to be closed on this path too. The grid then shows its columns without
        // rows, laid out as before, and the error goes on to the caller.
        model_->endReset(0);
        applyColumnLayout(order);
        header_->rebuildCells();
        throw;
    }
    model_->endReset(rows);
    applyColumnLayout(order);
    header_->rebuildCells();
    // Connected only now, while unbind has ended the old links, so no recordset signal reaches the
    // grid during the reset.
    if (rs_) {
        links_ << connect(rs_.get(), &data::Recordset::currentChanged, this, &DataGrid::recordsetMoved);
        links_ << connect(rs_.get(), &data::Recordset::rowsChanged, this, &DataGrid::recordsetRowsChanged);
    }
    showRecordsetPosition();
}

// The index is the size before the push, so columns_[i]->index() is i, a rule the header, the
// model and the filter cells rely on. The grid is the QObject parent and owns the column. Callers
// have to wrap this in a model reset or a column insert, because columnCount grows with it.
GridColumn* DataGrid::makeColumn(const QString& dataField, const QString& caption) {
    auto* c = new GridColumn(this, int(columns_.size()));
    c->dataField_ = dataField;
    c->caption_ = caption;
    columns_.push_back(c);
    return c;
}

// After a reset the heading forgets its sections: the columns' order, widths and visibility go back to it.
void DataGrid::applyColumnLayout(const std::vector<int>& order) {
    for (const GridColumn* c : columns_) {
        header_->resizeSection(c->index(), pixels(c->width_));
        header_->setSectionHidden(c->index(), !c->visible_);
    }
    std::vector<std::pair<int, int>> byPosition; // visual position, column
    for (std::size_t i = 0; i < order.size() && i < columns_.size(); ++i)
        byPosition.emplace_back(order[i], int(i));
    std::sort(byPosition.begin(), byPosition.end());
    // Filled from left to right: the column for each position comes from there or from further
    // right, so the places already settled do not move. For the order {2, 0, 1} the sorted pairs
    // are (0, column 1), (1, column 2), (2, column 0), and the heading reads 1, 2, 0.
    for (std::size_t pos = 0; pos < byPosition.size(); ++pos)
        header_->moveSection(header_->visualIndex(byPosition[pos].second), int(pos));
}

// Has to run after each change of the recordset, the columns or a column's field name. Names match
// without regard to case, and the first match wins. A column without a match keeps -1, which makes
// its cells empty and not editable, but it stays in the grid and can match a later recordset.
void DataGrid::resolveFields() {
    for (GridColumn* c : columns_) {
        c->field_ = -1;
        c->fieldType_ = -1;
        if (!rs_)
            continue;
        const QStringList names = rs_->fieldNames();
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(c->dataField_.trimmed(), Qt::CaseInsensitive) == 0) {
                c->field_ = i;
                c->fieldType_ = rs_->Fields(i).type();
                break;
            }
    }
}

// Also used as a plain range check by callers that ignore the result, such as setCol, setBlock and
// filterText, so it has to go on raising an error rather than returning null.
GridColumn* DataGrid::column(int index) const {
    if (index < 0 || index >= columnCount())
        throw Error(err::ItemNotFound, QStringLiteral("La colonna %1 non esiste nella griglia").arg(index),
                    ErrorSource);
    return columns_[std::size_t(index)];
}

GridColumn* DataGrid::column(const QString& dataField) const {
    for (GridColumn* c : columns_)
        if (c->dataField_.compare(dataField.trimmed(), Qt::CaseInsensitive) == 0)
            return c;
    throw Error(err::ItemNotFound, QStringLiteral("La colonna %1 non esiste nella griglia").arg(dataField),
                ErrorSource);
}

QObject* DataGrid::Columns(const QVariant& indexOrName) const {
    // A string is always taken as a field name: "2" looks for a field called 2, not for the third
    // column. Other types go through toInt, where a value that does not convert gives 0.
    if (indexOrName.typeId() == QMetaType::QString)
        return column(indexOrName.toString());
    return column(indexOrName.toInt());
}

GridColumn* DataGrid::addColumn(const QString& dataField, const QString& caption) {
    const int at = columnCount();
    // The insert has to be announced while columnCount still gives the old number; makeColumn
    // raises it at once.
    model_->beginAddColumn(at);
    GridColumn* c = makeColumn(dataField, caption.isEmpty() ? dataField : caption);
    resolveFields();
    model_->endAddColumn();
    // The header gives a new section its own default size, so the column's width is applied once
    // the section exists.
    header_->resizeSection(at, pixels(c->width_));
    header_->rebuildCells();
    return c;
}

void DataGrid::replaceColumns(const std::function<void()>& make) {
    model_->beginReset();
    // Pointers handed out by column() or addColumn() are dead from here on. grouped_ holds such
    // pointers as well and must be empty before endReset builds the groups.
    for (GridColumn* c : columns_)
        delete c;
    columns_.clear();
    grouped_.clear();
    blockFirst_ = blockLast_ = -1;
    // Runs inside the model reset, so the callback may use makeColumn but not addColumn, which
    // would announce an insert of its own.
    make();
    resolveFields();
    int rows = 0;
    try {
        rows = rs_ ? int(rs_->RecordCount()) : 0;
    } catch (const Error&) {
    }
    model_->endReset(rows);
    std::vector<int> order;
    for (std::size_t i = 0; i < columns_.size(); ++i)
        order.push_back(int(i));
    applyColumnLayout(order);
    header_->rebuildCells();
    band_->update();
}

void DataGrid::clearColumns() {
    const bool wasGrouped = !grouped_.empty();
    replaceColumns([] {});
    if (wasGrouped)
        emit GroupingChanged({});
}

// Takes a recordset position, not a view row. It reads the display text, so a check box column
// gives an empty text.
QString DataGrid::cellText(int row, int column) const {
    return model_->data(model_->index(model_->toView(row), column), Qt::DisplayRole).toString();
}

// --- current row -------------------------------------------------------------------------------------------

int DataGrid::currentRow() const {
    if (!rs_)
        return -1;
    try {
        // AbsolutePosition counts from 1 and the grid from 0: the first row gives 0. A value below
        // 1 means there is no current row and gives -1, as an error does.
        const qint64 p = rs_->AbsolutePosition();
        return p >= 1 ? int(p - 1) : -1;
    } catch (const Error&) {
        return -1;
    }
}

int DataGrid::firstFocusColumn() const {
    // Walks by visual position, so the answer is the leftmost column the operator sees and not the
    // first one made. With all columns hidden it falls back to 0.
    for (int v = 0; v < columnCount(); ++v) {
        const int c = header_->logicalIndex(v);
        if (!header_->isSectionHidden(c))
            return c;
    }
    return 0;
}

// The recordset moved: the grid's current cell follows, unless the move came from the grid itself.
void DataGrid::recordsetMoved() {
    if (committing_)
        return;
    // While syncing_ is set the grid is already handling the position, so only RowChange is left
    // to tell. During a commit nothing is done at all, because commitCell calls
    // showRecordsetPosition when it is finished.
    if (syncing_)
        noteRowChange();
    else
        showRecordsetPosition();
}

void DataGrid::showRecordsetPosition() {
    const int row = currentRow();
    // The earlier value is put back instead of false, because calls can nest: a rowsChanged signal
    // raised by currentChanged's own move arrives here with the flag already set, and clearing it
    // would end the outer protection too early.
    const bool was = syncing_;
    // With the flag up, the currentChanged call that setCurrentIndex causes does not move the
    // recordset a second time.
    syncing_ = true;
    if (row >= 0 && row < model_->dataRows() && columnCount() > 0) {
        // The cell keeps its column when the row changes. Only when none was current yet, or the
        // columns have become fewer, does it start in the first visible one.
        const int c = lastColumn_ >= 0 && lastColumn_ < columnCount() ? lastColumn_ : firstFocusColumn();
        const QModelIndex index = model_->index(model_->toView(row), c);
        if (currentIndex() != index)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        scrollTo(index);
    } else if (currentIndex().isValid()) {
        selectionModel()->clearCurrentIndex();
    }
    syncing_ = was;
    noteRowChange();
}

// Compares the bookmark with the one last told, not the position. Several signals for one move
// therefore give one RowChange, and another row arriving at the same position still counts as a
// change.
void DataGrid::noteRowChange() {
    QVariant mark;
    const int row = currentRow();
    if (row >= 0) {
        try {
            mark = rs_->Bookmark();
        } catch (const Error&) {
        }
    }
    const bool has = row >= 0;
    if (has == hasCurrent_ && mark == currentBookmark_)
        return;
    // Stored before the signal, so that a handler which moves the recordset again is compared with
    // this row and not with the one before.
    hasCurrent_ = has;
    currentBookmark_ = mark;
    emit RowChange();
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Told before the test of syncing_, so a column change is heard even when the grid itself
    // moved the cell.
    if (current.isValid() && current.column() != lastColumn_) {
        lastColumn_ = current.column();
        emit ColChange();
    }
    if (syncing_ || !current.isValid() || !rs_)
        return;
    int pos = model_->toPosition(current.row());
    if (pos < 0) {
        // A group row is never current: the cell moves on to the recordset row in the direction it came.
        const int step = previous.isValid() && previous.row() > current.row() ? -1 : 1;
        // With the view rows group, 0, 1, group, 2, a move down from row 2 to the group in row 3
        // goes on to row 4, and a move up from row 4 goes on to row 2. A move up from row 1 runs
        // off the top, and the cell returns to the recordset's row.
        int r = current.row();
        while (r >= 0 && r < model_->rowCount() && model_->toPosition(r) < 0)
            r += step;
        if (r < 0 || r >= model_->rowCount() || model_->toPosition(r) >= model_->dataRows()) {
            showRecordsetPosition();
            return;
        }
        pos = model_->toPosition(r);
    }
    // The empty row after the last has no recordset row, so the recordset stays where it is while
    // the cell stands there for typing. When the way past a group row leads back to the current
    // position, the cell itself is still on the group row and is put back.
    if (pos == currentRow() || pos >= model_->dataRows()) {
        if (model_->toView(pos) != current.row() && pos < model_->dataRows())
            showRecordsetPosition();
        return;
    }
    // setAbsolutePosition answers with a signal while it runs; with the flag set, recordsetMoved
    // then only reports the new row and does not move the cell.
    syncing_ = true;
    try {
        rs_->setAbsolutePosition(pos + 1);
    } catch (const Error& e) {
        msgBox(e.description(), Critical);
    }
    syncing_ = false;
    // They differ when the recordset refused the move or when the cell stands on a group row. In
    // both cases the cell goes to where the recordset really is.
    if (model_->toView(currentRow()) != current.row())
        showRecordsetPosition();
}

void DataGrid::recordsetRowsChanged() {
    int rows = 0;
    try {
        rows = rs_ ? int(rs_->RecordCount()) : 0;
    } catch (const Error&) {
    }
    const bool was = syncing_;
    syncing_ = true;
    // Dropping rows can change the current index, and currentChanged would then move the
    // recordset. The flag prevents that; the recordset's own position decides afterwards.
    model_->setRows(rows);
    syncing_ = was;
    if (!committing_)
        showRecordsetPosition();
}

int DataGrid::col() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : (lastColumn_ >= 0 ? lastColumn_ : firstFocusColumn());
}

void DataGrid::setCol(int column) {
    // Called for its range check, which raises an error before anything changes.
    this->column(column);
    const int row = currentRow();
    // Without a current row there is no cell to move to. The column is only remembered, and
    // showRecordsetPosition uses it once a row becomes current.
    if (row < 0) {
        if (column != lastColumn_) {
            lastColumn_ = column;
            emit ColChange();
        }
        return;
    }
    setCurrentIndex(model_->index(model_->toView(row), column));
}

// --- selection ---------------------------------------------------------------------------------------------

QVariant DataGrid::selectedBookmark(int i) const {
    if (i < 0 || i >= selected_.size())
        throw Error(err::InvalidCall, QStringLiteral("Indice di selezione non valido: %1").arg(i),
                    ErrorSource);
    return selected_.at(i);
}

void DataGrid::removeSelected(int i) {
    // Called for its error on a bad index; the value it returns is not needed.
    selectedBookmark(i);
    selected_.removeAt(i);
    refreshCells();
}

void DataGrid::addSelected(const QVariant& bookmark) {
    if (!isSelected(bookmark))
        selected_.append(bookmark);
    refreshCells();
}

void DataGrid::clearSelected() {
    selected_.clear();
    refreshCells();
}

bool DataGrid::isSelected(const QVariant& bookmark) const {
    return selected_.contains(bookmark);
}

void DataGrid::toggleSelected(const QVariant& bookmark) {
    // removeOne tells whether the bookmark was there, so one call both looks it up and takes it
    // out. It does not repaint, which is left to the caller.
    if (!selected_.removeOne(bookmark))
        selected_.append(bookmark);
}

void DataGrid::selectRange(int fromRow, int toRow) {
    const int step = fromRow <= toRow ? 1 : -1;
    // The end is tested inside the loop, so both ends are taken in either direction: from 5 to 3
    // adds 5, 4 and 3, and equal ends add one row. It needs a bound recordset, and an error from
    // it goes on to the caller.
    for (int r = fromRow;; r += step) {
        const QVariant mark = rs_->bookmarkAt(r);
        if (!isSelected(mark))
            selected_.append(mark);
        if (r == toRow)
            break;
    }
}

void DataGrid::setBlock(int firstColumn, int lastColumn) {
    // Both columns are checked before either is stored, so a bad index raises an error and leaves
    // the old block as it was. The two may come in any order.
    column(firstColumn);
    column(lastColumn);
    blockFirst_ = std::min(firstColumn, lastColumn);
    blockLast_ = std::max(firstColumn, lastColumn);
    refreshCells();
}

void DataGrid::clearBlock() {
    blockFirst_ = blockLast_ = -1;
    refreshCells();
}

void DataGrid::headingPressed(int column) {
    const int from = blockFirst_ >= 0 ? (col() == blockLast_ ? blockFirst_ : col()) : col();
    setBlock(from, column);
}

void DataGrid::refreshCells() {
    viewport()->update();
}

void DataGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const int pos = index.isValid() ? model_->toPosition(index.row()) : -1;
    if (index.isValid() && pos < 0) { // a group row: no current row, no selection
        event->accept();
        return;
    }
    if (index.isValid() && event->button() == Qt::LeftButton && rs_) {
        // A click on a cell ends a column block, which would otherwise keep its columns
        // highlighted over the row selection.
        if (blockFirst_ >= 0)
            blockFirst_ = blockLast_ = -1;
        try {
            const QVariant mark = rs_->bookmarkAt(pos);
            const auto mods = event->modifiers();
            // In simple mode each click switches one row. In extended mode Ctrl switches a row,
            // Shift takes a range and a plain click leaves that row alone selected. With no
            // selection mode the bookmark is read but nothing is stored.
            if (multiSelect_ == MultiSelectSimple) {
                toggleSelected(mark);
                anchorRow_ = pos;
            } else if (multiSelect_ == MultiSelectExtended) {
                if (mods & Qt::ControlModifier) {
                    toggleSelected(mark);
                    anchorRow_ = pos;
                } else if ((mods & Qt::ShiftModifier) && anchorRow_ >= 0 && anchorRow_ < model_->dataRows()) {
                    // The anchor stays where the last plain or Ctrl click put it. With the anchor
                    // at 3, Shift+click on 6 selects 3 to 6, and a further one on 1 selects 1 to
                    // 3.
                    selected_.clear();
                    selectRange(anchorRow_, pos);
                } else {
                    selected_.clear();
                    selected_.append(mark);
                    anchorRow_ = pos;
                }
            }
        } catch (const Error&) {
        }
        refreshCells();
    }
    // The base class comes last because it moves the current cell and with it the recordset, so a
    // RowChange handler already finds the new selection.
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && model_->toPosition(index.row()) < 0) { // a group row answers no double click
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
    // Sent after the base class, which may have opened an editor for the cell. A double click
    // outside the rows gives no signal.
    if (index.isValid())
        emit DblClick();
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    if (isArrow(event->key()) && !allowArrows_) {
        event->accept();
        return;
    }
    // While a cell is being edited, Delete belongs to the text and must not remove the row.
    if (event->key() == Qt::Key_Delete && allowDelete_ && rs_ && state() != EditingState) {
        try {
            if (currentRow() >= 0) {
                rs_->Delete();
                // The row after the deleted one becomes current or, if there is none, the last one
                // left. When no row is left, the recordset stays at its end, because MoveLast
                // would have no row to go to.
                if (!rs_->isEOF())
                    rs_->MoveNext();
                if (rs_->isEOF() && rs_->RecordCount() > 0)
                    rs_->MoveLast();
            }
        } catch (const Error& e) {
            msgBox(e.description(), Critical);
        }
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        event->accept(); // the grid's own key: the window hears it as the grid's key event
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::keyReleaseEvent(QKeyEvent* event) {
    QTableView::keyReleaseEvent(event);
    // A key held down repeats its release events too; only the real release is told, so one press
    // gives one KeyUp.
    if (!event->isAutoRepeat())
        emit KeyUp(platformKeyCode(*event));
    // Accepted, so that the release does not go on to the parent widget.
    event->accept();
}

void DataGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (!emptyRows_ || columnCount() == 0)
        return;
    // The area below the last row is drawn as empty rows of the grid.
    const int rows = model_->rowCount();
    const int rowH = verticalHeader()->defaultSectionSize();
    // The empty area starts under the last view row, or at the top when there is none. This is
    // negative or beyond the viewport when the rows are scrolled, and the next test leaves when
    // nothing is free below them.
    int y = rows > 0 ? rowViewportPosition(rows - 1) + QTableView::rowHeight(rows - 1) : 0;
    if (rowH <= 0 || y >= viewport()->height())
        return;
    QPainter p(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor line = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    p.setPen(line);
    // The right edge of the last column in visual order, since columns may have been moved. The
    // horizontal lines end there and do not run on into the free space.
    const int right = header_->sectionViewportPosition(header_->logicalIndex(columnCount() - 1)) +
                      header_->sectionSize(header_->logicalIndex(columnCount() - 1));
    const int top = y;
    // The line lies on the last pixel of each row. For rows of 20 pixels from y = 60, the lines
    // are at 79, 99, 119 and so on.
    for (y += rowH - 1; y < viewport()->height() + rowH; y += rowH)
        p.drawLine(0, y, right - 1, y);
    for (int v = 0; v < columnCount(); ++v) {
        const int c = header_->logicalIndex(v);
        if (header_->isSectionHidden(c))
            continue;
        const int x = header_->sectionViewportPosition(c) + header_->sectionSize(c) - 1;
        p.drawLine(x, top, x, viewport()->height());
    }
}

// --- editing -----------------------------------------------------------------------------------------------

bool DataGrid::editable(const GridColumn& column, bool newRow) const {
    // Adding and updating are separate permissions: a grid may take new rows and still refuse
    // changes to old ones. The rule is read twice, by flags() when an editor is to open and by
    // commitCell before it writes.
    return (newRow ? allowAddNew_ : allowUpdate_) && column.allowFocus() && !column.locked() &&
           column.fieldIndex() >= 0;
}

void DataGrid::setAllowAddNew(bool on) {
    allowAddNew_ = on;
    // The number of recordset rows is the same, but shownFor now adds the empty row or leaves it
    // out, so the view's row count changes.
    model_->setRows(model_->dataRows());
    applyEditTriggers();
}

void DataGrid::applyEditTriggers() {
    // The triggers hold for the whole view, so one of the two permissions is enough to switch them
    // on. Which cell really opens is decided by flags().
    setEditTriggers(allowUpdate_ || allowAddNew_
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

void DataGrid::setAllowUpdate(bool on) {
    allowUpdate_ = on;
    applyEditTriggers();
}

// The typed text goes into the field of the row and the row is updated (a batch recordset keeps it for
// UpdateBatch); typed into the empty row after the last one, it makes a new row. A change the recordset
// refuses is shown and dropped, so nothing stays pending.
bool DataGrid::commitCell(int row, int column, const QVariant& value) {
    if (!rs_ || column < 0 || column >= columnCount())
        return false;
    const GridColumn& c = *columns_[std::size_t(column)];
    // dataRows() is the position of the empty row after the last one, the place where new rows are
    // typed.
    const bool newRow = row >= model_->dataRows();
    if (!editable(c, newRow))
        return false;
    // The grid follows the recordset once the write is over, not through the steps of it.
    committing_ = true;
    bool written = false;
    try {
        if (newRow)
            rs_->AddNew();
        else if (currentRow() != row)
            rs_->setAbsolutePosition(row + 1);
        // Text from an editor is read by the field's type and may raise a type mismatch. By then
        // AddNew may already have begun a row, and the handler below has to undo it.
        const QVariant typed =
            value.typeId() == QMetaType::QString ? typedValue(value.toString(), c.fieldType()) : value;
        rs_->Fields(c.fieldIndex()).setValue(typed);
        rs_->Update();
        written = true;
    } catch (const Error& e) {
        // Takes back a started new row as well as a changed field. A further error from the
        // cancelling is dropped, so that the operator sees the one that stopped the write.
        try {
            rs_->CancelUpdate();
        } catch (const Error&) {
        }
        // Lowered before the position is shown and before the message, so the grid follows the
        // recordset again while the message is up.
        committing_ = false;
        showRecordsetPosition();
        msgBox(e.description(), Critical);
        return false;
    }
    committing_ = false;
    showRecordsetPosition();
    // Sent last, when the value is written and the cell is back in step, so a handler may read or
    // move the recordset.
    if (written)
        emit AfterColUpdate(column);
    return written;
}

// --- settings ----------------------------------------------------------------------------------------------

void DataGrid::setEmptyRows(bool on) {
    emptyRows_ = on;
    viewport()->update();
}

void DataGrid::setMultiSelect(int mode) {
    multiSelect_ = mode;
    if (mode == MultiSelectNone)
        selected_.clear();
    refreshCells();
}

void DataGrid::changeFont(const std::function<void(QFont&)>& change) {
    QFont f = font();
    change(f);
    setFont(f);
    // A height fixed by setRowHeight or by dragging a row head stays. A stored height of 0 or less
    // means that the rows follow the font.
    if (rowHeightTwips_ <= 0)
        verticalHeader()->setDefaultSectionSize(fontRowHeight());
    header_->fontChanged();
}

void DataGrid::setFontName(const QString& family) {
    changeFont([&](QFont& f) { f.setFamily(family); });
}

void DataGrid::setFontSize(double points) {
    changeFont([&](QFont& f) { f.setPointSizeF(points); });
}

void DataGrid::setFontBold(bool on) {
    changeFont([&](QFont& f) { f.setBold(on); });
}

void DataGrid::setFontItalic(bool on) {
    changeFont([&](QFont& f) { f.setItalic(on); });
}

bool DataGrid::allowColMove() const {
    return header_->sectionsMovable();
}

void DataGrid::setAllowColMove(bool on) {
    header_->setSectionsMovable(on);
}

// With row sizing on, the row heads show, and dragging the edge of one sets the height of every row.
void DataGrid::setAllowRowSizing(bool on) {
    allowRowSizing_ = on;
    verticalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
    verticalHeader()->setVisible(on);
    if (on)
        verticalHeader()->setFixedWidth(pixels(210));
}

void DataGrid::setAlternatingRowStyle(bool on) {
    alternating_ = on;
    refreshCells();
}

void DataGrid::setEvenRowBackColor(qint64 color) {
    evenColor_ = color;
    refreshCells();
}

void DataGrid::setOddRowBackColor(qint64 color) {
    oddColor_ = color;
    refreshCells();
}

bool DataGrid::filterBar() const {
    return header_->filterBar();
}

void DataGrid::setFilterBar(bool on) {
    header_->setFilterBar(on);
}

int DataGrid::rowHeight() const {
    return verticalHeader()->defaultSectionSize() * TwipsPerPixel;
}

void DataGrid::setRowHeight(int twips) {
    rowHeightTwips_ = twips;
    // Zero or less gives the height back to the font, and changeFont then adjusts it again. A
    // small positive value is raised to at least one pixel.
    if (twips > 0)
        verticalHeader()->setDefaultSectionSize(std::max(1, pixels(twips)));
    else
        verticalHeader()->setDefaultSectionSize(fontRowHeight());
}

// One line of the grid's font with a small margin, as the rows of the platform's grid.
int DataGrid::fontRowHeight() const {
    return fontMetrics().height() + 6;
}

QString DataGrid::filterText(int column) const {
    // An unknown column raises an error. With the filter bar off there is no cell, so the text
    // reads as empty, and setFilterText then has no effect.
    this->column(column);
    const auto* c = header_->cell(column);
    return c ? c->edit->text() : QString();
}

void DataGrid::setFilterText(int column, const QString& text) {
    this->column(column);
    if (const auto* c = header_->cell(column))
        c->edit->setText(text);
}

QWidget* DataGrid::filterCell(int column) const {
    this->column(column);
    const auto* c = header_->cell(column);
    return c ? c->edit : nullptr;
}

QWidget* DataGrid::filterButtonOf(int column) const {
    this->column(column);
    const auto* c = header_->cell(column);
    // isHidden tells whether the button was switched off, while isVisible would also be false as
    // long as the window is not shown.
    return c && !c->button->isHidden() ? c->button : nullptr;
}

void DataGrid::columnChanged(GridColumn* column) {
    model_->columnChanged(column->index());
}

// --- grouping ----------------------------------------------------------------------------------------------

void DataGrid::setDataView(int view) {
    if (view == dataView_)
        return;
    // Set before the two calls below, because bandHeight and buildGroups both read it.
    dataView_ = view;
    header_->fontChanged(); // the heading takes or gives back the band's height
    regroup();
}

int DataGrid::bandHeight() const {
    // Zero outside the grouping view: placeCells then hides the band, the heading takes no extra
    // height and no drag counts as over the band.
    return dataView_ == DataViewGroup ? fontMetrics().height() + 16 : 0;
}

QWidget* DataGrid::groupBand() const {
    return band_;
}

QStringList DataGrid::groupColumns() const {
    QStringList out;
    for (const GridColumn* c : grouped_)
        out << c->dataField();
    return out;
}

void DataGrid::setGroupColumns(const QStringList& dataFields) {
    std::vector<GridColumn*> g;
    for (const QString& f : dataFields) {
        // An unknown name raises an error here, before the grouping in force is touched. A column
        // named twice is taken once, at its first place: A, B, a gives A, B.
        GridColumn* c = column(f);
        if (std::find(g.begin(), g.end(), c) == g.end())
            g.push_back(c);
    }
    changeGrouping(std::move(g));
}

void DataGrid::changeGrouping(std::vector<GridColumn*> columns) {
    // An unchanged grouping ends here without a rebuild and without a signal, so a handler that
    // sets the same columns again does not start a loop.
    if (columns == grouped_)
        return;
    grouped_ = std::move(columns);
    band_->update();
    regroup();
    emit GroupingChanged(groupColumns());
}

void DataGrid::dropOnBand(int column, int x) {
    GridColumn* c = this->column(column);
    std::vector<GridColumn*> g = grouped_;
    int at = band_->slotAt(x);
    const auto was = std::find(g.begin(), g.end(), c);
    if (was != g.end()) {
        // slotAt still counted the column in its old place. With A, B and C grouped, dropping the
        // heading of A right of C's middle gives slot 3; A stood at 0, so the slot becomes 2 and
        // the order B, C, A.
        if (int(was - g.begin()) < at)
            --at;
        g.erase(was);
    }
    g.insert(g.begin() + std::min(at, int(g.size())), c);
    changeGrouping(std::move(g));
}

void DataGrid::regroup() {
    const bool was = syncing_;
    syncing_ = true;
    // The count of recordset rows is unchanged; the call is made because setRows lays out the
    // group rows again. syncing_ is set so that a dropped or changed cell index does not move the
    // recordset, whose row is then shown at its new place.
    model_->setRows(model_->dataRows());
    syncing_ = was;
    showRecordsetPosition();
}

int DataGrid::viewRowCount() const {
    return model_->rowCount();
}

bool DataGrid::isGroupRow(int viewRow) const {
    // The empty row after the last gives dataRows() and not -1, so it does not count as a group
    // row.
    return viewRow >= 0 && viewRow < model_->rowCount() && model_->toPosition(viewRow) < 0;
}

int DataGrid::groupLevel(int viewRow) const {
    return isGroupRow(viewRow) ? model_->levelOf(viewRow) : -1;
}

QString DataGrid::groupText(int viewRow) const {
    if (!isGroupRow(viewRow))
        return {};
    // The level of a group row is an index into grouped_. The value comes from the first recordset
    // row under it, so a group on a column captioned City reads "City: Rome".
    const GridColumn& c = *grouped_[std::size_t(model_->levelOf(viewRow))];
    return c.caption() + QStringLiteral(": ") + model_->text(model_->groupPosition(viewRow), c);
}

int DataGrid::viewRowOf(int position) const {
    return model_->toView(position);
}

int DataGrid::positionOf(int viewRow) const {
    return model_->toPosition(viewRow);
}

} // namespace tiv::ui
