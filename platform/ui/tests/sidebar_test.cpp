/*
 * Checks the side bar and its colour conversions by driving a real widget and reading back what it
 * returns, emits and paints. Except for the colour test, each test starts from the same bar, with
 * one group holding a link and one holding plain text. Tests that need clicks or visibility show
 * the bar first, while the painting checks render it to an image and sample single pixels. Look
 * settings go in through setProperty by name, so the property names are tested along with the
 * values.
 */
#include "platform/sys/error.h"
#include "platform/ui/color.h"
#include "platform/ui/sidebar.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tiv::ui;

namespace {

// Red sits in the lowest byte, then green, then blue: 9 + 8192 + 4194304 = 4202505. The three
// channels differ, so a swap of any two would show in a comparison.
constexpr qint64 Navy = 9 + 32 * 256 + 64 * 65536;

class SideBarTest : public ::testing::Test {
protected:
    // The icon keys "link" and "app" are given before any picture is registered under them. The
    // bar has to accept a key whose picture comes later, or never.
    void SetUp() override {
        bar.resize(260, 600);
        bar.addGroup(QStringLiteral("LINK"), QStringLiteral("Accesso rapido"), QStringLiteral("link"));
        bar.addItem(QStringLiteral("LINK"), QStringLiteral("Link:7"), QStringLiteral("Apparecchi"),
                    SideBarItem::Link, QStringLiteral("app"), QStringLiteral("Apre gli apparecchi"));
        bar.addGroup(QStringLiteral("MULTI2"), QStringLiteral("Tivorex"));
        bar.addItem(QStringLiteral("MULTI2"), QStringLiteral("NEWFOLDER"),
                    QStringLiteral("F2 Nuovo\rF3 Salva"), SideBarItem::Text);
    }

    // A fatal assertion leaves only the function it stands in, so a failure here returns to the
    // test, which carries on. Waiting for exposure matters because isVisible() is false for the
    // children of a window that was not shown.
    void show() {
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }

    // grab() renders the widget anew at each call, so a property set just before is already in the
    // sampled pixel.
    QColor pixel(int x, int y) { return bar.grab().toImage().pixelColor(x, y); }

    SideBar bar;
};

// Compares each channel by itself and ignores alpha. With the default tolerance, an expected green
// of 30 accepts 27 to 33, which leaves room for rounding in blends.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

TEST(ColorTest, IntegerColoursAreRedLowThenGreenThenBlue) {
    EXPECT_EQ(colorFromBgr(255), QColor(255, 0, 0));
    EXPECT_EQ(colorFromBgr(Navy), QColor(9, 32, 64));
    EXPECT_EQ(colorFromBgr(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(bgrFromColor(QColor(9, 32, 64)), Navy);
    QPalette palette;
    // An unusual button colour proves that the result comes from the palette passed in and not
    // from the application's own.
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    // The scheme colour arrives as a positive or a negative 32-bit number, as callers happen to hold it.
    EXPECT_EQ(colorFromBgr(ButtonFaceColor, palette), QColor(1, 2, 3));
    // As an unsigned number 0x8000000F is 2147483663; as a qint32 it is -2147483633. Both must
    // resolve to the palette entry instead of being split into red, green and blue.
    EXPECT_EQ(colorFromBgr(qint32(0x8000000F), palette), QColor(1, 2, 3));
}

TEST_F(SideBarTest, KeysInAnyCaseAreOneGroupAndOneItem) {
    SideBarGroup* link = bar.group(QStringLiteral("LINK"));
    ASSERT_NE(link, nullptr);
    // Adding a key that exists gives back the same object, so pointers held by callers stay good
    // and the number of groups stays at 2.
    EXPECT_EQ(bar.addGroup(QStringLiteral("link"), QStringLiteral("Accesso rapido")), link);
    EXPECT_EQ(bar.group(QStringLiteral("Link")), link);
    EXPECT_EQ(bar.groups().size(), 2);

    // Adding the item again under another spelling updates its caption in place; no second item
    // joins the group.
    SideBarItem* item =
        bar.addItem(QStringLiteral("Link"), QStringLiteral("LINK:7"), QStringLiteral("Macchine"));
    EXPECT_EQ(item, bar.item(QStringLiteral("link:7")));
    EXPECT_EQ(link->items().size(), 1);
    EXPECT_EQ(item->caption(), "Macchine");
    // The widgets keep the keys as first given, for tests and tools to find them.
    EXPECT_EQ(bar.findChild<SideBarGroup*>(QStringLiteral("LINK")), link);
    // findChild compares object names with regard to case, so this passes only if the later
    // "LINK:7" did not rename the widget.
    EXPECT_EQ(bar.findChild<SideBarItem*>(QStringLiteral("Link:7")), item);

    // EXPECT_THROW sees only the type of the exception. The inner handler therefore checks the
    // error number first and rethrows, or the outer check would find nothing thrown. SetUp creates
    // no MULTI1 group, so the item has nowhere to go.
    EXPECT_THROW(
        try {
            bar.addItem(QStringLiteral("MULTI1"), QStringLiteral("SALVA"), QStringLiteral("Salva"));
        } catch (const tiv::Error& e) {
            EXPECT_EQ(e.number(), tiv::err::InvalidCall);
            throw;
        },
        tiv::Error);
}

TEST_F(SideBarTest, OnlyEnabledLinksReportTheirKeyWhenClicked) {
    struct Case {
        const char* key;
        bool itemEnabled;
        bool groupEnabled;
        bool reports;
    };
    // One condition is varied at a time: a text item that is enabled, a link disabled by itself,
    // and an enabled link in a disabled group must all stay silent.
    const Case cases[] = {
        {"Link:7", true, true, true},
        {"NEWFOLDER", true, true, false},
        {"Link:7", false, true, false},
        {"Link:7", true, false, false},
    };
    show();
    for (const Case& c : cases) {
        SideBarItem* item = bar.item(c.key);
        ASSERT_NE(item, nullptr);
        item->setEnabled(c.itemEnabled);
        item->group()->setEnabled(c.groupEnabled);
        // A new spy for each case starts the count at zero, so clicks from earlier cases cannot
        // leak in.
        QSignalSpy spy(&bar, &SideBar::itemClicked);
        QTest::mouseClick(item, Qt::LeftButton);
        // This has to be fatal: the next check indexes the first recorded signal, which does not
        // exist when the count is 0.
        ASSERT_EQ(spy.size(), c.reports ? 1 : 0) << c.key << c.itemEnabled << c.groupEnabled;
        if (c.reports) {
            EXPECT_EQ(spy[0][0].toString(), c.key);
        }
        item->setEnabled(true);
        item->group()->setEnabled(true);
    }
}

TEST_F(SideBarTest, TouchingTheHeaderFoldsTheGroupWithoutReportingAnItem) {
    show();
    SideBarGroup* link = bar.group(QStringLiteral("LINK"));
    QSignalSpy spy(&bar, &SideBar::itemClicked);
    QTest::mouseClick(link->header(), Qt::LeftButton);
    EXPECT_FALSE(link->isExpanded());
    // isVisible() takes hidden ancestors into account, so the check holds whether folding hides
    // the item itself or a container around it.
    EXPECT_FALSE(bar.item(QStringLiteral("Link:7"))->isVisible());
    QTest::mouseClick(link->header(), Qt::LeftButton);
    EXPECT_TRUE(link->isExpanded());
    EXPECT_TRUE(bar.item(QStringLiteral("Link:7"))->isVisible());
    EXPECT_EQ(spy.size(), 0);
}

TEST_F(SideBarTest, ClickHandlerMayRebuildTheBar) {
    show();
    // The handler runs while the clicked item is still delivering its mouse event. Clearing the
    // bar must not destroy that item under its own running code, or control would return into a
    // dead object.
    QObject::connect(&bar, &SideBar::itemClicked, &bar, [this] {
        bar.clear();
        bar.addGroup(QStringLiteral("LINK"), QStringLiteral("Accesso rapido"));
    });
    // QPointer turns null when its object is destroyed, so it can be asked after the item is gone;
    // a raw pointer could not.
    QPointer<SideBarItem> clicked = bar.item(QStringLiteral("Link:7"));
    QTest::mouseClick(clicked, Qt::LeftButton);
    // No event loop runs here to carry out postponed deletions, so they are delivered by hand
    // before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(clicked.isNull());
    ASSERT_EQ(bar.groups().size(), 1);
    EXPECT_TRUE(bar.group(QStringLiteral("LINK"))->items().isEmpty());
    EXPECT_EQ(bar.findChild<SideBarItem*>(QStringLiteral("Link:7")), nullptr);
}

TEST_F(SideBarTest, RemovedItemsAndGroupsAreGone) {
    EXPECT_TRUE(bar.removeItem(QStringLiteral("link"), QStringLiteral("LINK:7")));
    EXPECT_FALSE(bar.removeItem(QStringLiteral("link"), QStringLiteral("LINK:7")));
    EXPECT_EQ(bar.item(QStringLiteral("Link:7")), nullptr);
    EXPECT_TRUE(bar.removeGroup(QStringLiteral("multi2")));
    EXPECT_EQ(bar.group(QStringLiteral("MULTI2")), nullptr);
    // Deferred deletions are not delivered in this test, so a removed group must leave the bar's
    // child tree at once and not merely be scheduled for deletion.
    EXPECT_EQ(bar.findChild<SideBarGroup*>(QStringLiteral("MULTI2")), nullptr);
    EXPECT_EQ(bar.groups().size(), 1);
}

TEST_F(SideBarTest, LookPropertiesSetByNameAreTakenAsGiven) {
    struct Case {
        const char* name;
        QVariant value;
        QVariant reads;
    };
    // The rows run in order on one bar and build on each other: Style 3 reads back as 2 because
    // the row before stored 2.
    const Case cases[] = {
        // The application object passes stored settings unconverted, text or number.
        {"Margin", QStringLiteral("12"), 12},
        {"PostSpacing", 0, 0},
        {"ExpandoIconSize", QStringLiteral("1"), 1},
        {"TaskItemIconSize", 2, 2},
        {"Style", 2, 2},
        {"Style", 3, 2}, // out of range: left as it was
        {"BackColor1", Navy, Navy},
        {"BackColor2", 255, 255},
        {"BackColor2", qint64(ButtonFaceColor), qint64(qint32(0x8000000F))},
        {"BackgroundPicture", QString(), QString()},
        {"BackgroundPictureStretch", false, false},
        {"BackgroundPictureAlpha", 30, 30},
        {"AllowDrawing", false, false},
    };
    for (const Case& c : cases) {
        // setProperty returns true only for a declared property whose value could be converted; a
        // misspelt name would create a dynamic property and return false. An out-of-range Style
        // still counts as taken, since the conversion to a number succeeds.
        EXPECT_TRUE(bar.setProperty(c.name, c.value)) << c.name;
        EXPECT_EQ(bar.property(c.name).toLongLong(), c.reads.toLongLong()) << c.name;
        // The text is compared as well because toLongLong() gives 0 for anything that is not a
        // number, which would hide a wrong value.
        EXPECT_EQ(bar.property(c.name).toString(), c.reads.toString()) << c.name;
    }
    // The last row switched AllowDrawing off, and this shows that it acts on the widget's own
    // updates. The word that follows is no number, so it is refused and the margin keeps the 12 of
    // the first row.
    EXPECT_FALSE(bar.updatesEnabled());
    EXPECT_FALSE(bar.setProperty("Margin", QStringLiteral("dodici")));
    EXPECT_EQ(bar.margin(), 12);
}

TEST_F(SideBarTest, BackgroundColoursShowInThePaintedBar) {
    show();
    // Flat: the first colour fills the bar; the bottom left corner lies below the groups.
    bar.setProperty("Style", 1);
    bar.setProperty("BackColor1", Navy);
    bar.setProperty("BackColor2", 255);
    EXPECT_EQ(bar.backgroundColor1(), QColor(9, 32, 64));
    EXPECT_EQ(pixel(2, bar.height() - 2), QColor(9, 32, 64));

    // Classic: a blend from the first colour at the top to the second at the bottom.
    bar.setProperty("Style", 0);
    const QImage image = bar.grab().toImage();
    EXPECT_TRUE(near(image.pixelColor(1, 0), QColor(9, 32, 64)))
        << image.pixelColor(1, 0).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(1, image.height() - 1), QColor(255, 0, 0), 6))
        << image.pixelColor(1, image.height() - 1).name().toStdString();

    // By default both colours are the face of buttons.
    SideBar plain;
    plain.resize(200, 300);
    EXPECT_EQ(plain.backColor1(), qint32(ButtonFaceColor));
    // The second bar is never shown: grab() renders hidden widgets too.
    EXPECT_EQ(plain.grab().toImage().pixelColor(2, 298), plain.palette().color(QPalette::Button));
}

TEST_F(SideBarTest, BackgroundPictureIsDrawnWithItsAlpha) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sfondo.png"));
    // The picture is only 4 by 4 pixels, yet the sampled corner must be green without stretching
    // too. Drawing it once at its own size in the top left would fail.
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(path));

    struct Case {
        int alpha;
        bool stretch;
        QColor seen;
    };
    // Over a black background the green seen equals the alpha: 255 * 30 / 255 = 30, and at alpha 0
    // nothing of the picture is left.
    const Case cases[] = {
        {255, true, QColor(0, 255, 0)},
        {255, false, QColor(0, 255, 0)},
        {30, true, QColor(0, 30, 0)},
        {0, true, QColor(0, 0, 0)},
    };
    show();
    bar.setProperty("Style", 1);
    bar.setProperty("BackColor1", 0);
    bar.setProperty("BackgroundPicture", path);
    ASSERT_TRUE(bar.hasBackgroundPicture());
    for (const Case& c : cases) {
        bar.setProperty("BackgroundPictureStretch", c.stretch);
        bar.setProperty("BackgroundPictureAlpha", c.alpha);
        const QColor seen = pixel(2, bar.height() - 2);
        EXPECT_TRUE(near(seen, c.seen)) << c.alpha << " " << seen.name().toStdString();
    }
    bar.setProperty("BackgroundPicture", QString());
    EXPECT_EQ(pixel(2, bar.height() - 2), QColor(0, 0, 0));
}

TEST_F(SideBarTest, MarginAndIconSizesShapeTheGroups) {
    QPixmap red(64, 64);
    red.fill(Qt::red);
    bar.setIcon(QStringLiteral("LINK"), red); // icon keys ignore case too
    bar.setProperty("Margin", 20);
    bar.setProperty("ExpandoIconSize", 2);
    bar.setProperty("TaskItemIconSize", 1);
    show();

    SideBarGroup* link = bar.group(QStringLiteral("LINK"));
    EXPECT_EQ(link->geometry().topLeft(), QPoint(20, 20));
    // Header and item each hold a label named "icon", so the search starts at the one meant and
    // not at the bar.
    auto* headerIcon = link->header()->findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_NE(headerIcon, nullptr);
    EXPECT_TRUE(headerIcon->isVisible());
    // The 64 pixel picture is scaled by the size setting: 2 gives 32 pixels in the header, and 1
    // gives 24 in the item below.
    EXPECT_EQ(headerIcon->pixmap().size(), QSize(32, 32));

    // The item's icon is not in the map yet: it shows none until the owner adds it.
    SideBarItem* item = bar.item(QStringLiteral("Link:7"));
    auto* itemIcon = item->findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_NE(itemIcon, nullptr);
    EXPECT_FALSE(itemIcon->isVisible());
    // Registering a picture late must refresh items already built with that key, without adding
    // them again.
    bar.setIcon(QStringLiteral("app"), red);
    EXPECT_TRUE(itemIcon->isVisible());
    EXPECT_EQ(itemIcon->pixmap().size(), QSize(24, 24));
    // The row keeps at least 44 pixels of height although its icon needs only 24.
    EXPECT_GE(item->height(), 44);
    EXPECT_EQ(item->toolTip(), "Apre gli apparecchi");
}

} // namespace
