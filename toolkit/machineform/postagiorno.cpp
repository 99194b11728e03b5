/*
 * Turns one typed day figure of a machine into journal rows: a log row, the machine's row, the
 * header's total and its double-entry lines. The amount and the accounts are checked first, so the
 * message boxes shown here come before the registration starts. The writes then run in one lambda
 * handed to the journal, where the id of the header feeds the machine row, the total and the
 * lines, and a false return skips the remaining steps. The sums and the row count share one
 * selection of rows, so they cannot disagree about which rows belong to the day.
 */
#include "toolkit/machineform/postagiorno.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"

namespace tiv::apparecchigiorno {

namespace {

QString testo(const app::RecordsetPtr& rs, const char* campo) {
    const QVariant v = rs->value(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

// Parts joined by " - ", a Null part adding nothing.
QString unisci(const app::RecordsetPtr& rs, std::initializer_list<const char*> campi) {
    QStringList parti;
    for (const char* c : campi)
        parti << testo(rs, c);
    // An empty part keeps its separators: "12", Null and "A" give "12 -  - A".
    return parti.join(QStringLiteral(" - "));
}

// The date as a query literal, month first: 5 March 2024 becomes #03-05-2024#.
QString letterale(QDate d) {
    return u'#' + d.toString(QStringLiteral("MM-dd-yyyy")) + u'#';
}

} // namespace

namespace {

// The machine's rows under the headers of the code on the date (only the closed ones with `soloChiuse`),
// the headers looked up first.
QString righeDelGiorno(const Regole& regole, QDate data, qint64 idScheda, bool soloChiuse) {
    // Starts at "from" so that the caller can put a sum or a count in front of the same rows.
    return QStringLiteral(
               " from NoteIncassi where NoteIncassi.IdTesta in (select NoteTeste.id from NoteTeste "
               "where NoteTeste.CodCausale = '") +
           regole.causale + QStringLiteral("' and NoteTeste.DataRegistrazione = ") + letterale(data) +
           (soloChiuse ? QStringLiteral(" and NoteTeste.Chiuso <> 0") : QString()) +
           QStringLiteral(") and NoteIncassi.LinkScheda = ") + QString::number(idScheda);
}

} // namespace

QString queryFiguraGiorno(const Regole& regole, QDate data, qint64 idScheda, bool soloChiuse) {
    return QStringLiteral("select sum(NoteIncassi.") + regole.colonna + QStringLiteral(") as Figura") +
           righeDelGiorno(regole, data, idScheda, soloChiuse);
}

EsitoSalva PostaGiorno::SalvaRegistrazione(const Voce& voce) {
    giornale::Giornale g(app_, regole_.libreria);
    g.usaCodLocale(voce.codLocale);
    const auto importo = importoDi(voce.importo);
    if (!importo) {
        ui::msgBoxFrom(regole_.libreria, testoImportoRifiutato(voce.importo), ui::OkOnly);
        return EsitoSalva::Fallita;
    }

    // No line without its account.
    QStringList conti;
    if (!regole_.linee.isEmpty()) {
        const auto associazione = g.associazioneConti();
        if (!associazione)
            return EsitoSalva::Fallita;
        // One role without an account is enough to refuse the save. The accounts are collected in
        // the order of the lines, because the lines are later paired with them by index.
        bool completa = associazione->trovata;
        for (const Linea& l : regole_.linee) {
            conti << associazione->conto(l.ruolo);
            completa = completa && !conti.last().isEmpty();
        }
        if (!completa) {
            ui::msgBoxFrom(regole_.libreria, testoAssociazioni(), ui::OkOnly | ui::Critical,
                           QStringLiteral("Attenzione!!"));
            return EsitoSalva::Fallita;
        }
    }

    // The clock is read once, so the log's time and the signature of all rows come from the same
    // instant.
    const QDateTime adesso = sys::Clock::now();
    const giornale::Firma firma{regole_.conOrario ? adesso : QDateTime(adesso.date(), QTime(0, 0)),
                                app_.User()};
    // Tells a changed figure from other failures, since the lambda returns false for both.
    bool cambiata = false;
    const auto somma = [this](const QString& query) {
        const app::RecordsetPtr rs = app_.OpenRecordSet(query);
        return rs->isEOF() ? Money() : giornale::denaro(rs->value(QStringLiteral("Figura")));
    };
    const bool fatto = g.registra([&] {
        // The figure the page showed must still be the machine's.
        const Money figura = somma(queryFiguraGiorno(regole_, voce.data, voce.idScheda));
        // If the page loaded 50 and the rows now add up to 70, the save stops here, before the
        // first write.
        if (figura != voce.figuraCaricata) {
            cambiata = true;
            return false;
        }
        const Money chiuse = somma(queryFiguraGiorno(regole_, voce.data, voce.idScheda, true));
        const app::RecordsetPtr righe =
            app_.OpenRecordSet(QStringLiteral("select count(*) as n") +
                               righeDelGiorno(regole_, voce.data, voce.idScheda, false));
        // Rows are counted because a figure of 0 may also come from existing rows, and that is
        // still a modification.
        const bool modifica = righe->value(QStringLiteral("n")).toLongLong() > 0;

        const app::RecordsetPtr macchina = app_.OpenRecordSet(
            QStringLiteral("select * from apparecchi where idscheda = ") + QString::number(voce.idScheda));
        if (macchina->isEOF())
            throw Error::standard(err::NoCurrentRecord);

        const auto testa = g.salvaTestaGiorno({regole_.causale, voce.data, 0, {}, firma});
        if (!testa)
            return false;

        giornale::VoceLog log;
        log.operazione = modifica ? regole_.modifica : regole_.inserimento;
        // The log keeps the whole typed figure, not the difference that goes to the machine row.
        log.importo1 = *importo;
        log.descrizione = unisci(macchina, {"CodiceInterno", "NomeScheda", "nomemobile", "CodiceAAMS"});
        if (modifica)
            log.notevarie = QStringLiteral("Valore precedente =") + figura.toText();
        log.orario = adesso.time();
        log.firma = firma;
        if (!g.aggiungiLog(log))
            return false;

        giornale::RigaApparecchio riga;
        riga.idTesta = *testa;
        riga.idScheda = voce.idScheda;
        riga.idApparecchio = macchina->value(QStringLiteral("Idapparecchio")).toLongLong();
        riga.data = voce.data;
        riga.tipoIncasso = macchina->value(QStringLiteral("TipologiaIncasso")).toInt();
        riga.descrizione = unisci(macchina, {"CodiceInterno", "NomeScheda", "CodiceAAMS"});
        riga.catApparecchio = testo(macchina, "Categoria");
        riga.colonnaImporto = regole_.colonna;
        // With 120 typed and 50 under closed headers the open row gets 70, so the day again adds
        // up to 120. With 30 typed it gets -20.
        riga.importo = *importo - chiuse;
        riga.valori = regole_.valoriRiga;
        riga.firma = firma;
        if (!g.salvaRigaApparecchio(riga))
            return false;

        // Must follow the machine row, or the total would miss the amount just saved.
        const auto totale = g.ricalcolaTotaleGiorno(*testa, regole_.causale);
        if (!totale)
            return false;
        QList<giornale::Riga> linee;
        for (qsizetype i = 0; i < regole_.linee.size(); ++i) {
            const Linea& l = regole_.linee.at(i);
            linee.append(
                {l.descrizione, conti.at(i), l.dare ? *totale : Money(), l.dare ? Money() : *totale});
        }
        return g.sostituisciRighe(*testa, voce.data, linee, firma);
    });
    if (fatto)
        return EsitoSalva::Registrata;
    return cambiata ? EsitoSalva::Cambiata : EsitoSalva::Fallita;
}

} // namespace tiv::apparecchigiorno
