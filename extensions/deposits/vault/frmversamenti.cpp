/*
 * Describes the vault deposit as data and hands it to the shared deposit form, which does the
 * work. One Variante carries the window's texts, the search and print settings and, in its
 * registrazione part, the accounts, types and limit of the posting. That part can also be given to
 * a posting without a window, which then follows the same rules as the form.
 */
#include "extensions/deposits/vault/frmversamenti.h"

namespace tiv::caveau {

versamenti::Variante varianteCaveau() {
    versamenti::Variante v;
    v.nome = QStringLiteral("FrmVersamenti");
    v.forma = tastiera::Forma::VersamentiCaveau;
    v.caption = QStringLiteral("..:: Versamenti in banca ::..");
    v.titolo = QStringLiteral("Importo Versamento");
    v.richiesta = QStringLiteral("Inserire l'importo del versamento effettuato");
    v.tipoDi = QStringLiteral("Tipo di versamento :  ");
    v.seleziona = QStringLiteral("Selezionare un tipo di Versamento");
    v.selezionaDopo = QStringLiteral("Selezionare un tipo di versamento");
    v.domandaScelta =
        QStringLiteral("Attenzione è gia aperta una registrazione non salvata, annullo l'operazione?");
    // With false, a type touched while an entry is open leads to the question above: Yes drops the
    // entry, No keeps it, and neither answer saves it.
    v.sceltaSalva = false;
    // The date goes between the first two texts and the sum after them, as in "Totale Versamenti
    // del 20/05/2024 -> €  100".
    v.totale = {QStringLiteral("Totale Versamenti del "), QStringLiteral(" -> €  "),
                QStringLiteral("Riepilogo Versamenti Odierni  -> Nessun Versamento caricato")};
    v.moduloCerca = QStringLiteral("VER");
    v.captionCerca = QStringLiteral("Elenco Versamenti");
    v.causaleCerca = QStringLiteral("VER");
    // Only this form's own headers, which always carry a type text; the hall-cash day headers carry none.
    v.condizioneCerca = QStringLiteral("Annotazioni is not null and Annotazioni <> ''");
    v.moduloStampa = QStringLiteral("VERGiorno");
    v.sezione = QStringLiteral("VER");
    v.registrazione.libreria = Libreria;
    v.registrazione.causale = QStringLiteral("VER");
    v.registrazione.descrizione = QStringLiteral("Giroconto Versamento");
    // The vault side is named by its role, so its account follows the account association; the
    // bank side below is a fixed code.
    v.registrazione.ruoloCassa = QStringLiteral("CassaCaveau");
    v.registrazione.contoRiga2 = QStringLiteral("01.01.20");
    // The position in this list is the type's index for the buttons and the posting, so the order
    // must stay. Each entry holds the button's caption, its Tag, the text for Annotazioni and the
    // vault line, the text for the bank line, and true when the button is hidden.
    v.registrazione.tipi = {
        {QStringLiteral("Contanti"), QStringLiteral("1"), QStringLiteral("Contanti"),
         QStringLiteral("Versamento Contanti")},
        {QStringLiteral("Moneta"), QStringLiteral("2"), QStringLiteral("Moneta"),
         QStringLiteral("Versamento Moneta")},
        {QStringLiteral("Cassa Bar"), QStringLiteral("3"), QStringLiteral("Cassa bar"),
         QStringLiteral("Versamento Cassa Bar"), true},
        {QStringLiteral("Gratta e Vinci"), QStringLiteral("4"), QStringLiteral("Gratta e vinci"),
         QStringLiteral("Versamento Gratta e Vinci"), true},
    };
    // The value of the vault replaces %1, and the second text is the title of the box.
    v.registrazione.limite = versamenti::LimiteSaldo{QStringLiteral("Attenzione!Valore del caveau di %1 €"),
                                                     QStringLiteral("Caveau")};
    return v;
}

FrmVersamenti::FrmVersamenti(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormVersamento(varianteCaveau(), valori, parent) {}

} // namespace tiv::caveau
