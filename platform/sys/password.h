#pragma once

// Password hashes: the typed password trimmed and upper-cased, PBKDF2-HMAC-SHA256 with a random
// 16-byte salt, stored as "$pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>". The login and the users
// form use these same helpers.

#include <QString>
#include <QVariant>

namespace tiv::sys {

// The iterations of a new hash.
constexpr int PasswordIterations = 120000;

// The stored form of a typed password, with a fresh salt.
QString hashPassword(const QString& typed);

// True when the stored text is a hash in the form above.
bool isHashed(const QString& stored);

// Checks a typed password against the stored value. A hash is recomputed with its own salt and iterations; a
// legacy row holding the typed password itself (Null counting as empty) is compared trimmed and without
// regard to case. *needsRehash (when given) is set true when the password matched and the row should be
// rewritten with hashPassword: a legacy row, or a hash with fewer iterations than a new one gets.
bool verifyPassword(const QString& typed, const QVariant& stored, bool* needsRehash = nullptr);

namespace detail {
// For tests only: the iterations of the hashes made from now on (0 = back to PasswordIterations).
void setPasswordIterations(int iterations);
} // namespace detail

} // namespace tiv::sys
