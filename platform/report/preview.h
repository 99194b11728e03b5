#pragma once

// The report viewer: the laid-out pages of a report shown one at a time, with page navigation, zoom and
// printing. It paints the same pages as the PDF and the printer.

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace tiv::report {

class Report;

class ReportPreview : public QWidget {
    Q_OBJECT

public:
    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    // The report shown; it stays the viewer's source until another one is given.
    void setReport(std::shared_ptr<Report> report);
    std::shared_ptr<Report> report() const { return report_; }
    // Lays the report out (errors reach the caller) and shows its first page.
    void showReport();

    int page() const { return page_; } // 0-based
    int pageCount() const;
    void setPage(int page);
    int zoom() const { return zoom_; } // percent
    void setZoom(int percent);
    // Prints through the print dialog; false when cancelled.
    bool printReport();

private:
    void render();

    std::shared_ptr<Report> report_;
    int page_ = 0;
    int zoom_ = 100;
    QToolButton* first_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* last_;
    QToolButton* print_;
    QLabel* pageLabel_;
    QComboBox* zoomBox_;
    QScrollArea* area_;
    QLabel* image_;
};

} // namespace tiv::report
