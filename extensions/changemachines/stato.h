#pragma once

// The values of the change-machine library that its windows share, once per loaded library: the operation
// mode the menu's buttons write, and the machine the balances window hands to the movement list.

#include <QString>

namespace tiv::cambiamonete {

struct Stato {
    // "APERTURA", "VARIAZIONE", "CHIUSURA", "SCARICO" or "SALDO"; empty until the first mode button.
    QString TipoOperazione;
    // The touched machine button's tag ("0" for an empty button) and its whole caption.
    QString ApparecchioScelto = QStringLiteral("0");
    QString DescrizioneApparecchio;
};

Stato& stato();

} // namespace tiv::cambiamonete
