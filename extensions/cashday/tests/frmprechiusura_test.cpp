// The pre-closing through its real window: the load and its figures, the change-machine figure, the
// difference and the justification boxes, the keypads and the physical keys, the save with its refusals,
// a second workstation between load and save, a failing write, the read-only view of a pre-closed day.

#include "extensions/cashday/annullamenti.h"
#include "extensions/cashday/tests/prechiusurafixture.h"
#include "platform/data/connection.h"
#include "platform/sys/process.h"
#include "platform/sys/settings.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornalesql.h"
#include "toolkit/keypad/tastierino.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <future>
#include <thread>

namespace tiv::conteggi::test {
namespace {

// These texts are compared whole with what the boxes show, so an accent, a space or a doubled line
// break that differs from the window's own wording fails the tests. The line break is a bare
// carriage return, character 13, and the message holds two in a row.
const QString Cr(QChar(13));
const QString GiaPresente = QStringLiteral("Attenzione è gia stata fatta la prechiusura!") + Cr + Cr +
                            QStringLiteral("Creare una nuova apertura o eliminare la prechiusura esistente.");
const QString MancaApertura = QStringLiteral(
    "Attenzione!! Deve essere fatta una nuova apertura in quanto tutte le registrazioni risultano chiuse.");
// The save gives this answer when its own count no longer matches the figures the window loaded.
// It writes nothing, refreshes the page and waits for a second save.
const QString Cambiate = QStringLiteral(
    "Sono state registrate altre operazioni dopo l'apertura della finestra: i totali sono stati "
    "aggiornati. Verificare e salvare di nuovo.");
const QString NotaObbligatoria =
    QStringLiteral("é obbligatorio inserire la motivazione dell'importo giustificato!");

// The index in brackets belongs to the object name, since the two keypads carry the same control
// names. Index 1 is the banknote keypad of page 3. The label of index 0 also exists but stays
// hidden, so reading that one would prove nothing.
const QString Differenza = QStringLiteral("LabDifferenza(1)");

// The colour is looked up as text in the style sheet, so the window must write the rgb form with
// these exact spaces. Tests check green and red together, because a label with neither colour
// would pass a check of one alone.
bool verde(QLabel* l) {
    return l->styleSheet().contains(QLatin1String("rgb(0, 255, 0)"));
}
bool rosso(QLabel* l) {
    return l->styleSheet().contains(QLatin1String("rgb(255, 0, 0)"));
}

// Adds to the fixture the readings and the save step that several tests share. The usual path is
// to insert rows, open the window with apri, enter coins and notes with conteggia, which ends on
// page 4, and then press save and read the tables back.
class PreChiusura : public PreChiusuraTest {
protected:
    // Which justification boxes page 4 shows: "M" missing, "E" excess, "N" note (with their labels).
    QString caselle() const {
        // isHidden is used rather than isVisible because it tells whether the widget itself was
        // hidden. A control on a tab that is not in front is not visible either, so isVisible
        // would mix the two cases. Each box must also agree with its label. With the three shown
        // the result is "MEN", with none it is empty.
        QString s;
        const std::tuple<const char*, const char*, char> coppie[] = {
            {"txtVariazioneGiustificata", "LabGiustificato", 'M'},
            {"txtEccedenza", "LabEccedenza", 'E'},
            {"txtNoteVariazione", "LabNote", 'N'}};
        for (const auto& [box, etichetta, lettera] : coppie) {
            EXPECT_EQ(casella(box)->isHidden(), label(QString::fromLatin1(etichetta))->isHidden()) << box;
            if (!casella(box)->isHidden())
                s += QLatin1Char(lettera);
        }
        return s;
    }
    // On page 4 the forward button saves. The message boxes open while the click is still being
    // handled, so the answers have to be queued before it, in the order the boxes will appear. The
    // default is Yes to the question and Ok to the confirmation; a save refused before the
    // question needs only one Ok.
    void salva(QList<int> risposte = {ui::Yes, ui::Ok}) {
        for (int r : risposte)
            boxes.answer(r);
        clic(QStringLiteral("CmdAvanti"));
    }
    // The figures of page 1, in order.
    QString figure() const {
        // The order is card payments, refill, bank deposit, change machine, so "50|20|30|15" reads
        // as POS 50, refill 20, bank 30 and change machine 15. Comparing the joined text catches a
        // figure that lands in the wrong label.
        QStringList f;
        for (const char* n :
             {"VersamentoPos", "VersamentoRefill", "VersamentoBanca", "VersamentoCambiamonete"})
            f << testo(QString::fromLatin1(n));
        return f.join(u'|');
    }
};

TEST_F(PreChiusura, TheLoadShowsThePagesControlsAndTheFiguresUpToTheDate) {
    giornata();
    testa(QStringLiteral("POS"), Oggi, 1, 7, 0, 0, QStringLiteral("400")); // closed by an earlier day
    // Both extra headers carry 400 on the selected date, so if either were counted a figure would
    // jump by that amount instead of staying at 50, 20, 30 and 15.
    testa(QStringLiteral("ACC"), Oggi, 0, 0, 0, 0, QStringLiteral("400")); // not a pre-closing code
    apri();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(finestra->windowTitle(), QStringLiteral("..:: Pre Chiusura ::.."));
    ASSERT_EQ(tab()->count(), 4);
    const char* pagine[] = {"Riepilogo Chiusura", "Moneta Contata", "Denaro Contato",
                            "Conferma Pre Chiusura"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tab()->tabText(i), QLatin1String(pagine[i]));
        EXPECT_EQ(testo(QStringLiteral("LabFase%1").arg(i + 1)),
                  QStringLiteral("Pre Chiusura Fase %1/4").arg(i + 1));
    }
    EXPECT_EQ(tab()->currentIndex(), 0);
    EXPECT_EQ(finestra->Fase(), 1);
    EXPECT_EQ(testo(QStringLiteral("DataApertura")), QStringLiteral("14/03/2024"));
    EXPECT_EQ(figure(), QStringLiteral("50|20|30|15"));
    EXPECT_EQ(finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->date(), Oggi);
    EXPECT_EQ(testo(QStringLiteral("LabAgente")), QStringLiteral("Operatore:> Cassiere"));
    // The window must be bound to the row that the save will update, so the shown id is compared
    // with the only row of chiusure.
    EXPECT_EQ(testo(QStringLiteral("LabId")), valore(QStringLiteral("select id from chiusure")));
    EXPECT_FALSE(pulsante(QStringLiteral("CmdIndietro"))->isEnabled());
    EXPECT_EQ(pulsante(QStringLiteral("CmdAvanti"))->text(), QStringLiteral("&Avanti"));
    EXPECT_EQ(pulsante(QStringLiteral("CmdChiudi"))->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(pulsante(QStringLiteral("CmmTastiera"))->toolTip(), QStringLiteral("Attiva Tastiera"));
    EXPECT_EQ(casella("txtFondoCassa1")->text(), QStringLiteral("0"));
    // The box for the restored fund opens only when the counted money falls below zero. Before
    // anything is counted the total is 0, so it starts disabled.
    EXPECT_FALSE(casella("txtFondoCassa1")->isEnabled());
    for (const char* c : {"txtVariazioneGiustificata", "txtEccedenza"})
        EXPECT_EQ(casella(c)->text(), QStringLiteral("0"));
    // the two keypads are the control arrays of index 0 and 1
    const std::pair<int, const char*> titoli[] = {{0, "Moneta Conteggiata"}, {1, "Denaro Conteggiato"}};
    for (const auto& [i, titolo] : titoli) {
        const QString n = QStringLiteral("(%1)").arg(i);
        EXPECT_EQ(testo("LabTitolo" + n), QLatin1String(titolo));
        EXPECT_EQ(testo("LabValore" + n), QStringLiteral("0,00"));
        EXPECT_EQ(testo("LabApparecchio" + n), QStringLiteral("Differenza rilevata:"));
        EXPECT_NE(finestra->findChild<QWidget*>("FrmTastiera" + n), nullptr);
        // The names are built as key plus index, for example "Cmd9(1)". Other tests press keys by
        // these names, so a renamed button would break them too.
        for (const char* k : {"Cmd0", "Cmd9", "Cmd00", "cmdVirgola", "Cmd", "CmdPer", "CmdMeno", "CmdPiu",
                              "CmdCanc", "CmdDel", "CmdAnnulla", "CmdSalva"})
            EXPECT_NE(finestra->findChild<QPushButton*>(QString::fromLatin1(k) + n), nullptr) << k << i;
        for (const char* l : {"LabConto", "LabOperazione", "LabDifferenza"})
            EXPECT_NE(finestra->findChild<QLabel*>(QString::fromLatin1(l) + n), nullptr) << l << i;
    }
    // The difference needs both coins and banknotes, so it is shown beside the second keypad only.
    EXPECT_TRUE(label(QStringLiteral("LabDifferenza(0)"))->isHidden());
    EXPECT_TRUE(label(QStringLiteral("LabApparecchio(0)"))->isHidden());
    EXPECT_FALSE(finestra->TastieraAttiva());
}

TEST_F(PreChiusura, TheChangeMachineFigureCountsTheOpenHeadersAndThePendingMovementsUpToTheDate) {
    // Each case fills the tables through the fixture it receives and states the one figure
    // expected. The figure is the sum of the open CAM headers up to the date plus the movements
    // that no header and no earlier pre-closing has taken.
    struct Caso {
        const char* nome;
        std::function<void(PreChiusura&)> prepara;
        const char* figura;
    };
    const Caso casi[] = {
        {"three open headers, one empty, movements before and after the date, taken or counted",
         [](PreChiusura& t) {
             // The headers give 10 + 7 + 0 = 17, the one without an amount counting as zero. The
             // pending movements give 4 + 2 - 1 - 0.5 = 4.5 and then -2, so the figure is 17 + 4.5
             // - 2 = 19.5. The excluded rows use large amounts so that a wrong one shows at once.
             t.intestazione(QStringLiteral("CAM"), Oggi.addDays(-3), QStringLiteral("10"));
             t.intestazione(QStringLiteral("CAM"), Oggi, QStringLiteral("7"));
             t.intestazione(QStringLiteral("CAM"), Oggi.addDays(-1), QString());
             t.intestazione(QStringLiteral("CAM"), Oggi.addDays(1), QStringLiteral("1000"));
             t.testa(QStringLiteral("CAM"), Oggi, 1, 3); // closed
             t.movimento(Oggi.addDays(-30), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("1"),
                         QStringLiteral("0.5")); // 4,5 pending since long
             t.movimento(Oggi, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("2"));                    // -2 pending
             t.movimento(Oggi.addDays(1), QStringLiteral("100")); // after the date
             t.movimento(Oggi, QStringLiteral("200"), QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), 55); // taken by a header
             t.movimento(Oggi, QStringLiteral("300"), QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), 0, 9); // counted by an earlier pre-closing
         },
         "19,5"},
        {"no open header: the pending movements up to the date only",
         [](PreChiusura& t) {
             // The only CAM header is closed, so nothing comes from headers and the movements must
             // still be counted. The first two amounts of a movement both add: 3 from one row and
             // 8 from the other make 11. Age does not matter, as the row of 400 days ago still
             // counts.
             t.testa(QStringLiteral("CAM"), Oggi, 1, 3);
             t.movimento(Oggi.addDays(-400), QStringLiteral("3"));
             t.movimento(Oggi, QStringLiteral("0"), QStringLiteral("8"));
             t.movimento(Oggi.addDays(1), QStringLiteral("100"));
             t.movimento(Oggi, QStringLiteral("200"), QStringLiteral("0"), QStringLiteral("0"),
                         QStringLiteral("0"), 55);
         },
         "11"},
        {"nothing", [](PreChiusura&) {}, "0"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so rows left by the previous case would enter the next
        // figure. The open day is then created again because the window refuses to load without
        // one.
        for (const char* t : {"chiusure", "NoteTeste", "NoteCambiamonete"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
        aperta(Oggi, QStringLiteral("0"));
        c.prepara(*this);
        apri();
        EXPECT_EQ(testo(QStringLiteral("VersamentoCambiamonete")), QLatin1String(c.figura));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    }
}

TEST_F(PreChiusura, AChangedDateReadsTheFiguresAgainAndTheSaveClosesWhatTheyCounted) {
    const QList<qint64> teste = giornata();
    // The highest id is the header dated after today, because giornata inserts it last. It must be
    // read before a test adds further headers.
    const qint64 dopo = valore(QStringLiteral("select max(id) as n from NoteTeste")).toLongLong();
    const qint64 movimentoDopo = movimento(Oggi.addDays(1), QStringLiteral("2"));
    apri();
    auto* picker = finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"));
    // Moving the date one day ahead takes in the later header of 1000, so 50 becomes 1050, and the
    // movement of 2, so 15 becomes 17. One day back leaves only the refill of 20. Returning to
    // today must give the first figures again, which shows that each change counts afresh and adds
    // nothing to the old values.
    picker->setDate(Oggi.addDays(1));
    EXPECT_EQ(figure(), QStringLiteral("1050|20|30|17"));
    picker->setDate(Oggi.addDays(-1));
    EXPECT_EQ(figure(), QStringLiteral("0|20|0|0"));
    picker->setDate(Oggi);
    EXPECT_EQ(figure(), QStringLiteral("50|20|30|15"));
    conteggia(QStringLiteral("200"), QStringLiteral("300"));
    salva();
    const qint64 id = valore(QStringLiteral("select id from chiusure")).toLongLong();
    // The state reads as Chiuso/Import, so a header closed by this save shows 1 and the id of the
    // day. The same date limit rules the figures and the closing: a header that was not counted
    // must stay at 0/0 for a later day.
    for (qint64 t : teste)
        EXPECT_EQ(stato(t), "1/" + QString::number(id));
    EXPECT_EQ(stato(dopo), "0/0");
    // The movement counted today gets the id of the pre-closing in IdChiusura, while IdTesta stays
    // 0 because no header took it. The later movement keeps both at 0 and so remains pending.
    EXPECT_EQ(righe(QStringLiteral("select IdTesta, IdChiusura from NoteCambiamonete order by id")),
              (QStringList{"0|" + QString::number(id), QStringLiteral("0|0")}));
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) as n from NoteCambiamonete where id = %1 and IdChiusura = 0")
                  .arg(movimentoDopo)),
        1);
}

// The collector's headers of a venue stand beside the hall's: the pre-closing neither counts nor closes them;
// a header without venue is the hall's.
TEST_F(PreChiusura, TheCollectorsVenueHeadersStayOutOfTheFiguresAndOpen) {
    const QList<qint64> teste = giornata();
    // Inserts one open header dated today and returns its id. The column name and the values are
    // put into the statement as they are, so the venue must come with its own quotes, or as the
    // bare word null.
    auto riga = [&](const char* causale, const char* colonna, const char* locale, const char* importo) {
        run(QStringLiteral(
                "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, %1) "
                "values ('%2', %3, %4, 0, 0, %5)")
                .arg(QLatin1String(colonna), QLatin1String(causale), giornale::sql::data(Oggi),
                     QLatin1String(locale), QLatin1String(importo)));
        return valore(QStringLiteral("select max(id) as n from NoteTeste")).toLongLong();
    };
    const qint64 refill = riga("REF", "RefillNoleggiatore", "'L7'", "70");
    const qint64 cambiamonete = riga("CAM", "cambiamonete", "'L7'", "40");
    const qint64 senzaLocale = riga("REF", "RefillNoleggiatore", "null", "3");
    apri();
    // Only the header with a null venue enters: the refill goes from 20 to 23. The 70 and the 40
    // of venue L7 would have made it 93 and the change machine 55.
    EXPECT_EQ(figure(), QStringLiteral("50|23|30|15"));
    conteggia(QStringLiteral("200"), QStringLiteral("300"));
    salva();
    const qint64 id = valore(QStringLiteral("select id from chiusure")).toLongLong();
    for (qint64 t : teste)
        EXPECT_EQ(stato(t), "1/" + QString::number(id));
    EXPECT_EQ(stato(senzaLocale), "1/" + QString::number(id));
    EXPECT_EQ(stato(refill), QStringLiteral("0/0"));
    EXPECT_EQ(stato(cambiamonete), QStringLiteral("0/0"));
    // The stored figure must match the closed headers. Counting the 3 without closing its header,
    // or the other way round, would count it twice or lose it on the next day.
    EXPECT_EQ(valore(QStringLiteral("select ValoreRefill from chiusure")), QStringLiteral("23"));
}

TEST_F(PreChiusura, TheDifferenceItsColourAndTheJustificationBoxes) {
    giornata(); // D = counted − 485
    struct Caso {
        const char* monete;
        const char* banconote;
        const char* differenza;
        const char* caselle;
    };
    // With 200 in coins, banknotes of 285 reach 485 exactly. One cent more gives 0,01 and half a
    // unit less gives -0,5, so the colour and the boxes must react to the smallest cent and to
    // both signs.
    const Caso casi[] = {
        {"200", "285", "0", ""},
        {"200", "285,01", "0,01", "MEN"},
        {"200", "284,5", "-0,5", "MEN"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.banconote);
        // The window is opened anew for each case and never saved, so the day stays open and the
        // next case starts from the same figures.
        apri();
        conteggia(QString::fromLatin1(c.monete), QString::fromLatin1(c.banconote));
        // typed, then the refreshes of a step back and forward
        casella("txtVariazioneGiustificata")->setText(QStringLiteral("9"));
        // Texts are typed in both boxes whatever the case, because the point is what a later
        // refresh does to them. Going back to page 3 and forward again runs that refresh.
        casella("txtEccedenza")->setText(QStringLiteral("4"));
        clic(QStringLiteral("CmdIndietro"));
        clic(QStringLiteral("CmdAvanti"));
        QLabel* d = label(Differenza);
        EXPECT_EQ(d->text(), QLatin1String(c.differenza));
        const bool zero = QByteArray(c.differenza) == "0";
        EXPECT_EQ(verde(d), zero);
        EXPECT_EQ(rosso(d), !zero);
        EXPECT_EQ(testo(QStringLiteral("Variazione")), QLatin1String(c.differenza));
        // The three boxes appear together for a surplus as well as for a shortage, and disappear
        // together when the difference is zero.
        EXPECT_EQ(caselle(), QLatin1String(c.caselle));
        // at 0 the missing amount is reset, the hidden excess keeps its text
        EXPECT_EQ(casella("txtVariazioneGiustificata")->text(),
                  zero ? QStringLiteral("0") : QStringLiteral("9"));
        EXPECT_EQ(casella("txtEccedenza")->text(), QStringLiteral("4"));
    }
    // the totals: without the bank deposits; the difference only on page 3
    EXPECT_EQ(testo(QStringLiteral("DenaroContato")), QStringLiteral("484,5"));
    // The last case counted 200 + 284.5 = 484.5. This total adds 50 + 20 + 15 = 85 to it and gives
    // 569.5; with the bank deposit of 30 it would be 599.5.
    EXPECT_EQ(testo(QStringLiteral("Labaaaaa")), QStringLiteral("569,5"));
    clic(QStringLiteral("CmdIndietro"));
    clic(QStringLiteral("CmdIndietro"));
    // Two steps back lead from page 4 to the coins. The key removes the last digit, 200 becomes
    // 20, and the counted money follows at once: 20 + 284.5 = 304.5. The difference still reads
    // -0,5 because it is worked out again on page 3 only.
    tasti(0, {"CmdDel"});
    EXPECT_EQ(testo(Differenza), QStringLiteral("-0,5"));
    EXPECT_EQ(testo(QStringLiteral("DenaroContato")), QStringLiteral("304,5"));
}

TEST_F(PreChiusura, TheNoteRuleTheQuestionAndTheHiddenBoxesOfTheSave) {
    const qint64 id = aperta(Oggi, QStringLiteral("0"));
    // a justified missing amount needs the note: refused, focus on the note, nothing written
    apri();
    // The opening fund and the figures are zero, so the 5 counted is itself the difference and the
    // justification boxes are shown.
    conteggia(QStringLiteral("5"), QStringLiteral("0"));
    casella("txtVariazioneGiustificata")->setText(QStringLiteral("5"));
    // A single answer is queued because the refusal comes before the question. The flag at the
    // start of the stored row is still 0 afterwards, which means the day is not pre-closed.
    salva({ui::Ok});
    EXPECT_EQ(boxes.texts(), QStringList{NotaObbligatoria});
    EXPECT_EQ(boxes.box(0).flags & ui::Critical, ui::Critical);
    EXPECT_EQ(finestra->focusWidget(), casella("txtNoteVariazione"));
    EXPECT_EQ(preChiusura(id).left(2), QStringLiteral("0|"));
    // No to the question changes nothing and stays on page 4
    boxes.clear();
    casella("txtNoteVariazione")->setText(QStringLiteral("spiegato"));
    salva({ui::No});
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Confermi il salvataggio?")});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Conferma"));
    EXPECT_EQ(preChiusura(id).left(2), QStringLiteral("0|"));
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_EQ(tab()->currentIndex(), 3);
    // an excess alone needs no note
    casella("txtVariazioneGiustificata")->setText(QStringLiteral("0"));
    // The note is tied to the missing amount alone. With that back at 0 and the excess at 5, the
    // save must go through although the note is empty.
    casella("txtEccedenza")->setText(QStringLiteral("5"));
    casella("txtNoteVariazione")->clear();
    boxes.clear();
    salva();
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Confermi il salvataggio?"),
                                          QStringLiteral("Salvataggio effettuato")}));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Conferma"));
    EXPECT_FALSE(finestra->isVisible());
    EXPECT_EQ(preChiusura(id),
              QStringLiteral("-1|2024-03-14|Cassiere|5|0|0|0|0|0|5|0|5||2024-03-14|Cassiere"));

    // cancelled, pre-closed again with D 0: the hidden excess stores 0 and the empty note is written
    run(QStringLiteral("update chiusure set ChiusuraNotaGiustificativa = 'vecchia' where id = %1").arg(id));
    boxes.clear();
    // The cancelling asks its own question and then confirms, so it uses up two answers. It must
    // run before the window is opened again, otherwise the day would load read-only.
    boxes.answer({ui::Yes, ui::Ok});
    Annullamenti(app()).AnnullaPreChiusura();
    apri();
    conteggia(QStringLiteral("0"), QStringLiteral("0"));
    ASSERT_TRUE(casella("txtEccedenza")->isHidden());
    // The box is hidden because the difference is 0, yet its text can still hold an amount. The
    // save has to store 0 for a hidden excess, or the day would carry a justification for a
    // difference that does not exist. The old note must likewise be overwritten by the empty one.
    casella("txtEccedenza")->setText(QStringLiteral("5"));
    boxes.clear();
    salva();
    EXPECT_EQ(preChiusura(id),
              QStringLiteral("-1|2024-03-14|Cassiere|0|0|0|0|0|0|0|0|0||2024-03-14|Cassiere"));
}

TEST_F(PreChiusura, CancellingThePreClosingLeavesItsPendingMovementsToTheNextOne) {
    const qint64 id = aperta(Oggi, QStringLiteral("0"));
    const qint64 cam = intestazione(QStringLiteral("CAM"), Oggi, QStringLiteral("10"));
    // Of the two movements only the 5 is free; the 8 already belongs to pre-closing 99. With the
    // header of 10 the figure is 15.
    movimento(Oggi, QStringLiteral("5"));
    movimento(Oggi, QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), 0,
              99);
    apri();
    conteggia(QStringLiteral("1"), QStringLiteral("1"));
    salva();
    EXPECT_EQ(valore(QStringLiteral("select valoreCambiamonete from chiusure")), QStringLiteral("15"));
    EXPECT_EQ(righe(QStringLiteral("select IdChiusura from NoteCambiamonete order by id")),
              (QStringList{QString::number(id), QStringLiteral("99")}));
    // the cancel gives the movement back to the next pre-closing
    boxes.clear();
    boxes.answer({ui::Yes, ui::Ok});
    Annullamenti(app()).AnnullaPreChiusura();
    // The cancel must undo both marks, the closed state of the header and the link of the
    // movement. It may touch only rows of this day: the movement of 99 keeps its link. If the 5
    // were not released, the reopened window would show 10 instead of 15.
    EXPECT_EQ(stato(cam), "0/0");
    EXPECT_EQ(righe(QStringLiteral("select IdChiusura from NoteCambiamonete order by id")),
              (QStringList{QStringLiteral("0"), QStringLiteral("99")}));
    apri();
    EXPECT_EQ(testo(QStringLiteral("VersamentoCambiamonete")), QStringLiteral("15"));
}

TEST_F(PreChiusura, CoinsAndNotesBelowZeroEnableTheRestoredFundBox) {
    aperta(Oggi, QStringLiteral("0"));
    apri();
    clic(QStringLiteral("CmdAvanti"));
    // The keypad starts at zero, so minus and 5 followed by the last key give 0 - 5 = -5. A
    // negative count can be reached only through an operation like this.
    tasti(0, {"CmdMeno", "Cmd5", "CmdAnnulla"});
    EXPECT_EQ(testo(QStringLiteral("LabValore(0)")), QStringLiteral("-5"));
    clic(QStringLiteral("CmdAvanti"));
    digita(1, QStringLiteral("3"));
    clic(QStringLiteral("CmdAvanti"));
    // Coins of -5 and banknotes of 3 make -2, below zero, which is what enables the box and its
    // label.
    EXPECT_EQ(testo(QStringLiteral("DenaroContato")), QStringLiteral("-2"));
    EXPECT_TRUE(casella("txtFondoCassa1")->isEnabled());
    EXPECT_TRUE(label(QStringLiteral("LabFondoCassa1"))->isEnabled());
    casella("txtFondoCassa1")->setText(QStringLiteral("77"));
    clic(QStringLiteral("CmdIndietro"));
    // The digit is added to the 3 already there and makes 30, so the total is -5 + 30 = 25. Above
    // zero the box must be disabled again even though a value was typed in it.
    digita(1, QStringLiteral("0"));
    EXPECT_EQ(testo(QStringLiteral("DenaroContato")), QStringLiteral("25"));
    EXPECT_FALSE(casella("txtFondoCassa1")->isEnabled());
    EXPECT_EQ(testo(Differenza), QStringLiteral("25"));
}

TEST_F(PreChiusura, F12AppliesThePendingOperationAvantiDoesNot) {
    const qint64 id = aperta(Oggi, QStringLiteral("0"));
    // In both cases 100, plus and 50 are entered. F12 completes the sum and carries 150 to page 4;
    // the forward button takes what the display shows, the 50 just typed, and drops the pending
    // 100. The stored banknotes must agree with the figure shown.
    const std::pair<bool, const char*> casi[] = {{true, "150"}, {false, "50"}};
    for (const auto& [f12, banconote] : casi) {
        SCOPED_TRACE(f12);
        // The first case leaves the day pre-closed. Clearing the flag is enough to open it again
        // here, since no headers or movements were inserted that would also need resetting.
        run(QStringLiteral("update chiusure set PreChiusura = 0 where id = %1").arg(id));
        apri();
        clic(QStringLiteral("CmdAvanti"));
        clic(QStringLiteral("CmdAvanti"));
        digita(1, QStringLiteral("100"));
        tasti(1, {"CmdPiu"});
        digita(1, QStringLiteral("50"));
        if (f12)
            QTest::keyClick(finestra.get(), Qt::Key_F12);
        else
            clic(QStringLiteral("CmdAvanti"));
        EXPECT_EQ(tab()->currentIndex(), 3);
        EXPECT_EQ(testo(QStringLiteral("LabApparecchio(1)")),
                  f12 ? QStringLiteral("Selezionare una carta") : QStringLiteral("Differenza rilevata:"));
        EXPECT_EQ(testo(QStringLiteral("DenaroContato")), QLatin1String(banconote));
        boxes.clear();
        salva();
        EXPECT_EQ(valore(QStringLiteral("select ChiusuraDenaroContato from chiusure")),
                  QLatin1String(banconote));
    }
}

TEST_F(PreChiusura, PhysicalKeysReachTheKeypadOfTheirPageOnly) {
    aperta(Oggi, QStringLiteral("0"));
    apri();
    // page 1: the focused date box takes the key, no keypad does
    finestra->activateWindow();
    auto* picker = finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"));
    picker->setFocus();
    // The key is sent to the date box itself, as the focused control, because a key sent to the
    // window would not show that the box keeps it.
    QTest::keyClick(picker, Qt::Key_5);
    EXPECT_EQ(testo(QStringLiteral("LabValore(0)")), QStringLiteral("0,00"));
    EXPECT_EQ(testo(QStringLiteral("LabValore(1)")), QStringLiteral("0,00"));
    // pages 2 and 3: keypad 0, then keypad 1
    clic(QStringLiteral("CmdAvanti"));
    EXPECT_TRUE(finestra->TastieraAttiva());
    // These keys go to the window and not to a button, so the window must pass them to the keypad
    // of the current page. The comma is the decimal mark: 7, comma and 5 give 7,5.
    QTest::keyClick(finestra.get(), Qt::Key_7);
    QTest::keyClick(finestra.get(), Qt::Key_Comma);
    QTest::keyClick(finestra.get(), Qt::Key_5);
    EXPECT_EQ(testo(QStringLiteral("LabValore(0)")), QStringLiteral("7,5"));
    // Enter is not mapped: it presses only a focused button
    tab()->setFocus();
    QTest::keyClick(tab(), Qt::Key_Return);
    EXPECT_EQ(tab()->currentIndex(), 1);
    QTest::keyClick(finestra.get(), Qt::Key_F12);
    EXPECT_EQ(tab()->currentIndex(), 2);
    // After F12 the same path must feed keypad 1 and leave the coins at 7,5.
    QTest::keyClick(finestra.get(), Qt::Key_3);
    EXPECT_EQ(testo(QStringLiteral("LabValore(0)")), QStringLiteral("7,5"));
    EXPECT_EQ(testo(QStringLiteral("LabValore(1)")), QStringLiteral("3"));
    clic(QStringLiteral("CmdAvanti"));
    EXPECT_FALSE(finestra->TastieraAttiva());
    // page 4: the note box gets the digits and F12 saves nothing
    QLineEdit* nota = casella("txtNoteVariazione");
    nota->setFocus();
    // A keypad still active on page 4 would steal the digits from the note. That is why the
    // keyboard state must be off here, and why keypad 1 is checked to still hold 3.
    QTest::keyClicks(nota, QStringLiteral("12"));
    QTest::keyClick(nota, Qt::Key_F12);
    EXPECT_EQ(nota->text(), QStringLiteral("12"));
    EXPECT_EQ(testo(QStringLiteral("LabValore(1)")), QStringLiteral("3"));
    // Escape does not unload the window
    QTest::keyClick(nota, Qt::Key_Escape);
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(PreChiusura, TheSaveKeyWritesItsPromptAndAnnullaPutsTheCaptionBack) {
    aperta(Oggi, QStringLiteral("0"));
    apri();
    clic(QStringLiteral("CmdAvanti"));
    // The save key of a keypad moves one page forward, as the forward button does, and also leaves
    // its prompt in the caption of that keypad. The two counts, 4 and 2, give 6 on page 4.
    tasti(0, {"Cmd4", "CmdSalva"});
    EXPECT_EQ(tab()->currentIndex(), 2);
    EXPECT_EQ(testo(QStringLiteral("LabApparecchio(0)")), QStringLiteral("Selezionare una carta"));
    tasti(1, {"Cmd2", "CmdSalva"});
    EXPECT_EQ(tab()->currentIndex(), 3);
    EXPECT_EQ(testo(QStringLiteral("LabApparecchio(1)")), QStringLiteral("Selezionare una carta"));
    EXPECT_EQ(testo(QStringLiteral("DenaroContato")), QStringLiteral("6"));
    clic(QStringLiteral("CmdIndietro"));
    // This key clears the display to 0,00 and restores the caption. Only the coins remain, so the
    // difference becomes 4.
    tasti(1, {"CmdCanc"});
    EXPECT_EQ(testo(QStringLiteral("LabApparecchio(1)")), QStringLiteral("Differenza rilevata:"));
    EXPECT_EQ(testo(QStringLiteral("LabValore(1)")), QStringLiteral("0,00"));
    EXPECT_TRUE(finestra->TastieraAttiva()) << "the refresh after the key sets it again on its page";
    EXPECT_EQ(testo(Differenza), QStringLiteral("4"));
    // tab headers snap back while "&Avanti" is enabled
    tab()->setCurrentIndex(0);
    // Pages must be walked in order while the day is being counted, so a jump to the first tab is
    // turned back to page 3. In the read-only view the forward button is disabled and the same
    // jump is allowed.
    EXPECT_EQ(tab()->currentIndex(), 2);
}

TEST_F(PreChiusura, APreClosedDayIsShownReadOnlyWithItsStoredFigures) {
    // The day is pre-closed but not closed, the state in which the window loads the stored row in
    // place of counting. The values are written directly so that each has a known source, among
    // them an excess of null, which must be shown as 0.
    const qint64 id = giorno(QDate(2024, 3, 12), true, false);
    run(QStringLiteral(
            "update chiusure set AperturaMoneta = 100, DataChiusura = %1, OperatoreChiusura = 'Mario', "
            "valorePos = 50, ValoreRefill = 20, ValoreVersamento = 30, valoreCambiamonete = 15, "
            "ChiusuraGiustificato = 3, ChiusuraVariazione = -3.5, ChiusuraEccedenzaGiustificata = null, "
            "ChiusuraMoneteContate = 200, ChiusuraDenaroContato = 296.5, ChiusuraNotaGiustificativa = "
            "'manca' "
            "where id = %2")
            .arg(giornale::sql::data(QDate(2024, 3, 13)))
            .arg(id));
    intestazione(QStringLiteral("POS"), Oggi, QStringLiteral("999")); // the stored figures hold
    boxes.answer(ui::Ok);
    apri();
    ASSERT_EQ(boxes.texts(), QStringList{GiaPresente});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Pre chiusura già presente!"));
    EXPECT_EQ(boxes.box(0).flags & ui::Exclamation, ui::Exclamation);
    EXPECT_EQ(tab()->currentIndex(), 3);
    EXPECT_FALSE(pulsante(QStringLiteral("CmdAvanti"))->isEnabled());
    EXPECT_FALSE(pulsante(QStringLiteral("CmdIndietro"))->isEnabled());
    // The date shown is the stored closing date of the 13th, not today, and setting it must not
    // start a new count that would replace the stored figures.
    EXPECT_EQ(finestra->findChild<QDateEdit*>(QStringLiteral("txtDataApertura"))->date(), QDate(2024, 3, 13));
    EXPECT_EQ(testo(QStringLiteral("DataApertura")), QStringLiteral("12/03/2024"));
    EXPECT_EQ(figure(), QStringLiteral("50|20|30|15"));
    EXPECT_EQ(testo(QStringLiteral("LabValore(0)")), QStringLiteral("200"));
    EXPECT_EQ(testo(QStringLiteral("LabValore(1)")), QStringLiteral("296,5"));
    EXPECT_EQ(testo(Differenza), QStringLiteral("-3,5"));
    EXPECT_TRUE(rosso(label(Differenza)));
    EXPECT_EQ(testo(QStringLiteral("Variazione")), QStringLiteral("-3,5"));
    EXPECT_EQ(testo(QStringLiteral("DenaroContato")), QStringLiteral("496,5"));
    // The stored counts make 200 + 296.5 = 496.5, and the stored 50 + 20 + 15 bring the total to
    // 581.5, with the bank deposit left out as in an open day.
    EXPECT_EQ(testo(QStringLiteral("Labaaaaa")), QStringLiteral("581,5"));
    EXPECT_EQ(casella("txtVariazioneGiustificata")->text(), QStringLiteral("3"));
    EXPECT_EQ(casella("txtEccedenza")->text(), QStringLiteral("0"));
    EXPECT_EQ(casella("txtNoteVariazione")->text(), QStringLiteral("manca"));
    EXPECT_EQ(testo(QStringLiteral("LabAgente")), QStringLiteral("Pre chiusura effettuata Da:Mario"));
    // both keypads disabled and deaf; the tabs browse freely
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(pulsante(QStringLiteral("Cmd5(%1)").arg(i))->isEnabled());
    tab()->setCurrentIndex(1);
    EXPECT_EQ(tab()->currentIndex(), 1);
    // Both keys are sent while the coin page is in front, where an open day would accept them. The
    // coins stay at 200, and a box count still at one shows that F12 started no save.
    QTest::keyClick(finestra.get(), Qt::Key_5);
    QTest::keyClick(finestra.get(), Qt::Key_F12);
    EXPECT_EQ(testo(QStringLiteral("LabValore(0)")), QStringLiteral("200"));
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(PreChiusura, WithoutAnOpenDayTheWindowSaysSoAndUnloads) {
    giorno(QDate(2024, 3, 12), true, true);
    boxes.answer(ui::Ok);
    // The window is built directly here because the test needs the object after it has unloaded
    // itself during construction. The day given is already fully closed, so no open one is left.
    auto w = std::make_unique<FrmPreChiusura>(app());
    EXPECT_TRUE(w->scaricata());
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("DataApertura"))->text(), QStringLiteral("Nessuna"));
    ASSERT_EQ(boxes.texts(), QStringList{MancaApertura});
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Manca Apertura"));
    EXPECT_EQ(boxes.box(0).flags & ui::Exclamation, ui::Exclamation);
    // through the menu's seam nothing stays open
    boxes.answer(ui::Ok);
    EXPECT_EQ(FrmPreChiusura::mostra(app()), nullptr);
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(t->objectName() == QLatin1String("FrmPreChiusura") && t->isVisible());
}

// Another workstation, through a connection of its own, between the load and the save.
TEST_F(PreChiusura, WhatAnotherWorkstationDidAfterTheLoadIsSeenByTheSave) {
    const QList<qint64> teste = giornata();
    const qint64 id = valore(QStringLiteral("select id from chiusure")).toLongLong();
    // A separate connection has its own session, so what it writes reaches the window only through
    // the database, as from another machine. It must commit before the save starts; these single
    // statements run outside any transaction.
    data::Connection altra(app().prConn()->connectionString());
    altra.open();
    apri();
    conteggia(QStringLiteral("200"), QStringLiteral("300"));
    EXPECT_EQ(testo(Differenza), QStringLiteral("15"));
    altra.execute(
        QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, "
                       "RefillNoleggiatore) values ('REF', '2024-03-14 00:00:00', '1', 0, 0, 7)"));
    const qint64 ref =
        valore(QStringLiteral("select max(id) as n from NoteTeste where CodCausale = 'REF'")).toLongLong();
    casella("txtNoteVariazione")->setText(QStringLiteral("scritta"));
    salva({ui::Yes, ui::Ok});
    // The second box is the notice of changed totals, not the confirmation. The comparison has to
    // happen after the question, since another registration can arrive while the operator is still
    // reading it.
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Confermi il salvataggio?"), Cambiate}));
    EXPECT_EQ(preChiusura(id).left(2), QStringLiteral("0|"));
    for (qint64 t : teste)
        EXPECT_EQ(stato(t), QStringLiteral("0/0"));
    // The refill of 7 moves three figures: 20 + 7 = 27, the difference 15 + 7 = 22 and the total
    // 500 + 92 = 592. What the operator typed, the banknotes and the note, must survive the
    // refresh, or the count would have to be entered again.
    EXPECT_EQ(testo(QStringLiteral("VersamentoRefill")), QStringLiteral("27"));
    EXPECT_EQ(testo(Differenza), QStringLiteral("22"));
    EXPECT_EQ(testo(QStringLiteral("Labaaaaa")), QStringLiteral("592"));
    EXPECT_EQ(testo(QStringLiteral("LabValore(1)")), QStringLiteral("300"));
    EXPECT_EQ(casella("txtNoteVariazione")->text(), QStringLiteral("scritta"));
    EXPECT_EQ(tab()->currentIndex(), 3);
    // the next save closes it too
    boxes.clear();
    salva();
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Salvataggio effettuato"));
    EXPECT_EQ(stato(ref), "1/" + QString::number(id));
    EXPECT_EQ(valore(QStringLiteral("select ValoreRefill from chiusure")), QStringLiteral("27"));
    EXPECT_EQ(valore(QStringLiteral("select ChiusuraVariazione from chiusure")), QStringLiteral("22"));

    // the other workstation pre-closes first: refused, nothing written
    run(QStringLiteral("update chiusure set PreChiusura = 0, ChiusuraNotaGiustificativa = null where id = %1")
            .arg(id));
    // The first half closed these rows, so flag, headers and movements are all put back by hand.
    // Otherwise the second window would load with nothing to count.
    run(QStringLiteral("update NoteTeste set Chiuso = 0, Import = 0"));
    run(QStringLiteral("update NoteCambiamonete set IdChiusura = 0"));
    const qint64 altro = intestazione(QStringLiteral("POS"), Oggi, QStringLiteral("1"));
    apri();
    conteggia(QStringLiteral("1"), QStringLiteral("1"));
    // The flag is set after the load, so the window still believes the day is open. Only a fresh
    // read during the save can notice it; without that the second pre-closing would overwrite the
    // first.
    altra.execute(QStringLiteral("update chiusure set PreChiusura = -1 where id = %1").arg(id));
    boxes.clear();
    salva({ui::Yes, ui::Ok});
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Confermi il salvataggio?"), GiaPresente}));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Pre chiusura già presente!"));
    EXPECT_EQ(stato(altro), QStringLiteral("0/0"));
    EXPECT_EQ(valore(QStringLiteral("select ChiusuraNotaGiustificativa from chiusure")), QString());
    EXPECT_EQ(righe(QStringLiteral("select IdChiusura from NoteCambiamonete")),
              QStringList{QStringLiteral("0")});
    // and the day deleted meanwhile: "Manca Apertura", nothing written
    altra.execute(QStringLiteral("delete from chiusure"));
    // The refused window is still open, so the same one is used for a third save, this time with
    // its row gone. An update that matched no row would otherwise pass for a success.
    boxes.clear();
    salva({ui::Yes, ui::Ok});
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Confermi il salvataggio?"), MancaApertura}));
    EXPECT_EQ(stato(altro), QStringLiteral("0/0"));
}

// A registration of another workstation in progress when the save starts: the save waits for its lock and
// then sees what it posted.
TEST_F(PreChiusura, TheSaveWaitsForARegistrationInProgressAndCountsWhatItPosted) {
    const QList<qint64> teste = giornata();
    const qint64 id = valore(QStringLiteral("select id from chiusure")).toLongLong();
    apri();
    conteggia(QStringLiteral("200"), QStringLiteral("300"));
    std::promise<void> bloccato;
    // The connection text is copied into the thread, which opens a connection of its own and never
    // touches the window's. The promise is taken by reference, which holds because the thread is
    // joined before the test ends.
    std::thread altra([cs = app().prConn()->connectionString(), &bloccato] {
        data::Connection c(cs);
        c.open();
        c.beginTransaction();
        c.execute(giornale::sql::bloccaRegistrazioni(c.dialect()));
        c.execute(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, "
                                 "Import, Pos) values ('POS', '2024-03-14 00:00:00', '1', 0, 0, 4)"));
        // The signal is given only after the lock is taken and the row inserted, so the save
        // cannot start first. The lock is then held for 600 ms before the commit, and until then
        // the new header is not final.
        bloccato.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        c.commit();
    });
    bloccato.get_future().wait();
    QElapsedTimer orologio;
    orologio.start();
    salva({ui::Yes, ui::Ok});
    // The clock starts slightly after the lock was taken, so the wait can be shorter than 600 ms.
    // The limit of 300 leaves room for that and is still far above a save that does not wait.
    const qint64 attesa = orologio.elapsed();
    altra.join();
    EXPECT_GE(attesa, 300) << "the save waited for the other registration's lock";
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Confermi il salvataggio?"), Cambiate}));
    // The figure is 50 + 4 = 54, so the count was made after the lock was obtained. Counting
    // before waiting would have closed the day with 50 and left the new header out.
    EXPECT_EQ(testo(QStringLiteral("VersamentoPos")), QStringLiteral("54"));
    EXPECT_EQ(preChiusura(id).left(2), QStringLiteral("0|"));
    for (qint64 t : teste)
        EXPECT_EQ(stato(t), QStringLiteral("0/0"));
    boxes.clear();
    salva();
    EXPECT_EQ(valore(QStringLiteral("select valorePos from chiusure")), QStringLiteral("54"));
    // The five closed headers include the one posted by the other connection, so the second save
    // closed what it counted.
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) as n from NoteTeste where Chiuso = 1 and Import = %1").arg(id)),
        5);
}

TEST_F(PreChiusura, AFailingWriteLeavesTheDayAndEveryHeaderAsTheyWere) {
    const QList<qint64> teste = giornata();
    const qint64 id = valore(QStringLiteral("select id from chiusure")).toLongLong();
#ifdef TIV_CASSA_SU_MARIADB
    // The trigger makes any update of NoteTeste fail, while inserts and the other tables keep
    // working. The save therefore breaks partway, when it tries to close the headers. Each
    // database needs its own syntax, but the text raised is the same so that one check serves
    // both.
    run(QStringLiteral(
        "create trigger rifiuta before update on NoteTeste for each row signal sqlstate '45000' "
        "set message_text = 'scrittura rifiutata'"));
#else
    app::test::sql(
        inst(), QStringLiteral("database/base.mdb"),
        QStringLiteral("create trigger rifiuta before update on NoteTeste begin select raise(abort, "
                       "'scrittura rifiutata'); end"));
#endif
    // The whole row is kept before the save, because a rollback must restore each field of the day
    // and not just its flag.
    const QString prima = preChiusura(id);
    apri();
    conteggia(QStringLiteral("200"), QStringLiteral("300"));
    casella("txtNoteVariazione")->setText(QStringLiteral("scritta"));
    salva({ui::Yes, ui::Ok});
    const QStringList testi = boxes.texts();
    ASSERT_EQ(testi.size(), 2);
    // The database's message is searched inside the box and not compared whole, since the driver
    // may put its own words around it.
    EXPECT_TRUE(testi.at(1).contains(QStringLiteral("scrittura rifiutata"))) << testi.at(1).toStdString();
    EXPECT_EQ(preChiusura(id), prima);
    for (qint64 t : teste)
        EXPECT_EQ(stato(t), QStringLiteral("0/0"));
    EXPECT_EQ(righe(QStringLiteral("select IdChiusura from NoteCambiamonete")),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_EQ(tab()->currentIndex(), 3);
    EXPECT_EQ(casella("txtNoteVariazione")->text(), QStringLiteral("scritta"));
    EXPECT_EQ(testo(QStringLiteral("LabValore(1)")), QStringLiteral("300"));
    run(QStringLiteral("drop trigger rifiuta"));
    boxes.clear();
    // With the trigger gone the same window saves without reloading or retyping, which shows that
    // the failure left no transaction open and no state behind.
    salva();
    EXPECT_EQ(preChiusura(id).left(2), QStringLiteral("-1"));
}

TEST_F(PreChiusura, HugeAmountsAndTextsThatAreNoAmountGoThroughTheWindow) {
    aperta(Oggi, QStringLiteral("0"));
    apri();
    // coins and notes whose sum leaves the money type: the figures that overflow keep their texts
    clic(QStringLiteral("CmdAvanti"));
    // One such amount fits the money type, and later even with half a unit added, but the sum of
    // two does not.
    digita(0, QStringLiteral("922337203685477"));
    clic(QStringLiteral("CmdAvanti"));
    digita(1, QStringLiteral("922337203685477"));
    // The number of messages is left open because the totals are worked out again as digits are
    // entered. Each one must be the overflow text, and the window has to go on working after them.
    EXPECT_FALSE(boxes.texts().isEmpty());
    for (const QString& t : boxes.texts())
        EXPECT_EQ(t, QStringLiteral("Overflow"));
    tasti(1, {"CmdCanc"});
    // After the clear, a comma typed first counts as zero and a fraction, so the total becomes the
    // coins plus 0.5. This proves that the labels which kept their old texts recover once the sum
    // fits again.
    digita(1, QStringLiteral(",5"));
    clic(QStringLiteral("CmdAvanti"));
    EXPECT_EQ(testo(QStringLiteral("DenaroContato")), QStringLiteral("922337203685477,5"));
    // an excess that does not read is refused before the question, and nothing is written
    boxes.clear();
    casella("txtEccedenza")->setText(QStringLiteral("99999999999999999999"));
    salva({ui::Ok});
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Importo non valido.")});
    EXPECT_EQ(valore(QStringLiteral("select PreChiusura from chiusure")), QStringLiteral("0"));
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_EQ(tab()->currentIndex(), 3);
}

TEST_F(PreChiusura, TheAmountBoxesSelectAndFormatTheirText) {
    aperta(Oggi, QStringLiteral("0"));
    apri();
    conteggia(QStringLiteral("1"), QStringLiteral("0"));
    QLineEdit* giustificato = casella("txtVariazioneGiustificata");
    QLineEdit* eccedenza = casella("txtEccedenza");
    QLineEdit* nota = casella("txtNoteVariazione");
    // Focus events reach the boxes only in an active window, and both the selection and the
    // formatting depend on them.
    finestra->activateWindow();
    giustificato->setText(QStringLiteral("1.250"));
    giustificato->setFocus();
    // The selection may be set after the focus event has been handled, so the check is repeated
    // for a while instead of being made once.
    QTRY_COMPARE(giustificato->selectedText(), QStringLiteral("1.250"));
    eccedenza->setText(QStringLiteral("12.5"));
    eccedenza->setFocus();
    // The two amount boxes format differently on leaving. Here the dot is taken as a thousands
    // mark and two decimals are added, so "1.250" becomes "1250,00". In the excess box "12.5"
    // becomes "12,5", with the dot read as the decimal mark and no zeros added.
    EXPECT_EQ(giustificato->text(), QStringLiteral("1250,00"));
    QTRY_COMPARE(eccedenza->selectedText(), QStringLiteral("12.5"));
    nota->setText(QStringLiteral("nota"));
    nota->setFocus();
    EXPECT_EQ(eccedenza->text(), QStringLiteral("12,5"));
    QTRY_COMPARE(nota->selectedText(), QStringLiteral("nota"));
}

TEST_F(PreChiusura, TheOnScreenKeyboardIsReplacedAndEndedWithTheWindow) {
    // A plain waiting command stands in for the keyboard program. It needs no screen and lasts
    // long enough that a process found dead was ended by the window and did not finish by itself.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"), QStringLiteral("sleep 30"));
    aperta(Oggi, QStringLiteral("0"));
    apri();
    conteggia(QStringLiteral("1"), QStringLiteral("1"));
    clic(QStringLiteral("CmmTastiera"));
    const qint64 prima = finestra->tastieraVideo();
    ASSERT_NE(prima, 0);
    // A second press must end the first process before keeping the new one. Only one id is
    // remembered, so a process that was not ended here could no longer be stopped when the window
    // closes.
    clic(QStringLiteral("CmmTastiera"));
    const qint64 seconda = finestra->tastieraVideo();
    EXPECT_NE(seconda, prima);
    EXPECT_FALSE(sys::Processes::isRunning(prima));
    EXPECT_TRUE(sys::Processes::isRunning(seconda));
    clic(QStringLiteral("CmdChiudi"));
    EXPECT_FALSE(sys::Processes::isRunning(seconda));
    EXPECT_EQ(finestra->tastieraVideo(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty());
    // The setting is stored outside the window and would outlive this test, so it is removed to
    // keep later ones from starting the waiting command.
    sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                              QStringLiteral("Tastiera"));
}

// The four pages as the operator sees them, grabbed into the build folder: every control inside its page.
TEST_F(PreChiusura, TheFourPagesFitTheWindow) {
    giornata();
    apri();
    const QString cartella = QStringLiteral(TIV_BUILD_DIR "/grabs");
    QDir().mkpath(cartella);
    for (int pagina = 0; pagina < 4; ++pagina) {
        // The counts are 200 and 300, which leave a difference of 15. That is needed for page 4:
        // at zero the justification boxes would be hidden and their position would go unchecked.
        if (pagina == 1)
            digita(0, QStringLiteral("200"));
        if (pagina == 2)
            digita(1, QStringLiteral("300"));
        QWidget* w = tab()->widget(pagina);
        ASSERT_EQ(tab()->currentIndex(), pagina);
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // Only direct children are measured, because a widget's geometry is relative to its
            // own parent and could not be compared with the page's area for deeper ones. Hidden
            // controls are skipped, as the operator never sees them there.
            if (c->isVisibleTo(w) && c->parentWidget() == w) {
                EXPECT_TRUE(w->rect().contains(c->geometry())) << c->objectName().toStdString() << pagina;
            }
        }
        EXPECT_TRUE(
            finestra->grab().save(QStringLiteral("%1/prechiusura-%2.png").arg(cartella).arg(pagina + 1)));
        // There is no step after the last page, where the same button would start the save and
        // open a question with no answer queued.
        if (pagina < 3)
            clic(QStringLiteral("CmdAvanti"));
    }
}

} // namespace
} // namespace tiv::conteggi::test
