/*
 * Loads grid layouts from .grx files through the two CaricaVista overloads and checks which file
 * is read, what is answered and how the grid is left. The fixture sets the grid to the opposite of
 * what a load leaves, then load() calls the overload of the chosen build and turns its result into
 * text, so both builds share one table of cases. Personal layouts sit in pers under operator plus
 * name, base layouts in parametri. A hidden Nome column is the sign that a layout was applied.
 */
#include "viewconfig/tests/viste_fixture.h"

#include "platform/ui/messages.h"
#include "viewconfig/caricavista.h"

#include <QDir>
#include <QJsonObject>

namespace tiv::viewconfig {
namespace {

using ui::test::Nome;

class LoaderTest : public test::InstallationTest {
protected:
    ui::DataGrid& grid() { return *w.grid; }

    // Every setting the loaders touch, the opposite of what a load leaves.
    void editable() {
        grid().setAllowUpdate(true);
        grid().setAllowAddNew(true);
        grid().setAllowDelete(true);
        grid().setFilterBar(true);
        grid().setEmptyRows(false);
        grid().setEnabled(false);
    }
    // Runs the personal loader of a build; the answer as text: "yes", "no" or "empty".
    QString load(Build build, const QString& user, const QString& nome, const QString& modulo = "Cassa") {
        // The type of the first argument picks the overload. The configurator's result is a plain
        // yes or no, while the toolkit's is a QVariant that can also be null, hence the third
        // answer "empty".
        if (build == Build::Configuratore) {
            const Ingressi in{modulo, user, inst, inst + "pers\\", nullptr};
            return CaricaVista(in, nome, grid()) ? "yes" : "no";
        }
        // Operator and module come in the opposite order to Ingressi above. Both are QStrings, so
        // swapping them would still compile and look for a different file.
        const ModuloDichiarazioni in{user, modulo, inst, inst + "pers\\", nullptr, user, inst};
        const QVariant r = CaricaVista(in, nome, grid());
        return r.isNull() ? "empty" : r.toBool() ? "yes" : "no";
    }
};

struct Case {
    Build build;
    QString user, nome, file, layout, answer;
};

// Operator and name are joined without a separator, so "AB" + "C" and "A" + "BC" both read
// ABC.grx. The configurator takes only the whole name "Base:", in any case, as the module's base
// layout, so "Base:X" stays personal. The toolkit takes what follows "base:" anywhere in the name:
// "xx base:Cassa" reads parametri/Cassa.grx. A base layout that loads still answers "no" or
// "empty", never "yes".
TEST_F(LoaderTest, LoadsTheFileAndLayoutThatTheOperatorAndNameMake) {
    const Build C = Build::Configuratore, T = Build::Toolkit;
    const Case cases[] = {
        {C, "OP1", "Cassa", "pers/OP1Cassa.grx", "OP1Cassa", "yes"},
        {C, "AB", "C", "pers/ABC.grx", "ABC", "yes"},
        {C, "A", "BC", "pers/ABC.grx", "ABC", "yes"},
        {C, "OP1", "", "pers/OP1.grx", "OP1", "yes"},
        {C, "OP1", "bAsE:", "parametri/Cassa.grx", "Cassa", "no"},
        {C, "OP1", "Base:X", "pers/OP1Base:X.grx", "OP1Base:X", "yes"},
        {C, "OP1", "Cassa d'oro", "pers/OP1Cassa d'oro.grx", "OP1Cassa d'oro", "yes"},
        {T, "OP1", "Cassa", "pers/OP1Cassa.grx", "OP1Cassa", "yes"},
        {T, "AB", "C", "pers/ABC.grx", "ABC", "yes"},
        {T, "A", "BC", "pers/ABC.grx", "ABC", "yes"},
        {T, "OP1", "", "pers/OP1.grx", "OP1", "yes"},
        {T, "OP1", "Base:X", "parametri/X.grx", "X", "empty"},
        {T, "OP1", "xx base:Cassa", "parametri/Cassa.grx", "Cassa", "empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.user + " / " + c.nome).toStdString());
        // Files of earlier rows are removed so that only the file written for this row can be
        // found. Otherwise the ABC.grx of one row would also serve the next.
        for (const QString& f : QDir(inst + "pers").entryList(QDir::Files))
            QFile::remove(inst + "pers/" + f);
        QFile::remove(inst + "parametri/Cassa.grx");
        QFile::remove(inst + "parametri/X.grx");
        writeLayout(c.file, c.layout);
        editable();
        // Arrows start at the opposite of what this build leaves: off for the configurator, which
        // turns them on, and on for the toolkit, which turns them off.
        grid().setAllowArrows(c.build == T);

        EXPECT_EQ(load(c.build, c.user, c.nome), c.answer);
        EXPECT_FALSE(grid().column(Nome)->visible()) << "the layout was not loaded";
        EXPECT_TRUE(w.boxes.boxes().isEmpty());
        EXPECT_FALSE(grid().allowUpdate());
        EXPECT_FALSE(grid().allowAddNew());
        EXPECT_FALSE(grid().allowDelete());
        EXPECT_FALSE(grid().filterBar());
        EXPECT_TRUE(grid().emptyRows());
        EXPECT_EQ(grid().allowArrows(), c.build == C);
        // Only the configurator's build enables the grid.
        EXPECT_EQ(grid().isEnabled(), c.build == C);
        EXPECT_TRUE(grid().isVisible());
    }
}

TEST_F(LoaderTest, AMissingPersonalLayoutShowsTheMessageOnlyInTheConfiguratorsBuild) {
    EXPECT_EQ(load(Build::Toolkit, "OP1", "Nessuna"), "no");
    EXPECT_TRUE(w.boxes.boxes().isEmpty());

    EXPECT_EQ(load(Build::Configuratore, "OP1", "Nessuna"), "no");
    // Stops here on a wrong count, since first() below needs a non-empty list.
    ASSERT_EQ(w.boxes.boxes().size(), 1);
    const auto box = w.boxes.boxes().first();
    EXPECT_TRUE(box.text.startsWith("Errore nella funzione visualizza layout personalizzato\r6166 - "))
        << box.text.toStdString();
    EXPECT_EQ(box.title, "Errore");
    EXPECT_EQ(box.icon, ui::Information);
}

TEST_F(LoaderTest, AMissingBaseLayoutLeavesTheGridAsItWasAndShowsNothing) {
    for (Build b : {Build::Configuratore, Build::Toolkit}) {
        editable();
        const QJsonObject before = grid().layout();
        // The answer is the same as for a base layout that was found, so it cannot tell the two
        // apart. The unchanged layout and settings below are what show that nothing was loaded.
        EXPECT_EQ(load(b, "OP1", b == Build::Configuratore ? "BASE:" : "Base:Cassa"),
                  b == Build::Configuratore ? "no" : "empty");
        EXPECT_EQ(grid().layout(), before);
        EXPECT_TRUE(grid().allowUpdate()) << "settings applied after a failed load";
        EXPECT_TRUE(grid().isVisible());
        EXPECT_TRUE(w.boxes.boxes().isEmpty());
    }
}

// Names that would address a file outside the folder are layouts that cannot be found: a layout placed where
// the joined path would lead is never read.
TEST_F(LoaderTest, ANameNeverReachesAFileOutsideItsFolder) {
    writeLayout("x.grx", "../x");
    writeLayout("pers/a/b.grx", "a/b");
    writeLayout("pers/a\\b.grx", "a\\b");
    writeLayout("x.grx", "x");
    struct Bad {
        Build build;
        QString user, nome, modulo;
        bool message;
    };
    // The rows with an empty operator make the joined file name exactly the given name. With OP1
    // in front, "../x" would become "OP1../x" and no longer climb out of pers. A message is
    // expected only where the configurator fails on a personal layout.
    const Bad bad[] = {
        {Build::Configuratore, "", "../x", "Cassa", true},
        {Build::Configuratore, "", "a/b", "Cassa", true},
        {Build::Configuratore, "", "a\\b", "Cassa", true},
        {Build::Configuratore, "OP1", "Base:", "../x", false},
        {Build::Toolkit, "", "../x", "Cassa", false},
        {Build::Toolkit, "", "a/b", "Cassa", false},
        {Build::Toolkit, "OP1", "Base:../x", "Cassa", false},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE((c.user + " / " + c.nome + " / " + c.modulo).toStdString());
        // The recorded boxes pile up over the loop, so each row counts only those it added.
        const qsizetype shown = w.boxes.boxes().size();
        EXPECT_NE(load(c.build, c.user, c.nome, c.modulo), "yes");
        EXPECT_TRUE(grid().column(Nome)->visible()) << "a layout outside the folder was read";
        EXPECT_EQ(w.boxes.boxes().size() - shown, c.message ? 1 : 0);
    }
    // The folder's trailing backslash comes back as a forward slash. The names "." and ".." denote
    // folders and give an empty result.
    EXPECT_EQ(fileInFolder(inst + "pers\\", "OP1Cassa.grx"), inst + "pers/OP1Cassa.grx");
    EXPECT_FALSE(fileInFolder(inst + "pers\\", ".."));
    EXPECT_FALSE(fileInFolder(inst + "pers\\", "."));
}

} // namespace
} // namespace tiv::viewconfig
