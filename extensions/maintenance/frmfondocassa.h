#pragma once

// The cash fund records FrmFondoCassa: the record-editor form over FondoCassa, one change of the standard
// cash fund at a time (the date from which it holds, the amount, the cash desk's name), saved and shown by
// the template's zone-style binding. The cash day takes the row with the latest date as its standard fund.

#include "toolkit/recordform/formrecord.h"

class QLineEdit;

namespace tiv::manutenzione {

class FrmFondoCassa : public toolkit::recordform::FormRecord {
    Q_OBJECT

public:
    explicit FrmFondoCassa(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

    // The template's new row, then today's date in the date box and the focus on the amount.
    void NuovoRecord() override;

protected:
    QWidget* primoControllo() override;
    // The date box runs the library's date routine when it loses the focus to another control.
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QLineEdit* txtDataVariazione_ = nullptr;
    QLineEdit* txtFondoCassa_ = nullptr;
    bool controllo_ = false;
};

// A new cash fund form, loaded.
QWidget* apriFrmFondoCassa(toolkit::ValoriEstensione& valori);

} // namespace tiv::manutenzione
