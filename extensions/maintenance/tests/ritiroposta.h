#pragma once

// The amounts that the withdrawal workstation of the tests finds in machine `idScheda`: halves and whole
// euros, so that any sum of them is exact on every engine.

#include "platform/sys/money.h"

#include <QtGlobal>

namespace tiv::manutenzione::test {

struct ImportiRitiro {
    Money cassetto;
    Money hopper;
    Money in;
    Money out;
};

inline ImportiRitiro importiRitiro(qint64 idScheda) {
    const qint64 euro = Money::Scale;
    return {Money::fromUnits((idScheda % 40 + 1) * euro + euro / 2),
            Money::fromUnits((idScheda % 13 + 1) * euro), Money::fromUnits(idScheda * 1000 * euro),
            Money::fromUnits(idScheda * 900 * euro)};
}

} // namespace tiv::manutenzione::test
