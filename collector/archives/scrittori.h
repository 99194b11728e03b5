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
    // Equipment goes into PosGioco.dxx.
    bool conAttrezzatura() const;
};

// Locali.dxx, every venue by city, and LoCitta.dxx, each city once, in one pass; the records of Locali.dxx.
int scriviLocali(Esportazione& e, const OpzioniEsporta& opzioni);
// LocNome.dxx: the venues not suspended, by the name the option chooses.
int scriviLocNome(Esportazione& e, const OpzioniEsporta& opzioni);
// Giochi.dxx: the active machines by board number, with their concession and their money figure (a change
// machine's last drawer, any other machine's open advances less its open refills).
int scriviGiochi(Esportazione& e);
// LocDati.dxx: the venues not suspended by id, each from its first row joined with its concession and
// percentage rows.
int scriviLocDati(Esportazione& e);
// codici.dxx: the placed machines with a regulator's code, one record per row of their last collection.
int scriviCodici(Esportazione& e);
// ALTRIGio.dxx: the machines of the other collection types, placed or not, by board number.
int scriviAltriGiochi(Esportazione& e);
// NoteLoc.dxx: the notes of the venues not suspended, at most 449.
int scriviNoteLoc(Esportazione& e);
// PosGioco.dxx: the placed machines by venue and the order the option chooses, with their percentage.
int scriviPosGioco(Esportazione& e, const OpzioniEsporta& opzioni);
// Tasse.dxx: the first active tax row; written empty, with an entry in the error list, without one.
int scriviTasse(Esportazione& e);
// OPERAT.dxx: the terminal operators by ID.
int scriviOperatori(Esportazione& e);

} // namespace tiv::collector
