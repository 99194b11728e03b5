#include "tests/support/installationcache.h"

#include "schema/schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <functional>

namespace tiv::test {

using tools::CompanyOptions;
using tools::InstallationOptions;
using tools::InstallationResult;

namespace {

void fail(QString* error, const QString& text) {
    if (error)
        *error = text;
}

QString folderPath(const QString& folder) {
    QString path = QDir(folder).absolutePath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// The keys of a connection string, lower-cased, with their trimmed values; the last of a key holds.
QMap<QString, QString> keysOf(const QString& cs) {
    QMap<QString, QString> keys;
    for (const QString& part : cs.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            keys.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return keys;
}

// Where the value of the last Database key of a connection string stands, as the installation maker reads
// it; an empty range when there is none.
std::pair<qsizetype, qsizetype> databaseRange(const QString& cs) {
    std::pair<qsizetype, qsizetype> range{-1, 0};
    qsizetype pos = 0;
    for (const QString& part : cs.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(QLatin1String("database"), Qt::CaseInsensitive) == 0)
            range = {pos + eq + 1, part.size() - eq - 1};
        pos += part.size() + 1;
    }
    return range;
}

QString databaseOf(const QString& cs) {
    const auto [start, length] = databaseRange(cs);
    return start < 0 ? QString() : cs.mid(start, length);
}

QString withDatabase(const QString& cs, const QString& database) {
    const auto [start, length] = databaseRange(cs);
    return QString(cs).replace(start, length, database);
}

QString quoted(const QString& name) {
    return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
}

// The MySQL companies' databases in the order of the options, each once (names compared without case, as
// the server compares them).
QStringList serverDatabases(const InstallationOptions& options) {
    QStringList databases;
    for (const CompanyOptions& c : options.companies) {
        if (c.connectionString.isEmpty())
            continue;
        const QString database = databaseOf(c.connectionString);
        if (!databases.contains(database, Qt::CaseInsensitive))
            databases << database;
    }
    return databases;
}

// Runs `work` on a connection to the server of a MySQL connection string, with no database chosen.
bool withServer(const QString& cs, QString* error, const std::function<bool(QSqlQuery&)>& work) {
    const QMap<QString, QString> keys = keysOf(cs);
    const QString name = QStringLiteral("tivcache-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), name);
        db.setHostName(keys.value(QStringLiteral("server")));
        db.setPort(keys.value(QStringLiteral("port"), QStringLiteral("3306")).toInt());
        db.setUserName(keys.value(QStringLiteral("uid"), keys.value(QStringLiteral("user"))));
        db.setPassword(keys.value(QStringLiteral("pwd"), keys.value(QStringLiteral("password"))));
        if (!db.open()) {
            fail(error, db.lastError().text());
        } else {
            QSqlQuery q(db);
            ok = work(q);
            if (!ok)
                fail(error, q.lastQuery() + QStringLiteral(": ") + q.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Feeds texts into a hash so that no two different lists give the same input.
struct KeyHash {
    QCryptographicHash hash{QCryptographicHash::Sha256};
    void add(const QString& text) {
        const QByteArray bytes = text.toUtf8();
        hash.addData(QByteArray::number(bytes.size()) + ':' + bytes);
    }
    QString hex(int length) { return QString::fromLatin1(hash.result().toHex().left(length)); }
};

// What the laying code is: the libraries that lay an installation, by size and time, and the schema's
// definition as DDL for the engines the tests use.
QString layingIdentity() {
    static const QString identity = [] {
        KeyHash k;
        for (const QString& library : QStringLiteral(TIV_LAYING_LIBRARIES).split(u'|', Qt::SkipEmptyParts)) {
            const QFileInfo f(library);
            k.add(library);
            k.add(QString::number(f.size()));
            k.add(QString::number(f.lastModified().toMSecsSinceEpoch()));
        }
        for (const schema::Table& t : schema::tables()) {
            k.add(t.name);
            k.add(QString::number(int(t.database)));
            for (const data::Dialect d : {data::Dialect::Access, data::Dialect::MySql})
                k.add(schema::ddl(t, d).join(u'\n'));
        }
        for (const data::Dialect d : {data::Dialect::Access, data::Dialect::MySql})
            k.add(schema::runningTotalTriggers(d).join(u'\n'));
        return k.hex(16);
    }();
    return identity;
}

// The options as they decide what is laid: not the folder, not the build copied in (made afresh on each
// copy), the MySQL databases by their place only; and the day, which the laid rows are dated by.
QString optionsKey(const InstallationOptions& options) {
    KeyHash k;
    k.add(QDate::currentDate().toString(Qt::ISODate));
    k.add(options.demo ? QStringLiteral("demo") : QStringLiteral("-"));
    const QStringList databases = serverDatabases(options);
    for (const CompanyOptions& c : options.companies) {
        k.add(c.code);
        k.add(c.name);
        k.add(c.file);
        if (c.connectionString.isEmpty()) {
            k.add(QString());
        } else {
            const int place = int(databases.indexOf(databaseOf(c.connectionString), 0));
            k.add(withDatabase(c.connectionString, QStringLiteral("#%1").arg(place)));
        }
        for (const tools::UserOptions& u : c.users) {
            k.add(u.code);
            k.add(u.password);
        }
        k.add(QStringLiteral("."));
    }
    return k.hex(32);
}

// A laid installation of the cache: its folder and how to clone its server databases.
struct Entry {
    QString folder; // the laid installation
    InstallationResult result;
    struct Table {
        QString name;
        bool rows = false;
        qint64 autoIncrement = 0; // set when a copy of its rows would not give the counter its next value
    };
    struct Database {
        QString templateName;
        QList<Table> tables;
    };
    QList<Database> databases; // in the order of serverDatabases()
};

QJsonObject toJson(const Entry& e) {
    QJsonArray databases;
    for (const Entry::Database& d : e.databases) {
        QJsonArray tables;
        for (const Entry::Table& t : d.tables)
            tables.append(QJsonObject{
                {"name", t.name}, {"rows", t.rows}, {"autoIncrement", QString::number(t.autoIncrement)}});
        databases.append(QJsonObject{{"template", d.templateName}, {"tables", tables}});
    }
    return {{"companyCodes", QJsonArray::fromStringList(e.result.companyCodes)},
            {"administratorPassword", e.result.administratorPassword},
            {"hallFundPassword", e.result.hallFundPassword},
            {"demoExisted", e.result.demoExisted},
            {"databases", databases}};
}

std::optional<Entry> readEntry(const QString& dir) {
    QFile f(dir + QStringLiteral("/entry.json"));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.isEmpty())
        return std::nullopt;
    Entry e;
    e.folder = dir + QStringLiteral("/inst/");
    for (const QJsonValue& v : o.value("companyCodes").toArray())
        e.result.companyCodes << v.toString();
    e.result.administratorPassword = o.value("administratorPassword").toString();
    e.result.hallFundPassword = o.value("hallFundPassword").toString();
    e.result.demoExisted = o.value("demoExisted").toBool();
    for (const QJsonValue& dv : o.value("databases").toArray()) {
        Entry::Database d;
        d.templateName = dv.toObject().value("template").toString();
        for (const QJsonValue& tv : dv.toObject().value("tables").toArray())
            d.tables << Entry::Table{tv.toObject().value("name").toString(),
                                     tv.toObject().value("rows").toBool(),
                                     tv.toObject().value("autoIncrement").toString().toLongLong()};
        e.databases << d;
    }
    return e;
}

// The tables of a laid template database: which hold rows, and which counters a copy of the rows would
// leave behind the template's.
bool readTemplate(const QString& cs, Entry::Database& d, QString* error) {
    return withServer(cs, error, [&](QSqlQuery& q) {
        q.prepare(QStringLiteral(
            "SELECT t.TABLE_NAME, t.AUTO_INCREMENT, c.COLUMN_NAME FROM information_schema.TABLES t "
            "LEFT JOIN information_schema.COLUMNS c ON c.TABLE_SCHEMA = t.TABLE_SCHEMA AND "
            "c.TABLE_NAME = t.TABLE_NAME AND c.EXTRA LIKE '%auto_increment%' "
            "WHERE t.TABLE_SCHEMA = ? ORDER BY t.TABLE_NAME"));
        q.addBindValue(d.templateName.toLower());
        if (!q.exec())
            return false;
        QList<std::pair<Entry::Table, QString>> found;
        while (q.next())
            found.append({Entry::Table{q.value(0).toString(), false,
                                       q.value(1).isNull() ? 0 : q.value(1).toLongLong()},
                          q.value(2).toString()});
        for (auto& [table, counter] : found) {
            const QString name = quoted(d.templateName) + QLatin1Char('.') + quoted(table.name);
            if (!q.exec(
                    QStringLiteral("SELECT COUNT(*) %1 FROM %2")
                        .arg(counter.isEmpty() ? QString() : QStringLiteral(", MAX(%1)").arg(quoted(counter)),
                             name)) ||
                !q.next())
                return false;
            table.rows = q.value(0).toLongLong() > 0;
            const qint64 next = counter.isEmpty() ? 0 : q.value(1).toLongLong() + 1;
            if (counter.isEmpty() || table.autoIncrement == next)
                table.autoIncrement = 0;
            d.tables << table;
        }
        return true;
    });
}

// Lays the entry `dir` of the cache, named `key`: the installation without the build, its MySQL companies
// on template databases of their server. The caller holds the entry's lock.
bool layEntry(const InstallationOptions& options, const QString& dir, const QString& key, QString* error) {
    const QFileInfo where(dir);
    for (const QString& old :
         QDir(where.path()).entryList({where.fileName() + QStringLiteral(".tmp-*")}, QDir::Dirs))
        QDir(where.path() + QLatin1Char('/') + old).removeRecursively();
    const QString laying = dir + QStringLiteral(".tmp-%1").arg(QCoreApplication::applicationPid());
    Entry e;
    InstallationOptions o = options;
    o.folder = laying + QStringLiteral("/inst");
    o.buildDir.clear();
    const QStringList databases = serverDatabases(options);
    for (int i = 0; i < databases.size(); ++i)
        e.databases << Entry::Database{QStringLiteral("tivtpl_%1_%2").arg(key.left(16)).arg(i), {}};
    QStringList templateStrings;
    for (CompanyOptions& c : o.companies) {
        if (c.connectionString.isEmpty())
            continue;
        const int place = int(databases.indexOf(databaseOf(c.connectionString), 0));
        c.connectionString = withDatabase(c.connectionString, e.databases[place].templateName);
        if (templateStrings.size() <= place)
            templateStrings.resize(place + 1);
        templateStrings[place] = c.connectionString;
    }
    // A template left by a laying that did not finish is laid again from nothing.
    for (int i = 0; i < e.databases.size(); ++i)
        if (!withServer(templateStrings[i], error, [&](QSqlQuery& q) {
                return q.exec(
                    QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(e.databases[i].templateName)));
            }))
            return false;
    const auto result = tools::makeInstallation(o, error);
    if (!result)
        return false;
    e.result = *result;
    for (int i = 0; i < e.databases.size(); ++i)
        if (!readTemplate(templateStrings[i], e.databases[i], error))
            return false;
    QFile f(laying + QStringLiteral("/entry.json"));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(toJson(e)).toJson()) < 0 || !f.flush()) {
        fail(error, QStringLiteral("cannot write %1").arg(f.fileName()));
        return false;
    }
    f.close();
    if (!QDir().rename(laying, dir)) {
        fail(error, QStringLiteral("cannot rename %1 to %2").arg(laying, dir));
        return false;
    }
    return true;
}

// The cache folder of this build's laying code, made when missing; the folders of other laying code that
// no run has used for a while go.
QString cacheFolder(bool server) {
    const QString root = QStringLiteral(TIV_BUILD_DIR) + (server ? QStringLiteral("/mariadb/installations/")
                                                                 : QStringLiteral("/tests/installations/"));
    const QString folder = root + layingIdentity();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        const QDateTime old = QDateTime::currentDateTime().addSecs(-6 * 3600);
        for (const QFileInfo& other : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (other.fileName() != layingIdentity() && other.lastModified() < old)
                QDir(other.absoluteFilePath()).removeRecursively();
    }
    return folder;
}

// The cache's entry for the options, laid by this process when no other has laid it.
std::optional<Entry> entryFor(const InstallationOptions& options, QString* error) {
    const QString folder = cacheFolder(!serverDatabases(options).isEmpty());
    const QString key = optionsKey(options);
    const QString dir = folder + QLatin1Char('/') + key;
    QLockFile lock(dir + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // only a lock whose process has gone is stale
    // Whoever holds the lock is laying the entry: it is there as soon as the lock is let go.
    QDeadlineTimer deadline(std::chrono::minutes(10));
    for (;;) {
        if (auto e = readEntry(dir))
            return e;
        if (lock.tryLock(0))
            break;
        if (deadline.hasExpired()) {
            fail(error, QStringLiteral("the cache entry %1 stayed locked").arg(dir));
            return std::nullopt;
        }
        QThread::msleep(20);
    }
    if (auto e = readEntry(dir))
        return e;
    if (!layEntry(options, dir, key, error))
        return std::nullopt;
    return readEntry(dir);
}

// True when the folder holds a file the entry would lay, or a company's database already holds tables: the
// installation is then completed rather than copied.
bool holdsAnything(const Entry& e, const QString& target, const InstallationOptions& options, bool* holds,
                   QString* error) {
    *holds = false;
    QDirIterator it(e.folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFileInfo::exists(target + QDir(e.folder).relativeFilePath(it.next()))) {
            *holds = true;
            return true;
        }
    for (const CompanyOptions& c : options.companies) {
        if (c.connectionString.isEmpty())
            continue;
        const bool read = withServer(c.connectionString, error, [&](QSqlQuery& q) {
            q.prepare(
                QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?"));
            q.addBindValue(databaseOf(c.connectionString).toLower());
            if (!q.exec() || !q.next())
                return false;
            *holds = *holds || q.value(0).toLongLong() > 0;
            return true;
        });
        if (!read)
            return false;
    }
    return true;
}

bool copyFolder(const QString& from, const QString& to, QString* error) {
    QDirIterator it(from, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + source.relativeFilePath(path);
        const bool ok = it.fileInfo().isDir()
                            ? QDir().mkpath(target)
                            : QDir().mkpath(QFileInfo(target).path()) && QFile::copy(path, target);
        if (!ok) {
            fail(error, QStringLiteral("cannot copy %1 to %2").arg(path, target));
            return false;
        }
    }
    return true;
}

// The template's tables made again in the company's database, with their rows and counters.
bool cloneDatabase(const QString& cs, const Entry::Database& d, QString* error) {
    const QString target = quoted(databaseOf(cs));
    const QString from = quoted(d.templateName);
    return withServer(cs, error, [&](QSqlQuery& q) {
        if (!q.exec(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")) ||
            !q.exec(QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 COLLATE "
                                   "utf8mb4_general_ci")
                        .arg(target)))
            return false;
        for (const Entry::Table& t : d.tables) {
            const QString name = target + QLatin1Char('.') + quoted(t.name);
            if (!q.exec(QStringLiteral("CREATE TABLE %1 LIKE %2.%3").arg(name, from, quoted(t.name))) ||
                (t.rows &&
                 !q.exec(
                     QStringLiteral("INSERT INTO %1 SELECT * FROM %2.%3").arg(name, from, quoted(t.name)))) ||
                (t.autoIncrement > 0 &&
                 !q.exec(
                     QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = %2").arg(name).arg(t.autoIncrement))))
                return false;
        }
        // The running totals came with the rows; their triggers, which a copied table does not carry, are
        // laid after the rows so that the copy adds nothing to them.
        const bool company = std::any_of(d.tables.begin(), d.tables.end(), [](const Entry::Table& t) {
            return t.name.compare(QLatin1String("NoteRighe"), Qt::CaseInsensitive) == 0;
        });
        if (!company)
            return true;
        if (!q.exec(QStringLiteral("USE ") + target))
            return false;
        for (const QString& statement : schema::runningTotalTriggers(data::Dialect::MySql))
            if (!q.exec(statement))
                return false;
        return true;
    });
}

// The main database's company rows pointed at the companies' own databases instead of the templates.
bool pointCompanies(const QString& folder, const InstallationOptions& options, QString* error) {
    const QString name = QStringLiteral("tivcache-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QLatin1String(tools::mainDatabase));
        if (!db.open()) {
            fail(error, db.lastError().text());
            ok = false;
        }
        for (const CompanyOptions& c : options.companies) {
            if (!ok || c.connectionString.isEmpty())
                continue;
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE Aziende SET \"Database\" = ? WHERE codiceazienda = ?"));
            q.addBindValue(databaseOf(c.connectionString));
            q.addBindValue(c.code);
            if (!q.exec() || q.numRowsAffected() != 1) {
                fail(error, QStringLiteral("the company row of %1 was not pointed at its database: %2")
                                .arg(c.code, q.lastError().text()));
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

std::optional<InstallationResult> layInstallation(const InstallationOptions& options, QString* error) {
    if (options.folder.isEmpty())
        return tools::makeInstallation(options, error);
    QString problem;
    const auto entry = entryFor(options, &problem);
    const QString target = folderPath(options.folder);
    bool holds = true;
    if (!entry || !holdsAnything(*entry, target, options, &holds, &problem) || holds) {
        if (!problem.isEmpty())
            qWarning("the installation is laid without the cache: %s", qPrintable(problem));
        return tools::makeInstallation(options, error);
    }

    if (!copyFolder(entry->folder, target, error))
        return std::nullopt;
    const QStringList databases = serverDatabases(options);
    QList<bool> cloned(databases.size(), false);
    for (const CompanyOptions& c : options.companies) {
        if (c.connectionString.isEmpty())
            continue;
        const int place = int(databases.indexOf(databaseOf(c.connectionString), 0));
        if (!cloned[place] && !cloneDatabase(c.connectionString, entry->databases[place], error))
            return std::nullopt;
        cloned[place] = true;
    }
    if (!pointCompanies(target, options, error))
        return std::nullopt;
    // The build's programs and libraries, and what an installation with programs adds, are laid afresh.
    if (!options.buildDir.isEmpty() && !tools::makeInstallation(options, error))
        return std::nullopt;
    InstallationResult result = entry->result;
    result.folder = target;
    return result;
}

} // namespace tiv::test
