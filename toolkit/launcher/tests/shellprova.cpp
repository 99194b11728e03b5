/*
 * Builds the surroundings the launcher tests run in and gives access to its files. The constructor
 * lays an installation in a temporary folder; sql(), valore() and creaPersonalizzazione() then
 * work on its databases through withSqlite(), which opens and drops a connection for each call.
 * copiaRegistratore() has to come before avviato() and argomenti(), since it puts the recorder
 * program in bin/ and clears the traces of an earlier run. Problems are mostly reported as
 * non-fatal test failures, so callers check the returned values where they need to stop.
 */
#include "toolkit/launcher/tests/shellprova.h"

#include "appobject/applicazione.h"
#include "platform/com/objects.h"
#include "schema/schema.h"
#include "tests/support/installationcache.h"
#include "tools/installation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

namespace tiv::toolkit::lancio::test {

namespace {

// Runs `work` on a connection of its own and returns its result, or false when the file cannot be
// opened. The random name keeps nested or repeated calls from replacing each other's connection.
// Queries made in `work` must end with it.
bool withSqlite(const QString& file, const std::function<bool(QSqlDatabase&)>& work) {
    const QString name = QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open())
            ok = work(db);
        else
            ADD_FAILURE() << db.lastError().text().toStdString();
        db.close();
    }
    // Qt requires every handle on the connection to be gone before it is removed, which is why
    // `db` lives in the inner block.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QString pluginProva() {
    return QStringLiteral(TIV_SHELL_TEST_PLUGIN);
}

QString registratore() {
    return QStringLiteral(TIV_SHELL_TEST_RECORDER);
}

void registraApplicazione() {
    // The static runs the registration on the first call only and keeps its result, so a failure
    // is reported again at every later call.
    static const int result =
        com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"), false);
    ASSERT_EQ(result, com::registration::Done);
}

std::unique_ptr<QObject> nuovaApplicazione() {
    registraApplicazione();
    return std::unique_ptr<QObject>(com::createObject(QString::fromLatin1(app::ProgId)));
}

InstallazioneProva::InstallazioneProva(bool conProgrammi) {
    // Ends in "/" because file() appends relative paths without a separator.
    percorso_ = temp_.path() + QStringLiteral("Sala Giochi/");
    tools::InstallationOptions options;
    options.folder = percorso_;
    if (conProgrammi)
        options.buildDir = QStringLiteral(TIV_BUILD_DIR);
    options.companies << tools::CompanyOptions{
        QStringLiteral("base"),
        QStringLiteral("Sala base"),
        {},
        {},
        {{QString::fromLatin1(Utente), QString::fromLatin1(PasswordUtente)}}};
    QString error;
    // An invalid temporary folder skips the laying. A constructor cannot use the fatal assertions,
    // so the outcome is kept for valida(), which the tests assert.
    valida_ = temp_.isValid() && tiv::test::layInstallation(options, &error).has_value();
    if (!valida_)
        ADD_FAILURE() << "installation: " << error.toStdString();
}

bool InstallazioneProva::sql(const QString& relativo, const QString& statement) const {
    return withSqlite(file(relativo), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (q.exec(statement))
            return true;
        ADD_FAILURE() << statement.toStdString() << ": " << q.lastError().text().toStdString();
        return false;
    });
}

// Returns the first column of the first row. The value stays null when there is no row as well as
// when the query fails, but only the failure is reported.
QVariant InstallazioneProva::valore(const QString& relativo, const QString& query) const {
    QVariant v;
    withSqlite(file(relativo), [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(query)) {
            ADD_FAILURE() << query.toStdString() << ": " << q.lastError().text().toStdString();
            return false;
        }
        if (q.next())
            v = q.value(0);
        return true;
    });
    return v;
}

bool InstallazioneProva::creaPersonalizzazione() const {
    // SQLite creates a missing file on opening, but not the folder it lies in.
    QDir().mkpath(file(QStringLiteral("pers")));
    return withSqlite(file(QStringLiteral("pers/Personalizzazioni.mdb")), [](QSqlDatabase& db) {
        QString error;
        const bool ok = schema::createDatabase(db, schema::DatabaseKind::Personalisation, &error);
        if (!ok)
            ADD_FAILURE() << error.toStdString();
        return ok;
    });
}

QString InstallazioneProva::copiaRegistratore(const QString& nome) const {
    const QString destinazione = file(QStringLiteral("bin/") + nome);
    // QFile::copy() does not overwrite, so an older copy goes first; its argument file goes too,
    // or an earlier run would pass for a new one.
    QFile::remove(destinazione);
    QFile::remove(destinazione + QStringLiteral(".argv"));
    if (!QFile::copy(registratore(), destinazione))
        ADD_FAILURE() << "cannot copy the recorder to " << destinazione.toStdString();
    QFile(destinazione).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return destinazione;
}

// Looks once, without waiting, unlike argomenti().
bool InstallazioneProva::avviato(const QString& nome) const {
    return QFile::exists(file(QStringLiteral("bin/") + nome + QStringLiteral(".argv")));
}

QStringList InstallazioneProva::argomenti(const QString& nome, int timeoutMs) const {
    const QString argv = file(QStringLiteral("bin/") + nome + QStringLiteral(".argv"));
    QDeadlineTimer deadline(timeoutMs);
    // The recorder writes to a temporary name and renames it, so once this file exists it is
    // complete.
    while (!QFile::exists(argv) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile f(argv);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("<nessun avvio>")};
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split(u'\n');
    // The first line holds the number of arguments. Cutting the list to it drops the empty entry
    // after the last line end but keeps arguments that are empty: "2\na\n\n" gives "a" and "".
    const int count = lines.isEmpty() ? 0 : lines.takeFirst().toInt();
    return lines.mid(0, count);
}

} // namespace tiv::toolkit::lancio::test
