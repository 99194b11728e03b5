/*
 * Reads button captions as exact money and adds them up. totaleConteggio passes each caption to
 * valoreDidascalia and multiplies the pieces by the value at the same index in tagli(), so the
 * table must stay in button order. Text that cannot be read comes back as nullopt, distinct from
 * an empty caption, which is zero.
 */
#include "extensions/cashdesk/count/conteggio.h"

#include "platform/sys/error.h"

#include <limits>

namespace tiv::dettaglio {

namespace {

Money centesimi(qint64 c) {
    // Multiplying first matters: in integers, 1 / 100 would already be 0.
    return Money::fromUnits(c * Money::Scale / 100);
}

// The display's amount: points read as commas, a trailing comma closing the number.
std::optional<Money> importo(QString testo) {
    testo = testo.trimmed().replace(u'.', u',');
    if (testo.isEmpty())
        return Money();
    // "3," becomes "3,0", so a number still being typed can be read.
    if (testo.endsWith(u','))
        testo += u'0';
    return Money::parse(testo);
}

} // namespace

const std::array<Taglio, Tagli>& tagli() {
    static const std::array<Taglio, Tagli> t = {{
        {QStringLiteral("Un cent"), centesimi(1)},
        {QStringLiteral("Due Cent"), centesimi(2)},
        {QStringLiteral("Cinque Cent"), centesimi(5)},
        {QStringLiteral("Dieci Cent"), centesimi(10)},
        {QStringLiteral("Venti Cent"), centesimi(20)},
        {QStringLiteral("Cincuanta Cent"), centesimi(50)},
        {QStringLiteral("Un Euro"), centesimi(100)},
        {QStringLiteral("Due Euro"), centesimi(200)},
        {QStringLiteral("Cinque Euro"), centesimi(500)},
        {QStringLiteral("Dieci Euro"), centesimi(1000)},
        {QStringLiteral("Venti Euro"), centesimi(2000)},
        {QStringLiteral("Cinquanta Euro"), centesimi(5000)},
        {QStringLiteral("Cento Euro"), centesimi(10000)},
        {QStringLiteral("Duecento Euro"), centesimi(20000)},
        {QStringLiteral("Cinquecento Euro"), centesimi(50000)},
        {QStringLiteral("Altro Denaro"), Money()},
    }};
    return t;
}

std::optional<Money> valoreDidascalia(int indice, const QString& didascalia) {
    if (indice == AltroDenaro)
        return importo(didascalia);
    // Decimals are cut, not rounded: "12,5" gives 12 pieces and ",5" gives none.
    const QString intera = didascalia.section(u',', 0, 0).trimmed();
    if (intera.isEmpty() || intera == u"-")
        return Money();
    bool ok = false;
    const qint64 pezzi = intera.toLongLong(&ok);
    // The limits are checked before the multiplication below, since signed overflow is undefined.
    if (!ok || pezzi > std::numeric_limits<qint64>::max() / Money::Scale ||
        pezzi < std::numeric_limits<qint64>::min() / Money::Scale)
        return std::nullopt;
    return Money::fromUnits(pezzi * Money::Scale);
}

std::optional<Money> totaleConteggio(const std::array<QString, Tagli>& didascalie) {
    try {
        Money totale;
        for (int k = 0; k < Tagli; ++k) {
            const auto v = valoreDidascalia(k, didascalie[std::size_t(k)]);
            if (!v)
                return std::nullopt;
            // Piece counts travel as whole Money, so dividing by Scale recovers them: 3 pieces of
            // 0,50 add 1,50.
            totale += k == AltroDenaro ? *v : tagli()[std::size_t(k)].pezzo * (v->units() / Money::Scale);
        }
        return totale;
    } catch (const Error&) {
        // An Error raised by the arithmetic ends like an unreadable caption.
        return std::nullopt;
    }
}

bool intero(const QString& testo) {
    // Empty text passes as zero and "2," passes as 2; unreadable text does not.
    const auto v = importo(testo);
    return v && v->units() % Money::Scale == 0;
}

} // namespace tiv::dettaglio
