// Hall-cash deposits of one date posted from two workstations at once into one company.

#include "extensions/deposits/hallcash/tests/versamentifixture.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tiv::versamenti::test {
namespace {

using VersamentiConcorrenzaTest = VersamentiTest;

// Starts two processes that post to the same company and date, then checks the header, its lines
// and the registration counter in the shared database. One header must come out with the full sum
// on both sides, however the saves interleave.
TEST_F(VersamentiConcorrenzaTest, TwoWorkstationsSavingAtOnceShareOneBalancedDayHeader) {
    constexpr int Postazioni = 2, Ciascuna = 20;
    std::vector<std::unique_ptr<QProcess>> postazioni;
    for (int p = 0; p < Postazioni; ++p) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        proc->start(
            QStringLiteral(TIV_VERSAMENTO_POSTA),
            {inst().path(), QStringLiteral("base"), Oggi.toString(Qt::ISODate), QString::number(Ciascuna)});
    }
    // Both processes are running before the first wait; waiting inside the start loop would run
    // them one after the other and lose the overlap.
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(150000)) << "a workstation is still posting";
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    // Two runs of 1 + 2 + ... + 20: 2 * 20 * 21 / 2 = 420.
    const QString somma = QString::number(Postazioni * Ciascuna * (Ciascuna + 1) / 2);
    ASSERT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("1"));
    const qint64 id = ultimaTesta();
    EXPECT_EQ(valore(QStringLiteral("select Pos from NoteTeste")), somma);
    EXPECT_EQ(linee(id), (QStringList{QStringLiteral("Versamento|%1|0|01.01.20").arg(somma),
                                      QStringLiteral("Cassa Ludora|0|%1|01.01.01").arg(somma)}));
    // One registration per save, 40 in all; an increment lost between processes would show here.
    EXPECT_EQ(valore(QStringLiteral("select Registrazioni from BloccoRegistrazioni")),
              QString::number(Postazioni * Ciascuna));
}

} // namespace
} // namespace tiv::versamenti::test
