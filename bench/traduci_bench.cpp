// TraduciSql over a statement of about 1 KB with five date literals and three conditionals, for each
// dialect, against a plain copy of the same text as the floor.
#include "appobject/translator/traducisql.h"

#include <benchmark/benchmark.h>

namespace {

using tiv::data::Dialect;

// Beside the dates, in both month-first and year-first order, the text holds cases where a
// separator is not one: a semicolon inside 'prova;%' and doubled quotes in 'Sala ''centrale'''.
// Each iif closes with a semicolon before its bracket.
QString statement() {
    QString s =
        QStringLiteral("SELECT m.CodiceMacchina, m.Descrizione, l.DataLettura, l.Entrate, l.Uscite, "
                       "iif(l.Entrate>l.Uscite;l.Entrate-l.Uscite;0;) AS Utile, "
                       "iif(m.Attiva<>0;'Attiva';'Ferma';) AS Stato, "
                       "datediff('d',l.DataLettura,#12-31-2010#) AS Giorni, "
                       "iif(isnull(l.Note);'';l.Note;) AS Nota "
                       "FROM Macchine AS m INNER JOIN Letture AS l ON m.CodiceMacchina = l.CodiceMacchina "
                       "WHERE l.DataLettura BETWEEN #01-05-2010# AND #2010-12-31# "
                       "AND m.DataInstallazione <= #06-30-2010# "
                       "AND (m.DataDismissione IS NULL OR m.DataDismissione > #07-01-2010#) "
                       "AND m.Descrizione NOT LIKE 'prova;%' AND m.CodiceSala = 'Sala ''centrale''' ");
    // Each added condition is 23 characters, so the loop ends between 1000 and 1022, before the
    // ORDER BY is appended.
    while (s.size() < 1000) {
        s += QStringLiteral("AND l.Progressivo <> 0 ");
    }
    s += QStringLiteral("ORDER BY m.CodiceMacchina, l.DataLettura;");
    return s;
}

void BM_Copia(benchmark::State& state) {
    const QString s = statement();
    for (auto _ : state) {
        QString c(s.constData(), s.size()); // a real copy, not a shared reference
        benchmark::DoNotOptimize(c.data());
    }
    // Counts two bytes per character of the source text. The translation below counts the same
    // way, whatever the length of its result, so the two rates can be compared directly.
    state.SetBytesProcessed(state.iterations() * s.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_Copia);

void BM_TraduciSql(benchmark::State& state, Dialect d) {
    const QString s = statement();
    for (auto _ : state) {
        QString t = tiv::traduci::TraduciSql(s, d);
        benchmark::DoNotOptimize(t.data());
    }
    state.SetBytesProcessed(state.iterations() * s.size() * qsizetype(sizeof(QChar)));
}
// Each capture passes its dialect as `d` and adds its name to the benchmark's, so the dialects are
// reported separately.
BENCHMARK_CAPTURE(BM_TraduciSql, SqlServer, Dialect::SqlServer);
BENCHMARK_CAPTURE(BM_TraduciSql, MySql, Dialect::MySql);
BENCHMARK_CAPTURE(BM_TraduciSql, Access, Dialect::Access);

} // namespace

BENCHMARK_MAIN();
