// The scratch-card closing typed in the window and saved: the figures the entry works out as each field is
// left, the GV3 header column by column, its lines (each left out when it is 0), the GV4 difference and the
// balances after it; the consumption of the open purchases and deposits and the deletion that reopens them;
// and a closing refused because another workstation posted meanwhile, then counted.

#include "extensions/scratchcards/tests/gvfixture.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace tiv::grattaevinci::test {
namespace {

// The column order is part of the test: inizio() covers the values from Descrizione to Variazioni
// and Caso::colonne the rest, so a column added or moved here must be moved there too.
const QString Testa = QStringLiteral(
    "select Descrizione, Annotazioni, CodLocale, CodiceAzienda, IdOperatore, Import, TipoRegistrazione, "
    "iddata, "
    "DataRegistrazione, Variazioni, totIntrodotto, hopper, TotUscite, pos, riscosso, variazioneHopper, "
    "daRiscuotereTeorica, AmmancoNoleggiatore, teorico, totDaDividere from NoteTeste where CodCausale='GV3'");
// Ordering by id makes the expected lists follow the order of posting: sales, payable, cash
// change.
const QString Righe = QStringLiteral(
    "select r.Descrizione, r.Dare, r.Avere, r.CodConto, r.Data, r.CodLocale, r.IdOperatore, r.iddata from "
    "NoteRighe r inner join NoteTeste t on r.IdTesta = t.id where t.CodCausale='%1' order by r.id");
// Subtracting the newest GV3 id turns the link into a constant: 0 means the difference points at
// the closing just saved, whatever ids the database gave out.
const QString Differenza = QStringLiteral(
    "select Descrizione, AmmancoNoleggiatore, Chiuso, idOnda - (select max(id) from NoteTeste where "
    "CodCausale='GV3') from NoteTeste where CodCausale='GV4'");

// The empty second value is the note, and the last 0 is Variazioni, since no case of the table has
// open purchases. The closing bar lets the columns of a case be appended directly.
QString inizio() {
    return QStringLiteral("Chiusura cassa||7|Ludora|Cassiere|0|3|") + Ora +
           QStringLiteral("|2024-03-14 00:00:00|0|");
}
// Follows description, debit, credit and account in each expected line, so the cases state just
// those four.
QString fine() {
    return QStringLiteral("|2024-03-14 00:00:00|7|Cassiere|") + Ora;
}

// Amounts are kept as text because the window and the database are compared as strings. The typed
// figures and the labels follow the window's format with a decimal comma.
struct Caso {
    const char *cassa, *pagati, *presenti;
    const char *venduti, *presentiDopo, *differenza; // as the entry shows them
    const char* colonne;                             // totIntrodotto ... totDaDividere, after Variazioni
    QStringList righe, differenzaRighe;
    const char *cassaDopo, *tagliandiDopo;
};

using GvChiusura = GvTest;

// Each case starts from a till of 1000 and a stock of 5000. In the first, 1300 - 1000 + 200 = 500
// sold, 4500 expected and 4480 counted, so GV3 credits the stock 500 against debits of 200 and
// 300, and GV4 takes off the missing 20. Negative sales swap the sides: a till of 900 with -50 of
// wins gives -150, posted as a debit of 150 against credits of 50 and 100. With 1200 in the till
// and no tickets counted, 4800 were expected, yet the difference stays 0 and the stock ends at
// 4800.
TEST_F(GvChiusura, TheFiguresArePostedAsOneBalancedTableAndLeaveTheBalancesAtWhatWasCounted) {
    const Caso casi[] = {
        {"1300",
         "200",
         "4480",
         "500",
         "4480,00",
         "-20",
         "1300|4480|200|0|5780|500|5800|-20|1000|5000",
         {"Vendita Gratta e Vinci|0|500|07.01.02", "Debiti Lottomatica Gratta e Vinci|200|0|07.01.03",
          "Variazione Cassa Gratta e Vinci|300|0|07.01.01"},
         {"Differenze Gratta e Vinci|0|20|07.01.02", "Ammanchi Gratta e Vinci|20|0|05.01.04"},
         "1300",
         "4480"},
        {"1300",
         "200",
         "4520",
         "500",
         "4520,00",
         "20",
         "1300|4520|200|0|5820|500|5800|20|1000|5000",
         {"Vendita Gratta e Vinci|0|500|07.01.02", "Debiti Lottomatica Gratta e Vinci|200|0|07.01.03",
          "Variazione Cassa Gratta e Vinci|300|0|07.01.01"},
         {"Differenze Gratta e Vinci|20|0|07.01.02", "Eccedenza Gratta e Vinci|0|20|05.01.03"},
         "1300",
         "4520"},
        // a till under 1 with the decimal comma is a count, and Attesi is proposed for the tickets
        {"0,80",
         "100",
         "0",
         "-899,2",
         "5899,2",
         "0",
         "0,8|5899,2|100|0|5900|-899,2|5900|0|1000|5000",
         {"Vendita Gratta e Vinci|899,2|0|07.01.02", "Debiti Lottomatica Gratta e Vinci|100|0|07.01.03",
          "Variazione Cassa Gratta e Vinci|0|999,2|07.01.01"},
         {},
         "0,8",
         "5899,2"},
        {"0",
         "100",
         "0",
         "-900",
         "5900",
         "0",
         "0|5900|100|0|5900|-900|5900|0|1000|5000",
         {"Vendita Gratta e Vinci|900|0|07.01.02", "Debiti Lottomatica Gratta e Vinci|100|0|07.01.03",
          "Variazione Cassa Gratta e Vinci|0|1000|07.01.01"},
         {},
         "0",
         "5900"},
        // no tickets counted and no wins: nothing proposed, no difference
        {"1200",
         "0",
         "0",
         "200",
         "0,00",
         "0",
         "1200|0|0|0|1200|200|6000|0|1000|5000",
         {"Vendita Gratta e Vinci|0|200|07.01.02", "Variazione Cassa Gratta e Vinci|200|0|07.01.01"},
         {},
         "1200",
         "4800"},
        {"1300",
         "200",
         "4500",
         "500",
         "4500,00",
         "0",
         "1300|4500|200|0|5800|500|5800|0|1000|5000",
         {"Vendita Gratta e Vinci|0|500|07.01.02", "Debiti Lottomatica Gratta e Vinci|200|0|07.01.03",
          "Variazione Cassa Gratta e Vinci|300|0|07.01.01"},
         {},
         "1300",
         "4500"},
        // nothing sold, nothing paid, the till unchanged: no line at all
        {"1000",
         "0",
         "5000",
         "0",
         "5000,00",
         "0",
         "1000|5000|0|0|6000|0|6000|0|1000|5000",
         {},
         {},
         "1000",
         "5000"},
        {"900",
         "-50",
         "5150",
         "-150",
         "5150,00",
         "0",
         "900|5150|-50|0|6050|-150|6050|0|1000|5000",
         {"Vendita Gratta e Vinci|150|0|07.01.02", "Debiti Lottomatica Gratta e Vinci|0|50|07.01.03",
          "Variazione Cassa Gratta e Vinci|0|100|07.01.01"},
         {},
         "900",
         "5150"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.cassa) + "/" + k.pagati + "/" + k.presenti);
        // The previous case's closing would shift the opening balances and add a second GV3 row,
        // so the books are emptied; the lines go before the headers they refer to.
        run(QStringLiteral("delete from NoteRighe"));
        run(QStringLiteral("delete from NoteTeste"));
        saldi(QStringLiteral("1000"), QStringLiteral("5000"));
        // The window is opened after the balances are set, so that it shows the ones the save will
        // read again; otherwise the closing would be refused as changed.
        auto f = gv();
        boxes.clear();
        chiusura(f.get(), QString::fromLatin1(k.cassa), QString::fromLatin1(k.pagati),
                 QString::fromLatin1(k.presenti));
        // Leaving the fields must not raise a message, and checking it here keeps the confirmation
        // that follows from being mixed in.
        EXPECT_EQ(boxes.texts(), QStringList());
        EXPECT_EQ(etichetta(f.get(), "LabVenduti"), QLatin1String(k.venduti));
        // A count that was typed comes back with two decimals, as 4480,00, while a proposed one
        // shows the expected stock, as 5899,2 where 0 was typed.
        EXPECT_EQ(box(f.get(), "txtPresenti")->text(), QLatin1String(k.presentiDopo));
        EXPECT_EQ(etichetta(f.get(), "LabDifferenza"), QLatin1String(k.differenza));
        // The answer is queued before the click because the question comes up while the click is
        // being handled.
        boxes.answer(ui::Yes);
        clic(f.get(), "CmdSalva");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                     "Confermi il salvataggio della registrazione in data 14/03/2024?")});
        EXPECT_EQ(righe(Testa), QStringList{inizio() + QLatin1String(k.colonne)});
        QStringList attese;
        for (const QString& r : k.righe)
            attese << r + fine();
        EXPECT_EQ(righe(Righe.arg(QStringLiteral("GV3"))), attese);
        attese.clear();
        for (const QString& r : k.differenzaRighe)
            attese << r + fine();
        EXPECT_EQ(righe(Righe.arg(QStringLiteral("GV4"))), attese);
        // A zero difference must leave no GV4 header at all, not one with an amount of 0. When
        // there is one, -1 is its closed mark and 0 its distance from the closing's id.
        if (k.differenzaRighe.isEmpty())
            EXPECT_EQ(righe(Differenza), QStringList());
        else
            EXPECT_EQ(righe(Differenza),
                      QStringList{QStringLiteral("Ammanchi o sopravanienze Gratta e vinci|") +
                                  QLatin1String(k.differenza) + QStringLiteral("|-1|0")});
        // The till ends at the amount counted: 1000 + 300 = 1300. The stock does so once the
        // difference is posted too: 5000 - 500 - 20 = 4480.
        EXPECT_EQ(saldo(Cassa), QLatin1String(k.cassaDopo));
        EXPECT_EQ(saldo(Tagliandi), QLatin1String(k.tagliandiDopo));
        EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QLatin1String(k.cassaDopo));
        EXPECT_EQ(lista(f.get(), "ListaCassa")->topLevelItemCount(), 1);
        EXPECT_EQ(sbilanciate(), QStringList());
    }
}

TEST_F(GvChiusura, ItConsumesTheOpenPurchasesAndDepositsUpToItsDateAndItsDeletionReopensThem) {
    saldi(QStringLiteral("1000"), QStringLiteral("5000"));
    const QDate prima(2024, 3, 10), dopo(2024, 3, 20);
    // The first deposit and the purchase precede the closing of 14 March and the second deposit
    // follows it, so that the date limit is tested as well as the consumption.
    const qint64 v1 = registrazione(QStringLiteral("GV2"), prima, QStringLiteral(", pos"),
                                    QStringLiteral(", 120.5"), Banca, Cassa, QStringLiteral("120.5"));
    const qint64 v2 = registrazione(QStringLiteral("GV2"), dopo, QStringLiteral(", pos"),
                                    QStringLiteral(", 30"), Banca, Cassa, QStringLiteral("30"));
    const qint64 a1 = registrazione(QStringLiteral("GV1"), prima, QStringLiteral(", totIntrodotto"),
                                    QStringLiteral(", 200"), Tagliandi, Lottomatica, QStringLiteral("200"));
    auto f = gv();
    // Both deposits weigh on the till, the later one included: 1000 - 120,5 - 30 = 849,5. The open
    // total checked further down holds just the 120,5 within the date.
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("849,5"));
    EXPECT_EQ(etichetta(f.get(), "LabSaldoTagliandi"), QStringLiteral("5200"));
    chiusura(f.get(), QStringLiteral("900"), QStringLiteral("100"), QStringLiteral("5100"));
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("120,5"));
    EXPECT_EQ(etichetta(f.get(), "LabAcquisti"), QStringLiteral("200"));
    // Venduti = 900 - 849,5 + 100; Attesi = 5200 - 150,5
    EXPECT_EQ(etichetta(f.get(), "LabVenduti"), QStringLiteral("150,5"));
    EXPECT_EQ(etichetta(f.get(), "LabDifferenza"), QStringLiteral("50,5"));
    // The note is typed once and must reach both the GV3 and the GV4 header, which the queries
    // below check.
    box(f.get(), "txtNotaCassa")->setText(QStringLiteral("sera"));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    const QString id = valore(QStringLiteral("select id from NoteTeste where CodCausale='GV3'"));
    // teorico is 849,5 + 120,5 = 970, without the 30 dated after the closing, and totDaDividere is
    // 5200 - 200 = 5000.
    EXPECT_EQ(
        righe(QStringLiteral("select Variazioni, pos, teorico, totDaDividere, Annotazioni from NoteTeste "
                             "where CodCausale='GV3'")),
        QStringList{QStringLiteral("200|120,5|970|5000|sera")});
    // The consumed rows carry 1 and the closing's id. The deposit of 20 March keeps 0 and 0, so it
    // stays open for a later closing.
    EXPECT_EQ(
        righe(QStringLiteral("select id, Chiuso, idOnda from NoteTeste where CodCausale in ('GV1','GV2') "
                             "order by id")),
        (QStringList{QStringLiteral("%1|1|%2").arg(v1).arg(id), QStringLiteral("%1|0|0").arg(v2),
                     QStringLiteral("%1|1|%2").arg(a1).arg(id)}));
    EXPECT_EQ(righe(QStringLiteral("select Annotazioni, idOnda from NoteTeste where CodCausale='GV4'")),
              QStringList{QStringLiteral("sera|") + id});
    // The till moves by 900 - 849,5 = 50,5 to reach 900. The stock loses the 150,5 sold and
    // regains the excess of 50,5: 5200 - 150,5 + 50,5 = 5100.
    EXPECT_EQ(saldo(Cassa), QStringLiteral("900"));
    EXPECT_EQ(saldo(Tagliandi), QStringLiteral("5100"));

    // the deletion: the newest closing, its lines, its difference, and what it consumed reopened
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaChiusura");
    ASSERT_EQ(boxes.boxes().size(), 1) << boxes.texts().join(u'|').toStdString();
    // The amount quoted is the till counted, 900, and not the sales or the difference.
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Confermi la cancellazione della registrazione selezionata?\r\r"
                             "Registrazione del 14/03/2024   importo di 900€"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('GV3','GV4')")),
              QStringLiteral("0"));
    // No line may outlive its header, or it would go on weighing on the balances.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe where IdTesta not in (select id from "
                                    "NoteTeste)")),
              QStringLiteral("0"));
    // All three rows read alike here, although the later deposit was never consumed; the other two
    // had to get back both their open mark and an empty link.
    EXPECT_EQ(righe(QStringLiteral("select Chiuso, idOnda from NoteTeste where CodCausale in ('GV1','GV2')")),
              (QStringList{QStringLiteral("0|0"), QStringLiteral("0|0"), QStringLiteral("0|0")}));
    EXPECT_EQ(righe(QStringLiteral("select Operazione, importo1, Descrizione from LogOperazioni")),
              QStringList{QStringLiteral("Cancellazione|900|eliminato registrazione cassa di 900€")});
    EXPECT_EQ(lista(f.get(), "ListaCassa")->topLevelItemCount(), 0);
    // With the closing's lines gone, the till returns to what it was before: the deposits still
    // count, the change of 50,5 does not.
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("849,5"));
}

// The window shows a till of 1000 and no open deposits when the other posting arrives, making them
// 900 and 100. The save finds both different and writes nothing. The typed figures are then worked
// out again: 1300 - 900 + 200 = 600 sold, 4400 expected, 4500 counted, a difference of 100.
TEST_F(GvChiusura, AClosingWhileAnotherWorkstationPostsADepositUpToItsDateIsRefusedThenCounted) {
    saldi(QStringLiteral("1000"), QStringLiteral("5000"));
    auto f = gv();
    chiusura(f.get(), QStringLiteral("1300"), QStringLiteral("200"), QStringLiteral("4500"));
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("0"));
    // another workstation: a deposit of the day, its lines on the cash
    registrazione(QStringLiteral("GV2"), QDate(2024, 3, 14), QStringLiteral(", pos"), QStringLiteral(", 100"),
                  Banca, Cassa, QStringLiteral("100"));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    // The confirmation comes first and the refusal second, because the change is found only when
    // the save reads the totals again.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts().at(1), librocassa::TestoTotaliCambiati);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('GV3','GV4')")),
              QStringLiteral("0"));
    // the entry stays with the totals read again
    EXPECT_TRUE(c<QPushButton>(f.get(), QStringLiteral("CmdSalva"))->isEnabled());
    EXPECT_TRUE(box(f.get(), "txtCassa")->isEnabled());
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("100"));
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("900"));
    EXPECT_EQ(etichetta(f.get(), "LabVenduti"), QStringLiteral("600"));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    // The confirmation alone: the totals now shown match those read again, so no refusal follows.
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(righe(QStringLiteral("select pos, variazioneHopper, AmmancoNoleggiatore from NoteTeste where "
                                   "CodCausale='GV3'")),
              QStringList{QStringLiteral("100|600|100")});
    EXPECT_EQ(valore(QStringLiteral("select Chiuso from NoteTeste where CodCausale='GV2'")),
              QStringLiteral("1"));
    // The second save counts the deposit instead of losing it: the till goes from 900 to 1300, and
    // the stock is 5000 - 600 + 100 = 4500.
    EXPECT_EQ(saldo(Cassa), QStringLiteral("1300"));
    EXPECT_EQ(saldo(Tagliandi), QStringLiteral("4500"));
}

TEST_F(GvChiusura, WithoutItsAccountsNothingIsPostedAndTheBalancesStaySilent) {
    // The role is cleared before the window opens, so loading the balances has to cope with it as
    // well as saving.
    run(QStringLiteral("update TabAssociazioneConti set CassaGV = Null"));
    // A line of 70 sits on the till's account, which makes the 0 expected below meaningful:
    // without the association the role leads to no account, and the amount is not picked up. Its
    // code does not begin with GV, so the count after the save ignores it.
    registrazione(QStringLiteral("XX1"), QDate(2024, 3, 1), {}, {}, Cassa, Contropartita,
                  QStringLiteral("70"));
    auto f = gv();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("0"));
    EXPECT_EQ(etichetta(f.get(), "LabUltimaData"), QString());
    chiusura(f.get(), QStringLiteral("1300"), QStringLiteral("200"), QStringLiteral("4500"));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    // The missing account is reported after the confirmation, and before anything is written.
    ASSERT_EQ(boxes.texts().size(), 2);
    // CassaGV is the role named because the check lists it first among those a closing uses.
    EXPECT_EQ(boxes.texts().at(1),
              QStringLiteral("Attenzione i conti gratta e vinci non sono settati correttamente richiedere "
                             "assistenza per proseguire segnalando il problema.\rConto mancante: CassaGV"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale like 'GV%'")),
              QStringLiteral("0"));
    EXPECT_TRUE(c<QPushButton>(f.get(), QStringLiteral("CmdSalva"))->isEnabled());
    // nor a win
    f->MostraPannello(QStringLiteral("Vinti"));
    boxes.clear();
    // A win credits CassaGV, so it meets the same missing role by way of the calculator. A single
    // message is expected, as a win is posted without a question.
    clic(f.get(), "CmdVincita");
    tasti(f.get(), "TivCalc2", {"5", "0", "Salva"});
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().value(0).endsWith(QStringLiteral("Conto mancante: CassaGV")));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='GV5'")),
              QStringLiteral("0"));
}

} // namespace
} // namespace tiv::grattaevinci::test
