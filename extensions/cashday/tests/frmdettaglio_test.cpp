// The detail window of the open entries on a company with open and closed POS, ACC and REF headers: the
// three lists, the deletion and the re-dating of the ticked headers, the answers No, the rights, a header
// closed by another connection after the load, a failing statement and the layout.

#include "extensions/cashday/frmdettaglio.h"
#include "extensions/cashday/tests/cassafixture.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

namespace tiv::conteggi::test {
namespace {

// Fixture for the detail window tests: SetUp fills the company with seven headers whose ids are
// kept in members, the helpers read and tick the three trees by header id, and contenuto and log
// read the database back. Checks therefore compare what the window shows with what is stored.
// Answers to message boxes have to be queued in boxes before the click, because the click handles
// the whole action before it returns.
class DettaglioTest : public CassaTest {
protected:
    void SetUp() override {
        // The override replaces the base SetUp, so the base one must be called explicitly.
        CassaTest::SetUp();
        // The last two counts are the rows made in NoteRighe and NoteIncassi, then comes the
        // amount: this header gets 2 lines and no machine rows, which contenuto reads back as
        // "2024-03-10|2|0".
        pos1 = testa(QStringLiteral("POS"), QDate(2024, 3, 10), 0, 0, 2, 0, QStringLiteral("25.5"));
        pos2 = testa(QStringLiteral("POS"), QDate(2024, 3, 12), 0, 0, 2, 0, QStringLiteral("10"));
        // Closed header of the same kind as the two above: it must stay out of list 1 and survive
        // every action.
        posChiusa = testa(QStringLiteral("POS"), QDate(2024, 3, 9), 1, 4, 2);
        // The mixed case is deliberate test data: the header must still land in list 2, so the
        // kind has to match whatever its case.
        acc = testa(QStringLiteral("Acc"), QDate(2024, 3, 11), 0, 0, 2, 3, QStringLiteral("145.5"));
        accChiusa = testa(QStringLiteral("ACC"), QDate(2024, 3, 11), 1, 4, 2, 2);
        ref = testa(QStringLiteral("REF"), QDate(2024, 3, 13), 0, 0, 2, 2, QStringLiteral("7.25"));
        // Open, but of a kind that none of the three lists shows, so it proves that being open is
        // not enough to be listed.
        hop = testa(QStringLiteral("HOP"), QDate(2024, 3, 11), 0, 0, 0, 2);
    }
    // Headers have to be written before this call to be listed. The caller owns the window, and
    // several may be open in one test.
    std::unique_ptr<FrmDettaglio> apri() {
        auto w = std::make_unique<FrmDettaglio>(app());
        w->show();
        return w;
    }
    // Valid for i from 1 to 3; the helpers below use the result without a null check.
    static QTreeWidget* albero(QWidget* w, int i) {
        return w->findChild<QTreeWidget*>(QStringLiteral("TreeView%1").arg(i));
    }
    // "key text [x]" of every node of a tree.
    static QStringList nodi(QWidget* w, int i) {
        QStringList out;
        QTreeWidget* t = albero(w, i);
        for (int n = 0; n < t->topLevelItemCount(); ++n) {
            const QTreeWidgetItem* it = t->topLevelItem(n);
            // The user role holds the key "ID:" plus the header id, so a node reads for example
            // "ID:5 12/03/2024 Importo Pos : 10", with " [x]" at the end when ticked.
            out << it->data(0, Qt::UserRole).toString() + u' ' + it->text(0) +
                       (it->checkState(0) == Qt::Checked ? QStringLiteral(" [x]") : QString());
        }
        return out;
    }
    // Ticks by key and not by position, so the order of the list does not matter. An id that is
    // not in list i ticks nothing and raises no failure, so the caller must name the right list.
    static void spunta(QWidget* w, int i, qint64 id) {
        QTreeWidget* t = albero(w, i);
        for (int n = 0; n < t->topLevelItemCount(); ++n)
            if (t->topLevelItem(n)->data(0, Qt::UserRole).toString() == "ID:" + QString::number(id))
                t->topLevelItem(n)->setCheckState(0, Qt::Checked);
    }
    static void clic(QWidget* w, const char* nome) {
        // A missing button ends only this helper, not the calling test, but the failure is still
        // recorded.
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // What the company holds of a header: "date|lines|machine rows" or "gone".
    QString contenuto(qint64 id) {
        const QString data =
            valore(QStringLiteral("select DataRegistrazione from NoteTeste where id = %1").arg(id));
        if (data.isEmpty())
            return QStringLiteral("gone");
        return data + u'|' +
               valore(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1").arg(id)) +
               u'|' +
               valore(QStringLiteral("select count(*) as n from NoteIncassi where IdTesta = %1").arg(id));
    }
    // One string per log entry in the order written, its six columns joined by a bar; an empty
    // notevarie shows as two bars in a row.
    QStringList log() {
        return righe(
            QStringLiteral("select operazione, Descrizione, importo1, notevarie, IdOperatore, idData from "
                           "LogOperazioni order by id"));
    }
    QString k(qint64 id) const { return QStringLiteral("ID:") + QString::number(id); }

    qint64 pos1 = 0, pos2 = 0, posChiusa = 0, acc = 0, accChiusa = 0, ref = 0, hop = 0;
};

TEST_F(DettaglioTest, TheListsHoldTheOpenHeadersOfEachKindLatestFirst) {
    auto w = apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("..:: Dettaglio Dati ::.."));
    // The 12 March header precedes the 10 March one although it was created later, and the stored
    // 25.5 is shown with a decimal comma. The closed POS header is absent.
    EXPECT_EQ(nodi(w.get(), 1), (QStringList{k(pos2) + " 12/03/2024 Importo Pos : 10",
                                             k(pos1) + " 10/03/2024 Importo Pos : 25,5"}));
    EXPECT_EQ(nodi(w.get(), 2), QStringList{k(acc) + " 11/03/2024 Importo Acconto : 145,5"});
    EXPECT_EQ(nodi(w.get(), 3), QStringList{k(ref) + " 13/03/2024 Importo Refill : 7,25"});
    EXPECT_EQ(w->findChild<QDateEdit*>("txtData")->date(), QDate(2024, 3, 14)); // the competence date
    EXPECT_EQ(w->findChild<QPushButton*>("CmdElimina")->text(), "Elimina le registrazioni selezionate");
    EXPECT_EQ(w->findChild<QPushButton*>("CmdCAmbiaData")->text(), "Cambia data registrazione");
    EXPECT_EQ(w->findChild<QLabel*>("Label1")->text(), "Nuova data per le registrazioni selezionate");
    EXPECT_EQ(w->findChild<QPushButton*>("CmdChiudi")->text(), "Chiudi");
    EXPECT_EQ(boxes.texts(), QStringList());

    // nothing open: three empty lists, and both actions change nothing
    run(QStringLiteral("update NoteTeste set Chiuso = 1"));
    // A second window is needed because the first one loaded its lists before the update.
    auto vuota = apri();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(nodi(vuota.get(), i), QStringList());
    boxes.answer({ui::Yes, ui::Yes});
    clic(vuota.get(), "CmdElimina");
    clic(vuota.get(), "CmdCAmbiaData");
    // One box per click: the question is asked even with nothing ticked, and no report follows it.
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(contenuto(acc), "2024-03-11|2|3");
    EXPECT_EQ(log(), QStringList());
}

TEST_F(DettaglioTest, DeletingTheTickedHeadersRemovesThemWithTheirLinesAndMachineRowsAndLogsEach) {
    auto w = apri();
    // Ticked in the opposite order to the lists, so the log check below shows that entries follow
    // the list order and not the order of ticking.
    spunta(w.get(), 2, acc);
    spunta(w.get(), 1, pos1);
    boxes.answer(ui::Yes);
    clic(w.get(), "CmdElimina");
    ASSERT_EQ(boxes.texts(), QStringList{"Confermi la cancellazione delle registrazioni selezionate?"});
    EXPECT_EQ(boxes.box(0).title, "Elimina");
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    EXPECT_EQ(boxes.box(0).buttons, ui::YesNo);
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);

    EXPECT_EQ(contenuto(pos1), "gone");
    EXPECT_EQ(contenuto(acc), "gone");
    // Looks for orphans directly, since contenuto stops at the missing header.
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta in (%1, %2)")
                        .arg(pos1)
                        .arg(acc)),
              0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteIncassi where IdTesta = %1").arg(acc)), 0);
    // The unticked neighbour in the same list, the closed headers and the other kinds keep every
    // row.
    EXPECT_EQ(contenuto(pos2), "2024-03-12|2|0");
    EXPECT_EQ(contenuto(posChiusa), "2024-03-09|2|0");
    EXPECT_EQ(contenuto(accChiusa), "2024-03-11|2|2");
    EXPECT_EQ(contenuto(ref), "2024-03-13|2|2");
    EXPECT_EQ(contenuto(hop), "2024-03-11|0|2");
    // POS first, then ACC
    EXPECT_EQ(log(),
              (QStringList{"Cancellazione|10/03/2024 Importo Pos : 25,5|25,5||Cassiere|2024-03-14",
                           "Cancellazione|11/03/2024 Importo Acconto : 145,5|145,5||Cassiere|2024-03-14"}));
    // The same window shows the result without being reopened.
    EXPECT_EQ(nodi(w.get(), 1), QStringList{k(pos2) + " 12/03/2024 Importo Pos : 10"});
    EXPECT_EQ(nodi(w.get(), 2), QStringList());
}

TEST_F(DettaglioTest, ReDatingMovesTheThreeDateColumnsOnly) {
    auto w = apri();
    spunta(w.get(), 2, acc);
    spunta(w.get(), 3, ref);
    // A leap day before all the fixture's dates, so no row can hold it by chance.
    w->findChild<QDateEdit*>("txtData")->setDate(QDate(2024, 2, 29));
    boxes.answer(ui::Yes);
    clic(w.get(), "CmdCAmbiaData");
    ASSERT_EQ(boxes.texts(), QStringList{"Confermi la modifica della data delle registrazioni selezionate?"});
    EXPECT_EQ(boxes.box(0).title, "Conferma");
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    EXPECT_EQ(boxes.box(0).buttons, ui::YesNo);

    for (const qint64 t : {acc, ref}) {
        EXPECT_EQ(contenuto(t), t == acc ? "2024-02-29|2|3" : "2024-02-29|2|2");
        // The literal puts the month first. Both headers have 2 lines, so a count of 2 means that
        // every line moved with its header.
        EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1 and Data = "
                                       "#02-29-2024#")
                            .arg(t)),
                  2);
        // All the machine rows must move too: 3 for the ACC header and 2 for the REF one.
        EXPECT_EQ(
            conta(QStringLiteral("select count(*) as n from NoteIncassi where IdTesta = %1 and DataIncasso = "
                                 "#02-29-2024#")
                      .arg(t)),
            t == acc ? 3 : 2);
        // Re-dating must leave the header open and not imported.
        EXPECT_EQ(stato(t), "0/0");
    }
    EXPECT_EQ(righe(QStringLiteral("select Acconto, CodCausale from NoteTeste where id = %1").arg(acc)),
              QStringList{"145,5|Acc"});
    EXPECT_EQ(contenuto(accChiusa), "2024-03-11|2|2");
    EXPECT_EQ(contenuto(pos1), "2024-03-10|2|0");
    // The entry keeps the old date in both its description and its note, while the last field
    // stays on the competence date, 14 March, and does not follow the new date.
    EXPECT_EQ(log(), (QStringList{"Modifica data|11/03/2024 Importo Acconto : 145,5|145,5|Valore precedente "
                                  "=11/03/2024|Cassiere|2024-03-14",
                                  "Modifica data|13/03/2024 Importo Refill : 7,25|7,25|Valore precedente "
                                  "=13/03/2024|Cassiere|2024-03-14"}));
    // The reloaded node has the new date and no " [x]", so the tick is gone after the action.
    EXPECT_EQ(nodi(w.get(), 2), QStringList{k(acc) + " 29/02/2024 Importo Acconto : 145,5"});
}

TEST_F(DettaglioTest, HugeAmountsAndATypedDateThatIsNoDateGoThroughTheWindowAsTheyAre) {
    const qint64 grande =
        testa(QStringLiteral("POS"), QDate(2024, 3, 5), 0, 0, 1, 0, QStringLiteral("123456789012.34"));
    const qint64 negativa =
        testa(QStringLiteral("REF"), QDate(2024, 3, 5), 0, 0, 1, 0, QStringLiteral("-0.05"));
    auto w = apri();
    // Dated 5 March, older than the other open headers, so it comes last. All 14 digits must
    // appear, without exponent or rounding.
    EXPECT_EQ(nodi(w.get(), 1).last(), k(grande) + " 05/03/2024 Importo Pos : 123456789012,34");
    EXPECT_EQ(nodi(w.get(), 3).last(), k(negativa) + " 05/03/2024 Importo Refill : -0,05");

    // the picker keeps a date whatever is typed into it
    auto* data = w->findChild<QDateEdit*>("txtData");
    data->setFocus();
    QTest::keyClicks(data, QStringLiteral("99/99/99999xx"));
    ASSERT_TRUE(data->date().isValid());
    // The expected date is read from the picker, so the test does not depend on what the
    // keystrokes turn into.
    const QDate scelta = data->date();
    spunta(w.get(), 1, grande);
    boxes.answer(ui::Yes);
    clic(w.get(), "CmdCAmbiaData");
    EXPECT_EQ(contenuto(grande), scelta.toString(Qt::ISODate) + "|1|0");
    // Only operation, description and amount are compared; the note, operator and day are cut off.
    EXPECT_EQ(log().first().section(u'|', 0, 2),
              "Modifica data|05/03/2024 Importo Pos : 123456789012,34|123456789012,34");
}

TEST_F(DettaglioTest, NoChangesNothingAndClearsTheTicks) {
    for (const char* pulsante : {"CmdElimina", "CmdCAmbiaData"}) {
        // A fresh window for each button; as No writes nothing, both rounds start from the same
        // data.
        auto w = apri();
        spunta(w.get(), 1, pos2);
        spunta(w.get(), 2, acc);
        // Makes sure the ticks were really set, otherwise the final check would pass without
        // proving anything.
        ASSERT_TRUE(nodi(w.get(), 2).first().endsWith("[x]"));
        boxes.clear();
        boxes.answer(ui::No);
        clic(w.get(), pulsante);
        EXPECT_EQ(boxes.texts().size(), 1);
        EXPECT_EQ(contenuto(pos2), "2024-03-12|2|0");
        EXPECT_EQ(contenuto(acc), "2024-03-11|2|3");
        EXPECT_EQ(log(), QStringList());
        for (int i = 1; i <= 3; ++i)
            for (const QString& n : nodi(w.get(), i))
                EXPECT_FALSE(n.endsWith("[x]")) << pulsante;
    }
}

TEST_F(DettaglioTest, AHeaderClosedByAnotherConnectionAfterTheLoadIsSkippedAndReported) {
    // Re-dating goes first because deletion removes the ACC header, which both rounds need.
    for (const char* pulsante : {"CmdCAmbiaData", "CmdElimina"}) {
        SCOPED_TRACE(pulsante);
        auto w = apri();
        spunta(w.get(), 1, pos1);
        spunta(w.get(), 2, acc);
        // another workstation's pre-closing, through a connection of its own
        app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                       QStringLiteral("update NoteTeste set Chiuso = 1, Import = 9 where id = %1").arg(pos1));
        boxes.clear();
        // Yes answers the question, Ok closes the report on skipped headers.
        boxes.answer({ui::Yes, ui::Ok});
        clic(w.get(), pulsante);
        ASSERT_EQ(boxes.texts().size(), 2);
        EXPECT_EQ(boxes.box(1).text,
                  QString::fromUtf8("1 registrazioni non modificate perché già chiuse o eliminate."));
        EXPECT_EQ(contenuto(pos1), "2024-03-10|2|0");
        EXPECT_EQ(stato(pos1), "1/9");
        // The skipped POS header comes first in list order, yet the ACC one is still handled and
        // is the only one logged.
        EXPECT_EQ(log().size(), 1);
        EXPECT_TRUE(log().first().contains("Acconto"));
        // Reopens the header so the next round lists it again, and empties the log so that its
        // count starts from zero.
        run(QStringLiteral("update NoteTeste set Chiuso = 0, Import = 0 where id = %1").arg(pos1));
        run(QStringLiteral("delete from LogOperazioni"));
    }
    EXPECT_EQ(contenuto(acc), "gone");
}

TEST_F(DettaglioTest, AUserWithoutTheRightIsRefusedWithNothingWritten) {
    // delete right, change right; the action refused
    struct Caso {
        int cancellazione, modifica;
        const char* pulsante;
        bool rifiutato;
    };
    // The first two cases refuse the button whose right is 0; the last two swap the buttons and
    // show that each depends on its own right alone.
    const Caso casi[] = {{0, -1, "CmdElimina", true},
                         {-1, 0, "CmdCAmbiaData", true},
                         {0, -1, "CmdCAmbiaData", false},
                         {-1, 0, "CmdElimina", false}};
    int n = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.pulsante);
        const QString utente = QStringLiteral("Utente%1").arg(++n);
        // The columns are in the opposite order to the fields of Caso, so the arguments are passed
        // change right first.
        run(QStringLiteral(
                "insert into Operatori (CodiceUtente, Modifica, Cancellazione) values ('%1', %2, %3)")
                .arg(utente)
                .arg(c.modifica)
                .arg(c.cancellazione));
        app().setUser(utente);
        // Each case gets its own header, since an allowed action deletes or re-dates the one it
        // used.
        const qint64 t = testa(QStringLiteral("POS"), QDate(2024, 3, 1), 0, 0, 1);
        auto w = apri();
        spunta(w.get(), 1, t);
        boxes.clear();
        boxes.answer({ui::Yes, ui::Ok});
        clic(w.get(), c.pulsante);
        if (c.rifiutato) {
            // The right is checked before the question, which is not asked.
            ASSERT_EQ(boxes.texts(), QStringList{QStringLiteral("Utente non abilitato all'operazione.")});
            EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
            EXPECT_EQ(contenuto(t), "2024-03-01|1|0");
            EXPECT_EQ(log(), QStringList());
        } else {
            EXPECT_EQ(boxes.texts().size(), 1);
            // Covers both allowed actions: the deleted header reads "gone", the re-dated one has
            // another date.
            EXPECT_NE(contenuto(t), "2024-03-01|1|0");
            EXPECT_EQ(log().size(), 1);
            run(QStringLiteral("delete from LogOperazioni"));
        }
    }
}

TEST_F(DettaglioTest, AFailingStatementRollsTheActionBackAndShowsTheError) {
    run(QStringLiteral("delete from NoteIncassi where IdTesta = %1").arg(ref));
    // The trigger fires for each deleted machine row. The POS header has none and passes, while
    // the ACC header has 3 and makes the action fail halfway.
    app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                   QStringLiteral("CREATE TRIGGER blocco BEFORE DELETE ON NoteIncassi BEGIN SELECT "
                                  "RAISE(ABORT, 'bloccato'); END"));
    auto w = apri();
    spunta(w.get(), 1, pos1); // deleted before the failing one
    spunta(w.get(), 2, acc);
    boxes.answer({ui::Yes, ui::Ok});
    clic(w.get(), "CmdElimina");
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.box(1).text.contains("bloccato")) << boxes.box(1).text.toStdString();
    EXPECT_TRUE(boxes.box(1).text.contains(" - ")) << boxes.box(1).text.toStdString();
    // The POS header was handled before the failure, so finding it whole with its 2 lines proves
    // the rollback covers the entire action and not just the failing header.
    EXPECT_EQ(contenuto(pos1), "2024-03-10|2|0");
    EXPECT_EQ(contenuto(acc), "2024-03-11|2|3");
    // No log entry may outlive the rollback, not even the one for the POS header.
    EXPECT_EQ(log(), QStringList());
}

TEST_F(DettaglioTest, TheTreesShareTheWidthInThreeColumnsOnEveryResize) {
    auto w = apri();
    for (const QSize s : {QSize(900, 560), QSize(1300, 800), QSize(400, 300)}) {
        w->resize(s);
        // Lets pending layout events run before the geometry is read.
        QApplication::processEvents();
        auto* p1 = w->findChild<QFrame*>("Picture1");
        auto* p2 = w->findChild<QFrame*>("Picture2");
        auto* barra = w->findChild<QStatusBar*>("StatusBar");
        // The left margin of the top panel is the unit for all the checks below: with a margin of
        // 8, a window 900 wide needs panels of 884.
        const int m = p1->x();
        EXPECT_GT(m, 0);
        EXPECT_EQ(p1->width(), w->width() - 2 * m);
        EXPECT_EQ(p2->x(), m);
        EXPECT_EQ(p2->width(), w->width() - 2 * m);
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the row
        // where the next widget starts.
        EXPECT_EQ(p2->geometry().bottom() + 1, barra->y());
        EXPECT_EQ(barra->geometry().bottom() + 1, w->height());
        for (int i = 1; i <= 3; ++i) {
            QTreeWidget* t = albero(w.get(), i);
            EXPECT_EQ(t->width(), albero(w.get(), 1)->width());
            EXPECT_EQ(t->y(), albero(w.get(), 1)->y());
            EXPECT_GT(t->y(), p1->geometry().bottom());
            EXPECT_LT(t->geometry().bottom(), p2->y());
            // The first tree has no left neighbour; the others start exactly one margin after the
            // previous one.
            if (i > 1) {
                EXPECT_EQ(t->x(), albero(w.get(), i - 1)->geometry().right() + 1 + m);
            }
            auto* img = w->findChild<QLabel*>(QStringLiteral("Image%1").arg(i));
            // The image position is relative to the top panel, so the panel's x is added to
            // compare it with the tree. Halving whole widths can lose a pixel, hence the tolerance
            // of 1.
            EXPECT_LE(std::abs(p1->x() + img->x() + img->width() / 2 - (t->x() + t->width() / 2)), 1);
        }
    }
    w->resize(1000, 600);
    spunta(w.get(), 2, acc);
    // A picture for viewing only: the result of save is not checked, so a failed write does not
    // fail the test.
    w->grab().save(QStringLiteral("/tmp/cassa_frmdettaglio.png"));
}

} // namespace
} // namespace tiv::conteggi::test
