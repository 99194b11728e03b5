#pragma once

// The machine pager: the 16 machine buttons of a machine page filled from a machine recordset, page by page.
// There is no page number: the recordset's cursor is the only page state. After a fill it stands on the row
// after the page, or at end of file when the list ended within the page or right after it. The pager holds no
// widgets; a window shows the buttons it returns.
//
// The windows that carry a machine page differ in how they page back, and say so with Regole: the withdrawal
// steps 32 rows back from wherever the cursor stands; the change-machine windows step back over the rows the
// page shown was filled from, then 16 more.

#include "appobject/applicazione.h"

#include <QList>
#include <QString>
#include <optional>

namespace tiv::toolkit {

// The 16 machine buttons of a page.
inline constexpr int PulsantiPagina = 16;

// What a machine button shows: the caption mode chosen with Opt1, Opt2 or Opt3.
enum class Didascalia { CodiceInterno, NomeApparecchio, CodiceAAMS };

// One machine button: its caption (each line ended by a bare CR), its tag (the machine's idscheda as text,
// "0" for an empty button or a machine without idscheda) and whether it was filled from a row.
struct Pulsante {
    QString didascalia;
    QString tag = QStringLiteral("0");
    bool riga = false;
    // No machine to choose: an empty button, or a machine row whose idscheda is Null.
    bool vuoto() const { return tag == u"0"; }
};
using Pagina = QList<Pulsante>;

// The caption of the machine of the recordset's current row, a Null column adding nothing.
QString didascaliaApparecchio(data::Recordset& rs, Didascalia d);

// How a pager pages back.
enum class Indietro {
    // 32 steps back from the cursor, each to the first row when before it (the withdrawal).
    TrentaduePassi,
    // Back over the rows of the page shown, then 16 more, never before the first row; on an empty list the
    // move to the first row fails with error 3021 (the change-machine windows).
    PaginaPrecedente,
};

struct Regole {
    Indietro indietro = Indietro::PaginaPrecedente;
};

class PagineApparecchi {
public:
    PagineApparecchi(app::RecordsetPtr apparecchi, Regole regole = {});

    // Fills the 16 buttons from the cursor on: at most 16 rows read, the cursor left after them or at EOF.
    Pagina carica(Didascalia d);
    // The next page; nothing when the list has no rows or the cursor is at EOF (the last page stays).
    // Before the first row the cursor first moves to it.
    std::optional<Pagina> avanti(Didascalia d);
    // The page before the one shown, by the pager's rule.
    Pagina dietro(const Pagina& mostrata, Didascalia d);
    // The page shown, filled again from its first row (the captions of another mode).
    Pagina ricarica(const Pagina& mostrata, Didascalia d);

    // True when the recordset holds no row.
    bool senzaRighe();
    data::Recordset& recordset() { return *rs_; }

private:
    // One step back that never leaves the list before its first row.
    void passoIndietro();

    app::RecordsetPtr rs_;
    Regole regole_;
};

} // namespace tiv::toolkit
