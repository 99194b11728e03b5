// Printing the grid: the page heading, the column headings on every page, the rows (as the exports take
// them) at the columns' widths, scaled down together when they are wider than the page, and the page footing
// in the page-text notation. The print preview shows the same pages.

#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tiv::ui {

namespace {

constexpr int PrinterError = 482; // the printer refused the job

// The page-text notation: "\t" (or a tab) moves what follows to the middle of the line, a second one to its
// right end; "\p" is the page number.
void drawPageText(QPainter& p, const QRectF& line, const QString& text, int page) {
    // The written forms "\t" and "\p" are turned into a real tab and the page number before the
    // split. On page 3, "Righe\tElenco\t\p" gives "Righe" at the left, "Elenco" in the middle and
    // "3" at the right.
    QString t = text;
    t.replace(QLatin1String("\\t"), QLatin1String("\t"));
    t.replace(QLatin1String("\\p"), QString::number(page));
    const QStringList parts = t.split(QLatin1Char('\t'));
    const Qt::Alignment at[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // A third tab would make a fourth part, which has no place on the line and is not drawn.
    for (int i = 0; i < parts.size() && i < 3; ++i)
        p.drawText(line, int(at[i] | Qt::AlignVCenter), parts[i]);
}

} // namespace

// Draws the whole grid in one print job and returns the number of pages. A printer that cannot be
// started, or that refuses a further page, raises an Error instead.
int DataGrid::print(QPrinter& printer) const {
    QPainter p;
    if (!p.begin(&printer))
        throw Error(PrinterError, QStringLiteral("Impossibile stampare la griglia sulla stampante %1")
                                      .arg(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                              : printer.outputFileName()));
    // The painter's origin is the corner of the printable area, so only the size of the page
    // rectangle is kept.
    const QRectF area(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    const double res = printer.resolution();
    const std::vector<const GridColumn*> cols = shownColumns();
    const int rows = rs_ ? int(rs_->RecordCount()) : 0;

    // Column widths at their twips, scaled down together to the page's width when wider.
    std::vector<double> widths;
    double total = 0;
    for (const GridColumn* c : cols) {
        // There are 1440 twips to the inch: a width of 2880 at 600 dots per inch becomes 1200
        // device pixels. The minimum of 1 keeps a zero-width column from giving an empty
        // rectangle.
        widths.push_back(std::max(1.0, c->width() * res / 1440.0));
        total += widths.back();
    }
    // One factor for all columns keeps their proportions: a total of 6000 on a page 4800 wide
    // multiplies each width by 0.8. Narrower grids are not stretched.
    if (total > area.width())
        for (double& w : widths)
            w *= area.width() / total;

    QFont body = font();
    QFont bold = body;
    bold.setBold(true);
    // The metrics are taken for the printer, so the heights are in the same device pixels as the
    // page area.
    const double rowH = QFontMetricsF(body, &printer).height() * 1.4;
    const double headerH =
        pageHeader_.isEmpty() ? 0 : QFontMetricsF(pageHeaderFont_, &printer).height() * 1.6;
    const double footerH = pageFooter_.isEmpty() ? 0 : rowH * 1.2;
    // The extra rowH taken off is the line of column headings. With a height of 1000, no page
    // heading, a footing of 60 and rows of 50, 890 / 50 leaves 17 rows. The minimum of 1 avoids a
    // division by zero below.
    const int perPage = std::max(1, int((area.height() - headerH - footerH - rowH) / rowH));
    // Rounds up: 40 rows at 17 a page give 56 / 17, so 3 pages. No rows still give one page with
    // the headings.
    const int pages = std::max(1, (rows + perPage - 1) / perPage);
    const double pad = res / 30.0;

    // Draws the frame of each cell first and then hands its rectangle to the callback, using
    // whatever pen and font the painter has at that moment.
    auto drawRow = [&](double y, const std::function<void(std::size_t, const QRectF&)>& cell) {
        double x = 0;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            const QRectF r(x, y, widths[i], rowH);
            p.drawRect(r);
            cell(i, r);
            x += widths[i];
        }
    };

    for (int page = 1; page <= pages; ++page) {
        // The painter starts on the first page, so a new one is asked for only from the second on.
        if (page > 1 && !printer.newPage())
            throw Error(PrinterError, QStringLiteral("Impossibile aggiungere la pagina %1").arg(page));
        double y = 0;
        if (!pageHeader_.isEmpty()) {
            p.setFont(pageHeaderFont_);
            drawPageText(p, QRectF(0, 0, area.width(), headerH), pageHeader_, page);
            y += headerH;
        }
        p.setFont(bold);
        p.setPen(QPen(Qt::black, res / 200.0));
        drawRow(y, [&](std::size_t i, const QRectF& r) {
            // The grey fill is drawn after the frame, so it stays one unit inside it to leave the
            // lines visible.
            p.fillRect(r.adjusted(1, 1, -1, -1), QColor(225, 225, 225));
            p.drawText(r.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetricsF(bold, &printer)
                           .elidedText(cols[i]->caption(), Qt::ElideRight, r.width() - 2 * pad));
        });
        y += rowH;
        p.setFont(body);
        const QFontMetricsF fm(body, &printer);
        // Page 3 at 17 rows a page begins at position 34 and stops at 40 when there are 40 rows.
        const int last = std::min(rows, page * perPage);
        for (int pos = (page - 1) * perPage; pos < last; ++pos, y += rowH)
            drawRow(y, [&](std::size_t i, const QRectF& r) {
                const GridColumn& c = *cols[i];
                if (c.presentation() == GridColumn::PresentationCheckBox) {
                    const double side = rowH * 0.55;
                    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
                    p.drawRect(box);
                    // A column without a matching field keeps its empty box.
                    if (rs_ && c.fieldIndex() >= 0 && sys::truth(rs_->valueAt(pos, c.fieldIndex()))) {
                        const QPointF a(box.left() + side * 0.2, box.top() + side * 0.5);
                        const QPointF b(box.left() + side * 0.42, box.bottom() - side * 0.2);
                        const QPointF e(box.right() - side * 0.15, box.top() + side * 0.2);
                        p.drawLine(a, b);
                        p.drawLine(b, e);
                    }
                    return;
                }
                p.drawText(r.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           fm.elidedText(exportText(pos, c), Qt::ElideRight, r.width() - 2 * pad));
            });
        if (!pageFooter_.isEmpty())
            drawPageText(p, QRectF(0, area.height() - footerH, area.width(), footerH), pageFooter_, page);
    }
    p.end();
    return pages;
}

void DataGrid::PrintPreview() {
    QPrintPreviewDialog preview(this);
    preview.setObjectName(QStringLiteral("PrintPreview"));
    preview.setWindowModality(Qt::ApplicationModal);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
        // The error is shown here because an exception must not travel out through Qt's signal
        // delivery.
        try {
            print(*printer);
        } catch (const Error& e) {
            msgBox(e.description(), Critical);
        }
    });
    preview.exec();
}

} // namespace tiv::ui
