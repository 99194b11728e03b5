/*
 * Checks on real folders in a QTemporaryDir how the updater finds its temp folder and how it keeps
 * a second holder out while one is at work.
 */
#include "updater/core/avvio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tiv::updara {
namespace {

TEST(UpdaraTemp, AnExistingTempFolderIsFoundWithoutCaseElseTempIsMade) {
    // The empty string stands for an installation with no such folder yet: "Temp" is then made.
    for (const char* esistente : {"temp", "TEMP", "tEmP", ""}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString inst = dir.path() + u'/';
        if (*esistente) {
            ASSERT_TRUE(QDir(inst).mkdir(QString::fromLatin1(esistente)));
        }
        const QString attesa =
            inst + (*esistente ? QString::fromLatin1(esistente) : QStringLiteral("Temp")) + u'/';
        EXPECT_EQ(cartellaTemp(inst), attesa) << esistente;
        EXPECT_TRUE(QFileInfo(attesa).isDir()) << esistente;
        // Still one folder: where names differ by case, making "Temp" beside "tEmP" would give 2.
        EXPECT_EQ(QDir(inst).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1) << esistente;
    }
}

TEST(UpdaraBlocco, OneHolderAtATimeAndTheLockGoesWithIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString temp = dir.path() + u'/';
    {
        Blocco primo(temp);
        EXPECT_EQ(primo.esito(), Blocco::Preso);
        EXPECT_TRUE(QFile::exists(temp + QLatin1String(FileBlocco)));
        // Asked for in the same process while `primo` lives, so being the same program gives no
        // right to the lock.
        Blocco secondo(temp);
        EXPECT_EQ(secondo.esito(), Blocco::Occupato);
    }
    // Both objects are gone here, and the lock file with them.
    EXPECT_FALSE(QFile::exists(temp + QLatin1String(FileBlocco)));
    Blocco dopo(temp);
    EXPECT_EQ(dopo.esito(), Blocco::Preso);
}

TEST(UpdaraBlocco, AFolderThatIsNotThereHoldsNoLock) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Blocco b(dir.path() + QStringLiteral("/manca/"));
    EXPECT_EQ(b.esito(), Blocco::NonDisponibile);
}

} // namespace
} // namespace tiv::updara
