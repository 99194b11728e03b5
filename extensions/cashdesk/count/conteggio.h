#pragma once

// The money count without widgets: the sixteen denominations of the count's buttons and the total of their
// captions. Buttons 0 to 14 hold a whole number of pieces, button 15 ("Altro Denaro") an amount in euros.

#include "platform/sys/money.h"

#include <QString>

#include <array>
#include <optional>

namespace tiv::dettaglio {

inline constexpr int Tagli = 16;
// The button of any other amount.
inline constexpr int AltroDenaro = 15;

struct Taglio {
    QString tag;
    Money pezzo; // the value of one piece; 0 for "Altro Denaro"
};

const std::array<Taglio, Tagli>& tagli();

// What a caption holds: the number of pieces of buttons 0 to 14 (the text up to its decimal comma, an empty
// caption 0), the amount of button 15 (every comma a decimal mark). Nothing for a text that is no number or
// lies beyond the money type.
std::optional<Money> valoreDidascalia(int indice, const QString& didascalia);

// The total of the count: the pieces of buttons 0 to 14 times their values, plus the amount of button 15,
// exact. Nothing when a caption cannot be read or the total lies beyond the money type.
std::optional<Money> totaleConteggio(const std::array<QString, Tagli>& didascalie);

// A display text that is a whole number ("15", "-2", "0,00"); "2,5" and "0,5" are not.
bool intero(const QString& testo);

} // namespace tiv::dettaglio
