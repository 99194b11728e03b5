#pragma once

// Rijndael with a 256-bit block and key as Debian's libmcrypt computes it ("rijndael-256", ECB), the
// independent reference of the cipher's tests and benchmark.

#include <QByteArray>

#include <mcrypt.h>

#include <stdexcept>

namespace tiv::gestori::test {

// Enciphers or deciphers `dati` (a multiple of 32 bytes) block by block with the 32-byte `chiave`.
inline QByteArray mcrypt256(QByteArray dati, const QByteArray& chiave, bool decifra = false) {
    MCRYPT td =
        mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("ecb"), nullptr);
    if (td == MCRYPT_FAILED)
        throw std::runtime_error("rijndael-256 not available in libmcrypt");
    QByteArray k = chiave;
    if (mcrypt_generic_init(td, k.data(), int(k.size()), nullptr) < 0) {
        mcrypt_module_close(td);
        throw std::runtime_error("libmcrypt refused the key");
    }
    const int esito = decifra ? mdecrypt_generic(td, dati.data(), int(dati.size()))
                              : mcrypt_generic(td, dati.data(), int(dati.size()));
    mcrypt_generic_deinit(td);
    mcrypt_module_close(td);
    if (esito != 0)
        throw std::runtime_error("libmcrypt failed");
    return dati;
}

// The head office's framing of a message, written here on its own: L as a signed 32-bit little-endian
// number, the message, zero bytes up to a multiple of 32.
inline QByteArray incornicia(const QByteArray& messaggio, qint32 lunghezza) {
    QByteArray d;
    for (int i = 0; i < 4; ++i)
        d.append(char((quint32(lunghezza) >> (8 * i)) & 0xFF));
    d.append(messaggio);
    while (d.size() % 32 != 0)
        d.append('\0');
    return d;
}

inline QByteArray incornicia(const QByteArray& messaggio) {
    return incornicia(messaggio, qint32(messaggio.size()));
}

} // namespace tiv::gestori::test
