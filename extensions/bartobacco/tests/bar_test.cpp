// The bar's book through its window: the closing's arithmetic, the deposits and closings posted column by
// column, the consumption of the open deposits and its undoing, the deletions, and what happens when a step
// fails, a role has no account, or another workstation writes in between. Every test ends with every
// registration balanced (the fixture checks it).

#include "extensions/bartobacco/postebar.h"
#include "extensions/bartobacco/tests/barfixture.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

namespace tiv::bartabacchi::test {
namespace {

TEST(ConteggioBar, TheDifferenceIsWorkedOutInMoneyAndRoundedToTheCent) {
    // The first three are the figures typed and the balance, the last three the texts expected
    // after the calculation. They are strings so that no amount passes through a double.
    struct Caso {
        const char *corrispettivi, *cassa, *saldo;
        const char *cassaDopo, *corrispettiviDopo, *differenza;
    };
    // A zero is filled in from the other figure: takings 300 give cash 1000 + 300 = 1300, cash
    // 1250 gives takings 250. With both at 0 nothing is derived and the difference is 0 - 1000. In
    // the last two rows 0,005 rounds to 0 and 0,015 to 0,02; a balance of 1000,0067 gives -0,0067,
    // hence -0,01.
    const Caso casi[] = {
        {"300", "0", "1000", "1300", "300", "0"},
        {"0", "1250", "1000", "1250", "250", "0"},
        {"300", "1280", "1000", "1280", "300", "-20"},
        {"300", "1310", "1000", "1310", "300", "10"},
        {"0", "0", "1000", "0", "0", "-1000"},
        // as doubles this is -2,27E-13
        {"300,1", "1300,3", "1000,2", "1300,3", "300,1", "0"},
        // a third of a cent off rounds to nothing
        {"300", "1300", "1000,0033", "1300", "300", "0"},
        {"300", "1300", "1000,0067", "1300", "300", "-0,01"},
        // half a cent goes to the even cent
        {"300", "1300", "999,995", "1300", "300", "0"},
        {"300", "1300", "999,985", "1300", "300", "0,02"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.corrispettivi) + "/" + k.cassa + "/" + k.saldo);
        // The function takes the cash before the takings, the reverse of the table's order.
        const ConteggioBar c = calcolaDifferenzaBar(m(k.cassa), m(k.corrispettivi), m(k.saldo));
        EXPECT_EQ(c.cassa.toText(), QLatin1String(k.cassaDopo));
        EXPECT_EQ(c.corrispettivi.toText(), QLatin1String(k.corrispettiviDopo));
        EXPECT_EQ(c.differenza.toText(), QLatin1String(k.differenza));
    }
}

using Bar = BarTest;

TEST_F(Bar, DepositsArePostedSidesSwappedWhenNegativeAndZeroWritesNothingButMovesTheDate) {
    // Each case deletes the deposits of the one before, so each starts from 1000: a deposit of 500
    // leaves 500, one of -50 leaves 1050.
    saldoIniziale(QStringLiteral("1000"));
    // `testa` and `righe` are whole rows with their columns joined by a bar; empty lists mean that
    // nothing may be written.
    struct Caso {
        QStringList tasti;
        const char* nota;
        QDate giorno;
        const char* testo;
        QStringList testa, righe;
        const char* saldo;
    };
    // The sign key pressed before 5 and 0 gives -50. The header keeps the negative amount, while
    // the lines carry a positive 50 each with the two sides exchanged.
    const Caso casi[] = {
        {{"5", "0", "0", "Salva"},
         "Versamento Cassa BAR",
         QDate(2024, 3, 12),
         "500",
         {"12/03/2024|Giroconto Versamento BAR|Versamento Cassa BAR|7|Ludora|Cassiere|0|0|0|3|" + ora() +
          "|500||||||"},
         {"12/03/2024|Versamento cassa BAR|500|0|01.01.20|7|" + ora() + "|Cassiere|0",
          "12/03/2024|Variazione cassa BAR|0|500|05.01.01|7|" + ora() + "|Cassiere|0"},
         "500"},
        {{"0", "--", "5", "0", "Salva"},
         "",
         QDate(2024, 3, 13),
         "-50",
         {"13/03/2024|Giroconto Versamento BAR||7|Ludora|Cassiere|0|0|0|3|" + ora() + "|-50||||||"},
         {"13/03/2024|Versamento cassa BAR|0|50|01.01.20|7|" + ora() + "|Cassiere|0",
          "13/03/2024|Variazione cassa BAR|50|0|05.01.01|7|" + ora() + "|Cassiere|0"},
         "1050"},
        {{"0", "Salva"}, "x", QDate(2024, 3, 11), "0", {}, {}, "1000"},
    };
    auto f = bar();
    int righeAttese = 0;
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.testo);
        // The lines go first, because the subquery finds them through the headers that the next
        // statement deletes.
        run(QStringLiteral("delete from NoteRighe where IdTesta in (select id from NoteTeste where "
                           "CodCausale='BA2')"));
        run(QStringLiteral("delete from NoteTeste where CodCausale='BA2'"));
        // The rows were deleted behind the window's back, so its list has to be loaded again.
        f->CaricaVersamenti();
        f->MostraPannello(QStringLiteral("Versamenti"));
        c<QDateEdit>(f.get(), QStringLiteral("txtData"))->setDate(k.giorno);
        box(f.get(), "txtDescrizione")->setText(QString::fromLatin1(k.nota));
        clic(f.get(), "CmdNuovoVersamento");
        QWidget* calc = c(f.get(), QStringLiteral("TivCalc1"));
        EXPECT_TRUE(com::getProperty(calc, QStringLiteral("Enabled")).toBool());
        EXPECT_TRUE(com::getProperty(calc, QStringLiteral("Arrotondato")).toBool());
        boxes.clear();
        // The answer is set before the keys, since Salva brings up the question while the keys are
        // being sent.
        boxes.answer(ui::Yes);
        tasti(f.get(), "TivCalc1", k.tasti);
        // The zero deposit asks for confirmation as well, and then writes nothing.
        ASSERT_EQ(boxes.boxes().size(), 1) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(boxes.box(0).text,
                  QStringLiteral("Confermi il salvataggio della registrazione del versamento di ") +
                      QLatin1String(k.testo) + QStringLiteral("€ in data ") +
                      k.giorno.toString(QStringLiteral("dd/MM/yyyy")) + u'?');
        EXPECT_EQ(boxes.box(0).icon, ui::Question);
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Salvataggio"));
        // A completed entry, the zero one included, switches the calculator off again.
        EXPECT_FALSE(com::getProperty(calc, QStringLiteral("Enabled")).toBool());
        EXPECT_EQ(righe(ColonneTesta.arg(QStringLiteral("BA2"))), k.testa);
        EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("BA2"))), k.righe);
        EXPECT_EQ(lista(f.get(), "ListaVersamenti")->topLevelItemCount(), k.testa.size());
        if (!k.testa.isEmpty()) {
            EXPECT_EQ(lista(f.get(), "ListaVersamenti")->topLevelItem(0)->text(2), QLatin1String(k.testo));
        }
        EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QLatin1String(k.saldo));
        // The working date moves to the day of the deposit, even for the zero one that left no
        // row.
        EXPECT_EQ(app().Data(), k.giorno.toString(QStringLiteral("dd/MM/yyyy")));
        // Saving leaves no trace in the operations log; the deletions tested further down do.
        EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));
        righeAttese += int(k.righe.size());
    }
    // No answers nothing; Azzera ends the entry, and the next one starts at 0
    clic(f.get(), "CmdNuovoVersamento");
    boxes.clear();
    boxes.answer(ui::No);
    tasti(f.get(), "TivCalc1", {"7", "Salva"});
    // After No the amount stays in the calculator, ready to be corrected or saved again.
    EXPECT_TRUE(com::getProperty(c(f.get(), QStringLiteral("TivCalc1")), QStringLiteral("Enabled")).toBool());
    // Pressed while an entry is under way, the button must not start a new one: the 7 has to
    // survive.
    clic(f.get(), "CmdNuovoVersamento");
    EXPECT_EQ(com::getProperty(c(f.get(), QStringLiteral("TivCalc1")), QStringLiteral("Text")).toDouble(),
              7.0)
        << "a calculator in use keeps its value";
    tasti(f.get(), "TivCalc1", {"Azzera"});
    EXPECT_FALSE(
        com::getProperty(c(f.get(), QStringLiteral("TivCalc1")), QStringLiteral("Enabled")).toBool());
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='BA2'")),
              QStringLiteral("0"));
}

// One closing typed in the window and saved: the figures, the rows, and the cash balance after it.
struct CasoChiusura {
    // The balance before the closing, then the two figures typed. A cash of 0 means not typed, so
    // it is worked out when there are takings.
    const char *saldo, *corrispettivi, *cassa;
    const char* differenza; // as shown
    // The headers of the difference contain %1 where the closing's id goes, which is known only
    // after the save. Empty lists mean no BA4 at all.
    QStringList testa, righe, differenzaTesta, differenzaRighe;
    const char* saldoDopo; // the counted cash
};

TEST_F(Bar, ClosingsArePostedColumnByColumnAndLeaveTheCashBalanceAtTheCountedCash) {
    const QString giorno = QStringLiteral("14/03/2024");
    // Beginning of each BA3 header. The seven figures the cases append start with the deposits
    // consumed, 0 here, and end with the expected cash, balance plus takings, and the difference:
    // 1000 + 300 = 1300 and -20 in the first case.
    const QString p =
        giorno + QStringLiteral("|Chiusura cassa Bar||7|Ludora|Cassiere|0|0|0|3|") + ora() + u'|';
    // Beginning of each BA4 header. Its -1 is the closed mark, so a difference is never left open;
    // the closing's id follows in each case.
    const QString d = giorno + QStringLiteral("|Ammanchi o sopravanienze BAR||7|Ludora|Cassiere|-1|0|");
    const QString r = giorno + u'|';
    const QString fine = u'|' + QStringLiteral("7|") + ora() + QStringLiteral("|Cassiere|0");
    // A shortage is balanced on Ammanchi and a surplus on Eccedenza. Takings of 0 write no lines
    // for the closing itself, so in the fourth case the BA4 alone brings the cash from 1000 to 0.
    const CasoChiusura casi[] = {
        {"1000",
         "300",
         "1280",
         "-20",
         {p + "0|1280|300|1280|300|1300|-20"},
         {r + "Corrispettivi Bar|0|300|05.01.02" + fine, r + "Cassa Bar|300|0|05.01.01" + fine},
         {d + "%1|3|" + ora() + "|||||||-20"},
         {r + "Differenze cassa BAR|0|20|05.01.01" + fine, r + "Ammanchi BAR|20|0|05.01.04" + fine},
         "1280"},
        {"1000",
         "300",
         "1310",
         "10",
         {p + "0|1310|300|1310|300|1300|10"},
         {r + "Corrispettivi Bar|0|300|05.01.02" + fine, r + "Cassa Bar|300|0|05.01.01" + fine},
         {d + "%1|3|" + ora() + "|||||||10"},
         {r + "Differenze cassa BAR|10|0|05.01.01" + fine, r + "Eccedenza BAR|0|10|05.01.03" + fine},
         "1310"},
        {"1000",
         "300",
         "0",
         "0",
         {p + "0|1300|300|1300|300|1300|0"},
         {r + "Corrispettivi Bar|0|300|05.01.02" + fine, r + "Cassa Bar|300|0|05.01.01" + fine},
         {},
         {},
         "1300"},
        {"1000",
         "0",
         "0",
         "-1000",
         {p + "0|0|0|0|0|1000|-1000"},
         {},
         {d + "%1|3|" + ora() + "|||||||-1000"},
         {r + "Differenze cassa BAR|0|1000|05.01.01" + fine, r + "Ammanchi BAR|1000|0|05.01.04" + fine},
         "0"},
        // negative takings: the sides swapped
        {"1000",
         "-100",
         "900",
         "0",
         {p + "0|900|-100|900|-100|900|0"},
         {r + "Corrispettivi Bar|100|0|05.01.02" + fine, r + "Cassa Bar|0|100|05.01.01" + fine},
         {},
         {},
         "900"},
    };
    for (const CasoChiusura& k : casi) {
        SCOPED_TRACE(std::string(k.corrispettivi) + "/" + k.cassa);
        // The balance is made of these rows, so both tables are emptied before saldoIniziale posts
        // the new one, and a fresh window is opened to read it.
        run(QStringLiteral("delete from NoteTeste"));
        run(QStringLiteral("delete from NoteRighe"));
        saldoIniziale(QString::fromLatin1(k.saldo));
        auto f = bar();
        nuovaChiusura(f.get(), QString::fromLatin1(k.corrispettivi), QString::fromLatin1(k.cassa));
        // The difference is already on screen before the save, and the rows checked afterwards
        // have to carry the same figure.
        EXPECT_EQ(etichetta(f.get(), "LabDifferenza"), QLatin1String(k.differenza));
        boxes.clear();
        boxes.answer(ui::Yes);
        clic(f.get(), "CmdSalva");
        // Comparing the whole list also proves that no error box followed the question.
        EXPECT_EQ(boxes.texts(),
                  QStringList{QStringLiteral("Confermi il salvataggio della registrazione in data "
                                             "14/03/2024?")});
        EXPECT_EQ(righe(ColonneTesta.arg(QStringLiteral("BA3"))), k.testa);
        EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("BA3"))), k.righe);
        // A plain select is enough, as the tables were emptied and hold one closing.
        const QString id = valore(QStringLiteral("select id from NoteTeste where CodCausale='BA3'"));
        QStringList differenza;
        for (const QString& t : k.differenzaTesta)
            differenza << t.arg(id);
        EXPECT_EQ(righe(ColonneTesta.arg(QStringLiteral("BA4"))), differenza);
        EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("BA4"))), k.differenzaRighe);
        const QString contato = QString::fromLatin1(k.saldoDopo);
        // The takings and the difference together bring the account to the count: 1000 + 300 - 20
        // = 1280. Where the cash was left at 0, the derived 1300 takes the place of the count.
        EXPECT_EQ(saldo(Cassa), contato) << "the bar cash balance equals the counted cash";
        EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), contato);
        EXPECT_EQ(lista(f.get(), "ListaCassa")->topLevelItemCount(), 1);
        EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));
        EXPECT_EQ(app().Data(), QStringLiteral("14/03/2024")) << "a closing leaves the competence date";
    }
}

TEST_F(Bar, AClosingConsumesTheOpenDepositsUpToItsDateAndItsDeletionOpensThemAgain) {
    saldoIniziale(QStringLiteral("1000"));
    // The three deposits all lower the balance at once, 220 in total, but a closing dated today
    // counts just the first two as open, 100 + 50 = 150.
    const qint64 ieri = versamento(Oggi.addDays(-1), QStringLiteral("100"));
    const qint64 oggi = versamento(Oggi, QStringLiteral("50"));
    const qint64 domani = versamento(Oggi.addDays(1), QStringLiteral("70"));
    // an older closing, which the deletion leaves alone
    testa(QStringLiteral("BA3"), QDateTime(Oggi.addDays(-5), QTime(0, 0)));
    auto f = bar();
    nuovaChiusura(f.get(), QStringLiteral("300"), QStringLiteral("1100"));
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("150"));
    // saldo 1000 - 220 = 780; 1100 - (300 + 780) = 20
    EXPECT_EQ(etichetta(f.get(), "LabDifferenza"), QStringLiteral("20"));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    // An older BA3 exists as well, so the new closing is picked by its highest id.
    const QString id = valore(QStringLiteral("select max(id) from NoteTeste where CodCausale='BA3'"));
    // Consumed deposits are marked closed and carry the id of the closing in idOnda, which is how
    // a deletion can find them again. Tomorrow's deposit lies after the closing date and stays
    // open.
    EXPECT_EQ(
        righe(QStringLiteral("select id, Chiuso, idOnda from NoteTeste where CodCausale='BA2' order by id")),
        (QStringList{QStringLiteral("%1|1|%2").arg(ieri).arg(id), QStringLiteral("%1|1|%2").arg(oggi).arg(id),
                     QStringLiteral("%1|0|0").arg(domani)}));
    EXPECT_EQ(valore(QStringLiteral("select Pos from NoteTeste where id=") + id), QStringLiteral("150"));
    EXPECT_EQ(saldo(Cassa), QStringLiteral("1100"));
    // Stops the test here if a row is missing, because the second item is used right below.
    ASSERT_EQ(lista(f.get(), "ListaCassa")->topLevelItemCount(), 2);

    // No writes nothing
    lista(f.get(), "ListaCassa")->setCurrentItem(lista(f.get(), "ListaCassa")->topLevelItem(1));
    boxes.clear();
    boxes.answer(ui::No);
    clic(f.get(), "CmdEliminaChiusura");
    ASSERT_EQ(boxes.boxes().size(), 1);
    // The question names the closing of 14/03 with its takings of 300, although the other row is
    // selected: deletion works on the newest.
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Confermi la cancellazione della registrazione selezionata?\r\r"
                             "Registrazione del 14/03/2024   importo di 300€"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Cancellazione"));
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    // No is the default, so confirming without reading does not delete.
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    // Opening balance, three deposits, the older closing, the new closing and its difference: 7
    // headers, none removed.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("7"));

    // with the second row selected the newest goes
    lista(f.get(), "ListaCassa")->setCurrentItem(lista(f.get(), "ListaCassa")->topLevelItem(1));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaChiusura");
    EXPECT_EQ(boxes.boxes().size(), 1) << boxes.texts().join(u'|').toStdString();
    // The difference goes together with its closing, which leaves the older BA3 as the one row of
    // both kinds.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('BA3','BA4')")),
              QStringLiteral("1"));
    EXPECT_EQ(righeOrfane(), QStringLiteral("0"));
    // Both consumed deposits are open again with their link cleared, ready for the next closing.
    EXPECT_EQ(
        righe(QStringLiteral("select Chiuso, idOnda from NoteTeste where CodCausale='BA2' order by id")),
        (QStringList{"0|0", "0|0", "0|0"}));
    // The log records the takings of the deleted closing, 300, and not its cash or its difference.
    EXPECT_EQ(
        righe(QStringLiteral("select Operazione, importo1, Descrizione, IdOperatore, iddata from "
                             "LogOperazioni")),
        QStringList{QStringLiteral("Cancellazione|300|eliminato registrazione cassa di 300€|Cassiere|") +
                    ora()});
    EXPECT_EQ(lista(f.get(), "ListaCassa")->topLevelItemCount(), 1);
    // Back to 1000 - 220: the takings of 300 and the difference of 20 have left the balance with
    // their lines.
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("780"));

    // a closing without a difference takes nothing more with it
    run(QStringLiteral("delete from LogOperazioni"));
    f.reset();
    auto g = bar();
    // With no cash typed it is worked out as 780 + 300 = 1080, so the difference is 0 and no BA4
    // is written.
    nuovaChiusura(g.get(), QStringLiteral("300"), QStringLiteral("0"));
    EXPECT_EQ(etichetta(g.get(), "LabDifferenza"), QStringLiteral("0"));
    boxes.answer(ui::Yes);
    clic(g.get(), "CmdSalva");
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='BA4'")),
              QStringLiteral("0"));
    const QString prima = valore(QStringLiteral("select count(*) from NoteTeste"));
    boxes.answer(ui::Yes);
    clic(g.get(), "CmdEliminaChiusura");
    // Exactly one header fewer: the closing alone, without touching the older one or the deposits.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QString::number(prima.toInt() - 1));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("1"));
}

// The closing decides by the total whether there is something to consume. Deposits of 50 and -50
// total 0, so they are not linked to it and a later closing will meet them again.
TEST_F(Bar, OpenDepositsSummingToZeroStayOpen) {
    saldoIniziale(QStringLiteral("1000"));
    versamento(Oggi, QStringLiteral("50"));
    versamento(Oggi, QStringLiteral("-50"));
    auto f = bar();
    // The two deposits cancel out and leave the balance at 1000, so 1300 counted against 300 of
    // takings gives no difference.
    nuovaChiusura(f.get(), QStringLiteral("300"), QStringLiteral("1300"));
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("0"));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='BA3'")),
              QStringLiteral("1"));
    EXPECT_EQ(righe(QStringLiteral("select Chiuso, idOnda from NoteTeste where CodCausale='BA2'")),
              (QStringList{"0|0", "0|0"}));
}

TEST_F(Bar, DeletionsActOnTheNewestAskAndRefuseSynchronisedRowsAndNameAnEmptyList) {
    // Opened before any deposit exists, to try the deletion on an empty list first: it gives a
    // notice and no question.
    auto f = bar();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaVersamento");
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Selezionare una registrazione nell'elenco versamenti."));
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!"));
    boxes.clear();

    saldoIniziale(QStringLiteral("1000"));
    const qint64 vecchio = versamento(Oggi.addDays(-2), QStringLiteral("10"));
    const qint64 nuovo = versamento(Oggi.addDays(-1), QStringLiteral("20"));
    // a closing has consumed both; deleting a deposit leaves the closing's figure
    const qint64 chiusura = testa(QStringLiteral("BA3"), QDateTime(Oggi.addDays(-1), QTime(0, 0)),
                                  QStringLiteral(", Pos"), QStringLiteral(", 30"));
    // Set by hand to the state a real closing would leave, with both deposits closed and linked to
    // it.
    run(QStringLiteral("update NoteTeste set Chiuso=1, idOnda=%1 where CodCausale='BA2'").arg(chiusura));
    f->CaricaVersamenti();
    // The second row is selected, yet the deposit of 20 from 13/03, the newest, is the one named
    // and deleted.
    lista(f.get(), "ListaVersamenti")->setCurrentItem(lista(f.get(), "ListaVersamenti")->topLevelItem(1));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaVersamento");
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi la cancellazione della registrazione selezionata?"
                                         "\r\rRegistrazione del 13/03/2024   importo di 20€")});
    // A deposit already consumed can still be deleted; being closed does not protect it, being
    // synchronised does.
    EXPECT_EQ(righe(QStringLiteral("select id from NoteTeste where CodCausale='BA2'")),
              QStringList{QString::number(vecchio)});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe where IdTesta=%1").arg(nuovo)),
              QStringLiteral("0"));
    // The closing keeps the 30 it was posted with, although just 10 of deposits remain behind it.
    EXPECT_EQ(valore(QStringLiteral("select Pos from NoteTeste where id=%1").arg(chiusura)),
              QStringLiteral("30"));
    EXPECT_EQ(righe(QStringLiteral("select Operazione, importo1, Descrizione from LogOperazioni")),
              QStringList{QStringLiteral("Cancellazione|20|eliminato versamento di 20€")});
    // The deleted 20 returns to the cash: 1000 - 10 = 990.
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("990"));
    ASSERT_EQ(lista(f.get(), "ListaVersamenti")->topLevelItemCount(), 1);

    // synchronised: asked, then refused
    run(QStringLiteral("update NoteTeste set sincronizzato=-1 where id=%1").arg(vecchio));
    f->CaricaVersamenti();
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaVersamento");
    // The confirmation comes first and the refusal after it, so the refusal is the second box.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.box(1).text, QStringLiteral("Non si può eliminare una registrazione già sincronizzata"));
    EXPECT_EQ(boxes.box(1).icon, ui::Exclamation);
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Info"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where id=%1").arg(vecchio)),
              QStringLiteral("1"));
    // Still the one entry of the earlier deletion: a refused one is not logged.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("1"));
}

TEST_F(Bar, ADeletionWhoseRowChangedOnAnotherWorkstationWritesNothing) {
    saldoIniziale(QStringLiteral("1000"));
    versamento(Oggi.addDays(-2), QStringLiteral("10"));
    const qint64 nuovo = versamento(Oggi.addDays(-1), QStringLiteral("20"));
    const QString cambiato = QStringLiteral(
        "L'elenco non è più aggiornato: nulla è stato eliminato. L'elenco è stato ricaricato.");
    // An empty `altrove` means that the change cannot be written as one fixed statement and the
    // loop makes it itself, depending on the name.
    struct Caso {
        const char* nome;
        QString altrove;
        QString messaggio;
        int righeDopo;
    };
    // The cases share their rows, so the order counts: 2 deposits at first, 3 once a newer one is
    // saved, 2 again when that one is deleted. A synchronised row has its own message, the other
    // two changes share one.
    const Caso casi[] = {
        {"marked synchronised",
         QStringLiteral("update NoteTeste set sincronizzato=-1 where id=%1").arg(nuovo),
         QStringLiteral("Non si può eliminare una registrazione già sincronizzata"), 2},
        {"a newer one saved", QString(), cambiato, 3},
        {"deleted", QString(), cambiato, 2},
    };
    auto f = bar();
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // Loads the list before the change made elsewhere, so that the window holds stale rows
        // when Elimina is pressed.
        f->CaricaVersamenti();
        if (QByteArray(k.nome) == "a newer one saved") {
            versamento(Oggi, QStringLiteral("5"));
        } else if (k.altrove.isEmpty()) {
            // The newest is looked up now, because it is the deposit the previous case added and
            // not `nuovo`.
            const QString ultimo =
                valore(QStringLiteral("select max(id) from NoteTeste where CodCausale='BA2'"));
            run(QStringLiteral("delete from NoteRighe where IdTesta=") + ultimo);
            run(QStringLiteral("delete from NoteTeste where id=") + ultimo);
        } else {
            run(k.altrove);
        }
        // Counted after the outside change, so that a later difference could come from the window
        // alone.
        const QString prima = valore(QStringLiteral("select count(*) from NoteTeste"));
        boxes.clear();
        boxes.answer(ui::Yes);
        clic(f.get(), "CmdEliminaVersamento");
        ASSERT_EQ(boxes.boxes().size(), 2);
        EXPECT_EQ(boxes.box(1).text, k.messaggio);
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), prima);
        EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));
        // The list has to show the state after the outside change, which proves that it was loaded
        // again.
        EXPECT_EQ(lista(f.get(), "ListaVersamenti")->topLevelItemCount(), k.righeDopo);
        // Clears the mark of the first case, otherwise the following ones would be refused for
        // being synchronised.
        run(QStringLiteral("update NoteTeste set sincronizzato=0"));
    }
}

TEST_F(Bar, ADepositSavedElsewhereAfterNuovaRegistrazioneIsShownAndCountedBeforeItIsClosed) {
    saldoIniziale(QStringLiteral("1000"));
    versamento(Oggi, QStringLiteral("100"));
    auto f = bar();
    // The balance is 1000 - 100 = 900, so 1200 counted with takings of 300 leaves no difference.
    nuovaChiusura(f.get(), QStringLiteral("300"), QStringLiteral("1200"));
    EXPECT_EQ(etichetta(f.get(), "LabDifferenza"), QStringLiteral("0"));
    // another workstation
    versamento(Oggi, QStringLiteral("40"));
    salvaSuTotaliCambiati(f.get());
    // The totals no longer match those shown, so neither the closing nor its difference has been
    // written.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('BA3','BA4')")),
              QStringLiteral("0"));
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("140"));
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("860"));
    // The window now works on the new totals: the balance fell to 860, and 1200 - (300 + 860) =
    // 40.
    EXPECT_EQ(etichetta(f.get(), "LabDifferenza"), QStringLiteral("40"));
    // The entry stays open with the operator's own figures, so the cash can be counted again
    // without typing everything anew.
    for (const char* n : {"txtDataCAssa", "txtCassa", "txtPagati", "CmdSalva", "CmdAnnulla", "txtNotaCassa"})
        EXPECT_TRUE(c(f.get(), QString::fromLatin1(n))->isEnabled()) << n;
    EXPECT_EQ(box(f.get(), "txtCassa")->text(), QStringLiteral("1200,00"));

    // 860 + 300 = 1160, which takes the difference back to 0; this time the totals are unchanged
    // and the save goes through after one question.
    digita(f.get(), "txtCassa", QStringLiteral("1160"));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(valore(QStringLiteral("select Pos from NoteTeste where CodCausale='BA3'")),
              QStringLiteral("140"));
    // The deposit from the other workstation is consumed too, since it was shown and counted
    // before the save.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='BA2' and Chiuso=0")),
              QStringLiteral("0"));
    EXPECT_EQ(saldo(Cassa), QStringLiteral("1160"));
}

TEST_F(Bar, AClosingDatePickedByTheOperatorRecomputesTheOpenTotalOnce) {
    versamento(Oggi.addDays(-3), QStringLiteral("10"));
    versamento(Oggi.addDays(-1), QStringLiteral("20"));
    auto f = bar();
    clic(f.get(), "CmdNuovoConteggio");
    // A new closing starts on the competence date, which takes in both deposits: 10 + 20.
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("30"));
    // Two days ago excludes yesterday's 20 and leaves the 10 of three days ago.
    c<QDateEdit>(f.get(), QStringLiteral("txtDataCAssa"))->setDate(Oggi.addDays(-2));
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("10"));
    // Annulla puts the competence date back without recomputing
    clic(f.get(), "CmdAnnulla");
    // For the restored date the total would be 30 again; the 10 shows that putting the date back
    // did not set off a new calculation.
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("10"));
    EXPECT_EQ(c<QDateEdit>(f.get(), QStringLiteral("txtDataCAssa"))->date(), Oggi);
}

#ifndef TIV_LIBRO_SU_MARIADB
// The triggers are written in SQLite's dialect, which is why the test is left out when the book
// runs on MariaDB.
TEST_F(Bar, AFailingLineOrAnImbalanceRollsTheWholeRegistrationBack) {
    saldoIniziale(QStringLiteral("1000"));
    versamento(Oggi, QStringLiteral("100"));
    struct Caso {
        const char* nome;
        QString trigger;
        QString messaggio;
    };
    // Both triggers act on the second line, of the deposit or of the closing, so a header and a
    // first line are already there to be undone. The second case lets the line in but adds 2 to
    // Dare and 1 to Avere: the sides differ by 1, which just the check of the balance can notice.
    const Caso casi[] = {
        {"the second line refused",
         QStringLiteral(
             "create trigger rifiuta before insert on NoteRighe when new.Descrizione in "
             "('Variazione cassa BAR', 'Cassa Bar') begin select raise(abort, 'riga rifiutata'); end"),
         QStringLiteral("riga rifiutata")},
        {"an imbalance",
         QStringLiteral("create trigger rifiuta after insert on NoteRighe when new.Descrizione in "
                        "('Variazione cassa BAR', 'Cassa Bar') begin update NoteRighe set Avere = Avere + 1, "
                        "Dare = Dare + 2 where id = new.id; end"),
         librocassa::TestoNonBilanciata},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // Uses the application's own connection, the one the window's postings are expected to
        // meet the trigger on.
        QSqlQuery q(app().prConn()->database());
        ASSERT_TRUE(q.exec(k.trigger)) << q.lastError().text().toStdString();
        // Taken after the setup, so that after two failed postings the same counts prove that
        // nothing was left behind.
        const QString teste = valore(QStringLiteral("select count(*) from NoteTeste"));
        const QString righeDb = valore(QStringLiteral("select count(*) from NoteRighe"));
        auto f = bar();
        // a deposit
        f->MostraPannello(QStringLiteral("Versamenti"));
        clic(f.get(), "CmdNuovoVersamento");
        boxes.clear();
        boxes.answer(ui::Yes);
        tasti(f.get(), "TivCalc1", {"8", "Salva"});
        ASSERT_EQ(boxes.boxes().size(), 2);
        EXPECT_TRUE(boxes.box(1).text.contains(k.messaggio)) << boxes.box(1).text.toStdString();
        EXPECT_EQ(boxes.box(1).title, QStringLiteral("TivProvaLibro"));
        // The calculator stays on with its 8, so the operator can try again without retyping.
        EXPECT_TRUE(
            com::getProperty(c(f.get(), QStringLiteral("TivCalc1")), QStringLiteral("Enabled")).toBool());
        EXPECT_EQ(com::getProperty(c(f.get(), QStringLiteral("TivCalc1")), QStringLiteral("Text")).toDouble(),
                  8.0);
        EXPECT_EQ(lista(f.get(), "ListaVersamenti")->topLevelItemCount(), 1);
        // The working date follows a deposit that was saved; a failed one leaves it where it was.
        EXPECT_EQ(app().Data(), QStringLiteral("14/03/2024"));
        // a closing
        f->MostraPannello(QStringLiteral("Cassa"));
        // The balance is 1000 - 100 = 900, so 1150 is 50 short and a difference would be due as
        // well; the failure of the closing's own lines stops everything before that matters.
        nuovaChiusura(f.get(), QStringLiteral("300"), QStringLiteral("1150"));
        boxes.clear();
        boxes.answer(ui::Yes);
        clic(f.get(), "CmdSalva");
        ASSERT_EQ(boxes.boxes().size(), 2);
        EXPECT_TRUE(boxes.box(1).text.contains(k.messaggio)) << boxes.box(1).text.toStdString();
        for (const char* n : {"txtCassa", "txtPagati", "CmdSalva", "CmdAnnulla", "txtNotaCassa"})
            EXPECT_TRUE(c(f.get(), QString::fromLatin1(n))->isEnabled()) << n;
        EXPECT_EQ(box(f.get(), "txtCassa")->text(), QStringLiteral("1150,00"));
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), teste);
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), righeDb);
        // The deposit of 100 is still open: its consumption must not survive a closing that
        // failed.
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where Chiuso<>0")),
                  QStringLiteral("0"));
        // The next case creates a trigger with the same name, so this one has to be gone by then.
        ASSERT_TRUE(q.exec(QStringLiteral("drop trigger rifiuta")));
    }
}
#endif

TEST_F(Bar, ARoleWithoutAnAccountRefusesThePostingAndWritesNothing) {
    const QString testo = QStringLiteral("Attenzione i conti bar non sono settati correttamente richiedere "
                                         "assistenza per proseguire segnalando il "
                                         "problema.\rConto mancante: ");
    // A deposit of 9, then a closing of 300 against 200 counted (a shortage): the role set to Null, the
    // refusal of each posting (empty: it was saved), and the headers left.
    struct Caso {
        const char* nullo;
        const char *versamento, *chiusura;
        const char *versamenti, *chiusure;
    };
    // The cash account serves both postings, the bank just the deposit, the takings account just
    // the closing. The count is short, 200 - (300 - 9) = -91, or -100 where the deposit was
    // refused, so Ammanchi is needed and a missing Eccedenza goes unnoticed. A saved closing
    // leaves 2 headers, BA3 and BA4.
    const Caso casi[] = {
        {"CassaBar", "Cassabar", "Cassabar", "0", "0"},
        {"Banca", "banca", "", "0", "2"},
        {"CorrispettiviBar", "", "CorrispettiviBar", "1", "0"},
        {"Ammanchi", "", "ammanchi", "1", "0"},
        {"Eccedenza", "", "", "1", "2"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nullo);
        // The association is removed and written again with one role at Null, so that each case
        // lacks that role and no other.
        run(QStringLiteral("delete from TabAssociazioneConti"));
        conti({QString::fromLatin1(k.nullo)});
        auto f = bar();
        f->MostraPannello(QStringLiteral("Versamenti"));
        clic(f.get(), "CmdNuovoVersamento");
        boxes.clear();
        boxes.answer(ui::Yes);
        tasti(f.get(), "TivCalc1", {"9", "Salva"});
        // Copied now, because the boxes are cleared before the closing.
        const QStringList dopoVersamento = boxes.texts();
        // An empty text stands for a posting that was saved, with the question as its single box;
        // a refusal adds the second.
        ASSERT_EQ(dopoVersamento.size(), *k.versamento ? 2 : 1);
        if (*k.versamento) {
            EXPECT_EQ(dopoVersamento.at(1), testo + QLatin1String(k.versamento));
            EXPECT_EQ(boxes.box(1).icon, ui::Critical);
            EXPECT_EQ(boxes.box(1).title, QStringLiteral("TivProvaLibro"));
        }
        boxes.clear();
        nuovaChiusura(f.get(), QStringLiteral("300"), QStringLiteral("200"));
        boxes.answer(ui::Yes);
        clic(f.get(), "CmdSalva");
        ASSERT_EQ(boxes.texts().size(), *k.chiusura ? 2 : 1);
        if (*k.chiusura) {
            EXPECT_EQ(boxes.box(1).text, testo + QLatin1String(k.chiusura));
            EXPECT_TRUE(box(f.get(), "txtCassa")->isEnabled()) << "the entry stays open";
        }
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='BA2'")),
                  QLatin1String(k.versamenti));
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('BA3','BA4')")),
                  QLatin1String(k.chiusure));
        // Removes the deposit and closing of this case, so that the next one starts from a balance
        // of 0 again.
        run(QStringLiteral("delete from NoteRighe"));
        run(QStringLiteral("delete from NoteTeste"));
    }
}

TEST_F(Bar, AHugeAmountIsRefusedOnTheCalculatorAndInTheCashBox) {
    auto f = bar();
    f->MostraPannello(QStringLiteral("Versamenti"));
    clic(f.get(), "CmdNuovoVersamento");
    boxes.answer(ui::Yes);
    // Sixteen digits are too many for an amount here. Just the last message is compared, so the
    // test does not settle whether a question came before the refusal.
    tasti(f.get(), "TivCalc1",
          {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "3", "4", "5", "6", "Salva"});
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Importo non valido."))
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("0"));
    // The entry is still active after the refusal, so the amount can be corrected.
    EXPECT_TRUE(com::getProperty(c(f.get(), QStringLiteral("TivCalc1")), QStringLiteral("Enabled")).toBool());
    // Saves a picture of the panel in the build folder for looking at; no check depends on it.
    c(f.get(), QStringLiteral("FrmVersamenti"))
        ->grab()
        .save(QStringLiteral(TIV_BUILD_DIR "/bar_versamenti.png"));

    f->MostraPannello(QStringLiteral("Cassa"));
    boxes.clear();
    nuovaChiusura(f.get(), QStringLiteral("300"), QStringLiteral("12345678901234567"));
    // The refusal comes while the figures are typed, without pressing CmdSalva. No deposit was
    // saved, so the balance is 0 and the cash derived below is 0 + 300.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Importo non valido: 12345678901234567")});
    // the refused box reads 0, from which the entry derives the cash again
    EXPECT_EQ(box(f.get(), "txtCassa")->text(), QStringLiteral("300"));
    c(f.get(), QStringLiteral("FrmCassa"))->grab().save(QStringLiteral(TIV_BUILD_DIR "/bar_chiusura.png"));
}

} // namespace
} // namespace tiv::bartabacchi::test
