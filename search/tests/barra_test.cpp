// The search window's toolbar: sending a multiple selection (by "Apri" and by Enter), the moves, the reading
// aid, the refresh, and the keys that do nothing.

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "search/tests/ricercafixture.h"
#include "search/valori.h"

#include <QLabel>
#include <QSqlQuery>
#include <QTest>

namespace tiv::ricerca::test {
namespace {

// Presses buttons by their key and selects rows with the mouse, as an operator would. The window
// passed to a cerca() lambda is gone once the search has ended, so whatever a test needs from it
// later is copied out inside the lambda.
class BarraTest : public RicercaTest {
protected:
    // Keys are matched without regard to case: the tests press "Apri" and "apri", "Aggiorna" and
    // "aggiorna", and expect the same action.
    static int pos(FrmRicerca& f, const char* chiave) {
        return f.BarraBase->positionOf(QString::fromLatin1(chiave));
    }
    static void premi(FrmRicerca& f, const char* chiave) { f.BarraBase->click(pos(f, chiave)); }
    // Ctrl+click on the row of that position (from 0), brought into view first.
    static void seleziona(FrmRicerca& f, int riga) {
        // Scrolling comes before visualRect(), because the click needs a point inside the viewport
        // and a row out of view has none there.
        const QModelIndex i = f.Griglia->model()->index(riga, 1);
        f.Griglia->scrollTo(i);
        QTest::mouseClick(f.Griglia->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          f.Griglia->visualRect(i).center());
    }
};

// Runs five cases twice, through the button and through Enter. Several selected rows are sent at
// once, in the order they were clicked and not in row order: 52, 27, 30 gives "52|27|30|". With
// one row or none the question comes first: Yes sends each row that passes the filter, No sends
// just the selection, which may be empty.
TEST_F(BarraTest, AMultipleSelectionIsSentByApriOrByEnter) {
    struct Caso {
        QList<int> ids; // the rows selected, in this order
        int risposta;   // the answer to "Inserisco tutti i record?" (0: not asked)
        bool vuota;     // a recordset without rows
        QString atteso; // the answer
        QString stato;  // the first status panel at the close ("" when not looked at)
    };
    // Rows 21..60 pass the filter.
    QString tutte;
    // Builds "21|22|" up to "60|", 40 ids, which is the number the status panel must show as
    // "Selezionati 40".
    for (int id = 21; id <= 60; ++id)
        tutte += QString::number(id) + u'|';
    const Caso casi[] = {
        {{52, 27, 30}, 0, false, "52|27|30|", {}},       {{27}, ui::No, false, "27|", {}},
        {{27}, ui::Yes, false, tutte, "Selezionati 40"}, {{}, ui::No, false, "", {}},
        {{}, ui::Yes, true, "", "Selezionati 0"},
    };
    tabella(60);
    for (const bool perInvio : {false, true}) {
        for (const Caso& c : casi) {
            SCOPED_TRACE(QStringLiteral("Enter %1, answer %2, %3 rows")
                             .arg(perInvio)
                             .arg(c.risposta)
                             .arg(c.ids.size())
                             .toStdString());
            imposta(c.vuota ? QStringLiteral("select * from righe where id<0")
                            : QStringLiteral("select * from righe order by id"));
            // Set again in every round, because a completed send switches the mode off, as checked
            // after the search.
            contratto->setSelezioneMultipla(true);
            boxes.clear();
            // An answer is queued just for the cases that expect the question; the others must
            // raise no box at all.
            if (c.risposta)
                boxes.answer(c.risposta);
            bool chiusa = false;
            QString ultimo;
            bool oltre = false;
            ASSERT_TRUE(cerca([&](FrmRicerca& f) {
                // Filters the caller's recordset while the window is open, so "all records" must
                // mean the 40 filtered rows and not the 60 of the table.
                if (!c.vuota)
                    rs->setFilter(QStringLiteral("id>20"));
                for (const int id : c.ids)
                    seleziona(f, id - 21);
                // A failed ASSERT leaves the lambda but not the test, so the checks after the
                // search still run.
                ASSERT_EQ(f.Griglia->selectedCount(), c.ids.size());
                if (perInvio) {
                    // Ricerca() opens the window with InvioAbilitato false, so Enter is not
                    // pressed straight after the opening.
                    QTest::qWait(600);
                    invio(f);
                } else {
                    premi(f, "Apri");
                }
                // Read while the window object still exists: a send hides it at once, and the
                // object goes when the modal run returns.
                chiusa = !f.isVisible();
                ultimo = stato(f);
                oltre = rs->isEOF();
            }));
            EXPECT_TRUE(chiusa);
            EXPECT_EQ(contratto->Risposta(), c.atteso);
            EXPECT_FALSE(contratto->SelezioneMultipla());
            if (!c.stato.isEmpty()) {
                EXPECT_EQ(ultimo, c.stato);
            }
            if (c.risposta == ui::Yes) {
                EXPECT_TRUE(oltre) << "every row read: the recordset stands past its last one";
            }
            if (c.risposta) {
                // One box and no more: the question must not be repeated for the rows or after the
                // send.
                ASSERT_EQ(boxes.boxes().size(), 1);
                const ui::ScriptedMessages::Box b = boxes.box(0);
                EXPECT_EQ(b.text, QStringLiteral("Inserisco tutti i record?"));
                EXPECT_EQ(b.title, QStringLiteral("Inserimento"));
                EXPECT_EQ(b.icon, ui::Question);
                EXPECT_EQ(b.buttons, ui::YesNo);
                EXPECT_EQ(b.defaultAnswer, ui::Yes);
            } else {
                EXPECT_EQ(boxes.texts(), QStringList());
            }
        }
    }
}

// The first case has the multiple mode off, the second has it on together with browse-only. In
// both the window must stay open, the answer empty and the mode as it was set, so a refusal does
// not use the mode up the way a send does.
TEST_F(BarraTest, WithoutTheModeOrWithSoloRicercaNothingIsSent) {
    tabella(10);
    struct Caso {
        bool multipla, solo;
    };
    for (const Caso c : {Caso{false, false}, Caso{true, true}}) {
        imposta();
        contratto->setSelezioneMultipla(c.multipla);
        contratto->setSoloRicerca(c.solo);
        bool aperta = false;
        ASSERT_TRUE(cerca([&](FrmRicerca& f) {
            seleziona(f, 2);
            premi(f, "Apri");
            // "Taglia" is disabled: neither its click nor its key does anything.
            premi(f, "Taglia");
            // Calls the handler directly, which reaches it even though the disabled button passes
            // on no click.
            f.BarraBase_ButtonClick(QStringLiteral("taglia"));
            if (c.solo) {
                // Enter in the mode sends the selection, which browse-only refuses.
                QTest::qWait(600);
                invio(f);
            }
            aperta = f.isVisible();
        }));
        EXPECT_TRUE(aperta);
        EXPECT_EQ(contratto->Risposta(), QString());
        EXPECT_EQ(contratto->SelezioneMultipla(), c.multipla);
        EXPECT_EQ(boxes.texts(), QStringList());
    }
}

// CampoRicerca names a field the table lacks, so reading the value to send fails. Nothing may be
// half done: the answer stays empty, the mode stays on and the window stays open for another try.
TEST_F(BarraTest, AFailureWhileSendingKeepsTheAnswerTheModeAndTheWindow) {
    tabella(10);
    imposta();
    contratto->setSelezioneMultipla(true);
    contratto->setCampoRicerca(QStringLiteral("Inesistente"));
    bool aperta = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        // Two rows are selected because a single one would raise the question before the send, and
        // the box count below is one.
        seleziona(f, 1);
        seleziona(f, 2);
        premi(f, "apri");
        aperta = f.isVisible();
    }));
    EXPECT_TRUE(aperta);
    EXPECT_TRUE(contratto->SelezioneMultipla());
    EXPECT_EQ(contratto->Risposta(), QString());
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(
        QStringLiteral("Errore nella libreria TivUpRicerche.InviaSelezionati()\r3265 - ")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Errore"));
}

// Going past an end stops one place beyond it, and a further step the same way comes back to the
// end row. From row 5, "avanti" gives 6 and a second "avanti" gives 5; "indietro" does the same
// between 1 and 0.
TEST_F(BarraTest, TheMovesStopAtTheEndsAndComeBack) {
    tabella(5);
    imposta();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        // Each step: the key and where the recordset then stands (0 before the first row, 6 past the last).
        const std::pair<const char*, int> passi[] = {
            {"ultimo", 5},   {"avanti", 6},   {"avanti", 5}, {"primo", 1},
            {"indietro", 0}, {"indietro", 1}, {"avanti", 2}, {"indietro", 1},
        };
        for (const auto& [chiave, dove] : passi) {
            premi(f, chiave);
            // Folds the three states into one number: 0 before the first row, 6 past the last of
            // the five, else the position counted from 1.
            const int posto = rs->isBOF() ? 0 : rs->isEOF() ? 6 : int(rs->AbsolutePosition());
            EXPECT_EQ(posto, dove) << chiave;
        }
        EXPECT_EQ(stato(f), QStringLiteral("Record 1 di 5"));
    }));
    EXPECT_EQ(boxes.texts(), QStringList());

    // No rows: first and last do nothing.
    imposta(QStringLiteral("select * from righe where id<0"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        for (const char* chiave : {"primo", "ultimo", "indietro", "avanti"})
            premi(f, chiave);
        EXPECT_EQ(rs->RecordCount(), 0);
    }));
    EXPECT_EQ(boxes.texts(), QStringList());
}

// Ricerca() empties the answer when it starts, so closing without a choice leaves it empty.
TEST_F(BarraTest, ChiudiClosesWithTheAnswerAsItIs) {
    tabella(5);
    imposta();
    bool chiusa = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        premi(f, "Chiudi");
        chiusa = !f.isVisible();
    }));
    EXPECT_TRUE(chiusa);
    EXPECT_EQ(contratto->Risposta(), QString());
}

// The saved layout turns the alternating rows off while the button starts pressed, so the two
// disagree at the opening. The first click releases the button and writes off to a grid already
// off; the second presses it and turns the rows on. The click thus writes the button's state and
// does not invert the grid's.
TEST_F(BarraTest, FacilitataFollowsItsButtonNotTheLayout) {
    tabella(5);
    imposta();
    layout(QStringLiteral("parametri/Righe.grx"), QStringLiteral("Righe"),
           [](ui::DataGrid& g) { g.setAlternatingRowStyle(false); });
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        const int p = pos(f, "Facilitata");
        EXPECT_TRUE(f.BarraBase->isPressed(p)) << "pressed at the open, whatever the layout";
        EXPECT_FALSE(f.Griglia->alternatingRowStyle());
        premi(f, "Facilitata");
        EXPECT_FALSE(f.BarraBase->isPressed(p));
        EXPECT_FALSE(f.Griglia->alternatingRowStyle());
        premi(f, "Facilitata");
        EXPECT_TRUE(f.Griglia->alternatingRowStyle());
    }));
}

TEST_F(BarraTest, AggiornaRequeriesOnlyOnSqlServer) {
    struct Caso {
        const char* connessione;
        bool rilegge;
    };
    const Caso casi[] = {
        {"Provider=SQLOLEDB;Data Source=sala;Initial Catalog=Ludora;", true},
        {"Provider=sqloledb.1;Data Source=sala", true},
        {"Driver={SQL Server};Server=sala;Database=Ludora", true},
        {"Driver={MySQL ODBC 8.0 Unicode Driver};Server=127.0.0.1;Database=sala", false},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=sala.mdb", false},
    };
    tabella(5);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.connessione);
        imposta();
        const QString q = QStringLiteral("select * from righe order by id");
        // The rows of the test's file under the connection text of another engine: a requery shows the row
        // added after the open.
        rs = data::Recordset::open(connessione->database(), connessione->dialect(), connessione->prepare(q),
                                   q, QString::fromLatin1(c.connessione));
        contratto->Recordset(QVariant::fromValue(rs));
        // Added after the recordset was opened, so it appears only through a requery: 6 rows where
        // the connection text is SQL Server's, 5 where it is not.
        sql(QStringLiteral("INSERT INTO righe VALUES (100, 'nuova', 1)"));
        ASSERT_TRUE(cerca([&](FrmRicerca& f) { premi(f, "aggiorna"); }));
        EXPECT_EQ(rs->RecordCount(), c.rilegge ? 6 : 5);
        EXPECT_EQ(boxes.texts(), QStringList());
        // Puts the table back to five rows for the next connection text.
        sql(QStringLiteral("DELETE FROM righe WHERE id=100"));
    }

    // A requery that fails shows the toolbar's message.
    const QString q = QStringLiteral("select * from perse");
    sql(QStringLiteral("CREATE TABLE perse (id INTEGER)"));
    // Opened while the table still exists and under an SQL Server text, so that the button does
    // requery; the drop below then makes that requery fail.
    rs = data::Recordset::open(connessione->database(), connessione->dialect(), connessione->prepare(q), q,
                               QStringLiteral("Provider=SQLOLEDB;Data Source=sala"));
    contratto->Recordset(QVariant::fromValue(rs));
    sql(QStringLiteral("DROP TABLE perse"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { premi(f, "Aggiorna"); }));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(
        QStringLiteral("Si è verificato un errore nel modulo DllRicercaUp.Toolbar1\r")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).title, QString::fromLatin1(Libreria));
}

} // namespace
} // namespace tiv::ricerca::test
