/*
 * Builds the SQL that gives a SQLite company its book headers and journal lines, runs it on the
 * company's file, and guards and drives the benchmarks that use it. Headers must be inserted
 * before lines, which refer to them by number. A failed fill clears the company's `app`, and
 * pronta later turns that into a skipped benchmark.
 */
#include "bench/libri.h"

#include "platform/com/objects.h"
#include "platform/sys/dates.h"

namespace tiv::bench {

QString numeri(int n) {
    // Meant to stand directly before an insert. n = 3 gives 1, 2, 3; the first row comes even for
    // n = 0.
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ")
        .arg(n);
}

QString testeLibro(const QString& causale, int giorni, bool chiuso) {
    return numeri(giorni) +
           QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, "
                          "Pos, TotIntrodotto, TotUscite, AmmancoNoleggiatore, Annotazioni, IdOperatore) "
                          "select '%1', datetime('%2', '+' || i || ' days'), '1', %3, 0, 10.5, 20.25, 30, "
                          "-(i % 3), 'Nota ' || i, 'Administrator' from n")
               .arg(causale, sys::isoText(Inizio), chiuso ? QStringLiteral("1") : QStringLiteral("0"));
}

QString righeLibri(int righe, int teste) {
    return numeri(righe) +
           QStringLiteral("insert into NoteRighe (IdTesta, Data, Descrizione, Dare, Avere, CodConto, "
                          "CodLocale) select i % %1 + 1, '%2', 'Riga', i % 7, i % 5, "
                          "printf('01.01.%02d', i % 60), '1' from n")
               .arg(teste)
               .arg(sys::isoText(Inizio));
}

Ditta* riempi(Ditta* d, QStringList statements) {
    if (!d->app)
        return d;
    statements << QStringLiteral("analyze");
    if (!esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), statements))
        d->app = nullptr;
    return d;
}

bool pronta(benchmark::State& state, const Ditta* d) {
    // Registered once per process; a failure is remembered too.
    static const bool registrata =
        com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivCalcolatrice.so"), false) ==
        com::registration::Done;
    if (!d->app || !registrata)
        state.SkipWithError("no company");
    return d->app && registrata;
}

void salvaOgniVolta(benchmark::State& state, const std::function<bool()>& salva,
                    const std::function<void()>& ricarica, const std::function<QStringList()>& messaggi) {
    int salvate = 0;
    for (auto _ : state) {
        if (salva())
            ++salvate;
        ricarica();
    }
    if (salvate != int(state.iterations()))
        state.SkipWithError(qPrintable(QStringLiteral("a closing was not saved: ") + messaggi().join(u'|')));
}

} // namespace tiv::bench
