#pragma once

// The meter record form FrmContatori: the record-editor form over the readings of Contatori, newest first,
// in three tabs, with a filter bar that narrows the readings to one machine code and a date range, the venue
// chosen through the look-up box txeCodLocale, and the date boxes normalised when they lose the focus.

#include "toolkit/recordform/formrecord.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tiv::contatori {

class FrmContatori : public toolkit::recordform::FormRecord {
    Q_OBJECT

public:
    explicit FrmContatori(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // Opens the form: the first tab, the filter dates, the look-up boxes, then the template's load.
    void Carica();

    // Always true: any reading may be deleted.
    bool VerificaEliminabilita() override { return true; }
    // Gives the application object to every control whose name begins with "txe".
    void InizializzaTxe();
    // Replaces the readings by those of the filter bar's machine code and dates; a box without a date is
    // refused with a message and nothing changes.
    void FiltraContatori();
    // Shows or hides the filter bar, as its toolbar button does.
    void BarraBase2_Click();

    ui::ToolBar* BarraBase2 = nullptr;
    QWidget* PicFiltro = nullptr;
    QLineEdit* tttCodiceAAMS = nullptr;
    QLineEdit* tttDallaData = nullptr;
    QLineEdit* tttAllaData = nullptr;
    QPushButton* CmdChiudi = nullptr;

protected:
    void caricaCombo() override;
    QWidget* primoControllo() override;
    bool azzeraFiltroRicerca() const override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QWidget* creaCampi(QWidget* pagina, int scheda);

    QLineEdit* txtCodiceAAMS_ = nullptr;
    QComboBox* cmbcodCausale_ = nullptr;
    QComboBox* CmbTipoContatore_ = nullptr;
    QList<QLineEdit*> caselleData_;
    // A filter is running: the focus leaving a box while its message shows starts no second one.
    bool filtroInCorso_ = false;
};

// The library's one record form: made and loaded on first use, shown and brought forward, as a window of
// `menu`.
QWidget* mostraFrmContatori(toolkit::ValoriEstensione& valori, QWidget* menu);
// Asks the open record form to close (its close question included); false when it stays open. A form that
// stays open outlives `menu` as a window of its own.
bool chiudiFrmContatori(QWidget* menu);

} // namespace tiv::contatori
