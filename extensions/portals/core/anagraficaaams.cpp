#include "extensions/portals/core/anagraficaaams.h"

#include "platform/data/recordset.h"
#include "schema/impostazioni.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

namespace tiv::gestori {
namespace {

using giornale::sql::testo;

const QString Libreria = QStringLiteral("TivGestori");

bool aperto(const app::RecordsetPtr& rs) {
    return rs && rs->State() == 1;
}

bool vero(const QVariant& flag) {
    return !flag.isNull() && flag.toBool();
}

// The registry replaced, in one transaction under the registration lock: the source opened, every row
// deleted, then `riempi` adds the rows.
bool ricostruisci(app::ApplicazioneInterface& app, const QString& sorgente,
                  const std::function<bool(data::Recordset& sorgente)>& riempi) {
    giornale::Giornale g(app, Libreria);
    return g.registra([&] {
        const app::RecordsetPtr rs = app.OpenRecordSet(sorgente);
        if (!aperto(rs) || !app.Execute(QStringLiteral("delete * from anagraficaaams")))
            return false;
        const bool fatto = riempi(*rs);
        rs->Close();
        return fatto;
    });
}

} // namespace

Finestra finestraDelCodice(const QString& codiceStampa) {
    const std::pair<const char*, Finestra> codici[] = {{"Cogetech", Finestra::Cogetech},
                                                       {"Lottomatica", Finestra::Lottomatica},
                                                       {"TivScelta", Finestra::TivScelta}};
    for (const auto& [codice, finestra] : codici)
        if (codiceStampa.compare(QLatin1String(codice), Qt::CaseInsensitive) == 0)
            return finestra;
    return Finestra::Nessuna;
}

bool& ModalitaSala() {
    static bool sala = false;
    return sala;
}

QString ChiavePortali(app::ApplicazioneInterface& app) {
    const app::RecordsetPtr rs =
        app.OpenRecordSetMenu(QStringLiteral("select Valore from impostazioni where Sezione=%1 and Chiave=%2")
                                  .arg(testo(QString::fromLatin1(schema::impostazioni::SezionePortali)),
                                       testo(QString::fromLatin1(schema::impostazioni::ChiavePortali))));
    if (!aperto(rs) || rs->isEOF())
        return {};
    const QVariant valore = rs->value(QStringLiteral("Valore"));
    return valore.isNull() ? QString() : valore.toString();
}

bool CaricaAnagraficaAAMS(app::ApplicazioneInterface& app, const QString& locale,
                          const QString& concessionario, const QString& azienda) {
    QString query =
        QStringLiteral(" SELECT * From MagSchede WHERE CodiceAAMS Is Not Null AND CodiceAAMS <> '' ");
    if (!azienda.isEmpty())
        query += QStringLiteral(" AND CodiceAzienda Is Not Null AND CodiceAzienda <> '' ");
    if (!concessionario.isEmpty())
        query += QStringLiteral(" And CodConcessionario = ") + testo(QString::fromLatin1(Lottomatica));
    if (!locale.isEmpty())
        query += QStringLiteral(" and codlocale = ") + testo(locale);
    return ricostruisci(app, query, [&](data::Recordset& schede) {
        for (; !schede.isEOF(); schede.MoveNext()) {
            const QString codice = schede.value(QStringLiteral("CodiceAAMS")).toString();
            const app::RecordsetPtr riga =
                app.OpenRecordSet(QStringLiteral("SELECT * From AnagraficaAAMS where CodiceAAMS = %1  And "
                                                 "CodiceConcessionario = %2")
                                      .arg(testo(codice), testo(QString::fromLatin1(Lottomatica))));
            if (!aperto(riga))
                return false;
            if (riga->isEOF()) {
                riga->AddNew();
                riga->setValue(QStringLiteral("CodiceAAMS"), codice);
            }
            riga->setValue(QStringLiteral("CodiceAzienda"), schede.value(QStringLiteral("CodiceAzienda")));
            riga->setValue(QStringLiteral("CodiceConcessionario"),
                           schede.value(QStringLiteral("CodConcessionario")));
            const bool bloccato = vero(schede.value(QStringLiteral("Obsoleto"))) ||
                                  vero(schede.value(QStringLiteral("Venduto"))) ||
                                  vero(schede.value(QStringLiteral("Dismesso")));
            riga->setValue(QStringLiteral("Bloccato"), bloccato ? QStringLiteral("S") : QStringLiteral("N"));
            riga->Update();
            riga->Close();
        }
        return true;
    });
}

bool CaricaAnagraficaAAMSSala(app::ApplicazioneInterface& app, const QString& locale, const QString&,
                              const QString&) {
    QString query =
        QStringLiteral(" SELECT * From apparecchi WHERE CodiceAAMS Is Not Null AND CodiceAAMS <> '' ");
    if (!locale.isEmpty())
        query += QStringLiteral(" and codlocale = ") + testo(locale);
    return ricostruisci(app, query, [&](data::Recordset& macchine) {
        const app::RecordsetPtr registro = app.OpenRecordSet(QStringLiteral("SELECT * From AnagraficaAAMS"));
        if (!aperto(registro))
            return false;
        for (; !macchine.isEOF(); macchine.MoveNext()) {
            registro->AddNew();
            registro->setValue(QStringLiteral("CodiceAAMS"), macchine.value(QStringLiteral("CodiceAAMS")));
            registro->setValue(QStringLiteral("CodiceAzienda"), QStringLiteral(""));
            registro->setValue(QStringLiteral("CodiceConcessionario"),
                               macchine.value(QStringLiteral("CodConcessionario")));
            registro->setValue(QStringLiteral("Bloccato"), QStringLiteral("N"));
            registro->Update();
        }
        registro->Close();
        return true;
    });
}

} // namespace tiv::gestori
