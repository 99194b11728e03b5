// "&PDF" of the openings and closings print over ten years of cash days, from the dialog's button to the
// written file, against rendering the report from the work copy that the first export left filled.

#include "appobject/applicazione.h"
#include "platform/com/plugin.h"
#include "platform/report/report.h"
#include "platform/sys/settings.h"
#include "platform/ui/messages.h"
#include "tests/support/testenv.h"
#include "toolkit/extension/configura.h"
#include "toolkit/stampa/frmstampaaperturechiusure.h"
#include "toolkit/stampa/modstampaproj.h"
#include "tools/installation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Times the PDF export of the openings and closings print in two ways: the whole path from the
// dialog, and the rendering alone from a work copy already filled. sala() builds a temporary
// installation once, fills its company database through riempi(), opens the company through the
// application plugin and then opens the dialog. Both benchmarks share that dialog. main() must
// install the message backend and the settings before the first call of sala(), and destroy the
// dialog while the QApplication still exists.
constexpr int Giorni = 3650;
const QDate Inizio(2014, 1, 1);
// The key under which the dialog's values and the print module are looked up; sala() and the
// second benchmark must use the same one to reach the same work copy.
const QString Libreria = QStringLiteral("TivBenchStampa");

// A null `app` means that the company could not be opened; the benchmarks test it before they
// touch the dialog. `app` is a plain pointer into what `object` owns.
struct Sala {
    QTemporaryDir dir;
    std::unique_ptr<QObject> object;
    tiv::app::ApplicazioneInterface* app = nullptr;
    std::unique_ptr<tiv::toolkit::FrmStampaApertureChiusure> dialogo;
};

// Owns the message backend for the whole run, since setMessageBackend() is given only a plain
// pointer.
std::unique_ptr<tiv::ui::UnattendedMessages>& messaggi() {
    static std::unique_ptr<tiv::ui::UnattendedMessages> m;
    return m;
}

bool riempi(const QString& file) {
    const QString nome = QStringLiteral("bench-chiusure");
    bool ok = false;
    {
        // The database handle and the query live in an inner block: removeDatabase() below
        // requires that no copy of the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        if (db.open() && db.transaction()) {
            QSqlQuery q(db);
            // Prepared once and executed for each day; only the two dates change.
            q.prepare(QStringLiteral(
                "insert into chiusure (Data, OperatoreApertura, FondoCassa, PreChiusura, Chiusura, "
                "DataChiusura, "
                "OperatoreChiusura, ChiusuraDenaroContato, ChiusuraMoneteContate, Incasso, AperturaNota) "
                "values "
                "(?, 'Cassiere', 500, -1, -1, ?, 'Cassiere', 800, 120.5, 1234.5, 'Apertura regolare')"));
            ok = true;
            // Stops at the first row that fails. The commit is then skipped, and closing the file
            // drops the rows already inserted.
            for (int g = 0; g < Giorni && ok; ++g) {
                const QString giorno = Inizio.addDays(g).toString(QStringLiteral("yyyy-MM-dd"));
                // Bound in the order of the question marks: Data, then DataChiusura. For g = 0
                // these are "2014-01-01 00:00:00" and "2014-01-01 23:10:00".
                q.addBindValue(giorno + QStringLiteral(" 00:00:00"));
                q.addBindValue(giorno + QStringLiteral(" 23:10:00"));
                ok = q.exec();
                if (!ok)
                    std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            }
            ok = ok && db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

Sala* sala() {
    static Sala* s = [] {
        auto* d = new Sala;
        tiv::tools::InstallationOptions options;
        options.folder = d->dir.path();
        options.companies << tiv::tools::CompanyOptions{
            QStringLiteral("sala"),
            QStringLiteral("Sala"),
            {},
            {},
            {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
        QString error;
        // The installation comes first because riempi() opens the database file that it creates;
        // if it fails, riempi() is not called.
        if (!tiv::tools::makeInstallation(options, &error) ||
            !riempi(d->dir.filePath(QStringLiteral("database/sala.mdb")))) {
            std::fprintf(stderr, "company: %s\n", qPrintable(error));
            return d;
        }
        static QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
        // resolve() loads the library when needed and gives null when the library or the entry is
        // missing; `app` then stays null.
        const auto create = reinterpret_cast<tiv::com::CreateFunction>(plugin.resolve(tiv::com::CreateEntry));
        if (!create)
            return d;
        d->object.reset(create(tiv::app::ProgId));
        d->app = tiv::app::applicazione(d->object.get());
        // The folder is set before connecting, and the user before the company is opened.
        d->app->setPercorso(d->dir.path() + u'/');
        d->app->Connetti();
        d->app->setUser(QStringLiteral("Administrator"));
        if (!d->app->ApriDitta(QStringLiteral("sala"))) {
            d->app = nullptr;
            return d;
        }
        // A reference to the values kept for Libreria; they are filled before apri() receives
        // them.
        tiv::toolkit::ValoriEstensione& valori = tiv::toolkit::valoriEstensione(Libreria);
        valori.Applicazione = d->object.get();
        valori.CodiceStampa = QStringLiteral("ApertureChiusure");
        d->dialogo.reset(tiv::toolkit::FrmStampa::apri<tiv::toolkit::FrmStampaApertureChiusure>(valori));
        d->dialogo->txtDaData()->setDate(Inizio);
        // The last day counts, hence the minus one: 3 650 days from 1 January 2014 end on 29
        // December 2023.
        d->dialogo->txtAData()->setDate(Inizio.addDays(Giorni - 1));
        return d;
    }();
    return s;
}

void BM_PdfDieciAnniDalPulsante(benchmark::State& state) {
    Sala* s = sala();
    if (!s->app) {
        state.SkipWithError("no company");
        return;
    }
    for (auto _ : state)
        s->dialogo->Esporta(tiv::toolkit::FrmStampa::Formato::Pdf);
    // Counts the files in the export folder after the loop, which shows that the exports reached
    // the disk.
    const int file = int(QDir(s->dir.filePath(QStringLiteral("export/pdf"))).entryList(QDir::Files).size());
    state.counters["file"] = file;
}
BENCHMARK(BM_PdfDieciAnniDalPulsante)->Unit(benchmark::kMillisecond);

void BM_PdfDieciAnniDallaCopiaPiena(benchmark::State& state) {
    Sala* s = sala();
    if (!s->app) {
        state.SkipWithError("no company");
        return;
    }
    // Runs outside the loop, so this benchmark does not depend on the other one having run before
    // it.
    s->dialogo->Esporta(tiv::toolkit::FrmStampa::Formato::Pdf); // leaves the work copy filled
    const QString copia = tiv::toolkit::modStampaProj(Libreria).copiaLavoro();
    const QString pdf = s->dir.filePath(QStringLiteral("resa.pdf"));
    for (auto _ : state) {
        // Opened anew in each iteration, so reading the report definition is part of the time,
        // while filling the copy is not.
        auto report =
            tiv::report::Report::open(s->dir.filePath(QStringLiteral("stampe/ApertureChiusure.json")));
        report->setDatabase(copia);
        report->setTitle(QStringLiteral("Aperture e chiusure di cassa"));
        report->exportPdf(pdf);
    }
}
BENCHMARK(BM_PdfDieciAnniDallaCopiaPiena)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Private settings and work folder: the document opener is a program that does nothing.
    auto ambiente = tiv::test::prepareTestEnvironment();
    QApplication qapp(argc, argv);
    tiv::sys::UserSettings::save(tiv::sys::UserSettings::Platform, tiv::sys::UserSettings::ProgramsSection,
                                 QStringLiteral("ApriDocumento"), QStringLiteral("true"));
    QTemporaryDir log;
    // Message boxes go to this backend, so none waits for a click and stops the run.
    messaggi() = std::make_unique<tiv::ui::UnattendedMessages>(log.filePath(QStringLiteral("boxes.log")));
    tiv::ui::setMessageBackend(messaggi().get());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The dialog must be destroyed before qapp, which is a local of main(). Without a company the
    // pointer is null and reset() does nothing.
    sala()->dialogo.reset();
    std::fprintf(stderr, "boxes: %s\n", qPrintable(log.filePath(QStringLiteral("boxes.log"))));
    return 0;
}
