#pragma once

// The flash image of a terminal, loaded from its bank files in Intel HEX or S-record form, without widgets.
// Every record is checked (its length against its count, its checksum, its place in the image) before the
// image may be programmed.

#include <QByteArray>
#include <QString>

#include <functional>

namespace tiv::collector {

class ImmagineFlash {
public:
    static constexpr qsizetype Dimensione = 4 * 1024 * 1024;
    static constexpr int BanchiMassimi = 32;

    enum class Esito {
        Pronta,     // data to program
        NonValida,  // a record failed its checks: nothing may be programmed
        NessunDato, // no data record, or no bank 0 file
    };

    ImmagineFlash();

    // `AzzeraImmagine`: every byte 255, `FineImmagine` 0.
    void azzera();
    // `CaricaImmagine`: the bank files `base` + ".h" + two digits for banks 0 to `banchi` - 1 (out of 1 to
    // 32: 32), found without case in `cartella`, loading stopping at the first missing one. Every status line
    // goes to `stato`.
    Esito carica(const QString& cartella, const QString& base, int banchi,
                 const std::function<void(const QString&)>& stato);

    // The bank file name: `base` + ".h" + the bank as two digits.
    static QString nomeBanco(const QString& base, int banco);
    // `NUMBANKS` with its bounds.
    static int numeroBanchi(int valore) {
        return valore < 1 || valore > BanchiMassimi ? BanchiMassimi : valore;
    }

    const QByteArray& dati() const { return dati_; }
    // `FineImmagine`: the 1-based bound of the programming.
    qint64 fineImmagine() const { return fineImmagine_; }

private:
    // One line of bank `banco`; an empty text when it was taken, else the reason of its refusal (a line that
    // is no record at all gives its length).
    QString riga(QByteArrayView testo, int banco, bool& valida);
    void memorizza(qint64 inizio, QByteArrayView byte, bool conta);

    QByteArray dati_;
    qint64 fineImmagine_ = 0;
};

} // namespace tiv::collector
