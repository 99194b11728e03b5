// The reading helpers of the terminal data files, as tables of cases.
#include "collector/common/lettura.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tiv;
using namespace tiv::collector;

namespace {

// A blank line in the middle is kept as an empty string, while no bytes at all give no lines; a
// lone line end gives one empty line.
TEST(LetturaTerminali, LineEndsOfEveryKind) {
    struct Caso {
        QByteArray contenuto;
        QStringList righe;
    };
    const Caso casi[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\nb\r\r\nc", {"a", "", "b", "", "c"}},
        {"", {}},
        {"\r\n", {""}},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(righeFile(c.contenuto), c.righe) << c.contenuto.toStdString();
}

TEST(LetturaTerminali, ByteE8IsOneCharacterAtItsPosition) {
    // The literal is split because "c" and "d" are hex digits: unsplit, the escape would run on
    // past E8.
    const QStringList righe = righeFile(QByteArray("ab\xE8"
                                                   "cd\r\n"));
    ASSERT_EQ(righe.size(), 1);
    // Finding "è" at 3 and "cd" at 4 to 5 shows that the byte took up exactly one position.
    EXPECT_EQ(campo(righe.first(), 3, 3), QString::fromUtf8("è"));
    EXPECT_EQ(campo(righe.first(), 4, 5), u"cd");
}

TEST(LetturaTerminali, FixedFieldsOnShortLines) {
    struct Caso {
        int da, a;
        QString atteso;
    };
    // Nine characters: blanks at 1 and 2, "ab" at 3 and 4, a blank at 5, "cd" at 6 and 7, blanks
    // at 8 and 9.
    const QString riga = QStringLiteral("  ab cd  ");
    const Caso casi[] = {
        {1, 4, QStringLiteral("  ab")}, {3, 7, QStringLiteral("ab cd")},
        {8, 20, QStringLiteral("  ")},  {10, 12, QString()},
        {9, 9, QStringLiteral(" ")},    {4, 3, QString()},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(campo(riga, c.da, c.a), c.atteso) << c.da << "-" << c.a;
        EXPECT_EQ(campoTrim(riga, c.da, c.a), c.atteso.trimmed()) << c.da << "-" << c.a;
    }
}

TEST(LetturaTerminali, NumberFieldsReadAsVal) {
    struct Caso {
        const char* testo;
        double valore;
    };
    // Blanks inside a number are skipped, and reading stops at the first character that does not
    // fit, so "12,50" loses its decimals.
    const Caso casi[] = {{"12,50", 12}, {" 1 2.5", 12.5}, {"-3e2", -300}, {"", 0},
                         {"abc", 0},    {"+7x", 7},       {"0113", 113}};
    // The field starts after the "xx" prefix and its end, 40, lies past every line, so the
    // short-line cut is exercised too.
    for (const Caso& c : casi)
        EXPECT_DOUBLE_EQ(campoNumero(QStringLiteral("xx") + QString::fromLatin1(c.testo), 3, 40), c.valore)
            << c.testo;
}

TEST(LetturaTerminali, DateFieldsReadDayMonthYear) {
    // The leading "X" and the trailing time prove that exactly ten characters are read from
    // position 2; the last text shows that the two separators may differ.
    for (const char* testo : {"05/03/2010", "05-03-2010", "05.03.2010", "05/03-2010"}) {
        const auto data =
            campoData(QStringLiteral("X") + QString::fromLatin1(testo) + QStringLiteral("12:00:00"), 2);
        ASSERT_TRUE(data.has_value()) << testo;
        EXPECT_EQ(*data, QDate(2010, 3, 5)) << testo;
        // The literal puts the month first: 5 March becomes 03-05.
        EXPECT_EQ(letteraleData(*data), u"#03-05-2010#");
    }
    // The cases fail at different checks: "05/03/201" on length, "5/3/2010  " on the separator at
    // index 2, "+5/03/2010" on the digits, and "31/02/2024" only when the calendar is asked.
    for (const char* testo : {"31/02/2024", "", "abcdefghij", "5/3/2010  ", "05/03/201", "05 03 2010",
                              "00/03/2010", "05/13/2010", "+5/03/2010"}) {
        EXPECT_FALSE(campoData(QString::fromLatin1(testo), 1).has_value()) << testo;
    }
    EXPECT_EQ(campoData(QStringLiteral("29/02/2024"), 1), QDate(2024, 2, 29));
}

TEST(LetturaTerminali, SqlTexts) {
    struct Caso {
        QString testo, virgola, apice;
    };
    // ReplaceApice does not recognise quotes that are already doubled: two become four, so it must
    // be applied once to a text.
    const Caso casi[] = {
        {QStringLiteral("12,50"), QStringLiteral("12.50"), QStringLiteral("12,50")},
        {QStringLiteral("1,2,3"), QStringLiteral("1.2.3"), QStringLiteral("1,2,3")},
        {QStringLiteral("bar"), QStringLiteral("bar"), QStringLiteral("bar")},
        {QStringLiteral("l'ora"), QStringLiteral("l'ora"), QStringLiteral("l''ora")},
        {QStringLiteral("a''b'"), QStringLiteral("a''b'"), QStringLiteral("a''''b''")},
        {QString(), QString(), QString()},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(ReplaceVirgola(c.testo), c.virgola) << c.testo.toStdString();
        EXPECT_EQ(ReplaceApice(c.testo), c.apice) << c.testo.toStdString();
    }
}

// The year and month in the path must agree with the fixed clock of the test below. A log that
// does not exist reads as empty, which is how the test sees that nothing was logged.
QString leggiLog(const QString& programma) {
    QFile f(programma + QStringLiteral("/log/2026/12/Log.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

// A failed ASSERT leaves only this helper, not the test that called it.
void crea(const QString& percorso) {
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(LetturaTerminali, TerminalFileFoundWithoutRegardToCase) {
    QTemporaryDir dir;
    const QString scambio = dir.filePath(QStringLiteral("Vosko"));
    const QString programma = dir.filePath(QStringLiteral("prog"));
    ASSERT_TRUE(QDir().mkpath(scambio));
    ASSERT_TRUE(QDir().mkpath(programma));
    const Orologio orologio = [] { return QDateTime(QDate(2026, 12, 27), QTime(10, 0, 0)); };

    EXPECT_TRUE(trovaFileTerminale(scambio, QStringLiteral("reg.S07"), programma, orologio).isEmpty());

    crea(scambio + QStringLiteral("/REG.s07"));
    crea(scambio + QStringLiteral("/reg.S070"));
    EXPECT_EQ(trovaFileTerminale(scambio, QStringLiteral("reg.S07"), programma, orologio),
              scambio + QStringLiteral("/REG.s07"));
    // A single match, with the longer name left out, must write no log entry.
    EXPECT_TRUE(leggiLog(programma).isEmpty());

    // Together with "REG.s07" these names need a file system that tells case apart; elsewhere they
    // would all be one file.
    crea(scambio + QStringLiteral("/reg.s07"));
    crea(scambio + QStringLiteral("/Reg.S07"));
    // By bytes upper case sorts before lower case: "REG.s07" < "Reg.S07" < "reg.s07".
    EXPECT_EQ(trovaFileTerminale(scambio, QStringLiteral("reg.S07"), programma, orologio),
              scambio + QStringLiteral("/REG.s07"));
    const QString log = leggiLog(programma);
    EXPECT_TRUE(log.contains(u"File terminale con nomi simili:")) << log.toStdString();
    EXPECT_TRUE(log.contains(u"REG.s07")) << log.toStdString();
    // The names passed over are listed in sorted order, without the one taken.
    EXPECT_TRUE(log.contains(u"Reg.S07, reg.s07")) << log.toStdString();
}

} // namespace
