#pragma once

#include "platform/data/dialect.h"

#include <optional>

#include <QList>
#include <QString>
#include <utility>

namespace tiv::data {

// A connection string as the system stores it: ADO or ODBC "key=value;" pairs. Keys are read without regard
// to case and with their surrounding blanks trimmed; a value may stand in {braces} so that it can hold ";"
// ("}}" inside braces is one "}"). When a key appears twice the first one counts, as ODBC reads it.
//
// Forms in use:
//   Driver={Microsoft Access Driver (*.mdb)};Dbq=<file>;Uid=Admin;Pwd=;
//   Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=<file>
//   Provider=SqlOleDb;Data Source=<server>;Initial Catalog=<db>;User id=<u>;Password=<p>;
//   Driver={MySQL ODBC 3.51 Driver};Server=<host>;Port=<n>;Database=<db>;Uid=<u>;Pwd=<p>;
class ConnectionString {
public:
    ConnectionString() = default;
    explicit ConnectionString(const QString& text);

    // The text as given.
    const QString& text() const { return text_; }

    bool contains(QStringView key) const;
    // The value of a key, "" when absent.
    QString value(QStringView key) const;

    // The engine behind the string. The Provider, Driver and Dbq keys decide when one of them names it; only
    // otherwise is the whole text searched for "sqloledb" / "SQL Server" (SQL Server), "access" / ".mdb"
    // (Access) and "MySQL", the last one found deciding. With none of them the string is an Access one.
    // So a SQL Server database called "SalaAccessi" stays on SQL Server.
    Dialect dialect() const { return declared_.value_or(Dialect::Access); }
    // The same reading without the fallback: nothing when neither the keys nor the words name an engine
    // (the SQL translator then leaves a statement in the Access notation).
    std::optional<Dialect> declaredDialect() const { return declared_; }

    // Access: the database file (Dbq, or Data Source for the Jet provider), with "\" read as "/".
    QString filePath() const;
    // Servers: the host (Server, Data Source, Address), without a ",port" suffix; port() gives that one,
    // or the Port key, or 0 when neither is there.
    QString server() const;
    int port() const;
    // Servers: the database (Initial Catalog or Database).
    QString database() const;
    QString user() const;
    QString password() const;

    // What a message may say about the database: the file, or the database and its server. Never the
    // password nor anything else of the string.
    QString description() const;

private:
    QString text_;
    QList<std::pair<QString, QString>> pairs_; // keys in lower case
    std::optional<Dialect> declared_;
};

// The connection string of a database row of the system (a company's row of Aziende, a row of the menu's
// connessioni): connessione, then `folder` when the row's path flag is set (the caller passes the
// installation folder and the sub-folder, or "" when the flag is clear), then Database and connessione2,
// joined with nothing between them. The shell and the structure updater compose a company's string here,
// so that both always open the same database.
QString composeConnectionString(const QString& connessione, const QString& folder, const QString& database,
                                const QString& connessione2);

// The ODBC string for Qt's ODBC driver that reaches the SQL Server of `cs` through FreeTDS.
QString sqlServerOdbcString(const ConnectionString& cs);

// The value as it stands in a connection string: in braces when it holds characters that would end or
// confuse it.
QString odbcValue(const QString& value);

} // namespace tiv::data
