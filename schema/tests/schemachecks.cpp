/*
 * Reads a table's structure back from SQLite or MariaDB and compares it with its declaration, or
 * tries the table out with real rows. The readers turn each engine's own type names into
 * ReadColumn values with a common set of kinds, so compareColumns and checkExpectedColumns need
 * not know the engine. checkBehaviour works on the live table instead, with names quoted for the
 * connection's dialect. Problems are gathered as text rather than raised, so one run can report
 * several, and the tests treat an empty list as success.
 */
#include "schema/tests/schemachecks.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace tiv::schema::test {

namespace {

// Gives the words used in fault messages. The switch has no default branch, so a compiler that
// checks enum switches can point out a kind added later.
QString kindName(ColumnKind k) {
    switch (k) {
    case ColumnKind::Counter:
        return QStringLiteral("counter");
    case ColumnKind::Text:
        return QStringLiteral("text");
    case ColumnKind::Memo:
        return QStringLiteral("memo");
    case ColumnKind::Integer:
        return QStringLiteral("integer");
    case ColumnKind::Long:
        return QStringLiteral("long");
    case ColumnKind::YesNo:
        return QStringLiteral("yes/no");
    case ColumnKind::Currency:
        return QStringLiteral("currency");
    case ColumnKind::Double:
        return QStringLiteral("double");
    case ColumnKind::Date:
        return QStringLiteral("date");
    }
    return {};
}

// Defaults as engines write them back: "0", "0.0000", "'0'", "NULL".
QString normalDefault(QString d) {
    d = d.trimmed();
    // The text NULL means the same as having no default, so both end as an empty string.
    if (d.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    // Only one outer pair of quotes is removed, so '0' goes on to the number step as 0.
    if (d.size() >= 2 && d.startsWith(QLatin1Char('\'')) && d.endsWith(QLatin1Char('\'')))
        d = d.mid(1, d.size() - 2);
    // Numbers are rewritten in one form: "0.0000" and "0" both become "0". Anything that does not
    // parse as a number, the empty string included, is returned as it is.
    bool ok = false;
    const double n = d.toDouble(&ok);
    return ok ? QString::number(n) : d;
}

QString q(const QSqlDatabase& db, const QString& name) {
    return quoteName(name, dialectOf(db));
}

} // namespace

QString connectionName() {
    // Qt keeps connections in one table for the whole process, and adding one under a name in use
    // replaces the earlier one. A random part keeps databases that are open together apart.
    return QStringLiteral("schematest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Checks only the columns that are listed: extra columns in the table are accepted and their order
// is ignored. Names are matched without case. Faults are appended, so a caller can pass the same
// list for several tables.
void checkExpectedColumns(const char* table, std::span<const ExpectedColumn> expected,
                          const QList<ReadColumn>& read, QStringList& faults) {
    for (const ExpectedColumn& e : expected) {
        const QString name = QString::fromLatin1(e.name);
        const ReadColumn* found = nullptr;
        for (const ReadColumn& c : read)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &c;
        if (!found) {
            faults << QStringLiteral("%1.%2 is missing").arg(QLatin1String(table), name);
            // Nothing was found to compare, and the checks below read through the pointer.
            continue;
        }
        if (found->kind != e.kind)
            faults << QStringLiteral("%1.%2 is %3").arg(QLatin1String(table), name, found->declared);
        // An expected size of 0 means that the size is not checked.
        if (e.size && found->size != e.size)
            faults << QStringLiteral("%1.%2 holds %3 characters")
                          .arg(QLatin1String(table), name)
                          .arg(found->size);
    }
}

QList<QStringList> readSqliteIndexes(const QSqlDatabase& db, const QString& table) {
    QList<QStringList> result;
    QSqlQuery list(db);
    list.exec(QStringLiteral("PRAGMA index_list(%1)").arg(quoteName(table, data::Dialect::Access)));
    QStringList names;
    while (list.next())
        names << list.value(QStringLiteral("name")).toString();
    for (const QString& name : names) {
        QSqlQuery info(db);
        info.exec(QStringLiteral("PRAGMA index_info(%1)").arg(quoteName(name, data::Dialect::Access)));
        QStringList columns;
        while (info.next())
            columns << info.value(QStringLiteral("name")).toString().toLower();
        result << columns;
    }
    return result;
}

QList<QStringList> readMariaDbIndexes(const QSqlDatabase& db, const QString& table) {
    QList<QStringList> result;
    QSqlQuery info(db);
    info.prepare(
        QStringLiteral("SELECT INDEX_NAME, COLUMN_NAME FROM information_schema.STATISTICS WHERE "
                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY INDEX_NAME, SEQ_IN_INDEX"));
    info.addBindValue(table.toLower());
    info.exec();
    QString last;
    while (info.next()) {
        // The server sends one row for each column of an index, sorted by index and position, so a
        // change of name starts a new list. Rows (ix1, a), (ix1, b), (ix2, c) give [[a, b], [c]].
        // The empty test covers the first row, when there is no list to add to.
        if (result.isEmpty() || info.value(0).toString() != last)
            result << QStringList();
        last = info.value(0).toString();
        result.last() << info.value(1).toString().toLower();
    }
    return result;
}

QList<ReadColumn> readSqliteColumns(const QSqlDatabase& db, const QString& table) {
    QSqlQuery sql(db);
    sql.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"));
    sql.addBindValue(table);
    const bool autoincrement =
        sql.exec() && sql.next() &&
        sql.value(0).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);

    QList<ReadColumn> result;
    QSqlQuery info(db);
    info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table, data::Dialect::Access)));
    // The type has been put in upper case before matching. VARCHAR(50) gives a text column of size
    // 50, and anything before or after that form does not match.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    while (info.next()) {
        ReadColumn c;
        c.name = info.value(QStringLiteral("name")).toString();
        c.declared = info.value(QStringLiteral("type")).toString().toUpper();
        c.nullable = info.value(QStringLiteral("notnull")).toInt() == 0;
        c.defaultValue = normalDefault(info.value(QStringLiteral("dflt_value")).toString());
        const bool pk = info.value(QStringLiteral("pk")).toInt() != 0;
        const auto m = varchar.match(c.declared);
        // This test must come before the plain INTEGER branch, which would otherwise claim the
        // counter. SQLite can report such a key as nullable although it always holds a number, so
        // the flag is set by hand.
        if (c.declared == QLatin1String("INTEGER") && pk && autoincrement) {
            c.kind = ColumnKind::Counter;
            c.nullable = false;
        } else if (m.hasMatch()) {
            c.kind = ColumnKind::Text;
            c.size = m.captured(1).toInt();
        } else if (c.declared == QLatin1String("TEXT"))
            c.kind = ColumnKind::Memo;
        else if (c.declared == QLatin1String("INTEGER"))
            c.kind = ColumnKind::Integer;
        else if (c.declared == QLatin1String("BIGINT"))
            c.kind = ColumnKind::Long;
        else if (c.declared == QLatin1String("YESNO"))
            c.kind = ColumnKind::YesNo;
        else if (c.declared == QLatin1String("CURRENCY"))
            c.kind = ColumnKind::Currency;
        else if (c.declared == QLatin1String("DOUBLE"))
            c.kind = ColumnKind::Double;
        else if (c.declared == QLatin1String("DATETIME"))
            c.kind = ColumnKind::Date;
        else
            c.problem = QStringLiteral("unknown type");
        result << c;
    }
    return result;
}

QList<ReadColumn> readMariaDbColumns(const QSqlDatabase& db, const QString& table) {
    QList<ReadColumn> result;
    QSqlQuery info(db);
    // The order by position matters, because compareColumns pairs columns by their place in the
    // list. The values are read by index below, so the select list and those indexes must change
    // together.
    info.prepare(
        QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
                       "NUMERIC_SCALE, IS_NULLABLE, "
                       "COLUMN_DEFAULT, EXTRA, COLUMN_KEY, COLLATION_NAME FROM information_schema.COLUMNS "
                       "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"));
    info.addBindValue(table.toLower()); // the server folds table names (lower_case_table_names=1)
    info.exec();
    while (info.next()) {
        ReadColumn c;
        c.name = info.value(0).toString();
        const QString type = info.value(1).toString().toLower();
        c.declared = type;
        c.nullable = info.value(5).toString() == QLatin1String("YES");
        // A missing default can come as an SQL NULL or as the text NULL, and both end as an empty
        // string.
        c.defaultValue = info.value(6).isNull() ? QString() : normalDefault(info.value(6).toString());
        const QString extra = info.value(7).toString().toLower();
        const QString collation = info.value(9).toString();
        // A counter and a long column are both bigint here; only auto-increment together with the
        // primary key tells them apart, so this branch has to come first.
        if (type == QLatin1String("bigint") && extra.contains(QLatin1String("auto_increment")) &&
            info.value(8).toString() == QLatin1String("PRI"))
            c.kind = ColumnKind::Counter;
        else if (type == QLatin1String("varchar")) {
            c.kind = ColumnKind::Text;
            c.size = info.value(2).toInt();
        } else if (type == QLatin1String("longtext"))
            c.kind = ColumnKind::Memo;
        else if (type == QLatin1String("int"))
            c.kind = ColumnKind::Integer;
        else if (type == QLatin1String("bigint"))
            c.kind = ColumnKind::Long;
        else if (type == QLatin1String("smallint"))
            c.kind = ColumnKind::YesNo;
        else if (type == QLatin1String("decimal") && info.value(3).toInt() == 19 &&
                 info.value(4).toInt() == 4)
            c.kind = ColumnKind::Currency;
        else if (type == QLatin1String("double"))
            c.kind = ColumnKind::Double;
        else if (type == QLatin1String("datetime"))
            c.kind = ColumnKind::Date;
        else
            c.problem = QStringLiteral("unknown type");
        // On this server the collation decides how text compares, and the suffix _ci marks one
        // that ignores case. A column with the right type but another collation is still reported.
        if ((c.kind == ColumnKind::Text || c.kind == ColumnKind::Memo) &&
            !collation.endsWith(QLatin1String("_ci")))
            c.problem = QStringLiteral("collation %1 is not case-insensitive").arg(collation);
        result << c;
    }
    return result;
}

QStringList compareColumns(const Table& table, const QList<ReadColumn>& read) {
    QStringList faults;
    if (read.size() != table.columns.size())
        faults << QStringLiteral("%1: %2 columns declared, %3 read")
                      .arg(table.name)
                      .arg(table.columns.size())
                      .arg(read.size());
    // Columns are paired by position, up to the shorter list: with 5 declared and 4 read, the
    // first 4 are compared and the difference in count has already been noted. A column missing in
    // the middle therefore also shows as wrong names after it.
    for (qsizetype i = 0; i < qMin(read.size(), table.columns.size()); ++i) {
        const Column& want = table.columns[i];
        const ReadColumn& got = read[i];
        const QString where = table.name + QLatin1Char('.') + want.name;
        if (got.name.compare(want.name, Qt::CaseInsensitive) != 0)
            faults << QStringLiteral("%1: read as %2").arg(where, got.name);
        if (!got.problem.isEmpty())
            faults << QStringLiteral("%1: %2 (%3)").arg(where, got.problem, got.declared);
        if (got.kind != want.kind)
            faults << QStringLiteral("%1: %2 declared, read %3 (%4)")
                          .arg(where, kindName(want.kind), kindName(got.kind), got.declared);
        if (want.kind == ColumnKind::Text && got.size != want.size)
            faults << QStringLiteral("%1: size %2, read %3").arg(where).arg(want.size).arg(got.size);
        if (want.kind != ColumnKind::Counter && got.nullable != want.nullable)
            faults << QStringLiteral("%1: nullability differs").arg(where);
        // The declared default goes through the same normalising as the one read, so a declared
        // "0" equals a stored "0.0000". Counters are left out because the engine supplies their
        // value.
        if (want.kind != ColumnKind::Counter && normalDefault(want.defaultValue) != got.defaultValue)
            faults << QStringLiteral("%1: default '%2', read '%3'")
                          .arg(where, want.defaultValue, got.defaultValue);
    }
    return faults;
}

QStringList checkBehaviour(const QSqlDatabase& db, const Table& table) {
    QStringList faults;
    const QString t = q(db, table.name);
    // The checks find their row by the counter, so a table without one cannot be tried. The rows
    // written below stay in the table, so the database should be one made for the test.
    const Column* counter = table.counter();
    if (!counter)
        return {table.name + QStringLiteral(": no counter")};
    const QString id = q(db, counter->name);
    QSqlQuery sql(db);

    // A counter past 32 bits: the next row continues from it.
    const qint64 big = (qint64(1) << 40);
    // The row is given the id 1099511627776, which is 2 to the 40th, so the next one must be
    // 1099511627777. A 32-bit counter could not hold either.
    if (!sql.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, id).arg(big)))
        return {table.name + QStringLiteral(": ") + sql.lastError().text()};
    // MySQL and MariaDB have no DEFAULT VALUES form; empty column and value lists do the same
    // there.
    const QString defaults = dialectOf(db) == data::Dialect::MySql
                                 ? QStringLiteral("INSERT INTO %1 () VALUES ()")
                                 : QStringLiteral("INSERT INTO %1 DEFAULT VALUES");
    if (!sql.exec(defaults.arg(t)))
        return {table.name + QStringLiteral(": a row of defaults is refused: ") + sql.lastError().text()};
    const qint64 next = sql.lastInsertId().toLongLong();
    if (next != big + 1)
        faults << QStringLiteral("%1: counter after %2 is %3").arg(table.name).arg(big).arg(next);

    // The row is sought by the id it really got, so the column checks still run when the counter
    // did not continue as expected.
    sql.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = %3").arg(t, id).arg(next));
    if (!sql.next())
        return faults << table.name + QStringLiteral(": the row of defaults is not found");
    for (const Column& c : table.columns) {
        const QVariant v = sql.value(c.name);
        // A NULL fails as well as a 1: a new row must read as a definite false.
        if (c.kind == ColumnKind::YesNo && (v.isNull() || v.toInt() != 0))
            faults << QStringLiteral("%1.%2: a new row holds %3, not false")
                          .arg(table.name, c.name, v.toString());
        // Values are compared as numbers, so the form in which the engine returns a default does
        // not matter. Yes/no columns were dealt with above.
        if (!c.defaultValue.isEmpty() && c.kind != ColumnKind::YesNo &&
            v.toDouble() != c.defaultValue.toDouble())
            faults << QStringLiteral("%1.%2: a new row holds %3").arg(table.name, c.name, v.toString());
    }

    for (const Column& c : table.columns) {
        if (c.kind != ColumnKind::Text && c.kind != ColumnKind::Memo)
            continue;
        // The text and the same in other letter cases, cut to a short column's size.
        const qsizetype n = c.kind == ColumnKind::Text && c.size > 0 ? c.size : -1;
        QSqlQuery w(db);
        w.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = %4").arg(t, q(db, c.name), id).arg(next));
        // A negative length makes left() keep the whole text. A column of size 3 gets "Cit" and is
        // later searched for "cIT"; one of size 50 gets all 8 characters.
        w.addBindValue(QStringLiteral("Città Ab").left(n));
        if (!w.exec()) {
            faults << QStringLiteral("%1.%2: %3").arg(table.name, c.name, w.lastError().text());
            continue;
        }
        QSqlQuery r(db);
        // The accented letter is the same in both spellings because SQLite's NOCASE folds only the
        // ASCII letters; the others all change case.
        r.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'")
                   .arg(t, q(db, c.name), QStringLiteral("cITTà aB").left(n)));
        // Exactly one row must match, since the update touched only the row of defaults and the
        // row with the large id was not given this text.
        if (!r.next() || r.value(0).toInt() != 1)
            faults << QStringLiteral("%1.%2: text does not compare without case").arg(table.name, c.name);
    }
    return faults;
}

} // namespace tiv::schema::test
