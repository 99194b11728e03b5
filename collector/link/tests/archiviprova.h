#pragma once

// The archive fixtures of the transfer tests: records of 80 bytes as the export writes them, and a terminal's
// reading of a packed "W." reply.

#include "collector/link/codifica.h"

#include <QByteArray>
#include <QMap>
#include <gtest/gtest.h>

namespace tiv::collector::test {

inline constexpr int LunghezzaRecord = 80;

// Record n: the text and n padded to 77 characters, "@" CR LF.
inline QByteArray record(int n, const QByteArray& testo = "REC") {
    return (testo + QByteArray::number(n)).leftJustified(LunghezzaRecord - 3, ' ') + "@\r\n";
}

// A packed reply split into its records: number → decoded record; empty with a failure when it is not one.
inline QMap<int, QByteArray> spacchetta(const QByteArray& risposta) {
    QMap<int, QByteArray> r;
    for (qsizetype i = 0; i < risposta.size();) {
        const qsizetype sep = risposta.indexOf(char(1), i);
        const qsizetype fine = risposta.indexOf(char(23), sep);
        if (sep < 0 || fine < 0) {
            ADD_FAILURE() << "not a packed reply: " << risposta.toHex(' ').constData();
            return {};
        }
        r[risposta.mid(i, sep - i).toInt()] = decodificaTrama(risposta.mid(sep + 1, fine - sep));
        i = fine + 1;
    }
    return r;
}

} // namespace tiv::collector::test
