#include "collector/archives/formattanumero.h"

#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "platform/sys/runtime.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace tiv::collector {

namespace {

// A value as its decimal digits: sign, integer digits (possibly with leading zeros or empty) and all its
// decimal digits.
struct Cifre {
    bool negativo = false;
    std::string intera;
    std::string decimali;
};

Cifre daIntero(qint64 n) {
    Cifre c;
    c.negativo = n < 0;
    // The magnitude as unsigned, so that the smallest qint64 keeps its digits.
    const quint64 modulo = c.negativo ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    c.intera = std::to_string(modulo);
    return c;
}

// The double rounded to 15 significant digits, in fixed notation.
Cifre daDouble(double v) {
    if (!std::isfinite(v))
        throw Error::standard(err::Overflow);
    Cifre c;
    c.negativo = v < 0;
    if (v == 0)
        return c;
    // "d.dddddddddddddde±x": 15 significant digits, correctly rounded, independent of the locale.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    if (r.ec != std::errc())
        throw Error::standard(err::Overflow);
    const std::string testo(buf, r.ptr);
    const std::size_t e = testo.find('e');
    std::string cifre = testo.substr(0, 1) + testo.substr(2, e - 2);
    const int esponente = std::atoi(testo.c_str() + e + 1);
    if (esponente >= 0) {
        if (static_cast<int>(cifre.size()) < esponente + 1)
            cifre.append(esponente + 1 - cifre.size(), '0');
        c.intera = cifre.substr(0, esponente + 1);
        c.decimali = cifre.substr(esponente + 1);
    } else {
        c.decimali = std::string(-esponente - 1, '0') + cifre;
    }
    return c;
}

Cifre daMoney(const Money& m) {
    Cifre c = daIntero(m.units() / Money::Scale);
    c.negativo = m.units() < 0;
    const qint64 resto = std::llabs(m.units() % Money::Scale);
    c.decimali = std::to_string(Money::Scale + resto).substr(1);
    return c;
}

// A decimal text as the database drivers give exact numbers ("-12.3450"), or as typed into a text column with
// the decimal comma ("12,5"): digit for digit; any other text through its double.
Cifre daTesto(const QString& valore) {
    const QString t = valore.trimmed();
    Cifre c;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        c.negativo = t[i++] == u'-';
    bool punto = false;
    bool cifra = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch >= u'0' && ch <= u'9') {
            (punto ? c.decimali : c.intera).push_back(static_cast<char>(ch.unicode()));
            cifra = true;
        } else if ((ch == u'.' || ch == u',') && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    if (i == t.size() && cifra) {
        // "-0.000" is no negative value.
        if (c.intera.find_first_not_of('0') == std::string::npos &&
            c.decimali.find_first_not_of('0') == std::string::npos)
            c.negativo = false;
        return c;
    }
    bool ok = false;
    const double d = t.toDouble(&ok); // the C form, whatever the locale
    if (!ok)
        throw Error::standard(err::TypeMismatch);
    return daDouble(d);
}

Cifre cifreDi(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>())
        return daMoney(v.value<Money>());
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return daDouble(v.toDouble());
    case QMetaType::ULongLong: {
        Cifre c;
        c.intera = std::to_string(v.toULongLong());
        return c;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        // A boolean as the system's integer: True is -1.
        return daIntero(v.metaType().id() == QMetaType::Bool ? (v.toBool() ? -1 : 0) : v.toLongLong());
    case QMetaType::QString:
        return daTesto(v.toString());
    case QMetaType::QByteArray:
        return daTesto(QString::fromLatin1(v.toByteArray()));
    default:
        throw Error::standard(err::TypeMismatch);
    }
}

QString formatta(const QVariant& valore, int larghezza, int decimali, bool* troncato) {
    QString corpo;
    if (sys::isNull(valore)) {
        corpo = QStringLiteral("0.") + QString(decimali, u'0');
    } else {
        Cifre c = cifreDi(valore);
        const std::size_t primo = c.intera.find_first_not_of('0');
        c.intera = primo == std::string::npos ? std::string("0") : c.intera.substr(primo);
        c.decimali.resize(decimali, '0');
        corpo = QString::fromLatin1((c.negativo ? "-" : "") + c.intera + '.' + c.decimali);
    }
    const int w = std::max(larghezza, 0);
    if (troncato)
        *troncato = corpo.size() > w;
    return corpo.size() > w ? corpo.right(w) : corpo.rightJustified(w, u' ');
}

} // namespace

QString FormattaNumero2(const QVariant& valore, int larghezza, bool* troncato) {
    return formatta(valore, larghezza, 2, troncato);
}

QString FormattaNumero4(const QVariant& valore, int larghezza, bool* troncato) {
    return formatta(valore, larghezza, 4, troncato);
}

} // namespace tiv::collector
