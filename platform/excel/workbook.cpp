/*
 * Wraps libxlsxwriter so that a workbook is built at a temporary path and moved to its target by
 * save. Workbook owns the library's book, the sheets and the formats; each Sheet refers back to it
 * for the formats and for the check that the book is still open. A write passes through live, the
 * row and column conversion and the format lookup, and check turns the library's result code into
 * an exception. The book pointer is the shared state: save sets it to null, and live refuses all
 * work from then on.
 */
#include "platform/excel/workbook.h"

#include "platform/sys/error.h"
#include "platform/sys/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <map>
#include <tuple>
#include <utility>
#include <vector>
#include <xlsxwriter.h>

namespace tiv::excel {

namespace {

// Excel's longest cell text, in characters.
constexpr qsizetype MaxText = 32767;

[[noreturn]] void cannotWrite(const QString& path, const QString& why = {}) {
    throw Error::fileAccess(path, why);
}

} // namespace

// The steps depend on their order. Leading apostrophes go before the cut, so they take none of the
// 31 places; trailing ones go after it, because the cut can expose one: 30 letters, an apostrophe
// and an x are cut to 31 characters, then stripped to the 30 letters. A name of blanks alone
// becomes "Foglio1", while blanks around other text are kept.
QString validSheetName(const QString& name) {
    QString valid;
    for (const QChar c : name)
        if (!QStringView(u"[]:*?/\\").contains(c) && c.unicode() >= 0x20)
            valid += c;
    while (valid.startsWith(QLatin1Char('\'')))
        valid.remove(0, 1);
    valid = valid.left(31);
    // The cut counts UTF-16 units and can split a surrogate pair; the half left over would not
    // convert to valid UTF-8.
    if (!valid.isEmpty() && valid.back().isHighSurrogate())
        valid.chop(1);
    while (valid.endsWith(QLatin1Char('\'')))
        valid.chop(1);
    return valid.trimmed().isEmpty() ? QStringLiteral("Foglio1") : valid;
}

// A null or invalid date gives false, so callers need no check of their own before asking.
bool holdsDate(const QDate& date) {
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

struct Workbook::Private {
    QString path;
    std::unique_ptr<sys::ReplacingFile> file;
    // Null once save has handed the book over, which is how live and the destructor know it is
    // gone.
    lxw_workbook* book = nullptr;
    QByteArray title, author;
    // Held by pointer so that the references addSheet returns stay valid when the vector grows.
    std::vector<std::unique_ptr<Sheet>> sheets;
    // Keyed by all the fields of CellStyle; a new field must join the key, or styles differing
    // only in it would share a format. The formats belong to the book and are freed with it.
    std::map<std::tuple<QString, bool, quint32, bool, bool>, lxw_format*> formats;
};

Workbook::Workbook(const QString& path, bool constantMemory)
    : d(std::make_unique<Private>()) {
    d->path = path;
    d->file = std::make_unique<sys::ReplacingFile>(path);
    const QByteArray temporaneo = QFile::encodeName(d->file->temporaryPath());
    if (constantMemory) {
        lxw_workbook_options opzioni = {};
        opzioni.constant_memory = LXW_TRUE;
        d->book = workbook_new_opt(temporaneo.constData(), &opzioni);
    } else {
        d->book = workbook_new(temporaneo.constData());
    }
    // Throwing here skips the destructor, but the member d is still destroyed and releases the
    // replacing file.
    if (!d->book)
        cannotWrite(path);
}

// Frees a book that was never saved. This runs before d is destroyed, so the library is done with
// the book before the replacing file goes.
Workbook::~Workbook() {
    if (d->book)
        lxw_workbook_free(d->book);
}

const QString& Workbook::path() const {
    return d->path;
}

void Workbook::setTitle(const QString& title) {
    d->title = title.toUtf8();
}

void Workbook::setAuthor(const QString& author) {
    d->author = author.toUtf8();
}

Sheet& Workbook::addSheet(const QString& name) {
    const QByteArray valid = validSheetName(name).toUtf8();
    // Validation comes first because it also catches a name already in the workbook, which
    // validSheetName cannot know about.
    const lxw_error rc = workbook_validate_sheet_name(d->book, valid.constData());
    lxw_worksheet* ws = rc == LXW_NO_ERROR ? workbook_add_worksheet(d->book, valid.constData()) : nullptr;
    if (!ws)
        throw Error(err::InvalidCall, QStringLiteral("Nome di foglio non valido: ") +
                                          QString::fromUtf8(valid) + QStringLiteral(" (") + d->path +
                                          QLatin1Char(')'));
    // The constructor of Sheet is private and open to Workbook as a friend, so std::make_unique
    // could not call it.
    d->sheets.push_back(std::unique_ptr<Sheet>(new Sheet(*this, ws)));
    return *d->sheets.back();
}

// Returns null for a style with nothing set, which the library takes as its default cell format.
// The type is void* so that the header need not name the library's type.
void* Workbook::format(const CellStyle& style) {
    if (style.numberFormat.isEmpty() && !style.bold && !style.fill && !style.border && !style.bottomBorder)
        return nullptr;
    // A first lookup inserts a null pointer; filling it through the reference stores the new
    // format in the map for the next cell of that style.
    lxw_format*& f =
        d->formats[{style.numberFormat, style.bold, style.fill, style.border, style.bottomBorder}];
    if (!f) {
        f = workbook_add_format(d->book);
        if (!style.numberFormat.isEmpty())
            format_set_num_format(f, style.numberFormat.toUtf8().constData());
        if (style.bold)
            format_set_bold(f);
        if (style.fill)
            format_set_bg_color(f, lxw_color_t(style.fill));
        if (style.border)
            format_set_border(f, LXW_BORDER_THIN);
        // Must follow the border on all sides, which sets the bottom edge too: with both flags the
        // bottom ends up medium and the other three thin.
        if (style.bottomBorder)
            format_set_bottom(f, LXW_BORDER_MEDIUM);
    }
    return f;
}

void Workbook::save() {
    if (!d->book)
        cannotWrite(d->path);
    lxw_doc_properties props{};
    props.title = d->title.data();
    props.author = d->author.data();
    workbook_set_properties(d->book, &props);
    // workbook_close frees the book even when it fails, so the pointer is cleared first; otherwise
    // the destructor would free it a second time. A second save finds null and throws.
    lxw_workbook* book = std::exchange(d->book, nullptr);
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR)
        cannotWrite(d->path, QString::fromUtf8(lxw_strerror(rc)));
    // Reached only after the library has written the complete file; an error above leaves the
    // target untouched.
    d->file->commit();
}

// The library frees its worksheets together with the book, so sheet_ must not be used once the
// book is gone.
lxw_worksheet* Sheet::live() const {
    if (!book_.d->book)
        throw Error(err::InvalidCall, QStringLiteral("Cartella di lavoro già chiusa: ") + book_.path());
    return static_cast<lxw_worksheet*>(sheet_);
}

// Takes the caller's own row and column, not the converted ones, so that a negative index appears
// in the message as it was given.
void Sheet::check(int result, int row, int column) const {
    if (result == LXW_NO_ERROR)
        return;
    if (result == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
        throw Error(err::InvalidCall, QStringLiteral("Cella fuori dal foglio: riga %1, colonna %2 (%3)")
                                          .arg(row)
                                          .arg(column)
                                          .arg(book_.path()));
    throw Error(err::InvalidCall, QString::fromUtf8(lxw_strerror(lxw_error(result))) + QStringLiteral(" (") +
                                      book_.path() + QLatin1Char(')'));
}

namespace {

// A negative row or column goes to libxlsxwriter as a huge one, which it refuses as out of range.
lxw_row_t rowOf(int row) {
    // LXW_ROW_MAX is 1048576, one past the last valid index 1048575.
    return row < 0 ? LXW_ROW_MAX : lxw_row_t(row);
}
lxw_col_t columnOf(int column) {
    return column < 0 ? LXW_COL_MAX : lxw_col_t(column);
}

} // namespace

void Sheet::writeText(int row, int column, const QString& text, const CellStyle& style) {
    QString cut = text.left(MaxText);
    // The size comparison also guards back(): an empty text is never shorter than itself, so
    // back() is not called on an empty string.
    if (cut.size() < text.size() && cut.back().isHighSurrogate())
        cut.chop(1);
    check(worksheet_write_string(live(), rowOf(row), columnOf(column), cut.toUtf8().constData(),
                                 static_cast<lxw_format*>(book_.format(style))),
          row, column);
}

void Sheet::writeNumber(int row, int column, double value, const CellStyle& style) {
    check(worksheet_write_number(live(), rowOf(row), columnOf(column), value,
                                 static_cast<lxw_format*>(book_.format(style))),
          row, column);
}

// An invalid date stays invalid as a QDateTime, so writeDateTime refuses it along with the years
// outside the range.
void Sheet::writeDate(int row, int column, const QDate& date, const CellStyle& style) {
    writeDateTime(row, column, date.startOfDay(), style);
}

void Sheet::writeDateTime(int row, int column, const QDateTime& dateTime, const CellStyle& style) {
    const QDate date = dateTime.date();
    if (!holdsDate(date))
        throw Error(err::InvalidCall, QStringLiteral("Data fuori dall'intervallo di Excel: %1 (%2)")
                                          .arg(date.toString(QStringLiteral("dd/MM/yyyy")), book_.path()));
    const QTime time = dateTime.time();
    // Whole seconds only: 14:30:15.900 is written as 14:30:15. Date and time are taken as the
    // QDateTime holds them, with no time zone conversion.
    lxw_datetime dt{date.year(), date.month(), date.day(), time.hour(), time.minute(), double(time.second())};
    check(worksheet_write_datetime(live(), rowOf(row), columnOf(column), &dt,
                                   static_cast<lxw_format*>(book_.format(style))),
          row, column);
}

void Sheet::writeTime(int row, int column, const QTime& time, const CellStyle& style) {
    // A date of 0/0/0 makes libxlsxwriter write the time alone, as a fraction of a day.
    lxw_datetime dt{0, 0, 0, time.hour(), time.minute(), double(time.second())};
    check(worksheet_write_datetime(live(), rowOf(row), columnOf(column), &dt,
                                   static_cast<lxw_format*>(book_.format(style))),
          row, column);
}

void Sheet::writeYesNo(int row, int column, bool value, const CellStyle& style) {
    check(worksheet_write_boolean(live(), rowOf(row), columnOf(column), value ? 1 : 0,
                                  static_cast<lxw_format*>(book_.format(style))),
          row, column);
}

void Sheet::setColumnWidth(int first, int last, double width) {
    // A column width has no row, so an error names row 0 and the first column.
    check(worksheet_set_column(live(), columnOf(first), columnOf(last), width, nullptr), 0, first);
}

void Sheet::fillWhenBelow(int firstRow, int lastRow, int column, double limit, quint32 fill) {
    // Made anew on each call and not kept in the formats map; the book owns it like the others.
    lxw_format* f = workbook_add_format(book_.d->book);
    format_set_bg_color(f, lxw_color_t(fill));
    lxw_conditional_format rule{};
    rule.type = LXW_CONDITIONAL_TYPE_CELL;
    // Strictly less: a cell equal to the limit keeps its own look.
    rule.criteria = LXW_CONDITIONAL_CRITERIA_LESS_THAN;
    rule.value = limit;
    rule.format = f;
    check(worksheet_conditional_format_range(live(), rowOf(firstRow), columnOf(column), rowOf(lastRow),
                                             columnOf(column), &rule),
          firstRow, column);
}

} // namespace tiv::excel
