// The toolbar: positions with separators counted, keys without regard to case, the two-state and drop-down
// buttons and what a click reports.

#include "platform/sys/error.h"
#include "platform/ui/toolbar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace tiv::ui {
namespace {

class ToolBarTest : public ::testing::Test {
protected:
    // The list is attached before the buttons are added because addButton takes the picture at
    // that moment. The resulting positions are 1 Apri, 2 separator, 3 Facilitata and 4 Taglia, and
    // the tests rely on them.
    void SetUp() override {
        QPixmap p(16, 16);
        p.fill(Qt::blue);
        images.add(p);
        bar.setImageList(&images);
        bar.addButton(QStringLiteral("Apri"), ToolBar::Kind::DropDown, QStringLiteral("Selezione"), 1);
        bar.addSeparatorButton();
        bar.addButton(QStringLiteral("Facilitata"), ToolBar::Kind::Check, QStringLiteral("Lettura"), 1);
        bar.addButton(QStringLiteral("Taglia"), ToolBar::Kind::Plain);
        bar.show();
    }
    // Declared before the bar, so it is destroyed after it: the bar keeps a plain pointer to this
    // list.
    ImageList images;
    ToolBar bar;
};

TEST_F(ToolBarTest, PositionsCountSeparatorsAndKeysIgnoreTheCase) {
    EXPECT_EQ(bar.count(), 4);
    EXPECT_EQ(bar.position(QStringLiteral("facilitata")), 3);
    EXPECT_EQ(bar.position(QStringLiteral("TAGLIA")), 4);
    EXPECT_EQ(bar.position(QStringLiteral("nessuno")), 0);
    EXPECT_EQ(bar.kind(2), ToolBar::Kind::Separator);
    EXPECT_EQ(bar.buttonWidget(2), nullptr);
    EXPECT_FALSE(bar.buttonWidget(1)->icon().isNull());
    // With four buttons, 0 and 5 are the nearest positions outside the valid range.
    for (int wrong : {0, 5, -1})
        EXPECT_THROW(bar.key(wrong), Error) << wrong;
    try {
        bar.positionOf(QStringLiteral("nessuno"));
        // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
        ADD_FAILURE() << "an unknown key is an error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), 35601);
    }
}

TEST_F(ToolBarTest, ClicksReportPositionAndKeyAndTwoStateButtonsToggle) {
    QSignalSpy clicks(&bar, &ToolBar::ButtonClick);
    QTest::mouseClick(bar.buttonWidget(3), Qt::LeftButton);
    EXPECT_TRUE(bar.isPressed(3));
    QTest::mouseClick(bar.buttonWidget(3), Qt::LeftButton);
    EXPECT_FALSE(bar.isPressed(3));
    bar.setButtonEnabled(4, false);
    // Neither call may add a signal: button 4 has just been disabled and position 2 is a
    // separator. Together with the hidden button below, this leaves the two mouse clicks as the
    // whole count.
    bar.click(4);
    bar.click(2);
    // A hidden button keeps its enabled state and cannot be clicked.
    bar.setButtonVisible(3, false);
    EXPECT_TRUE(bar.isButtonEnabled(3));
    bar.click(3);
    ASSERT_EQ(clicks.size(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 3);
    EXPECT_EQ(clicks.at(0).at(1).toString(), QStringLiteral("Facilitata"));
}

TEST_F(ToolBarTest, TheDropDownMenuReportsTheChosenEntry) {
    QSignalSpy entries(&bar, &ToolBar::ButtonMenuClick);
    bar.addMenuEntry(1, QStringLiteral("Vista1"), QStringLiteral("Vista uno"));
    bar.addMenuEntry(1, QStringLiteral("Base:Macchine"), QStringLiteral("Vista predefinita"));
    EXPECT_EQ(bar.menuKeys(1), (QStringList{QStringLiteral("Vista1"), QStringLiteral("Base:Macchine")}));
    // Position 3 is a two-state button, which has no menu, so the entry is refused with an error.
    EXPECT_THROW(bar.addMenuEntry(3, QStringLiteral("x"), QStringLiteral("x")), Error);
    // Triggering the second entry's action stands in for choosing it, and the menu passes it on as
    // its own signal.
    bar.menu(1)->actions().at(1)->trigger();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).at(0).toInt(), 1);
    EXPECT_EQ(entries.at(0).at(1).toString(), QStringLiteral("Base:Macchine"));
    bar.clearMenu(1);
    EXPECT_EQ(bar.menuKeys(1), QStringList());
}

} // namespace
} // namespace tiv::ui
