// LeggiSettaggio ×1000 on a parametri table of 20 000 rows: each call filters the whole settings recordset.

#include "appobject/applicazione.h"
#include "platform/com/plugin.h"
#include "platform/ui/messages.h"
#include "tools/installation.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int SettingRows = 20000;
constexpr int Reads = 1000;

// The installation and an object on it, made once.
struct Setup {
    QTemporaryDir dir;
    std::unique_ptr<QObject> object;
    tiv::app::ApplicazioneInterface* app = nullptr;
    std::unique_ptr<tiv::ui::UnattendedMessages> messages;
};

bool fillSettings(const QString& file) {
    const QString name = QStringLiteral("bench-parametri");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            db.transaction();
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral(
                "insert into parametri (codiceutente, Sezione, parametro, valore) values (?, ?, ?, ?)"));
            ok = true;
            for (int i = 0; i < SettingRows && ok; ++i) {
                insert.addBindValue(QStringLiteral("operatore%1").arg(i % 50));
                insert.addBindValue(QStringLiteral("Sezione%1").arg(i % 40));
                insert.addBindValue(QStringLiteral("chiave%1").arg(i));
                insert.addBindValue(QString::number(i));
                ok = insert.exec();
            }
            ok = ok && db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

Setup* setup() {
    static Setup* s = [] {
        auto* made = new Setup;
        made->messages =
            std::make_unique<tiv::ui::UnattendedMessages>(made->dir.filePath(QStringLiteral("boxes.log")));
        tiv::ui::setMessageBackend(made->messages.get());
        tiv::tools::InstallationOptions options;
        options.folder = made->dir.path();
        QString error;
        if (!tiv::tools::makeInstallation(options, &error) ||
            !fillSettings(made->dir.filePath(QString::fromLatin1(tiv::tools::preferencesDatabase)))) {
            std::fprintf(stderr, "installation: %s\n", qPrintable(error));
            return made;
        }
        QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
        const auto create = reinterpret_cast<tiv::com::CreateFunction>(plugin.resolve(tiv::com::CreateEntry));
        if (!create)
            return made;
        made->object.reset(create(tiv::app::ProgId));
        made->app = tiv::app::applicazione(made->object.get());
        made->app->setPercorso(made->dir.path() + u'/');
        made->app->Connetti();
        made->app->setUser(QStringLiteral("operatore7"));
        return made;
    }();
    return s;
}

void BM_LeggiSettaggio1000(benchmark::State& state) {
    tiv::app::ApplicazioneInterface* app = setup()->app;
    if (!app) {
        state.SkipWithError("no application object");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < Reads; ++i) {
            const QVariant v =
                app->LeggiSettaggio(QStringLiteral("Sezione%1").arg((i * 7) % 40),
                                    QStringLiteral("chiave%1").arg((i * 50 + 7) % SettingRows), 0);
            benchmark::DoNotOptimize(v);
        }
    }
    state.SetItemsProcessed(state.iterations() * Reads);
}
BENCHMARK(BM_LeggiSettaggio1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
