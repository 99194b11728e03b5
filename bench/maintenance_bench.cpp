// SalvaRitiro on a full company and on an empty one. The full company holds ten years of a hall of 60
// machines: every day an ACC, a HOP and an INC header with a row per machine (657 000 machine rows), two
// lines under each ACC header and six lines per machine under each INC header (1.3 million lines).

#include "appobject/applicazione.h"
#include "extensions/maintenance/ritiro.h"
#include "platform/com/plugin.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"
#include "tools/installation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int Macchine = 60;
constexpr int Giorni = 3650;
const QDate Inizio(2014, 1, 1);

struct Ditta {
    QTemporaryDir dir;
    std::unique_ptr<QObject> object;
    tiv::app::ApplicazioneInterface* app = nullptr;
};

std::unique_ptr<tiv::ui::UnattendedMessages>& messaggi() {
    static std::unique_ptr<tiv::ui::UnattendedMessages> m;
    return m;
}

bool esegui(QSqlQuery& q, const QString& statement) {
    if (q.exec(statement))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(q.lastError().text()));
    return false;
}

// Fast bulk inserts in one transaction, straight on the company file.
bool riempi(const QString& file, bool storico) {
    const QString nome = QStringLiteral("bench-ditta");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            ok =
                esegui(q, QStringLiteral("pragma journal_mode=off")) && db.transaction() &&
                esegui(q, QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('1', 1)"));
            for (int m = 1; m <= Macchine && ok; ++m)
                ok = esegui(q, QStringLiteral("insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, "
                                              "NomeMobile, CodiceInterno, CodiceAAMS, TipologiaIncasso, "
                                              "OrdineIncasso, Categoria, attiva) values (%1, %2, 'Slot %1', "
                                              "'Mobile', 'M%1', 'AAMS%1', 6, %1, 'AWP', 1)")
                                   .arg(m)
                                   .arg(5000 + m));
            QSqlQuery testa(db), riga(db), linea(db);
            testa.prepare(
                QStringLiteral("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, "
                               "Chiuso, Import) values (?, ?, ?, '1', 1, 1)"));
            riga.prepare(
                QStringLiteral("insert into NoteIncassi (IdTesta, CodArticolo, LinkScheda, CodLocale, "
                               "DataIncasso, Acconti, LivelloH1) values (?, 'newslot', ?, '1', ?, 10, 5)"));
            linea.prepare(
                QStringLiteral("insert into NoteRighe (IdTesta, Riga, Data, Descrizione, Dare, Avere, "
                               "CodConto, CodLocale) values (?, ?, ?, 'Riga', 1, 0, '01.01.01', '1')"));
            qint64 id = 0;
            const char* causali[] = {"ACC", "HOP", "INC"};
            for (int g = 0; g < (storico ? Giorni : 0) && ok; ++g) {
                const QString giorno = tiv::sys::isoText(Inizio.addDays(g));
                for (int c = 0; c < 3 && ok; ++c) {
                    testa.addBindValue(++id);
                    testa.addBindValue(QString::fromLatin1(causali[c]));
                    testa.addBindValue(giorno);
                    ok = testa.exec();
                    for (int m = 1; m <= Macchine && ok; ++m) {
                        riga.addBindValue(id);
                        riga.addBindValue(m);
                        riga.addBindValue(giorno);
                        ok = riga.exec();
                    }
                    const int linee = c == 0 ? 2 : c == 2 ? 6 * Macchine : 0;
                    for (int l = 1; l <= linee && ok; ++l) {
                        linea.addBindValue(id);
                        linea.addBindValue(l);
                        linea.addBindValue(giorno);
                        ok = linea.exec();
                    }
                }
            }
            ok = ok && db.commit() && esegui(q, QStringLiteral("analyze"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

Ditta* ditta(bool storico) {
    auto* d = new Ditta;
    tiv::tools::InstallationOptions options;
    options.folder = d->dir.path();
    options.companies << tiv::tools::CompanyOptions{QStringLiteral("sala"),
                                                    QStringLiteral("Sala"),
                                                    {},
                                                    {},
                                                    {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
    QString error;
    if (!tiv::tools::makeInstallation(options, &error) ||
        !riempi(d->dir.filePath(QStringLiteral("database/sala.mdb")), storico)) {
        std::fprintf(stderr, "company: %s\n", qPrintable(error));
        return d;
    }
    static QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
    const auto create = reinterpret_cast<tiv::com::CreateFunction>(plugin.resolve(tiv::com::CreateEntry));
    if (!create)
        return d;
    d->object.reset(create(tiv::app::ProgId));
    d->app = tiv::app::applicazione(d->object.get());
    d->app->setPercorso(d->dir.path() + u'/');
    d->app->Connetti();
    d->app->setUser(QStringLiteral("Administrator"));
    if (!d->app->ApriDitta(QStringLiteral("sala")))
        d->app = nullptr;
    return d;
}

void salva(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::manutenzione::Ritiro ritiro(*d->app, QStringLiteral("TivManutenzione"));
    tiv::manutenzione::DatiRitiro dati;
    // A day in the middle of the history, whose headers and machine rows exist.
    dati.data = Inizio.addDays(Giorni / 2);
    dati.cassetto = tiv::Money::fromUnits(1255000);
    dati.hopper = tiv::Money::fromUnits(400000);
    dati.totaleIn = tiv::Money::fromUnits(10000000);
    dati.totaleOut = tiv::Money::fromUnits(8000000);
    int macchina = 0;
    for (auto _ : state) {
        dati.idScheda = 1 + (macchina++ % Macchine);
        if (!ritiro.SalvaRitiro(dati)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}

void BM_SalvaRitiroDittaVuota(benchmark::State& state) {
    static Ditta* d = ditta(false);
    salva(state, d);
}
BENCHMARK(BM_SalvaRitiroDittaVuota)->Unit(benchmark::kMillisecond);

void BM_SalvaRitiroDieciAnni(benchmark::State& state) {
    static Ditta* d = ditta(true);
    salva(state, d);
}
BENCHMARK(BM_SalvaRitiroDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir log;
    messaggi() = std::make_unique<tiv::ui::UnattendedMessages>(log.filePath(QStringLiteral("boxes.log")));
    tiv::ui::setMessageBackend(messaggi().get());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
