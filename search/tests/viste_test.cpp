// The search window's views: the opening view and the menu of "Apri", the configurator (before the window
// when the base layout is missing, and from "configura"), the filter buttons, grouping, in-grid editing and
// the operator's rights on the toolbar.

#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "search/tests/ricercafixture.h"
#include "search/valori.h"
#include "search/viste.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace tiv::ricerca::test {
namespace {

// Columns of "app": 0 id, 1 Categoria, 2 NomeScheda, 3 NomeMobile.
class VisteTest : public RicercaTest {
protected:
    // The base SetUp runs first because it opens the connection used by sql. The rows repeat
    // values on purpose of sorting: VLT is on 1 and 3, AWP on 2 and 4, Alfa on 3 and 4, so a sort
    // on one column differs from a sort on two.
    void SetUp() override {
        RicercaTest::SetUp();
        sql(QStringLiteral("CREATE TABLE app (id INTEGER PRIMARY KEY, Categoria VARCHAR(20) COLLATE NOCASE, "
                           "NomeScheda VARCHAR(30) COLLATE NOCASE, NomeMobile VARCHAR(30) COLLATE NOCASE)"));
        const char* righe[] = {"1, 'VLT', 'Zeta', 'M1'", "2, 'AWP', 'Beta', 'M2'", "3, 'VLT', 'Alfa', 'M3'",
                               "4, 'AWP', 'Alfa', 'M4'", "5, 'Slot', 'Gamma', 'M5'"};
        for (const char* r : righe)
            sql(QStringLiteral("INSERT INTO app VALUES (%1)").arg(QLatin1String(r)));
    }
    // Has to come before layout and vista, which need the recordset, and before vista's insert,
    // which needs the table viste. The toolbar is switched on because the tests reach the views
    // and commands through BarraBase.
    void prepara() {
        imposta(QStringLiteral("select * from app order by id"));
        contratto->setFilterBar(QStringLiteral("1"));
        contratto->setToolbar(QStringLiteral("1"));
    }
    static QStringList didascalie(ui::DataGrid& g) {
        QStringList out;
        for (int i = 0; i < g.columnCount(); ++i)
            out << g.column(i)->caption();
        return out;
    }
    // The keys come in menu order, so comparing the list checks the order of the entries as well
    // as their presence.
    static QStringList menu(FrmRicerca& f) {
        return f.BarraBase->menuKeys(f.BarraBase->positionOf(QStringLiteral("Apri")));
    }
    // Emits the toolbar's signal directly instead of popping up the menu. The tests read the grid
    // right after this call, so they rely on the view being loaded before emit returns.
    static void scegli(FrmRicerca& f, const QString& chiave) {
        emit f.BarraBase->ButtonMenuClick(f.BarraBase->positionOf(QStringLiteral("Apri")), chiave);
    }
    // A layout whose id column is captioned `didascalia`.
    static std::function<void(ui::DataGrid&)> con(const QString& didascalia) {
        // The caption is captured by value because the returned function outlives the parameter.
        // The tests use it as a mark: reading the caption of column 0 tells which layout the grid
        // has loaded.
        return [didascalia](ui::DataGrid& g) { g.column(0)->setCaption(didascalia); };
    }
    // Reads the recordset shared with the window in its current order, so a sort made by the grid
    // shows up here.
    QList<int> ids() {
        QList<int> v;
        for (qint64 i = 0; i < rs->RecordCount(); ++i)
            v.append(rs->valueAt(i, 0).toInt());
        return v;
    }
    // Asks the database with a new query instead of reading rs, so it shows what was really
    // written. The column name is put into the statement as it stands.
    QStringList dbValori(const QString& colonna) {
        QSqlQuery q(connessione->database());
        EXPECT_TRUE(q.exec(QStringLiteral("select %1 from app order by id").arg(colonna)));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(VisteTest, WithoutAPreferredViewTheBaseLayoutOpensAndTheMenuListsTheViews) {
    prepara();
    // prepara has already laid a plain base layout in this file; laying it again under the same
    // name gives it the caption "Base".
    layout(QStringLiteral("parametri/Righe.grx"), QStringLiteral("Righe"), con("Base"));
    vista(QStringLiteral("Cassa"), false, con("Cassa"));
    vista(QStringLiteral("Zone"), false, con("Zone"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        EXPECT_EQ(f.Griglia->column(0)->caption(), QStringLiteral("Base"));
        // The saved views come first, in the order they were inserted, and the base layout closes
        // the list under the key "Base:" plus the search name.
        EXPECT_EQ(menu(f), (QStringList{"Cassa", "Zone", "Base:Righe"}));
        const QMenu* m = f.BarraBase->menu(f.BarraBase->positionOf(QStringLiteral("Apri")));
        EXPECT_EQ(m->actions().last()->text(), QStringLiteral("Vista predefinita"));
        EXPECT_EQ(m->actions().first()->text(), QStringLiteral("Cassa"));
        scegli(f, QStringLiteral("Zone"));
        EXPECT_EQ(f.Griglia->column(0)->caption(), QStringLiteral("Zone"));
        scegli(f, QStringLiteral("Base:Righe"));
        EXPECT_EQ(f.Griglia->column(0)->caption(), QStringLiteral("Base"));
        EXPECT_EQ(stato(f), QStringLiteral("Totale record 5"));
    }));
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(viste->Filter(), QStringLiteral("codiceoperatore='OP1' and codicericerca='Righe'"))
        << "the last filter stays on the caller's views";
}

// Covers the choice among several preferred views and the way back to the base layout when the
// chosen view has a row but no file.
TEST_F(VisteTest, ThePreferredViewOpensAndAMissingFileFallsBackToTheBaseLayout) {
    prepara();
    layout(QStringLiteral("parametri/Righe.grx"), QStringLiteral("Righe"), con("Base"));
    vista(QStringLiteral("Prima"), true, con("Prima"));
    vista(QStringLiteral("Seconda"), true, con("Seconda"));
    QString vista1;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { vista1 = f.Griglia->column(0)->caption(); }));
    EXPECT_EQ(vista1, QStringLiteral("Prima")) << "two preferred rows: the first in the recordset's order";

    // The row in viste stays preferred and only its file goes. The second search is expected to
    // report this and open the base layout, not to try "Seconda", which is preferred too and still
    // has its file.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("pers/OP1Prima.grx"))));
    imposta(QStringLiteral("select * from app order by id"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { vista1 = f.Griglia->column(0)->caption(); }));
    EXPECT_EQ(vista1, QStringLiteral("Base"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    // Just the beginning is compared, up to the number 6166; the description after it is left
    // free.
    EXPECT_TRUE(boxes.box(0).text.startsWith(
        QStringLiteral("Errore nella funzione visualizza layout personalizzato\r6166 - ")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Errore"));
    EXPECT_EQ(boxes.box(0).icon, ui::Information);
}

// For "xBase:Zone" the part after "Base:" picks the file parametri/Zone.grx, while the layout is
// looked up in it as "Righe", the current search. The "Base:" need not open the name, which is
// what the leading x shows.
TEST_F(VisteTest, ANameHoldingBaseLoadsThatSearchsBaseFile) {
    prepara();
    // The other search's file, holding the layout under this search's name.
    layout(QStringLiteral("parametri/Zone.grx"), QStringLiteral("Righe"), con("Zone"));
    // The personal file is written without a shaping function, so its id column keeps its own
    // caption. Reading "Zone" later proves that the other file was loaded.
    vista(QStringLiteral("xBase:Zone"), true);
    QString prima;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { prima = f.Griglia->column(0)->caption(); }));
    EXPECT_EQ(prima, QStringLiteral("Zone"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(VisteTest, AMissingBaseLayoutOpensTheConfiguratorBeforeTheWindow) {
    prepara();
    // imposta has just written this file, so it must be removed after prepara for the configurator
    // to appear.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("parametri/Righe.grx"))));
    QStringList ordine;
    // Runs from the timer in cerca, which finds the configurator visible before the search window.
    // The order of the two entries in ordine is the proof.
    configuratore = [&](viewconfig::FrmConfigura& d) {
        ordine << QStringLiteral("configuratore");
        EXPECT_FALSE(valori().finestra && valori().finestra->isVisible());
        EXPECT_EQ(d.DBRicerca->recordset().get(), rs.get()) << "the window's own recordset";
        // The operator saves the base layout there: a double click on the name label, Yes.
        d.Griglia->column(0)->setCaption(QStringLiteral("Salvata"));
        boxes.answer(ui::Yes);
        d.l1DoppioClick(0);
        // Closing the configurator lets the search go on to its window; cerca has rearmed its
        // timer for it by then or does so next.
        d.reject();
    };
    QString didascalia;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        ordine << QStringLiteral("ricerca");
        didascalia = f.Griglia->column(0)->caption();
    }));
    EXPECT_EQ(ordine, (QStringList{"configuratore", "ricerca"}));
    EXPECT_EQ(didascalia, QStringLiteral("id")) << "the grid keeps what it had";
    EXPECT_EQ(boxes.texts(), (QStringList{"Salvo la vista come vista base?", "Salvataggio effettuato"}));

    // The next search opens on the saved base layout.
    configuratore = nullptr;
    // The file exists again, so imposta leaves it alone and the caption "Salvata" can reach the
    // next search.
    imposta(QStringLiteral("select * from app order by id"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { didascalia = f.Griglia->column(0)->caption(); }));
    EXPECT_EQ(didascalia, QStringLiteral("Salvata"));
}

// Follows the personal views through a configurator opened from the toolbar while the search
// window is up, then through a second search.
TEST_F(VisteTest, ConfiguraOpensTheConfiguratorOnTheSameRecordset) {
    prepara();
    vista(QStringLiteral("Cassa"), false, con("Cassa"));
    QStringList menuDopo;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        int aperture = 0;
        configuratore = nullptr;
        // Queued before the click, because the click does not return until the configurator is
        // closed: the function runs in the configurator's event loop and its reject lets the click
        // finish. aperture, checked afterwards, proves that it ran.
        QTimer::singleShot(0, [&] {
            viewconfig::FrmConfigura* d = ricerca::configuratore();
            ASSERT_TRUE(d && d->isVisible());
            ++aperture;
            EXPECT_EQ(d->DBRicerca->recordset().get(), rs.get());
            EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral("   --> Righe")));
            // A view saved meanwhile.
            sql(QStringLiteral("INSERT INTO viste (codiceoperatore, codicericerca, NomeVista, preferito) "
                               "VALUES ('OP1', 'Righe', 'Nuova', 0)"));
            // "Modifica Vista" loads the chosen view from the personal folder.
            QTest::qWait(150);
            // "Nuova" is already in the table but not in the list, since the views' recordset was
            // opened before the insert.
            ASSERT_EQ(d->Lista->count(), 1);
            d->Lista->setCurrentRow(0);
            // The answer is queued first because the question is asked inside the click on
            // CmdAttiva.
            boxes.answer(ui::Yes);
            d->CmdAttiva->click();
            EXPECT_EQ(d->txtNome->text(), QStringLiteral("Cassa"));
            EXPECT_EQ(d->Griglia->column(0)->caption(), QStringLiteral("Cassa"));
            d->reject();
        });
        f.BarraBase->click(f.BarraBase->positionOf(QStringLiteral("configura")));
        EXPECT_EQ(aperture, 1);
        EXPECT_EQ(f.Griglia->column(0)->caption(), QStringLiteral("id"))
            << "the window's grid keeps its layout";
        menuDopo = menu(f);
    }));
    EXPECT_EQ(menuDopo, (QStringList{"Cassa", "Base:Righe"}))
        << "a view saved there shows at the next search";
    // Reopens the views' recordset, which now holds "Nuova". That view has a row but no layout
    // file, which is enough here because just the menu is read.
    imposta(QStringLiteral("select * from app order by id"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) { menuDopo = menu(f); }));
    EXPECT_EQ(menuDopo, (QStringList{"Cassa", "Nuova", "Base:Righe"}));
}

// The view "Base:Assente" points to parametri/Assente.grx, which does not exist. It is not
// preferred, so the window still opens on the base layout and the error comes up only when the
// view is chosen in the configurator.
TEST_F(VisteTest, AMissingBaseLayoutOpenedFromTheConfiguratorIsReported) {
    prepara();
    vista(QStringLiteral("Base:Assente"), false);
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        QTimer::singleShot(0, [&] {
            viewconfig::FrmConfigura* d = ricerca::configuratore();
            ASSERT_TRUE(d);
            QTest::qWait(150);
            ASSERT_EQ(d->Lista->count(), 1);
            d->Lista->setCurrentRow(0);
            // Emptied here so that the two boxes counted at the end belong to this step: box 0 is
            // the question answered with Yes, box 1 the error.
            boxes.clear();
            boxes.answer(ui::Yes);
            d->CmdAttiva->click();
            EXPECT_EQ(ricerca::configuratore(), d) << "the configurator shown is not reloaded under itself";
            d->reject();
        });
        f.BarraBase->click(f.BarraBase->positionOf(QStringLiteral("configura")));
    }));
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_TRUE(
        boxes.box(1).text.startsWith(QStringLiteral("Errore nella funzione visualizza layout base\r6166 - ")))
        << boxes.box(1).text.toStdString();
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Errore"));
    EXPECT_EQ(boxes.box(1).icon, ui::Information);
}

TEST_F(VisteTest, TheFilterButtonsShowAfterTheOpenAndAfterAViewAndComeBackAfterTwoConfigurations) {
    prepara();
    vista(QStringLiteral("Cassa"), false);
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        // Counts the columns that have a filter button; the table has four columns, so 4 means all
        // of them.
        const auto bottoni = [&f] {
            int n = 0;
            for (int i = 0; i < f.Griglia->columnCount(); ++i)
                n += f.Griglia->filterButtonOf(i) != nullptr;
            return n;
        };
        EXPECT_EQ(bottoni(), 4) << "shown after the open";
        const int configura = f.BarraBase->positionOf(QStringLiteral("configura"));
        // The state alternates with each configuration: the first one leaves the grid with no
        // buttons, the second brings the four back.
        for (const int attesi : {0, 4}) {
            // Queued before the click so that it runs while the configurator is open and closes
            // it; otherwise the click would wait.
            QTimer::singleShot(0, [] {
                if (viewconfig::FrmConfigura* d = ricerca::configuratore())
                    d->reject();
            });
            f.BarraBase->click(configura);
            EXPECT_EQ(bottoni(), attesi);
        }
        scegli(f, QStringLiteral("Cassa"));
        EXPECT_EQ(bottoni(), 4) << "a view loaded from the menu shows them";
    }));
}

TEST_F(VisteTest, GroupingSortsTheRowsByTheGroupedColumns) {
    prepara();
    // The group view gives the band to drop on, and movable columns let a header be dragged there.
    layout(QStringLiteral("parametri/Righe.grx"), QStringLiteral("Righe"), [](ui::DataGrid& g) {
        g.setAllowColMove(true);
        g.setDataView(ui::DataGrid::DataViewGroup);
    });
    vista(QStringLiteral("Raggruppata"), false, [](ui::DataGrid& g) {
        g.setAllowColMove(true);
        g.setDataView(ui::DataGrid::DataViewGroup);
        g.setGroupColumns({QStringLiteral("NomeScheda")});
    });
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        ui::DataGrid& g = *f.Griglia;
        QHeaderView* h = g.horizontalHeader();
        // Drags a column header onto the group band. The events all go to the header's viewport,
        // which received the press, so the drop point on the band is converted to that viewport's
        // coordinates.
        const auto trascina = [&](int colonna) {
            const QPoint da(h->sectionViewportPosition(colonna) + h->sectionSize(colonna) / 2,
                            h->height() - 6);
            QTest::mousePress(h->viewport(), Qt::LeftButton, {}, da);
            // A first move of 30 pixels makes the gesture count as a drag before the pointer goes
            // to the band.
            QTest::mouseMove(h->viewport(), da + QPoint(30, 0));
            // The target is 10 pixels from the right end of the band, so a second column lands
            // after the one already grouped and becomes the second sort key.
            const QPoint a = h->viewport()->mapFromGlobal(
                g.groupBand()->mapToGlobal(QPoint(g.groupBand()->width() - 10, g.groupBand()->height() / 2)));
            QTest::mouseMove(h->viewport(), a);
            QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, a);
        };
        ASSERT_TRUE(g.groupBand()->isVisible());
        trascina(1);
        EXPECT_EQ(rs->Sort(), QStringLiteral("[Categoria]"));
        trascina(2);
        EXPECT_EQ(rs->Sort(), QStringLiteral("[Categoria], [NomeScheda]"));
        // By Categoria the groups are AWP (2, 4), Slot (5) and VLT (1, 3). Within them NomeScheda
        // puts Alfa before Beta, giving 4, 2, and Alfa before Zeta, giving 3, 1.
        EXPECT_EQ(ids(), (QList<int>{4, 2, 5, 3, 1}));
        g.setGroupColumns({QStringLiteral("Categoria")});
        g.setGroupColumns({});
        // With no grouped column left the sort is emptied and the rows return to the order of the
        // query, by id.
        EXPECT_EQ(rs->Sort(), QString());
        EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));

        // A grouped view chosen in the menu sorts again.
        scegli(f, QStringLiteral("Raggruppata"));
        EXPECT_EQ(rs->Sort(), QStringLiteral("[NomeScheda]"));

        // A grouped column bound to no field: the warning, and the rows keep their order.
        g.setGroupColumns({});
        // The new column gets a caption but no data field, so there is no field name to sort by.
        // The grouping was cleared just before, which is why the expected order is by id.
        g.addColumn(QStringLiteral("Calcolato"));
        boxes.clear();
        g.setGroupColumns({QStringLiteral("Calcolato")});
        EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4, 5}));
    }));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(QStringLiteral(
        "Attenzione! Si è verificato un errore nella funzione RiordinaGriglia. Disattivare dalla vista "
        "personalizzata la visualizzazione Raggruppata o modificare la query di selezione.\r")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).icon, ui::Exclamation);
    EXPECT_EQ(boxes.box(0).title, QString::fromLatin1(Libreria));
}

// Follows the "Modifica" button through on, off and on again, with one real edit carried to the
// database in between.
TEST_F(VisteTest, ModificaMakesExactlyTheNamedColumnsEditable) {
    prepara();
    vista(QStringLiteral("Cassa"), false);
    // The names are separated by semicolons. "nomemobile" must match the column NomeMobile despite
    // the letter case, and "Assente", which matches no column, must be passed over.
    contratto->setAbilitaModificaCampi(QStringLiteral("nomemobile;Assente"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        ui::DataGrid& g = *f.Griglia;
        const int modifica = f.BarraBase->positionOf(QStringLiteral("Modifica"));
        ASSERT_TRUE(f.BarraBase->isButtonVisible(modifica));
        // Asks the model's flags on row 1, the same row edited below, and gives field names
        // instead of captions.
        const auto modificabili = [&g] {
            QStringList out;
            for (int c = 0; c < g.columnCount(); ++c)
                if (g.model()->flags(g.model()->index(1, c)) & Qt::ItemIsEditable)
                    out << g.column(c)->dataField();
            return out;
        };
        EXPECT_EQ(modificabili(), QStringList());
        f.BarraBase->click(modifica);
        EXPECT_EQ(modificabili(), QStringList{"NomeMobile"});
        EXPECT_EQ(g.col(), 0);
        // Typed into the cell and confirmed with Enter once Enter answers: the caller's recordset and the
        // database get it, and the Enter of the cell gives no answer.
        QTest::qWait(600);
        // Row 1, column 3 is NomeMobile of id 2, which holds "M2".
        const QModelIndex cella = g.model()->index(1, 3);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(cella).center());
        g.setFocus();
        // F2 opens the cell's editor, which takes the focus; that is how the next line finds it.
        QTest::keyClick(&g, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        // The old text is selected so that typing replaces "M2" instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Nuovo"));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(dbValori(QStringLiteral("NomeMobile")), (QStringList{"M1", "Nuovo", "M3", "M4", "M5"}));
        // Had the Enter been taken as the choice of a row, the window would have closed.
        EXPECT_TRUE(f.isVisible());

        f.BarraBase->click(modifica);
        EXPECT_EQ(modificabili(), QStringList());
        // Switching editing off must leave the columns able to take the focus, the ones not named
        // for editing included.
        for (int c = 0; c < g.columnCount(); ++c)
            EXPECT_TRUE(g.column(c)->allowFocus()) << c;

        // Pressed again, then a view from the menu: editing off while the key stays pressed.
        f.BarraBase->click(modifica);
        // The button and the grid part ways here: loading a view sets the grid's editing from the
        // view, while the button's pressed state is not touched.
        scegli(f, QStringLiteral("Cassa"));
        EXPECT_TRUE(f.BarraBase->isPressed(modifica));
        EXPECT_FALSE(g.allowUpdate());
        EXPECT_EQ(modificabili(), QStringList());
    }));
}

// The base layout is every operator's: from the search window's configurator only an operator whose row
// holds the right to personalise the interface (or to administer) saves it.
TEST_F(VisteTest, TheBaseLayoutIsSavedOnlyWithTheOperatorsRight) {
    prepara();
    // The values after the name follow the table's columns: ricerchepers is -1, so the
    // configurator is allowed, and InterfacciaPers is 0, the right missing for the base layout.
    sql(QStringLiteral("INSERT INTO operatori VALUES ('Limitato', -1, 0, 0, 0)"));
    const QString file = dir.filePath(QStringLiteral("parametri/Righe.grx"));
    for (const bool abilitato : {false, true}) {
        SCOPED_TRACE(abilitato ? "with the right" : "without the right");
        boxes.clear();
        // Must come before the next two steps: it writes the base layout when it is missing, which
        // lets the removal succeed in both rounds, and it sets the user back to OP1.
        imposta(QStringLiteral("select * from app order by id"));
        // Without its base layout the search opens the configurator first, and that is where the
        // hook tries to save.
        ASSERT_TRUE(QFile::remove(file));
        contratto->setUser(QString::fromLatin1(abilitato ? "OP1" : "Limitato"));
        configuratore = [&](viewconfig::FrmConfigura& d) {
            boxes.answer(ui::Yes);
            d.l1DoppioClick(0);
            d.reject();
        };
        ASSERT_TRUE(cerca([](FrmRicerca&) {}));
        // The file was removed before the search, so its presence now means that the save went
        // through.
        EXPECT_EQ(QFile::exists(file), abilitato) << boxes.texts().join(u'|').toStdString();
        if (!abilitato) {
            EXPECT_TRUE(boxes.texts().contains(
                QStringLiteral("Operatore non abilitato al salvataggio della vista base.")))
                << boxes.texts().join(u'|').toStdString();
        }
    }
}

// Runs a search for each operator and compares the enabled buttons with the rights in that
// operator's row.
TEST_F(VisteTest, TheOperatorsRightsGovernConfiguraTheExportsAndThePrint) {
    struct Caso {
        const char* utente;
        const char* riga; // the operator's row, or nullptr for none
        bool configura, esporta, stampa;
    };
    // The values after the name are ricerchepers, Esportazione, Stampa and InterfacciaPers; the
    // first three decide configura, the exports and the print. NULL counts as no right, and so
    // does having no row, as for "Nessuno". "D'Amico" brings a quote into the name, doubled in the
    // SQL literal.
    const Caso casi[] = {
        {"OP1", nullptr, true, true, true}, // the fixture's row: every right
        {"D'Amico", "'D''Amico', -1, 0, NULL, 0", true, false, false},
        {"Nessuno", nullptr, false, false, false},
        {"Limitato", "'Limitato', 0, -1, -1, 0", false, true, true},
        {"Nullo", "'Nullo', NULL, NULL, 0, NULL", false, false, false},
    };
    prepara();
    // prepara has made the table operatori by now, and imposta in the loop below reopens its
    // recordset, so these rows are seen by the searches.
    for (const Caso& c : casi)
        if (c.riga)
            sql(QStringLiteral("INSERT INTO operatori VALUES (%1)").arg(QLatin1String(c.riga)));
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.utente);
        imposta(QStringLiteral("select * from app order by id"));
        // Set after imposta, which puts OP1 back.
        contratto->setUser(QString::fromUtf8(c.utente));
        QMap<QString, bool> stati;
        ASSERT_TRUE(cerca([&](FrmRicerca& f) {
            // The states are copied while the window is open and compared after cerca has
            // returned.
            for (const char* k : {"configura", "copia", "excel", "HTML", "Stampa", "ultimo", "primo"})
                stati[QLatin1String(k)] =
                    f.BarraBase->isButtonEnabled(f.BarraBase->positionOf(QLatin1String(k)));
        }));
        EXPECT_EQ(stati["configura"], c.configura);
        EXPECT_EQ(stati["copia"], c.esporta);
        EXPECT_EQ(stati["excel"], c.esporta);
        EXPECT_EQ(stati["HTML"], c.esporta);
        EXPECT_EQ(stati["Stampa"], c.stampa);
        EXPECT_TRUE(stati["ultimo"] && stati["primo"]) << "the moves consult no right";
        // The filter stays on the recordset after the search. It starts with a space and doubles
        // quotes in the name: for D'Amico it reads codiceutente='D''Amico' after that space.
        EXPECT_EQ(operatori->Filter(), QStringLiteral(" codiceutente='") +
                                           QString::fromUtf8(c.utente).replace(u'\'', QStringLiteral("''")) +
                                           u'\'');
    }
}

} // namespace
} // namespace tiv::ricerca::test
