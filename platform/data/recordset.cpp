/*
 * Runs a SELECT and presents its rows as a set that can be scrolled, filtered, sorted and, for
 * one-table queries, written back. A shared RecordsetStore holds the rows; a Recordset and its
 * clones are cursors that keep row indexes into it in view_, with a position, filter, sort and
 * pending edit of their own. load() works out the base table, key and column types, then fetch()
 * fills the rows at once or in slices on the event loop. A field write opens an edit buffer, which
 * Update() sends to the database or, in batch mode, leaves in the row until UpdateBatch(). Moving,
 * filtering, sorting and finding save an open edit first, so they can raise a database error. A
 * row keeps its index until the store is reloaded, which view_ and the bookmarks rest on.
 */
#include "platform/data/recordset.h"

#include "platform/data/accessadapter.h"
#include "platform/data/connection.h"
#include "platform/data/fieldtypes.h"
#include "platform/sys/error.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <map>
#include <sqlite3.h>

namespace tiv::data {

namespace {

const QString ErrorSource = QStringLiteral("Recordset");

Error databaseError(const QSqlError& e) {
    return statementError(e, ErrorSource);
}

// `reason` completes the Italian sentence after the colon, so the texts passed in start in lower
// case.
Error notUpdatable(const QString& reason) {
    return Error(ErrNotUpdatable,
                 QStringLiteral("Il recordset corrente non supporta l'aggiornamento: %1").arg(reason),
                 ErrorSource);
}

// What a SELECT reads, as far as writing back needs it: one base table and nothing that merges rows.
struct SelectShape {
    // Set at the very end of analyseSelect, once its checks have passed. While it is false, table
    // and fromClause are empty, although selectList may already be filled.
    bool singleTable = false;
    QString table;
    QString selectList; // between SELECT and FROM
    QString fromClause; // the table and its alias
};

// start and end are offsets into the SQL, end being one past the last character, so that
// analyseSelect can cut pieces of the original text with their spacing. A quoted text or name is
// one token that keeps its quotes and has `word` false; this is why a column written [FROM] is not
// taken for the keyword.
struct SqlToken {
    QString text;
    qsizetype start = 0, end = 0;
    // The bracket depth before the token itself counts: in "(a)" the opening bracket has 0, while
    // a and the closing bracket have 1.
    int depth = 0;
    bool word = false;
};

// Cuts the text in one pass. Blank space separates tokens; a run of letters, digits and
// underscores is a word; any other character outside quotes is a token by itself, so "<>" gives
// two.
std::vector<SqlToken> sqlTokens(const QString& sql) {
    std::vector<SqlToken> out;
    int depth = 0;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        SqlToken t;
        t.start = i;
        t.depth = depth;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const QChar close = c == '[' ? QChar(']') : c;
            qsizetype j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] == close) {
                    // A doubled quote stands for one quote inside the text, so both are skipped
                    // and the token goes on: 'it''s' is a single token. A name in square brackets
                    // ends at the first "]".
                    if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            // Without a closing quote j stops at sql.size(), and the min keeps the end of the
            // token inside the text.
            i = std::min(j + 1, sql.size());
        } else if (c.isLetterOrNumber() || c == '_') {
            qsizetype j = i;
            while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == '_'))
                ++j;
            i = j;
            t.word = true;
        } else {
            if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
            ++i;
        }
        t.end = i;
        t.text = sql.mid(t.start, t.end - t.start);
        out.push_back(t);
    }
    return out;
}

// Strips the first and last character when the name opens with a quote or bracket. Doubled quotes
// inside the name stay doubled.
QString unquoteName(QString name) {
    if (name.size() >= 2 && (name.front() == '[' || name.front() == '`' || name.front() == '"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Decides whether rows of this SELECT can be traced back to one table. It leaves early with
// singleTable false as soon as something merges rows or brings in a second source, which makes
// load() open the recordset read-only.
SelectShape analyseSelect(const QString& sql) {
    SelectShape shape;
    const auto tokens = sqlTokens(sql);
    // Keywords count at depth 0 alone. In "SELECT (SELECT a FROM B) AS x FROM T" the inner FROM
    // has depth 1, so the search below stops at the FROM before T. An index past the last token
    // answers false, so callers need no range check.
    const auto isWord = [&](std::size_t k, const char* w) {
        return k < tokens.size() && tokens[k].word && tokens[k].depth == 0 &&
               tokens[k].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    if (tokens.empty() || !isWord(0, "SELECT"))
        return shape;
    std::size_t from = 0;
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        if (isWord(k, "FROM")) {
            from = k;
            break;
        }
        // One row of a DISTINCT result can stand for several rows of the table, so there is no
        // single row to write back to.
        if (isWord(k, "DISTINCT") || isWord(k, "DISTINCTROW"))
            return shape;
    }
    // Token 0 is SELECT, so 0 doubles as "no FROM found". A FROM with nothing after it is turned
    // away too, since the table's token is read below without another check.
    if (from == 0 || from + 1 >= tokens.size())
        return shape;
    shape.selectList = sql.mid(tokens[0].end, tokens[from].start - tokens[0].end).trimmed();
    static const QRegularExpression aggregate(QStringLiteral("\\b(count|sum|min|max|avg|first|last)\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
    // An aggregate gives one row for many. The pattern runs over the text of the select list, so
    // sum( counts at whatever bracket depth it stands.
    if (aggregate.match(shape.selectList).hasMatch())
        return shape;
    std::size_t end = tokens.size();
    // This loop goes through to the last token even after `end` is found, because GROUP, HAVING or
    // UNION may come after the WHERE.
    for (std::size_t k = from + 1; k < tokens.size(); ++k) {
        if (isWord(k, "GROUP") || isWord(k, "HAVING") || isWord(k, "UNION"))
            return shape;
        // The first of these words closes the FROM clause; later ones must not move `end`.
        if (end == tokens.size() &&
            (isWord(k, "WHERE") || isWord(k, "ORDER") || isWord(k, "LIMIT") || isWord(k, "OPTION")))
            end = k;
    }
    // FROM <table> [[AS] alias]; a schema prefix (dbo.T) names the same table.
    std::size_t k = from + 1;
    QString table = unquoteName(tokens[k].text);
    ++k;
    // Each dot moves on to the name behind it, so dbo.T leaves T in `table` with k just past it.
    while (k + 1 < end && tokens[k].text == "." && tokens[k].depth == 0) {
        table = unquoteName(tokens[k + 1].text);
        k += 2;
    }
    if (k < end && isWord(k, "AS"))
        ++k;
    // One more name here is the alias. The join words are excluded because they would look like
    // one: in "FROM A INNER JOIN B" INNER must stay unread for the next check to see that the
    // clause goes on.
    if (k < end && (tokens[k].word || tokens[k].text.startsWith('[') || tokens[k].text.startsWith('`')) &&
        !isWord(k, "INNER") && !isWord(k, "LEFT") && !isWord(k, "RIGHT") && !isWord(k, "JOIN") &&
        !isWord(k, "CROSS") && !isWord(k, "FULL"))
        ++k;
    // A comma, a JOIN or whatever else is left over keeps k short of `end`, which means more than
    // one plain table. A bracket in place of the table is a subquery.
    if (k != end || table.isEmpty() || tokens[from + 1].text == "(")
        return shape;
    shape.singleTable = true;
    shape.table = table;
    // k equals `end` here and has passed the table's token, so tokens[end - 1] is the last token
    // of the table or its alias. For "FROM T AS x WHERE a=1" this keeps "T AS x".
    shape.fromClause = sql.mid(tokens[from + 1].start, tokens[end - 1].end - tokens[from + 1].start);
    return shape;
}

// A column of the current row of an SQLite statement, as every row of an SQLite recordset is read.
QVariant sqliteValue(sqlite3_stmt* stmt, int i) {
    // The type is asked of each value, as SQLite types values and not columns: one column can give
    // a whole number on one row and a text on the next. NULL falls to the default and becomes an
    // invalid QVariant.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                 sqlite3_column_bytes(stmt, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                          sqlite3_column_bytes(stmt, i));
    default:
        return {};
    }
}

// The SQLite statement under a prepared query of the SQLite driver; nullptr on other drivers and once the
// driver has finalised it (the connection closed).
sqlite3_stmt* sqliteStatement(const QSqlQuery& q) {
    const QVariant v = q.result() ? q.result()->handle() : QVariant();
    // The driver hands its handle out as a QVariant holding the pointer, so the type name is
    // compared before the variant's storage is read as one.
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3_stmt*") == 0)
        return *static_cast<sqlite3_stmt* const*>(v.constData());
    return nullptr;
}

// A value bound as the SQLite driver binds it (1-based `i`); SQLite's result code.
int bindSqlite(sqlite3_stmt* stmt, int i, const QVariant& v) {
    // Must come before the switch: a Null of a typed QVariant would otherwise be bound as 0 or as
    // an empty text.
    if (v.isNull())
        return sqlite3_bind_null(stmt, i);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the local array is gone
        // before the statement is stepped. The text below is bound in the same way.
        return sqlite3_bind_blob64(stmt, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    // Types not listed above are bound as the text QVariant makes of them. The length is given in
    // bytes, two for each UTF-16 unit.
    default: {
        const QString t = v.toString();
        return sqlite3_bind_text16(stmt, i, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    }
}

// One step of an SQLite statement after its values were bound (`rc` the binds' result): SQLITE_ROW or
// SQLITE_DONE; else the database's error is raised, with the statement reset.
int stepSqlite(sqlite3_stmt* stmt, int rc) {
    // A failed bind skips the step and falls through to the error below, so callers can chain
    // their binds and check nothing themselves.
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    // Taken before the reset, since a later call on the connection may replace its last message.
    const QString message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
    sqlite3_reset(stmt);
    throw Error(err::Database, message, ErrorSource);
}

struct TableColumn {
    QString declared;
    bool key = false;
};

// Maps lower-cased column names to their declared type and key flag. An empty map means that the
// database has no such table, which load() turns into a reason for being read-only.
QHash<QString, TableColumn> readTableColumns(const QSqlDatabase& db, Dialect dialect, const QString& table) {
    QHash<QString, TableColumn> cols;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (dialect == Dialect::Access) {
        if (!q.exec("PRAGMA table_info(\"" + QString(table).replace('"', "\"\"") + "\")"))
            throw databaseError(q.lastError());
        while (q.next()) {
            TableColumn c;
            c.declared = q.value(2).toString();
            // SQLite numbers the columns of a primary key from 1 and gives 0 to the others, so
            // each part of a composite key is marked; load() then takes the first one in the
            // result.
            c.key = q.value(5).toInt() > 0;
            cols.insert(q.value(1).toString().toLower(), c);
        }
    } else if (dialect == Dialect::MySql) {
        if (!q.prepare(QStringLiteral(
                "SELECT COLUMN_NAME, COLUMN_TYPE, COLUMN_KEY FROM information_schema.COLUMNS "
                "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION")))
            throw databaseError(q.lastError());
        q.addBindValue(table);
        if (!q.exec())
            throw databaseError(q.lastError());
        while (q.next()) {
            TableColumn c;
            c.declared = q.value(1).toString();
            c.key = q.value(2).toString().compare("PRI", Qt::CaseInsensitive) == 0;
            cols.insert(q.value(0).toString().toLower(), c);
        }
    } else {
        if (!q.prepare(QStringLiteral(
                "SELECT c.COLUMN_NAME, c.DATA_TYPE, c.CHARACTER_MAXIMUM_LENGTH, c.NUMERIC_PRECISION, "
                "c.NUMERIC_SCALE, "
                "COLUMNPROPERTY(OBJECT_ID(c.TABLE_SCHEMA + '.' + c.TABLE_NAME), c.COLUMN_NAME, 'IsIdentity') "
                "FROM INFORMATION_SCHEMA.COLUMNS c WHERE c.TABLE_NAME = ? ORDER BY c.ORDINAL_POSITION")))
            throw databaseError(q.lastError());
        q.addBindValue(table);
        if (!q.exec())
            throw databaseError(q.lastError());
        while (q.next()) {
            TableColumn c;
            const QString type = q.value(1).toString();
            // Puts the type together as a declaration would spell it: varchar with length 50 gives
            // varchar(50), a length of -1 gives (max), and decimal with 10 and 2 gives
            // decimal(10,2). fieldTypeFromDeclared() then gets the same kind of text as from the
            // other databases.
            if (!q.value(2).isNull())
                c.declared = QStringLiteral("%1(%2)").arg(
                    type, q.value(2).toInt() < 0 ? "max" : q.value(2).toString());
            else if (type.compare("decimal", Qt::CaseInsensitive) == 0 ||
                     type.compare("numeric", Qt::CaseInsensitive) == 0)
                c.declared =
                    QStringLiteral("%1(%2,%3)").arg(type, q.value(3).toString(), q.value(4).toString());
            else
                c.declared = type;
            c.key = q.value(5).toInt() == 1; // the identity column is the counter
            cols.insert(q.value(0).toString().toLower(), c);
        }
    }
    return cols;
}

// Late-bound callers get recordsets as std::shared_ptr in a QVariant; a QObject* property or parameter
// they are passed to takes the Recordset itself. Registered when the library is loaded.
[[maybe_unused]] const bool recordsetConvertsToObject =
    QMetaType::registerConverter<std::shared_ptr<Recordset>, QObject*>(
        [](const std::shared_ptr<Recordset>& rs) -> QObject* { return rs.get(); });

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The rows and what is known about them, shared by a recordset and its clones.

struct StoreColumn {
    // The name as the result spells it; lookups that ignore case go through byName.
    QString name;
    FieldType type;
    bool base = false;      // a column of the base table, written back under its name
    bool comparable = true; // compared in the WHERE of optimistic writes
};

// New, Modified and Deleted are batch changes that UpdateBatch() still has to write. Gone marks a
// row that is deleted in the database or was dropped before it got there. Such a row stays in the
// vector, hidden by rebuildView(), because erasing it would shift the indexes held by views and
// bookmarks.
enum class RowState : quint8 { Unchanged, New, Modified, Deleted, Gone };

// In batch mode `values` carries the user's changes while `original` keeps what the database is
// expected to hold. Without a pending batch change `original` is empty and `values` plays both
// parts.
struct StoreRow {
    QVariantList values;
    QVariantList original; // as read, while a batch change is pending
    RowState state = RowState::Unchanged;
};

// Has to be owned by a shared_ptr before load() runs, because scheduleFetch() calls
// shared_from_this(). The recordsets own the store; the store knows them just through the plain
// pointers in `cursors`.
struct RecordsetStore : std::enable_shared_from_this<RecordsetStore> {
    QSqlDatabase db;
    Dialect dialect = Dialect::Access;
    QString sql, source, connectionText;
    RecordsetOptions options;
    // Rows given by the caller (fromRows): there is nothing to read them again from.
    bool detached = false;
    SelectShape shape;
    QString readOnlyReason; // empty when rows can be written
    std::vector<StoreColumn> columns;
    QHash<QString, int> byName;
    // The names as the columns spell them, each to the column byName gives: a caller naming a field as the
    // table spells it is answered without folding the name's case.
    QHash<QString, int> bySpelling;
    int key = -1; // the counter (or other key) column, -1 when the result has none
    std::vector<StoreRow> rows;
    // At most one of `pending` and `stmt` is set. Both are empty once the rows are complete, which
    // is what reading() tests.
    std::unique_ptr<QSqlQuery> pending;
    // In place of `pending` on SQLite: the rows are read straight from the handle, which costs much less
    // than going through QSqlQuery, and it tells the declared type of every result column.
    sqlite3_stmt* stmt = nullptr;
    // The read-only connection an asynchronous open on an SQLite file reads its rows through, while the
    // fetch lasts (see readApart).
    SqliteHandle reader;
    std::unique_ptr<QObject> fetchContext;
    // Added by the Recordset constructor and removed by its destructor or Close(), so the pointers
    // stay valid without ownership.
    std::vector<Recordset*> cursors;
    // Inserts prepared once per set of written columns, and the read-back of a new row prepared once: a
    // recordset that adds many rows (a bulk copy, a posting's lines) prepares its statements once.
    std::map<std::vector<bool>, std::unique_ptr<QSqlQuery>> insertStatements;
    std::unique_ptr<QSqlQuery> readBackStatement;

    void load(bool async);
    bool fetch(qint64 maxRows, qint64 maxMillis);
    void scheduleFetch();
    ~RecordsetStore() { stopFetch(); }
    bool reading() const { return pending || stmt; }
    // Ends the read wherever it stands; calling it again does nothing. The statement is finalised
    // before `reader` goes, since it may belong to that connection. Destroying fetchContext also
    // cancels a slice still queued on the event loop.
    void stopFetch() {
        pending.reset();
        if (stmt)
            sqlite3_finalize(stmt);
        stmt = nullptr;
        reader.reset();
        fetchContext.reset();
    }
    void readApart(sqlite3* handle);
    bool fetchSqlite(qint64 maxRows, qint64 maxMillis);
    void guessUntypedColumns(const std::vector<int>& untyped);

    // Wraps a name in the quotes of the dialect and doubles a closing quote inside it, so that it
    // cannot end the name early: a]b becomes [a]]b] on SQL Server.
    QString quote(const QString& name) const {
        switch (dialect) {
        case Dialect::MySql:
            return '`' + QString(name).replace('`', "``") + '`';
        case Dialect::SqlServer:
            return '[' + QString(name).replace(']', "]]") + ']';
        case Dialect::Access:
            break;
        }
        return '"' + QString(name).replace('"', "\"\"") + '"';
    }
    void checkWritable() const {
        if (!readOnlyReason.isEmpty())
            throw notUpdatable(readOnlyReason);
    }
    QString whereOf(const QVariantList& values, QVariantList& binds) const;
    void insert(QVariantList& values, const std::vector<bool>& changed);
    QSqlQuery& insertStatement(const std::vector<bool>& written);
    bool readBack(QVariantList& values);
    // readBack of a row just inserted, which must be there.
    void readBackAdded(QVariantList& values);
    void update(const QVariantList& original, const QVariantList& values, const std::vector<bool>& changed);
    void remove(const QVariantList& original);
    // Needs `original` filled, so it fits rows in state Modified. Null is compared apart from the
    // value, so that a change between Null and an empty value or zero counts even where the two
    // variants compare equal.
    std::vector<bool> changedColumns(const StoreRow& row) const {
        std::vector<bool> changed(columns.size(), false);
        for (std::size_t i = 0; i < columns.size(); ++i)
            changed[i] = row.values.at(int(i)) != row.original.at(int(i)) ||
                         row.values.at(int(i)).isNull() != row.original.at(int(i)).isNull();
        return changed;
    }
};

// Rebuilds the store from its SQL, for the first open and for Requery. Column indexes, types and
// prepared statements depend on the result, so they are dropped together before anything is read.
// It tells the cursors nothing: callers rebuild the views afterwards.
void RecordsetStore::load(bool async) {
    if (detached)
        return;
    // First, because a statement still being read belongs to the old columns, and a slice still
    // queued would append its rows to the new ones.
    stopFetch();
    rows.clear();
    columns.clear();
    byName.clear();
    bySpelling.clear();
    key = -1;
    insertStatements.clear();
    readBackStatement.reset();
    shape = analyseSelect(sql);

    QHash<QString, TableColumn> tableColumns;
    if (shape.singleTable)
        tableColumns = readTableColumns(db, dialect, shape.table);
    // The reasons are tried in this order and the first that holds is kept; checkWritable() shows
    // it to the user. An empty reason is what makes the rows writable.
    if (options.lock == LockType::ReadOnly)
        readOnlyReason = QStringLiteral("è aperto in sola lettura");
    else if (!shape.singleTable)
        readOnlyReason =
            QStringLiteral("la query non legge da una sola tabella (unione, raggruppamento o totali)");
    else if (tableColumns.isEmpty())
        readOnlyReason = QStringLiteral("tabella %1 non trovata").arg(shape.table);
    else
        readOnlyReason.clear();

    // Opened only to add rows: read the columns without reading the table.
    QString statement = sql;
    // Keeps the select list and the table with its alias, and replaces the conditions: "SELECT a
    // FROM T x WHERE b=2" runs as "SELECT a FROM T x WHERE 1=0".
    if (options.addOnly && shape.singleTable)
        statement = QStringLiteral("SELECT %1 FROM %2 WHERE 1=0").arg(shape.selectList, shape.fromClause);

    // Columns: name and declared type, from SQLite itself or from the driver's metadata.
    std::vector<std::pair<QString, QString>> resultColumns; // name, declared type
    std::unique_ptr<QSqlQuery> q;
    QSqlRecord record;
    sqlite3* handle = dialect == Dialect::Access ? sqliteHandle(db) : nullptr;
    if (handle) {
        const QByteArray text = statement.toUtf8();
        // Preparing is enough to learn names and declared types; the first row is stepped later in
        // fetchSqlite(). The prepare stores into `stmt` directly, so from here on stopFetch() is
        // what releases it.
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
            stopFetch();
            throw Error(err::Database, message, ErrorSource);
        }
        for (int i = 0, n = sqlite3_column_count(stmt); i < n; ++i) {
            // SQLite gives no declared type for an expression such as a+b. The empty text stands
            // for it until the values are looked at.
            const char* decl = sqlite3_column_decltype(stmt, i);
            resultColumns.emplace_back(QString::fromUtf8(sqlite3_column_name(stmt, i)).remove('"'),
                                       decl ? QString::fromUtf8(decl) : QString());
        }
    } else {
        q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        if (!q->exec(statement))
            throw databaseError(q->lastError());
        record = q->record();
        for (int i = 0; i < record.count(); ++i)
            resultColumns.emplace_back(record.fieldName(i), QString());
    }
    std::vector<int> untyped;
    columns.reserve(resultColumns.size());
    for (int i = 0; i < int(resultColumns.size()); ++i) {
        StoreColumn c;
        c.name = resultColumns[std::size_t(i)].first;
        // A result column counts as one of the table's when its name matches one there, whatever
        // the case. The type declared in the table then replaces the one the result gave.
        const auto tc = tableColumns.constFind(c.name.toLower());
        QString decl = resultColumns[std::size_t(i)].second;
        if (tc != tableColumns.constEnd()) {
            c.base = true;
            decl = tc->declared;
            // With a composite key the first key column in the result is taken. whereOf() still
            // compares the others as ordinary columns.
            if (tc->key && key < 0)
                key = i;
        }
        c.type = fieldTypeFromDeclared(decl, dialect);
        // A negative code means that no type follows from the declaration. On SQLite the column
        // waits for guessUntypedColumns(); elsewhere the driver's field tells the type.
        if (c.type.type < 0) {
            if (handle)
                untyped.push_back(i);
            else
                c.type = fieldTypeFromDriver(record.field(i));
        }
        const TypeClass cls = typeClass(c.type.type);
        // Leaves out values for which an equality test in SQL is unreliable or refused. Binary
        // data is not compared; floating point may come back from a server rounded, so that an
        // unchanged row would seem changed; and older long text types of SQL Server do not accept
        // "=". The key is compared in whereOf() whatever this says.
        c.comparable = c.base && cls != TypeClass::Binary &&
                       !(dialect != Dialect::Access &&
                         (c.type.type == adtype::Double || c.type.type == adtype::Single)) &&
                       !(dialect == Dialect::SqlServer && c.type.type == adtype::LongVarWChar);
        // When two columns have the same name but for case, the later one takes the entry.
        byName.insert(c.name.toLower(), i);
        columns.push_back(c);
    }
    // Filled after byName is complete, so that both lookups agree: with ID at 0 and id at 3,
    // either spelling gives 3. Names with a space at an end are left out, since column() trims
    // what it looks up in byName.
    for (const StoreColumn& c : columns)
        if (c.name == c.name.trimmed())
            bySpelling.insert(c.name, byName.value(c.name.toLower()));
    if (key < 0) { // a table without a declared key: its counter is still called id
        const auto id = byName.constFind(QStringLiteral("id"));
        if (id != byName.constEnd() && columns[*id].base)
            key = *id;
    }

    pending = std::move(q);
    // An addOnly open has no rows to read, so it needs no connection of its own.
    if (async && stmt && !options.addOnly)
        readApart(handle);
    if (async) {
        // The first fetchFirst rows are read before the open returns, without a time limit, so
        // that there is something to show at once. A result that ended within them needs no timer.
        fetch(options.fetchFirst, -1);
        if (reading())
            scheduleFetch();
    } else {
        fetch(-1, -1);
    }
    // After the fetch, because it looks at the values of rows already read.
    guessUntypedColumns(untyped);
}

// An asynchronous open keeps its statement, and with it a read transaction, open while the rows arrive on
// the event loop. On the recordset's own connection that read would pin the connection's snapshot: once
// another process commits, every transaction begun on the connection (a posting of any window of the
// process) fails at once as locked. So on a file in WAL mode the rows are read through a read-only
// connection of the recordset's own, closed when the fetch ends; the columns, the writes and Requery stay
// on the recordset's connection. The rows stay on the connection when it is inside a transaction (they
// must show what the transaction wrote, and no other transaction can begin on it meanwhile), on a file in
// another journal mode (a second reader would hold up the connection's own writes) and on a database in
// memory (it has no file to share).
void RecordsetStore::readApart(sqlite3* handle) {
    const char* file = sqlite3_db_filename(handle, "main");
    // The file name is empty for a database in memory. Autocommit is off while the connection is
    // inside a transaction.
    if (!file || !*file || !sqlite3_get_autocommit(handle))
        return;
    sqlite3_stmt* mode = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(handle, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal") == 0;
    // Runs whether or not the statement could be prepared: SQLite accepts a null statement here.
    sqlite3_finalize(mode);
    if (!wal)
        return;
    try {
        reader = openSqliteReader(QString::fromUtf8(file));
    } catch (...) {
        // The statement prepared by load() is still held at this point; releasing it before the
        // error goes on leaves the store with no read open.
        stopFetch();
        throw;
    }
    sqlite3_stmt* own = nullptr;
    if (sqlite3_prepare_v2(reader.get(), sqlite3_sql(stmt), -1, &own, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(reader.get()));
        sqlite3_finalize(own);
        stopFetch();
        throw Error(err::Database, message, ErrorSource);
    }
    // The first statement gives way once its replacement is ready. The columns were already taken
    // from it, and both were prepared from the same SQL, so the column positions stay the same.
    sqlite3_finalize(stmt);
    stmt = own;
}

// Expressions have no declared type in SQLite: their values tell it, all of them, since one expression
// can give a whole number on one row and a fraction on the next (a sum of amounts by group).
void RecordsetStore::guessUntypedColumns(const std::vector<int>& untyped) {
    // The widest kind found wins, in the order binary, text, real, large integer, integer. Rows
    // with 3 and 2.5 give Double; 3 and 2147483648 give BigInt, as the second is one above the
    // largest 32-bit value. A column with nothing but Nulls stays a text of 255.
    for (int col : untyped) {
        bool intero = false, grande = false, reale = false, testo = false, binario = false;
        for (const StoreRow& r : rows) {
            const QVariant& v = r.values.at(col);
            if (v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::LongLong: {
                const qint64 n = v.toLongLong();
                intero = true;
                grande = grande || n < std::numeric_limits<qint32>::min() ||
                         n > std::numeric_limits<qint32>::max();
                break;
            }
            case QMetaType::Double:
                reale = true;
                break;
            case QMetaType::QByteArray:
                binario = true;
                break;
            default:
                testo = true;
                break;
            }
        }
        FieldType t{adtype::VarWChar, 255};
        if (binario)
            t = {adtype::LongVarBinary, LongDefinedSize};
        else if (testo)
            t = {adtype::VarWChar, 255};
        else if (reale)
            t = {adtype::Double, 8};
        else if (grande)
            t = {adtype::BigInt, 8};
        else if (intero)
            t = {adtype::Integer, 4};
        columns[std::size_t(col)].type = t;
    }
}

// The SQLite side of fetch(), with the same limits and result. It returns false when it stops at a
// limit, even if that row was the last: a result of 100 rows read with maxRows 100 is found to
// have ended at the next call.
bool RecordsetStore::fetchSqlite(qint64 maxRows, qint64 maxMillis) {
    const int n = int(columns.size());
    QElapsedTimer clock;
    clock.start();
    qint64 read = 0;
    while (maxRows < 0 || read < maxRows) {
        const int rc = sqlite3_step(stmt);
        if (rc != SQLITE_ROW) {
            // The message is copied first because stopFetch() finalises the statement and may
            // close the connection it comes from. The rows read before an error stay in the store.
            const QString message =
                rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
            stopFetch();
            if (!message.isEmpty())
                throw Error(err::Database, message, ErrorSource);
            return true;
        }
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values.append(sqliteValue(stmt, i));
        rows.push_back(StoreRow{std::move(values), {}, RowState::Unchanged});
        ++read;
        // The clock is looked at once every 256 rows, so a slice can run somewhat past maxMillis,
        // and a short result may end before the limit is tested at all.
        if (maxMillis >= 0 && (read & 255) == 0 && clock.elapsed() >= maxMillis)
            break;
    }
    return false;
}

// Reads up to maxRows rows (all with -1) or for about maxMillis; true when the result has ended.
bool RecordsetStore::fetch(qint64 maxRows, qint64 maxMillis) {
    if (stmt)
        return fetchSqlite(maxRows, maxMillis);
    if (!pending)
        return true;
    QSqlQuery& q = *pending;
    const int n = int(columns.size());
    QElapsedTimer clock;
    clock.start();
    qint64 read = 0;
    while (maxRows < 0 || read < maxRows) {
        if (!q.next()) {
            // Copied before stopFetch(), which destroys the query that q refers to.
            const QSqlError e = q.lastError();
            stopFetch();
            if (e.isValid() && e.type() != QSqlError::NoError)
                throw databaseError(e);
            return true;
        }
        QVariantList values;
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values.append(q.value(i));
        rows.push_back(StoreRow{std::move(values), {}, RowState::Unchanged});
        ++read;
        if (maxMillis >= 0 && (read & 255) == 0 && clock.elapsed() >= maxMillis)
            break;
    }
    return false;
}

// Queues one slice for the next turn of the event loop; the slice queues the following one until
// the result ends. Windows stay responsive in between, and user code can run between two slices.
void RecordsetStore::scheduleFetch() {
    if (!fetchContext)
        fetchContext = std::make_unique<QObject>();
    // The timer holds a weak pointer, so a queued slice does not keep alive a store whose
    // recordsets are gone. Inside the slice the locked pointer holds the store until the cursors
    // have been told.
    std::weak_ptr<RecordsetStore> weak = shared_from_this();
    QTimer::singleShot(0, fetchContext.get(), [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        const int first = int(self->rows.size());
        bool done = true;
        try {
            // About 20 ms of reading for each turn.
            done = self->fetch(-1, 20);
        } catch (const Error&) {
            done = true; // the rows read so far stay; the rest could not be read
        }
        // A slot connected to these signals may destroy recordsets, which changes `cursors`.
        // Looping over a copy made of QPointers skips the ones destroyed meanwhile.
        std::vector<QPointer<Recordset>> cursors(self->cursors.begin(), self->cursors.end());
        if (int(self->rows.size()) > first)
            for (const auto& c : cursors)
                if (c)
                    c->rowsAppended(first, false);
        if (!done) {
            self->scheduleFetch();
            return;
        }
        // Sent after a failed read too, so that whoever waits for the end is not left waiting.
        for (const auto& c : cursors)
            if (c)
                emit c->fetchComplete();
    });
}

// The row as it was read: its key and every column that can be compared still hold the values read.
QString RecordsetStore::whereOf(const QVariantList& values, QVariantList& binds) const {
    QStringList conds;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const StoreColumn& c = columns[i];
        // The key takes part even when its column is not comparable, since it is what singles out
        // the row.
        if (!c.comparable && int(i) != key)
            continue;
        const QVariant& v = values.at(int(i));
        // In SQL "= NULL" holds for no row, so a Null needs IS NULL and takes no bind. A row with
        // id 7 and an empty name gives "id" = ? AND "name" IS NULL, with 7 as the one value bound.
        if (v.isNull()) {
            conds << quote(c.name) + " IS NULL";
        } else {
            conds << quote(c.name) + " = ?";
            binds << v;
        }
    }
    // An empty condition would make the UPDATE or DELETE reach the whole table, so it is refused.
    if (conds.isEmpty())
        throw notUpdatable(QStringLiteral("nessuna colonna identifica la riga"));
    return conds.join(" AND ");
}

// The insert of the columns marked in `written`, prepared at its first use.
QSqlQuery& RecordsetStore::insertStatement(const std::vector<bool>& written) {
    // Adds an empty entry on first use. References into a std::map stay valid when others are
    // added, so the caller can keep the query while it binds.
    std::unique_ptr<QSqlQuery>& prepared = insertStatements[written];
    if (prepared)
        return *prepared;
    QStringList names, marks;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (written[i]) {
            names << quote(columns[i].name);
            marks << QStringLiteral("?");
        }
    const QString table = quote(shape.table);
    QString sqlText;
    // A row added without a single field set still has to be inserted, and the databases spell an
    // insert without columns differently.
    if (names.isEmpty())
        sqlText = dialect == Dialect::MySql ? "INSERT INTO " + table + " () VALUES ()"
                                            : "INSERT INTO " + table + " DEFAULT VALUES";
    else
        sqlText = "INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + marks.join(", ") + ")";
    auto fresh = std::make_unique<QSqlQuery>(db);
    if (!fresh->prepare(sqlText)) {
        const QSqlError error = fresh->lastError();
        // Takes out the entry that was just added, so that the map holds none but prepared
        // statements.
        insertStatements.erase(written);
        throw databaseError(error);
    }
    prepared = std::move(fresh);
    return *prepared;
}

// Writes one new row and completes `values` with what the database gave it: the key, then the
// columns read back. `changed` tells the fields the caller set; the rest are left out of the
// statement so that their defaults apply. `values` may already be altered when an error is raised,
// so callers pass a copy or keep one.
void RecordsetStore::insert(QVariantList& values, const std::vector<bool>& changed) {
    checkWritable();
    std::vector<bool> written(columns.size());
    int bound = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        written[i] = columns[i].base && changed[i];
    QSqlQuery& q = insertStatement(written);
    // On SQLite the statement is run on its handle, without the driver's bookkeeping of every execution.
    if (sqlite3_stmt* st = sqliteStatement(q)) {
        // A cached statement may have run before, and SQLite refuses new binds until it is reset.
        sqlite3_reset(st);
        int rc = SQLITE_OK;
        // Marks follow column order, skipping columns not written. With columns 0 and 2 written,
        // column 2 binds to mark 2. The loop stops at the first failed bind and stepSqlite()
        // raises it.
        for (std::size_t i = 0; i < columns.size() && rc == SQLITE_OK; ++i)
            if (written[i])
                rc = bindSqlite(st, ++bound, values.at(int(i)));
        stepSqlite(st, rc);
        sqlite3_reset(st);
        // Left alone when the caller set the key. Otherwise the new rowid is taken, which is the
        // counter's own value where the counter is the table's INTEGER PRIMARY KEY.
        if (key >= 0 && !changed[std::size_t(key)])
            values[key] = qlonglong(sqlite3_last_insert_rowid(sqlite3_db_handle(st)));
        // Without a key there is no way to find the row again, so `values` stays as the caller
        // gave it.
        if (key >= 0 && !values.at(key).isNull())
            readBackAdded(values);
        return;
    }
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (written[i])
            q.bindValue(bound++, values.at(int(i)));
    if (!q.exec())
        throw databaseError(q.lastError());
    if (key >= 0 && !changed[std::size_t(key)]) {
        QVariant id = q.lastInsertId();
        // A driver that reports no id on SQL Server is followed by a query for the identity on the
        // same connection.
        if (!id.isValid() && dialect == Dialect::SqlServer) {
            QSqlQuery idq(db);
            if (!idq.exec(QStringLiteral("SELECT SCOPE_IDENTITY()")))
                throw databaseError(idq.lastError());
            if (idq.next())
                id = idq.value(0);
        }
        if (id.isValid())
            values[key] = id.toLongLong();
    }
    // After the id was read: finish() lets go of the execution's result and leaves the statement
    // prepared for the next row.
    q.finish();
    if (key >= 0 && !values.at(key).isNull())
        readBackAdded(values);
}

void RecordsetStore::readBackAdded(QVariantList& values) {
    // The row just added is not there: whatever holds it back (the transaction ended under the insert), it
    // was not saved as written.
    if (!readBack(values))
        throw Error(err::Database,
                    QStringLiteral("La riga aggiunta alla tabella %1 non si rilegge.").arg(shape.table),
                    ErrorSource);
}

// The database fills what the insert left out (defaults): the new row is read back as an open would read
// it, so that a later optimistic write of the new row compares what is stored. False when the key finds no
// row; a statement the database refuses raises its error.
bool RecordsetStore::readBack(QVariantList& values) {
    // Position in the SELECT to position in the row. With columns id, an expression and name, `at`
    // is 0, 2, so the second value read goes to values[2] and the expression keeps what it had.
    std::vector<int> at;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].base)
            at.push_back(int(i));
    // Needs a key column; insert() checks for one before it calls. The statement depends on the
    // columns alone, so one serves until load() drops it.
    if (!readBackStatement) {
        QStringList read;
        for (int i : at)
            read << quote(columns[std::size_t(i)].name);
        auto fresh = std::make_unique<QSqlQuery>(db);
        fresh->setForwardOnly(true);
        if (!fresh->prepare("SELECT " + read.join(", ") + " FROM " + quote(shape.table) + " WHERE " +
                            quote(columns[std::size_t(key)].name) + " = ?"))
            throw databaseError(fresh->lastError());
        readBackStatement = std::move(fresh);
    }
    QSqlQuery& back = *readBackStatement;
    // On SQLite the statement is run on its handle, as the rows of an open are read.
    if (sqlite3_stmt* st = sqliteStatement(back)) {
        sqlite3_reset(st);
        const bool found = stepSqlite(st, bindSqlite(st, 1, values.at(key))) == SQLITE_ROW;
        if (found)
            for (std::size_t k = 0; k < at.size(); ++k)
                values[at[k]] = sqliteValue(st, int(k));
        // Ends the read at once. A cached statement left on its row would keep a read transaction
        // open on the connection.
        sqlite3_reset(st);
        return found;
    }
    back.bindValue(0, values.at(key));
    if (!back.exec())
        throw databaseError(back.lastError());
    const bool found = back.next();
    if (found)
        for (std::size_t k = 0; k < at.size(); ++k)
            values[at[k]] = back.value(int(k));
    back.finish();
    return found;
}

// Optimistic write: the WHERE holds the values as read, so the statement finds no row when someone
// else changed one of them in between, and that is raised as RowChanged. Callers change their own
// copy of the row after this returns.
void RecordsetStore::update(const QVariantList& original, const QVariantList& values,
                            const std::vector<bool>& changed) {
    checkWritable();
    QStringList sets;
    QVariantList binds;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].base || !changed[i])
            continue;
        sets << quote(columns[i].name) + " = ?";
        binds << values.at(int(i));
    }
    if (sets.isEmpty())
        return;
    // Has to follow the loop above: the marks of SET come first in the statement, so whereOf()
    // appends its values behind theirs.
    const QString where = whereOf(original, binds);
    QSqlQuery q(db);
    if (!q.prepare("UPDATE " + quote(shape.table) + " SET " + sets.join(", ") + " WHERE " + where))
        throw databaseError(q.lastError());
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec())
        throw databaseError(q.lastError());
    if (q.numRowsAffected() > 0)
        return;
    if (dialect == Dialect::MySql) {
        // MySQL counts only rows it changed: a write of the values already there matched all the same.
        QVariantList now;
        // Looks for the row by the values just written. With a quantity of 5 written over a 5,
        // MySQL reports 0 rows, yet this count finds the row and the write is accepted.
        const QString whereNow = whereOf(values, now);
        QSqlQuery check(db);
        if (!check.prepare("SELECT COUNT(*) FROM " + quote(shape.table) + " WHERE " + whereNow))
            throw databaseError(check.lastError());
        for (const QVariant& b : now)
            check.addBindValue(b);
        if (!check.exec())
            throw databaseError(check.lastError());
        if (check.next() && check.value(0).toLongLong() > 0)
            return;
    }
    throw Error::standard(err::RowChanged, ErrorSource);
}

// Deletes under the same condition as update(), so a row changed or removed by someone else is not
// deleted but raised as RowChanged.
void RecordsetStore::remove(const QVariantList& original) {
    checkWritable();
    QVariantList binds;
    const QString where = whereOf(original, binds);
    QSqlQuery q(db);
    if (!q.prepare("DELETE FROM " + quote(shape.table) + " WHERE " + where))
        throw databaseError(q.lastError());
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec())
        throw databaseError(q.lastError());
    if (q.numRowsAffected() == 0)
        throw Error::standard(err::RowChanged, ErrorSource);
}

// ---------------------------------------------------------------------------------------------------------
// Field

QString Field::name() const {
    // The index is checked again at each use, because a Requery may leave the recordset with fewer
    // columns than when this Field was made.
    return rs_->store().columns[std::size_t(rs_->checkedColumn(index_))].name;
}
int Field::type() const {
    return rs_->store().columns[std::size_t(rs_->checkedColumn(index_))].type.type;
}
int Field::definedSize() const {
    return rs_->store().columns[std::size_t(rs_->checkedColumn(index_))].type.definedSize;
}
QVariant Field::value() const {
    if (!rs_)
        throw Error::standard(err::ObjectNotSet, ErrorSource);
    return rs_->fieldValue(index_);
}

// Works on the stored value and not on the one converted for callers. During an edit it reads the
// edit buffer, as value() does.
std::optional<sys::DateParts> Field::dateParts() const {
    if (!rs_)
        throw Error::standard(err::ObjectNotSet, ErrorSource);
    return data::dateParts(rs_->storedValue(index_));
}

// Starts an edit when none is open; nothing reaches the database before Update().
void Field::setValue(const QVariant& value) {
    if (!rs_)
        throw Error::standard(err::ObjectNotSet, ErrorSource);
    rs_->setFieldValue(index_, value);
}

// ---------------------------------------------------------------------------------------------------------
// Recordset

Recordset::Recordset(std::shared_ptr<RecordsetStore> store)
    : store_(std::move(store)) {
    // From here on the store reports added, removed and reloaded rows to this cursor. A recordset
    // made by failed() has no store and is told nothing.
    if (store_)
        store_->cursors.push_back(this);
}

Recordset::~Recordset() {
    // Close() has already cleared store_ and taken the cursor off the list, so a closed recordset
    // skips this.
    if (store_)
        std::erase(store_->cursors, this);
}

std::shared_ptr<Recordset> Recordset::openImpl(QSqlDatabase db, Dialect dialect, const QString& sqlAsRun,
                                               const QString& commandText, const QString& connectionText,
                                               const RecordsetOptions& options, bool async) {
    if (!db.isOpen())
        throw Error(err::Database, QStringLiteral("La connessione al database non è aperta"), ErrorSource);
    auto store = std::make_shared<RecordsetStore>();
    store->db = db;
    store->dialect = dialect;
    store->sql = sqlAsRun;
    store->source = commandText;
    store->connectionText = connectionText;
    store->options = options;
    // Wrapped before load(), so that an error there releases store and recordset together.
    std::shared_ptr<Recordset> rs(new Recordset(store));
    store->load(async);
    // Shows the rows read so far. Those that an asynchronous open reads later are added by
    // rowsAppended().
    rs->rebuildView();
    return rs;
}

// Runs another query on the connection of this recordset, opened read-only. The text is adapted
// for the Access dialect before it runs, while Source() keeps the text as given.
std::shared_ptr<Recordset> Recordset::openOnConnection(const QString& sql) const {
    const RecordsetStore& s = store();
    RecordsetOptions options;
    options.lock = LockType::ReadOnly;
    const QString asRun = s.dialect == Dialect::Access ? adaptAccessSql(sql) : sql;
    return open(s.db, s.dialect, asRun, sql, s.connectionText, options);
}

std::shared_ptr<Recordset> Recordset::open(QSqlDatabase db, Dialect dialect, const QString& sqlAsRun,
                                           const QString& commandText, const QString& connectionText,
                                           const RecordsetOptions& options) {
    return openImpl(db, dialect, sqlAsRun, commandText, connectionText, options, false);
}

std::shared_ptr<Recordset> Recordset::openAsync(QSqlDatabase db, Dialect dialect, const QString& sqlAsRun,
                                                const QString& commandText, const QString& connectionText,
                                                const RecordsetOptions& options) {
    return openImpl(db, dialect, sqlAsRun, commandText, connectionText, options, true);
}

// Builds a set without a database. `detached` makes load() return at once, so Requery keeps these
// rows. The values go through toStoredValue() so that filters, sorts and field reads meet the same
// kinds of value as on an opened recordset.
std::shared_ptr<Recordset> Recordset::fromRows(const std::vector<Column>& columns,
                                               const std::vector<QVariantList>& rows, const QString& source) {
    auto store = std::make_shared<RecordsetStore>();
    store->detached = true;
    store->source = source;
    store->options.lock = LockType::ReadOnly;
    store->readOnlyReason = QStringLiteral("non è legato a un database");
    store->columns.reserve(columns.size());
    for (const Column& c : columns) {
        StoreColumn sc;
        sc.name = c.name;
        sc.type = c.type;
        const int i = int(store->columns.size());
        store->byName.insert(c.name.toLower(), i);
        store->columns.push_back(sc);
    }
    for (const StoreColumn& c : store->columns)
        if (c.name == c.name.trimmed())
            store->bySpelling.insert(c.name, store->byName.value(c.name.toLower()));
    store->rows.reserve(rows.size());
    for (const QVariantList& values : rows) {
        // Checked for each row, because every later access takes a column index as valid for
        // whatever row it meets.
        if (values.size() != qsizetype(columns.size()))
            throw Error(
                err::InvalidCall,
                QStringLiteral("La riga ha %1 valori per %2 colonne").arg(values.size()).arg(columns.size()),
                ErrorSource);
        StoreRow row;
        row.values.reserve(values.size());
        for (qsizetype i = 0; i < values.size(); ++i)
            row.values.append(
                toStoredValue(columns[std::size_t(i)].type.type, values.at(i), Dialect::Access));
        store->rows.push_back(std::move(row));
    }
    std::shared_ptr<Recordset> rs(new Recordset(store));
    rs->rebuildView();
    return rs;
}

// An object to hand out where a recordset could not be opened. Its calls raise ObjectNotSet
// through store(), Close() or State().
std::shared_ptr<Recordset> Recordset::failed() {
    std::shared_ptr<Recordset> rs(new Recordset(nullptr));
    rs->failed_ = true;
    return rs;
}

// The gate for access to the data. Methods call it first even when they ignore the result, because
// it raises the error for a failed or closed recordset before anything changes.
RecordsetStore& Recordset::store() const {
    if (failed_)
        throw Error::standard(err::ObjectNotSet, ErrorSource);
    if (closed_ || !store_)
        throw Error(ErrClosed, QStringLiteral("Operazione non consentita se l'oggetto è chiuso."),
                    ErrorSource);
    return *store_;
}

// An exact spelling is answered without building a new string. Otherwise spaces at the ends and
// case are ignored, so " Id " finds ID.
int Recordset::column(const QString& name) const {
    const auto& s = store();
    const auto spelt = s.bySpelling.constFind(name);
    if (spelt != s.bySpelling.constEnd())
        return *spelt;
    const auto it = s.byName.constFind(name.trimmed().toLower());
    if (it == s.byName.constEnd())
        throw Error(err::ItemNotFound, Error::standardDescription(err::ItemNotFound) + " (" + name + ")",
                    ErrorSource);
    return *it;
}

int Recordset::checkedColumn(int index) const {
    if (index < 0 || index >= int(store().columns.size()))
        throw Error::standard(err::ItemNotFound, ErrorSource);
    return index;
}

// Turns the position in the view into an index into the store's rows. There is no current row
// before the first, past the last, or on a row just deleted, even though pos_ may then point at a
// valid neighbour.
int Recordset::currentRow() const {
    store();
    if (onDeleted_ || pos_ < 0 || pos_ >= qint64(view_.size()))
        throw Error::standard(err::NoCurrentRecord, ErrorSource);
    return view_[std::size_t(pos_)];
}

QVariant Recordset::fieldValue(int col) const {
    return toCallerValue(store().columns[std::size_t(checkedColumn(col))].type.type, storedValue(col));
}

// An open edit hides the stored row: a field just set reads back before it is saved, and a new row
// can be read although it has no place in the store. The reference lasts until the edit or the
// rows change.
const QVariant& Recordset::storedValue(int col) const {
    auto& s = store();
    checkedColumn(col);
    if (edit_ != Edit::None)
        return editValues_.at(col);
    return s.rows[std::size_t(currentRow())].values.at(col);
}

void Recordset::setFieldValue(int col, const QVariant& value) {
    auto& s = store();
    checkedColumn(col);
    s.checkWritable();
    const StoreColumn& c = s.columns[std::size_t(col)];
    if (!c.base)
        throw notUpdatable(
            QStringLiteral("il campo %1 non è una colonna della tabella %2").arg(c.name, s.shape.table));
    // Converted before an edit is opened, so a value refused here leaves the recordset as it was.
    const QVariant stored = toStoredValue(c.type.type, value, s.dialect);
    if (edit_ == Edit::None) {
        const int row = currentRow();
        edit_ = Edit::Change;
        editRow_ = row;
        // The buffer starts as a copy of the whole row, so fields not set read as before and
        // Update() can put it back in one piece.
        editValues_ = s.rows[std::size_t(row)].values;
        editChanged_.assign(s.columns.size(), false);
    }
    editValues_[col] = stored;
    editChanged_[std::size_t(col)] = true;
}

int Recordset::FieldCount() const {
    return int(store().columns.size());
}
Field Recordset::Fields(int index) {
    return Field(this, checkedColumn(index));
}
Field Recordset::Fields(const QString& name) {
    return Field(this, column(name));
}

QVariant Recordset::value(const QVariant& nameOrIndex) {
    // A text is taken as a field name even when it looks like a number: "3" looks for a column
    // called 3, while 3 is the fourth column.
    if (nameOrIndex.typeId() == QMetaType::QString)
        return fieldValue(column(nameOrIndex.toString()));
    return fieldValue(checkedColumn(nameOrIndex.toInt()));
}

void Recordset::setValue(const QVariant& nameOrIndex, const QVariant& value) {
    if (nameOrIndex.typeId() == QMetaType::QString)
        setFieldValue(column(nameOrIndex.toString()), value);
    else
        setFieldValue(checkedColumn(nameOrIndex.toInt()), value);
}

QStringList Recordset::fieldNames() const {
    QStringList names;
    for (const auto& c : store().columns)
        names << c.name;
    return names;
}

// With an empty view both this and isEOF() are true. While a row is being added both are false,
// since that row is the current one.
bool Recordset::isBOF() const {
    store();
    if (edit_ == Edit::Add)
        return false;
    return view_.empty() || pos_ < 0;
}

bool Recordset::isEOF() const {
    store();
    if (edit_ == Edit::Add)
        return false;
    // Deleting the last of three rows leaves pos_ 2 with 2 rows. onDeleted_ keeps this from
    // reading as the end until the caller moves on.
    return view_.empty() || (pos_ >= qint64(view_.size()) && !onDeleted_);
}

// Counts the rows that pass the filter, and grows while an asynchronous open is still reading.
qint64 Recordset::RecordCount() const {
    store();
    return qint64(view_.size());
}

// Counts from 1, while pos_ counts from 0; the constants stand for positions that have no row.
qint64 Recordset::AbsolutePosition() const {
    store();
    if (view_.empty() || edit_ == Edit::Add)
        return PosUnknown;
    if (pos_ < 0)
        return PosBOF;
    if (pos_ >= qint64(view_.size()))
        return PosEOF;
    return pos_ + 1;
}

void Recordset::setAbsolutePosition(qint64 position) {
    store();
    // Refused before the open edit is saved, so a bad position writes nothing.
    if (position < 1 || position > qint64(view_.size()))
        throw Error(ErrBadArguments,
                    QStringLiteral("Posizione %1 fuori dall'intervallo dei record").arg(position),
                    ErrorSource);
    finishEdit();
    setPosition(position - 1);
}

// Callers keep `pos` between -1, before the first row, and the size of the view, past the last. It
// signals even when the position is unchanged, because the row found there may be another one.
void Recordset::setPosition(qint64 pos) {
    pos_ = pos;
    onDeleted_ = false;
    emit currentChanged();
}

void Recordset::MoveFirst() {
    store();
    finishEdit();
    setPosition(0);
}

void Recordset::MoveLast() {
    store();
    finishEdit();
    // On an empty view 0 is used, the same position that rebuildView() sets.
    setPosition(view_.empty() ? 0 : qint64(view_.size()) - 1);
}

void Recordset::MoveNext() {
    store();
    finishEdit();
    if (isEOF())
        throw Error::standard(err::NoCurrentRecord, ErrorSource);
    // After a delete the next row has already moved into pos_. With A, B, C and B deleted at 1, C
    // now stands at 1, so the position stays and only the deleted mark goes.
    setPosition(onDeleted_ ? pos_ : pos_ + 1);
}

void Recordset::MovePrevious() {
    store();
    finishEdit();
    if (isBOF())
        throw Error::standard(err::NoCurrentRecord, ErrorSource);
    // Works unchanged after a delete: with B gone from position 1, the row before it is still at
    // 0. From past the last of 3 rows it goes to 2.
    setPosition(std::min(pos_, qint64(view_.size())) - 1);
}

void Recordset::Move(qint64 rows) {
    store();
    finishEdit();
    // Moving by 0 still saves an open edit, through the call above.
    if (rows == 0)
        return;
    if ((rows > 0 && isEOF()) || (rows < 0 && isBOF()))
        throw Error::standard(err::NoCurrentRecord, ErrorSource);
    // Going forward from a deleted row, the row that slid into its place counts as the first step:
    // from position 1, Move(1) starts at 0 and lands on 1.
    const qint64 from = onDeleted_ && rows > 0 ? pos_ - 1 : pos_;
    // A step too far stops just outside the rows, where isBOF() or isEOF() is true, and raises
    // nothing.
    setPosition(std::clamp(from + rows, qint64(-1), qint64(view_.size())));
}

// The row's index in the store plus 1, so it stays the same when the filter or the sort changes
// and also fits a clone. After a Requery the same number may stand for another row.
QVariant Recordset::Bookmark() const {
    store();
    if (edit_ == Edit::Add)
        throw Error::standard(err::NoCurrentRecord, ErrorSource);
    return qlonglong(currentRow()) + 1;
}

void Recordset::setBookmark(const QVariant& bookmark) {
    store();
    bool ok = false;
    const qlonglong row = bookmark.toLongLong(&ok) - 1;
    const auto it = ok ? std::find(view_.begin(), view_.end(), int(row)) : view_.end();
    // Also refused when the row exists but was deleted or is hidden by the filter of this cursor.
    if (it == view_.end())
        throw Error(ErrBadArguments, QStringLiteral("Segnalibro non valido"), ErrorSource);
    finishEdit();
    setPosition(it - view_.begin());
}

// Reads a row by its position in the view, counted from 0, without moving the cursor, so a grid
// can paint without causing a save.
QVariant Recordset::valueAt(qint64 position, int col) const {
    auto& s = store();
    checkedColumn(col);
    if (position < 0 || position >= qint64(view_.size()))
        throw Error::standard(err::NoCurrentRecord, ErrorSource);
    const int type = s.columns[std::size_t(col)].type.type;
    const int row = view_[std::size_t(position)];
    // The row being edited shows its unsaved values; other rows show what the store holds.
    if (edit_ == Edit::Change && row == editRow_)
        return toCallerValue(type, editValues_.at(col));
    return toCallerValue(type, s.rows[std::size_t(row)].values.at(col));
}

QVariant Recordset::bookmarkAt(qint64 position) const {
    store();
    if (position < 0 || position >= qint64(view_.size()))
        throw Error::standard(err::NoCurrentRecord, ErrorSource);
    return qlonglong(view_[std::size_t(position)]) + 1;
}

// Gives -1 for a bookmark that is unreadable or not in the view, where setBookmark() raises an
// error.
qint64 Recordset::positionOf(const QVariant& bookmark) const {
    store();
    bool ok = false;
    const qlonglong row = bookmark.toLongLong(&ok) - 1;
    if (!ok)
        return -1;
    const auto it = std::find(view_.begin(), view_.end(), int(row));
    return it == view_.end() ? -1 : qint64(it - view_.begin());
}

// The new cursor shares the rows, so saved changes show in both. It starts on the first row
// without the filter, the sort or the open edit of this one.
std::shared_ptr<Recordset> Recordset::Clone() {
    store();
    std::shared_ptr<Recordset> rs(new Recordset(store_));
    rs->rebuildView();
    return rs;
}

// The returned function keeps a plain pointer to the store, so it must be used while the store
// lives. An unknown name gives the default FilterColumn, whose index of -1 BoundFilter takes as
// "no such field".
BoundFilter::Resolver Recordset::resolver() const {
    const RecordsetStore* s = &store();
    return [s](const QString& name) {
        const auto it = s->byName.constFind(name.toLower());
        if (it == s->byName.constEnd())
            return FilterColumn{};
        return FilterColumn{*it, s->columns[std::size_t(*it)].type.type};
    };
}

QString Recordset::Filter() const {
    store();
    return filterText_;
}

void Recordset::setFilter(const QString& filter) {
    store();
    BoundFilter bound(parseFilter(filter), resolver()); // refused texts change nothing
    finishEdit();
    filter_ = std::move(bound);
    filterText_ = filter;
    // With an empty text rebuildView() does not ask the filter at all, so the rows show
    // unfiltered.
    hasFilter_ = !filter.trimmed().isEmpty();
    rebuildView();
    emit rowsChanged();
    // Last, so that slots told of the new current row find the view already rebuilt.
    setPosition(0);
}

QString Recordset::Sort() const {
    store();
    return sortText_;
}

void Recordset::setSort(const QString& sort) {
    store();
    const QList<SortKey> keys = parseSort(sort);
    // Called for its error: an unknown field is refused before the edit is saved or the old sort
    // replaced.
    for (const SortKey& k : keys)
        column(k.field);
    finishEdit();
    // Taken after finishEdit(), which may add a row and move the cursor. It is an index into the
    // store, so the same row can be found again in the new order; -1 matches no row and leads to
    // the first position.
    const int current =
        (pos_ >= 0 && pos_ < qint64(view_.size()) && !onDeleted_) ? view_[std::size_t(pos_)] : -1;
    sort_ = keys;
    sortText_ = sort;
    rebuildView();
    emit rowsChanged();
    const auto it = std::find(view_.begin(), view_.end(), current);
    setPosition(it == view_.end() ? 0 : it - view_.begin());
}

// Builds the view anew from the store and goes to the first row without any signal, which is left
// to callers. The filter sees stored values, so an unsaved edit has no influence on it.
void Recordset::rebuildView() {
    auto& s = store();
    view_.clear();
    view_.reserve(s.rows.size());
    for (std::size_t i = 0; i < s.rows.size(); ++i) {
        const StoreRow& r = s.rows[i];
        if (r.state == RowState::Deleted || r.state == RowState::Gone)
            continue;
        if (hasFilter_ && !filter_.matches(r.values))
            continue;
        view_.push_back(int(i));
    }
    if (!sort_.isEmpty()) {
        std::vector<std::pair<int, bool>> keys; // column, descending
        for (const SortKey& k : sort_)
            keys.emplace_back(column(k.field), k.descending);
        // Later keys count when the earlier ones are equal: under "A DESC, B" two rows with the
        // same A are put in order by B. Rows equal in all keys stay in the order they were read,
        // thanks to the stable sort.
        std::stable_sort(view_.begin(), view_.end(), [&](int a, int b) {
            for (const auto& [col, desc] : keys) {
                const int type = s.columns[std::size_t(col)].type.type;
                const int c = compareStored(type, s.rows[std::size_t(a)].values.at(col),
                                            s.rows[std::size_t(b)].values.at(col));
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    pos_ = 0;
    onDeleted_ = false;
}

void Recordset::Find(const QString& criterion, qint64 skip, bool forward) {
    store();
    // Parsed and bound first, so a wrong criterion raises its error before an open edit is saved.
    const BoundFilter test = BoundFilter::single(parseCriterion(criterion), resolver());
    finishEdit();
    auto& s = store();
    // Counted after finishEdit(), which may have added a row to the view.
    const qint64 n = qint64(view_.size());
    if (forward) {
        // skip 0 tests the current row as well, skip 1 starts at the next. On a deleted row pos_
        // already holds the next one, so one step is taken off: from position 4, skip 1 starts at
        // 4 and skip 2 at 5.
        qint64 i = onDeleted_ ? pos_ + std::max<qint64>(skip - 1, 0) : pos_ + skip;
        for (i = std::max<qint64>(i, 0); i < n; ++i)
            if (test.matches(s.rows[std::size_t(view_[std::size_t(i)])].values))
                return setPosition(i);
        // No match leaves the cursor past the last row, so callers learn it from isEOF(); the
        // backward search ends before the first row in the same way.
        setPosition(n);
    } else {
        qint64 i = std::min(pos_, n) - (onDeleted_ ? 1 : 0) - skip;
        // From past the end with skip 0 this starts on the last row.
        for (i = std::min(i, n - 1); i >= 0; --i)
            if (test.matches(s.rows[std::size_t(view_[std::size_t(i)])].values))
                return setPosition(i);
        setPosition(-1);
    }
}

bool Recordset::editing() const {
    return edit_ != Edit::None;
}

bool Recordset::updatable() const {
    return store().readOnlyReason.isEmpty();
}

void Recordset::AddNew() {
    auto& s = store();
    s.checkWritable();
    // A row still being edited is saved before its buffer is reused; if that fails, the error
    // leaves the old edit open and no new row is begun.
    finishEdit();
    edit_ = Edit::Add;
    editRow_ = -1;
    // Starts with Null in each field. pos_ stays where it was, so CancelUpdate() returns to the
    // row that was current.
    editValues_ = QVariantList(qsizetype(s.columns.size()));
    editChanged_.assign(s.columns.size(), false);
    emit currentChanged();
}

// Saves implicitly before a move, sort, filter or find. When the save fails the error stops the
// caller, and the cursor stays on the edit.
void Recordset::finishEdit() {
    if (edit_ != Edit::None)
        Update();
}

void Recordset::clearEdit() {
    edit_ = Edit::None;
    editRow_ = -1;
    editValues_.clear();
    editChanged_.clear();
}

void Recordset::Update() {
    auto& s = store();
    if (edit_ == Edit::None)
        return;
    const bool batch = s.options.lock == LockType::BatchOptimistic;
    if (edit_ == Edit::Add) {
        // A copy, because insert() fills in the key and defaults as it goes and may still fail;
        // the buffer then keeps what the user entered.
        QVariantList values = editValues_;
        if (!batch)
            s.insert(values, editChanged_); // a failure leaves the new row pending
        s.rows.push_back(StoreRow{values, batch ? QVariantList(values) : QVariantList(),
                                  batch ? RowState::New : RowState::Unchanged});
        const int first = int(s.rows.size()) - 1;
        // Closed before the cursors are told, since while Edit::Add is set field reads would still
        // come from the buffer and isEOF() would answer for the pending row.
        clearEdit();
        std::vector<QPointer<Recordset>> cursors(s.cursors.begin(), s.cursors.end());
        // Clones place the row by their own filter and sort; this cursor takes it as its current
        // row.
        for (const auto& c : cursors)
            if (c)
                c->rowsAppended(first, c == this);
        emit rowsChanged();
        emit currentChanged();
        return;
    }
    StoreRow& row = s.rows[std::size_t(editRow_)];
    if (std::none_of(editChanged_.begin(), editChanged_.end(), [](bool b) { return b; })) {
        clearEdit();
        return;
    }
    if (batch) {
        // The values as read are kept at the first change alone. When 5 becomes 6 and then 7
        // before UpdateBatch(), `original` still says 5, which is what the WHERE must find. A New
        // row stays New, as there is nothing in the database to compare with.
        if (row.state == RowState::Unchanged) {
            row.original = row.values;
            row.state = RowState::Modified;
        }
    } else {
        s.update(row.values, editValues_, editChanged_); // a failure leaves the change pending
    }
    row.values = editValues_;
    clearEdit();
    emit currentChanged();
}

void Recordset::CancelUpdate() {
    store();
    if (edit_ == Edit::None)
        return;
    clearEdit();
    emit currentChanged();
}

// Deleting while a new row is being entered just drops that entry. Otherwise the row is removed at
// once or, in batch mode, marked for UpdateBatch().
void Recordset::Delete() {
    auto& s = store();
    if (edit_ == Edit::Add) {
        clearEdit();
        emit currentChanged();
        return;
    }
    const int rowIndex = currentRow();
    s.checkWritable();
    StoreRow& row = s.rows[std::size_t(rowIndex)];
    if (s.options.lock == LockType::BatchOptimistic) {
        // The row exists only in memory, so there is nothing left for UpdateBatch() to do.
        if (row.state == RowState::New) {
            row.state = RowState::Gone;
        } else {
            // A Modified row already has its `original`; overwriting it with the changed values
            // would make the DELETE look for values the database does not hold.
            if (row.state == RowState::Unchanged)
                row.original = row.values;
            row.state = RowState::Deleted;
        }
    } else {
        // Comes before the state changes, so a refused delete leaves the row in view.
        s.remove(row.values);
        row.state = RowState::Gone;
    }
    clearEdit();
    std::vector<QPointer<Recordset>> cursors(s.cursors.begin(), s.cursors.end());
    // Hides the row in each cursor of the store, this one included.
    for (const auto& c : cursors)
        if (c)
            c->rowRemoved(rowIndex);
}

void Recordset::UpdateBatch() {
    auto& s = store();
    finishEdit();
    if (s.options.lock != LockType::BatchOptimistic)
        return; // each row was written at its Update: nothing is pending
    std::vector<std::size_t> pending;
    // Collected by index in store order, which is also the order in which the changes are written.
    for (std::size_t i = 0; i < s.rows.size(); ++i)
        if (s.rows[i].state == RowState::New || s.rows[i].state == RowState::Modified ||
            s.rows[i].state == RowState::Deleted)
            pending.push_back(i);
    if (pending.empty())
        return;
    // Inside a transaction of the caller's the writes simply join it (a second begin would end it on some
    // engines).
    const bool own = !inConnectionTransaction(s.db) && s.db.transaction();
    // insert() writes keys and defaults into the rows as it goes. A rollback takes these out of
    // the database, so the values from before are kept to be put back.
    std::vector<QVariantList> before;
    for (std::size_t i : pending)
        before.push_back(s.rows[i].values);
    try {
        for (std::size_t i : pending) {
            StoreRow& r = s.rows[i];
            if (r.state == RowState::New) {
                std::vector<bool> changed(s.columns.size());
                // Fields that are Null count as not set, so the database may fill in their
                // defaults.
                for (std::size_t c = 0; c < s.columns.size(); ++c)
                    changed[c] = !r.values.at(int(c)).isNull();
                s.insert(r.values, changed);
            } else if (r.state == RowState::Modified) {
                s.update(r.original, r.values, s.changedColumns(r));
            } else {
                s.remove(r.original);
            }
        }
        if (own && !s.db.commit())
            throw databaseError(s.db.lastError());
    } catch (...) {
        // In a transaction of the caller's, the caller decides what happens to the writes already
        // made.
        if (own)
            s.db.rollback();
        // The states have not been touched yet, so the same changes are still pending and
        // UpdateBatch() can be called again.
        for (std::size_t k = 0; k < pending.size(); ++k)
            s.rows[pending[k]].values = before[k];
        throw;
    }
    // Reached once the writes have gone through. From now on `values` is what the database is
    // expected to hold, and the next change starts a new `original`.
    for (std::size_t i : pending) {
        StoreRow& r = s.rows[i];
        r.state = r.state == RowState::Deleted ? RowState::Gone : RowState::Unchanged;
        r.original.clear();
    }
    emit currentChanged();
}

// Reads the rows again in one go, even when the recordset was opened asynchronously. The open edit
// and batch changes not yet written are dropped, for the clones as well, since they share the
// store.
void Recordset::Requery() {
    auto& s = store();
    clearEdit();
    s.load(false);
    std::vector<QPointer<Recordset>> cursors(s.cursors.begin(), s.cursors.end());
    for (const auto& c : cursors)
        if (c)
            c->storeReset();
}

// Drops an open edit without saving it. Closing twice is allowed. Clones keep the store alive;
// when the last recordset lets go of it, its destructor ends a fetch still running.
void Recordset::Close() {
    if (failed_)
        throw Error::standard(err::ObjectNotSet, ErrorSource);
    if (closed_)
        return;
    clearEdit();
    view_.clear();
    closed_ = true;
    if (store_) {
        // Taken off the list while the store is still at hand, so that it does not report rows to
        // a closed cursor.
        std::erase(store_->cursors, this);
        store_.reset();
    }
}

// Does not go through store(), which would raise an error for a closed recordset instead of
// answering 0.
int Recordset::State() const {
    if (failed_)
        throw Error::standard(err::ObjectNotSet, ErrorSource);
    return closed_ ? 0 : 1;
}

QString Recordset::Source() const {
    return store().source;
}
QString Recordset::ActiveConnection() const {
    return store().connectionText;
}
LockType Recordset::lockType() const {
    return store().options.lock;
}
bool Recordset::fetching() const {
    return store().reading();
}

// Takes the rows from `first` on into this view, for a fetched slice as well as for a row added by
// this cursor or another.
void Recordset::rowsAppended(int first, bool ownAdd) {
    auto& s = *store_;
    const bool wasEmpty = view_.empty();
    for (int i = first; i < int(s.rows.size()); ++i) {
        const StoreRow& r = s.rows[std::size_t(i)];
        if (r.state == RowState::Deleted || r.state == RowState::Gone)
            continue;
        if (ownAdd) { // the row this cursor added shows at the end, filter or not, and becomes current
            view_.push_back(i);
            pos_ = qint64(view_.size()) - 1;
            onDeleted_ = false;
            continue;
        }
        if (hasFilter_ && !filter_.matches(r.values))
            continue;
        if (sort_.isEmpty()) {
            view_.push_back(i);
            continue;
        }
        auto less = [&](int a, int b) {
            for (const SortKey& k : sort_) {
                const int col = s.byName.value(k.field.toLower());
                const int c = compareStored(s.columns[std::size_t(col)].type.type,
                                            s.rows[std::size_t(a)].values.at(col),
                                            s.rows[std::size_t(b)].values.at(col));
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        };
        // Placed behind rows that compare equal, where the stable sort of rebuildView() would put
        // it too, since its index is higher than theirs.
        const auto at = std::upper_bound(view_.begin(), view_.end(), i, less);
        const qint64 idx = at - view_.begin();
        view_.insert(at, i);
        // Keeps the cursor on its row: with the position at 2, a row put in at 1 moves it to 3. A
        // view that was empty had no current row to follow, so the position stays on the first.
        if (idx <= pos_ && pos_ >= 0 && !wasEmpty)
            ++pos_;
    }
    emit rowsChanged();
}

// Drops an edit this cursor has open on the row, since there is nothing left to save it to. A view
// that does not show the row is otherwise unaffected.
void Recordset::rowRemoved(int row) {
    if (editRow_ == row)
        clearEdit();
    const auto it = std::find(view_.begin(), view_.end(), row);
    if (it == view_.end())
        return;
    const qint64 idx = it - view_.begin();
    view_.erase(it);
    // A row taken out before the cursor shifts it back by one. If the row was the current one,
    // pos_ now points at the next row, and onDeleted_ tells currentRow() and the moves that the
    // caller has not gone there yet.
    if (idx < pos_)
        --pos_;
    else if (idx == pos_)
        onDeleted_ = true;
    emit rowsChanged();
}

// Called on each cursor after a Requery. Its filter and sort stay in force, but the position goes
// back to the first row, because the old indexes mean nothing in the new rows.
void Recordset::storeReset() {
    clearEdit();
    rebuildView();
    emit rowsChanged();
    emit currentChanged();
}

} // namespace tiv::data
