// End to end: the launcher's "ARCHIVI", the menu's "Ordine Incasso" and the real collection-order form of
// the plugin: the lines, the moves, the save in one transaction and its failure, ids beyond the line's
// field, and the time of a save of 2 000 machines. Built twice: over SQLite and over the test MariaDB.

#include "extensions/registry/tests/archivilancio.h"

#include "platform/data/connection.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>

#include <iostream>

namespace tiv::archivi::test {
namespace {

// Each test fills Apparecchi by SQL, drives the form through its buttons as a user would, and then
// reads the positions back with a new query, so what is checked is the stored row and not only the
// list on screen. The static helpers find the controls by name at each call and keep no pointer
// between calls.
class OrdineLancioTest : public ArchiviLancio {
protected:
    struct Macchina {
        qint64 id;
        QString nome;
        QVariant ordine; // invalid: Null
        int attiva = 1;
        int tipologia = 6;
    };
    // The one id fills id, idscheda and CodiceInterno, so id 6 gets the code I6. The name is
    // spliced between quotes, so one with an apostrophe would break the statement. The ASSERT
    // leaves only this helper: a failed insert marks the test as failed, but its body goes on.
    void metti(const Macchina& m) {
        ASSERT_TRUE(app().Execute(
            QStringLiteral(
                "insert into Apparecchi (id, idscheda, NomeScheda, CodiceInterno, Categoria, "
                "TipologiaIncasso, OrdineIncasso, attiva) values (%1, %1, '%2', 'I%1', 'Slot', %3, "
                "%4, %5)")
                .arg(m.id)
                .arg(m.nome)
                .arg(m.tipologia)
                .arg(m.ordine.isValid() ? m.ordine.toString() : QStringLiteral("Null"))
                .arg(m.attiva)));
    }
    // Runs a new query at each call, so it sees the row as it is after a save or a rollback. A
    // Null turned into a number with toInt() reads as 0, so a test that must tell the two apart
    // has to look at the variant itself.
    QVariant ordine(qint64 id) {
        return app()
            .OpenRecordSet(QStringLiteral("select OrdineIncasso from Apparecchi where id=%1").arg(id))
            ->value(QStringLiteral("OrdineIncasso"));
    }
    QWidget* apri() { return apriDalMenu("CmdOrdine", "FrmOrdine"); }
    static QListWidget* lista(QWidget* form) { return c<QListWidget>(form, "List1"); }
    static QStringList righe(QWidget* form) {
        QStringList r;
        for (int i = 0; i < lista(form)->count(); ++i)
            r << lista(form)->item(i)->text();
        return r;
    }
    // An item view takes its mouse events on the viewport, and visualItemRect answers in the
    // viewport's coordinates, so the click has to go there and not to the list. The row must be in
    // view, or its centre falls outside the viewport.
    static void seleziona(QWidget* form, int riga) {
        QListWidget* l = lista(form);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(riga)).center());
    }
    static QPushButton* giu(QWidget* form) { return c<QPushButton>(form, "CmdGiu"); }
    static QPushButton* su(QWidget* form) { return c<QPushButton>(form, "cmdsu"); }
};

TEST_F(OrdineLancioTest, TheLinesTheFrameAndARenumberingInListOrder) {
    // The rows cover the awkward cases together: a name of 25 letters, two machines sharing
    // position 3, one of another type, one with a Null position and an inactive one that holds
    // position 1.
    metti({5, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY"), 3});
    metti({6, QStringLiteral("Seconda"), 3});
    metti({7, QStringLiteral("Cambiamonete"), 7, 1, 2});
    metti({8, QStringLiteral("Senza ordine"), QVariant()});
    metti({9, QStringLiteral("Spenta"), 1, 0});
    ASSERT_TRUE(
        app().Execute(QStringLiteral("update Apparecchi set CodiceAAMS=Null, CodiceInterno='INT-0001' "
                                     "where id=5")));
    QWidget* form = apri();
    ASSERT_NE(form, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("..:: Ordine Incasso ::.."));
    EXPECT_EQ(giu(form)->text(), QStringLiteral("&Giu  \\/"));
    EXPECT_EQ(su(form)->text(), QStringLiteral("&Su   /\\"));
    EXPECT_EQ(giu(form)->toolTip(), QStringLiteral("Sposta ordine di incasso verso l'il basso"));
    EXPECT_EQ(su(form)->toolTip(), QStringLiteral("Sposta ordine di incasso verso l'alto"));
    EXPECT_TRUE(QFontInfo(lista(form)->font()).fixedPitch());
    auto* barra = c<ui::ToolBar>(form, "BarraBase");
    EXPECT_EQ(barra->key(9), QStringLiteral("Aggiorna"));
    EXPECT_EQ(barra->toolTipOf(18), QStringLiteral("Carica dati di base"));
    EXPECT_FALSE(giu(form)->isEnabled());
    EXPECT_FALSE(barra->isButtonEnabled(4));

    const QStringList viste = righe(form);
    ASSERT_EQ(viste.size(), 4) << "the inactive machine is not listed, the change machine is";
    // The id is padded to seven characters and the name is cut after its twentieth letter, T,
    // although 25 were stored.
    EXPECT_TRUE(viste.contains(
        QStringLiteral("5      , ABCDEFGHIJKLMNOPQRST |              | Slot         | INT-0001")))
        << viste.join(u'\n').toStdString();
    fotografa(form, QStringLiteral("FrmOrdine"));

    premi(form, "Apri");
    EXPECT_TRUE(giu(form)->isEnabled());
    EXPECT_TRUE(barra->isButtonEnabled(4));
    EXPECT_FALSE(barra->isButtonEnabled(20));
    QList<qint64> ids;
    // The ids are taken in list order before the save, as the text ahead of the first comma: "5
    // " is trimmed to 5. This works only because these ids fit in the line's field.
    for (int i = 0; i < lista(form)->count(); ++i)
        ids << lista(form)->item(i)->text().section(u',', 0, 0).trimmed().toLongLong();
    // The answer has to be queued before the press, because the question opens and is answered
    // while premi is still running.
    boxes.answer(ui::Yes);
    premi(form, "Salva");
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Confermi le modifiche?"));
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivArchiviSala"));
    // The save numbers the whole list from 0 without gaps, so the shared 3, the 7 and the Null
    // become 0 to 3. Inactive machine 9 keeps its 1, which a listed machine now holds as well:
    // positions are unique only within the list.
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ordine(ids[i]).toInt(), i) << ids[i];
    EXPECT_EQ(ordine(9).toInt(), 1) << "an inactive machine keeps its value";
    EXPECT_FALSE(giu(form)->isEnabled()) << "browse mode";
    EXPECT_EQ(righe(form), viste) << "reloaded in the saved order";
}

TEST_F(OrdineLancioTest, MovesThatCannotMoveAndANoToTheQuestion) {
    for (int i = 1; i <= 3; ++i)
        metti({i, QStringLiteral("M%1").arg(i), i});
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    premi(form, "Apri");
    const QStringList prima = righe(form);
    giu(form)->click(); // nothing selected
    su(form)->click();
    EXPECT_EQ(righe(form), prima);
    seleziona(form, 2);
    giu(form)->click(); // the last line down
    EXPECT_EQ(righe(form), prima);
    seleziona(form, 0);
    su(form)->click(); // the first line up
    EXPECT_EQ(righe(form), prima);
    // From M1, M2, M3 the first press gives M2, M1, M3 and the second M2, M3, M1. The second one
    // moves M1 again only if the selection has followed it to row 1.
    giu(form)->click();
    giu(form)->click(); // the selection walks with the line
    EXPECT_EQ(righe(form), QStringList({prima[1], prima[2], prima[0]}));
    EXPECT_EQ(lista(form)->currentRow(), 2);

    boxes.answer(ui::No);
    premi(form, "Salva");
    EXPECT_EQ(righe(form), QStringList({prima[1], prima[2], prima[0]}));
    EXPECT_TRUE(giu(form)->isEnabled()) << "still editing";
    // A save of the list as it stands would have given machine 1 position 2, so the stored 1 shows
    // that the No wrote nothing.
    EXPECT_EQ(ordine(1).toInt(), 1);

    // The cancel reloads the stored order.
    boxes.clear();
    boxes.answer(ui::Yes);
    premi(form, "Annulla");
    EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Confermi l'annullamento delle modifiche?")}));
    EXPECT_EQ(righe(form), prima);
    EXPECT_FALSE(giu(form)->isEnabled());
}

// The line has room for seven characters of id, so 1234567 and 123456789 both show as 1234567. A
// save that read the id from the text would write both positions to the first machine and leave
// the second at 1; the expected 0 for 123456789 rules that out.
TEST_F(OrdineLancioTest, AnIdBeyondTheLinesFieldGetsItsOwnPosition) {
    metti({1234567, QStringLiteral("Corta"), 0});
    metti({123456789, QStringLiteral("Lunga"), 1});
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(righe(form).value(1).startsWith(QStringLiteral("1234567, Lunga"))) << "the text is cut";
    premi(form, "Apri");
    seleziona(form, 1);
    su(form)->click();
    boxes.answer(ui::Yes);
    premi(form, "Salva");
    EXPECT_EQ(ordine(123456789).toInt(), 0);
    EXPECT_EQ(ordine(1234567).toInt(), 1);
}

TEST_F(OrdineLancioTest, AFailingWriteLeavesEveryPositionAsItWas) {
    for (int i = 1; i <= 3; ++i)
        metti({i, QStringLiteral("M%1").arg(i), i});
    const app::ConnectionPtr conn = app().prConn();
    // Straight to the database: the statement holds statements of its own.
    QSqlQuery trigger(conn->database());
    // Only the row with id 3 is refused, the other updates being accepted. In both databases the
    // error undoes the failing statement alone and leaves the transaction open, so ending it is up
    // to the save.
    ASSERT_TRUE(trigger.exec(
        suMariaDb() ? QStringLiteral("create trigger nessuno before update on Apparecchi for each row "
                                     "begin if new.id = 3 then signal sqlstate '45000' set message_text = "
                                     "'rifiutato'; end if; end")
                    : QStringLiteral("create trigger nessuno before update of OrdineIncasso on Apparecchi "
                                     "when new.id = 3 begin select raise(abort, 'rifiutato'); end")))
        << trigger.lastError().text().toStdString();
    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    premi(form, "Apri");
    seleziona(form, 2);
    su(form)->click();
    su(form)->click();
    const QStringList mosse = righe(form);
    boxes.answer(ui::Yes);
    premi(form, "Salva");
    // The first box is the confirmation and the second the error, whose text must carry the
    // database's own message.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_TRUE(boxes.box(1).text.startsWith(QStringLiteral("Errore durante il salvataggio!\r")))
        << boxes.box(1).text.toStdString();
    EXPECT_TRUE(boxes.box(1).text.contains(QStringLiteral("rifiutato")));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("errore Salvataggio"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(ordine(i).toInt(), i);
    EXPECT_EQ(righe(form), mosse);
    EXPECT_TRUE(giu(form)->isEnabled()) << "still editing";
    // A transaction left open here would take in whatever the same connection runs next, starting
    // with the drop of the trigger.
    EXPECT_FALSE(conn->inTransaction());
    ASSERT_TRUE(trigger.exec(QStringLiteral("drop trigger nessuno")));
}

TEST_F(OrdineLancioTest, SavingTwoThousandMachinesAgainstABarePreparedLoop) {
    constexpr int N = 2000;
    const app::ConnectionPtr conn = app().prConn();
    // One transaction around the inserts avoids a commit for each of the 2 000 rows. The inner
    // block destroys the query before the commit, so no statement is still active on the
    // connection at that point.
    conn->beginTransaction();
    {
        QSqlQuery q(conn->database());
        ASSERT_TRUE(
            q.prepare(QStringLiteral("insert into Apparecchi (id, idscheda, NomeScheda, OrdineIncasso, "
                                     "attiva) values (?, ?, ?, ?, 1)")));
        for (int i = 1; i <= N; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, i);
            q.bindValue(2, QStringLiteral("Slot %1").arg(i));
            // Positions run against the ids: machine 1 gets 1999 and machine 2000 gets 0. No line
            // is moved afterwards, so the save has to give back these same values, which the
            // checks at both ends confirm.
            q.bindValue(3, N - i);
            ASSERT_TRUE(q.exec());
        }
    }
    conn->commit();

    QWidget* form = apri();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(lista(form)->count(), N);
    premi(form, "Apri");
    boxes.answer(ui::Yes);
    QElapsedTimer orologio;
    orologio.start();
    premi(form, "Salva");
    // Nanoseconds divided by 1e6 give milliseconds. The span takes in the question, the writing
    // and the reload of the list.
    const double salva = orologio.nsecsElapsed() / 1e6;
    EXPECT_EQ(ordine(N).toInt(), 0);
    EXPECT_EQ(ordine(1).toInt(), N - 1);

    orologio.restart();
    conn->beginTransaction();
    {
        QSqlQuery q(conn->database());
        ASSERT_TRUE(q.prepare(QStringLiteral("update Apparecchi set OrdineIncasso=? where id=?")));
        for (int i = 1; i <= N; ++i) {
            // The bare loop numbers the machines the opposite way, i - 1 in place of N - i. With N
            // even the two are never equal, so each update really changes its row.
            q.bindValue(0, i - 1);
            q.bindValue(1, i);
            ASSERT_TRUE(q.exec());
        }
    }
    conn->commit();
    const double nudo = orologio.nsecsElapsed() / 1e6;
    // The reload alone (the cancel's), to tell the writing from it.
    premi(form, "Apri");
    boxes.answer(ui::Yes);
    orologio.restart();
    premi(form, "Annulla");
    const double ricarica = orologio.nsecsElapsed() / 1e6;
    // The first ratio includes the reload and the last one takes it out: with 300 ms for the save,
    // 100 for the reload and 100 for the loop they would be 3 and 2.
    std::cout << "[ordine] " << (suMariaDb() ? "MariaDB" : "SQLite") << ": SalvaOrdine of " << N
              << " machines, with the reload, " << salva << " ms; bare prepared UPDATE loop " << nudo
              << " ms; ratio " << salva / nudo << "; the reload alone " << ricarica
              << " ms, the writing against the bare loop " << (salva - ricarica) / nudo << '\n';
    RecordProperty("rapporto", std::to_string(salva / nudo));
    // Only the absolute time is a condition, at one millisecond a machine; the ratio is printed
    // and recorded but cannot fail the test.
    EXPECT_LT(salva, 2000.0);
}

} // namespace
} // namespace tiv::archivi::test
