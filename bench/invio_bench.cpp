// The upload of the journal and the readings: 5 000 unsent headers with 8 collection rows and 4 lines each
// and 10 000 unsent readings, sent to a head office on an SQLite file that already holds 500 000 readings of
// other halls, against the same sent to an empty head office. The counter "sede/testa" is the number of
// head-office statements of the journal upload per header.

#include "appobject/translator/traducisql.h"
#include "bench/sedeprova.h"
#include "bench/storico.h"
#include "extensions/sync/core/invia.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/data/sqltext.h"
#include "schema/schema.h"

#include <benchmark/benchmark.h>

#include <QSqlQuery>

#include <memory>

namespace {

using tiv::bench::Ditta;

// The three counts size the inserted rows and also serve the final check, so data and check stay
// in step. With 8 collection rows and 4 lines a header, the journal has 40000 and 20000 of them.
constexpr int Teste = 5000, Letture = 10000, AltreLetture = 500000;

// The company with the unsent journal and readings.
Ditta* ditta() {
    // Both benchmarks share one company, and a failed one is kept too: its `app` is null and every
    // caller has to test it.
    static Ditta* d = nullptr;
    if (d)
        return d;
    d = tiv::bench::ditta({0, {}});
    // The headers go in first because the next two inserts read their ids, joining without a
    // condition so that each header gets every n. LinkScheda stays distinct because n.i is below
    // 10: header 12, row 3 gives 123. The day is i % 28 + 1, so i = 27 gives 28 and i = 28 gives
    // 01, valid in any month.
    if (d->app &&
        !tiv::bench::esegui(
            d->dir.filePath(QStringLiteral("database/sala.mdb")),
            {QStringLiteral(
                 "with recursive n(i) as (select 1 union all select i+1 from n where i<%1) insert "
                 "into NoteTeste (DataRegistrazione, CodLocale, CodCausale, Descrizione, TotIntrodotto) "
                 "select '2026-12-' || printf('%02d', i % 28 + 1) || ' 00:00:00', 'SALA1', 'ACC', "
                 "'Testa ' || i, i + 0.1234 from n")
                 .arg(Teste),
             QStringLiteral(
                 "with recursive n(i) as (select 1 union all select i+1 from n where i<8) insert into "
                 "NoteIncassi (IdTesta, LinkScheda, LinkApparecchio, CodLocale, ParzialeIn) select "
                 "t.id, t.id * 10 + n.i, n.i, 'SALA1', 10.5 from NoteTeste t, n"),
             QStringLiteral(
                 "with recursive n(i) as (select 1 union all select i+1 from n where i<4) insert into "
                 "NoteRighe (IdTesta, Riga, CodConto, Dare, Avere, CodLocale) select t.id, n.i, "
                 "'01.0' || n.i, 5, 0, 'SALA1' from NoteTeste t, n"),
             QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) insert "
                            "into Contatori (CodCausale, CodiceAAMS, DataContatore, CnTotIn, CnTotOut, "
                            "LinkScheda, CodLocale) select 'LET', 'GA' || i, '2026-12-01 00:00:00', i, i, i, "
                            "'SALA1' from n")
                 .arg(Letture)}))
        d->app = nullptr;
    return d;
}

// A head office on an SQLite file, with `altre` readings of other halls; nullptr on failure.
std::unique_ptr<tiv::data::Connection> sede(QTemporaryDir& dir, int altre) {
    // Exceptions end here, printed to stderr, and the caller sees just a null connection.
    try {
        auto cn = nuovaSede(dir);
        QSqlQuery q(cn->database());
        // The rows are spread over ALTRA0 to ALTRA49, 10000 each when `altre` is 500000. Their
        // codes start from GA1 like the company's own readings, so only the hall tells the two
        // apart.
        if (altre > 0 &&
            !q.exec(QStringLiteral(
                        "with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                        "insert into contatori (codcausale, codiceaams, cntotin, cntotout, linkscheda, "
                        "codlocale, import) select 'LET', 'GA' || i, i, i, i, 'ALTRA' || (i % 50), i "
                        "from n")
                        .arg(altre)))
            throw std::runtime_error("readings of other halls");
        return cn;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "head office: %s\n", e.what());
        return nullptr;
    }
}

void invio(benchmark::State& state, int altre) {
    Ditta* d = ditta();
    QTemporaryDir dir;
    // `dir` is declared before the connection, so the connection is closed before the folder is
    // removed.
    auto cn = d->app ? sede(dir, altre) : nullptr;
    if (!cn) {
        state.SkipWithError("no company or no head office");
        return;
    }
    qint64 statement = 0;
    // The uploads reach the head office through this function, which makes it the place to count
    // their statements.
    const tiv::clientsala::ApriRemoto remoto = [&](const QString& s) {
        ++statement;
        tiv::data::SqlText t(s);
        // The text is translated in place, so the prepare and the open below both get the
        // translated statement.
        tiv::traduci::TraduciSql(t, tiv::traduci::dialettoDa(cn->connectionString()));
        tiv::data::RecordsetOptions o;
        o.lock = tiv::data::LockType::Pessimistic;
        return tiv::data::Recordset::open(cn->database(), cn->dialect(), cn->prepare(t), t.toString(),
                                          QString(), o);
    };
    qint64 perTesta = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Marks everything as unsent again, outside the timing, so each iteration has the full
        // upload to do.
        d->app->Execute(QStringLiteral("update NoteTeste set sincronizzato=0, idsinc=0"));
        d->app->Execute(QStringLiteral("update Contatori set sincronizzato=0, idsinc=0"));
        QSqlQuery q(cn->database());
        q.exec(QStringLiteral("delete from noteteste"));
        q.exec(QStringLiteral("delete from noteincassi"));
        q.exec(QStringLiteral("delete from noterighe"));
        // Only this hall's readings go; those of the other halls are the load being measured and
        // must stay.
        q.exec(QStringLiteral("delete from contatori where codlocale = 'SALA1'"));
        statement = 0;
        state.ResumeTiming();
        const QString incassi = tiv::clientsala::InviaIncassi(*d->app, remoto);
        // Taken before the readings are sent, since they add to the same counter. The division is
        // whole: 25003 statements over 5000 headers give 5.
        perTesta = statement / Teste;
        const QString letture = tiv::clientsala::InviaContatori(*d->app, remoto);
        // An empty text from both uploads means success; otherwise the texts become the
        // benchmark's error.
        if (!incassi.isEmpty() || !letture.isEmpty()) {
            state.SkipWithError((incassi + letture).toStdString().c_str());
            return;
        }
    }
    // Exact counts reveal both lost and doubled rows. The readings are filtered by hall because
    // the head office may hold others, while its headers all come from this upload.
    QSqlQuery q(cn->database());
    q.exec(QStringLiteral("select (select count(*) from noteteste), (select count(*) from contatori where "
                          "codlocale = 'SALA1')"));
    if (!q.next() || q.value(0).toInt() != Teste || q.value(1).toInt() != Letture)
        state.SkipWithError("not everything went up once");
    state.counters["sede/testa"] = double(perTesta);
}

void BM_InvioSedeVuota(benchmark::State& state) {
    invio(state, 0);
}
// One fixed iteration keeps the library from calling the function again with growing counts, which
// would build a new head office each time.
BENCHMARK(BM_InvioSedeVuota)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InvioSedeConMezzoMilioneDiLetture(benchmark::State& state) {
    invio(state, AltreLetture);
}
BENCHMARK(BM_InvioSedeConMezzoMilioneDiLetture)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
