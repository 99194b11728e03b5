// The tick on an SQLite company, its labels as the form would show them: the expected counts of the files
// found whatever their steps do, the imported counts, and the files that are only counted.
#include "collector/import/tick.h"

#include "appobject/tests/appfixture.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tiv::collector {
namespace {

// The date fixes the name of the backup folder checked below, 2024/3/14, whose month and day carry
// no leading zero.
const QDateTime Adesso(QDate(2024, 3, 14), QTime(18, 30, 5));

class TickEtichette : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        login();
        // The trailing slash lets names be appended to cartella_ directly; the Vosko folder must
        // exist before deponi opens files in it.
        cartella_ = dir_.path() + u'/';
        ASSERT_TRUE(QDir().mkpath(cartella_ + QStringLiteral("Vosko")));
    }
    void deponi(const QString& nome, const QByteArray& contenuto) {
        QFile f(cartella_ + QStringLiteral("Vosko/") + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    // Runs one whole tick for terminal 07 on a new TickImportazione. The map keeps the last
    // caption written to each label, so a 0 later replaced by a count is not seen. fineGiro and
    // scarico stay unset, so no export starts.
    QMap<QString, QString> importa(bool spostamenti = true) {
        TickImportazione::Ambiente a;
        a.app = &app();
        a.cartella = cartella_;
        a.orologio = [] { return Adesso; };
        a.gestioneSpostamenti = [spostamenti] { return spostamenti; };
        QMap<QString, QString> etichette;
        TickImportazione(a).importa(QStringLiteral("07"),
                                    [&](const QString& n, const QString& t) { etichette[n] = t; });
        return etichette;
    }

    QTemporaryDir dir_;
    QString cartella_;
};

TEST_F(TickEtichette, NoFileShowsZeroEverywhereAndMakesTodaysFolders) {
    const QMap<QString, QString> e = importa();
    // Seven files with two labels each.
    EXPECT_EQ(e.size(), 14);
    for (auto it = e.begin(); it != e.end(); ++it)
        EXPECT_EQ(it.value(), QStringLiteral("0")) << it.key().toStdString();
    EXPECT_TRUE(QFileInfo(cartella_ + QStringLiteral("Vosko/2024/3/14")).isDir());
    EXPECT_FALSE(QFile::exists(cartella_ + QStringLiteral("log")));
}

TEST_F(TickEtichette, ExpectedCountsOfEveryFileAndTheFilesOnlyCounted) {
    // 379 bytes of reg.S: three records of 111 and 46 bytes more, four lines.
    const QByteArray riga = QByteArray(109, ' ') + "\r\n";
    deponi(QStringLiteral("reg.S07"), riga + riga + riga + QByteArray(46, ' '));
    // 545 is 2.5 times 218, and the 763 written further down is 3.5 times; the expected 2 and 4
    // are these halves rounded to the even neighbour.
    deponi(QStringLiteral("dettagli.S07"), QByteArray(545, 'd'));
    deponi(QStringLiteral("scaams.S07"), QByteArray(2 * 94, 's'));
    deponi(QStringLiteral("FURGONES.S07"), QByteArray(3 * 104, 'f'));
    deponi(QStringLiteral("contamon.s07"), "contamon");
    const QMap<QString, QString> e = importa(false);
    const std::pair<const char*, const char*> attese[] = {
        {"Lreg", "3"},      {"LRE", "4"}, {"Ldettaglio", "2"}, {"Lscaams", "2"},  {"LSC", "0"},
        {"Lfurgones", "3"}, {"LFU", "0"}, {"LIncasso", "0"},   {"Lacconti", "0"}, {"Lnoteinc", "0"},
    };
    for (const auto& [nome, valore] : attese)
        EXPECT_EQ(e.value(QLatin1String(nome)), QLatin1String(valore)) << nome;
    // reg.S07 and dettagli.S07 are gone once imported, while FURGONES.S07 stays because the
    // movements option is off. QDir sorts names without regard to case, hence contamon before
    // FURGONES.
    EXPECT_EQ(QDir(cartella_ + QStringLiteral("Vosko")).entryList({QStringLiteral("*07")}, QDir::Files),
              (QStringList{QStringLiteral("contamon.s07"), QStringLiteral("FURGONES.S07"),
                           QStringLiteral("scaams.S07")}));
    deponi(QStringLiteral("dettagli.S07"), QByteArray(763, 'd'));
    EXPECT_EQ(importa().value(QStringLiteral("Ldettaglio")), QStringLiteral("4"));
}

} // namespace
} // namespace tiv::collector
