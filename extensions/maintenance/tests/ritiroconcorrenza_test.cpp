// Withdrawals posted from several workstations at once into one company, and withdrawals on a MariaDB
// session that the server has ended.

#include "extensions/maintenance/ritiro.h"
#include "extensions/maintenance/tests/ritirofixture.h"
#include "extensions/maintenance/tests/ritiroposta.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/journal/giornale.h"

#include <QProcess>

#include <memory>
#include <vector>

namespace tiv::manutenzione::test {
namespace {

using RitiroConcorrenteTest = RitiroTest;

// The withdrawal day as the statements write it.
const QString Giorno = QStringLiteral("#03-13-2024#");

// Starts four TIV_RITIRO_POSTA processes that withdraw 400 different machines for one day, then
// compares the stored headers, rows, lines and log with totals worked out beforehand through
// importiRitiro. When TIV_RITIRO_SU_MARIADB is defined, two more tests end the session under
// app()'s own connection, once between two withdrawals and once inside an open transaction. Both
// then expect the next ritira to succeed without a message, so the connection has to recover by
// itself.
TEST_F(RitiroConcorrenteTest, FourWorkstationsPostingAtOnceLeaveOneHeaderPerCodeWhoseFiguresAddUp) {
    constexpr int Postazioni = 4, Ciascuna = 100;
    apparecchi(Postazioni * Ciascuna);
    Money acconti, hopper;
    // The expected totals cover idscheda 101 to 500, the same range the four processes share out
    // below.
    for (qint64 scheda = 101; scheda <= 100 + Postazioni * Ciascuna; ++scheda) {
        acconti += importiRitiro(scheda).cassetto;
        hopper += importiRitiro(scheda).hopper;
    }

    // QProcess can be neither copied nor moved, so the vector holds pointers. If an assertion
    // leaves the test early, destroying them also kills a process still running.
    std::vector<std::unique_ptr<QProcess>> postazioni;
    for (int p = 0; p < Postazioni; ++p) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        // start() does not wait, so the processes overlap. Their first machines are 101, 201, 301
        // and 401 with 100 each: the ranges never meet, and the only contention is over the day's
        // shared headers and the lock.
        proc->start(QStringLiteral(TIV_RITIRO_POSTA),
                    {inst().path(), QStringLiteral("base"), QString::number(101 + p * Ciascuna),
                     QString::number(Ciascuna), Ritiro.toString(Qt::ISODate)});
    }
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(150000)) << "a workstation is still posting";
        // The exit code means something only after a normal exit, so a crash is checked for first.
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }

    const auto conta = [&](const QString& query) { return valore(query).toInt(); };
    // Two workstations that both found no header for the day and both inserted one would make this
    // count 2.
    for (const char* codice : {"ACC", "HOP"})
        EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteTeste where CodCausale = '%1' and "
                                       "DataRegistrazione = %2")
                            .arg(QLatin1String(codice), Giorno)),
                  1)
            << codice;
    // The code alone identifies a header here, since every process posts for the same date.
    const QString acc = valore(QStringLiteral("select id from NoteTeste where CodCausale = 'ACC'"));
    const QString hop = valore(QStringLiteral("select id from NoteTeste where CodCausale = 'HOP'"));

    // every machine once under each header, and the header totals are the sums of their own rows and of
    // every amount posted
    for (const QString& testa : {acc, hop})
        EXPECT_EQ(
            conta(QStringLiteral("select count(*) as n from (select distinct LinkScheda from NoteIncassi "
                                 "where IdTesta = %1) x")
                      .arg(testa)),
            Postazioni * Ciascuna);
    // Each header has 400 distinct machines by the check above, so a total of exactly 800 also
    // rules out a machine entered twice and rows under any other header.
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteIncassi")), 2 * Postazioni * Ciascuna);
    // The total is compared both with the amounts posted and with the stored rows: an update lost
    // between two workstations would leave the rows complete but Acconto too low.
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteTeste where id = %1 and Acconto = %2 and "
                                   "Acconto = (select sum(Acconti) from NoteIncassi where IdTesta = %1)")
                        .arg(acc, acconti.toSqlText())),
              1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteTeste where id = %1 and Hopper = %2 and "
                                   "Hopper = (select sum(LivelloH1) from NoteIncassi where IdTesta = %1)")
                        .arg(hop, hopper.toSqlText())),
              1);

    // the advance header's two lines carry its sum and balance; the hopper header keeps none
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1").arg(acc)), 2);
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1 and ((Riga = 1 and "
                             "CodConto = '01.01.01' and Dare = %2 and Avere = 0) or (Riga = 2 and "
                             "CodConto = '01.01.11' and Dare = 0 and Avere = %2))")
                  .arg(acc, acconti.toSqlText())),
        2);
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) as n from (select IdTesta from NoteRighe group by IdTesta "
                             "having sum(Dare) <> sum(Avere)) x")),
        0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta <> %1").arg(acc)), 0);

    // the log, the meter readings and the deactivations of every withdrawal
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from LogOperazioni where operazione = 'Ritiro'")),
              Postazioni * Ciascuna);
    EXPECT_EQ(conta(QStringLiteral(
                  "select count(*) as n from LogOperazioni where operazione = 'Inserimento Hopper'")),
              Postazioni * Ciascuna);
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from Contatori where CodCausale = 'Ritiro'")),
              Postazioni * Ciascuna);
    // The machines were inserted with attiva 1, so each zero comes from a withdrawal.
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from Apparecchi where attiva = 0")),
              Postazioni * Ciascuna);
    // each withdrawal took the registration lock once
    EXPECT_EQ(conta(QStringLiteral("select Registrazioni from BloccoRegistrazioni")), Postazioni * Ciascuna);
}

#ifdef TIV_RITIRO_SU_MARIADB

class RitiroSessioneFinitaTest : public RitiroTest {
protected:
    // Ends the company connection's session from another one, as a restart or wait_timeout does.
    void endSession() {
        TIV_REQUIRE_MARIADB(server);
        QString error;
        // The id has to be asked through the company connection, because connection_id() names the
        // session that runs the query.
        ASSERT_TRUE(
            server.endSession(valore(QStringLiteral("select connection_id() as v")).toLongLong(), &error))
            << error.toStdString();
    }
    bool ritira(qint64 scheda) {
        const ImportiRitiro i = importiRitiro(scheda);
        // The namespace is needed: in these tests a plain Ritiro is the withdrawal date from the
        // fixture.
        return manutenzione::Ritiro(app(), QStringLiteral("TivManutenzione"))
            .SalvaRitiro({Ritiro, scheda, i.cassetto, i.hopper, i.in, i.out});
    }
};

TEST_F(RitiroSessioneFinitaTest, AWithdrawalAfterTheServerEndedTheSessionIsPosted) {
    apparecchi(2);
    // Creates the day's header while the session is alive, so that the second withdrawal has an
    // existing one to join.
    ASSERT_TRUE(ritira(101));
    endSession();
    EXPECT_TRUE(ritira(102));
    EXPECT_EQ(boxes.texts(), QStringList());
    // The subquery must yield a single id, so this also requires both machines to be under the
    // same header.
    EXPECT_EQ(
        righe(QStringLiteral("select LinkScheda from NoteIncassi where IdTesta = (select id from NoteTeste "
                             "where CodCausale = 'ACC') order by LinkScheda")),
        (QStringList{"101", "102"}));
}

TEST_F(RitiroSessioneFinitaTest, ASessionEndedInsideARegistrationFailsItAndTheNextIsPosted) {
    apparecchi(2);
    const app::ConnectionPtr conn = app().prConn();
    giornale::Giornale g(app(), QStringLiteral("TivManutenzione"));
    conn->beginTransaction();
    ASSERT_TRUE(g.bloccaRegistrazioni());
    // The header is still uncommitted when the session ends, so the server discards it and the id
    // in testa no longer refers to anything.
    const auto testa = g.salvaTestaGiorno({giornale::causale::Acc, Ritiro, 0, {}, {}});
    ASSERT_TRUE(testa);
    endSession();
    giornale::RigaApparecchio riga;
    riga.idTesta = *testa;
    riga.idScheda = 102;
    riga.data = Ritiro;
    riga.colonnaImporto = QStringLiteral("Acconti");
    riga.importo = importiRitiro(102).cassetto;
    // This has to fail even if the connection could be reopened: in a new session the row would be
    // written outside the lost transaction, pointing to a header that is gone.
    EXPECT_FALSE(g.salvaRigaApparecchio(riga));
    EXPECT_EQ(boxes.texts().size(), 1); // shown
    // The transaction is already gone on the server, but the connection must still be brought out
    // of it before the next registration.
    EXPECT_NO_THROW(conn->rollback());

    boxes.clear();
    // Machine 101 is used here and 102 in the failed try, so the final queries can tell which
    // registration left a row.
    EXPECT_TRUE(ritira(101));
    EXPECT_EQ(boxes.texts(), QStringList());
    // the header of the failed registration went with it: one header, with the posted machine alone
    EXPECT_EQ(righe(QStringLiteral("select NoteTeste.id, LinkScheda from NoteTeste inner join NoteIncassi on "
                                   "NoteIncassi.IdTesta = NoteTeste.id where CodCausale = 'ACC'"))
                  .size(),
              1);
    EXPECT_EQ(valore(QStringLiteral("select count(*) as n from NoteTeste where CodCausale = 'ACC'")),
              QStringLiteral("1"));
    EXPECT_EQ(valore(QStringLiteral("select LinkScheda from NoteIncassi where Acconti <> 0")),
              QStringLiteral("101"));
}

#endif

} // namespace
} // namespace tiv::manutenzione::test
