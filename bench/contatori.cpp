/*
 * Makes repeatable counter readings and stores them in a local database file that the benchmarks
 * share. contatoriFile creates the file and its table, prepares one insert and runs it for each
 * generated reading inside a single transaction. The table, insert and bind helpers can also be
 * used alone on another table, but the insert text and the binding must keep the same column
 * order. Database errors are thrown as Error, and contatoriFile turns them into a null connection
 * with a message.
 */
#include "bench/contatori.h"

#include "platform/sys/error.h"

#include <QSqlError>

namespace tiv::bench {

// The values depend on i alone, so every run gets the same rows. Code and machine number both
// follow i % 500 and stay paired: i = 500 gives AAMS00000000 and machine 1 again, with totIn 1125,
// totOut 1050, LOC20, AZZERA and SALA.
Reading reading(int i) {
    Reading r;
    r.codiceAAMS = QStringLiteral("AAMS%1").arg(i % 500, 8, 10, QLatin1Char('0'));
    r.data = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(qint64(i) * 37);
    r.totIn = 1000.0 + (i % 9973) * 0.25;
    r.totOut = 800.0 + (i % 7919) * 0.5;
    r.apparecchio = i % 500 + 1;
    r.codLocale = QStringLiteral("LOC%1").arg(i % 40);
    r.codCausale = i % 3 == 0 ? QStringLiteral("LETTURA") : QStringLiteral("AZZERA");
    r.tipoContatore = i % 2 == 0 ? QStringLiteral("SALA") : QStringLiteral("APPARECCHIO");
    return r;
}

// The name is pasted into the SQL as it stands, so it must be a plain identifier. Any existing
// table of that name is lost with its rows.
void createTable(QSqlDatabase db, const QString& name) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name)) ||
        !q.exec(
            QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "CodiceAAMS VARCHAR(50) COLLATE NOCASE, Data DATETIME, CnTotIn CURRENCY, "
                           "CnTotOut CURRENCY, idApparecchio INTEGER, CodLocale VARCHAR(20) COLLATE NOCASE, "
                           "CodCausale VARCHAR(20), TipoContatore VARCHAR(20))")
                .arg(name)))
        throw Error(err::Database, q.lastError().text());
}

QString insertText(const QString& table) {
    // The id is left out so that the database numbers the rows itself.
    return QStringLiteral("INSERT INTO %1 (CodiceAAMS, Data, CnTotIn, CnTotOut, idApparecchio, CodLocale, "
                          "CodCausale, TipoContatore) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .arg(table);
}

// Binding is by position: the order here must follow the column list of insertText.
void bindReading(QSqlQuery& insert, const Reading& r) {
    insert.addBindValue(r.codiceAAMS);
    insert.addBindValue(r.data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    insert.addBindValue(r.totIn);
    insert.addBindValue(r.totOut);
    insert.addBindValue(r.apparecchio);
    insert.addBindValue(r.codLocale);
    insert.addBindValue(r.codCausale);
    insert.addBindValue(r.tipoContatore);
}

ContatoriFile* contatoriFile(int rows) {
    // Only the first call's row count matters; later calls return the same file whatever they
    // pass.
    static ContatoriFile* made = [rows] {
        auto* f = new ContatoriFile;
        try {
            f->connection = std::make_unique<data::Connection>(
                QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                    f->dir.filePath(QStringLiteral("contatori.mdb")),
                data::MissingFile::Create);
            data::Connection& c = *f->connection;
            c.open();
            createTable(c.database(), QStringLiteral("Contatori"));
            c.beginTransaction();
            QSqlQuery insert(c.database());
            // The table must already exist here, because SQLite checks its name when preparing.
            if (!insert.prepare(insertText(QStringLiteral("Contatori"))))
                throw Error(err::Database, insert.lastError().text());
            for (int i = 0; i < rows; ++i) {
                bindReading(insert, reading(i));
                if (!insert.exec())
                    throw Error(err::Database, insert.lastError().text());
            }
            c.commit();
        } catch (const Error& e) {
            // The message is kept and the connection dropped, so callers test the pointer for
            // null.
            f->error = e.description();
            f->connection.reset();
        }
        return f;
    }();
    return made;
}

} // namespace tiv::bench
