// A card payment's save through the card-deposit form (the header, its two lines and the day total) on a
// company holding ten years of card payments, eleven a day with their two lines, against one day of them.

#include "bench/storico.h"
#include "extensions/cashdesk/pos/frmpos1.h"
#include "platform/sys/dates.h"
#include "platform/ui/scriptedmessages.h"
#include "toolkit/keypad/tastierino.h"

#include <benchmark/benchmark.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

using tiv::bench::Ditta;

// Lays a company database by SQL, drives the form by clicking its buttons and checks that the
// headers grew by one for each iteration. dittaPos fills the tables and reports failure as a null
// app, which salva turns into a skipped benchmark. Each company sits in a function-local static,
// so it is laid once and the payments saved by earlier runs stay in it.
constexpr int AlGiorno = 11;

// The recursion stops once i reaches n, so 3 gives 1, 2, 3. The text ends in an open WITH clause:
// an insert that selects from n must follow it.
QString numeri(int n) {
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ")
        .arg(n);
}

// `giorni` days of card payments ending on the working date.
Ditta* dittaPos(int giorni) {
    Ditta* d = tiv::bench::ditta({});
    if (!d->app)
        return d;
    // With Giorni days the rows start at Inizio itself; with one day they start the day before the
    // working date, Inizio + Giorni.
    const QString inizio = tiv::sys::isoText(tiv::bench::Inizio.addDays(tiv::bench::Giorni - giorni));
    const int teste = giorni * AlGiorno;
    // The order matters: the lines are selected from the headers just inserted, and analyze comes
    // last so that the statistics see every row. A header's date adds the whole part of i / 11 in
    // days: 1 to 10 fall on the start date, 11 to 21 on the next. Its two lines balance, 10.5
    // credited to 01.01.01 and debited to 01.01.20.
    const QStringList s{
        QStringLiteral(
            "insert into TabAssociazioneConti (CassaLudora, Banca) values ('01.01.01', '01.01.20')"),
        numeri(teste) +
            QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, "
                           "Import, Pos, Annotazioni, Descrizione) select 'POS', datetime('%1', '+' || "
                           "(i / %2) || ' days'), '1', 1, 1, 10.5, 'Bancomat', 'Giroconto POS' from n")
                .arg(inizio)
                .arg(AlGiorno),
        QStringLiteral(
            "insert into NoteRighe (IdTesta, Data, Descrizione, Dare, Avere, CodConto, CodLocale, Riga) "
            "select id, DataRegistrazione, 'Bancomat', 0, Pos, '01.01.01', '1', 1 from NoteTeste"),
        QStringLiteral(
            "insert into NoteRighe (IdTesta, Data, Descrizione, Dare, Avere, CodConto, CodLocale, Riga) "
            "select id, DataRegistrazione, 'Versamento Bancomat', Pos, 0, '01.01.20', '1', 2 from "
            "NoteTeste"),
        QStringLiteral("analyze")};
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

void salva(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::ui::ScriptedMessages boxes;
    d->app->setData(tiv::bench::Inizio.addDays(tiv::bench::Giorni).toString(QStringLiteral("dd/MM/yyyy")));
    // The form is built from these values, so Applicazione is set first, on each run, to the
    // company being measured.
    tiv::toolkit::ValoriEstensione& v = tiv::toolkit::valoriEstensione(tiv::pos::Libreria);
    v.Applicazione = d->object.get();
    tiv::pos::FrmPos1 f(v);
    f.Load();
    f.chkConferma()->setChecked(false);
    // Counted before the loop because the company already holds the laid rows and those of earlier
    // runs.
    const qint64 prima = d->app->OpenRecordSet(QStringLiteral("select count(*) as n from NoteTeste"))
                             ->value(QStringLiteral("n"))
                             .toLongLong();
    for (auto _ : state) {
        f.cmdApparecchio(2)->click();
        f.tastierino()->tastoDi(QStringLiteral("7"))->click();
        f.tastierino()->tastoDi(QStringLiteral("Salva"))->click();
    }
    const qint64 dopo = d->app->OpenRecordSet(QStringLiteral("select count(*) as n from NoteTeste"))
                            ->value(QStringLiteral("n"))
                            .toLongLong();
    // A form that refused to save would only look fast, so 50 iterations must have added exactly
    // 50 headers. The box texts go into the error to show what the form answered.
    if (dopo - prima != qint64(state.iterations()) ||
        !f.labTotali()->text().startsWith(QStringLiteral("Totale Pos")))
        state.SkipWithError(
            qPrintable(QStringLiteral("a payment was not saved: ") + boxes.texts().join(u'|')));
}

void BM_SalvaPosUnGiorno(benchmark::State& state) {
    static Ditta* d = dittaPos(1);
    salva(state, d);
}
BENCHMARK(BM_SalvaPosUnGiorno)->Unit(benchmark::kMillisecond);

void BM_SalvaPosDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaPos(tiv::bench::Giorni);
    salva(state, d);
}
BENCHMARK(BM_SalvaPosDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
