// End to end: the shell's launcher starts the registry library by its menu code, the menu opens the real
// machine form of the plugin, and the operator adds, changes, deletes and finds machines with the keys and
// the real search window, then closes the menu while the form edits. Built twice: over an SQLite company
// and over a company of the test MariaDB.

#include "extensions/registry/tests/archivilancio.h"
#include "toolkit/apparecchi/tests/operatorericerca.h"

#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace tiv::archivi::test {
namespace {

// Adds 40 known machines to the launched installation. Machine 7, for instance, is "Slot 7" with
// code M7 and order 6, so a test can tell from the name which row is shown.
class ApparecchiLancioTest : public ArchiviLancio {
protected:
    void SetUp() override {
        ArchiviLancio::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it must
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (int i = 1; i <= 40; ++i)
            ASSERT_TRUE(
                app().Execute(QStringLiteral("insert into Apparecchi (idscheda, NomeScheda, CodiceInterno, "
                                             "OrdineIncasso, TipologiaIncasso, attiva) values (%1, "
                                             "'Slot %1', 'M%1', %2, 6, 1)")
                                  .arg(i)
                                  .arg(i - 1)));
        // Each test starts with no recorded boxes, so its expectations see only its own messages.
        boxes.clear();
    }
    qint64 righe() { return app().OpenRecordSet(QStringLiteral("select * from Apparecchi"))->RecordCount(); }
    // Hides the base helper to make QLineEdit the default type, since most lookups here are for
    // text fields.
    template <typename T = QLineEdit> static T* c(QWidget* form, const char* nome) {
        return ArchiviLancio::c<T>(form, nome);
    }
};

// One continuous session: each step relies on the row and the count left by the one before, so the
// steps can't be reordered. The count goes from 40 to 41 with the insert and back to 40 with the
// delete.
TEST_F(ApparecchiLancioTest, TheMenusMachineButtonOpensTheRealFormThatAddsChangesDeletesAndFinds) {
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("ARCHIVI"), 0, 0, {});
    QWidget* menu = finestra("FrmArchivi");
    ASSERT_NE(menu, nullptr) << boxes.texts().join(u'|').toStdString();
    QTest::mouseClick(c<QPushButton>(menu, "Command2"), Qt::LeftButton);
    // A QPointer turns null if the form is destroyed, which the closing step at the end relies on.
    QPointer<QWidget> form = finestra("FrmApparecchi");
    ASSERT_FALSE(form.isNull()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(form->parentWidget(), menu);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("..:: Apparecchi ::.."));
    // After loading the status gives the total; once the operator moves, it gives the position.
    EXPECT_EQ(stato(form), QStringLiteral("Totale record selezionati 40"));
    premi(form, "ultimo");
    EXPECT_EQ(stato(form), QStringLiteral("Articolo 40 di 40"));

    // INS, values typed by name, F12.
    QTest::keyClick(form, Qt::Key_Insert);
    QTest::keyClicks(c(form, "txtNomeScheda"), QStringLiteral("Nuova"));
    QTest::keyClicks(c(form, "txtCodiceInterno"), QStringLiteral("M41"));
    // Typed with a decimal comma and expected in the database as the number 12.5.
    QTest::keyClicks(c(form, "txtpercEuro"), QStringLiteral("12,5"));
    QTest::keyClicks(c(form, "txtUltimoIncasso"), QStringLiteral("17/12/2026"));
    // The key goes to the field and not to the form, so this also checks that F12 saves while the
    // cursor is in a field.
    QTest::keyClick(c(form, "txtUltimoIncasso"), Qt::Key_F12);
    EXPECT_EQ(boxes.texts(), QStringList());
    ASSERT_EQ(righe(), 41);
    auto nuova = app().OpenRecordSet(QStringLiteral("select * from Apparecchi where CodiceInterno='M41'"));
    ASSERT_EQ(nuova->RecordCount(), 1);
    // The id is read from the stored row and compared with the label, which shows that the form
    // took over the new row's id after the save.
    const QString id = nuova->value(QStringLiteral("id")).toString();
    EXPECT_EQ(c<QLabel>(form, "EtiId")->text(), id);
    EXPECT_EQ(nuova->value(QStringLiteral("NomeScheda")).toString(), QStringLiteral("Nuova"));
    EXPECT_DOUBLE_EQ(nuova->value(QStringLiteral("percEuro")).toDouble(), 12.5);
    EXPECT_EQ(nuova->value(QStringLiteral("UltimoIncasso")).toDate(), QDate(2026, 12, 17));
    // The date and the operator were never typed: the save fills them in.
    EXPECT_EQ(nuova->value(QStringLiteral("iddata")).toDate(), QDate::currentDate());
    EXPECT_EQ(nuova->value(QStringLiteral("idOperatore")).toString(), QStringLiteral("Administrator"));
    EXPECT_EQ(stato(form), QStringLiteral("Articolo 41 di 41"));

    // Ctrl+INS edits the row shown.
    QTest::keyClick(form, Qt::Key_Insert, Qt::ControlModifier);
    // setText replaces the whole name, wherever the cursor stands.
    c(form, "txtNomeScheda")->setText(QStringLiteral("Cambiata"));
    QTest::keyClick(c(form, "txtNomeScheda"), Qt::Key_F12);
    // Read again from the database, because the field would show the new text even without a save.
    EXPECT_EQ(app()
                  .OpenRecordSet(QStringLiteral("select NomeScheda from Apparecchi where id=%1").arg(id))
                  ->value(QStringLiteral("NomeScheda"))
                  .toString(),
              QStringLiteral("Cambiata"));

    // CANC deletes after the question and shows the previous row.
    boxes.answer(ui::Yes);
    QTest::keyClick(form, Qt::Key_Delete);
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Confermi l'eliminazione?")}));
    EXPECT_EQ(righe(), 40);
    // The deleted row was number 41, so the one before it, 40, is now also the last.
    EXPECT_EQ(stato(form), QStringLiteral("Articolo 40 di 40"));
    EXPECT_EQ(c(form, "txtNomeScheda")->text(), QStringLiteral("Slot 40"));

    // F2: the real search window; a double-click on its third row moves the form there.
    QStringList visti;
    // The row index counts from 0, so 2 is the third row, "Slot 3". The choice is arranged before
    // F2 opens the window.
    toolkit::apparecchi::test::scegliNellaRicerca(2, visti);
    boxes.clear();
    QTest::keyClick(form, Qt::Key_F2);
    EXPECT_EQ(visti,
              QStringList({QStringLiteral("Anagrafica apparecchi "), QStringLiteral("Totale record 40")}));
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(stato(form), QStringLiteral("Articolo 3 di 40"));
    EXPECT_EQ(c(form, "txtNomeScheda")->text(), QStringLiteral("Slot 3"));

    // Closing the menu while the form edits: the form asks, No keeps it while the menu goes.
    QTest::keyClick(form, Qt::Key_Insert);
    // Closing may destroy the menu, so the raw pointer can't be used afterwards.
    QPointer<QWidget> guardiaMenu(menu);
    boxes.answer(ui::No);
    c<QPushButton>(menu, "Command4")->click();
    // Objects released with deleteLater go only when their event is delivered; this delivers it at
    // once, so the checks below see the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes.texts(),
              QStringList({QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?")}));
    // Passes whether the menu was destroyed or only hidden.
    EXPECT_FALSE(guardiaMenu && guardiaMenu->isVisible());
    // The form began as a child of the menu, and Qt destroys children with their parent; it must
    // have survived the menu's closing.
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(c(form, "txtNomeScheda")->isEnabled()) << "still editing";
}

// Risposta works in both directions: it goes in as M7 to choose the first row shown, and comes out
// as M8 after one step forward. CampoRicerca names the column used for both.
TEST_F(ApparecchiLancioTest, AModalStartAnswersWithTheColumnOfTheRowShownLast) {
    std::unique_ptr<QObject> contratto(com::createObject(QStringLiteral("TivArchiviSala.Configura")));
    ASSERT_NE(contratto, nullptr);
    QMetaObject::invokeMethod(contratto.get(), "Applicazione", Q_ARG(QObject*, object.get()));
    contratto->setProperty("Modale", QStringLiteral("1"));
    contratto->setProperty("CampoRicerca", QStringLiteral("CodiceInterno"));
    contratto->setProperty("Risposta", QStringLiteral("M7"));
    QStringList visti;
    // Queued before Start because a modal Start returns only once the menu is closed; the
    // operator's steps run in its event loop. The captured locals stay valid for that time.
    QTimer::singleShot(0, [&] {
        QWidget* menu = finestra("FrmArchivi");
        if (!menu)
            return;
        QTest::mouseClick(c<QPushButton>(menu, "Command2"), Qt::LeftButton);
        QWidget* form = finestra("FrmApparecchi");
        if (!form)
            return;
        visti << c(form, "txtNomeScheda")->text();
        premi(form, "avanti");
        visti << c(form, "txtNomeScheda")->text();
        // Closing the menu ends the modal wait and lets Start return.
        menu->close();
    });
    QMetaObject::invokeMethod(contratto.get(), "Start");
    EXPECT_EQ(visti, QStringList({QStringLiteral("Slot 7"), QStringLiteral("Slot 8")}));
    // The answer is the code of the row shown last, not of the one that was asked for.
    EXPECT_EQ(contratto->property("Risposta").toString(), QStringLiteral("M8"));
    EXPECT_EQ(finestra("FrmArchivi"), nullptr);
}

} // namespace
} // namespace tiv::archivi::test
