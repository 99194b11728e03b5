// The ribbon widget as the main window fills it: clicks, keys, and what each theme paints.
#include "shell/ribbon/lumribbon.h"
#include "shell/ribbon/ribbonimagelist.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace tiv::shell;
using K = RibbonElementKind;

namespace {

// Neighbouring positions lie 37 degrees of hue apart, and no two of the 26 positions share a hue:
// position 6 gives 222, position 26 gives 962 % 360 = 242. A painted pixel therefore tells which
// icon was drawn.
QColor iconColour(int position) {
    return QColor::fromHsv((position * 37) % 360, 200, 220);
}

// The main window's ribbon: four tabs, ten categories, ten buttons.
struct MainRibbon {
    // Declared before the ribbon so that it is destroyed after it: the ribbon is given the address
    // of this list.
    RibbonImageList images;
    LumRibbon ribbon;

    explicit MainRibbon(int theme = 0) {
        // Picture positions count from 1, and the highest one used below is 26.
        for (int i = 1; i <= 26; ++i) {
            QImage icon(32, 32, QImage::Format_RGB32);
            icon.fill(iconColour(i));
            images.Add(icon);
        }
        ribbon.setTheme(theme);
        // The list has to be set before the first AddButton, which looks up its picture there.
        ribbon.setImageList(&images);
        ribbon.setButtonCenter(false);
        ribbon.AddTab("1", "Gestione Sala");
        ribbon.AddTab("2", "Parametri");
        ribbon.AddTab("3", "Update");
        ribbon.AddTab("4", "Chiudi");
        // Each row is category ID, tab ID and caption. IDs repeat across tabs on purpose: "6"
        // stands under tabs "1" and "2", so a button added to "6" appears under both.
        const std::vector<std::array<const char*, 3>> cats = {
            {"1", "1", "Stile"},      {"6", "1", "Menu"},
            {"2", "1", "Ludora"},     {"3", "2", "Parametri"},
            {"6", "2", "Menu"},       {"4", "1", "Aggiornamento"},
            {"7", "1", "Assistenza"}, {"4", "3", "Aggiornamento Programma"},
            {"7", "3", "Assistenza"}, {"5", "4", "Chiudi"},
        };
        for (const auto& c : cats)
            ribbon.AddCat(c[0], c[1], c[2], false);
        ribbon.AddButton("0", "1", "Cambia sfondo", 6);
        ribbon.AddButton("Configura", "3", "Parametri Connessione", 22);
        ribbon.AddButton("Conteggi", "2", "Verifica Conteggi", 26);
        ribbon.AddButton("Documentazione", "3", "Documentazione e Manuale", 11);
        ribbon.AddButton("StileMenu", "6", "Modifica Stile menu", 10);
        ribbon.AddButton("Scarica", "2", "Scarico dati in sede", 24);
        ribbon.AddButton("Updara", "4", "Aggiornamento programma", 23);
        ribbon.AddButton("Assistenza", "7", "Assistenza", 17);
        // The false is the more-arrow flag, passed only to reach the tooltip argument. The IDs "7"
        // and "8" here are button IDs and have nothing to do with the category "7".
        ribbon.AddButton("7", "5", "Salva e chiudi", 16, false, "Chiusura con salvataggio");
        ribbon.AddButton("8", "5", "Chiudi senza salvare", 15);
        // Elements exist only once the tables have been laid out, so this must come before any use
        // of e(), centre() or button().
        ribbon.Refresh();
        // The width exceeds the bar's 2048 pixels so that the strip to its right can be tested.
        // The height of 200 is not kept, see FitsItsHeight.
        ribbon.resize(2100, 200);
        ribbon.show();
    }

    // The element must exist in the current layout, since the pointer is dereferenced directly.
    const RibbonElement& e(K kind, int index = 0) const { return *ribbon.model().element(kind, index); }
    QPoint centre(K kind, int index = 0) const { return e(kind, index).pixels().center(); }
    // The button showing a caption.
    int button(const QString& caption) const {
        // Searches the buttons laid out for the selected tab only. An index found here goes stale
        // when another tab is selected, so look it up again afterwards.
        for (int b = 0; b < ribbon.model().buttonGroups(); ++b)
            if (e(K::Button_Caption, b).text == caption)
                return b;
        return -1;
    }
};

// The pointer moves onto a point of the widget, no button held.
void hover(QWidget& w, QPoint at) {
    // The event carries the position in both widget and screen coordinates. sendEvent handles it
    // before returning, so the highlight is in place for the next statement.
    QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

// True when some pixel inside the rectangle has exactly the colour.
bool holds(const QImage& image, const QRect& box, const QColor& colour) {
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive bounds. For text, one pixel untouched by smoothing is enough.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                return true;
    return false;
}

} // namespace

// 116 pixels are the layout's 1740 twips at 15 twips a pixel. The fixture asks for a height of 200
// and this test for 300, and neither may stick.
TEST(LumRibbon, FitsItsHeight) {
    MainRibbon m;
    EXPECT_EQ(m.ribbon.height(), 116);
    m.ribbon.resize(800, 300);
    EXPECT_EQ(m.ribbon.height(), 116);
}

TEST(LumRibbon, MouseClicksRaiseTheirEvents) {
    MainRibbon m;
    QSignalSpy buttons(&m.ribbon, &LumRibbon::ButtonClick);
    QSignalSpy tabs(&m.ribbon, &LumRibbon::TabClick);

    const int b = m.button("Verifica Conteggi");
    ASSERT_GE(b, 0);
    QTest::mouseClick(&m.ribbon, Qt::LeftButton, {}, m.centre(K::ButMouse, b));
    ASSERT_EQ(buttons.size(), 1);
    // Both click signals carry the ID first and the caption second.
    EXPECT_EQ(buttons[0][0].toString(), "Conteggi");
    EXPECT_EQ(buttons[0][1].toString(), "Verifica Conteggi");

    QTest::mouseClick(&m.ribbon, Qt::LeftButton, {}, m.centre(K::TabMouse, 3));
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs[0][0].toString(), "4");
    EXPECT_EQ(tabs[0][1].toString(), "Chiudi");
    EXPECT_EQ(m.ribbon.SelectedTab(), "4");
    // Tab "4" shows the single category "5", which holds the buttons "7" and "8".
    EXPECT_EQ(m.ribbon.model().buttonGroups(), 2);

    // The owner changes the theme from the handler and lays the ribbon out again.
    QObject::connect(&m.ribbon, &LumRibbon::ButtonClick, &m.ribbon, [&](const QString& id, const QString&) {
        // This runs while the click is still being handled, so the ribbon must survive having its
        // elements laid out again under the mouse release.
        if (id == "8") {
            m.ribbon.setTheme(m.ribbon.Theme() + 1);
            m.ribbon.Refresh();
        }
    });
    // The index is looked up anew because selecting tab "4" replaced the buttons.
    QTest::mouseClick(&m.ribbon, Qt::LeftButton, {}, m.centre(K::ButMouse, m.button("Chiudi senza salvare")));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1][0].toString(), "8");
    EXPECT_EQ(m.ribbon.Theme(), 1);
    // Refresh kept tab "4" selected, so its buttons can still be found. The first has a tooltip of
    // its own, the second falls back to its caption.
    EXPECT_EQ(m.e(K::ButMouse, m.button("Salva e chiudi")).toolTip, "Chiusura con salvataggio");
    EXPECT_EQ(m.e(K::ButMouse, m.button("Chiudi senza salvare")).toolTip, "Chiudi senza salvare");
}

TEST(LumRibbon, CtrlTabCyclesTheTabs) {
    MainRibbon m;
    QSignalSpy tabs(&m.ribbon, &LumRibbon::TabClick);
    // The index is the selection expected after the key, not the tab the key aims at.
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int index;
    };
    // The steps build on one another, starting from tab 0: three steps forward reach 3, the fourth
    // wraps to 0, and the step back wraps to 3. The last two keys must leave the selection there.
    const std::vector<Key> keys = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_Tab, Qt::ControlModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::AltModifier, 3}, // the shift state must match exactly
        {Qt::Key_Right, Qt::ControlModifier, 3},
    };
    for (const Key& k : keys) {
        QTest::keyClick(&m.ribbon, k.key, k.mods);
        EXPECT_EQ(m.ribbon.SelectedIndex(), k.index);
    }
    // Seven keys but five signals: the two that are not accepted raise nothing.
    EXPECT_EQ(tabs.size(), 5);
    // The number is a zero-based index, so 1 selects the tab with ID "2". Selecting from code
    // raises TabClick just as a key does.
    m.ribbon.setNum1(1);
    EXPECT_EQ(m.ribbon.SelectedTab(), "2");
    EXPECT_EQ(tabs.size(), 6);
}

TEST(LumRibbon, EachThemePaintsItsColours) {
    for (int theme = 0; theme < RibbonThemeCount; ++theme) {
        SCOPED_TRACE(theme);
        MainRibbon m(theme);
        // Press a button so that the grab shows the hover and pressed looks as well.
        const int b = m.button("Verifica Conteggi");
        // The hover comes first because it lights the category's frame, which is checked at the
        // end of the loop.
        hover(m.ribbon, m.centre(K::ButMouse, b));
        QTest::mousePress(&m.ribbon, Qt::LeftButton, {}, m.centre(K::ButMouse, b));
        const QImage image = m.ribbon.grab().toImage();
        // Released only after the grab, since the pressed frame vanishes with the release.
        QTest::mouseRelease(&m.ribbon, Qt::LeftButton, {}, m.centre(K::ButMouse, b));
        // Kept for looking at by eye; the result is ignored, so a failed save does not fail the
        // test.
        image.save(QStringLiteral("/tmp/ribbon-theme-%1.png").arg(theme));

        // The checks below use widget coordinates directly as image coordinates, which holds only
        // at a screen scale of 1. A grab of another size stops the test here.
        ASSERT_EQ(image.size(), QSize(2100, 116));
        // The expected colours come from the same table the theme loads, so this checks that each
        // colour reaches its place, not the values themselves.
        const RibbonColours c = themeColours(theme);
        // Beyond the bar's 2048 pixels the control's back colour shows.
        EXPECT_EQ(image.pixelColor(2070, 60).rgb(), c.back.rgb());
        EXPECT_EQ(m.ribbon.BackColor(), c.back);
        // The bar's picture everywhere else.
        const QImage bar = m.ribbon.model().theme().picture(K::Barra2);
        // The bar starts 390 twips, or 26 pixels, above the widget, so row 60 of the image shows
        // row 86 of the picture. Column 5 stands in for column 1500, which relies on the row
        // having the same colour at both places.
        EXPECT_EQ(image.pixelColor(1500, 60).rgb(), bar.pixelColor(5, 60 + 26).rgb());
        // Captions in the theme's colours.
        EXPECT_TRUE(holds(image, m.e(K::Tab_caption, 0).pixels(), c.tabSelFore));
        // Tab 0 is the selected one, so an unselected tab is needed to see the normal caption
        // colour.
        EXPECT_TRUE(holds(image, m.e(K::Tab_caption, 2).pixels(), c.tabFore));
        EXPECT_TRUE(holds(image, m.e(K::Cat_Caption, 0).pixels(), c.catCaption));
        // Theme 0 leaves this colour invalid, and the expected colour then comes from the widget's
        // palette.
        const QColor buttonText =
            c.buttonCaption.isValid() ? c.buttonCaption : m.ribbon.palette().color(QPalette::WindowText);
        EXPECT_TRUE(holds(image, m.e(K::Button_Caption, 0).pixels(), buttonText));
        // The icon at its natural size.
        EXPECT_EQ(image.pixelColor(m.centre(K::Button_Icon, 0)).rgb(), iconColour(6).rgb());
        // The pressed frame over the hovered button; its category's hover frame.
        const QImage pressed = m.ribbon.model().theme().picture(K::Button_center_over);
        const QRect frame = m.e(K::Button_center_over, b).pixels();
        // The same offset is used in the frame and in the picture, as the picture's top left
        // corner lies on the frame's.
        EXPECT_EQ(image.pixelColor(frame.left() + 1, frame.top() + 3).rgb(), pressed.pixelColor(1, 3).rgb());
        // The tag of this element holds the index of the category group the button lies in,
        // whereas the tag of ButMouse holds the button's ID.
        const int cat = m.e(K::Button_center, b).tag.toInt();
        // Fatal on purpose: without the hover frame the pixel comparison below would mean nothing.
        ASSERT_TRUE(m.e(K::Cat_Center_on, cat).visible);
        const QImage on = m.ribbon.model().theme().picture(K::Cat_Center_on);
        const QRect frameOn = m.e(K::Cat_Center_on, cat).pixels();
        EXPECT_EQ(image.pixelColor(frameOn.left(), frameOn.top() + 2).rgb(), on.pixelColor(0, 2).rgb());
    }
}

// The palette changes after the layout and no Refresh follows, so the new colour must show up
// without one. The magenta is unlike the theme's own colours and cannot match by accident.
TEST(LumRibbon, ThemeZeroButtonCaptionsFollowTheSystemColour) {
    MainRibbon m(0);
    QPalette palette = m.ribbon.palette();
    palette.setColor(QPalette::WindowText, QColor(200, 0, 200));
    m.ribbon.setPalette(palette);
    const QImage image = m.ribbon.grab().toImage();
    EXPECT_TRUE(holds(image, m.e(K::Button_Caption, 0).pixels(), QColor(200, 0, 200)));
}

TEST(LumRibbon, BackgroundPictureOfEachTheme) {
    LumRibbon ribbon;
    // Theme 2 is the odd one: its picture is a single pixel, so its far corner is also its first
    // pixel. The corner check compares the red channel alone and allows a difference of 3.
    const std::vector<std::pair<int, QSize>> rows = {
        {0, {499, 157}}, {1, {499, 157}}, {2, {1, 1}}, {3, {499, 157}}};
    for (const auto& [theme, size] : rows) {
        ribbon.setTheme(theme);
        const QImage background = ribbon.LoadBackground();
        EXPECT_EQ(background.size(), size);
        // Its far corner is the control's back colour.
        EXPECT_LE(std::abs(background.pixelColor(size.width() - 1, size.height() - 1).red() -
                           ribbon.BackColor().red()),
                  3);
    }
}

namespace {

// The children of an accessible item: role and name of each.
QList<std::pair<QAccessible::Role, QString>> children(QAccessibleInterface* item) {
    // Keeps the order of the children, so comparing two lists checks the order as well.
    QList<std::pair<QAccessible::Role, QString>> list;
    for (int i = 0; i < item->childCount(); ++i)
        list.append({item->child(i)->role(), item->child(i)->text(QAccessible::Name)});
    return list;
}

// Returns the first match, which matters when a tab and a category share a name: tabs come before
// categories, so "Chiudi" finds the tab.
QAccessibleInterface* childNamed(QAccessibleInterface* item, const QString& name) {
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(QAccessible::Name) == name)
            return item->child(i);
    return nullptr;
}

// A failed ASSERT leaves only this helper, and the calling test goes on. It works here because the
// function returns void.
void press(QAccessibleInterface* item) {
    ASSERT_NE(item, nullptr);
    QAccessibleActionInterface* action = item->actionInterface();
    ASSERT_NE(action, nullptr) << item->text(QAccessible::Name).toStdString();
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
}

} // namespace

TEST(LumRibbon, ItemsThroughTheAccessibilityInterface) {
    MainRibbon m;
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* ribbon = QAccessible::queryAccessibleInterface(&m.ribbon);
    ASSERT_NE(ribbon, nullptr);
    using R = QAccessible::Role;
    // The four tabs come first, then the categories of the selected tab in the order they were
    // added: IDs "1", "6", "2", "4" and "7". Categories of other tabs must not appear.
    const QList<std::pair<QAccessible::Role, QString>> first = {
        {R::PageTab, "Gestione Sala"}, {R::PageTab, "Parametri"},      {R::PageTab, "Update"},
        {R::PageTab, "Chiudi"},        {R::Grouping, "Stile"},         {R::Grouping, "Menu"},
        {R::Grouping, "Ludora"},       {R::Grouping, "Aggiornamento"}, {R::Grouping, "Assistenza"},
    };
    EXPECT_EQ(children(ribbon), first);
    QAccessibleInterface* ludora = childNamed(ribbon, "Ludora");
    ASSERT_NE(ludora, nullptr);
    EXPECT_EQ(children(ludora), (QList<std::pair<QAccessible::Role, QString>>{
                                    {R::Button, "Verifica Conteggi"}, {R::Button, "Scarico dati in sede"}}));
    QAccessibleInterface* conteggi = ludora->child(0);
    // Parent, child and index must agree in both directions, as a screen reader walks the tree
    // either way.
    EXPECT_EQ(conteggi->parent(), ludora);
    EXPECT_EQ(ludora->parent(), ribbon);
    EXPECT_EQ(ludora->indexOfChild(conteggi), 0);
    EXPECT_TRUE(ribbon->child(0)->state().selected);
    EXPECT_FALSE(ribbon->child(1)->state().selected);
    // The item lies where the button is drawn.
    EXPECT_EQ(conteggi->rect().center(),
              m.ribbon.mapToGlobal(m.centre(K::ButMouse, m.button("Verifica Conteggi"))));
    // Categories without a dialog button have nothing to press.
    EXPECT_TRUE(ludora->actionInterface()->actionNames().isEmpty());

    // Pressing acts as a click: a button raises ButtonClick, a tab selects it and lays out its categories.
    QSignalSpy buttons(&m.ribbon, &LumRibbon::ButtonClick);
    QSignalSpy tabs(&m.ribbon, &LumRibbon::TabClick);
    press(conteggi);
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0][0].toString(), "Conteggi");
    EXPECT_EQ(buttons[0][1].toString(), "Verifica Conteggi");
    // This replaces the categories, so the items fetched before it are not used again and the new
    // ones are taken from the ribbon.
    press(childNamed(ribbon, "Chiudi"));
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_EQ(tabs[0][0].toString(), "4");
    EXPECT_EQ(m.ribbon.SelectedTab(), "4");
    EXPECT_TRUE(ribbon->child(3)->state().selected);
    // Taken by index, the first after the four tabs: a search by name would return the tab, which
    // is also called "Chiudi".
    QAccessibleInterface* chiudi = ribbon->child(4);
    ASSERT_NE(chiudi, nullptr);
    EXPECT_EQ(chiudi->text(QAccessible::Name), "Chiudi");
    EXPECT_EQ(children(chiudi), (QList<std::pair<QAccessible::Role, QString>>{
                                    {R::Button, "Salva e chiudi"}, {R::Button, "Chiudi senza salvare"}}));
    // The tooltip is what the item offers as its description.
    EXPECT_EQ(chiudi->child(0)->text(QAccessible::Description), "Chiusura con salvataggio");
    press(chiudi->child(1));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1][0].toString(), "8");
    // Four tabs and the one category of tab "4". Buttons do not count here, as they are children
    // of their category.
    EXPECT_EQ(ribbon->childCount(), 5);
}

TEST(LumRibbon, AccessibleNamesOnOneLineAndTheDialogButtonPressed) {
    // Declared before the ribbon, which is given its address, so that it is destroyed last.
    RibbonImageList images;
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::red);
    images.Add(icon);
    LumRibbon ribbon;
    ribbon.setTheme(0);
    ribbon.setImageList(&images);
    ribbon.AddTab("1", "Gestione\r\nSala");
    // The true gives the category its dialog button, without which it would offer no press action.
    ribbon.AddCat("c", "1", "Con\r\nfinestra", true);
    ribbon.AddButton("b", "c", "Due\r\nrighe", 1);
    // A lone CR is tested next to the CR LF pair, and the pair must become one blank, not two.
    ribbon.AddButton("r", "c", "Solo\rritorno", 1, false, "Suggerimento\r\ncon\rritorni");
    ribbon.Refresh();
    ribbon.resize(800, 120);
    ribbon.show();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&ribbon);
    // One tab and one category. The count is fatal because the children are used by index below.
    ASSERT_EQ(root->childCount(), 2);
    QAccessibleInterface* cat = root->child(1);
    ASSERT_EQ(cat->childCount(), 2);
    // Line breaks of every kind become blanks; no name carries a CR.
    EXPECT_EQ(root->child(0)->text(QAccessible::Name), "Gestione Sala");
    EXPECT_EQ(cat->text(QAccessible::Name), "Con finestra");
    EXPECT_EQ(cat->child(0)->text(QAccessible::Name), "Due righe");
    EXPECT_EQ(cat->child(1)->text(QAccessible::Name), "Solo ritorno");
    EXPECT_EQ(cat->child(1)->text(QAccessible::Description), "Suggerimento con ritorni");
    // A category with a dialog button is pressed through it.
    QSignalSpy cats(&ribbon, &LumRibbon::CatClick);
    press(cat);
    ASSERT_EQ(cats.size(), 1);
    EXPECT_EQ(cats[0][0].toString(), "c");
    // The signal carries the caption on one line too, since a category's line breaks are already
    // replaced when it is added.
    EXPECT_EQ(cats[0][1].toString(), "Con finestra");
}
