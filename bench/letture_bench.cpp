// The previous reading of one machine and its two payout percentages, on a company holding 1.5 million
// meter readings (200 AAMS codes over ten years) against one holding 1 000; the batch meter entry's list of
// 200 machines on that history against the bare machine query, and its save of 200 rows against 200 bare
// prepared inserts in one transaction; a terminal's meter readings file of 5 000 readings, each its own
// registration, into 1 000 000 readings against 10 000; on SQLite and on the test MariaDB server (started by
// hand with tests/support/mariadb-test-server.sh start build/mariadb).

#include "appobject/applicazione.h"
#include "collector/import/letture.h"
#include "extensions/meters/frminscontatori.h"
#include "extensions/meters/stato.h"
#include "platform/com/plugin.h"
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/contatori/letture.h"
#include "tools/installation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QLibrary>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// Number of AAMS codes in the history, and also of machines in the list and of rows in a save.
// Changing it alters the readings per code: 1 500 000 rows give 7 500 a code, 1 000 rows give 5.
constexpr int Codici = 200;
constexpr int Giorni = 3650;
const QDate Inizio(2015, 1, 1);

// Pads to eight digits, so codice(7) is AAMS00000007. The history, the machines and the terminal's
// file take their codes from here; that shared spelling is what joins a machine to its readings.
QString codice(int c) {
    return QStringLiteral("AAMS%1").arg(c, 8, 10, QLatin1Char('0'));
}

// One laid company, or the reason it could not be laid: a null `app` means it can't be measured,
// and every benchmark tests that first. `dir` is declared before `object`, so the application
// object is destroyed before its folder is removed.
struct Azienda {
    QTemporaryDir dir;
    std::unique_ptr<QObject> object;
    tiv::app::ApplicazioneInterface* app = nullptr;
    QString errore;
};

// The readings written straight into the company, 1 000 rows a statement, in one transaction.
void riempi(tiv::data::Connection& c, int righe) {
    QSqlQuery q(c.database());
    c.beginTransaction();
    const int perCodice = righe / Codici;
    // Row i belongs to code i % 200 and is that code's reading number i / 200, so the codes take
    // turns and each gets its readings in date order. The inner bound cuts the last statement
    // short: with 1 500 001 rows it carries a single row.
    for (int primo = 0; primo < righe; primo += 1000) {
        QStringList valori;
        for (int i = primo; i < std::min(righe, primo + 1000); ++i) {
            const int n = i / Codici; // the code's n-th reading
            // Spreads a code's readings evenly over the ten years. With 1 000 rows each code has
            // 5, and its reading 3 falls on day 3 * 3650 / 5 = 2190. The max keeps the divisor
            // from being zero when there are fewer rows than codes.
            const QDate giorno = Inizio.addDays(qint64(n) * Giorni / std::max(1, perCodice));
            valori << QStringLiteral("('Contatore', 'Vosko', '%1', '%2 00:00:00', %3, %4, 0)")
                          .arg(codice(i % Codici), giorno.toString(Qt::ISODate))
                          .arg(1000 + n * 10)
                          .arg(900 + n * 9);
        }
        // A failed statement throws before the commit; azienda catches the error, keeps its text
        // and drops the application pointer, so a half-filled company is not measured.
        if (!q.exec(
                QStringLiteral("INSERT INTO Contatori (CodCausale, TipoContatore, CodiceAAMS, DataContatore, "
                               "CnTotIn, CnTotOut, sincronizzato) VALUES ") +
                valori.join(u',')))
            throw tiv::Error(0, q.lastError().text());
    }
    c.commit();
}

// The companies laid so far, by engine and row count. The unique_ptr keeps each address fixed
// while the map grows, which sala relies on when it uses the pointer as a key. main empties the
// map while the QApplication still exists; left to static destruction, the companies would go
// after it.
std::map<std::pair<int, int>, std::unique_ptr<Azienda>>& fatte() {
    static std::map<std::pair<int, int>, std::unique_ptr<Azienda>> aziende;
    return aziende;
}

// A new application object from the built library, without registering it for the user.
QObject* nuovaApplicazione() {
    static QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
    const auto create = reinterpret_cast<tiv::com::CreateFunction>(plugin.resolve(tiv::com::CreateEntry));
    // Null when the library or its entry can't be resolved. Otherwise the caller takes ownership
    // of the new object.
    return create ? create(tiv::app::ProgId) : nullptr;
}

// engine 0: SQLite, 1: MariaDB.
Azienda* azienda(int engine, int righe) {
    // Laid on first request and reused afterwards. The benchmark library may call a function
    // several times to settle its iteration count, and filling 1.5 million rows each time would
    // swamp the run. Callers reach this before their timed loop, so the laying isn't measured.
    auto& a = fatte()[{engine, righe}];
    if (a)
        return a.get();
    // Stored in the map before any step that can fail, so each early return leaves an entry with
    // `errore` set and `app` null. Later calls get that same failure back instead of trying again.
    a = std::make_unique<Azienda>();
    try {
        tiv::tools::CompanyOptions ditta{QStringLiteral("sala"),
                                         QStringLiteral("Sala"),
                                         {},
                                         {},
                                         {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
        if (engine == 1) {
            const auto server = tiv::test::MariaDbServer::find();
            if (!server) {
                a->errore = QStringLiteral("the test MariaDB server is not running");
                return a.get();
            }
            // The row count is part of the name, so the companies of 1 500 000 and 1 500 001 rows
            // keep separate databases on the one server.
            const QString db = QStringLiteral("tiv_bench_letture_%1").arg(righe);
            if (!server->recreateDatabase(db, &a->errore))
                return a.get();
            ditta.connectionString = server->connectionString(db);
        }
        tiv::tools::InstallationOptions options;
        options.folder = a->dir.path();
        options.companies << ditta;
        if (!tiv::tools::makeInstallation(options, &a->errore))
            return a.get();
        a->object.reset(nuovaApplicazione());
        a->app = tiv::app::applicazione(a->object.get());
        if (!a->app) {
            a->errore = QStringLiteral("no application object");
            return a.get();
        }
        // The order matters: the folder is set before connecting, the user before the company is
        // opened, and riempi needs the connection of the open company. The name opened must be the
        // one given to the installation above.
        a->app->setPercorso(a->dir.path() + u'/');
        a->app->Connetti();
        a->app->setUser(QStringLiteral("Administrator"));
        if (!a->app->ApriDitta(QStringLiteral("sala"))) {
            a->errore = QStringLiteral("the company does not open");
            a->app = nullptr;
            return a.get();
        }
        riempi(*a->app->prConn(), righe);
    } catch (const tiv::Error& e) {
        // Also reached when riempi fails with the company already open, hence the reset of `app`:
        // a non-null pointer would let the benchmarks run on an incomplete history.
        a->errore = e.description();
        a->app = nullptr;
    }
    return a.get();
}

void precedenteEPercentuali(benchmark::State& state, int righe) {
    Azienda* a = azienda(int(state.range(0)), righe);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    int c = 0;
    for (auto _ : state) {
        // Moves to another code at each iteration and wraps after 200, so the time isn't that of
        // one code asked over and over.
        const auto precedente = tiv::toolkit::contatori::LetturaPrecedente(*a->app, codice(c++ % Codici));
        if (!precedente) {
            // SkipWithError does not leave the loop by itself; the return does.
            state.SkipWithError("no previous reading");
            return;
        }
        // The new meters lie above all those written by riempi, which reach 75 990 in and 68 391
        // out at 1 500 000 rows (n = 7 499).
        benchmark::DoNotOptimize(tiv::toolkit::contatori::CalcolaPercentuali(
            *tiv::Money::parse(u"200000"), *tiv::Money::parse(u"180000"), precedente));
    }
}

void BM_PrecedenteMilleLetture(benchmark::State& state) {
    precedenteEPercentuali(state, 1000);
}
// Arg(0) and Arg(1) arrive as state.range(0), the engine: one run on SQLite, one on MariaDB.
BENCHMARK(BM_PrecedenteMilleLetture)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PrecedenteUnMilioneEMezzo(benchmark::State& state) {
    precedenteEPercentuali(state, 1500000);
}
BENCHMARK(BM_PrecedenteUnMilioneEMezzo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- the batch meter entry: 200 machines of type 6, one per AAMS code of the history ---------------------

// A company of 1.5 million readings with the 200 machines; engine 0 SQLite, 1 MariaDB. `altra` makes a
// company of its own (the saves grow it).
Azienda* sala(int engine, int altra) {
    // `altra` is added to the row count only to get another key: 0 shares the company of
    // BM_PrecedenteUnMilioneEMezzo, 1 gives a company of 1 500 001 rows that the two save
    // benchmarks share.
    Azienda* a = azienda(engine, 1500000 + altra);
    static std::map<Azienda*, bool> pronte;
    // The machines go in once per company; a second insert would double the list.
    if (a->app && !pronte[a]) {
        QStringList valori;
        for (int c = 0; c < Codici; ++c)
            valori << QStringLiteral("(%1, %1, 'M%1', 'I%1', '%2', 6, %1, 1)").arg(c).arg(codice(c));
        if (!a->app->Execute(
                QStringLiteral("insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, "
                               "CodiceInterno, CodiceAAMS, TipologiaIncasso, OrdineIncasso, attiva) "
                               "values ") +
                valori.join(u',')))
            a->app = nullptr;
        // The statistics of a company in use: the history was written in one go just now.
        if (a->app) {
            // The MySQL dialect wants the tables named, while SQLite's bare analyze covers the
            // whole database.
            tiv::data::Connection& c = *a->app->prConn();
            c.execute(c.dialect() == tiv::data::Dialect::MySql
                          ? QStringLiteral("analyze table Contatori, Apparecchi")
                          : QStringLiteral("analyze"));
        }
        pronte[a] = true;
    }
    return a;
}

// A day in the middle of the history, with about two readings per machine.
const QDate GiornoConLetture = Inizio.addDays(1800);

// `valori` is declared first, so it outlives the form built from it.
struct Finestra {
    tiv::toolkit::ValoriEstensione valori;
    std::unique_ptr<tiv::contatori::FrmInsContatori> form;
};

// Opens the meter entry window without showing it, ready for its "Nuovo" button. The operator is
// put in the library's shared state before the form is made, and the date is set after Form_Load,
// so the caller's day stands whatever loading leaves there.
std::unique_ptr<Finestra> finestra(Azienda* a, const QDate& giorno) {
    auto f = std::make_unique<Finestra>();
    f->valori.libreria = QStringLiteral("TivContatori");
    f->valori.Applicazione = a->object.get();
    tiv::contatori::statoLibreria().operatore = a->app->User();
    f->form = std::make_unique<tiv::contatori::FrmInsContatori>(f->valori);
    f->form->Form_Load();
    f->form->txtData->setDate(giorno);
    return f;
}

void BM_InsContatoriNuovo(benchmark::State& state) {
    Azienda* a = sala(int(state.range(0)), 0);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    const auto f = finestra(a, GiornoConLetture);
    for (auto _ : state) {
        f->form->pulsante(QStringLiteral("Nuovo"));
        // Fewer rows than machines would mean a faster but incomplete list, so the run is
        // rejected. More rows are accepted, as a machine may have several readings that day.
        if (!f->form->lista() || f->form->lista()->RecordCount() < Codici) {
            state.SkipWithError("the list lacks machines");
            return;
        }
    }
}
BENCHMARK(BM_InsContatoriNuovo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same machine query, written in the engines' common SQL, run bare and read row by row.
void BM_QueryApparecchiNuda(benchmark::State& state) {
    Azienda* a = sala(int(state.range(0)), 0);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    // The day is a half-open range, from 2019-12-06 00:00:00 up to but excluding 2019-12-07
    // 00:00:00. It stands in the join condition and not in the where clause, so a machine without
    // readings that day still gives a row.
    const QString sql =
        QStringLiteral(
            "select Apparecchi.*, Letture.CnTotIn as LetturaIn, Letture.CnTotOut as LetturaOut from "
            "Apparecchi left join Contatori Letture on (Letture.CodiceAAMS = Apparecchi.CodiceAAMS "
            "and Letture.DataContatore >= '%1 00:00:00' and Letture.DataContatore < '%2 00:00:00') "
            "where Apparecchi.attiva<>0 and Apparecchi.TipologiaIncasso=6 order by "
            "Apparecchi.OrdineIncasso, Apparecchi.idscheda, Letture.id")
            .arg(GiornoConLetture.toString(Qt::ISODate), GiornoConLetture.addDays(1).toString(Qt::ISODate));
    for (auto _ : state) {
        QSqlQuery q(a->app->prConn()->database());
        if (!q.exec(sql)) {
            state.SkipWithError(qPrintable(q.lastError().text()));
            return;
        }
        int righe = 0;
        while (q.next()) {
            benchmark::DoNotOptimize(q.value(QStringLiteral("NomeScheda")));
            benchmark::DoNotOptimize(q.value(QStringLiteral("LetturaIn")));
            ++righe;
        }
        // Readings 3 699 and 3 700 of each code fall on day 1800 (3699 * 3650 / 7500 = 1800), so
        // the history gives 400 rows. The left join yields at least one row per machine, hence 200
        // as the lower limit.
        if (righe < Codici) {
            state.SkipWithError("the query lacks machines");
            return;
        }
    }
}
BENCHMARK(BM_QueryApparecchiNuda)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The save of a list of the 200 machines (a day without readings) in one transaction.
void BM_InsContatoriSalva(benchmark::State& state) {
    Azienda* a = sala(int(state.range(0)), 1);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    // A day of its own at every run of this function: the rows saved before would be listed too.
    static int corsa = 0;
    // The history ends in December 2024, so days from 2031 on are free of its readings. The
    // counter is shared by both engines and goes on rising between runs.
    const QDate vuoto = QDate(2031, 1, 1).addDays(corsa++);
    const auto f = finestra(a, vuoto);
    f->form->pulsante(QStringLiteral("Nuovo"));
    // -1 stands for no list at all. The count must be exactly 200 here, since extra rows would
    // make the save larger than the 200 inserts it is compared with.
    const qint64 righe = f->form->lista() ? f->form->lista()->RecordCount() : -1;
    if (righe != Codici) {
        state.SkipWithError(
            qPrintable(QStringLiteral("a list of %1 rows, not of the 200 machines").arg(righe)));
        return;
    }
    for (auto _ : state)
        tiv::contatori::SalvaLista(*a->app, f->form->lista().get(), vuoto, QStringLiteral("L7"));
}
BENCHMARK(BM_InsContatoriSalva)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 200 bare prepared inserts of the same columns in one transaction.
void BM_InsertNudi(benchmark::State& state) {
    Azienda* a = sala(int(state.range(0)), 1);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    tiv::data::Connection& c = *a->app->prConn();
    for (auto _ : state) {
        // The transaction and the prepare are repeated at each iteration, so both are part of the
        // measured time, spread over 200 executions.
        c.beginTransaction();
        QSqlQuery q(c.database());
        q.prepare(
            QStringLiteral("insert into Contatori (CodCausale, TipoContatore, CodiceAAMS, DataContatore, "
                           "CnTotIn, CnTotOut, CodLocale, LinkApparecchio, LinkScheda, idOperatore, iddata) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Machine m has idscheda m and the code codice(m), as sala wrote them. These rows bear
        // 2031-01-01, the day of the first BM_InsContatoriSalva run in the same company, so that
        // benchmark has to come first, as it does in order of definition.
        for (int m = 0; m < Codici; ++m) {
            const QVariant valori[] = {QStringLiteral("Contatore"),
                                       QStringLiteral("Ludora"),
                                       codice(m),
                                       QStringLiteral("2031-01-01 00:00:00"),
                                       0,
                                       0,
                                       QStringLiteral("L7"),
                                       m,
                                       m,
                                       QStringLiteral("Administrator"),
                                       QStringLiteral("2031-01-01 10:00:00")};
            // The bound must equal both the placeholders in the statement and the entries of
            // `valori`, which follow its column order.
            for (int i = 0; i < 11; ++i)
                q.bindValue(i, valori[i]);
            if (!q.exec()) {
                // The connection belongs to a company that later runs reuse, so the transaction
                // must not stay open.
                c.rollback();
                state.SkipWithError(qPrintable(q.lastError().text()));
                return;
            }
        }
        c.commit();
    }
}
BENCHMARK(BM_InsertNudi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// --- the terminal's meter readings file: 5 000 readings, each its own registration ----------------------

void fileLetture(benchmark::State& state, int righe) {
    Azienda* a = azienda(int(state.range(0)), righe);
    if (!a->app) {
        state.SkipWithError(qPrintable(a->errore));
        return;
    }
    QByteArray file;
    for (int i = 0; i < 5000; ++i) {
        // Code 0 gets 100000 at i = 0 and 100200 at i = 200: the 5 000 readings give each code 25,
        // with rising meters.
        const QByteArray lettura = QStringLiteral("113~0~0~%1~0~%2~%3")
                                       .arg(codice(i % Codici))
                                       .arg(100000 + i)
                                       .arg(90000 + i)
                                       .toLatin1();
        // A record is 100 bytes: 10 of date and 8 of time with nothing between them, the reading
        // padded with blanks to 80, then CR and LF.
        file += "05/03/2024"
                "10:15:30" +
                lettura.leftJustified(80, ' ') + "\r\n";
    }
    int rifiutate = 0;
    for (auto _ : state) {
        const int lette = tiv::collector::importaLetture(
            *a->app, file, [&rifiutate](const tiv::Error&, int) { ++rifiutate; });
        // One refused reading is enough to fail the run: a shorter import would look faster than
        // it is.
        if (lette != 5000 || rifiutate) {
            state.SkipWithError("readings not imported");
            return;
        }
    }
}

void BM_FileLettureDiecimila(benchmark::State& state) {
    fileLetture(state, 10000);
}
// The count is fixed because the imports go into the company that azienda keeps. At 5 000 readings
// an iteration, a freely chosen count could soon swell the 10 000 rows and blur the comparison
// with a million.
BENCHMARK(BM_FileLettureDiecimila)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FileLettureUnMilione(benchmark::State& state) {
    fileLetture(state, 1000000);
}
BENCHMARK(BM_FileLettureUnMilione)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform when constructed; offscreen lets the
    // forms work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir log;
    tiv::ui::UnattendedMessages messaggi(log.filePath(QStringLiteral("boxes.log")));
    tiv::ui::setMessageBackend(&messaggi);
    // Takes the library's own flags out of the arguments before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fatte().clear();
    return 0;
}
