/*
 * Supplies the texts, column and search names that make the generic per-machine form into the
 * refills form, and sends its saves to the refill posting. The constructor passes varianteRefill
 * to the base class, and salvaRegistrazione runs PostaGiorno with regoleRefill for each entry. The
 * form reads with the code in lower case while the posting writes capitals, so finding saved
 * refills relies on a comparison that ignores case.
 */
#include "extensions/machineentries/refills/frmrefill.h"

#include "extensions/machineentries/refills/postarefill.h"

namespace tiv::refill {

apparecchigiorno::Variante varianteRefill() {
    apparecchigiorno::Variante v;
    v.nome = QStringLiteral("FrmRefill");
    v.libreria = Libreria;
    v.forma = tastiera::Forma::Refill;
    // The form's statements spell the code in lower case; the posting writes "REF".
    v.causale = QStringLiteral("ref");
    v.colonna = QStringLiteral("RefillGestore");
    v.caption = QStringLiteral("..:: Gestione Refill ::..");
    v.titolo = QStringLiteral("Valore Refill");
    v.totaliIniziale =
        QStringLiteral("Riepilogo Refill della giornata  ..........................................");
    v.richiesta = QStringLiteral("Inserire l'importo del refill effettuato");
    v.domandaPagina = QStringLiteral(
        "Attenzione è gia aperto un refill non salvato su un altro apparecchio, annullo l'operazione?");
    v.domandaScelta =
        QStringLiteral("Attenzione è gia aperto un refill non salvato su un altro apparecchio, annullo "
                       "l'operazione per farla sull'apparecchio selezionato?");
    v.domandaChiudi = QStringLiteral(
        "Attenzione è aperto un refill non salvato su un apparecchio, esco dal programma senza salvare?");
    // The day's total is shown as this text, the date, freccia and the sum, so the spaces at the
    // ends of both strings matter.
    v.totaleDel = QStringLiteral("Totale Refill del ");
    v.freccia = QStringLiteral(" -> €  ");
    v.nessuno = QStringLiteral("Riepilogo Refill Odierni  -> Nessun refill caricato");
    v.sommaNome = QStringLiteral("SommaDiRefillGestore");
    v.moduloCerca = QStringLiteral("Refill");
    v.captionCerca = QStringLiteral("Elenco Refill");
    v.moduloStampa = QStringLiteral("RefillGiorno");
    // No testoAutomatico is set beside the section, so it keeps its default: this form has no
    // consecutive mode.
    v.sezione = QStringLiteral("Refill");
    v.chiusoVersoCompetenza = true;
    v.zeroSuVuoto = false;
    v.salvaSuZero = false;
    return v;
}

FrmRefill::FrmRefill(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormPerApparecchio(varianteRefill(), valori, parent) {}

// The rules are built anew for each save, and the result goes back to the base form unchanged.
apparecchigiorno::EsitoSalva FrmRefill::salvaRegistrazione(const apparecchigiorno::Voce& voce) {
    return apparecchigiorno::PostaGiorno(app(), regoleRefill()).SalvaRegistrazione(voce);
}

} // namespace tiv::refill
