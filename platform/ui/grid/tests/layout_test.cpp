/*
 * Checks that a grid's layout survives the trip through a layout file, and how loading and saving
 * react to files that are missing, foreign, damaged or oddly filled. Each test starts with a grid
 * bound to the 40 rows in a temporary folder of its own. Layouts are written with save() and read
 * with load(), often into a second window from fresh(), so that what appears there can only come
 * from the file. Prepared contents are put in place by writeBytes(), and errorOf() turns a raised
 * error into a number to compare.
 */
#include "platform/ui/grid/tests/grid_fixture.h"

#include "platform/sys/error.h"
#include "platform/ui/grid/gridfiles.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tiv::ui::test {
namespace {

// The marker tells a missing file from an empty one, so comparing contents before and after a call
// also shows a file that the call created.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Missing folders are made first, since opening a file for writing does not create them. The file
// is closed on return, so the next reader sees all the bytes.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The error number of a call, 0 when it raises none.
int errorOf(const std::function<void()>& call, QString* description = nullptr) {
    // Only Error becomes a number; any other exception passes through and fails the test. Without
    // an error the description stays as the caller left it.
    try {
        call();
    } catch (const Error& e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

class LayoutFileTest : public SqliteGridTest {
protected:
    void SetUp() override {
        // The base class must run first: it opens the connection and fills the table that
        // openRows() reads.
        SqliteGridTest::SetUp();
        w.bind(openRows());
    }
    DataGrid& grid() { return *w.grid; }
    QString file(const QString& relative) { return dir.filePath(relative); }
    void save(DataGrid& g, const QString& path, const QString& name) {
        g.setLayoutFileName(path);
        g.addLayout(name);
    }
    // LoadLayout() takes no arguments, so the file and the layout name must both be set on the
    // grid before it runs.
    void load(DataGrid& g, const QString& path, const QString& name) {
        g.setLayoutFileName(path);
        g.setLayoutName(name);
        g.LoadLayout();
    }
    // A second window with its own grid over `sql`.
    std::unique_ptr<GridWindow>
    fresh(const QString& sql = QStringLiteral("select * from righe order by id")) {
        // The second window opens its own recordset on the test's connection, so it shares the
        // stored rows but no grid settings with the first.
        auto other = std::make_unique<GridWindow>();
        other->bind(other->open(*connection, sql));
        return other;
    }
    // Lists the columns by their shown position, not by index: for each position v it looks for
    // the column whose order is v. A hidden column still has a position and is marked, as in
    // "quantita/quantita hidden".
    QStringList fields(const DataGrid& g) {
        QStringList out;
        for (int v = 0; v < g.columnCount(); ++v)
            for (int i = 0; i < g.columnCount(); ++i)
                if (g.column(i)->order() == v)
                    out << g.column(i)->dataField() + "/" + g.column(i)->caption() +
                               (g.column(i)->visible() ? "" : " hidden");
        return out;
    }
};

TEST_F(LayoutFileTest, EveryStoredSettingComesBackInAFreshGrid) {
    DataGrid& g = grid();
    // Moving the date to the front changes its order but not the column indexes, so the Col names
    // below still reach the right columns.
    g.column(Data)->setOrder(0);
    g.column(Nome)->setCaption("Nominativo");
    g.column(Nome)->setWidth(2400);
    g.column(Quantita)->setVisible(false);
    g.column(Attivo)->setPresentation(GridColumn::PresentationCheckBox);
    g.column(Importo)->setFilterButton(true);
    g.column(Importo)->setNumberFormat("0.00");
    g.setFontName("DejaVu Serif");
    g.setFontSize(13);
    g.setFontBold(true);
    g.setFontItalic(true);
    g.setMultiSelect(DataGrid::MultiSelectExtended);
    g.setDataView(DataGrid::DataViewGroup);
    // The names differ in nothing but their source from those expected after the load, so both the
    // fields and their sequence are checked.
    g.setGroupColumns({"nome", "importo"});
    g.setAllowColMove(true);
    g.setAllowRowSizing(true);
    g.setAllowSizing(true);
    g.setAlternatingRowStyle(true);
    g.setEvenRowBackColor(12632256);
    g.setOddRowBackColor(65535);
    g.setRowHeight(420);
    const QString path = file("pers/OP1Cassa.grx"); // the folder does not exist yet
    save(g, path, "OP1Cassa");

    auto other = fresh();
    DataGrid& h = *other->grid;
    // What the owner sets is not the layout's.
    h.setFilterBar(true);
    h.setAllowUpdate(true);
    h.setAllowAddNew(true);
    h.setEmptyRows(true);
    load(h, path, "OP1Cassa");

    EXPECT_EQ(fields(h), (QStringList{"data/data", "id/id", "nome/Nominativo", "quantita/quantita hidden",
                                      "importo/importo", "attivo/attivo"}));
    // Columns are looked up by field name from here on, because loading can renumber them in the
    // layout's order, and the Col indexes would then point elsewhere.
    EXPECT_EQ(h.column("nome")->width(), 2400);
    EXPECT_EQ(h.column("attivo")->presentation(), GridColumn::PresentationCheckBox);
    EXPECT_EQ(h.column("id")->presentation(), GridColumn::PresentationNormal);
    EXPECT_TRUE(h.column("importo")->filterButton());
    EXPECT_FALSE(h.column("nome")->filterButton());
    EXPECT_EQ(h.column("importo")->numberFormat(), "0.00");
    // Row 1 holds 0.1 + 0.2, a little over 0.3, and the loaded format "0.00" shows it as 0,30. The
    // row passed to cellText is a position in the recordset, so the group rows do not shift it.
    EXPECT_EQ(h.cellText(0, h.column("importo")->index()), "0,30");
    EXPECT_EQ(h.fontName(), "DejaVu Serif");
    EXPECT_EQ(h.fontSize(), 13);
    EXPECT_TRUE(h.fontBold());
    EXPECT_TRUE(h.fontItalic());
    EXPECT_EQ(h.multiSelect(), DataGrid::MultiSelectExtended);
    EXPECT_EQ(h.dataView(), DataGrid::DataViewGroup);
    EXPECT_EQ(h.groupColumns(), (QStringList{"nome", "importo"}));
    EXPECT_TRUE(h.allowColMove());
    EXPECT_TRUE(h.allowRowSizing());
    EXPECT_TRUE(h.allowSizing());
    EXPECT_TRUE(h.alternatingRowStyle());
    EXPECT_EQ(h.evenRowBackColor(), 12632256);
    EXPECT_EQ(h.oddRowBackColor(), 65535);
    // Compared with the source grid and not with 420, so this proves the round trip, not that the
    // setter keeps the exact number.
    EXPECT_EQ(h.rowHeight(), g.rowHeight());
    EXPECT_EQ(h.layout(), g.layout());
    // These four were switched on in h alone before the load, so they would be lost if loading
    // reset what a layout does not cover.
    EXPECT_TRUE(h.filterBar());
    EXPECT_TRUE(h.allowUpdate());
    EXPECT_TRUE(h.allowAddNew());
    EXPECT_TRUE(h.emptyRows());

    // The file is ours: UTF-8 JSON with its tag and version, the layout under its name.
    const QJsonObject root = QJsonDocument::fromJson(contentOf(path)).object();
    EXPECT_EQ(root.value("format").toString(), "tivorex-grid-layouts");
    EXPECT_EQ(root.value("version").toInt(), 1);
    EXPECT_EQ(root.value("layouts").toObject().keys(), QStringList{"OP1Cassa"});
}

TEST_F(LayoutFileTest, AddingALayoutAgainReplacesItAndKeepsTheOthers) {
    const QString path = file("parametri/Apparecchi.grx");
    grid().column(Nome)->setCaption("Prima");
    save(grid(), path, "Apparecchi");
    grid().column(Nome)->setCaption("Altra");
    save(grid(), path, "OP1Vista");
    grid().column(Nome)->setCaption("Seconda");
    save(grid(), path, "Apparecchi");

    const QJsonObject layouts = QJsonDocument::fromJson(contentOf(path)).object().value("layouts").toObject();
    // QJsonObject gives its keys sorted, so this shows which layouts exist, not the sequence in
    // which they were saved.
    EXPECT_EQ(layouts.keys(), (QStringList{"Apparecchi", "OP1Vista"}));
    auto other = fresh();
    load(*other->grid, path, "Apparecchi");
    EXPECT_EQ(other->grid->column("nome")->caption(), "Seconda");
    // Loading a second layout onto the same grid must replace the caption that the first one set.
    load(*other->grid, path, "OP1Vista");
    EXPECT_EQ(other->grid->column("nome")->caption(), "Altra");
}

TEST_F(LayoutFileTest, AFileIsFoundWhateverTheCaseOfItsName) {
    grid().column(Nome)->setCaption("Trovato");
    save(grid(), file("Parametri/Apparecchi.grx"), "Apparecchi");
    auto other = fresh();
    // Both the folder and the file name differ in letter case from what was saved, so each part of
    // the path has to be matched.
    load(*other->grid, file("parametri/APPARECCHI.GRX"), "Apparecchi");
    EXPECT_EQ(other->grid->column("nome")->caption(), "Trovato");
    // A save under other letter case writes the same file, not a second one.
    save(grid(), file("PARAMETRI/apparecchi.grx"), "OP1Vista");
    // On a file system that tells letter case apart, a save that took the path literally would
    // leave a second folder here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Parametri"});
    EXPECT_EQ(QDir(file("Parametri")).entryList(QDir::Files), QStringList{"Apparecchi.grx"});
}

TEST_F(LayoutFileTest, ALayoutIsMatchedToTheFieldsOfTheRecordsetItIsLoadedOnto) {
    auto source = fresh("select id, nome, quantita from righe order by id");
    // With quantita moved to the front, the saved sequence is quantita, id, nome. Leaving out
    // quantita on the other recordset must close the gap, so that id comes first.
    source->grid->column(2)->setOrder(0);
    source->grid->column(1)->setCaption("Nominativo");
    const QString path = file("pers/OP1Campi.grx");
    save(*source->grid, path, "OP1Campi");

    auto target = fresh("select ID, NOME, importo from righe order by id");
    load(*target->grid, path, "OP1Campi");
    // quantita is left out; importo, which the layout does not name, comes last, visible, under its name.
    EXPECT_EQ(fields(*target->grid), (QStringList{"id/id", "nome/Nominativo", "importo/importo"}));
    EXPECT_EQ(target->grid->cellText(1, 1), "Riga02");
    // The second row's importo is 2 * 2.5, shown as 5; the column missing from the layout still
    // reads its own field.
    EXPECT_EQ(target->grid->cellText(1, 2), "5");
}

TEST_F(LayoutFileTest, LayoutsThatCannotBeLoadedRaiseTheirErrorAndChangeNothing) {
    save(grid(), file("ok.grx"), "Vista");
    writeBytes(file("binary.grx"),
               QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x03\x00 TDBGrid layout", 30));
    QByteArray ours = contentOf(file("ok.grx"));
    // Half of a file that the grid wrote is still expected to be recognised as its own, hence the
    // unreadable error below and not the one for a layout not found.
    writeBytes(file("damaged.grx"), ours.left(ours.size() / 2));
    QJsonObject newer = QJsonDocument::fromJson(ours).object();
    newer["version"] = 2;
    writeBytes(file("newer.grx"), QJsonDocument(newer).toJson());
    // This has a layout of the right name but no format tag, so it counts as foreign and the name
    // is not found.
    writeBytes(file("foreign.grx"), R"({"layouts": {"Vista": {}}})");

    const struct {
        const char* file;
        const char* name;
        int error;
    } cases[] = {
        {"missing.grx", "Vista", griderr::LayoutNotFound},
        {"ok.grx", "Altra", griderr::LayoutNotFound},
        {"binary.grx", "Vista", griderr::LayoutNotFound},
        {"foreign.grx", "Vista", griderr::LayoutNotFound},
        {"damaged.grx", "Vista", griderr::LayoutUnreadable},
        {"newer.grx", "Vista", griderr::LayoutUnreadable},
    };
    auto other = fresh();
    // One grid serves all the cases. Its caption is set once, so a load that changed it before
    // failing would show in that case.
    other->grid->column(Nome)->setCaption("Prima del caricamento");
    for (const auto& c : cases) {
        // For missing.grx this is the "<missing>" marker, and the comparison after the load fails
        // if the file has been created.
        const QByteArray before = contentOf(file(c.file));
        QString description;
        EXPECT_EQ(errorOf([&] { load(*other->grid, file(c.file), c.name); }, &description), c.error)
            << c.file;
        EXPECT_TRUE(description.contains(c.file)) << description.toStdString();
        EXPECT_EQ(contentOf(file(c.file)), before) << c.file; // loading never writes
        EXPECT_EQ(other->grid->column(Nome)->caption(), "Prima del caricamento") << c.file;
    }
    EXPECT_FALSE(QFile::exists(file("missing.grx")));
}

TEST_F(LayoutFileTest, OddValuesInALayoutAreReadWithinBounds) {
    // Only size and type are odd here: the long caption is expected whole, while numbers out of
    // bounds and values of the wrong type fall back.
    const QByteArray huge(200000, 'x');
    const QByteArray layout = R"({"format": "tivorex-grid-layouts", "version": 1, "layouts": {"Strana": {
        "columns": [7, {"DataField": "nome", "Caption": ")" +
                              huge + R"(", "Width": 1e12},
                    {"DataField": "NOME", "Caption": "doppia"}, {"DataField": "id", "Width": -40},
                    {"DataField": "quantita", "Visible": "no", "Width": "wide"}],
        "font": {"family": 12, "size": 1e9, "bold": "yes"},
        "MultiSelect": 9, "DataView": 7, "GroupColumns": ["manca", 3, "nome"],
        "split": {"RowHeight": 99999999, "EvenRowBackColor": "red", "AllowColMove": 1}}}})";
    writeBytes(file("strana.grx"), layout);
    auto other = fresh();
    DataGrid& h = *other->grid;
    const double size = h.fontSize();
    const int rowHeight = h.rowHeight();
    load(h, file("strana.grx"), "Strana");
    // The 7 and the second nome, which differs only in letter case, add no column. The three
    // usable entries nome, id and quantita come first, and the recordset's other three fields
    // follow.
    ASSERT_EQ(h.columnCount(), 6);
    EXPECT_EQ(h.column(0)->dataField(), "nome");
    EXPECT_EQ(h.column(0)->caption().size(), huge.size());
    EXPECT_EQ(h.column(0)->width(), 1500); // the default, not 1e12 twips
    EXPECT_EQ(h.column(1)->dataField(), "id");
    EXPECT_EQ(h.column(1)->width(), 1500);
    // The text "no" is not a boolean, so quantita keeps the default and stays visible.
    EXPECT_TRUE(h.column(2)->visible());
    EXPECT_EQ(h.fontSize(), size);
    EXPECT_EQ(h.rowHeight(), rowHeight);
    EXPECT_EQ(h.multiSelect(), DataGrid::MultiSelectNone);
    EXPECT_EQ(h.dataView(), DataGrid::DataViewNormal);
    // "manca" is no field of the recordset and 3 is no text, so both are dropped and the valid
    // name is kept.
    EXPECT_EQ(h.groupColumns(), QStringList{"nome"});
    EXPECT_EQ(h.evenRowBackColor(), 0xFFFFFF);
    EXPECT_EQ(h.cellText(0, 0), "Riga01");
    // Grabbing makes the window paint itself, so the caption of 200000 characters also goes
    // through drawing.
    EXPECT_FALSE(other->window.grab().isNull());
}

TEST_F(LayoutFileTest, NumbersBeyondAFieldsRangeGiveItsDefaultAndOthersAreKept) {
    // The cases lie around the 32-bit limits: -2147483649 is one below the signed minimum and
    // 4294967296 one above the unsigned maximum, so both give the default. 2147483653 fits only as
    // unsigned and is kept as it is, 12.5 is no whole number, and 0 is a value of its own, not a
    // missing one.
    const struct {
        const char* written;
        qint64 even; // what the grid holds after the load; the default is 0xFFFFFF
    } cases[] = {
        {"1e300", 0xFFFFFF},        {"-1e300", 0xFFFFFF},         {"4294967296", 0xFFFFFF},
        {"-2147483649", 0xFFFFFF},  {"12.5", 0xFFFFFF},           {"255", 255},
        {"2147483653", 2147483653}, {"-2147483643", -2147483643}, {"0", 0},
    };
    for (const auto& c : cases) {
        // The first piece is made a QByteArray because two plain character pointers cannot be
        // joined with +.
        const QByteArray layout =
            QByteArray(R"({"format": "tivorex-grid-layouts", "version": 1, "layouts": {"V": {
            "columns": [{"DataField": "nome", "Width": 1e300}], "MultiSelect": 1e300, "DataView": -1e300,
            "font": {"size": 1e300},
            "split": {"RowHeight": 1e300, "EvenRowBackColor": )") +
            c.written + R"(, "OddRowBackColor": -1e300}}}})";
        writeBytes(file("numeri.grx"), layout);
        // A new window for each case keeps a value loaded in one round from passing as the default
        // in the next.
        auto other = fresh();
        DataGrid& h = *other->grid;
        const double size = h.fontSize();
        load(h, file("numeri.grx"), "V");
        EXPECT_EQ(h.evenRowBackColor(), c.even) << c.written;
        EXPECT_EQ(h.oddRowBackColor(), 0xE0E0E0) << c.written;
        EXPECT_EQ(h.column(0)->width(), 1500) << c.written;
        EXPECT_EQ(h.multiSelect(), DataGrid::MultiSelectNone) << c.written;
        EXPECT_EQ(h.dataView(), DataGrid::DataViewNormal) << c.written;
        EXPECT_EQ(h.fontSize(), size) << c.written;
        EXPECT_EQ(h.cellText(0, 0), "Riga01") << c.written;
    }
}

TEST_F(LayoutFileTest, AFolderThatIsAFileGivesTheWriteError) {
    // A plain file stands where the path needs a folder, so "bloccato/pers" cannot be created.
    writeBytes(file("bloccato"), "not a folder");
    QString description;
    EXPECT_EQ(errorOf([&] { save(grid(), file("bloccato/pers/OP1.grx"), "OP1"); }, &description),
              griderr::FileNotWritten);
    EXPECT_TRUE(description.contains("OP1.grx")) << description.toStdString();
    EXPECT_EQ(contentOf(file("bloccato")), "not a folder");
}

TEST_F(LayoutFileTest, ADamagedFileOfOursIsNotOverwrittenButAForeignOneIs) {
    save(grid(), file("danneggiato.grx"), "Uno");
    save(grid(), file("danneggiato.grx"), "Due");
    // Cutting five bytes breaks the end of the JSON but leaves most of the file, with its two
    // layouts, to be lost if the save replaced it.
    const QByteArray damaged = contentOf(file("danneggiato.grx")).chopped(5);
    writeBytes(file("danneggiato.grx"), damaged);
    EXPECT_EQ(errorOf([&] { save(grid(), file("danneggiato.grx"), "Tre"); }), griderr::LayoutUnreadable);
    EXPECT_EQ(contentOf(file("danneggiato.grx")), damaged);

    // The length is given because the first byte is zero, and a constructor that looks for the end
    // of the text would yield an empty array.
    writeBytes(file("altro.grx"), QByteArray("\x00\x01 layout of another grid", 26));
    save(grid(), file("altro.grx"), "Tre");
    const QJsonObject root = QJsonDocument::fromJson(contentOf(file("altro.grx"))).object();
    EXPECT_EQ(root.value("format").toString(), "tivorex-grid-layouts");
    // Nothing of the foreign content is carried over; the new layout stands alone.
    EXPECT_EQ(root.value("layouts").toObject().keys(), QStringList{"Tre"});
}

TEST_F(LayoutFileTest, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
    const QString path = file("pers/OP1Cassa.grx");
    save(grid(), path, "OP1Cassa");
    const QByteArray before = contentOf(path);
    // The changed caption makes the new content differ from the old, so the comparison below can
    // tell which of them is on disk.
    grid().column(Nome)->setCaption("Mai scritto");
    grid().setLayoutFileName(path);
    const int error = errorOf([&] {
        // The callback gets the QSaveFile during the save, and its false result makes addLayout
        // fail. QSaveFile writes to a temporary file and replaces the target only on commit, so
        // the cut below does not touch the old file.
        grid().addLayout("OP1Cassa", [](QSaveFile& f) {
            f.seek(f.size() / 2); // half the file, as a full disk or a power cut would leave it
            f.resize(f.size() / 2);
            return false;
        });
    });
    EXPECT_EQ(error, griderr::FileNotWritten);
    EXPECT_EQ(contentOf(path), before);
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up.
    EXPECT_EQ(QDir(file("pers")).entryList(QDir::Files | QDir::Hidden), QStringList{"OP1Cassa.grx"});
}

} // namespace
} // namespace tiv::ui::test
