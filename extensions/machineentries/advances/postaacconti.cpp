#include "extensions/machineentries/advances/postaacconti.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"

namespace tiv::acconti {

using apparecchigiorno::EsitoSalva;
using apparecchigiorno::Voce;

namespace {

QString testo(const app::RecordsetPtr& rs, const char* campo) {
    const QVariant v = rs->value(QString::fromLatin1(campo));
    return v.isNull() ? QString() : v.toString();
}

// Parts joined by " - ", a Null part adding nothing.
QString unisci(const app::RecordsetPtr& rs, std::initializer_list<const char*> campi) {
    QString r;
    bool primo = true;
    for (const char* c : campi) {
        if (!primo)
            r += QStringLiteral(" - ");
        r += testo(rs, c);
        primo = false;
    }
    return r;
}

} // namespace

QString queryFiguraGiorno(QDate data, qint64 idScheda, bool soloChiuse) {
    return QStringLiteral(
               "select sum(NoteIncassi.Acconti) as Figura from NoteIncassi inner join NoteTeste on "
               "NoteIncassi.IdTesta = NoteTeste.id where NoteTeste.CodCausale = 'ACC' and "
               "NoteTeste.DataRegistrazione = #") +
           data.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral("# and NoteIncassi.LinkScheda = ") +
           QString::number(idScheda) +
           (soloChiuse ? QStringLiteral(" and NoteTeste.Chiuso <> 0") : QString());
}

EsitoSalva PostaAcconti::SalvaRegistrazione(const Voce& voce) {
    giornale::Giornale g(app_, Libreria);
    g.usaCodLocale(voce.codLocale);
    const auto importo = apparecchigiorno::importoDi(voce.importo);
    if (!importo)
        return EsitoSalva::Fallita;

    // No line without its account.
    const auto conti = g.associazioneConti();
    if (!conti)
        return EsitoSalva::Fallita;
    const QString cassa = conti->conto(QStringLiteral("CassaLudora"));
    const QString anticipi = conti->conto(QStringLiteral("CassaAcconti"));
    if (!conti->trovata || cassa.isEmpty() || anticipi.isEmpty()) {
        ui::msgBoxFrom(
            Libreria,
            QStringLiteral("Attenzione mancano le associazioni conti, effettuare una sincronizzazione "
                           "con la sede prima di procedere."),
            ui::OkOnly | ui::Critical, QStringLiteral("Attenzione!!"));
        return EsitoSalva::Fallita;
    }

    const QDateTime adesso = sys::Clock::now();
    const giornale::Firma firma{QDateTime(adesso.date(), QTime(0, 0)), app_.User()};
    bool cambiata = false;
    const auto somma = [this](const QString& query) {
        const app::RecordsetPtr rs = app_.OpenRecordSet(query);
        return rs->isEOF() ? Money() : giornale::denaro(rs->value(QStringLiteral("Figura")));
    };
    const bool fatto = g.registra([&] {
        // The figure the page showed must still be the machine's.
        const Money figura = somma(queryFiguraGiorno(voce.data, voce.idScheda));
        if (figura != voce.figuraCaricata) {
            cambiata = true;
            return false;
        }
        const Money chiuse = somma(queryFiguraGiorno(voce.data, voce.idScheda, true));
        const app::RecordsetPtr righe = app_.OpenRecordSet(
            QStringLiteral(
                "select count(*) as n from NoteIncassi inner join NoteTeste on NoteIncassi.IdTesta = "
                "NoteTeste.id where NoteTeste.CodCausale = 'ACC' and NoteTeste.DataRegistrazione = #") +
            voce.data.toString(QStringLiteral("MM-dd-yyyy")) +
            QStringLiteral("# and NoteIncassi.LinkScheda = ") + QString::number(voce.idScheda));
        const bool modifica = righe->value(QStringLiteral("n")).toLongLong() > 0;

        const app::RecordsetPtr macchina = app_.OpenRecordSet(QStringLiteral("select * from apparecchi where "
                                                                             "idscheda = ") +
                                                              QString::number(voce.idScheda));
        if (macchina->isEOF())
            throw Error::standard(err::NoCurrentRecord);

        const auto testa = g.salvaTestaGiorno({QStringLiteral("Acc"), voce.data, 0, {}, firma});
        if (!testa)
            return false;

        giornale::VoceLog log;
        log.operazione =
            modifica ? QStringLiteral("Modifica Acconto") : QStringLiteral("Inserimento Acconto");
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
        riga.colonnaImporto = QStringLiteral("Acconti");
        riga.importo = *importo - chiuse;
        riga.firma = firma;
        if (!g.salvaRigaApparecchio(riga))
            return false;

        const auto totale = g.ricalcolaTotaleGiorno(*testa, giornale::causale::Acc);
        if (!totale)
            return false;
        return g.sostituisciRighe(*testa, voce.data,
                                  {{QStringLiteral("Cassa acconto su incasso"), cassa, *totale, Money()},
                                   {QStringLiteral("Acconto su incasso"), anticipi, Money(), *totale}},
                                  firma);
    });
    if (fatto)
        return EsitoSalva::Registrata;
    return cambiata ? EsitoSalva::Cambiata : EsitoSalva::Fallita;
}

} // namespace tiv::acconti
