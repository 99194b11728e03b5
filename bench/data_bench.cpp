// Recordsets against the bare Qt SQL loop on a local file with a counter readings table of 200 000 rows:
// reading every row, the first rows of an asynchronous open, and 20 000 rows added in one transaction.

#include "bench/contatori.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using tiv::bench::bindReading;
using tiv::bench::createTable;
using tiv::bench::insertText;
using tiv::bench::Reading;
using tiv::bench::reading;
using tiv::data::Connection;
using tiv::data::Recordset;

constexpr int TableRows = 200000;
constexpr int AddedRows = 20000;
constexpr int Columns = 9;

const QString SelectAll = QStringLiteral("select * from Contatori");

// The readings the add benchmarks write, made once: making local times costs more than writing them.
const std::vector<Reading>& addedReadings() {
    static const std::vector<Reading> readings = [] {
        std::vector<Reading> r;
        for (int i = 0; i < AddedRows; ++i)
            r.push_back(reading(i));
        return r;
    }();
    return readings;
}

// The file, its connection and the table filled once; each add benchmark works on a table of its own.
tiv::bench::ContatoriFile* setup() {
    return tiv::bench::contatoriFile(TableRows);
}

Connection* connection(benchmark::State& state) {
    tiv::bench::ContatoriFile* s = setup();
    if (!s->connection)
        state.SkipWithError(qPrintable(s->error));
    return s->connection.get();
}

std::shared_ptr<Recordset> openRecordset(Connection& c, const QString& sql,
                                         const tiv::data::RecordsetOptions& options = {},
                                         bool async = false) {
    const auto open = async ? &Recordset::openAsync : &Recordset::open;
    return open(c.database(), c.dialect(), c.prepare(sql), sql, c.connectionString(), options);
}

// Every row into a recordset.
void BM_RecordsetOpen(benchmark::State& state) {
    Connection* c = connection(state);
    if (!c)
        return;
    for (auto _ : state) {
        const auto rs = openRecordset(*c, SelectAll);
        if (rs->RecordCount() != TableRows)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rs.get());
    }
    state.SetItemsProcessed(state.iterations() * TableRows);
}
BENCHMARK(BM_RecordsetOpen)->Unit(benchmark::kMillisecond);

// Every row of a query of expressions (no declared type), its columns typed from their values.
void BM_RecordsetOpenExpressions(benchmark::State& state) {
    Connection* c = connection(state);
    if (!c)
        return;
    const QString sql = QStringLiteral("select id, CnTotIn * 2 as doppio, CnTotOut + 0 as uscita, "
                                       "idApparecchio % 7 as resto from Contatori");
    for (auto _ : state) {
        const auto rs = openRecordset(*c, sql);
        if (rs->RecordCount() != TableRows)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rs.get());
    }
    state.SetItemsProcessed(state.iterations() * TableRows);
}
BENCHMARK(BM_RecordsetOpenExpressions)->Unit(benchmark::kMillisecond);

// The same rows through a forward-only QSqlQuery; Arg(1) keeps every row's values in memory as a client
// recordset must, Arg(0) reads each value and drops it.
void BM_BareQuery(benchmark::State& state) {
    Connection* c = connection(state);
    if (!c)
        return;
    const bool keep = state.range(0) != 0;
    for (auto _ : state) {
        QSqlQuery q(c->database());
        q.setForwardOnly(true);
        if (!q.exec(SelectAll)) {
            state.SkipWithError("query refused");
            break;
        }
        std::vector<QVariantList> rows;
        qint64 read = 0;
        while (q.next()) {
            QVariantList values;
            values.reserve(Columns);
            for (int i = 0; i < Columns; ++i)
                values.append(q.value(i));
            if (keep)
                rows.push_back(std::move(values));
            else
                benchmark::DoNotOptimize(values);
            ++read;
        }
        if (read != TableRows)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * TableRows);
}
BENCHMARK(BM_BareQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From the open until the first 100 rows can be read, with fetchFirst at the argument.
void BM_OpenAsyncFirstRows(benchmark::State& state) {
    Connection* c = connection(state);
    if (!c)
        return;
    tiv::data::RecordsetOptions options;
    options.fetchFirst = int(state.range(0));
    for (auto _ : state) {
        const auto rs = openRecordset(*c, SelectAll, options, true);
        if (rs->RecordCount() < 100) {
            state.SkipWithError("first rows missing");
            break;
        }
        rs->Move(99);
        benchmark::DoNotOptimize(rs->value(QStringLiteral("CodiceAAMS")));
    }
}
BENCHMARK(BM_OpenAsyncFirstRows)->Arg(100)->Arg(1024)->Unit(benchmark::kMicrosecond);

// 20 000 rows through AddNew, a write to every field but the counter, and Update, in one transaction.
void BM_RecordsetAddNew(benchmark::State& state) {
    Connection* c = connection(state);
    if (!c)
        return;
    addedReadings();
    const QString names[] = {"CodiceAAMS",    "Data",      "CnTotIn",    "CnTotOut",
                             "idApparecchio", "CodLocale", "CodCausale", "TipoContatore"};
    for (auto _ : state) {
        state.PauseTiming();
        createTable(c->database(), QStringLiteral("ContatoriNuovi"));
        state.ResumeTiming();
        c->beginTransaction();
        const auto rs = openRecordset(*c, QStringLiteral("select * from ContatoriNuovi where id=-1"));
        for (const Reading& r : addedReadings()) {
            rs->AddNew();
            rs->Fields(names[0]).setValue(r.codiceAAMS);
            rs->Fields(names[1]).setValue(r.data);
            rs->Fields(names[2]).setValue(r.totIn);
            rs->Fields(names[3]).setValue(r.totOut);
            rs->Fields(names[4]).setValue(r.apparecchio);
            rs->Fields(names[5]).setValue(r.codLocale);
            rs->Fields(names[6]).setValue(r.codCausale);
            rs->Fields(names[7]).setValue(r.tipoContatore);
            rs->Update();
        }
        c->commit();
        if (rs->RecordCount() != AddedRows)
            state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * AddedRows);
}
BENCHMARK(BM_RecordsetAddNew)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows through one prepared INSERT in one transaction.
void BM_BareInsert(benchmark::State& state) {
    Connection* c = connection(state);
    if (!c)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        createTable(c->database(), QStringLiteral("ContatoriNuovi"));
        addedReadings();
        state.ResumeTiming();
        c->beginTransaction();
        QSqlQuery insert(c->database());
        if (!insert.prepare(insertText(QStringLiteral("ContatoriNuovi")))) {
            state.SkipWithError("insert refused");
            break;
        }
        for (const Reading& r : addedReadings()) {
            bindReading(insert, r);
            if (!insert.exec()) {
                state.SkipWithError("insert refused");
                break;
            }
        }
        c->commit();
    }
    state.SetItemsProcessed(state.iterations() * AddedRows);
}
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the asynchronous open reads its later rows on the event loop
    benchmark::Initialize(&argc, argv);
    if (setup()->connection == nullptr)
        std::fprintf(stderr, "contatori: %s\n", qPrintable(setup()->error));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
