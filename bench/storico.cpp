/*
 * Builds throwaway companies on disk for benchmarks, fills them through plain SQL and hands back
 * an application object logged into each. ditta makes the installation, has riempi write the
 * history straight into the SQLite file, then loads the application plugin and opens the company
 * through it. Direct writes go through conDitta, which removes its connection before returning, so
 * this code no longer holds the file when the application opens it. Companies gather in one static
 * list until liberaDitte empties it, which eseguiBenchmark does while QApplication still exists.
 */
#include "bench/storico.h"

#include "platform/com/plugin.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"
#include "tools/installation.h"

#include <QApplication>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace tiv::bench {

namespace {

bool esegui(QSqlQuery& q, const QString& statement) {
    if (q.exec(statement))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(q.lastError().text()));
    return false;
}

bool conDitta(const QString& file, const std::function<bool(QSqlDatabase&, QSqlQuery&)>& lavoro) {
    // One fixed connection name serves every call, so `lavoro` must not call conDitta again:
    // adding a connection under a name in use replaces the first.
    const QString nome = QStringLiteral("bench-ditta");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            ok = esegui(q, QStringLiteral("pragma journal_mode=off")) && db.transaction() && lavoro(db, q) &&
                 db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return ok;
}

// Fast bulk inserts in one transaction, straight on the company file.
bool riempi(const QString& file, const Storico& storico) {
    return conDitta(
               file,
               [&](QSqlDatabase& db, QSqlQuery& q) {
                   bool ok = esegui(
                       q, QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('1', 1)"));
                   for (int m = 1; m <= Macchine && ok; ++m)
                       ok = esegui(
                           q, QStringLiteral("insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, "
                                             "NomeMobile, CodiceInterno, CodiceAAMS, TipologiaIncasso, "
                                             "OrdineIncasso, Categoria, attiva) values (%1, %2, 'Slot %1', "
                                             "'Mobile', 'M%1', 'AAMS%1', 6, %1, 'AWP', 1)")
                                  .arg(m)
                                  .arg(5000 + m));
                   // Prepared once and executed many times. Values are bound by position, so the
                   // addBindValue calls below must keep the order of the question marks.
                   QSqlQuery testa(db), riga(db), linea(db);
                   testa.prepare(
                       QStringLiteral("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, "
                                      "Chiuso, Import, Pos) values (?, ?, ?, '1', ?, ?, 10)"));
                   riga.prepare(QStringLiteral(
                       "insert into NoteIncassi (IdTesta, CodArticolo, LinkScheda, CodLocale, "
                       "DataIncasso, Acconti, LivelloH1) values (?, 'newslot', ?, '1', ?, 10, 5)"));
                   linea.prepare(QStringLiteral(
                       "insert into NoteRighe (IdTesta, Riga, Data, Descrizione, Dare, Avere, "
                       "CodConto, CodLocale) values (?, ?, ?, 'Riga', 1, 0, '01.01.01', '1')"));
                   // Header ids run on without gaps: day g and code c get g * causali.size() + c +
                   // 1. With the three fixed codes alone, the INC header of the second day (g 1, c
                   // 2) has id 6.
                   qint64 id = 0;
                   // The loops below tell the codes apart by index, so these three must stay first
                   // and in this order; further codes start at index 3.
                   QStringList causali{QStringLiteral("ACC"), QStringLiteral("HOP"), QStringLiteral("INC")};
                   causali << storico.altreCausali;
                   for (int g = 0; g < storico.giorni && ok; ++g) {
                       const QString giorno = sys::isoText(Inizio.addDays(g));
                       for (int c = 0; c < causali.size() && ok; ++c) {
                           testa.addBindValue(++id);
                           testa.addBindValue(causali[c]);
                           testa.addBindValue(giorno);
                           testa.addBindValue(causali[c] == QLatin1String("CAV") ? 0 : 1);
                           testa.addBindValue(g + 1);
                           ok = testa.exec();
                           const int macchine = c < 3 ? Macchine : 0;
                           for (int m = 1; m <= macchine && ok; ++m) {
                               riga.addBindValue(id);
                               riga.addBindValue(m);
                               riga.addBindValue(giorno);
                               ok = riga.exec();
                           }
                           // Two lines for ACC and for each further code, none for HOP, 6 * 60 =
                           // 360 for INC. A day without further codes thus gets 3 headers, 180
                           // machine rows and 362 lines.
                           const int linee = c == 0 || c >= 3 ? 2 : c == 2 ? 6 * Macchine : 0;
                           for (int l = 1; l <= linee && ok; ++l) {
                               linea.addBindValue(id);
                               linea.addBindValue(l);
                               linea.addBindValue(giorno);
                               ok = linea.exec();
                           }
                       }
                   }
                   return ok;
               }) &&
           conDitta(file, [](QSqlDatabase&, QSqlQuery& q) { return esegui(q, QStringLiteral("analyze")); });
}

// Holding the companies by unique_ptr keeps the pointers given out by ditta valid when the vector
// grows.
std::vector<std::unique_ptr<Ditta>>& ditte() {
    static std::vector<std::unique_ptr<Ditta>> tutte;
    return tutte;
}

} // namespace

// Members are destroyed in reverse order, so each application object goes before the folder it
// works in. Pointers obtained from ditta are dangling afterwards.
void liberaDitte() {
    ditte().clear();
}

bool esegui(const QString& file, const QStringList& statements) {
    return conDitta(file, [&](QSqlDatabase&, QSqlQuery& q) {
        for (const QString& s : statements)
            if (!esegui(q, s))
                return false;
        return true;
    });
}

// The result is never null: callers must test its `app`, which stays or becomes nullptr on the
// failures handled here. A failed company also stays in the list until liberaDitte.
Ditta* ditta(const Storico& storico) {
    auto* d = ditte().emplace_back(std::make_unique<Ditta>()).get();
    tools::InstallationOptions options;
    options.folder = d->dir.path();
    options.companies << tools::CompanyOptions{QStringLiteral("sala"),
                                               QStringLiteral("Sala"),
                                               {},
                                               {},
                                               {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
    QString error;
    if (!tools::makeInstallation(options, &error) ||
        !riempi(d->dir.filePath(QStringLiteral("database/sala.mdb")), storico)) {
        std::fprintf(stderr, "company: %s\n", qPrintable(error));
        return d;
    }
    // Static, so further companies reuse the same library object; resolve loads the library when
    // it is not loaded yet.
    static QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
    const auto create = reinterpret_cast<com::CreateFunction>(plugin.resolve(com::CreateEntry));
    if (!create)
        return d;
    d->object.reset(create(app::ProgId));
    d->app = app::applicazione(d->object.get());
    d->app->setPercorso(d->dir.path() + u'/');
    d->app->Connetti();
    d->app->setUser(QStringLiteral("Administrator"));
    if (!d->app->ApriDitta(QStringLiteral("sala")))
        d->app = nullptr;
    return d;
}

// The platform is set before QApplication is built, because that is when Qt chooses it. The
// message backend is a local object, so it is unregistered before it goes out of scope, but only
// after the companies are released, so that a message shown while they close is still answered.
int eseguiBenchmark(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir log;
    ui::UnattendedMessages messaggi(log.filePath(QStringLiteral("boxes.log")));
    ui::setMessageBackend(&messaggi);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    liberaDitte();
    ui::setMessageBackend(nullptr);
    return 0;
}

} // namespace tiv::bench
