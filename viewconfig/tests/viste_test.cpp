/*
 * Tests saving, editing, deleting and loading grid views through the real dialog, mostly once per
 * build. The fixture fills a preferences database and an installation folder; a test then scripts
 * the answer to the next message box, triggers the handler and compares boxes, rows and files with
 * what stood before. The passes of a loop share that database and folder, so many tests reset rows
 * or files between builds. Expected differences between the builds are written as conditions on
 * the build or as columns of a case table.
 */
#include "viewconfig/tests/viste_fixture.h"

#include "platform/data/connection.h"
#include "platform/ui/messages.h"
#include "platform/ui/sidebar.h"
#include "schema/schema.h"
#include "toolkit/extension/tests/appfinta.h"
#include "viewconfig/caricamentoviste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QTest>

namespace tiv::viewconfig {
namespace {

using test::filesUnder;
using test::throughOpener;
using test::visteRows;

const Build C = Build::Configuratore, T = Build::Toolkit;
// Expected when the configurator's build finds the layout file of the name already taken by
// something other than the view being saved.
const QString Refusal = QStringLiteral(
    "Impossibile salvare la vista con questo nome, è già presente un'altra vista salvata nello stesso modo.");
// Also expected for names made of dots alone and for a name with a line break, although the text
// mentions just the two slashes.
const QString BadName =
    QStringLiteral("Il nome della vista non è valido: non può contenere i caratteri / e \\.");
const QString Search = QStringLiteral("InsContatori");

QString buildName(Build b) {
    return b == T ? QStringLiteral("toolkit") : QStringLiteral("configurator");
}

// The layouts of a layout file of the grid, by name.
QJsonObject layoutsIn(const QString& path) {
    // A missing or unreadable file gives an empty object, so a caller comparing names fails with a
    // readable difference.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value("layouts").toObject();
}

// The column of that field in a layout.
QJsonObject columnIn(const QJsonObject& layout, const QString& field) {
    // The field is compared with its case, and the first match wins. An absent column gives an
    // empty object, which is why callers read Visible with true as the fallback: a column that is
    // missing then fails a check that expects it hidden.
    for (const QJsonValue& c : layout.value("columns").toArray())
        if (c.toObject().value("DataField").toString() == field)
            return c.toObject();
    return {};
}

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void select(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    // Exactly one entry must match, so a duplicate in the list fails as well as a missing one. The
    // assertion leaves this helper, not the test that called it.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.first());
}

// Holds a preferences database with views of two operators and two searches, the rows shown by the
// dialog's grid, and an application object whose rights a test can change. A test normally goes
// through run, which builds fresh inputs for each opening.
class ViewsTest : public test::InstallationTest {
protected:
    void SetUp() override {
        // The base prepares dir, the grid and the installation folder, which the lines below and
        // writeLayout rely on.
        InstallationTest::SetUp();
        pref = ui::test::newSqliteFile(dir, "Preferenze.mdb");
        QSqlDatabase db = pref->database();
        QString error;
        ASSERT_TRUE(schema::createDatabase(db, schema::DatabaseKind::Preferences, &error))
            << error.toStdString();
        // OP1 has a plain and a preferred view in the tested search. The other rows are there to
        // be left alone: one of OP1 in another search and two of OP2. Preferred is stored as -1,
        // which visteRows reports as 1. The doubled apostrophes are SQL escapes, so the last name
        // is stored as O'Brien ' or '1'='1.
        for (const char* row : {"'OP1', 'InsContatori', 'Cassa', 0", "'OP1', 'InsContatori', 'Prima', -1",
                                "'OP1', 'Altra', 'Altrove', -1", "'OP2', 'InsContatori', 'Altrui', -1",
                                "'OP2', 'InsContatori', 'O''Brien '' or ''1''=''1', 0"})
            pref->execute(
                QStringLiteral("INSERT INTO viste (codiceoperatore, codicericerca, NomeVista, preferito) "
                               "VALUES (%1)")
                    .arg(QLatin1String(row)));
        viste = w.open(*pref, "select * from viste");
        rows = openRows();
        // This right allows saving the base layout. The test of the rights replaces the set.
        app.diritti = {"UserInterfacciaPers"};
    }

    // The inputs of an opening, with the views recordset opened afresh as an opener opens it.
    Contesto contesto(Build b, const QString& op = "OP1") {
        // Rows that a test changed through the connection since the last opening are seen by the
        // new recordset.
        viste = w.open(*pref, "select * from viste");
        // The personal folder is handed over with a trailing backslash, while the tests look for
        // its files under "pers/".
        Contesto c{b, Search, op, inst, inst + "pers\\", viste};
        c.applicazione = &app;
        return c;
    }
    // The dialog of the build through its opener, `body` run on it after the first tick.
    void run(Build b, const std::function<void(FrmConfigura&)>& body, Prove prove = {},
             const QString& op = "OP1") {
        // A dialog that did not show fails here; otherwise the expectations inside the body would
        // be skipped without notice.
        EXPECT_TRUE(throughOpener(contesto(b, op), rows, body, std::move(prove)));
    }
    // Saves the dialog's grid under the name, answering Yes.
    void save(FrmConfigura& d, const QString& name, bool preferred = false) {
        d.txtNome->setText(name);
        d.ChkPredefinito->setChecked(preferred);
        // The answer has to be queued before the click, because the click runs the handler and its
        // question before it returns.
        w.boxes.answer(ui::Yes);
        d.CmdSalva->click();
    }
    // OP1's rows of the search that are preferred.
    QStringList preferredRows() const {
        QStringList out;
        // Works on the text form of the rows: the separator after the search code keeps a longer
        // code with the same beginning out, and the ending "|1" selects the preferred ones.
        for (const QString& r : visteRows(*pref))
            if (r.startsWith("OP1|InsContatori|") && r.endsWith("|1"))
                out << r;
        return out;
    }
    // The texts of the boxes shown since `from`.
    QStringList shownSince(qsizetype from) const { return w.boxes.texts().mid(from); }

    // Declared before the recordsets, so it is destroyed after them and outlives the rows read
    // through it.
    std::unique_ptr<data::Connection> pref;
    std::shared_ptr<data::Recordset> viste, rows;
    toolkit::test::AppFinta app;
};

// A personal layout file is named by the operator followed directly by the view name, so different
// pairs can meet in one file: operator A with view BC and operator AB with view C both give
// ABC.grx. The configurator is expected to refuse a file that exists without a matching row of the
// same operator and search, and the toolkit to overwrite it.
TEST_F(ViewsTest, SaveReplacesRefusesOrOverwritesAsEachBuildSays) {
    writeLayout("pers/OP1Cassa.grx", "OP1Cassa");
    writeLayout("pers/OP1Altrove.grx", "OP1Altrove"); // the operator's name in another search
    writeLayout("pers/OP1Vecchia.grx", "OP1Vecchia"); // a deleted view: the file without its row
    writeLayout("pers/ABC.grx", "ABC");               // operator AB, view C
    // The file is the one path expected to change, and it is empty for a refused save. The
    // configurator's cases come first; their refusals leave the files as they were, so the
    // toolkit's cases meet the same Altrove, Vecchia and ABC files.
    const struct {
        Build build;
        QString op, name;
        bool refused;
        QString file;
    } cases[] = {
        {C, "OP1", "cassa", false, "pers/OP1Cassa.grx"},
        {C, "OP1", "Altrove", true, {}},
        {C, "OP1", "Vecchia", true, {}},
        {C, "A", "BC", true, {}},
        {C, "OP1", "", false, "pers/OP1.grx"},
        {T, "OP1", "Altrove", false, "pers/OP1Altrove.grx"},
        {T, "OP1", "Vecchia", false, "pers/OP1Vecchia.grx"},
        {T, "A", "BC", false, "pers/ABC.grx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((buildName(c.build) + " " + c.op + " + " + c.name).toStdString());
        const auto filesBefore = filesUnder(inst);
        const QStringList rowsBefore = visteRows(*pref);
        // The number of boxes so far marks where this case starts in the log, which keeps growing
        // over the cases.
        const qsizetype shown = w.boxes.boxes().size();
        run(
            c.build,
            [&](FrmConfigura& d) {
                // The prepared layouts hide Nome, not this column, so finding it hidden in the
                // file proves that the dialog's own grid was stored.
                d.Griglia->column("quantita")->setVisible(false);
                save(d, c.name);
                if (!c.refused) {
                    EXPECT_EQ(d.Lista->findItems(c.name, Qt::MatchExactly).size(), 1);
                }
            },
            {}, c.op);
        auto filesAfter = filesUnder(inst);
        // A refusal asks the question first and then shows the reason. Files are compared by
        // content and rows by text, so a partial write would show too.
        if (c.refused) {
            EXPECT_EQ(shownSince(shown), QStringList({"Salvo la vista corrente?", Refusal}));
            EXPECT_EQ(w.boxes.boxes().last().title, "Tivorex");
            EXPECT_EQ(w.boxes.boxes().last().icon, ui::Information);
            EXPECT_EQ(filesAfter, filesBefore);
            EXPECT_EQ(visteRows(*pref), rowsBefore);
            continue;
        }
        EXPECT_EQ(shownSince(shown), QStringList({"Salvo la vista corrente?", "Salvataggio Completato"}));
        EXPECT_EQ(w.boxes.boxes().last().title, "Salvataggio");
        EXPECT_EQ(w.boxes.box(shown).title, "Conferma salvataggio");
        // Only the view's own file changed, holding the saved layout under the operator and the name.
        ASSERT_TRUE(filesAfter.contains(c.file));
        // Taking the entry out leaves the other files for the comparison below. For a new file the
        // earlier value is an empty array, so the check then asks for a file with some content.
        EXPECT_NE(filesAfter.take(c.file), filesBefore.value(c.file));
        auto others = filesBefore;
        others.remove(c.file);
        EXPECT_EQ(filesAfter, others);
        // Saving "cassa" over Cassa keeps the file OP1Cassa.grx, but the layout inside must be
        // named OP1cassa, and the former name must be gone.
        const QJsonObject layouts = layoutsIn(inst + c.file);
        EXPECT_EQ(layouts.keys(), QStringList{c.op + c.name});
        EXPECT_FALSE(
            columnIn(layouts.value(c.op + c.name).toObject(), "quantita").value("Visible").toBool(true));
        // The row of the operator, the search and the name (case ignored) overwritten, or added.
        QStringList expected = rowsBefore;
        // The row ends in 0 because save leaves the preferred box unticked by default.
        const QString row = c.op + "|" + Search + "|" + c.name + "|0";
        // The earlier flag may be 0 or 1, so the pattern accepts both. For "cassa" it finds
        // OP1|InsContatori|Cassa|0, which is replaced in place by the spelling just typed. Without
        // a match the row is expected at the end, since visteRows sorts by id and a new row comes
        // last.
        const qsizetype at = expected.indexOf(QRegularExpression(
            "^" + QRegularExpression::escape(c.op + "|" + Search + "|" + c.name) + "\\|[01]$",
            QRegularExpression::CaseInsensitiveOption));
        if (at >= 0)
            expected[at] = row;
        else
            expected << row;
        EXPECT_EQ(visteRows(*pref), expected);
    }
}

// Two saves in one opening: V2 as preferred must take the flag from Prima, and V3 as plain must
// leave V2's flag where it is. The second save thus works on a dialog that has already written
// once.
TEST_F(ViewsTest, APreferredSaveLeavesOnePreferredRowAndAPlainOneLeavesTheOthers) {
    pref->execute("INSERT INTO viste (codiceoperatore, codicericerca, NomeVista, preferito) "
                  "VALUES ('OP1', 'InsContatori', 'Terza', 0)");
    for (Build b : {C, T}) {
        SCOPED_TRACE(buildName(b).toStdString());
        // The configurator's pass took the flag from Prima, so it is given back and the added
        // views are removed. Both builds then start from the same rows.
        pref->execute("UPDATE viste SET preferito = -1 WHERE NomeVista = 'Prima'");
        pref->execute("DELETE FROM viste WHERE NomeVista IN ('V2', 'V3')");
        const QStringList before = visteRows(*pref);
        run(b, [&](FrmConfigura& d) {
            save(d, "V2", true);
            const QStringList preferred = preferredRows();
            EXPECT_EQ(preferred, QStringList{"OP1|InsContatori|V2|1"});
            // Other operators' and other searches' rows are never touched.
            EXPECT_TRUE(visteRows(*pref).contains("OP1|Altra|Altrove|1"));
            EXPECT_TRUE(visteRows(*pref).contains("OP2|InsContatori|Altrui|1"));

            // The flags after V2 become the reference: the plain save may add one row at the end
            // and change nothing else.
            const QStringList afterV2 = visteRows(*pref);
            save(d, "V3", false);
            EXPECT_EQ(visteRows(*pref), afterV2 + QStringList{"OP1|InsContatori|V3|0"});
        });
        // Two added rows also mean that clearing the flags removed no row and duplicated none.
        EXPECT_EQ(visteRows(*pref).size(), before.size() + 2);
    }
}

// Two workstations with the configurator open on the same views, each connected on its own: W1 saved as
// preferred on the second, then W2 as preferred on the first, which still holds the views as it read them.
// The first reads them again and saves: W2 is the one preferred view.
TEST_F(ViewsTest, AViewIsSavedAfterAnotherWorkstationChangedTheViews) {
    // Uses the connection string of the first connection, so both work on the same database while
    // holding their own state.
    data::Connection seconda(pref->connectionString());
    seconda.open();
    for (Build b : {C, T}) {
        SCOPED_TRACE(buildName(b).toStdString());
        pref->execute("UPDATE viste SET preferito = -1 WHERE NomeVista = 'Prima'");
        pref->execute("DELETE FROM viste WHERE NomeVista IN ('W1', 'W2')");
        // The body runs after the dialog has read its views, so changes made here come too late
        // for that first reading. The flag goes from Prima to W1 on the second connection and then
        // from W1 to W2 through the dialog.
        run(b, [&](FrmConfigura& d) {
            // The other workstation's save, on its own connection: its row preferred, the others not.
            seconda.execute("UPDATE viste SET preferito = 0 WHERE codiceoperatore = 'OP1' AND codicericerca "
                            "= 'InsContatori'");
            seconda.execute("INSERT INTO viste (codiceoperatore, codicericerca, NomeVista, preferito) "
                            "VALUES ('OP1', 'InsContatori', 'W1', -1)");
            // Makes sure that the other connection's write is already visible on the first one
            // before the dialog saves.
            ASSERT_TRUE(visteRows(*pref).contains("OP1|InsContatori|W1|1"));
            const qsizetype from = w.boxes.texts().size();
            save(d, "W2", true);
            EXPECT_EQ(shownSince(from), (QStringList{"Salvo la vista corrente?", "Salvataggio Completato"}));
            const QStringList preferred = preferredRows();
            EXPECT_EQ(preferred, QStringList{"OP1|InsContatori|W2|1"});
            EXPECT_TRUE(visteRows(*pref).contains("OP1|InsContatori|W1|0"));
            // The list did not hold W1 when the dialog opened, so its presence shows that the save
            // filled the list again from the table.
            EXPECT_TRUE(texts(d.Lista).contains("W1"));
        });
    }
}

TEST_F(ViewsTest, NamesWithApostrophesAreSavedListedOpenedAndDeletedLikeAnyOther) {
    for (Build b : {C, T}) {
        SCOPED_TRACE(buildName(b).toStdString());
        // The second name equals a view of OP2. Pasted unescaped into a condition it would also
        // change the meaning of that condition, so a quoting fault could reach rows of the other
        // operator.
        for (const QString& name : {QStringLiteral("Cassa d'oro"), QStringLiteral("O'Brien ' or '1'='1")}) {
            SCOPED_TRACE(name.toStdString());
            // The rows of OP2 are kept to be compared after the deletion, since OP1 saves and
            // deletes a view with the same name as one of them.
            const QStringList others = visteRows(*pref).filter(QRegularExpression("^OP2\\|"));
            run(b, [&](FrmConfigura& d) {
                d.Griglia->column("importo")->setVisible(false);
                save(d, name);
                EXPECT_EQ(texts(d.Lista), QStringList({"Cassa", "Prima", name}));
                d.Lista->setCurrentRow(2);
                QTest::qWait(50); // the side bar lays its groups out once drawing is back on
                d.grab().save(QStringLiteral("/tmp/viewconfig_frame3_%1.png").arg(buildName(b)));
            });
            EXPECT_TRUE(visteRows(*pref).contains("OP1|InsContatori|" + name + "|0"));
            EXPECT_TRUE(QFile::exists(inst + "pers/OP1" + name + ".grx"));
            // A second opening has to take the name from the table. The column is visible before
            // the edit, so finding it hidden afterwards comes from the stored layout.
            run(b, [&](FrmConfigura& d) {
                EXPECT_EQ(texts(d.Lista), QStringList({"Cassa", "Prima", name}));
                EXPECT_TRUE(d.Griglia->column("importo")->visible());
                select(d.Lista, name);
                w.boxes.answer(ui::Yes);
                d.CmdAttiva->click();
                EXPECT_EQ(d.txtNome->text(), name);
                EXPECT_FALSE(d.Griglia->column("importo")->visible()) << "the view was not loaded";
                EXPECT_EQ(texts(d.List2), QStringList{"importo"});
                // The deletion works on the list's current entry, so the view is selected once
                // more after the edit.
                select(d.Lista, name);
                w.boxes.answer(ui::Yes);
                d.CmdEliminaVista->click();
                EXPECT_EQ(w.boxes.texts().last(), "Cancellazione effettuata");
                EXPECT_EQ(texts(d.Lista), QStringList({"Cassa", "Prima"}));
            });
            // The filter on OP2 then shows that a row with the same name but another operator
            // survived.
            EXPECT_FALSE(visteRows(*pref).contains("OP1|InsContatori|" + name + "|0"));
            EXPECT_EQ(visteRows(*pref).filter(QRegularExpression("^OP2\\|")), others);
            // Deleting a view keeps its layout file. It is removed here so that the toolkit's
            // check for the file cannot be met by the one the configurator's pass wrote.
            QFile::remove(inst + "pers/OP1" + name + ".grx");
        }
    }
}

// Covers both separators, the two dot names and a line break. The refusal comes after the
// question, so every case expects two boxes.
TEST_F(ViewsTest, ANameThatWouldLeaveThePersonalFolderIsRefusedAndNothingIsWritten) {
    for (Build b : {C, T}) {
        for (const QString& name : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral(".."),
                                    QStringLiteral("."), QStringLiteral("a\\b"), QStringLiteral("a\nb")}) {
            SCOPED_TRACE((buildName(b) + " " + name).toStdString());
            // Takes in the whole temporary folder rather than just the installation, so a file
            // written beside it would be noticed.
            const auto files = filesUnder(dir.path());
            const QStringList before = visteRows(*pref);
            const qsizetype shown = w.boxes.boxes().size();
            run(b, [&](FrmConfigura& d) { save(d, name); });
            EXPECT_EQ(shownSince(shown), QStringList({"Salvo la vista corrente?", BadName}));
            EXPECT_EQ(w.boxes.boxes().last().title, "Tivorex");
            EXPECT_EQ(w.boxes.boxes().last().icon, ui::Information);
            // Just the paths are compared here; the content of viste is checked by its rows on the
            // next line.
            EXPECT_EQ(filesUnder(dir.path()).keys(), files.keys());
            EXPECT_EQ(visteRows(*pref), before);
        }
    }
}

TEST_F(ViewsTest, EditWithNothingSelectedEmptiesTheNameShowsTheLoadersMessageAndRefreshesTheLists) {
    for (Build b : {C, T}) {
        SCOPED_TRACE(buildName(b).toStdString());
        const qsizetype shown = w.boxes.boxes().size();
        run(b, [&](FrmConfigura& d) {
            // Row -1 leaves the list without a current entry, so the edit has no view name to
            // load.
            d.Lista->setCurrentRow(-1);
            // Hiding the column directly on the grid leaves the list of hidden columns out of
            // date. Finding "data" there after the click shows that the lists were filled again
            // even though no view was loaded.
            d.Griglia->column("data")->setVisible(false); // behind the lists' back
            w.boxes.answer(ui::Yes);
            d.CmdAttiva->click();
            EXPECT_EQ(d.txtNome->text(), "");
            EXPECT_EQ(texts(d.List2), QStringList{"data"});
        });
        // The first box is read with value, which gives an empty text instead of failing when no
        // box was shown.
        const QStringList boxes = shownSince(shown);
        EXPECT_EQ(boxes.value(0), "Vuoi modificare la vista selezionata");
        EXPECT_EQ(w.boxes.box(shown).title, "Conferma modifica");
        // Both builds ask the question. After it the configurator also shows its loader's message
        // with error 6166, while the toolkit shows nothing more.
        if (b == C) {
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_TRUE(
                boxes[1].startsWith("Errore nella funzione visualizza layout personalizzato\r6166 - "));
        } else {
            EXPECT_EQ(boxes.size(), 1);
        }
    }
}

// Changes a different part of the layout with each step, then follows it into the file and back
// into a newly opened dialog: column order, width and visibility, font size, grouping, and the
// colours of even and odd rows.
TEST_F(ViewsTest, AnEditedViewComesBackAsItWasSaved) {
    for (Build b : {C, T}) {
        SCOPED_TRACE(buildName(b).toStdString());
        QJsonObject saved;
        run(b, [&](FrmConfigura& d) {
            ui::DataGrid& g = *d.Griglia;
            g.column("importo")->setOrder(0);
            g.column("nome")->setWidth(2400);
            g.column("data")->setVisible(false);
            d.ChkRaggruppamento->click();
            emit d.CmbSize->textActivated("14");
            d.ChkFacilitato->setChecked(true);
            g.setEvenRowBackColor(255);
            g.setOddRowBackColor(65280);
            // Taken before the save and kept outside the body, because the comparison happens in
            // the next opening.
            saved = g.layout();
            save(d, "Giro");
        });
        const QJsonObject file = layoutsIn(inst + "pers/OP1Giro.grx").value("OP1Giro").toObject();
        // The column moved to position 0 is the first element of the stored array, so the order of
        // the array carries the order of the columns.
        EXPECT_EQ(file.value("columns").toArray().first().toObject().value("DataField"), "importo");
        EXPECT_EQ(columnIn(file, "nome").value("Width").toInt(), 2400);
        EXPECT_FALSE(columnIn(file, "data").value("Visible").toBool(true));
        EXPECT_EQ(file.value("font").toObject().value("size").toDouble(), 14);
        EXPECT_EQ(file.value("DataView").toInt(), ui::DataGrid::DataViewGroup);
        EXPECT_EQ(file.value("split").toObject().value("EvenRowBackColor").toDouble(), 255);
        EXPECT_EQ(file.value("split").toObject().value("OddRowBackColor").toDouble(), 65280);
        run(b, [&](FrmConfigura& d) {
            // Guards the checks below: if the new dialog already had the saved layout, they would
            // pass without any loading.
            EXPECT_NE(d.Griglia->layout(), saved);
            select(d.Lista, "Giro");
            w.boxes.answer(ui::Yes);
            d.CmdAttiva->click();
            QJsonObject loaded = d.Griglia->layout();
            // The configurator's build puts the boxes' moving and sizing back on the first split.
            QJsonObject split = loaded.value("split").toObject(),
                        savedSplit = saved.value("split").toObject();
            // This value follows the box of the dialog rather than the stored layout, so it is
            // checked against the box and then removed from both sides before the rest of the
            // split is compared.
            EXPECT_EQ(split.value("AllowColMove").toBool(), d.ChkSposta->isChecked());
            split.remove("AllowColMove");
            savedSplit.remove("AllowColMove");
            EXPECT_EQ(split, savedSplit);
            EXPECT_EQ(loaded.value("columns"), saved.value("columns"));
            EXPECT_EQ(loaded.value("font"), saved.value("font"));
            EXPECT_EQ(loaded.value("DataView"), saved.value("DataView"));
            EXPECT_EQ(texts(d.List2), QStringList{"data"});
            EXPECT_TRUE(d.ChkFacilitato->isChecked());
            EXPECT_EQ(d.txtColore1->text(), "255");
        });
        // Without the row and the file of this pass, the toolkit's pass saves a new view instead
        // of overwriting one.
        QFile::remove(inst + "pers/OP1Giro.grx");
        pref->execute("DELETE FROM viste WHERE NomeVista = 'Giro'");
    }
}

TEST_F(ViewsTest, EditingAViewTicksThePreferredBoxAsItsRowSays) {
    writeLayout("pers/OP1Prima.grx", "OP1Prima");
    writeLayout("pers/OP1Cassa.grx", "OP1Cassa");
    for (Build b : {C, T})
        run(b, [&](FrmConfigura& d) {
            SCOPED_TRACE(buildName(b).toStdString());
            // Prima is preferred and Cassa is not. In this order the box has to be ticked by the
            // first edit and cleared by the second, so a box that is merely left alone fails.
            for (const auto& [name, preferred] : {std::pair{"Prima", true}, std::pair{"Cassa", false}}) {
                select(d.Lista, name);
                w.boxes.answer(ui::Yes);
                d.CmdAttiva->click();
                EXPECT_EQ(d.ChkPredefinito->isChecked(), preferred) << name;
                EXPECT_FALSE(d.Griglia->column("nome")->visible());
            }
            // A double click on the list edits too; No ends it.
            select(d.Lista, "Prima");
            // The last edit left Cassa in the name box, so after No it must still be there
            // although Prima is selected. The second double click, answered Yes, replaces it.
            w.boxes.answer(ui::No);
            emit d.Lista->itemDoubleClicked(d.Lista->currentItem());
            EXPECT_EQ(d.txtNome->text(), "Cassa");
            w.boxes.answer(ui::Yes);
            emit d.Lista->itemDoubleClicked(d.Lista->currentItem());
            EXPECT_EQ(d.txtNome->text(), "Prima");
        });
}

// The search component hands its own loader: the edit loads through it and not through CaricaVista.
TEST_F(ViewsTest, AnEditLoadsThroughTheLoaderTheSearchComponentHands) {
    QStringList loaded;
    // The inputs are built here instead of through run, because the loader has to be set on them
    // before the dialog opens.
    Contesto c = contesto(C);
    // Records the name it is given and hides a column, so the test can see both that it was called
    // and that the dialog's own grid was passed.
    c.caricaVista = [&](const QString& nome, ui::DataGrid& grid) {
        loaded << nome;
        grid.column("importo")->setVisible(false);
    };
    EXPECT_TRUE(throughOpener(c, rows, [&](FrmConfigura& d) {
        select(d.Lista, "Cassa");
        w.boxes.answer(ui::Yes);
        d.CmdAttiva->click();
        EXPECT_EQ(texts(d.List2), QStringList{"importo"});
    }));
    // The loader receives the bare view name, without the operator in front. No layout file for
    // Cassa exists in this test, so a call to the file loader would have added its error box after
    // the question.
    EXPECT_EQ(loaded, QStringList{"Cassa"});
    EXPECT_EQ(w.boxes.texts(), QStringList{"Vuoi modificare la vista selezionata"});
}

// The first part runs in the configurator alone, because it ends in a refusal that the toolkit's
// build does not give. It empties the list step by step: a normal deletion, an entry that has no
// row, and a row that vanished after the views were read.
TEST_F(ViewsTest, DeleteTakesTheRowKeepsTheFileAndTheNameStaysTaken) {
    writeLayout("pers/OP1Cassa.grx", "OP1Cassa");
    run(C, [&](FrmConfigura& d) {
        select(d.Lista, "Cassa");
        w.boxes.answer(ui::Yes);
        d.CmdEliminaVista->click();
        EXPECT_EQ(w.boxes.texts().last(), "Cancellazione effettuata");
        EXPECT_EQ(w.boxes.boxes().last().title, "Personalizza Ricerche");
        EXPECT_EQ(w.boxes.boxes().last().icon, ui::Information);
        EXPECT_FALSE(visteRows(*pref).contains("OP1|InsContatori|Cassa|0"));
        EXPECT_TRUE(QFile::exists(inst + "pers/OP1Cassa.grx"));
        // The row is gone but OP1Cassa.grx is still there, and a file without its row counts as
        // taken.
        save(d, "Cassa");
        EXPECT_EQ(w.boxes.texts().last(), Refusal);

        // An entry whose row is gone: the entry goes and the message shows all the same.
        d.Lista->addItem("Fantasma");
        const QStringList before = visteRows(*pref);
        select(d.Lista, "Fantasma");
        w.boxes.answer(ui::Yes);
        d.CmdEliminaVista->click();
        EXPECT_EQ(w.boxes.texts().last(), "Cancellazione effettuata");
        EXPECT_EQ(texts(d.Lista), QStringList{"Prima"});
        EXPECT_EQ(visteRows(*pref), before);

        // A row deleted elsewhere since the views were read: the same.
        pref->execute("DELETE FROM viste WHERE NomeVista = 'Prima'");
        select(d.Lista, "Prima");
        w.boxes.answer(ui::Yes);
        d.CmdEliminaVista->click();
        EXPECT_EQ(w.boxes.texts().last(), "Cancellazione effettuata");
        EXPECT_EQ(d.Lista->count(), 0);
    });
    // With nothing selected, both builds report the error and delete nothing.
    pref->execute("INSERT INTO viste (codiceoperatore, codicericerca, NomeVista, preferito) "
                  "VALUES ('OP1', 'InsContatori', 'Resta', 0)");
    for (Build b : {C, T})
        run(b, [&](FrmConfigura& d) {
            const QStringList before = visteRows(*pref);
            d.Lista->setCurrentRow(-1);
            w.boxes.answer(ui::Yes);
            d.CmdEliminaVista->click();
            // With no current entry the handler fails with error 5, reported as the number, an
            // arrow and the standard description.
            EXPECT_EQ(w.boxes.texts().last(), "5 ->" + Error::standardDescription(5));
            EXPECT_EQ(w.boxes.boxes().last().icon, ui::Critical);
            EXPECT_EQ(visteRows(*pref), before);
            EXPECT_EQ(texts(d.Lista), QStringList{"Resta"});
        });
}

TEST_F(ViewsTest, LoadingTheDefaultLoadsTheBaseLayoutAndAMissingOneChangesNothing) {
    for (Build b : {C, T}) {
        SCOPED_TRACE(buildName(b).toStdString());
        // The configurator's pass leaves a base layout behind, so it is removed to let the
        // toolkit's pass start without one as well.
        QFile::remove(inst + "parametri/InsContatori.grx");
        run(b, [&](FrmConfigura& d) {
            // The grid and the list of visible columns are both kept, because a failed load must
            // leave them as they were.
            const QJsonObject before = d.Griglia->layout();
            const QStringList visible = texts(d.List1);
            w.boxes.answer(ui::Yes);
            d.CmdCaricoBase->click();
            EXPECT_TRUE(w.boxes.texts().last().startsWith("6166 ->")) << w.boxes.texts().last().toStdString();
            EXPECT_EQ(w.boxes.boxes().last().icon, ui::Critical);
            EXPECT_EQ(d.Griglia->layout(), before);
            EXPECT_EQ(texts(d.List1), visible);
        });
        // Moving is switched on before the layout is written, so the file stores it as on. The
        // dialog then unticks its box: after the load the toolkit has the file's true, and the
        // configurator has the false of the box.
        w.grid->setAllowColMove(true);
        writeLayout("parametri/InsContatori.grx", "InsContatori");
        const qsizetype shown = w.boxes.boxes().size();
        run(b, [&](FrmConfigura& d) {
            d.ChkSposta->setChecked(false);
            // Switched on so that a load which also applied further grid settings would show in
            // the check below.
            d.Griglia->setAllowUpdate(true);
            w.boxes.answer(ui::Yes);
            d.CmdCaricoBase->click();
            EXPECT_EQ(w.boxes.box(shown).title, "Conferma Lettura");
            EXPECT_FALSE(d.Griglia->column("nome")->visible());
            EXPECT_EQ(texts(d.List2), QStringList{"nome"});
            EXPECT_TRUE(d.Griglia->allowUpdate()) << "the loaders' settings were applied";
            // The configurator's build puts "Sposta Colonne" back on the grid.
            EXPECT_EQ(d.Griglia->allowColMove(), b == T);
        });
        // A successful load says nothing: the question is the one box since the file was written.
        EXPECT_EQ(shownSince(shown), QStringList{"Carico la vista base?"});
    }
}

TEST_F(ViewsTest, ADoubleClickOnTheNameLabelSavesTheBaseLayoutForEveryOperator) {
    const QString base = inst + "parametri/InsContatori.grx";
    for (Build b : {C, T}) {
        SCOPED_TRACE(buildName(b).toStdString());
        QFile::remove(base);
        // The file first holds a layout under another name, so the save has to add its own beside
        // it rather than replace the file's content.
        writeLayout("parametri/InsContatori.grx", "Altro");
        // Yes: moving off, the layout stored under the search code beside the others, the dialog closed.
        qsizetype shown = w.boxes.boxes().size();
        run(b, [&](FrmConfigura& d) {
            // The box is ticked on purpose: the stored base layout must have column moving off all
            // the same.
            d.ChkSposta->setChecked(true);
            d.Griglia->column("quantita")->setVisible(false);
            w.boxes.answer(ui::Yes);
            // A double click on the other label must ask nothing. The queued Yes is therefore
            // still waiting when the first label is double-clicked next.
            QTest::mouseDClick(d.l1[1], Qt::LeftButton);
            EXPECT_EQ(w.boxes.boxes().size(), shown);
            QTest::mouseDClick(d.l1[0], Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(shownSince(shown),
                  QStringList({"Salvo la vista come vista base?", "Salvataggio effettuato"}));
        EXPECT_EQ(w.boxes.box(shown).title, "Conferma salvataggio");
        EXPECT_EQ(w.boxes.box(shown + 1).buttons, ui::OkOnly);
        EXPECT_EQ(w.boxes.box(shown + 1).title, ui::programTitle());
        const QJsonObject layouts = layoutsIn(base);
        // QJsonObject returns its keys sorted, so the expected order does not depend on which
        // layout was written first.
        EXPECT_EQ(layouts.keys(), QStringList({"Altro", "InsContatori"}));
        const QJsonObject layout = layouts.value("InsContatori").toObject();
        EXPECT_FALSE(layout.value("split").toObject().value("AllowColMove").toBool(true));
        EXPECT_FALSE(columnIn(layout, "quantita").value("Visible").toBool(true));

        // No: nothing written, no message, the dialog closed.
        const auto files = filesUnder(inst);
        shown = w.boxes.boxes().size();
        run(b, [&](FrmConfigura& d) {
            w.boxes.answer(ui::No);
            d.l1DoppioClick(0);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(shownSince(shown), QStringList{"Salvo la vista come vista base?"});
        EXPECT_EQ(filesUnder(inst), files);

        // A store that fails: its error instead of the success, the old file whole.
        shown = w.boxes.boxes().size();
        Prove failing;
        // Makes the writing step report failure. The question is still asked, and then error 75
        // takes the place of the success message.
        failing.scritturaLayout = [](QSaveFile&) { return false; };
        run(
            b,
            [&](FrmConfigura& d) {
                w.boxes.answer(ui::Yes);
                d.l1DoppioClick(0);
            },
            failing);
        const QStringList boxes = shownSince(shown);
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_TRUE(boxes[1].startsWith("75 ->")) << boxes[1].toStdString();
        EXPECT_EQ(w.boxes.boxes().last().icon, ui::Critical);
        // The bytes are compared, so the former base layout must be intact and no temporary file
        // may be left in the installation folder.
        EXPECT_EQ(filesUnder(inst), files);
    }
}

// Having no right or just UserRicerchePers is not enough; UserAdmin and UserInterfacciaPers each
// suffice alone. A refused attempt leaves the dialog open and shows the refusal without asking the
// question.
TEST_F(ViewsTest, TheBaseLayoutSaveNeedsTheRightToAdministerOrToPersonaliseTheInterface) {
    const QString base = inst + "parametri/InsContatori.grx";
    for (const QSet<QString>& rights : {QSet<QString>{}, QSet<QString>{"UserRicerchePers"},
                                        QSet<QString>{"UserAdmin"}, QSet<QString>{"UserInterfacciaPers"}}) {
        // Holds for the four sets of this table: the empty one and the one with UserRicerchePers
        // are refused, the other two allowed.
        const bool allowed = !rights.isEmpty() && !rights.contains("UserRicerchePers");
        SCOPED_TRACE(rights.isEmpty() ? "none" : rights.values().first().toStdString());
        // The file may come from the pass before, so it is removed to make its existence depend on
        // this pass.
        QFile::remove(base);
        app.diritti = rights;
        // The application counts how often its rights are read. A larger count after the attempt
        // shows that the handler asked again instead of using an earlier answer.
        const int reads = app.letture;
        const qsizetype shown = w.boxes.boxes().size();
        run(C, [&](FrmConfigura& d) {
            w.boxes.answer(ui::Yes);
            d.l1DoppioClick(0);
            EXPECT_EQ(d.isVisible(), !allowed);
        });
        EXPECT_GT(app.letture, reads) << "the rights were not read afresh";
        EXPECT_EQ(QFile::exists(base), allowed);
        if (!allowed) {
            EXPECT_EQ(shownSince(shown),
                      QStringList{"Operatore non abilitato al salvataggio della vista base."});
            EXPECT_EQ(w.boxes.boxes().last().icon, ui::Information);
            w.boxes.clear();
        }
    }
}

// The preferences table refuses the write after the layout was stored: the file goes back as it was, the
// flags cleared for a preferred save come back, and once the fault is gone the name saves.
TEST_F(ViewsTest, AViewRowThatCannotBeWrittenPutsTheLayoutFileBack) {
    // Cassa gets both a row and a file, while Nuova has neither. The two names therefore test
    // putting back an overwritten file and taking away a new one.
    writeLayout("pers/OP1Cassa.grx", "OP1Cassa");
    const auto files = filesUnder(inst);
    const QStringList rowsBefore = visteRows(*pref);
    // Triggers are written as SQLite takes them, past the connection's one-statement rule.
    QSqlQuery trigger(pref->database());
    // Stops the new row that saving Nuova needs.
    ASSERT_TRUE(trigger.exec("CREATE TRIGGER blocco_i BEFORE INSERT ON viste BEGIN "
                             "SELECT RAISE(ABORT, 'viste bloccata'); END"));
    // Fires just for updates that set the name, as overwriting Cassa does. Updates that set the
    // preferred flag alone still pass, so saving Nuova can clear Prima's flag before its insert
    // fails, and that change has to be undone.
    ASSERT_TRUE(trigger.exec("CREATE TRIGGER blocco_u BEFORE UPDATE OF NomeVista ON viste BEGIN "
                             "SELECT RAISE(ABORT, 'viste bloccata'); END"));
    for (Build b : {C, T})
        run(b, [&](FrmConfigura& d) {
            SCOPED_TRACE(buildName(b).toStdString());
            for (const auto& [name, preferred] : {std::pair{"Nuova", true}, std::pair{"Cassa", false}}) {
                const qsizetype shown = w.boxes.boxes().size();
                // Makes the layout differ from the stored one; otherwise an overwritten Cassa file
                // could look the same as one put back.
                d.Griglia->column("quantita")->setVisible(false);
                save(d, name, preferred);
                const QStringList boxes = shownSince(shown);
                ASSERT_EQ(boxes.size(), 2) << name;
                EXPECT_TRUE(boxes[1].contains("viste bloccata")) << boxes[1].toStdString();
                EXPECT_EQ(w.boxes.boxes().last().icon, ui::Critical);
                // For Nuova this means that no file is left, and for Cassa that the former bytes
                // are back. The rows below must show Prima preferred again.
                EXPECT_EQ(filesUnder(inst), files) << name;
                EXPECT_EQ(visteRows(*pref), rowsBefore) << name;
            }
        });
    pref->execute("DROP TRIGGER blocco_i");
    pref->execute("DROP TRIGGER blocco_u");
    // The configurator's build refuses a name whose file exists without a row, so this save also
    // proves that the failed attempts left no OP1Nuova.grx behind.
    run(C, [&](FrmConfigura& d) {
        save(d, "Nuova");
        EXPECT_EQ(w.boxes.texts().last(), "Salvataggio Completato");
    });
    EXPECT_TRUE(visteRows(*pref).contains("OP1|InsContatori|Nuova|0"));
}

// Each handler's failure as its build reports it: the critical box with number and description, the search
// module's message, or nothing.
TEST_F(ViewsTest, AFailureInsideAHandlerIsReportedAsThatHandlerSays) {
    enum Report { Critico, Modulo, Niente };
    const QString module = QStringLiteral("Errore nel modulo di ricerca, rivolgersi all'assistenza");
    // Each case names the handler that is made to fail, the action that reaches it, and the report
    // expected from each build. CmdAttiva appears twice because the way in matters: the button
    // gives the critical box in both builds, while a double click on the list gives the module
    // message or nothing.
    const struct {
        QString handler;
        std::function<void(FrmConfigura&)> act;
        Report configurator, toolkit;
    } cases[] = {
        {"ChkSposta", [](FrmConfigura& d) { d.ChkSposta->click(); }, Critico, Critico},
        {"ChkEvidenzia", [](FrmConfigura& d) { d.ChkEvidenzia->click(); }, Critico, Critico},
        {"ChkRaggruppamento", [](FrmConfigura& d) { d.ChkRaggruppamento->click(); }, Critico, Critico},
        {"ChkChekBox", [](FrmConfigura& d) { d.ChkChekBox->click(); }, Modulo, Critico},
        {"CmbSize", [](FrmConfigura& d) { emit d.CmbSize->textActivated("12"); }, Modulo, Critico},
        {"Command1", [](FrmConfigura& d) { d.Command1->click(); }, Modulo, Critico},
        {"List1",
         [](FrmConfigura& d) {
             d.List1->setCurrentRow(0);
             emit d.List1->itemDoubleClicked(d.List1->item(0));
         },
         Modulo, Niente},
        {"MenuBar", [](FrmConfigura& d) { d.menuClick("STILE"); }, Modulo, Critico},
        {"CaricaColonne", [](FrmConfigura& d) { d.CaricaColonne(); }, Critico, Critico},
        {"CaricaListaViste", [](FrmConfigura& d) { d.CaricaListaViste(); }, Modulo, Niente},
        {"CmdSalva", [](FrmConfigura& d) { d.CmdSalva->click(); }, Critico, Critico},
        {"CmdAttiva", [](FrmConfigura& d) { d.CmdAttiva->click(); }, Critico, Critico},
        {"CmdAttiva",
         [](FrmConfigura& d) {
             d.Lista->setCurrentRow(0);
             emit d.Lista->itemDoubleClicked(d.Lista->item(0));
         },
         Modulo, Niente},
        {"CmdEliminaVista", [](FrmConfigura& d) { d.CmdEliminaVista->click(); }, Critico, Critico},
        {"CmdCaricoBase", [](FrmConfigura& d) { d.CmdCaricoBase->click(); }, Critico, Critico},
        {"l1", [](FrmConfigura& d) { d.l1DoppioClick(0); }, Critico, Critico},
    };
    for (Build b : {C, T})
        for (const auto& c : cases) {
            SCOPED_TRACE((buildName(b) + " " + c.handler).toStdString());
            const QStringList rowsBefore = visteRows(*pref);
            const auto files = filesUnder(inst);
            Prove prove;
            QString failing;
            // Supplies a colour at once, so a handler that asks for one does not wait for a user.
            prove.colore = [](QWidget*, const QColor&) { return QColor(Qt::red); };
            // The handler passes its name here. While failing is empty no named handler matches,
            // so the dialog can load and tick normally before the fault is armed.
            prove.guasto = [&](const QString& handler) {
                if (handler == failing)
                    throw Error(1001, QStringLiteral("guasto di prova"));
            };
            run(
                b,
                [&](FrmConfigura& d) {
                    // Taken before the action, for the check that the failing handler did not
                    // change the grid.
                    const QJsonObject layout = d.Griglia->layout();
                    failing = c.handler;
                    const qsizetype shown = w.boxes.boxes().size();
                    // Some of the actions ask a question before they do their work, and the answer
                    // has to be ready for those.
                    w.boxes.answer({ui::Yes});
                    c.act(d);
                    // Disarmed before the dialog closes, so the fault cannot strike again in
                    // anything that runs afterwards.
                    failing.clear();
                    QList<ui::ScriptedMessages::Box> boxes = w.boxes.boxes().mid(shown);
                    // Removes the Yes/No question where there was one, so that just the report of
                    // the failure is left to compare.
                    if (!boxes.isEmpty() && boxes.first().buttons == ui::YesNo)
                        boxes.removeFirst();
                    switch (b == T ? c.toolkit : c.configurator) {
                    case Critico:
                        ASSERT_EQ(boxes.size(), 1);
                        EXPECT_EQ(boxes[0].text, "1001 ->guasto di prova");
                        EXPECT_EQ(boxes[0].icon, ui::Critical);
                        EXPECT_EQ(boxes[0].title, ui::programTitle());
                        break;
                    case Modulo:
                        ASSERT_EQ(boxes.size(), 1);
                        EXPECT_EQ(boxes[0].text, module);
                        EXPECT_EQ(boxes[0].title, "Tivorex");
                        EXPECT_EQ(boxes[0].icon, ui::Information);
                        break;
                    case Niente:
                        EXPECT_TRUE(boxes.isEmpty());
                        break;
                    }
                    // The handler stopped where it failed: the grid as it was.
                    EXPECT_EQ(d.Griglia->layout(), layout);
                },
                prove);
            // The boxes of one case are dropped before the next, and the rows and files must have
            // come through the failure unchanged.
            w.boxes.clear();
            EXPECT_EQ(visteRows(*pref), rowsBefore);
            EXPECT_EQ(filesUnder(inst), files);
        }
}

// The configurator's build shows the module message, the toolkit's the error itself.
TEST_F(ViewsTest, FailuresWhileTheDialogLoadsAndTicksAreReported) {
    for (Build b : {C, T})
        for (const QString& handler : {QStringLiteral("Form_Load"), QStringLiteral("Timer1")}) {
            // The fault is armed before the dialog opens, unlike in the test of the handlers,
            // because loading and the first tick run before the body gets control.
            SCOPED_TRACE((buildName(b) + " " + handler).toStdString());
            Prove prove;
            prove.guasto = [&](const QString& h) {
                if (h == handler)
                    throw Error(1001, QStringLiteral("guasto di prova"));
            };
            // The side bar's groups are expected to be empty when the tick fails and filled when
            // loading fails: a failed load still lets the first tick do its work. One box is
            // expected in either case.
            run(
                b, [&](FrmConfigura& d) { EXPECT_EQ(d.MenuBar->groups().isEmpty(), handler == "Timer1"); },
                prove);
            EXPECT_EQ(w.boxes.texts(),
                      QStringList{b == C ? "Errore nel modulo di ricerca, rivolgersi all'assistenza"
                                         : "1001 ->guasto di prova"});
            w.boxes.clear();
        }
}

// The toolkit's grid-layout hook loads through the loaders of each build.
TEST_F(ViewsTest, TheGridLayoutHookLoadsAViewByItsName) {
    writeLayout("pers/OP1Cassa.grx", "OP1Cassa");
    writeLayout("parametri/InsContatori.grx", "InsContatori");
    writeLayout("parametri/Altra.grx", "Altra");
    // Both hooks get the same operator, search and folders, each through the input type of its own
    // build. No dialog is opened here; the layouts are loaded straight into the fixture's grid.
    const ModuloDichiarazioni md{"OP1", Search, inst, inst + "pers\\", viste, "OP1", inst};
    const Ingressi in{Search, "OP1", inst, inst + "pers\\", viste};
    CaricamentoViste toolkitHook(md), configuratorHook(in);
    // A plain name means a personal view of the operator, so Cassa leads to OP1Cassa. The word
    // "base:", in either case and even after other text, leads to a base layout: "xx base:Altra"
    // loads that of Altra, and "BASE:" with nothing after it loads that of the current search.
    const struct {
        CaricamentoViste* hook;
        QString name;
        bool loaded;
    } cases[] = {
        {&toolkitHook, "Cassa", true},       {&toolkitHook, "xx base:Altra", true},
        {&toolkitHook, "Base:Manca", false}, {&toolkitHook, "Manca", false},
        {&configuratorHook, "Cassa", true},  {&configuratorHook, "BASE:", true},
        {&configuratorHook, "Manca", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Every layout written above hides Nome, so it is shown again before each case. It must be
        // hidden after a load and still visible after a failed one.
        w.grid->column(ui::test::Nome)->setVisible(true);
        EXPECT_EQ(c.hook->caricaLayout(w.grid, c.name), c.loaded);
        EXPECT_EQ(w.grid->column(ui::test::Nome)->visible(), !c.loaded);
    }
    // A widget that is not a grid must be turned down, even with a name that loads on a real grid.
    QLabel notAGrid;
    EXPECT_FALSE(toolkitHook.caricaLayout(&notAGrid, "Cassa"));
    // Only the configurator's missing personal view shows the loader's message.
    EXPECT_EQ(w.boxes.texts().size(), 1);
}

} // namespace
} // namespace tiv::viewconfig
