// The look-up control against the bare fetch of its query, on 20 000 AnagraficaLocali rows: a typed text that
// matches one row, resolved by Enter, and one Text set (the chosen row shown). Each engine is measured on its
// own: the installation's SQLite company, and a company on the test MariaDB when the test server runs
// (tests/support/mariadb-test-server.sh start <build>/mariadb).

#include "appobject/applicazione.h"
#include "bench/widgetbenchmain.h"
#include "controls/lookup/tivricerca.h"
#include "platform/com/objects.h"
#include "platform/ui/messages.h"
#include "tests/support/mariadbserver.h"
#include "tests/support/testenv.h"
#include "tools/installation.h"

#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

using tiv::txtricerca::TivRicerca;

constexpr int Rows = 20000;
const QString Query = QStringLiteral("select * from Anagraficalocali where sospeso=0");

// One installation whose one company is on the engine, its rows, an application object and a control on it.
struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<QObject> object;
    tiv::app::ApplicazioneInterface* app = nullptr;
    std::unique_ptr<TivRicerca> control;
    QString error;
};

bool fill(tiv::app::ApplicazioneInterface* app, QString* error) {
    QSqlDatabase db = app->prConn()->database();
    db.transaction();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "insert into AnagraficaLocali (codlocale, insegna, citta, sospeso) values (?, ?, ?, 0)"));
    for (int i = 1; i <= Rows; ++i) {
        insert.addBindValue(QString::number(i));
        insert.addBindValue(QStringLiteral("Locale%1").arg(i, 5, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("Citta%1").arg(i % 100));
        if (!insert.exec()) {
            *error = insert.lastError().text();
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

Setup* make(bool mariadb) {
    auto* s = new Setup;
    tiv::tools::CompanyOptions company{QStringLiteral("base"),
                                       QStringLiteral("Sala"),
                                       {},
                                       {},
                                       {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
    if (mariadb) {
        const auto server = tiv::test::MariaDbServer::find();
        if (!server) {
            s->error = QStringLiteral("the test MariaDB server is not running");
            return s;
        }
        if (!server->recreateDatabase(QStringLiteral("tiv_txtricerca_bench"), &s->error))
            return s;
        company.connectionString = server->connectionString(QStringLiteral("tiv_txtricerca_bench"));
    }
    tiv::tools::InstallationOptions options;
    options.folder = s->dir.path();
    options.companies = {company};
    if (!tiv::tools::makeInstallation(options, &s->error))
        return s;
    for (const char* plugin :
         {TIV_BUILD_DIR "/bin/TivoraApplicazione.so", TIV_BUILD_DIR "/bin/TivUpRicerca.so"})
        if (tiv::com::registerLibrary(QString::fromLatin1(plugin), false) != 0) {
            s->error = QStringLiteral("cannot register ") + QString::fromLatin1(plugin);
            return s;
        }
    s->object.reset(tiv::com::createObject(QString::fromLatin1(tiv::app::ProgId)));
    s->app = tiv::app::applicazione(s->object.get());
    s->app->setPercorso(s->dir.path() + u'/');
    s->app->Connetti();
    s->app->setUser(QStringLiteral("Administrator"));
    if (!s->app->ApriDitta(QStringLiteral("base"))) {
        s->error = QStringLiteral("the company does not open");
        s->app = nullptr;
        return s;
    }
    if (!fill(s->app, &s->error)) {
        s->app = nullptr;
        return s;
    }
    s->control = std::make_unique<TivRicerca>();
    s->control->setQuery(Query);
    s->control->setVisualizza(QStringLiteral("Insegna,citta"));
    s->control->setCampoRicerca(QStringLiteral("codLocale"));
    s->control->Applicazione(s->object.get());
    s->control->resize(300, 24);
    s->control->show();
    return s;
}

Setup* setup(bool mariadb) {
    static Setup* sqlite = nullptr;
    static Setup* server = nullptr;
    Setup*& s = mariadb ? server : sqlite;
    if (!s)
        s = make(mariadb);
    return s;
}

Setup* ready(benchmark::State& state) {
    Setup* s = setup(state.range(0) != 0);
    if (!s->app)
        state.SkipWithError(qPrintable(s->error));
    return s->app ? s : nullptr;
}

// The bare fetch: the same query on the same connection, every value of every row read.
void BM_Fetch(benchmark::State& state) {
    Setup* s = ready(state);
    if (!s)
        return;
    for (auto _ : state) {
        QSqlQuery q(s->app->prConn()->database());
        q.setForwardOnly(true);
        q.exec(Query);
        const int columns = q.record().count();
        qint64 n = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++n;
        }
        if (n != Rows)
            state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_Fetch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// "Locale12345" typed and Enter pressed: one row matches, the code is taken and the row shown.
void BM_ResolveUnique(benchmark::State& state) {
    Setup* s = ready(state);
    if (!s)
        return;
    auto* box = s->control->findChild<QLineEdit*>(QStringLiteral("TxtRisultato"));
    for (auto _ : state) {
        s->control->setText(QString());
        box->setText(QStringLiteral("Locale12345"));
        QTest::keyClick(box, Qt::Key_Return);
        if (s->control->Text() != QLatin1String("12345"))
            state.SkipWithError("not resolved");
    }
}
BENCHMARK(BM_ResolveUnique)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Text set to a code: the row of the code shown.
void BM_SetText(benchmark::State& state) {
    Setup* s = ready(state);
    if (!s)
        return;
    for (auto _ : state) {
        s->control->setText(QStringLiteral("12345"));
        if (!s->control->TextTxe().startsWith(QLatin1String("Locale12345")))
            state.SkipWithError("not shown");
    }
}
BENCHMARK(BM_SetText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    const auto home = tiv::test::prepareTestEnvironment();
    tiv::ui::UnattendedMessages messages(home->filePath(QStringLiteral("boxes.log")));
    tiv::ui::setMessageBackend(&messages);
    const int rc = runWidgetBenchmarks(argc, argv);
    tiv::ui::setMessageBackend(nullptr);
    return rc;
}
