#pragma once

// The writers of the archive files that come from the company's rows. Each writes its file anew (empty when
// its query has no row), updates the export window's display and returns the records written; a database
// or file error throws tiv::Error.

#include "collector/archives/archivi.h"

#include <QString>

namespace tiv::collector {

// The export's options, as the options dialog stores them ("Tivora III", section "Esporta").
struct OpzioniEsporta {
    QString locali = QStringLiteral("Nome");
    QString apparecchi = QStringLiteral("Incasso");
    QString attrezzatura = QStringLiteral("Si");

    static OpzioniEsporta lette();
    // The venues named by their sign rather than their nickname.
    bool perInsegna() const;
};

// Locali.dxx, every venue by city, and LoCitta.dxx, each city once, in one pass; the records of Locali.dxx.
int scriviLocali(Esportazione& e, const OpzioniEsporta& opzioni);
// LocNome.dxx: the venues not suspended, by the name the option chooses.
int scriviLocNome(Esportazione& e, const OpzioniEsporta& opzioni);

} // namespace tiv::collector
