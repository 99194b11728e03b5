// The file outputs of a report: PDF, spreadsheet and word-processor document, each written through a
// temporary file beside the target and moved into place only when complete.

#include "platform/report/report.h"

#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include <cstdio>
#include <xlsxwriter.h>

namespace tiv::report {

namespace {

[[noreturn]] void cannotWrite(const QString& path, const QString& why = {}) {
    throw Error(ErrFileAccess,
                QStringLiteral("Errore di accesso al percorso/file: ") + path +
                    (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
}

// Runs write(temporaryPath), then puts the temporary file in the place of `path`. On any failure the
// temporary file goes and `path` is left as it was.
template <typename Write> void writeThrough(const QString& path, Write write) {
    const QFileInfo target(path);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!temp.open())
        cannotWrite(path, temp.errorString());
    const QString tempPath = temp.fileName();
    temp.close();
    write(tempPath);
    QFile::setPermissions(tempPath,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(tempPath).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        cannotWrite(path);
    temp.setAutoRemove(false);
}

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

std::optional<double> number(const QVariant& v) {
    if (isMoney(v))
        return v.value<Money>().toDouble();
    if (v.typeId() == QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDateTime> dateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime && v.toDateTime().isValid())
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate && v.toDate().isValid())
        return v.toDate().startOfDay();
    return std::nullopt;
}

} // namespace

void Report::exportPdf(const QString& path) {
    const Document& doc = document();
    writeThrough(path, [&](const QString& temp) {
        QPdfWriter writer(temp);
        writer.setPageSize(QPageSize(template_.pageSize));
        writer.setPageOrientation(template_.orientation);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        writer.setTitle(title_);
        writer.setCreator(author_);
        writer.setDocumentXmpMetadata(xmpMetadata(title_, author_).toUtf8());
        QPainter painter;
        if (!painter.begin(&writer))
            cannotWrite(path);
        const double dotsPerMm = writer.resolution() / 25.4;
        for (int p = 0; p < int(doc.pages.size()); ++p) {
            if (p > 0)
                writer.newPage();
            doc.paint(painter, p, dotsPerMm, title_, author_);
        }
        if (!painter.end())
            cannotWrite(path);
    });
}

void Report::exportXlsx(const QString& path) {
    const Table& t = table();
    writeThrough(path, [&](const QString& temp) {
        const QByteArray file = QFile::encodeName(temp);
        lxw_workbook* wb = workbook_new(file.constData());
        if (!wb)
            cannotWrite(path);
        QByteArray title = title_.toUtf8(), author = author_.toUtf8();
        lxw_doc_properties props{};
        props.title = title.data();
        props.author = author.data();
        workbook_set_properties(wb, &props);
        const QByteArray sheet = sheetName(title_).toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.constData());
        auto numberFormat = [wb](const char* code) {
            lxw_format* f = workbook_add_format(wb);
            format_set_num_format(f, code);
            return f;
        };
        lxw_format* money = numberFormat("0.00");
        lxw_format* integer = numberFormat("0");
        lxw_format* date = numberFormat("dd/mm/yyyy");
        lxw_format* dateTimeFormat = numberFormat("dd/mm/yyyy hh:mm:ss");
        lxw_format* time = numberFormat("hh:mm:ss");
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);

        lxw_row_t row = 0;
        auto text = [&](lxw_col_t col, const QString& s, lxw_format* f = nullptr) {
            worksheet_write_string(ws, row, col, s.toUtf8().constData(), f);
        };
        for (const QString& h : t.headerTexts) {
            text(0, h);
            ++row;
        }
        for (int c = 0; c < t.captions.size(); ++c)
            text(lxw_col_t(c), t.captions[c], bold);
        if (!t.captions.isEmpty())
            ++row;
        for (const auto& cells : t.rows) {
            for (size_t c = 0; c < cells.size(); ++c) {
                const TableCell& cell = cells[c];
                if (sys::isNull(cell.value) && cell.format != Format::YesNo)
                    continue;
                const lxw_col_t col = lxw_col_t(c);
                switch (cell.format) {
                case Format::Money:
                case Format::Number:
                case Format::Integer:
                    if (auto n = number(cell.value)) {
                        worksheet_write_number(ws, row, col, *n,
                                               cell.format == Format::Money     ? money
                                               : cell.format == Format::Integer ? integer
                                                                                : nullptr);
                        continue;
                    }
                    break;
                case Format::Date:
                case Format::DateTime:
                case Format::Time:
                    if (auto dt = dateTime(cell.value)) {
                        lxw_datetime d{};
                        if (cell.format != Format::Time) {
                            d.year = dt->date().year();
                            d.month = dt->date().month();
                            d.day = dt->date().day();
                        }
                        if (cell.format != Format::Date) {
                            d.hour = dt->time().hour();
                            d.min = dt->time().minute();
                            d.sec = dt->time().second();
                        }
                        worksheet_write_datetime(ws, row, col, &d,
                                                 cell.format == Format::Date   ? date
                                                 : cell.format == Format::Time ? time
                                                                               : dateTimeFormat);
                        continue;
                    }
                    break;
                default:
                    if (cell.format == Format::Text)
                        if (auto n = number(cell.value); n && cell.value.typeId() != QMetaType::QDateTime) {
                            worksheet_write_number(ws, row, col, *n, nullptr);
                            continue;
                        }
                    break;
                }
                text(col, formatValue(cell.value, cell.format));
            }
            ++row;
        }
        const lxw_error rc = workbook_close(wb);
        if (rc != LXW_NO_ERROR)
            cannotWrite(path, QString::fromUtf8(lxw_strerror(rc)));
    });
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
    cursor.insertBlock();
    size_t columns = size_t(t.captions.size());
    for (const auto& r : t.rows)
        columns = std::max(columns, r.size());
    const int heading = t.captions.isEmpty() ? 0 : 1;
    const int rows = int(t.rows.size()) + heading;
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
    writeThrough(path, [&](const QString& temp) {
        QTextDocumentWriter writer(temp, "odf");
        if (!writer.write(&doc))
            cannotWrite(path, writer.device() ? writer.device()->errorString() : QString());
    });
}

} // namespace tiv::report
