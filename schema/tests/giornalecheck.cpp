/*
 * Checks the columns of NoteTeste and AnagraficaLocaliCaratteristiche and the indexes of NoteTeste
 * from lists that the caller has already read, then writes one row to NoteTeste and reads it back.
 * Only that last step touches the database. The faults of all the steps are gathered in one list,
 * which is empty when everything holds.
 */
#include "schema/tests/giornalecheck.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tiv::schema::test {

namespace {

using K = ColumnKind;

const ExpectedColumn NoteTesteColumns[] = {
    {"ID", K::Counter},
    {"CodCausale", K::Text},
    {"DataRegistrazione", K::Date},
    {"CodLocale", K::Text},
    {"CodEsattore", K::Text},
    {"descrizione", K::Text},
    {"Annotazioni", K::Memo},
    {"codiceAzienda", K::Text},
    {"tipologiaincasso", K::Integer},
    {"gestionedenaro", K::Currency},
    {"incassogettoni", K::Currency},
    {"IncassoTasse", K::Currency},
    {"AttesaFatture", K::Currency},
    // collection figures
    {"utilelocale", K::Currency},
    {"UtileNoleggiatore", K::Currency},
    {"totdadividere", K::Currency},
    {"versatoalocale", K::Currency},
    {"riscosso", K::Currency},
    {"Arrotondamenti", K::Currency},
    {"vardebito", K::Currency},
    {"rimanenza", K::Currency},
    {"varprestito", K::Currency},
    {"furtolocale", K::Currency},
    {"furtoNoleggiatore", K::Currency},
    {"ammancolocale", K::Currency},
    {"ammanconoleggiatore", K::Currency},
    {"StileIncasso", K::Integer},
    // taxes
    {"totPreu", K::Currency},
    {"totAAms", K::Currency},
    {"totrete", K::Currency},
    {"TotTasse", K::Currency},
    // machine totals
    {"totintrodotto", K::Currency},
    {"totuscite", K::Currency},
    {"acconto", K::Currency},
    {"anticipolocale", K::Currency},
    {"Refilllocale", K::Currency},
    {"refillNoleggiatore", K::Currency},
    {"variazionehopper", K::Currency},
    {"variazioni", K::Currency},
    // expected figures
    {"QuotaNolTeorica", K::Currency},
    {"DaRiscuotereTeorica", K::Currency},
    {"DaRiscuotere", K::Currency},
    {"Teorico", K::Currency},
    // state
    {"Chiuso", K::Integer},
    {"idOnda", K::Long},
    {"bloccato", K::YesNo},
    {"iddata", K::Date},
    {"idOperatore", K::Text},
};

const ExpectedColumn CaratteristicheColumns[] = {
    {"CodLocale", K::Text},
    {"AttesaFatturaC7", K::YesNo},
};

} // namespace

QStringList checkGiornale(const QSqlDatabase& db, const QList<ReadColumn>& noteTeste,
                          const QList<ReadColumn>& caratteristiche, const QList<QStringList>& indexes) {
    QStringList faults;
    checkExpectedColumns("NoteTeste", NoteTesteColumns, noteTeste, faults);
    checkExpectedColumns("AnagraficaLocaliCaratteristiche", CaratteristicheColumns, caratteristiche, faults);
    // Spelled in lower case because the comparison below regards case, so the caller's lists must
    // be in lower case too.
    const QList<QStringList> lookups{
        {QStringLiteral("codlocale"), QStringLiteral("dataregistrazione"), QStringLiteral("codcausale")},
        {QStringLiteral("totintrodotto"), QStringLiteral("totuscite")}};
    // An index counts only if its whole column list is equal, in the same order. One with the same
    // columns and a further one behind them does not match.
    for (const QStringList& wanted : lookups)
        if (!indexes.contains(wanted))
            faults << QStringLiteral("NoteTeste has no index on (%1)").arg(wanted.join(u','));

    QSqlQuery q(db);
    // 5000000000 is above 4294967295, the largest unsigned 32-bit value. Cut to 32 bits it would
    // read back as 705032704.
    const QString insert =
        QStringLiteral("INSERT INTO NoteTeste (CodCausale, idOnda) VALUES ('ACC', 5000000000)");
    // The row is read back only if it could be written, so a refused insert gives one fault and
    // not two. It is stored as 'ACC' and sought as 'acc', so a comparison that regards case finds
    // no row and ends in the second fault as well.
    if (!q.exec(insert))
        faults << insert + QStringLiteral(": ") + q.lastError().text();
    else if (!q.exec(QStringLiteral("SELECT idOnda FROM NoteTeste WHERE codcausale = 'acc'")) || !q.next() ||
             q.value(0).toLongLong() != 5000000000LL)
        faults << QStringLiteral("idOnda does not keep an id past 32 bits");
    // Removes whatever NoteTeste holds, not just the row written above.
    q.exec(QStringLiteral("DELETE FROM NoteTeste"));
    return faults;
}

} // namespace tiv::schema::test
