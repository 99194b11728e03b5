#pragma once

// What a save of a per-machine form hands to its posting, and what the posting answers; without widgets.

#include "platform/sys/money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tiv::apparecchigiorno {

struct Voce {
    QDate data;
    QString importo; // the display's text, decimal comma
    qint64 idScheda = 0;
    Money figuraCaricata; // the machine's day figure the selection loaded (0 for a machine without one)
    QString codLocale;
};

enum class EsitoSalva {
    Registrata, // written
    Cambiata,   // the machine's day figure is no longer the one loaded: nothing written
    Fallita,    // nothing written; the posting has shown why
};

// The amount of a display text ("12,5", "0,", "-3"); nothing for a text beyond the money type.
std::optional<Money> importoDi(const QString& testo);

// What a posting tells when importoDi gives nothing for the text: the description of the overflow for a
// number beyond the money type, of the type mismatch for any other text.
QString testoImportoRifiutato(const QString& testo);

// The warning of an opening or a posting that finds no account association, or one that lacks an account.
QString testoAssociazioni();

} // namespace tiv::apparecchigiorno
