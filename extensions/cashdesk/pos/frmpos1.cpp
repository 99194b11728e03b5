/*
 * Describes the card deposits to the shared deposit form. variantePos fills one value with the
 * window's texts, the search and print modules, the settings section and the posting's accounts
 * and types, and the constructor hands it to FormVersamento, which does the work. Changing a text
 * or an account here changes the form without touching its logic.
 */
#include "extensions/cashdesk/pos/frmpos1.h"

namespace tiv::pos {

versamenti::Variante variantePos() {
    versamenti::Variante v;
    v.nome = QStringLiteral("FrmPos1");
    v.forma = tastiera::Forma::Pos;
    v.caption = QStringLiteral("..:: POS   versamenti con carte di credito/debito ::..");
    v.titolo = QStringLiteral("Importo");
    v.richiesta = QStringLiteral("Inserire l'importo del versamento effettuato");
    v.tipoDi = QStringLiteral("Tipo di carta :  ");
    v.seleziona = QStringLiteral("Selezionare un tipo di Carta");
    v.selezionaDopo = QStringLiteral("Selezionare una carta");
    v.domandaScelta =
        QStringLiteral("Attenzione è gia aperta una registrazione non salvata, annullo l'operazione "
                       "per farla sulla carta selezionata?");
    // The text before the date, the text between date and amount, and the text for a day without
    // deposits, as in "Totale Pos del 20/05/2024 -> €  125,5".
    v.totale = {QStringLiteral("Totale Pos del "), QStringLiteral(" -> €  "),
                QStringLiteral("Riepilogo Pos Odierni  -> Nessun POS caricato")};
    v.moduloCerca = QStringLiteral("Pos");
    v.captionCerca = QStringLiteral("Elenco Pos");
    v.causaleCerca = QStringLiteral("Pos");
    v.moduloStampa = QStringLiteral("PosGiorno");
    v.sezione = QStringLiteral("POS");
    v.registrazione.libreria = Libreria;
    v.registrazione.causale = QStringLiteral("POS");
    v.registrazione.descrizione = QStringLiteral("Giroconto POS");
    v.registrazione.ruoloCassa = QStringLiteral("CassaLudora");
    v.registrazione.contoRiga2 = QStringLiteral("01.01.20");
    // The position is the button's index and the deposit's tipo, so the order matters. The third
    // text is stored in the header and can differ from the caption: "Carte di Credito" is stored
    // as "Carta di credito".
    v.registrazione.tipi = {
        {QStringLiteral("Bancomat"), QStringLiteral("1"), QStringLiteral("Bancomat"),
         QStringLiteral("Versamento Bancomat")},
        {QStringLiteral("Carte di Credito"), QStringLiteral("2"), QStringLiteral("Carta di credito"),
         QStringLiteral("Versamento Carta di credito")},
        {QStringLiteral("PostePay"), QStringLiteral("3"), QStringLiteral("PostePay"),
         QStringLiteral("Versamento PostePay")},
        {QStringLiteral("Assegno Bancario"), QStringLiteral("4"), QStringLiteral("Assegno Bancario"),
         QStringLiteral("Versamento Assegno Bancario")},
    };
    return v;
}

FrmPos1::FrmPos1(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormVersamento(variantePos(), valori, parent) {}

} // namespace tiv::pos
