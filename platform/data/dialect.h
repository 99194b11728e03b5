#pragma once

namespace tiv::data {

// The database engine behind a connection, as the system's SQL must be written for it.
enum class Dialect {
    Access,    // a local database file of the installation (an SQLite 3 file here)
    SqlServer, // SQL Server through ODBC
    MySql,     // MySQL / MariaDB
};

} // namespace tiv::data
