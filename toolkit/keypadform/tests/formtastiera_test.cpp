/*
 * Exercises the real keypad form widget: where its controls stand, how its keys drive the display,
 * how it behaves when resized or minimised, and how captions shrink to fit. Places are checked as
 * the twips rectangle stored on each widget, which keeps fractions, and in places also as the
 * pixel geometry derived from it. The fixture shows one advances form; the tests outside it build
 * a fresh form for each case, because the variants differ in which controls exist. A platform
 * plugin that can expose windows is needed.
 */
#include "toolkit/keypadform/formtastiera.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tiv::tastiera {
namespace {

// Reads the place the form recorded on the widget, before rounding to pixels. A widget without the
// property gives a null rectangle, so a forgotten one shows up as a mismatch with the expected
// place.
QRectF twips(const QWidget* w) {
    return w->property(ProprietaTwips).toRectF();
}

// The advances form at its design client area, 932 x 711 pixels.
class FormTastieraTest : public ::testing::Test {
protected:
    // The resize comes after show() so that the test size is the last one applied. The exposure
    // check is an ASSERT: if the window never appears, the fixture fails here and the test body
    // does not run.
    void SetUp() override {
        form = std::make_unique<FormTastiera>(Forma::Acconti, tastierino::Opzioni{},
                                              QStringLiteral("Valore Acconto"));
        form->show();
        form->resize(932, 711);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    std::unique_ptr<FormTastiera> form;
};

// The numbers follow from the frame width 13980 - 5225 = 8755. Less a margin of 60 on both sides,
// 8635 remains: four columns of 2158.75, or five navigation buttons of 1727. In height, 7900 -
// 1395 - 120 = 6385 gives four rows of 1596.25.
TEST_F(FormTastieraTest, AtItsDesignSizeTheButtonsAndTheNavigationRowStandWhereTheTableSays) {
    ASSERT_EQ(form->size(), QSize(932, 711));
    QPushButton* cinque = form->findChild<QPushButton*>(QStringLiteral("CmdApparecchio(5)"));
    ASSERT_TRUE(cinque);
    // The button's place is relative to the choice frame, so the expected numbers hold only with
    // this parent.
    EXPECT_EQ(cinque->parentWidget(), form->frmApparecchi());
    EXPECT_EQ(twips(cinque), QRectF(2218.75, 2991.25, 2158.75, 1596.25));
    // Edges are rounded, not sizes. The top 2991.25 / 15 = 199.4 becomes 199 and the bottom 4587.5
    // / 15 = 305.8 becomes 306, so the height is 107, although 1596.25 / 15 alone would round to
    // 106.
    EXPECT_EQ(cinque->geometry(), QRect(148, 199, 144, 107));

    const char* nomi[5] = {"CmdDietro", "Opt1", "Opt2", "Opt3", "CmdAvanti"};
    const double lefts[5] = {60, 1787, 3514, 5241, 6968};
    for (int i = 0; i < 5; ++i) {
        auto* b = form->findChild<QPushButton*>(QString::fromLatin1(nomi[i]));
        ASSERT_TRUE(b) << nomi[i];
        EXPECT_EQ(twips(b), QRectF(lefts[i], 120, 1727, 1275)) << nomi[i];
    }
    EXPECT_EQ(form->riga(1)->text(), QStringLiteral("Codice Interno"));
    EXPECT_EQ(form->riga(2)->text(), QStringLiteral("Nome Apparecchio"));
    EXPECT_EQ(form->riga(3)->text(), QStringLiteral("Codice AAMS"));

    // The keypad is flush with the right edge, 13980 - 5175 = 8805, which leaves a gap of 50 after
    // the choice frame's end at 8755. Both frames start under the band at 2715 and stop 50 above
    // the bottom: 10665 - 2715 - 50 = 7900.
    EXPECT_EQ(twips(form->picture1()), QRectF(0, 0, 13980, 2715));
    EXPECT_EQ(twips(form->tastierino()), QRectF(8805, 2715, 5175, 7900));
    EXPECT_EQ(twips(form->frmApparecchi()), QRectF(0, 2715, 8755, 7900));
    EXPECT_EQ(twips(form->frmConto()), QRectF(8765, 0, 5115, 2595));
    EXPECT_EQ(twips(form->image1()), QRectF(6845, 420, 1920, 1920));
    // The panel's left of 8765 is measured inside the title band, not in the form.
    EXPECT_EQ(form->frmConto()->parentWidget(), form->picture1());
}

// Covers the keypad in two stages: first the place, caption and colour of each key, then a short
// calculation entered by mouse clicks, which checks that the keys are connected to the form's
// labels.
TEST_F(FormTastieraTest, TheKeypadHoldsItsTwentyKeysAtTheirColumnsAndRows) {
    struct Tasto {
        const char* nome;
        const char* didascalia;
        int colonna, riga;
        QColor colore;
    };
    const QColor cifra(192, 192, 0), operatore(0, 128, 128), oliva(128, 128, 0);
    // Object names do not always match captions: Cmd is the "/" key and CmdAnnulla the "=" key.
    // The keys are therefore found by name and their captions compared separately.
    const Tasto tasti[] = {
        {"Cmd", "/", 0, 0, operatore},      {"CmdPer", "X", 1, 0, operatore},
        {"CmdMeno", "--", 2, 0, operatore}, {"CmdPiu", "+", 3, 0, operatore},
        {"Cmd7", "7", 0, 1, cifra},         {"Cmd8", "8", 1, 1, cifra},
        {"Cmd9", "9", 2, 1, cifra},         {"CmdCanc", "Azzera", 3, 1, QColor(192, 0, 0)},
        {"Cmd4", "4", 0, 2, cifra},         {"Cmd5", "5", 1, 2, cifra},
        {"Cmd6", "6", 2, 2, cifra},         {"CmdDel", "Del", 3, 2, oliva},
        {"Cmd1", "1", 0, 3, cifra},         {"Cmd2", "2", 1, 3, cifra},
        {"Cmd3", "3", 2, 3, cifra},         {"CmdAnnulla", "=", 3, 3, oliva},
        {"Cmd0", "0", 0, 4, cifra},         {"cmdVirgola", ",", 1, 4, cifra},
        {"Cmd00", "00", 2, 4, cifra},       {"CmdSalva", "Salva", 3, 4, QColor(0, 192, 0)},
    };
    // All these twips are multiples of 15, so the integer division below is exact. The step of
    // 1260 is 84 pixels while a key is 85 wide, so neighbouring keys overlap by one pixel.
    const int colonne[4] = {60, 1320, 2580, 3840}, righe[5] = {180, 1440, 2700, 3960, 5220};
    for (const Tasto& t : tasti) {
        SCOPED_TRACE(t.nome);
        auto* b = form->tastierino()->findChild<QPushButton*>(QString::fromLatin1(t.nome));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), QString::fromUtf8(t.didascalia));
        EXPECT_EQ(b->geometry(), QRect(colonne[t.colonna] / 15, righe[t.riga] / 15, 85, 85));
        EXPECT_EQ(b->palette().color(QPalette::Button), t.colore);
    }
    EXPECT_EQ(form->tastierino()->objectName(), QStringLiteral("FrmTastiera"));

    // The keys drive the form's own display.
    form->motore().setTastieraAttiva(true);
    for (const char* nome : {"Cmd1", "Cmd2", "cmdVirgola", "Cmd5"})
        QTest::mouseClick(form->tastierino()->findChild<QPushButton*>(QString::fromLatin1(nome)),
                          Qt::LeftButton);
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("12,5"));
    // The operator key moves the typed number to LabConto, shows its sign in LabOperazione and
    // puts the entry display back to 0,00.
    QTest::mouseClick(form->tastierino()->tasto(QStringLiteral("CmdPiu")), Qt::LeftButton);
    EXPECT_EQ(form->labConto()->text(), QStringLiteral("12,5"));
    EXPECT_TRUE(form->labConto()->isVisible());
    EXPECT_EQ(form->labOperazione()->text(), QStringLiteral("+"));
    EXPECT_EQ(form->labValore()->text(), QStringLiteral("0,00"));
}

// These controls keep constant places inside their parents, so only the parents may move. The same
// table is checked after each resize of one form, which would also reveal a drift that builds up
// from size to size.
TEST_F(FormTastieraTest, TheFixedControlsKeepTheirDesignPlacesAtAnySize) {
    // The last size is 4500 x 1800 twips, narrower than the 5225 the keypad needs and lower than
    // the 2715 of the title band, so the layout is also tried where the frames have no room.
    for (QSize s : {QSize(932, 711), QSize(1920, 1080), QSize(300, 120)}) {
        form->resize(s);
        SCOPED_TRACE(s.width());
        const struct {
            const char* nome;
            QRectF posto;
        } fissi[] = {
            {"LabApparecchio", {180, 120, 6855, 1635}}, {"LabTotali", {120, 2160, 7155, 435}},
            {"ChkConferma", {0, 120, 2355, 315}},       {"ChkAutomatico", {2340, 120, 2775, 315}},
            {"LabOperazione", {4740, 840, 255, 375}},   {"LabConto", {180, 840, 4455, 435}},
            {"LabTitolo", {180, 1440, 4755, 555}},      {"LabValore", {180, 1860, 4755, 555}},
            {"LabStato", {120, 6540, 4935, 795}},       {"Lab1", {120, 7140, 1455, 375}},
            {"txtData", {120, 7380, 1455, 375}},        {"CmdTrova", {2580, 6540, 1275, 1275}},
            {"CmdStampa", {3840, 6540, 1275, 1275}},    {"CmdChiudi", {1620, 7080, 975, 735}},
            {"Bottone", {60, 2820, 555, 315}},          {"testoBottone", {780, 2820, 1755, 375}},
        };
        for (const auto& f : fissi) {
            auto* w = form->findChild<QWidget*>(QString::fromLatin1(f.nome));
            ASSERT_TRUE(w) << f.nome;
            EXPECT_EQ(twips(w), f.posto) << f.nome;
        }
    }
    EXPECT_EQ(form->cmdTrova()->text(), QStringLiteral("Cerca"));
    EXPECT_EQ(form->cmdStampa()->text(), QStringLiteral("Stampa"));
    EXPECT_EQ(form->cmdChiudi()->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(form->lab1()->text(), QStringLiteral("Data Registrazione"));
    // The whole caption fits its label, at the design's size or a little smaller.
    EXPECT_LE(QFontMetricsF(form->lab1()->font()).horizontalAdvance(form->lab1()->text()),
              form->lab1()->contentsRect().width());
    // The fitted size depends on the fonts installed, so only a range is checked: from 6 points up
    // to the design's 8.25.
    EXPECT_GE(form->lab1()->font().pointSizeF(), 6);
    EXPECT_LE(form->lab1()->font().pointSizeF(), 8.25);
    EXPECT_EQ(form->labTitolo()->text(), QStringLiteral("Valore Acconto"));
    EXPECT_EQ(form->labApparecchio()->palette().color(QPalette::WindowText), QColor(255, 128, 0));
    EXPECT_EQ(form->labValore()->font().pointSizeF(), 24);
    EXPECT_TRUE(form->labValore()->font().bold());
    EXPECT_EQ(form->cmdChiudi()->font().pointSizeF(), 9.75);
    // The advances form has no such label, and the accessor answers null instead of a hidden
    // widget.
    EXPECT_FALSE(form->labId());
}

// Places depend on the previous ones whenever a size comes out negative, so passing through a
// minimised or tiny window could leave traces. The full Posti is compared, with exact floats,
// before and after.
TEST_F(FormTastieraTest, AMinimiseAndRestoreGivesTheLayoutFromBefore) {
    form->resize(1400, 900);
    const Posti prima = form->posti();
    form->showMinimized();
    // Window state changes arrive as events, so the event loop must run before the next step.
    QTest::qWait(20);
    form->showNormal();
    // The size is set again explicitly, so the comparison does not depend on the geometry the
    // window system restores.
    form->resize(1400, 900);
    QTest::qWait(20);
    EXPECT_EQ(form->posti(), prima);
    // A window too low and too narrow for the frames keeps their last sizes, then lays out afresh.
    form->resize(200, 100);
    // 200 x 100 pixels are 3000 x 1500 twips. The width 3000 - 5225 = -2225 and the height 1500 -
    // 2715 - 50 = -1265 are both negative, so the frame keeps its old size, while the keypad's
    // left of -2175 is applied.
    EXPECT_EQ(form->posti().frmApparecchi.width, prima.frmApparecchi.width);
    EXPECT_EQ(form->posti().frmApparecchi.height, prima.frmApparecchi.height);
    EXPECT_EQ(twips(form->tastierino()).left(), 3000 - 5175);
    form->resize(1400, 900);
    EXPECT_EQ(form->posti(), prima);
}

// One row per variant states which optional controls exist. An absent control is a null pointer
// from its accessor, so code shared by the forms has to test for null before using it.
TEST(FormTastieraForme, EachFormCarriesItsOwnButtonsLabelsAndClearingKey) {
    struct Caso {
        Forma forma;
        int pulsanti;
        bool riga, automatico, labId, conteggio;
        const char* canc;
    };
    const Caso casi[] = {
        {Forma::Conteggio, 16, false, true, false, true, "Annulla"},
        {Forma::Pos, 4, false, false, true, false, "Annulla"},
        {Forma::VersamentiCassa, 4, false, false, true, false, "Annulla"},
        {Forma::VersamentiCaveau, 4, false, false, true, false, "Annulla"},
        {Forma::Acconti, 16, true, true, false, false, "Azzera"},
        {Forma::Refill, 16, true, false, false, false, "Azzera"},
        {Forma::Hopper, 16, true, true, false, false, "Azzera"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(int(c.forma));
        // The form is never shown here: controls, places and size must be right as soon as the
        // constructor returns.
        FormTastiera f(c.forma, {}, QString());
        EXPECT_EQ(f.pulsanti(), c.pulsanti);
        // The first navigation button stands for the whole row.
        EXPECT_EQ(f.riga(0) != nullptr, c.riga);
        EXPECT_EQ(f.chkAutomatico() != nullptr, c.automatico);
        // Without the automatic box beside it, the confirmation box takes the panel's full width
        // of 5115.
        EXPECT_EQ(twips(f.chkConferma()).width(), c.automatico ? 2355 : 5115);
        EXPECT_EQ(f.labId() != nullptr, c.labId);
        EXPECT_EQ(f.tipoConteggio() != nullptr, c.conteggio);
        EXPECT_EQ(f.idTesta() != nullptr, c.conteggio);
        EXPECT_EQ(f.tastierino()->tasto(QStringLiteral("CmdCanc"))->text(), QString::fromLatin1(c.canc));
        const Disegno d = f.disegno();
        // The design sizes divide by 15 without remainder, for example 15270 x 10785 into 1018 x
        // 719, so the casts lose nothing.
        EXPECT_EQ(f.size(), QSize(int(d.clientWidth / 15), int(d.clientHeight / 15)));
        EXPECT_EQ(f.labTotali()->palette().color(QPalette::WindowText),
                  c.forma == Forma::Conteggio ? QColor(64, 64, 64) : QColor(Qt::white));
    }
    FormTastiera refill(Forma::Refill, {}, QString());
    // The refill form departs from the common places: these labels stand 60 further right and 60
    // lower, and the band is inset by 60 on each side, 15270 - 120 = 15150.
    EXPECT_EQ(twips(refill.bottone()), QRectF(120, 2880, 555, 315));
    EXPECT_EQ(twips(refill.testoBottone()), QRectF(840, 2880, 1755, 375));
    EXPECT_EQ(twips(refill.picture1()), QRectF(60, 60, 15150, 2715));
}

// Leaves two pictures to be looked at by eye. Their content is not compared; the test fails only
// if one cannot be saved or the keypad is off the right edge at the large size.
TEST_F(FormTastieraTest, GrabsAtTheDesignSizeAndMaximisedOnAWideScreen) {
    form->labApparecchio()->setText(QStringLiteral("Selezionare un apparecchio"));
    form->labTotali()->setText(QStringLiteral("Totale Acconti del 19/12/2026 -> €  0"));
    for (int k = 0; k < 16; ++k)
        form->cmdApparecchio(k)->setText(QStringLiteral("Apparecchio %1").arg(k + 1));
    // The folder lies in the build tree and is created on demand, since saving an image does not
    // create missing folders.
    const QString cartella = QStringLiteral(TIV_BUILD_DIR "/grabs");
    QDir().mkpath(cartella);
    EXPECT_TRUE(form->grab().save(cartella + QStringLiteral("/formtastiera-design.png")));
    form->resize(1920, 1080);
    EXPECT_TRUE(form->grab().save(cartella + QStringLiteral("/formtastiera-1920.png")));
    EXPECT_EQ(twips(form->tastierino()).left(), 1920 * 15 - 5175);
}

// The day total is drawn whole in LabTotali at the design size and maximised, the label keeping its design
// place: a text that fits stays in the design font, a longer one is drawn smaller until it fits.
TEST(FormTastieraTotali, TheDayTotalShowsWholeAtTheDesignSizeAndMaximised) {
    // The texts include a very large amount and the notices for an empty day. Which of them
    // overflow depends on the installed font, so no expectation is stored with them.
    const struct {
        Forma forma;
        const char* testo;
    } casi[] = {
        {Forma::VersamentiCassa, "Riepilogo Versamenti Odierni  -> Nessun Versamento caricato"},
        {Forma::VersamentiCassa, "Totale Versamenti del 16/05/2024 -> €  99.999.999.999.999,99"},
        {Forma::Hopper, "Riepilogo Hopper Odierni  -> Livelli non inseriti"},
    };
    for (const auto& c : casi) {
        const QString testo = QString::fromUtf8(c.testo);
        SCOPED_TRACE(c.testo);
        FormTastiera f(c.forma, tastierino::Opzioni{}, QStringLiteral("Importo"));
        // The size comes from the form's own design values because the two forms used here differ:
        // 838 x 685 pixels for deposits, 932 x 711 for the hopper.
        const QSize design = pixel({0, 0, f.disegno().clientWidth, f.disegno().clientHeight}).size();
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        for (QSize s : {design, QSize(1920, 1080)}) {
            SCOPED_TRACE(s.width());
            f.resize(s);
            f.labTotali()->setText(testo);
            // Grabbing paints the form, so the font is read only after the text has been laid out
            // and drawn.
            f.grab();
            QLabel* l = f.labTotali();
            EXPECT_EQ(l->geometry(), pixel({120, 2160, 7155, 435}));
            EXPECT_LE(QFontMetricsF(l->font()).horizontalAdvance(testo), l->contentsRect().width());
            // Measures the text at the design size first to decide which outcome is right on this
            // machine: exactly 13.5 points if it fits, something smaller if not.
            if (QFontMetricsF(carattere(13.5)).horizontalAdvance(testo) <= l->width())
                EXPECT_EQ(l->font().pointSizeF(), 13.5);
            else
                EXPECT_LT(l->font().pointSizeF(), 13.5);
        }
        // A short text after a long one is in the design font again.
        f.labTotali()->setText(testo.left(6));
        // Only six characters remain, such as "Totale". This catches a fit that starts from the
        // last reduced font and so never grows back.
        f.grab();
        EXPECT_EQ(f.labTotali()->font().pointSizeF(), 13.5);
    }
}

// Captions of the choice frame's buttons and of the entry panel's check boxes are painted whole at the
// design size: the painting font steps down from the control's own font, which stays as the form set it.
TEST(FormTastieraScelte, ALongCaptionIsPaintedWholeInASmallerFontAndTheControlKeepsItsOwn) {
    // The accessors take the form as an argument because each case builds its own form inside the
    // loop.
    const auto scelta = [](FormTastiera& f) -> QWidget* { return f.cmdApparecchio(1); };
    const auto opt2 = [](FormTastiera& f) -> QWidget* {
        return f.findChild<QPushButton*>(QStringLiteral("Opt2"));
    };
    const auto automatico = [](FormTastiera& f) -> QWidget* { return f.chkAutomatico(); };
    const struct {
        Forma forma;
        std::function<QWidget*(FormTastiera&)> controllo;
        const char* testo; // empty: the design caption
        // Above 0, the test gives the control a font of this size first; 0 keeps the font the form
        // chose.
        qreal punti;
        // Whether the painting font must come out smaller than the control's own.
        bool ridotto;
    } casi[] = {
        {Forma::VersamentiCassa, scelta, "VALORE CAVEAU: € 1.000.000,00", 18, true},
        {Forma::VersamentiCassa, scelta, "Contanti", 18, false},
        {Forma::Hopper, scelta, "Slot Machine Fortuna Grande\n€ 1.250,00", 18, true},
        {Forma::Hopper, opt2, "", 0, true},
        {Forma::Hopper, automatico, "Inserimento Consecutivo Hopper", 0, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        FormTastiera f(c.forma, tastierino::Opzioni{}, QStringLiteral("Importo"));
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QWidget* w = c.controllo(f);
        ASSERT_NE(w, nullptr);
        if (c.punti > 0)
            w->setFont(carattere(c.punti, true));
        // Taken after any setFont above, as the reference both for the reduction and for the final
        // check that painting left it alone.
        const QFont proprio = w->font();
        QFont disegno;
        QString testo;
        QRect spazio;
        // The two widget classes are handled separately but give the same three facts: the text,
        // the font used for painting and the room available. An empty text in the table leaves a
        // button's caption as built.
        if (auto* b = qobject_cast<PulsanteScelta*>(w)) {
            if (*c.testo)
                b->setText(QString::fromUtf8(c.testo));
            testo = b->text();
            disegno = b->carattereDisegno();
            spazio = b->contentsRect();
        } else {
            auto* k = qobject_cast<CasellaAdattata*>(w);
            ASSERT_NE(k, nullptr);
            k->setText(QString::fromUtf8(c.testo));
            testo = k->text();
            disegno = k->carattereDisegno();
            spazio = k->contentsRect();
        }
        // QFontMetricsF::size treats a newline as a line break, so the two-line machine caption is
        // measured by its wider line and not as one long line.
        EXPECT_LE(QFontMetricsF(disegno).size(0, testo).width(), spazio.width());
        // Works in both directions: a long caption must shrink, and "Contanti", which fits, must
        // stay at full size.
        EXPECT_EQ(disegno.pointSizeF() < proprio.pointSizeF(), c.ridotto);
        EXPECT_EQ(disegno.bold(), proprio.bold());
        f.grab();
        // Compared once more after a real paint, since a reduction stored in the widget would make
        // the next fit start from the smaller font.
        EXPECT_EQ(w->font(), proprio);
    }
}

} // namespace
} // namespace tiv::tastiera
