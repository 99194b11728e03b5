#pragma once

// The master data that the synchronisation brings down from the head office: the query of each kind and
// the apply of the downloaded rows to the company database. Nothing here shows a window; the progress goes
// to callbacks and a failure reaches the caller as tiv::Error.

#include "appobject/applicazione.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace tiv::data {
class Recordset;
}

namespace tiv::clientsala {

// The kinds, in the order of the run's steps.
inline const QStringList TipiScarico{QStringLiteral("Apparecchi"),  QStringLiteral("Locale"),
                                     QStringLiteral("Categorie"),   QStringLiteral("Concessionari"),
                                     QStringLiteral("Percentuali"), QStringLiteral("Password"),
                                     QStringLiteral("PianoConti")};

// The 52 columns of the account association row, in the order the download selects them.
const QStringList& colonneAssociazioneConti();

// A text literal: between apostrophes, each apostrophe doubled.
QString letterale(const QString& testo);

// The query that downloads the kind (case ignored) for the hall `codicesala`; empty for any other kind.
QString queryScarico(const QString& tipo, const QString& codicesala);

// Progress of an apply: the maximum of the bar (the rows plus 1), then the counter at each row.
struct Avanzamento {
    std::function<void(int massimo)> massimo;
    std::function<void(int valore)> valore;
};

// Brings the company database in line with the rows downloaded for the kind (case ignored; any other kind
// applies nothing). An empty download changes nothing. The kind is applied whole, in one transaction on
// the company connection that takes the registration lock first, or not at all: a failure rolls it back
// and is raised. `scaricato` is closed at the end, whatever happened.
void ElaboraRisposta(app::ApplicazioneInterface& app, const QString& tipo,
                     const std::shared_ptr<data::Recordset>& scaricato, const Avanzamento& avanzamento = {});

} // namespace tiv::clientsala
