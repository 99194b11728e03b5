#pragma once

// The one xlsx writer: a workbook of named sheets holding text, number, date, date-time, time and
// yes/no cells, written on libxlsxwriter. The workbook goes to a temporary file beside the target and
// takes the target's place only when it is complete, so a failure leaves the target as it was and no
// temporary file behind. Failures raise tiv::Error naming the target file.

#include "platform/sys/error.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <memory>

struct lxw_worksheet;

namespace tiv::excel {

// Error number of a file that cannot be written.
constexpr int ErrFileAccess = err::FileAccess;

// A sheet name Excel accepts: the characters []:*?/\ and control characters removed, no apostrophe at
// either end, at most 31 characters; "Foglio1" when nothing is left.
QString validSheetName(const QString& name);

// Excel holds dates from 1 January 1900 to 31 December 9999.
bool holdsDate(const QDate& date);

// How a cell looks: an Excel number format code ("0.00", "dd/mm/yyyy", "@"; empty for General) and bold.
// Also a fill colour (0xRRGGBB; 0: none), a thin border all round and a medium bottom border.
struct CellStyle {
    QString numberFormat;
    bool bold = false;
    quint32 fill = 0;
    bool border = false;
    bool bottomBorder = false;
};

// Default number formats of the date and time cells.
inline const QString DateFormat = QStringLiteral("dd/mm/yyyy");
inline const QString DateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");
inline const QString TimeFormat = QStringLiteral("hh:mm:ss");

class Workbook;

// One sheet of a workbook; rows and columns count from 0. A cell beyond Excel's 1 048 576 rows or
// 16 384 columns, or a date Excel cannot hold, raises tiv::Error (err::InvalidCall).
class Sheet {
public:
    // A text longer than Excel's 32 767 characters is cut to that length.
    void writeText(int row, int column, const QString& text, const CellStyle& style = {});
    void writeNumber(int row, int column, double value, const CellStyle& style = {});
    void writeDate(int row, int column, const QDate& date, const CellStyle& style = {DateFormat});
    void writeDateTime(int row, int column, const QDateTime& dateTime,
                       const CellStyle& style = {DateTimeFormat});
    void writeTime(int row, int column, const QTime& time, const CellStyle& style = {TimeFormat});
    // A yes/no cell: Excel's TRUE or FALSE.
    void writeYesNo(int row, int column, bool value, const CellStyle& style = {});
    // The width of columns first to last, in characters of the default font.
    void setColumnWidth(int first, int last, double width);
    // A conditional format on rows firstRow to lastRow of a column: a cell whose value is below `limit`
    // shows on the fill colour (0xRRGGBB).
    void fillWhenBelow(int firstRow, int lastRow, int column, double limit, quint32 fill);

private:
    friend class Workbook;
    Sheet(Workbook& book, void* sheet)
        : book_(book)
        , sheet_(sheet) {}
    // The sheet while its workbook is open; err::InvalidCall after the save.
    lxw_worksheet* live() const;
    void check(int result, int row, int column) const;

    Workbook& book_;
    void* sheet_;
};

class Workbook {
public:
    // Starts the workbook of `path`: a temporary file in its folder. A folder that cannot take it
    // raises ErrFileAccess. In constant-memory mode each row goes to disk as soon as a later row is
    // begun: rows must be written in ascending order, the cells of a row in any order.
    explicit Workbook(const QString& path, bool constantMemory = false);
    // A workbook not saved is dropped with its temporary file.
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    const QString& path() const;
    // The document's title and author properties.
    void setTitle(const QString& title);
    void setAuthor(const QString& author);
    // A new sheet at the end, its name made valid; a name already used raises err::InvalidCall.
    Sheet& addSheet(const QString& name);
    // Writes the whole file and puts it in the place of `path`. On failure (ErrFileAccess) the target
    // stays as it was and the temporary file goes. The workbook takes nothing after this.
    void save();

private:
    friend class Sheet;
    struct Private;
    // The format of a style, made on first use and shared by every cell of that style.
    void* format(const CellStyle& style);
    std::unique_ptr<Private> d;
};

} // namespace tiv::excel
