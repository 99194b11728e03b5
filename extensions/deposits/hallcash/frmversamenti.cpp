/*
 * Connects the type buttons and the keypad of the deposit form to PostaVersamenti. Choosing a type
 * opens an entry, labValore holds its amount, and salva hands date, amount, button index and labId
 * to the posting. carica fills the same controls from a stored header, so one save path serves
 * both cases: labId is 0 for a new deposit and the header's id for a correction. Load has to
 * follow construction, since it sets the hall code and opens the account association that carica
 * reads.
 */
#include "extensions/deposits/hallcash/frmversamenti.h"

#include "extensions/deposits/hallcash/postaversamenti.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/keypadform/passi.h"
#include "toolkit/keypadform/ricerca.h"
#include "toolkit/machineform/voce.h"
#include "toolkit/wizard/fasi.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace tiv::versamenti {

using tastierino::EntrataVuota;

QColor coloreLibero() {
    return QColor(0, 128, 128);
}
QColor coloreScelto() {
    return QColor(192, 192, 0);
}
QColor coloreRegistrato() {
    return QColor(0, 192, 0);
}

namespace {

const QChar Cr = u'\r';
const QString Seleziona = QStringLiteral("Selezionare un tipo di versamento");
const QString Sezione = QStringLiteral("VER");
const QString Domanda =
    QStringLiteral("Attenzione è gia aperta una registrazione non salvata, annullo l'operazione?");

// The four types: caption and the Annotazioni text that Cerca maps to each.
struct TipoVersamento {
    const char* didascalia;
    const char* annotazioni;
};
// The order must follow the enum Tipo, because the index of a button is passed unchanged as the
// type of the deposit: entry 3 is Caveau in both.
const TipoVersamento Tipi[4] = {
    {"Contanti", "Contanti"}, {"Moneta", "Moneta"}, {"Cassa Bar", "Cassa Bar"}, {"CAVEAU", "Gratta e vinci"}};

} // namespace

// opzioni(this) runs before the base class and valori_ exist, so the options may store the form's
// pointer but must not use it yet.
FrmVersamenti::FrmVersamenti(toolkit::ValoriEstensione& valori, QWidget* parent)
    : FormTastiera(tastiera::Forma::VersamentiCassa, opzioni(this), QStringLiteral("Importo Versamento"),
                   parent)
    , valori_(valori) {
    setObjectName(QStringLiteral("FrmVersamenti"));
    setWindowTitle(QStringLiteral("..:: Versamenti in banca ::.."));
    ui::setCaption(labApparecchio(), QStringLiteral("Selezionare un tipo di Versamento"));
    chkConferma()->setText(QStringLiteral("Conferma salvataggio"));
    chkConferma()->setChecked(true);
    testoBottone()->setText(QStringLiteral("a"));
    // Tipi has four entries, so pulsanti() must not exceed 4. The tag is the index plus one, which
    // keeps the first button's tag above 0: CmdApparecchio_Click ignores a button whose tag is 0
    // or less. White is replaced when Load calls ColoraPulsanti.
    for (int k = 0; k < pulsanti(); ++k) {
        ui::setCaption(cmdApparecchio(k), QString::fromUtf8(Tipi[k].didascalia));
        cmdApparecchio(k)->setProperty(toolkit::ProprietaTag, QString::number(k + 1));
        tastiera::coloraScelta(*this, k, Qt::white);
    }
    collega(this, 18, &FrmVersamenti::CmdApparecchio_Click, &FrmVersamenti::RiepilogoGiornata,
            &FrmVersamenti::CmdTrova_Click, &FrmVersamenti::CmdStampa_Click, &FrmVersamenti::CmdChiudi_Click);
}

FrmVersamenti::~FrmVersamenti() = default;

// Static because it is called while the form is still being built. The two lambdas keep the
// pointer and reach annulla and salva later, when a key calls them, so the form must outlive the
// keypad that holds them.
tastierino::Opzioni FrmVersamenti::opzioni(FrmVersamenti* f) {
    tastierino::Opzioni o;
    o.libreria = Libreria;
    o.invioUguale = true;
    o.avvisoOverflow = QStringLiteral("OverFlow");
    o.canc = [f] { f->annulla(); };
    o.salva = [f] { f->salva(); };
    return o;
}

app::ApplicazioneInterface& FrmVersamenti::app() const {
    return tastiera::applicazione(valori_);
}

// The competence date on the form: the day's total, the vault balance and the posting all take
// their day from here.
QDate FrmVersamenti::data() const {
    return txtData()->date();
}

void FrmVersamenti::Load() {
    try {
        app::ApplicazioneInterface& a = app();
        // If the opening throws here, locale_ keeps its initial "1", and the steps below,
        // including the account association, are not run.
        locale_ = tastiera::apertura(*this, a, Libreria);
        rsApparecchi_ = tastiera::apparecchiSala(a);
        ColoraPulsanti();
        tastiera::mostraApparecchi(labStato(), a);
        RiepilogoGiornata();
        tastiera::concludiApertura(*this, a, Sezione);
        // A failure before this step leaves rsConti_ null. carica then works with empty account
        // codes, which match no line.
        rsConti_ = tastiera::apriConti(a, Libreria);
        AggiornaValoreCaveau();
    } catch (const std::exception&) {
        // A failing step ends the opening; the form shows what was done.
    }
}

QVariant FrmVersamenti::ConteggiaValori() {
    motore().ConteggiaValori();
    return {};
}

QVariant FrmVersamenti::AttivaTastiera(bool& Valore) {
    tastierino()->AttivaTastiera(Valore);
    return {};
}

// A null value becomes the integer 0; everything else passes through unchanged.
QVariant FrmVersamenti::ValNullo(const QVariant& Valore) {
    return Valore.isNull() ? QVariant(0) : Valore;
}

void FrmVersamenti::PremiTasto(const QString& tasto) {
    motore().PremiTasto(tasto);
}

void FrmVersamenti::ColoraPulsanti() {
    for (int k = 0; k < pulsanti(); ++k)
        tastiera::coloraScelta(*this, k, coloreLibero());
}

// The button of the open entry given up: green again when its caption holds "€" (the vault button), idle
// otherwise.
void FrmVersamenti::rilascia() {
    tastiera::rilascia(*this, coloreRegistrato(), coloreLibero());
}

// Opens a new entry of the chosen type. An entry already open is given up first, and only after
// the user answers Yes; any other answer leaves it untouched.
void FrmVersamenti::CmdApparecchio_Click(int indice) {
    try {
        QPushButton* b = cmdApparecchio(indice);
        if (b->property(toolkit::ProprietaTag).toString().toLongLong() <= 0)
            return;
        if (aperta_) {
            RispostaUtente_ = tastiera::domandaAperta(Libreria, Domanda);
            if (RispostaUtente_ != ui::Yes)
                return;
            // The old button gets its colour back before the new one is marked, so two buttons do
            // not both look selected.
            rilascia();
        }
        // Clears the id a loaded header may have left. Without this, salva would treat the new
        // deposit as a correction and replace that header's lines.
        labId()->setText(QStringLiteral("0"));
        const QString didascalia = ui::caption(b);
        const tastiera::Didascalia d = tastiera::leggiDidascalia(didascalia);
        // The vault's balance is no operand: the accumulator shows empty with the "+".
        apriScelta(indice,
                   QStringLiteral("Inserire l'importo del versamento effettuato") + Cr +
                       QStringLiteral("Tipo di versamento :  ") + didascalia,
                   d.nome, d.figura ? std::optional(EntrataVuota) : std::nullopt);
        tastiera::coloraScelta(*this, indice, coloreScelto());
    } catch (const std::exception&) {
        // A failing choice ends without a message.
    }
}

void FrmVersamenti::annulla() {
    annullaRegistrazione(Seleziona, [this] { rilascia(); });
}

// Posts the open entry and then closes it, unless the posting failed. The amount is read before
// the posting and kept, because its text also decides the button's colour afterwards.
void FrmVersamenti::salva() {
    const int indice = tastiera::avviaSalvataggio(*this, Libreria, RispostaUtente_);
    if (indice < 0)
        return;
    const QString importo = labValore()->text();
    // Starts as Fallita so that an exception, once shown, takes the same way out as a refused
    // posting.
    Esito esito = Esito::Fallita;
    try {
        esito = PostaVersamenti(app()).SalvaRegistrazione(
            {data(), importo, indice, labId()->text().toLongLong(), locale_});
    } catch (const std::exception& e) {
        tastiera::avvisa(Libreria, e);
    }
    if (esito == Esito::Fallita)
        return; // nothing written: the entry stays open as typed
    // Scaduta means the loaded header can no longer be corrected, so the entry is closed without
    // being marked as recorded. After a successful save the button turns green, or idle when the
    // amount was zero, as in a correction down to 0.
    if (esito == Esito::Scaduta)
        rilascia();
    else
        tastiera::coloraScelta(*this, indice,
                               tastiera::nonZero(importo) ? coloreRegistrato() : coloreLibero());
    tornaInattivo(Seleziona);
    // The balance and the total are read again from the database, since this deposit, or one saved
    // at another workstation, may have changed them.
    AggiornaValoreCaveau();
    RiepilogoGiornata();
    accendiTastiera(false);
}

// Sums Pos over the VER headers of the date without looking at Annotazioni, so headers that carry
// a type text count too: 180 from this form and 950 from the vault form show as 1130. The literal
// puts the month first between # signs.
void FrmVersamenti::RiepilogoGiornata() {
    tastiera::mostraTotale(*this, valori_,
                           QStringLiteral("SELECT Sum(Noteteste.pos) AS SommaPos") +
                               QStringLiteral(" FROM NoteTeste ") +
                               QStringLiteral(" where NoteTeste.CodCausale = 'VER'  ") +
                               QStringLiteral(" GROUP BY Noteteste.Dataregistrazione") +
                               QStringLiteral(" having Noteteste.Dataregistrazione = #") +
                               data().toString(QStringLiteral("MM/dd/yyyy")) + u'#',
                           QStringLiteral("SommaPos"), data(),
                           {QStringLiteral("Totale Versamenti del "), QStringLiteral(" -> €  "),
                            QStringLiteral("Riepilogo Versamenti Odierni  -> Nessun Versamento caricato")},
                           Libreria);
}

void FrmVersamenti::AggiornaValoreCaveau() {
    giornale::Giornale g(app(), Libreria);
    const auto saldo = g.saldoCaveau(data());
    // Without a balance the button keeps the caption it had. With one, a vault of 1000 less a
    // deposit of 50 reads "VALORE CAVEAU: € 950".
    if (saldo)
        ui::setCaption(cmdApparecchio(Caveau), QStringLiteral("VALORE CAVEAU: € ") + saldo->toText());
}

// Serves Stampa and Cerca through the same search window. Stampa lists the VER headers of the
// form's date and ignores the answer; Cerca lists this form's headers of all dates, latest first,
// and loads the chosen one.
void FrmVersamenti::cerca(bool stampa) {
    app::ApplicazioneInterface* a = valori_.app();
    if (!a)
        return;
    const QString query =
        stampa ? QStringLiteral(
                     "SELECT NoteTeste.dataregistrazione, NoteTeste.Descrizione,NoteTeste.Annotazioni, "
                     "NoteTeste.Pos, NoteTeste.IdOperatore, NoteTeste.CodCausale,NoteTeste.iddata") +
                     QStringLiteral(" FROM NoteTeste ") +
                     QStringLiteral(" where (((NoteTeste.dataregistrazione) = #") +
                     data().toString(QStringLiteral("MM-dd-yyyy")) +
                     QStringLiteral("#) And ((NoteTeste.CodCausale) = 'VER'))") +
                     QStringLiteral(" ORDER BY NoteTeste.dataregistrazione DESC")
               // Only this form's own day headers: the vault form's headers carry a type text.
               : QStringLiteral("select * from noteteste where codcausale='VER' and (") + CondizioneGiorno +
                     QStringLiteral(") order by dataregistrazione desc");
    QString risposta;
    try {
        risposta =
            tastiera::apriRicerca(*a, {stampa ? QStringLiteral("VERGiorno") : QStringLiteral("VER"),
                                       stampa ? labTotali()->text() : QStringLiteral("Elenco Versamenti"),
                                       query, stampa ? QStringLiteral("dataincasso") : QStringLiteral("id")});
    } catch (const std::exception& e) {
        tastiera::avvisaRicerca(Libreria, e);
        return;
    }
    if (stampa)
        return;
    // Text that is not a number converts to 0, so an empty answer ends here as well.
    const qint64 id = risposta.trimmed().toLongLong();
    if (id <= 0)
        return;
    try {
        carica(id);
    } catch (const Error& e) {
        ui::msgBoxFrom(Libreria, QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                       ui::OkOnly | ui::Critical);
    }
}

// A day header loaded for correction, as the type of its one type line.
void FrmVersamenti::carica(qint64 id) {
    app::ApplicazioneInterface& a = app();
    const app::RecordsetPtr testa =
        a.OpenRecordSet(QStringLiteral("select * from noteteste where id=") + QString::number(id));
    if (testa->isEOF())
        return;
    if (testa->value(QStringLiteral("Chiuso")).toLongLong() != 0) {
        ui::msgBoxFrom(Libreria, testoGiaChiusa(), ui::OkOnly | ui::Information);
        return;
    }
    // Gives an empty code when the association is missing or has no row; lineeTipo never matches
    // an empty code.
    const auto conto = [this](const char* ruolo) {
        return rsConti_ && !rsConti_->isEOF() ? rsConti_->value(QString::fromLatin1(ruolo)).toString()
                                              : QString();
    };
    const auto linee = lineeTipo(a, id, conto("CassaLudora"), conto("CassaCaveau"));
    if (!linee)
        return;
    // The form holds one amount and one type, while Pos of such a header is the sum of two type
    // lines. Correcting it would put the whole sum on one of the two accounts.
    if (linee->cassa && linee->caveau) {
        ui::msgBoxFrom(Libreria, testoDueTipi(), ui::OkOnly | ui::Information);
        return;
    }
    // Contanti, Moneta and Cassa Bar share the hall cash account, so a cash line cannot tell which
    // of them it came from and is loaded as Contanti. With neither line present, Annotazioni is
    // compared with the four texts, and Contanti stays if none matches.
    int indice = Contanti;
    if (linee->caveau) {
        indice = Caveau;
    } else if (!linee->cassa) {
        const QString annotazioni = testa->value(QStringLiteral("Annotazioni")).toString();
        for (int k = 0; k < 4; ++k)
            if (annotazioni.compare(QString::fromUtf8(Tipi[k].annotazioni), Qt::CaseInsensitive) == 0)
                indice = k;
    }
    // From here on salva passes this id, and the posting corrects the header instead of adding to
    // the day.
    labId()->setText(QString::number(id));
    {
        // Holds back the signals setDate would emit; the total for the loaded date is refreshed
        // once by the call that follows.
        const QSignalBlocker blocco(txtData());
        txtData()->setDate(giornale::giornoDi(testa->value(QStringLiteral("DataRegistrazione"))));
    }
    RiepilogoGiornata();
    apriRegistrazione();
    // The entry starts from the stored total, which here belongs to a single type. What is saved
    // replaces it and is not added to it.
    labValore()->setText(giornale::denaro(testa->value(QStringLiteral("Pos"))).toText());
    bottone()->setText(QString::number(indice));
    tastiera::coloraScelta(*this, indice, coloreScelto());
}

void FrmVersamenti::CmdTrova_Click() {
    cerca(false);
}

void FrmVersamenti::CmdStampa_Click() {
    cerca(true);
}

void FrmVersamenti::CmdChiudi_Click() {
    RispostaUtente_ = tastiera::chiudi(*this, valori_, Libreria, Sezione, Domanda);
}

} // namespace tiv::versamenti
