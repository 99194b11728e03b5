#pragma once

// The rules of the withdrawal wizard that need no widgets: the payout percentage, the date box and the
// amounts typed.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"
#include "toolkit/paginatore/paginatore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace tiv::manutenzione {

// The machine pages are the toolkit's pager, paging back by the withdrawal's own rule (32 rows).
using toolkit::Didascalia;
using toolkit::Pagina;
using toolkit::PagineApparecchi;
using toolkit::Pulsante;
using toolkit::PulsantiPagina;

// The payout percentage 100 x OUT / IN, rounded to 2 decimals half to even, as the summary shows it
// ("120 %", "33,33 %"); nothing when it cannot be computed (IN is 0). The texts are read with ValoreNumerico.
std::optional<QString> percentualeLavoro(const QString& totaleIn, const QString& totaleOut,
                                         const QString& libreria);

// The date typed in a date box, as the box then shows it. "e" (blanks around it ignored) is `oggi`; eight
// digits are ddmmyyyy, six characters ddmmyy (00-29 → 20xx, 30-99 → 19xx); any other text is a date read day
// first, its parts separated by "/", "-", "." or blanks. The length tests count every character as typed: a
// text of exactly ten characters stays as typed, any other comes back as dd/MM/yyyy. A ":" must already
// have become "/". A text that is no date raises tiv::Error 13.
QString normalizzaData(const QString& testo, QDate oggi);

// The refusal of an amount that the money type cannot hold.
inline const QString ImportoNonValido = QStringLiteral("Importo non valido.");

// An amount as the postings take it from the text of a keypad: read exactly when it is a plain number,
// otherwise with ValoreNumerico (a text that does not read is reported there and counts as 0). Nothing when
// the money type cannot hold the amount.
std::optional<Money> importoDigitato(const QString& testo, const QString& libreria);

} // namespace tiv::manutenzione
