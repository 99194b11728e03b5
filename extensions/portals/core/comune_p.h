#pragma once

// What the portal library's core files share inside the library.

#include "appobject/applicazione.h"
#include "platform/data/recordset.h"
#include "platform/sys/money.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace tiv::gestori::interno {

inline const QString Libreria = QStringLiteral("TivGestori");

inline bool aperto(const app::RecordsetPtr& rs) {
    return rs && rs->State() == 1;
}

// A yes/no flag: one without value counts as not set.
inline bool vero(const QVariant& flag) {
    return !flag.isNull() && flag.toBool();
}

// An amount written with the decimal comma: a point would be a thousands mark, never read as decimals.
inline std::optional<Money> importoTesto(const QString& testo) {
    if (testo.contains(u'.'))
        return std::nullopt;
    return Money::parse(testo);
}

} // namespace tiv::gestori::interno
