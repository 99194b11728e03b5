#include "extensions/cashday/chiusura.h"

#include "extensions/cashday/conteggi.h"
#include "extensions/cashday/prechiusura.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

#include <algorithm>

namespace tiv::conteggi {

namespace {

// The hall's own open advances: the collector's venue advances are closed by the collector.
QString accontiAperti(QDate finoA, const QString& sala) {
    return QStringLiteral("select id, Acconto from NoteTeste where Chiuso = 0 and CodCausale in ") +
           giornale::sql::elenco(giornale::causaliChiusura()) + QStringLiteral(" and ") +
           giornale::sql::finoAl(QStringLiteral("DataRegistrazione"), finoA) + QStringLiteral(" and ") + sala;
}

// The closing's own vault header: the CAV header whose Import holds the cash day's id.
QString testaCaveau(qint64 idGiorno) {
    return QStringLiteral("select id from NoteTeste where CodCausale = 'CAV' and Import = ") +
           QString::number(idGiorno) + QStringLiteral(" order by id");
}

// Writes the vault entry: the closing's header (found or added), the log row with the amount as shown,
// and the header's two lines with the amount rounded to the cent. An entry that would leave the vault
// below 0 is refused first (`scoperto`): the vault's account (CassaCaveau) is read as the vault deposits
// read it, Dare − Avere of its lines dated up to the closing date, the closing's own header left out.
bool registraCaveau(app::ApplicazioneInterface& app, giornale::Giornale& g, const RigaChiusura& r,
                    bool& scoperto) {
    const app::RecordsetPtr rs = app.OpenRecordSet(testaCaveau(r.idGiorno));
    if (!rs)
        return false;
    const Money importo = r.banconote.rounded(2);
    const auto caveau =
        g.saldoConto(r.contoCaveau, r.data, rs->isEOF() ? 0 : rs->value(QStringLiteral("id")).toLongLong());
    if (!caveau)
        return false;
    // Notes into the vault never leave it short; notes taken out of it (fewer notes than the fund) may not
    // take more than it holds.
    if (importo < Money() && *caveau + importo < Money()) {
        ui::msgBoxFrom(QString::fromLatin1(Libreria),
                       QStringLiteral("Attenzione!Valore del caveau di ") + caveau->toText() +
                           QStringLiteral(" €"),
                       ui::OkOnly | ui::Critical, QStringLiteral("Caveau"));
        scoperto = true;
        return false;
    }
    std::optional<qint64> idTesta;
    if (rs->isEOF()) {
        idTesta = g.aggiungiTesta({giornale::causale::Cav, r.data, r.idGiorno, {}, {}});
    } else {
        idTesta = rs->value(QStringLiteral("id")).toLongLong();
        const giornale::Valori valori = {
            {QStringLiteral("DataRegistrazione"), r.data.startOfDay()},
            {QStringLiteral("CodLocale"), r.codLocale},
            {QStringLiteral("CodiceAzienda"), giornale::CodiceAziendaSala},
            {QStringLiteral("IdOperatore"), app.User()},
            {QStringLiteral("Chiuso"), 0},
            {QStringLiteral("idData"), sys::Clock::now()},
        };
        if (!g.aggiornaTesta(*idTesta, valori))
            return false;
    }
    if (!idTesta)
        return false;
    giornale::VoceLog voce;
    voce.importo1 = r.banconote;
    voce.descrizione = QStringLiteral("Variazione Valore Caveau");
    if (!g.aggiungiLog(voce))
        return false;
    const Money assoluto = importo < Money() ? -importo : importo;
    const bool versa = Money() < importo;
    const QList<giornale::Riga> righe = {
        {QStringLiteral("Variazione caveau"), r.contoCassa, versa ? Money() : assoluto,
         versa ? assoluto : Money()},
        {QStringLiteral("Variazione Importo Caveau"), r.contoCaveau, versa ? assoluto : Money(),
         versa ? Money() : assoluto},
    };
    return g.sostituisciRighe(*idTesta, r.data, righe);
}

} // namespace

std::optional<QList<Acconto>> leggiAcconti(app::ApplicazioneInterface& app, QDate finoA) {
    const auto sala = giornale::Giornale(app, QString::fromLatin1(Libreria)).dellaSala();
    if (!sala)
        return std::nullopt;
    const app::RecordsetPtr rs = app.OpenRecordSet(accontiAperti(finoA, *sala));
    if (!rs)
        return std::nullopt;
    QList<Acconto> acconti;
    for (; !rs->isEOF(); rs->MoveNext())
        acconti << Acconto{rs->value(QStringLiteral("id")).toLongLong(),
                           giornale::denaro(rs->value(QStringLiteral("Acconto")))};
    // In the order of their ids, so that two reads of the same rows compare equal.
    std::sort(acconti.begin(), acconti.end(), [](const Acconto& a, const Acconto& b) { return a.id < b.id; });
    return acconti;
}

Money totaleAcconti(const QList<Acconto>& acconti) {
    Money totale;
    for (const Acconto& a : acconti)
        totale += a.importo;
    return totale;
}

EsitoChiusura SalvaChiusura(app::ApplicazioneInterface& app, const RigaChiusura& r) {
    giornale::Giornale g(app, QString::fromLatin1(Libreria));
    g.usaCodLocale(r.codLocale);
    EsitoChiusura esito = EsitoChiusura::Fallita;
    const bool fatta = g.registra([&] {
        // Read under the lock: what another workstation committed before it is seen here, and nothing it
        // posts can come in between.
        const app::RecordsetPtr giorno = app.OpenRecordSet(
            QStringLiteral("select * from chiusure where id=") + QString::number(r.idGiorno));
        if (!giorno)
            return false;
        if (giorno->isEOF() || giorno->value(QStringLiteral("Chiusura")).toInt() != 0 ||
            giorno->value(QStringLiteral("PreChiusura")).toInt() == 0) {
            esito = EsitoChiusura::NonAperto;
            return false;
        }
        const auto acconti = leggiAcconti(app, r.data);
        if (!acconti)
            return false;
        if (*acconti != r.acconti) {
            esito = EsitoChiusura::Cambiata;
            return false;
        }
        bool scoperto = false;
        if (!r.banconote.isZero() && !registraCaveau(app, g, r, scoperto)) {
            // The refusal's box comes once the registration is rolled back.
            if (scoperto)
                esito = EsitoChiusura::Scoperto;
            return false;
        }
        QList<qint64> ids;
        for (const Acconto& a : r.acconti)
            ids << a.id;
        // Exactly the advances counted, each still open.
        if (!perId(app,
                   QStringLiteral("update NoteTeste set Chiuso = 1, Import = ") +
                       QString::number(r.idGiorno) + QStringLiteral(" where Chiuso = 0 and id"),
                   ids))
            return false;
        giorno->setValue(QStringLiteral("Chiusura"), -1);
        giorno->setValue(QStringLiteral("ValoreAcconti"), QVariant::fromValue(totaleAcconti(r.acconti)));
        giorno->setValue(QStringLiteral("AperturaCassaforte"), QVariant::fromValue(r.banconote));
        giorno->setValue(QStringLiteral("DataChiusura"), r.data.startOfDay());
        giorno->Update();
        return true;
    });
    return fatta ? EsitoChiusura::Salvata : esito;
}

} // namespace tiv::conteggi
