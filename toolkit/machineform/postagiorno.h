#pragma once

// The posting of one save of a per-machine form, without widgets, in one registration. Under the
// registration lock the machine's day figure (its rows under every header of the code on the date) is read
// again and must still be the one the form loaded; the open header of the code and date is found or added
// (a closed header is never touched), the log row written before the machine row, the machine's row under
// the open header given the typed day figure less what the date's closed headers hold for it, the header's
// day total set to its own rows' sum and its lines rewritten with that sum. The advances, refills and
// hopper levels differ only in the values of Regole.

#include "appobject/applicazione.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/machineform/voce.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tiv::apparecchigiorno {

// One double-entry line of the header: its text, the role column of the account association that gives its
// account, and the side that carries the header's total (the other side holds 0).
struct Linea {
    QString descrizione;
    QString ruolo;
    bool dare = false;
};

struct Regole {
    QString libreria;            // titles the messages
    QString causale;             // "ACC", "REF", "HOP"
    QString colonna;             // the amount column of NoteIncassi: "Acconti"
    bool conOrario = false;      // every iddata with the time of day (otherwise the date alone)
    QString inserimento;         // the log's operazione for a machine without a row on the date
    QString modifica;            // and for one with a row
    giornale::Valori valoriRiga; // further columns of the machine row
    // The header's lines after every save; empty: its lines are deleted and none written, and the save needs
    // no account association.
    QList<Linea> linee;
};

class PostaGiorno {
public:
    PostaGiorno(app::ApplicazioneInterface& app, Regole regole)
        : app_(app)
        , regole_(std::move(regole)) {}

    EsitoSalva SalvaRegistrazione(const Voce& voce);

private:
    app::ApplicazioneInterface& app_;
    Regole regole_;
};

// The machine's day figure: the sum of the amount column over its rows under every header of the code on the
// date (only the closed ones with `soloChiuse`), as "Figura".
QString queryFiguraGiorno(const Regole& regole, QDate data, qint64 idScheda, bool soloChiuse = false);

} // namespace tiv::apparecchigiorno
