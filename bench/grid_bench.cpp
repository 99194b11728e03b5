// The data grid against the bare recordset on a local file with 100 000 counter readings: opening alone
// against opening, binding and painting the first screen; MoveLast with the repaint; a filter set with the
// grid bound against the same filter on a recordset that nothing shows. The grid's delimited export of the
// 100 000 rows against a bare loop writing the same texts with QTextStream; printing 10 000 rows to PDF; the
// print preview of 10 000 rows up to its first page shown.

#include "bench/contatori.h"
#include "bench/widgetbenchmain.h"
#include "platform/data/recordset.h"
#include "platform/ui/grid/celltext.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

using tiv::data::Connection;
using tiv::data::Recordset;
using tiv::ui::DataControl;
using tiv::ui::DataGrid;

constexpr int TableRows = 100000;
const QString SelectAll = QStringLiteral("select * from Contatori");
// About one row in forty passes.
const QString Filter = QStringLiteral("CodLocale = 'LOC7' and CnTotIn >= 1000");

tiv::bench::ContatoriFile* setup() {
    return tiv::bench::contatoriFile(TableRows);
}

std::shared_ptr<Recordset> openAll(benchmark::State& state) {
    Connection* c = setup()->connection.get();
    if (!c) {
        state.SkipWithError(qPrintable(setup()->error));
        return nullptr;
    }
    auto rs =
        Recordset::open(c->database(), c->dialect(), c->prepare(SelectAll), SelectAll, c->connectionString());
    if (rs->RecordCount() != TableRows)
        state.SkipWithError("rows missing");
    return rs;
}

// A window of the search window's size holding a grid bound to its data control.
struct GridWindow {
    GridWindow() {
        grid.resize(657, 241); // 9855 x 3615 twips
        grid.setDataSource(&control);
        grid.show();
    }
    void bind(std::shared_ptr<Recordset> rs) { control.setRecordset(std::move(rs)); }
    // Paints the rows now on screen, as the window system's expose does.
    void paint() { benchmark::DoNotOptimize(grid.viewport()->grab()); }
    DataControl control;
    DataGrid grid;
};

void BM_OpenAlone(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(openAll(state));
}
BENCHMARK(BM_OpenAlone)->Unit(benchmark::kMillisecond);

void BM_OpenBindAndPaint(benchmark::State& state) {
    for (auto _ : state) {
        GridWindow w;
        w.bind(openAll(state));
        w.paint();
    }
}
BENCHMARK(BM_OpenBindAndPaint)->Unit(benchmark::kMillisecond);

void BM_MoveLastAndRepaint(benchmark::State& state) {
    GridWindow w;
    auto rs = openAll(state);
    w.bind(rs);
    w.paint();
    for (auto _ : state) {
        rs->MoveFirst();
        rs->MoveLast();
        w.paint();
    }
    if (w.grid.currentIndex().row() != TableRows - 1)
        state.SkipWithError("the last row is not current");
}
BENCHMARK(BM_MoveLastAndRepaint)->Unit(benchmark::kMicrosecond);

// Arg(0) the bare recordset, Arg(1) the same with the grid bound and shown.
void BM_Filter(benchmark::State& state) {
    auto rs = openAll(state);
    std::unique_ptr<GridWindow> w;
    if (state.range(0) != 0) {
        w = std::make_unique<GridWindow>();
        w->bind(rs);
        w->paint();
    }
    for (auto _ : state) {
        rs->setFilter(Filter);
        rs->setFilter(QString());
    }
    if (w && w->grid.model()->rowCount() != TableRows)
        state.SkipWithError("the grid lost rows");
}
BENCHMARK(BM_Filter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg(0) a bare loop writing the texts the grid shows, ";" between them, with QTextStream; Arg(1) the grid's
// delimited export of the same rows.
void BM_ExportDelimited(benchmark::State& state) {
    auto rs = openAll(state);
    if (!rs)
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath("export.csv");
    GridWindow w;
    w.bind(rs);
    const int fields = int(rs->fieldNames().size());
    std::vector<int> types;
    for (int f = 0; f < fields; ++f)
        types.push_back(rs->Fields(f).type());
    for (auto _ : state) {
        if (state.range(0) == 0) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            QTextStream out(&file);
            out.setGenerateByteOrderMark(true);
            for (int f = 0; f < fields; ++f)
                out << (f ? ";" : "") << rs->fieldNames()[f];
            out << "\r\n";
            for (qint64 pos = 0; pos < TableRows; ++pos) {
                for (int f = 0; f < fields; ++f)
                    out << (f ? ";" : "") << tiv::ui::cellText(rs->valueAt(pos, f), types[std::size_t(f)]);
                out << "\r\n";
            }
        } else {
            w.grid.exportDelimited(path);
        }
    }
    state.counters["bytes"] = double(QFile(path).size());
}
BENCHMARK(BM_ExportDelimited)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

const QString FirstTenThousand = QStringLiteral("id <= 10000");

void BM_PrintToPdf(benchmark::State& state) {
    auto rs = openAll(state);
    if (!rs)
        return;
    rs->setFilter(FirstTenThousand);
    GridWindow w;
    w.bind(rs);
    w.grid.setPageHeader("Ricerca Contatori");
    w.grid.setPageFooter("\\tPage: \\p");
    QTemporaryDir dir;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("griglia.pdf"));
        pages = w.grid.print(printer);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond);

// From the call until the dialog shows its first page, then closed.
void BM_PreviewFirstPage(benchmark::State& state) {
    auto rs = openAll(state);
    if (!rs)
        return;
    rs->setFilter(FirstTenThousand);
    GridWindow w;
    w.bind(rs);
    w.grid.setPageFooter("\\tPage: \\p");
    for (auto _ : state) {
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
                d && d->isVisible())
                d->reject();
        });
        poll.start();
        w.grid.PrintPreview();
    }
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        if (setup()->connection == nullptr)
            std::fprintf(stderr, "setup failed: %s\n", qPrintable(setup()->error));
    });
}
