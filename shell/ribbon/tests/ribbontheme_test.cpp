// Theme colour tables, the picture sets and the temporary files they pass through.
#include "platform/sys/error.h"
#include "shell/ribbon/ribbonmodel.h"
#include "shell/ribbon/ribbontheme.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <vector>

using namespace tiv::shell;
using K = RibbonElementKind;

namespace {

// Lists, sorted by name, the plain files in the temporary folder whose names begin with LRP.
// QDir::tempPath() is asked at each call, so the result follows TMPDIR. Tests take one list before
// the work and one after it; comparing the two lets files that were already there stay, but
// assumes that no other process adds or removes such files meanwhile.
QStringList lrpFiles() {
    return QDir(QDir::tempPath()).entryList({QStringLiteral("LRP*")}, QDir::Files, QDir::Name);
}

// What one theme number must give: its resource type and six colours. A default QColor() is itself
// an expected value here, an invalid colour, and not a field to be skipped.
struct ThemeRow {
    int theme;
    const char* type;
    QColor cat, tabFore, tabSel, button, back, fore;
};

// Built at the first call and kept for the rest of the process, so the reference stays valid after
// the return.
const std::vector<ThemeRow>& themeRows() {
    static const std::vector<ThemeRow> rows = {
        {0, "BLACK", {255, 255, 255}, {255, 255, 255}, {0, 0, 0}, QColor(), {70, 70, 70}, {255, 255, 255}},
        {1,
         "BLUE",
         {62, 106, 184},
         {21, 66, 139},
         {21, 66, 139},
         {21, 66, 139},
         {142, 176, 218},
         {21, 66, 139}},
        {2,
         "SILVER",
         {92, 98, 106},
         {92, 98, 106},
         {92, 98, 106},
         {92, 98, 106},
         {208, 212, 221},
         {92, 98, 106}},
        {3, "GREEN", {0, 64, 0}, {0, 128, 0}, {0, 128, 0}, {21, 66, 139}, {142, 218, 142}, {21, 66, 139}},
    };
    return rows;
}

} // namespace

TEST(RibbonTheme, ColourTables) {
    for (const ThemeRow& r : themeRows()) {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(themeResourceType(r.theme), r.type);
        RibbonModel model;
        model.setTheme(r.theme);
        const RibbonColours& c = model.theme().colours;
        EXPECT_EQ(c.catCaption, r.cat);
        EXPECT_EQ(model.TabForeColor(), r.tabFore);
        EXPECT_EQ(model.TabSelForeColor(), r.tabSel);
        EXPECT_EQ(c.buttonCaption, r.button); // invalid: the system's window text colour
        EXPECT_EQ(model.BackColor(), r.back);
        EXPECT_EQ(model.ForeColor(), r.fore);
    }
}

TEST(RibbonTheme, ValueOutOfRangeStoresZeroAndLoadsBlack) {
    // 4 is the first number past the table's last row, 3, and -1 lies below its first, so both
    // edges are tried as well as a distant value.
    for (int value : {7, -1, 4}) {
        RibbonModel model;
        // Starting from green makes the fallback visible: a setter that ignored the bad value
        // would leave theme 3 and the back colour (142, 218, 142).
        model.setTheme(3);
        model.setTheme(value);
        EXPECT_EQ(model.Theme(), 0);
        EXPECT_EQ(model.BackColor(), QColor(70, 70, 70));
        // The pictures are the black set's.
        EXPECT_EQ(model.theme().picture(K::Barra2), CaricaImmagineRisorsa(101, "BLACK"));
    }
    // Loading by a number outside the table takes the black pictures and keeps the colours.
    RibbonTheme theme;
    // Blue first, then a number without a row: the back colour must still be blue's (142, 176,
    // 218) while the picture has become the black one. setTheme differs, since for a bad value it
    // also brings the black colours.
    CaricaTema(1, theme);
    CaricaTema(9, theme);
    EXPECT_EQ(theme.colours.back, QColor(142, 176, 218));
    EXPECT_EQ(theme.picture(K::Barra2), CaricaImmagineRisorsa(101, "BLACK"));
}

TEST(RibbonTheme, PicturesHaveTheirSizesInEverySet) {
    // Picture number with its width and height. The 27 entries are tried in four sets, which makes
    // 108 loads.
    const std::vector<std::pair<int, QSize>> sizes = {
        {101, {11, 142}}, {102, {7, 142}},   {103, {7, 142}}, {118, {15, 14}}, {119, {15, 14}},
        {120, {15, 14}},  {121, {4, 89}},    {122, {5, 89}},  {123, {5, 89}},  {124, {4, 89}},
        {125, {4, 89}},   {126, {5, 89}},    {127, {10, 24}}, {128, {18, 24}}, {129, {10, 24}},
        {130, {10, 24}},  {131, {37, 24}},   {132, {10, 24}}, {133, {5, 4}},   {134, {5, 4}},
        {135, {3, 66}},   {136, {49, 66}},   {137, {3, 66}},  {138, {3, 66}},  {139, {49, 66}},
        {140, {3, 66}},   {141, {499, 157}},
    };
    for (const char* type : {"BLACK", "BLUE", "SILVER", "GREEN"}) {
        for (const auto& [id, size] : sizes) {
            SCOPED_TRACE(std::string(type) + " " + std::to_string(id));
            const QImage picture = CaricaImmagineRisorsa(id, type);
            // Picture 141 is a single pixel in the silver set and 499 x 157 in the other three.
            const QSize expected = (id == 141 && QLatin1String(type) == "SILVER") ? QSize(1, 1) : size;
            EXPECT_EQ(picture.size(), expected);
        }
    }
    // Only the more-arrows of the lossless sets and the corners of the button end pieces are transparent.
    EXPECT_EQ(CaricaImmagineRisorsa(133, "BLUE").pixelColor(4, 3).alpha(), 0);
    // Picture 133 is 5 x 4, so (4, 3) is its bottom right pixel: clear in blue, opaque in green.
    EXPECT_EQ(CaricaImmagineRisorsa(133, "GREEN").pixelColor(4, 3).alpha(), 255);
    EXPECT_EQ(CaricaImmagineRisorsa(138, "GREEN").pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(CaricaImmagineRisorsa(139, "GREEN").pixelColor(0, 0).alpha(), 255);
    EXPECT_FALSE(CaricaImmagineRisorsa(101, "BLACK").hasAlphaChannel());
    // The button frames are the same in every set.
    EXPECT_EQ(CaricaImmagineRisorsa(139, "BLACK"), CaricaImmagineRisorsa(139, "GREEN"));
    // The more-arrows are one pair in the black and silver sets.
    EXPECT_EQ(CaricaImmagineRisorsa(133, "BLACK"), CaricaImmagineRisorsa(133, "SILVER"));
    EXPECT_EQ(CaricaImmagineRisorsa(134, "BLACK"), CaricaImmagineRisorsa(134, "SILVER"));
    // Without this check the two equalities above would also hold if both numbers gave one and the
    // same arrow.
    EXPECT_NE(CaricaImmagineRisorsa(133, "BLACK"), CaricaImmagineRisorsa(134, "BLACK"));
}

TEST(RibbonTheme, RightEndPieceDrawsNoLine) {
    // The right end piece lies over the first tab and the panel: each of its rows is one colour, the
    // bar's colour of that row, so no vertical line shows where it ends (within what JPEG changes).
    const auto near = [](const QColor& a, const QColor& b) {
        // Each channel may differ by up to 8: 70 against 78 passes, 70 against 79 does not.
        return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 &&
               qAbs(a.blue() - b.blue()) <= 8;
    };
    for (const char* type : {"BLACK", "BLUE", "SILVER", "GREEN"}) {
        SCOPED_TRACE(type);
        const QImage piece = CaricaImmagineRisorsa(103, type);
        const QImage bar = CaricaImmagineRisorsa(101, type);
        // Both pictures are 142 rows high, so y is valid in either. Column 5 is the middle of the
        // bar's 11 columns and stands for the whole row. The assertion leaves the test at the
        // first pixel that differs.
        for (int y = 0; y < piece.height(); ++y)
            for (int x = 0; x < piece.width(); ++x)
                ASSERT_TRUE(near(piece.pixelColor(x, y), bar.pixelColor(5, y))) << x << "," << y;
    }
}

TEST(RibbonTheme, PictureThatDoesNotLoadRaisesAnError) {
    const QStringList before = lrpFiles();
    struct Caso {
        const char* name;
        std::function<QImage()> load;
        int number;
    };
    // The first two cases fail while looking up the resource and expect 326. The last two hand
    // over the bytes directly, skip the lookup and expect 481.
    const std::vector<Caso> casi = {
        {"id the set lacks", [] { return CaricaImmagineRisorsa(150, "BLACK"); }, 326},
        {"type no set has", [] { return CaricaImmagineRisorsa(101, "PURPLE"); }, 326},
        {"bytes that are no picture", [] { return CaricaImmagineDaDati("GIF89a, ma non davvero"); }, 481},
        {"no bytes at all", [] { return CaricaImmagineDaDati({}); }, 481},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.name);
        try {
            c.load();
            // Reached only when the load returns normally. It records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const tiv::Error& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_FALSE(e.description().isEmpty());
            EXPECT_TRUE(e.source().endsWith(".cLoadResPicture")) << e.source().toStdString();
        }
    }
    // The failed loads must clean up too, not just the successful ones.
    EXPECT_EQ(lrpFiles(), before);
}

TEST(RibbonTheme, UnusableTemporaryFolderReachesTheCaller) {
    const QByteArray saved = qgetenv("TMPDIR");
    // Created before TMPDIR changes, because QTemporaryDir takes its own place from the same
    // setting. The subfolder "manca" is never made, so the path put in TMPDIR does not exist.
    QTemporaryDir dir;
    qputenv("TMPDIR", (dir.path() + "/manca").toUtf8());
    RibbonModel model;
    int number = 0;
    QString source;
    try {
        model.setTheme(1);
    } catch (const tiv::Error& e) {
        number = e.number();
        source = e.source();
    }
    // Put back before the checks, since the variable belongs to the process and later tests read
    // it. If nothing was thrown, number is still 0 and the first check fails.
    qputenv("TMPDIR", saved);
    // The system's error code is joined to 10000 bit by bit: with ENOENT equal to 2, the result is
    // 10002.
    EXPECT_EQ(number, ENOENT | 10000);
    EXPECT_TRUE(source.endsWith(".cLoadResPicture")) << source.toStdString();
    // The colours are set before the first picture fails.
    EXPECT_EQ(model.BackColor(), QColor(142, 176, 218));
}

TEST(RibbonTheme, LoadingLeavesNoTemporaryFile) {
    const QStringList before = lrpFiles();
    RibbonModel model;
    model.setTheme(1);
    model.setTheme(1); // loads all the pictures again
    // Shows that pictures were really loaded; otherwise the unchanged file list would prove
    // nothing.
    EXPECT_FALSE(model.theme().picture(K::Tab_center).isNull());
    EXPECT_EQ(lrpFiles(), before);
}

TEST(RibbonTheme, TemporaryFileNames) {
    EXPECT_TRUE(PercorsoTemp().endsWith('/'));
    QTemporaryDir dir;
    // The call also creates the file, empty, which reserves the name. That is why the second call
    // below, made while the first file still exists, must return another name.
    const QString name = NomeFileTemp("LRP", dir.path());
    const QFileInfo info(name);
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
    EXPECT_TRUE(info.fileName().startsWith("LRP"));
    EXPECT_EQ(info.absolutePath(), QDir(dir.path()).absolutePath());
    EXPECT_NE(NomeFileTemp("LRP", dir.path()), name);
    EliminaFileTemp(name);
    EXPECT_FALSE(QFileInfo::exists(name));
    EliminaFileTemp(name); // a second time: ignored

    // Without a folder the file goes to the temporary folder itself, outside dir, so the test has
    // to delete it by hand. PercorsoTemp() ends in a slash, hence the plain joining of the prefix.
    const QString inTemp = NomeFileTemp("LRP");
    EXPECT_TRUE(inTemp.startsWith(PercorsoTemp() + "LRP"));
    EliminaFileTemp(inTemp);

    try {
        NomeFileTemp("LRP", dir.path() + "/manca");
        FAIL() << "no error";
    } catch (const tiv::Error& e) {
        EXPECT_EQ(e.number(), ENOENT | 10000);
        EXPECT_EQ(e.description(), MessaggioSistema(ENOENT));
        EXPECT_TRUE(e.source().endsWith(".cAniCursor"));
    }
    EXPECT_FALSE(MessaggioSistema(ENOENT).isEmpty());
    EXPECT_TRUE(MessaggioSistema(0).isEmpty());
}
