/*
 * Reads a written workbook back by unpacking its XML parts with libzip and walking them with
 * QXmlStreamReader. readCells loads the shared strings and the style table first, because the
 * cells of a sheet refer to both by index, then goes through the sheet once. An entry that cannot
 * be opened reaches the parsers as empty bytes, so it shows up as an empty result and not as an
 * error.
 */
#include "platform/excel/tests/xlsxread.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>
#include <zip.h>

namespace tiv::excel::test {

QByteArray zipEntry(const QString& zip, const char* name) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    QByteArray content;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            content.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(f, content.data(), st.size);
            // zip_fread returns the bytes read or -1 on failure, so the buffer shrinks to what
            // arrived and a failed read gives empty content.
            content.resize(n < 0 ? 0 : qsizetype(n));
            zip_fclose(f);
        }
    }
    zip_close(z);
    return content;
}

namespace {

// Keeps the texts in document order, since a cell names its text by position: index 2 takes the
// third entry.
QStringList sharedStrings(const QByteArray& xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("t"))
            out << r.readElementText();
    return out;
}

struct Style {
    QString numberFormat;
    bool bold = false;
};

// Resolves each xf of cellXfs in file order, so that a cell's s attribute indexes the result.
// Formats and fonts must stand before cellXfs in the XML, as they do in styles.xml. With a plain
// font 0 and a bold font 1, an xf with numFmtId 2 and fontId 1 gives {"0.00", true}.
std::vector<Style> cellStyles(const QByteArray& xml) {
    // Built-in formats have no numFmt element, so these ids are seeded here; an id found nowhere
    // yields an empty code.
    std::map<int, QString> codes{{0, QString()}, {1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}};
    std::vector<bool> fonts;
    std::vector<Style> styles;
    QXmlStreamReader r(xml);
    // cellStyleXfs holds xf elements too; counting those would shift every style index.
    bool inXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement() && r.name() == QLatin1String("cellXfs"))
            inXfs = false;
        if (!r.isStartElement())
            continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("numFmt"))
            codes[a.value(QLatin1String("numFmtId")).toInt()] =
                a.value(QLatin1String("formatCode")).toString();
        else if (r.name() == QLatin1String("font"))
            fonts.push_back(false);
        else if (r.name() == QLatin1String("b") && !fonts.empty())
            fonts.back() = true;
        else if (r.name() == QLatin1String("cellXfs"))
            inXfs = true;
        else if (inXfs && r.name() == QLatin1String("xf")) {
            const int font = a.value(QLatin1String("fontId")).toInt();
            styles.push_back({codes[a.value(QLatin1String("numFmtId")).toInt()],
                              font < int(fonts.size()) && fonts[size_t(font)]});
        }
    }
    return styles;
}

} // namespace

std::map<QString, CellRead> readCells(const QString& xlsx, int index) {
    const QStringList shared = sharedStrings(zipEntry(xlsx, "xl/sharedStrings.xml"));
    const std::vector<Style> styles = cellStyles(zipEntry(xlsx, "xl/styles.xml"));
    std::map<QString, CellRead> cells;
    QXmlStreamReader r(zipEntry(xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(index).toUtf8()));
    // The cell that the following v and t elements belong to; empty until the first c element.
    QString ref;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("c")) {
            const auto a = r.attributes();
            ref = a.value(QLatin1String("r")).toString();
            CellRead& c = cells[ref];
            c.type = a.value(QLatin1String("t")).toString();
            // A text written in the row itself (constant-memory mode) reads as any other text.
            if (c.type == QLatin1String("inlineStr"))
                c.type = QStringLiteral("s");
            // A cell without an s attribute gets 0 from toInt and so takes the first style.
            c.style = a.value(QLatin1String("s")).toInt();
            if (c.style < int(styles.size())) {
                c.numberFormat = styles[size_t(c.style)].numberFormat;
                c.bold = styles[size_t(c.style)].bold;
            }
        } else if (r.name() == QLatin1String("v") && !ref.isEmpty()) {
            CellRead& c = cells[ref];
            // For type "s" the v element holds an index into the shared strings, and one out of
            // range gives an empty text. An inline text has no v and arrives through the t branch
            // below.
            c.value = r.readElementText();
            if (c.type == QLatin1String("s"))
                c.value = shared.value(c.value.toInt());
        } else if (r.name() == QLatin1String("t") && !ref.isEmpty()) {
            cells[ref].value = r.readElementText();
        }
    }
    return cells;
}

} // namespace tiv::excel::test
