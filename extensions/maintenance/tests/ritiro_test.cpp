// A machine withdrawal end to end: the shell's launcher starts the maintenance entry by its menu code, the
// menu opens the wizard, the operator picks a machine and types the amounts on the keypads, confirms, and
// the journal, the meter readings and the machine table hold exactly the withdrawal's rows.

#include "extensions/maintenance/tests/ritirofixture.h"

#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tiv::manutenzione::test {
namespace {

// Types the keys on keypad k of the wizard, by the keys' control names, then its "Salva".
void digita(QWidget* ritiro, int k, const QStringList& tasti) {
    auto* pad = ritiro->findChild<QWidget*>(QStringLiteral("Tastierino(%1)").arg(k));
    ASSERT_NE(pad, nullptr);
    for (const QString& t : tasti)
        clic(pad, t);
    clic(pad, QStringLiteral("CmdSalva"));
}

using RitiroApparecchioTest = RitiroTest;

TEST_F(RitiroApparecchioTest, TheLaunchedWizardPostsTheWithdrawalInOneGo) {
    apparecchi(3);
    // The day already holds an advance header that a closing closed, with another machine's advance and
    // its lines, and an open hopper header with a line it should not have.
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, Chiuso, "
        "Import, IdOperatore) values ('ACC', #03-13-2024#, 'L7', 'Ludora', 1, 5, 'Altro')"));
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, Chiuso, "
        "Import, IdOperatore) values ('HOP', #03-13-2024#, 'L7', 'Ludora', 0, 0, 'Altro')"));
    const QString acc = valore(QStringLiteral("select id from NoteTeste where CodCausale='ACC'"));
    const QString hop = valore(QStringLiteral("select id from NoteTeste where CodCausale='HOP'"));
    run(QStringLiteral(
            "insert into NoteIncassi (IdTesta, LinkScheda, CodLocale, DataIncasso, Acconti) values "
            "(%1, 999, 'L7', #03-13-2024#, 20)")
            .arg(acc));
    for (const QString& testa : {acc, hop})
        run(QStringLiteral("insert into NoteRighe (IdTesta, Riga, Descrizione, Dare, Avere, CodConto) values "
                           "(%1, 1, 'Vecchia', 1, 0, '01.01.01')")
                .arg(testa));

    boxes.answer(ui::Yes);
    bool guidato = false;
    const auto guida = [&] {
        QWidget* ritiro = finestra("FrmRitiro");
        ASSERT_NE(ritiro, nullptr);
        clic(ritiro, QStringLiteral("CmdApparecchio(1)"));
        clic(ritiro, QStringLiteral("CmdAvanti1"));
        digita(ritiro, 0, {"Cmd1", "Cmd2", "Cmd5", "cmdVirgola", "Cmd5"});
        digita(ritiro, 1, {"Cmd4", "Cmd0"});
        digita(ritiro, 2, {"Cmd1", "Cmd00", "Cmd0"});
        digita(ritiro, 3, {"Cmd8", "Cmd00"});
        ritiro->findChild<QDateEdit*>(QStringLiteral("txtDataRitiro"))->setDate(Ritiro);
        clic(ritiro, QStringLiteral("CmdAvanti1"));
        guidato = true;
    };
    // The menu's button runs the modal wizard; its loop runs the steps of the operator.
    QTimer::singleShot(0, [&] {
        QWidget* menu = finestra("FrmArchivi");
        ASSERT_NE(menu, nullptr);
        QTimer::singleShot(0, guida);
        clic(menu, QStringLiteral("CmdAltro"));
    });
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("MANUTENZIONE"), 0, 0, {});
    ASSERT_NE(finestra("FrmArchivi"), nullptr) << "the launcher opens the menu";
    QTRY_VERIFY_WITH_TIMEOUT(guidato, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(finestra("FrmRitiro") == nullptr, 10000);

    ASSERT_EQ(boxes.texts(), QStringList({"Confermi il salvataggio?", "Ritiro effettuato con successo"}));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Conferma"));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Conferma"));
    EXPECT_EQ(boxes.box(1).icon, ui::Information);

    const QString giorno = QStringLiteral("2024-03-13 00:00:00"),
                  oggi = QStringLiteral("2024-03-14 00:00:00");
    // The closed advance header keeps its rows, its lines and its cash day; the withdrawal's advance goes
    // into a new open header of the day, whose total is that advance alone. The open hopper header is used.
    const QString nuova = valore(QStringLiteral("select max(id) as n from NoteTeste where CodCausale='ACC'"));
    ASSERT_NE(nuova, acc);
    EXPECT_EQ(righe(QStringLiteral(
                  "select id, CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, "
                  "IdOperatore, Chiuso, Import, idData, Acconto, Hopper from NoteTeste order by id")),
              QStringList({acc + "|ACC|" + giorno + "|L7|Ludora|Altro|1|5|||",
                           hop + "|HOP|" + giorno + "|L7|Ludora|Cassiere|0|0|" + oggi + "||40",
                           nuova + "|Acc|" + giorno + "|L7|Ludora|Cassiere|0|0|" + oggi + "|125,5|"}));
    EXPECT_EQ(righe(QStringLiteral("select IdTesta, CodArticolo, LinkApparecchio, LinkScheda, CodLocale, "
                                   "DataIncasso, TipoIncasso, Descrizione, Acconti, LivelloH1, TipoH1, Riga, "
                                   "CatApparecchio, IdOperatore, idData from NoteIncassi order by id")),
              QStringList({acc + "|||999|L7|" + giorno + "|0||20||0|0|||",
                           nuova + "|newslot|5002|102|L7|" + giorno +
                               "|6|M2 - Slot 2 - AAMS2|125,5||0|0|AWP|Cassiere|" + oggi,
                           hop + "|newslot|5002|102|L7|" + giorno +
                               "|6|M2 - Slot 2 - AAMS2||40|1|0|AWP|Cassiere|" + oggi}));
    EXPECT_EQ(
        righe(QStringLiteral("select IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto, CodLocale, "
                             "idData, IdOperatore from NoteRighe order by id")),
        QStringList(
            {acc + "|1||Vecchia|1|0|01.01.01|||",
             nuova + "|1|" + giorno + "|Cassa acconto su incasso|125,5|0|01.01.01|L7|" + oggi + "|Cassiere",
             nuova + "|2|" + giorno + "|Acconto su incasso|0|125,5|01.01.11|L7|" + oggi + "|Cassiere"}));
    EXPECT_EQ(
        righe(QStringLiteral("select idData, IdOperatore, orario, importo1, Descrizione, operazione, "
                             "notevarie from LogOperazioni order by id")),
        QStringList({oggi + "|Cassiere|1899-12-30 10:15:30|125,5|M2 - Slot 2 - Mobile 2 - AAMS2|Ritiro|",
                     oggi + "|Cassiere|1899-12-30 10:15:30|40|M2 - Slot 2 - Mobile 2 - AAMS2|Inserimento "
                            "Hopper|"}));
    // Rows that replaced nothing carry an empty note, not Null.
    EXPECT_EQ(righe(QStringLiteral("select operazione from LogOperazioni where notevarie = '' order by id")),
              QStringList({"Ritiro", "Inserimento Hopper"}));
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, TipoContatore, DataContatore, oraLettura, CodiceAAMS, "
                                   "CnTotIn, CnTotOut, CodOperatore, idOperatore, iddata from Contatori")),
              QStringList({"Ritiro|Manuale|" + giorno +
                           "|1899-12-30 10:15:30|AAMS2|1000|800|Cassiere|Vosko|" + oggi}));
    EXPECT_EQ(righe(QStringLiteral("select idscheda, attiva, datasospeso from Apparecchi order by idscheda")),
              QStringList({"101|1|", "102|0|" + oggi, "103|1|"}));
}

} // namespace
} // namespace tiv::manutenzione::test
