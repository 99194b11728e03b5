#pragma once

// The filter expression of the search window's filter bar, built from the texts of the filter cells, and the
// SQL condition of a filter the recordset has accepted. No widgets: the window hands in its columns.

#include "platform/sys/error.h"

#include <QList>
#include <QString>
#include <functional>

namespace tiv::ricerca {

// One column of the grid: its filter-cell text and its bound field.
struct CellaFiltro {
    QString testo;
    QString campo;
};

// A typed value that is no value of its field (a text that is not a number in a number field): the filter
// the recordset would refuse. The builders show no box for it and pass it on to the caller, which handles
// it as the recordset's refusal.
class ValoreRifiutato : public Error {
public:
    using Error::Error;
};

// The type code of a field of the data recordset; throws tiv::Error when the recordset has no such field.
using TipoCampo = std::function<int(const QString& campo)>;

// The comparison kinds of the advanced search.
inline constexpr int Contiene = 1;
inline constexpr int Uguale = 2;
inline constexpr int Diverso = 3;

// The kind chosen by the three options: Diverso, else Uguale, else Contiene (also when none is chosen).
int TipoRicerca(bool contiene, bool uguale, bool diverso);

// The single-value rules: every cell's text is one value; the columns' conditions joined by " AND ". ""
// when no cell has a text. A failure shows the window's error box and gives ""; a value refused for its
// field raises ValoreRifiutato.
QString CostruisciFiltro(const QList<CellaFiltro>& colonne, const TipoCampo& tipo, int tipoRicerca);

// The multiple-value rules: every cell's text split at `separatore`; a column's conditions joined by " OR "
// (" AND " for Diverso), the columns by " AND ", with no parentheses. A value refused for its field raises
// ValoreRifiutato.
QString CostruisciFiltroMultiplo(const QList<CellaFiltro>& colonne, const TipoCampo& tipo, int tipoRicerca,
                                 const QString& separatore);

// The condition of one value of one column under the multiple-value rules, "" when the value gives none. A
// failure shows the window's error box and gives ""; a value refused for its field raises ValoreRifiutato.
QString CondizioneMultipla(const CellaFiltro& colonna, const QString& valore, const TipoCampo& tipo,
                           int tipoRicerca);

// The SQL condition that selects the rows a recordset filter passes, read as the recordset reads it: each
// AND group in parentheses, the groups joined by OR; NULL compared with IS NULL / IS NOT NULL; the LIKE
// wildcard "*" as "%"; texts quoted with apostrophes doubled; numbers with "."; dates as "#yyyy-mm-dd#"
// (with the time when there is one), the form every engine's translation reads as written. Throws
// tiv::Error for a text the recordset would refuse.
QString CondizioneSql(const QString& filtro);

} // namespace tiv::ricerca
