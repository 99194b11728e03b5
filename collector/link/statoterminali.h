#pragma once

// The per-terminal status table of the link: one record per terminal number 0 to 255, in the driver's memory
// only.

#include <QString>

#include <array>

namespace tiv::collector {

// A text of fixed width, padded with blanks or cut as it is assigned.
template <int Larghezza> class TestoFisso {
public:
    TestoFisso()
        : testo_(Larghezza, u' ') {}
    TestoFisso& operator=(const QString& t) {
        testo_ = t.left(Larghezza).leftJustified(Larghezza, u' ');
        return *this;
    }
    const QString& testo() const { return testo_; }
    // The text without the blanks of the padding.
    QString valore() const {
        QString t = testo_;
        while (t.endsWith(u' '))
            t.chop(1);
        return t;
    }
    bool operator==(const TestoFisso&) const = default;

private:
    QString testo_;
};

struct StatoTerminale {
    TestoFisso<10> UltimoComando;
    TestoFisso<80> FileCorrente;
    TestoFisso<80> FileProgramma;
    qint16 LunghezzaRecord = 0;
    qint32 PosizioneImmagine = 0;
    qint16 FlagArchivio = 0;
    bool operator==(const StatoTerminale&) const = default;
};

inline constexpr int NumeroTerminali = 256;
using StatoTerminali = std::array<StatoTerminale, NumeroTerminali>;

} // namespace tiv::collector
