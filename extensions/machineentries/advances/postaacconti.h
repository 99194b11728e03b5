#pragma once

// The advance posting of a save: the per-machine posting with the ACC header, the Acconti column and the two
// lines on the hall cash (debit) and advances (credit) accounts; every iddata holds the date alone.

#include "appobject/applicazione.h"
#include "toolkit/machineform/postagiorno.h"

namespace tiv::acconti {

inline const QString Libreria = QStringLiteral("TivAcconti");

apparecchigiorno::Regole regoleAcconti();

class PostaAcconti {
public:
    explicit PostaAcconti(app::ApplicazioneInterface& app)
        : posta_(app, regoleAcconti()) {}

    apparecchigiorno::EsitoSalva SalvaRegistrazione(const apparecchigiorno::Voce& voce) {
        return posta_.SalvaRegistrazione(voce);
    }

private:
    apparecchigiorno::PostaGiorno posta_;
};

} // namespace tiv::acconti
