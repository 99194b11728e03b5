#pragma once

// Rijndael, the block cipher of the stored portal passwords: blocks and keys of 4, 6 or 8 words (with a
// block of 4 words it is AES), the tables computed when the object is set up, decipherment by the
// equivalent inverse cipher. EncryptData and DecryptData frame a message as the head office stores it: its
// length as a signed 32-bit little-endian number, the message, zero bytes up to a multiple of 32; every
// 32-byte block enciphered by itself with a 256-bit block and key.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace tiv::gestori {

class CRijndael {
public:
    CRijndael();

    // Builds the field tables, the S-boxes, the round constants and the round tables; before gkey.
    void gentables();
    // The key schedule for `nb` block and `nk` key words (4, 6 or 8 each); `key` holds at least 4 * nk bytes.
    void gkey(int nb, int nk, const unsigned char* key);
    // Enciphers or deciphers the first 4 * Nb bytes of `buff` in place.
    void Encrypt(unsigned char* buff);
    void Decrypt(unsigned char* buff);

    // The framing and the block-by-block encipherment; the first 32 key bytes count, zero-filled.
    QByteArray EncryptData(const QByteArray& bytMessage, const QByteArray& bytPassword);
    // Its inverse: empty for an input whose length is not a positive multiple of 32, or whose length field
    // is below zero or beyond the bytes held.
    QByteArray DecryptData(const QByteArray& bytIn, const QByteArray& bytPassword);

private:
    using Word = std::uint32_t;
    using Byte = unsigned char;

    Byte bmul(Byte x, Byte y) const;
    Byte ByteSub(Byte x) const;
    Word SubByte(Word a) const;
    Byte product(Word x, Word y) const;
    Word InvMixCol(Word x) const;
    void chiave256(const QByteArray& bytPassword, Byte (&key)[32]);
    template <bool Inverse> void cifra(Byte* buff);

    std::array<Byte, 256> ptab_{}, ltab_{}, fbsub_{}, rbsub_{};
    std::array<Byte, 30> rco_{};
    std::array<Word, 256> ftable_{}, rtable_{};

    int Nb_ = 0, Nk_ = 0, Nr_ = 0;
    std::array<Byte, 24> fi_{}, ri_{};
    std::array<Word, 120> fkey_{}, rkey_{};
};

// The stored password's bytes deciphered with the key text (its UTF-16LE bytes): the message bytes, empty
// for an empty text, an odd number of digits or a character that is not a hexadecimal digit (either case
// is read), and whatever DecryptData refuses.
QByteArray DecifraPassword(const QString& stored, const QString& chiave);

// The password DecifraPassword gives, read as UTF-16LE text: empty as well for a message of an odd number
// of bytes.
QString passwordDecifrata(const QString& stored, const QString& chiave);

} // namespace tiv::gestori
