#pragma once

// The pre-closing's figures and its store. The figures count the open POS, REF, VER and CAM headers dated
// on or before the pre-closing date and the change-machine movements still pending (no CAM header took
// them, no pre-closing counted them) dated on or before it. The save writes the figures onto the open cash
// day and closes exactly what they counted, in one registration under the registration lock: it reads the
// day and the figures again first, and writes nothing when they are no longer the ones the operator saw.

#include "appobject/applicazione.h"
#include "platform/data/recordset.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tiv::conteggi {

// One counted row (a header or a movement) with what it adds to each figure.
struct Contato {
    qint64 id = 0;
    Money pos, refill, banca, cambiamonete;
    friend bool operator==(const Contato&, const Contato&) = default;
};

struct FigurePreChiusura {
    Money pos;          // VersamentoPos: Pos of the POS and REF headers
    Money refill;       // VersamentoRefill: RefillNoleggiatore of the POS and REF headers
    Money banca;        // VersamentoBanca: Pos of the VER headers
    Money cambiamonete; // VersamentoCambiamonete: cambiamonete of the CAM headers + the pending movements
    QList<Contato> teste;
    QList<Contato> movimenti;
    friend bool operator==(const FigurePreChiusura&, const FigurePreChiusura&) = default;
};

// The figures up to the day; nullopt when a statement failed (its message shown) or a sum went beyond the
// money type (thrown).
std::optional<FigurePreChiusura> leggiFigure(app::ApplicazioneInterface& app, QDate finoA);

// What the save writes on the cash day's row.
struct RigaPreChiusura {
    qint64 idGiorno = 0;
    QDate data;               // DataChiusura, the bound of the counted rows
    Money moneta;             // ChiusuraMoneteContate
    Money denaro;             // ChiusuraDenaroContato
    Money variazione;         // ChiusuraVariazione
    Money giustificato;       // ChiusuraGiustificato
    Money eccedenza;          // ChiusuraEccedenzaGiustificata
    QString nota;             // ChiusuraNotaGiustificativa, as typed
    FigurePreChiusura figure; // the figures the operator saw
};

enum class EsitoPreChiusura {
    Salvata,
    MancaApertura, // the day is no longer open: "Manca Apertura" shown
    GiaPresente,   // the day was pre-closed meanwhile: "Pre chiusura già presente!" shown
    Cambiata,      // the figures changed since they were read: nothing written, the new ones given back
    Fallita,       // a statement failed: rolled back, its error shown
};

struct EsitoSalvataggio {
    EsitoPreChiusura esito = EsitoPreChiusura::Fallita;
    FigurePreChiusura nuove; // the figures found, when they changed
};

// The day's fund, the one its opening stored: AperturaFondoCassa (the fund dialog's figure, or the fund in
// force at the opening when the dialog was not used). A row without it falls back on the fund in force that
// the opening stored beside it (FondoCassa), and a row without either on the FondoCassa record in force on
// the day's date (0 without one). The pre-closing's difference and the closing's notes into the vault both
// count it. A failing statement shows its message; the fund then counts 0.
Money fondoDelGiorno(app::ApplicazioneInterface& app, data::Recordset& giorno);

// The box of a load or a save that finds no open day, and of a day already pre-closed.
void mostraMancaApertura();
void mostraGiaPresente();

// Runs `statement` followed by " in (ids)" for the ids, a slice at a time (an engine's statement has a
// bounded length).
bool perId(app::ApplicazioneInterface& app, const QString& statement, const QList<qint64>& ids);

EsitoSalvataggio SalvaPreChiusura(app::ApplicazioneInterface& app, const RigaPreChiusura& riga);

} // namespace tiv::conteggi
