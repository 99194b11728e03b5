// Advances saved from two workstations at once into one company.

#include "toolkit/machineform/tests/giornofixture.h"

#include <QProcess>

#include <memory>
#include <vector>

namespace tiv::acconti::test {
namespace {

using Concorrenza = apparecchigiorno::test::GiornoTest;

TEST_F(Concorrenza, TwoWorkstationsShareOneOpenHeaderWhoseLinesCarryEveryMachine) {
    macchine(60);
    // A QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> postazioni;
    // The first machines 1 and 31, with 30 machines each, give the separate ranges 1 to 30 and 31
    // to 60. Both processes are started before either is waited for, so their saves can overlap.
    for (const char* primo : {"1", "31"}) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        proc->start(QStringLiteral(TIV_ACCONTI_POSTA),
                    {inst().path(), QStringLiteral("base"), QString::fromLatin1(primo), QStringLiteral("30"),
                     apparecchigiorno::test::Oggi.toString(Qt::ISODate)});
    }
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(150000)) << "a workstation is still saving";
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    // 1 + 2 + … + 60 euros.
    EXPECT_EQ(righe(QStringLiteral("select Chiuso, Acconto from NoteTeste")),
              QStringList{QStringLiteral("0|1830")});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi")), QStringLiteral("60"));
    EXPECT_EQ(valore(QStringLiteral("select count(distinct LinkScheda) from NoteIncassi")),
              QStringLiteral("60"));
    EXPECT_EQ(valore(QStringLiteral("select sum(Acconti) from NoteIncassi")), QStringLiteral("1830"));
    // The header keeps one pair of lines for the whole total, not a pair for each workstation or
    // machine.
    EXPECT_EQ(righe(QStringLiteral("select Riga, Dare, Avere from NoteRighe order by Riga")),
              (QStringList{QStringLiteral("1|1830|0"), QStringLiteral("2|0|1830")}));
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from LogOperazioni where operazione = 'Inserimento Acconto'")),
        QStringLiteral("60"));
}

} // namespace
} // namespace tiv::acconti::test
