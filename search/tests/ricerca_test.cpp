// The contract: sizes, switches and placements applied to the window, values shared by every object, the
// answers of the ways of closing, the editable columns, a search while the window is shown, a failure.

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "search/tests/ricercafixture.h"
#include "search/valori.h"

#include <QApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

namespace tiv::ricerca::test {
namespace {

// Looks through the application's top-level windows rather than valori().finestra, so it also sees
// a window that the shared pointer no longer names.
bool finestraVisibile() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmRicerca") && w->isVisible())
            return true;
    return false;
}

TEST_F(RicercaTest, AMissingOrZeroSizeBecomesTheDefaultAndIsWrittenBack) {
    // The variants are what the caller sets, the two texts what the contract gives back after the
    // search, and the two integers the size of the window in pixels.
    struct Caso {
        QVariant larghezza, altezza;
        const char *letta, *lettaAltezza;
        int pxL, pxA;
    };
    // Sizes are in twips, 15 to a pixel: 9000 gives 600, and "4500,5", with a decimal comma, gives
    // 300. Text and numbers are both accepted, and a usable value is read back unchanged.
    const Caso casi[] = {
        {{}, {}, "11355", "7000", ui::pixels(11355), ui::pixels(7000)},
        {QStringLiteral("0"), 0, "11355", "7000", ui::pixels(11355), ui::pixels(7000)},
        {QStringLiteral("9000"), QStringLiteral("4500,5"), "9000", "4500,5", 600, 300},
    };
    tabella(5);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.letta);
        imposta();
        contratto->setWidth(c.larghezza);
        contratto->setHeight(c.altezza);
        QSize vista;
        // The callback runs while the window is shown, so the size is copied to a local there and
        // compared after the search has ended.
        ASSERT_TRUE(cerca([&](FrmRicerca& f) { vista = f.size(); }));
        EXPECT_EQ(vista, QSize(c.pxL, c.pxA));
        EXPECT_EQ(contratto->Width().toString(), QLatin1String(c.letta));
        EXPECT_EQ(contratto->Height().toString(), QLatin1String(c.lettaAltezza));
    }
}

TEST_F(RicercaTest, TheSwitchesAreOffWhenZeroOrNeverSet) {
    struct Caso {
        QVariant stato, barra, filtri;
        bool vStato, vBarra, vFiltri;
    };
    // Empty and zero, as number or text, mean off. Other numbers mean on, as "2" and -1 show, so
    // the value must not be compared with 1.
    const Caso casi[] = {
        {{}, {}, {}, false, false, false},
        {QStringLiteral("0"), 0, QStringLiteral("0"), false, false, false},
        {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), true, true, true},
        {QStringLiteral("2"), {}, -1, true, false, true},
    };
    tabella(3);
    for (const Caso& c : casi) {
        imposta();
        contratto->setStatusBar(c.stato);
        contratto->setToolbar(c.barra);
        contratto->setFilterBar(c.filtri);
        bool s = false, b = false, fb = false;
        ASSERT_TRUE(cerca([&](FrmRicerca& f) {
            s = f.StatusBar->isVisible();
            b = f.BarraBase->isVisible();
            fb = f.Griglia->filterBar();
        }));
        EXPECT_EQ(s, c.vStato);
        EXPECT_EQ(b, c.vBarra);
        EXPECT_EQ(fb, c.vFiltri);
    }
}

TEST_F(RicercaTest, ASwitchThatIsNoNumberFailsTheSearch) {
    tabella(3);
    imposta();
    // "si" cannot be converted to a number. The conversion error ends the search with a message
    // box instead of counting as off.
    contratto->setStatusBar(QStringLiteral("si"));
    EXPECT_FALSE(cerca());
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral(
                  "Errore nella funzione TivUpRicerca.Ricerca\r13 - Tipo non corrispondente")});
}

TEST_F(RicercaTest, ThePlacementFollowsWindowsState) {
    tabella(3);
    // Kept in pixels here, and scaled to twips where the centred position is worked out.
    const QSize schermo = QGuiApplication::primaryScreen()->geometry().size();
    struct Caso {
        QVariant stato, alto, sinistra;
        QPoint angolo; // (-1,-1): centred; (-2,-2): maximised
    };
    // Top and Left are twips, while angolo is (x, y) in pixels: Top 1500 and Left 3000 give (200,
    // 100). They apply for state 0, for an empty state and for 7, and count as 0 when empty. State
    // 1 centres the window although Top is set, and state 2 maximises it.
    const Caso casi[] = {
        {QStringLiteral("0"), {}, {}, {0, 0}},
        {{}, QStringLiteral("1500"), QStringLiteral("3000"), {200, 100}},
        {QStringLiteral("7"), 300, 600, {40, 20}},
        {QStringLiteral("1"), QStringLiteral("1500"), {}, {-1, -1}},
        {QStringLiteral("2"), {}, {}, {-2, -2}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.stato.toString().toStdString());
        imposta();
        contratto->setWindowsState(c.stato);
        contratto->setTop(c.alto);
        contratto->setLeft(c.sinistra);
        QPoint pos;
        QSize dimensione;
        bool massimizzata = false;
        ASSERT_TRUE(cerca([&](FrmRicerca& f) {
            // The position is that of the frame, while size() leaves the frame out. The centred
            // case below builds on this same size.
            pos = f.frameGeometry().topLeft();
            dimensione = f.size();
            massimizzata = f.isMaximized();
        }));
        if (c.angolo == QPoint(-2, -2)) {
            EXPECT_TRUE(massimizzata);
        } else if (c.angolo == QPoint(-1, -1)) {
            EXPECT_FALSE(massimizzata);
            // centredPosition() works in twips, so both sizes are multiplied by the twips per
            // pixel and its answer is divided again before it is compared with the window's
            // pixels.
            const QPoint atteso =
                ui::centredPosition(schermo * ui::TwipsPerPixel, dimensione * ui::TwipsPerPixel);
            EXPECT_EQ(pos, atteso / ui::TwipsPerPixel);
        } else {
            EXPECT_FALSE(massimizzata);
            EXPECT_EQ(pos, c.angolo);
        }
    }
}

// A caller must set SoloRicerca after the last object has been created or destroyed, because both
// events turn it off for the others. Modulo and SelezioneMultipla survive a new object.
TEST_F(RicercaTest, ValuesAreSharedByEveryObjectButSoloRicercaGoesBackToFalse) {
    contratto->setModulo(QStringLiteral("Macchine"));
    contratto->setSoloRicerca(true);
    contratto->setSelezioneMultipla(true);
    auto altro = std::make_unique<RicercaContratto>();
    EXPECT_EQ(altro->Modulo().toString(), QStringLiteral("Macchine"));
    EXPECT_FALSE(contratto->SoloRicerca()) << "a new object sets it back";
    EXPECT_TRUE(altro->SelezioneMultipla());
    // Set again through the second object, so that the false read after its destruction can only
    // come from the destructor.
    altro->setSoloRicerca(true);
    altro.reset();
    EXPECT_FALSE(contratto->SoloRicerca()) << "an object that goes sets it back";
    // Unset members are Empty.
    EXPECT_FALSE(contratto->Caption().isValid());
    EXPECT_FALSE(contratto->Top().isValid());
    EXPECT_EQ(contratto->Risposta(), QString());
    EXPECT_EQ(contratto->Ver(), QStringLiteral("1.000.000"));
}

// Rows count from zero and ids from one, so a double click on row 41 answers "42". The first
// search must leave an answer, otherwise the empty one after Esc would not show that it was
// cleared.
TEST_F(RicercaTest, ASecondSearchClosedWithEscAnswersNothing) {
    tabella(50);
    imposta();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { doppioClic(f, 41); }));
    EXPECT_EQ(contratto->Risposta(), QStringLiteral("42"));
    EXPECT_FALSE(finestraVisibile());
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { QTest::keyClick(&f, Qt::Key_Escape); }));
    EXPECT_EQ(contratto->Risposta(), QString());
    EXPECT_FALSE(finestraVisibile());
}

TEST_F(RicercaTest, TheAnswerIsTheKeyColumnAsText) {
    tabella(10);
    struct Caso {
        const char* campo;
        int riga;
        const char* risposta;
    };
    // Numbers answer with a decimal comma and no needless decimals: 1,5 and 2. The field's name is
    // found whatever its case, as "valore" shows.
    const Caso casi[] = {{"Valore", 2, "1,5"}, {"valore", 3, "2"}, {"Nome", 0, "Nome000009"}};
    for (const Caso& c : casi) {
        imposta();
        contratto->setCampoRicerca(QString::fromLatin1(c.campo));
        ASSERT_TRUE(cerca([&](FrmRicerca& f) { doppioClic(f, c.riga); }));
        EXPECT_EQ(contratto->Risposta(), QLatin1String(c.risposta));
    }
    // A Null value answers "".
    imposta(QStringLiteral("select id, NULL as Vuoto from righe"));
    contratto->setCampoRicerca(QStringLiteral("Vuoto"));
    // Starts as true, so the test passes only if the callback has seen the window close. A Null
    // key is a valid choice and closes it, though the answer is empty like that of Esc.
    bool aperta = true;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        doppioClic(f, 1);
        aperta = f.isVisible();
    }));
    EXPECT_FALSE(aperta);
    EXPECT_EQ(contratto->Risposta(), QString());
}

TEST_F(RicercaTest, BrowseOnlyGivesNoAnswerAndOnlyEscCloses) {
    tabella(10);
    imposta();
    contratto->setSoloRicerca(true);
    // The window is examined after each action inside the callback, since after the search it
    // would be closed in any case.
    bool apertaDopoDoppio = false, apertaDopoInvio = false, chiusaConEsc = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        clic(f, 2);
        doppioClic(f, 2);
        apertaDopoDoppio = f.isVisible();
        QTest::qWait(600);
        invio(f);
        apertaDopoInvio = f.isVisible();
        QTest::keyClick(&f, Qt::Key_Escape);
        // Read right after the key, before the callback ends, so the closing is the work of Esc
        // and not of the end of the search.
        chiusaConEsc = !f.isVisible();
    }));
    EXPECT_TRUE(apertaDopoDoppio);
    EXPECT_TRUE(apertaDopoInvio);
    EXPECT_TRUE(chiusaConEsc);
    EXPECT_EQ(contratto->Risposta(), QString());
}

// The mode is spent by an answer, so a caller who wants several searches of this kind must set it
// before each of them.
TEST_F(RicercaTest, MultiSelectionAnswersTheKeyWithABarAndEndsTheMode) {
    tabella(10);
    imposta();
    contratto->setSelezioneMultipla(true);
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { doppioClic(f, 6); }));
    EXPECT_EQ(contratto->Risposta(), QStringLiteral("7|"));
    EXPECT_FALSE(contratto->SelezioneMultipla());
    // Closed without an answer, the mode stays.
    contratto->setSelezioneMultipla(true);
    // With no callback the search is closed without choosing a row.
    ASSERT_TRUE(cerca());
    EXPECT_TRUE(contratto->SelezioneMultipla());
}

TEST_F(RicercaTest, EditableColumnsShowModificaInTheWindowTheSearchUses) {
    tabella(3);
    EXPECT_EQ(contratto->AbilitaModificaCampi(), QString());
    // Setting a non-empty list loads the window at once, before any search, and leaves it in
    // valori().finestra.
    contratto->setAbilitaModificaCampi(QStringLiteral("A;B"));
    EXPECT_EQ(contratto->AbilitaModificaCampi(), QStringLiteral("A;B"));
    FrmRicerca* caricata = valori().finestra;
    ASSERT_NE(caricata, nullptr) << "the window is loaded";
    // An empty text is ignored: the earlier list stays and cannot be cleared this way.
    contratto->setAbilitaModificaCampi(QString());
    EXPECT_EQ(contratto->AbilitaModificaCampi(), QStringLiteral("A;B"));
    imposta();
    contratto->setToolbar(QStringLiteral("1"));
    bool visibile = false, stessa = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        // Compares addresses: the search must take the window loaded by the setter, or the button
        // made visible there would be lost.
        stessa = &f == caricata;
        visibile = f.BarraBase->isButtonVisible(f.BarraBase->positionOf(QStringLiteral("modifica")));
    }));
    EXPECT_TRUE(stessa);
    EXPECT_TRUE(visibile);
    // The next search loads a new window: the button is hidden again.
    imposta();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        visibile = f.BarraBase->isButtonVisible(f.BarraBase->positionOf(QStringLiteral("Modifica")));
    }));
    EXPECT_FALSE(visibile);
}

TEST_F(RicercaTest, ASearchWhileTheWindowIsShownReturnsAtOnce) {
    tabella(5);
    imposta();
    bool tornata = false, ancoraAperta = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        // A second object asks for a search from inside the first one's event loop. Reaching the
        // next line shows that the call did not wait for a window of its own.
        RicercaContratto secondo;
        secondo.Ricerca();
        tornata = true;
        // The shared pointer must still name the first window, which goes on to give its own
        // answer, "2" for row 1.
        ancoraAperta = f.isVisible() && valori().finestra == &f;
        doppioClic(f, 1);
    }));
    EXPECT_TRUE(tornata);
    EXPECT_TRUE(ancoraAperta);
    EXPECT_EQ(contratto->Risposta(), QStringLiteral("2"));
}

TEST_F(RicercaTest, AFailedRecordsetShowsTheMessageAndNoWindow) {
    tabella(5);
    imposta();
    // A good search comes first, so that there is an answer, "4", for the failed search to clear.
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { doppioClic(f, 3); }));
    ASSERT_EQ(contratto->Risposta(), QStringLiteral("4"));
    boxes.clear();
    contratto->Recordset(QVariant::fromValue(data::Recordset::failed()));
    // A QVariant holding a plain QObject pointer does not own the object, so this local keeps the
    // recordset alive through the search. The recordset is handed over in both forms, and the
    // search runs on the one set last.
    const auto fallito = data::Recordset::failed();
    contratto->Recordset(QVariant::fromValue(static_cast<QObject*>(fallito.get())));
    EXPECT_FALSE(cerca());
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Errore nella funzione TivUpRicerca.Ricerca\r91 - Variabile "
                                                "oggetto o variabile del blocco With non impostata"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivUpRicerca"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_FALSE(finestraVisibile());
    // A failure also clears the shared window pointer, so the next search does not take the window
    // for one that is still open.
    EXPECT_EQ(valori().finestra, nullptr);
    EXPECT_EQ(contratto->Risposta(), QString());
    // No recordset at all fails the same way.
    boxes.clear();
    contratto->Recordset(QVariant());
    EXPECT_FALSE(cerca());
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(RicercaTest, AbilitaComboInvertsEveryFilterButton) {
    tabella(3);
    imposta();
    QList<bool> dopo;
    // The three columns are read before and after the call, which gives six values in one list:
    // three true, then three false. abilitaCombo() goes through the contract but acts on the
    // window being shown.
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        for (int i = 0; i < f.Griglia->columnCount(); ++i)
            dopo << f.Griglia->column(i)->filterButton();
        contratto->abilitaCombo();
        for (int i = 0; i < f.Griglia->columnCount(); ++i)
            dopo << f.Griglia->column(i)->filterButton();
    }));
    EXPECT_EQ(dopo, (QList<bool>{true, true, true, false, false, false}));
}

} // namespace
} // namespace tiv::ricerca::test
