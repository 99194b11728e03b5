// The cipher of the stored portal passwords against published vectors (FIPS-197 for AES, the Rijndael
// known answer for a 256-bit block and key) and against two independent implementations on random blocks:
// OpenSSL's AES and libmcrypt's rijndael-256. Then the framing and the decipher of passwords that the test
// enciphers with libmcrypt and a key made anew for every run.

#include "extensions/portals/core/rijndael.h"
#include "extensions/portals/tests/mcryptriferimento.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <QRandomGenerator>

namespace tiv::gestori::test {
namespace {

QByteArray hex(const char* testo) {
    return QByteArray::fromHex(testo);
}

// Fills n bytes from g. bounded(256) leaves its bound out, so the values run from 0 to 255 and
// each byte value can occur, zero included.
QByteArray casuali(QRandomGenerator& g, int n) {
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(g.bounded(256));
    return b;
}

// Runs one raw block through the cipher, with no framing. nb is the block length in 32-bit words
// and must match blocco: 4 for 16 bytes, 8 for 32. The key length is counted the same way, so a
// 24-byte key gives 6. blocco is taken by value because the cipher works in place on data(), and
// the caller's array must stay as it was for the comparisons that follow.
QByteArray cifra(int nb, const QByteArray& chiave, QByteArray blocco, bool decifra = false) {
    CRijndael r;
    r.gentables();
    r.gkey(nb, int(chiave.size() / 4), reinterpret_cast<const unsigned char*>(chiave.constData()));
    auto* p = reinterpret_cast<unsigned char*>(blocco.data());
    decifra ? r.Decrypt(p) : r.Encrypt(p);
    return blocco;
}

// The reference for AES, one 16-byte block in ECB mode. The variant follows from the key length
// alone: 16 bytes, 24 bytes, and anything else is taken as 32.
QByteArray opensslAes(const QByteArray& chiave, const QByteArray& blocco) {
    const EVP_CIPHER* tipo = chiave.size() == 16   ? EVP_aes_128_ecb()
                             : chiave.size() == 24 ? EVP_aes_192_ecb()
                                                   : EVP_aes_256_ecb();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // EVP_EncryptUpdate may write up to the input length plus one cipher block, 16 + 16 = 32 bytes
    // here. The real count comes back in n and out is cut to it at the end.
    QByteArray out(32, '\0');
    int n = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(ctx, tipo, nullptr,
                                 reinterpret_cast<const unsigned char*>(chiave.constData()), nullptr),
              1);
    // With padding off a whole block comes out of the update complete, so no EVP_EncryptFinal_ex
    // call is needed and n is 16.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EXPECT_EQ(EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n,
                                reinterpret_cast<const unsigned char*>(blocco.constData()),
                                int(blocco.size())),
              1);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(n);
    return out;
}

// One known answer: nb is the block length in 32-bit words, the three texts are hexadecimal. They
// must be in lower case, since they are compared with the output of toHex().
struct Vettore {
    int nb;
    const char* chiave;
    const char* chiaro;
    const char* cifrato;
};

TEST(Rijndael, VettoriPubblicati) {
    // The last entry is also read by its index, 3, for the comparison with libmcrypt. A vector
    // added before it would move it and hand mcrypt256 a block of the wrong size.
    const Vettore vettori[] = {
        // FIPS-197, Appendix C.1, C.2, C.3
        {4, "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
         "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {4, "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {4, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        // the Rijndael known answer for a 256-bit block and key
        {8, "2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe",
         "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8",
         "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    };
    for (const Vettore& v : vettori) {
        SCOPED_TRACE(v.chiave);
        EXPECT_EQ(cifra(v.nb, hex(v.chiave), hex(v.chiaro)).toHex(), QByteArray(v.cifrato));
        EXPECT_EQ(cifra(v.nb, hex(v.chiave), hex(v.cifrato), true).toHex(), QByteArray(v.chiaro));
    }
    // libmcrypt on this machine gives the same known answer.
    EXPECT_EQ(mcrypt256(hex(vettori[3].chiaro), hex(vettori[3].chiave)).toHex(),
              QByteArray(vettori[3].cifrato));
}

TEST(Rijndael, AesUgualeAOpenSslSuBlocchiCasuali) {
    // A new seed for each run, so a failure can't be repeated by running again. That is why the
    // enciphering comparison prints the key, and why ASSERT stops at the first difference.
    QRandomGenerator g(QRandomGenerator::global()->generate());
    for (int i = 0; i < 1000; ++i) {
        // Goes round the three AES key lengths in words: i = 0, 1, 2 give 4, 6, 8, then 4 again.
        // In bytes these are 16, 24 and 32.
        const int nk = 4 + 2 * (i % 3);
        const QByteArray chiave = casuali(g, 4 * nk), blocco = casuali(g, 16);
        const QByteArray atteso = opensslAes(chiave, blocco);
        ASSERT_EQ(cifra(4, chiave, blocco).toHex(), atteso.toHex()) << "key " << chiave.toHex().constData();
        ASSERT_EQ(cifra(4, chiave, atteso, true).toHex(), blocco.toHex());
    }
}

TEST(Rijndael, Blocco256UgualeALibmcryptNeiDueSensi) {
    QRandomGenerator g(QRandomGenerator::global()->generate());
    for (int i = 0; i < 1000; ++i) {
        const QByteArray chiave = casuali(g, 32), blocco = casuali(g, 32);
        const QByteArray atteso = mcrypt256(blocco, chiave);
        ASSERT_EQ(cifra(8, chiave, blocco).toHex(), atteso.toHex()) << "key " << chiave.toHex().constData();
        // Deciphers the random block itself and not atteso. A block cipher can decipher whatever
        // 32 bytes it gets, so the two implementations are compared on input that neither of them
        // produced.
        ASSERT_EQ(cifra(8, chiave, blocco, true).toHex(), mcrypt256(blocco, chiave, true).toHex());
    }
}

// A key text of 8 to 16 characters made for this run; no key lives in the sources.
QString chiaveDellaProva(QRandomGenerator& g, int caratteri) {
    QString k;
    // bounded(0x5E) gives 0 to 0x5D, so the characters run from 0x21 to 0x7E: printable ASCII
    // without the space. None is zero, so a key's own characters can't be confused with the zero
    // bytes that fill it up.
    for (int i = 0; i < caratteri; ++i)
        k += QChar(char16_t(0x21 + g.bounded(0x5E)));
    return k;
}

// Writes the low byte first whatever the byte order of the machine: 'A' becomes 41 00. Each UTF-16
// unit takes two bytes, so 8 characters give 16.
QByteArray utf16le(const QString& s) {
    QByteArray b;
    for (const QChar c : s)
        b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}

// The 32-byte key for libmcrypt: 8 characters give 16 bytes and 16 zeros, 16 characters fill it
// exactly. The cut to 32 must come before the padding, or a longer text would make the padding
// count negative.
QByteArray chiave32(const QString& testo) {
    QByteArray k = utf16le(testo).left(32);
    k.append(QByteArray(32 - k.size(), '\0'));
    return k;
}

// The stored text of `chiaro` (already framed) as the head office would write it.
QString memorizzata(const QByteArray& chiaro, const QString& chiave) {
    return QString::fromLatin1(mcrypt256(chiaro, chiave32(chiave)).toHex().toUpper());
}

TEST(DecifraPassword, PasswordCifrateDaLibmcrypt) {
    QRandomGenerator g(QRandomGenerator::global()->generate());
    // bounded(9) gives 0 to 8, so the key has 8 to 16 characters and none of it is cut off.
    const QString chiave = chiaveDellaProva(g, 8 + g.bounded(9));
    struct Caso {
        const char* password;
        int cifre;
    };
    // The sizes sit on both sides of a block's edge. The frame adds a 4-byte length: 14 characters
    // are 28 + 4 = 32 bytes, one block and 64 digits; 15 are 30 + 4 = 34, which takes two blocks
    // and 128 digits. An empty password still fills one block.
    for (const Caso& c :
         {Caso{"", 64}, Caso{"Pa'55", 64}, Caso{"quattordici!!!", 64}, Caso{"quindici-chars!", 128}}) {
        SCOPED_TRACE(c.password);
        const QString password = QString::fromUtf8(c.password);
        const QString stored = memorizzata(incornicia(utf16le(password)), chiave);
        EXPECT_EQ(stored.size(), c.cifre);
        EXPECT_EQ(passwordDecifrata(stored, chiave), password);
        EXPECT_EQ(passwordDecifrata(stored.toLower(), chiave), password);
        // Our own EncryptData writes what the head office writes.
        EXPECT_EQ(QString::fromLatin1(
                      CRijndael().EncryptData(utf16le(password), utf16le(chiave)).toHex().toUpper()),
                  stored);
    }
}

TEST(DecifraPassword, TestiCheNonDannoUnaPassword) {
    QRandomGenerator g(QRandomGenerator::global()->generate());
    const QString chiave = chiaveDellaProva(g, 12);
    const QByteArray otto = utf16le(QStringLiteral("segreto1")); // 16 bytes
    const QString buona = memorizzata(incornicia(otto), chiave);
    struct Caso {
        const char* nome;
        QString stored;
        QByteArray atteso;
    };
    const QByteArray ventotto = casuali(g, 28);
    // Each row breaks one rule, with the row of length 28 as the accepted limit: a 32-byte block
    // less the 4-byte length leaves 28, so 29 can't fit. The second argument of incornicia writes
    // a length other than the true one. The first row has 64 + 32 digits, 48 bytes, which is no
    // whole number of blocks. An empty atteso means no message comes out.
    const Caso casi[] = {
        {"48 bytes", memorizzata(incornicia(otto), chiave) + buona.left(32), {}},
        {"length 29 in one block", memorizzata(incornicia(casuali(g, 28), 29), chiave), {}},
        {"length 28 in one block", memorizzata(incornicia(ventotto, 28), chiave), ventotto},
        {"length -1", memorizzata(incornicia(casuali(g, 28), -1), chiave), {}},
        {"odd digits", buona.left(63), {}},
        {"not hexadecimal", QStringLiteral("zz") + buona.mid(2), {}},
        {"zz", QStringLiteral("zz"), {}},
        {"empty", QString(), {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(DecifraPassword(c.stored, chiave).toHex(), c.atteso.toHex());
    }
    // A message of an odd number of bytes is no UTF-16 text.
    EXPECT_EQ(passwordDecifrata(memorizzata(incornicia(QByteArray("abc")), chiave), chiave), QString());
    // The same text does decipher to its three bytes, so it is passwordDecifrata that turns the
    // odd length down, not DecifraPassword.
    EXPECT_EQ(DecifraPassword(memorizzata(incornicia(QByteArray("abc")), chiave), chiave), QByteArray("abc"));
}

TEST(DecifraPassword, ChiaveSbagliataNonFaDanni) {
    QRandomGenerator g(QRandomGenerator::global()->generate());
    const QString chiave = chiaveDellaProva(g, 10);
    const QString password = QStringLiteral("AccessoPortale");
    const QString stored = memorizzata(incornicia(utf16le(password)), chiave);
    for (int i = 0; i < 200; ++i) {
        const QString altra = chiaveDellaProva(g, 10);
        // The same key drawn again would rightly give the password back, so that draw is left out.
        if (altra == chiave)
            continue;
        // An empty text, or another one: the length field rarely fits, never a crash.
        EXPECT_NE(passwordDecifrata(stored, altra), password);
    }
}

TEST(DecifraPassword, ChiaveOltreISediciCaratteriNonConta) {
    QRandomGenerator g(QRandomGenerator::global()->generate());
    const QString sedici = chiaveDellaProva(g, 16);
    const QString venti = sedici + chiaveDellaProva(g, 4);
    const QString password = QStringLiteral("conta32byte");
    const QString stored = memorizzata(incornicia(utf16le(password)), sedici);
    // Sixteen characters already make 32 bytes, so chiave32 neither cuts nor pads here. The four
    // extra characters of venti fall wholly beyond the key.
    EXPECT_EQ(chiave32(sedici), utf16le(sedici));
    EXPECT_EQ(passwordDecifrata(stored, sedici), password);
    EXPECT_EQ(passwordDecifrata(stored, venti), password);
    // One character fewer is another key.
    EXPECT_NE(passwordDecifrata(stored, sedici.left(15)), password);
}

TEST(DecifraPassword, BlocchiUgualiDannoCifratiUguali) {
    QRandomGenerator g(QRandomGenerator::global()->generate());
    const QString chiave = chiaveDellaProva(g, 9);
    // The framed message's second and third blocks hold the same 32 bytes.
    const QByteArray blocco = casuali(g, 32);
    // The 28 random bytes and the 4 of the length fill the first block, which puts the two copies
    // of blocco exactly at offsets 32 and 64. The total is 4 + 28 + 64 = 96 bytes, with no
    // padding.
    const QByteArray messaggio = casuali(g, 28) + blocco + blocco;
    const QByteArray cifrati = CRijndael().EncryptData(messaggio, utf16le(chiave));
    ASSERT_EQ(cifrati.size(), 96);
    // Equal blocks give equal output only when each is enciphered on its own. Chaining the blocks
    // would break this line, and with it the reading of passwords already stored.
    EXPECT_EQ(cifrati.mid(32, 32), cifrati.mid(64, 32));
    EXPECT_EQ(cifrati, mcrypt256(incornicia(messaggio), chiave32(chiave)));
    EXPECT_EQ(CRijndael().DecryptData(cifrati, utf16le(chiave)), messaggio);
    // An empty key is the all-zero key.
    EXPECT_EQ(CRijndael().EncryptData(messaggio, {}), mcrypt256(incornicia(messaggio), QByteArray(32, '\0')));
}

} // namespace
} // namespace tiv::gestori::test
