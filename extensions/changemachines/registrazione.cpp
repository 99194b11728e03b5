/*
 * Turns a wizard's confirmed data into database writes: either one unlinked movement or a complete
 * posting. EseguiSalvataggio picks the path, SalvaRegistrazione refuses missing accounts and
 * prepares the journal, and posta does the work inside the callback given to registra, where a
 * false return fails the whole save. The order inside posta matters because each step feeds the
 * next: the header id links the movements, their sums fill the machine's collection row, and the
 * sums of the header's collection rows give its total and the accounting lines. The sql functions
 * only build statement text.
 */
#include "extensions/changemachines/registrazione.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"

namespace tiv::cambiamonete {

namespace {

const QString Articolo = QStringLiteral("Cambiamonete");
const QString RigaCassa = QStringLiteral("Variazione Cambiamonete");
const QString RigaHopper = QStringLiteral("Variazione Hopper Cambiamonete");

// Midnight of the given day, so date values carry no time of day; the log row takes its time
// separately.
QDateTime giorno(QDate d) {
    return QDateTime(d, QTime(0, 0));
}

// The chosen machine's row in Apparecchi, as the posting reads it.
struct Macchina {
    // Not the key used to find the machine: the lookup goes by idscheda, which the movement
    // carries, and this value is only copied onto the collection row.
    qint64 idApparecchio = 0;
    int tipologia = 0;
    QString codiceInterno, nome, mobile, aams, categoria;
};

} // namespace

namespace sql {

QString macchina(qint64 idScheda) {
    return QStringLiteral("select * from apparecchi where idscheda = ") + QString::number(idScheda);
}

QString rigaIncasso(qint64 idTesta, qint64 idScheda) {
    return QStringLiteral("Select * from noteincassi where idtesta=") + QString::number(idTesta) +
           QStringLiteral(" and linkscheda=") + QString::number(idScheda);
}

// Because of the GROUP BY, a header without collection rows yields no row at all rather than a row
// of nulls, so the reader must test for the end first.
QString sommeIncassi(qint64 idTesta) {
    return QStringLiteral("SELECT IdTesta, Sum(BanconoteAggiunte) AS SommaDiBanconoteAggiunte, "
                          "Sum(MonetaAggiunta) AS SommaDiMonetaAggiunta, Sum(BanconoteRitirate) AS "
                          "SommaDiBanconoteRitirate, Sum(MonetaRitirata) AS SommaDiMonetaRitirata FROM "
                          "NoteIncassi WHERE IdTesta = ") +
           QString::number(idTesta) + QStringLiteral(" GROUP BY IdTesta");
}

// Overwrites the stored total instead of adding to it, so the caller must pass the net of all the
// header's collection rows, which can be negative.
QString totaleTesta(qint64 idTesta, Money importo) {
    return QStringLiteral("Update noteteste set cambiamonete = ") + importo.toSqlText() +
           QStringLiteral(" where id = ") + QString::number(idTesta);
}

} // namespace sql

// An empty clock falls back to the platform's. The movements object is built from the member
// adesso_, since the parameter may already have been moved from; this relies on adesso_ being
// declared before movimenti_.
Cambiamonete::Cambiamonete(app::ApplicazioneInterface& app, Orologio adesso)
    : app_(app)
    , adesso_(adesso ? std::move(adesso) : Orologio(&sys::Clock::now))
    , movimenti_(app, adesso_) {}

Esito Cambiamonete::EseguiSalvataggio(const Registrazione& r) {
    // The unloading flag wins over the mode: with it set, even a mode of "VARIAZIONE" goes to the
    // full posting.
    if (!r.scarico && r.modo.compare(modo::Variazione, Qt::CaseInsensitive) == 0)
        return SalvaVariazione(r);
    return SalvaRegistrazione(r);
}

Esito Cambiamonete::SalvaVariazione(const Registrazione& r) {
    giornale::Giornale g(app_, Libreria);
    // Header id 0 leaves the movement pending, to be linked by a later posting. No accounts are
    // checked here because no accounting line is written.
    const bool fatto =
        g.registra([&] { return movimenti_.RegistraMovimento(r.movimento, 0, false, r.utente); });
    return fatto ? Esito::Salvata : Esito::Fallita;
}

Esito Cambiamonete::SalvaRegistrazione(const Registrazione& r) {
    // Without both accounts no line could be posted: refused before anything is written.
    if (!r.conti.trovata || r.conti.conto(QStringLiteral("CassaLudora")).trimmed().isEmpty() ||
        r.conti.conto(QStringLiteral("CassaHopperCambiam")).trimmed().isEmpty()) {
        ui::msgBoxFrom(Libreria, MancanoConti, ui::OkOnly | ui::Critical, TitoloMancanoConti);
        return Esito::Fallita;
    }
    giornale::Giornale g(app_, Libreria);
    if (!r.codLocale.isEmpty())
        g.usaCodLocale(r.codLocale);
    // Starts as failed so that every plain false from posta, or a failure of registra itself,
    // reports Fallita; posta changes it only when the balance has moved.
    Esito esito = Esito::Fallita;
    if (g.registra([&] { return posta(g, r, esito); }))
        return Esito::Salvata;
    return esito;
}

bool Cambiamonete::posta(giornale::Giornale& g, const Registrazione& r, Esito& esito) {
    try {
        const Movimento& mv = r.movimento;
        // The clock is read once, so the day and the log's time belong to the same instant even
        // when the save runs across midnight.
        const QDateTime ora = adesso_();
        const QDateTime oggi = giorno(ora.date());
        const QDateTime registrazione = giorno(mv.data);
        const QString utente = r.utente.isEmpty() ? app_.User() : r.utente;
        const bool apertura = !r.scarico && r.modo.compare(modo::Apertura, Qt::CaseInsensitive) == 0;

        // The machine, read again under the lock: it may have been deleted since the wizard showed it.
        const app::RecordsetPtr rsMacchina = app_.OpenRecordSet(sql::macchina(mv.macchina));
        if (!aperto(rsMacchina))
            return false;
        if (rsMacchina->isEOF()) {
            ui::msgBoxFrom(Libreria, MacchinaNonTrovata, ui::OkOnly | ui::Critical);
            return false;
        }
        const auto testo = [&](const char* c) { return sys::nullVuoto(rsMacchina->value(QLatin1String(c))); };
        Macchina m;
        m.idApparecchio = rsMacchina->value(QStringLiteral("Idapparecchio")).toLongLong();
        m.tipologia = rsMacchina->value(QStringLiteral("tipologiaincasso")).toInt();
        m.codiceInterno = testo("codiceinterno");
        m.nome = testo("Nomescheda");
        m.mobile = testo("nomemobile");
        m.aams = testo("codiceaams");
        m.categoria = testo("categoria");

        // The unloading's shortage was computed against a balance that another workstation may have moved.
        if (r.scarico) {
            // Must run before this unloading's own movement is recorded, which would itself change
            // the balance. Example: with B = 500 and W = 480 the summary showed V = -20; if B has
            // since become 550, the true difference is -70 and the -20 must not be stored.
            const auto saldo = movimenti_.SaldoCambiamonete(mv.macchina, mv.data);
            if (!saldo)
                return false;
            if (*saldo != r.saldo) {
                ui::msgBoxFrom(Libreria, SaldoCambiatoTesto, ui::OkOnly | ui::Information);
                esito = Esito::SaldoCambiato;
                return false;
            }
        }

        // The header: a new one for every posting.
        const auto h = g.aggiungiTesta({giornale::causale::Cam,
                                        mv.data,
                                        0,
                                        {{QStringLiteral("annotazioni"), r.annotazioni.trimmed()},
                                         {QStringLiteral("stileincasso"), apertura ? 2 : 3}},
                                        {r.scarico ? oggi : registrazione, utente}});
        if (!h)
            return false;

        // The movement, already linked, and every pending one.
        if (!movimenti_.RegistraMovimento(mv, *h, r.scarico, utente) || !movimenti_.CollegaMovimenti(*h))
            return false;

        // The sums of all the movements the header now carries, whatever their machine.
        const app::RecordsetPtr rsSomme = app_.OpenRecordSet(sql::sommeMovimenti(*h));
        if (!aperto(rsSomme))
            return false;
        // No row counts as zero, which covers grouped queries that found nothing to sum.
        const auto somma = [](const app::RecordsetPtr& rs, const char* nome) {
            return rs->isEOF() ? Money() : giornale::denaro(rs->value(QLatin1String(nome)));
        };
        const Money na = somma(rsSomme, "SommaDiCaricoCarta"), nw = somma(rsSomme, "SommaDiScaricoCarta");
        const Money ca = somma(rsSomme, "SommaDiCaricoMonete"), cw = somma(rsSomme, "SommaDiScaricoMonete");

        // The machine's collection row under the header: new, since the header is.
        const app::RecordsetPtr rsRiga = app_.OpenRecordSet(sql::rigaIncasso(*h, mv.macchina));
        if (!aperto(rsRiga))
            return false;
        const bool nuova = rsRiga->isEOF();
        // An existing row's level and shortage are the starting point for the new values; a new
        // row starts from zero.
        const Money livelloPrima =
            nuova ? Money() : giornale::denaro(rsRiga->value(QStringLiteral("livelloh3")));
        const Money ammanchiPrima =
            nuova ? Money() : giornale::denaro(rsRiga->value(QStringLiteral("ammanchi")));

        // The log row is dated by the movement in every mode, unloading included, while its time
        // of day is the actual one.
        giornale::VoceLog voce;
        voce.operazione = nuova ? QStringLiteral("Ins. cambiamonete") : QStringLiteral("Mod. cambiamonete");
        voce.descrizione = QStringList{m.codiceInterno, m.nome, m.mobile, m.aams}.join(QStringLiteral(" - "));
        voce.orario = ora.time();
        voce.firma = {registrazione, utente};
        if (!g.aggiungiLog(voce))
            return false;

        // Read again after the movement has been recorded, so the drawer value reflects this
        // posting, unlike the balance compared earlier.
        const auto cassetto = movimenti_.SaldoCambiamonete(mv.macchina, mv.data);
        if (!cassetto)
            return false;
        // Loads raise the level and unloads lower it: from 0, with 200 in notes and 50 in coins
        // loaded, 80 in notes and 20 in coins unloaded, it becomes 150.
        const Money livello = livelloPrima + na + ca - nw - cw;
        giornale::RigaApparecchio riga;
        riga.idTesta = *h;
        riga.idScheda = mv.macchina;
        riga.idApparecchio = m.idApparecchio;
        riga.codArticolo = Articolo;
        riga.data = mv.data;
        riga.tipoIncasso = m.tipologia;
        riga.descrizione = QStringList{m.codiceInterno, m.nome, m.aams}.join(QStringLiteral(" - "));
        riga.catApparecchio = m.categoria;
        riga.valori = {{QStringLiteral("livelloh3"), QVariant::fromValue(livello)},
                       {QStringLiteral("tipoh3"), 1},
                       {QStringLiteral("cassetto"), QVariant::fromValue(*cassetto)},
                       {QStringLiteral("variazionehopper"), QVariant::fromValue(livello)},
                       {QStringLiteral("monetaaggiunta"), QVariant::fromValue(ca)},
                       {QStringLiteral("banconoteaggiunte"), QVariant::fromValue(na)},
                       {QStringLiteral("monetaritirata"), QVariant::fromValue(cw)},
                       {QStringLiteral("banconoteritirate"), QVariant::fromValue(nw)}};
        // Only an unloading sets this column. The sign is kept, so a shortage of 20 on a new row
        // is stored as -20.
        if (r.scarico)
            riga.valori.append(
                {QStringLiteral("ammanchi"), QVariant::fromValue(ammanchiPrima + r.differenza)});
        riga.firma = {r.scarico ? oggi : registrazione, utente};
        if (!g.salvaRigaApparecchio(riga))
            return false;

        // What the header's collection rows put in and took out, and its total.
        const app::RecordsetPtr rsIncassi = app_.OpenRecordSet(sql::sommeIncassi(*h));
        if (!aperto(rsIncassi))
            return false;
        // Summed from the database after the row was saved, so the amounts just written are
        // included. Continuing the example, 250 went in and 100 came out, giving a header total of
        // 150.
        const Money a =
            somma(rsIncassi, "SommaDiBanconoteAggiunte") + somma(rsIncassi, "SommaDiMonetaAggiunta");
        const Money rit =
            somma(rsIncassi, "SommaDiBanconoteRitirate") + somma(rsIncassi, "SommaDiMonetaRitirata");
        if (!app_.Execute(sql::totaleTesta(*h, a - rit)))
            return false;

        // The lines move the net amount between the hall cash and the hoppers; none when nothing moved.
        const QString cassa = r.conti.conto(QStringLiteral("CassaLudora"));
        const QString hopper = r.conti.conto(QStringLiteral("CassaHopperCambiam"));
        QList<giornale::Riga> righe;
        QDateTime idDataRighe = oggi;
        // The difference is always taken as a positive amount and the direction is shown by its
        // column: for 250 in and 100 out, 150 goes in the first amount of the hopper line and the
        // second of the cash line. The other branch swaps the two.
        if (a > rit) {
            const Money d = a - rit;
            righe = {{RigaCassa, cassa, Money(), d}, {RigaHopper, hopper, d, Money()}};
            if (!r.scarico)
                idDataRighe = registrazione;
        } else if (a < rit) {
            const Money d = rit - a;
            righe = {{RigaCassa, cassa, d, Money()}, {RigaHopper, hopper, Money(), d}};
        }
        // Also called with an empty list when loads equal unloads; its result decides whether the
        // transaction succeeds.
        return g.sostituisciRighe(*h, mv.data, righe, {idDataRighe, utente});
    } catch (const std::exception& e) {
        // An exception from any step becomes a message and a false return, so it ends the
        // transaction like any other failed step.
        mostraErrore(e);
        return false;
    }
}

} // namespace tiv::cambiamonete
