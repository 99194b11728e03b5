// The meter record form on 1.5 million readings (200 machine codes over ten years): the opening up to the
// first reading shown against a bare QSqlQuery reading the first 100 rows of the same statement; the filter
// of one code over one year against the bare query of the same rows; one navigation step on all the readings
// against the same on the 100 readings of one more code.

#include "bench/formrecord.h"
#include "bench/installazione.h"
#include "bench/widgetbenchmain.h"
#include "extensions/meters/frmcontatori.h"
#include "platform/com/objects.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace {

constexpr int Codici = 200;
// With two readings a day, 7500 readings cover 3750 days, from 1 January 2016 to 7 April 2026.
// Codici times this value is the 1500000 in the benchmark's name, so change them together.
constexpr int LetturePerCodice = 7500;
constexpr int Pochi = 100; // the readings of code "POCHI"
// The statement has no limit; queryNuda stops fetching after the number of rows it is given.
const QString TutteLeLetture = QStringLiteral("select * from Contatori order by DataContatore desc");
// Code 42 has two readings on each of the 366 days of 2020, so 732 rows match. The dates are
// stored as year-first text, which makes the text comparison follow the calendar.
const QString FiltroUnAnno = QStringLiteral(
    "select * from Contatori where CodiceAAMS like '%GA00000042%' and DataContatore >= '2020-01-01 00:00:00' "
    "and DataContatore < '2021-01-01 00:00:00' order by DataContatore desc");

bool riempi(const QString& file) {
    const QString nome = QStringLiteral("bench-contatori");
    bool ok = false;
    {
        // The database and query handles must be gone before removeDatabase below, or Qt warns
        // that the connection is still in use. This block ends their life in time.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        if (db.open()) {
            // One transaction spans all the inserts; otherwise SQLite would commit each of the
            // 1500100 rows on its own.
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("insert into Contatori (CodiceAAMS, DataContatore, CodCausale, "
                                          "TipoContatore, CnTotIn, CnTotOut, "
                                          "CodLocale) values (?, ?, 'Contatore', 'Vosko', ?, ?, '1')"));
            const QDate inizio(2016, 1, 1);
            ok = true;
            // Stops at the first failed insert, and ok then carries the failure to the caller.
            for (int i = 0; i < Codici * LetturePerCodice + Pochi && ok; ++i) {
                const bool pochi = i >= Codici * LetturePerCodice;
                // Codes rotate fastest. Row 442 is the third reading of GA00000042 (442 % 200 =
                // 42) and falls on day 442 / 200 / 2 = 1, which is 2 January 2016. The final 100
                // rows are POCHI, one a day.
                insert.addBindValue(pochi ? QStringLiteral("POCHI")
                                          : QStringLiteral("GA%1").arg(i % Codici, 8, 10, QChar(u'0')));
                // Two readings a day of each code, ten years through.
                const int giorno = pochi ? i % Pochi : (i / Codici) / 2;
                insert.addBindValue(inizio.addDays(giorno).toString(QStringLiteral("yyyy-MM-dd")) +
                                    QStringLiteral(" 00:00:00"));
                insert.addBindValue(1000 + i % 977);
                insert.addBindValue(800 + i % 613);
                ok = insert.exec();
            }
            // The commit is tried only when every insert succeeded. Closing with the transaction
            // still open drops its rows.
            ok = ok && db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

using Setup = tiv::bench::AmbienteForm;

Setup* setup() {
    // Filling the table is slow, so one installation serves every benchmark in the program.
    static Setup* s = [] {
        tiv::com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/txtTivRicerca.so"), false);
        return tiv::bench::ambienteForm(QStringLiteral("TivContatori"), riempi, QStringLiteral("31/12/2020"));
    }();
    return s;
}

// An opened record form on all readings, or on the readings of "POCHI".
std::unique_ptr<tiv::contatori::FrmContatori> form(benchmark::State& state, bool pochi) {
    Setup* s = setup();
    // A null result means the state already carries the error, so callers only have to return.
    if (!s->app) {
        state.SkipWithError("no application object");
        return nullptr;
    }
    // The values are shared between calls, so both fields are set each time; otherwise a form on
    // all readings could inherit the POCHI selection of an earlier one.
    s->valori.Codice = pochi ? QStringLiteral("POCHI") : QStringLiteral("0");
    s->valori.Parametri = pochi ? QStringLiteral("CodiceAAMS") : QString();
    auto f = std::make_unique<tiv::contatori::FrmContatori>(s->valori);
    f->Carica();
    return f;
}

void BM_AperturaFrmContatori(benchmark::State& state) {
    // Creates the installation before timing starts, so that the first iteration does not pay for
    // it.
    setup();
    for (auto _ : state) {
        auto f = form(state, false);
        if (!f)
            return;
        if (f->EtiId->text() == QStringLiteral("0")) {
            state.SkipWithError("no reading shown");
            return;
        }
        // Destroying the form is inside the iteration, so its cost is counted with the opening.
        f.reset();
    }
}
BENCHMARK(BM_AperturaFrmContatori)->Unit(benchmark::kMillisecond);

void nuda(benchmark::State& state, const QString& query, int righe) {
    if (!setup()->app) {
        state.SkipWithError("no application object");
        return;
    }
    tiv::bench::queryNuda(state, setup()->companyFile, query, righe);
}

void BM_QSqlQueryPrime100(benchmark::State& state) {
    nuda(state, TutteLeLetture, 100);
}
BENCHMARK(BM_QSqlQueryPrime100)->Unit(benchmark::kMillisecond);

void BM_FiltraContatoriUnAnno(benchmark::State& state) {
    // Starts from the 100 POCHI readings, which the filter then replaces with those of another
    // code.
    auto f = form(state, true);
    if (!f)
        return;
    // The same code and year as FiltroUnAnno, which writes the end as before 1 January 2021. The
    // fields are set once, so only the filtering is timed.
    f->tttCodiceAAMS->setText(QStringLiteral("GA00000042"));
    f->tttDallaData->setText(QStringLiteral("01/01/2020"));
    f->tttAllaData->setText(QStringLiteral("31/12/2020"));
    for (auto _ : state) {
        f->FiltraContatori();
        if (f->EtiId->text() == QStringLiteral("0")) {
            state.SkipWithError("no reading shown");
            return;
        }
    }
}
BENCHMARK(BM_FiltraContatoriUnAnno)->Unit(benchmark::kMillisecond);

void BM_QSqlQueryFiltroUnAnno(benchmark::State& state) {
    nuda(state, FiltroUnAnno, 0);
}
BENCHMARK(BM_QSqlQueryFiltroUnAnno)->Unit(benchmark::kMillisecond);

void navigazione(benchmark::State& state, bool pochi) {
    // When no form could be opened, the error is already set and no step is run.
    if (auto f = form(state, pochi))
        tiv::bench::passiAvantiIndietro(state, *f);
}

void BM_PassoSu1500000(benchmark::State& state) {
    navigazione(state, false);
}
BENCHMARK(BM_PassoSu1500000)->Unit(benchmark::kMicrosecond);

void BM_PassoSu100(benchmark::State& state) {
    navigazione(state, true);
}
BENCHMARK(BM_PassoSu100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
