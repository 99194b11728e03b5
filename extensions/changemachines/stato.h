#pragma once

// The values of the change-machine library that its windows share, once per loaded library: the operation
// mode the menu's buttons write, the machine the balances window hands to the movement list, and the
// account associations the wizards read.

#include "toolkit/journal/giornale.h"

#include <QString>

#include <optional>

namespace tiv::cambiamonete {

struct Stato {
    // "APERTURA", "VARIAZIONE", "CHIUSURA", "SCARICO" or "SALDO"; empty until the first mode button.
    QString TipoOperazione;
    // The touched machine button's tag ("0" for an empty button) and its whole caption.
    QString ApparecchioScelto = QStringLiteral("0");
    QString DescrizioneApparecchio;
    // The first row of TabAssociazioneConti as the last wizard's load read it (RsConti): its postings take
    // the account roles from here. Nothing when the table could not be read.
    std::optional<giornale::AssociazioneConti> RsConti;
};

Stato& stato();

} // namespace tiv::cambiamonete
