#pragma once

// The hopper-level form FrmHopper "..:: Gestione Hopper ::..": the per-machine daily entry form with the
// hopper levels' texts, amount column, settings and consecutive mode, posting through PostaHopper.

#include "toolkit/machineform/formperapparecchio.h"

namespace tiv::hopper {

// The hopper levels' values of the per-machine form.
apparecchigiorno::Variante varianteHopper();

class FrmHopper : public apparecchigiorno::FormPerApparecchio {
    Q_OBJECT

public:
    explicit FrmHopper(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

protected:
    apparecchigiorno::EsitoSalva salvaRegistrazione(const apparecchigiorno::Voce& voce) override;
};

} // namespace tiv::hopper
