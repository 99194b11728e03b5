#pragma once

// The bytes of the benchmarks' large files: a fixed pattern that compresses a little, written in 1 MB blocks.

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

namespace tiv::bench {

inline void scriviDatiProva(QIODevice& f, qint64 dimensione) {
    QByteArray blocco(1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < blocco.size(); ++i)
        blocco[i] = char((i * 7919) >> 3);
    for (qint64 scritti = 0; scritti < dimensione; scritti += blocco.size())
        f.write(blocco.constData(), std::min<qint64>(blocco.size(), dimensione - scritti));
}

} // namespace tiv::bench
