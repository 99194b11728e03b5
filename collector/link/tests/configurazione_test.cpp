/*
 * Writes small key=value files and checks which text each key gets back, then checks how such text
 * becomes numbers, serial settings and file matches. The fixture keeps one Config.rda in a
 * temporary folder, which scrivi replaces and cerca reads through gestSetupRda. The remaining
 * tests need no fixture and call the conversion and checking functions directly. Failures arrive
 * as Error exceptions, and erroreDi turns them into numbers that can be compared.
 */
#include "collector/link/configurazione.h"
#include "collector/link/numeri.h"
#include "platform/sys/error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

// Gives 0 when f returns normally, so 0 stands for "no error". An exception of another type is not
// caught here and fails the test.
int erroreDi(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

class Configurazione : public ::testing::Test {
protected:
    // Truncating keeps a shorter text from ending in the remains of a longer one. The QFile closes
    // as it goes out of scope, so the bytes are written out before a lookup opens the file.
    QString scrivi(const QByteArray& testo) {
        QFile f(file());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
        return file();
    }
    QString file() const { return dir_.filePath(QStringLiteral("Config.rda")); }
    QString cerca(const char* chiave) const { return gestSetupRda(file(), QString::fromLatin1(chiave)); }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(Configurazione, LookupsAsTheLinesAnswer) {
    struct Caso {
        const char* righe;
        const char* chiave;
        const char* valore;
    };
    // The first line whose trimmed name begins the key answers, so P=3 placed before PROGRAM=1
    // gives PROGRAM the value 3. The value starts one character after the length of the trimmed
    // name, not after the "=": in "ICT = 2000" that is index 4, the "=" itself, and the next blank
    // ends it.
    const Caso casi[] = {
        {"ICT=500\r\n", "ICT", "500"},
        {"STX=2 comment\r\n", "STX", "2"},
        {"stx=3\n", "STX", "3"},
        {"ICT = 2000\r\n", "ICT", "="},
        {"P=3\r\nPROGRAM=1\r\n", "PROGRAM", "3"},
        {"PROGRAM=1\r\nP=3\r\n", "PROGRAM", "1"},
        {"P=3\r\n", "P0", "3"},
        {"COM=1,9600,n,8,1\r\nCOM=2,9600,n,8,1\r\n", "COM", "1,9600,n,8,1"},
        // A tab ends the value as a blank does; only blanks are trimmed off a name.
        {"STX=2\tcommento\r\n", "STX", "2"},
        {"STX\t=2\r\n", "STX", ""},
        {" STX =2\r\n", "STX", ""},
        // Lines without "=" in the second position or later are passed over.
        {"' commento\r\n=ICT\r\nICT=1500\r\n", "ICT", "1500"},
        // A blank name answers every key (its value starts at the second character).
        {"  =7\r\nICT=1500\r\n", "ICT", ""},
        {" =7\r\nICT=1500\r\n", "ICT", "=7"},
        // A name longer than the key answers nothing; a key is matched as upper case.
        {"ICTX=5\r\n", "ICT", ""},
        {"Setup:ON LINE=OK\r\n", "setup:on line", "OK"},
        {"LOG=\r\n", "LOG", ""},
        {"TimePolling=12 ; ms\r\n", "timepolling", "12"},
        // A lone CR ends a line as CR LF does.
        {"STX=1\rICT=5\r", "ICT", "5"},
        {"", "COM", ""},
        {"\r\n\r\n", "STX", ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.righe) + " / " + c.chiave);
        scrivi(c.righe);
        EXPECT_EQ(cerca(c.chiave), QString::fromLatin1(c.valore));
    }
}

TEST_F(Configurazione, EveryLookupReadsTheFileAnew) {
    scrivi("STX=1\r\n");
    EXPECT_EQ(cerca("STX"), QStringLiteral("1"));
    scrivi("STX=2\r\n");
    EXPECT_EQ(cerca("STX"), QStringLiteral("2"));
    QFile::remove(file());
    // The earlier lookups succeeded on the same path, so error 53 shows that no value is
    // remembered once the file is gone.
    EXPECT_EQ(erroreDi([&] { cerca("STX"); }), 53);
}

TEST(LeadingNumber, ReadAndTakenToWholeNumbers) {
    struct Caso {
        const char* testo;
        double numero;
        int intero;
    };
    // Reading stops at the first character that cannot continue the number, and text without a
    // leading number gives 0. Halves go to the even neighbour: 2.5 becomes 2, 3.5 becomes 4 and
    // 0.5 becomes 0.
    const Caso casi[] = {{"  12abc", 12, 12}, {"abc", 0, 0},   {"2.5", 2.5, 2},   {"3.5", 3.5, 4},
                         {"", 0, 0},          {"-7x", -7, -7}, {"1.2.3", 1.2, 1}, {".5", 0.5, 0},
                         {"12 3", 12, 12},    {"=2000", 0, 0}, {"+4", 4, 4},      {"32767", 32767, 32767}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_DOUBLE_EQ(numeroIniziale(QString::fromLatin1(c.testo)), c.numero);
        EXPECT_EQ(intero16(numeroIniziale(QString::fromLatin1(c.testo))), c.intero);
    }
    EXPECT_EQ(erroreDi([] { intero16(70000); }), 6);
    // The range is checked after rounding: 32767.5 rounds to 32768, one above the highest 16-bit
    // value, and raises error 6.
    EXPECT_EQ(erroreDi([] { intero16(32767.5); }), 6);
    EXPECT_EQ(intero16(-32768), -32768);
    EXPECT_EQ(intero32(70000), 70000);
    // A number that is not negative gets a blank where the minus sign would stand.
    EXPECT_EQ(numeroConSegno(10), QStringLiteral(" 10"));
    EXPECT_EQ(numeroConSegno(-1), QStringLiteral("-1"));
}

TEST(ComCheck, FiveFieldsChecked) {
    struct Caso {
        const char* testo;
        bool valida;
    };
    // Blanks around a field and the case of the parity letter do not matter, and "pe" passes as
    // parity. An empty last field or a fraction such as 1.5 makes the text invalid.
    const Caso casi[] = {{"1,9600,n,8,1", true},
                         {"1,4800,n,8,1", false},
                         {"1,9600,x,8,1", false},
                         {"1,9600,n,6,1", false},
                         {"1,9600,n,8", false},
                         {"1,9600,n,8,", false},
                         {"1,9600,pe,8,1", true},
                         {"1,9600, E ,7, 2 ", true},
                         {"0,115200,o,8,2", true},
                         {"1,1200,m,8,1", true},
                         {"1,600,n,8,1", false},
                         {"1,9600,n,8,1.5", false},
                         {"1", false},
                         {"", false},
                         {"7,9600,N,8,1", true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(verificaImpostazioniCOM(QString::fromLatin1(c.testo)), c.valida);
    }
    // Two fields raise error 5 instead of giving false, although one field and four fields both
    // give false. Callers have to handle both outcomes.
    EXPECT_EQ(erroreDi([] { verificaImpostazioniCOM(QStringLiteral("1,9600")); }), 5);
}

TEST(FileExist, NamesAndPatternsWithoutCase) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("prg"));
    QFile f(dir.filePath(QStringLiteral("prg/term.ob3")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The starting folder has to exist for "..\\PRG" to climb out of it and reach its sibling prg.
    QDir(dir.path()).mkpath(QStringLiteral("vosko"));
    const QString programma = dir.filePath(QStringLiteral("vosko"));
    EXPECT_TRUE(fileExist(programma, QStringLiteral("..\\PRG\\TERM.OB3")));
    EXPECT_TRUE(fileExist(dir.path(), QStringLiteral("PRG/*.OB3")));
    EXPECT_TRUE(fileExist(dir.path(), QStringLiteral("prg\\t?rm.*")));
    EXPECT_FALSE(fileExist(dir.path(), QStringLiteral("prg/*.B00")));
    EXPECT_FALSE(fileExist(programma, QStringLiteral("..\\PRG\\TERM.B00")));
    // A folder is not a file; an empty name is nothing.
    EXPECT_FALSE(fileExist(dir.path(), QStringLiteral("prg")));
    EXPECT_FALSE(fileExist(dir.path(), QString()));
}
