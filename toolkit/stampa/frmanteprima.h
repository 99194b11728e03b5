#pragma once

// The report preview window of an extension library: the report engine's viewer Report1 filling the
// window, printing from the viewer's own commands, and the close timer of the library's windows.

#include <QDialog>
#include <memory>

namespace tiv::report {
class Report;
class ReportPreview;
} // namespace tiv::report

namespace tiv::toolkit {

struct ValoriEstensione;
class TimerChiusura;

class FrmAnteprima : public QDialog {
    Q_OBJECT

public:
    // Caption, size in twips.
    static constexpr int Larghezza = 10800;
    static constexpr int Altezza = 6735;

    // The library's one preview window, made when first asked for; closing it unloads it (the next call
    // makes a new one).
    static FrmAnteprima* istanza(ValoriEstensione& valori);

    explicit FrmAnteprima(ValoriEstensione& valori, QWidget* parent = nullptr);
    ~FrmAnteprima() override;

    // Gives the report the application object's User as its author, makes it the viewer's source and shows
    // it. The caller then shows the window modally (exec()).
    void AnteprimaReport(std::shared_ptr<report::Report> report);

    report::ReportPreview* Report1() const { return report1_; }
    TimerChiusura* Timer1() const { return timer1_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ValoriEstensione& valori_;
    report::ReportPreview* report1_;
    TimerChiusura* timer1_;
};

} // namespace tiv::toolkit
