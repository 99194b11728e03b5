/*
 * Reads one setting from the SQLite menu database through a short-lived read-only connection, and
 * gives an empty text when a step fails.
 */
#include "updater/core/server.h"

#include "platform/sys/paths.h"
#include "schema/impostazioni.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace tiv::updara {

QString serverAggiornamenti(const QString& installazione) {
    const QString menu = sys::resolvePath(installazione, QStringLiteral("parametri/menu.mdb"));
    if (!QFileInfo(menu).isFile())
        return {};
    // A new name per call keeps addDatabase from replacing a connection registered under the same
    // name.
    const QString nome =
        QStringLiteral("updara-server-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString valore;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(menu);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT Valore FROM impostazioni WHERE Sezione = ? AND Chiave = ?"));
            q.addBindValue(QString::fromLatin1(schema::impostazioni::SezioneUpdara));
            q.addBindValue(QString::fromLatin1(schema::impostazioni::ChiaveServer));
            if (q.exec() && q.next())
                valore = q.value(0).toString().trimmed();
        }
    }
    // Both `db` and `q` have left their scope by now; Qt requires this before a connection is
    // removed.
    QSqlDatabase::removeDatabase(nome);
    return valore;
}

} // namespace tiv::updara
