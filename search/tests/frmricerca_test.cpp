// The search window: Enter armed by the timer, the double click on no rows, the layout, the toolbar, the
// status texts, the caller's recordset after the close, and the sort by a heading.

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "search/tests/ricercafixture.h"
#include "search/valori.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tiv::ricerca::test {
namespace {

// Row positions count from 0, so the click on 4 lands on id 5, the expected answer. The first
// Enter follows the click at once and is ignored; the second comes after 600 ms, past the timer's
// 500.
TEST_F(RicercaTest, EnterAnswersOnlyOnceTheTimerHasArmedIt) {
    tabella(10);
    imposta();
    bool apertaPresto = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        clic(f, 4);
        invio(f);
        // Noted while the window is open, because the second Enter closes it and the state could
        // no longer be read afterwards.
        apertaPresto = f.isVisible();
        QTest::qWait(600);
        invio(f);
    }));
    EXPECT_TRUE(apertaPresto) << "an Enter within 500 ms gives no answer";
    EXPECT_EQ(contratto->Risposta(), QStringLiteral("5"));
    // Another key does nothing.
    imposta();
    bool aperta = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        // The wait lets the timer arm Enter first, so the missing answer is due to the key and not
        // to the delay.
        QTest::qWait(600);
        QTest::keyRelease(f.Griglia, Qt::Key_Space);
        aperta = f.isVisible();
    }));
    EXPECT_TRUE(aperta);
    EXPECT_EQ(contratto->Risposta(), QString());
}

// No row has id -1, so the grid is empty and there is no current record to answer with. All three
// ways of answering must then do nothing, without raising an error box.
TEST_F(RicercaTest, ADoubleClickOnNoRowsLeavesTheWindowOpen) {
    tabella(10);
    imposta(QStringLiteral("select * from righe where id=-1"));
    bool aperta = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        QTest::mouseDClick(f.Griglia->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        // Calls the handler directly as well, so the case does not depend on whether a click in an
        // empty area reaches it.
        f.Griglia_DblClick();
        QTest::qWait(600);
        QTest::keyRelease(f.Griglia, Qt::Key_Return);
        aperta = f.isVisible();
    }));
    EXPECT_TRUE(aperta);
    EXPECT_EQ(contratto->Risposta(), QString());
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(RicercaTest, AnAnswerThatCannotBeReadShowsTheErrorAndTheWindowStays) {
    tabella(5);
    imposta();
    // The answer is read from this field, which the recordset lacks, so the double click raises
    // error 3265. The handler must report it and leave both the window open and the answer empty.
    contratto->setCampoRicerca(QStringLiteral("Inesistente"));
    bool aperta = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        doppioClic(f, 1);
        aperta = f.isVisible();
    }));
    EXPECT_TRUE(aperta);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(
        QStringLiteral("Errore nella libreria TivUpRicerche.Griglia_DblClick\r3265 - ")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Errore"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(contratto->Risposta(), QString());
}

// Sizes are given in twips and compared in pixels. The 480 for the toolbar is taken from the grid
// even when the toolbar is hidden, and the grid's top stays there; the status bar costs 255 more,
// and a visible toolbar a further 50.
TEST_F(RicercaTest, TheGridIsLaidOutUnderTheBars) {
    struct Caso {
        int larghezza, altezza; // twips
        bool barra, stato;
        int menoGriglia; // twips the grid takes less than the inner height
    };
    const Caso casi[] = {
        {11355, 7000, true, true, 480 + 255 + 50}, {11355, 7000, true, false, 480 + 50},
        {11355, 7000, false, true, 480 + 255},     {11355, 7000, false, false, 480},
        {6000, 3000, true, true, 480 + 255 + 50},  {6000, 3000, true, false, 480 + 50},
        {6000, 3000, false, true, 480 + 255},      {6000, 3000, false, false, 480},
    };
    tabella(3);
    for (const Caso& c : casi) {
        SCOPED_TRACE(testing::Message()
                     << c.larghezza << "x" << c.altezza << " barra " << c.barra << " stato " << c.stato);
        // Renews the search for each case, so no size or bar setting carries over from the one
        // before.
        imposta();
        contratto->setWidth(QString::number(c.larghezza));
        contratto->setHeight(QString::number(c.altezza));
        contratto->setToolbar(c.barra ? 1 : 0);
        contratto->setStatusBar(c.stato ? 1 : 0);
        QRect griglia, barra, stato;
        int interna = 0;
        ASSERT_TRUE(cerca([&](FrmRicerca& f) {
            // Taken from the real height, which is a whole number of pixels. Converted back to
            // twips it can fall short of the requested height, and the grid's expected height has
            // to start from the same rounded value.
            interna = f.height() * ui::TwipsPerPixel;
            griglia = f.Griglia->geometry();
            barra = f.BarraBase->geometry();
            stato = f.StatusBar->geometry();
        }));
        EXPECT_EQ(interna / ui::TwipsPerPixel, ui::pixels(c.altezza));
        EXPECT_EQ(griglia,
                  QRect(0, ui::pixels(480), ui::pixels(c.larghezza), ui::pixels(interna - c.menoGriglia)));
        if (c.barra) {
            EXPECT_EQ(barra, QRect(0, 0, ui::pixels(c.larghezza), ui::pixels(480)));
        }
        if (c.stato) {
            // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
            // hence the + 1.
            EXPECT_EQ(stato.bottom() + 1, ui::pixels(c.altezza));
        }
    }
}

// The bars need 480 + 255 + 50 = 785 twips. At 2000 there is room left for the grid, at 600 the
// remainder would be negative, so the grid keeps its previous height while its width still follows
// the window.
TEST_F(RicercaTest, AWindowShrunkBelowTheBarsKeepsTheGridsLastHeight) {
    tabella(3);
    imposta();
    contratto->setToolbar(1);
    contratto->setStatusBar(1);
    int prima = 0, dopo = 0, larghezza = 0;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        f.resize(ui::pixels(6000), ui::pixels(2000));
        prima = f.Griglia->height();
        f.resize(ui::pixels(5000), ui::pixels(600));
        dopo = f.Griglia->height();
        larghezza = f.Griglia->width();
    }));
    // The height goes to pixels and back to twips before the subtraction, to repeat the rounding
    // the window's own height undergoes.
    EXPECT_EQ(prima, ui::pixels(ui::pixels(2000) * ui::TwipsPerPixel - 480 - 255 - 50));
    EXPECT_EQ(dopo, prima);
    EXPECT_EQ(larghezza, ui::pixels(5000));
}

TEST_F(RicercaTest, TheToolbarHoldsItsTwentyOnePositions) {
    using K = ui::ToolBar::Kind;
    struct Pos {
        const char *chiave, *suggerimento;
        K tipo;
        bool abilitato, visibile, premuto;
    };
    // The rows stand in toolbar order and positions count from 1, so position i is row i - 1.
    // Separators have no key.
    const Pos attese[] = {
        {"Apri", "Selezione", K::DropDown, true, true, false},
        {"", "", K::Separator, true, true, false},
        {"Facilitata", "Abilita / Disabilita la lettura facilitata", K::Check, true, true, true},
        {"Modifica", "Modifica", K::Check, true, false, false},
        {"Drop", "Visualizza ricerca avanzata", K::Check, true, true, false},
        {"Taglia", "Taglia", K::Plain, false, true, false},
        {"copia", "Esporta su clipboard in formato excel", K::Plain, true, true, false},
        {"excel", "", K::Plain, true, true, false},
        {"HTML", "Esporta in html", K::Plain, true, true, false},
        {"Stampa", "Stampa il documento", K::Plain, true, true, false},
        {"", "", K::Separator, true, true, false},
        {"primo", "Vai al primo record", K::Plain, true, true, false},
        {"indietro", "Vai al record precedente", K::Plain, true, true, false},
        {"avanti", "Vai al record successivo", K::Plain, true, true, false},
        {"ultimo", "Vai all'ultimo record", K::Plain, true, true, false},
        {"", "", K::Separator, true, true, false},
        {"Aggiorna", "Aggiorna elenco", K::Plain, true, true, false},
        {"", "", K::Separator, true, true, false},
        {"configura", "Personalizza Ricerca", K::Plain, true, true, false},
        {"", "", K::Separator, true, true, false},
        {"Chiudi", "Chiudi Finestra", K::Plain, true, true, false},
    };
    tabella(3);
    imposta();
    contratto->setToolbar(QStringLiteral("1"));
    contratto->setStatusBar(QStringLiteral("1"));
    // The heading click below needs the sort pictures; with one missing it shows an error box
    // instead of marking the column.
    immagini();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        f.Griglia_HeadClick(1);
        ui::ToolBar* b = f.BarraBase;
        // Guards the loop, which reads exactly 21 positions. A failed ASSERT here leaves only the
        // lambda, not the whole test.
        ASSERT_EQ(b->count(), 21);
        EXPECT_EQ(b->height(), ui::pixels(480));
        for (int i = 1; i <= 21; ++i) {
            const Pos& p = attese[i - 1];
            SCOPED_TRACE(i);
            EXPECT_EQ(b->kind(i), p.tipo);
            EXPECT_EQ(b->isButtonVisible(i), p.visibile);
            // Separators share the empty key, so looking one up by key could not tell which of
            // them was meant.
            if (p.tipo == K::Separator)
                continue;
            EXPECT_EQ(b->key(i), QLatin1String(p.chiave));
            EXPECT_EQ(b->position(QString::fromLatin1(p.chiave).toUpper()), i) << "keys ignore the case";
            EXPECT_EQ(b->toolTipOf(i), QLatin1String(p.suggerimento));
            EXPECT_EQ(b->isButtonEnabled(i), p.abilitato);
            EXPECT_EQ(b->isPressed(i), p.premuto);
            // A widget and a picture are required only of visible buttons; Modifica is the one
            // hidden here.
            if (p.visibile) {
                ASSERT_NE(b->buttonWidget(i), nullptr);
                EXPECT_FALSE(b->buttonWidget(i)->icon().isNull()) << "every button has a picture";
            }
        }
        EXPECT_EQ(b->menuKeys(1), QStringList{"Base:Righe"})
            << "no view of the operator: the base layout alone";
        EXPECT_EQ(f.BarraMenu->count(), 16);
        EXPECT_EQ(f.SeparatoreValori, QStringLiteral(" ;§; "));
        EXPECT_EQ(f.CmdChiudi->text(), QStringLiteral("Chiudi"));
        EXPECT_FALSE(f.DBRicerca->isVisible());
        EXPECT_FALSE(f.List1->isVisible());
        EXPECT_FALSE(f.text->isVisible());
        EXPECT_EQ(f.Timer1->interval(), 500);
        // A picture of the window for the eye, beside the build.
        f.grab().save(QStringLiteral(TIV_BUILD_DIR "/tivricerca_finestra.png"));
    }));
}

// Until a row is chosen the text gives the total, then the row's number counted from 1: the click
// on position 2 reads "Record 3 di 40".
TEST_F(RicercaTest, TheStatusBarShowsTheTotalThenTheCurrentRow) {
    tabella(40);
    imposta();
    contratto->setStatusBar(1);
    QStringList testi;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        testi << stato(f);
        clic(f, 2);
        testi << stato(f);
        // Moves the caller's recordset without touching the grid, which proves the text follows
        // the recordset and not just the clicks.
        rs->MoveLast();
        testi << stato(f);
        // This last click is there for the check after the close: position 9 in the grid is
        // absolute position 10 in the recordset.
        clic(f, 9);
    }));
    EXPECT_EQ(testi, (QStringList{QStringLiteral("Totale record 40"), QStringLiteral("Record 3 di 40"),
                                  QStringLiteral("Record 40 di 40")}));
    EXPECT_EQ(rs->AbsolutePosition(), 10) << "the caller's recordset stands on the row left current";
}

// Header sorting.

struct Ordine {
    QString testo;     // the recordset's sort
    QList<int> frecce; // the columns showing a picture
    bool su = false;   // the picture is the up one
    QString primoNome; // Nome of the first row
};

// Adds a reader for the visible result of a sort and a real click on a heading, so the tests pass
// through the header's own mouse handling.
class OrdinamentoTest : public RicercaTest {
protected:
    Ordine leggi(FrmRicerca& f) {
        Ordine o;
        o.testo = rs->Sort();
        // Every column is examined, so an arrow left behind on a heading clicked earlier appears
        // in the list and fails the comparison.
        for (int i = 0; i < f.Griglia->columnCount(); ++i)
            if (f.Griglia->column(i)->picturePosition() == ui::GridColumn::PictureRight) {
                o.frecce << i;
                // The colour of one inner pixel tells the two pictures apart: green is the up
                // arrow, anything else counts as down.
                o.su = f.Griglia->column(i)->headingPicture().toImage().pixelColor(4, 4) == QColor(Qt::green);
            }
        // Read from the grid and not from the recordset, so it proves the rows on screen were
        // reordered too.
        o.primoNome = f.Griglia->cellText(0, 1);
        return o;
    }
    void intestazione(FrmRicerca& f, int colonna) {
        // The section's position is relative to the viewport, so horizontal scrolling is allowed
        // for. The click goes to the middle, because near a section's edge the header would take
        // the press as the start of a resize.
        QHeaderView* h = f.Griglia->horizontalHeader();
        const int x = h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    }
};

// One direction serves the whole window and not each column. It starts false and every click flips
// it, so odd clicks sort ascending: {1, 2} ends descending although column 2 was clicked once, and
// {2, 0, 1} ends ascending.
TEST_F(OrdinamentoTest, EachHeadingClickInvertsTheOneDirectionAndMarksOnlyThatHeading) {
    tabella(20);
    struct Caso {
        std::vector<int> clic;
        Ordine atteso;
    };
    // The sort text is exact, its two blanks included. Nome falls as Valore rises, so the highest
    // Valore stands beside Nome000000, the first name in the descending sort by Valore.
    const Caso casi[] = {
        {{1}, {QStringLiteral("[Nome]  asc"), {1}, true, QStringLiteral("Nome000000")}},
        {{1, 1}, {QStringLiteral("[Nome]  desc"), {1}, false, QStringLiteral("Nome000019")}},
        {{0, 1}, {QStringLiteral("[Nome]  desc"), {1}, false, QStringLiteral("Nome000019")}},
        {{1, 2}, {QStringLiteral("[Valore]  desc"), {2}, false, QStringLiteral("Nome000000")}},
        {{2, 0, 1}, {QStringLiteral("[Nome]  asc"), {1}, true, QStringLiteral("Nome000000")}},
    };
    for (const Caso& c : casi) {
        // A new search for each case brings the direction back to false; otherwise the result
        // would depend on how many clicks the earlier cases made.
        imposta();
        immagini();
        Ordine visto;
        bool inizio = true;
        ASSERT_TRUE(cerca([&](FrmRicerca& f) {
            inizio = f.OrdineCrescente;
            for (int col : c.clic)
                intestazione(f, col);
            visto = leggi(f);
        }));
        EXPECT_FALSE(inizio);
        EXPECT_EQ(visto.testo, c.atteso.testo);
        EXPECT_EQ(visto.frecce, c.atteso.frecce);
        EXPECT_EQ(visto.su, c.atteso.su);
        EXPECT_EQ(visto.primoNome, c.atteso.primoNome);
        EXPECT_EQ(boxes.texts(), QStringList());
    }
}

// Pins down the order of steps in a heading click: the direction is flipped and the old arrow
// removed, then the picture is loaded, and only after that are the rows sorted. A failure in
// loading therefore keeps the first two effects and skips the sort.
TEST_F(OrdinamentoTest, AMissingPictureShowsTheErrorAndKeepsWhatWasDone) {
    tabella(20);
    imposta();
    immagini();
    Ordine prima, dopo;
    bool direzione = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        intestazione(f, 0);
        // Two clicks leave the direction descending, so the third asks for the up picture, the
        // very file about to be removed.
        intestazione(f, 1);
        prima = leggi(f);
        ASSERT_TRUE(QFile::remove(dir.filePath("parametri/sortup.BMP")));
        intestazione(f, 2);
        dopo = leggi(f);
        direzione = f.OrdineCrescente;
    }));
    EXPECT_EQ(prima.testo, QStringLiteral("[Nome]  desc"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Impossibile trovare il file"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivUpRicerca"));
    EXPECT_EQ(boxes.box(0).icon, 0);
    // The arrow on Nome is gone too, although the rows are still sorted by it.
    EXPECT_EQ(dopo.frecce, QList<int>()) << "no heading keeps an arrow";
    EXPECT_TRUE(direzione) << "the direction was inverted";
    EXPECT_EQ(dopo.testo, prima.testo) << "the rows keep their order";
    EXPECT_EQ(dopo.primoNome, prima.primoNome);
}

} // namespace
} // namespace tiv::ricerca::test
