/*
 * Turns field values into the text of a grid cell and typed text back into values, both choosing
 * the conversion by the class of the field's type code. cellText gives an empty text for Null and
 * for binary values; typedValue gives Null for a blank text and raises a type mismatch for one it
 * cannot read. The two are no exact inverses, since a format may round what is shown.
 */
#include "platform/ui/grid/celltext.h"

#include "platform/data/fieldtypes.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"

#include <QDateTime>

namespace tiv::ui {

namespace {

using data::TypeClass;

// The decimals a number format such as "0.00" or "#,##0.0" fixes; -1 when it fixes none.
int formatDecimals(const QString& format) {
    // "0.00" gives 2, "#,##0.0" gives 1 and "0" gives 0; "#" has neither a dot nor a zero and
    // gives -1. Counting stops at the first character after the dot that is neither 0 nor #.
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return format.contains(QLatin1Char('0')) ? 0 : -1;
    int n = 0;
    for (qsizetype i = dot + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == '#'); ++i)
        ++n;
    return n;
}

bool isWholeNumberType(int adoType) {
    return adoType == data::adtype::SmallInt || adoType == data::adtype::Integer ||
           (adoType >= data::adtype::TinyInt && adoType <= 21);
}

Error notTyped(const QString& text) {
    return Error(err::TypeMismatch,
                 Error::standardDescription(err::TypeMismatch) + QStringLiteral(": '%1'").arg(text));
}

} // namespace

QString cellText(const QVariant& value, int adoType, const QString& format) {
    if (value.isNull())
        return {};
    switch (data::typeClass(adoType)) {
    case TypeClass::Date: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return value.toString();
        if (!format.isEmpty())
            return dt.toString(format);
        return dt.time() == QTime(0, 0) ? sys::shortDate(dt.date()) : sys::dateTimeText(dt);
    }
    case TypeClass::Boolean:
        return value.toInt() != 0 ? QStringLiteral("-1") : QStringLiteral("0");
    case TypeClass::Currency: {
        const Money m = value.metaType() == QMetaType::fromType<Money>()
                            ? value.value<Money>()
                            : Money::fromDouble(value.toDouble());
        const int decimals = format.isEmpty() ? -1 : formatDecimals(format);
        // A format that asks for more than four decimals gets four.
        return decimals >= 0 ? m.toText(std::min(decimals, 4)) : m.toText();
    }
    case TypeClass::Number: {
        const int decimals = format.isEmpty() ? -1 : formatDecimals(format);
        // Whole numbers skip the way through double unless the format asks for decimals: 5 is "5"
        // without a format and "5,00" with "0.00".
        if (isWholeNumberType(adoType) && decimals <= 0)
            return QString::number(value.toLongLong());
        if (decimals >= 0)
            return QString::number(sys::roundHalfEven(value.toDouble(), decimals), 'f', decimals)
                .replace(QLatin1Char('.'), QLatin1Char(','));
        return sys::generalNumber(value.toDouble());
    }
    case TypeClass::Binary:
        return {};
    case TypeClass::Text:
        break;
    }
    return value.toString();
}

QVariant typedValue(const QString& text, int adoType) {
    const QString t = text.trimmed();
    // This holds for text fields too: blanks alone are stored as Null, while other text is
    // returned below with its outer blanks.
    if (t.isEmpty())
        return {};
    switch (data::typeClass(adoType)) {
    case TypeClass::Date: {
        const auto dt = sys::parseDateText(t);
        if (!dt)
            throw notTyped(text);
        return *dt;
    }
    case TypeClass::Currency: {
        // The grouping dots go before parsing, so "1.234,50" is parsed as "1234,50".
        const auto m = Money::parse(QString(t).remove(QLatin1Char('.')));
        if (!m)
            throw notTyped(text);
        return QVariant::fromValue(*m);
    }
    case TypeClass::Boolean:
    case TypeClass::Number: {
        const auto v = sys::italianNumber(t);
        if (!v)
            throw notTyped(text);
        // Any number other than 0 is stored as -1, the form in which cellText shows true.
        if (data::typeClass(adoType) == TypeClass::Boolean)
            return *v != 0 ? -1 : 0;
        return *v;
    }
    case TypeClass::Binary:
    case TypeClass::Text:
        break;
    }
    return text;
}

} // namespace tiv::ui
