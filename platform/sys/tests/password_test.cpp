// Password hashes.
#include "platform/sys/password.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tiv::sys;

namespace {

// Runs each test with 1000 iterations to keep hashing quick. The setting outlives a test, so
// TearDown must put it back: 0 restores the normal count, which PasswordDefault expects.
class Password : public ::testing::Test {
protected:
    void SetUp() override { detail::setPasswordIterations(1000); }
    void TearDown() override { detail::setPasswordIterations(0); }
};

TEST_F(Password, StoredForm) {
    const QString h = hashPassword(QStringLiteral("segreto"));
    // In Base64 the 16-byte salt takes 22 characters and "==", the 32-byte SHA-256 result 43 and
    // "=".
    const QRegularExpression form(
        QStringLiteral("^\\$pbkdf2-sha256\\$1000\\$[A-Za-z0-9+/]{22}==\\$[A-Za-z0-9+/]{43}=$"));
    EXPECT_TRUE(form.match(h).hasMatch()) << h.toStdString();
    EXPECT_TRUE(isHashed(h));
    EXPECT_NE(hashPassword(QStringLiteral("segreto")), h); // a fresh salt each time
    EXPECT_FALSE(h.contains(QStringLiteral("segreto"), Qt::CaseInsensitive));
}

TEST_F(Password, VerifyHashTrimmedAndWithoutCase) {
    // Blanks at the ends and letter case are ignored on both sides, when hashing and when
    // checking. A blank inside still counts, so "se greto1" fails.
    const QString h = hashPassword(QStringLiteral("  Segreto1 "));
    struct Case {
        const char* typed;
        bool ok;
    } cases[] = {
        {"Segreto1", true}, {"SEGRETO1", true},   {"segreto1", true}, {"  segreto1\t", true},
        {"segreto", false}, {"segreto12", false}, {"", false},        {"se greto1", false},
    };
    for (const auto& c : cases) {
        // Starts as true so that the check below proves verifyPassword wrote false.
        bool rehash = true;
        EXPECT_EQ(verifyPassword(QString::fromUtf8(c.typed), h, &rehash), c.ok) << c.typed;
        EXPECT_FALSE(rehash) << c.typed;
    }
    // Case is ignored for accented letters too, not only for ASCII.
    EXPECT_TRUE(verifyPassword(QStringLiteral("àèì€"), hashPassword(QStringLiteral("ÀÈÌ€"))));
    EXPECT_TRUE(verifyPassword(QStringLiteral("x"), hashPassword(QStringLiteral("X")), nullptr));
}

// A stored value that is not a hash is compared as plain text. A rehash is asked only after a
// match, since only then is the typed text known to be the password.
TEST_F(Password, LegacyRowsAcceptedOnceAndMarkedForRehash) {
    struct Case {
        const char* typed;
        QVariant stored;
        bool ok;
    };
    const Case cases[] = {
        {"Pippo", QStringLiteral("PIPPO"), true},
        {"pippo ", QStringLiteral(" Pippo"), true},
        {"pluto", QStringLiteral("pippo"), false},
        {"", QVariant(), true},                                 // Null counts as empty
        {"  ", QVariant(QMetaType::fromType<QString>()), true}, // a typed Null from the driver
        {"a", QVariant(), false},
        {"", QStringLiteral(""), true},
        {"1234", 1234, true}, // a numeric column
    };
    for (const auto& c : cases) {
        bool rehash = false;
        EXPECT_EQ(verifyPassword(QString::fromUtf8(c.typed), c.stored, &rehash), c.ok) << c.typed;
        EXPECT_EQ(rehash, c.ok) << c.typed;
    }
}

// The hash prefix alone rules out the plain-text comparison. Otherwise a damaged row would accept
// its own stored text as the password.
TEST_F(Password, MalformedHashesNeverMatch) {
    for (const char* stored :
         {"$pbkdf2-sha256$", "$pbkdf2-sha256$abc$AAAA$AAAA", "$pbkdf2-sha256$1000$!!$AAAA",
          "$pbkdf2-sha256$0$AAAA$AAAA", "$pbkdf2-sha256$1000$AAAA", "$pbkdf2-sha256$1000$$"}) {
        const QString s = QString::fromLatin1(stored);
        EXPECT_FALSE(isHashed(s)) << stored;
        bool rehash = true;
        EXPECT_FALSE(verifyPassword(s, s, &rehash)) << stored; // not even the text itself
        EXPECT_FALSE(rehash);
    }
    EXPECT_FALSE(isHashed(QStringLiteral("pippo")));
    EXPECT_FALSE(isHashed(QString()));
}

// The hash carries its own count, so one made with 1000 still verifies after the setting rises to
// 2000, and the lower count is what asks for the rehash.
TEST_F(Password, FewerIterationsThanNowAskForARehash) {
    const QString old = hashPassword(QStringLiteral("pippo"));
    detail::setPasswordIterations(2000);
    bool rehash = false;
    EXPECT_TRUE(verifyPassword(QStringLiteral("PIPPO"), old, &rehash));
    EXPECT_TRUE(rehash);
    EXPECT_TRUE(hashPassword(QStringLiteral("x")).startsWith(QStringLiteral("$pbkdf2-sha256$2000$")));
}

// Uses no fixture, so the hash is made with the normal count and needs no rehash.
TEST(PasswordDefault, RealIterations) {
    const QString h = hashPassword(QStringLiteral("Admin"));
    EXPECT_TRUE(h.startsWith(QStringLiteral("$pbkdf2-sha256$%1$").arg(PasswordIterations)));
    bool rehash = true;
    EXPECT_TRUE(verifyPassword(QStringLiteral("admin"), h, &rehash));
    EXPECT_FALSE(rehash);
}

} // namespace
