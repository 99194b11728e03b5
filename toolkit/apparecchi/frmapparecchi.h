#pragma once

// The machine form FrmApparecchi: the record-editor form over the table Apparecchi, one machine at a time,
// with its names and codes, its collection type and category, its place in the collection order, its
// working percentages, its last meters and its hopper levels and loads. The hall registry's form also keeps
// the machine category and lists the machines in collection order; the maintenance library's has no
// category field and lists them in the order the database returns them.

#include "toolkit/recordform/formrecord.h"

class QComboBox;
class QLineEdit;

namespace tiv::toolkit::apparecchi {

// Which library's form: the two differ only in the category field and the order of all rows.
enum class VarianteApparecchi { Registro, Manutenzione };

class FrmApparecchi : public recordform::FormRecord {
    Q_OBJECT

public:
    explicit FrmApparecchi(ValoriEstensione& valori,
                           VarianteApparecchi variante = VarianteApparecchi::Registro,
                           QWidget* parent = nullptr);

protected:
    void caricaCombo() override;
    QWidget* primoControllo() override;

private:
    QLineEdit* txtNomeScheda_ = nullptr;
    QComboBox* CmiTipologiaIncasso_ = nullptr;
    QComboBox* cmbCategoria_ = nullptr;
};

// A new machine form, loaded (the libraries' menus open it this way).
QWidget* apriFrmApparecchi(ValoriEstensione& valori);
QWidget* apriFrmApparecchiManutenzione(ValoriEstensione& valori);

} // namespace tiv::toolkit::apparecchi
