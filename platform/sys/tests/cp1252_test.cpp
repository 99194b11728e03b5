#include "platform/sys/cp1252.h"

#include <gtest/gtest.h>

using namespace tiv::sys;

TEST(Cp1252, EveryByteReadsAndWritesBackUnchanged) {
    QByteArray tutti;
    for (int b = 0; b < 256; ++b)
        tutti.append(static_cast<char>(b));
    const QString letto = fromWindows1252(tutti);
    ASSERT_EQ(letto.size(), 256);
    EXPECT_EQ(toWindows1252(letto), tutti);
}

TEST(Cp1252, Characters) {
    struct Caso {
        QString testo;
        QByteArray bytes;
    };
    const Caso casi[] = {
        {QStringLiteral("Caffè Città"), QByteArray("Caff\xE8 Citt\xE0")},
        {QStringLiteral("€ 10"), QByteArray("\x80 10")},
        {QStringLiteral("“Œ”—™"), QByteArray("\x93\x8C\x94\x97\x99")},
        {QStringLiteral("ÿ"), QByteArray("\xFF")},
        {QString(), QByteArray()},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(toWindows1252(c.testo), c.bytes) << c.testo.toStdString();
        EXPECT_EQ(fromWindows1252(c.bytes), c.testo) << c.testo.toStdString();
    }
}

TEST(Cp1252, ACharacterItCannotHoldBecomesOneQuestionMark) {
    // Polish ł, a C1 control the code page assigns to another character, and a character outside the BMP (two
    // UTF-16 units, one "?").
    EXPECT_EQ(toWindows1252(QStringLiteral("a\u0142b")), QByteArray("a?b"));
    EXPECT_EQ(toWindows1252(QString(QChar(0x0080))), QByteArray("?"));
    EXPECT_EQ(toWindows1252(QStringLiteral("x\U0001F600y")), QByteArray("x?y"));
    // A lone surrogate is one unit it cannot hold.
    EXPECT_EQ(toWindows1252(QString(QChar(0xD800))), QByteArray("?"));
}
