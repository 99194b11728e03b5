// The cash books' export routine fed 50 000 rows of the tobacco closing layout against a bare
// libxlsxwriter loop writing the same cells with the same formats (the ratio should stay near 1, at
// most 1.5); and the real tobacco closing export of its 501 rows, from the click to the file opened.

#include "bench/libri.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"
#include "toolkit/librocassa/esporta.h"
#include "toolkit/librocassa/frmlibrocassa.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

namespace {

using tiv::bench::Ditta;

// Below 100000 rows the number in the Ordine column fits its five padded digits, so text order
// equals numeric order. The last row here is 49999.
constexpr int Righe = 50000;

// Rows as the tobacco closing list shows them: the date, eight figures, then the hidden columns.
const tiv::librocassa::ContenutoLista& lista() {
    // Built on the first call and kept, so both 50000 row benchmarks read the same rows. They call
    // lista() before their loops, which keeps the building out of the measured time.
    static const tiv::librocassa::ContenutoLista l = [] {
        tiv::librocassa::ContenutoLista c;
        c.intestazioni = {"Data",  "Acquisti", "Cassa",      "Tabacchi",      "Venduti", "Versamenti",
                          "Saldo", "Verifica", "Differenza", "Sincronizzato", "Id",      "Ordine"};
        for (int i = 0; i < Righe; ++i) {
            // The date ends in a space, and the bare loop trims it before parsing with a pattern
            // that has none. Dates repeat after 3650 rows.
            const QString giorno =
                tiv::bench::Inizio.addDays(i % 3650).toString(QStringLiteral("dd/MM/yyyy "));
            QStringList r{giorno};
            // Each figure is the row number modulo 1000 times its column, with a decimal comma.
            // Row 1234 gives 234,5 in column 1, 468,5 in column 2 and 1872,5 in column 8. No
            // figure is negative, so the red rule on Differenza is evaluated but colours no cell.
            for (int k = 1; k < 9; ++k)
                r << QString::number(i % 1000 * k) + QStringLiteral(",5");
            r << QString() << QString::number(i) << QString::number(i).rightJustified(5, u'0');
            c.righe << r;
        }
        return c;
    }();
    return l;
}

tiv::librocassa::Esportazione chiusureTabacchi() {
    // Picks the export by the list it belongs to and returns a copy, or a default-constructed one
    // when no entry names ListaCassa.
    for (const tiv::librocassa::Esportazione& e : tiv::librocassa::libroTabacchi().esportazioni)
        if (e.lista == QLatin1String("ListaCassa"))
            return e;
    return {};
}

void BM_RoutineEsportazione50000(benchmark::State& state) {
    QTemporaryDir dir;
    const tiv::librocassa::Esportazione e = chiusureTabacchi();
    const auto& l = lista();
    for (auto _ : state)
        tiv::librocassa::scriviEsportazione(dir.filePath(QStringLiteral("e.xlsx")), e, l);
}
BENCHMARK(BM_RoutineEsportazione50000)->Unit(benchmark::kMillisecond);

// The same cells and formats straight on libxlsxwriter: the title, the headings, a date and eight numbers
// a row, the rule on I, the widths.
void BM_LibxlsxwriterNudo50000(benchmark::State& state) {
    QTemporaryDir dir;
    // libxlsxwriter takes the path as plain bytes. The array must outlive the loop because each
    // iteration passes its pointer again.
    const QByteArray file = QFile::encodeName(dir.filePath(QStringLiteral("n.xlsx")));
    const auto& l = lista();
    for (auto _ : state) {
        // The workbook owns its sheets and formats and workbook_close frees them all, so every
        // iteration has to create them anew.
        lxw_workbook* wb = workbook_new(file.constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Foglio1");
        lxw_format* testa = workbook_add_format(wb);
        format_set_bold(testa);
        format_set_bg_color(testa, 0xDDEBF7);
        format_set_border(testa, LXW_BORDER_THIN);
        // Must follow format_set_border, which sets all four sides and would turn the bottom edge
        // thin again.
        format_set_bottom(testa, LXW_BORDER_MEDIUM);
        lxw_format* data = workbook_add_format(wb);
        format_set_num_format(data, "m/d/yyyy");
        format_set_border(data, LXW_BORDER_THIN);
        lxw_format* numero = workbook_add_format(wb);
        format_set_num_format(numero, "#,##0_ ;-#,##0 ");
        format_set_border(numero, LXW_BORDER_THIN);
        lxw_format* grassetto = workbook_add_format(wb);
        format_set_num_format(grassetto, "#,##0_ ;-#,##0 ");
        format_set_border(grassetto, LXW_BORDER_THIN);
        format_set_bold(grassetto);
        worksheet_write_string(ws, 0, 3, "Esportazione Chiusure Tabacchi", nullptr);
        // Only the first nine headings are written; Sincronizzato, Id and Ordine stay out, as do
        // their values below.
        for (int c = 0; c < 9; ++c)
            worksheet_write_string(ws, 2, lxw_col_t(c), l.intestazioni.at(c).toUtf8().constData(), testa);
        for (int k = 0; k < int(l.righe.size()); ++k) {
            const QStringList& r = l.righe.at(k);
            const QDate d = QDate::fromString(r.first().trimmed(), QStringLiteral("dd/MM/yyyy"));
            lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
            // Row 0 holds the title, row 1 is blank and row 2 has the headings, so list row k
            // lands on sheet row k + 3.
            worksheet_write_datetime(ws, lxw_row_t(k + 3), 0, &dt, data);
            for (int c = 1; c < 9; ++c) {
                QString t = r.at(c);
                t.replace(u',', u'.');
                worksheet_write_number(ws, lxw_row_t(k + 3), lxw_col_t(c), t.toDouble(),
                                       c == 6 ? grassetto : numero);
            }
        }
        lxw_format* rosso = workbook_add_format(wb);
        format_set_bg_color(rosso, 0xFF0000);
        lxw_conditional_format regola{};
        regola.type = LXW_CONDITIONAL_TYPE_CELL;
        regola.criteria = LXW_CONDITIONAL_CRITERIA_LESS_THAN;
        regola.value = 0;
        regola.format = rosso;
        // The last row index is inclusive: 50000 rows fill 3 to 50002, which is the size plus 2.
        // Column 8 is Differenza.
        worksheet_conditional_format_range(ws, 3, 8, lxw_row_t(l.righe.size() + 2), 8, &regola);
        for (int c = 0; c < 9; ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), 12, nullptr);
        // Closing is what assembles and writes the file, so it belongs inside the measured loop.
        workbook_close(wb);
    }
}
BENCHMARK(BM_LibxlsxwriterNudo50000)->Unit(benchmark::kMillisecond);

// Six hundred tobacco closings: the window lists 501.
Ditta* dittaChiusure() {
    return tiv::bench::riempi(
        tiv::bench::ditta({}),
        {QStringLiteral(
             "insert into TabAssociazioneConti (CassaTabacchi, CassaGeneriMonopolio, Banca) values "
             "('01.01.03', '01.01.04', '01.01.02')"),
         tiv::bench::testeLibro(QStringLiteral("TB3"), 600, true)});
}

void BM_EsportaChiusureTabacchi501(benchmark::State& state) {
    // Google Benchmark may call this function several times while it settles the iteration count;
    // the static keeps one company for all calls.
    static Ditta* d = dittaChiusure();
    if (!tiv::bench::pronta(state, d))
        return;
    QTemporaryDir dir;
    const QString aperti = dir.filePath(QStringLiteral("aperti.txt"));
    const QString script = dir.filePath(QStringLiteral("apri.sh"));
    {
        // The inner block closes the script before anything runs it. Until then its text may still
        // be buffered, and Linux refuses to execute a file that is open for writing.
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(aperti).toUtf8());
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The quotes keep a script path with spaces in one piece. This is a stored user setting, so it
    // is removed again after the loop.
    tiv::sys::UserSettings::save(tiv::sys::UserSettings::Platform, tiv::sys::UserSettings::ProgramsSection,
                                 QStringLiteral("ApriDocumento"), u'"' + script + u'"');
    tiv::ui::ScriptedMessages boxes;
    tiv::toolkit::ValoriEstensione& v = tiv::toolkit::valoriEstensione(QStringLiteral("TivBenchEsporta"));
    v.Applicazione = d->object.get();
    tiv::librocassa::StatoLibreria stato;
    tiv::librocassa::FrmLibroCassa f(tiv::librocassa::libroTabacchi(), v, stato);
    f.Load();
    auto* pulsante = f.findChild<QPushButton*>(QStringLiteral("CmdExportCassa"));
    // The script appends one line per opened file and the list is never emptied, so the wait
    // compares with the running total: the third click waits for three lines.
    int aperture = 0;
    for (auto _ : state) {
        pulsante->click();
        ++aperture;
        // Until the opener has been given the file.
        for (int i = 0; i < 500; ++i) {
            QFile a(aperti);
            if (a.open(QIODevice::ReadOnly) && a.readAll().count('\n') >= aperture)
                break;
            // qWait keeps the event loop running while waiting. The 500 rounds bound the wait, and
            // the polling step of about 1 ms is part of the measured time.
            QTest::qWait(1);
        }
    }
    tiv::sys::UserSettings::remove(tiv::sys::UserSettings::Platform, tiv::sys::UserSettings::ProgramsSection,
                                   QStringLiteral("ApriDocumento"));
    // Any message box text collected during the run turns the result into an error that shows the
    // texts.
    if (!boxes.texts().isEmpty())
        state.SkipWithError(qPrintable(boxes.texts().join(u'|')));
}
BENCHMARK(BM_EsportaChiusureTabacchi501)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
