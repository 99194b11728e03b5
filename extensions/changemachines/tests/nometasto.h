#pragma once

// The control name of a change-machine keypad key by its caption ("+" is CmdPiu, "7" is Cmd7), without
// the keypad's number.

#include <QHash>
#include <QString>

namespace tiv::cambiamonete::test {

inline QString nomeTasto(const QString& didascalia) {
    static const QHash<QString, QString> nomi{
        {QStringLiteral("/"), QStringLiteral("Cmd")},
        {QStringLiteral("X"), QStringLiteral("CmdPer")},
        {QStringLiteral("--"), QStringLiteral("CmdMeno")},
        {QStringLiteral("+"), QStringLiteral("CmdPiu")},
        {QStringLiteral("Annulla"), QStringLiteral("CmdCanc")},
        {QStringLiteral("Del"), QStringLiteral("CmdDel")},
        {QStringLiteral("="), QStringLiteral("CmdAnnulla")},
        {QStringLiteral(","), QStringLiteral("cmdVirgola")},
        {QStringLiteral("00"), QStringLiteral("Cmd00")},
        {QStringLiteral("Salva"), QStringLiteral("CmdSalva")},
    };
    return nomi.value(didascalia, QStringLiteral("Cmd") + didascalia);
}

} // namespace tiv::cambiamonete::test
