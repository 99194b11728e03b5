/*
 * Shows a finished report in one reusable dialog. A caller gets the window from istanza, hands it
 * a report through AnteprimaReport and then runs it. The viewer is a plain child without a layout,
 * so resizeEvent has to keep it as large as the window.
 */
#include "toolkit/stampa/frmanteprima.h"

#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "toolkit/extension/configura.h"
#include "toolkit/extension/finestre.h"

#include <QPointer>
#include <QResizeEvent>

namespace tiv::toolkit {

namespace {

// One setting of the viewer's place, its failure ignored by itself.
template <typename Impostazione> void ignorandoErrori(Impostazione&& imposta) {
    try {
        imposta();
    } catch (const std::exception&) {
    }
}

} // namespace

FrmAnteprima* FrmAnteprima::istanza(ValoriEstensione& valori) {
    // QPointer turns null when the window is deleted, which is what makes the next call build
    // another. While a window exists, valori is ignored and the existing window keeps its first
    // one.
    static QPointer<FrmAnteprima> finestra;
    if (!finestra) {
        finestra = new FrmAnteprima(valori);
        finestra->setAttribute(Qt::WA_DeleteOnClose);
    }
    return finestra;
}

FrmAnteprima::FrmAnteprima(ValoriEstensione& valori, QWidget* parent)
    : QDialog(parent)
    , valori_(valori) {
    setWindowTitle(QStringLiteral("Anteprima"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    resize(ui::pixels(Larghezza), ui::pixels(Altezza));
    // Made after resize() without harm to resizeEvent, which uses it: Qt holds back the resize
    // event of a hidden widget until it is shown.
    report1_ = new report::ReportPreview(this);
    report1_->setObjectName(QStringLiteral("Report1"));
    report1_->setGeometry(rect());
    timer1_ = new TimerChiusura(this, valori_.Applicazione.data(), [this] { valori_.InModifica = false; });
    timer1_->setObjectName(QStringLiteral("Timer1"));
    Centra(this);
}

FrmAnteprima::~FrmAnteprima() = default;

void FrmAnteprima::AnteprimaReport(std::shared_ptr<report::Report> report) {
    if (app::ApplicazioneInterface* app = valori_.app())
        report->setAuthor(app->User());
    // The author has to be set before this line, because the move leaves report empty.
    report1_->setReport(std::move(report));
    report1_->showReport();
}

void FrmAnteprima::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QSize interna = event->size();
    // Four separate steps, so that one refused setting does not stop the other three.
    ignorandoErrori([&] { report1_->move(report1_->x(), 0); });
    ignorandoErrori([&] { report1_->move(0, report1_->y()); });
    ignorandoErrori([&] { report1_->resize(std::max(interna.width(), 0), report1_->height()); });
    ignorandoErrori([&] { report1_->resize(report1_->width(), std::max(interna.height(), 0)); });
}

} // namespace tiv::toolkit
