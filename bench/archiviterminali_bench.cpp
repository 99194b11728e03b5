// The archive files for the terminals, writer by writer and as the whole export, on a company of 2 000 venues
// and 15 000 machines (12 000 active, 500 of them change machines, every machine placed) whose collection
// history holds 600 000 NoteIncassi rows, against the same company holding 60 000: the rows of each machine
// spread over its collections, the last collection's rows on the machine's last date, one advance and one
// refill open on every tenth machine.

#include "bench/installazione.h"
#include "bench/widgetbenchmain.h"
#include "collector/archives/archivi.h"
#include "collector/archives/scrittori.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>

namespace {

using namespace tiv::collector;

// Times each terminal archive writer, and then all the export steps together, on two companies
// that differ in the length of their collection history. riempi writes the tables of one company,
// installazione lays it out and opens it, and storia keeps both for the whole process. misura
// picks a company from the benchmark argument and hands a new Esportazione to the writer in each
// iteration. The row counts are fixed by these constants, and the venue codes must be formatted
// alike in every table, since they are what links the rows.
constexpr int Locali = 2000;
constexpr int Apparecchi = 15000;
constexpr int Attivi = 12000;
constexpr int Cambiamonete = 500;
const QDate Ultimo(2026, 12, 1);

// Discards all progress reports, so that displaying them adds nothing to the measured time.
class Muto : public Avanzamento {
public:
    void LabStato(const QString&) override {}
    void Stato(const QString&) override {}
    void Bar1(int) override {}
    void Bar2(int, int) override {}
};

QString giorno(const QDate& d) {
    // The zeros and colons are not date format letters, so they are copied as they stand and every
    // date gets midnight as its time.
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// On failure prints the statement that failed, so a broken fill can be traced to its table; the
// callers stop through ok.
bool esegui(QSqlQuery& q) {
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(q.lastQuery()));
    return false;
}

// Fills the company database in one transaction and returns true only after the commit. ok is
// tested by every loop, so the first failure skips the remaining inserts and the commit.
bool riempi(const QString& file, int righeIncassi) {
    const QString nome = QStringLiteral("bench-archivi");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        if (db.open()) {
            db.transaction();
            QSqlQuery q(db);
            // The DefaultIncassi row is read again by misura, which passes that table to each
            // export.
            ok = q.exec(QStringLiteral(
                     "insert into DefaultIncassi (ValorePerc, tipoincasso) values (50, 'Utile')")) &&
                 q.exec(
                     QStringLiteral("insert into AnagraficaTasse (PercentualePREU, PercentualeAAMS, attiva) "
                                    "values (12.7, 0.6, 1)"));
            q.prepare(QStringLiteral("insert into AnagraficaLocali (id, CodLocale, Insegna, Soprannome, "
                                     "Citta, Indirizzo, NumCivico, Cap, "
                                     "Provincia, Sospeso, tipologiaIncasso, IncassoTasse, GestioneDenaro, "
                                     "Descr) values (?, ?, ?, ?, ?, "
                                     "'Via Roma', '1', '00100', 'RM', ?, 0, -1, 0, ?)"));
            for (int i = 1; i <= Locali && ok; ++i) {
                q.addBindValue(i);
                // Four digits with leading zeros, L0001 to L2000; the later inserts build the same
                // text to refer to a venue.
                q.addBindValue(QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("Bar %1").arg(i));
                q.addBindValue(QStringLiteral("B%1").arg(i));
                q.addBindValue(QStringLiteral("Citta %1").arg(i % 300));
                // Every fiftieth venue gets -1, which makes 40 of the 2000.
                q.addBindValue(i % 50 == 0 ? -1 : 0);
                q.addBindValue(i % 3 == 0 ? QStringLiteral("Nota del locale %1").arg(i) : QString());
                ok = esegui(q);
            }
            q.prepare(QStringLiteral(
                "insert into LocaliConcessionari (CodiceLocale, CodiceConcessionario, Tipo, Valore) "
                "values (?, 'C1', 'Percentuale', '12.5')"));
            for (int i = 1; i <= Locali && ok; ++i) {
                q.addBindValue(QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')));
                ok = esegui(q);
            }
            q.prepare(QStringLiteral(
                "insert into LocaliPercentuali (CodiceLocale, Categoria, Tipo, PercentualeLoc) "
                "values (?, ?, ?, 40)"));
            for (int i = 1; i <= Locali && ok; ++i)
                for (const char* categoria : {"AWP", "Videopoker"}) {
                    q.addBindValue(QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')));
                    q.addBindValue(QString::fromLatin1(categoria));
                    q.addBindValue(QStringLiteral("Introdotto netto"));
                    // The inner loop does not test ok itself, so the check here keeps the second
                    // category from running after the first has failed.
                    ok = ok && esegui(q);
                }
            q.prepare(QStringLiteral("insert into Apparecchi (id, idscheda, NomeScheda, CodiceInterno, "
                                     "CodiceAAMS, TipologiaIncasso, "
                                     "OrdineIncasso, Categoria, UltimoIncasso, CnTotIn, CnTotOut, "
                                     "MoltiplicatoreIN, MoltiplicatoreOUT, "
                                     "AttualeH1, AttualeH2, CodLocale, CodConcessionario, attiva) values (?, "
                                     "?, ?, ?, ?, ?, ?, ?, ?, "
                                     "1500, 1200, 1, 1, 100, 50, ?, 'C1', ?)"));
            for (int m = 1; m <= Apparecchi && ok; ++m) {
                // The first 500 machines are type 2. Beyond them, multiples of 3 are type 0 and
                // the others type 6: machine 501 gets 0 and machine 502 gets 6.
                const int tipo = m <= Cambiamonete ? 2 : m % 3 == 0 ? 0 : 6;
                q.addBindValue(m);
                q.addBindValue(m);
                q.addBindValue(QStringLiteral("Gioco %1").arg(m));
                q.addBindValue(QStringLiteral("M%1").arg(m));
                // Change machines carry no code here; the others get one padded to eight digits,
                // such as GA00000502.
                q.addBindValue(tipo == 2 ? QString()
                                         : QStringLiteral("GA%1").arg(m, 8, 10, QLatin1Char('0')));
                q.addBindValue(tipo);
                q.addBindValue(m % 20);
                q.addBindValue(tipo == 2 ? QStringLiteral("CAMB")
                               : m % 2   ? QStringLiteral("AWP")
                                         : QStringLiteral("Videopoker"));
                q.addBindValue(giorno(Ultimo));
                // Deals the machines round the venues: machine 1 goes to L0002, machine 1999 to
                // L2000 and machine 2000 to L0001. With 15 000 machines each venue receives seven
                // or eight.
                q.addBindValue(QStringLiteral("L%1").arg(m % Locali + 1, 4, 10, QLatin1Char('0')));
                // Machines 1 to 12 000 are active, so all the change machines are among them.
                q.addBindValue(m <= Attivi ? 1 : 0);
                ok = esegui(q);
            }
            // The headers: one collection header per venue and day, an advance and a refill header.
            ok =
                ok &&
                q.exec(QStringLiteral("insert into NoteTeste (id, CodCausale, DataRegistrazione) values "
                                      "(1, 'INC', '2026-12-01 00:00:00'), (2, 'ACC', '2026-12-02 00:00:00'), "
                                      "(3, 'REF', '2026-12-02 00:00:00')"));
            // Each machine's collections, one a week back from its last date; advances and refills closed but
            // for every tenth machine's last pair.
            const int perApparecchio = righeIncassi / Apparecchi;
            // The division gives each machine 40 rows in the large history and 4 in the small one.
            // It drops any remainder, so another total should be a multiple of 15 000 to be met
            // exactly.
            q.prepare(QStringLiteral(
                "insert into NoteIncassi (IdTesta, LinkScheda, CodLocale, DataIncasso, Cassetto, Acconti, "
                "RefillLocale, RefillGestore, LivelloH1, LivelloH2, TipoH1, TipoH2, Chiuso) values (?, ?, ?, "
                "?, ?, "
                "?, ?, ?, 100, 50, 1, 2, ?)"));
            for (int m = 1; m <= Apparecchi && ok; ++m)
                for (int r = 0; r < perApparecchio && ok; ++r) {
                    // Rows come in threes: a collection, an advance and a refill, under headers 1,
                    // 2 and 3 in turn.
                    const int testa = r % 3 == 0 ? 1 : r % 3 == 1 ? 2 : 3;
                    // For every tenth machine, rows 1 and 2 stay open. That is 3000 open rows in
                    // both histories, so the two sizes differ in closed rows alone.
                    const bool aperta = m % 10 == 0 && r < 3 && testa != 1;
                    q.addBindValue(testa);
                    q.addBindValue(m);
                    q.addBindValue(QStringLiteral("L%1").arg(m % Locali + 1, 4, 10, QLatin1Char('0')));
                    // Each group of three lies a week before the previous one: rows 0 to 2 fall on
                    // 2026-12-01, rows 3 to 5 on 2026-11-24, and row 39 thirteen weeks back on
                    // 2026-09-01. In the small history the fourth row stands alone, one week back.
                    q.addBindValue(giorno(Ultimo.addDays(-7 * (r / 3))));
                    q.addBindValue(250);
                    // The advance amount is set under header 2 and the two refill amounts under
                    // header 3; elsewhere they are zero, while every row carries 250 in Cassetto.
                    q.addBindValue(testa == 2 ? 30 : 0);
                    q.addBindValue(testa == 3 ? 10 : 0);
                    q.addBindValue(testa == 3 ? 5 : 0);
                    q.addBindValue(aperta ? 0 : -1);
                    ok = esegui(q);
                }
            q.prepare(QStringLiteral("insert into LudoraOperatori (Operatore, pwdOperatore) values (?, ?)"));
            for (int i = 1; i <= 50 && ok; ++i) {
                q.addBindValue(QStringLiteral("Esattore %1").arg(i));
                q.addBindValue(QStringLiteral("T%1").arg(i * 7919));
                ok = esegui(q);
            }
            ok = ok && db.commit();
            db.close();
        }
    }
    // db and q went out of scope with the block above, as Qt requires before a connection name is
    // removed.
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

tiv::bench::Installazione* installazione(int righeIncassi) {
    tiv::tools::InstallationOptions options;
    options.companies << tiv::tools::CompanyOptions{
        QStringLiteral("base"), QStringLiteral("Sala"), {}, {}, {}};
    tiv::bench::Installazione* i =
        tiv::bench::installazione(options, [righeIncassi](const QString& cartella) {
            // Creates the folder that misura exports into, with its parents, and fills the
            // database only if that worked. The file is opened by the SQLite driver whatever its
            // extension.
            return QDir().mkpath(cartella + QStringLiteral("/vosko/Vosko")) &&
                   riempi(cartella + QStringLiteral("/database/base.mdb"), righeIncassi);
        });
    // The user is set before the company is opened, and "base" must be the name given in the
    // company options above. Without an application object the installation is still returned, and
    // callers have to test app.
    if (i->app) {
        i->app->setUser(QStringLiteral("Terminali"));
        i->app->ApriDitta(QStringLiteral("base"));
    }
    return i;
}

tiv::bench::Installazione* storia(int righe) {
    // Both companies are built on the first call, whichever size is asked for, and are kept until
    // the process ends. Any argument other than 600000 selects the small one.
    static tiv::bench::Installazione* grande = installazione(600000);
    static tiv::bench::Installazione* piccola = installazione(60000);
    return righe == 600000 ? grande : piccola;
}

// Runs `passo` on the company with `righe` collection rows, each iteration on a fresh export.
void misura(benchmark::State& state, const std::function<void(Esportazione&)>& passo) {
    // The argument comes from the Arg values in TIV_ARCHIVIO, which have to agree with the sizes
    // that storia knows.
    tiv::bench::Installazione* inst = storia(static_cast<int>(state.range(0)));
    if (!inst->app) {
        state.SkipWithError("no installation");
        return;
    }
    Muto muto;
    for (auto _ : state) {
        // Building the export and opening DefaultIncassi fall inside the timed loop, so every
        // writer's figure includes that same small cost.
        Esportazione e{inst->dir.filePath(QStringLiteral("vosko/Vosko")) + u'/', inst->app,
                       inst->app->OpenRecordSet(QStringLiteral("select * from DefaultIncassi")), muto};
        passo(e);
        // A writer that leaves a warning ends the run with the text of the first one, so a partial
        // export does not pass as a result.
        if (!e.avvisi.isEmpty()) {
            state.SkipWithError(qPrintable(e.avvisi.first().description()));
            return;
        }
    }
}

// At namespace scope, so that the lambdas in TIV_ARCHIVIO can use it without a capture.
const OpzioniEsporta Predefinite;

// Defines and registers one benchmark on both histories, with three iterations each. chiamata is
// pasted into a lambda whose parameter is e, so it must use that name, and a comma outside
// parentheses would split it into a further macro argument.
#define TIV_ARCHIVIO(nome, chiamata)                                                                         \
    void BM_##nome(benchmark::State& state) {                                                                \
        misura(state, [](Esportazione& e) { chiamata; });                                                    \
    }                                                                                                        \
    BENCHMARK(BM_##nome)->Arg(60000)->Arg(600000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first argument is only joined to BM_, so it may repeat an existing name such as Locali or
// Esportazione. The last entry passes a whole loop as its call and runs every step of passiArchivi
// on one export.
TIV_ARCHIVIO(Locali, scriviLocali(e, Predefinite))
TIV_ARCHIVIO(LocNome, scriviLocNome(e, Predefinite))
TIV_ARCHIVIO(Giochi, scriviGiochi(e))
TIV_ARCHIVIO(LocDati, scriviLocDati(e))
TIV_ARCHIVIO(Codici, scriviCodici(e))
TIV_ARCHIVIO(AltriGiochi, scriviAltriGiochi(e))
TIV_ARCHIVIO(NoteLoc, scriviNoteLoc(e))
TIV_ARCHIVIO(PosGioco, scriviPosGioco(e, Predefinite))
TIV_ARCHIVIO(Tasse, scriviTasse(e))
TIV_ARCHIVIO(Operatori, scriviOperatori(e))
TIV_ARCHIVIO(Esportazione, for (const PassoArchivi& p : passiArchivi()) p(e))

} // namespace

int main(int argc, char** argv) {
    // The callback asks storia for both companies and prints one message if either has no
    // application object; misura makes the same test and skips its benchmark.
    return runWidgetBenchmarks(argc, argv, [] {
        if (!storia(600000)->app || !storia(60000)->app)
            std::fprintf(stderr, "the installations could not be laid\n");
    });
}
