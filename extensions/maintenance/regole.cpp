/*
 * Turns the texts of the withdrawal wizard into a percentage, a date or a money amount, with an
 * empty result where no usable figure comes out.
 */
#include "extensions/maintenance/regole.h"

#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "toolkit/extension/moduloform.h"

#include <cmath>

namespace tiv::manutenzione {

std::optional<QString> percentualeLavoro(const QString& totaleIn, const QString& totaleOut,
                                         const QString& libreria) {
    const double out = toolkit::ValoreNumerico(totaleOut, libreria);
    const double in = toolkit::ValoreNumerico(totaleIn, libreria);
    if (in == 0)
        return std::nullopt;
    // With IN 300 and OUT 100 the quotient gives 33.333..., rounded to 33.33.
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
    // The exact reading comes first so that a plain amount does not pass through a double and lose
    // precision; only texts refused here take the second way, where the range must be checked by
    // hand.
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
