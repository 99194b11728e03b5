#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tiv::tools {

// A user of a company with every right, written to the company's Operatori and the main database's operatori.
struct UserOptions {
    QString code;
    QString password; // stored only as a hash
};

struct CompanyOptions {
    QString code;             // codiceazienda
    QString name;             // RagioneSociale
    QString file;             // SQLite company: file name under database/; <code>.mdb when empty
    QString connectionString; // MySQL ODBC connection string: the company lives on that server instead
    QList<UserOptions> users;
    bool demoHall = false;  // filled with the demo's hall, as the demo company is (on any engine)
    bool firstRows = false; // its venue and its account association row, as the demo's company gets them
};

struct InstallationOptions {
    QString folder;   // made when missing
    QString buildDir; // when set: the shell and the programs and libraries of its bin/ are copied
    bool demo = false;
    QList<CompanyOptions> companies;
};

struct InstallationResult {
    QString folder; // absolute, ending in "/"
    QStringList companyCodes;
    QString administratorPassword; // the demo's, only on the run that made its administrator
    QString hallFundPassword;      // the demo's hall-fund password, only on that same run
    bool demoExisted = false;      // the folder already held the demo; its data were kept
};

// File names of an installation, relative to its folder.
inline constexpr const char* menuDatabase = "parametri/menu.mdb";
inline constexpr const char* preferencesDatabase = "parametri/Preferenze.mdb";
inline constexpr const char* mainDatabase = "parametri/Tivorex.mdb";
inline constexpr const char* modelDatabase = "parametri/Ludora.mdb";
inline constexpr const char* mobilityDatabase = "Mobility/TivoraMobility.mdb";
inline constexpr const char* demoCompany = "base";
inline constexpr const char* demoUser = "Administrator";

// Lays an installation folder, or completes an existing one: folders, system databases, model database,
// companies. Rows already there are kept. Returns nothing, with the reason in *error, on failure.
std::optional<InstallationResult> makeInstallation(const InstallationOptions& options,
                                                   QString* error = nullptr);

// Adds one company to the installation in `folder` (its main database must exist): creates its tables, on
// SQLite under database/ or on the MySQL server of its connection string, and writes its Aziende row.
// *addedUsers gets the codes of the users it added (a user already there keeps its password).
bool addCompany(const QString& folder, const CompanyOptions& company, QString* error = nullptr,
                QStringList* addedUsers = nullptr);

// The MySQL ODBC connection string of a company on a MariaDB server, from the server's description
// "host=…;port=…;user=…;database=…" (port may be left out) and the password given apart. A description that
// lacks a key, holds an unknown one or a value that would change the string gives nothing, with the reason
// in *error.
std::optional<QString> mariaDbConnectionString(const QString& description, const QString& password,
                                               QString* error = nullptr);

// A random password of letters and digits, as the demo's administrator gets it.
QString generatePassword();

// Sets the hall-fund password of the installation in `folder` (its menu database must exist): the
// setting's row holds the password's hash, replacing any earlier one. An empty password is refused.
bool setHallFundPassword(const QString& folder, const QString& password, QString* error = nullptr);
// Sets the updater's update server ("Updara" / "Server"): a host or host:port, optionally preceded by
// "https://" or "http://".
bool setUpdateServer(const QString& folder, const QString& server, QString* error = nullptr);

} // namespace tiv::tools
