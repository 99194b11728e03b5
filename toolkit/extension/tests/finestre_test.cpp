/*
 * Centring is checked first as plain arithmetic in twips and then on a shown window; after that
 * comes the timer that closes a window on request. The timer's interval is static state, so the
 * fixture shortens it to 20 ms and sets it back to 0, which restores the 3000 ms the last test
 * expects.
 */
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/tests/appfinta.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tiv::toolkit;

namespace {

TEST(Centra, PlacesTheWindowByWholeTwipsOverTheWholeScreen) {
    // Half the space left over: (15360 - 4530) / 2 = 5415 and (11520 - 1170) / 2 = 5175.
    EXPECT_EQ(posizioneCentrata({15360, 11520}, {4530, 1170}), QPoint(5415, 5175));
    EXPECT_EQ(posizioneCentrata({15360, 11520}, {4531, 1171}), QPoint(5414, 5174)) << "remainder dropped";
    EXPECT_EQ(posizioneCentrata({15360, 11520}, {15361, 11520}), QPoint(0, 0)) << "toward zero";
    // -3 / 2 gives -1 when truncated; rounding down would give -2.
    EXPECT_EQ(posizioneCentrata({15360, 11520}, {15363, 11520}), QPoint(-1, 0));
    EXPECT_EQ(posizioneCentrata({15360, 11520}, {20000, 12000}), QPoint(-2320, -240));
}

TEST(Centra, MovesTheWindowWithItsSizeUnchanged) {
    QWidget w;
    w.resize(302, 78);
    w.show();
    // The frame around the window counts in its size, so the window must be on screen before it is
    // measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QSize prima = w.frameGeometry().size();
    Centra(&w);
    const QRect schermo = w.screen()->geometry();
    const QPoint atteso =
        schermo.topLeft() +
        posizioneCentrata(schermo.size() * TwipsPerPixel, prima * TwipsPerPixel) / TwipsPerPixel;
    EXPECT_EQ(w.frameGeometry().topLeft(), atteso);
    EXPECT_EQ(w.frameGeometry().size(), prima);
}

class TimerChiusuraTest : public ::testing::Test {
protected:
    void SetUp() override { TimerChiusura::impostaIntervallo(20); }
    void TearDown() override { TimerChiusura::impostaIntervallo(0); }
};

TEST_F(TimerChiusuraTest, ClosesTheWindowOnceChiudiFinestreIsTrue) {
    test::AppFinta app;
    // Allocated with new because WA_DeleteOnClose deletes it.
    auto* w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> guardia(w);
    bool inModifica = true;
    auto* timer = new TimerChiusura(w, &app, [&] { inModifica = false; });
    EXPECT_EQ(timer->timer().interval(), 20);
    w->show();
    // About five intervals pass with the flag still false.
    QTest::qWait(100);
    ASSERT_FALSE(guardia.isNull()) << "nothing asked the windows to close";
    EXPECT_TRUE(inModifica);

    app.chiudi = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return guardia.isNull(); }, 2000));
    EXPECT_FALSE(inModifica);
}

TEST(TimerChiusura, WaitsThreeSecondsUnlessTold) {
    test::AppFinta app;
    QWidget w;
    TimerChiusura timer(&w, &app);
    EXPECT_EQ(timer.timer().interval(), 3000);
    EXPECT_TRUE(timer.timer().isActive());
}

} // namespace
