// The file outputs of a report: PDF, spreadsheet and word-processor document, each written through a
// temporary file beside the target and moved into place only when complete.

#include "platform/report/report.h"

#include "platform/excel/workbook.h"

#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/sys/paths.h"
#include "platform/sys/runtime.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

namespace tiv::report {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& why = {}) {
    throw Error::fileAccess(path, why);
}

// Runs write(temporaryPath), then puts the temporary file in the place of `path`. On any failure the
// temporary file goes and `path` is left as it was.
template <typename Write> void writeThrough(const QString& path, Write write) {
    sys::ReplacingFile file(path);
    write(file.temporaryPath());
    // Reached only when write returns, so a callback must report failure by throwing. Writers that
    // are local to the callback are destroyed by now and have closed the temporary file before it
    // is moved.
    file.commit();
}

// Both texts are escaped because they land inside XML: "A & B" becomes "A &amp; B", where a bare
// ampersand would make the packet malformed. The two-argument arg replaces both markers in one
// pass, so a title that itself contains %2 is not filled in with the author.
QString xmpMetadata(const QString& title, const QString& author) {
    return QStringLiteral(
               "<?xpacket begin='\xef\xbb\xbf' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
               "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
               "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
               "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
               "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
               "</rdf:Description>\n"
               "</rdf:RDF>\n"
               "</x:xmpmeta>\n"
               "<?xpacket end='w'?>")
        .arg(title.toHtmlEscaped(), author.toHtmlEscaped());
}

bool isMoney(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Money>();
}

// Gives the value as a number only when its type is not text. QVariant would turn the string "007"
// into 7 and lose the zeros, so strings are refused and the caller writes them as text.
std::optional<double> number(const QVariant& v) {
    if (isMoney(v))
        return v.value<Money>().toDouble();
    if (v.typeId() == QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Brings QDate and QDateTime to one type, a plain date becoming the start of its day. Other types
// and invalid dates give nullopt, which sends the cell to its text form in exportXlsx.
std::optional<QDateTime> dateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid())
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate && v.toDate().isValid())
        return v.toDate().startOfDay();
    return std::nullopt;
}

} // namespace

void Report::exportPdf(const QString& path) {
    // Fetched before writeThrough, so an exception here comes before any temporary file exists.
    const Document& doc = document();
    writeThrough(path, [&](const QString& temp) {
        QPdfWriter writer(temp);
        writer.setPageSize(QPageSize(template_.pageSize));
        writer.setPageOrientation(template_.orientation);
        // With no margins the painter's origin is the corner of the sheet, and the whole page is
        // open to doc.paint.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        writer.setTitle(title_);
        writer.setCreator(author_);
        // Metadata set here replaces the packet that Qt would generate itself, so title and author
        // have to be repeated in it.
        writer.setDocumentXmpMetadata(xmpMetadata(title_, author_).toUtf8());
        // Declared after the writer, so it is destroyed first: if painting a page throws, the
        // painter lets go while the writer still exists.
        QPainter painter;
        if (!painter.begin(&writer))
            cannotWrite(path);
        // At 600 dots per inch this is about 23.62 dots per millimetre, so a width of 210 mm spans
        // about 4961 dots.
        const double dotsPerMm = writer.resolution() / 25.4;
        for (int p = 0; p < int(doc.pages.size()); ++p) {
            // The writer begins with its first page open; three pages need two calls, and one
            // before the first would leave a blank sheet.
            if (p > 0)
                writer.newPage();
            doc.paint(painter, p, dotsPerMm, title_, author_);
        }
        // Finishing the document can still fail, and without this test an incomplete PDF would be
        // moved over the target.
        if (!painter.end())
            cannotWrite(path);
    });
}

void Report::exportXlsx(const QString& path) {
    const Table& t = table();
    excel::Workbook book(path);
    book.setTitle(title_);
    book.setAuthor(author_);
    // The title passes through validSheetName, so "Sales 1/2" names the sheet "Sales 12".
    excel::Sheet& sheet = book.addSheet(title_);
    const excel::CellStyle money{QStringLiteral("0.00")};
    const excel::CellStyle integer{QStringLiteral("0")};
    const excel::CellStyle bold{{}, true};

    // Next free row. Two header texts take rows 0 and 1, the captions row 2, and the data starts
    // at row 3; without captions the data starts at row 2.
    int row = 0;
    for (const QString& h : t.headerTexts)
        sheet.writeText(row++, 0, h);
    for (int c = 0; c < t.captions.size(); ++c)
        sheet.writeText(row, c, t.captions[c], bold);
    if (!t.captions.isEmpty())
        ++row;
    for (const auto& cells : t.rows) {
        for (size_t c = 0; c < cells.size(); ++c) {
            const TableCell& cell = cells[c];
            // Null cells stay unwritten. YesNo is the exception: its null goes on to formatValue,
            // which decides the text.
            if (sys::isNull(cell.value) && cell.format != Format::YesNo)
                continue;
            const int col = int(c);
            // A branch that writes a typed cell ends with continue, which moves on to the next
            // cell; break leads to writeText below, the fallback for a value that does not fit its
            // column's format.
            switch (cell.format) {
            case Format::Money:
            case Format::Number:
            case Format::Integer:
                if (auto n = number(cell.value)) {
                    sheet.writeNumber(row, col, *n,
                                      cell.format == Format::Money     ? money
                                      : cell.format == Format::Integer ? integer
                                                                       : excel::CellStyle{});
                    continue;
                }
                break;
            case Format::Date:
            case Format::DateTime:
                // A date Excel cannot hold goes in as the text the report shows.
                if (auto dt = dateTime(cell.value); dt && excel::holdsDate(dt->date())) {
                    // No style is passed, so the default date formats of Sheet apply. A plain
                    // QDate in a DateTime column is written with the start of its day.
                    if (cell.format == Format::Date)
                        sheet.writeDate(row, col, dt->date());
                    else
                        sheet.writeDateTime(row, col, *dt);
                    continue;
                }
                break;
            case Format::Time:
                // Needs no holdsDate test, because writeTime stores the time alone and the year
                // never reaches the file.
                if (auto dt = dateTime(cell.value)) {
                    sheet.writeTime(row, col, dt->time());
                    continue;
                }
                break;
            default:
                // A number in a text column is still written as a number, in the General format,
                // so it can be used in sums: the integer 12 becomes a number, the string "12"
                // stays text. Date-times are held back and go to formatValue.
                if (cell.format == Format::Text)
                    if (auto n = number(cell.value); n && cell.value.typeId() != QMetaType::QDateTime) {
                        sheet.writeNumber(row, col, *n);
                        continue;
                    }
                break;
            }
            sheet.writeText(row, col, formatValue(cell.value, cell.format));
        }
        // Counts a row even if all its cells were null, leaving a blank line in its place.
        ++row;
    }
    book.save();
}

void Report::exportOdt(const QString& path) {
    const Table& t = table();
    QTextDocument doc;
    doc.setMetaInformation(QTextDocument::DocumentTitle, title_);
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(title_, bold);
    for (const QString& h : t.headerTexts) {
        cursor.insertBlock();
        cursor.insertText(h);
    }
    // Opens a new block after the title and header texts, where the table goes in.
    cursor.insertBlock();
    // Rows may be longer than the captions: with 3 captions and a row of 5 cells the table gets 5
    // columns, and cells without a value stay empty.
    size_t columns = size_t(t.captions.size());
    for (const auto& r : t.rows)
        columns = std::max(columns, r.size());
    // Serves both as the number of heading rows and as the offset of the data: with captions, data
    // row 0 lands in table row 1.
    const int heading = t.captions.isEmpty() ? 0 : 1;
    const int rows = int(t.rows.size()) + heading;
    // insertTable returns null for zero rows or columns, and the loops below use the pointer
    // unchecked. Captions alone still make a table of one row.
    if (rows > 0 && columns > 0) {
        QTextTableFormat format;
        format.setHeaderRowCount(heading);
        format.setBorder(0.5);
        format.setCellPadding(2);
        QTextTable* table = cursor.insertTable(rows, int(columns), format);
        for (int c = 0; c < t.captions.size(); ++c)
            table->cellAt(0, c).firstCursorPosition().insertText(t.captions[c], bold);
        for (size_t r = 0; r < t.rows.size(); ++r)
            for (size_t c = 0; c < t.rows[r].size(); ++c) {
                const TableCell& cell = t.rows[r][c];
                const QString s = formatValue(cell.value, cell.format);
                if (!s.isEmpty())
                    table->cellAt(int(r) + heading, int(c)).firstCursorPosition().insertText(s);
            }
    }
    // The document is complete in memory by now, so the temporary file exists only while it is
    // being written.
    writeThrough(path, [&](const QString& temp) {
        // The format is named outright, so it does not depend on the suffix of the temporary file.
        QTextDocumentWriter writer(temp, "odf");
        if (!writer.write(&doc))
            cannotWrite(path, writer.device() ? writer.device()->errorString() : QString());
    });
}

} // namespace tiv::report
