/*
 * Compares the columns read back for two tables with fixed lists, then writes a few rows and
 * queries them to see how the created database treats them. Each fault goes into one list and the
 * run carries on, so one call can report several, and an empty list means that all the checks
 * held. Contatori has to be empty on entry, because the counts and the minimum are taken over the
 * table.
 */
#include "schema/tests/contatoricheck.h"

#include <QSqlError>
#include <QSqlQuery>

namespace tiv::schema::test {

namespace {

using K = ColumnKind;

// Every column of the meter reading table; the date columns hold a date and time.
const Expected ContatoriColumns[] = {
    {"id", K::Counter},
    {"codcausale", K::Text},
    {"TIPOCONTATORE", K::Text},
    {"CodiceAAMS", K::Text},
    {"datacontatore", K::Date},
    {"OraLettura", K::Date},
    {"lettura", K::Text, 80},
    {"cntotin", K::Currency},
    {"CNTotOut", K::Currency},
    {"codlocale", K::Text},
    {"linkapparecchio", K::Long},
    {"LINKSCHEDA", K::Long},
    {"Modello", K::Text},
    {"Denominazione", K::Text},
    {"CodConcessionario", K::Text},
    {"CodEsercente", K::Text},
    {"CodiceProvv", K::Text},
    {"NomeFile", K::Text},
    {"Stato", K::Text},
    {"RetNum", K::Text},
    {"TipoContratto", K::Text},
    {"CodPda", K::Text},
    {"DataLetturaTelematica", K::Date},
    {"CNTotInTelematica", K::Currency},
    {"cnTotOutTelematica", K::Currency},
    {"Tipologia", K::Text},
    {"CodiceModello", K::Text},
    {"DataAttivazione", K::Date},
    {"Nullaosta", K::Text},
    {"DataNullaosta", K::Date},
    {"UltimaMovimentazione", K::Date},
    {"InizioBlocco", K::Date},
    {"FineBlocco", K::Date},
    {"CNTINMov", K::Currency},
    {"CNTOTMov", K::Currency},
    {"VeseEsercizio", K::Text},
    {"PartitaIva", K::Text},
    {"TipoLocale", K::Text},
    {"Indirizzo", K::Text},
    {"Cap", K::Text},
    {"Comune", K::Text},
    {"Provincia", K::Text},
    {"Telefono", K::Text},
    {"MancataLettura", K::Integer},
    {"PercPagParziale", K::Currency},
    {"PercPagGlobale", K::Double},
    {"CodOperatore", K::Text},
    {"idoperatore", K::Text},
    {"IDDATA", K::Date},
    {"sincronizzato", K::YesNo},
    {"idsinc", K::Long},
};

const Expected TempCaricoDatiColumns[] = {
    {"Id", K::Counter},           {"Apparecchio", K::Text},     {"CodiceInterno", K::Text},
    {"Ordine", K::Integer},       {"CodiceAAMS", K::Text},      {"LinkScheda", K::Long},
    {"LinkApparecchio", K::Long}, {"ContatoreIn", K::Currency}, {"ContatoreOut", K::Currency},
};

} // namespace

QStringList checkContatori(const QSqlDatabase& db, const QList<ReadColumn>& contatori,
                           const QList<ReadColumn>& tempCaricoDati) {
    QStringList faults;
    checkExpectedColumns("Contatori", ContatoriColumns, contatori, faults);
    checkExpectedColumns("TempCaricoDati", TempCaricoDatiColumns, tempCaricoDati, faults);

    QSqlQuery q(db);
    // Runs a statement for its effect and turns a failure into a fault, without stopping the
    // checks after it.
    auto run = [&](const QString& statement) {
        if (!q.exec(statement))
            faults << statement + QStringLiteral(": ") + q.lastError().text();
    };
    // Gives the first field of the first row. When the query fails or has no row it records a
    // fault and gives an invalid value, which toInt turns into 0. It shares one query object with
    // run, so each call drops the result before it.
    auto number = [&](const QString& query) -> QVariant {
        if (!q.exec(query) || !q.next()) {
            faults << query + QStringLiteral(": ") + q.lastError().text();
            return {};
        }
        return q.value(0);
    };
    // Two readings of one machine, date and kind, written under the writers' spellings.
    for (const char* in : {"1234.5", "1300"})
        run(QStringLiteral("INSERT INTO Contatori (codcausale, TipoContatore, CodiceAAMS, DataContatore, "
                           "cntotin) VALUES ('Contatore', 'Ludora', 'X1', '2024-03-10 00:00:00', %1)")
                .arg(QLatin1String(in)));
    // The rows are stored with 'X1' and sought with 'x1', so the count reaches 2 only if text
    // compares without regard to case.
    if (number(QStringLiteral("SELECT COUNT(*) FROM Contatori WHERE CodiceAAMS = 'x1'")).toInt() != 2)
        faults << QStringLiteral("two readings of one machine, date and kind are not both kept");
    // The inserts leave sincronizzato out, so its default must be 0: a NULL is not equal to 0 and
    // would not be counted.
    if (number(QStringLiteral("SELECT COUNT(*) FROM (select * from Contatori where sincronizzato=0) q"))
            .toInt() != 2)
        faults << QStringLiteral("rows written without the upload mark are not found as not uploaded");
    for (const char* spelling : {"CNTotIn", "CnTotIn"}) {
        const QVariant v =
            number(QStringLiteral("SELECT MIN(%1) FROM Contatori").arg(QLatin1String(spelling)));
        // The smaller of 1234.5 and 1300 is expected. Going through text to a number makes
        // "1234.5" and "1234.5000" equal, and 1234.5 is exact in binary, so a plain comparison
        // will do.
        if (v.toString().toDouble() != 1234.5)
            faults << QStringLiteral("cntotin reads back through %1 as %2")
                          .arg(QLatin1String(spelling), v.toString());
    }
    // A failed count also becomes 0 here, but number has already recorded it as a fault.
    if (number(QStringLiteral("SELECT COUNT(*) FROM TempCaricoDati")).toInt() != 0)
        faults << QStringLiteral("TempCaricoDati is not created empty");
    run(QStringLiteral("DELETE FROM Contatori"));
    return faults;
}

} // namespace tiv::schema::test
