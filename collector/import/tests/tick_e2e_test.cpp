// The import tick in the real collector program, on an SQLite company or, with TIV_COLLETTORE_SU_MARIADB, on
// the test MariaDB: terminal files dropped into the exchange folder, the import started by the terminal's
// "TX" request, what the tick leaves in the company, the log, the exchange folder and the backups.
#include "collector/import/tests/importazioneprova.h"

#include <gtest/gtest.h>

using namespace tiv;

namespace {

// A line of reg.S: date, time and the reading, padded to 98 characters, CR LF.
QByteArray lettura(const char* aams, const char* in = "1575", const char* out = "250") {
    return "05/03/2010"
           "10:15:30" +
           (QByteArray("113~x~y~") + aams + "~z~" + in + '~' + out).leftJustified(80, ' ') + "\r\n";
}

class Tick : public collector::test::ImportazioneProva {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(installa(QStringLiteral("tiv_tick")));
        ASSERT_TRUE(app().Execute(QStringLiteral("delete from Contatori")));
    }
};

TEST_F(Tick, MeterReadingsImportedLoggedBackedUpAndTheRoundExported) {
    deponi(QStringLiteral("reg.S07"), lettura("A1") + lettura("A2", "100", "50") + "\r\n");
    ASSERT_NO_FATAL_FAILURE(avvia(1));
    const QDateTime prima = ultimaEsportazione();
    ASSERT_NO_FATAL_FAILURE(importa(7));

    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS, CnTotIn, CnTotOut, idOperatore from Contatori "
                                   "order by CodiceAAMS")),
              (QStringList{QStringLiteral("A1|15,75|2,5|Vosko"), QStringLiteral("A2|1|0,5|Vosko")}));
    EXPECT_EQ(vociImportazione(), (QStringList{QStringLiteral("Apertura importazione|"),
                                               QStringLiteral("Scarico file REG.S07|Numero letture:3")}));
    EXPECT_FALSE(QFile::exists(scambio() + QStringLiteral("reg.S07")));
    const QStringList copie = QDir(riserva()).entryList(QDir::Files);
    ASSERT_EQ(copie.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^reg\\.S07\\d\\d\\.\\d\\d\\.\\d\\d$"))
                    .match(copie.first())
                    .hasMatch())
        << copie.first().toStdString();
    // One terminal awaited: the tick's end test starts the export.
    EXPECT_TRUE(attendiEsportazione(prima));
    EXPECT_EQ(messaggi(), QString());
}

} // namespace
