// One statement of about 1 KB with five date literals and three conditionals on its whole way from the
// application object to SQLite: Execute (translator, "Delete *" fix, statement checks, SQLite adapter, the
// engine) and OpenRecordset (the same, then the recordset's open), against the bare QSqlQuery of the
// statement as SQLite runs it.

#include "appobject/translator/traducisql.h"
#include "bench/corebenchmain.h"
#include "bench/installazione.h"
#include "platform/data/connection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// The condition both statements share, in the system's Access notation, padded to about 1 KB.
QString condizione() {
    QString s = QStringLiteral(
        "DataRegistrazione BETWEEN #01-05-2010# AND #2010-12-31# AND idData <> #06-30-2010# "
        "AND (DataRegistrazione IS NULL OR DataRegistrazione > #07-01-2010#) "
        "AND datediff('d',DataRegistrazione,#12-31-2010#) > 0 AND Descrizione NOT LIKE 'prova;%' "
        "AND CodLocale <> 'Sala ''centrale''' AND Chiuso = True AND id = -1 ");
    while (s.size() < 800)
        s += QStringLiteral("AND Import <> 0 ");
    return s;
}

QString aggiornamento() {
    return QStringLiteral(
               "UPDATE NoteTeste SET Descrizione = iif(Chiuso = True;'chiusa';'aperta';), "
               "Import = iif(Import > 0;Import;0;), idOnda = iif(idOnda IS NULL;0;idOnda;) WHERE ") +
           condizione() + u';';
}

QString lettura() {
    return QStringLiteral("SELECT id, Descrizione, iif(Chiuso = True;'chiusa';'aperta';) AS Stato, "
                          "iif(Import > 0;Import;0;) AS Importo, iif(idOnda IS NULL;0;idOnda;) AS Onda "
                          "FROM NoteTeste WHERE ") +
           condizione() + QStringLiteral("ORDER BY id;");
}

struct Ambiente {
    tiv::bench::Installazione* installazione = nullptr;
    tiv::app::ApplicazioneInterface* app = nullptr;
    QString file;
};

Ambiente* fatto = nullptr;

Ambiente& ambiente() {
    if (fatto)
        return *fatto;
    fatto = new Ambiente;
    tiv::tools::InstallationOptions options;
    options.companies = {{QStringLiteral("base"),
                          QStringLiteral("Sala"),
                          {},
                          {},
                          {{QStringLiteral("Administrator"), QStringLiteral("x")}}}};
    fatto->installazione = tiv::bench::installazione(options, [](const QString& cartella) {
        fatto->file = cartella + QStringLiteral("/database/base.mdb");
        return true;
    });
    fatto->app = fatto->installazione->app;
    if (fatto->app) {
        fatto->app->setUser(QStringLiteral("Administrator"));
        if (!fatto->app->ApriDitta(QStringLiteral("base")))
            fatto->app = nullptr;
    }
    return *fatto;
}

void BM_Execute(benchmark::State& state) {
    tiv::app::ApplicazioneInterface* app = ambiente().app;
    if (!app) {
        state.SkipWithError("no company");
        return;
    }
    const QString s = aggiornamento();
    for (auto _ : state) {
        if (!app->Execute(s)) {
            state.SkipWithError("Execute failed");
            break;
        }
    }
}
BENCHMARK(BM_Execute)->Unit(benchmark::kMicrosecond);

void BM_OpenRecordset(benchmark::State& state) {
    tiv::app::ApplicazioneInterface* app = ambiente().app;
    if (!app) {
        state.SkipWithError("no company");
        return;
    }
    const QString s = lettura();
    for (auto _ : state) {
        const auto rs = app->OpenRecordSet(s);
        if (!rs || !rs->isEOF()) {
            state.SkipWithError("OpenRecordset failed");
            break;
        }
    }
}
BENCHMARK(BM_OpenRecordset)->Unit(benchmark::kMicrosecond);

// The floor: the update as SQLite runs it, rewritten once beforehand, through a bare QSqlQuery on a
// connection of its own to the same file.
void BM_QueryNuda(benchmark::State& state) {
    if (!ambiente().app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::data::Connection cn(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") +
                             ambiente().file);
    cn.open();
    const QString s = cn.prepare(tiv::traduci::senzaDeleteAsterisco(
        tiv::traduci::TraduciSql(aggiornamento(), tiv::data::Dialect::Access)));
    QSqlDatabase db = cn.database();
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(s)) {
            state.SkipWithError("statement failed");
            break;
        }
    }
}
BENCHMARK(BM_QueryNuda)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runCoreBenchmarks(argc, argv, [] {
        if (fatto) // the installation's folder goes with it
            delete fatto->installazione;
    });
}
