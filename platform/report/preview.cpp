/*
 * Shows one page of a report as a bitmap in a scroll area and lets the user turn pages, zoom and
 * print. The buttons and the zoom box call the public setters, which clamp the new value, store it
 * and end in render(); that method sets the button states, the page label and the picture from
 * page_, zoom_ and the report. setReport() merely stores its argument, so the old picture stays
 * until a later call such as showReport() renders.
 */
#include "platform/report/preview.h"

#include "platform/report/report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tiv::report {

namespace {

constexpr int Zooms[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

QToolButton* button(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(tip);
    return b;
}

} // namespace

ReportPreview::ReportPreview(QWidget* parent)
    : QWidget(parent) {
    first_ = button(this, "first", QStringLiteral("|<"), QStringLiteral("Prima pagina"));
    previous_ = button(this, "previous", QStringLiteral("<"), QStringLiteral("Pagina precedente"));
    next_ = button(this, "next", QStringLiteral(">"), QStringLiteral("Pagina successiva"));
    last_ = button(this, "last", QStringLiteral(">|"), QStringLiteral("Ultima pagina"));
    print_ = button(this, "print", QStringLiteral("Stampa"), QStringLiteral("Stampa il report"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoom"));
    for (int z : Zooms)
        zoomBox_->addItem(QString::number(z) + QLatin1Char('%'), z);
    zoomBox_->setCurrentIndex(zoomBox_->findData(zoom_));
    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("pages"));
    area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    area_->setBackgroundRole(QPalette::Dark);
    // Made without a parent because setWidget() below hands it to the scroll area, which then owns
    // it.
    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("pageImage"));
    area_->setWidget(image_);

    auto* bar = new QHBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{first_, previous_, pageLabel_, next_, last_, zoomBox_, print_})
        bar->addWidget(w);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(area_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { setPage(0); });
    connect(previous_, &QToolButton::clicked, this, [this] { setPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { setPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { setPage(pageCount() - 1); });
    connect(print_, &QToolButton::clicked, this, [this] { printReport(); });
    // activated fires for a choice made by the user, not for setCurrentIndex(), so setZoom() can
    // move the box without being called again.
    connect(zoomBox_, &QComboBox::activated, this, [this](int i) { setZoom(zoomBox_->itemData(i).toInt()); });
    render();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(std::shared_ptr<Report> report) {
    report_ = std::move(report);
    page_ = 0;
}

void ReportPreview::showReport() {
    // Laying out first means that an error leaves page_ and the picture as they were.
    if (report_)
        report_->document();
    page_ = 0;
    render();
}

int ReportPreview::pageCount() const {
    return report_ ? report_->pageCount() : 0;
}

void ReportPreview::setPage(int page) {
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; std::max keeps it at 0.
    page_ = std::clamp(page, 0, std::max(pageCount() - 1, 0));
    render();
}

void ReportPreview::setZoom(int percent) {
    zoom_ = std::clamp(percent, 10, 800);
    // A zoom outside the list, such as 110, is still applied; findData() gives -1 and the box
    // keeps its entry.
    const int i = zoomBox_->findData(zoom_);
    if (i >= 0)
        zoomBox_->setCurrentIndex(i);
    render();
}

bool ReportPreview::printReport() {
    return report_ && report_->printWithDialog(this);
}

void ReportPreview::render() {
    const int pages = pageCount();
    first_->setEnabled(page_ > 0);
    previous_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < pages);
    last_->setEnabled(page_ + 1 < pages);
    print_->setEnabled(pages > 0);
    pageLabel_->setText(pages > 0 ? QStringLiteral("Pagina %1 di %2").arg(page_ + 1).arg(pages) : QString());
    if (pages == 0) {
        image_->setPixmap(QPixmap());
        image_->resize(0, 0);
        return;
    }
    const Document& doc = report_->document();
    // Pixels per millimetre, with 96 dots per inch as 100%: about 3.78, so a page 210 mm wide
    // becomes 794 pixels.
    const double dotsPerMm = 96.0 / 25.4 * zoom_ / 100.0;
    QImage img((doc.pageSizeMm * dotsPerMm).toSize(), QImage::Format_RGB32);
    // Font sizes are in points, which the painter converts with the image's resolution; without
    // these calls text would not grow with the zoom.
    img.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    img.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    img.fill(Qt::white);
    {
        QPainter p(&img);
        doc.paint(p, page_, dotsPerMm, report_->title(), report_->author());
    }
    image_->setPixmap(QPixmap::fromImage(img));
    // The scroll area does not resize its widget here, so the label must take the picture's size
    // itself.
    image_->resize(img.size());
}

} // namespace tiv::report
