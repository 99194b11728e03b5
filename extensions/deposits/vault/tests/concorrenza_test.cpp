// Two workstations taking money from one vault at the same moment.

#include "extensions/deposits/hallcash/tests/versamentifixture.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tiv::versamenti::test {
namespace {

using CaveauConcorrenzaTest = VersamentiTest;

// Each deposit of 800 fits the 1000 in the vault, but the two together do not. Both processes read
// the value before either may post, so their first check lets both pass and the refusal has to
// come from the check inside the posting.
TEST_F(CaveauConcorrenzaTest, TwoWorkstationsSpendingOneVaultAtOnceWriteOneDeposit) {
    caveau(Oggi.addDays(-1), QStringLiteral("1000"));
    std::array<std::unique_ptr<QProcess>, 2> postazioni;
    for (auto& proc : postazioni) {
        proc = std::make_unique<QProcess>();
        proc->start(QStringLiteral(TIV_CAVEAU_POSTA), {inst().path(), QStringLiteral("base"),
                                                       Oggi.toString(Qt::ISODate), QStringLiteral("800")});
    }
    // Both have read a value of 1000 and wait: they are released together.
    for (auto& proc : postazioni) {
        // Output can arrive in pieces, so the loop goes on until a whole line is there. A process
        // that stops early fails the wait and its error output is shown.
        while (!proc->canReadLine())
            ASSERT_TRUE(proc->waitForReadyRead(60000)) << proc->readAllStandardError().toStdString();
        ASSERT_EQ(proc->readLine().trimmed(), QByteArray("pronto"));
    }
    for (auto& proc : postazioni) {
        // The write just queues the newline; with no event loop running here, the wait below is
        // what sends it.
        proc->write("\n");
        ASSERT_TRUE(proc->waitForBytesWritten(5000));
    }
    std::array<int, 2> codici{};
    QString rifiuti;
    for (std::size_t p = 0; p < postazioni.size(); ++p) {
        QProcess& proc = *postazioni[p];
        proc.closeWriteChannel();
        ASSERT_TRUE(proc.waitForFinished(60000)) << "a workstation is still posting";
        EXPECT_EQ(proc.exitStatus(), QProcess::NormalExit);
        codici[p] = proc.exitCode();
        rifiuti += QString::fromUtf8(proc.readAllStandardError());
    }
    // Either process may win, so the codes are sorted before they are compared: 0 wrote its
    // deposit, 1 was refused. A 2 would mean that one stopped before posting.
    std::sort(codici.begin(), codici.end());
    EXPECT_EQ(codici, (std::array<int, 2>{0, 1})) << rifiuti.toStdString();
    // The one refused was told what the vault held after the other's deposit.
    EXPECT_EQ(rifiuti.count(QStringLiteral("Attenzione!Valore del caveau di 200 €")), 1)
        << rifiuti.toStdString();
    EXPECT_FALSE(rifiuti.contains(QStringLiteral("Attenzione!Valore del caveau di 1000 €")));
    const QStringList scritte = teste();
    ASSERT_EQ(scritte.size(), 1);
    EXPECT_TRUE(scritte.at(0).endsWith(QStringLiteral("|Giroconto Versamento|Contanti|L'1|Cassiere|0|0|800")))
        << scritte.at(0).toStdString();
    // 1000 less one deposit of 800 leaves 200; two deposits would have left -600.
    EXPECT_EQ(
        valore(QStringLiteral("select sum(Dare) - sum(Avere) from NoteRighe where CodConto = '01.01.14'")),
        QStringLiteral("200"));
}

} // namespace
} // namespace tiv::versamenti::test
