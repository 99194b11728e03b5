// LeggiSettaggio ×1000 on a parametri table of 20 000 rows: each call filters the whole settings recordset.

#include "bench/corebenchmain.h"
#include "bench/installazione.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

namespace {

// Times batches of 1000 LeggiSettaggio calls against a preferences database that fillSettings
// loads with 20 000 rows. setup() builds the installation once, fills the database in the folder
// it is handed and sets the user; the benchmark then reuses that application object for every
// batch.
constexpr int SettingRows = 20000;
constexpr int Reads = 1000;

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
                // The user repeats every 50 rows and the section every 40, while the key is
                // unique: row 557 belongs to operatore7, Sezione37, chiave557.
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

tiv::bench::Installazione* setup() {
    static tiv::bench::Installazione* s = [] {
        auto* made = tiv::bench::installazione({}, [](const QString& cartella) {
            return fillSettings(
                QDir(cartella).filePath(QString::fromLatin1(tiv::tools::preferencesDatabase)));
        });
        if (made->app)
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
            // The key index always leaves 7 when divided by 50, so it lands on a row of
            // operatore7. The section advances at another pace, so stored and unstored pairs are
            // mixed: i = 11 asks for Sezione37 and chiave557, which exist together, while i = 0
            // asks for Sezione0 and chiave7, which is stored under Sezione7.
            const QVariant v =
                app->LeggiSettaggio(QStringLiteral("Sezione%1").arg((i * 7) % 40),
                                    QStringLiteral("chiave%1").arg((i * 50 + 7) % SettingRows), 0);
            benchmark::DoNotOptimize(v);
        }
    }
    // Makes the reported rate count single reads, not batches.
    state.SetItemsProcessed(state.iterations() * Reads);
}
BENCHMARK(BM_LeggiSettaggio1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv);
}
