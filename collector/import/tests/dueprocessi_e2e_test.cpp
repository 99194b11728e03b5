// Two processes on one company of the test MariaDB: the real collector importing a terminal's meter readings
// file while a workstation of the hall saves refills as the refill form does. Each reading and each refill
// is one registration under the registration lock: all of both are written whole, none is lost, and the
// refill header and its lines agree.
#include "collector/import/tests/importazioneprova.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace tiv;

namespace {

class DueProcessi : public collector::test::ImportazioneSu<apparecchigiorno::test::GiornoTest> {};

TEST_F(DueProcessi, TheCollectorImportsWhileTheHallSavesRefills) {
    constexpr int Letture = 600, Macchine = 100;
    macchine(Macchine);
    ASSERT_NO_FATAL_FAILURE(installaProgramma());
    QByteArray file;
    for (int i = 1; i <= Letture; ++i)
        file += "05/03/2010"
                "10:15:30" +
                (QByteArray("113~x~y~R") + QByteArray::number(i) + "~z~1575~250").leftJustified(80, ' ') +
                "\r\n";
    deponi(QStringLiteral("reg.S07"), file);
    ASSERT_NO_FATAL_FAILURE(avvia(1));

    ASSERT_TRUE(avviaImportazione(7));
    // The workstation starts once the tick is importing, and saves while it goes on.
    QElapsedTimer t;
    t.start();
    while (valore(QStringLiteral("select count(*) from Contatori")).toInt() == 0 && t.elapsed() < 20000)
        QThread::msleep(10);
    QProcess postazione;
    postazione.start(QStringLiteral(TIV_REFILL_POSTA),
                     {inst().path(), QStringLiteral("base"), QStringLiteral("1"), QString::number(Macchine),
                      apparecchigiorno::test::Oggi.toString(Qt::ISODate)});
    ASSERT_TRUE(postazione.waitForFinished(120000)) << "the workstation is still saving";
    const int durante = valore(QStringLiteral("select count(*) from Contatori")).toInt();
    EXPECT_EQ(postazione.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(postazione.exitCode(), 0) << postazione.readAllStandardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(attendiFineTick());
    // The refills were saved while the readings were being imported.
    EXPECT_GT(durante, 0);
    EXPECT_LT(durante, Letture);
    std::cout << "readings imported when the workstation ended: " << durante << " of " << Letture << '\n';

    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from Contatori where CntotIn = 15.75 and CntotOut = 2.5")),
        QString::number(Letture));
    EXPECT_EQ(valore(QStringLiteral("select count(distinct CodiceAAMS) from Contatori")),
              QString::number(Letture));
    EXPECT_EQ(vociImportazione(), (QStringList{QStringLiteral("Apertura importazione|"),
                                               QStringLiteral("Scarico file REG.S07|Numero letture:600")}));
    // 1 + 2 + … + 100 euros: one row a machine under the one REF header, its two lines balanced.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale = 'REF'")),
              QStringLiteral("1"));
    EXPECT_EQ(valore(QStringLiteral("select count(distinct LinkScheda) from NoteIncassi")),
              QString::number(Macchine));
    EXPECT_EQ(valore(QStringLiteral("select sum(RefillGestore) from NoteIncassi")), QStringLiteral("5050"));
    EXPECT_EQ(righe(QStringLiteral("select sum(Dare), sum(Avere), count(*) from NoteRighe")),
              QStringList{QStringLiteral("5050|5050|2")});
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from LogOperazioni where operazione = 'Inserimento Refill'")),
        QString::number(Macchine));
    EXPECT_EQ(saldiDiversi(), QStringList());
}

} // namespace
