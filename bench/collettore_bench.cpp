// The collector's start up to its main window on a company of 15 000 machines against the same on an empty
// company: the start procedure (the globals, the application object, Connetti, ApriDitta), the start-up
// export run to its end, the main window built and loaded with its driver window. The splash's and the
// export window's timers are left out: they wait the same on both.

#include "bench/installazione.h"
#include "bench/widgetbenchmain.h"
#include "collector/archives/frmscaricodati.h"
#include "collector/shell/avvio.h"
#include "collector/shell/frmmain.h"
#include "collector/shell/globali.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <memory>

namespace {

constexpr int Machines = 15000;

// Writes straight into the company's SQLite file through a connection of its own. It returns false
// if the open, an insert or the commit fails. A count of 0 skips the loop but still adds the tax
// row, so the empty company differs only in its machines.
bool fillMachines(const QString& file, int count) {
    const QString name = QStringLiteral("bench-collettore");
    bool ok = false;
    {
        // The connection handle and the query live in this inner block because removeDatabase must
        // run after both are gone; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(
                QStringLiteral("insert into Apparecchi (idscheda, NomeScheda, CodiceInterno, CodiceAAMS, "
                               "TipologiaIncasso, OrdineIncasso, CnTotIn, CnTotOut, attiva) "
                               "values (?, ?, ?, ?, 6, ?, 1500, 1200, 1)"));
            ok = true;
            // The first failed insert ends the loop. For i = 0 the row gets idscheda 1, "Slot 0",
            // "M0", "GA00000000" and order 0.
            for (int i = 0; i < count && ok; ++i) {
                insert.addBindValue(i + 1);
                insert.addBindValue(QStringLiteral("Slot %1").arg(i));
                insert.addBindValue(QStringLiteral("M%1").arg(i));
                insert.addBindValue(QStringLiteral("GA%1").arg(i, 8, 10, QChar(u'0')));
                insert.addBindValue(i);
                ok = insert.exec();
            }
            // The active tax row, without which the export lists that Tasse.dxx was written empty.
            ok = ok && insert.exec(QStringLiteral("insert into AnagraficaTasse (PercentualePREU, "
                                                  "PercentualeAAMS, attiva) values (12.7, 0.6, 1)"));
            // After a failed insert the commit is skipped, and closing the connection drops the
            // open transaction, so no partial set of machines stays in the file.
            ok = ok && db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The company is called base, and the callback fills database/base.mdb to match. The vosko/Vosko
// folder is made first; if that fails, the tables are not filled.
tiv::bench::Installazione* installazione(int machines) {
    tiv::tools::InstallationOptions options;
    options.companies << tiv::tools::CompanyOptions{
        QStringLiteral("base"), QStringLiteral("Sala"), {}, {}, {}};
    return tiv::bench::installazione(options, [machines](const QString& cartella) {
        return QDir().mkpath(cartella + QStringLiteral("/vosko/Vosko")) &&
               fillMachines(cartella + QStringLiteral("/database/base.mdb"), machines);
    });
}

// Built at the first call and shared from then on, so filling 15 000 rows is paid once per process
// and not inside the timed loop.
tiv::bench::Installazione* piena() {
    static tiv::bench::Installazione* i = installazione(Machines);
    return i;
}

tiv::bench::Installazione* vuota() {
    static tiv::bench::Installazione* i = installazione(0);
    return i;
}

// Returns null when the library or its entry point cannot be resolved. The QLibrary going out of
// scope does not unload the plugin, so the object's code stays in memory.
QObject* nuovaApplicazione() {
    QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
    const auto create = reinterpret_cast<tiv::com::CreateFunction>(plugin.resolve(tiv::com::CreateEntry));
    return create ? create(tiv::app::ProgId) : nullptr;
}

void avvio(benchmark::State& state, tiv::bench::Installazione* inst) {
    using namespace tiv::collector;
    if (!inst->app) {
        state.SkipWithError("no installation");
        return;
    }
    const QString cartella = inst->dir.filePath(QStringLiteral("vosko")) + u'/';
    // The working folder ends with a slash, and the company entry begins with the installation's
    // folder, followed by the company name base.
    const Avvio a{cartella, {inst->dir.path() + QStringLiteral("/,base,1")}, {}, nuovaApplicazione};
    for (auto _ : state) {
        // New globals and a new application object on each pass make every iteration a full start.
        // The application is declared after the globals and so is destroyed before them; their
        // teardown counts in the measured time.
        Globali g;
        std::unique_ptr<QObject> applicazione;
        if (avvioProgramma(a, g, applicazione) != EsitoAvvio::Locale) {
            state.SkipWithError("the company did not open");
            return;
        }
        {
            // A document that the export asks to open is taken as its failure and marks the run as
            // an error. The block destroys the export window before the main window is built.
            FrmScaricoDati::Opzioni o;
            o.apriDocumento = [&state](const QString&) { state.SkipWithError("the export failed"); };
            FrmScaricoDati esportazione(cartella, g, std::move(o));
            esportazione.AggiornaDati_Click();
        }
        g.AvvioCompletato = true;
        frmMain principale(cartella, g);
        principale.show();
        principale.carica();
        benchmark::DoNotOptimize(principale.windowTitle());
    }
}

void BM_AvvioSu15000Apparecchi(benchmark::State& state) {
    avvio(state, piena());
}
BENCHMARK(BM_AvvioSu15000Apparecchi)->Unit(benchmark::kMillisecond);

void BM_AvvioSuDittaVuota(benchmark::State& state) {
    avvio(state, vuota());
}
BENCHMARK(BM_AvvioSuDittaVuota)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks(argc, argv, [] {
        // The calls build the installations as well as checking them. A failure is only printed
        // here, since avvio skips its own benchmark when the application is null.
        if (!piena()->app || !vuota()->app)
            std::fprintf(stderr, "the installations could not be laid\n");
    });
}
