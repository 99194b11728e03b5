#pragma once

// The installations of the update run's tests: a newer one, of which the channel is made, and the local one
// with one file older, one current, one missing, one of its own and one below export/.

#include "tests/support/canaleaggiornamenti.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace tiv::updara::test {

inline const QDateTime Prima(QDate(2024, 1, 10), QTime(8, 0), QTimeZone::utc());
inline const QDateTime Dopo(QDate(2024, 2, 29), QTime(17, 30), QTimeZone::utc());

// Both folders end in "/". False when a file cannot be written.
inline bool preparaInstallazioni(const QString& nuova, const QString& locale) {
    return tiv::test::scriviFile(nuova + QStringLiteral("bin/vecchio.txt"), "nuovo contenuto", Dopo) &&
           tiv::test::scriviFile(nuova + QStringLiteral("corrente.txt"), "uguale", Prima) &&
           tiv::test::scriviFile(nuova + QStringLiteral("manca file.txt"), "mancava", Dopo) &&
           tiv::test::scriviFile(nuova + QStringLiteral("export/esportato.txt"), "esportato", Prima) &&
           tiv::test::scriviFile(locale + QStringLiteral("bin/vecchio.txt"), "vecchio", Prima) &&
           tiv::test::scriviFile(locale + QStringLiteral("corrente.txt"), "uguale", Prima) &&
           tiv::test::scriviFile(locale + QStringLiteral("proprio.txt"), "mio", Prima) &&
           tiv::test::scriviFile(locale + QStringLiteral("export/esportato.txt"), "esportato", Prima);
}

// The paths below the channel's folder that a run fetches, in order.
inline const QStringList FileScaricati{QStringLiteral("live.tiv"), QStringLiteral("bin/vecchio.txt.zip"),
                                       QStringLiteral("export/esportato.txt.zip"),
                                       QStringLiteral("manca%20file.txt.zip")};

} // namespace tiv::updara::test
