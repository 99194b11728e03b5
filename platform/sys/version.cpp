/*
 * Writes version parts as a padded text and compares such texts as single integers made of their
 * digits. compareVersions reads both sides through versionNumber, so a text that does not read
 * counts as 0 and equals any other such text.
 */
#include "platform/sys/version.h"

#include <limits>

namespace tiv::sys {

QString versionText(int major, int minor, int revision) {
    const auto last3 = [](int v) { return (QStringLiteral("000") + QString::number(v)).right(3); };
    return QString::number(major) + QLatin1Char('.') + last3(minor) + QLatin1Char('.') + last3(revision);
}

qint64 versionNumber(QStringView text) {
    text = text.trimmed();
    qint64 value = 0;
    bool any = false;
    for (QChar c : text) {
        if (c == u'.')
            continue;
        if (c < u'0' || c > u'9')
            return 0;
        const int d = c.unicode() - '0';
        // Tested before the multiplication, because signed overflow is undefined: value * 10 + d
        // fits exactly when value is at most (max - d) / 10.
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return 0;
        value = value * 10 + d;
        any = true;
    }
    return any ? value : 0;
}

int compareVersions(QStringView a, QStringView b) {
    const qint64 x = versionNumber(a), y = versionNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace tiv::sys
