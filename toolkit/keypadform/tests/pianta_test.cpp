/*
 * Checks the layout arithmetic alone, with no widgets or application object. disegno gives a
 * form's constants, postiIniziali its first layout, and disponi each further one, taking the
 * previous result as its last argument. That argument matters because a negative width or height
 * leaves the old one standing, so several tests chain calls to see what is carried over. Floats
 * are compared exactly: the expected values are whole or end in quarters and halves, which single
 * precision holds without error.
 */
#include "toolkit/keypadform/pianta.h"

#include <gtest/gtest.h>

#include <vector>

namespace tiv::tastiera {
namespace {

// One form at its design client area, as the layout must place it: W, H, Picture1's width, the frames' top
// and height, FrmTastiera's left, FrmApparecchi's width, FrmConto's left, Image1's left and the cell size.
struct Atteso {
    // Forms with identical results share one row of the table.
    std::vector<Forma> forme;
    float w, h, pictureWidth, framesTop, framesHeight, tastieraLeft, apparecchiWidth, contoLeft, imageLeft,
        cw, ch;
    // The left of each column and the top of each row; the number of columns also tells the grid's
    // size, 4 or 2.
    std::vector<float> colonne, righe;
};

// Built once, on the first call. The refill row as an example: the frame is 15270 - 2 * 60 - 5225
// = 9925 wide and 10785 - 2775 - 50 = 7960 high, so a cell is (9925 - 120) / 4 = 2451.25 by (7960
// - 1395 - 120) / 4 = 1611.25.
const std::vector<Atteso>& attesi() {
    // clang-format off
    static const std::vector<Atteso> tabella = {
        {{Forma::Conteggio}, 13980, 10665, 13980, 2715, 7900, 8805, 8755, 8765, 6635, 2176.25f, 1962.5f,
         {0, 2176.25f, 4352.5f, 6528.75f}, {0, 1962.5f, 3925, 5887.5f}},
        {{Forma::Pos}, 13335, 10815, 13335, 2715, 8050, 8160, 8110, 8120, 6200, 4005, 3975, {50, 4055}, {50, 4025}},
        {{Forma::VersamentiCassa, Forma::VersamentiCaveau}, 12570, 10275, 12570, 2715, 7510, 7395, 7345, 7355, 5105,
         3622.5f, 3705, {50, 3672.5f}, {50, 3755}},
        {{Forma::Acconti, Forma::Hopper}, 13980, 10665, 13980, 2715, 7900, 8805, 8755, 8765, 6845, 2158.75f,
         1596.25f, {60, 2218.75f, 4377.5f, 6536.25f}, {1395, 2991.25f, 4587.5f, 6183.75f}},
        {{Forma::Refill}, 15270, 10785, 15150, 2775, 7960, 10035, 9925, 9935, 8015, 2451.25f, 1611.25f,
         {60, 2511.25f, 4962.5f, 7413.75f}, {1395, 3006.25f, 4617.5f, 6228.75f}},
    };
    // clang-format on
    return tabella;
}

TEST(PiantaTastiera, EachFormAtItsDesignSizeGivesTheWorkedResults) {
    for (const Atteso& a : attesi())
        for (Forma forma : a.forme) {
            SCOPED_TRACE(int(forma));
            const Disegno d = disegno(forma);
            // If the client area differs from the table's, the remaining figures mean nothing, so
            // the test stops here.
            ASSERT_EQ(d.clientWidth, a.w);
            ASSERT_EQ(d.clientHeight, a.h);
            // Laid out from the places a previous, different size left.
            const Posti p = disponi(d, a.w, a.h, disponi(d, a.w + 777, a.h + 333, postiIniziali(d)));
            EXPECT_EQ(p.picture1.width, a.pictureWidth);
            EXPECT_EQ(p.picture1.left, d.pictureLeft);
            EXPECT_EQ(p.frmTastiera.top, a.framesTop);
            EXPECT_EQ(p.frmApparecchi.top, a.framesTop);
            EXPECT_EQ(p.frmTastiera.height, a.framesHeight);
            EXPECT_EQ(p.frmApparecchi.height, a.framesHeight);
            EXPECT_EQ(p.frmTastiera.left, a.tastieraLeft);
            EXPECT_EQ(p.frmTastiera.width, 5175);
            EXPECT_EQ(p.frmApparecchi.width, a.apparecchiWidth);
            EXPECT_EQ(p.frmConto.left, a.contoLeft);
            EXPECT_EQ(p.frmConto.top, 0);
            EXPECT_EQ(p.frmConto.width, 5115);
            EXPECT_EQ(p.frmConto.height, 2595);
            EXPECT_EQ(p.image1.left, a.imageLeft);
            EXPECT_EQ(p.image1.top, d.imageTop);
            const int n = int(a.colonne.size());
            ASSERT_EQ(int(p.pulsanti.size()), n * n);
            for (int k = 0; k < n * n; ++k) {
                SCOPED_TRACE(k);
                const Posto& b = p.pulsanti[std::size_t(k)];
                // Buttons are numbered row by row: with n = 4, k = 6 is column 2 of row 1.
                EXPECT_EQ(b.left, a.colonne[std::size_t(k % n)]);
                EXPECT_EQ(b.top, a.righe[std::size_t(k / n)]);
                EXPECT_EQ(b.width, a.cw);
                EXPECT_EQ(b.height, a.ch);
            }
        }
}

// The row spans the frame less 60 on both sides. For the refill form (9925 - 120) / 5 = 1961, and
// the last button ends at 7904 + 1961 = 9865, which is 9925 - 60.
TEST(PiantaTastiera, TheNavigationRowFillsTheGridWidthInFiveParts) {
    struct Riga {
        Forma forma;
        float u;
        float lefts[5];
    };
    const Riga righe[] = {
        {Forma::Acconti, 1727, {60, 1787, 3514, 5241, 6968}},
        {Forma::Hopper, 1727, {60, 1787, 3514, 5241, 6968}},
        {Forma::Refill, 1961, {60, 2021, 3982, 5943, 7904}},
    };
    for (const Riga& r : righe) {
        SCOPED_TRACE(int(r.forma));
        const Posti p = postiIniziali(disegno(r.forma));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(p.riga[std::size_t(i)].left, r.lefts[i]);
            EXPECT_EQ(p.riga[std::size_t(i)].width, r.u);
            EXPECT_EQ(p.riga[std::size_t(i)].top, 120);
            EXPECT_EQ(p.riga[std::size_t(i)].height, 1275);
        }
    }
}

// The places kept from a window that was too small must not influence a later layout with enough
// room.
TEST(PiantaTastiera, TheSameClientSizeGivesTheSameLayoutWhateverCameBefore) {
    for (const Atteso& a : attesi())
        for (Forma forma : a.forme) {
            SCOPED_TRACE(int(forma));
            const Disegno d = disegno(forma);
            const Posti prima = disponi(d, 20000, 14000, postiIniziali(d));
            // Minimised (no client area), then restored.
            const Posti minimo = disponi(d, 0, 0, prima);
            EXPECT_EQ(disponi(d, 20000, 14000, minimo), prima);
            // Goes through two undersized windows in a row: 3000 x 1000 is still too small for
            // either frame dimension, so both are kept twice before the large size returns.
            EXPECT_EQ(disponi(d, 20000, 14000, disponi(d, 3000, 1000, minimo)), prima);
        }
}

TEST(PiantaTastiera, ANarrowWindowKeepsTheChoiceFrameWidthWhileTheKeypadMoves) {
    struct Caso {
        Forma forma;
        float w;
        float tastieraLeft;
    };
    // 5224 is one twip short for the advances form: 5224 - 5225 = -1. The refill form loses
    // another 120 to its margins, so its last failing width is 5344.
    const Caso casi[] = {
        {Forma::Acconti, 5224, 49}, {Forma::Acconti, 5000, -175}, {Forma::Pos, 4000, -1175},
        {Forma::Refill, 5344, 109}, {Forma::Refill, 5000, -235},  {Forma::Conteggio, 100, -5075},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.w);
        const Disegno d = disegno(c.forma);
        const Posti prima = postiIniziali(d);
        // The design height is kept, so only the width can cause a difference.
        const Posti p = disponi(d, c.w, d.clientHeight, prima);
        EXPECT_EQ(p.frmApparecchi.width, prima.frmApparecchi.width);
        EXPECT_EQ(p.frmTastiera.left, c.tastieraLeft);
        // The cells are derived from the frame's width, so they stay as they were along with it.
        EXPECT_EQ(p.pulsanti, prima.pulsanti);
        EXPECT_EQ(p.picture1.width, c.w - 2 * d.pictureLeft);
        // The panel follows the band's right edge, to a negative Left.
        EXPECT_EQ(p.frmConto.left, p.picture1.width - 5215);
    }
    // At the threshold the frame takes the width 0 like any other width.
    const Disegno d = disegno(Forma::Acconti);
    // Only negative sizes are refused: 5225 - 5225 = 0 is applied and replaces the earlier width.
    EXPECT_EQ(disponi(d, 5225, d.clientHeight, postiIniziali(d)).frmApparecchi.width, 0);
}

TEST(PiantaTastiera, ALowWindowKeepsTheFramesAndCellHeights) {
    for (Forma forma : {Forma::Conteggio, Forma::Pos, Forma::Acconti, Forma::Refill}) {
        SCOPED_TRACE(int(forma));
        const Disegno d = disegno(forma);
        const Posti prima = postiIniziali(d);
        // With a height of 2000 the frames would get 2000 - 2715 - 50 = -765, or 60 less on the
        // refill form, so the old heights stay. The width is ample, which shows that the two
        // directions are decided independently.
        const Posti p = disponi(d, 18000, 2000, prima);
        EXPECT_EQ(p.frmApparecchi.height, prima.frmApparecchi.height);
        EXPECT_EQ(p.frmTastiera.height, prima.frmTastiera.height);
        for (std::size_t k = 0; k < p.pulsanti.size(); ++k)
            EXPECT_EQ(p.pulsanti[k].height, prima.pulsanti[k].height);
        // The widths follow the new size.
        EXPECT_EQ(p.frmApparecchi.width, 18000 - 2 * d.apparecchiLeft - 5225);
    }
}

TEST(PiantaTastiera, TheGridOfThePerMachineFormsStartsUnderTheNavigationRowAtAnySize) {
    const Disegno d = disegno(Forma::Acconti);
    // The smallest pair still leaves room: a frame of 775 x 3235 and cells of 163.75 x 430.
    for (float w : {6000.f, 13980.f, 28800.f}) {
        for (float h : {6000.f, 10665.f, 16200.f}) {
            const Posti p = disponi(d, w, h, postiIniziali(d));
            EXPECT_EQ(p.pulsanti[0].top, 1395);
            EXPECT_EQ(p.riga[0].left, 60);
            // The navigation row and the grid divide the same width by five and by four, yet both
            // must end on the same right margin.
            EXPECT_EQ(p.riga[4].left + p.riga[4].width, p.frmApparecchi.width - 60);
            EXPECT_EQ(p.pulsanti[15].left + p.pulsanti[15].width, p.frmApparecchi.width - 60);
            // 120 free under the last row.
            EXPECT_EQ(p.pulsanti[15].top + p.pulsanti[15].height, p.frmApparecchi.height - 120);
        }
    }
}

TEST(PiantaTastiera, PixelsRoundTheEdgesSoThatNeighbouringCellsTouch) {
    // The right edge 2218.75 / 15 = 147.9 becomes 148 and the bottom 2991.25 / 15 = 199.4 becomes
    // 199, hence 144 x 106.
    EXPECT_EQ(pixel({60, 1395, 2158.75f, 1596.25f}), QRect(4, 93, 144, 106));
    const Posti p = postiIniziali(disegno(Forma::Acconti));
    for (int k = 0; k < 15; ++k) {
        // The last cell of a row has no neighbour to its right; k + 1 starts the next row.
        if (k % 4 == 3)
            continue;
        // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge.
        EXPECT_EQ(pixel(p.pulsanti[std::size_t(k)]).right() + 1,
                  pixel(p.pulsanti[std::size_t(k + 1)]).left());
    }
    // A negative place stays negative.
    EXPECT_EQ(pixel({-175, 0, 5175, 10}).left(), -12);
}

} // namespace
} // namespace tiv::tastiera
