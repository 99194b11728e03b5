// The previous reading of one machine and its two payout percentages, on a company holding 1.5 million
// meter readings (200 AAMS codes over ten years) against one holding 1 000, on SQLite and on the test
// MariaDB server (started by hand with tests/support/mariadb-test-server.sh start build/mariadb).

#include "appobject/applicazione.h"
#include "platform/com/plugin.h"
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/contatori/letture.h"
#include "tools/installation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QLibrary>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

constexpr int Codici = 200;
constexpr int Giorni = 3650;
const QDate Inizio(2015, 1, 1);

QString codice(int c) {
    return QStringLiteral("AAMS%1").arg(c, 8, 10, QLatin1Char('0'));
}

struct Azienda {
    QTemporaryDir dir;
    std::unique_ptr<QObject> object;
    tiv::app::ApplicazioneInterface* app = nullptr;
    QString errore;
};

// The readings written straight into the company, 1 000 rows a statement, in one transaction.
void riempi(tiv::data::Connection& c, int righe) {
    QSqlQuery q(c.database());
    c.beginTransaction();
    const int perCodice = righe / Codici;
    for (int primo = 0; primo < righe; primo += 1000) {
        QStringList valori;
        for (int i = primo; i < std::min(righe, primo + 1000); ++i) {
            const int n = i / Codici; // the code's n-th reading
            const QDate giorno = Inizio.addDays(qint64(n) * Giorni / std::max(1, perCodice));
            valori << QStringLiteral("('Contatore', 'Vosko', '%1', '%2 00:00:00', %3, %4, 0)")
                          .arg(codice(i % Codici), giorno.toString(Qt::ISODate))
                          .arg(1000 + n * 10)
                          .arg(900 + n * 9);
        }
        if (!q.exec(
                QStringLiteral("INSERT INTO Contatori (CodCausale, TipoContatore, CodiceAAMS, DataContatore, "
                               "CnTotIn, CnTotOut, sincronizzato) VALUES ") +
                valori.join(u',')))
            throw tiv::Error(0, q.lastError().text());
    }
    c.commit();
}

std::map<std::pair<int, int>, std::unique_ptr<Azienda>>& fatte() {
    static std::map<std::pair<int, int>, std::unique_ptr<Azienda>> aziende;
    return aziende;
}

// A new application object from the built library, without registering it for the user.
QObject* nuovaApplicazione() {
    static QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
    const auto create = reinterpret_cast<tiv::com::CreateFunction>(plugin.resolve(tiv::com::CreateEntry));
    return create ? create(tiv::app::ProgId) : nullptr;
}

// engine 0: SQLite, 1: MariaDB.
Azienda* azienda(int engine, int righe) {
    auto& a = fatte()[{engine, righe}];
    if (a)
        return a.get();
    a = std::make_unique<Azienda>();
    try {
        tiv::tools::CompanyOptions ditta{QStringLiteral("sala"),
                                         QStringLiteral("Sala"),
                                         {},
                                         {},
                                         {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
        if (engine == 1) {
            const auto server = tiv::test::MariaDbServer::find();
            if (!server) {
                a->errore = QStringLiteral("the test MariaDB server is not running");
                return a.get();
            }
            const QString db = QStringLiteral("tiv_bench_letture_%1").arg(righe);
            if (!server->recreateDatabase(db, &a->errore))
                return a.get();
            ditta.connectionString = server->connectionString(db);
        }
        tiv::tools::InstallationOptions options;
        options.folder = a->dir.path();
        options.companies << ditta;
        if (!tiv::tools::makeInstallation(options, &a->errore))
            return a.get();
        a->object.reset(nuovaApplicazione());
        a->app = tiv::app::applicazione(a->object.get());
        if (!a->app) {
            a->errore = QStringLiteral("no application object");
            return a.get();
        }
        a->app->setPercorso(a->dir.path() + u'/');
        a->app->Connetti();
        a->app->setUser(QStringLiteral("Administrator"));
        if (!a->app->ApriDitta(QStringLiteral("sala"))) {
            a->errore = QStringLiteral("the company does not open");
            a->app = nullptr;
            return a.get();
        }
        riempi(*a->app->prConn(), righe);
    } catch (const tiv::Error& e) {
        a->errore = e.description();
        a->app = nullptr;
    }
    return a.get();
}

void precedenteEPercentuali(benchmark::State& state, int righe) {
    Azienda* a = azienda(int(state.range(0)), righe);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    int c = 0;
    for (auto _ : state) {
        const auto precedente = tiv::toolkit::contatori::LetturaPrecedente(*a->app, codice(c++ % Codici));
        if (!precedente) {
            state.SkipWithError("no previous reading");
            return;
        }
        benchmark::DoNotOptimize(tiv::toolkit::contatori::CalcolaPercentuali(
            *tiv::Money::parse(u"200000"), *tiv::Money::parse(u"180000"), precedente));
    }
}

void BM_PrecedenteMilleLetture(benchmark::State& state) {
    precedenteEPercentuali(state, 1000);
}
BENCHMARK(BM_PrecedenteMilleLetture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PrecedenteUnMilioneEMezzo(benchmark::State& state) {
    precedenteEPercentuali(state, 1500000);
}
BENCHMARK(BM_PrecedenteUnMilioneEMezzo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir log;
    tiv::ui::UnattendedMessages messaggi(log.filePath(QStringLiteral("boxes.log")));
    tiv::ui::setMessageBackend(&messaggi);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fatte().clear();
    return 0;
}
