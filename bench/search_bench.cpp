// The search window against the bare recordset on a local file with 100 000 counter readings: opening alone
// against opening and searching up to the window shown and painted; a click on a heading of the shown window
// against the same sort set on a recordset that nothing shows.

#include "bench/contatori.h"
#include "bench/widgetbenchmain.h"
#include "platform/data/recordset.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/scriptedmessages.h"
#include "search/adattaquery.h"
#include "search/frmricerca.h"
#include "search/ricerca.h"
#include "search/valori.h"
#include "tests/support/mariadbserver.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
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

// Compares the cost of the search window with the cost of the recordset work beneath it. openAll()
// gives a benchmark a recordset over the counter file; search() wraps a recordset in a contract,
// shows the window and hands it to a callback. Where the measured loop sits inside that callback,
// opening and closing the window stay out of the time; where the loop surrounds search(), they are
// part of it. The benchmarks over 5 000 distinct texts take their table from valori(), which
// builds it once per engine.
constexpr int TableRows = 100000;
// Also serves as the inner query of BM_GroupedQuery, so the grouped query reads the same rows as
// the recordset.
const QString SelectAll = QStringLiteral("select * from Contatori");
// Counted from 0: it indexes fieldNames() and is passed to the heading click, so both sorts must
// mean the same column.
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
    // A file with another number of rows would give times that cannot be compared, so the
    // benchmark is marked as failed.
    if (rs->RecordCount() != TableRows)
        state.SkipWithError("rows missing");
    return rs;
}

// The installation folder of the sort pictures.
const QString& percorso() {
    // Static, so the pictures and the layout file written by the first search serve the later
    // ones; the folder goes when the process ends.
    static QTemporaryDir dir;
    static const bool made = [] {
        QDir(dir.path()).mkpath(QStringLiteral("parametri"));
        QImage img(16, 16, QImage::Format_RGB32);
        img.fill(Qt::gray);
        return img.save(dir.filePath(QStringLiteral("parametri/SortUp.bmp"))) &&
               img.save(dir.filePath(QStringLiteral("parametri/SortDown.bmp")));
    }();
    // The closing slash is needed because callers append names such as "parametri/Bench.grx"
    // directly.
    static const QString path = made ? dir.path() + u'/' : QString();
    return path;
}

// The operators and the saved views of a search, in the connection's database: operator OP1 with every
// right and no view.
struct Operatori {
    std::shared_ptr<Recordset> operatori, viste;
};
Operatori operatori(tiv::data::Connection& c) {
    QSqlQuery q(c.database());
    // The tables outlive a single search, so they are made only once per database. Without this
    // test a second call would insert OP1 again.
    if (!c.database().tables().contains(QStringLiteral("operatori"))) {
        q.exec(QStringLiteral("CREATE TABLE operatori (codiceutente VARCHAR(20), ricerchepers SMALLINT, "
                              "Esportazione SMALLINT, Stampa SMALLINT)"));
        q.exec(QStringLiteral("INSERT INTO operatori VALUES ('OP1', -1, -1, -1)"));
        q.exec(QStringLiteral("CREATE TABLE viste (id INTEGER PRIMARY KEY, codiceoperatore VARCHAR(20), "
                              "codicericerca VARCHAR(20), NomeVista VARCHAR(50), preferito SMALLINT)"));
    }
    const auto open = [&c](const QString& sql) {
        return Recordset::open(c.database(), c.dialect(), c.prepare(sql), sql, c.connectionString());
    };
    return {open(QStringLiteral("select * from operatori")), open(QStringLiteral("select * from viste"))};
}

// A search over the recordset as the extensions make it, with the base layout of search "Bench" as a grid
// first shows the rows; `shown` runs on the shown window, which is closed after it unless it closed itself.
void search(const std::shared_ptr<Recordset>& rs, const std::function<void(FrmRicerca&)>& shown,
            tiv::data::Connection* c = nullptr) {
    // The operator tables must lie in the database of the searched recordset, so a caller with
    // another connection passes it.
    if (!c)
        c = setup()->connection.get();
    const Operatori o = operatori(*c);
    const QString base = percorso() + QStringLiteral("parametri/Bench.grx");
    if (!QFile::exists(base)) {
        // The grid is declared after the control, so it is destroyed first and does not outlive
        // its data source. Both are gone before the window opens.
        tiv::ui::DataControl control;
        control.setRecordset(rs);
        tiv::ui::DataGrid grid;
        grid.setDataSource(&control);
        grid.setLayoutFileName(base);
        grid.addLayout(QStringLiteral("Bench"));
    }
    RicercaContratto r;
    r.Recordset(QVariant::fromValue(rs));
    r.RecordsetOperatori(QVariant::fromValue(o.operatori));
    r.RecordsetViste(QVariant::fromValue(o.viste));
    // Must match the codiceutente that operatori() inserts.
    r.setUser(QStringLiteral("OP1"));
    r.setModulo(QStringLiteral("Bench"));
    r.setPercorsoPers(percorso() + QStringLiteral("pers\\"));
    // The key column; Contatori and Valori both have an id.
    r.setCampoRicerca(QStringLiteral("id"));
    r.setPercorso(percorso());
    r.setStatusBar(QStringLiteral("1"));
    r.setToolbar(QStringLiteral("1"));
    r.setFilterBar(QStringLiteral("1"));
    r.setWindowsState(QStringLiteral("1"));
    // Queued before Ricerca(), which holds control until the window closes; the zero timer fires
    // from the event loop running meanwhile. The lambda captures by reference, so it relies on
    // running before this function returns.
    QTimer::singleShot(0, [&] {
        FrmRicerca* f = tiv::ricerca::valori().finestra;
        if (!f)
            return;
        shown(*f);
        // The callback may have closed the window itself, as "Apri" does in BM_SendEveryRow. Only
        // the pointer is compared, so f is not touched once it is no longer the open window.
        if (tiv::ricerca::valori().finestra == f)
            f->scarica();
    });
    r.Ricerca();
}

void BM_OpenAlone(benchmark::State& state) {
    // The temporary recordset is released within the iteration, so its destruction is timed as
    // well.
    for (auto _ : state)
        benchmark::DoNotOptimize(openAll(state));
}
BENCHMARK(BM_OpenAlone)->Unit(benchmark::kMillisecond);

void BM_OpenAndSearchUpToThePaintedWindow(benchmark::State& state) {
    for (auto _ : state) {
        auto rs = openAll(state);
        // grab() renders the window into a pixmap at once, which forces layout and painting
        // without waiting for the screen. Closing the window is timed too, as search() returns
        // only afterwards.
        search(rs, [](FrmRicerca& f) { benchmark::DoNotOptimize(f.grab()); });
    }
}
BENCHMARK(BM_OpenAndSearchUpToThePaintedWindow)->Unit(benchmark::kMillisecond);

void BM_RecordsetSort(benchmark::State& state) {
    auto rs = openAll(state);
    const QString field = rs->fieldNames().value(SortColumn);
    bool up = false;
    for (auto _ : state) {
        // Flipped each time so that no iteration asks for the order already set: the first sorts
        // ascending, the second descending.
        up = !up;
        // The third iteration, for example, sets "[CnTotIn]  asc" again after a descending one.
        rs->setSort(u'[' + field + QStringLiteral("]  ") +
                    (up ? QStringLiteral("asc") : QStringLiteral("desc")));
    }
}
BENCHMARK(BM_RecordsetSort)->Unit(benchmark::kMillisecond);

void BM_HeadingSort(benchmark::State& state) {
    auto rs = openAll(state);
    // The loop runs inside the callback, so the time covers the clicks and not the opening of the
    // window.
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
    // The window is only kept open on the same recordset and is not called. The sort texts equal
    // those of BM_RecordsetSort, so the difference between the two results is what the window
    // adds.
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
        // Starts with '*12*' and then alternates with '*1*', the same order in which
        // BM_FilterCellKeystroke types and deletes the "2".
        lungo = !lungo;
        rs->setFilter(field + (lungo ? QStringLiteral(" LIKE '*12*'") : QStringLiteral(" LIKE '*1*'")));
    }
}
BENCHMARK(BM_RecordsetFilter)->Unit(benchmark::kMillisecond);

void BM_FilterCellKeystroke(benchmark::State& state) {
    auto rs = openAll(state);
    search(rs, [&](FrmRicerca& f) {
        // The cast gives null when the cell is missing or is not a line edit. The return below
        // leaves only the callback, and search() still closes the window.
        auto* cella = qobject_cast<QLineEdit*>(f.Griglia->filterCell(TextColumn));
        if (!cella) {
            state.SkipWithError("no filter cell");
            return;
        }
        cella->setFocus();
        // Typed before the loop so that the cell already holds "1". The timed keys then make "12",
        // "1", "12" and so on, one key per iteration.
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
    // For CodiceAAMS this gives "SELECT myTR.CodiceAAMS FROM (select * from Contatori) myTR WHERE
    // RTRIM(myTR.CodiceAAMS)<>'' GROUP BY myTR.CodiceAAMS ORDER BY myTR.CodiceAAMS". The condition
    // drops blank texts and also nulls, since a comparison with null is not true.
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
        // Read while the window is still open; to be set beside the "values" counter of
        // BM_GroupedQuery.
        state.counters["entries"] = double(f.List1->count());
    });
}
BENCHMARK(BM_ValueList)->Unit(benchmark::kMillisecond);

// A value list of 5 000 distinct values over 100 000 rows, on a local file (argument 0) and on the test
// MariaDB server (argument 1), in the window against the bare grouped query it runs.
constexpr int DistinctValues = 5000;

// A null `rows` means the table could not be made, and `error` then says why. `rows` is declared
// after `connection`, so it is released before it.
struct Valori {
    std::unique_ptr<tiv::data::Connection> connection;
    std::shared_ptr<Recordset> rows;
    QString error;
};

// Table Valori (id, Codice): Codice cycles through 5 000 texts.
Valori* valori(int engine) {
    // One slot per engine, indexed by the benchmark argument: 0 for the local file, 1 for the
    // server.
    static Valori made[2];
    static bool tried[2] = {false, false};
    Valori& v = made[engine];
    if (tried[engine])
        return &v;
    // Set before the work, so a failed attempt is not repeated. The library may call a benchmark
    // function several times while it looks for an iteration count.
    tried[engine] = true;
    static QTemporaryDir dir;
    try {
        if (engine == 0) {
            v.connection = std::make_unique<tiv::data::Connection>(
                QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("valori.mdb"),
                tiv::data::MissingFile::Create);
        } else {
            const auto server = tiv::test::MariaDbServer::find();
            if (!server) {
                v.error = QStringLiteral("the test MariaDB server is not running");
                return &v;
            }
            if (!server->recreateDatabase(QStringLiteral("tiv_bench_ricerca"), &v.error))
                return &v;
            v.connection = std::make_unique<tiv::data::Connection>(
                server->connectionString(QStringLiteral("tiv_bench_ricerca")));
        }
        tiv::data::Connection& c = *v.connection;
        c.open();
        QSqlQuery q(c.database());
        if (!q.exec(QStringLiteral("CREATE TABLE Valori (id INTEGER PRIMARY KEY, Codice VARCHAR(20))")))
            throw tiv::Error(0, q.lastError().text());
        // One transaction for the 100 inserts of 1 000 rows; otherwise each statement would be
        // committed by itself.
        c.beginTransaction();
        for (int first = 0; first < TableRows; first += 1000) {
            QStringList rows;
            // 7919 shares no factor with 5 000, so any 5 000 consecutive rows hold each code once
            // and the table holds each code 20 times, in scattered order. For i = 1, 7919 % 5000 =
            // 2919 gives (2, 'V02919'). The largest product, 99 999 * 7919, still fits an int.
            for (int i = first; i < first + 1000; ++i)
                rows << QStringLiteral("(%1, 'V%2')")
                            .arg(i + 1)
                            .arg((i * 7919) % DistinctValues, 5, 10, QLatin1Char('0'));
            if (!q.exec(QStringLiteral("INSERT INTO Valori VALUES ") + rows.join(u',')))
                throw tiv::Error(0, q.lastError().text());
        }
        c.commit();
        const QString sql = QStringLiteral("select * from Valori");
        v.rows = Recordset::open(c.database(), c.dialect(), c.prepare(sql), sql, c.connectionString());
    } catch (const tiv::Error& e) {
        // The benchmarks test `rows`, so it is cleared and the message is kept for SkipWithError.
        v.error = e.description();
        v.rows.reset();
    }
    return &v;
}

void BM_GroupedQuery5000(benchmark::State& state) {
    Valori* v = valori(int(state.range(0)));
    if (!v->rows) {
        state.SkipWithError(qPrintable(v->error));
        return;
    }
    QString q =
        QStringLiteral("SELECT myTR.Codice FROM (select * from Valori) myTR WHERE RTRIM(myTR.Codice)<>'' "
                       "GROUP BY myTR.Codice ORDER BY myTR.Codice");
    // Adapted once outside the loop, so the time covers running the query and reading its rows.
    QString sql = tiv::ricerca::ElaboraQuery(q, v->rows->ActiveConnection());
    qint64 n = 0;
    for (auto _ : state) {
        auto list = v->rows->openOnConnection(sql);
        // Reset for each pass so that the counter shows the values of one list, not the sum over
        // the iterations.
        n = 0;
        // The comma joins reading the value and counting it into the one loop body. Each value is
        // fetched because a list has to read them all too.
        for (; !list->isEOF(); list->MoveNext())
            benchmark::DoNotOptimize(list->Fields(0).value()), ++n;
    }
    state.counters["values"] = double(n);
}
BENCHMARK(BM_GroupedQuery5000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ValueList5000(benchmark::State& state) {
    Valori* v = valori(int(state.range(0)));
    if (!v->rows) {
        state.SkipWithError(qPrintable(v->error));
        return;
    }
    search(
        v->rows,
        [&](FrmRicerca& f) {
            // Column 1 is Codice, the second column of Valori.
            for (auto _ : state)
                f.MostraListaValori(1);
            state.counters["entries"] = double(f.List1->count());
        },
        v->connection.get());
}
BENCHMARK(BM_ValueList5000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// "Inserisco tutti i record?" answered Yes over 100 000 rows, from the click on "Apri" to the window closed,
// against a plain loop that joins the same keys over the bare recordset.
void BM_JoinKeysOverTheRecordset(benchmark::State& state) {
    auto rs = openAll(state);
    qint64 n = 0;
    for (auto _ : state) {
        QString keys;
        // MoveFirst() is needed on each pass, because the previous one ended past the last row.
        // Ids 1, 2 and 3 would give "1|2|3|", with a separator after the last key as well.
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            keys += tiv::sys::nullVuoto(rs->value(QStringLiteral("id"))) + u'|';
        n = keys.size();
    }
    state.counters["chars"] = double(n);
}
BENCHMARK(BM_JoinKeysOverTheRecordset)->Unit(benchmark::kMillisecond);

void BM_SendEveryRow(benchmark::State& state) {
    auto rs = openAll(state);
    tiv::ui::ScriptedMessages boxes;
    for (auto _ : state) {
        state.PauseTiming();
        rs->MoveFirst();
        // Set again before each window, together with the first row and the answer Yes, so that
        // the iterations start alike.
        tiv::ricerca::valori().SelezioneMultipla = true;
        boxes.answer(tiv::ui::Yes);
        QElapsedTimer t;
        search(rs, [&](FrmRicerca& f) {
            // Started inside the callback, so that opening the window stays out of the time. The
            // click closes the window, and search() then has nothing left to close.
            t.start();
            f.BarraBase_ButtonClick(QStringLiteral("Apri"));
            state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        });
        state.ResumeTiming();
    }
    state.counters["chars"] = double(tiv::ricerca::valori().Risposta.size());
}
// UseManualTime() makes the library report the value given to SetIterationTime(), in seconds,
// instead of its own clock.
BENCHMARK(BM_SendEveryRow)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        // Says on stderr why the counter file could not be made.
        if (setup()->connection == nullptr)
            std::fprintf(stderr, "setup failed: %s\n", qPrintable(setup()->error));
    });
}
