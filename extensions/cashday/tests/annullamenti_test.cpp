// The three undo paths of the cash-day menu in every state of the cash days, the headers they reopen and
// delete, a day changed by another workstation while the question was shown, and a failing statement.

#include "extensions/cashday/annullamenti.h"
#include "extensions/cashday/tests/cassafixture.h"
#include "platform/data/dialect.h"
#include "toolkit/journal/giornale.h"

#include <functional>

namespace tiv::conteggi::test {
namespace {

// Both dates are also spelled out in the expected texts (12/03/2024 in the two cancel questions,
// 10/03/2024 at the end of the longest test), so a change here must be made there too.
const QDate Prima(2024, 3, 10), Giorno(2024, 3, 12);

// How far the latest day has gone. Nessuno is an empty table and the other three follow a day's
// life; the values are printed as numbers in the trace of a failing case, so their order matters
// when reading one.
enum class Stato { Nessuno, Aperto, PreChiuso, Chiuso };
enum class Tasto { EliminaApertura, AnnullaPreChiusura, AnnullaChiusura };

// One message box as the operator must see it; controlla compares all four fields, so a right text
// with a wrong icon or title still fails.
struct Atteso {
    QString testo;
    QString titolo;
    int icona;
    int pulsanti;
};

const Atteso NullaChiuse{QStringLiteral("Nulla da eliminare, tutte le registrazioni risultano chiuse!"),
                         QStringLiteral("Attenzione!"), ui::Information, ui::OkOnly};
const Atteso Prechiusura{QStringLiteral("Attenzione è presente una prechiusura. Eliminare la prechiusura "
                                        "prima di eliminare l'apertura."),
                         QStringLiteral("Attenzione!"), ui::Exclamation, ui::OkOnly};
const Atteso Nulla{QStringLiteral("Nulla da eliminare"), QStringLiteral("Attenzione!"), ui::Information,
                   ui::OkOnly};
const Atteso DomandaApertura{QStringLiteral("Confermi la cancellazione dell'apertura?"),
                             QStringLiteral("Conferma"), ui::Question, ui::YesNo};
const Atteso DomandaPre{QStringLiteral("Confermi l'eliminazione prechiusura del 12/03/2024 ?"),
                        QStringLiteral("Conferma"), ui::Question, ui::YesNo};
const Atteso DomandaChiusura{QStringLiteral("Confermi l'eliminazione chiusura del 12/03/2024 ?"),
                             QStringLiteral("Conferma"), ui::Question, ui::YesNo};
const Atteso FattaApertura{QStringLiteral("Eliminazione apertura effettuata"), QStringLiteral("Conferma"),
                           ui::Information, ui::OkOnly};
const Atteso FattaPre{QStringLiteral("Eliminazione effettuata"), QStringLiteral("Conferma"), ui::Information,
                      ui::OkOnly};
// Same text as FattaPre but with the title TivConteggi and icon 0, so the two cannot share one
// constant.
const Atteso FattaChiusura{QStringLiteral("Eliminazione effettuata"), QStringLiteral("TivConteggi"), 0,
                           ui::OkOnly};

// Runs a queued action when the box whose text begins with `testo` is shown, before it is answered: what
// another workstation does while the operator reads the question.
class Intervento : public ui::ScriptedMessages {
public:
    Intervento(QString testo, std::function<void()> azione)
        : testo_(std::move(testo))
        , azione_(std::move(azione)) {}
    int showMessage(const ui::MessageRequest& r) override {
        // The action is moved out of azione_ before it runs, which leaves the member empty: it
        // happens once, even if a later box begins with the same text or the action itself raises
        // a box.
        if (azione_ && r.text.startsWith(testo_))
            std::exchange(azione_, {})();
        // The scripted answer is taken after the action, so the tested path gets its Yes when the
        // data has already changed.
        return ScriptedMessages::showMessage(r);
    }

private:
    QString testo_;
    std::function<void()> azione_;
};

// Puts the cash days in a given state, presses one of the undo commands and compares the boxes
// shown. The base's stato, which reads a header, is brought in by name because the overload taking
// a Stato would otherwise hide it.
class AnnullamentiTest : public CassaTest {
protected:
    using CassaTest::stato;
    // The day before, closed, then the day of the state.
    void stato(Stato s) {
        // Not even the day before is written, and precedente and id keep whatever they held: they
        // mean nothing after Nessuno.
        if (s == Stato::Nessuno)
            return;
        precedente = giorno(Prima, true, true);
        // The two flags are pre-closed and closed: Aperto gives false and false, PreChiuso true
        // and false, Chiuso true and true.
        id = giorno(Giorno, s != Stato::Aperto, s == Stato::Chiuso);
    }
    void premi(Tasto t) {
        // A new object for each press, so nothing it may have read for one command can carry over
        // to the next.
        Annullamenti a(app());
        switch (t) {
        case Tasto::EliminaApertura:
            a.EliminaApertura();
            break;
        case Tasto::AnnullaPreChiusura:
            a.AnnullaPreChiusura();
            break;
        case Tasto::AnnullaChiusura:
            a.AnnullaChiusura();
            break;
        }
    }
    void controlla(ui::ScriptedMessages& b, const QList<Atteso>& attesi) {
        // The count is checked first because the loop takes box(i) for each expected entry. A
        // failure here leaves controlla only; the calling test goes on with its own checks.
        ASSERT_EQ(b.texts().size(), attesi.size()) << b.texts().join(u'|').toStdString();
        for (qsizetype i = 0; i < attesi.size(); ++i) {
            const auto box = b.box(i);
            EXPECT_EQ(box.text, attesi[i].testo);
            EXPECT_EQ(box.title, attesi[i].titolo) << box.text.toStdString();
            EXPECT_EQ(box.icon, attesi[i].icona) << box.text.toStdString();
            EXPECT_EQ(box.buttons, attesi[i].pulsanti) << box.text.toStdString();
            if (attesi[i].pulsanti == ui::YesNo) {
                // Enter pressed by mistake must not delete anything, so No has to be the default
                // answer of a question.
                EXPECT_EQ(box.defaultAnswer, ui::No) << box.text.toStdString();
            }
        }
    }
    qint64 precedente = 0;
    qint64 id = 0;
};

// Four states by three buttons give twelve cases, and each runs once with Yes and once with No. An
// empty list of boxes means that the command must end silently.
TEST_F(AnnullamentiTest, EveryButtonInEveryStateOfTheCashDays) {
    struct Caso {
        Stato stato;
        Tasto tasto;
        QList<Atteso> conSi; // the boxes when every question is answered Yes
        QStringList dopo;    // the cash days after Yes
    };
    // One string per cash day: P when pre-closed, C when closed, a dash for a flag not set. So
    // {"PC", "P-"} is a closed day followed by one that is only pre-closed.
    const QStringList chiusi{"PC", "PC"}, aperto{"PC", "--"}, prechiuso{"PC", "P-"};
    const Caso casi[] = {
        {Stato::Nessuno, Tasto::EliminaApertura, {NullaChiuse}, {}},
        {Stato::Aperto, Tasto::EliminaApertura, {DomandaApertura, FattaApertura}, {"PC"}},
        {Stato::PreChiuso, Tasto::EliminaApertura, {Prechiusura}, prechiuso},
        {Stato::Chiuso, Tasto::EliminaApertura, {NullaChiuse}, chiusi},
        {Stato::Nessuno, Tasto::AnnullaPreChiusura, {}, {}},
        {Stato::Aperto, Tasto::AnnullaPreChiusura, {Nulla}, aperto},
        {Stato::PreChiuso, Tasto::AnnullaPreChiusura, {DomandaPre, FattaPre}, aperto},
        {Stato::Chiuso, Tasto::AnnullaPreChiusura, {}, chiusi},
        {Stato::Nessuno, Tasto::AnnullaChiusura, {}, {}},
        {Stato::Aperto, Tasto::AnnullaChiusura, {}, aperto},
        {Stato::PreChiuso, Tasto::AnnullaChiusura, {}, prechiuso},
        {Stato::Chiuso, Tasto::AnnullaChiusura, {DomandaChiusura, FattaChiusura}, prechiuso},
    };
    for (const Caso& c : casi) {
        for (const bool si : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "state " << int(c.stato) << ", button " << int(c.tasto)
                                              << (si ? ", Yes" : ", No"));
            // Rows left by the previous run would appear in giorni and could become the latest
            // day, so each run starts from an empty table.
            run(QStringLiteral("delete from chiusure"));
            stato(c.stato);
            // Read after the state is set up and before the press: it is what a No must leave
            // untouched.
            const QStringList prima = giorni();
            boxes.clear();
            boxes.answer(si ? ui::Yes : ui::No);
            premi(c.tasto);
            // Tells the cases that open with a question from those that show a plain notice or
            // nothing; only the former depend on the answer.
            const bool domanda = !c.conSi.isEmpty() && c.conSi.first().pulsanti == ui::YesNo;
            // After No just the question is expected. Aperto with EliminaApertura gives
            // DomandaApertura and FattaApertura on Yes, but DomandaApertura alone on No. PreChiuso
            // with the same button shows Prechiusura in both runs, as nothing is asked.
            controlla(boxes, si || !domanda ? c.conSi : QList<Atteso>{c.conSi.first()});
            EXPECT_EQ(giorni(), si ? c.dopo : prima);
        }
    }
}

TEST_F(AnnullamentiTest, AClosingCancelledOnlyWhileNoDayIsOpenAndNeverPreClosedGivesNothingToDelete) {
    // An open day dated before a closed one: the closed one is the latest, and still nothing happens.
    giorno(Giorno.addDays(3), true, true);
    // Written second though dated three days earlier, and giorni is expected to list it second:
    // the strings follow the order of writing, not the dates.
    giorno(Giorno, false, false);
    boxes.answer(ui::Yes);
    premi(Tasto::AnnullaChiusura);
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(giorni(), (QStringList{"PC", "--"}));

    // A closed day that was never pre-closed.
    run(QStringLiteral("delete from chiusure"));
    giorno(Giorno, false, true);
    premi(Tasto::AnnullaChiusura);
    // The boxes were not cleared after the first half, which showed none, so the single Nulla
    // comes from this press.
    controlla(boxes, {Nulla});
    EXPECT_EQ(giorni(), QStringList{"-C"});
}

// Walks one day backwards through closing, pre-closing and opening. Each cancel needs the state
// left by the one before it, so the three steps cannot be reordered.
TEST_F(AnnullamentiTest, TheCancelsReopenTheirOwnHeadersAndLeaveTheDayBeforeAsTheLatest) {
    stato(Stato::Chiuso);
    // The last two numbers are the lines in NoteRighe and the rows in NoteIncassi, counted again
    // after the cancel to prove that reopening a header does not strip it.
    const qint64 acc = testa(QStringLiteral("ACC"), Giorno, 1, id, 2, 3);
    // Already open and tied to no day, so it must come out as it went in, 0/0.
    const qint64 accTardiva = testa(QStringLiteral("Acc"), Giorno, 0, 0, 2, 1);
    const qint64 accAltra = testa(QStringLiteral("ACC"), Prima, 1, precedente);
    // Carries the day's id but has Chiuso at -1 instead of 1, and is expected to keep both values:
    // the day's id alone does not get a header reopened.
    const qint64 accMeno = testa(QStringLiteral("ACC"), Giorno, -1, id);
    const qint64 pos = testa(QStringLiteral("POS"), Giorno, 1, id);
    const qint64 ref = testa(QStringLiteral("REF"), Giorno, 1, id);
    const qint64 ver = testa(QStringLiteral("VER"), Giorno, 1, id);
    const qint64 cam = testa(QStringLiteral("CAM"), Giorno, 1, id);
    const qint64 posAltra = testa(QStringLiteral("POS"), Prima, 1, precedente);
    // Written in lower case and still expected to be deleted, so the match on the type must not
    // depend on case.
    const qint64 cav = testa(QStringLiteral("cav"), Giorno, 0, id, 2);
    const qint64 cavAltra = testa(QStringLiteral("CAV"), Prima, 0, precedente, 2);
    const QString d = QString::number(id), p = QString::number(precedente);

    boxes.answer({ui::Yes, ui::Ok});
    premi(Tasto::AnnullaChiusura);
    controlla(boxes, {DomandaChiusura, FattaChiusura});
    EXPECT_EQ(giorni(), (QStringList{"PC", "P-"}));
    // The string is Chiuso, a slash, then Import, the id of the cash day that took the header; 0/0
    // is a header open again and free of any day.
    EXPECT_EQ(stato(acc), "0/0");
    EXPECT_EQ(stato(accTardiva), "0/0");
    EXPECT_EQ(stato(accAltra), "1/" + p);
    EXPECT_EQ(stato(accMeno), "-1/" + d);
    // These four types belong to the pre-closing, which still stands at this point (P-), so
    // cancelling the closing must leave them closed on the day.
    for (const qint64 t : {pos, ref, ver, cam})
        EXPECT_EQ(stato(t), "1/" + d);
    EXPECT_EQ(stato(cav), "gone");
    // The lines must go with their header, or they would stay in NoteRighe pointing at an id that
    // no longer exists.
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1").arg(cav)), 0);
    EXPECT_EQ(stato(cavAltra), "0/" + p);
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1").arg(cavAltra)),
              2);
    // the reopened advance keeps its lines and machine rows
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1").arg(acc)), 2);
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteIncassi where IdTesta = %1").arg(acc)), 3);

    // An advance header closed again with the day's id: the pre-closing's cancel never touches ACC.
    run(QStringLiteral("update NoteTeste set Chiuso = 1, Import = %1 where id = %2").arg(id).arg(acc));
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    premi(Tasto::AnnullaPreChiusura);
    controlla(boxes, {DomandaPre, FattaPre});
    EXPECT_EQ(giorni(), (QStringList{"PC", "--"}));
    for (const qint64 t : {pos, ref, ver, cam})
        EXPECT_EQ(stato(t), "0/0");
    EXPECT_EQ(stato(posAltra), "1/" + p);
    // The header was closed again by hand for this check: left at 0/0 by the first cancel, it
    // would look the same whether or not the second one had touched it.
    EXPECT_EQ(stato(acc), "1/" + d);

    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    // Possible only because the day is back to "--"; on a pre-closed day the same command stops at
    // the Prechiusura box.
    premi(Tasto::EliminaApertura);
    controlla(boxes, {DomandaApertura, FattaApertura});
    EXPECT_EQ(giorni(), QStringList{"PC"});
    giornale::Giornale g(app(), QStringLiteral("TivConteggi"));
    EXPECT_EQ(g.ultimoGiorno()->id, precedente);

    // The next cancel of a closing acts on the day before.
    boxes.clear();
    // No is enough here: the date in the question already tells which day was picked, and the day
    // before stays closed.
    boxes.answer(ui::No);
    premi(Tasto::AnnullaChiusura);
    EXPECT_EQ(boxes.texts(), QStringList{"Confermi l'eliminazione chiusura del 10/03/2024 ?"});
}

// The date cannot separate the two days, so the row written last must win; one ACC header on each
// shows which day the cancel really worked on.
TEST_F(AnnullamentiTest, OfTwoDaysOnOneDateTheCancelActsOnTheOneOpenedLast) {
    const qint64 primo = giorno(Giorno, true, true);
    const qint64 secondo = giorno(Giorno, true, true);
    const qint64 accPrimo = testa(QStringLiteral("ACC"), Giorno, 1, primo);
    const qint64 accSecondo = testa(QStringLiteral("ACC"), Giorno, 1, secondo);
    boxes.answer(ui::Yes);
    premi(Tasto::AnnullaChiusura);
    controlla(boxes, {DomandaChiusura, FattaChiusura});
    EXPECT_EQ(giorni(), (QStringList{"PC", "P-"}));
    EXPECT_EQ(stato(accPrimo), "1/" + QString::number(primo));
    EXPECT_EQ(stato(accSecondo), "0/0");
}

TEST_F(AnnullamentiTest, ADayChangedWhileTheQuestionWasShownIsLeftAloneWithTheMessageOfItsStateNow) {
    struct Caso {
        Stato stato;
        Tasto tasto;
        const char* domanda;
        const char* altrove; // what another workstation does meanwhile
        QList<Atteso> attesi;
        QStringList dopo;
    };
    // The updates and the delete pick their row with Chiusura = 0, which is the day under test, as
    // the day before is closed. In the last case that day is closed too, so a new open row is
    // added instead.
    const Caso casi[] = {
        {Stato::Aperto,
         Tasto::EliminaApertura,
         "Confermi la cancellazione",
         "update chiusure set PreChiusura = -1 where Chiusura = 0",
         {DomandaApertura, Prechiusura},
         {"PC", "P-"}},
        {Stato::Aperto,
         Tasto::EliminaApertura,
         "Confermi la cancellazione",
         "delete from chiusure where Chiusura = 0",
         {DomandaApertura, NullaChiuse},
         {"PC"}},
        {Stato::PreChiuso,
         Tasto::AnnullaPreChiusura,
         "Confermi l'eliminazione",
         "update chiusure set PreChiusura = 0 where Chiusura = 0",
         {DomandaPre, Nulla},
         {"PC", "--"}},
        // a new day opened meanwhile: a closing cannot be cancelled while a day is open, and says nothing
        {Stato::Chiuso,
         Tasto::AnnullaChiusura,
         "Confermi l'eliminazione",
         "insert into chiusure (Data, PreChiusura, Chiusura) values (#03-13-2024#, 0, 0)",
         {DomandaChiusura},
         {"PC", "PC", "--"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.altrove);
        run(QStringLiteral("delete from chiusure"));
        stato(c.stato);
        // The boxes of this pass are collected by b, which is why controlla gets b and not the
        // fixture's boxes.
        Intervento b(QString::fromUtf8(c.domanda), [&] { run(QString::fromUtf8(c.altrove)); });
        b.answer({ui::Yes, ui::Ok});
        premi(c.tasto);
        controlla(b, c.attesi);
        // The rows must be as the other workstation left them, with nothing added by the command
        // although the operator answered Yes.
        EXPECT_EQ(giorni(), c.dopo);
    }
}

TEST_F(AnnullamentiTest, AFailingStatementRollsTheWholePathBackWithoutTheSuccessMessage) {
    stato(Stato::Chiuso);
    // The trigger below fires per updated row, so without a header to reopen the cancel would meet
    // no error at all.
    const qint64 acc = testa(QStringLiteral("ACC"), Giorno, 1, id);
    // Deleting is not blocked by the trigger. If this header and its two lines are still there at
    // the end, either the delete was undone or it was never reached.
    const qint64 cav = testa(QStringLiteral("CAV"), Giorno, 0, id, 2);
    const app::ConnectionPtr conn = app().prConn();
    // Each engine has its own way to make a trigger fail: SIGNAL on MySQL, RAISE(ABORT) in the
    // other branch, which is run on the company's database file instead of through the
    // application's connection.
    if (conn->dialect() == data::Dialect::MySql)
        conn->execute(QStringLiteral("CREATE TRIGGER blocco BEFORE UPDATE ON NoteTeste FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bloccato'"));
    else
        app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                       QStringLiteral("CREATE TRIGGER blocco BEFORE UPDATE ON NoteTeste BEGIN "
                                      "SELECT RAISE(ABORT, 'bloccato'); END"));
    boxes.answer({ui::Yes, ui::Ok, ui::Ok});
    premi(Tasto::AnnullaChiusura);
    // Two boxes are the question and the error; a third would mean that success was announced
    // after a failure.
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.box(0).text, DomandaChiusura.testo);
    EXPECT_TRUE(boxes.box(1).text.startsWith("Errore nella funzione TivoraApplicazione.Execute"))
        << boxes.box(1).text.toStdString();
    EXPECT_EQ(giorni(), (QStringList{"PC", "PC"}));
    EXPECT_EQ(stato(acc), "1/" + QString::number(id));
    EXPECT_EQ(stato(cav), "0/" + QString::number(id));
    EXPECT_EQ(conta(QStringLiteral("select count(*) as n from NoteRighe where IdTesta = %1").arg(cav)), 2);
}

} // namespace
} // namespace tiv::conteggi::test
