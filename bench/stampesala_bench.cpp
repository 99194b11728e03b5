// The hall prints. The seven-day advances print ("&PDF", from the button to the file) on a 200-machine hall
// holding three years of daily ACC, REF and HOP rows, against the same print once the company holds only
// those seven days. The card-payment print of one year of 40 000 POS headers, its preparation and its PDF,
// against a bare prepared insert of the same rows and columns into a work copy in one transaction.

#include "bench/storico.h"
#include "extensions/hallprints/stampesala.h"
#include "platform/sys/settings.h"
#include "tests/support/testenv.h"
#include "toolkit/extension/configura.h"
#include "toolkit/stampa/modstampaproj.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace tiv;

// Times two hall prints against the least work they could need. stampe() prepares one company for
// the whole run: riempi() writes the history and the POS headers with SQL, then both dialogs are
// opened with a fixed current day. The advances print is measured first over the full history and
// at the end over seven days, after the older rows have been deleted from the same database. That
// deletion cannot be undone, so the order in which the benchmarks are registered matters. The POS
// print is measured as preparation, as PDF and as a bare copy of its rows.
constexpr int Apparecchi = 200;
constexpr int GiorniStorico = 3 * 365;
constexpr int TestePos = 40000;
// Stands for today in the data and in the dialogs, so the rows selected do not depend on the day
// of the run.
const QDate Fine(2024, 5, 10);

// A null `ditta` means that the preparation failed; file() may be called only while it is set.
struct Stampe {
    bench::Ditta* ditta = nullptr;
    std::unique_ptr<stampesala::FrmStampaUltimi7Giorni> acconti;
    std::unique_ptr<stampesala::FrmStampaPosVer> pos;
    QString file() const { return ditta->dir.filePath(QStringLiteral("database/sala.mdb")); }
};

// Each day an ACC, a REF and a HOP header with one row per machine; the POS headers spread over the year.
bool riempi(const QString& file) {
    // The order matters: the second statement reads the headers that the first one inserts.
    QStringList s;
    // d runs from 0 to 1 094, so the days go from 10 May 2024 back to 12 May 2021. Three headers
    // for each of the 1 095 days make 3 285.
    s << QStringLiteral("WITH RECURSIVE g(d) AS (SELECT 0 UNION ALL SELECT d + 1 FROM g WHERE d < %1), "
                        "c(k) AS (VALUES ('ACC'), ('REF'), ('HOP')) "
                        "INSERT INTO NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import) "
                        "SELECT k, date('%2', '-' || d || ' days') || ' 00:00:00', 'L1', 1, 1 FROM g, c")
             .arg(GiorniStorico - 1)
             .arg(Fine.toString(Qt::ISODate));
    // Joins each header with the machines 1 to 200, so the 3 285 headers above get 657 000 rows.
    // The amounts follow from the machine number: machine 60 gets card 160, Acconti 60 % 50 + 0.5
    // = 10.5, RefillGestore 0 and LivelloH1 0.25.
    s << QStringLiteral(
             "WITH RECURSIVE m(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM m WHERE i < %1) "
             "INSERT INTO NoteIncassi (IdTesta, LinkApparecchio, LinkScheda, CodLocale, DataIncasso, "
             "Descrizione, Acconti, RefillGestore, LivelloH1, TipoH1) "
             "SELECT t.id, i, 100 + i, 'L1', t.DataRegistrazione, 'C' || i || ' - Gioco ' || i, "
             "i % 50 + 0.5, i % 30, i % 20 + 0.25, 1 FROM NoteTeste t, m "
             "WHERE t.CodCausale IN ('ACC', 'REF', 'HOP')")
             .arg(Apparecchi);
    // i % 365 goes back 0 to 364 days, so the 40 000 headers fall between 12 May 2023 and 10 May
    // 2024, 109 or 110 on each day.
    s << QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO NoteTeste (CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, "
                        "Descrizione, Annotazioni, Chiuso, Import, Pos, IdOperatore, idData) "
                        "SELECT 'POS', date('%2', '-' || (i % 365) || ' days') || ' 00:00:00', 'L1', 'AZ', "
                        "'Pos ' || i, 'Terminale ' || (i % 4), i % 2, i % 2, i % 500 + 0.5, 'Cassiere', "
                        "date('%2') || ' 10:00:00' FROM n")
             .arg(TestePos)
             .arg(Fine.toString(Qt::ISODate));
    return bench::esegui(file, s);
}

Stampe* stampe() {
    static Stampe* s = [] {
        auto* st = new Stampe;
        st->ditta = bench::ditta(bench::Storico{});
        // riempi() runs only when the company is open. Clearing `ditta` is the sign of failure
        // that RICHIEDE_DITTA tests.
        if (!st->ditta->app || !riempi(st->file())) {
            st->ditta = nullptr;
            return st;
        }
        toolkit::ValoriEstensione& valori =
            toolkit::valoriEstensione(QString::fromLatin1(stampesala::Libreria));
        valori.Applicazione = st->ditta->object.get();
        const auto oggi = [] { return Fine; };
        // Both dialogs are opened from the same values object, so the print code has to be set
        // before each call of apri().
        valori.CodiceStampa = QStringLiteral("StampaAcconti");
        st->acconti.reset(toolkit::FrmStampa::apri<stampesala::FrmStampaUltimi7Giorni>(valori, oggi));
        valori.CodiceStampa = QStringLiteral("StampaPOS");
        st->pos.reset(toolkit::FrmStampa::apri<stampesala::FrmStampaPosVer>(valori, oggi));
        // 364 days back plus the last day make the 365 days over which riempi() spreads the POS
        // headers.
        st->pos->txtDaData()->setDate(Fine.addDays(-364));
        return st;
    }();
    return s;
}

// A macro because its return must leave the benchmark itself, which a helper function could not
// do. It expects a variable named `state` in a function that returns nothing.
#define RICHIEDE_DITTA(s)                                                                                    \
    if (!(s)->ditta) {                                                                                       \
        state.SkipWithError("no company");                                                                   \
        return;                                                                                              \
    }

void BM_AccontiSetteGiorniSuTreAnni(benchmark::State& state) {
    // The first call in the run also builds the company, which takes place before the loop and is
    // not timed.
    Stampe* s = stampe();
    RICHIEDE_DITTA(s)
    for (auto _ : state)
        s->acconti->Esporta(toolkit::FrmStampa::Formato::Pdf);
}
BENCHMARK(BM_AccontiSetteGiorniSuTreAnni)->Unit(benchmark::kMillisecond);

// The card-payment preparation of the year, on the same company.
void BM_PosUnAnnoPreparazione(benchmark::State& state) {
    Stampe* s = stampe();
    RICHIEDE_DITTA(s)
    const QString modello = s->ditta->dir.filePath(QStringLiteral("stampe/StampaPosVer.mdb"));
    // Keeps the result of the last preparation for the counter.
    qint64 righe = 0;
    for (auto _ : state)
        righe = s->pos->ElaboraStampa(modello);
    state.counters["righe"] = double(righe);
}
BENCHMARK(BM_PosUnAnnoPreparazione)->Unit(benchmark::kMillisecond);

void BM_PosUnAnnoPdf(benchmark::State& state) {
    Stampe* s = stampe();
    RICHIEDE_DITTA(s)
    for (auto _ : state)
        s->pos->Esporta(toolkit::FrmStampa::Formato::Pdf);
}
// Fixed at one iteration instead of the count that the library would choose.
BENCHMARK(BM_PosUnAnnoPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same rows and columns read from the company and written into a fresh copy of the template by one
// prepared insert in one transaction.
void BM_PosUnAnnoInserimentoNudo(benchmark::State& state) {
    Stampe* s = stampe();
    RICHIEDE_DITTA(s)
    const QString modello = s->ditta->dir.filePath(QStringLiteral("stampe/StampaPosVer.mdb"));
    // The same column text serves the SELECT and the INSERT, so the value at position c always
    // belongs to the column at position c.
    const QStringList colonne = stampesala::ColonneTeste.split(u',');
    // One question mark per column: three columns would give "?, ?, ?".
    QString segni;
    for (qsizetype i = 0; i < colonne.size(); ++i)
        segni += i ? QStringLiteral(", ?") : QStringLiteral("?");
    QTemporaryDir dir;
    for (auto _ : state) {
        const QString copia = dir.filePath(QStringLiteral("copia.mdb"));
        // QFile::copy() does not overwrite, so the copy of the previous iteration has to go first.
        QFile::remove(copia);
        QFile::copy(modello, copia);
        {
            // The handles and queries stay in this block so that they are gone when the two
            // connections are removed below. The names "o" and "l" can then be used again in the
            // next iteration.
            QSqlDatabase origine = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("o"));
            origine.setDatabaseName(s->file());
            QSqlDatabase lavoro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("l"));
            lavoro.setDatabaseName(copia);
            origine.open();
            lavoro.open();
            QSqlQuery leggi(origine);
            // Forward only, so the driver need not keep the rows already read.
            leggi.setForwardOnly(true);
            // The dates are compared as text. '2023-05-12 00:00:00' sorts after the bare
            // '2023-05-12', so the first day is included; the upper bound is the day after the
            // last, '2024-05-11', and is itself excluded.
            leggi.exec(
                QStringLiteral("SELECT ") + stampesala::ColonneTeste +
                QStringLiteral(" FROM NoteTeste WHERE CodCausale='POS' AND DataRegistrazione>='%1' AND "
                               "DataRegistrazione<'%2'")
                    .arg(Fine.addDays(-364).toString(Qt::ISODate), Fine.addDays(1).toString(Qt::ISODate)));
            // One transaction around the inserts; without it each row would be committed by
            // itself.
            lavoro.transaction();
            QSqlQuery scrivi(lavoro);
            scrivi.prepare(QStringLiteral("INSERT INTO NoteTeste (") + stampesala::ColonneTeste +
                           QStringLiteral(") VALUES (") + segni + u')');
            while (leggi.next()) {
                for (int c = 0; c < int(colonne.size()); ++c)
                    scrivi.bindValue(c, leggi.value(c));
                scrivi.exec();
            }
            lavoro.commit();
        }
        // Must follow the block above, when no handle or query uses the connections any more.
        QSqlDatabase::removeDatabase(QStringLiteral("o"));
        QSqlDatabase::removeDatabase(QStringLiteral("l"));
    }
}
BENCHMARK(BM_PosUnAnnoInserimentoNudo)->Unit(benchmark::kMillisecond);

// Last: the history goes, the seven days stay.
void BM_AccontiSetteGiorniSoli(benchmark::State& state) {
    // The reduction below is a static initialiser, so it runs once even if the library calls this
    // function again. Its limit, 4 May 2024, keeps the seven days up to 10 May: 21 of the headers
    // written by riempi(), with 4 200 rows.
    Stampe* s = stampe();
    RICHIEDE_DITTA(s)
    static const bool ridotta = bench::esegui(
        s->file(), {QStringLiteral("DELETE FROM NoteIncassi WHERE DataIncasso < '%1'")
                        .arg(Fine.addDays(-6).toString(Qt::ISODate)),
                    QStringLiteral("DELETE FROM NoteTeste WHERE CodCausale IN ('ACC', 'REF', 'HOP') AND "
                                   "DataRegistrazione < '%1'")
                        .arg(Fine.addDays(-6).toString(Qt::ISODate))});
    if (!ridotta) {
        state.SkipWithError("cannot reduce the company");
        return;
    }
    // The same dialog and the same export as in BM_AccontiSetteGiorniSuTreAnni; only the amount of
    // history differs.
    for (auto _ : state)
        s->acconti->Esporta(toolkit::FrmStampa::Formato::Pdf);
}
BENCHMARK(BM_AccontiSetteGiorniSoli)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Private settings and work folder: the document opener is a program that does nothing.
    auto ambiente = tiv::test::prepareTestEnvironment();
    // Saved before the benchmarks start, so that the setting is in place before the first export.
    tiv::sys::UserSettings::save(tiv::sys::UserSettings::Platform, tiv::sys::UserSettings::ProgramsSection,
                                 QStringLiteral("ApriDocumento"), QStringLiteral("true"));
    return tiv::bench::eseguiBenchmark(argc, argv);
}
