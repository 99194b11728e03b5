// The grid's exports and its printing: the rows of the recordset within its filter, in its order, the visible
// columns in display order, the values as the grid shows them.

#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/grid/celltext.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/gridfiles.h"

#include <QHeaderView>
#include <QIODevice>

namespace tiv::ui {

namespace {

// Written out in pieces of this size, so that a long export never sits whole in memory.
constexpr qsizetype Chunk = 1 << 16;

// A delimited value stays bare unless it holds the separator, a quote or a line break, which would shift or
// split the row: then it stands between quotes with its quotes doubled.
void appendDelimited(QString& line, const QString& value) {
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'))) {
        line += value;
        return;
    }
    line += QLatin1Char('"');
    line += QString(value).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    line += QLatin1Char('"');
}

// Writes the rows: `heading` once, then `row` for each recordset row, flushing the text in chunks.
template <typename Heading, typename Row> void writeRows(QIODevice& out, int rows, Heading heading, Row row) {
    QString text;
    QByteArray bytes;
    text.reserve(Chunk + 4096);
    auto flush = [&] {
        bytes = text.toUtf8();
        out.write(bytes);
        text.clear();
    };
    heading(text);
    for (int pos = 0; pos < rows; ++pos) {
        row(text, pos);
        if (text.size() >= Chunk)
            flush();
    }
    flush();
}

} // namespace

std::vector<const GridColumn*> DataGrid::shownColumns() const {
    std::vector<const GridColumn*> out;
    for (int v = 0; v < columnCount(); ++v) {
        const GridColumn* c = columns_[std::size_t(horizontalHeader()->logicalIndex(v))];
        if (c->visible())
            out.push_back(c);
    }
    return out;
}

QString DataGrid::exportText(int position, const GridColumn& c) const {
    if (!rs_ || c.fieldIndex() < 0)
        return {};
    return tiv::ui::cellText(rs_->valueAt(position, c.fieldIndex()), c.fieldType(), c.numberFormat());
}

void DataGrid::exportDelimited(const QString& path, const CommitStep& commit) const {
    const std::vector<const GridColumn*> cols = shownColumns();
    const int rows = rs_ ? int(rs_->RecordCount()) : 0;
    writeFileWhole(
        path,
        [&](QIODevice& out) {
            out.write("\xEF\xBB\xBF"); // the byte order mark, so spreadsheets read the text as UTF-8
            writeRows(
                out, rows,
                [&](QString& text) {
                    for (std::size_t i = 0; i < cols.size(); ++i) {
                        if (i)
                            text += QLatin1Char(';');
                        appendDelimited(text, cols[i]->caption());
                    }
                    text += QLatin1String("\r\n");
                },
                [&](QString& text, int pos) {
                    for (std::size_t i = 0; i < cols.size(); ++i) {
                        if (i)
                            text += QLatin1Char(';');
                        appendDelimited(text, exportText(pos, *cols[i]));
                    }
                    text += QLatin1String("\r\n");
                });
        },
        commit);
}

void DataGrid::exportHtml(const QString& path, const CommitStep& commit) const {
    const std::vector<const GridColumn*> cols = shownColumns();
    const int rows = rs_ ? int(rs_->RecordCount()) : 0;
    writeFileWhole(
        path,
        [&](QIODevice& out) {
            writeRows(
                out, rows,
                [&](QString& text) {
                    text +=
                        QLatin1String("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                                      "<title>") +
                        pageHeader_.toHtmlEscaped() +
                        QLatin1String("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\">\r\n<tr>");
                    for (const GridColumn* c : cols)
                        text += QLatin1String("<th>") + c->caption().toHtmlEscaped() + QLatin1String("</th>");
                    text += QLatin1String("</tr>\r\n");
                },
                [&](QString& text, int pos) {
                    text += QLatin1String("<tr>");
                    for (const GridColumn* c : cols)
                        text += QLatin1String("<td>") + exportText(pos, *c).toHtmlEscaped() +
                                QLatin1String("</td>");
                    text += QLatin1String("</tr>\r\n");
                });
            out.write("</table>\r\n</body>\r\n</html>\r\n");
        },
        commit);
}

} // namespace tiv::ui
