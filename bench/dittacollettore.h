#pragma once

// The company of the terminal import's benchmarks: laid on SQLite or on the test MariaDB, opened, the
// collector's user set, and filled with rows written straight into it.

#include "bench/installazione.h"
#include "collector/postings/registrazioni.h"
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "tests/support/mariadbserver.h"
#include "tools/installation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>

namespace tiv::bench {

inline void esegui(QSqlQuery& q, const QString& statement) {
    if (!q.exec(statement))
        throw Error(0, q.lastError().text() + QStringLiteral(": ") + statement.left(200));
}

// Rows written straight into the company, 1 000 a statement: `testa` the insert up to "values ", `valori(i)`
// the bracketed values of row i.
inline void inserisci(QSqlQuery& q, const QString& testa, int quante,
                      const std::function<QString(int)>& valori) {
    for (int primo = 0; primo < quante; primo += 1000) {
        QStringList righe;
        for (int i = primo; i < std::min(quante, primo + 1000); ++i)
            righe << valori(i);
        esegui(q, testa + righe.join(u','));
    }
}

struct DittaCollettore {
    std::unique_ptr<Installazione> inst;
    app::ApplicazioneInterface* app = nullptr; // nullptr when something failed, `errore` saying what
    QString errore;
};

// Company "sala" on SQLite (engine 0) or in the database `database` of the test MariaDB (engine 1),
// recreated; opened with the collector's user, then `riempi` writes its rows.
inline void apriDittaCollettore(DittaCollettore& d, int engine, const QString& database,
                                const std::function<void(data::Connection&)>& riempi) {
    try {
        tools::CompanyOptions ditta{QStringLiteral("sala"),
                                    QStringLiteral("Sala"),
                                    {},
                                    {},
                                    {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
        if (engine == 1) {
            const auto server = test::MariaDbServer::find();
            if (!server) {
                d.errore = QStringLiteral("the test MariaDB server is not running");
                return;
            }
            if (!server->recreateDatabase(database, &d.errore))
                return;
            ditta.connectionString = server->connectionString(database);
        }
        tools::InstallationOptions options;
        options.companies << ditta;
        d.inst.reset(installazione(options, [](const QString&) { return true; }));
        app::ApplicazioneInterface* app = d.inst->app;
        if (!app) {
            d.errore = QStringLiteral("no application object");
            return;
        }
        app->setUser(QStringLiteral("Administrator"));
        if (!app->ApriDitta(QStringLiteral("sala"))) {
            d.errore = QStringLiteral("the company does not open");
            return;
        }
        app->setUser(collector::UtenteCollettore);
        riempi(*app->prConn());
        d.app = app;
    } catch (const Error& e) {
        d.errore = e.description();
        d.app = nullptr;
    }
}

} // namespace tiv::bench
