#pragma once

// The meter readings of table Contatori as every writer adds them: the pair of codes each kind of reading is
// stamped with, the columns its writer fills (the others stay Null and the table's defaults apply), the
// previous reading of a machine and the two payout percentages. No widgets: the maintenance withdrawal, the
// batch entry, the terminal import and the portal reader all write through it.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace tiv::toolkit::contatori {

// The kinds of reading, one per writer.
enum class Tipo {
    Terminale,       // periodic reading downloaded from a terminal
    Inserimento,     // periodic reading typed in the hall's batch entry
    Ritiro,          // reading at a machine's withdrawal in the hall
    InstallaFurgone, // reading at a machine's placing by the van
    RitiroFurgone,   // reading at a machine's withdrawal by the van
    Portale,         // reading taken from a concessionaire's portal
};

struct Causale {
    QString codCausale;
    QString tipoContatore;
};
// The `CodCausale` / `TipoContatore` pair of a kind.
Causale causaleDi(Tipo tipo);

// The columns the writer of a kind sets on a new row, as the table spells them.
QStringList colonneDi(Tipo tipo);

// What a writer knows of one reading; each kind takes only the values of its own columns.
struct Lettura {
    QString codiceAams;
    QDate dataContatore;
    QTime oraLettura;
    QString lettura; // the terminal's record from its nineteenth character on, trimmed
    Money in;
    Money out;
    bool senzaIn = false; // the reading has no IN meter: its column is left to the table's default
    bool senzaOut = false;
    QString codLocale;
    qint64 linkApparecchio = 0;
    qint64 linkScheda = 0;
    QString modello;
    QString denominazione;
    QString codConcessionario;
};

// The last reading added for a code, whatever its date and kind; a Null meter stays empty.
struct Precedente {
    qint64 id = 0;
    std::optional<Money> in;
    std::optional<Money> out;
};

// The payout percentages of a reading; empty where a divisor is 0 or a previous meter is Null.
struct Percentuali {
    std::optional<double> globale; // 100 x OUT / IN, unrounded
    std::optional<Money> parziale; // against the previous reading, rounded to 2 decimals half to even
};

// The row with the highest id among the code's readings, nullopt without one. A recordset that does not open
// (the application object has said why) gives nullopt too, with *aperto false.
std::optional<Precedente> LetturaPrecedente(app::ApplicazioneInterface& app, const QString& codiceAams,
                                            bool* aperto = nullptr);

// The two percentages of the meters IN and OUT, the partial one against the previous reading or, without one,
// against zero meters.
Percentuali CalcolaPercentuali(Money in, Money out, const std::optional<Precedente>& precedente);

// The empty recordset on which new readings are added ("where id=-1"); nullptr when it does not open.
app::RecordsetPtr ApriContatori(app::ApplicazioneInterface& app);

// Adds one reading of the kind to a recordset from ApriContatori: the kind's codes, the writer's columns, who
// wrote it and when. A portal reading looks up the previous reading of its code first for its percentages.
// A failed update raises the recordset's error.
void AggiungiLettura(data::Recordset& contatori, app::ApplicazioneInterface& app, Tipo tipo,
                     const Lettura& lettura);

} // namespace tiv::toolkit::contatori
