/*
 * Fills the table AnagraficaAAMS from the boards of MagSchede or the machines of apparecchi, and
 * answers a few lookups for the portal windows. The two Carica functions build a query from their
 * filters and pass it to ricostruisci with a callback that writes the rows; ricostruisci empties
 * the table before calling it. AggiornaAnagraficaAAMS empties nothing and goes straight through
 * scriviScheda, which finds or adds one row per board. All three work inside Giornale::registra,
 * and a false returned from any step ends the work as failed. ModalitaSala is state shared by the
 * whole process.
 */
#include "extensions/portals/core/anagraficaaams.h"

#include "extensions/portals/core/comune_p.h"
#include "extensions/portals/core/portale.h"

#include "platform/data/recordset.h"
#include "schema/impostazioni.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

namespace tiv::gestori {
namespace {

using giornale::sql::testo;

using interno::aperto;
using interno::Libreria;
using interno::vero;

// The registry replaced, in one transaction under the registration lock: the source opened, every row
// deleted, then `riempi` adds the rows.
bool ricostruisci(app::ApplicazioneInterface& app, const QString& sorgente,
                  const std::function<bool(data::Recordset& sorgente)>& riempi) {
    giornale::Giornale g(app, Libreria);
    return g.registra([&] {
        // The source is opened before the delete, so a query that cannot be opened ends the work
        // with the registry still untouched.
        const app::RecordsetPtr rs = app.OpenRecordSet(sorgente);
        if (!aperto(rs) || !app.Execute(QStringLiteral("delete * from anagraficaaams")))
            return false;
        // The result is kept until the source is closed, so the recordset is closed both when the
        // callback succeeds and when it fails.
        const bool fatto = riempi(*rs);
        rs->Close();
        return fatto;
    });
}

// The registry row of the board's AAMS code and the concessionaire, added when missing, else the first one:
// its company and concessionaire from the board, Bloccato "S" for a board obsolete, sold or dismissed.
bool scriviScheda(app::ApplicazioneInterface& app, data::Recordset& scheda, const QString& concessionario) {
    const QString codice = scheda.value(QStringLiteral("CodiceAAMS")).toString();
    // The placeholders have no quotes around them because testo supplies them. Passing both values
    // to a single arg call matters: with two chained calls, a "%2" inside the first value would be
    // replaced by the second.
    const app::RecordsetPtr riga =
        app.OpenRecordSet(QStringLiteral("SELECT * From AnagraficaAAMS where CodiceAAMS = %1  And "
                                         "CodiceConcessionario = %2")
                              .arg(testo(codice), testo(concessionario)));
    if (!aperto(riga))
        return false;
    // Only a new row needs its AAMS code written; an existing one was found by that code.
    // Everything after this block applies to both cases.
    if (riga->isEOF()) {
        riga->AddNew();
        riga->setValue(QStringLiteral("CodiceAAMS"), codice);
    }
    riga->setValue(QStringLiteral("CodiceAzienda"), scheda.value(QStringLiteral("CodiceAzienda")));
    riga->setValue(QStringLiteral("CodiceConcessionario"), scheda.value(QStringLiteral("CodConcessionario")));
    // A single flag is enough, and a flag without value counts as not set: Obsoleto null, Venduto
    // true and Dismesso false give "S".
    const bool bloccato = vero(scheda.value(QStringLiteral("Obsoleto"))) ||
                          vero(scheda.value(QStringLiteral("Venduto"))) ||
                          vero(scheda.value(QStringLiteral("Dismesso")));
    riga->setValue(QStringLiteral("Bloccato"), bloccato ? QStringLiteral("S") : QStringLiteral("N"));
    riga->Update();
    riga->Close();
    return true;
}

} // namespace

Finestra finestraDelCodice(const QString& codiceStampa) {
    const std::pair<const char*, Finestra> codici[] = {{"Cogetech", Finestra::Cogetech},
                                                       {"Lottomatica", Finestra::Lottomatica},
                                                       {"TivScelta", Finestra::TivScelta}};
    // The whole text must match apart from case: "cogetech" chooses its window, "Cogetech 2" gives
    // Nessuna.
    for (const auto& [codice, finestra] : codici)
        if (codiceStampa.compare(QLatin1String(codice), Qt::CaseInsensitive) == 0)
            return finestra;
    return Finestra::Nessuna;
}

// Returns a reference, so callers set the mode by assigning to the call. It starts false and keeps
// its last value until the process ends.
bool& ModalitaSala() {
    static bool sala = false;
    return sala;
}

QString ChiavePortali(app::ApplicazioneInterface& app) {
    return impostazionePortali(app, schema::impostazioni::ChiavePortali);
}

bool CaricaAnagraficaAAMS(app::ApplicazioneInterface& app, const QString& locale,
                          const QString& concessionario, const QString& azienda) {
    // Each filter below is appended only when its argument is not empty, and each piece starts
    // with a space so that the joined SQL stays valid.
    QString query =
        QStringLiteral(" SELECT * From MagSchede WHERE CodiceAAMS Is Not Null AND CodiceAAMS <> '' ");
    if (!azienda.isEmpty())
        query += QStringLiteral(" AND CodiceAzienda Is Not Null AND CodiceAzienda <> '' ");
    if (!concessionario.isEmpty())
        query += QStringLiteral(" And CodConcessionario = ") + testo(QString::fromLatin1(Lottomatica));
    if (!locale.isEmpty())
        query += QStringLiteral(" and codlocale = ") + testo(locale);
    // The lambda holds references to local variables and parameters; this works because
    // ricostruisci runs it before returning.
    return ricostruisci(app, query, [&](data::Recordset& schede) {
        for (; !schede.isEOF(); schede.MoveNext()) {
            if (!scriviScheda(app, schede, QString::fromLatin1(Lottomatica)))
                return false;
        }
        return true;
    });
}

// Has the same parameter list as CaricaAnagraficaAAMS, so that either can be called in the same
// way; the two unnamed arguments have no effect on the result.
bool CaricaAnagraficaAAMSSala(app::ApplicazioneInterface& app, const QString& locale, const QString&,
                              const QString&) {
    QString query =
        QStringLiteral(" SELECT * From apparecchi WHERE CodiceAAMS Is Not Null AND CodiceAAMS <> '' ");
    if (!locale.isEmpty())
        query += QStringLiteral(" and codlocale = ") + testo(locale);
    return ricostruisci(app, query, [&](data::Recordset& macchine) {
        // Opened once, after the delete, and used for every row. Unlike scriviScheda there is no
        // search for an existing row, so two machines with the same AAMS code produce two rows.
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

// Nothing is deleted here: registry rows whose board no longer meets the query keep their old
// values. The query admits only boards of `concessionario`, so the concessionaire that
// scriviScheda writes is the one it searches for, and a second run finds the rows added by the
// first.
bool AggiornaAnagraficaAAMS(app::ApplicazioneInterface& app, const QString& concessionario) {
    giornale::Giornale g(app, Libreria);
    return g.registra([&] {
        const app::RecordsetPtr schede = app.OpenRecordSet(
            QStringLiteral("SELECT * FROM MagSchede WHERE CodiceAAMS Is Not Null AND CodiceAAMS <> '' AND "
                           "CodiceAzienda Is Not Null AND CodiceAzienda <> '' AND CodConcessionario = %1")
                .arg(testo(concessionario)));
        if (!aperto(schede))
            return false;
        for (; !schede->isEOF(); schede->MoveNext())
            if (!scriviScheda(app, *schede, concessionario))
                return false;
        schede->Close();
        return true;
    });
}

std::optional<Account> accountAzienda(app::ApplicazioneInterface& app, const QString& concessionario,
                                      const QString& azienda) {
    const app::RecordsetPtr rs = app.OpenRecordSet(
        QStringLiteral("SELECT * FROM AnagraficaAziendeConcessionari WHERE CodiceConcessionario = %1 AND "
                       "CodiceAzienda = %2")
            .arg(testo(concessionario), testo(azienda)));
    // A failed open and a missing row give the same empty result, so the caller cannot tell them
    // apart. If several rows match, the first is used.
    if (!aperto(rs) || rs->isEOF())
        return std::nullopt;
    Account a{rs->value(QStringLiteral("Utente")).toString(), rs->value(QStringLiteral("PsWd")).toString()};
    rs->Close();
    return a;
}

} // namespace tiv::gestori
