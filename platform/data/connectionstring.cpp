/*
 * Reads ADO and ODBC connection strings and tells which engine, file, server and login they name.
 * Construction does the whole parse: parsePairs() cuts the text into keys and values, then the
 * engine is settled from the keys, or from words in the text when the keys leave it open. The
 * accessors afterwards look up the stored pairs, trying alternative key names in a fixed order. In
 * the other direction, odbcValue() and sqlServerOdbcString() write text that the same parser can
 * read back.
 */
#include "platform/data/connectionstring.h"

#include <QFileInfo>
#include <QStringList>
#include <optional>

namespace tiv::data {

namespace {

// Splits "k=v;k={v;v};" into pairs. A value in braces runs to the matching "}" ("}}" stands for "}").
QList<std::pair<QString, QString>> parsePairs(const QString& text) {
    // An "=" beyond the next ";" belongs to a later piece: in "abc;k=v" the ";" is at 3 and the
    // "=" at 5, so "abc" is skipped and reading goes on at 4. Further "=" signs stay in the value:
    // "a=b=c" gives a the value "b=c". A key with an empty value is kept, so contains() finds it.
    QList<std::pair<QString, QString>> pairs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = text.indexOf(u'=', i);
        const qsizetype semi = text.indexOf(u';', i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // a piece without "=": nothing to keep
            if (semi < 0)
                break;
            i = semi + 1;
            continue;
        }
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        qsizetype j = eq + 1;
        while (j < n && text[j].isSpace())
            ++j;
        QString value;
        if (j < n && text[j] == u'{') {
            ++j;
            // "{a}};b}" gives "a};b": the doubled brace adds one and goes on, the single one ends
            // the value. Without a closing brace the value takes the rest of the text.
            while (j < n) {
                if (text[j] == u'}') {
                    if (j + 1 < n && text[j + 1] == u'}') {
                        value += u'}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            // The search starts past the closing brace, so a ";" inside the braces does not end
            // the pair; text between the brace and the next ";" is dropped.
            const qsizetype end = text.indexOf(u';', j);
            i = end < 0 ? n : end + 1;
        } else {
            const qsizetype end = text.indexOf(u';', j);
            value = text.mid(j, end < 0 ? -1 : end - j).trimmed();
            i = end < 0 ? n : end + 1;
        }
        if (!key.isEmpty())
            pairs.append({key, value});
    }
    return pairs;
}

bool has(const QString& text, QLatin1StringView word) {
    return text.contains(word, Qt::CaseInsensitive);
}

std::optional<Dialect> dialectOfProvider(const QString& provider) {
    if (has(provider, QLatin1StringView("sqloledb")) || has(provider, QLatin1StringView("sqlncli")) ||
        has(provider, QLatin1StringView("msoledbsql")) || has(provider, QLatin1StringView("sql server")))
        return Dialect::SqlServer;
    if (has(provider, QLatin1StringView("jet.oledb")) || has(provider, QLatin1StringView("ace.oledb")))
        return Dialect::Access;
    if (has(provider, QLatin1StringView("mysql")) || has(provider, QLatin1StringView("mariadb")))
        return Dialect::MySql;
    return std::nullopt; // e.g. MSDASQL, the ODBC bridge: its Driver key tells
}

// These words also match what sqlServerOdbcString() writes as its driver, "FreeTDS" or the path of
// libtdsodbc.so, so its result reads as SQL Server again.
std::optional<Dialect> dialectOfDriver(const QString& driver) {
    if (has(driver, QLatin1StringView("sql server")) || has(driver, QLatin1StringView("freetds")) ||
        has(driver, QLatin1StringView("tdsodbc")))
        return Dialect::SqlServer;
    if (has(driver, QLatin1StringView("mysql")) || has(driver, QLatin1StringView("mariadb")))
        return Dialect::MySql;
    if (has(driver, QLatin1StringView("access")) || has(driver, QLatin1StringView(".mdb")))
        return Dialect::Access;
    return std::nullopt;
}

// The rule of the system's own translator: the last of the words found decides.
std::optional<Dialect> dialectBySubstring(const QString& text) {
    // "Last" means the order of the tests here, not the place in the text: with both "Access" and
    // "SQL Server" present, in either order, the result is Access.
    std::optional<Dialect> d;
    if (has(text, QLatin1StringView("sqloledb")))
        d = Dialect::SqlServer;
    if (has(text, QLatin1StringView("SQL Server")))
        d = Dialect::SqlServer;
    if (has(text, QLatin1StringView("access")))
        d = Dialect::Access;
    if (has(text, QLatin1StringView(".mdb")))
        d = Dialect::Access;
    if (has(text, QLatin1StringView("MySQL")))
        d = Dialect::MySql;
    return d;
}

} // namespace

// Writes what parsePairs() undoes: "p;w" becomes "{p;w}" and "a}b" becomes "{a}}b}". Blanks at
// either end need the braces too, because the parser trims a bare value.
QString odbcValue(const QString& v) {
    if (v.contains(u';') || v.contains(u'{') || v.contains(u'}') || v.contains(u'=') ||
        (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace())))
        return u'{' + QString(v).replace(u'}', QStringLiteral("}}")) + u'}';
    return v;
}

// A later source is asked only while the earlier ones have named no engine:
// "Provider=MSDASQL;Driver={SQL Server}" gets nothing from the provider and SQL Server from the
// driver. pairs_ has to be filled before the body runs, since contains() and value() read it.
ConnectionString::ConnectionString(const QString& text)
    : text_(text)
    , pairs_(parsePairs(text)) {
    std::optional<Dialect> d;
    if (contains(u"provider"))
        d = dialectOfProvider(value(u"provider"));
    if (!d && contains(u"driver"))
        d = dialectOfDriver(value(u"driver"));
    if (!d && contains(u"dbq"))
        d = Dialect::Access;
    if (!d && value(u"data source").endsWith(u".mdb", Qt::CaseInsensitive))
        d = Dialect::Access;
    declared_ = d ? d : dialectBySubstring(text);
}

bool ConnectionString::contains(QStringView key) const {
    const QString k = key.trimmed().toString().toLower();
    for (const auto& [name, v] : pairs_)
        if (name == k)
            return true;
    return false;
}

QString ConnectionString::value(QStringView key) const {
    const QString k = key.trimmed().toString().toLower();
    for (const auto& [name, v] : pairs_)
        if (name == k)
            return v;
    return {};
}

// A Dbq key wins by being present, even when its value is empty.
QString ConnectionString::filePath() const {
    QString f = contains(u"dbq") ? value(u"dbq") : value(u"data source");
    f.replace(u'\\', u'/');
    return f;
}

// The first key present decides, even with an empty value. "tcp:srv,1433" loses its prefix, then
// everything from the comma on, and leaves "srv".
QString ConnectionString::server() const {
    QString s;
    for (QStringView key : {u"server", u"data source", u"address", u"addr", u"host"})
        if (contains(key)) {
            s = value(key);
            break;
        }
    if (s.startsWith(QLatin1StringView("tcp:"), Qt::CaseInsensitive))
        s = s.mid(4);
    const qsizetype comma = s.indexOf(u',');
    return comma < 0 ? s : s.left(comma).trimmed();
}

// A Port key goes before a ",port" suffix. Text that is no number gives 0, which callers read as
// no port stated.
int ConnectionString::port() const {
    if (contains(u"port"))
        return value(u"port").toInt();
    QString s = contains(u"server") ? value(u"server") : value(u"data source");
    const qsizetype comma = s.indexOf(u',');
    return comma < 0 ? 0 : s.mid(comma + 1).trimmed().toInt();
}

QString ConnectionString::database() const {
    return contains(u"initial catalog") ? value(u"initial catalog") : value(u"database");
}

QString ConnectionString::user() const {
    for (QStringView key : {u"uid", u"user id", u"user"})
        if (contains(key))
            return value(key);
    return {};
}

QString ConnectionString::password() const {
    return contains(u"pwd") ? value(u"pwd") : value(u"password");
}

// Gives "db (host)", or whichever of the two is there; login values are not read here.
QString ConnectionString::description() const {
    if (dialect() == Dialect::Access)
        return filePath();
    const QString db = database();
    const QString host = server();
    if (host.isEmpty())
        return db;
    return db.isEmpty() ? host : db + QStringLiteral(" (") + host + u')';
}

// Since nothing is inserted, the parts must bring their own separators: "Dbq=", "/dati/", "a.mdb"
// and ";Uid=Admin;" make "Dbq=/dati/a.mdb;Uid=Admin;".
QString composeConnectionString(const QString& connessione, const QString& folder, const QString& database,
                                const QString& connessione2) {
    return connessione + folder + database + connessione2;
}

QString sqlServerOdbcString(const ConnectionString& cs) {
    // FreeTDS is found by its library path when the package put it there, so that no odbcinst.ini entry
    // is needed; otherwise by the driver name an odbcinst.ini would register.
    static const QString library = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so");
    // server() has already cut off a ",port" suffix, so the port must travel in a key of its own.
    // UID and PWD go together: without a user neither is written.
    QStringList parts;
    parts << QStringLiteral("Driver=") + (QFileInfo::exists(library) ? library : QStringLiteral("FreeTDS"));
    parts << QStringLiteral("Server=") + odbcValue(cs.server());
    if (cs.port() > 0)
        parts << QStringLiteral("Port=") + QString::number(cs.port());
    if (!cs.database().isEmpty())
        parts << QStringLiteral("Database=") + odbcValue(cs.database());
    if (!cs.user().isEmpty()) {
        parts << QStringLiteral("UID=") + odbcValue(cs.user());
        parts << QStringLiteral("PWD=") + odbcValue(cs.password());
    }
    parts << QStringLiteral("TDS_Version=7.4");
    return parts.join(u';') + u';';
}

} // namespace tiv::data
