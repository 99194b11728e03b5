/*
 * Drives the configuration dialog over a local database and checks what its widgets do to the grid
 * and what they leave in the viste table and the pers folder. The fixture supplies the views, the
 * rows and a folder, and dialog() hands back a shown dialog whose timer has already ticked, since
 * the side bar and the lists are filled only then. Colour and font choosers are passed in as
 * functions, so no system dialog opens. Message boxes are recorded by the grid window and compared
 * afterwards.
 */
#include "platform/ui/grid/tests/grid_fixture.h"

#include "platform/data/connection.h"
#include "platform/ui/messages.h"
#include "platform/ui/sidebar.h"
#include "platform/ui/twips.h"
#include "viewconfig/frmconfigura.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tiv::viewconfig {
namespace {

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Gives the index of the one frame shown, -1 if none is and -2 if several are: with frames 0 and 2
// shown, the value goes from -1 to 0 and then to -2, where it stays. isHidden() looks at the
// frame's own flag, so the result does not depend on the dialog being on screen.
int shownFrame(const FrmConfigura& d) {
    int shown = -1;
    for (int i = 0; i < 4; ++i)
        if (!d.FrmDimensioni[i]->isHidden())
            shown = shown == -1 ? i : -2;
    return shown;
}

// Waits for the dialog's one tick.
void waitTick(FrmConfigura& d) {
    // Waits at most 200 rounds of 10 ms. A timer still running after that is reported as a failure
    // here, not as puzzling empty lists later.
    for (int i = 0; i < 200 && d.Timer1->isActive(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(d.Timer1->isActive());
}

class DialogTest : public ui::test::SqliteGridTest {
protected:
    void SetUp() override {
        SqliteGridTest::SetUp();
        connection->execute("CREATE TABLE viste (id INTEGER PRIMARY KEY, codiceoperatore TEXT, "
                            "codicericerca TEXT, NomeVista TEXT, preferito YESNO)");
        // For operator OP1 and search InsContatori only rows 1 and 4 belong in the list. Each
        // other row misses in one way: row 2 by operator, row 3 by search, row 5 by an operator
        // that is OP1 plus an apostrophe.
        connection->execute("INSERT INTO viste VALUES (1, 'OP1', 'InsContatori', 'Cassa d''oro', 0)");
        connection->execute("INSERT INTO viste VALUES (2, 'OP2', 'InsContatori', 'Altrui', -1)");
        connection->execute("INSERT INTO viste VALUES (3, 'OP1', 'Altra', 'Altra ricerca', 0)");
        connection->execute("INSERT INTO viste VALUES (4, 'OP1', 'InsContatori', 'Prima', -1)");
        connection->execute("INSERT INTO viste VALUES (5, 'OP1''', 'InsContatori', 'Apostrofo', 0)");
        viste = w.open(*connection, "select * from viste order by id");
        rows = w.open(*connection, "select * from righe order by id");
        inst = dir.filePath("inst") + "/";
        // The folder must exist beforehand, as the tests list its files to see whether anything
        // was written.
        QDir().mkpath(inst + "pers");
    }
    Contesto contesto(Build b) { return {b, "InsContatori", "OP1", inst, inst + "pers\\", viste}; }
    std::unique_ptr<FrmConfigura> dialog(Build b = Build::Configuratore, ColorChooser chooser = {}) {
        auto d = std::make_unique<FrmConfigura>(contesto(b), nullptr, std::move(chooser));
        // The recordset is set before the dialog is shown, so that the tick finds the columns from
        // which it fills the lists.
        d->DBRicerca->setRecordset(rows);
        d->show();
        waitTick(*d);
        return d;
    }

    std::shared_ptr<data::Recordset> viste, rows;
    QString inst;
};

TEST_F(DialogTest, EachOpenerShowsTheDialogAndItsFirstTickFillsTheBarTheListsAndTheViews) {
    for (Build b : {Build::Configuratore, Build::Toolkit}) {
        const bool toolkit = b == Build::Toolkit;
        SCOPED_TRACE(toolkit ? "toolkit" : "configurator");
        bool before = false, after = false;
        // The opener blocks while the dialog is modal, so the checks run from the dialog's own
        // event loop. The function schedules itself again every 5 ms until the dialog is there and
        // then until its timer has stopped. It is a std::function because a lambda held in auto
        // could not name itself, and capturing by reference works because the opener returns
        // before these locals go away.
        std::function<void()> inspect = [&] {
            auto* d = qobject_cast<FrmConfigura*>(QApplication::activeModalWidget());
            if (!d) {
                QTimer::singleShot(5, inspect);
                return;
            }
            // While the timer is active the dialog is still in the state it was built in: no side
            // bar groups, no size chosen, frame 3 on view. The flag makes these checks run once,
            // though this branch may be entered several times.
            if (d->Timer1->isActive()) {
                if (!before) {
                    before = true;
                    EXPECT_EQ(d->windowTitle(), "Configurazione Ricerca   --> InsContatori");
                    EXPECT_EQ(d->txtNome->text(), "OP1InsContatori");
                    EXPECT_EQ(shownFrame(*d), 3);
                    EXPECT_EQ(d->CmbSize->currentIndex(), -1);
                    QStringList sizes;
                    for (int i = 0; i < d->CmbSize->count(); ++i)
                        sizes << d->CmbSize->itemText(i);
                    EXPECT_EQ(sizes, toolkit ? QStringList({"8", "10", "12", "14"})
                                             : QStringList({"8", "10", "12", "14", "16", "18"}));
                    EXPECT_TRUE(d->MenuBar->groups().isEmpty());
                    // The expected size is given in twips and converted, as the side bar and frame
                    // measures are in the resize test.
                    EXPECT_EQ(d->size(), QSize(ui::pixels(11340), ui::pixels(6630)));
                }
                QTimer::singleShot(5, inspect);
                return;
            }
            after = true;
            // Both spellings are checked as they appear in the toolkit's label. The configurator's
            // text must not contain the two together.
            EXPECT_EQ(d->Label1->text().contains("selesionare") && d->Label1->text().contains("muose"),
                      toolkit);
            ASSERT_EQ(d->MenuBar->groups().size(), 2);
            const ui::SideBarGroup* g1 = d->MenuBar->groups()[0];
            EXPECT_EQ(g1->key(), "MULTI1");
            EXPECT_EQ(g1->caption(), "Configurazione");
            EXPECT_EQ(g1->iconKey(), "Configura");
            EXPECT_EQ(g1->heading(), "Parametri");
            EXPECT_EQ(g1->description(), "Personalizza i filtri di ricerca/stampa.");
            QStringList items;
            for (const ui::SideBarItem* i : g1->items())
                items << i->key() + "|" + i->caption() + "|" + i->iconKey() + "|" + i->tipText();
            EXPECT_EQ(items, QStringList(
                                 {"POSIZIONE|Posizione colonne|nuovo|Permette di modificare l'ordine e la "
                                  "dimensione delle colonne della griglia di ricerca",
                                  "VISUALIZZA|Scopri/nascondi|vista|Permette di nascondere o visualizzare le "
                                  "colonne della vista personalizzata",
                                  "STILE|Modifica Stile|ordine|Cambiare colori e stile della griglia",
                                  "SALVA|Salvataggio vista|salva|Salvataggio della vista modificata",
                                  "CHIUDI|Chiudi|chiudi|Chiususa finestra parametri configurazione"}));
            const ui::SideBarGroup* g2 = d->MenuBar->groups()[1];
            EXPECT_EQ(g2->key(), "MULTI2");
            EXPECT_EQ(g2->caption(), "Tivorex");
            ASSERT_EQ(g2->items().size(), 1);
            EXPECT_EQ(g2->items()[0]->key(), "NEWFOLDER");
            EXPECT_FALSE(g2->items()[0]->isLink());
            for (const char* icon : {"Configura", "nuovo", "vista", "ordine", "stampante", "salva", "chiudi"})
                EXPECT_FALSE(d->MenuBar->icon(icon).isNull()) << icon;
            EXPECT_EQ(texts(d->List1), QStringList({"id", "nome", "quantita", "importo", "data", "attivo"}));
            EXPECT_TRUE(texts(d->List2).isEmpty());
            // Only OP1's views for this search are listed, in the order of their ids.
            EXPECT_EQ(texts(d->Lista), QStringList({"Cassa d'oro", "Prima"}));
            // Gives the dialog time to paint before its picture is saved.
            QTest::qWait(50);
            d->grab().save(
                QStringLiteral("/tmp/viewconfig_%1.png").arg(toolkit ? "toolkit" : "configurator"));
            // Ends the modal loop, which lets the opener return and the test go on.
            d->reject();
        };
        // Has to be scheduled before the opener is called, because control does not come back
        // until the dialog closes.
        QTimer::singleShot(0, inspect);
        if (toolkit)
            apriConfigura(
                ModuloDichiarazioni{"OP1", "InsContatori", inst, inst + "pers\\", viste, "OP1", inst}, rows);
        else
            apriConfigura(Ingressi{"InsContatori", "OP1", inst, inst + "pers\\", viste}, rows);
        // Both flags are needed: if the tick came before the first look, or the dialog never
        // appeared, the checks inside would be skipped without a failure.
        EXPECT_TRUE(before);
        EXPECT_TRUE(after);
    }
}

TEST_F(DialogTest, ListMovesFollowTheGridsColumns) {
    auto d = dialog();
    ui::DataGrid& g = *d->Griglia;
    // Lists the visible columns by their index in the grid, not by their place on screen, so
    // moving a column does not change the order of this result.
    auto visible = [&] {
        QStringList out;
        for (int i = 0; i < g.columnCount(); ++i)
            if (g.column(i)->visible())
                out << g.column(i)->dataField();
        return out;
    };
    const QStringList all{"id", "nome", "quantita", "importo", "data", "attivo"};

    // Nothing selected: nothing moves.
    d->List1->setCurrentRow(-1);
    d->nascondi();
    d->mostra();
    EXPECT_EQ(texts(d->List1), all);

    // The last entry: the first remaining one is selected.
    d->List1->setCurrentRow(5);
    d->nascondi();
    EXPECT_EQ(texts(d->List2), QStringList{"attivo"});
    EXPECT_EQ(visible(), all.mid(0, 5));
    EXPECT_EQ(d->List1->currentRow(), 0);
    EXPECT_TRUE(d->List1->currentItem()->isSelected());

    // A middle entry: the one that took its place is selected.
    d->List1->setCurrentRow(1);
    // Row 1 is "nome" in id, nome, quantita, importo, data. Once it is gone, "quantita" stands at
    // row 1 and takes the selection.
    d->nascondi();
    EXPECT_EQ(d->List1->currentItem()->text(), "quantita");

    // The only entry of List2 back: List2 ends empty with nothing selected.
    d->List2->setCurrentRow(0);
    d->mostra();
    // A second round is needed because List2 held two entries, attivo and nome. This one takes the
    // last of them.
    d->List2->setCurrentRow(0);
    d->mostra();
    EXPECT_EQ(d->List2->count(), 0);
    EXPECT_EQ(d->List2->currentItem(), nullptr);
    EXPECT_EQ(visible().size(), 6);

    // "<<" on five entries, then on none.
    d->List1->setCurrentRow(0);
    d->nascondi();
    ASSERT_EQ(d->List1->count(), 5);
    d->nascondiTutte();
    EXPECT_EQ(d->List1->count(), 0);
    EXPECT_EQ(d->List2->count(), 6);
    EXPECT_TRUE(visible().isEmpty());
    // With List1 already empty, a second call must not add the entries to List2 again, so the
    // count stays at six.
    d->nascondiTutte();
    EXPECT_EQ(d->List2->count(), 6);

    // Double clicks: on List2 shows, on List1 hides.
    d->menuClick("VISUALIZZA");
    // Emits the signal directly in place of a mouse double click, after making the row current as
    // a real click would have done.
    auto doubleClick = [](QListWidget* list, int row) {
        list->setCurrentRow(row);
        emit list->itemDoubleClicked(list->item(row));
    };
    // The entry is looked up by its text, since its row in List2 depends on the order in which the
    // columns were hidden.
    doubleClick(d->List2, int(texts(d->List2).indexOf("quantita")));
    EXPECT_EQ(texts(d->List1), QStringList{g.column(ui::test::Quantita)->dataField()});
    EXPECT_TRUE(g.column(ui::test::Quantita)->visible());
    doubleClick(d->List1, 0);
    EXPECT_EQ(d->List1->count(), 0);
    EXPECT_FALSE(g.column(ui::test::Quantita)->visible());

    // After the operator drags a column to the front, "<" on its entry hides that very column.
    for (int i = 0; i < 6; ++i)
        g.column(i)->setVisible(true);
    // The columns were shown on the grid itself, behind the lists, so the lists are filled again
    // from it.
    d->CaricaColonne();
    // The new order changes the column's place on screen but not its index. A handler that
    // confused a list row with a screen position would hide some other column here.
    g.column("importo")->setOrder(0);
    d->List1->setCurrentRow(int(texts(d->List1).indexOf("importo")));
    d->nascondi();
    EXPECT_FALSE(g.column("importo")->visible());
    EXPECT_EQ(visible().size(), 5);

    // Aligning after the grid changed behind the lists moves each entry to the side of its column.
    g.column("importo")->setVisible(true);
    g.column("nome")->setVisible(false);
    g.column("data")->setVisible(false);
    // At this point importo is still listed in List2 and nome and data in List1, each on the wrong
    // side. Aligning swaps them over and leaves the grid's own visibility alone.
    d->allineaListe();
    QStringList hidden = texts(d->List2);
    // Sorted because only the set of hidden entries matters here, not the order in which they were
    // moved.
    hidden.sort();
    EXPECT_EQ(hidden, QStringList({"data", "nome"}));
    EXPECT_EQ(d->List1->count(), 4);
    EXPECT_EQ(visible(), QStringList({"id", "quantita", "importo", "attivo"}));
    d->menuClick("VISUALIZZA");
    d->grab().save("/tmp/viewconfig_frame1.png");
    d->menuClick("STILE");
    d->grab().save("/tmp/viewconfig_frame2.png");
}

TEST_F(DialogTest, StyleBoxesWriteTheGridsSettings) {
    auto d = dialog();
    ui::DataGrid& g = *d->Griglia;
    // Each getter is read as an int, so the on/off settings and the multi-select value fit one
    // table. "Evidenzia" switches between 2 and 1, not between 1 and 0.
    const struct {
        QCheckBox* box;
        std::function<int()> read;
        int on, off;
    } cases[] = {
        {d->ChkColonne, [&] { return int(g.allowSizing()); }, 1, 0},
        {d->chkRighe, [&] { return int(g.allowRowSizing()); }, 1, 0},
        {d->ChkSposta, [&] { return int(g.allowColMove()); }, 1, 0},
        {d->ChkFacilitato, [&] { return int(g.alternatingRowStyle()); }, 1, 0},
        {d->ChkEvidenzia, [&] { return g.multiSelect(); }, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->text().toStdString());
        // Two clicks take the box through both states whatever it starts in, and each result is
        // compared with the state the box then has.
        c.box->click();
        EXPECT_EQ(c.read(), c.box->isChecked() ? c.on : c.off);
        c.box->click();
        EXPECT_EQ(c.read(), c.box->isChecked() ? c.on : c.off);
    }

    // Unticked first, so that the tick seen after the next click can only come from grouping,
    // which needs movable columns.
    d->ChkSposta->setChecked(false);
    d->ChkRaggruppamento->click();
    EXPECT_TRUE(d->ChkSposta->isChecked());
    EXPECT_EQ(g.dataView(), ui::DataGrid::DataViewGroup);
    EXPECT_TRUE(g.allowColMove());
    d->ChkRaggruppamento->click();
    EXPECT_EQ(g.dataView(), ui::DataGrid::DataViewNormal);
    // Leaving the grouped view turns column moving off in the grid while the box stays ticked. Box
    // and setting differ after this step, and the test holds both to it.
    EXPECT_FALSE(g.allowColMove());
    EXPECT_TRUE(d->ChkSposta->isChecked());

    d->ChkChekBox->click();
    // Only the yes/no column is drawn as check boxes. The others keep the normal presentation.
    for (int i = 0; i < g.columnCount(); ++i)
        EXPECT_EQ(g.column(i)->presentation(), i == ui::test::Attivo ? ui::GridColumn::PresentationCheckBox
                                                                     : ui::GridColumn::PresentationNormal)
            << i;
    d->ChkChekBox->click();
    for (int i = 0; i < g.columnCount(); ++i)
        EXPECT_EQ(g.column(i)->presentation(), ui::GridColumn::PresentationNormal) << i;

    // textActivated is the signal for a choice made by the user. Setting the index from code would
    // not emit it.
    emit d->CmbSize->textActivated("12");
    EXPECT_EQ(g.fontSize(), 12);

    // A checked "Evidenzia" unticked by reading a grid with MultiSelect 0 writes 1.
    d->ChkEvidenzia->setChecked(true);
    g.setMultiSelect(0);
    // Reading the grid is not free of writes: the value 0 unticks the box, and the box's own
    // handler then stores its off value, 1.
    d->CaricaColonne();
    EXPECT_FALSE(d->ChkEvidenzia->isChecked());
    EXPECT_EQ(g.multiSelect(), 1);
    EXPECT_TRUE(w.boxes.boxes().isEmpty());
}

TEST_F(DialogTest, AChosenColourIsShownPaintedAndSetAndACancelChangesNothing) {
    // The chooser captures this variable by reference, so each step decides what the next choice
    // returns. An empty value stands for a cancel.
    std::optional<QColor> next = QColor(Qt::red);
    for (Build b : {Build::Configuratore, Build::Toolkit}) {
        SCOPED_TRACE(b == Build::Toolkit ? "toolkit" : "configurator");
        auto d = dialog(b, [&](QWidget*, const QColor&) { return next; });
        // The previous pass ended with a cancel and left the variable empty, so red is put back
        // before the first button is clicked.
        next = QColor(Qt::red);
        d->Command1->click();
        // The colour is kept as a number with red in the lowest byte, so pure red is 255 and not
        // 16711680, which is 0xFF0000.
        EXPECT_EQ(d->txtColore1->text(), "255");
        EXPECT_EQ(d->txtColore1->palette().color(QPalette::Base), QColor(Qt::red));
        EXPECT_EQ(d->Griglia->evenRowBackColor(), 255);

        const qint64 odd = d->Griglia->oddRowBackColor();
        const QString shown = d->txtColore2->text();
        const qsizetype boxes = w.boxes.boxes().size();
        next.reset();
        d->Command2->click();
        EXPECT_EQ(d->Griglia->oddRowBackColor(), odd);
        EXPECT_EQ(d->txtColore2->text(), shown);
        // Only the configurator's build reports a cancelled choice, with an error text. The
        // toolkit's passes over it in silence.
        if (b == Build::Configuratore) {
            ASSERT_EQ(w.boxes.boxes().size(), boxes + 1);
            EXPECT_EQ(w.boxes.boxes().last().text, "Errore nel modulo di ricerca, rivolgersi all'assistenza");
            EXPECT_EQ(w.boxes.boxes().last().title, "Tivorex");
            EXPECT_EQ(w.boxes.boxes().last().icon, ui::Information);
        } else {
            EXPECT_EQ(w.boxes.boxes().size(), boxes);
        }
    }
}

// The hidden font button copies the chosen font in the toolkit's build; a cancel changes nothing; the
// configurator's build leaves the button without use.
TEST_F(DialogTest, TheHiddenFontButtonCopiesTheChosenFontOnlyInTheToolkitsBuild) {
    std::optional<QFont> next;
    for (Build b : {Build::Toolkit, Build::Configuratore}) {
        SCOPED_TRACE(b == Build::Toolkit ? "toolkit" : "configurator");
        // Built directly because dialog() has no parameter for a font chooser. The dialog is never
        // shown here.
        auto d = std::make_unique<FrmConfigura>(contesto(b), nullptr, ColorChooser{},
                                                [&](QWidget*, const QFont&) { return next; });
        d->DBRicerca->setRecordset(rows);
        // isVisibleTo() asks whether the button would appear if the dialog were shown. isVisible()
        // would be false for any widget of an unshown dialog and prove nothing.
        EXPECT_FALSE(d->CmdCarattere->isVisibleTo(d.get()));
        const QFont before = d->Griglia->font();
        // The cancel comes first in each pass, while the grid still has its initial font, so any
        // change would show against the saved copy.
        next.reset();
        d->CmdCarattere->click();
        EXPECT_EQ(d->Griglia->font(), before);
        QFont chosen(QStringLiteral("Serif"));
        chosen.setPointSizeF(15);
        chosen.setBold(true);
        chosen.setItalic(true);
        next = chosen;
        d->CmdCarattere->click();
        if (b == Build::Toolkit) {
            EXPECT_TRUE(d->Griglia->fontBold());
            EXPECT_TRUE(d->Griglia->fontItalic());
            EXPECT_EQ(d->Griglia->fontSize(), 15);
            EXPECT_EQ(d->Griglia->fontName(), QFont(QStringLiteral("Serif")).family());
        } else {
            EXPECT_EQ(d->Griglia->font(), before);
        }
    }
    EXPECT_TRUE(w.boxes.boxes().isEmpty());
}

TEST_F(DialogTest, SideBarKeysShowTheirFramesAndClosingWritesNothing) {
    auto d = dialog();
    // Keys are matched without regard to case, and NEWFOLDER or an unknown key leads to frame 0.
    // The dialog starts on frame 3 and each row expects a different frame from the one before, so
    // a key that did nothing would be noticed.
    const struct {
        QString key;
        int frame;
    } cases[] = {{"VISUALIZZA", 1}, {"posizione", 0}, {"stile", 2},
                 {"NEWFOLDER", 0},  {"Salva", 3},     {"xyz", 0}};
    for (const auto& c : cases) {
        d->menuClick(c.key);
        EXPECT_EQ(shownFrame(*d), c.frame) << c.key.toStdString();
    }
    // Opening the save frame keeps a name that is already there. Only an empty box is filled, with
    // the operator followed by "Pers".
    d->menuClick("SALVA");
    EXPECT_EQ(d->txtNome->text(), "OP1InsContatori");
    d->txtNome->clear();
    d->menuClick("SALVA");
    EXPECT_EQ(d->txtNome->text(), "OP1Pers");

    EXPECT_TRUE(d->isVisible());
    d->menuClick("chiudi");
    EXPECT_FALSE(d->isVisible());
    // The first dialog was closed by its menu key, so a second one is needed to try Escape.
    auto e = dialog();
    QTest::keyClick(e.get(), Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());
    // Both ways of closing leave the pers folder empty and the five views of the fixture as they
    // were.
    EXPECT_TRUE(QDir(inst + "pers").entryList(QDir::Files).isEmpty());
    EXPECT_EQ(w.open(*connection, "select * from viste")->RecordCount(), 5);
}

TEST_F(DialogTest, ResizePlacesTheFramesTheBarTheGridAndTheDataControl) {
    auto d = dialog();
    // Two sizes are tried so that the places must follow each resize and cannot merely match the
    // initial layout.
    for (QSize size : {QSize(900, 520), QSize(1200, 700)}) {
        d->resize(size);
        // Lets pending resize and layout events run before the geometry is read.
        QApplication::processEvents();
        const int bar = d->MenuBar->width();
        EXPECT_EQ(bar, ui::pixels(2775));
        // The four frames share one position, just right of the side bar, and only one of them is
        // shown at a time.
        for (QGroupBox* f : d->FrmDimensioni)
            EXPECT_EQ(f->pos(), QPoint(bar + ui::pixels(75), ui::pixels(2500)));
        EXPECT_EQ(d->MenuBar->geometry(), QRect(0, 0, bar, d->height()));
        // The grid takes the width that the side bar leaves, less a margin of 100 twips, and the
        // data control below must have the same width.
        EXPECT_EQ(d->Griglia->width(), d->width() - bar - ui::pixels(100));
        EXPECT_EQ(d->DBRicerca->width(), d->Griglia->width());
    }
}

} // namespace
} // namespace tiv::viewconfig
