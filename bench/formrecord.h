#pragma once

// What the benchmarks of the record forms share: the installation with one company opened for the form, the
// bare QSqlQuery a form's opening is measured against, and one navigation step forward and back.

#include "bench/installazione.h"
#include "toolkit/extension/configura.h"
#include "toolkit/recordform/formrecord.h"

#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tiv::bench {

// The installation of a record form's benchmark, with the values its form is opened with.
struct AmbienteForm {
    Installazione* installazione = nullptr;
    app::ApplicazioneInterface* app = nullptr; // nullptr when something failed
    toolkit::ValoriEstensione valori;
    QString companyFile;
};

// Lays an installation with the company "base" ("Sala", user "Administrator"), lets `riempi` fill its file,
// logs in, sets the working day `data` when given and opens the company; the form's values name `libreria`.
inline AmbienteForm* ambienteForm(const QString& libreria,
                                  const std::function<bool(const QString& companyFile)>& riempi,
                                  const QString& data = {}) {
    auto* made = new AmbienteForm;
    tools::InstallationOptions options;
    options.companies = {{QStringLiteral("base"),
                          QStringLiteral("Sala"),
                          {},
                          {},
                          {{QStringLiteral("Administrator"), QStringLiteral("x")}}}};
    made->installazione = installazione(options, [made, &riempi](const QString& cartella) {
        made->companyFile = cartella + QStringLiteral("/database/base.mdb");
        return riempi(made->companyFile);
    });
    made->app = made->installazione->app;
    if (made->app) {
        made->app->setUser(QStringLiteral("Administrator"));
        if (!data.isEmpty())
            made->app->setData(data);
        if (!made->app->ApriDitta(QStringLiteral("base")))
            made->app = nullptr;
    }
    made->valori.libreria = libreria;
    made->valori.Applicazione = made->installazione->object.get();
    return made;
}

// Runs `query` on the local database file with a forward-only QSqlQuery at every iteration and reads every
// value of its first `righe` rows (all rows when `righe` is 0); `attese` rows must have been read (any number
// but 0 when `attese` is -1).
inline void queryNuda(benchmark::State& state, const QString& file, const QString& query, int righe,
                      int attese = -1) {
    const QString nome = QStringLiteral("bench-nuda");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        db.open();
        for (auto _ : state) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(query);
            const int colonne = q.record().count();
            int lette = 0;
            while ((righe == 0 || lette < righe) && q.next()) {
                for (int i = 0; i < colonne; ++i)
                    benchmark::DoNotOptimize(q.value(i));
                ++lette;
            }
            if (attese >= 0 ? lette != attese : lette == 0) {
                state.SkipWithError("rows missing");
                break;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
}

// One step forward and one back at every iteration, each emptying the controls and showing the row.
inline void passiAvantiIndietro(benchmark::State& state, toolkit::recordform::FormRecord& form) {
    form.RecordSuccessivo();
    for (auto _ : state) {
        form.RecordSuccessivo();
        form.RecordPrecedente();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

} // namespace tiv::bench
