#pragma once

// A trigger of the company that refuses every Contatori row of the AAMS code "NO" with "rifiutata", on
// SQLite or on MariaDB, as the connection's driver says.

#include "appobject/applicazione.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace tiv::collector::test {

inline void rifiutaLettura(app::ApplicazioneInterface& app) {
    QSqlDatabase db = app.prConn()->database();
    const bool mariadb = db.driver()->dbmsType() == QSqlDriver::MySqlServer;
    const char* trigger =
        mariadb ? "create trigger rifiuta before insert on Contatori for each row begin "
                  "if new.CodiceAAMS = 'NO' then signal sqlstate '45000' set message_text = 'rifiutata'; "
                  "end if; end"
                : "create trigger rifiuta before insert on Contatori when new.CodiceAAMS = 'NO' "
                  "begin select raise(abort, 'rifiutata'); end";
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QString::fromLatin1(trigger))) << q.lastError().text().toStdString();
}

} // namespace tiv::collector::test
