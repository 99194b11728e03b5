/*
 * Supplies the rules PostaGiorno follows when a hopper level is saved; causale and colonna must
 * agree with varianteHopper, which reads the same rows.
 */
#include "extensions/machineentries/hopper/postahopper.h"

namespace tiv::hopper {

apparecchigiorno::Regole regoleHopper() {
    apparecchigiorno::Regole r;
    r.libreria = Libreria;
    r.causale = QStringLiteral("HOP");
    r.colonna = QStringLiteral("LivelloH1");
    r.conOrario = true;
    r.inserimento = QStringLiteral("Inserimento Hopper");
    r.modifica = QStringLiteral("Modifica Hopper");
    r.valoriRiga = {{QStringLiteral("TipoH1"), 1}};
    return r;
}

} // namespace tiv::hopper
