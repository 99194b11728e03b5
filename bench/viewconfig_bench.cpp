// The view configurator on 100 000 counter readings: a bare grid bound to the rows and shown (in a window of
// its own default size, and at the size and place the dialog gives its grid in a window of the dialog's
// size), against the dialog opened on the same rows up to the end of its first tick (with the tick's 100 ms
// wait, and with the tick run at once to show the work alone). Closing the windows is not timed.

#include "bench/contatori.h"
#include "bench/widgetbenchmain.h"
#include "platform/data/recordset.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/twips.h"
#include "viewconfig/frmconfigura.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using tiv::data::Recordset;

constexpr int TableRows = 100000;
const QString SelectAll = QStringLiteral("select * from Contatori");

std::shared_ptr<Recordset> openAll(benchmark::State& state) {
    tiv::data::Connection* c = tiv::bench::contatoriFile(TableRows)->connection.get();
    if (!c) {
        state.SkipWithError("no counter file");
        return nullptr;
    }
    return Recordset::open(c->database(), c->dialect(), c->prepare(SelectAll), SelectAll,
                           c->connectionString());
}

// A bare grid bound to the rows and shown; `dialogSize`: at the dialog's grid size in a window of the
// dialog's size, so that as many cells are painted as in the dialog.
void bareGrid(benchmark::State& state, bool dialogSize) {
    auto rs = openAll(state);
    for (auto _ : state) {
        auto window = std::make_unique<QWidget>();
        auto* control = new tiv::ui::DataControl(window.get());
        auto* grid = new tiv::ui::DataGrid(window.get());
        if (dialogSize) {
            window->resize(tiv::ui::pixels(11340), tiv::ui::pixels(6630));
            grid->setGeometry(tiv::ui::pixels(2820, 60, 8415, 2115));
            control->setGeometry(tiv::ui::pixels(2820, 2160, 8415, 330));
        }
        control->setRecordset(rs);
        grid->setDataSource(control);
        window->show();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_BareGridBound(benchmark::State& state) {
    bareGrid(state, false);
}
BENCHMARK(BM_BareGridBound)->Unit(benchmark::kMillisecond);

void BM_BareGridOfTheDialogsSize(benchmark::State& state) {
    bareGrid(state, true);
}
BENCHMARK(BM_BareGridOfTheDialogsSize)->Unit(benchmark::kMillisecond);

void openDialog(benchmark::State& state, bool wait) {
    auto rs = openAll(state);
    for (auto _ : state) {
        auto d = std::make_unique<tiv::viewconfig::FrmConfigura>(tiv::viewconfig::Contesto{
            tiv::viewconfig::Build::Configuratore, "InsContatori", "OP1", "/tmp/", "/tmp/pers/", nullptr});
        d->DBRicerca->setRecordset(rs);
        d->show();
        if (!wait)
            d->Timer1->setInterval(0);
        // Waiting for the 100 ms tick sleeps between events; the tick run at once is waited for busily.
        while (d->Timer1->isActive())
            QApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents, 5);
        QApplication::processEvents();
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}

void BM_DialogUpToItsFirstTick(benchmark::State& state) {
    openDialog(state, true);
}
BENCHMARK(BM_DialogUpToItsFirstTick)->Unit(benchmark::kMillisecond);

void BM_DialogWithTheTickAtOnce(benchmark::State& state) {
    openDialog(state, false);
}
BENCHMARK(BM_DialogWithTheTickAtOnce)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
