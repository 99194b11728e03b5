#pragma once

// What the portal library's core files share inside the library.

#include "appobject/applicazione.h"
#include "platform/data/recordset.h"

#include <QString>
#include <QVariant>

namespace tiv::gestori::interno {

inline const QString Libreria = QStringLiteral("TivGestori");

inline bool aperto(const app::RecordsetPtr& rs) {
    return rs && rs->State() == 1;
}

// A yes/no flag: one without value counts as not set.
inline bool vero(const QVariant& flag) {
    return !flag.isNull() && flag.toBool();
}

} // namespace tiv::gestori::interno
