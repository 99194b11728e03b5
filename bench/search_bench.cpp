// The search window against the bare recordset on a local file with 100 000 counter readings: opening alone
// against opening and searching up to the window shown and painted; a click on a heading of the shown window
// against the same sort set on a recordset that nothing shows.

#include "bench/contatori.h"
#include "bench/widgetbenchmain.h"
#include "platform/data/recordset.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "search/frmricerca.h"
#include "search/ricerca.h"
#include "search/valori.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using tiv::data::Recordset;
using tiv::ricerca::FrmRicerca;
using tiv::ricerca::RicercaContratto;

constexpr int TableRows = 100000;
const QString SelectAll = QStringLiteral("select * from Contatori");
constexpr int SortColumn = 3; // CnTotIn

tiv::bench::ContatoriFile* setup() {
    return tiv::bench::contatoriFile(TableRows);
}

std::shared_ptr<Recordset> openAll(benchmark::State& state) {
    tiv::data::Connection* c = setup()->connection.get();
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

// The installation folder of the sort pictures.
const QString& percorso() {
    static QTemporaryDir dir;
    static const bool made = [] {
        QDir(dir.path()).mkpath(QStringLiteral("parametri"));
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::gray);
        return img.save(dir.filePath(QStringLiteral("parametri/SortUp.bmp"))) &&
               img.save(dir.filePath(QStringLiteral("parametri/SortDown.bmp")));
    }();
    static const QString path = made ? dir.path() + u'/' : QString();
    return path;
}

// A search over the recordset as the extensions make it; `shown` runs on the shown window, which is closed
// after it.
void search(const std::shared_ptr<Recordset>& rs, const std::function<void(FrmRicerca&)>& shown) {
    RicercaContratto r;
    r.Recordset(QVariant::fromValue(rs));
    r.setCampoRicerca(QStringLiteral("id"));
    r.setPercorso(percorso());
    r.setStatusBar(QStringLiteral("1"));
    r.setToolbar(QStringLiteral("1"));
    r.setFilterBar(QStringLiteral("1"));
    r.setWindowsState(QStringLiteral("1"));
    QTimer::singleShot(0, [&] {
        FrmRicerca* f = tiv::ricerca::valori().finestra;
        if (!f)
            return;
        shown(*f);
        f->scarica();
    });
    r.Ricerca();
}

void BM_OpenAlone(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(openAll(state));
}
BENCHMARK(BM_OpenAlone)->Unit(benchmark::kMillisecond);

void BM_OpenAndSearchUpToThePaintedWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto rs = openAll(state);
        search(rs, [](FrmRicerca& f) { benchmark::DoNotOptimize(f.grab()); });
    }
}
BENCHMARK(BM_OpenAndSearchUpToThePaintedWindow)->Unit(benchmark::kMillisecond);

void BM_RecordsetSort(benchmark::State& state) {
    auto rs = openAll(state);
    const QString field = rs->fieldNames().value(SortColumn);
    bool up = false;
    for (auto _ : state) {
        up = !up;
        rs->setSort(u'[' + field + QStringLiteral("]  ") +
                    (up ? QStringLiteral("asc") : QStringLiteral("desc")));
    }
}
BENCHMARK(BM_RecordsetSort)->Unit(benchmark::kMillisecond);

void BM_HeadingSort(benchmark::State& state) {
    auto rs = openAll(state);
    search(rs, [&](FrmRicerca& f) {
        for (auto _ : state)
            f.Griglia_HeadClick(SortColumn);
    });
}
BENCHMARK(BM_HeadingSort)->Unit(benchmark::kMillisecond);

// The recordset's own sort while the window shows it: what the grid's refresh costs by itself.
void BM_RecordsetSortUnderTheWindow(benchmark::State& state) {
    auto rs = openAll(state);
    const QString field = rs->fieldNames().value(SortColumn);
    search(rs, [&](FrmRicerca&) {
        bool up = false;
        for (auto _ : state) {
            up = !up;
            rs->setSort(u'[' + field + QStringLiteral("]  ") +
                        (up ? QStringLiteral("asc") : QStringLiteral("desc")));
        }
    });
}
BENCHMARK(BM_RecordsetSortUnderTheWindow)->Unit(benchmark::kMillisecond);

// One keystroke in the filter cell of CodiceAAMS, from the key to the rows and the status shown, against the
// same filters set on a recordset that nothing shows. The cell goes between "1" and "12".
constexpr int TextColumn = 1; // CodiceAAMS

void BM_RecordsetFilter(benchmark::State& state) {
    auto rs = openAll(state);
    const QString field = rs->fieldNames().value(TextColumn);
    bool lungo = false;
    for (auto _ : state) {
        lungo = !lungo;
        rs->setFilter(field + (lungo ? QStringLiteral(" LIKE '*12*'") : QStringLiteral(" LIKE '*1*'")));
    }
}
BENCHMARK(BM_RecordsetFilter)->Unit(benchmark::kMillisecond);

void BM_FilterCellKeystroke(benchmark::State& state) {
    auto rs = openAll(state);
    search(rs, [&](FrmRicerca& f) {
        auto* cella = qobject_cast<QLineEdit*>(f.Griglia->filterCell(TextColumn));
        if (!cella) {
            state.SkipWithError("no filter cell");
            return;
        }
        cella->setFocus();
        QTest::keyClick(cella, Qt::Key_1);
        bool lungo = false;
        for (auto _ : state) {
            lungo = !lungo;
            QTest::keyClick(cella, lungo ? Qt::Key_2 : Qt::Key_Backspace);
            benchmark::DoNotOptimize(f.Pannello1->text());
        }
    });
}
BENCHMARK(BM_FilterCellKeystroke)->Unit(benchmark::kMillisecond);

// The value list of CodiceAAMS in the window against the bare grouped query it runs.
void BM_GroupedQuery(benchmark::State& state) {
    auto rs = openAll(state);
    const QString c = rs->fieldNames().value(TextColumn);
    QString q = QStringLiteral("SELECT myTR.") + c + QStringLiteral(" FROM (") + SelectAll +
                QStringLiteral(") myTR WHERE RTRIM(myTR.") + c + QStringLiteral(")<>'' GROUP BY myTR.") + c +
                QStringLiteral(" ORDER BY myTR.") + c;
    qint64 righe = 0;
    for (auto _ : state) {
        auto valori = rs->openOnConnection(q);
        righe = valori->RecordCount();
    }
    state.counters["values"] = double(righe);
}
BENCHMARK(BM_GroupedQuery)->Unit(benchmark::kMillisecond);

void BM_ValueList(benchmark::State& state) {
    auto rs = openAll(state);
    search(rs, [&](FrmRicerca& f) {
        for (auto _ : state)
            f.MostraListaValori(TextColumn);
        state.counters["entries"] = double(f.List1->count());
    });
}
BENCHMARK(BM_ValueList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        if (setup()->connection == nullptr)
            std::fprintf(stderr, "setup failed: %s\n", qPrintable(setup()->error));
    });
}
