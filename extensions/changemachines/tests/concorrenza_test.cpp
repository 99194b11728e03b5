// Variations and counting closes saved from two workstations at once into one company.

#include "extensions/changemachines/tests/registrazionefixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <memory>
#include <vector>

namespace tiv::cambiamonete::test {
namespace {

using Concorrenza = RegistrazioneTest;

// Two real processes save into one company at the same time: thirty variations on machine 11 and
// twenty closes on machine 12. The checks afterwards compare counts, totals and header links,
// which agree only if the saves took their turns.
TEST_F(Concorrenza, VariationsOfOneMachineAndClosesOfAnotherAgreeHeaderByHeader) {
    constexpr int Variazioni = 30, Chiusure = 20;
    std::vector<std::unique_ptr<QProcess>> postazioni;
    for (const QStringList& lavoro : {QStringList{"variazioni", "11", QString::number(Variazioni)},
                                      QStringList{"chiusure", "12", QString::number(Chiusure)}}) {
        // QProcess can be neither copied nor moved, so the vector holds pointers. Both processes
        // are started in this loop before either is waited for; otherwise they would run one after
        // the other.
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        // The arguments follow the order the workstation program expects: folder, company, kind of
        // work, machine, count and date.
        proc->start(QStringLiteral(TIV_CAMBIAMONETE_POSTA),
                    QStringList{inst().path(), QStringLiteral("base")} + lavoro +
                        QStringList{Oggi.toString(Qt::ISODate)});
    }
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(150000)) << "a workstation is still saving";
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        // The exit code is the number of failed saves, so 0 means that every requested operation
        // was stored.
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }

    // Only a close creates a header, while both kinds of operation write one movement: 20 headers
    // and 30 + 20 = 50 movements.
    EXPECT_EQ(conta(QStringLiteral("NoteTeste")), Chiusure);
    EXPECT_EQ(conta(QStringLiteral("NoteCambiamonete")), Variazioni + Chiusure);
    for (const QString& id : righe(QStringLiteral("select id from NoteTeste order by id"))) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(invarianti(id.toLongLong()), QStringList());
        EXPECT_EQ(
            valore(QStringLiteral("select count(*) from NoteIncassi where IdTesta = %1 and LinkScheda = 12")
                       .arg(id)),
            "1");
    }
    // the headers' totals carry exactly the money of the movements they took
    EXPECT_EQ(
        valore(QStringLiteral("select sum(cambiamonete) from NoteTeste")),
        valore(QStringLiteral("select sum(CaricoMonete + CaricoCarta - ScaricoMonete - ScaricoCarta) from "
                              "NoteCambiamonete where IdTesta <> 0")));
    // a variation committed before the last posting took the lock went to a header
    const QString ultima = valore(QStringLiteral("select max(id) from NoteTeste"));
    // The highest movement id the last header took. If it is 45, a variation with id 46 may still
    // have IdTesta 0 because it came later, but one with id 44 must belong to a header.
    const QString propria =
        valore(QStringLiteral("select max(id) from NoteCambiamonete where IdTesta = %1").arg(ultima));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteCambiamonete where IdTesta = 0 and id < %1")
                         .arg(propria)),
              "0");
    // The lock row counts one registration for each save of either kind, so 50 in all.
    EXPECT_EQ(valore(QStringLiteral("select Registrazioni from BloccoRegistrazioni")),
              QString::number(Variazioni + Chiusure));
    EXPECT_EQ(saldiDiversi(), QStringList());
}

// A workstation killed in the middle of its saves: what it committed is whole, movements, lines and the
// running totals alike, and the balance read from the totals is the sum of the movements.
TEST_F(Concorrenza, AWorkstationKilledWhileSavingLeavesTheTotalsOfWhatItCommitted) {
    QProcess proc;
    // 400 closes are far more than the test waits for, so the process is still saving when it is
    // killed.
    proc.start(QStringLiteral(TIV_CAMBIAMONETE_POSTA),
               QStringList{inst().path(), QStringLiteral("base"), QStringLiteral("chiusure"),
                           QStringLiteral("12"), QStringLiteral("400"), Oggi.toString(Qt::ISODate)});
    ASSERT_TRUE(proc.waitForStarted());
    QElapsedTimer attesa;
    attesa.start();
    // Waits for eight committed headers, looking again after a random pause of 5 to 39 ms, so that
    // the kill falls at a different point of a save from run to run. After two minutes the loop
    // gives up and the count below fails.
    while (valore(QStringLiteral("select count(*) from NoteTeste")).toInt() < 8 && attesa.elapsed() < 120000)
        QThread::msleep(QRandomGenerator::global()->bounded(5, 40));
    proc.kill();
    ASSERT_TRUE(proc.waitForFinished(30000));
    ASSERT_EQ(proc.exitStatus(), QProcess::CrashExit) << "the workstation ended before it was killed";

    // Read only after the process has ended, so the number no longer moves; it may be higher than
    // eight.
    const int teste = valore(QStringLiteral("select count(*) from NoteTeste")).toInt();
    EXPECT_GE(teste, 8);
    // A close writes one header and one movement, so a save that was only half kept would make the
    // two counts differ.
    EXPECT_EQ(conta(QStringLiteral("NoteCambiamonete")), teste);
    for (const QString& id : righe(QStringLiteral("select id from NoteTeste order by id"))) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(invarianti(id.toLongLong()), QStringList());
    }
    EXPECT_EQ(saldiDiversi(), QStringList());
    // Each close takes out 2 euros of notes and nothing puts money in: with 9 headers the balance
    // must be -18.
    EXPECT_EQ(servizio().movimenti().SaldoCambiamonete(12, Oggi),
              Money::fromUnits(-2 * teste * Money::Scale));
}

} // namespace
} // namespace tiv::cambiamonete::test
