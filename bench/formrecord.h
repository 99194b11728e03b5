#pragma once

// What the benchmarks of the record forms share: the bare QSqlQuery a form's opening is measured against,
// and one navigation step forward and back.

#include "toolkit/recordform/formrecord.h"

#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tiv::bench {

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
