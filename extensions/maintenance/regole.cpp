#include "extensions/maintenance/regole.h"

#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "toolkit/extension/moduloform.h"

#include <QRegularExpression>

#include <cmath>

namespace tiv::manutenzione {

namespace {

QString campo(data::Recordset& rs, const char* nome) {
    return sys::nullVuoto(rs.value(QString::fromLatin1(nome)));
}

[[noreturn]] void nonUnaData() {
    throw Error::standard(err::TypeMismatch);
}

// Two or four characters that must all be digits.
int cifre(const QString& testo) {
    static const QRegularExpression soloCifre(QStringLiteral("^\\d+$"));
    if (!soloCifre.match(testo).hasMatch())
        nonUnaData();
    return testo.toInt();
}

// A two-digit year: 00-29 are 2000-2029, 30-99 are 1930-1999.
int secolo(int anno) {
    return anno < 30 ? 2000 + anno : 1900 + anno;
}

QDate data(int anno, int mese, int giorno) {
    const QDate d(anno, mese, giorno);
    if (!d.isValid())
        nonUnaData();
    return d;
}

// A date read day first: day and month of one or two digits, the year of one to four (one or two in its
// century), separated by "/", "-", "." or blanks; blanks around the date are allowed.
QDate leggiData(const QString& testo) {
    static const QRegularExpression forma(QStringLiteral(
        "^\\s*(\\d{1,2})(?:\\s*[/.-]\\s*|\\s+)(\\d{1,2})(?:\\s*[/.-]\\s*|\\s+)(\\d{1,4})\\s*$"));
    const QRegularExpressionMatch m = forma.match(testo);
    if (!m.hasMatch())
        nonUnaData();
    int anno = m.captured(3).toInt();
    if (m.captured(3).size() <= 2)
        anno = secolo(anno);
    return data(anno, m.captured(2).toInt(), m.captured(1).toInt());
}

// The digits at the start of the text, blanks before them skipped: a blank ends them, as any other
// character does.
QString cifreIniziali(const QString& testo) {
    qsizetype i = 0;
    while (i < testo.size() && testo.at(i).isSpace())
        ++i;
    qsizetype fine = i;
    while (fine < testo.size() && testo.at(fine) >= u'0' && testo.at(fine) <= u'9')
        ++fine;
    return testo.mid(i, fine - i);
}

} // namespace

QString didascaliaApparecchio(data::Recordset& rs, Didascalia d) {
    const QChar cr = u'\r';
    switch (d) {
    case Didascalia::CodiceInterno:
        return campo(rs, "codiceinterno") + cr + campo(rs, "Nomescheda") + cr;
    case Didascalia::NomeApparecchio:
        return campo(rs, "Nomescheda") + cr + campo(rs, "codiceinterno") + u' ' + campo(rs, "codiceaams") +
               cr;
    case Didascalia::CodiceAAMS:
        break;
    }
    return campo(rs, "codiceaams") + cr;
}

PagineApparecchi::PagineApparecchi(app::RecordsetPtr apparecchi)
    : rs_(std::move(apparecchi)) {}

bool PagineApparecchi::vuoto() {
    return rs_->isBOF() && rs_->isEOF();
}

Pagina PagineApparecchi::carica(Didascalia d) {
    Pagina pagina;
    for (int i = 0; i < PulsantiPagina; ++i) {
        Pulsante p;
        if (!rs_->isEOF()) {
            p.didascalia = didascaliaApparecchio(*rs_, d);
            p.tag = QString::number(rs_->value(QStringLiteral("idscheda")).toLongLong());
            rs_->MoveNext();
        }
        pagina << p;
    }
    return pagina;
}

std::optional<Pagina> PagineApparecchi::avanti(Didascalia d) {
    if (vuoto())
        return std::nullopt;
    if (rs_->isBOF())
        rs_->MoveFirst();
    if (rs_->isEOF())
        return std::nullopt;
    return carica(d);
}

Pagina PagineApparecchi::dietro(Didascalia d) {
    if (!vuoto()) {
        for (int passo = 0; passo < 2 * PulsantiPagina; ++passo) {
            if (rs_->isBOF())
                rs_->MoveFirst();
            else
                rs_->MovePrevious();
        }
        if (rs_->isBOF())
            rs_->MoveFirst();
    }
    return carica(d);
}

Pagina PagineApparecchi::ricarica(const Pagina& mostrata, Didascalia d) {
    if (!vuoto()) {
        for (const Pulsante& p : mostrata) {
            if (p.vuoto())
                break;
            rs_->MovePrevious();
        }
        if (rs_->isBOF())
            rs_->MoveFirst();
    }
    return carica(d);
}

std::optional<QString> percentualeLavoro(const QString& totaleIn, const QString& totaleOut,
                                         const QString& libreria) {
    const double out = toolkit::ValoreNumerico(totaleOut, libreria);
    const double in = toolkit::ValoreNumerico(totaleIn, libreria);
    if (in == 0)
        return std::nullopt;
    const double p = sys::roundHalfEven(100 * (out / in), 2);
    if (!std::isfinite(p))
        return std::nullopt;
    return sys::generalNumber(p) + QStringLiteral(" %");
}

QString normalizzaData(const QString& testo, QDate oggi) {
    if (testo.trimmed().compare(QLatin1String("e"), Qt::CaseInsensitive) == 0)
        return sys::shortDate(oggi);

    QDate v;
    const QString numero = cifreIniziali(testo);
    if (numero.size() > 18 || numero.toLongLong() > 1000000)
        v = data(cifre(numero.mid(4, 4)), cifre(numero.mid(2, 2)), cifre(numero.mid(0, 2)));
    else if (testo.size() == 6)
        v = data(secolo(cifre(testo.mid(4, 2))), cifre(testo.mid(2, 2)), cifre(testo.mid(0, 2)));
    else
        v = leggiData(testo);

    // Ten characters were typed as a whole date: the reading only checked them.
    if (testo.size() == 10)
        return testo;
    QString breve = sys::shortDate(v);
    if (v > oggi) {
        // A date after today was perhaps meant in the century before.
        if (breve.size() == 8) {
            if (oggi <= QDate(2000, 1, 1))
                breve = breve.left(6) + QStringLiteral("19") + breve.right(2);
        } else if (breve.size() != 10) {
            breve = sys::shortDate(v.addDays(-36525));
        }
    }
    return breve;
}

std::optional<Money> importoDigitato(const QString& testo, const QString& libreria) {
    if (const std::optional<Money> esatto = Money::parse(testo))
        return esatto;
    const double v = toolkit::ValoreNumerico(testo, libreria);
    // The largest amount the type holds, a little less as a double so that rounding cannot pass it.
    constexpr double Limite = 922337203685477.5;
    if (!std::isfinite(v) || std::abs(v) >= Limite)
        return std::nullopt;
    return Money::fromDouble(v);
}

} // namespace tiv::manutenzione
