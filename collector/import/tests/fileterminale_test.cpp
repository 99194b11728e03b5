// The expected counts of the terminal files and the idiom of one file's import in a temporary program
// folder: the log entry, the dated backup, the deletion, and a file whose backup fails left for the next
// tick.
#include "collector/import/fileterminale.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// googletest finds PrintTo by argument-dependent lookup, so the overload must sit in QString's own
// namespace. The macros open and close it when Qt is built inside one and expand to nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace tiv::collector;

namespace {

TEST(FileTerminale, ExpectedCountRoundsHalvesToEven) {
    struct Caso {
        const char* file;
        qint64 lunghezza;
        int atteso;
    };
    // A dettagli.S record is 216 characters and a line end, 218 bytes: 545 / 218 = 2.5 goes down
    // to 2 and 763 / 218 = 3.5 goes up to 4, both to the even neighbour. Rounding halves up would
    // give 3 for the first.
    const Caso casi[] = {{"reg.S", 0, 0},        {"reg.S", 379, 3},      {"reg.S", 55, 0},
                         {"reg.S", 56, 1},       {"dettagli.S", 545, 2}, {"dettagli.S", 763, 4},
                         {"dettagli.S", 436, 2}, {"scaams.S", 94, 1},    {"acconti.S", 45 * 7, 7}};
    for (const Caso& c : casi) {
        const FileTerminale& f = fileTerminale(QString::fromLatin1(c.file));
        EXPECT_EQ(conteggioAtteso(c.lunghezza, f.lunghezzaRecord), c.atteso) << c.file << " " << c.lunghezza;
    }
}

class IdiomaFile : public ::testing::Test {
protected:
    // Only the exchange folder is made here; the log and the dated backup folders have to come
    // from the import itself.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        programma = dir.path() + u'/';
        ASSERT_TRUE(QDir().mkpath(programma + QStringLiteral("Vosko")));
    }
    void deposita(const QString& nome, const QByteArray& contenuto) {
        QFile f(programma + QStringLiteral("Vosko/") + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    // The clock is read through this, so a test that moves adesso changes the time of the next
    // import. The reader's return value, here the number of line feeds, is the count the import
    // reports; nullopt means no file was found.
    std::optional<int> importa(const QString& terminale) {
        return importaFile(
            fileTerminale(QStringLiteral("reg.S")), terminale, programma, [this] { return adesso; },
            [this](QByteArrayView c) {
                // The view does not own its bytes, so a deep copy is kept for the checks made
                // after the import.
                letti.append(QByteArray(c.data(), c.size()));
                return int(c.count('\n'));
            });
    }
    QString log() {
        QFile f(programma + QStringLiteral("log/2026/12/Log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QStringList riserve() {
        return QDir(programma + QStringLiteral("Vosko/2026/12/27")).entryList(QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    QString programma;
    // Fixes the paths read above: log/2026/12, the backup folder 2026/12/27 and the suffix
    // 09.05.07.
    QDateTime adesso{QDate(2026, 12, 27), QTime(9, 5, 7)};
    QList<QByteArray> letti;
};

// reg.S070 begins with reg.S07, so a match by prefix would wrongly take it for terminal 07.
TEST_F(IdiomaFile, NoFileLeavesNothingBehind) {
    deposita(QStringLiteral("reg.S070"), "x\n");
    EXPECT_EQ(importa(QStringLiteral("07")), std::nullopt);
    EXPECT_TRUE(letti.isEmpty());
    EXPECT_TRUE(log().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(programma + QStringLiteral("Vosko/2026")));
}

// The name is matched without regard to case. The log writes it in capitals, while the backup
// keeps the case found on disk. Empty content still reaches the reader once.
TEST_F(IdiomaFile, EmptyFileIsLoggedBackedUpAndDeleted) {
    deposita(QStringLiteral("REG.s07"), {});
    EXPECT_EQ(importa(QStringLiteral("07")), 0);
    EXPECT_EQ(letti, QList<QByteArray>{QByteArray()});
    EXPECT_EQ(log(), QStringLiteral("27/12/2026|09:05:07|%1|Numero letture:0\r\n")
                         .arg(QStringLiteral("Scarico file REG.S07"), -45));
    EXPECT_EQ(riserve(), QStringList{QStringLiteral("REG.s0709.05.07")});
    EXPECT_FALSE(QFileInfo::exists(programma + QStringLiteral("Vosko/REG.s07")));
}

TEST_F(IdiomaFile, SameNameTwiceKeepsEveryBackup) {
    deposita(QStringLiteral("reg.S123"), "a\nb\n");
    EXPECT_EQ(importa(QStringLiteral("123")), 2);
    deposita(QStringLiteral("reg.S123"), "c\n");
    EXPECT_EQ(importa(QStringLiteral("123")), 1);
    // One second later the time in the backup name is new, so the third copy needs no counter.
    adesso = adesso.addSecs(1);
    deposita(QStringLiteral("reg.S123"), "d\n");
    EXPECT_EQ(importa(QStringLiteral("123")), 1);
    EXPECT_EQ(riserve(),
              (QStringList{QStringLiteral("reg.S12309.05.07"), QStringLiteral("reg.S12309.05.07_2"),
                           QStringLiteral("reg.S12309.05.08")}));
    QFile secondo(programma + QStringLiteral("Vosko/2026/12/27/reg.S12309.05.07_2"));
    ASSERT_TRUE(secondo.open(QIODevice::ReadOnly));
    EXPECT_EQ(secondo.readAll(), "c\n");
}

TEST_F(IdiomaFile, FailedBackupLeavesTheFileForTheNextTick) {
    // The year's backup folder cannot be made: a plain file holds its name.
    deposita(QStringLiteral("2026"), "occupato");
    deposita(QStringLiteral("reg.S07"), "a\n");
    // The count is returned although the backup failed: the records were already read, and only
    // the deletion is withheld.
    EXPECT_EQ(importa(QStringLiteral("07")), 1);
    EXPECT_TRUE(QFileInfo::exists(programma + QStringLiteral("Vosko/reg.S07")));
    EXPECT_TRUE(log().contains(
        QStringLiteral("|%1|reg.S07\r\n").arg(QStringLiteral("Errore su copia file terminale:"), -45)))
        << log().toStdString();

    ASSERT_TRUE(QFile::remove(programma + QStringLiteral("Vosko/2026")));
    EXPECT_EQ(importa(QStringLiteral("07")), 1);
    // The same content was read a second time, so a failed backup means its records reach the
    // reader again.
    EXPECT_EQ(letti.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(programma + QStringLiteral("Vosko/reg.S07")));
    EXPECT_EQ(riserve(), QStringList{QStringLiteral("reg.S0709.05.07")});
}

} // namespace
