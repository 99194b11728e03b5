#pragma once

// The advance posting of a save, without widgets, in one registration: under the registration lock the
// machine's day figure (its rows under every ACC header of the date) is read again and must still be the one
// the form loaded; the open ACC header of the date is found or added, the log row written, the machine's row
// under that header given the typed day figure less what the date's closed headers hold for it, the
// header's Acconto set to its own total and its two lines rewritten with that total. Closed headers, their
// rows and lines are never touched.

#include "appobject/applicazione.h"
#include "toolkit/machineform/voce.h"

#include <QDate>

namespace tiv::acconti {

inline const QString Libreria = QStringLiteral("TivAcconti");

class PostaAcconti {
public:
    explicit PostaAcconti(app::ApplicazioneInterface& app)
        : app_(app) {}

    apparecchigiorno::EsitoSalva SalvaRegistrazione(const apparecchigiorno::Voce& voce);

private:
    app::ApplicazioneInterface& app_;
};

// The machine's day figure: the sum of its Acconti under every ACC header of the date.
QString queryFiguraGiorno(QDate data, qint64 idScheda, bool soloChiuse = false);

} // namespace tiv::acconti
