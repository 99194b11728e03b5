#pragma once

// The rules of the withdrawal wizard that need no widgets: the machine pages over the result set of the
// machines that can be withdrawn, the captions of the machine buttons and the payout percentage.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace tiv::manutenzione {

// The 16 machine buttons of a page.
inline constexpr int PulsantiPagina = 16;

// What a machine button shows, by the option chosen on the machine page.
enum class Didascalia { CodiceInterno, NomeApparecchio, CodiceAAMS };

// One machine button: its caption (lines ended by a bare CR) and its tag, the machine's idscheda as text
// or "0" for an empty button.
struct Pulsante {
    QString didascalia;
    QString tag = QStringLiteral("0");
    bool vuoto() const { return tag == u"0"; }
};
using Pagina = QList<Pulsante>;

// The caption of the machine of the recordset's current row.
QString didascaliaApparecchio(data::Recordset& rs, Didascalia d);

// The pages over the active machines. The cursor of the recordset is the state: after a page was filled
// it stands on the first row after the page, or past the last row. The moves raise tiv::Error on a failing
// recordset, leaving the page shown as it was to the caller.
class PagineApparecchi {
public:
    explicit PagineApparecchi(app::RecordsetPtr apparecchi);

    // Fills the 16 buttons from the cursor on.
    Pagina carica(Didascalia d);
    // The next page; nothing when there is none (no rows, or the last page is shown).
    std::optional<Pagina> avanti(Didascalia d);
    // The page before: 32 rows back, never before the first machine.
    Pagina dietro(Didascalia d);
    // The page shown, filled again (the captions of another option).
    Pagina ricarica(const Pagina& mostrata, Didascalia d);

    data::Recordset& recordset() { return *rs_; }

private:
    bool vuoto();
    app::RecordsetPtr rs_;
};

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
