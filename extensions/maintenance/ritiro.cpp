/*
 * Posts a machine withdrawal: the drawer money, the hopper money and the last counter reading,
 * after which the machine is switched off. SalvaRitiro checks the id and hands the work to the
 * journal as one unit, with a bool for its outcome. registra reads the machine's data once and
 * runs the steps in a fixed order, stopping at the first that fails. The two money steps follow
 * one pattern: day header, machine row, log entry, recalculated total, lines of the header.
 */
#include "extensions/maintenance/ritiro.h"

#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "toolkit/contatori/letture.h"
#include "toolkit/journal/giornale.h"

#include <optional>

namespace tiv::manutenzione {

namespace {

QString campo(data::Recordset& rs, const char* nome) {
    return sys::nullVuoto(rs.value(QString::fromLatin1(nome)));
}

} // namespace

// What the postings take from the machine's row of Apparecchi.
struct Ritiro::Apparecchio {
    qint64 idApparecchio = 0;
    QString codiceAams;
    QString descrizioneLunga; // for the operations log
    QString descrizioneBreve; // for the machine's journal row
    int tipologiaIncasso = 0;
    QString categoria;
};

Ritiro::Ritiro(app::ApplicazioneInterface& app, QString libreria)
    : app_(app)
    , libreria_(std::move(libreria)) {}

void Ritiro::mostra(const QString& testo) {
    ui::msgBoxFrom(libreria_, testo, ui::OkOnly | ui::Exclamation);
}

bool Ritiro::SalvaRitiro(const DatiRitiro& dati) {
    // An id of 0 is what the wizard passes when no machine was chosen; it is refused before the
    // journal is involved.
    if (dati.idScheda <= 0) {
        mostra(NessunApparecchio);
        return false;
    }
    return giornale::Giornale(app_, libreria_).registra([&] { return registra(dati); });
}

bool Ritiro::registra(const DatiRitiro& dati) {
    Apparecchio a;
    // Only the reading of the machine is covered here. Exceptions from the two money steps pass
    // through to the caller, while the counter step has its own handler.
    try {
        const app::RecordsetPtr rs = app_.OpenRecordSet(
            QStringLiteral("select * from apparecchi where idscheda=") + QString::number(dati.idScheda));
        if (!rs || rs->State() != 1)
            return false;
        if (rs->isEOF()) {
            mostra(NessunApparecchio);
            return false;
        }
        a.idApparecchio = rs->value(QStringLiteral("Idapparecchio")).toLongLong();
        a.codiceAams = campo(*rs, "codiceaams");
        const QString interno = campo(*rs, "codiceinterno"), nome = campo(*rs, "Nomescheda");
        const QString sep = QStringLiteral(" - ");
        // With code 7, name Alfa, cabinet Beta and AAMS code X1 the long text is "7 - Alfa - Beta
        // - X1" and the short one "7 - Alfa - X1". An empty part keeps its separators.
        a.descrizioneLunga = interno + sep + nome + sep + campo(*rs, "nomemobile") + sep + a.codiceAams;
        a.descrizioneBreve = interno + sep + nome + sep + a.codiceAams;
        a.tipologiaIncasso = rs->value(QStringLiteral("tipologiaincasso")).toInt();
        a.categoria = campo(*rs, "categoria");
    } catch (const std::exception& e) {
        const auto* errore = dynamic_cast<const Error*>(&e);
        mostra(errore ? errore->description() : QString::fromUtf8(e.what()));
        return false;
    }
    // A zero amount leaves no trace: no header, no row and no log entry.
    if (!dati.cassetto.isZero() && !RegistraAccontoRitiro(dati, a))
        return false;
    if (!dati.hopper.isZero() && !RegistraHopperRitiro(dati, a))
        return false;
    // Comes last because it also deactivates the machine: if a money step fails, this one is not
    // reached. It has no zero test, so a reading is added even with both counters at 0.
    return RegistraContatoriRitiro(dati, a);
}

namespace {

// The machine's row under a withdrawal's day header: the amount goes into `colonna`.
giornale::RigaApparecchio rigaRitiro(const DatiRitiro& dati, const Ritiro::Apparecchio& a, qint64 testa,
                                     const QString& colonna, const Money& importo,
                                     const giornale::Firma& firma) {
    // Both money steps fill the row the same way; the header, the column and the amount are what
    // differ.
    giornale::RigaApparecchio riga;
    riga.idTesta = testa;
    riga.idScheda = dati.idScheda;
    riga.idApparecchio = a.idApparecchio;
    riga.data = dati.data;
    riga.tipoIncasso = a.tipologiaIncasso;
    riga.descrizione = a.descrizioneBreve;
    riga.catApparecchio = a.categoria;
    riga.colonnaImporto = colonna;
    riga.importo = importo;
    riga.firma = firma;
    return riga;
}

} // namespace

bool Ritiro::RegistraAccontoRitiro(const DatiRitiro& dati, const Apparecchio& a) {
    giornale::Giornale g(app_, libreria_);
    // The signature bears today's date at midnight, while the header and the row bear the
    // withdrawal date, which the operator may have changed.
    const giornale::Firma oggi{QDateTime(sys::Clock::today(), QTime(0, 0)), {}};
    const auto testa = g.salvaTestaGiorno({QStringLiteral("Acc"), dati.data, 0, {}, oggi});
    if (!testa)
        return false;

    const auto esito =
        g.salvaRigaApparecchio(rigaRitiro(dati, a, *testa, QStringLiteral("Acconti"), dati.cassetto, oggi));
    if (!esito)
        return false;

    giornale::VoceLog voce;
    voce.importo1 = dati.cassetto;
    voce.descrizione = a.descrizioneLunga;
    // The wording of the log depends on whether the machine's row was added under this header or
    // was already there.
    if (esito->aggiunta) {
        voce.operazione = QStringLiteral("Ritiro");
    } else {
        voce.notevarie = QStringLiteral("Ritiro apparecchio");
        voce.operazione = QStringLiteral("Cassetto rilevato");
    }
    voce.orario = sys::Clock::now().time();
    voce.firma = oggi;
    if (!g.aggiungiLog(voce))
        return false;

    // The order counts: the row has to be saved before the total is recalculated, and the total
    // recalculated before it is read for the lines below.
    if (!g.ricalcolaTotaleGiorno(*testa, giornale::causale::Acc))
        return false;
    const auto totale = g.totaleTesta(*testa, giornale::causale::Acc);
    if (!totale)
        return false;
    // The same total stands on opposite sides of the two lines, so they balance. It is the total
    // of the header, not the amount of this machine alone.
    return g.sostituisciRighe(
        *testa, dati.data,
        {{QStringLiteral("Cassa acconto su incasso"), QStringLiteral("01.01.01"), *totale, {}},
         {QStringLiteral("Acconto su incasso"), QStringLiteral("01.01.11"), {}, *totale}},
        oggi);
}

bool Ritiro::RegistraHopperRitiro(const DatiRitiro& dati, const Apparecchio& a) {
    giornale::Giornale g(app_, libreria_);
    const giornale::Firma oggi{QDateTime(sys::Clock::today(), QTime(0, 0)), {}};
    const auto testa = g.salvaTestaGiorno({giornale::causale::Hop, dati.data, 0, {}, oggi});
    if (!testa)
        return false;

    giornale::RigaApparecchio riga =
        rigaRitiro(dati, a, *testa, QStringLiteral("LivelloH1"), dati.hopper, oggi);
    // The whole hopper amount goes into the single column LivelloH1, with TipoH1 set to 1 beside
    // it.
    riga.valori = {{QStringLiteral("TipoH1"), 1}};
    const auto esito = g.salvaRigaApparecchio(riga);
    if (!esito)
        return false;

    giornale::VoceLog voce;
    voce.importo1 = dati.hopper;
    voce.descrizione = a.descrizioneLunga;
    if (esito->aggiunta) {
        voce.operazione = QStringLiteral("Inserimento Hopper");
    } else {
        // The log keeps the amount that was replaced; when the row had none, a zero amount is
        // written.
        voce.notevarie = QStringLiteral("Valore precedente =") + esito->precedente.value_or(Money()).toText();
        voce.operazione = QStringLiteral("Modifica Acconto");
    }
    voce.orario = sys::Clock::now().time();
    voce.firma = oggi;
    if (!g.aggiungiLog(voce))
        return false;

    if (!g.ricalcolaTotaleGiorno(*testa, giornale::causale::Hop))
        return false;
    // A hopper header keeps no lines.
    return g.sostituisciRighe(*testa, dati.data, {}, oggi);
}

bool Ritiro::RegistraContatoriRitiro(const DatiRitiro& dati, const Apparecchio& a) {
    const QDateTime oggi(sys::Clock::today(), QTime(0, 0));
    // Both recordsets are opened before anything is written in this step, so a failed opening
    // leaves the counters and the machine's row as they were.
    const app::RecordsetPtr contatori = toolkit::contatori::ApriContatori(app_);
    if (!contatori)
        return false;
    // The row is opened again because registra kept only copied values, and this time it has to be
    // updated.
    const app::RecordsetPtr apparecchio = app_.OpenRecordSet(
        QStringLiteral("select * from apparecchi where idscheda=") + QString::number(dati.idScheda));
    if (!apparecchio || apparecchio->State() != 1)
        return false;
    try {
        toolkit::contatori::Lettura lettura;
        // The reading takes the withdrawal date but the current time of day.
        lettura.dataContatore = dati.data;
        lettura.oraLettura = sys::Clock::now().time();
        lettura.codiceAams = a.codiceAams;
        lettura.in = dati.totaleIn;
        lettura.out = dati.totaleOut;
        toolkit::contatori::AggiungiLettura(*contatori, app_, toolkit::contatori::Tipo::Ritiro, lettura);

        // Raised rather than returned, so that a vanished row takes the same path as other
        // failures: a message and false.
        if (apparecchio->isEOF())
            throw Error::standard(err::NoCurrentRecord);
        // Takes the machine off the wizard's grid, which lists only rows where attiva is not 0.
        // The suspension date is today, whatever the withdrawal date.
        apparecchio->setValue(QStringLiteral("attiva"), 0);
        apparecchio->setValue(QStringLiteral("datasospeso"), oggi);
        apparecchio->Update();
        return true;
    } catch (const std::exception& e) {
        const auto* errore = dynamic_cast<const Error*>(&e);
        mostra(errore ? errore->description() : QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace tiv::manutenzione
