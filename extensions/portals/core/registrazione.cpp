/*
 * Turns the rows of a portal result grid into meter readings, all inside one journal transaction.
 * The save opens the recordsets it needs before it adds the first reading, then takes the rows in
 * order: it parses amounts and day, finds the machine, then its venue and product by filtering the
 * open recordsets, and appends the reading. The lookup helpers turn a missing row or a Null column
 * into an empty text or 0, so a machine with incomplete data still gets its reading.
 */
#include "extensions/portals/core/registrazione.h"

#include "extensions/portals/core/comune_p.h"

#include "platform/data/recordset.h"
#include "platform/sys/runtime.h"
#include "toolkit/contatori/letture.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

#include <QDate>

#include <optional>

namespace tiv::gestori {
namespace {

using giornale::sql::testo;
using interno::aperto;
using interno::importoTesto;
using interno::Libreria;

// The day of the grid's date text: what stands before the blank ahead of its first "-", day/month/year.
QDate giornoLettura(const QString& data) {
    // For "5/3/2024 - 9:7" the dash is at index 9, so the first 8 characters, "5/3/2024", are the
    // day. A text without a dash is read whole.
    const qsizetype trattino = data.indexOf(u'-');
    const QString giorno = trattino < 0 ? data : data.left(trattino - 1);
    return QDate::fromString(giorno.trimmed(), QStringLiteral("d/M/yyyy"));
}

// The first row the filter leaves on the open recordset, or none.
data::Recordset* primaRiga(data::Recordset& rs, const QString& filtro) {
    // The filter stays set and the result points to the same recordset, so a later search on it
    // changes the row seen through an earlier pointer. Read the values before searching again.
    rs.setFilter(filtro);
    if (rs.isEOF())
        return nullptr;
    return &rs;
}

QString valoreTesto(data::Recordset* riga, const char* colonna) {
    if (!riga)
        return {};
    const QVariant v = riga->value(QString::fromLatin1(colonna));
    return sys::isNull(v) ? QString() : v.toString();
}

qint64 valoreId(data::Recordset* riga, const char* colonna) {
    if (!riga)
        return 0;
    const QVariant v = riga->value(QString::fromLatin1(colonna));
    return sys::isNull(v) ? 0 : v.toLongLong();
}

} // namespace

EsitoSalvataggio RegistraLetture(app::ApplicazioneInterface& app, const QList<RigaLettura>& righe,
                                 bool sala) {
    EsitoSalvataggio esito;
    giornale::Giornale g(app, Libreria);
    esito.registrato = g.registra([&] {
        // Reset inside the body, so that if it runs more than once the counts describe the last
        // run alone.
        esito.scritte = 0;
        esito.nonRegistrate.clear();
        const app::RecordsetPtr macchine = app.OpenRecordSet(
            sala ? QStringLiteral("Select * from Apparecchi") : QStringLiteral("Select * from magschede"));
        if (!aperto(macchine))
            return false;
        const app::RecordsetPtr locali = app.OpenRecordSet(QStringLiteral("select * from anagraficalocali"));
        if (!aperto(locali))
            return false;
        // Hall machines carry idapparecchio in their own row. A board needs this recordset to find
        // its product, so it stays null in the hall.
        app::RecordsetPtr distinta;
        if (!sala) {
            distinta = app.OpenRecordSet(QStringLiteral("Select * from magprodottodistinta"));
            if (!aperto(distinta))
                return false;
        }
        const app::RecordsetPtr contatori = toolkit::contatori::ApriContatori(app);
        if (!contatori)
            return false;

        for (const RigaLettura& riga : righe) {
            // Rows in any other state are skipped silently and are not named among the
            // unregistered codes.
            if (riga.stato.compare(QLatin1String("LETTO"), Qt::CaseInsensitive) != 0)
                continue;
            const std::optional<Money> in = importoTesto(riga.in);
            const std::optional<Money> out = importoTesto(riga.out);
            const QDate giorno = giornoLettura(riga.data);
            // An unreadable amount or day drops this row alone; the transaction goes on with the
            // next one.
            if (!in || !out || !giorno.isValid()) {
                esito.nonRegistrate << riga.codiceAams;
                continue;
            }
            data::Recordset* macchina =
                primaRiga(*macchine, QStringLiteral("codiceaams = ") + testo(riga.codiceAams));
            const QString codLocale = valoreTesto(macchina, "codlocale");
            // Without a machine codLocale is empty, and a search for it could hit a venue whose
            // code is empty too, so none is made.
            data::Recordset* locale =
                macchina ? primaRiga(*locali, QStringLiteral("codlocale = ") + testo(codLocale)) : nullptr;

            toolkit::contatori::Lettura l;
            l.codiceAams = riga.codiceAams;
            l.dataContatore = giorno;
            l.in = *in;
            l.out = *out;
            l.codLocale = codLocale;
            l.denominazione = valoreTesto(locale, "insegna");
            if (sala) {
                l.modello = valoreTesto(macchina, "nomescheda");
                l.linkApparecchio = valoreId(macchina, "idapparecchio");
                l.linkScheda = valoreId(macchina, "idscheda");
            } else {
                l.modello = valoreTesto(macchina, "nomegioco");
                l.linkScheda = valoreId(macchina, "id");
                // The filter uses the linkScheda set just above, so the order of these assignments
                // matters.
                data::Recordset* prodotto =
                    macchina ? primaRiga(*distinta, QStringLiteral("linkscheda = %1").arg(l.linkScheda))
                             : nullptr;
                l.linkApparecchio = valoreId(prodotto, "idprodottofinito");
            }
            toolkit::contatori::AggiungiLettura(*contatori, app, toolkit::contatori::Tipo::Portale, l);
            ++esito.scritte;
        }
        contatori->Close();
        return true;
    });
    return esito;
}

// With the codes A1 and A2 passed over, the second line reads "Letture non registrate: A1, A2";
// with none, only the confirmation is shown.
QString testoSalvataggio(const QStringList& nonRegistrate) {
    QString testo = QString::fromLatin1(SalvataggioEffettuato);
    if (!nonRegistrate.isEmpty())
        testo += u'\r' + QString::fromLatin1(LettureNonRegistrate) + nonRegistrate.join(QStringLiteral(", "));
    return testo;
}

} // namespace tiv::gestori
