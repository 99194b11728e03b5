// The view configurator on 100 000 counter readings: a bare grid bound to the rows and shown, against the
// dialog opened on the same rows up to the end of its first tick (with the tick's 100 ms wait, and with the
// tick run at once to show the work alone).

#include "bench/contatori.h"
#include "bench/widgetbenchmain.h"
#include "platform/data/recordset.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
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

void BM_BareGridBound(benchmark::State& state) {
    auto rs = openAll(state);
    for (auto _ : state) {
        QWidget window;
        auto* control = new tiv::ui::DataControl(&window);
        auto* grid = new tiv::ui::DataGrid(&window);
        control->setRecordset(rs);
        grid->setDataSource(control);
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_BareGridBound)->Unit(benchmark::kMillisecond);

void openDialog(benchmark::State& state, bool wait) {
    auto rs = openAll(state);
    for (auto _ : state) {
        tiv::viewconfig::FrmConfigura d(
            {tiv::viewconfig::Build::Configuratore, "InsContatori", "OP1", "/tmp/", "/tmp/pers/", nullptr});
        d.DBRicerca->setRecordset(rs);
        d.show();
        if (!wait)
            d.Timer1->setInterval(0);
        while (d.Timer1->isActive())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QApplication::processEvents();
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
