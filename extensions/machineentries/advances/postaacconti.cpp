/*
 * Gives the per-machine posting the names, log texts and accounts of an advance.
 */
#include "extensions/machineentries/advances/postaacconti.h"

namespace tiv::acconti {

apparecchigiorno::Regole regoleAcconti() {
    apparecchigiorno::Regole r;
    r.libreria = Libreria;
    r.causale = QStringLiteral("Acc");
    r.colonna = QStringLiteral("Acconti");
    r.inserimento = QStringLiteral("Inserimento Acconto");
    r.modifica = QStringLiteral("Modifica Acconto");
    // True puts the total in Dare, false in Avere; both lines carry the same amount.
    r.linee = {{QStringLiteral("Cassa acconto su incasso"), QStringLiteral("CassaLudora"), true},
               {QStringLiteral("Acconto su incasso"), QStringLiteral("CassaAcconti"), false}};
    return r;
}

} // namespace tiv::acconti
