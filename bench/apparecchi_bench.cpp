// The machine form on a company of 20 000 machines: its load (the recordset opened, the combos filled, the
// first row shown) against the bare QSqlQuery fetch of the same query with every value read, and one
// navigation step on the 20 000 rows against the same step on 10 rows of the same table.

#include "bench/formrecord.h"
#include "bench/installazione.h"
#include "bench/widgetbenchmain.h"
#include "toolkit/apparecchi/frmapparecchi.h"

#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace {

// Times loading the machine form and stepping through its rows, with two plain reads of the same
// table as yardsticks. setup() lays one installation on first use and fills its company with
// fillMachines; the benchmarks share it for the rest of the process. form() writes the row filter
// into the shared valori and then builds and loads a form from it, so the filter must be in place
// before the constructor runs. Each benchmark calls setup() before its timed loop starts, which
// keeps the filling out of the figures.
constexpr int Machines = 20000;
constexpr int FewMachines = 10; // named "Dieci ..."
const QString AllRows = QStringLiteral("select * from Apparecchi order by ordineIncasso");

// Returns true when the file opened, every insert ran and the commit succeeded. If an insert
// fails, the loop stops and the connection closes without a commit, so SQLite drops the rows
// already inserted.
bool fillMachines(const QString& file) {
    const QString name = QStringLiteral("bench-apparecchi");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            // One transaction covers all 20 000 inserts; without it SQLite would commit each row
            // to disk separately.
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral(
                "insert into Apparecchi (idscheda, NomeScheda, NomeMobile, CodiceInterno, CodiceABarre, "
                "CodiceAAMS, "
                "TipologiaIncasso, OrdineIncasso, Categoria, percEuro, UltimoIncasso, CnTotIn, CnTotOut, "
                "MoltiplicatoreIN, MoltiplicatoreOUT, AttualeH1, attiva) "
                "values (?, ?, ?, ?, ?, ?, 6, ?, 'AWP', 12.5, '2026-12-01 00:00:00', 1500, 1200, 1, 1, 250, "
                "1)"));
            ok = true;
            for (int i = 0; i < Machines && ok; ++i) {
                insert.addBindValue(i + 1);
                // Rows 0 to 9 become "Dieci 0" to "Dieci 9", the names that form() selects for the
                // ten-row case; the rest start at "Slot 10".
                insert.addBindValue(i < FewMachines ? QStringLiteral("Dieci %1").arg(i)
                                                    : QStringLiteral("Slot %1").arg(i));
                insert.addBindValue(QStringLiteral("Mobile %1").arg(i));
                insert.addBindValue(QStringLiteral("M%1").arg(i));
                insert.addBindValue(QStringLiteral("80000%1").arg(i));
                // Pads the number to eight digits, so i = 42 gives GA00000042.
                insert.addBindValue(QStringLiteral("GA%1").arg(i, 8, 10, QChar(u'0')));
                insert.addBindValue(i);
                ok = insert.exec();
            }
            ok = ok && db.commit();
            db.close();
        }
    }
    // The inner block has ended by now, so db and insert are destroyed. Qt wants no open handle or
    // query left on a connection when its name is removed.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

using Setup = tiv::bench::AmbienteForm;

Setup* setup() {
    static Setup* s = [] {
        return tiv::bench::ambienteForm(QStringLiteral("TivBenchApparecchi"), fillMachines);
    }();
    return s;
}

// A loaded machine form on all rows, or on the few rows named "Dieci".
std::unique_ptr<tiv::toolkit::apparecchi::FrmApparecchi> form(benchmark::State& state, bool few) {
    Setup* s = setup();
    if (!s->app) {
        state.SkipWithError("no application object");
        return nullptr;
    }
    // Both values are written on every call, because valori outlives the form: a filter left by a
    // ten-row run would otherwise narrow the next full load.
    s->valori.Codice = few ? QStringLiteral("Dieci") : QString();
    s->valori.Parametri = few ? QStringLiteral("NomeScheda") : QString();
    auto f = std::make_unique<tiv::toolkit::apparecchi::FrmApparecchi>(s->valori);
    f->Form_Load();
    return f;
}

void BM_CaricaFrmApparecchi(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        auto f = form(state, false);
        if (!f)
            return;
        // Compares the form's status text with "Totale record selezionati 20000", so a load that
        // finds fewer rows is reported as an error instead of as a fast time.
        if (f->testoStato() != QStringLiteral("Totale record selezionati %1").arg(Machines)) {
            state.SkipWithError("rows missing");
            return;
        }
        // Destroying the form falls inside the iteration and counts in its time.
        f.reset();
    }
}
BENCHMARK(BM_CaricaFrmApparecchi)->Unit(benchmark::kMillisecond);

void BM_OpenRecordSet(benchmark::State& state) {
    tiv::app::ApplicazioneInterface* app = setup()->app;
    for (auto _ : state)
        benchmark::DoNotOptimize(app->OpenRecordSet(AllRows)->RecordCount());
}
BENCHMARK(BM_OpenRecordSet)->Unit(benchmark::kMillisecond);

void BM_QSqlQueryStessaQuery(benchmark::State& state) {
    if (!setup()->app) {
        state.SkipWithError("no application object");
        return;
    }
    tiv::bench::queryNuda(state, setup()->companyFile, AllRows, 0, Machines);
}
BENCHMARK(BM_QSqlQueryStessaQuery)->Unit(benchmark::kMillisecond);

// One step forward and one back, each emptying the controls and showing the row.
void navigazione(benchmark::State& state, bool few) {
    // The form is loaded before the steps begin, so its load stays out of their time. A null form
    // means form() has already marked the run as skipped.
    if (auto f = form(state, few))
        tiv::bench::passiAvantiIndietro(state, *f);
}

void BM_PassoSu20000(benchmark::State& state) {
    navigazione(state, false);
}
BENCHMARK(BM_PassoSu20000)->Unit(benchmark::kMicrosecond);

void BM_PassoSu10(benchmark::State& state) {
    navigazione(state, true);
}
BENCHMARK(BM_PassoSu10)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
