#pragma once

// The machine form FrmApparecchi: the record-editor form over the table Apparecchi, one machine at a time,
// with its names and codes, its collection type and category, its place in the collection order, its
// working percentages, its last meters and its hopper levels and loads.

#include "toolkit/recordform/formrecord.h"

class QComboBox;
class QLineEdit;

namespace tiv::toolkit::apparecchi {

class FrmApparecchi : public recordform::FormRecord {
    Q_OBJECT

public:
    explicit FrmApparecchi(ValoriEstensione& valori, QWidget* parent = nullptr);

protected:
    void caricaCombo() override;
    QWidget* primoControllo() override;

private:
    QLineEdit* txtNomeScheda_ = nullptr;
    QComboBox* CmiTipologiaIncasso_ = nullptr;
    QComboBox* cmbCategoria_ = nullptr;
};

// A new machine form, loaded (the library's registry menu opens it this way).
QWidget* apriFrmApparecchi(ValoriEstensione& valori);

} // namespace tiv::toolkit::apparecchi
