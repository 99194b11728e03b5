#pragma once

// The data grid of the system's forms, bound to a data control: it shows the rows of the control's
// recordset in place (the grid's current row is the recordset's current row), keeps the operator's row
// selection as recordset bookmarks, edits cells into the recordset and carries a filter bar under its
// headings. Every setting is a property under the name the forms use.

#include "platform/data/recordset.h"
#include "platform/ui/grid/gridfiles.h"

#include <QFont>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class QPrinter;

namespace tiv::ui {

class DataControl;
class DataGrid;
class GridHeader;
class GridModel;
class GroupBand;

// One column of a grid, addressed by its index in the grid's column collection (from 0).
class GridColumn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Order READ order WRITE setOrder)
    Q_PROPERTY(int Left READ left)
    Q_PROPERTY(int DataWidth READ dataWidth)
    Q_PROPERTY(int Presentation READ presentation WRITE setPresentation)
    Q_PROPERTY(QPixmap HeadingPicture READ headingPicture WRITE setHeadingPicture)
    Q_PROPERTY(int PicturePosition READ picturePosition WRITE setPicturePosition)
    Q_PROPERTY(bool FilterButton READ filterButton WRITE setFilterButton)
    Q_PROPERTY(bool AllowFocus READ allowFocus WRITE setAllowFocus)
    Q_PROPERTY(bool Locked READ locked WRITE setLocked)
    Q_PROPERTY(QString NumberFormat READ numberFormat WRITE setNumberFormat)
    Q_PROPERTY(QString FilterText READ filterText WRITE setFilterText)
    Q_PROPERTY(int ColIndex READ index)

public:
    // Presentations of the column's values.
    static constexpr int PresentationNormal = 0;
    static constexpr int PresentationCheckBox = 4; // 0 an unticked box, any other number a ticked one
    // Places of the heading picture.
    static constexpr int PictureRight = 1; // at the right edge of the heading
    static constexpr int CaptionOnly = 7;  // no picture
    // The DataWidth of the yes/no columns (0/-1 values).
    static constexpr int YesNoDataWidth = 10;

    int index() const { return index_; }
    QString dataField() const { return dataField_; }
    void setDataField(const QString& field);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool visible() const;
    void setVisible(bool visible);
    int width() const; // twips
    void setWidth(int twips);
    int order() const; // display position, from 0
    void setOrder(int position);
    int left() const; // the left edge in grid twips, as the grid shows it now
    int dataWidth() const;
    int presentation() const { return presentation_; }
    void setPresentation(int code);
    QPixmap headingPicture() const { return picture_; }
    void setHeadingPicture(const QPixmap& picture);
    int picturePosition() const { return picturePosition_; }
    void setPicturePosition(int code);
    bool filterButton() const { return filterButton_; }
    void setFilterButton(bool on);
    bool allowFocus() const { return allowFocus_; }
    void setAllowFocus(bool on);
    bool locked() const { return locked_; }
    void setLocked(bool on);
    QString numberFormat() const { return format_; }
    void setNumberFormat(const QString& format);
    QString filterText() const;
    void setFilterText(const QString& text);

    // The field index in the bound recordset and its type code; -1 when the column shows no field.
    int fieldIndex() const { return field_; }
    int fieldType() const { return fieldType_; }

private:
    friend class DataGrid;
    GridColumn(DataGrid* grid, int index);
    void changed();

    DataGrid* grid_;
    int index_;
    QString dataField_, caption_, format_;
    int width_ = 1500;
    int presentation_ = PresentationNormal;
    QPixmap picture_;
    int picturePosition_ = CaptionOnly;
    bool filterButton_ = false;
    bool allowFocus_ = true;
    bool locked_ = false;
    bool visible_ = true;
    int field_ = -1;
    int fieldType_ = -1;
};

class DataGrid : public QTableView {
    Q_OBJECT
    // The grid.
    Q_PROPERTY(bool AllowAddNew READ allowAddNew WRITE setAllowAddNew)
    Q_PROPERTY(bool AllowArrows READ allowArrows WRITE setAllowArrows)
    Q_PROPERTY(bool AllowDelete READ allowDelete WRITE setAllowDelete)
    Q_PROPERTY(bool AllowUpdate READ allowUpdate WRITE setAllowUpdate)
    Q_PROPERTY(bool EmptyRows READ emptyRows WRITE setEmptyRows)
    Q_PROPERTY(int MultiSelect READ multiSelect WRITE setMultiSelect)
    Q_PROPERTY(int DataView READ dataView WRITE setDataView)
    Q_PROPERTY(QString FontName READ fontName WRITE setFontName)
    Q_PROPERTY(double FontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(bool FontBold READ fontBold WRITE setFontBold)
    Q_PROPERTY(bool FontItalic READ fontItalic WRITE setFontItalic)
    Q_PROPERTY(int Col READ col WRITE setCol)
    Q_PROPERTY(int SelStartCol READ selStartCol)
    Q_PROPERTY(int SelEndCol READ selEndCol)
    // Its first (and only) split.
    Q_PROPERTY(bool AllowColMove READ allowColMove WRITE setAllowColMove)
    Q_PROPERTY(bool AllowRowSizing READ allowRowSizing WRITE setAllowRowSizing)
    Q_PROPERTY(bool AllowSizing READ allowSizing WRITE setAllowSizing)
    Q_PROPERTY(bool AlternatingRowStyle READ alternatingRowStyle WRITE setAlternatingRowStyle)
    Q_PROPERTY(qint64 EvenRowBackColor READ evenRowBackColor WRITE setEvenRowBackColor)
    Q_PROPERTY(qint64 OddRowBackColor READ oddRowBackColor WRITE setOddRowBackColor)
    Q_PROPERTY(bool FilterBar READ filterBar WRITE setFilterBar)
    Q_PROPERTY(int RowHeight READ rowHeight WRITE setRowHeight)
    // Grouping view: the grouped columns by DataField, in grouping order.
    Q_PROPERTY(QStringList GroupColumns READ groupColumns WRITE setGroupColumns)
    // Layout files.
    Q_PROPERTY(QString LayoutName READ layoutName WRITE setLayoutName)
    Q_PROPERTY(QString LayoutFileName READ layoutFileName WRITE setLayoutFileName)
    // Printing.
    Q_PROPERTY(QString PageHeader READ pageHeader WRITE setPageHeader)
    Q_PROPERTY(QFont PageHeaderFont READ pageHeaderFont WRITE setPageHeaderFont)
    Q_PROPERTY(QString PageFooter READ pageFooter WRITE setPageFooter)

public:
    // MultiSelect.
    static constexpr int MultiSelectNone = 0;
    static constexpr int MultiSelectSimple = 1;   // a click toggles a row
    static constexpr int MultiSelectExtended = 2; // click, Ctrl+click toggles, Shift+click extends
    // DataView.
    static constexpr int DataViewNormal = 0;
    static constexpr int DataViewGroup = 2;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Binds the grid to the control's recordset, now and whenever the control gets another one. A grid
    // without columns gets one per field; a grid with columns keeps them and finds their fields by name.
    // A recordset that cannot be used raises its error here and the grid shows no rows.
    void setDataSource(DataControl* control);
    DataControl* dataSource() const { return control_; }
    data::Recordset* recordset() const { return rs_.get(); }

    // Columns, by index and by DataField (case ignored); an unknown name or index raises tiv::Error 3265
    // naming it.
    int columnCount() const { return int(columns_.size()); }
    GridColumn* column(int index) const;
    GridColumn* column(const QString& dataField) const;
    Q_INVOKABLE QObject* Columns(const QVariant& indexOrName) const;
    GridColumn* addColumn(const QString& dataField, const QString& caption = {});
    void clearColumns();

    // The text a cell shows, by row position (from 0) and column index.
    QString cellText(int row, int column) const;

    // Selected rows: recordset bookmarks in the order the operator selected them.
    int selectedCount() const { return int(selected_.size()); }
    QVariant selectedBookmark(int i) const;
    void removeSelected(int i);
    void addSelected(const QVariant& bookmark);
    void clearSelected();
    bool isSelected(const QVariant& bookmark) const;

    // A block: a range of columns with the selected rows; -1 when there is none.
    int selStartCol() const { return blockFirst_; }
    int selEndCol() const { return blockLast_; }
    void setBlock(int firstColumn, int lastColumn);
    void clearBlock();

    // The current column (index in the column collection).
    int col() const;
    void setCol(int column);
    // The current row position (from 0), -1 when the recordset has no current row.
    int currentRow() const;

    bool allowAddNew() const { return allowAddNew_; }
    void setAllowAddNew(bool on);
    bool allowArrows() const { return allowArrows_; }
    void setAllowArrows(bool on) { allowArrows_ = on; }
    bool allowDelete() const { return allowDelete_; }
    void setAllowDelete(bool on) { allowDelete_ = on; }
    bool allowUpdate() const { return allowUpdate_; }
    void setAllowUpdate(bool on);
    bool emptyRows() const { return emptyRows_; }
    void setEmptyRows(bool on);
    int multiSelect() const { return multiSelect_; }
    void setMultiSelect(int mode);
    // DataView 2 shows the grouping band above the headings and a group row wherever the values of the
    // grouped columns change; 0 shows neither.
    int dataView() const { return dataView_; }
    void setDataView(int view);
    QString fontName() const { return font().family(); }
    void setFontName(const QString& family);
    double fontSize() const { return font().pointSizeF(); }
    void setFontSize(double points);
    bool fontBold() const { return font().bold(); }
    void setFontBold(bool on);
    bool fontItalic() const { return font().italic(); }
    void setFontItalic(bool on);

    bool allowColMove() const;
    void setAllowColMove(bool on);
    bool allowRowSizing() const { return allowRowSizing_; }
    void setAllowRowSizing(bool on);
    bool allowSizing() const { return allowSizing_; }
    void setAllowSizing(bool on) { allowSizing_ = on; }
    bool alternatingRowStyle() const { return alternating_; }
    void setAlternatingRowStyle(bool on);
    qint64 evenRowBackColor() const { return evenColor_; }
    void setEvenRowBackColor(qint64 color);
    qint64 oddRowBackColor() const { return oddColor_; }
    void setOddRowBackColor(qint64 color);
    bool filterBar() const;
    void setFilterBar(bool on);
    int rowHeight() const; // twips
    void setRowHeight(int twips);

    // The filter cell of a column: its text, its line edit and its button (null when its switch is off).
    QString filterText(int column) const;
    void setFilterText(int column, const QString& text);
    QWidget* filterCell(int column) const;
    QWidget* filterButtonOf(int column) const;

    // --- grouping --------------------------------------------------------------------------------------
    // The grouped columns in order, by DataField. Setting them (names matched to the columns without regard
    // to case; a name of no column raises tiv::Error 3265) raises GroupingChanged when they change. The grid
    // does not sort: it groups the rows in the recordset's order, and the owner sorts them.
    QStringList groupColumns() const;
    void setGroupColumns(const QStringList& dataFields);
    // The band that takes the dragged headings (shown with DataView 2).
    QWidget* groupBand() const;
    // Rows as the view shows them: with groups the view holds group rows between the recordset's rows.
    int viewRowCount() const;
    bool isGroupRow(int viewRow) const;
    int groupLevel(int viewRow) const;    // 0 for the first grouped column; -1 for a row of the recordset
    QString groupText(int viewRow) const; // the caption and value a group row shows
    int viewRowOf(int position) const;    // the view row of a recordset row position
    int positionOf(int viewRow) const;    // the recordset row position of a view row, -1 for a group row

    // --- layout files ----------------------------------------------------------------------------------
    // The layout as a file of ours keeps it, and its application to the grid (matched to the bound
    // recordset's fields by DataField, case ignored: columns of fields it lacks are left out, fields the
    // layout does not name are added at the end, visible, captioned with their name).
    QJsonObject layout() const;
    void applyLayout(const QJsonObject& layout);
    QString layoutName() const { return layoutName_; }
    void setLayoutName(const QString& name) { layoutName_ = name; }
    QString layoutFileName() const { return layoutFileName_; }
    void setLayoutFileName(const QString& file) { layoutFileName_ = file; }
    // Loads the layout LayoutName of the file LayoutFileName into the grid. Never writes the file.
    Q_INVOKABLE void LoadLayout();
    // Stores the grid's current layout in the file LayoutFileName under `name`, replacing a layout of that
    // name and keeping the others.
    Q_INVOKABLE void AddLayout(const QString& name) { addLayout(name); }
    void addLayout(const QString& name, const CommitStep& commit = {}) const;

    // --- exports ---------------------------------------------------------------------------------------
    // The rows of the recordset within its filter, in its order, the visible columns in display order, the
    // values as the grid shows them. Delimited: a heading line of captions, ";" between fields, CR LF, UTF-8
    // with a byte order mark; a value holding ";", a quote or a line break stands between quotes. HTML: one
    // table in a UTF-8 page. The file is replaced whole; a failure raises tiv::Error and leaves no half file.
    Q_INVOKABLE void ExportToDelimitedFile(const QString& path) { exportDelimited(path); }
    Q_INVOKABLE void ExportToFile(const QString& path) { exportHtml(path); }
    void exportDelimited(const QString& path, const CommitStep& commit = {}) const;
    void exportHtml(const QString& path, const CommitStep& commit = {}) const;

    // --- printing --------------------------------------------------------------------------------------
    // The page heading is printed in PageHeaderFont. The footing is in the page-text notation: "\t" (or a
    // tab) moves what follows to the middle of the line, a second one to its right end, "\p" is the page
    // number.
    QString pageHeader() const { return pageHeader_; }
    void setPageHeader(const QString& text) { pageHeader_ = text; }
    QFont pageHeaderFont() const { return pageHeaderFont_; }
    void setPageHeaderFont(const QFont& font) { pageHeaderFont_ = font; }
    QString pageFooter() const { return pageFooter_; }
    void setPageFooter(const QString& text) { pageFooter_ = text; }
    // Prints the rows (as the exports take them) on the printer's pages; the number of pages printed.
    int print(QPrinter& printer) const;
    // The modal print preview, from which the operator prints.
    Q_INVOKABLE void PrintPreview();

signals:
    void HeadClick(int column);
    void DblClick();
    // A key released over the grid, with the platform's key code (Enter is 13).
    void KeyUp(int keyCode);
    void RowChange();
    void ColChange();
    void FilterChange();
    void FilterButtonClick(int column);
    // A cell edit was written into the recordset.
    void AfterColUpdate(int column);
    // The grouped columns changed (dragged into, out of or inside the band, or set): their DataFields.
    void GroupingChanged(const QStringList& dataFields);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class GridColumn;
    friend class GridModel;
    friend class GridHeader;
    friend class GroupBand;

    void bind();
    void unbind();
    void resolveFields();
    void recordsetMoved();
    void recordsetRowsChanged();
    void showRecordsetPosition();
    void applyEditTriggers();
    void columnChanged(GridColumn* column);
    bool commitCell(int row, int column, const QVariant& value);
    void toggleSelected(const QVariant& bookmark);
    void selectRange(int fromRow, int toRow);
    void headingPressed(int column);
    bool editable(const GridColumn& column, bool newRow = false) const;
    void refreshCells();
    GridColumn* makeColumn(const QString& dataField, const QString& caption);
    void applyColumnLayout(const std::vector<int>& order);
    void changeFont(const std::function<void(QFont&)>& change);
    void noteRowChange();
    int firstFocusColumn() const;
    int fontRowHeight() const;
    void regroup();
    // Puts the columns `make` creates (with makeColumn) in place of the grid's, in display order.
    void replaceColumns(const std::function<void()>& make);
    void changeGrouping(std::vector<GridColumn*> columns);
    void dropOnBand(int column, int at);
    int bandHeight() const;
    // The rows the exports and the print take, as texts: the visible columns in display order.
    std::vector<const GridColumn*> shownColumns() const;
    QString exportText(int position, const GridColumn& column) const;

    GridModel* model_;
    GridHeader* header_;
    QPointer<DataControl> control_;
    std::shared_ptr<data::Recordset> rs_;
    QList<QMetaObject::Connection> links_;
    std::vector<GridColumn*> columns_;
    QVariantList selected_;
    int anchorRow_ = -1;
    int blockFirst_ = -1, blockLast_ = -1;
    bool syncing_ = false;
    bool committing_ = false; // a cell edit is being written
    bool hasCurrent_ = false;
    QVariant currentBookmark_;
    int lastColumn_ = -1;

    bool allowAddNew_ = false, allowArrows_ = true, allowDelete_ = false, allowUpdate_ = false;
    bool emptyRows_ = false, allowRowSizing_ = false, allowSizing_ = false, alternating_ = false;
    int multiSelect_ = MultiSelectNone;
    int dataView_ = DataViewNormal;
    qint64 evenColor_ = 0xFFFFFF, oddColor_ = 0xE0E0E0;
    int rowHeightTwips_ = 0; // 0: from the font
    std::vector<GridColumn*> grouped_;
    GroupBand* band_;
    QString layoutName_, layoutFileName_;
    QString pageHeader_, pageFooter_;
    QFont pageHeaderFont_;
};

} // namespace tiv::ui
