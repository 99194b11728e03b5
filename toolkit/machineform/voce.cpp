/*
 * Turns the text of an amount display into a Money value and supplies the messages for a refused
 * amount or missing account associations.
 */
#include "toolkit/machineform/voce.h"

#include "platform/sys/error.h"

#include <QRegularExpression>

namespace tiv::apparecchigiorno {

std::optional<Money> importoDi(const QString& testo) {
    // A display may end in its comma ("0,") before the decimals are typed.
    QString t = testo.trimmed();
    if (t.endsWith(u','))
        t += u'0';
    return Money::parse(t);
}

QString testoImportoRifiutato(const QString& testo) {
    // Digits on one side of the separator are enough, so "12," and ",5" count as numbers and get
    // the overflow text, while "," or an empty text gets the type mismatch.
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+[,.]?\\d*|[,.]\\d+)$"));
    return Error::standardDescription(numero.match(testo.trimmed()).hasMatch() ? err::Overflow
                                                                               : err::TypeMismatch);
}

QString testoAssociazioni() {
    return QStringLiteral(
        "Attenzione mancano le associazioni conti, effettuare una sincronizzazione con la sede "
        "prima di procedere.");
}

} // namespace tiv::apparecchigiorno
