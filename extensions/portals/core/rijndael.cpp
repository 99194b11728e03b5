/*
 * Implements the Rijndael block cipher with lookup tables and uses it to encrypt and decrypt byte
 * arrays and to read passwords stored as hexadecimal text. The key setup fills the tables first
 * and then expands the key into round keys for both directions; only after that can a block be
 * processed. Data goes through in blocks of 32 bytes, each on its own, with the message length
 * stored in front of the message. Tables and round keys live in the object and are rebuilt for
 * each call on data, so one object must not serve two calls at once.
 */
#include "extensions/portals/core/rijndael.h"

#include <algorithm>
#include <cstring>

namespace tiv::gestori {
namespace {

using Word = std::uint32_t;
using Byte = unsigned char;

// The InvMixColumns coefficients, first byte lowest.
constexpr Byte InCo[4] = {0x0B, 0x0D, 0x09, 0x0E};

constexpr Word rotl8(Word x) {
    return (x << 8) | (x >> 24);
}
constexpr Word rotl16(Word x) {
    return (x << 16) | (x >> 16);
}
constexpr Word rotl24(Word x) {
    return (x << 24) | (x >> 8);
}
constexpr Byte rotlByte(Byte x) {
    return Byte((x << 1) | (x >> 7));
}
// Multiplies by 2 in the cipher's byte field: a bit shifted out at the top is folded back with
// 0x1B, so 0x80 gives 0x1B.
constexpr Byte xtime(Byte a) {
    return Byte((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
}
// The first byte is the lowest, whatever the byte order of the machine; tables, keys and data all
// rely on this layout.
Word pack(const Byte* b) {
    return Word(b[0]) | Word(b[1]) << 8 | Word(b[2]) << 16 | Word(b[3]) << 24;
}
void unpack(Word a, Byte* b) {
    b[0] = Byte(a);
    b[1] = Byte(a >> 8);
    b[2] = Byte(a >> 16);
    b[3] = Byte(a >> 24);
}

// Must equal four times the Nb that chiave256 passes to gkey: 8 words of 4 bytes.
constexpr int BloccoDati = 32;

} // namespace

CRijndael::CRijndael() = default;

// Multiplies by adding logarithms to base 3, modulo 255. For 3 times 3 the logarithms add up to 2
// and ptab_[2] is 5. Zero has no logarithm and is handled apart.
CRijndael::Byte CRijndael::bmul(Byte x, Byte y) const {
    return x && y ? ptab_[(ltab_[x] + ltab_[y]) % 255] : 0;
}

// Takes the inverse in the byte field, then xors it with its four rotations and 0x63. For 1 the
// inverse is 1, the xor gives 0x1F and the result is 0x7C. Zero has no inverse, so gentables sets
// that entry by hand.
CRijndael::Byte CRijndael::ByteSub(Byte x) const {
    Byte y = ptab_[255 - ltab_[x]];
    x = y;
    for (int i = 0; i < 4; ++i) {
        x = rotlByte(x);
        y ^= x;
    }
    return Byte(y ^ 0x63);
}

CRijndael::Word CRijndael::SubByte(Word a) const {
    Byte b[4];
    unpack(a, b);
    for (Byte& c : b)
        c = fbsub_[c];
    return pack(b);
}

CRijndael::Byte CRijndael::product(Word x, Word y) const {
    Byte xb[4], yb[4];
    unpack(x, xb);
    unpack(y, yb);
    return bmul(xb[0], yb[0]) ^ bmul(xb[1], yb[1]) ^ bmul(xb[2], yb[2]) ^ bmul(xb[3], yb[3]);
}

// Builds the bytes from the last to the first; after each one the coefficients rotate by a byte,
// so a single packed word serves all four rows.
CRijndael::Word CRijndael::InvMixCol(Word x) const {
    Byte b[4];
    Word m = pack(InCo);
    for (int i = 3; i >= 0; --i) {
        b[i] = product(m, x);
        m = rotl24(m);
    }
    return pack(b);
}

// The order counts: the logarithm tables come first because ByteSub and bmul read them, and the
// inverse substitution must be complete before rtable_ is built from it.
void CRijndael::gentables() {
    ltab_[0] = 0;
    ptab_[0] = 1;
    ltab_[1] = 0;
    ptab_[1] = 3;
    ltab_[3] = 1;
    for (int i = 2; i < 256; ++i) {
        // A value xored with its double is its triple, so the entries run through the powers of 3.
        ptab_[i] = ptab_[i - 1] ^ xtime(ptab_[i - 1]);
        ltab_[ptab_[i]] = Byte(i);
    }
    fbsub_[0] = 0x63;
    rbsub_[0x63] = 0;
    for (int i = 1; i < 256; ++i) {
        const Byte y = ByteSub(Byte(i));
        fbsub_[i] = y;
        rbsub_[y] = Byte(i);
    }
    Byte y = 1;
    for (Byte& r : rco_) {
        r = y;
        y = xtime(y);
    }
    for (int i = 0; i < 256; ++i) {
        const Byte s = fbsub_[i];
        // Substitution and column mixing of one byte in one word. Only the table for the first row
        // is kept; cifra rotates its entries for the other three.
        const Byte f[4] = {xtime(s), s, s, Byte(s ^ xtime(s))};
        ftable_[i] = pack(f);
        const Byte r = rbsub_[i];
        const Byte v[4] = {bmul(InCo[3], r), bmul(InCo[2], r), bmul(InCo[1], r), bmul(InCo[0], r)};
        rtable_[i] = pack(v);
    }
}

// Sizes are in 32-bit words. With nb and nk both 8 there are 14 rounds and 8 * 15 = 120 words of
// round key. gentables must have run, since the expansion uses the substitution table.
void CRijndael::gkey(int nb, int nk, const unsigned char* key) {
    Nb_ = nb;
    Nk_ = nk;
    Nr_ = std::max(nb, nk) + 6;
    const int C1 = 1, C2 = nb < 8 ? 2 : 3, C3 = nb < 8 ? 3 : 4;
    // For each column, these hold the columns that rows 1 to 3 are taken from. With nb 8, column 0
    // takes them from 1, 3 and 4 when encrypting and from 7, 5 and 4 when decrypting.
    for (int j = 0, m = 0; j < nb; ++j, m += 3) {
        fi_[m] = Byte((j + C1) % nb);
        fi_[m + 1] = Byte((j + C2) % nb);
        fi_[m + 2] = Byte((j + C3) % nb);
        ri_[m] = Byte((nb + j - C1) % nb);
        ri_[m + 1] = Byte((nb + j - C2) % nb);
        ri_[m + 2] = Byte((nb + j - C3) % nb);
    }
    const int N = Nb_ * (Nr_ + 1);
    for (int i = 0; i < nk; ++i)
        fkey_[i] = pack(key + 4 * i);
    for (int j = nk, k = 0; j < N; j += nk, ++k) {
        fkey_[j] = fkey_[j - nk] ^ SubByte(rotl24(fkey_[j - 1])) ^ rco_[k];
        if (nk <= 6) {
            // The last group may reach past the N words needed, hence the bound on i + j in each
            // of these loops.
            for (int i = 1; i < nk && i + j < N; ++i)
                fkey_[i + j] = fkey_[i + j - nk] ^ fkey_[i + j - 1];
        } else {
            for (int i = 1; i < 4 && i + j < N; ++i)
                fkey_[i + j] = fkey_[i + j - nk] ^ fkey_[i + j - 1];
            if (j + 4 < N)
                fkey_[j + 4] = fkey_[j + 4 - nk] ^ SubByte(fkey_[j + 3]);
            for (int i = 5; i < nk && i + j < N; ++i)
                fkey_[i + j] = fkey_[i + j - nk] ^ fkey_[i + j - 1];
        }
    }
    // The inverse round keys, last first, the inner ones through InvMixColumns.
    for (int j = 0; j < Nb_; ++j)
        rkey_[j + N - Nb_] = fkey_[j];
    // Mixing the inner keys in advance lets decryption run the same sequence of steps as
    // encryption. The first and last round keys stay unmixed.
    for (int i = Nb_; i < N - Nb_; i += Nb_)
        for (int j = 0; j < Nb_; ++j)
            rkey_[N - Nb_ - i + j] = InvMixCol(fkey_[i + j]);
    for (int j = N - Nb_; j < N; ++j)
        rkey_[j - N + Nb_] = fkey_[j];
}

// Works on the block in place. Both directions share this body and differ only in keys, tables and
// column indices; gkey must have filled these before.
template <bool Inverse> void CRijndael::cifra(Byte* buff) {
    const auto& key = Inverse ? rkey_ : fkey_;
    const auto& table = Inverse ? rtable_ : ftable_;
    const auto& sbox = Inverse ? rbsub_ : fbsub_;
    const auto& idx = Inverse ? ri_ : fi_;
    Word a[8], b[8];
    Word *x = a, *y = b;
    for (int i = 0; i < Nb_; ++i)
        x[i] = pack(buff + 4 * i) ^ key[i];
    // Runs on through all rounds, the last included, because the round keys lie one after another.
    int k = Nb_;
    for (int r = 1; r < Nr_; ++r) {
        for (int j = 0, m = 0; j < Nb_; ++j, m += 3)
            y[j] = key[k++] ^ table[Byte(x[j])] ^ rotl8(table[Byte(x[idx[m]] >> 8)]) ^
                   rotl16(table[Byte(x[idx[m + 1]] >> 16)]) ^ rotl24(table[x[idx[m + 2]] >> 24]);
        std::swap(x, y);
    }
    // The last round has no column mixing, so it uses the plain substitution table.
    for (int j = 0, m = 0; j < Nb_; ++j, m += 3)
        y[j] = key[k++] ^ Word(sbox[Byte(x[j])]) ^ rotl8(Word(sbox[Byte(x[idx[m]] >> 8)])) ^
               rotl16(Word(sbox[Byte(x[idx[m + 1]] >> 16)])) ^ rotl24(Word(sbox[x[idx[m + 2]] >> 24]));
    for (int i = 0; i < Nb_; ++i)
        unpack(y[i], buff + 4 * i);
    // No state of the block stays behind.
    volatile Word* pa = a;
    volatile Word* pb = b;
    for (int i = 0; i < 8; ++i) {
        pa[i] = 0;
        pb[i] = 0;
    }
}

void CRijndael::Encrypt(unsigned char* buff) {
    cifra<false>(buff);
}

void CRijndael::Decrypt(unsigned char* buff) {
    cifra<true>(buff);
}

// A shorter password is padded with zero bytes and a longer one cut at 32. For a text in UTF-16
// that means only its first 16 characters count.
void CRijndael::chiave256(const QByteArray& bytPassword, Byte (&key)[32]) {
    std::memset(key, 0, sizeof key);
    std::memcpy(key, bytPassword.constData(), std::min<qsizetype>(bytPassword.size(), sizeof key));
    gentables();
    gkey(8, 8, key);
}

QByteArray CRijndael::EncryptData(const QByteArray& bytMessage, const QByteArray& bytPassword) {
    Byte key[32];
    chiave256(bytPassword, key);
    const qint64 l = bytMessage.size();
    // Rounds the message and its 4 length bytes up to whole blocks: 28 bytes fit in 32, 29 need
    // 64, and an empty message still takes one block. The rest stays zero.
    const qint64 totale = (l + 4 + BloccoDati - 1) / BloccoDati * BloccoDati;
    QByteArray dati(totale, '\0');
    Byte* p = reinterpret_cast<Byte*>(dati.data());
    unpack(Word(std::uint32_t(l)), p);
    std::memcpy(p + 4, bytMessage.constData(), size_t(l));
    for (qint64 o = 0; o < totale; o += BloccoDati)
        Encrypt(p + o);
    return dati;
}

// An empty result stands for a refused size, an impossible length or an empty message alike; the
// caller cannot tell them apart.
QByteArray CRijndael::DecryptData(const QByteArray& bytIn, const QByteArray& bytPassword) {
    if (bytIn.isEmpty() || bytIn.size() % BloccoDati != 0)
        return {};
    Byte key[32];
    chiave256(bytPassword, key);
    QByteArray dati = bytIn;
    Byte* p = reinterpret_cast<Byte*>(dati.data());
    for (qsizetype o = 0; o < dati.size(); o += BloccoDati)
        Decrypt(p + o);
    // Read as signed, so a first word with its top bit set becomes negative and is refused below.
    // One block allows a length of 28 at most.
    const auto l = std::int32_t(pack(p));
    if (l < 0 || l > dati.size() - 4)
        return {};
    return dati.mid(4, l);
}

namespace {

int cifraEsadecimale(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Writes the low byte first on any machine, so "A" becomes 41 00 in hexadecimal.
QByteArray utf16le(const QString& testo) {
    QByteArray b;
    b.reserve(testo.size() * 2);
    for (const QChar c : testo)
        b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return b;
}

} // namespace

// Two digits make one byte, the high half first, in either letter case. An odd count or a single
// character that is not a digit refuses the whole text.
QByteArray DecifraPassword(const QString& stored, const QString& chiave) {
    if (stored.isEmpty() || stored.size() % 2 != 0)
        return {};
    QByteArray dati(stored.size() / 2, '\0');
    for (qsizetype i = 0; i < dati.size(); ++i) {
        const int alta = cifraEsadecimale(stored.at(2 * i)), bassa = cifraEsadecimale(stored.at(2 * i + 1));
        if (alta < 0 || bassa < 0)
            return {};
        dati[i] = char(alta << 4 | bassa);
    }
    CRijndael r;
    return r.DecryptData(dati, utf16le(chiave));
}

QString passwordDecifrata(const QString& stored, const QString& chiave) {
    const QByteArray m = DecifraPassword(stored, chiave);
    if (m.size() % 2 != 0)
        return {};
    QString testo(m.size() / 2, Qt::Uninitialized);
    // The casts to Byte matter: where char is signed, a low byte of 0x80 or more would otherwise
    // extend its sign over the high byte.
    for (qsizetype i = 0; i < testo.size(); ++i)
        testo[i] = QChar(char16_t(Byte(m[2 * i]) | Byte(m[2 * i + 1]) << 8));
    return testo;
}

} // namespace tiv::gestori
