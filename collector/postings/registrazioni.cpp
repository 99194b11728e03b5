/*
 * Turns a journal header into its accounting lines, driven by tables: a posting names a role, the
 * amounts to add up, the side for a positive result and its conditions. registra opens the header,
 * the accounts associated with the roles and the existing lines, picks the set, and hands each
 * posting whose condition holds to AggiornaRigaConto, which adds, updates or deletes the line of
 * that account. Running it again on a header therefore revises its lines. Failures come back as an
 * Esito, while a missing account only leaves a warning. The closing methods work apart from this,
 * with one SQL update each.
 */
#include "collector/postings/registrazioni.h"

#include "platform/sys/dates.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"

#include <QHash>

namespace tiv::collector {

using giornale::comeErrore;
using giornale::denaro;

namespace {

// The amounts that the frame computes, beside the header's own columns.
const QString VariazioneDebito = QStringLiteral("(vardebito - rimanenza)");
// These bracketed names are keys of Contesto::importi, which registra must fill before a posting
// reads them; a key not found there would be looked up as a header column.
const QString MovimentoCassa = QStringLiteral("(movimento di cassa)");
const QString VariazioneHopperCam = QStringLiteral("(variazione hopper)");
const QString AmmanchiM = QStringLiteral("(m)");

// piu and meno give a term its sign; Contesto::importo adds the terms up.
Termine piu(const QString& importo) {
    return {importo, 1};
}
Termine meno(const QString& importo) {
    return {importo, -1};
}
Condizione se(Prova prova, const QString& importo) {
    return {prova, importo};
}

// A posting with the defaults of its set.
Registrazione voce(QString descrizione, QString ruolo, QList<Termine> importo, Lato positivo, int riga,
                   Valore valore = Valore::ComeLetto, Chi chi = Chi::Vosko) {
    // The condition, the other side and the condition for adding keep the defaults of the type;
    // the wrappers below change them.
    Registrazione r;
    r.descrizione = std::move(descrizione);
    r.ruolo = std::move(ruolo);
    r.importo = std::move(importo);
    r.positivo = positivo;
    r.riga = riga;
    r.valore = valore;
    r.chi = chi;
    return r;
}
// The wrappers take a posting and return it, so they can be nested around voce.
Registrazione quando(Condizione c, Registrazione r) {
    r.condizione = std::move(c);
    return r;
}
// A posting of 0 on the role: its line, if any, is deleted.
Registrazione elimina(Condizione c, QString ruolo) {
    // The list of amounts stays empty and adds up to 0, which AggiornaRigaConto treats as a
    // deletion.
    Registrazione r;
    r.condizione = std::move(c);
    r.ruolo = std::move(ruolo);
    return r;
}
// This matters only for a new line; on an existing one the other side is set to zero in any case.
Registrazione zeroDallAltraParte(Registrazione r) {
    r.altro = AltroLato::Zero;
    return r;
}
// The condition guards only the adding of a line. One that exists is still updated, or deleted at
// 0.
Registrazione aggiungeSe(Condizione c, Registrazione r) {
    r.aggiunge = std::move(c);
    return r;
}

const QString Arr = QStringLiteral("Arrotondamenti");

// The rounding lines of the collection sets: at most one of the two.
QList<Registrazione> arrotondamenti() {
    // The two roles exclude each other, so each branch writes its own line and deletes the
    // other's, in case the sign changed since the last run.
    const QString passivi = QStringLiteral("ArrotondamentiPassivi"),
                  attivi = QStringLiteral("ArrotondamentiAttivi");
    // An amount of 0.30 goes to the passive role in Dare. With -0.30 the active role is used, and
    // its negative amount turns Dare into Avere 0.30. With 0 both lines are deleted.
    return {quando(se(Prova::Positivo, Arr),
                   zeroDallAltraParte(voce(QStringLiteral("Arrotondamenti passivi"), passivi, {piu(Arr)},
                                           Lato::Dare, 6, Valore::Arrotondato))),
            elimina(se(Prova::Positivo, Arr), attivi),
            quando(se(Prova::NonPositivo, Arr),
                   zeroDallAltraParte(voce(QStringLiteral("Arrotondamenti attivi"), attivi, {piu(Arr)},
                                           Lato::Dare, 6, Valore::Arrotondato))),
            elimina(se(Prova::NonPositivo, Arr), passivi)};
}

// The failures that the application object shows itself: the last text it showed, the box still shown.
class Testimone : public ui::MessageBackend {
public:
    // The current backend must be read before this object takes its place, or showMessage would
    // forward to itself. Members are initialised in the order of their declaration, so dopo_ has
    // to stay ahead of installato_.
    Testimone()
        : dopo_(ui::messageBackend())
        , installato_(ui::setMessageBackend(this)) {}
    // Puts back what was installed before, so these objects must end in the reverse order of their
    // creation, as locals do.
    ~Testimone() override { ui::setMessageBackend(installato_); }
    Testimone(const Testimone&) = delete;
    Testimone& operator=(const Testimone&) = delete;

    int showMessage(const ui::MessageRequest& request) override {
        ultimo_ = request.text;
        return dopo_.showMessage(request);
    }
    QString askInput(const ui::InputRequest& request) override { return dopo_.askInput(request); }

    // When nothing was shown, the error carries the name of the step that failed.
    Error errore(const QString& passo) const {
        return Error(err::Database, ultimo_.isEmpty() ? passo : ultimo_);
    }

private:
    ui::MessageBackend& dopo_;
    ui::MessageBackend* installato_;
    QString ultimo_;
};

Esito fallito(Error e) {
    return {std::move(e)};
}

// A whole number passed by the caller; nullopt for a Null, empty or other value.
std::optional<qint64> intero(const QVariant& v) {
    // The value is read through its text: " 42 " gives 42, while "4.5" or a word gives nullopt.
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

void AvvisiTick::aggiungi(const QString& testo) {
    // A text already in the list is not added again, so an account missing for many headers is
    // reported once.
    if (!voci_.contains(testo))
        voci_ << testo;
}

QString avvisoContoNonAssociato(const QString& ruolo) {
    return QStringLiteral("Conto non associato: ") + ruolo;
}

bool Condizione::vale(Money valore) const {
    // Zero belongs to NonPositivo, so Positivo and NonPositivo split all amounts between them and
    // exactly one holds.
    switch (prova) {
    case Prova::Sempre:
        return true;
    case Prova::NonZero:
        return !valore.isZero();
    case Prova::Zero:
        return valore.isZero();
    case Prova::Positivo:
        return valore > Money();
    case Prova::NonPositivo:
        return valore <= Money();
    }
    // Reached only with a value that no case above names; it then counts as unconditional.
    return true;
}

// The same amount leaves one role and enters the other: a refill of 50 is Avere 50 on Cassa and
// Dare 50 on CassaRefill.
const QList<Registrazione>& registrazioniRefill() {
    static const QList<Registrazione> set{voce(QStringLiteral("Refill Hopper"), QStringLiteral("Cassa"),
                                               {piu(QStringLiteral("RefillNoleggiatore"))}, Lato::Avere, 1),
                                          voce(QStringLiteral("Carico Hopper (Refill)"),
                                               QStringLiteral("CassaRefill"),
                                               {piu(QStringLiteral("RefillNoleggiatore"))}, Lato::Dare, 1)};
    return set;
}

const QList<Registrazione>& registrazioniAcconti() {
    // With Acconto 100 and anticipolocale 30 the lines are Avere 100 on CassaAcconti, Dare 70 on
    // Cassa and Dare 30 on PrestitiALocale, so both sides come to 100.
    const QString acconto = QStringLiteral("Acconto"), anticipo = QStringLiteral("anticipolocale");
    static const QList<Registrazione> set{
        voce(QStringLiteral("Acconto su incasso"), QStringLiteral("CassaAcconti"), {piu(acconto)},
             Lato::Avere, 1, Valore::ComeLetto, Chi::Utente),
        voce(QStringLiteral("Cassa acconto su incasso"), QStringLiteral("Cassa"),
             {piu(acconto), meno(anticipo)}, Lato::Dare, 1, Valore::ComeLetto, Chi::Utente),
        voce(QStringLiteral("Anticipo su incasso"), QStringLiteral("PrestitiALocale"), {piu(anticipo)},
             Lato::Dare, 1, Valore::ComeLetto, Chi::Utente)};
    return set;
}

const QList<Registrazione>& registrazioniIncasso() {
    // The set is built on the first call and shared afterwards; callers get a reference that stays
    // valid.
    static const QList<Registrazione> set = [] {
        const QString attesa = QStringLiteral("AttesaFatture");
        // Both branches of AttesaFatture post the profit to this one role, so when the flag
        // changes the same line takes the other amount, and only the invoice line has to be
        // removed.
        const QString utili = QStringLiteral("UtiliAltriApparecchi");
        QList<Registrazione> s{
            voce(QStringLiteral("Incasso su locale"), QStringLiteral("Cassa"),
                 {piu(QStringLiteral("riscosso"))}, Lato::Dare, 1, Valore::Arrotondato),
            quando(se(Prova::NonZero, attesa),
                   voce(QStringLiteral("Utile Incasso"), utili, {piu(QStringLiteral("totdadividere"))},
                        Lato::Avere, 5, Valore::Arrotondato)),
            quando(se(Prova::NonZero, attesa),
                   voce(QStringLiteral("Clienti conto Fatture"), QStringLiteral("ClientiContoFatture"),
                        {piu(QStringLiteral("utilelocale"))}, Lato::Dare, 5, Valore::Arrotondato)),
            quando(se(Prova::Zero, attesa),
                   voce(QStringLiteral("Utile Incasso"), utili, {piu(QStringLiteral("UtileNoleggiatore"))},
                        Lato::Avere, 5, Valore::Arrotondato)),
            // A collection that no longer awaits invoices keeps no invoice line: the header balances again.
            elimina(se(Prova::Zero, attesa), QStringLiteral("ClientiContoFatture"))};
        s << arrotondamenti();
        s << voce(QStringLiteral("Variazione Prestito"), QStringLiteral("PrestitiALocale"),
                  {piu(QStringLiteral("varprestito"))}, Lato::Dare, 1)
          << voce(QStringLiteral("Variazione Debito Incasso"), QStringLiteral("ResiduiIncassi"),
                  {piu(VariazioneDebito)}, Lato::Avere, 1);
        return s;
    }();
    return set;
}

const QList<Registrazione>& registrazioniIncassoNewSlot() {
    static const QList<Registrazione> set = [] {
        // When IncassoTasse is 0 the three tax lines are not added, but lines already present
        // still follow their amounts.
        const Condizione tasse = se(Prova::NonZero, QStringLiteral("IncassoTasse"));
        QList<Registrazione> s{
            voce(QStringLiteral("Incasso su locale"), QStringLiteral("Cassa"),
                 {piu(QStringLiteral("riscosso"))}, Lato::Dare, 1),
            voce(QStringLiteral("Acconto su incasso"), QStringLiteral("CassaAcconti"),
                 {piu(QStringLiteral("Acconto"))}, Lato::Dare, 1, Valore::ComeLetto, Chi::Utente),
            voce(QStringLiteral("Variazione Debito Incasso"), QStringLiteral("ResiduiIncassi"),
                 {piu(VariazioneDebito)}, Lato::Avere, 1),
            voce(QStringLiteral("Refill Gestore"), QStringLiteral("CassaMoneta"),
                 {piu(QStringLiteral("RefillNoleggiatore"))}, Lato::Avere, 1),
            voce(QStringLiteral("Variazione Hopper"), QStringLiteral("CassaHopper"),
                 {piu(QStringLiteral("variazionehopper"))}, Lato::Dare, 1),
            aggiungeSe(tasse, voce(QStringLiteral("PREU su incasso"), QStringLiteral("ConcessionariPREU"),
                                   {piu(QStringLiteral("totPreu"))}, Lato::Avere, 2, Valore::Arrotondato)),
            aggiungeSe(tasse, voce(QStringLiteral("AAMS su incasso"), QStringLiteral("ConcessionariAAMS"),
                                   {piu(QStringLiteral("totAAms"))}, Lato::Avere, 3, Valore::Arrotondato)),
            aggiungeSe(tasse, voce(QStringLiteral("RETE su incasso"), QStringLiteral("ConcessionariRETE"),
                                   {piu(QStringLiteral("totrete"))}, Lato::Avere, 4, Valore::Arrotondato)),
            voce(QStringLiteral("Utile Newslot Incasso"), QStringLiteral("UtiliNewSlot"),
                 {piu(QStringLiteral("UtileNoleggiatore"))}, Lato::Avere, 5, Valore::Arrotondato)};
        s << arrotondamenti();
        s << voce(QStringLiteral("Variazione Prestito"), QStringLiteral("PrestitiALocale"),
                  {piu(QStringLiteral("varprestito"))}, Lato::Dare, 1);
        return s;
    }();
    return set;
}

const QList<Registrazione>& registrazioniCambiamonete() {
    static const QList<Registrazione> set = [] {
        // Marks the postings that write a line with the operator of the change machines. The
        // deletions go without it, since they never add one.
        auto cam = [](Registrazione r) {
            r.chi = Chi::Cambiamonete;
            return r;
        };
        return QList<Registrazione>{
            cam(voce(QStringLiteral("Variazione cambiamonete"), QStringLiteral("Cassa"),
                     {piu(MovimentoCassa)}, Lato::Avere, 1)),
            cam(voce(QStringLiteral("Variazione Hopper Cambiamonete"), QStringLiteral("CassaHopperCambiam"),
                     {piu(VariazioneHopperCam)}, Lato::Dare, 1, Valore::Arrotondato)),
            cam(quando(se(Prova::Positivo, AmmanchiM),
                       voce(QStringLiteral("Ammanchi cambiamonete"), QStringLiteral("Ammanchi"),
                            {piu(AmmanchiM)}, Lato::Dare, 6))),
            elimina(se(Prova::Positivo, AmmanchiM), QStringLiteral("Eccedenza")),
            cam(quando(se(Prova::NonPositivo, AmmanchiM),
                       voce(QStringLiteral("Eccedenza"), QStringLiteral("Eccedenza"), {piu(AmmanchiM)},
                            Lato::Dare, 6))),
            elimina(se(Prova::NonPositivo, AmmanchiM), QStringLiteral("Ammanchi"))};
    }();
    return set;
}

// The whole code is compared, ignoring case, so "Inc" does not catch "INC6". An unknown code gives
// nullptr, for which registra writes nothing.
const QList<Registrazione>* registrazioniDi(const QString& causale) {
    // In this order: the first code that matches chooses.
    const std::pair<const char*, const QList<Registrazione>& (*)()> codici[] = {
        {"REF", registrazioniRefill},
        {"Inc", registrazioniIncasso},
        {"INC6", registrazioniIncassoNewSlot},
        {"ACC", registrazioniAcconti}};
    for (const auto& [codice, set] : codici)
        if (causale.compare(QLatin1String(codice), Qt::CaseInsensitive) == 0)
            return &set();
    return nullptr;
}

// Closes only entries still open, so those closed before keep their IdChiusura, and only entries
// dated before the given day. The date literal has the month first: 5 March begins 03-05.
QString testoChiusura(qint64 macchina, QDate data, qint64 idChiusura, const QString& causale) {
    return QStringLiteral("UPDATE NoteIncassi INNER JOIN NoteTeste ON NoteIncassi.IdTesta = NoteTeste.id SET "
                          "NoteIncassi.Chiuso = -1, NoteIncassi.IdChiusura = ") +
           QString::number(idChiusura) + QStringLiteral("  WHERE (((NoteIncassi.LinkScheda)=") +
           QString::number(macchina) +
           QStringLiteral(") AND ((NoteIncassi.Chiuso)=0) AND ((NoteIncassi.DataIncasso)<#") +
           data.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral("#) AND ((NoteTeste.CodCausale)='") +
           causale + QStringLiteral("'));");
}

// What one call has opened, and the amounts its postings read.
struct RegistrazioniIncasso::Contesto {
    // Empty while the change machine set is posted, as registra releases it once the totals are
    // made.
    app::RecordsetPtr testa;
    app::RecordsetPtr associazione;
    app::RecordsetPtr righe;
    qint64 idTesta = 0;
    QVariant data;
    QVariant codLocale;
    QString utente;
    QHash<QString, Money> importi; // keys in lower case: the computed amounts, and the columns read so far

    Money importo(const QString& nome) {
        // The names in the sets and the columns may differ in case; a single lower-case key makes
        // them one entry.
        const QString chiave = nome.toLower();
        const auto it = importi.constFind(chiave);
        if (it != importi.constEnd())
            return *it;
        // Each column is read from the header once. Without a header, an unknown name counts as 0.
        const Money m = testa ? denaro(testa->value(nome)) : Money();
        importi.insert(chiave, m);
        return m;
    }
    Money importo(const QList<Termine>& termini) {
        Money m;
        // Acconto 100 less anticipolocale 30 gives 70.
        for (const Termine& t : termini)
            m += t.segno < 0 ? -importo(t.importo) : importo(t.importo);
        return m;
    }
    // An unconditional posting is settled first, because its condition names no amount to look up.
    bool vale(const Condizione& c) { return c.prova == Prova::Sempre || c.vale(importo(c.importo)); }
};

// The list of warnings is optional; it is tested before each use, and without it the warnings are
// dropped.
RegistrazioniIncasso::RegistrazioniIncasso(app::ApplicazioneInterface& app, AvvisiTick* avvisi)
    : app_(app)
    , avvisi_(avvisi) {}

// Brings the line of one account to the given amount: it finds the line, then deletes it at zero,
// updates it, or adds it when it is missing and the posting allows that.
Esito RegistrazioniIncasso::AggiornaRigaConto(Contesto& c, const Registrazione& r, Money importo) {
    try {
        // The role is the name of a column in the associations, whose current record holds the
        // account.
        const QString conto = sys::nullVuoto(c.associazione->value(r.ruolo));
        if (conto.trimmed().isEmpty()) {
            // No account for the role: nothing to find the line by, so nothing is written.
            if (avvisi_)
                avvisi_->aggiungi(avvisoContoNonAssociato(r.ruolo));
            return {};
        }
        data::Recordset& righe = *c.righe;
        bool trovata = false;
        if (righe.RecordCount() > 0) {
            // The search starts from the top each time, because the posting before left the
            // recordset on some other line.
            righe.MoveFirst();
            // Lines are told apart by account alone, not by role or description. After the loop
            // the recordset stands on the match, which Delete and Update below rely on.
            for (; !righe.isEOF(); righe.MoveNext())
                if (sys::nullVuoto(righe.value(QStringLiteral("CodConto")))
                        .compare(conto, Qt::CaseInsensitive) == 0) {
                    trovata = true;
                    break;
                }
        }
        // A zero amount leaves no line at all, and an account that had none stays without.
        if (importo.isZero()) {
            if (trovata)
                righe.Delete();
            return {};
        }
        const bool positivo = importo > Money();
        // Rounding to two decimals is chosen per posting; the others keep the amount as it was
        // read.
        Money valore = r.valore == Valore::Arrotondato ? importo.rounded(2) : importo;
        if (!positivo)
            valore = -valore;
        // A negative amount changes side instead of being written with a minus. A posting with
        // Avere as its positive side and an amount of -12.50 becomes Dare 12.50.
        const bool dare = (r.positivo == Lato::Dare) == positivo;
        const QString lato = dare ? QStringLiteral("Dare") : QStringLiteral("Avere");
        const QString altro = dare ? QStringLiteral("Avere") : QStringLiteral("Dare");
        if (trovata) {
            righe.setValue(lato, QVariant::fromValue(valore));
            // Without this a line whose amount changed sign would keep the old figure and have
            // both sides filled.
            righe.setValue(altro, QVariant::fromValue(Money()));
            righe.Update();
            return {};
        }
        // Tested only here, once no line was found, so it never holds back an update or a
        // deletion.
        if (!c.vale(r.aggiunge))
            return {};
        righe.AddNew();
        righe.setValue(QStringLiteral("IdTesta"), c.idTesta);
        righe.setValue(QStringLiteral("Riga"), r.riga);
        righe.setValue(QStringLiteral("Data"), c.data);
        righe.setValue(QStringLiteral("CodLocale"), c.codLocale);
        righe.setValue(QStringLiteral("CodConto"), conto);
        righe.setValue(QStringLiteral("Descrizione"), r.descrizione);
        // The current day at midnight, whereas Data above is the registration date of the header.
        righe.setValue(QStringLiteral("iddata"), QDateTime(sys::Clock::today(), QTime(0, 0)));
        righe.setValue(QStringLiteral("idOperatore"), r.chi == Chi::Utente         ? c.utente
                                                      : r.chi == Chi::Cambiamonete ? OperatoreCambiamonete
                                                                                   : OperatoreVosko);
        righe.setValue(lato, QVariant::fromValue(valore));
        // Otherwise the other side is not set on the new line.
        if (r.altro == AltroLato::Zero)
            righe.setValue(altro, QVariant::fromValue(Money()));
        righe.Update();
        return {};
    } catch (const std::exception& e) {
        // Exceptions of the recordsets end here, so callers have only the Esito to test.
        return fallito(comeErrore(e));
    }
}

// The set is chosen by the CodCausale of the header.
Esito RegistrazioniIncasso::AggiornaConteggiPrimaNota(qint64 idTesta) {
    return registra(idTesta, false);
}

// The set is fixed, and its amounts are totals over the noteincassi rows of the header.
Esito RegistrazioniIncasso::AggConteggiPrimaNotaCAM(qint64 idTesta) {
    return registra(idTesta, true);
}

Esito RegistrazioniIncasso::registra(qint64 idTesta, bool cambiamonete) {
    // Must exist before the first query, so that a text shown while opening becomes the error
    // returned.
    Testimone testimone;
    Contesto c;
    c.idTesta = idTesta;
    auto apri = [&](const QString& query, app::RecordsetPtr& rs) {
        rs = app_.OpenRecordSet(query);
        return giornale::valido(rs);
    };
    const QString id = QString::number(idTesta);
    try {
        // The header, read again: the caller's recordset stays where it is.
        if (!apri(QStringLiteral("select * from NoteTeste where id=") + id, c.testa))
            return fallito(testimone.errore(QStringLiteral("NoteTeste ") + id));
        // The query worked but found no header: an error, not an empty job.
        if (c.testa->isEOF())
            throw Error(err::NoCurrentRecord,
                        QStringLiteral("Testata ") + id + QStringLiteral(" non trovata"));
        // Copied now, because the change machine branch releases the header before any line is
        // written.
        c.data = c.testa->value(QStringLiteral("DataRegistrazione"));
        c.codLocale = c.testa->value(QStringLiteral("CodLocale"));
        c.utente = app_.User();
        const QList<Registrazione>* set = nullptr;
        if (cambiamonete) {
            set = &registrazioniCambiamonete();
            app::RecordsetPtr incassi;
            if (!apri(QStringLiteral("select * from noteincassi where idtesta=") + id, incassi))
                return fallito(testimone.errore(QStringLiteral("noteincassi ") + id));
            Money ammanchi, hopper, movimento;
            for (; !incassi->isEOF(); incassi->MoveNext()) {
                auto v = [&](const char* colonna) { return denaro(incassi->value(QLatin1String(colonna))); };
                ammanchi += v("Ammanchi");
                // The cash in the box less the level read: 120 against 100 is a change of 20,
                // posted in Dare.
                hopper += v("Cassetto") - v("LivelloH3");
                // Money put in less money taken out. Coins 50 and notes 100 added, with notes 30
                // and coins 20 withdrawn, give 100, which the set posts as Avere on Cassa.
                movimento += v("monetaaggiunta") + v("banconoteaggiunte") - v("banconoteRitirate") -
                             v("monetaritirata");
            }
            c.testa.reset(); // the set reads its totals alone
            c.importi.insert(MovimentoCassa.toLower(), movimento);
            c.importi.insert(VariazioneHopperCam.toLower(), hopper);
            // Ammanchi is counted minus expected: a shortage is negative, so m is positive for it.
            c.importi.insert(AmmanchiM.toLower(), -ammanchi.rounded(2));
        } else {
            // Computed once and stored under its key; vardebito 30 and rimanenza 10 give 20.
            c.importi.insert(VariazioneDebito.toLower(),
                             c.importo(QStringLiteral("vardebito")) - c.importo(QStringLiteral("rimanenza")));
        }
        if (!apri(QStringLiteral("select * from TabAssociazioneConti"), c.associazione))
            return fallito(testimone.errore(QStringLiteral("TabAssociazioneConti")));
        if (!apri(QStringLiteral("select * from noteRighe where idtesta=") + id, c.righe))
            return fallito(testimone.errore(QStringLiteral("noteRighe ") + id));
        // With no associations at all no account could be found, so the call ends well with a
        // single warning instead of one per role.
        if (c.associazione->isEOF()) {
            if (avvisi_)
                avvisi_->aggiungi(AvvisoAssociazioniMancanti);
            return {};
        }
        // The change machine set is already chosen, and its header is gone by now, so it must not
        // be read here.
        if (!cambiamonete)
            set = registrazioniDi(sys::nullVuoto(c.testa->value(QStringLiteral("CodCausale"))));
        // A code without a set is no failure; the header simply gets no lines.
        if (!set)
            return {};
        for (const Registrazione& r : *set) {
            // A posting that is skipped leaves its line as it was. That is why the sets hold
            // explicit deletions for the branch not taken.
            if (!c.vale(r.condizione))
                continue;
            // The first failure ends the set. The lines written before it are not undone here.
            if (Esito e = AggiornaRigaConto(c, r, c.importo(r.importo)); !e)
                return e;
        }
        return {};
    } catch (const std::exception& e) {
        return fallito(comeErrore(e));
    }
}

Esito RegistrazioniIncasso::chiudi(const QVariant& macchina, const QVariant& data, const QVariant& idChiusura,
                                   const QString& causale) {
    const auto scheda = intero(macchina);
    const auto id = intero(idChiusura);
    // A Null or blank date becomes an invalid QDate without being parsed, and the check below
    // refuses it.
    const QDate giornoIncasso =
        data.isNull() || data.toString().trimmed().isEmpty() ? QDate() : giornale::giornoDi(data);
    // Nothing is run unless all three values are usable. The numbers are tested for presence, so 0
    // counts as given.
    if (!scheda || !id || !giornoIncasso.isValid())
        return fallito(Error(err::InvalidCall, QStringLiteral("Chiusura ") + causale +
                                                   QStringLiteral(": apparecchio, data o testata mancante")));
    Testimone testimone;
    const QString testo = testoChiusura(*scheda, giornoIncasso, *id, causale);
    // When the update fails without showing a text, the error carries the statement itself.
    if (!app_.Execute(testo))
        return fallito(testimone.errore(testo));
    return {};
}

// Closes the advances, the open entries whose header has code ACC, under the closing id given.
Esito RegistrazioniIncasso::ChiudiAcconti(const QVariant& macchina, const QVariant& data,
                                          const QVariant& idChiusura) {
    return chiudi(macchina, data, idChiusura, QStringLiteral("ACC"));
}

// The same closing for refills, whose headers have code REF.
Esito RegistrazioniIncasso::ChiudiRefill(const QVariant& macchina, const QVariant& data,
                                         const QVariant& idChiusura) {
    return chiudi(macchina, data, idChiusura, QStringLiteral("REF"));
}

} // namespace tiv::collector
