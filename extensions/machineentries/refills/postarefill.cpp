/*
 * Fills in the rule set that the per-machine posting runs on for refills: header code, amount
 * column, log texts and the two account lines.
 */
#include "extensions/machineentries/refills/postarefill.h"

namespace tiv::refill {

apparecchigiorno::Regole regoleRefill() {
    apparecchigiorno::Regole r;
    r.libreria = Libreria;
    r.causale = QStringLiteral("REF");
    r.colonna = QStringLiteral("RefillGestore");
    r.conOrario = true;
    r.inserimento = QStringLiteral("Inserimento Refill");
    r.modifica = QStringLiteral("Modifica Refill");
    // The flag is false on the credit line and true on the debit line.
    r.linee = {{QStringLiteral("Refill Hopper"), QStringLiteral("CassaLudora"), false},
               {QStringLiteral("Carico Hopper(Refill)"), QStringLiteral("CassaRefill"), true}};
    return r;
}

} // namespace tiv::refill
