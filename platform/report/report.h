#pragma once

// The report engine: a template (template.h) opened from its file, run on the work database it is given,
// laid out once into pages and then painted on a PDF, a printer or the preview, or written as a table to a
// spreadsheet or a word-processor document. No system logic: what the report prints is the template's.

#include "platform/report/template.h"
#include "platform/sys/error.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace tiv::data {
class Connection;
}

namespace tiv::report {

// Error number of a missing file.
constexpr int ErrFileNotFound = 53;
// Error number of an output that cannot be written.
constexpr int ErrFileAccess = err::FileAccess;

// One item placed on a page, in mm from the page's top-left corner. A special value (title, author, page
// number, page count, print date) is filled in when the page is painted.
struct PageItem {
    ItemType type = ItemType::Text; // Text for every text item, Line or Box
    QRectF rect;
    QString text;
    Special special = Special::None;
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false;
    bool italic = false;
    double size = 0; // points
    bool wrap = false;
    double lineWidth = 0.2;
};

struct Page {
    std::vector<PageItem> items;
};

// The laid-out report: every page, with what its special values need.
struct Document {
    QSizeF pageSizeMm;
    QString fontFamily;
    std::vector<Page> pages;
    QDateTime printed;

    // Paints page `index` (0-based) on a painter whose device has `dotsPerMm` dots per mm.
    void paint(QPainter& painter, int index, double dotsPerMm, const QString& title,
               const QString& author) const;
};

// The table the spreadsheet and word-processor exports write.
struct TableCell {
    QVariant value; // Null for an empty cell
    Format format = Format::Text;
};
struct Table {
    QStringList headerTexts;                  // the report header's texts, in reading order
    QStringList captions;                     // the detail fields' captions, left to right
    std::vector<std::vector<TableCell>> rows; // detail records, then group and report footers in place
};

class Report {
public:
    // The report of a template file. A missing file raises ErrFileNotFound ("Impossibile trovare il
    // file" and the path); a file that is not one of our templates raises ErrNotATemplate.
    static std::unique_ptr<Report> open(const QString& path);
    ~Report();

    const QString& path() const { return path_; }
    const Template& layout() const { return template_; }

    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    QString author() const { return author_; }
    void setAuthor(const QString& author) { author_ = author; }

    // The work database: a file path (an SQLite file) or a connection string, opened when the report runs;
    // or an open connection. Either drops what an earlier run laid out.
    void setDatabase(const QString& pathOrConnectionString);
    void setConnection(std::shared_ptr<data::Connection> connection);

    // Runs the queries and lays out the pages (once; again after a new database). A query the database
    // refuses raises tiv::Error with the database's text.
    const Document& document();
    const Table& table();
    int pageCount() { return int(document().pages.size()); }

    // Outputs. Each writes the whole file at `path` through a temporary file beside it and raises tiv::Error
    // when it cannot; nothing is left at `path` after a failure.
    void exportPdf(const QString& path);
    void exportXlsx(const QString& path);
    void exportOdt(const QString& path);
    // Paints every page on the printer as it is set up.
    void print(QPrinter& printer);
    // Asks for the printer with the print dialog and prints; false when the operator cancels.
    bool printWithDialog(QWidget* parent);

private:
    Report() = default;
    void run();

    QString path_;
    Template template_;
    QString title_;
    QString author_;
    QString database_;
    std::shared_ptr<data::Connection> connection_;
    std::unique_ptr<Document> document_;
    std::unique_ptr<Table> table_;
};

// A value as a text item shows it in the given format.
QString formatValue(const QVariant& value, Format format);

} // namespace tiv::report
