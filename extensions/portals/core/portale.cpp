/*
 * Reads settings for the portals, builds their addresses, picks values out of the pages they
 * return and stores a meter reading in AnagraficaAAMS. The page functions work on plain text by
 * searching for fixed pieces of markup, and return nullopt when the piece they start from is
 * absent, so a change in a portal's markup shows up there. RegistraLettura converts and checks all
 * its input first and only then opens the transaction that updates the row.
 */
#include "extensions/portals/core/portale.h"

#include "extensions/portals/core/comune_p.h"

#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/money.h"
#include "schema/impostazioni.h"
#include "toolkit/journal/giornale.h"
#include "toolkit/journal/giornalesql.h"

#include <QRegularExpression>

namespace tiv::gestori {
namespace {

using giornale::sql::testo;

using interno::aperto;
using interno::Libreria;

// A meter value as the registry stores it: no value stays none; a text reads as an amount.
std::optional<QVariant> importo(const QVariant& v) {
    // The result has two levels: nullopt means the value is refused, while an optional holding an
    // empty QVariant means there is no reading, which is accepted. A text such as "1.250" is
    // refused because of its point; a value that is not text passes through unchanged.
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.typeId() == QMetaType::QString) {
        const std::optional<Money> m = interno::importoTesto(v.toString());
        if (!m)
            return std::nullopt;
        return QVariant::fromValue(*m);
    }
    return v;
}

} // namespace

QString impostazionePortali(app::ApplicazioneInterface& app, const char* chiave) {
    const app::RecordsetPtr rs =
        app.OpenRecordSetMenu(QStringLiteral("select Valore from impostazioni where Sezione=%1 and Chiave=%2")
                                  .arg(testo(QString::fromLatin1(schema::impostazioni::SezionePortali)),
                                       testo(QString::fromLatin1(chiave))));
    // A failed open, a missing row and a null value all come back as an empty string.
    if (!aperto(rs) || rs->isEOF())
        return {};
    const QVariant valore = rs->value(QStringLiteral("Valore"));
    return valore.isNull() ? QString() : valore.toString();
}

int attesaPortale(app::ApplicazioneInterface& app) {
    bool ok = false;
    const int secondi = impostazionePortali(app, AttesaPortaleSecondi).trimmed().toInt(&ok);
    // A stored "45" gives 45000. Text that is not a whole number, zero and negative numbers fall
    // back to AttesaPredefinita, as does a missing setting.
    return (ok && secondi > 0 ? secondi : AttesaPredefinita) * 1000;
}

QUrl indirizzoPortale(const QString& host, const QString& percorso) {
    // Only a bare host with an optional port is accepted: "host:8443" passes, while "host/x" and
    // "user@host" give an empty QUrl, because those characters would change which part of the
    // address is the host. `percorso` is appended as it is, so it must bring its own leading
    // slash.
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    if (!forma.match(host.trimmed()).hasMatch())
        return {};
    return QUrl(QStringLiteral("https://") + host.trimmed() + percorso, QUrl::StrictMode);
}

// Edits the caller's string in place and also returns a copy of the result.
QString PulisciTesto(QString& testo) {
    testo.remove(QStringLiteral("\r\n"));
    while (testo.contains(QStringLiteral("  ")))
        testo.remove(QStringLiteral("  "));
    testo.replace(u'"', u'\'');
    return testo;
}

std::optional<QString> testoRispostaAWP(const QString& pagina) {
    static const QString apertura = QStringLiteral("ricezione completata. ");
    const qsizetype s = pagina.indexOf(apertura, 0, Qt::CaseInsensitive);
    if (s < 0)
        return std::nullopt;
    const qsizetype inizio = s + apertura.size();
    const qsizetype e = pagina.indexOf(QStringLiteral("</td>"), inizio, Qt::CaseInsensitive);
    // A length of -1 makes mid take everything to the end, so an answer without a closing cell is
    // still returned. "Ricezione completata. <B>OK</B></td>" gives "OK".
    QString risposta = pagina.mid(inizio, e < 0 ? -1 : e - inizio);
    risposta.remove(QStringLiteral("<B>"));
    risposta.remove(QStringLiteral("</B>"));
    return risposta;
}

std::optional<QString> codicePortaleAWP(const QString& pagina) {
    static const QString apertura = QStringLiteral("location.href='RiepilogoAWP.aspx?codeid=");
    const qsizetype s = pagina.indexOf(apertura);
    if (s < 0)
        return std::nullopt;
    const qsizetype p = s + apertura.size();
    const qsizetype q = pagina.indexOf(u'\'', p);
    // The code ends at the next quote: "location.href='RiepilogoAWP.aspx?codeid=123'" gives "123".
    return pagina.mid(p, q < 0 ? -1 : q - p);
}

std::optional<CelleLettura> celleLetturaVLT(const QString& pagina) {
    static const QString riga = QStringLiteral("<TR id=r3_InfoLetturaTeleC0>");
    static const QString inizioCella = QStringLiteral("<TD class=dati_apparecchio>&nbsp;<B>");
    static const QString fineCella = QStringLiteral("</B></TD>");
    if (!pagina.contains(riga))
        return std::nullopt;
    qsizetype da = pagina.indexOf(riga, 0, Qt::CaseInsensitive);
    QString celle[3];
    for (QString& cella : celle) {
        const qsizetype s = pagina.indexOf(inizioCella, da, Qt::CaseInsensitive);
        if (s < 0)
            return std::nullopt;
        const qsizetype inizio = s + inizioCella.size();
        const qsizetype e = pagina.indexOf(fineCella, inizio, Qt::CaseInsensitive);
        if (e < 0)
            return std::nullopt;
        cella = pagina.mid(inizio, e - inizio);
        // The next search starts where this cell ended; without this step all three passes would
        // return the first cell. Fewer than three complete cells give nullopt, never a partial
        // result.
        da = e;
    }
    return CelleLettura{celle[0], celle[1], celle[2]};
}

bool RegistraLettura(app::ApplicazioneInterface& app, qint64 id, const QVariant& in, const QVariant& out,
                     const QVariant& esito, const QString& data) {
    if (id == 0)
        return false;
    const std::optional<QVariant> valoreIn = importo(in);
    const std::optional<QVariant> valoreOut = importo(out);
    std::optional<QDateTime> giorno;
    // An empty date is allowed and leaves the stored dataultimalettura as it is. Any other text
    // must have the full form, so "14/03/2024 08:30" fits while "14/3/2024" and "2024-03-14" are
    // refused before parseDateText sees them.
    if (!data.isEmpty()) {
        static const QRegularExpression forma(
            QStringLiteral("^\\d{2}/\\d{2}/\\d{4}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
        if (forma.match(data.trimmed()).hasMatch())
            giorno = sys::parseDateText(data);
        if (!giorno)
            return false;
    }
    if (!valoreIn || !valoreOut)
        return false;
    giornale::Giornale g(app, Libreria);
    return g.registra([&] {
        const app::RecordsetPtr rs =
            app.OpenRecordSet(QStringLiteral("SELECT * FROM AnagraficaAAMS WHERE id = %1").arg(id));
        if (!aperto(rs))
            return false;
        // An id without a row counts as a failure, so the caller never takes a reading for stored
        // when nothing was updated.
        if (rs->isEOF()) {
            rs->Close();
            return false;
        }
        rs->setValue(QStringLiteral("contin"), *valoreIn);
        rs->setValue(QStringLiteral("ContInParz"), *valoreIn);
        rs->setValue(QStringLiteral("contout"), *valoreOut);
        rs->setValue(QStringLiteral("ContOutParz"), *valoreOut);
        // A missing outcome is written as an empty string, not as null, and so replaces the
        // outcome of an earlier reading.
        rs->setValue(QStringLiteral("EsitoLettura"),
                     esito.isValid() && !esito.isNull() ? esito.toString() : QString(QLatin1String("")));
        if (giorno)
            rs->setValue(QStringLiteral("dataultimalettura"), *giorno);
        rs->Update();
        rs->Close();
        return true;
    });
}

} // namespace tiv::gestori
