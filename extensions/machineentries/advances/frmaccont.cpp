/*
 * Supplies what makes the per-machine form an advances form: a filled Variante handed to the base
 * constructor, and the posting called on a save. The base form keeps the flow; when it saves, it
 * calls salvaRegistrazione() with the entry and gets the outcome back.
 */
#include "extensions/machineentries/advances/frmaccont.h"

#include "extensions/machineentries/advances/postaacconti.h"

namespace tiv::acconti {

apparecchigiorno::Variante varianteAcconti() {
    apparecchigiorno::Variante v;
    v.nome = QStringLiteral("FrmAccont");
    v.libreria = Libreria;
    v.forma = tastiera::Forma::Acconti;
    v.causale = QStringLiteral("ACC");
    v.colonna = QStringLiteral("acconti");
    v.caption = QStringLiteral("..:: Gestione Acconti ::..");
    v.titolo = QStringLiteral("Valore Acconto");
    v.totaliIniziale =
        QStringLiteral("Riepilogo Acconti della giornata  ..........................................");
    v.richiesta = QStringLiteral("Inserire l'importo dell'acconto effettuato");
    v.domandaPagina = QStringLiteral(
        "Attenzione è gia aperto un Acconto non salvato su un altro apparecchio, annullo l'operazione?");
    v.domandaScelta =
        QStringLiteral("Attenzione è gia aperto un Acconto non salvato su un altro apparecchio, annullo "
                       "l'operazione per farla sull'apparecchio selezionato?");
    v.domandaChiudi = QStringLiteral(
        "Attenzione è aperto un Acconto non salvato su un apparecchio, esco dal programma senza salvare?");
    // The total's caption joins this text, the date, the arrow and the amount: "Totale Acconti del
    // 20/05/2024 -> €  12,5". The arrow ends in two spaces, which the tests compare literally.
    v.totaleDel = QStringLiteral("Totale Acconti del ");
    v.freccia = QStringLiteral(" -> €  ");
    v.nessuno = QStringLiteral("Riepilogo Acconti Odierni  -> Nessun Acconto caricato");
    v.sommaNome = QStringLiteral("SommaAcconti");
    v.moduloCerca = QStringLiteral("Acconti");
    v.captionCerca = QStringLiteral("Elenco Acconti");
    v.moduloStampa = QStringLiteral("AccontoGiorno");
    v.sezione = QStringLiteral("Acconti");
    v.testoAutomatico = QStringLiteral("Acconto successivo automatico");
    return v;
}

FrmAccont::FrmAccont(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormPerApparecchio(varianteAcconti(), valori, parent) {}

apparecchigiorno::EsitoSalva FrmAccont::salvaRegistrazione(const apparecchigiorno::Voce& voce) {
    // The posting object lives for one save and takes its rules from regoleAcconti(), so column
    // and causale are set there as well as in the Variante; a change to one needs the other.
    return PostaAcconti(app()).SalvaRegistrazione(voce);
}

} // namespace tiv::acconti
