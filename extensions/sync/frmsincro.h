#pragma once

// The synchronisation window FrmSincro: one life of it is one run with the head office, one step per tick
// of its timer. Seven steps download one kind of master data each and apply it, two request nothing and
// the tenth sends the journal up, closes the window and sends the meter readings. A step that fails is shown
// as such, the run goes on, and the run's end lists the failed steps in one box.

#include "toolkit/extension/configura.h"

#include <QStringList>
#include <QWidget>

#include <memory>

class QLabel;
class QProgressBar;
class QTimer;

namespace tiv::data {
class Recordset;
}

namespace tiv::clientsala {

class FrmSincro : public QWidget {
    Q_OBJECT

public:
    explicit FrmSincro(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // The step counter: 0 when loaded, raised at the start of each tick's work.
    int passo() const { return passo_; }

    QLabel* Image1 = nullptr;
    QLabel* Lab1 = nullptr;
    QLabel* Lab2 = nullptr;
    QLabel* Stato1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* Bar2 = nullptr;
    QProgressBar* Barra3 = nullptr;
    QProgressBar* Bar1 = nullptr;
    QTimer* Timer1 = nullptr;

public slots:
    // One step of the run.
    void Timer1_Timer();

protected:
    void showEvent(QShowEvent* event) override;
    // Ends the run; the failed steps, if any, in one box.
    void closeEvent(QCloseEvent* event) override;

private:
    // Socket mode: the step's query through the socket client, its answer read as the step's rows; nullptr
    // and `errore` when there is none (no query, the client failed, an answer that does not read).
    std::shared_ptr<data::Recordset> scaricaDallaSede(data::Recordset& impostazioni, QString& errore);

    toolkit::ValoriEstensione& valori_;
    int passo_ = 0;
    bool centrata_ = false;
    // "fetching text - description" of each failed step.
    QStringList errori_;
};

// The step's query: the text the current step sends to the head office, empty for the steps that download
// nothing.
QString& querySincro();

// Start for "SINCRO": the confirmation, then the library's one FrmSincro closed and made anew; nullptr on
// any answer but Yes.
QWidget* apriFrmSincro(toolkit::ValoriEstensione& valori);

} // namespace tiv::clientsala
