#pragma once

// The report template: a UTF-8 JSON file that says what a report prints and where. The whole format:
//
//   {
//     "format": "tivorex-report",            required, exactly this text
//     "version": 1,                          required; a newer version is refused
//     "title": "Chiusure",                   default title (the report object's title replaces it)
//     "page": {"size": "A4",                 A3, A4, A5, Letter or Legal (default A4)
//              "orientation": "portrait",    or "landscape"
//              "margins": [10, 10, 10, 10]}, left, top, right, bottom in mm (default 10 each)
//     "font": {"family": "DejaVu Sans", "size": 9},   base font of every text item
//     "queries": {"Righe": "SELECT * FROM Chiusure ORDER BY Giorno",
//                 "Parametri": "SELECT * FROM Parametri"},   Access notation, run on the work database
//     "detailQuery": "Righe",                the query whose rows drive the detail band
//     "groups": [{"by": ["Giorno"], "header": BAND, "footer": BAND}],   outermost first
//     "reportHeader": BAND, "pageHeader": BAND, "detail": BAND,
//     "pageFooter": BAND, "reportFooter": BAND                          every band optional
//   }
//
//   BAND = {"height": 8, "items": [ITEM, ...]}          height in mm
//   ITEM = {"type": "...", "x": 0, "y": 0, "w": 40, "h": 5, ...}    placed in mm inside the band
//     "text"    "text": "Totale"
//     "field"   "field": "Importo" (a column of the detail query) or "Parametri.Descr1" (a column of the
//               first row of another query); "format" (below); "caption": "Importo" gives a detail field
//               its column heading in the table exports; "captionField": "Giorni.g1" takes that heading
//               from a column of the first row of another query (the caption when it is empty), so that
//               a heading the print reads from the data is the same in the exports
//     "sum"     "field": the column summed; "over": "group" (the band's group, the innermost one outside
//               group bands) or "report"; "format" as for a field. Sums are exact: amounts and whole
//               numbers add in the four-decimal money form. Aggregates belong in footers: in a footer they
//               cover the whole group, elsewhere the rows laid out so far.
//     "count"   rows counted, "over" as for a sum
//     "special" "value": "title", "author", "page", "pages" (the page count) or "printDate"
//     "line"    from (x, y) to (x + w, y + h); "width" in mm (default 0.2)
//     "box"     the rectangle; "width" as for a line
//   Text items (all but line and box) take "align": "left" | "center" | "right", "bold", "italic",
//   "size" (points; default the base font's) and "wrap" (break long texts into lines inside the item).
//   Formats: "date" dd/MM/yyyy, "datetime" dd/MM/yyyy HH:mm:ss, "time" HH:mm:ss, "money" two decimals
//   with the decimal comma, "number" the general form (decimal comma, no trailing zeros), "integer" a
//   whole number, "yesno" "Sì"/"No" (Null counts as no), "text" (the default).

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace tiv::report {

enum class ItemType { Text, Field, Sum, Count, Special, Line, Box };
enum class Format { Text, Date, DateTime, Time, Money, Number, Integer, YesNo };
enum class Special { None, Title, Author, Page, Pages, PrintDate };
enum class Scope { Group, Report };

struct Item {
    ItemType type = ItemType::Text;
    QRectF rect; // mm, inside the band
    QString text;
    QString field;   // the column, as written ("Importo" or "Parametri.Descr1")
    QString query;   // the other query a field reads its first row from; empty for the detail query
    QString column;  // the column name without the query
    QString caption; // column heading of a detail field in the table exports
    // The query and column whose first row gives that heading ("captionField"); empty for none.
    QString captionQuery;
    QString captionColumn;
    Format format = Format::Text;
    Special special = Special::None;
    Scope scope = Scope::Group;
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false;
    bool italic = false;
    double size = 0; // points; 0 = the base font's
    bool wrap = false;
    double lineWidth = 0.2; // mm
};

struct Band {
    double height = 0; // mm; a band of height 0 (or absent) prints nothing
    std::vector<Item> items;
    bool present() const { return height > 0 || !items.empty(); }
};

struct Group {
    QStringList by;
    Band header;
    Band footer;
};

struct Template {
    static constexpr const char* FormatName = "tivorex-report";
    static constexpr int Version = 1;

    QString title;
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double margins[4] = {10, 10, 10, 10}; // left, top, right, bottom (mm)
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    std::vector<std::pair<QString, QString>> queries; // name, SQL, in file order
    QString detailQuery;
    std::vector<Group> groups;
    Band reportHeader, pageHeader, detail, pageFooter, reportFooter;

    // The page size in mm, oriented.
    QSizeF pageSizeMm() const;
    QString querySql(const QString& name) const; // "" when there is no such query
};

// Error number of a file that is not a template of ours (made by another program, damaged, newer).
constexpr int ErrNotATemplate = 32100;

// Reads a template from the file's bytes; `path` names the file in the error. Raises tiv::Error
// ErrNotATemplate with an Italian description naming the file.
Template parseTemplate(const QByteArray& bytes, const QString& path);

} // namespace tiv::report
