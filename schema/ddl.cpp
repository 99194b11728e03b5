// DDL of the table definitions for the three engines, and the creation of a database from them.
#include "schema/schema.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tiv::schema {

using data::Dialect;

// Only the closing delimiter has to be doubled for the name to stay one identifier: for SQL Server
// a]b becomes [a]]b], while an opening bracket inside the name needs nothing. The replacement
// works on a copy, as replace() changes the string in place.
QString quoteName(const QString& name, Dialect dialect) {
    switch (dialect) {
    case Dialect::Access:
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
               QLatin1Char('"');
    case Dialect::MySql:
        return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) +
               QLatin1Char('`');
    case Dialect::SqlServer:
        return QLatin1Char('[') + QString(name).replace(QLatin1Char(']'), QLatin1String("]]")) +
               QLatin1Char(']');
    }
    return name;
}

// The counter's type already contains PRIMARY KEY, so a table can have one counter at most and
// ddl() adds no nullability to it. Only Text uses c.size: 50 gives VARCHAR(50), or NVARCHAR(50) on
// SQL Server.
QString columnType(const Column& c, Dialect dialect) {
    // SQLite keeps the declared names: a reader of the file tells the kind from them, and the affinity they
    // give (numeric for YESNO, CURRENCY and DATETIME, integer for BIGINT, real for DOUBLE) suits the values.
    switch (dialect) {
    case Dialect::Access:
        switch (c.kind) {
        case ColumnKind::Counter:
            // SQLite accepts AUTOINCREMENT only on a column declared INTEGER PRIMARY KEY; BIGINT
            // here would make the CREATE TABLE fail.
            return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
        case ColumnKind::Text:
            // SQLite compares text byte by byte unless told otherwise; NOCASE ignores case for
            // ASCII letters only.
            return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(c.size);
        case ColumnKind::Memo:
            return QStringLiteral("TEXT COLLATE NOCASE");
        case ColumnKind::Integer:
            return QStringLiteral("INTEGER");
        case ColumnKind::Long:
            return QStringLiteral("BIGINT");
        case ColumnKind::YesNo:
            return QStringLiteral("YESNO");
        case ColumnKind::Currency:
            return QStringLiteral("CURRENCY");
        case ColumnKind::Double:
            return QStringLiteral("DOUBLE");
        case ColumnKind::Date:
            return QStringLiteral("DATETIME");
        }
        break;
    case Dialect::MySql:
        switch (c.kind) {
        case ColumnKind::Counter:
            return QStringLiteral("BIGINT AUTO_INCREMENT PRIMARY KEY");
        case ColumnKind::Text:
            return QStringLiteral("VARCHAR(%1)").arg(c.size);
        case ColumnKind::Memo:
            return QStringLiteral("LONGTEXT");
        case ColumnKind::Integer:
            return QStringLiteral("INT");
        case ColumnKind::Long:
            return QStringLiteral("BIGINT");
        case ColumnKind::YesNo:
            // SMALLINT keeps a true written as -1, whereas SQL Server's BIT turns any non-zero
            // value into 1; test for non-zero rather than for one value.
            return QStringLiteral("SMALLINT");
        case ColumnKind::Currency:
            return QStringLiteral("DECIMAL(19,4)");
        case ColumnKind::Double:
            return QStringLiteral("DOUBLE");
        case ColumnKind::Date:
            return QStringLiteral("DATETIME");
        }
        break;
    case Dialect::SqlServer:
        switch (c.kind) {
        case ColumnKind::Counter:
            return QStringLiteral("BIGINT IDENTITY(1,1) PRIMARY KEY");
        case ColumnKind::Text:
            return QStringLiteral("NVARCHAR(%1)").arg(c.size);
        case ColumnKind::Memo:
            return QStringLiteral("NVARCHAR(MAX)");
        case ColumnKind::Integer:
            return QStringLiteral("INT");
        case ColumnKind::Long:
            return QStringLiteral("BIGINT");
        case ColumnKind::YesNo:
            return QStringLiteral("BIT");
        case ColumnKind::Currency:
            return QStringLiteral("MONEY");
        case ColumnKind::Double:
            return QStringLiteral("FLOAT");
        case ColumnKind::Date:
            return QStringLiteral("DATETIME");
        }
        break;
    }
    return {};
}

// The _ci collation makes MariaDB compare text without case, as NOCASE does column by column in
// SQLite. InnoDB supplies the transactions and row locks that layRunningTotals() relies on.
QString tableOptions(Dialect dialect) {
    if (dialect == Dialect::MySql)
        return QStringLiteral("ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci");
    return {};
}

// The CREATE TABLE comes first because the index and row statements after it name the table;
// callers must run the list in order.
QStringList ddl(const Table& table, Dialect dialect) {
    QStringList parts;
    for (const Column& c : table.columns) {
        QString def = quoteName(c.name, dialect) + QLatin1Char(' ') + columnType(c, dialect);
        if (c.kind != ColumnKind::Counter) {
            def += c.nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
            // The default goes in as written, so a text default must bring its own SQL quotes. A
            // non-null Integer column attiva with default 1 becomes "attiva" INTEGER NOT NULL
            // DEFAULT 1 in SQLite.
            if (!c.defaultValue.isEmpty())
                def += QStringLiteral(" DEFAULT ") + c.defaultValue;
        }
        parts << def;
    }
    const QString tableName = quoteName(table.name, dialect);
    // Both strings go to a single arg() call, which does not search the inserted text for
    // placeholders again, so a %1 inside a name or default survives.
    QString create = QStringLiteral("CREATE TABLE %1 (%2)").arg(tableName, parts.join(QStringLiteral(", ")));
    if (const QString options = tableOptions(dialect); !options.isEmpty())
        create += QLatin1Char(' ') + options;

    QStringList statements{create};
    for (const Index& ix : table.indexes) {
        QStringList cols;
        for (const QString& c : ix.columns)
            cols << quoteName(c, dialect);
        // SQLite's index names are unique per database, not per table, hence the table prefix: the
        // index codice of estensioni and that of stampe become estensioni_codice and
        // stampe_codice.
        statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                               quoteName(table.name + QLatin1Char('_') + ix.name, dialect), tableName,
                               cols.join(QStringLiteral(", ")));
    }
    // A column that a row omits, such as the counter, is filled by the engine or its default.
    for (const Row& row : table.rows) {
        QStringList cols, values;
        for (const auto& [column, value] : row) {
            cols << quoteName(column, dialect);
            values << value;
        }
        statements << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(tableName, cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    return statements;
}

// Any driver name not matched here, QSQLITE included, falls to Dialect::Access, whose statements
// are written in SQLite's syntax.
Dialect dialectOf(const QSqlDatabase& db) {
    const QString driver = db.driverName().toUpper();
    if (driver == QLatin1String("QMARIADB") || driver == QLatin1String("QMYSQL"))
        return Dialect::MySql;
    if (driver == QLatin1String("QODBC"))
        return Dialect::SqlServer;
    return Dialect::Access;
}

bool createDatabase(QSqlDatabase& db, DatabaseKind kind, QString* error) {
    const Dialect dialect = dialectOf(db);
    QSet<QString> existing;
    // Names are compared in lower case because a server may report them in another case than the
    // definitions use.
    for (const QString& t : db.tables(QSql::Tables))
        existing.insert(t.toLower());

    for (const Table* table : tablesIn(kind)) {
        // A table already present is skipped whole: its missing columns, indexes or rows are not
        // added.
        if (existing.contains(table->name.toLower()))
            continue;
        QSqlQuery q(db);
        for (const QString& statement : ddl(*table, dialect)) {
            if (!q.exec(statement)) {
                if (error)
                    *error = QStringLiteral("%1: %2").arg(table->name, q.lastError().text());
                return false;
            }
        }
    }
    // A Model database holds the company tables too, but gets no triggers or totals.
    if (kind != DatabaseKind::Company)
        return true;
    bool holds = false;
    // The return value of holdsRunningTotals() says whether the check itself worked, and holds
    // carries its answer. The totals are laid only if the check worked and found them incomplete,
    // which also covers a company whose tables all existed before.
    return holdsRunningTotals(db, &holds, error) && (holds || layRunningTotals(db, error));
}

} // namespace tiv::schema
