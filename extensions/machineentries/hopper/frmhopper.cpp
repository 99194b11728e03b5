/*
 * Turns the generic per-machine form into the hopper-level form by supplying its values and its
 * posting rules. The constructor hands a fresh varianteHopper to the base class, which does the
 * work of the window, and each save comes back through salvaRegistrazione. The form finds its rows
 * by the code HOP and the column LivelloH1, which regoleHopper spells again for the posting, so
 * the two must change together.
 */
#include "extensions/machineentries/hopper/frmhopper.h"

#include "extensions/machineentries/hopper/postahopper.h"

namespace tiv::hopper {

apparecchigiorno::Variante varianteHopper() {
    apparecchigiorno::Variante v;
    v.nome = QStringLiteral("FrmHopper");
    v.libreria = Libreria;
    v.forma = tastiera::Forma::Hopper;
    v.causale = QStringLiteral("HOP");
    v.colonna = QStringLiteral("LivelloH1");
    v.caption = QStringLiteral("..:: Gestione Hopper ::..");
    v.titolo = QStringLiteral("Valore Hopper");
    v.totaliIniziale =
        QStringLiteral("Riepilogo Hopper della giornata  ..........................................");
    v.richiesta = QStringLiteral("Inserire il livello dell'hopper rilevato");
    v.domandaPagina = QStringLiteral("Attenzione è gia aperto un livello hopper non salvato su un altro "
                                     "apparecchio, annullo l'operazione?");
    v.domandaScelta = QStringLiteral(
        "Attenzione è gia aperto un livello hopper non salvato su un altro apparecchio, annullo "
        "l'operazione per farla sull'apparecchio selezionato?");
    v.domandaChiudi = QStringLiteral("Attenzione è aperto un livello hopper non salvato su un apparecchio, "
                                     "esco dal programma senza salvare?");
    // Goes before the date, with freccia between date and sum, as in "Totale Hopper del 20/05/2024
    // -> €  12,5"; the two spaces after the euro sign are part of the text.
    v.totaleDel = QStringLiteral("Totale Hopper del ");
    v.freccia = QStringLiteral(" -> €  ");
    v.nessuno = QStringLiteral("Riepilogo Hopper Odierni  -> Livelli non inseriti");
    v.sommaNome = QStringLiteral("SommaDiLivelloH1");
    v.moduloCerca = QStringLiteral("Hopper");
    v.captionCerca = QStringLiteral("Elenco Hopper");
    v.moduloStampa = QStringLiteral("HopperGiorno");
    v.sezione = QStringLiteral("Hopper");
    v.testoAutomatico = QStringLiteral("Inserimento Consecutivo Hopper");
    v.chiusoVersoCompetenza = true;
    v.zeroSuVuoto = false;
    v.salvaSuZero = false;
    return v;
}

FrmHopper::FrmHopper(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormPerApparecchio(varianteHopper(), valori, parent) {}

// The posting object lives for this one call, so nothing is carried in it from one save to the
// next.
apparecchigiorno::EsitoSalva FrmHopper::salvaRegistrazione(const apparecchigiorno::Voce& voce) {
    return apparecchigiorno::PostaGiorno(app(), regoleHopper()).SalvaRegistrazione(voce);
}

} // namespace tiv::hopper
