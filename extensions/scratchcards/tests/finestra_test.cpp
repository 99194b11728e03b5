// The scratch-card window: its panes switched by the toolbar, the entry state of the closing pane (the note
// open from the start, Annulla after a save), the pop-up calculator's chain, the purchases, deposits and
// wins posted column by column from their calculators, the lists and balances, the deletions with their
// refusals and failures, and amounts too large for the money type.

#include "extensions/scratchcards/tests/gvfixture.h"
#include "platform/com/dispatch.h"
#include "platform/data/connection.h"
#include "platform/ui/toolbar.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace tiv::grattaevinci::test {
namespace {

using GvFinestra = GvTest;

// Returns the visible panes in the order of the list below, whatever order they were opened in, so
// expected lists must be written in that order. All four frames must exist, as each result is
// dereferenced at once. isVisible also asks that every ancestor be shown, so before the window
// itself is shown the answer is an empty list.
QStringList visibili(QWidget* f) {
    QStringList v;
    for (const char* p : {"FrmCassa", "FrmVersamenti", "FrmAcquisti", "FrmVinti"})
        if (f->findChild<QWidget*>(QLatin1String(p))->isVisible())
            v << QLatin1String(p);
    return v;
}

// Finds the button by its key, not by its caption or place, and clicks it as a user would. The
// toolbar counts from 1, hence the inclusive upper bound. A key that matches no button clicks
// nothing and reports nothing, so a misspelt key shows only in the checks that follow.
void pulsante(QWidget* f, const char* chiave) {
    auto* barra = f->findChild<ui::ToolBar*>(QStringLiteral("Toolbar1"));
    for (int i = 1; i <= barra->count(); ++i)
        if (barra->key(i) == QLatin1String(chiave))
            barra->buttonWidget(i)->click();
}

// The window opens with two panes at once, FrmCassa and FrmVersamenti. From the first toolbar
// click on, at most one of the four stays visible.
TEST_F(GvFinestra, TheToolbarShowsOnePaneAndVendutiOrRimanentiHideThemAll) {
    auto f = gv();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Gratta e Vinci ::.."));
    EXPECT_EQ(visibili(f.get()), (QStringList{"FrmCassa", "FrmVersamenti"}));
    auto* barra = c<ui::ToolBar>(f.get(), QStringLiteral("Toolbar1"));
    QStringList didascalie;
    for (int i = 1; i <= barra->count(); ++i)
        didascalie << barra->buttonWidget(i)->text() + u'/' + barra->key(i);
    // Caption and key are joined with a slash because they can differ: "Cassa Finale" answers to
    // the key Cassa and "Tagliandi Rimanenti" to Rimanenti. The other tests depend on the keys,
    // not on the captions.
    EXPECT_EQ(didascalie, (QStringList{"Vinti nella giornata/Vinti", "Venduti/Venduti", "Cassa Finale/Cassa",
                                       "Tagliandi Rimanenti/Rimanenti", "Acquisti/Acquisti",
                                       "Versamenti/Versamenti", "Chiudi/Chiudi"}));
    // The order of the cases matters, since each click starts from what the previous one left.
    // Venduti comes after Vinti and Rimanenti after Cassa, so an empty list there proves that an
    // open pane was hidden, not merely that none was opened.
    const std::pair<const char*, QStringList> casi[] = {
        {"Vinti", {"FrmVinti"}},       {"Venduti", {}},
        {"Cassa", {"FrmCassa"}},       {"Rimanenti", {}},
        {"Acquisti", {"FrmAcquisti"}}, {"Versamenti", {"FrmVersamenti"}}};
    for (const auto& [chiave, attesi] : casi) {
        SCOPED_TRACE(chiave);
        pulsante(f.get(), chiave);
        EXPECT_EQ(visibili(f.get()), attesi);
        // The status frame is no part of the switching: it must stay even for the two keys that
        // hide all four panes.
        EXPECT_TRUE(c(f.get(), QStringLiteral("FrmStato"))->isVisible());
    }
    // the wins pane's controls and texts
    pulsante(f.get(), "Vinti");
    EXPECT_EQ(etichetta(f.get(), "LabVinti"), QStringLiteral("Tagliandi vinti nella giornata"));
    EXPECT_EQ(box(f.get(), "Text1")->text(), QStringLiteral("Vincita Gratta e Vinci"));
    for (const auto& [nome, testo] :
         {std::pair{"CmdEliminaVincita", "Elimina Vincita"}, std::pair{"Command2", "Esporta Lista"},
          std::pair{"CmdVincita", "Nuova Vincita"}})
        EXPECT_EQ(c<QPushButton>(f.get(), QLatin1String(nome))->text(), QLatin1String(testo));
    EXPECT_EQ(etichetta(f.get(), "EtiLabVenduti"), QStringLiteral("Tagliandi Venduti:"));
    EXPECT_EQ(etichetta(f.get(), "LabtxtPresenti"), QStringLiteral("Tagliandi Presenti :"));
    EXPECT_EQ(etichetta(f.get(), "EtiLabSaldoTagliandi"), QStringLiteral("Saldo Tagliandi"));
    pulsante(f.get(), "Chiudi");
    // QTRY_VERIFY keeps the event loop running while it polls, so the close may finish after the
    // click has returned. The window is still read here and is owned by f, so closing must hide it
    // and not delete it.
    QTRY_VERIFY(!f->isVisible());
}

TEST_F(GvFinestra, TheNoteIsOpenFromTheStartAndAnnullaAfterASaveResetsThePane) {
    // The balances are posted before the window is made, so it loads with 1000 in cash and 5000 in
    // tickets. The -1000 expected further down comes from this cash figure.
    saldi(QStringLiteral("1000"), QStringLiteral("5000"));
    auto f = gv();
    QLineEdit* nota = box(f.get(), "txtNotaCassa");
    auto* annulla = c<QPushButton>(f.get(), QStringLiteral("CmdAnnulla"));
    auto* salva = c<QPushButton>(f.get(), QStringLiteral("CmdSalva"));
    // The state before any registration is begun: the note can be written, while the cash field
    // and both buttons are locked.
    EXPECT_TRUE(nota->isEnabled());
    EXPECT_FALSE(annulla->isEnabled());
    EXPECT_FALSE(salva->isEnabled());
    EXPECT_FALSE(box(f.get(), "txtCassa")->isEnabled());
    nota->setText(QStringLiteral("prima"));
    // icons beside the fields do nothing while idle, and 0, 1, 3, 5 never
    clic(f.get(), "Image2(2)");
    EXPECT_FALSE(c(f.get(), QStringLiteral("TivCalc4"))->isVisible());
    EXPECT_EQ(nota->text(), QStringLiteral("prima"));
    // Annulla keeps the typed note
    clic(f.get(), "CmdNuovoConteggio");
    EXPECT_EQ(nota->text(), QString()) << "a new registration empties the note";
    for (const char* campo : {"txtCassa", "txtPagati", "txtPresenti"})
        EXPECT_TRUE(box(f.get(), campo)->isEnabled()) << campo;
    // The cursor must land on the first field to be typed. focusWidget gives a widget only while
    // the application has an active window, which is why gv() waits for activation.
    EXPECT_EQ(QApplication::focusWidget(), box(f.get(), "txtCassa"));
    // The same kind of click is repeated with a registration open, so a calculator that stays
    // hidden is now due to the icon's index and not to the idle state. The temporary Latin-1 array
    // lives until the end of the full expression, so the pointer is valid throughout the call.
    for (int icona : {0, 1, 3, 5}) {
        clic(f.get(), QStringLiteral("Image2(%1)").arg(icona).toLatin1().constData());
        EXPECT_FALSE(c(f.get(), QStringLiteral("TivCalc4"))->isVisible()) << icona;
    }
    nota->setText(QStringLiteral("dopo"));
    clic(f.get(), "CmdAnnulla");
    // Cancelling keeps the text but locks the note, so the pane does not go back to its opening
    // state, in which the note was enabled. Only CmdNuovoConteggio empties the text.
    EXPECT_EQ(nota->text(), QStringLiteral("dopo"));
    EXPECT_FALSE(nota->isEnabled());
    EXPECT_FALSE(annulla->isEnabled());

    // the pop-up calculator's chain ends on Salva
    clic(f.get(), "CmdNuovoConteggio");
    // Icon 6 belongs to txtPresenti: the value keyed on TivCalc4 lands in that field.
    clic(f.get(), "Image2(6)");
    QWidget* calc = c(f.get(), QStringLiteral("TivCalc4"));
    ASSERT_TRUE(calc->isVisible());
    // This Salva is the calculator's own key. It hands 4500 to the field, hides the calculator and
    // moves the focus to CmdSalva; the registration itself is not saved yet.
    tasti(f.get(), "TivCalc4", {"4", "5", "0", "0", "Salva"});
    EXPECT_EQ(box(f.get(), "txtPresenti")->text(), QStringLiteral("4500"));
    EXPECT_EQ(QApplication::focusWidget(), salva);
    EXPECT_FALSE(calc->isVisible());

    // three zeros are asked for and saved; after the save only Annulla stays enabled
    for (const char* campo : {"txtCassa", "txtPagati", "txtPresenti"})
        digita(f.get(), campo, QStringLiteral("0"));
    // Venduti is the counted cash less the cash balance plus the wins paid: 0 - 1000 + 0 = -1000.
    // The 4500 keyed before has been overwritten with 0 and has no part in it.
    EXPECT_EQ(etichetta(f.get(), "LabVenduti"), QStringLiteral("-1000"));
    boxes.clear();
    // The answer is queued before the click because the question is asked and answered while the
    // click is being handled.
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdSalva");
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("Confermi il salvataggio della registrazione in data 14/03/2024?")});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='GV3'")),
              QStringLiteral("1"));
    // The buttons swap roles after a save: Annulla is the only way on, and everything that could
    // alter the saved registration is locked.
    EXPECT_TRUE(annulla->isEnabled());
    // The element type is spelled out because the list mixes QPushButton, QLineEdit and QWidget
    // pointers, from which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{salva, nota, box(f.get(), "txtCassa"),
                                                      box(f.get(), "txtPagati"), box(f.get(), "txtPresenti"),
                                                      c(f.get(), QStringLiteral("txtDataCAssa"))})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // a till counted at 0 is a count: the cash went to 0
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("0"));
    // With the registration already saved, Annulla clears the figures on screen: Venduti goes from
    // -1000 back to 0 and the button locks itself.
    clic(f.get(), "CmdAnnulla");
    EXPECT_EQ(etichetta(f.get(), "LabVenduti"), QStringLiteral("0"));
    EXPECT_FALSE(annulla->isEnabled());
}

// Runs one table over the three kinds of posting made on a calculator, comparing the header and
// both lines as text. Further on it uses the rows already posted to check the balances, a negative
// purchase and a win of zero.
TEST_F(GvFinestra, PurchasesDepositsAndWinsArePostedColumnByColumn) {
    // The last three columns tell the kinds apart: a purchase fills totIntrodotto, a deposit pos
    // and a win TotUscite, and the other two read back empty. Hence the endings "200||", "|120,5|"
    // and "||50" in the table. Changing the column order here means changing every expected
    // header.
    const QString colonne = QStringLiteral("select DataRegistrazione, Descrizione, Annotazioni, CodLocale, "
                                           "CodiceAzienda, IdOperatore, Chiuso, Import, "
                                           "idOnda, TipoRegistrazione, iddata, totIntrodotto, pos, TotUscite "
                                           "from NoteTeste where CodCausale='%1'");
    // Sorted by id, that is in the order written, because Riga reads 0 on both lines and could not
    // order them. The debit line is expected first.
    const QString linee = QStringLiteral(
        "select r.Data, r.Descrizione, r.Dare, r.Avere, r.CodConto, r.CodLocale, r.iddata, r.IdOperatore, "
        "r.Riga "
        "from NoteRighe r inner join NoteTeste t on r.IdTesta = t.id where t.CodCausale='%1' order by r.id");
    // One row of the table: the pane and controls to use, the keys to press, and what must be
    // found afterwards. testa is the single expected header, righe its two lines, and spostaData
    // says whether the posting moves the application's date to its own.
    struct Caso {
        const char *pannello, *nuovo, *calcolatrice, *data, *nota, *causale;
        QStringList tasti;
        const char* domanda; // empty: none
        QString testa;
        QStringList righe;
        bool spostaData;
    };
    // The stretch of the header common to all three kinds, from CodLocale to iddata: shop 7,
    // company Ludora, operator Cassiere, zero for Chiuso, Import and idOnda, 3 for
    // TipoRegistrazione, then the time of writing.
    const QString t = QStringLiteral("|7|Ludora|Cassiere|0|0|0|3|") + Ora + u'|';
    // The tail common to all lines. The order differs from the header's: the time comes before the
    // operator, and the closing 0 is Riga.
    const QString r = QStringLiteral("|7|") + Ora + QStringLiteral("|Cassiere|0");
    // Lines read debit, then credit. A purchase debits tickets and credits 07.01.03, a deposit
    // debits the bank and credits cash, a win debits 07.01.03 and credits cash. The win alone asks
    // no question and leaves the application's date where it was.
    const Caso casi[] = {
        {"Acquisti",
         "CmdNuovoAcquisto",
         "TivCalc3",
         "txtDataAcquisto",
         "txtDescrizione3",
         "GV1",
         {"2", "0", "0", "Salva"},
         "Confermi il salvataggio della registrazione di acquisto per un importo di 200€ in data 12/03/2024?",
         "2024-03-12 00:00:00|Acquisto Gratta e Vinci|Acquisti Gratta e Vinci" + t + "200||",
         {"2024-03-12 00:00:00|Acquisto Gratta e Vinci|200|0|07.01.02" + r,
          "2024-03-12 00:00:00|Acquisto Gratta e Vinci|0|200|07.01.03" + r},
         true},
        {"Versamenti",
         "CmdNuovoVersamento",
         "TivCalc1",
         "txtData",
         "txtDescrizione",
         "GV2",
         {"1", "2", "0", ",", "5", "Salva"},
         "Confermi il salvataggio della registrazione del versamento di 120,5€ in data 11/03/2024?",
         "2024-03-11 00:00:00|Giroconto Versamento|Versamento Gratta e Vinci" + t + "|120,5|",
         {"2024-03-11 00:00:00|Versamento Gratta e Vinci|120,5|0|01.01.20" + r,
          "2024-03-11 00:00:00|Cassa Gratta e Vinci|0|120,5|07.01.01" + r},
         true},
        {"Vinti",
         "CmdVincita",
         "TivCalc2",
         "txtDataVincita",
         "Text1",
         "GV5",
         {"5", "0", "Salva"},
         "",
         "2024-03-10 00:00:00|Vincite Gratta e Vinci|Vincita Gratta e Vinci" + t + "||50",
         {"2024-03-10 00:00:00|Vincite Gratta e Vinci|50|0|07.01.03" + r,
          "2024-03-10 00:00:00|Pagamento Gratta e Vinci|0|50|07.01.01" + r},
         false},
    };
    auto f = gv();
    QDate giorno(2024, 3, 13);
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.causale);
        // The day is moved before use, so the cases fall on 12, 11 and 10 March in table order.
        // The expected texts hold these dates, so a case added or moved shifts those after it.
        giorno = giorno.addDays(-1);
        f->MostraPannello(QLatin1String(k.pannello));
        // Set back to the 14th on each round; otherwise the win would start from the deposit's
        // 11/03/2024 and the check that it leaves the date alone would compare with the wrong day.
        app().setData(QStringLiteral("14/03/2024"));
        c<QDateEdit>(f.get(), QLatin1String(k.data))->setDate(giorno);
        clic(f.get(), k.nuovo);
        QWidget* calc = c(f.get(), QLatin1String(k.calcolatrice));
        EXPECT_TRUE(com::getProperty(calc, QStringLiteral("Arrotondato")).toBool());
        boxes.clear();
        boxes.answer(ui::Yes);
        tasti(f.get(), k.calcolatrice, k.tasti);
        // The first character decides: an empty question expects no box at all. The Yes queued for
        // the win then goes unused, and the clear of the next step drops it.
        EXPECT_EQ(boxes.texts(), *k.domanda ? QStringList{QString::fromUtf8(k.domanda)} : QStringList());
        // A finished posting locks its calculator, so pressing Salva again cannot post the amount
        // twice; the button for a new entry has to be clicked first.
        EXPECT_FALSE(com::getProperty(calc, QStringLiteral("Enabled")).toBool());
        // Comparing with a list of one element also proves that exactly one header of this kind
        // was written.
        EXPECT_EQ(righe(colonne.arg(QLatin1String(k.causale))), QStringList{k.testa});
        EXPECT_EQ(righe(linee.arg(QLatin1String(k.causale))), k.righe);
        EXPECT_EQ(app().Data(), k.spostaData ? giorno.toString(QStringLiteral("dd/MM/yyyy"))
                                             : QStringLiteral("14/03/2024"));
        // Postings leave no trace in the operations log; the deletions test shows that successful
        // deletions do.
        EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));
    }
    EXPECT_EQ(lista(f.get(), "ListaVinti")->topLevelItem(0)->text(2), QStringLiteral("50"));
    EXPECT_EQ(lista(f.get(), "ListaAcquisti")->topLevelItem(0)->text(1),
              QStringLiteral("Acquisti Gratta e Vinci"));
    // cash: -120,5 - 50; tickets: +200
    EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("-170,5"));
    EXPECT_EQ(etichetta(f.get(), "LabSaldoTagliandi"), QStringLiteral("200"));
    // The total adds the two balances: -170,5 + 200 = 29,5.
    EXPECT_EQ(etichetta(f.get(), "LabSaldoTot"), QStringLiteral("29,5"));
    // The latest date is the purchase's, the first one posted, so it is the greatest date that
    // counts and not the last row written.
    EXPECT_EQ(etichetta(f.get(), "LabUltimaData"), QStringLiteral("12/03/2024"));

    // a negative purchase swaps the sides; an open purchase keeps its value, a new win restarts at 0
    f->MostraPannello(QStringLiteral("Acquisti"));
    clic(f.get(), "CmdNuovoAcquisto");
    // These keys leave -50 on the calculator. Salva is held back on purpose, so that the next
    // click on CmdNuovoAcquisto finds an entry still open.
    tasti(f.get(), "TivCalc3", {"0", "--", "5", "0"});
    clic(f.get(), "CmdNuovoAcquisto");
    boxes.clear();
    boxes.answer(ui::No);
    tasti(f.get(), "TivCalc3", {"Salva"});
    // Answering No must lose nothing: the calculator stays enabled with its value, and the next
    // Salva posts that same amount.
    EXPECT_TRUE(com::getProperty(c(f.get(), QStringLiteral("TivCalc3")), QStringLiteral("Enabled")).toBool());
    boxes.answer(ui::Yes);
    tasti(f.get(), "TivCalc3", {"Salva"});
    // The condition on totIntrodotto picks out this purchase alone, as the earlier one holds +200.
    // The header keeps the minus sign, while the lines hold a positive 50 with debit and credit
    // exchanged, the accounts staying in the same order.
    EXPECT_EQ(
        righe(QStringLiteral("select r.Dare, r.Avere, r.CodConto from NoteRighe r inner join NoteTeste t on "
                             "r.IdTesta = t.id where t.totIntrodotto < 0 order by r.id")),
        (QStringList{"0|50|07.01.02", "50|0|07.01.03"}));
    f->MostraPannello(QStringLiteral("Vinti"));
    clic(f.get(), "CmdVincita");
    // The 7 is there only to be thrown away: a second click on CmdVincita restarts the entry,
    // whereas the purchase above kept its -50.
    tasti(f.get(), "TivCalc2", {"7"});
    clic(f.get(), "CmdVincita");
    EXPECT_EQ(com::getProperty(c(f.get(), QStringLiteral("TivCalc2")), QStringLiteral("Text")).toDouble(),
              0.0);
    // a win of 0 writes nothing; Enter in the wins date starts a win
    boxes.clear();
    tasti(f.get(), "TivCalc2", {"Salva"});
    EXPECT_EQ(boxes.texts(), QStringList());
    // The one row is the win of 50 posted by the table, so the zero has added nothing.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='GV5'")),
              QStringLiteral("1"));
    auto* data = c<QDateEdit>(f.get(), QStringLiteral("txtDataVincita"));
    data->setFocus();
    QTest::keyClick(data, Qt::Key_Return);
    EXPECT_TRUE(com::getProperty(c(f.get(), QStringLiteral("TivCalc2")), QStringLiteral("Enabled")).toBool());
}

// Loads the window twice on different data: first with a win alone, then with an older purchase
// and a closing added. The rows are written straight to the database, so the lists are tested on
// loading and not on refreshing.
TEST_F(GvFinestra, ListsShowTheWinsAndTheClosingsColumnsAndTheLatestDateLeavesTheWinsOut) {
    // The extra columns and their values are two parallel texts and must agree in number and
    // order. The accounts follow as debit, then credit, with the amount last.
    registrazione(QStringLiteral("GV5"), QDate(2024, 3, 12), QStringLiteral(", TotUscite, Annotazioni"),
                  QStringLiteral(", 50, 'v'"), Lottomatica, Cassa, QStringLiteral("50"));
    {
        // The inner scope destroys this window before more rows are written, so the second one has
        // to read them for itself.
        auto f = gv();
        ASSERT_EQ(lista(f.get(), "ListaVinti")->topLevelItemCount(), 1);
        QStringList testi;
        for (int i = 0; i < 7; ++i)
            testi << lista(f.get(), "ListaVinti")->topLevelItem(0)->text(i);
        // The date cell ends with a space, which is part of the expected text. Column 5 is read
        // but not compared.
        EXPECT_EQ(testi.mid(0, 5), (QStringList{"12/03/2024 ", "v", "50", "", ""}));
        EXPECT_EQ(testi.at(6), QStringLiteral("00001"));
        // The win of 12 March gives no latest date, yet the balance below does count it: the two
        // figures do not rest on the same rows.
        EXPECT_EQ(etichetta(f.get(), "LabUltimaData"), QString());
        EXPECT_EQ(etichetta(f.get(), "LabSaldoCassa"), QStringLiteral("-50"));
    }
    registrazione(QStringLiteral("GV1"), QDate(2024, 3, 5), QStringLiteral(", totIntrodotto"),
                  QStringLiteral(", 10"), Tagliandi, Lottomatica, QStringLiteral("10"));
    // Each column gets a different value, so two columns exchanged in the list would show.
    // Variazioni 1 must appear under Ordini, totIntrodotto 2 under Cassa, hopper 3 under Tagliandi
    // GeV, and so on up to AmmancoNoleggiatore -3.5 under Differenza; sincronizzato -1 is shown as
    // "Si".
    testa(QStringLiteral("GV3"), QDateTime(QDate(2024, 3, 8), QTime(0, 0)),
          QStringLiteral(", Variazioni, totIntrodotto, hopper, TotUscite, pos, riscosso, variazioneHopper, "
                         "daRiscuotereTeorica, AmmancoNoleggiatore, sincronizzato"),
          QStringLiteral(", 1, 2, 3, 4, 5, 6, 7, 8, -3.5, -1"));
    auto f = gv();
    // The closing of 8 March wins over the purchase of the 5th, and the win of the 12th is passed
    // over although it is the newest row.
    EXPECT_EQ(etichetta(f.get(), "LabUltimaData"), QStringLiteral("08/03/2024"));
    QTreeWidget* cassa = lista(f.get(), "ListaCassa");
    ASSERT_EQ(cassa->topLevelItemCount(), 1);
    QStringList testi, intestazioni;
    for (int i = 0; i < 13; ++i) {
        testi << cassa->topLevelItem(0)->text(i);
        intestazioni << cassa->headerItem()->text(i);
    }
    EXPECT_EQ(intestazioni,
              (QStringList{"Data", "Ordini", "Cassa", "Tagliandi GeV", "Vinti", "Versamenti", "Saldo",
                           "Venduti", "Verifica", "Differenza", "Sincronizzato", "Id", "Ordine"}));
    // Only the first eleven values are compared; Id and Ordine are checked by their headings
    // alone.
    EXPECT_EQ(testi.mid(0, 11),
              (QStringList{"08/03/2024 ", "1", "2", "3", "4", "5", "6", "7", "8", "-3,5", "Si"}));
    // The emphasis belongs to the date cell and not to the row: column 1 of the same item stays in
    // normal weight.
    EXPECT_TRUE(cassa->topLevelItem(0)->font(0).bold());
    EXPECT_EQ(cassa->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
    EXPECT_FALSE(cassa->topLevelItem(0)->font(1).bold());
}

// Lays out one row for each situation a deletion can meet: two wins, a purchase already consumed
// by a closing, a synchronised deposit and a closing. The log is counted along the way, since only
// the deletions that succeed may add to it.
TEST_F(GvFinestra, DeletionsTakeTheNewestRowAndAFailedOrRefusedOneChangesNothing) {
    const QDate d1(2024, 3, 10), d2(2024, 3, 11);
    registrazione(QStringLiteral("GV5"), d1, QStringLiteral(", TotUscite"), QStringLiteral(", 30"),
                  Lottomatica, Cassa, QStringLiteral("30"));
    // The id of the newer win is kept because the deletion is expected to take this one, and its
    // header and lines are looked up by id afterwards.
    const qint64 nuova = registrazione(QStringLiteral("GV5"), d2, QStringLiteral(", TotUscite"),
                                       QStringLiteral(", 50"), Lottomatica, Cassa, QStringLiteral("50"));
    // Chiuso 1 with a nonzero idOnda is how a consumed purchase looks; the 99 need not be the id
    // of a real closing.
    registrazione(QStringLiteral("GV1"), d1, QStringLiteral(", totIntrodotto, Chiuso, idOnda"),
                  QStringLiteral(", 200, 1, 99"), Tagliandi, Lottomatica, QStringLiteral("200"));
    const qint64 sinc = registrazione(QStringLiteral("GV2"), d1, QStringLiteral(", pos, sincronizzato"),
                                      QStringLiteral(", 40, -1"), Banca, Cassa, QStringLiteral("40"));
    testa(QStringLiteral("GV3"), QDateTime(d1, QTime(0, 0)), QStringLiteral(", totIntrodotto"),
          QStringLiteral(", 900"));
    auto f = gv();

    // a win: the newest, whatever is selected, with its own question; first a failing delete of the header
    f->MostraPannello(QStringLiteral("Vinti"));
    QTreeWidget* vinti = lista(f.get(), "ListaVinti");
    // Another row is made current to show that the selection does not decide: the question must
    // still name the win of 11/03 for 50€.
    vinti->setCurrentItem(vinti->topLevelItem(1));
    // The query runs on the application's own database connection, the one the checks below also
    // depend on. The trigger stops the deletion of a header but not that of its lines, so the
    // deletion fails partway.
    QSqlQuery q(app().prConn()->database());
    ASSERT_TRUE(q.exec(QStringLiteral(
        "create trigger blocca before delete on NoteTeste begin select raise(abort, 'bloccato'); end")))
        << q.lastError().text().toStdString();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaVincita");
    // Fatal on purpose, as boxes 0 and 1 are indexed right after: first the question, then the
    // error message.
    ASSERT_EQ(boxes.boxes().size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Confermi la cancellazione della vincita selezionata?\r\r"
                                                "Registrazione del 11/03/2024   importo di 50€"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Cancellazione"));
    // Only the fixed opening is compared; the text after the carriage return is left free.
    EXPECT_TRUE(boxes.box(1).text.startsWith(
        QStringLiteral("Si è verificato un errore durante la procedura di eliminazione.\r")));
    // Both lines must still be there. The trigger does not protect NoteRighe, so lines deleted
    // ahead of the header could be back only through a rollback of the whole operation.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe where IdTesta=%1").arg(nuova)),
              QStringLiteral("2"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where id=%1").arg(nuova)),
              QStringLiteral("1"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("0"));
    EXPECT_EQ(vinti->topLevelItemCount(), 2);
    // Without this every later deletion of a header in this test would fail as well.
    ASSERT_TRUE(q.exec(QStringLiteral("drop trigger blocca")));
    boxes.clear();
    boxes.answer(ui::Yes);
    vinti->setCurrentItem(vinti->topLevelItem(1));
    clic(f.get(), "CmdEliminaVincita");
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where id=%1").arg(nuova)),
              QStringLiteral("0"));
    EXPECT_EQ(vinti->topLevelItemCount(), 1);
    // The remaining row is the older win of 30, which confirms from the list that the newer one
    // went.
    EXPECT_EQ(vinti->topLevelItem(0)->text(2), QStringLiteral("30"));

    // a consumed purchase goes all the same; the closing keeps its figures
    f->MostraPannello(QStringLiteral("Acquisti"));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaAcquisto");
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='GV1'")),
              QStringLiteral("0"));
    EXPECT_EQ(valore(QStringLiteral("select totIntrodotto from NoteTeste where CodCausale='GV3'")),
              QStringLiteral("900"));
    // One log row for each deletion that succeeded, in order, with the amount both as a number and
    // in the text. The attempt stopped by the trigger is not among them.
    EXPECT_EQ(righe(QStringLiteral("select importo1, Descrizione from LogOperazioni order by id")),
              (QStringList{"50|eliminata vincita di 50€", "200|eliminato acquisto di 200€"}));

    // a synchronised deposit is refused and left as it was
    f->MostraPannello(QStringLiteral("Versamenti"));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEliminaVersamento");
    // Box 0 is the confirmation, so the refusal comes only after a Yes. value(1) gives an empty
    // string if there is no second box, and the check then fails instead of reading past the end.
    EXPECT_EQ(boxes.texts().value(1),
              QStringLiteral("Non si può eliminare una registrazione già sincronizzata"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where id=%1").arg(sinc)),
              QStringLiteral("1"));
    EXPECT_EQ(lista(f.get(), "ListaVersamenti")->topLevelItemCount(), 1);

    // a closing that the upload marked after the list loaded is refused by what the database says
    run(QStringLiteral("update NoteTeste set sincronizzato=-1 where CodCausale='GV3'"));
    boxes.clear();
    boxes.answer(ui::Yes);
    // The window still holds the list loaded before the update, in which this closing was not yet
    // synchronised. Deciding from the list would let the deletion through, so the mark has to be
    // read again from the database.
    clic(f.get(), "CmdEliminaChiusura");
    EXPECT_EQ(boxes.texts().value(1),
              QStringLiteral("Non si può eliminare una registrazione già sincronizzata"));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='GV3'")),
              QStringLiteral("1"));
    // Still the two rows of the win and the purchase: neither refusal was logged.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("2"));
}

// The same sixteen digits are tried in both places an amount can enter. The calculator keeps the
// entry open for correction, while the cash field falls back to 0. The pictures saved along the
// way are for looking at; no check reads them.
TEST_F(GvFinestra, AnAmountTooLargeIsRefusedOnTheCalculatorAndInTheCashBox) {
    auto f = gv();
    const QString cartella = QStringLiteral(TIV_BUILD_DIR "/grattaevinci");
    // mkpath creates the missing parent folders and accepts a folder that already exists, so the
    // test can be run again in the same build tree.
    QDir().mkpath(cartella);
    f->MostraPannello(QStringLiteral("Vinti"));
    clic(f.get(), "CmdVincita");
    tasti(f.get(), "TivCalc2",
          {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2", "3", "4", "5", "6", "Salva"});
    // last() must not be called on an empty list, so a missing box has to end the test here.
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Importo non valido."))
        << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("0"));
    // Unlike after a successful posting, the calculator stays enabled, so the amount can be
    // corrected without starting a new win.
    EXPECT_TRUE(com::getProperty(c(f.get(), QStringLiteral("TivCalc2")), QStringLiteral("Enabled")).toBool());
    f->grab().save(cartella + QStringLiteral("/vinti.png"));
    for (const char* pannello : {"Acquisti", "Versamenti"}) {
        f->MostraPannello(QLatin1String(pannello));
        f->grab().save(cartella + u'/' + QLatin1String(pannello).toString().toLower() +
                       QStringLiteral(".png"));
    }
    boxes.clear();
    f->MostraPannello(QStringLiteral("Cassa"));
    clic(f.get(), "CmdNuovoConteggio");
    digita(f.get(), "txtCassa", QStringLiteral("1234567890123456"));
    // The cash field names the rejected amount in its message, which the calculator does not.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Importo non valido: 1234567890123456")});
    EXPECT_EQ(box(f.get(), "txtCassa")->text(), QStringLiteral("0"));
    // The registration goes on after the refusal: another field still takes a value, and the
    // picture shows the pane in that state.
    digita(f.get(), "txtPagati", QStringLiteral("200"));
    f->grab().save(cartella + QStringLiteral("/cassa.png"));
}

} // namespace
} // namespace tiv::grattaevinci::test
