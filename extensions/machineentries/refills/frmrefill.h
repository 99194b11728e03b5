#pragma once

// The refills form FrmRefill "..:: Gestione Refill ::..": the per-machine daily entry form with the refills'
// texts and amount column, without a consecutive mode, posting through PostaRefill.

#include "toolkit/machineform/formperapparecchio.h"

namespace tiv::refill {

// The refills' values of the per-machine form.
apparecchigiorno::Variante varianteRefill();

class FrmRefill : public apparecchigiorno::FormPerApparecchio {
    Q_OBJECT

public:
    explicit FrmRefill(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

protected:
    apparecchigiorno::EsitoSalva salvaRegistrazione(const apparecchigiorno::Voce& voce) override;
};

} // namespace tiv::refill
