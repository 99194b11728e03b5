// The ribbon's tables, layout, highlights and pointer handling, without a widget.
#include "platform/sys/error.h"
#include "shell/ribbon/ribbonimagelist.h"
#include "shell/ribbon/ribbonmodel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tiv::shell;
using K = RibbonElementKind;

namespace {

// Captions measured as 7 pixels a character of the longest line and 16 pixels a line.
QSize fixedMeasure(RibbonElementKind, const QStringList& lines) {
    int longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, static_cast<int>(line.size()));
    return QSize(7 * longest, 16 * static_cast<int>(lines.size()));
}

QImage icon(int w, int h, QColor colour = Qt::red) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

struct Fixture {
    RibbonImageList images;
    RibbonModel model;
    std::vector<std::pair<QString, QString>> tabClicks, catClicks, buttonClicks;
    std::vector<QPoint> moves;

    explicit Fixture(bool buttonCenter = false) {
        images.Add(icon(33, 32));
        images.Add(icon(47, 40));
        images.Add(icon(17, 17));
        model.setMeasure(fixedMeasure);
        model.setTheme(0);
        model.setImageList(&images);
        model.setButtonCenter(buttonCenter);
        model.onTabClick = [this](const QString& id, const QString& c) { tabClicks.emplace_back(id, c); };
        model.onCatClick = [this](const QString& id, const QString& c) { catClicks.emplace_back(id, c); };
        model.onButtonClick = [this](const QString& id, const QString& c) {
            buttonClicks.emplace_back(id, c);
        };
        model.onMoveWindow = [this](int dx, int dy) { moves.emplace_back(dx, dy); };

        model.AddTab("1", "Gestione\r\nSala");
        model.AddTab("2", "Parametri");
        model.AddTab("X", "Chiudi");
        model.AddCat("1", "1", "Stile", false);
        model.AddCat("2", "1", "Ludora con dialogo", true);
        model.AddCat("7", "1", "Vuota", false);
        model.AddCat("2", "2", "Ancora", false);
        model.AddCat("9", "x", "Minuscolo", false);
        model.AddCat("8", "", "Senza scheda", false);
        model.AddButton("0", "1", "Cambia sfondo", 1);
        model.AddButton("Vai", "2", "Vai", 2, true);
        model.AddButton("Due", "2", "Due\r\nrighe", 3);
        model.Refresh();
    }

    const RibbonElement& e(K kind, int index = 0) const {
        const RibbonElement* found = model.element(kind, index);
        if (!found)
            throw std::runtime_error(kindName(kind).toStdString() + " missing");
        return *found;
    }
    QPoint centre(K kind, int index = 0) const { return e(kind, index).twips().center(); }
    bool shows(K kind, int index = 0) const { return e(kind, index).visible; }
};

struct Place {
    K kind;
    int index;
    int left, top, width, height;
};

} // namespace

TEST(RibbonLayout, PlacesEveryElementByTheFormulas) {
    Fixture f;
    const std::vector<Place> places = {
        // The bar and its end pieces.
        {K::Barra2, 0, 0, -390, 30720, 2130},
        {K::BarraLeft, 0, 0, -390, 105, 2130},
        {K::BarraRight, 0, 480, -390, 105, 2130},
        // Tabs touch; each is its caption between two end pieces of 150.
        {K::Tab_left, 0, 90, 0, 150, 360},
        {K::Tab_center, 0, 240, 0, 1365, 360},
        {K::Tab_right, 0, 1605, 0, 150, 360},
        {K::Tab_caption, 0, 240, 60, 1365, 240},
        {K::TabMouse, 0, 90, 0, 1665, 360},
        {K::Tab_center_over, 0, 240, 0, 1365, 360},
        {K::Tab_right_over, 0, 1605, 0, 150, 360},
        {K::Tab_left, 1, 1755, 0, 150, 360},
        {K::Tab_caption, 1, 1905, 60, 945, 240},
        {K::TabMouse, 1, 1755, 0, 1245, 360},
        // A category narrower than its button centres its caption under it.
        {K::Cat_Left_off, 0, 120, 360, 60, 1335},
        {K::Cat_Center_off, 0, 180, 360, 1455, 1335},
        {K::Cat_Right_off, 0, 1635, 360, 75, 1335},
        {K::Cat_Center_on, 0, 180, 360, 1455, 1335},
        {K::Cat_Caption, 0, 645, 1400, 525, 240},
        {K::CatMouse, 0, 120, 360, 1590, 1350},
        // A button whose caption is wider than its icon.
        {K::ButMouse, 0, 180, 420, 1455, 990},
        {K::Button_left, 0, 180, 420, 45, 990},
        {K::Button_center, 0, 225, 420, 1365, 990},
        {K::Button_right, 0, 1590, 420, 45, 990},
        {K::Button_center_over, 0, 225, 420, 1365, 990},
        {K::Button_Caption, 0, 225, 990, 1365, 240},
        {K::Button_Icon, 0, 660, 510, 495, 480},
        // A category with the dialog button, wider by its caption than by its buttons.
        {K::Cat_Left_off, 1, 1710, 360, 60, 1335},
        {K::Cat_Center_off, 1, 1770, 360, 2115, 1335},
        {K::Cat_Caption, 1, 1770, 1400, 1890, 240},
        {K::Cat_Right_off, 1, 3885, 360, 75, 1335},
        {K::CatMouse, 1, 1710, 360, 2250, 1350},
        {K::Cat_Dlg, 1, 3675, 1425, 225, 210},
        {K::Cat_Dlg_over, 1, 3675, 1425, 225, 210},
        // A button whose icon is wider than its caption, with the more-arrow.
        {K::ButMouse, 1, 1770, 420, 795, 990},
        {K::Button_center, 1, 1815, 420, 705, 990},
        {K::Button_Icon, 1, 1815, 510, 705, 600},
        {K::Button_Caption, 1, 2010, 1110, 315, 240},
        {K::Glip_off, 1, 2130, 1440, 75, 60},
        {K::Glip_on, 1, 2130, 1440, 75, 60},
        // The next button 30 further on; a two-line caption is twice as high.
        {K::ButMouse, 2, 2595, 420, 615, 990},
        {K::Button_Caption, 2, 2640, 765, 525, 480},
        {K::Button_Icon, 2, 2775, 510, 255, 255},
        // A category without buttons is as wide as its caption and its end pieces.
        {K::Cat_Left_off, 2, 3960, 360, 60, 1335},
        {K::Cat_Center_off, 2, 4020, 360, 525, 1335},
        {K::Cat_Caption, 2, 4020, 1400, 525, 240},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(kindName(p.kind).toStdString() + " " + std::to_string(p.index));
        const RibbonElement& el = f.e(p.kind, p.index);
        EXPECT_EQ(el.twips(), QRect(p.left, p.top, p.width, p.height));
    }
    EXPECT_EQ(f.model.heightTwips(), 1740);
    // Pixels at 15 twips each.
    EXPECT_EQ(f.e(K::TabMouse, 0).pixels(), QRect(6, 0, 111, 24));
    EXPECT_EQ(f.e(K::Cat_Left_off, 0).pixels(), QRect(8, 24, 4, 89));
}

TEST(RibbonLayout, ButtonsReturnTheirTotalWidth) {
    Fixture f;
    EXPECT_EQ(f.model.DisegnaPulsanti("2", 0, 0), 795 + 30 + 615);
    EXPECT_EQ(f.model.DisegnaPulsanti("nessuna", 0, 0), -30);
}

TEST(RibbonLayout, ButtonCenterCentresIconAndCaption) {
    Fixture f(true);
    // free = 990 - (480 + 240) = 270; half of it below the button's top.
    EXPECT_EQ(f.e(K::Button_Icon, 0).top, 420 + 135);
    // With the more-arrow: (free - caption height / 2) / 2, free = 990 - (600 + 240) = 150.
    EXPECT_EQ(f.e(K::Button_Icon, 1).top, 420 + 15);
    EXPECT_EQ(f.e(K::Button_Caption, 1).top, 435 + 600);
}

TEST(RibbonLayout, ShowsOnlyTheCategoriesOfTheSelectedTab) {
    Fixture f;
    // "Stile", "Ludora con dialogo", "Vuota": not the tab "x" one, not the one without a tab.
    EXPECT_EQ(f.model.categoryGroups(), 3);
    EXPECT_EQ(f.model.buttonGroups(), 3);
    EXPECT_EQ(f.e(K::Tab_caption, 0).text, "Gestione Sala");
    EXPECT_TRUE(f.shows(K::Tab_center, 0));
    EXPECT_FALSE(f.shows(K::Tab_center, 1));
    EXPECT_EQ(f.e(K::Tab_caption, 0).color, f.model.TabSelForeColor());
    EXPECT_EQ(f.e(K::Tab_caption, 1).color, f.model.TabForeColor());
    EXPECT_TRUE(f.shows(K::Cat_Dlg, 1));
    EXPECT_FALSE(f.shows(K::Cat_Dlg, 0));
    EXPECT_TRUE(f.shows(K::Glip_off, 1));
    EXPECT_FALSE(f.shows(K::Glip_off, 0));
    EXPECT_FALSE(f.shows(K::Button_center, 0));
    EXPECT_FALSE(f.shows(K::Cat_Center_on, 0));

    // The second tab shows the category "2" again with the same buttons.
    f.model.selectTab(1);
    EXPECT_EQ(f.model.categoryGroups(), 1);
    EXPECT_EQ(f.e(K::Cat_Caption, 0).text, "Ancora");
    EXPECT_EQ(f.model.buttonGroups(), 2);
    EXPECT_EQ(f.e(K::ButMouse, 0).tag, "Vai");
    // "X" has only a category for "x": the bare panel.
    f.model.selectTab(2);
    EXPECT_EQ(f.model.categoryGroups(), 0);
    EXPECT_EQ(f.model.buttonGroups(), 0);
}

TEST(RibbonLayout, StacksButtonsAboveCategoriesAboveTabs) {
    Fixture f;
    const auto order = f.model.stackingOrder();
    auto position = [&](K kind, int index) {
        for (int i = 0; i < order.size(); ++i)
            if (order[i]->kind == kind && order[i]->index == index)
                return i;
        return -1;
    };
    EXPECT_EQ(position(K::Barra2, 0), 0);
    EXPECT_EQ(position(K::BarraRight, 0), 1);
    EXPECT_EQ(position(K::BarraLeft, 0), 2);
    EXPECT_LT(position(K::TabMouse, 2), position(K::Cat_Center_off, 0));
    EXPECT_LT(position(K::CatMouse, 1), position(K::Cat_Dlg, 1));
    EXPECT_LT(position(K::Cat_Dlg_over, 2), position(K::Button_left, 0));
    EXPECT_LT(position(K::ButMouse, 0), position(K::Button_left, 1));
    EXPECT_EQ(order.back()->kind, K::ButMouse);
    EXPECT_EQ(order.back()->index, 2);
}

TEST(RibbonLayout, RefreshKeepsTheTabLastSelected) {
    Fixture f;
    f.model.selectTab(1);
    f.model.Refresh();
    EXPECT_FALSE(f.shows(K::Tab_center, 0));
    EXPECT_TRUE(f.shows(K::Tab_center, 1));
    EXPECT_EQ(f.e(K::Cat_Caption, 0).text, "Ancora");
}

TEST(RibbonTables, CaptionsAndTooltips) {
    Fixture f;
    struct Row {
        QString caption, toolTip, expectedTip;
    };
    const std::vector<Row> rows = {
        {"Due\r\nrighe", "", "Due righe"},
        {"Salva e chiudi", "Chiusura con\r\nsalvataggio", "Chiusura con salvataggio"},
        {"Solo", "", "Solo"},
    };
    for (const Row& r : rows) {
        f.model.AddButton("t", "t", r.caption, 1, false, r.toolTip);
        const RibbonButton& b = f.model.button(f.model.NumButtons() - 1);
        EXPECT_EQ(b.ButtonCaption, r.caption);
        EXPECT_EQ(b.ButtonToolTip, r.expectedTip);
    }
    f.model.AddCat("c", "1", "Gestione\r\nSala", false);
    EXPECT_EQ(f.model.cat(f.model.NumCats() - 1).CatCaption, "Gestione Sala");
}

TEST(RibbonTables, FailuresGoToTheCaller) {
    RibbonModel model;
    auto number = [](auto&& call) {
        try {
            call();
        } catch (const tiv::Error& e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { model.AddButton("a", "b", "c", 1); }), 91);
    RibbonImageList images;
    images.Add(QStringLiteral("/nessuna/cartella/icona.gif")); // a picture that draws nothing
    model.setImageList(&images);
    EXPECT_EQ(number([&] { model.AddButton("a", "b", "c", 2); }), 35600);
    EXPECT_EQ(number([&] { model.AddButton("a", "b", "c", 0); }), 35600);
    EXPECT_EQ(number([&] { model.AddButton("a", "b", "c", 1); }), 0);
    EXPECT_TRUE(model.button(0).ButtonPicture.isNull());

    for (int i = 0; i < RibbonModel::MaxTabs; ++i)
        model.AddTab(QString::number(i), "t");
    EXPECT_EQ(number([&] { model.AddTab("x", "x"); }), 9);
    EXPECT_EQ(model.NumTabs(), RibbonModel::MaxTabs);
    for (int i = 0; i < RibbonModel::MaxCats; ++i)
        model.AddCat("c", "0", "c", false);
    EXPECT_EQ(number([&] { model.AddCat("x", "0", "x", false); }), 9);
    for (int i = 1; i < RibbonModel::MaxButtons; ++i)
        model.AddButton("b", "c", "b", 1);
    EXPECT_EQ(number([&] { model.AddButton("x", "c", "x", 1); }), 9);

    // Nothing is laid out yet.
    EXPECT_EQ(number([&] { model.selectTab(0); }), 340);
    model.Refresh();
    EXPECT_EQ(number([&] { model.selectTab(31); }), 340);
    // Every category with the ID shows every button of it.
    EXPECT_EQ(model.categoryGroups(), 31);
    EXPECT_EQ(model.buttonGroups(), 31 * 90);
}

TEST(RibbonSelection, KeyboardCyclesAndEveryWayRaisesTabClick) {
    Fixture f;
    struct Step {
        bool forward;
        int index;
    };
    const std::vector<Step> steps = {{true, 1}, {true, 2}, {true, 0}, {false, 2}, {false, 1}, {false, 0}};
    for (const Step& s : steps) {
        s.forward ? f.model.selectNextTab() : f.model.selectPreviousTab();
        EXPECT_EQ(f.model.SelectedIndex(), s.index);
        EXPECT_EQ(f.model.SelectedTab(), f.model.tab(s.index).TabID);
    }
    ASSERT_EQ(f.tabClicks.size(), steps.size());
    EXPECT_EQ(f.tabClicks[0], std::make_pair(QString("2"), QString("Parametri")));
    EXPECT_EQ(f.tabClicks.back(), std::make_pair(QString("1"), QString("Gestione Sala")));

    // Clicking the selected tab selects it again.
    f.model.mouseDown(f.centre(K::TabMouse, 0), true);
    f.model.mouseUp(f.centre(K::TabMouse, 0), true);
    EXPECT_EQ(f.tabClicks.size(), steps.size() + 1);
    EXPECT_EQ(f.model.buttonGroups(), 3);
}

TEST(RibbonPointer, HighlightsFollowThePointer) {
    Fixture f;
    // Over the button with the more-arrow: the button, its arrow and its category light up.
    f.model.mouseMove(f.centre(K::ButMouse, 1));
    EXPECT_TRUE(f.shows(K::Button_left, 1));
    EXPECT_TRUE(f.shows(K::Button_center, 1));
    EXPECT_TRUE(f.shows(K::Glip_on, 1));
    EXPECT_TRUE(f.shows(K::Cat_Center_on, 1));
    EXPECT_TRUE(f.shows(K::Cat_Dlg_on, 1));
    EXPECT_FALSE(f.shows(K::Cat_Dlg_over, 1));

    // A tab that is not selected takes its hover look; the rest clears.
    f.model.mouseMove(f.centre(K::TabMouse, 1));
    EXPECT_TRUE(f.shows(K::Tab_center_over, 1));
    EXPECT_FALSE(f.shows(K::Button_center, 1));
    EXPECT_FALSE(f.shows(K::Glip_on, 1));
    EXPECT_FALSE(f.shows(K::Cat_Center_on, 1));
    EXPECT_FALSE(f.shows(K::Cat_Dlg_on, 1));

    // The selected tab has no hover look.
    f.model.mouseMove(f.centre(K::TabMouse, 0));
    EXPECT_FALSE(f.shows(K::Tab_center_over, 0));
    EXPECT_FALSE(f.shows(K::Tab_center_over, 1));

    // Over an empty category's frame, then off every item onto the bar's end piece.
    f.model.mouseMove(f.centre(K::CatMouse, 2));
    EXPECT_TRUE(f.shows(K::Cat_Left_on, 2));
    f.model.mouseMove(QPoint(30, 1000));
    EXPECT_FALSE(f.shows(K::Cat_Left_on, 2));
}

TEST(RibbonPointer, DialogButtonRaisesCatClick) {
    Fixture f;
    const QPoint dlg = f.centre(K::Cat_Dlg, 1);
    f.model.mouseMove(dlg); // on Cat_Dlg: the category lights, Cat_Dlg_on shows
    EXPECT_TRUE(f.shows(K::Cat_Dlg_on, 1));
    f.model.mouseMove(dlg); // on Cat_Dlg_on: the yellow look
    EXPECT_TRUE(f.shows(K::Cat_Dlg_over, 1));
    f.model.mouseDown(dlg, true);
    f.model.mouseUp(dlg, true);
    ASSERT_EQ(f.catClicks.size(), 1u);
    EXPECT_EQ(f.catClicks[0], std::make_pair(QString("2"), QString("Ludora con dialogo")));
    // A click on the category's frame itself raises nothing.
    f.model.mouseDown(f.centre(K::CatMouse, 0), true);
    f.model.mouseUp(f.centre(K::CatMouse, 0), true);
    EXPECT_EQ(f.catClicks.size(), 1u);
}

TEST(RibbonPointer, PressShowsThePressedFrameAndClickGivesTheCaption) {
    Fixture f;
    const QPoint at = f.centre(K::ButMouse, 2);
    f.model.mouseDown(at, true);
    EXPECT_TRUE(f.shows(K::Button_center_over, 2));
    f.model.mouseUp(at, true);
    EXPECT_FALSE(f.shows(K::Button_center_over, 2));
    ASSERT_EQ(f.buttonClicks.size(), 1u);
    EXPECT_EQ(f.buttonClicks[0], std::make_pair(QString("Due"), QString("Due\r\nrighe")));

    // The right button presses but does not click; releasing elsewhere does not click either.
    f.model.mouseDown(at, false);
    EXPECT_TRUE(f.shows(K::Button_left_over, 2));
    f.model.mouseUp(at, false);
    f.model.mouseDown(at, true);
    f.model.mouseUp(f.centre(K::TabMouse, 2), true);
    EXPECT_EQ(f.buttonClicks.size(), 1u);
    EXPECT_FALSE(f.shows(K::Button_left_over, 2));
}

TEST(RibbonPointer, DraggingTheBarMovesTheWindow) {
    Fixture f;
    const QPoint start(9000, 1500); // the bare bar right of the last category
    ASSERT_EQ(f.model.hitTest(start)->kind, K::Barra2);
    f.model.mouseMove(start);
    EXPECT_TRUE(f.moves.empty());
    f.model.mouseDown(start, true);
    EXPECT_TRUE(f.model.Dragging());
    // While held, the bar keeps the pointer even over a button.
    f.model.mouseMove(f.centre(K::ButMouse, 0));
    ASSERT_EQ(f.moves.size(), 1u);
    EXPECT_EQ(f.moves[0], f.centre(K::ButMouse, 0) - start);
    EXPECT_FALSE(f.shows(K::Button_center, 0));
    f.model.mouseUp(start, true);
    EXPECT_FALSE(f.model.Dragging());
    f.model.mouseMove(start + QPoint(300, 0));
    EXPECT_EQ(f.moves.size(), 1u);
}
