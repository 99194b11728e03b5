/*
 * Splits control names into prefix and column, and converts between typed text and column values.
 * On the way to the recordset the column type is tested in order: the numeric group, then dates,
 * then the remaining number types, and whatever is left passes as trimmed text. On the way back
 * the value's own type decides. A text that does not fit its column throws, so the caller gets no
 * value.
 */
#include "toolkit/recordform/legame.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace tiv::toolkit::recordform {

namespace {

// ADO type numbers.
enum : int {
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Decimal = 14,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    BigInt = 20,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
};

[[noreturn]] void tipoNonCorrispondente() {
    throw Error::standard(13);
}

// A whole number within the limits of its column; decimals or a value beyond them raise the overflow.
qint64 intero(double v, double minimo, double massimo) {
    // The range test must precede the cast, because converting a double outside the range of
    // qint64 is undefined. A NaN fails the first comparison and raises 6 as well.
    if (v != std::floor(v) || v < minimo || v > massimo)
        throw Error::standard(6);
    return static_cast<qint64>(v);
}

} // namespace

bool tipoNumerico(int tipo, bool singoloNumerico) {
    return (singoloNumerico && tipo == Single) || tipo == Currency || tipo == Decimal || tipo == Double ||
           tipo == Integer || tipo == Numeric;
}

bool tipoData(int tipo) {
    return tipo == Date || tipo == DBDate || tipo == DBTime || tipo == DBTimeStamp;
}

Legame legameDelControllo(const QString& nome) {
    QString base = nome;
    // "txtNome(3)" gives prefix "txt" and column "Nome"; a name of three letters or fewer gives an
    // empty column.
    if (const qsizetype aperta = base.indexOf(u'('); aperta > 0 && base.endsWith(u')'))
        base.truncate(aperta);
    return {base.left(3), base.mid(3)};
}

QVariant valoreDaTesto(const QString& testo, int tipo, bool singoloNumerico) {
    // Tested before trimming: a lone blank is not empty, so it raises 13 in a numeric column and
    // becomes an empty string, not Null, in a text one.
    if (testo.isEmpty())
        return tipoNumerico(tipo, singoloNumerico) ? QVariant(0) : QVariant();
    const QString t = testo.trimmed();
    if (tipoNumerico(tipo, singoloNumerico)) {
        // Digits with at most one decimal mark, comma or point: "1.234,56" and "1e5" are no numbers here.
        static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
        if (!numero.match(t).hasMatch())
            tipoNonCorrispondente();
        bool ok = false;
        QString punto = t;
        // The pattern allowed one mark at most, so the swap is unambiguous: "12,5" is read as
        // 12.5.
        const double v = QLocale::c().toDouble(punto.replace(u',', u'.'), &ok);
        if (!ok || !std::isfinite(v))
            tipoNonCorrispondente();
        // "3,0" passes as 3, while "3,5" raises 6.
        if (tipo == Integer)
            return intero(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        return v;
    }
    if (tipoData(tipo)) {
        const std::optional<QDateTime> d = sys::parseDateText(t);
        if (!d)
            tipoNonCorrispondente();
        return tipo == DBDate ? QVariant(d->date()) : QVariant(*d);
    }
    // The other number types take the text as the regional settings read it.
    const auto numero = [&] {
        const std::optional<double> v = sys::italianNumber(t);
        if (!v)
            tipoNonCorrispondente();
        return *v;
    };
    switch (tipo) {
    case SmallInt:
        return intero(numero(), std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    case TinyInt:
        return intero(numero(), std::numeric_limits<qint8>::min(), std::numeric_limits<qint8>::max());
    case UnsignedTinyInt:
        return intero(numero(), 0, 255);
    case BigInt:
        // Bounds slightly inside those of qint64: its maximum rounds up to 2^63 as a double, which
        // would pass the test and overflow the cast.
        return intero(numero(), -9.2e18, 9.2e18);
    case Single:
        return numero();
    default:
        return t;
    }
}

QString testoDelValore(const QVariant& valore) {
    if (sys::isNull(valore))
        return {};
    // Whole numbers and text take the default branch.
    switch (valore.typeId()) {
    case QMetaType::QDate:
        return sys::shortDate(valore.toDate());
    case QMetaType::QDateTime: {
        const QDateTime d = valore.toDateTime();
        return d.time() == QTime(0, 0) ? sys::shortDate(d.date()) : sys::dateTimeText(d);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return sys::generalNumber(valore.toDouble());
    default:
        return sys::nullVuoto(valore);
    }
}

} // namespace tiv::toolkit::recordform
