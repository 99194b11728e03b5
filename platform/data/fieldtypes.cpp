/*
 * Maps database column types to ADO type codes and converts field values between what callers see
 * and what the database stores. A column's code comes from its declared type or from the driver's
 * field; typeClass() then groups the codes, and toCallerValue() and toStoredValue() choose the
 * conversion by that group. Reading is lenient, while writing raises a tiv error for a value the
 * column cannot take. Nothing is kept between calls except the compiled patterns, so the functions
 * can be called in any order.
 */
#include "platform/data/fieldtypes.h"
#include "platform/sys/dates.h"

#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace tiv::data {

namespace {

// Builds the error without raising it; the callers throw it.
Error typeMismatch(const QString& detail) {
    return Error(err::TypeMismatch, Error::standardDescription(err::TypeMismatch) + ": " + detail);
}

// Gives the number a value stands for, or nothing when it is not one. True counts as -1, the
// Yes/No convention of Access that the Boolean conversions below also use. Text must be in dot
// notation, so "1.5" is taken and "1,5" is not, and dates are refused rather than turned into day
// numbers. Money is tested ahead of the switch because its type id is registered at run time and
// cannot be a case label.
std::optional<double> numberOf(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDouble();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? -1.0 : 0.0;
    case QMetaType::QString:
        return parseDotNumber(v.toString());
    case QMetaType::QByteArray:
        return parseDotNumber(QString::fromUtf8(v.toByteArray()));
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return std::nullopt;
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    }
}

// Codes of the Number class that are not listed here are converted as doubles in both directions.
bool isIntegerType(int adoType) {
    return adoType == adtype::Integer || adoType == adtype::BigInt || adoType == adtype::SmallInt ||
           adoType == adtype::TinyInt;
}

// The values an integer column of the type code holds. Integer (3) stands for every integer column whatever
// its width, counter ids included, so it holds 64 bits.
std::pair<qint64, qint64> integerRange(int adoType) {
    // fieldTypeFromDeclared() gives BIGINT and INT the same Integer code, so a narrower default
    // would refuse valid 64-bit keys.
    switch (adoType) {
    case adtype::SmallInt:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case adtype::TinyInt:
        return {std::numeric_limits<qint8>::min(), std::numeric_limits<qint8>::max()};
    default:
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

// A value for an integer column: integers as they are, other numbers rounded half to even; error 6 when the
// result lies outside the column's range, 13 when the value is no number.
qlonglong integerValue(int adoType, const QVariant& assigned) {
    const auto [low, high] = integerRange(adoType);
    const auto refuse = [&] {
        return Error(err::Overflow,
                     Error::standardDescription(err::Overflow) + QStringLiteral(": ") + assigned.toString());
    };
    // Whole numbers are compared as integers and skip the double path below, which is exact only
    // up to 2^53 and could change a large key.
    switch (assigned.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Long: {
        const qlonglong v = assigned.toLongLong();
        if (v < low || v > high)
            throw refuse();
        return v;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong: {
        // Compared as unsigned, so that a value above the signed 64-bit range is refused instead
        // of wrapping to a negative one. No lower test is needed.
        const qulonglong v = assigned.toULongLong();
        if (v > qulonglong(high))
            throw refuse();
        return qlonglong(v);
    }
    default:
        break;
    }
    // Doubles, text and Booleans arrive here; True becomes -1 through numberOf().
    const auto n = numberOf(assigned);
    if (!n)
        throw typeMismatch(QStringLiteral("'%1' non è un numero").arg(assigned.toString()));
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. Rounding comes before the range
    // test: for a SmallInt, 32767.4 becomes 32767 and is kept, while 32767.5 becomes 32768 and is
    // refused.
    const double r = std::nearbyint(*n);
    // The first whole number beyond the range, exact as a double (2^63 for 64 bits).
    const double beyond = high == std::numeric_limits<qint64>::max() ? 0x1p63 : double(high) + 1;
    // The upper test is strict because the largest 64-bit integer has no exact double: converted,
    // it becomes 2^63, so "r <= high" would let 2^63 through to a cast whose result is undefined.
    if (!(r >= double(low) && r < beyond)) // NaN fails too
        throw refuse();
    return qlonglong(r);
}

} // namespace

TypeClass typeClass(int adoType) {
    // A code not listed falls into Text. That covers the character types, Guid, and the -1 that
    // fieldTypeFromDeclared() returns for an unreadable declaration.
    switch (adoType) {
    case adtype::SmallInt:
    case adtype::Integer:
    case adtype::Single:
    case adtype::Double:
    case adtype::Decimal:
    case adtype::TinyInt:
    case 17:
    case 18:
    case 19:
    case adtype::BigInt:
    case 21:
    case adtype::Numeric:
    case 139:
        return TypeClass::Number;
    case adtype::Currency:
        return TypeClass::Currency;
    case adtype::Boolean:
        return TypeClass::Boolean;
    case adtype::Date:
    case 133:
    case 134:
    case 135:
        return TypeClass::Date;
    case adtype::LongVarBinary:
    case 128:
    case 204:
        return TypeClass::Binary;
    default:
        return TypeClass::Text;
    }
}

FieldType fieldTypeFromDeclared(const QString& declared, Dialect dialect) {
    // Captures the type word, an optional length and an optional scale: "DECIMAL(19,4)" gives
    // DECIMAL, 19 and 4. The length is matched as a word so that "max" fits too. The pattern is
    // not anchored at the end, so anything after the type, such as NOT NULL, is ignored. A text
    // with no type word at its start, an empty one included, gives {-1, 0}.
    static const QRegularExpression shape(
        QStringLiteral("^\\s*([A-Za-z_]+(?:\\s+PRECISION|\\s+VARYING)?)"
                       "\\s*(?:\\(\\s*(\\w+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?"));
    const auto m = shape.match(declared);
    if (!m.hasMatch())
        return {-1, 0};
    const QString base = m.captured(1).toUpper().simplified();
    const QString arg1 = m.captured(2);
    // A missing length and "max" both read as 0, so 0 means no usable length below. A missing
    // scale is -1, which keeps it apart from a written scale of 0.
    const int length = arg1.toInt();
    const int scale = m.captured(3).isEmpty() ? -1 : m.captured(3).toInt();

    if (base == "INTEGER" || base == "INT" || base == "BIGINT" || base == "MEDIUMINT" || base == "LONG" ||
        base == "COUNTER" || base == "AUTOINCREMENT" || base == "INT8" || base == "INT4")
        return {adtype::Integer, 4};
    // On MySQL a SMALLINT column is treated as Yes/No, so toStoredValue() writes -1 for any number
    // but 0: assigning 5 stores -1.
    if (base == "SMALLINT" || base == "SHORT" || base == "INT2")
        return dialect == Dialect::MySql ? FieldType{adtype::Boolean, 2} : FieldType{adtype::SmallInt, 2};
    // The display width decides on MySQL: TINYINT(1) is a Yes/No column, TINYINT(4) a small
    // number.
    if (base == "TINYINT" || base == "BYTE")
        return dialect == Dialect::MySql && length == 1 ? FieldType{adtype::Boolean, 2}
                                                        : FieldType{adtype::TinyInt, 1};
    if (base == "YESNO" || base == "BIT" || base == "BOOLEAN" || base == "BOOL" || base == "LOGICAL")
        return {adtype::Boolean, 2};
    if (base == "CURRENCY" || base == "MONEY" || base == "SMALLMONEY")
        return {adtype::Currency, 8};
    // Precision 19 with scale 4 is the shape of a currency column and yields Money values. Other
    // shapes, such as DECIMAL(10,2), are handled as doubles.
    if (base == "DECIMAL" || base == "NUMERIC" || base == "DEC") {
        if (length == 19 && scale == 4)
            return {adtype::Currency, 8};
        return {adtype::Numeric, 19};
    }
    if (base == "DOUBLE" || base == "DOUBLE PRECISION" || base == "FLOAT8")
        return {adtype::Double, 8};
    // The same word has different widths: FLOAT is 4 bytes on MySQL and by default 8 on SQL
    // Server, while REAL, tested next, is 4 on SQL Server and 8 on MySQL.
    if (base == "FLOAT")
        return dialect == Dialect::MySql ? FieldType{adtype::Single, 4} : FieldType{adtype::Double, 8};
    if (base == "REAL")
        return dialect == Dialect::SqlServer ? FieldType{adtype::Single, 4} : FieldType{adtype::Double, 8};
    if (base == "SINGLE" || base == "FLOAT4")
        return {adtype::Single, 4};
    if (base == "DATETIME" || base == "DATE" || base == "TIMESTAMP" || base == "DATETIME2" ||
        base == "SMALLDATETIME" || base == "TIME")
        return {adtype::Date, 8};
    if (base == "UNIQUEIDENTIFIER" || base == "GUID")
        return {adtype::Guid, 16};
    if (base == "VARCHAR" || base == "NVARCHAR" || base == "CHAR" || base == "NCHAR" || base == "CHARACTER" ||
        base == "CHARACTER VARYING" || base == "VARCHAR2" || base == "NVARCHAR2" || base == "STRING") {
        // Tested on the text, because "max" has the numeric length 0 and would otherwise come out
        // as a 255-character column.
        if (arg1.compare("max", Qt::CaseInsensitive) == 0)
            return {adtype::LongVarWChar, LongDefinedSize};
        return {adtype::VarWChar, length > 0 ? length : 255};
    }
    if (base == "TEXT") // Access writes TEXT(n) for short texts, a bare TEXT is a memo
        return length > 0 ? FieldType{adtype::VarWChar, length}
                          : FieldType{adtype::LongVarWChar, LongDefinedSize};
    if (base == "MEMO" || base == "LONGTEXT" || base == "MEDIUMTEXT" || base == "TINYTEXT" ||
        base == "NTEXT" || base == "CLOB" || base == "LONGCHAR")
        return {adtype::LongVarWChar, LongDefinedSize};
    if (base == "BLOB" || base == "LONGBLOB" || base == "MEDIUMBLOB" || base == "VARBINARY" ||
        base == "BINARY" || base == "IMAGE" || base == "LONGBINARY" || base == "OLEOBJECT")
        return {adtype::LongVarBinary, LongDefinedSize};

    // Anything else by SQLite's own affinity rules.
    if (base.contains("INT"))
        return {adtype::Integer, 4};
    // The order of these tests counts, as a word holding "INT" has already been taken as an
    // integer. "VARYINGCHARACTER(40)" arrives here and gives a text of 40.
    if (base.contains("CHAR") || base.contains("CLOB") || base.contains("TEXT"))
        return {adtype::VarWChar, length > 0 ? length : 255};
    if (base.contains("BLOB"))
        return {adtype::LongVarBinary, LongDefinedSize};
    if (base.contains("REAL") || base.contains("FLOA") || base.contains("DOUB"))
        return {adtype::Double, 8};
    return {adtype::Numeric, 19};
}

// Works from the value type the driver reports, without the declared type or the dialect. It
// therefore cannot tell a currency or a small integer column from the wider type, as
// fieldTypeFromDeclared() can; whatever the driver delivers as text becomes VarWChar, 255 long
// when no length is known.
FieldType fieldTypeFromDriver(const QSqlField& field) {
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return {adtype::Integer, 4};
    case QMetaType::Double:
    case QMetaType::Float:
        return {adtype::Double, 8};
    case QMetaType::Bool:
        return {adtype::Boolean, 2};
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return {adtype::Date, 8};
    case QMetaType::QByteArray:
        return {adtype::LongVarBinary, LongDefinedSize};
    default:
        return {adtype::VarWChar, field.length() > 0 ? int(field.length()) : 255};
    }
}

// Failure shows as an invalid QDateTime, which the callers must test with isValid().
QDateTime parseDateTimeText(const QString& text) {
    return sys::parseDateText(text).value_or(QDateTime());
}

// A plain date gets the time 00:00. Null and invalid dates give nothing; values of other types are
// read through their text form.
std::optional<sys::DateParts> dateParts(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional(sys::DateParts{dt.date(), dt.time()}) : std::nullopt;
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? std::optional(sys::DateParts{d, QTime(0, 0)}) : std::nullopt;
    }
    return sys::parseDateParts(value.toString());
}

std::optional<double> parseDotNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok); // QString::toDouble always reads the C locale's "."
    // A text of the right shape can still fail here: "1e999" is too large for a double.
    if (!ok)
        return std::nullopt;
    return d;
}

// Null of any column type becomes an empty QVariant, so the conversions below see real values.
QVariant toCallerValue(int adoType, const QVariant& stored) {
    if (stored.isNull())
        return {};
    switch (typeClass(adoType)) {
    case TypeClass::Date: {
        if (stored.typeId() == QMetaType::QDateTime)
            return stored;
        if (stored.typeId() == QMetaType::QDate)
            return QDateTime(stored.toDate(), QTime(0, 0));
        // Text that is no readable date goes back unchanged instead of raising an error, so a bad
        // value in one row does not stop the reading.
        const QDateTime dt = parseDateTimeText(stored.toString());
        return dt.isValid() ? QVariant(dt) : stored;
    }
    case TypeClass::Boolean:
        // A driver's bool becomes -1 or 0, but a stored number is passed on as it is: 1 stays 1.
        // Callers should compare with 0, not with -1.
        if (stored.typeId() == QMetaType::Bool)
            return stored.toBool() ? -1 : 0;
        return stored.toInt();
    case TypeClass::Currency: {
        // Decimal text is parsed directly into Money, without a detour through a double. Text that
        // Money cannot parse falls through to the double conversion.
        if (stored.typeId() == QMetaType::QString) {
            if (const auto m = Money::parse(stored.toString()))
                return QVariant::fromValue(*m);
        }
        return QVariant::fromValue(Money::fromDouble(stored.toDouble()));
    }
    case TypeClass::Number:
        // Integers stay 64-bit integers, since a double would round large ids.
        if (isIntegerType(adoType))
            return stored.toLongLong();
        return stored.toDouble();
    case TypeClass::Binary:
        return stored.toByteArray();
    case TypeClass::Text:
        return stored.toString();
    }
    return stored;
}

// Null is accepted for every column type and stored as NULL; whether the column allows it is left
// to the database. Other values are converted to the column's class, or refused with an error that
// quotes the value.
QVariant toStoredValue(int adoType, const QVariant& assigned, Dialect dialect) {
    if (assigned.isNull())
        return {};
    switch (typeClass(adoType)) {
    case TypeClass::Date: {
        // Only date values and text can fill dt. A number leaves it invalid and is refused below.
        QDateTime dt;
        if (assigned.typeId() == QMetaType::QDateTime)
            dt = assigned.toDateTime();
        else if (assigned.typeId() == QMetaType::QDate)
            dt = QDateTime(assigned.toDate(), QTime(0, 0));
        else if (assigned.typeId() == QMetaType::QString)
            dt = parseDateTimeText(assigned.toString());
        if (!dt.isValid())
            throw typeMismatch(QStringLiteral("'%1' non è una data").arg(assigned.toString()));
        // SQLite has no date type, so the Access dialect stores ISO text; the other drivers get a
        // QDateTime to bind.
        if (dialect == Dialect::Access)
            return sys::isoText(dt);
        return dt;
    }
    case TypeClass::Boolean: {
        // The English and Italian words come first because numberOf() knows digits only. After
        // them "1" and "0.5" both give -1, "0" gives 0, and other words are refused.
        if (assigned.typeId() == QMetaType::QString) {
            const QString t = assigned.toString().trimmed();
            if (t.compare("True", Qt::CaseInsensitive) == 0 || t.compare("Vero", Qt::CaseInsensitive) == 0)
                return -1;
            if (t.compare("False", Qt::CaseInsensitive) == 0 || t.compare("Falso", Qt::CaseInsensitive) == 0)
                return 0;
        }
        const auto n = numberOf(assigned);
        if (!n)
            throw typeMismatch(QStringLiteral("'%1' non è un valore Sì/No").arg(assigned.toString()));
        return *n != 0 ? -1 : 0;
    }
    case TypeClass::Currency: {
        // Text has to pass the dot-number pattern before Money parses it, so "12,50" is refused
        // instead of being read in some other way. Money values are taken over as they are, and
        // other numbers are converted from double.
        std::optional<Money> m;
        if (assigned.metaType() == QMetaType::fromType<Money>())
            m = assigned.value<Money>();
        else if (assigned.typeId() == QMetaType::QString)
            m = parseDotNumber(assigned.toString()) ? Money::parse(assigned.toString().trimmed())
                                                    : std::nullopt;
        else if (const auto n = numberOf(assigned))
            m = Money::fromDouble(*n);
        if (!m)
            throw typeMismatch(QStringLiteral("'%1' non è un importo").arg(assigned.toString()));
        // MySQL and SQL Server keep the amount exact when it arrives as decimal text.
        if (dialect == Dialect::Access)
            return m->toDouble();
        return m->toSqlText();
    }
    case TypeClass::Number: {
        if (isIntegerType(adoType))
            return integerValue(adoType, assigned);
        const auto n = numberOf(assigned);
        if (!n)
            throw typeMismatch(QStringLiteral("'%1' non è un numero").arg(assigned.toString()));
        return *n;
    }
    case TypeClass::Binary:
        return assigned.toByteArray();
    case TypeClass::Text:
        // Dates become text in the Italian order, and a midnight time is left out: 5 March 2024 at
        // 00:00 gives "05/03/2024", at 14:30 "05/03/2024 14:30:00". A real midnight can thus not
        // be told from a date without a time.
        if (assigned.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = assigned.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        if (assigned.typeId() == QMetaType::QDate)
            return assigned.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        // Written as words, not as -1 and 0; the Boolean branch above reads the same words back.
        if (assigned.typeId() == QMetaType::Bool)
            return assigned.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return assigned.toString();
    }
    return assigned;
}

} // namespace tiv::data
