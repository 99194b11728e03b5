// The tobacco book through its window: purchases and deposits posted column by column, the closing's two
// modes with their figures in every order of entry, the consumption of the open purchases and deposits and
// its undoing, the deletions, and what happens when a step fails, a role has no account, another
// workstation writes in between, or an amount is too large. Every test ends with every registration
// balanced (the fixture checks it).

#include "extensions/bartobacco/postetabacchi.h"
#include "extensions/bartobacco/tests/barfixture.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>

namespace tiv::bartabacchi::test {
namespace {

// Checks the tobacco closing twice: as a bare calculation on amounts, and through the window, by
// typing, pressing calculator keys and then reading back boxes, labels, lists and journal tables.
// The window tests set the opening balances first, open the window on them, and queue the answer
// to a question before the click that raises it. The recorded message boxes, the journal tables
// and the application's date are shared within a test, so loops clear or refill what a former case
// left. Headers are told apart by code: TB1 purchases, TB2 deposits, TB3 closings and TB4 the
// difference of a closing, while their debit and credit rows move the two accounts below.
constexpr char Merce[] = "06.01.02";
// The cash account of this book. A deposit credits it, so 120,5 takes 1000 to 879,5, and a closing
// brings it to the counted cash. Merce is its counterpart for the goods: purchases debit it and
// sales credit it.
constexpr char CassaT[] = "06.01.01";

// Exercises calcolaTabacchi without window or database. By tobacco the sales come from the cash:
// 1300 - 1000 = 300 sold, 5000 - 300 = 4700 goods expected, and 4690 counted gives -10. By cash
// the sales are typed and the goods follow from them: 1000 + 300 = 1300 cash expected, and 1280
// counted gives -20.
TEST(ConteggioTabacchi, EveryFigureIsMoneyRoundedHalfToEvenToTheCent) {
    struct Caso {
        bool perTabacchi;
        const char *cassa, *venduti, *presenti, *saldoCassa, *saldoTabacchi;
        const char *vendutiDopo, *presentiDopo, *differenza, *cassaAttesa;
    };
    // The balances carry more than two decimals on purpose. 1300 - 999,985 = 300,015 goes up to
    // the even cent 300,02, which leaves 4699,98 goods expected and a difference of 0,02 against
    // 4700. By cash, 1000,0067 + 300 becomes 1300,01, so a count of 1300 is one cent short.
    const Caso casi[] = {
        {true, "1300", "0", "4690", "1000", "5000", "300", "4690", "-10", "1300"},
        // goods not counted: no difference
        {true, "1300", "0", "0", "1000", "5000", "300", "0", "0", "1300"},
        // the typed Venduti plays no part by tobacco
        {true, "1300", "999", "4700", "1000", "5000", "300", "4700", "0", "1300"},
        {true, "1300", "0", "4700", "1000,0033", "5000", "300", "4700", "0", "1300"},
        // 1300 - 999,995 = 300,005: half a cent goes to the even cent
        {true, "1300", "0", "4700", "999,995", "5000", "300", "4700", "0", "1300"},
        {true, "1300", "0", "4700", "999,985", "5000", "300,02", "4700", "0,02", "1300"},
        {false, "1280", "300", "0", "1000", "5000", "300", "4700", "-20", "1300"},
        // Cassa 0 at the save is a count
        {false, "0", "300", "0", "1000", "5000", "300", "4700", "-1300", "1300"},
        // a third of a cent off: none
        {false, "1300", "300", "0", "1000,0033", "5000", "300", "4700", "0", "1300"},
        {false, "1300", "300", "0", "1000,0067", "5000", "300", "4700", "-0,01", "1300,01"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.perTabacchi ? "T " : "C ") + k.cassa + "/" + k.venduti + "/" + k.presenti +
                     "/" + k.saldoCassa);
        // Only the two balances are given; the remaining two members of the totals keep their
        // default value in every case.
        const ConteggioTabacchi c = calcolaTabacchi(k.perTabacchi, m(k.cassa), m(k.venduti), m(k.presenti),
                                                    {m(k.saldoCassa), m(k.saldoTabacchi), {}, {}});
        EXPECT_EQ(c.venduti.toText(), QLatin1String(k.vendutiDopo));
        EXPECT_EQ(c.presenti.toText(), QLatin1String(k.presentiDopo));
        EXPECT_EQ(c.differenza.toText(), QLatin1String(k.differenza));
        EXPECT_EQ(c.cassaAttesa.toText(), QLatin1String(k.cassaAttesa));
    }
}

// Adds to the bar fixture what the tobacco window tests share: driving the pop-up calculator,
// reading the closing's boxes as one string, and fetching or clearing journal rows by code.
class Tabacchi : public BarTest {
protected:
    // The pop-up calculator of the icon writes the digits into its field.
    void popup(QWidget* f, int icona, const QString& cifre) {
        // The icon is found by its indexed name, such as Image2(4), and decides which box receives
        // the value. The keys go to TivCalc4 in order: for "999" they are Azzera, 9, 9, 9, Salva.
        // Each character of cifre must therefore be the name of a key.
        clic(f, QStringLiteral("Image2(%1)").arg(icona).toLatin1().constData());
        QStringList t{QStringLiteral("Azzera")};
        for (QChar ch : cifre)
            t << QString(ch);
        t << QStringLiteral("Salva");
        tasti(f, "TivCalc4", t);
    }
    // Joins cash, sold goods, goods present and difference, in that order, exactly as displayed.
    // Before a save a whole amount typed in a box reads 1300,00 while one worked out by the window
    // reads 4700, so a comparison also shows which figures were entered and which were proposed.
    QString riquadri(QWidget* f) {
        return box(f, "txtCassa")->text() + u'|' + box(f, "txtPagati")->text() + u'|' +
               box(f, "txtPresenti")->text() + u'|' + etichetta(f, "LabDifferenza");
    }
    bool calcAttiva(QWidget* f, const char* nome) {
        return com::getProperty(c(f, QString::fromLatin1(nome)), QStringLiteral("Enabled")).toBool();
    }
    // Returns the rows of all headers with this code as Descrizione|Dare|Avere|CodConto. They are
    // ordered by row id, so the expected lists also fix the order in which the rows were inserted.
    QStringList lineeDi(const char* causale) {
        return righe(
            QStringLiteral("select r.Descrizione, r.Dare, r.Avere, r.CodConto from NoteRighe r inner join "
                           "NoteTeste t on r.IdTesta = t.id where t.CodCausale='%1' order by r.id")
                .arg(QLatin1String(causale)));
    }
    // Dare = Avere per header of the code.
    void bilanciate(const char* causale) {
        // The query returns the headers whose sides differ, so an empty result is the pass. A code
        // without any header passes too, which the closings that produce no TB4 rely on. A header
        // without rows is dropped by the inner join and has to be caught by counting headers.
        EXPECT_EQ(
            righe(QStringLiteral("select t.id from NoteTeste t inner join NoteRighe r on r.IdTesta = t.id "
                                 "where t.CodCausale='%1' group by t.id having sum(r.Dare) <> sum(r.Avere)")
                      .arg(QLatin1String(causale))),
            QStringList())
            << causale;
    }
    // Empties the journal and the operations log between the cases of a loop, rows before the
    // headers they refer to. Balances have to be set again afterwards, as both callers do.
    void svuota() {
        run(QStringLiteral("delete from NoteRighe"));
        run(QStringLiteral("delete from NoteTeste"));
        run(QStringLiteral("delete from LogOperazioni"));
    }
};

// The order of these columns is the order of the `figure` strings. For
// 0|1300|4690|300|0|5990|300|6000|-10|1000|5000 the cash is 1300, the goods 4690 and the sales
// 300; 5990 is 1300 + 4690, 6000 is the sum of both balances, and -10 is the gap between the two.
// Variazioni and Pos hold the purchases and deposits consumed, here 0.
const QString FigureTB3 = QStringLiteral(
    "select Variazioni, TotIntrodotto, Hopper, TotUscite, Pos, Riscosso, VariazioneHopper, "
    "DaRiscuotereTeorica, AmmancoNoleggiatore, Teorico, TotDaDividere, Annotazioni from NoteTeste where "
    "CodCausale='TB3'");

// Posts four entries through one window and checks each down to the columns. 250 is debited to
// goods and credited to 01.01.20, so goods go from 5000 to 5250. A negative purchase swaps the
// sides and keeps the rows positive. A purchase of 0 is confirmed but writes no header or row, yet
// still closes the calculator and moves the date.
TEST_F(Tabacchi, PurchasesAndDepositsArePostedColumnByColumnAndMoveTheDate) {
    saldiTabacchi(QStringLiteral("1000"), QStringLiteral("5000"));
    // nota is the note box of the panel under test and altraNota that of the other panel. For
    // nuovaNota, nullptr leaves the proposed text alone while an empty string clears the box, and
    // the two lead to different values in the header.
    struct Caso {
        const char *nome, *pannello, *calc, *avvio, *data, *nota, *altraNota;
        QStringList tasti;
        const char* nuovaNota; // nullptr: the default text
        QDate giorno;
        const char *testo, *causale, *lista;
        QStringList testa, righe;
        const char *saldoCassa, *saldoTabacchi;
    };
    // Taken once before the cases are built, because the same time text is expected in every
    // header and row.
    const QString o = ora();
    const Caso casi[] = {
        {"purchase 250",
         "Acquisti",
         "TivCalc3",
         "CmdNuovoAcquisto",
         "txtDataAcquisto",
         "txtDescrizione3",
         "txtDescrizione",
         {"2", "5", "0", "Salva"},
         nullptr,
         QDate(2024, 3, 12),
         "250",
         "TB1",
         "ListaAcquisti",
         {"12/03/2024|Acquisto Generi Monopolio|Acquisti generi di monopolio|7|Ludora|Cassiere|0|0|0|3|" + o +
          "||250|||||"},
         {"12/03/2024|Acquisto Generi Monopolio|250|0|06.01.02|7|" + o + "|Cassiere|0",
          "12/03/2024|Acquisto Generi Monopolio|0|250|01.01.20|7|" + o + "|Cassiere|0"},
         "1000",
         "5250"},
        {"deposit 120,5 with its note emptied",
         "Versamenti",
         "TivCalc1",
         "CmdNuovoVersamento",
         "txtData",
         "txtDescrizione",
         "txtDescrizione3",
         {"1", "2", "0", ",", "5", "Salva"},
         "",
         QDate(2024, 3, 13),
         "120,5",
         "TB2",
         "ListaVersamenti",
         {"13/03/2024|Giroconto Versamento||7|Ludora|Cassiere|0|0|0|3|" + o + "|120,5||||||"},
         {"13/03/2024|Versamento cassa tabacchi|120,5|0|01.01.20|7|" + o + "|Cassiere|0",
          "13/03/2024|Variazione cassa tabacchi|0|120,5|06.01.01|7|" + o + "|Cassiere|0"},
         "879,5",
         "5000"},
        {"purchase -50",
         "Acquisti",
         "TivCalc3",
         "CmdNuovoAcquisto",
         "txtDataAcquisto",
         "txtDescrizione3",
         "txtDescrizione",
         {"0", "--", "5", "0", "Salva"},
         "Reso",
         QDate(2024, 3, 11),
         "-50",
         "TB1",
         "ListaAcquisti",
         {"11/03/2024|Acquisto Generi Monopolio|Reso|7|Ludora|Cassiere|0|0|0|3|" + o + "||-50|||||"},
         {"11/03/2024|Acquisto Generi Monopolio|0|50|06.01.02|7|" + o + "|Cassiere|0",
          "11/03/2024|Acquisto Generi Monopolio|50|0|01.01.20|7|" + o + "|Cassiere|0"},
         "1000",
         "4950"},
        {"purchase 0",
         "Acquisti",
         "TivCalc3",
         "CmdNuovoAcquisto",
         "txtDataAcquisto",
         "txtDescrizione3",
         "txtDescrizione",
         {"0", "Salva"},
         nullptr,
         QDate(2024, 3, 10),
         "0",
         "TB1",
         "ListaAcquisti",
         {},
         {},
         "1000",
         "5000"},
    };
    auto f = tabacchi();
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // The rows go first because they are found through their headers: once the headers were
        // deleted, the subselect would match nothing and the rows would stay behind.
        run(QStringLiteral(
            "delete from NoteRighe where IdTesta in (select id from NoteTeste where CodCausale "
            "in ('TB1','TB2'))"));
        run(QStringLiteral("delete from NoteTeste where CodCausale in ('TB1','TB2')"));
        // The tables were changed behind the window's back, and the same window serves every case.
        // Lists and balances are reloaded so that the next posting starts from 1000 and 5000
        // again.
        f->CaricaAcquisti();
        f->CaricaVersamenti();
        f->AggiornaSaldi();
        f->MostraPannello(QString::fromLatin1(k.pannello));
        c<QDateEdit>(f.get(), QString::fromLatin1(k.data))->setDate(k.giorno);
        if (k.nuovaNota)
            box(f.get(), k.nota)->setText(QString::fromLatin1(k.nuovaNota));
        // Fills the note of the panel not in use. If a posting read the wrong box, this text would
        // turn up in the header compared below.
        box(f.get(), k.altraNota)->setText(QStringLiteral("Non di questo pannello"));
        clic(f.get(), k.avvio);
        QWidget* calc = c(f.get(), QString::fromLatin1(k.calc));
        EXPECT_TRUE(calcAttiva(f.get(), k.calc));
        EXPECT_TRUE(com::getProperty(calc, QStringLiteral("Arrotondato")).toBool());
        // Focus may sit on the calculator itself or on one of its child widgets; either way the
        // next key press reaches it.
        EXPECT_TRUE(calc->hasFocus() || calc->isAncestorOf(QApplication::focusWidget()));
        boxes.clear();
        // The answer is queued before the keys are pressed, since the question comes up while
        // Salva is being handled.
        boxes.answer(ui::Yes);
        tasti(f.get(), k.calc, k.tasti);
        // Stops here when the number of boxes is wrong, because the checks below read box 0
        // directly.
        ASSERT_EQ(boxes.boxes().size(), 1) << boxes.texts().join(u'|').toStdString();
        const QString domanda =
            QByteArray(k.causale) == "TB1"
                ? QStringLiteral("Confermi il salvataggio della registrazione di acquisto per un importo di ")
                : QStringLiteral("Confermi il salvataggio della registrazione del versamento di ");
        EXPECT_EQ(boxes.box(0).text, domanda + QLatin1String(k.testo) + QStringLiteral("€ in data ") +
                                         k.giorno.toString(QStringLiteral("dd/MM/yyyy")) + u'?');
        EXPECT_EQ(boxes.box(0).icon, ui::Question);
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Salvataggio"));
        EXPECT_EQ(boxes.box(0).defaultAnswer, ui::Yes);
        EXPECT_FALSE(calcAttiva(f.get(), k.calc));
        EXPECT_EQ(righe(ColonneTesta.arg(QLatin1String(k.causale))), k.testa);
        EXPECT_EQ(righe(ColonneRighe.arg(QLatin1String(k.causale))), k.righe);
        // An emptied note has to be stored as null. The header text above shows an empty field, so
        // this query asks the database for null explicitly.
        if (k.nuovaNota && !*k.nuovaNota) {
            EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where Annotazioni is null and "
                                            "CodCausale='%1'")
                                 .arg(QLatin1String(k.causale))),
                      QStringLiteral("1"));
        }
        EXPECT_EQ(lista(f.get(), k.lista)->topLevelItemCount(), k.testa.size());
        // The purchase of 0 leaves its list empty, so there is no first item to read.
        if (!k.testa.isEmpty()) {
            EXPECT_EQ(lista(f.get(), k.lista)->topLevelItem(0)->text(2), QLatin1String(k.testo));
        }
        EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QLatin1String(k.saldoCassa));
        EXPECT_EQ(etichetta(f.get(), "LabSaldoTagliandi"), QLatin1String(k.saldoTabacchi));
        // The date of the entry becomes the application's date. This holds for the purchase of 0
        // as well, where the date is the only thing that changes.
        EXPECT_EQ(app().Data(), k.giorno.toString(QStringLiteral("dd/MM/yyyy")));
        // Postings leave the operations log alone; in these tests it is the deletions that add to
        // it.
        EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));
    }

    // No keeps the entry; a second start keeps its value; Azzera ends it and the next one starts at 0
    for (const char* calc : {"TivCalc3", "TivCalc1"}) {
        SCOPED_TRACE(calc);
        const char* avvio = QByteArray(calc) == "TivCalc3" ? "CmdNuovoAcquisto" : "CmdNuovoVersamento";
        clic(f.get(), avvio);
        boxes.clear();
        boxes.answer(ui::No);
        tasti(f.get(), calc, {"7", "Salva"});
        EXPECT_EQ(boxes.boxes().size(), 1);
        EXPECT_TRUE(calcAttiva(f.get(), calc));
        clic(f.get(), avvio);
        EXPECT_EQ(com::getProperty(c(f.get(), QString::fromLatin1(calc)), QStringLiteral("Text")).toDouble(),
                  7.0);
        tasti(f.get(), calc, {"Azzera"});
        EXPECT_FALSE(calcAttiva(f.get(), calc));
        tasti(f.get(), calc, {"4"});
        clic(f.get(), avvio);
        EXPECT_EQ(com::getProperty(c(f.get(), QString::fromLatin1(calc)), QStringLiteral("Text")).toDouble(),
                  0.0);
        tasti(f.get(), calc, {"Azzera"});
    }
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('TB1','TB2')")),
              QStringLiteral("0"));
}

// One closing typed in the window: the steps, the boxes and difference shown, and what the save writes.
struct Passo {
    // The two forms behave differently. A typed box has to be enabled for the entry, whereas the
    // pop-up can also write into a disabled one, which several cases use on purpose.
    const char* campo; // a box typed, or "Image2(n)" for the pop-up calculator of that icon
    const char* testo;
};
// One closing from start to save. mostrati and salvati differ where the save works a figure out
// again, for example when the pop-up has overwritten a derived box. An empty `differenza` means
// that no TB4 header is expected at all.
struct CasoModo {
    const char* nome;
    const char* pulsante;
    const char* saldoCassa;
    QList<Passo> passi;
    const char* mostrati; // txtCassa|txtPagati|txtPresenti|LabDifferenza before the save
    const char* salvati;  // the same after the save
    const char* figure;   // the TB3 columns of FigureTB3
    QStringList righe, differenza;
    const char *cassaDopo, *merceDopo;
};

// Drives the same arithmetic as calcolaTabacchi through the window, in both modes and with the
// fields filled in different orders. By tobacco a shortage is booked against the goods account, by
// cash against the cash account. A shortage has its counterpart on 05.01.04 and a surplus on
// 05.01.03.
TEST_F(Tabacchi, BothModesInEveryOrderOfEntryPostBalancedClosings) {
    // The two sale rows shared by most cases: 300 leaves the goods and enters the cash. With sales
    // of -100 the amounts change sides instead of turning negative.
    const QString vendita = QStringLiteral("Vendita Tabacchi|0|300|06.01.02");
    const QString cassa = QStringLiteral("Cassa Tabacchi|300|0|06.01.01");
    // Zero is read differently in each mode. Goods left at 0 count as not counted, so the
    // difference is 0 and the goods balance follows the sales to 4700. Cash at 0 shows no
    // difference while typing, but the save takes it as a real count and books 0 - 1300 = -1300. A
    // 999 put by the pop-up into a derived box is shown until the save, which replaces it with the
    // computed 300 or 4700.
    const CasoModo casi[] = {
        {"by tobacco, Cassa then Presenti",
         "CmdNuovoConteggio",
         "1000",
         {{"txtCassa", "1300"}, {"txtPresenti", "4690"}},
         "1300,00|300|4690,00|-10",
         "1300,00|300|4690,00|-10",
         "0|1300|4690|300|0|5990|300|6000|-10|1000|5000|Verifica Tabacchi",
         {vendita, cassa},
         {"Differenze Tabacchi|0|10|06.01.02", "Ammanchi Tabacchi|10|0|05.01.04"},
         "1300",
         "4690"},
        {"by tobacco, Cassa only: the goods proposed",
         "CmdNuovoConteggio",
         "1000",
         {{"txtCassa", "1300"}},
         "1300,00|300|4700|0",
         "1300,00|300|4700|0",
         "0|1300|4700|300|0|6000|300|6000|0|1000|5000|Verifica Tabacchi",
         {vendita, cassa},
         {},
         "1300",
         "4700"},
        {"by tobacco, Presenti before Cassa",
         "CmdNuovoConteggio",
         "1000",
         {{"txtPresenti", "4690"}, {"txtCassa", "1300"}},
         "1300,00|300|4690,00|-10",
         "1300,00|300|4690,00|-10",
         "0|1300|4690|300|0|5990|300|6000|-10|1000|5000|Verifica Tabacchi",
         {vendita, cassa},
         {"Differenze Tabacchi|0|10|06.01.02", "Ammanchi Tabacchi|10|0|05.01.04"},
         "1300",
         "4690"},
        {"by tobacco, Cassa changed after Presenti",
         "CmdNuovoConteggio",
         "1000",
         {{"txtCassa", "1300"}, {"txtPresenti", "4690"}, {"txtCassa", "1310"}},
         "1310,00|310|4690,00|0",
         "1310,00|310|4690,00|0",
         "0|1310|4690|310|0|6000|310|6000|0|1000|5000|Verifica Tabacchi",
         {"Vendita Tabacchi|0|310|06.01.02", "Cassa Tabacchi|310|0|06.01.01"},
         {},
         "1310",
         "4690"},
        {"by tobacco, the pop-up writing into the disabled Venduti",
         "CmdNuovoConteggio",
         "1000",
         {{"txtCassa", "1300"}, {"Image2(4)", "999"}},
         "1300,00|999|4700|0",
         "1300,00|300|4700,00|0",
         "0|1300|4700|300|0|6000|300|6000|0|1000|5000|Verifica Tabacchi",
         {vendita, cassa},
         {},
         "1300",
         "4700"},
        {"by tobacco, Presenti left at 0",
         "CmdNuovoConteggio",
         "1000",
         {{"txtCassa", "1300"}, {"Image2(6)", "0"}},
         "1300,00|300|0|0",
         "1300,00|300|0|0",
         "0|1300|0|300|0|1300|300|6000|0|1000|5000|Verifica Tabacchi",
         {vendita, cassa},
         {},
         "1300",
         "4700"},
        {"by tobacco, a surplus",
         "CmdNuovoConteggio",
         "1000",
         {{"txtCassa", "1300"}, {"txtPresenti", "4710"}},
         "1300,00|300|4710,00|10",
         "1300,00|300|4710,00|10",
         "0|1300|4710|300|0|6010|300|6000|10|1000|5000|Verifica Tabacchi",
         {vendita, cassa},
         {"Differenze Tabacchi|10|0|06.01.02", "Eccedenza Tabacchi|0|10|05.01.03"},
         "1300",
         "4710"},
        {"by cash, Venduti then Cassa",
         "CmdNuovoConteggioCassa",
         "1000",
         {{"txtPagati", "300"}, {"txtCassa", "1280"}},
         "1280,00|300,00|4700|-20",
         "1280,00|300,00|4700|-20",
         "0|1280|4700|300|0|5980|300|6000|-20|1000|5000|Verifica Cassa",
         {vendita, cassa},
         {"Differenze Tabacchi|0|20|06.01.01", "Ammanchi Tabacchi|20|0|05.01.04"},
         "1280",
         "4700"},
        {"by cash, Venduti only: the cash proposed",
         "CmdNuovoConteggioCassa",
         "1000",
         {{"txtPagati", "300"}},
         "1300|300,00|4700|0",
         "1300|300,00|4700|0",
         "0|1300|4700|300|0|6000|300|6000|0|1000|5000|Verifica Cassa",
         {vendita, cassa},
         {},
         "1300",
         "4700"},
        {"by cash, Cassa 0 at the save",
         "CmdNuovoConteggioCassa",
         "1000",
         {{"txtPagati", "300"}, {"Image2(2)", "0"}},
         "0|300,00|4700|0",
         "0|300|4700|-1300",
         "0|0|4700|300|0|4700|300|6000|-1300|1000|5000|Verifica Cassa",
         {vendita, cassa},
         {"Differenze Tabacchi|0|1300|06.01.01", "Ammanchi Tabacchi|1300|0|05.01.04"},
         "0",
         "4700"},
        {"by cash, the pop-up writing into the disabled Presenti",
         "CmdNuovoConteggioCassa",
         "1000",
         {{"txtPagati", "300"}, {"Image2(6)", "999"}},
         "1300|300,00|999|0",
         "1300|300,00|4700|0",
         "0|1300|4700|300|0|6000|300|6000|0|1000|5000|Verifica Cassa",
         {vendita, cassa},
         {},
         "1300",
         "4700"},
        {"by cash, negative sales: the sides swapped",
         "CmdNuovoConteggioCassa",
         "1000",
         {{"txtPagati", "-100"}},
         "900|-100,00|5100|0",
         "900|-100,00|5100|0",
         "0|900|5100|-100|0|6000|-100|6000|0|1000|5000|Verifica Cassa",
         {"Vendita Tabacchi|100|0|06.01.02", "Cassa Tabacchi|0|100|06.01.01"},
         {},
         "900",
         "5100"},
        {"by cash, a third of a cent off",
         "CmdNuovoConteggioCassa",
         "1000.0033",
         {{"txtPagati", "300"}, {"txtCassa", "1300"}},
         "1300,00|300,00|4700|0",
         "1300,00|300,00|4700|0",
         "0|1300|4700|300|0|6000|300|6000|0|1000,0033|5000|Verifica Cassa",
         {vendita, cassa},
         {},
         "1300,0033",
         "4700"},
    };
    for (const CasoModo& k : casi) {
        SCOPED_TRACE(k.nome);
        // Each case gets an empty journal, then its balances, then a new window. The order matters
        // because the window has to open on the balances of its own case.
        svuota();
        saldiTabacchi(QString::fromLatin1(k.saldoCassa), QStringLiteral("5000"));
        auto f = tabacchi();
        // The start button decides the mode, and with it which box is editable: goods present by
        // tobacco, sold goods by cash. The focus goes to the first figure to type, Cassa or
        // Venduti.
        const bool modoTabacchi = QByteArray(k.pulsante) == "CmdNuovoConteggio";
        clic(f.get(), k.pulsante);
        EXPECT_EQ(box(f.get(), "txtNotaCassa")->text(),
                  modoTabacchi ? "Verifica Tabacchi" : "Verifica Cassa");
        EXPECT_EQ(box(f.get(), "txtPresenti")->isEnabled(), modoTabacchi);
        EXPECT_EQ(box(f.get(), "txtPagati")->isEnabled(), !modoTabacchi);
        EXPECT_TRUE(box(f.get(), modoTabacchi ? "txtCassa" : "txtPagati")->hasFocus());
        for (const Passo& p : k.passi) {
            // "Image2(" is seven characters long, so the character at index 7 is the icon's
            // number. This works for one-digit numbers only.
            if (QByteArray(p.campo).startsWith("Image2"))
                popup(f.get(), QByteArray(p.campo).mid(7, 1).toInt(), QString::fromLatin1(p.testo));
            else
                digita(f.get(), p.campo, QString::fromLatin1(p.testo));
        }
        // Read before the save, so that figures merely proposed or overwritten can be told from
        // those the save settles on.
        EXPECT_EQ(riquadri(f.get()), QLatin1String(k.mostrati));
        boxes.clear();
        boxes.answer(ui::Yes);
        clic(f.get(), "CmdSalva");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                     "Confermi il salvataggio della registrazione in data 14/03/2024?")});
        EXPECT_EQ(riquadri(f.get()), QLatin1String(k.salvati));
        // Exactly one closing is expected, with all its columns as one string. The shown balances
        // are stored unrounded: in the last case 1000,0033 appears as it is although the
        // difference is rounded to 0.
        EXPECT_EQ(righe(FigureTB3), QStringList{QString::fromLatin1(k.figure)});
        EXPECT_EQ(lineeDi("TB3"), k.righe);
        EXPECT_EQ(lineeDi("TB4"), k.differenza);
        // Counts headers besides comparing rows, because lineeDi would not show a TB4 header that
        // has no rows.
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='TB4'")),
                  k.differenza.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        bilanciate("TB3");
        bilanciate("TB4");
        EXPECT_EQ(saldo(CassaT), QLatin1String(k.cassaDopo)) << "the cash balance is the counted cash";
        // The goods balance ends at the counted goods, or at the computed ones when they were not
        // counted. In the case that changes Cassa to 1310 it is 5000 - 310 = 4690 and nothing is
        // left to book as a difference.
        EXPECT_EQ(saldo(Merce), QLatin1String(k.merceDopo));
        EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QLatin1String(k.cassaDopo));
        EXPECT_EQ(etichetta(f.get(), "LabSaldoTagliandi"), QLatin1String(k.merceDopo));
        EXPECT_EQ(lista(f.get(), "ListaCassa")->topLevelItemCount(), 1);
        EXPECT_EQ(app().Data(), QStringLiteral("14/03/2024")) << "a closing leaves the competence date";
    }
}

// Lays one purchase and two deposits around the closing date, closes, deletes the closing and
// closes again. The cash balance includes tomorrow's deposit although this closing does not
// consume it: 1000 - 120,5 - 30 = 849,5.
TEST_F(Tabacchi, AClosingConsumesTheOpenRowsUpToItsDateAndItsDeletionOpensThemAgain) {
    saldiTabacchi(QStringLiteral("1000"), QStringLiteral("5000"));
    const qint64 acquisto = registrazione(
        QStringLiteral("TB1"), Oggi.addDays(-1), QStringLiteral(", TotIntrodotto"), QStringLiteral(", 250"),
        QString::fromLatin1(Merce), QString::fromLatin1(Banca), QStringLiteral("250"));
    const qint64 oggi =
        registrazione(QStringLiteral("TB2"), Oggi, QStringLiteral(", Pos"), QStringLiteral(", 120.5"),
                      QString::fromLatin1(Banca), QString::fromLatin1(CassaT), QStringLiteral("120.5"));
    // Dated a day after the closing, so it must stay open and must not be given the closing's id.
    const qint64 domani =
        registrazione(QStringLiteral("TB2"), Oggi.addDays(1), QStringLiteral(", Pos"), QStringLiteral(", 30"),
                      QString::fromLatin1(Banca), QString::fromLatin1(CassaT), QStringLiteral("30"));
    // an older closing, which the deletion leaves alone
    testa(QStringLiteral("TB3"), QDateTime(Oggi.addDays(-5), QTime(0, 0)), QStringLiteral(", TotIntrodotto"),
          QStringLiteral(", 5"));
    auto f = tabacchi();
    clic(f.get(), "CmdNuovoConteggio");
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("120,5"));
    EXPECT_EQ(etichetta(f.get(), "LabAcquisti"), QStringLiteral("250"));
    // cash 1000 - 150,5 = 849,5; goods 5250
    digita(f.get(), "txtCassa", QStringLiteral("1149,5"));
    // 1149,5 - 849,5 = 300 sold, 5250 - 300 = 4950 goods expected, and 4940 counted gives -10.
    digita(f.get(), "txtPresenti", QStringLiteral("4940"));
    EXPECT_EQ(riquadri(f.get()), QStringLiteral("1149,5|300|4940,00|-10"));
    // a later closing date counts the later deposit too, and back
    c<QDateEdit>(f.get(), QStringLiteral("txtDataCAssa"))->setDate(Oggi.addDays(1));
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("150,5"));
    c<QDateEdit>(f.get(), QStringLiteral("txtDataCAssa"))->setDate(Oggi);
    EXPECT_EQ(etichetta(f.get(), "LabVersamenti"), QStringLiteral("120,5"));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    // The closing just saved is the newest TB3 header; the older one laid above has a lower id.
    const QString id = valore(QStringLiteral("select max(id) from NoteTeste where CodCausale='TB3'"));
    // Consumed headers carry Chiuso 1 and, in idOnda, the id of the closing that took them. That
    // link is what the deletion has to undo later. Tomorrow's deposit still has 0 in both.
    EXPECT_EQ(
        righe(QStringLiteral("select id, Chiuso, idOnda from NoteTeste where CodCausale in ('TB1','TB2') "
                             "order by id")),
        (QStringList{QStringLiteral("%1|1|%2").arg(acquisto).arg(id),
                     QStringLiteral("%1|1|%2").arg(oggi).arg(id), QStringLiteral("%1|0|0").arg(domani)}));
    // 250 and 120,5 are the purchases and deposits consumed. 6089,5 is 1149,5 + 4940 and 6099,5 is
    // 849,5 + 5250, ten apart. 970 and 5000 are the balances without the consumed movements: 849,5
    // + 120,5 and 5250 - 250.
    EXPECT_EQ(righe(FigureTB3 + QStringLiteral(" and id=") + id),
              QStringList{QStringLiteral(
                  "250|1149,5|4940|300|120,5|6089,5|300|6099,5|-10|970|5000|Verifica Tabacchi")});
    // The difference header points to its closing through idOnda too, and it goes together with
    // the closing when that is deleted.
    EXPECT_EQ(righe(QStringLiteral("select Chiuso, idOnda from NoteTeste where CodCausale='TB4'")),
              QStringList{QStringLiteral("-1|") + id});
    EXPECT_EQ(saldo(CassaT), QStringLiteral("1149,5"));
    EXPECT_EQ(saldo(Merce), QStringLiteral("4940"));
    ASSERT_EQ(lista(f.get(), "ListaCassa")->topLevelItemCount(), 2);

    // with the older closing selected the newest goes
    lista(f.get(), "ListaCassa")->setCurrentItem(lista(f.get(), "ListaCassa")->topLevelItem(1));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaChiusura");
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi la cancellazione della registrazione selezionata?"
                                         "\r\rRegistrazione del 14/03/2024   importo di 1149,5€")});
    // The one header left is the older closing. The deleted one took its TB4 header along, and no
    // row is left without a header.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('TB3','TB4')")),
              QStringLiteral("1"));
    EXPECT_EQ(righeOrfane(), QStringLiteral("0"));
    // All three movements read 0|0: the two consumed ones are open again, and tomorrow's deposit
    // never changed.
    EXPECT_EQ(righe(QStringLiteral(
                  "select Chiuso, idOnda from NoteTeste where CodCausale in ('TB1','TB2') order by id")),
              (QStringList{"0|0", "0|0", "0|0"}));
    EXPECT_EQ(righe(QStringLiteral(
                  "select Operazione, importo1, Descrizione, IdOperatore, iddata from LogOperazioni")),
              QStringList{
                  QStringLiteral("Cancellazione|1149,5|eliminato registrazione cassa di 1149,5€|Cassiere|") +
                  ora()});
    // Without the closing's 300 of sales the cash falls back from 1149,5 to 849,5, and the label
    // has to follow without the window being reopened.
    EXPECT_EQ(saldo(CassaT), QStringLiteral("849,5"));
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("849,5"));

    // a closing without a difference takes nothing more with it
    run(QStringLiteral("delete from LogOperazioni"));
    // By cash with only the sales typed, the window proposes the matching cash, so the closing has
    // no difference. It consumes the two reopened movements again, and its deletion must remove
    // one header and two rows, nothing else.
    clic(f.get(), "CmdNuovoConteggioCassa");
    digita(f.get(), "txtPagati", QStringLiteral("300"));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='TB4'")),
              QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where Chiuso=1")), QStringLiteral("2"));
    // Counted after the save and before the deletion, so the checks measure only what the deletion
    // removes.
    const QString teste = valore(QStringLiteral("select count(*) from NoteTeste"));
    const QString linee = valore(QStringLiteral("select count(*) from NoteRighe"));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaChiusura");
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QString::number(teste.toInt() - 1));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QString::number(linee.toInt() - 2));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where Chiuso<>0")), QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("1"));
}

// Deletes a purchase and a deposit that a closing has already consumed, then tries one marked as
// synchronised. Goods start at 5000 + 10 + 250 = 5260, and removing the 250 leaves 5010. Removing
// the deposit brings the cash from 879,5 back to 1000.
TEST_F(Tabacchi, PurchaseAndDepositDeletionsLogTakeConsumedRowsAndRefuseSynchronisedOnes) {
    saldiTabacchi(QStringLiteral("1000"), QStringLiteral("5000"));
    const qint64 vecchio = registrazione(
        QStringLiteral("TB1"), Oggi.addDays(-2), QStringLiteral(", TotIntrodotto"), QStringLiteral(", 10"),
        QString::fromLatin1(Merce), QString::fromLatin1(Banca), QStringLiteral("10"));
    const qint64 nuovo = registrazione(
        QStringLiteral("TB1"), Oggi.addDays(-1), QStringLiteral(", TotIntrodotto"), QStringLiteral(", 250"),
        QString::fromLatin1(Merce), QString::fromLatin1(Banca), QStringLiteral("250"));
    const qint64 versato =
        registrazione(QStringLiteral("TB2"), Oggi, QStringLiteral(", Pos"), QStringLiteral(", 120.5"),
                      QString::fromLatin1(Banca), QString::fromLatin1(CassaT), QStringLiteral("120.5"));
    // a closing has consumed them all: they can still be deleted
    const qint64 chiusura = testa(QStringLiteral("TB3"), QDateTime(Oggi, QTime(0, 0)));
    // Marks the movements as consumed straight in the table, in the form a saved closing leaves
    // them: Chiuso 1 and the closing's id in idOnda.
    run(QStringLiteral("update NoteTeste set Chiuso=1, idOnda=%1 where CodCausale in ('TB1','TB2')")
            .arg(chiusura));
#ifndef TIV_LIBRO_SU_MARIADB
    // the order of the writes of a deletion
    QSqlQuery q(app().prConn()->database());
    // Each trigger notes its event in Traccia, whose growing key keeps the sequence. The
    // statements are written in SQLite's dialect, so the MariaDB build leaves out both the
    // triggers and the check that reads them.
    for (const char* s : {"create table Traccia (n integer primary key autoincrement, evento text)",
                          "create trigger t1 after insert on LogOperazioni begin insert into Traccia "
                          "(evento) values ('log'); end",
                          "create trigger t2 after delete on NoteRighe begin insert into Traccia (evento) "
                          "values ('riga'); end",
                          "create trigger t3 after delete on NoteTeste begin insert into Traccia (evento) "
                          "values ('testa'); end"})
        ASSERT_TRUE(q.exec(QString::fromLatin1(s))) << q.lastError().text().toStdString();
#endif
    auto f = tabacchi();
    f->MostraPannello(QStringLiteral("Acquisti"));
    // The item at index 1 is made current before the click. The question's date and the ids
    // checked below show that the purchase of 13/03, nuovo, is the one that goes.
    lista(f.get(), "ListaAcquisti")->setCurrentItem(lista(f.get(), "ListaAcquisti")->topLevelItem(1));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaAcquisto");
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi la cancellazione della registrazione selezionata?"
                                         "\r\rRegistrazione del 13/03/2024   importo di 250€")});
    EXPECT_EQ(righe(QStringLiteral("select id from NoteTeste where CodCausale='TB1'")),
              QStringList{QString::number(vecchio)});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe where IdTesta=%1").arg(nuovo)),
              QStringLiteral("0"));
    EXPECT_EQ(etichetta(f.get(), "LabSaldoTagliandi"), QStringLiteral("5010"));
#ifndef TIV_LIBRO_SU_MARIADB
    // The log entry comes first, then the two rows, then their header. Rows deleted after the
    // header would for a moment point to nothing.
    EXPECT_EQ(righe(QStringLiteral("select evento from Traccia order by n")),
              (QStringList{"log", "riga", "riga", "testa"}));
#endif
    f->MostraPannello(QStringLiteral("Versamenti"));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaVersamento");
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where id=%1").arg(versato)),
              QStringLiteral("0"));
    // Each deletion leaves one log row with the amount as a number and again in the description,
    // worded differently for a purchase and a deposit.
    EXPECT_EQ(righe(QStringLiteral(
                  "select Operazione, importo1, Descrizione, IdOperatore from LogOperazioni order by id")),
              (QStringList{QStringLiteral("Cancellazione|250|eliminato acquisto di 250€|Cassiere"),
                           QStringLiteral("Cancellazione|120,5|eliminato versamento di 120,5€|Cassiere")}));
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("1000"));

    // synchronised: asked, then refused, nothing written
    run(QStringLiteral("update NoteTeste set sincronizzato=-1 where id=%1").arg(vecchio));
    // The mark was set directly in the table, so the list is loaded again before the button is
    // used.
    f->CaricaAcquisti();
    f->MostraPannello(QStringLiteral("Acquisti"));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaAcquisto");
    // The question still comes first and is answered Yes; the refusal is a second box. The header
    // stays, and the log keeps the two rows of the earlier deletions.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.box(1).text, QStringLiteral("Non si può eliminare una registrazione già sincronizzata"));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Info"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where id=%1").arg(vecchio)),
              QStringLiteral("1"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("2"));
}

// Changes the journal between the typing and the save, to check that a closing is not stored on
// totals that have gone stale. The first save writes nothing and refreshes the figures; the second
// stores the closing with the new purchase in it.
TEST_F(Tabacchi, APurchaseSavedOnAnotherConnectionWhileTheClosingIsOpenIsCountedBeforeItIsClosed) {
    saldiTabacchi(QStringLiteral("1000"), QStringLiteral("5000"));
    auto f = tabacchi();
    clic(f.get(), "CmdNuovoConteggio");
    digita(f.get(), "txtCassa", QStringLiteral("1300"));
    EXPECT_EQ(riquadri(f.get()), QStringLiteral("1300,00|300|4700|0"));
    {
        // another workstation posts a purchase dated before the closing
        QSqlDatabase altra = QSqlDatabase::cloneDatabase(app().prConn()->database(), QStringLiteral("altra"));
        ASSERT_TRUE(altra.open()) << altra.lastError().text().toStdString();
        QSqlQuery q(altra);
        ASSERT_TRUE(q.exec(
            QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, "
                           "Import, TotIntrodotto) values ('TB1', '2024-03-13 00:00:00', '7', 0, 0, 40)")))
            << q.lastError().text().toStdString();
        // The id of the header just inserted is needed for its two rows. They debit goods and
        // credit 01.01.20 by 40 each, so the registration is balanced and goods rise to 5040.
        ASSERT_TRUE(q.exec(QStringLiteral("select max(id) from NoteTeste")) && q.next());
        const QString id = q.value(0).toString();
        for (const QString& r : {QStringLiteral("(%1, '2024-03-13 00:00:00', 40, 0, '06.01.02')"),
                                 QStringLiteral("(%1, '2024-03-13 00:00:00', 0, 40, '01.01.20')")})
            ASSERT_TRUE(q.exec(
                QStringLiteral("insert into NoteRighe (IdTesta, Data, Dare, Avere, CodConto) values ") +
                r.arg(id)))
                << q.lastError().text().toStdString();
        altra.close();
    }
    // The query and the connection object have to be destroyed before the name is removed, which
    // is why they live in the inner block. Qt warns about a connection still in use otherwise.
    QSqlDatabase::removeDatabase(QStringLiteral("altra"));
    salvaSuTotaliCambiati(f.get());
    // Neither a closing nor a difference has been written by the first attempt.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('TB3','TB4')")),
              QStringLiteral("0"));
    EXPECT_EQ(etichetta(f.get(), "LabAcquisti"), QStringLiteral("40"));
    EXPECT_EQ(etichetta(f.get(), "LabSaldoTagliandi"), QStringLiteral("5040"));
    // the fresh figures, the entry kept: the goods proposed before now fall 40 short
    EXPECT_EQ(riquadri(f.get()), QStringLiteral("1300,00|300|4700|-40"));
    EXPECT_TRUE(box(f.get(), "txtCassa")->isEnabled());
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    // Only the confirmation appears this time: the totals have not changed again, so the save goes
    // through.
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'|').toStdString();
    // The closing records the 40 as a consumed purchase and the difference header the -40. The
    // purchase inserted from the other connection is no longer open.
    EXPECT_EQ(valore(QStringLiteral("select Variazioni from NoteTeste where CodCausale='TB3'")),
              QStringLiteral("40"));
    EXPECT_EQ(valore(QStringLiteral("select AmmancoNoleggiatore from NoteTeste where CodCausale='TB4'")),
              QStringLiteral("-40"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='TB1' and Chiuso=0")),
              QStringLiteral("0"));
    EXPECT_EQ(saldo(CassaT), QStringLiteral("1300"));
}

// Makes one row of the closing fail and checks that nothing of it remains. The figures must
// produce a shortage, because the trigger rejects only the row described 'Ammanchi Tabacchi': 1200
// - 900 = 300 sold, 5250 - 300 = 4950 expected, 4940 counted, so -10.
TEST_F(Tabacchi, AFailingWriteRollsTheWholeClosingBack) {
    saldiTabacchi(QStringLiteral("1000"), QStringLiteral("5000"));
    registrazione(QStringLiteral("TB1"), Oggi, QStringLiteral(", TotIntrodotto"), QStringLiteral(", 250"),
                  QString::fromLatin1(Merce), QString::fromLatin1(Banca), QStringLiteral("250"));
    registrazione(QStringLiteral("TB2"), Oggi, QStringLiteral(", Pos"), QStringLiteral(", 100"),
                  QString::fromLatin1(Banca), QString::fromLatin1(CassaT), QStringLiteral("100"));
    QSqlQuery q(app().prConn()->database());
#ifdef TIV_LIBRO_SU_MARIADB
    // Both variants reject the same row with the same text; only the syntax for raising an error
    // from a trigger differs between MariaDB and SQLite.
    const QString trigger = QStringLiteral(
        "create trigger rifiuta before insert on NoteRighe for each row begin if new.Descrizione = 'Ammanchi "
        "Tabacchi' then signal sqlstate '45000' set message_text = 'riga rifiutata'; end if; end");
#else
    const QString trigger =
        QStringLiteral("create trigger rifiuta before insert on NoteRighe when new.Descrizione = "
                       "'Ammanchi Tabacchi' begin select raise(abort, 'riga rifiutata'); end");
#endif
    ASSERT_TRUE(q.exec(trigger)) << q.lastError().text().toStdString();
    // Counted with the two movements already laid and before the closing, so equal counts
    // afterwards mean that every header and row of the closing was rolled back.
    const QString teste = valore(QStringLiteral("select count(*) from NoteTeste"));
    const QString linee = valore(QStringLiteral("select count(*) from NoteRighe"));
    auto f = tabacchi();
    clic(f.get(), "CmdNuovoConteggio");
    digita(f.get(), "txtCassa", QStringLiteral("1200"));
    digita(f.get(), "txtPresenti", QStringLiteral("4940"));
    EXPECT_EQ(riquadri(f.get()), QStringLiteral("1200,00|300|4940,00|-10"));
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    // The question and then the error, which has to carry the database's own text so that the user
    // sees the cause.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_TRUE(boxes.box(1).text.contains(QStringLiteral("riga rifiutata")))
        << boxes.box(1).text.toStdString();
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), teste);
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), linee);
    // The purchase and the deposit must be open as before. If their consumption outlived the
    // failed closing, no later closing would count them.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where Chiuso<>0")), QStringLiteral("0"));
    // The entry stays open with its figures, so the user can save again without retyping them.
    for (const char* n : {"txtCassa", "txtPresenti", "CmdSalva", "CmdAnnulla", "txtNotaCassa"})
        EXPECT_TRUE(c(f.get(), QString::fromLatin1(n))->isEnabled()) << n;
    EXPECT_EQ(box(f.get(), "txtPresenti")->text(), QStringLiteral("4940,00"));
    ASSERT_TRUE(q.exec(QStringLiteral("drop trigger rifiuta")));
}

// Leaves one role at a time without an account and tries all three postings. A posting is refused
// only when it needs that role, and the box names the role that is missing.
TEST_F(Tabacchi, ARoleWithoutAnAccountRefusesThePostingsAndWritesNothing) {
    const QString testo =
        QStringLiteral("Attenzione i conti tabacchi non sono settati correttamente richiedere "
                       "assistenza per proseguire segnalando il problema.\rConto mancante: ");
    // For each role set to null, the name expected in the message of a purchase, a deposit and a
    // closing. An empty string means that the posting does not need the role and must succeed. The
    // names are compared letter by letter, including their lower case.
    struct Caso {
        const char *nullo, *acquisto, *versamento, *chiusura;
    };
    const Caso casi[] = {
        {"CassaGeneriMonopolio", "CassaGeneriMonopolio", "", "CassaGeneriMonopolio"},
        {"Banca", "banca", "banca", ""},
        {"Ammanchi", "", "", "ammanchi"},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nullo);
        svuota();
        // The associations of the previous case are removed first, then conti writes a new set in
        // which the given role has no account.
        run(QStringLiteral("delete from TabAssociazioneConti"));
        conti({QString::fromLatin1(k.nullo)});
        saldiTabacchi(QStringLiteral("1000"), QStringLiteral("5000"));
        auto f = tabacchi();
        for (const auto& [pannello, avvio, calc, atteso] :
             {std::tuple{"Acquisti", "CmdNuovoAcquisto", "TivCalc3", k.acquisto},
              std::tuple{"Versamenti", "CmdNuovoVersamento", "TivCalc1", k.versamento}}) {
            f->MostraPannello(QString::fromLatin1(pannello));
            clic(f.get(), avvio);
            boxes.clear();
            boxes.answer(ui::Yes);
            tasti(f.get(), calc, {"9", "Salva"});
            // An empty expected name gives one box, the question alone. Otherwise the refusal
            // follows as a second box and the calculator stays enabled.
            ASSERT_EQ(boxes.texts().size(), *atteso ? 2 : 1) << pannello;
            if (*atteso) {
                EXPECT_EQ(boxes.box(1).text, testo + QLatin1String(atteso));
                EXPECT_EQ(boxes.box(1).icon, ui::Critical);
                EXPECT_TRUE(calcAttiva(f.get(), calc)) << "the entry stays open";
            }
        }
        // Taken after the purchase and the deposit, since some of those succeed and add headers of
        // their own. A refused closing must leave this number unchanged.
        const QString teste = valore(QStringLiteral("select count(*) from NoteTeste"));
        f->MostraPannello(QStringLiteral("Cassa"));
        clic(f.get(), "CmdNuovoConteggio");
        digita(f.get(), "txtCassa", QStringLiteral("1300"));
        // Chosen to leave a shortage, because Ammanchi is needed only when there is one to post.
        // Without the bank both movements are refused, so 300 are sold and 4690 stands against
        // 4700. Without Ammanchi both are posted: cash 991 and goods 5009 give 309 sold, and again
        // 4700 expected.
        digita(f.get(), "txtPresenti", QStringLiteral("4690"));
        boxes.clear();
        boxes.answer(ui::Yes);
        clic(f.get(), "CmdSalva");
        ASSERT_EQ(boxes.texts().size(), *k.chiusura ? 2 : 1);
        if (*k.chiusura) {
            EXPECT_EQ(boxes.box(1).text, testo + QLatin1String(k.chiusura));
            EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), teste);
            EXPECT_TRUE(box(f.get(), "txtCassa")->isEnabled()) << "the entry stays open";
        } else {
            // Two headers, the closing and its difference. This branch is reached in the Banca
            // case, which shows that a closing does not depend on the bank account.
            EXPECT_EQ(
                valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('TB3','TB4')")),
                QStringLiteral("2"));
        }
    }
}

// Enters a sixteen-digit amount by calculator and by typing. Both ways must end in a message and
// leave no header behind, and the entry has to remain usable.
TEST_F(Tabacchi, HugeAmountsAreRefusedOnTheCalculatorAndInTheCashBox) {
    saldiTabacchi(QStringLiteral("1000"), QStringLiteral("5000"));
    auto f = tabacchi();
    f->MostraPannello(QStringLiteral("Acquisti"));
    clic(f.get(), "CmdNuovoAcquisto");
    boxes.answer(ui::Yes);
    tasti(f.get(), "TivCalc3",
          {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "3", "4", "5", "6", "Salva"});
    ASSERT_FALSE(boxes.boxes().isEmpty());
    // Looks at the last box only, so the check holds whether or not a question comes before the
    // refusal.
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Importo non valido."))
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='TB1'")),
              QStringLiteral("0"));
    EXPECT_TRUE(calcAttiva(f.get(), "TivCalc3"));
    // Saves a picture of the panel in the build folder for looking at; the result of the save is
    // not checked. The cash panel is pictured below once for each mode.
    c(f.get(), QStringLiteral("FrmAcquisti"))
        ->grab()
        .save(QStringLiteral(TIV_BUILD_DIR "/tabacchi_acquisti.png"));

    for (const char* pulsante : {"CmdNuovoConteggio", "CmdNuovoConteggioCassa"}) {
        SCOPED_TRACE(pulsante);
        f->MostraPannello(QStringLiteral("Cassa"));
        clic(f.get(), pulsante);
        boxes.clear();
        // The box is Cassa in both modes. The message repeats the text as typed, the box does not
        // keep it, and the difference stays at 0, so the refused amount does not enter the
        // figures.
        digita(f.get(), "txtCassa", QStringLiteral("1234567890123456"));
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Importo non valido: 1234567890123456")});
        EXPECT_EQ(etichetta(f.get(), "LabDifferenza"), QStringLiteral("0"));
        EXPECT_NE(box(f.get(), "txtCassa")->text(), QStringLiteral("1234567890123456"));
        // Ends the entry with the refused amount, so that the next click starts a new one. The
        // figure typed then is the first of its mode: cash by tobacco, sold goods by cash.
        clic(f.get(), "CmdAnnulla");
        clic(f.get(), pulsante);
        digita(f.get(), QByteArray(pulsante) == "CmdNuovoConteggio" ? "txtCassa" : "txtPagati",
               QStringLiteral("300"));
        c(f.get(), QStringLiteral("FrmCassa"))
            ->grab()
            .save(QStringLiteral(TIV_BUILD_DIR "/tabacchi_%1.png").arg(QLatin1String(pulsante)));
        clic(f.get(), "CmdAnnulla");
    }
    // Every closing in this test was cancelled, so neither a closing nor a difference may exist.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale in ('TB3','TB4')")),
              QStringLiteral("0"));
}

} // namespace
} // namespace tiv::bartabacchi::test
