// The search window's exports on a local file of 50 000 rows of 12 columns: the whole-rows xlsx export of a
// recordset against libxlsxwriter writing the same cells straight from memory; the clipboard text of a
// 10 000-row block of the grid against the same text built in a plain loop over the bare recordset.

#include "bench/widgetbenchmain.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/ui/grid/celltext.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "search/esporta.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

using tiv::data::Recordset;

constexpr int Rows = 50000;
constexpr int Columns = 12;
constexpr int BlockRows = 10000;

struct Dati {
    QTemporaryDir dir;
    std::unique_ptr<tiv::data::Connection> connection;
};

// Built on the first call and shared by all the benchmarks, which only read the table; their
// output files go into the same temporary directory.
Dati& dati() {
    static Dati* d = [] {
        auto* n = new Dati;
        n->connection = std::make_unique<tiv::data::Connection>(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + n->dir.filePath("righe.mdb"),
            tiv::data::MissingFile::Create);
        n->connection->open();
        QSqlQuery q(n->connection->database());
        QString create = QStringLiteral("CREATE TABLE righe (id INTEGER PRIMARY KEY");
        // After id, odd columns are numbers and even ones texts: n1, t2, n3 and so on to n11. The
        // binding loop below and the numero flags in BM_XlsxDirect rely on this alternation.
        for (int c = 1; c < Columns; ++c)
            create +=
                c % 2 ? QStringLiteral(", n%1 DOUBLE").arg(c) : QStringLiteral(", t%1 VARCHAR(30)").arg(c);
        q.exec(create + u')');
        // One transaction around all the inserts; without it SQLite would commit each of the 50
        // 000 rows on its own.
        n->connection->database().transaction();
        QString insert = QStringLiteral("INSERT INTO righe VALUES (?");
        for (int c = 1; c < Columns; ++c)
            insert += QStringLiteral(", ?");
        q.prepare(insert + u')');
        for (int r = 1; r <= Rows; ++r) {
            // Values bind by position, so they follow the column order. Row 1 gets 1, 1.25, "Testo
            // 1 2", 3.25 and so on.
            q.addBindValue(r);
            for (int c = 1; c < Columns; ++c)
                q.addBindValue(c % 2 ? QVariant(r * 0.25 + c)
                                     : QVariant(QStringLiteral("Testo %1 %2").arg(r).arg(c)));
            q.exec();
        }
        n->connection->database().commit();
        return n;
    }();
    return *d;
}

// Each benchmark opens a recordset of its own, so none depends on the position another one left.
std::shared_ptr<Recordset> apri() {
    tiv::data::Connection& c = *dati().connection;
    const QString sql = QStringLiteral("select * from righe");
    return Recordset::open(c.database(), c.dialect(), c.prepare(sql), sql, c.connectionString());
}

void BM_XlsxWholeRows(benchmark::State& state) {
    const auto rs = apri();
    const QString file = dati().dir.filePath(QStringLiteral("export.xlsx"));
    for (auto _ : state) {
        // Puts every iteration at the first row, wherever the previous export left the recordset.
        rs->MoveFirst();
        tiv::ricerca::ScriviRigheXlsx(*rs, file);
    }
}
BENCHMARK(BM_XlsxWholeRows)->Unit(benchmark::kMillisecond);

// The same cells read into memory first, then written by libxlsxwriter alone.
void BM_XlsxDirect(benchmark::State& state) {
    const auto rs = apri();
    // Cells lie row after row: column c of row r is at r * 12 + c, 600 000 values in all. They are
    // read before the timed loop, so the recordset's cost stays out of this figure.
    std::vector<QVariant> celle;
    std::vector<bool> numero;
    // True for id and the odd columns, the numeric ones of the table.
    for (int c = 0; c < Columns; ++c)
        numero.push_back(c == 0 || c % 2);
    for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
        for (int c = 0; c < Columns; ++c)
            celle.push_back(rs->Fields(c).value());
    const QByteArray file = QFile::encodeName(dati().dir.filePath(QStringLiteral("direct.xlsx")));
    for (auto _ : state) {
        lxw_workbook_options opzioni = {};
        // In this mode libxlsxwriter keeps only the current row in memory and flushes it when a
        // later one begins, so the cells must be written in row order, as the loops below do.
        opzioni.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(file.constData(), &opzioni);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Foglio1");
        size_t i = 0;
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c, ++i) {
                if (numero[size_t(c)])
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), celle[i].toDouble(), nullptr);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                           celle[i].toString().toUtf8().constData(), nullptr);
            }
        // Closing is what assembles the xlsx file and frees the workbook, so it belongs inside the
        // timed loop.
        workbook_close(book);
    }
}
BENCHMARK(BM_XlsxDirect)->Unit(benchmark::kMillisecond);

void BM_ClipboardBlock(benchmark::State& state) {
    const auto rs = apri();
    tiv::ui::DataControl controllo;
    controllo.setRecordset(rs);
    // Declared after the control it reads from, so it is destroyed before it.
    tiv::ui::DataGrid griglia;
    griglia.setDataSource(&controllo);
    // Selects the first 10 000 rows by bookmark, and the block then spans all 12 columns. This
    // setup is not timed; only building the text is.
    for (int r = 0; r < BlockRows; ++r)
        griglia.addSelected(rs->bookmarkAt(r));
    griglia.setBlock(0, Columns - 1);
    for (auto _ : state) {
        int colonne = 0;
        benchmark::DoNotOptimize(tiv::ricerca::TestoBlocco(griglia, colonne));
    }
}
BENCHMARK(BM_ClipboardBlock)->Unit(benchmark::kMillisecond);

void BM_ClipboardPlainLoop(benchmark::State& state) {
    const auto rs = apri();
    // The column types are read once here, so the loop pays only for values and formatting.
    std::vector<int> tipi;
    for (int c = 0; c < Columns; ++c)
        tipi.push_back(rs->Fields(c).type());
    for (auto _ : state) {
        QString testo;
        // A tab follows each name and each cell, the last of a line included, and CR LF ends the
        // line.
        for (int c = 0; c < Columns; ++c)
            testo += rs->Fields(c).name() + u'\t';
        testo += QLatin1String("\r\n");
        rs->MoveFirst();
        // The block is shorter than the table, 10 000 rows of 50 000, so no end-of-file test is
        // needed. Should BlockRows grow past Rows, the loop would read beyond the last row.
        for (int r = 0; r < BlockRows; ++r, rs->MoveNext()) {
            for (int c = 0; c < Columns; ++c)
                testo += tiv::ui::cellText(rs->Fields(c).value(), tipi[size_t(c)]) + u'\t';
            testo += QLatin1String("\r\n");
        }
        benchmark::DoNotOptimize(testo);
    }
}
BENCHMARK(BM_ClipboardPlainLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv);
}
