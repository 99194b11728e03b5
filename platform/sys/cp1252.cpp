/*
 * Converts between Windows-1252 bytes and QString with one table for 0x80–0x9F; elsewhere byte and
 * character have the same number. Both directions read the same table, so every byte survives
 * decoding and encoding again.
 */
#include "cp1252.h"

#include <array>

namespace tiv::sys {

namespace {

// 0x80–0x9F; 0 marks the bytes the code page leaves unassigned.
constexpr std::array<char16_t, 32> kAlti = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// U+20AC is found at index 0 and gives 0x80; U+0081 meets an unassigned slot and gives 0x81.
// U+0080 gives "?", its slot being the euro's.
char byteDi(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kAlti.size(); ++i) {
        const char16_t assegnato = kAlti[i];
        if (assegnato == c || (assegnato == 0 && c == 0x80 + i))
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QString fromWindows1252(QByteArrayView bytes) {
    QString testo(bytes.size(), Qt::Uninitialized);
    QChar* out = testo.data();
    for (const char b : bytes) {
        // A plain char may be signed, and 0x80 would then be negative and miss the range test.
        const auto u = static_cast<unsigned char>(b);
        const char16_t alto = (u >= 0x80 && u < 0xA0) ? kAlti[u - 0x80] : 0;
        *out++ = QChar(alto != 0 ? alto : char16_t(u));
    }
    return testo;
}

QByteArray toWindows1252(QStringView text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A pair is one character and gives one "?"; a lone surrogate gets its "?" from byteDi.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            bytes.append('?');
            ++i;
            continue;
        }
        bytes.append(byteDi(c.unicode()));
    }
    return bytes;
}

} // namespace tiv::sys
