#pragma once

#include "platform/data/dialect.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace tiv::schema {

// The databases of an installation.
enum class DatabaseKind {
    Menu,            // parametri/menu.mdb
    Preferences,     // parametri/Preferenze.mdb
    Main,            // parametri/Tivorex.mdb
    Personalisation, // pers/Personalizzazioni.mdb (optional)
    Company,         // database/<company>.mdb, or a server database
    // stampe/ApertureChiusure.mdb: the template database of the openings and closings report
    StampaApertureChiusure,
    // stampe/StampaUltimi7Giorni.mdb and stampe/StampaPosVer.mdb: the template databases of the hall prints
    StampaUltimi7Giorni,
    StampaPosVer,
    // parametri/Ludora.mdb, the structure updater's model: every company table, and the tables of this kind
    Model,
    // The head office's database as the synchronisation reads and writes it: made for the tests and the demo
    // only, no installation has one.
    Sede,
};

// The column kinds of the system's databases, named as Access names them.
enum class ColumnKind {
    Counter,  // auto-number key, 64-bit
    Text,     // text of at most `size` characters
    Memo,     // long text
    Integer,  // whole number, 32-bit
    Long,     // whole number, 64-bit (ids that point at counters)
    YesNo,    // boolean as an integer: 0 false, non-zero true
    Currency, // fixed point, four decimals
    Double,   // binary floating point
    Date,     // date and time
};

struct Column {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int size = 0; // characters, for Text only
    bool nullable = true;
    QString defaultValue; // an SQL literal, empty for none
};

struct Index {
    QString name; // unique within its table; the created index is named <table>_<name>
    QStringList columns;
    bool unique = false;
};

// A row a table holds from its creation: column names and the SQL literals they hold.
using Row = QList<QPair<QString, QString>>;

struct Table {
    QString name;
    DatabaseKind database = DatabaseKind::Company;
    QList<Column> columns;
    QList<Index> indexes;
    // Laid when the table is created, and only then.
    QList<Row> rows = {};

    // The column of that name, compared without case; nullptr when the table has none.
    const Column* column(const QString& name) const;
    // The counter column, nullptr when the table has none.
    const Column* counter() const;
};

// Every table of every database, in creation order.
const QList<Table>& tables();
// The tables of one kind (the model's own tables alone for Model).
QList<const Table*> tablesOf(DatabaseKind kind);
// The tables that a database of that kind holds, in creation order: for Model the company tables, then
// the model's own.
QList<const Table*> tablesIn(DatabaseKind kind);
// A table of one database by name, compared without case; nullptr when there is none.
const Table* findTable(DatabaseKind kind, const QString& name);

// A name written so that the dialect takes it as an identifier whatever it is ("In", "Database", ...).
QString quoteName(const QString& name, data::Dialect dialect);
// The declared type of a column, without nullability or default ("VARCHAR(50) COLLATE NOCASE").
QString columnType(const Column& column, data::Dialect dialect);
// What a CREATE TABLE of the dialect ends with (MariaDB's engine and character set), empty where nothing.
QString tableOptions(data::Dialect dialect);
// The statements that create a table and its indexes and lay its rows, in order.
QStringList ddl(const Table& table, data::Dialect dialect);

// The dialect of an open Qt connection (QSQLITE, QMARIADB/QMYSQL, QODBC taken as SQL Server).
data::Dialect dialectOf(const QSqlDatabase& db);

// Creates every table of `kind` that the open database does not hold yet, with its indexes and rows.
// Tables already there are left as they are. On failure returns false with the driver's text in *error.
bool createDatabase(QSqlDatabase& db, DatabaseKind kind, QString* error = nullptr);

// The running totals of a company database (SaldiConti, SaldiCambiamonete), kept by triggers on the lines
// and movements they sum. SQL Server companies have none: their readers sum the whole history.
// The statements that create the triggers in the dialect.
QStringList runningTotalTriggers(data::Dialect dialect);
// Whether the open company database holds every one of the triggers, and the totals their mark (a row
// without a key, laid with the totals, that the readers look for before they trust them). False with *error
// on failure.
bool holdsRunningTotals(QSqlDatabase& db, bool* holds, QString* error = nullptr);
// Lays the triggers afresh and fills every total from the lines and movements, under the registration lock.
bool layRunningTotals(QSqlDatabase& db, QString* error = nullptr);

} // namespace tiv::schema
