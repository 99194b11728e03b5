// Advances saved from four workstations into one company on a two-node Galera cluster, two workstations on
// each node: the nodes' transactions conflict, and every save is written whole or not at all.

#include "tests/support/galeracluster.h"
#include "toolkit/machineform/tests/giornofixture.h"

#include <QHash>

namespace tiv::acconti::test {
namespace {

using AccontiGalera = apparecchigiorno::test::GiornoTest;

TEST_F(AccontiGalera, FourWorkstationsOnTwoNodesSaveEachAdvanceWholeOrNotAtAll) {
    TIV_REQUIRE_GALERA(cluster);
    constexpr int Ciascuna = 100, Macchine = 4 * Ciascuna;
    macchine(Macchine);
    app::test::sql(inst(), QLatin1String(tools::mainDatabase),
                   cluster.companyOnNode(QStringLiteral("base"), QStringLiteral("nodo2"), 1));
    const QList<QStringList> postazioni = tiv::test::twoWorkstationsOnEachNode(
        inst().path(), 1, Ciascuna, apparecchigiorno::test::Oggi.toString(Qt::ISODate));
    tiv::test::GaleraRound giro;
    ASSERT_NO_FATAL_FAILURE(
        tiv::test::runGaleraRound(cluster, QStringLiteral(TIV_ACCONTI_POSTA), postazioni, giro));

    // Machine i's rows: its row of i euros and its log row when its advance was saved, none when it failed.
    const auto perMacchina = [&](const QString& query) {
        QHash<qint64, QString> n;
        for (const QString& r : righe(query))
            n[r.section(u'|', 0, 0).toLongLong()] = r.section(u'|', 1);
        return n;
    };
    const auto incassi = perMacchina(
        QStringLiteral("select LinkScheda, count(*), sum(Acconti) from NoteIncassi group by LinkScheda"));
    const auto log = perMacchina(QStringLiteral(
        "select Apparecchi.idscheda, count(*) from LogOperazioni inner join Apparecchi on "
        "LogOperazioni.Descrizione like concat('% - ', Apparecchi.CodiceAAMS) where operazione = "
        "'Inserimento Acconto' group by Apparecchi.idscheda"));
    QList<qint64> numeri;
    for (int i = 1; i <= Macchine; ++i)
        numeri << i;
    tiv::test::checkGaleraRound(
        "advances", numeri, giro,
        [&](qint64 i) {
            return incassi.value(scheda(int(i))) == QStringLiteral("1|%1").arg(i) &&
                   log.value(scheda(int(i))) == u'1';
        },
        [&](qint64 i) { return !incassi.contains(scheda(int(i))) && !log.contains(scheda(int(i))); });

    // The accounts' running totals, kept by the triggers of both nodes, are the sums of the lines.
    EXPECT_EQ(saldiDiversi(), QStringList());
    EXPECT_FALSE(righe(QStringLiteral("select * from SaldiConti")).isEmpty());
    // One open header whose total and lines are the sum of its rows.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("1"));
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from NoteTeste where Acconto = (select sum(Acconti) from "
                              "NoteIncassi where IdTesta = NoteTeste.id) and Acconto = (select sum(Dare) "
                              "from NoteRighe where IdTesta = NoteTeste.id) and Acconto = (select "
                              "sum(Avere) from NoteRighe where IdTesta = NoteTeste.id)")),
        QStringLiteral("1"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QStringLiteral("2"));
}

} // namespace
} // namespace tiv::acconti::test
