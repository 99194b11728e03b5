// The bar's book from the shell's launcher ("BAR") of a temporary installation: a deposit keyed on the
// calculator and a closing typed in the window, read back column by column; and two workstations posting
// deposits at the same moment into one company.

#include "extensions/bartobacco/tests/barfixture.h"
#include "platform/com/objects.h"
#include "platform/ui/toolbar.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

namespace tiv::bartabacchi::test {
namespace {

class BarLancio : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        // The static makes registration run once per process, while its result is asserted before
        // each test, so a failed registration stops them all and not just the first.
        static const int registrata =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivBarTabacchi.so"), false);
        ASSERT_EQ(registrata, com::registration::Done);
    }
    // Toolbar positions start at 1. A key that matches no button clicks nothing, so callers check
    // afterwards that the expected panel is visible.
    void pulsante(QWidget* f, const char* chiave) {
        auto* barra = c<ui::ToolBar>(f, QStringLiteral("Toolbar1"));
        for (int i = 1; i <= barra->count(); ++i)
            if (barra->key(i) == QLatin1String(chiave))
                barra->buttonWidget(i)->click();
    }
};

// The cash goes from 1000 to 500 with the deposit. Takings of 300 make 800 expected, the count
// says 780, and the missing 20 gets a registration of its own.
TEST_F(BarLancio, ADepositAndAClosingFromTheLauncherArePostedColumnByColumn) {
    saldoIniziale(QStringLiteral("1000"));
    QWidget* f = lancia();
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    pulsante(f, "Versamenti");
    ASSERT_TRUE(c(f, QStringLiteral("FrmVersamenti"))->isVisible());
    // The day before the working day is chosen, so the registration date can be told apart from
    // the 14/03/2024 entry timestamp in iddata.
    c<QDateEdit>(f, QStringLiteral("txtData"))->setDate(QDate(2024, 3, 13));
    clic(f, "CmdNuovoVersamento");
    boxes.answer(ui::Yes);
    // The amount is keyed digit by digit, and the calculator's own Salva key posts the deposit, so
    // the Yes must already be queued.
    tasti(f, "TivCalc1", {"5", "0", "0", "Salva"});
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi il salvataggio della registrazione del versamento "
                                         "di 500€ in data 13/03/2024?")});
    // The 500 sits in Pos; the six empty fields after it are the closing figures, which a deposit
    // leaves unset. Chiuso and idOnda are 0 because no closing has taken it in yet.
    EXPECT_EQ(
        righe(ColonneTesta.arg(QStringLiteral("BA2"))),
        QStringList{"13/03/2024|Giroconto Versamento BAR|Versamento Cassa BAR|7|Ludora|Cassiere|0|0|0|3|" +
                    ora() + "|500||||||"});
    // Money moves from cash to bank: 500 debited on 01.01.20 and 500 credited on 05.01.01, so the
    // two lines balance.
    EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("BA2"))),
              (QStringList{"13/03/2024|Versamento cassa BAR|500|0|01.01.20|7|" + ora() + "|Cassiere|0",
                           "13/03/2024|Variazione cassa BAR|0|500|05.01.01|7|" + ora() + "|Cassiere|0"}));
    // The id is assigned on saving, so it is read back here and then expected in the sixth column
    // of the list.
    const QString deposito = valore(QStringLiteral("select id from NoteTeste where CodCausale='BA2'"));
    QTreeWidgetItem* prima = lista(f, "ListaVersamenti")->topLevelItem(0);
    ASSERT_NE(prima, nullptr);
    QStringList testi;
    for (int i = 0; i < prima->columnCount(); ++i)
        testi << prima->text(i);
    EXPECT_EQ(testi,
              (QStringList{"13/03/2024 ", "Versamento Cassa BAR", "500", "Cassiere", "", deposito, "00001"}));
    EXPECT_EQ(etichetta(f, "LabSaldoCassa"), QStringLiteral("500"));
    // The application date follows the deposit's date, and the closing below opens on that same
    // day.
    EXPECT_EQ(app().Data(), QStringLiteral("13/03/2024"));

    pulsante(f, "Cassa");
    ASSERT_TRUE(c(f, QStringLiteral("FrmCassa"))->isVisible());
    // The box texts accumulate, so the deposit's question must be cleared before the closing's is
    // compared.
    boxes.clear();
    nuovaChiusura(f, QStringLiteral("300"), QStringLiteral("780"));
    EXPECT_EQ(c<QDateEdit>(f, QStringLiteral("txtDataCAssa"))->date(), QDate(2024, 3, 13));
    EXPECT_EQ(etichetta(f, "LabVersamenti"), QStringLiteral("500"));
    // The difference is counted minus expected: 780 - (1000 - 500 + 300) = -20, negative for a
    // shortage.
    EXPECT_EQ(etichetta(f, "LabDifferenza"), QStringLiteral("-20"));
    boxes.answer(ui::Yes);
    clic(f, "CmdSalva");
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi il salvataggio della registrazione in data 13/03/2024?")});
    // From Pos onwards the figures are 500 deposited, 780 counted, 300 takings, 780 and 300 again,
    // 800 expected and -20 difference.
    EXPECT_EQ(righe(ColonneTesta.arg(QStringLiteral("BA3"))),
              QStringList{"13/03/2024|Chiusura cassa Bar||7|Ludora|Cassiere|0|0|0|3|" + ora() +
                          "|500|780|300|780|300|800|-20"});
    EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("BA3"))),
              (QStringList{"13/03/2024|Corrispettivi Bar|0|300|05.01.02|7|" + ora() + "|Cassiere|0",
                           "13/03/2024|Cassa Bar|300|0|05.01.01|7|" + ora() + "|Cassiere|0"}));
    const QString chiusura = valore(QStringLiteral("select id from NoteTeste where CodCausale='BA3'"));
    // Saving the closing also marks the deposit as closed and writes the closing's id in its
    // idOnda, which ties the two together.
    EXPECT_EQ(righe(QStringLiteral("select Chiuso, idOnda from NoteTeste where CodCausale='BA2'")),
              QStringList{QStringLiteral("1|") + chiusura});
    // The shortage has its own header, with Chiuso at -1 and idOnda pointing to the closing; of
    // the amounts only the -20 is filled.
    EXPECT_EQ(righe(ColonneTesta.arg(QStringLiteral("BA4"))),
              QStringList{"13/03/2024|Ammanchi o sopravanienze BAR||7|Ludora|Cassiere|-1|0|" + chiusura +
                          "|3|" + ora() + "|||||||-20"});
    // A shortage credits the cash and debits 05.01.04, which brings the book balance down to the
    // counted amount.
    EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("BA4"))),
              (QStringList{"13/03/2024|Differenze cassa BAR|0|20|05.01.01|7|" + ora() + "|Cassiere|0",
                           "13/03/2024|Ammanchi BAR|20|0|05.01.04|7|" + ora() + "|Cassiere|0"}));
    // The ledger agrees with the count: 500 + 300 - 20 = 780.
    EXPECT_EQ(saldo(Cassa), QStringLiteral("780"));
    EXPECT_EQ(etichetta(f, "LabSaldoCassa"), QStringLiteral("780"));
    EXPECT_EQ(lista(f, "ListaCassa")->topLevelItem(0)->text(5), QStringLiteral("-20"));
    f->close();
}

// Cash starts at 1000 and goods at 5000. A purchase of 250 raises the goods to 5250, a deposit of
// 120,5 lowers the cash to 879,5, and the closing then derives the sales from the counted cash.
TEST_F(BarLancio, APurchaseADepositAndATobaccoClosingFromTheLauncherArePostedColumnByColumn) {
    saldiTabacchi(QStringLiteral("1000"), QStringLiteral("5000"));
    QWidget* f = lancia("TABACCHI", "FrmTabacchi");
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    const QString o = ora();

    pulsante(f, "Acquisti");
    ASSERT_TRUE(c(f, QStringLiteral("FrmAcquisti"))->isVisible());
    c<QDateEdit>(f, QStringLiteral("txtDataAcquisto"))->setDate(QDate(2024, 3, 13));
    clic(f, "CmdNuovoAcquisto");
    boxes.answer(ui::Yes);
    tasti(f, "TivCalc3", {"2", "5", "0", "Salva"});
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi il salvataggio della registrazione di acquisto per "
                                         "un importo di 250€ in data 13/03/2024?")});
    // Unlike a deposit, a purchase leaves Pos empty and carries its 250 in totintrodotto.
    EXPECT_EQ(
        righe(ColonneTesta.arg(QStringLiteral("TB1"))),
        QStringList{"13/03/2024|Acquisto Generi Monopolio|Acquisti generi di monopolio|7|Ludora|Cassiere|0|0|"
                    "0|3|" +
                    o + "||250|||||"});
    // The purchase is paid from the bank, 01.01.20, and not from the tobacco cash, so only the
    // goods balance changes in the window: 5000 + 250 = 5250.
    EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("TB1"))),
              (QStringList{"13/03/2024|Acquisto Generi Monopolio|250|0|06.01.02|7|" + o + "|Cassiere|0",
                           "13/03/2024|Acquisto Generi Monopolio|0|250|01.01.20|7|" + o + "|Cassiere|0"}));
    EXPECT_EQ(etichetta(f, "LabSaldoTagliandi"), QStringLiteral("5250"));
    EXPECT_EQ(lista(f, "ListaAcquisti")->topLevelItem(0)->text(2), QStringLiteral("250"));
    EXPECT_EQ(app().Data(), QStringLiteral("13/03/2024"));

    pulsante(f, "Versamenti");
    ASSERT_TRUE(c(f, QStringLiteral("FrmVersamenti"))->isVisible());
    // The deposit is dated a day after the purchase, so the closing has to gather operations of
    // two different days.
    c<QDateEdit>(f, QStringLiteral("txtData"))->setDate(QDate(2024, 3, 14));
    clic(f, "CmdNuovoVersamento");
    // Without this the purchase's question would still be in the list compared below.
    boxes.clear();
    boxes.answer(ui::Yes);
    // The comma is a key like the others; this checks that decimals survive from the calculator to
    // the journal lines.
    tasti(f, "TivCalc1", {"1", "2", "0", ",", "5", "Salva"});
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi il salvataggio della registrazione del versamento "
                                         "di 120,5€ in data 14/03/2024?")});
    EXPECT_EQ(
        righe(ColonneTesta.arg(QStringLiteral("TB2"))),
        QStringList{"14/03/2024|Giroconto Versamento|Versamento Cassa Tabacchi|7|Ludora|Cassiere|0|0|0|3|" +
                    o + "|120,5||||||"});
    EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("TB2"))),
              (QStringList{"14/03/2024|Versamento cassa tabacchi|120,5|0|01.01.20|7|" + o + "|Cassiere|0",
                           "14/03/2024|Variazione cassa tabacchi|0|120,5|06.01.01|7|" + o + "|Cassiere|0"}));
    // 1000 - 120,5 = 879,5.
    EXPECT_EQ(etichetta(f, "LabSaldoCassa"), QStringLiteral("879,5"));
    EXPECT_EQ(app().Data(), QStringLiteral("14/03/2024"));

    pulsante(f, "Cassa");
    ASSERT_TRUE(c(f, QStringLiteral("FrmCassa"))->isVisible());
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    boxes.clear();
    clic(f, "CmdNuovoConteggio");
    EXPECT_EQ(c<QDateEdit>(f, QStringLiteral("txtDataCAssa"))->date(), QDate(2024, 3, 14));
    // The new count already shows the purchase and the deposit that are still open, before
    // anything is typed.
    EXPECT_EQ(etichetta(f, "LabAcquisti"), QStringLiteral("250"));
    EXPECT_EQ(etichetta(f, "LabVersamenti"), QStringLiteral("120,5"));
    // Typing the counted cash makes the window propose the other two fields: sales of 1179,5 -
    // 879,5 = 300 and goods left of 5250 - 300 = 4950.
    digita(f, "txtCassa", QStringLiteral("1179,5"));
    EXPECT_EQ(box(f, "txtPagati")->text(), QStringLiteral("300"));
    EXPECT_EQ(box(f, "txtPresenti")->text(), QStringLiteral("4950"));
    // The proposed 4950 is replaced by a count of 4940, so 10 of goods are missing while the cash
    // agrees.
    digita(f, "txtPresenti", QStringLiteral("4940"));
    EXPECT_EQ(etichetta(f, "LabDifferenza"), QStringLiteral("-10"));
    boxes.answer(ui::Yes);
    clic(f, "CmdSalva");
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi il salvataggio della registrazione in data 14/03/2024?")});
    // The shared ColonneTesta lacks Variazioni, Hopper, Teorico and TotDaDividere, which a tobacco
    // closing fills, so this test reads a wider list of its own.
    const QString testa = QStringLiteral(
        "select DataRegistrazione, Descrizione, Annotazioni, CodLocale, CodCausale, CodiceAzienda, "
        "IdOperatore, "
        "Variazioni, TotIntrodotto, Hopper, TotUscite, Pos, Riscosso, VariazioneHopper, DaRiscuotereTeorica, "
        "AmmancoNoleggiatore, Teorico, TotDaDividere, Import, iddata, TipoRegistrazione, Chiuso, idOnda from "
        "NoteTeste where CodCausale='%1'");
    // Riscosso is what was counted, 1179,5 + 4940 = 6119,5, and DaRiscuotereTeorica what was
    // expected, 879,5 + 5250 = 6129,5; their difference is the -10. The 1000 and 5000 are the
    // balances before the purchase and the deposit.
    EXPECT_EQ(
        righe(testa.arg(QStringLiteral("TB3"))),
        QStringList{
            "14/03/2024|Chiusura cassa tabacchi|Verifica Tabacchi|7|TB3|Ludora|Cassiere|250|1179,5|4940|"
            "300|120,5|6119,5|300|6129,5|-10|1000|5000|0|" +
            o + "|3|0|0"});
    // The sale moves 300 from goods to cash: 06.01.02 is credited and 06.01.01 debited.
    EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("TB3"))),
              (QStringList{"14/03/2024|Vendita Tabacchi|0|300|06.01.02|7|" + o + "|Cassiere|0",
                           "14/03/2024|Cassa Tabacchi|300|0|06.01.01|7|" + o + "|Cassiere|0"}));
    const QString chiusura = valore(QStringLiteral("select id from NoteTeste where CodCausale='TB3'"));
    EXPECT_EQ(righe(testa.arg(QStringLiteral("TB4"))),
              QStringList{"14/03/2024|Ammanchi o sopravanienze Cassa Tabacchi|Verifica Tabacchi|7|TB4|Ludora|"
                          "Cassiere|||||||||-10|||0|" +
                          o + "|3|-1|" + chiusura});
    // The shortage is taken from the goods account, not from the cash as in the bar's book, while
    // the debit goes to the same 05.01.04.
    EXPECT_EQ(righe(ColonneRighe.arg(QStringLiteral("TB4"))),
              (QStringList{"14/03/2024|Differenze Tabacchi|0|10|06.01.02|7|" + o + "|Cassiere|0",
                           "14/03/2024|Ammanchi Tabacchi|10|0|05.01.04|7|" + o + "|Cassiere|0"}));
    // One closing takes in both earlier operations, the purchase and the deposit, although their
    // dates differ.
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, Chiuso, idOnda from NoteTeste where CodCausale in "
                                   "('TB1','TB2') order by id")),
              (QStringList{QStringLiteral("TB1|1|") + chiusura, QStringLiteral("TB2|1|") + chiusura}));
    // The final balances equal the counts: cash 879,5 + 300 = 1179,5 and goods 5250 - 300 - 10 =
    // 4940.
    EXPECT_EQ(etichetta(f, "LabSaldoCassa"), QStringLiteral("1179,5"));
    EXPECT_EQ(etichetta(f, "LabSaldoTagliandi"), QStringLiteral("4940"));
    EXPECT_EQ(lista(f, "ListaCassa")->topLevelItem(0)->text(2), QStringLiteral("1179,5"));
    f->close();
}

// Opens a new count in each book and saves it untouched. With balances in place, empty fields read
// as a count of zero would post the whole cash as missing, so the refusal must come before any
// question or write.
TEST_F(BarLancio, AClosingSavedWithNothingTypedIsRefusedAndMovesNoMoney) {
    // Only this test opens the third book, so its library is registered here rather than in SetUp,
    // again once per process.
    static const int gratta =
        com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivGrattaEVinci.so"), false);
    ASSERT_EQ(gratta, com::registration::Done);
    // Each book's cash holds 1000 and its goods 5000.
    saldoIniziale(QStringLiteral("1000"));
    saldiTabacchi(QStringLiteral("1000"), QStringLiteral("5000"));
    registrazione(QStringLiteral("INI"), Oggi.addDays(-10), {}, {}, QStringLiteral("07.01.01"),
                  QStringLiteral("09.09.09"), QStringLiteral("1000"));
    registrazione(QStringLiteral("INI"), Oggi.addDays(-10), {}, {}, QStringLiteral("07.01.02"),
                  QStringLiteral("09.09.09"), QStringLiteral("5000"));
    // One case names the launch code, the window, the button that starts the count, and the two
    // codes that must stay without headers.
    struct Caso {
        const char *codice, *finestra, *nuova, *chiusura, *differenza;
    };
    // TABACCHI appears twice because its window has two buttons that start a count, and both must
    // refuse an empty one.
    const Caso casi[] = {
        {"BAR", "FrmBar", "CmdNuovoConteggio", "BA3", "BA4"},
        {"TABACCHI", "FrmTabacchi", "CmdNuovoConteggio", "TB3", "TB4"},
        {"TABACCHI", "FrmTabacchi", "CmdNuovoConteggioCassa", "TB3", "TB4"},
        {"GRATTAEVINCI", "FrmGrattaVinci", "CmdNuovoConteggio", "GV3", "GV4"},
    };
    const QString righeScritte = QStringLiteral("select count(*) from NoteRighe");
    // The opening registrations have already written lines, so the check compares with this
    // starting count and not with zero.
    const QString prima = valore(righeScritte);
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.codice) + " " + k.nuova);
        QWidget* f = lancia(k.codice, k.finestra);
        ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
        pulsante(f, "Cassa");
        ASSERT_TRUE(c(f, QStringLiteral("FrmCassa"))->isVisible());
        QApplication::setActiveWindow(f);
        // The focus widget read below exists only in an active window, so activation is awaited
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        clic(f, k.nuova);
        QWidget* primo = QApplication::focusWidget();
        // The count must leave the cursor in a text field; otherwise the click on Salva would not
        // exercise the loss of focus.
        ASSERT_TRUE(primo && primo->inherits("QLineEdit"));
        // The cashier clicks Salva at once: the first field loses the focus to the button.
        boxes.clear();
        // Should a confirmation appear after all, it would be declined, and its text would fail
        // the comparison below.
        boxes.answer(ui::No);
        QTest::mouseClick(c<QPushButton>(f, QStringLiteral("CmdSalva")), Qt::LeftButton);
        EXPECT_EQ(boxes.texts(),
                  QStringList{QStringLiteral(
                      "Nessun dato inserito, non è possibile salvare una registrazione vuota.")});
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!"));
        // Nothing was proposed from the empty fields, and nothing written.
        for (const char* campo : {"txtCassa", "txtPagati", "txtPresenti"}) {
            // A field that a book does not have is skipped. Text that cannot be parsed counts as
            // 1, so it fails the comparison with zero instead of passing as empty.
            if (QLineEdit* b = f->findChild<QLineEdit*>(QLatin1String(campo))) {
                EXPECT_EQ(Money::parse(b->text()).value_or(m("1")), Money())
                    << campo << " " << b->text().toStdString();
            }
        }
        EXPECT_EQ(etichetta(f, "LabDifferenza"), QStringLiteral("0"));
        // The refusal must leave the button usable, so the cashier can type the amounts and save
        // again.
        EXPECT_TRUE(c(f, QStringLiteral("CmdSalva"))->isEnabled());
        for (const char* causale : {k.chiusura, k.differenza})
            EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='%1'")
                                 .arg(QLatin1String(causale))),
                      QStringLiteral("0"))
                << causale;
        // The total of lines also catches a posting under some other code, which the two header
        // counts above would miss.
        EXPECT_EQ(valore(righeScritte), prima);
        f->close();
        // Deleting the closed window leaves the next launch only its own window to find, which
        // matters for the two TABACCHI cases in a row.
        delete f;
    }
    // The balances are still the opening ones, so no case has moved money.
    EXPECT_EQ(saldo(Cassa), QStringLiteral("1000"));
    EXPECT_EQ(saldo(librocassa::test::ContoCassaTabacchi), QStringLiteral("1000"));
    EXPECT_EQ(saldo(librocassa::test::ContoMonopolio), QStringLiteral("5000"));
    EXPECT_EQ(saldo("07.01.01"), QStringLiteral("1000"));
}

// Two separate processes post 25 deposits each into the same company. Counts and sums together
// show whether a header, a line or an amount was lost or written twice.
TEST_F(BarLancio, TwoWorkstationsPostingDepositsAtOnceLoseNothing) {
    constexpr int Ciascuna = 25;
    std::vector<std::unique_ptr<QProcess>> postazioni;
    // The two first amounts keep the ranges apart, 1 to 25 and 1000 to 1024, so each deposit has
    // an amount of its own. Both processes are started before either is waited for, which lets
    // their postings overlap.
    for (const char* primo : {"1", "1000"}) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        proc->start(QStringLiteral(TIV_BAR_POSTA),
                    {inst().path(), QStringLiteral("base"), QString::fromLatin1(primo),
                     QString::number(Ciascuna), QStringLiteral("2024-03-14")});
    }
    for (auto& proc : postazioni) {
        // The limit is 150 seconds for each wait. If it runs out the test ends here, and
        // destroying the QProcess objects kills what is still running.
        ASSERT_TRUE(proc->waitForFinished(150000)) << "a workstation is still posting";
        // A crash is checked apart from the exit code, which means something only after a normal
        // exit.
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='BA2'")),
              QString::number(2 * Ciascuna));
    // Each deposit writes two lines, so 50 headers need 100 lines; the exact count holds because
    // this test lays no opening balance.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QString::number(4 * Ciascuna));
    // 1..25 and 1000..1024
    const int somma = (1 + 25) * 25 / 2 + (1000 + 1024) * 25 / 2;
    // The sums are 325 and 25300, together 25625. The cash started from zero and deposits only
    // credit it, so its balance is the negative of that total.
    EXPECT_EQ(saldo(Cassa), QString::number(-somma));
    // The headers must carry the same total as the journal lines, so an amount lost on one side
    // alone is noticed too.
    EXPECT_EQ(valore(QStringLiteral("select sum(Pos) from NoteTeste")), QString::number(somma));
}

} // namespace
} // namespace tiv::bartabacchi::test
