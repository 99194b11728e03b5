#include "toolkit/machineform/voce.h"

namespace tiv::apparecchigiorno {

std::optional<Money> importoDi(const QString& testo) {
    // A display may end in its comma ("0,") before the decimals are typed.
    QString t = testo.trimmed();
    if (t.endsWith(u','))
        t += u'0';
    return Money::parse(t);
}

QString testoAssociazioni() {
    return QStringLiteral(
        "Attenzione mancano le associazioni conti, effettuare una sincronizzazione con la sede "
        "prima di procedere.");
}

} // namespace tiv::apparecchigiorno
