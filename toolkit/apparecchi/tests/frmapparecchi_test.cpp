// The machine form on a laid installation with 40 machines: its frame and controls, the three load modes,
// navigation and the status texts, the save of a new and of a changed machine with its edge cases, the
// refused saves that write nothing, the keys, deleting, the search window, closing, the close timer and the
// on-screen keyboard. Built twice: over an SQLite company and over a company of the test MariaDB.

#include "toolkit/apparecchi/frmapparecchi.h"

#include "appobject/tests/appfixture.h"
#include "platform/com/objects.h"
#include "platform/sys/process.h"
#include "platform/sys/settings.h"
#include "platform/ui/sidebar.h"
#include "platform/ui/toolbar.h"
#include "toolkit/apparecchi/tests/operatorericerca.h"
#include "toolkit/extension/finestre.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

// gtest finds this by argument-dependent lookup, so it stays in the global namespace, where
// QString is declared. Without it a failed comparison prints gtest's generic form, which is hard
// to read.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::toolkit::apparecchi::test {
namespace {

using ui::ScriptedMessages;

// Each test gets a company filled by SetUp and opens the form with apri(). The fixture's `valori`
// is the state shared with the form: a test fills it before opening, and reads back from it
// whether an edit is running (InModifica) and which answer was left (Risposta). `boxes` records
// the message boxes and supplies the scripted answers.
class FrmApparecchiTest : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
#ifdef TIV_APPARECCHI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_apparecchi")));
#else
        login();
#endif
        // 40 machines in collection order 0 to 39; the 7th and the 27th share the internal code M07.
        for (int i = 1; i <= 40; ++i)
            ASSERT_TRUE(app().Execute(
                QStringLiteral("insert into Apparecchi (idscheda, NomeScheda, CodiceInterno, CodiceAAMS, "
                               "OrdineIncasso, TipologiaIncasso, Categoria, attiva) values (%1, '%2', '%3', "
                               "'GA%1', %4, 6, 'AWP', 1)")
                    .arg(i)
                    .arg(i == 5 ? QStringLiteral("Gioco ab''c %1").arg(i) : QStringLiteral("Slot %1").arg(i))
                    .arg(i == 27 ? QStringLiteral("M07") : QStringLiteral("M%1").arg(i, 2, 10, QChar(u'0')))
                    .arg(i - 1)));
        // The categories matter by position too: the save test picks combo index 1 and expects
        // VLT.
        for (const char* c : {"AWP", "VLT", "Videogiochi"})
            ASSERT_TRUE(app().Execute(
                QStringLiteral("insert into AnagCategorieApparecchi (Categoria, attiva) values ('%1', 1)")
                    .arg(QLatin1StringView(c))));
        valori.libreria = QStringLiteral("TivProvaApparecchi");
        valori.Applicazione = object.get();
        valori.InModifica = false;
        // Drops what was recorded so far, so that a test comparing the whole list of boxes sees
        // its own ones.
        boxes.clear();
    }
    // The form goes first, because it works on the application object that the base class then
    // takes down. The timer interval is set through a static call and not on a form, so the 50 of
    // the close timer test would otherwise carry over into the next test.
    void TearDown() override {
        delete form.data();
        TimerChiusura::impostaIntervallo(0);
        AppTest::TearDown();
    }

    // Form_Load is called by hand and before show(), so the first row is loaded when the window
    // appears. The pointer is simply replaced: a test that opens a second form has to delete the
    // first one, or nothing deletes it at the end.
    FrmApparecchi& apri() {
        form = new FrmApparecchi(valori);
        form->Form_Load();
        form->show();
        form->activateWindow();
        (void)QTest::qWaitForWindowActive(form);
        // The wait gives the window the keyboard focus that the key and focusWidget() checks need.
        // Its result is dropped, so a window that does not become active shows up in those checks
        // and not here.
        return *form;
    }
    // Finds a control by object name and type, a line edit unless told otherwise. A wrong name or
    // type gives null, which most callers dereference at once.
    template <typename T = QLineEdit> T* c(const char* nome) {
        return form->findChild<T*>(QString::fromLatin1(nome));
    }
    // The ids of the machines in collection order.
    qint64 idInPosizione(int posizione) {
        // Positions count from 1 while OrdineIncasso starts at 0: position 12 is the row with
        // OrdineIncasso 11, named Slot 12. The id is read back and not assumed equal to the
        // position, and after a deletion the positions move up.
        auto rs = app().OpenRecordSet(QStringLiteral("select id from Apparecchi order by OrdineIncasso"));
        rs->setAbsolutePosition(posizione);
        return rs->value(QStringLiteral("id")).toLongLong();
    }
    // Runs a new query, so the checks see what is stored in the table and not what the form's own
    // recordset holds.
    app::RecordsetPtr riga(qint64 id) {
        return app().OpenRecordSet(QStringLiteral("select * from Apparecchi where id=%1").arg(id));
    }
    // Counts the whole table, whatever rows the form has loaded.
    qint64 righe() {
        return app().OpenRecordSet(QStringLiteral("select * from Apparecchi"))->RecordCount();
    }
    // Switches one right of the logged-in user, stored as -1 for granted and 0 for refused. The
    // column name goes into the SQL as it is, so pass literals. A failed ASSERT leaves this helper
    // but does not stop the calling test.
    void diritto(const char* colonna, bool on) {
        ASSERT_TRUE(
            app().Execute(QStringLiteral("update Operatori set %1=%2 where CodiceUtente='Administrator'")
                              .arg(QLatin1StringView(colonna))
                              .arg(on ? -1 : 0)));
    }

    ValoriEstensione valori;
    // A QPointer turns null when the form is deleted elsewhere, so the delete in TearDown does no
    // harm after a test that has already deleted its form.
    QPointer<FrmApparecchi> form;
};

TEST_F(FrmApparecchiTest, TheFormShowsItsFrameItsControlsAndTheFirstMachine) {
    FrmApparecchi& f = apri();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("..:: Apparecchi ::.."));
    EXPECT_EQ(f.size(), QSize(842, 532));
    EXPECT_FALSE(f.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(f.Tab1->count(), 1);
    EXPECT_EQ(f.Tab1->tabText(0), QStringLiteral("Anagafica Apparecchi"));
    EXPECT_EQ(f.Tab1->geometry(), QRect(8, 40, 625, 469));
    EXPECT_EQ(f.MenuBar->geometry(), QRect(640, 32, 201, 485));
    EXPECT_EQ(f.testoStato(), QStringLiteral("Totale record selezionati 40"));

    // The 23 bound controls, each named by its prefix and column.
    QStringList legati;
    // Controls are recognised by name prefix, apart from the label EtiId, so one added later with
    // such a prefix changes the count; the failure message lists the names found.
    for (QWidget* w : f.findChildren<QWidget*>()) {
        const QString n = w->objectName();
        if (n.startsWith(QLatin1String("txt")) || n.startsWith(QLatin1String("cmb")) ||
            n.startsWith(QLatin1String("Cmi")) || n == QLatin1String("EtiId"))
            legati << n;
    }
    EXPECT_EQ(legati.size(), 23) << legati.join(u' ').toStdString();
    EXPECT_EQ(c("txtNomeScheda")->property("Tag").toString(), QStringLiteral("required"));
    EXPECT_EQ(c("txtCodiceInterno")->property("Tag").toString(), QStringLiteral("required"));
    EXPECT_EQ(c("txtNomeScheda")->geometry(), QRect(112, 28, 261, 19));
    // The alignment also carries a vertical flag, so the horizontal one is masked out before the
    // comparison.
    EXPECT_EQ(c("txtpercEuro")->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(c("txtNomeMobile")->alignment() & Qt::AlignRight, 0);
    EXPECT_EQ(c<QLabel>("Image2")->toolTip(), QStringLiteral("Copia il Codice Interno nel Codice a barre"));
    EXPECT_EQ(c<QLabel>("Image3")->toolTip(), QStringLiteral("Copia il Codice AAMS nel Codice a barre"));

    // The combos: the collection types of the menu database with their codes, every category.
    QComboBox* tipi = c<QComboBox>("CmiTipologiaIncasso");
    EXPECT_FALSE(tipi->isEditable());
    ASSERT_GT(tipi->count(), 0);
    // The code travels as the item's data: 6 is the TipologiaIncasso that SetUp stored, so the
    // combo was matched by code and not by its text.
    EXPECT_EQ(tipi->currentData().toLongLong(), 6);
    QComboBox* categorie = c<QComboBox>("cmbCategoria");
    EXPECT_EQ(categorie->count(), 3);
    EXPECT_EQ(categorie->currentText(), QStringLiteral("AWP"));

    // The first machine in collection order, in browse mode.
    EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Slot 1"));
    EXPECT_EQ(f.EtiId->text(), QString::number(idInPosizione(1)));
    EXPECT_FALSE(c("txtNomeScheda")->isEnabled());
    // Ten characters are just enough for a date such as 17/12/2026.
    EXPECT_EQ(c("txtUltimoIncasso")->maxLength(), 10);
    for (int posizione = 1; posizione <= 20; ++posizione) {
        // Both states are checked: the 14 positions listed must be enabled and the other six, 4,
        // 5, 7, 9, 16 and 18, disabled.
        const bool attivo = QList<int>{1, 2, 3, 6, 8, 10, 11, 12, 13, 14, 15, 17, 19, 20}.contains(posizione);
        EXPECT_EQ(f.BarraBase->isButtonEnabled(posizione), attivo) << posizione;
    }

    // The side bar's help.
    ui::SideBarItem* aiuto = f.MenuBar->item(QStringLiteral("NEWFOLDER"));
    ASSERT_NE(aiuto, nullptr);
    EXPECT_TRUE(
        aiuto->caption().startsWith(QStringLiteral("Anagrafica apparecchi \rtasti di scelta rapida.\r\r")));
    EXPECT_EQ(boxes.texts(), QStringList());
    // Leaves a picture of the form in the build tree. save() returns false when the file cannot be
    // written, so the tests directory must exist.
    EXPECT_TRUE(f.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/frmapparecchi.png")));
}

TEST_F(FrmApparecchiTest, TheLoadOpensOneIdTheRowsOfAColumnOrAllRowsPositionedOnTheAnswer) {
    const qint64 dodici = idInPosizione(12);
    const QString id5 = QString::number(idInPosizione(5));
    const QString id7 = QString::number(idInPosizione(7));
    // The first four fields go into `valori` before the form opens; the rest is what it must then
    // show, with the number of message boxes.
    struct Caso {
        QString codice, parametri, campo, risposta;
        QString stato, didascalia, idMostrato;
        int messaggi;
    };
    // In order: an id alone, a value with its column, a column that does not exist, an answer to
    // position on, and an answer no row has. The text ab'c sits in the middle of "Gioco ab'c 5",
    // so it needs a match inside the column and a correctly quoted apostrophe. M07 belongs to the
    // 7th and the 27th machine and must land on the 7th. Z99 still loads all 40 rows but shows id
    // 0.
    const Caso casi[] = {
        {QString::number(dodici),
         {},
         {},
         {},
         QStringLiteral("Totale record selezionati 1"),
         QStringLiteral("..:: Apparecchi ::.."),
         QString::number(dodici),
         0},
        {QStringLiteral("ab'c"),
         QStringLiteral("NomeScheda"),
         {},
         {},
         QStringLiteral("Totale record selezionati 1"),
         QStringLiteral("..:: NomeScheda -> ab'c ::.."),
         id5,
         0},
        // Parametri is a column name or nothing: the form opens on no rows.
        {QStringLiteral("x"),
         QStringLiteral("1=1 --"),
         {},
         {},
         QString(),
         QStringLiteral("..:: Apparecchi ::.."),
         QStringLiteral("0"),
         1},
        {{},
         {},
         QStringLiteral("CodiceInterno"),
         QStringLiteral("M07"),
         QStringLiteral("Totale record selezionati 40"),
         QStringLiteral("..:: Apparecchi ::.."),
         id7,
         0},
        {{},
         {},
         QStringLiteral("CodiceInterno"),
         QStringLiteral("Z99"),
         QStringLiteral("Totale record selezionati 40"),
         QStringLiteral("..:: Apparecchi ::.."),
         QStringLiteral("0"),
         0},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.parametri.toStdString() + "|" + k.codice.toStdString() + "|" +
                     k.risposta.toStdString());
        // All four inputs are set on every pass, because `valori` outlives the form and a value
        // left from the case before would select another load mode.
        valori.Codice = k.codice;
        valori.Parametri = k.parametri;
        valori.CampoRicerca = k.campo;
        valori.Risposta = k.risposta;
        boxes.clear();
        FrmApparecchi& f = apri();
        EXPECT_EQ(f.testoStato(), k.stato);
        EXPECT_EQ(f.windowTitle(), k.didascalia);
        EXPECT_EQ(f.EtiId->text(), k.idMostrato);
        ASSERT_EQ(boxes.texts().size(), k.messaggi) << boxes.texts().join(u'|').toStdString();
        // The text after the error number is not compared, so the check holds for whatever
        // description follows. The refused column must leave an open recordset without rows.
        if (k.messaggi) {
            EXPECT_TRUE(boxes.box(0).text.startsWith(
                QStringLiteral("Si è verificato un errore durante l'apertura del recordset\r3265 - ")));
            EXPECT_EQ(f.recordset()->RecordCount(), 0);
        }
        // Deleted here because the next apri() overwrites the pointer.
        delete form.data();
    }
    // The row shown last answers the caller.
    valori.Codice.clear();
    valori.Parametri.clear();
    valori.CampoRicerca = QStringLiteral("CodiceInterno");
    valori.Risposta = QStringLiteral("M07");
    FrmApparecchi& f = apri();
    f.BarraBase->click(f.BarraBase->position(QStringLiteral("avanti")));
    // The form opened on M07, the 7th machine. One step forward shows the 8th, and its
    // CodiceInterno replaces the answer that was passed in.
    EXPECT_EQ(valori.Risposta, QStringLiteral("M08"));
}

TEST_F(FrmApparecchiTest, TheMovesShowThePositionAndStopAtBothEnds) {
    FrmApparecchi& f = apri();
    // Goes through the toolbar button, looked up by its key, so the test covers the wiring of the
    // button as well as the move.
    const auto premi = [&](const char* chiave) {
        f.BarraBase->click(f.BarraBase->position(QLatin1String(chiave)));
    };
    premi("indietro");
    // Already on the first row, the move goes nowhere, yet the status changes from the total shown
    // after loading to the position.
    EXPECT_EQ(f.testoStato(), QStringLiteral("Articolo 1 di 40"));
    premi("avanti");
    premi("avanti");
    EXPECT_EQ(f.testoStato(), QStringLiteral("Articolo 3 di 40"));
    EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Slot 3"));
    premi("ultimo");
    EXPECT_EQ(f.testoStato(), QStringLiteral("Articolo 40 di 40"));
    // A step beyond the last row must stay on row 40 and not leave the form on an empty position
    // after the end.
    premi("avanti");
    EXPECT_EQ(f.testoStato(), QStringLiteral("Articolo 40 di 40"));
    EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Slot 40"));
    premi("primo");
    EXPECT_EQ(f.EtiId->text(), QString::number(idInPosizione(1)));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FrmApparecchiTest, ANewMachineIsSavedWithTheBindingsValuesAndItsStamps) {
    FrmApparecchi& f = apri();
    QTest::keyClick(&f, Qt::Key_Insert);
    ASSERT_TRUE(valori.InModifica);
    // A new machine has no id until the save, after which EtiId shows the one it received.
    EXPECT_EQ(f.EtiId->text(), QString());
    EXPECT_TRUE(c("txtNomeScheda")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), c("txtNomeScheda"));
    EXPECT_EQ(c<QComboBox>("cmbCategoria")->currentIndex(), -1);
    // Neither name nor internal code: both turn yellow and the question counts 2; Yes saves.
    c("txtpercEuro")->setText(QStringLiteral("12,5"));
    c("txtUltimoIncasso")->setText(QStringLiteral("17/12/2026"));
    c("txtCnTotIn")->setText(QStringLiteral("1500"));
    // The answer is queued before the key is sent, because the question comes up while F12 is
    // being handled and the test gets control back only after it.
    boxes.answer(ui::Yes);
    // F12 goes to the text box that has just been filled, as when an operator is typing, and must
    // still start the save.
    QTest::keyClick(c("txtpercEuro"), Qt::Key_F12);
    ASSERT_EQ(boxes.texts(), QStringList({QStringLiteral(
                                 "Alcuni campi di natura importante se pur non obbligatori risultano "
                                 "non compilati ( 2 ) \rSi desidera procedere comunque?")}));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Conferma"));
    // The default is No, so a careless Enter does not save an incomplete machine.
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    EXPECT_EQ(c("txtpercEuro")->text(), QStringLiteral("12,5")) << "F12 does not reach the box";
    EXPECT_FALSE(valori.InModifica);
    EXPECT_EQ(righe(), 41);
    const qint64 id = f.EtiId->text().toLongLong();
    ASSERT_GT(id, 0);
    auto r = riga(id);
    ASSERT_EQ(r->RecordCount(), 1);
    // What was left empty is not stored alike: texts and the category become null, while the
    // collection type and the numbers become 0.
    EXPECT_TRUE(r->value(QStringLiteral("NomeScheda")).isNull());
    EXPECT_TRUE(r->value(QStringLiteral("CodiceInterno")).isNull());
    EXPECT_EQ(r->value(QStringLiteral("TipologiaIncasso")).toInt(), 0);
    EXPECT_TRUE(r->value(QStringLiteral("Categoria")).isNull());
    EXPECT_EQ(r->value(QStringLiteral("OrdineIncasso")).toInt(), 0);
    // The comma typed in "12,5" is the decimal separator, and the text must come back in the same
    // form after the save.
    EXPECT_DOUBLE_EQ(r->value(QStringLiteral("percEuro")).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(r->value(QStringLiteral("percScatti")).toDouble(), 0);
    EXPECT_EQ(r->value(QStringLiteral("UltimoIncasso")).toDate(), QDate(2026, 12, 17));
    EXPECT_EQ(r->value(QStringLiteral("CnTotIn")).toDouble(), 1500);
    EXPECT_EQ(r->value(QStringLiteral("iddata")).toDate(), QDate::currentDate());
    // The stamp holds the day alone, with its time at midnight.
    EXPECT_EQ(r->value(QStringLiteral("iddata")).toDateTime().time(), QTime(0, 0));
    EXPECT_EQ(r->value(QStringLiteral("idOperatore")).toString(), QStringLiteral("Administrator"));
    EXPECT_EQ(c("txtpercEuro")->text(), QStringLiteral("12,5"));
    EXPECT_EQ(c("txtUltimoIncasso")->text(), QStringLiteral("17/12/2026"));

    // Ctrl+INS changes the row shown.
    QTest::keyClick(&f, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_TRUE(valori.InModifica);
    EXPECT_EQ(f.EtiId->text(), QString::number(id));
    c("txtNomeScheda")->setText(QStringLiteral("Slot nuova"));
    c("txtCodiceInterno")->setText(QStringLiteral("M41"));
    c<QComboBox>("cmbCategoria")->setCurrentIndex(1);
    // The entry is found by its code, since the list comes from the menu database and its order is
    // not fixed by this test.
    c<QComboBox>("CmiTipologiaIncasso")->setCurrentIndex(c<QComboBox>("CmiTipologiaIncasso")->findData(6));
    boxes.clear();
    QTest::keyClick(c("txtNomeScheda"), Qt::Key_F12);
    // With name and internal code both filled in, the question about missing fields must not come
    // up again.
    EXPECT_EQ(boxes.texts(), QStringList());
    // Still 41 rows: the save changed the row and did not add a second one.
    EXPECT_EQ(righe(), 41);
    r = riga(id);
    EXPECT_EQ(r->value(QStringLiteral("NomeScheda")).toString(), QStringLiteral("Slot nuova"));
    EXPECT_EQ(r->value(QStringLiteral("Categoria")).toString(), QStringLiteral("VLT"));
    EXPECT_EQ(r->value(QStringLiteral("TipologiaIncasso")).toInt(), 6);
}

TEST_F(FrmApparecchiTest, ARefusedValueWritesNothingAndKeepsTheEdit) {
    FrmApparecchi& f = apri();
    // The first machine's id is kept, to prove later that its stored row was left alone.
    const qint64 id = f.EtiId->text().toLongLong();
    struct Caso {
        const char* casella;
        const char* testo;
    };
    // Three kinds of bad input: blanks where a number belongs, a fraction in a whole-number
    // column, and a date with day 32 and month 13. The same "12,5" is accepted by txtpercEuro in
    // the test above.
    const Caso casi[] = {
        {"txtpercEuro", "   "}, {"txtOrdineIncasso", "12,5"}, {"txtUltimoIncasso", "32/13/2026"}};
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.casella);
        // Both ways into a save are tried, since a refused change must leave the old row and a
        // refused new machine must leave no row.
        for (bool nuovo : {false, true}) {
            valori.InModifica = false;
            if (nuovo)
                f.NuovoRecord();
            else
                f.ModificaRecord();
            // Name and internal code are filled in so that the question about missing fields stays
            // away and the single box expected is the error.
            c("txtNomeScheda")->setText(QStringLiteral("Cambiata"));
            c("txtCodiceInterno")->setText(QStringLiteral("MX"));
            c(k.casella)->setText(QString::fromLatin1(k.testo));
            boxes.clear();
            f.SalvaRecord();
            ASSERT_EQ(boxes.texts().size(), 1);
            EXPECT_TRUE(boxes.box(0).text.startsWith(QStringLiteral("Errore durante il salvataggio!\r")))
                << boxes.box(0).text.toStdString();
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("errore Salvataggio"));
            EXPECT_EQ(boxes.box(0).icon, ui::Critical);
            // The operator must be able to correct the value: the edit stays open and what was
            // typed stays in the boxes, the wrong text included.
            EXPECT_TRUE(valori.InModifica);
            EXPECT_EQ(c(k.casella)->text(), QString::fromLatin1(k.testo));
            EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Cambiata"));
            EXPECT_EQ(righe(), 40);
            EXPECT_EQ(riga(id)->value(QStringLiteral("NomeScheda")).toString(), QStringLiteral("Slot 1"));
            // The form is still editing but its recordset must not be: a pending AddNew or edit
            // left there could be written by a later operation.
            EXPECT_FALSE(f.recordset()->editing());
            // Answers the confirmation that AnnullaModifiche asks for, so the next pass starts
            // again from browse mode on the first machine.
            boxes.answer(ui::Yes);
            f.AnnullaModifiche();
        }
    }
    // The last pass cancelled a new machine, and cancelling it must bring back the row shown
    // before.
    EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Slot 1"));
}

TEST_F(FrmApparecchiTest, EachKeyActsOnlyInItsModeAndWithItsRight) {
    // One key press: `dirittoTolto` names the column of Operatori to switch off, or is null, and
    // `inModifica` and `poiInModifica` are the mode before and after the key.
    struct Caso {
        const char* nome;
        const char* dirittoTolto;
        bool inModifica;
        int tasto;
        Qt::KeyboardModifiers modificatori;
        bool poiInModifica;
        QStringList messaggi;
    };
    const QString domandaAnnulla = QStringLiteral("Confermi l'annullamento delle modifiche?");
    // Shift makes no difference to INS, and Ctrl+Shift+INS adds like INS alone; plain Ctrl+INS is
    // the one that changes the row. A key without its right, or pressed in the wrong mode, must do
    // nothing and show no box. For ESC in edit no answer is queued, and the edit must then go on.
    const Caso casi[] = {
        {"F12 in browse", nullptr, false, Qt::Key_F12, {}, false, {}},
        {"Shift+INS adds", nullptr, false, Qt::Key_Insert, Qt::ShiftModifier, true, {}},
        {"Ctrl+Shift+INS adds",
         nullptr,
         false,
         Qt::Key_Insert,
         Qt::ControlModifier | Qt::ShiftModifier,
         true,
         {}},
        {"Ctrl+INS without UserModifica", "Modifica", false, Qt::Key_Insert, Qt::ControlModifier, false, {}},
        {"INS without UserInserimento", "Inserimento", false, Qt::Key_Insert, {}, false, {}},
        {"CANC without UserCancellazione", "Cancellazione", false, Qt::Key_Delete, {}, false, {}},
        {"F2 without UserRicerca", "Ricerca", false, Qt::Key_F2, {}, false, {}},
        {"ESC in browse", nullptr, false, Qt::Key_Escape, {}, false, {}},
        {"INS in edit", nullptr, true, Qt::Key_Insert, {}, true, {}},
        {"CANC in edit", nullptr, true, Qt::Key_Delete, {}, true, {}},
        {"ESC in edit asks", nullptr, true, Qt::Key_Escape, {}, true, {domandaAnnulla}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // The right is taken away before the form opens, so it is missing whether the form reads
        // it on loading or on the key.
        if (k.dirittoTolto)
            diritto(k.dirittoTolto, false);
        FrmApparecchi& f = apri();
        if (k.inModifica)
            f.ModificaRecord();
        c("txtNomeScheda")->setText(QStringLiteral("Battuta"));
        boxes.clear();
        // While editing, the key goes to the box, where an operator's focus would be. In browse
        // mode the boxes are disabled, so the form gets it.
        QTest::keyClick(k.inModifica ? static_cast<QWidget*>(c("txtNomeScheda")) : &f, Qt::Key(k.tasto),
                        k.modificatori);
        EXPECT_EQ(valori.InModifica, k.poiInModifica);
        EXPECT_EQ(boxes.texts(), k.messaggi);
        // An unchanged count shows that CANC without its right, or during an edit, deleted
        // nothing.
        EXPECT_EQ(righe(), 40);
        if (k.inModifica) {
            EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Battuta"))
                << "the key did not reach the box";
        }
        // Resets the shared mode first, or the next case would open its form with InModifica still
        // set.
        valori.InModifica = false;
        delete form.data();
        // Gives the right back, so that the cases after this one lose just their own.
        if (k.dirittoTolto)
            diritto(k.dirittoTolto, true);
    }
}

TEST_F(FrmApparecchiTest, DeletingShowsThePreviousRowTheNewFirstOrNothing) {
    FrmApparecchi& f = apri();
    // Starts from the last row, where no next row exists: once row 40 is gone the form has to step
    // back to 39.
    f.UltimoRecord();
    boxes.answer(ui::Yes);
    QTest::keyClick(&f, Qt::Key_Delete);
    ASSERT_EQ(boxes.texts(), QStringList({QStringLiteral("Confermi l'eliminazione?")}));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Elimina"));
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    EXPECT_EQ(righe(), 39);
    EXPECT_EQ(f.testoStato(), QStringLiteral("Articolo 39 di 39"));
    EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Slot 39"));
    // No keeps the row.
    boxes.answer(ui::No);
    // The refusal is checked through the stored row count, which stays at 39.
    f.EliminaRecord();
    EXPECT_EQ(righe(), 39);
    // The first row: the new first row.
    f.PrimoRecord();
    boxes.answer(ui::Yes);
    f.EliminaRecord();
    // After the first row is deleted the next one moves up: Slot 2 is now article 1, and 38 rows
    // are left.
    EXPECT_EQ(f.testoStato(), QStringLiteral("Articolo 1 di 38"));
    EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Slot 2"));

    // The only row: nothing is left to show.
    delete form.data();
    // Slot 1 is gone, so position 1 is now Slot 2. Opening by id gives a recordset with this
    // single row, although the table still has 38.
    valori.Codice = QString::number(idInPosizione(1));
    FrmApparecchi& sola = apri();
    ASSERT_EQ(sola.testoStato(), QStringLiteral("Totale record selezionati 1"));
    boxes.clear();
    boxes.answer(ui::Yes);
    sola.EliminaRecord();
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Confermi l'eliminazione?")}));
    EXPECT_EQ(sola.testoStato(), QStringLiteral("Totale record selezionati 0"));
    EXPECT_EQ(c("txtNomeScheda")->text(), QString());
    // Three of the 40 machines have been deleted by now, one in each part of the test.
    EXPECT_EQ(righe(), 37);
    // A new row on the empty recordset is its first.
    sola.NuovoRecord();
    c("txtNomeScheda")->setText(QStringLiteral("Prima"));
    c("txtCodiceInterno")->setText(QStringLiteral("P1"));
    boxes.clear();
    sola.SalvaRecord();
    EXPECT_EQ(boxes.texts(), QStringList());
    // The position counts the form's own recordset, which holds just the new row, while the table
    // has 38.
    EXPECT_EQ(sola.testoStato(), QStringLiteral("Articolo 1 di 1"));
    EXPECT_EQ(righe(), 38);
}

TEST_F(FrmApparecchiTest, F2OpensTheRealSearchWindowAndADoubleClickMovesTheForm) {
    // The static variable makes the registration run once per process, even when the test is
    // repeated.
    static const int registrata =
        com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivUpRicerca.so"), false);
    ASSERT_EQ(registrata, com::registration::Done);
    valori.CodiceStampa = QStringLiteral("Apparecchi");
    FrmApparecchi& f = apri();
    // No machine has an OrdineIncasso above 39, so this filter hides every row. A search that kept
    // it would report 0 records and not 40.
    f.recordset()->setFilter(QStringLiteral("OrdineIncasso >= 100"));
    QStringList visti;
    // Armed before the key is pressed, because it waits on a timer for the window to show. It
    // keeps a reference to `visti`, which must therefore live until the search has closed.
    scegliNellaRicerca(2, visti);
    QTest::keyClick(&f, Qt::Key_F2);
    EXPECT_EQ(visti,
              (QStringList{QStringLiteral("Anagrafica apparecchi "), QStringLiteral("Totale record 40")}))
        << "the search runs over the form's own rows with the filter cleared";
    EXPECT_EQ(boxes.texts(), QStringList());
    // The operator counts rows from 0, so row 2 of the grid is the third machine.
    EXPECT_EQ(f.testoStato(), QStringLiteral("Articolo 3 di 40"));
    EXPECT_EQ(f.EtiId->text(), QString::number(idInPosizione(3)));
    EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Slot 3"));

    // A search closed without a choice leaves the form where it was.
    visti.clear();
    scegliNellaRicerca(-1, visti);
    f.CercaRecord();
    // The caption and the status text were noted, so the window really opened; otherwise a search
    // that never came up would pass this check.
    EXPECT_EQ(visti.size(), 2);
    EXPECT_EQ(f.testoStato(), QStringLiteral("Articolo 3 di 40"));
    EXPECT_EQ(c("txtNomeScheda")->text(), QStringLiteral("Slot 3"));
}

TEST_F(FrmApparecchiTest, ClosingWhileEditingAsksAndNoKeepsTheForm) {
    FrmApparecchi& f = apri();
    f.NuovoRecord();
    boxes.answer(ui::No);
    // close() returns false when the form refuses to close, as it must after the answer No.
    EXPECT_FALSE(f.close());
    ASSERT_EQ(boxes.texts(),
              QStringList({QStringLiteral("Modifica in corso non salvata!\rAnnulli le modifiche?")}));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Avviso"));
    EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    EXPECT_TRUE(valori.InModifica);
    EXPECT_TRUE(f.isVisible());
    boxes.answer(ui::Yes);
    EXPECT_TRUE(f.close());
    // Yes gives up the edit as well, and the caller sees that in the shared `valori`.
    EXPECT_FALSE(valori.InModifica);
}

TEST_F(FrmApparecchiTest, TheCloseTimerClosesAnEditingFormWithoutAQuestion) {
    // Set before the form opens and kept short, so the wait further down does not last long.
    TimerChiusura::impostaIntervallo(50);
    FrmApparecchi& f = apri();
    f.NuovoRecord();
    c("txtNomeScheda")->setText(QStringLiteral("Persa"));
    app().setChiudiFinestre(true);
    // The wait keeps the event loop running, without which the timer could not fire; 2000 is the
    // upper limit in milliseconds, and the wait ends as soon as the form is hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 2000));
    EXPECT_FALSE(valori.InModifica);
    // Unlike a close by the operator, this one asks nothing although an edit is open. The typed
    // name is dropped and no row is added.
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(righe(), 40);
    // The flag belongs to the application object and not to the form, so it is put back before the
    // teardown.
    app().setChiudiFinestre(false);
}

TEST_F(FrmApparecchiTest, TheKeyboardButtonEndsTheKeyboardItStartedBefore) {
    // The keyboard's command is read from the user settings. A process that just sleeps for 30
    // seconds takes its place: it needs no screen and lives long enough to be seen running.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"), QStringLiteral("sleep 30"));
    FrmApparecchi& f = apri();
    f.ModificaRecord();
    f.CmdTastiera->click();
    const qint64 primo = f.tastiera();
    ASSERT_GT(primo, 0);
    EXPECT_TRUE(sys::Processes::isRunning(primo));
    f.CmdTastiera->click();
    const qint64 secondo = f.tastiera();
    ASSERT_GT(secondo, 0);
    // Two different process ids show that the second click started a new keyboard and did not keep
    // the old one.
    EXPECT_NE(secondo, primo);
    // The first process must be gone after the second click, so that repeated clicks do not pile
    // up keyboards.
    EXPECT_TRUE(sys::Processes::waitFor(primo, 5000));
    EXPECT_TRUE(sys::Processes::isRunning(secondo));
    // Ends the edit by hand, because closing during an edit would ask a question.
    valori.InModifica = false;
    f.close();
    // Closing the form must also end the keyboard it started last.
    EXPECT_TRUE(sys::Processes::waitFor(secondo, 5000));
    // User settings are stored outside the test, so the command is emptied again.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"), QString());
}

} // namespace
} // namespace tiv::toolkit::apparecchi::test
