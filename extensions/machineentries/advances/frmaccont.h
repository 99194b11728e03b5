#pragma once

// The advances form FrmAccont "..:: Gestione Acconti ::..": the per-machine daily entry form with the
// advances' texts, amount column, settings and consecutive mode, posting through PostaAcconti.

#include "toolkit/machineform/formperapparecchio.h"

namespace tiv::acconti {

// The advances' values of the per-machine form.
apparecchigiorno::Variante varianteAcconti();

class FrmAccont : public apparecchigiorno::FormPerApparecchio {
    Q_OBJECT

public:
    explicit FrmAccont(toolkit::ValoriEstensione& valori, QWidget* parent = nullptr);

protected:
    apparecchigiorno::EsitoSalva salvaRegistrazione(const apparecchigiorno::Voce& voce) override;
};

} // namespace tiv::acconti
