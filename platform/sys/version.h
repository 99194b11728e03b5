#pragma once

// Version texts as the system writes and compares them.

#include <QString>
#include <QStringView>
#include <QtGlobal>

namespace tiv::sys {

// major "." last 3 of ("000" + minor) "." last 3 of ("000" + revision): (2,0,25) → "2.000.025",
// (1,0,1234) → "1.000.234".
QString versionText(int major, int minor, int revision);

// The version read as a number once its dots are removed ("2.000.025" → 2000025, "3.1.75" → 3175); blanks
// around are ignored; any other character, an empty text or more digits than fit give 0.
qint64 versionNumber(QStringView text);

// -1, 0 or 1 as versionNumber(a) is below, equal to or above versionNumber(b).
int compareVersions(QStringView a, QStringView b);

} // namespace tiv::sys
