#include "extensions/maintenance/regole.h"

#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "toolkit/extension/moduloform.h"

#include <cmath>

namespace tiv::manutenzione {

namespace {

QString campo(data::Recordset& rs, const char* nome) {
    return sys::nullVuoto(rs.value(QString::fromLatin1(nome)));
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
    return toolkit::NormalizzaDataDigitata(testo, oggi, {.comeDigitato = true});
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
