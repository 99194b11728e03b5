#pragma once

// The stock side of a van movement: one article of the warehouse (a machine board, a cabinet, a hand-held
// terminal, or a finished product with the board and cabinet it is built from) placed at a venue, returned
// to a warehouse or marked sold, by its row in the article's stock table. No widgets.

#include "appobject/applicazione.h"

#include <QVariant>

namespace tiv::collector {

// Article kinds (`TipoArticolo`) and movements (`TipoMovimento`) as the callers pass them.
inline constexpr int ArticoloScheda = 1;         // Apparecchi, by idscheda
inline constexpr int ArticoloMobile = 2;         // magMobili, by id
inline constexpr int ArticoloPda = 3;            // magPda, by id; its venue column is CodiceLocale
inline constexpr int ArticoloProdottoFinito = 4; // MagProdottoFinito, by id, then its parts
inline constexpr int MovimentoInstallazione = 0; // at the venue CodLocale, in no warehouse
inline constexpr int MovimentoVendita = 2;       // sold; nothing else changes

// Moves the article `CodiceArticolo` of kind `TipoArticolo`: placed at the venue `CodLocale` (movement 0),
// sold (2), or, for any other movement or a Null one, taken from its venue back to the warehouse
// `CodMagazzino` (its warehouse kept when that is empty). A finished product is saved first, then each of its
// parts of the bill (a board, a cabinet) in the order the bill reads, a part whose row is missing skipped.
// Kinds and movements are compared as numbers; a kind other than 1 to 4, a Null one or an article that is
// not there moves nothing. Runs inside the caller's transaction (it begins none); a query or save that
// fails raises tiv::Error, and the caller rolls its record back.
// The recordset of a query on the company, or tiv::Error naming the query when it cannot be opened.
app::RecordsetPtr apriOSolleva(app::ApplicazioneInterface& app, const QString& query);

void SpostaArticolo(app::ApplicazioneInterface& app, const QVariant& TipoArticolo,
                    const QVariant& CodiceArticolo, const QVariant& CodLocale, const QVariant& CodMagazzino,
                    const QVariant& TipoMovimento);

} // namespace tiv::collector
