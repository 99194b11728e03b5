// Withdrawals posted from four workstations into one company on a two-node Galera cluster, two workstations
// on each node: the nodes' transactions conflict, and every registration is saved whole or not at all.

#include "extensions/maintenance/tests/ritirofixture.h"
#include "extensions/maintenance/tests/ritiroposta.h"
#include "tests/support/galeracluster.h"

#include <QHash>

namespace tiv::manutenzione::test {
namespace {

using RitiroGaleraTest = RitiroTest;

TEST_F(RitiroGaleraTest, FourWorkstationsOnTwoNodesSaveEachWithdrawalWholeOrNotAtAll) {
    TIV_REQUIRE_GALERA(cluster);
    constexpr int Ciascuna = 100, Macchine = 4 * Ciascuna;
    apparecchi(Macchine);
    // The same company on the second node.
    app::test::sql(inst(), QLatin1String(tools::mainDatabase),
                   cluster.companyOnNode(QStringLiteral("base"), QStringLiteral("nodo2"), 1));
    const QList<QStringList> postazioni =
        tiv::test::twoWorkstationsOnEachNode(inst().path(), 101, Ciascuna, Ritiro.toString(Qt::ISODate));
    tiv::test::GaleraRound giro;
    ASSERT_NO_FATAL_FAILURE(
        tiv::test::runGaleraRound(cluster, QStringLiteral(TIV_RITIRO_POSTA), postazioni, giro));

    // Every machine's rows, to be all there (a withdrawal reported saved) or none of them (a failed one).
    const auto perMacchina = [&](const QString& query) {
        QHash<qint64, int> n;
        for (const QString& r : righe(query))
            n[r.section(u'|', 0, 0).toLongLong()] = r.section(u'|', 1, 1).toInt();
        return n;
    };
    const auto acc = perMacchina(QStringLiteral("select LinkScheda, count(*) from NoteIncassi inner join "
                                                "NoteTeste on NoteTeste.id = NoteIncassi.IdTesta "
                                                "where CodCausale = 'ACC' group by LinkScheda"));
    const auto hop = perMacchina(QStringLiteral("select LinkScheda, count(*) from NoteIncassi inner join "
                                                "NoteTeste on NoteTeste.id = NoteIncassi.IdTesta "
                                                "where CodCausale = 'HOP' group by LinkScheda"));
    const auto contatori = perMacchina(QStringLiteral(
        "select Apparecchi.idscheda, count(*) from Contatori inner join Apparecchi on "
        "Apparecchi.CodiceAAMS = Contatori.CodiceAAMS where Contatori.CodCausale = 'Ritiro' group by "
        "Apparecchi.idscheda"));
    const auto ritirate = perMacchina(QStringLiteral("select idscheda, 1 from Apparecchi where attiva = 0"));
    const auto log = perMacchina(QStringLiteral(
        "select Apparecchi.idscheda, count(*) from LogOperazioni inner join Apparecchi on "
        "LogOperazioni.Descrizione like concat('% - ', Apparecchi.CodiceAAMS) where operazione in ('Ritiro', "
        "'Inserimento Hopper') group by Apparecchi.idscheda"));
    QList<qint64> schede;
    for (qint64 scheda = 101; scheda <= 100 + Macchine; ++scheda)
        schede << scheda;
    tiv::test::checkGaleraRound(
        "withdrawals", schede, giro,
        [&](qint64 s) {
            return acc.value(s) == 1 && hop.value(s) == 1 && contatori.value(s) == 1 &&
                   ritirate.value(s) == 1 && log.value(s) == 2;
        },
        [&](qint64 s) {
            return !acc.contains(s) && !hop.contains(s) && !contatori.contains(s) && !ritirate.contains(s) &&
                   !log.contains(s);
        });

    // The accounts' running totals, kept by the triggers of both nodes, are the sums of the lines.
    EXPECT_EQ(saldiDiversi(), QStringList());
    EXPECT_FALSE(righe(QStringLiteral("select * from SaldiConti")).isEmpty());
    // The day's headers hold the sums of their own rows, and the lines balance.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale = 'ACC' and Acconto <> "
                                    "(select sum(Acconti) from NoteIncassi where IdTesta = NoteTeste.id)")),
              QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale = 'HOP' and Hopper <> "
                                    "(select sum(LivelloH1) from NoteIncassi where IdTesta = NoteTeste.id)")),
              QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale = 'ACC' and Acconto <> "
                                    "(select sum(Dare) from NoteRighe where IdTesta = NoteTeste.id)")),
              QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from (select IdTesta from NoteRighe group by IdTesta "
                                    "having sum(Dare) <> sum(Avere)) x")),
              QStringLiteral("0"));
    // No stray meter reading of a failed withdrawal.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from Contatori")).toInt(),
              Macchine - giro.failed.size());
}

} // namespace
} // namespace tiv::manutenzione::test
