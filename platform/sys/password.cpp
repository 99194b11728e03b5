/*
 * Creates and checks the stored form of passwords. A new hash gets a random salt and the current
 * iteration count, both written into its text, so a check can derive the hash again from that text
 * and the typed password alone. Text without the hash prefix is compared as a plain password. The
 * only changeable state is the atomic iteration override, which affects new hashes and the rehash
 * advice, not how existing hashes are checked.
 */
#include "platform/sys/password.h"

#include "platform/sys/runtime.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <atomic>

namespace tiv::sys {

namespace {

const QString Prefix = QStringLiteral("$pbkdf2-sha256$");
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// A stored count above this makes the text unparseable, which bounds the work of one check.
constexpr int MaxIterations = 10000000;

std::atomic<int> iterationsOverride{0};

int currentIterations() {
    const int o = iterationsOverride.load();
    return o > 0 ? o : PasswordIterations;
}

// Hashing and checking share this step; changing it would stop existing hashes from matching the
// passwords it affects.
QByteArray normalised(const QString& typed) {
    return typed.trimmed().toUpper().toUtf8();
}

QByteArray derive(const QString& typed, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, normalised(typed), salt, iterations,
                                              HashBytes);
}

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<Parsed> parse(const QString& stored) {
    if (!stored.startsWith(Prefix))
        return std::nullopt;
    const QStringList parts = stored.mid(Prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return std::nullopt;
    Parsed p;
    bool ok = false;
    p.iterations = parts[0].toInt(&ok);
    if (!ok || p.iterations < 1 || p.iterations > MaxIterations)
        return std::nullopt;
    // Strict decoding, because Qt's default skips invalid characters and would return altered
    // bytes.
    const auto decode = [](const QString& s) {
        return QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto salt = decode(parts[1]);
    const auto hash = decode(parts[2]);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.isEmpty())
        return std::nullopt;
    p.salt = salt.decoded;
    p.hash = hash.decoded;
    return p;
}

bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // Differences are collected over the whole length, so the time taken does not depend on where
    // the first one is.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

QString hashPassword(const QString& typed) {
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // The generator fills 32-bit words, so SaltBytes must stay a multiple of 4.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(salt.data()),
                                         reinterpret_cast<quint32*>(salt.data() + SaltBytes));
    const int iterations = currentIterations();
    return Prefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(derive(typed, salt, iterations).toBase64());
}

bool isHashed(const QString& stored) {
    return parse(stored).has_value();
}

bool verifyPassword(const QString& typed, const QVariant& stored, bool* needsRehash) {
    if (needsRehash)
        *needsRehash = false;
    const QString text = isNull(stored) ? QString() : stored.toString();
    // The prefix alone picks the branch: a malformed hash is refused, not compared as a plain
    // password.
    if (text.startsWith(Prefix)) {
        const auto p = parse(text);
        if (!p)
            return false;
        const bool ok = sameBytes(derive(typed, p->salt, p->iterations), p->hash);
        if (ok && needsRehash)
            *needsRehash = p->iterations < currentIterations();
        return ok;
    }
    const bool ok = typed.trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0;
    if (ok && needsRehash)
        *needsRehash = true;
    return ok;
}

namespace detail {
void setPasswordIterations(int iterations) {
    // Negative counts act like 0 and restore the default.
    iterationsOverride.store(iterations > 0 ? iterations : 0);
}
} // namespace detail

} // namespace tiv::sys
