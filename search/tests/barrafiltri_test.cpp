// The filter bar of the search window over table "anag" of an SQLite company: typing into the filter cells,
// the value lists and their choices, the advanced search's comparisons, a refused filter.

#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/twips.h"
#include "search/tests/ricercafixture.h"
#include "search/valori.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace tiv::ricerca::test {
namespace {

// Columns: 0 id, 1 Nome, 2 Categoria, 3 Importo, 4 Data, 5 Attivo.
constexpr int Nome = 1, Categoria = 2, Importo = 3, Data = 4, Attivo = 5;

// Works on one small table whose rows are chosen so that each kind of filter gives a different set
// of ids. The helpers type into the cells and click in the list as an operator would, and ids()
// reads back what the recordset lets through.
class BarraFiltriTest : public RicercaTest {
protected:
    // Three names contain "ab" (ids 1, 3, 5), two categories are null (2, 5), and the dates 5
    // March and 3 May tell a swapped day and month apart. The altre rows start at id 6 and hold
    // just an id and a name.
    void anag(int altre = 0) {
        sql(QStringLiteral(
            "CREATE TABLE anag (id INTEGER PRIMARY KEY, Nome VARCHAR(30) COLLATE NOCASE, Categoria "
            "VARCHAR(20) COLLATE NOCASE, Importo DOUBLE, Data DATETIME, Attivo BIT)"));
        QSqlQuery q(connessione->database());
        const char* righe[] = {"1, 'ab', 'A', 1, '2024-03-05 00:00:00', -1",
                               "2, 'cd', NULL, 2, '2024-05-03 00:00:00', 0",
                               "3, 'abx', 'B', 3, '2024-03-05 00:00:00', 0", "4, 'ef', 'A', 4.5, NULL, -1",
                               "5, 'cdab', NULL, 5, '2024-03-05 00:00:00', -1"};
        for (const char* r : righe)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO anag VALUES (%1)").arg(QLatin1String(r))))
                << q.lastError().text().toStdString();
        // One transaction around the added rows, because SQLite would otherwise commit each insert
        // on its own, which is slow for 1200 of them.
        ASSERT_TRUE(connessione->database().transaction());
        // Names alternate "zz" and "ZZ", starting with "zz" at id 6. The one exception is i =
        // 1094, which is id 1100: a name that shows whether a scan got that far.
        for (int i = 0; i < altre; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO anag (id, Nome) VALUES (%1, '%2')")
                                   .arg(i + 6)
                                   .arg(i == 1094 ? QStringLiteral("Tardivo")
                                        : i % 2   ? "ZZ"
                                                  : "zz")));
        ASSERT_TRUE(connessione->database().commit());
    }
    // Ricerca() hides the toolbar unless its member is on, and these tests need both the toolbar
    // and the filter bar.
    void prepara(const QString& sql = QStringLiteral("select * from anag order by id")) {
        imposta(sql);
        contratto->setFilterBar(QStringLiteral("1"));
        contratto->setToolbar(QStringLiteral("1"));
    }
    // Gives null when the column's filter cell is no line edit; digita checks for that before
    // typing.
    static QLineEdit* cella(FrmRicerca& f, int colonna) {
        return qobject_cast<QLineEdit*>(f.Griglia->filterCell(colonna));
    }
    static void digita(FrmRicerca& f, int colonna, const QString& testo) {
        QLineEdit* e = cella(f, colonna);
        ASSERT_TRUE(e);
        e->setFocus();
        // Sends the keys one at a time, so a filter is applied after every character and not once
        // for the whole text.
        QTest::keyClicks(e, testo);
    }
    static QStringList voci(FrmRicerca& f) {
        QStringList v;
        for (int i = 0; i < f.List1->count(); ++i)
            v.append(f.List1->item(i)->text());
        return v;
    }
    static void scegli(FrmRicerca& f, const QString& voce) {
        const QList<QListWidgetItem*> trovate = f.List1->findItems(voce, Qt::MatchExactly);
        // Exactly one entry must match, which also catches a value listed twice.
        ASSERT_EQ(trovate.size(), 1) << voce.toStdString();
        QTest::mouseClick(f.List1->viewport(), Qt::LeftButton, {},
                          f.List1->visualItemRect(trovate[0]).center());
    }
    // The ids of the rows that pass the filter, in order.
    QList<int> ids() {
        QList<int> v;
        for (qint64 i = 0; i < rs->RecordCount(); ++i)
            v.append(rs->valueAt(i, 0).toInt());
        return v;
    }
    // Every value list starts with these four entries, in this order, before the values of the
    // column.
    const QStringList fisse = {"[Tutti]", "[Nulli]", "[Vuoti]", "[Non vuoti]"};
};

// Typing "a" and then "ab" keeps ids 1, 3 and 5, and "abx" keeps 3. The filter matches anywhere in
// the name, since "cdab" stays until the "x".
TEST_F(BarraFiltriTest, TheRowsAndTheCountFollowEachKeystroke) {
    anag();
    prepara();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        const std::pair<QString, QList<int>> passi[] = {{"a", {1, 3, 5}}, {"b", {1, 3, 5}}, {"x", {3}}};
        for (const auto& [tasto, attese] : passi) {
            digita(f, Nome, tasto);
            EXPECT_EQ(ids(), attese) << tasto.toStdString();
            EXPECT_EQ(stato(f), QStringLiteral("Record selezionati ") + QString::number(attese.size()));
        }
        EXPECT_EQ(rs->Filter(), QStringLiteral("Nome LIKE '*abx*'"));
        EXPECT_TRUE(cella(f, Nome)->hasFocus()) << "the operator goes on typing";
        // Deleting a character filters again too, and brings back the rows of "ab".
        QTest::keyClick(cella(f, Nome), Qt::Key_Backspace);
        EXPECT_EQ(ids(), (QList<int>{1, 3, 5}));
    }));
    EXPECT_EQ(rs->Filter(), QStringLiteral("Nome LIKE '*ab*'")) << "the filter stays on the caller's rows";
}

// The recordset's command text becomes an inner select, grouped by the column to give each value
// once and sorted. Before it is wrapped, its line break becomes a blank and its closing semicolon
// goes, as neither the second case nor the subquery could keep it.
TEST_F(BarraFiltriTest, TheValueQueryWrapsTheCommandText) {
    anag();
    const std::pair<QString, QString> casi[] = {
        {"select * from anag order by id", "select * from anag order by id"},
        {"select *\r\nfrom anag;", "select * from anag"},
    };
    for (const auto& [comando, q] : casi) {
        prepara(comando);
        ASSERT_TRUE(cerca([&](FrmRicerca& f) {
            // QueryValori() takes no argument and reads the column from here, so this has to be
            // set first.
            f.ColonnaFiltro = Nome;
            const QString attesa = QStringLiteral("SELECT myTR.Nome FROM (") + q +
                                   QStringLiteral(") myTR WHERE RTRIM(myTR.Nome)<>'' GROUP BY myTR.Nome "
                                                  "ORDER BY myTR.Nome");
            EXPECT_EQ(f.QueryValori(), attesa);
            f.MostraListaValori(Nome);
            EXPECT_EQ(voci(f), (fisse + QStringList{"ab", "abx", "cd", "cdab", "ef"}));
        }));
    }
}

// The recordset carries an empty command text, so the list must come from QueryBase. The two
// conditions differ to show it: id<4 is what the grid holds, yet the list has "ef" and "cdab" of
// ids 4 and 5 and lacks "ab" of id 1.
TEST_F(BarraFiltriTest, WithoutACommandTheListUsesTheBaseQuery) {
    anag();
    const QString sql = QStringLiteral("select * from anag where id<4");
    rs = data::Recordset::open(connessione->database(), connessione->dialect(), connessione->prepare(sql), {},
                               connessione->connectionString());
    contratto->Recordset(QVariant::fromValue(rs));
    contratto->setCampoRicerca(QStringLiteral("id"));
    contratto->setFilterBar(QStringLiteral("1"));
    contratto->QueryBase(QStringLiteral("select * from anag where id>1;"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        f.MostraListaValori(Nome);
        EXPECT_EQ(voci(f), (fisse + QStringList{"abx", "cd", "cdab", "ef"}));
    }));
}

// One filter is written in two forms. The recordset gets Categoria=NULL and the date day first,
// #05-03-2024#; the query gets IS NULL and the date year first, #2024-03-05#. Both mean 5 March.
// Row 2 also has a null category but is dated 3 May, so a swapped date would give it in place of
// row 5.
TEST_F(BarraFiltriTest, TheListHoldsTheValuesOfTheRowsTheGridShows) {
    anag();
    prepara();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        digita(f, Data, QStringLiteral("5/3/2024"));
        digita(f, Categoria, QStringLiteral("[Nulli]"));
        EXPECT_EQ(rs->Filter(), QStringLiteral("Categoria=NULL AND Data=#05-03-2024#"));
        EXPECT_EQ(ids(), QList<int>{5}) << "5 March, never 3 May";
        f.ColonnaFiltro = Nome;
        const QString q = f.QueryValori();
        EXPECT_TRUE(q.contains(QStringLiteral("WHERE ((Categoria IS NULL AND Data=#2024-03-05#)) AND")))
            << q.toStdString();
        f.MostraListaValori(Nome);
        EXPECT_EQ(voci(f), (fisse + QStringList{"cdab"}));
        EXPECT_TRUE(f.List1->isVisible());
    }));
}

// A column's list obeys that column's own filter as well. With [Nulli] on, the rows left have no
// category, so just the four fixed entries remain; [Tutti] empties the cell and the values return.
TEST_F(BarraFiltriTest, ChoosingNulliAndTutti) {
    anag();
    prepara();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        f.MostraListaValori(Categoria);
        EXPECT_EQ(voci(f), (fisse + QStringList{"A", "B"}));
        scegli(f, "[Nulli]");
        EXPECT_FALSE(f.List1->isVisible());
        EXPECT_EQ(f.Griglia->filterText(Categoria), QStringLiteral("[Nulli]"));
        EXPECT_EQ(ids(), (QList<int>{2, 5}));
        f.MostraListaValori(Categoria);
        EXPECT_EQ(voci(f), fisse);
        scegli(f, "[Tutti]");
        EXPECT_EQ(f.Griglia->filterText(Categoria), QString());
        EXPECT_EQ(ids().size(), 5);
        f.MostraListaValori(Categoria);
        EXPECT_EQ(voci(f), (fisse + QStringList{"A", "B"}));
    }));
}

// The list shows the stored numbers, -1 for yes and 0 for no, and choosing "-1" keeps ids 1, 4 and
// 5.
TEST_F(BarraFiltriTest, AYesNoColumnListsMinusOneAndZero) {
    anag();
    prepara();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        f.MostraListaValori(Attivo);
        EXPECT_EQ(voci(f), (fisse + QStringList{"-1", "0"}));
        scegli(f, "-1");
        EXPECT_EQ(ids(), (QList<int>{1, 4, 5}));
        EXPECT_EQ(stato(f), QStringLiteral("Record selezionati 3"));
    }));
}

TEST_F(BarraFiltriTest, ARefusedFilterEmptiesTheCellsOrKeepsThePreviousOne) {
    anag();
    prepara();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        digita(f, Nome, QStringLiteral("ab"));
        boxes.clear();
        // Each keystroke is refused in turn: every cell is emptied after each.
        digita(f, Importo, QStringLiteral("abc"));
        ASSERT_EQ(boxes.boxes().size(), 3);
        for (const ui::ScriptedMessages::Box& b : boxes.boxes()) {
            EXPECT_EQ(b.icon, 0);
            EXPECT_EQ(b.title, QString::fromLatin1(Libreria));
            EXPECT_TRUE(b.text.contains(QStringLiteral(":\r"))) << b.text.toStdString();
        }
        EXPECT_EQ(f.Griglia->filterText(Nome), QString());
        EXPECT_EQ(f.Griglia->filterText(Importo), QString());
        EXPECT_EQ(rs->Filter(), QString());
        EXPECT_EQ(ids().size(), 5);

        // Under the multiple-value rules the refusal is silent and the filter stays.
        boxes.clear();
        digita(f, Nome, QStringLiteral("ab"));
        f.Griglia->setFilterText(Importo, QStringLiteral("abc"));
        // The argument true selects the multiple-value rules: the same bad text now raises no box,
        // and the recordset keeps the filter on Nome.
        f.ApplicaFiltro(true);
        EXPECT_TRUE(boxes.texts().isEmpty());
        EXPECT_EQ(rs->Filter(), QStringLiteral("Nome LIKE '*ab*'"));
        EXPECT_EQ(ids(), (QList<int>{1, 3, 5}));
    }));
}

// A text pasted into the filter cell of the number column: a number filters, anything else is the refused
// filter, whatever filter syntax it holds.
TEST_F(BarraFiltriTest, ANumberColumnTakesANumberOrRefusesTheText) {
    // A comma is taken as the decimal mark, so "4,5" becomes 4.5. It finds nothing because the row
    // with that amount is "ef", which the filter on Nome keeps out. Blanks around the number are
    // kept, as in "Importo= 3 ", while a second comma, an exponent or further words are refused.
    anag();
    prepara();
    // The rows named "ab", "abx" and "cdab" (ids 1, 3, 5) hold the amounts 1, 3 and 5.
    const struct {
        const char* testo;
        const char* filtro; // null: refused, every cell emptied and all rows shown
        QList<int> ids;
    } casi[] = {
        {"5", "Importo=5", {5}},
        {" 3 ", "Importo= 3 ", {3}},
        {"1,0", "Importo=1.0", {1}},
        {"4,5", "Importo=4.5", {}},
        {"-1", "Importo=-1", {}},
        {",5", "Importo=.5", {}},
        {"12,5 or id>0", nullptr, {}},
        {"1 OR Importo>0", nullptr, {}},
        {"3 and Nome='abx'", nullptr, {}},
        {"1e3", nullptr, {}},
        {"abc", nullptr, {}},
        {"1,2,3", nullptr, {}},
    };
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        for (const auto& c : casi) {
            SCOPED_TRACE(c.testo);
            // Each case starts from the same point, an empty amount and "ab" on Nome, since a
            // refused case before it has emptied the cells.
            f.Griglia->setFilterText(Importo, QString());
            f.Griglia->setFilterText(Nome, QStringLiteral("ab"));
            f.ApplicaFiltro(false);
            boxes.clear();
            // Pasting brings the text in one change, so a refusal gives one box, where typing
            // would give one per key.
            QApplication::clipboard()->setText(QString::fromUtf8(c.testo));
            QLineEdit* e = cella(f, Importo);
            e->setFocus();
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
            // A null filtro marks a refusal, and the checks below the continue are for those rows.
            if (c.filtro) {
                EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
                EXPECT_EQ(rs->Filter(),
                          QStringLiteral("Nome LIKE '*ab*' AND ") + QString::fromUtf8(c.filtro));
                EXPECT_EQ(ids(), c.ids);
                continue;
            }
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.box(0).icon, 0);
            EXPECT_EQ(boxes.box(0).title, QString::fromLatin1(Libreria));
            EXPECT_TRUE(boxes.box(0).text.contains(QStringLiteral(":\rFiltro non valido")))
                << boxes.box(0).text.toStdString();
            // The refusal takes the good filter on Nome away too, so all five rows are back.
            EXPECT_EQ(f.Griglia->filterText(Nome), QString());
            EXPECT_EQ(f.Griglia->filterText(Importo), QString());
            EXPECT_EQ(rs->Filter(), QString());
            EXPECT_EQ(ids().size(), 5);
        }
    }));
}

// No comparison is chosen until "Drop" opens the advanced search, which then starts at Contiene.
// From there the list works as a set of values joined with OR: a click adds a value, and a second
// click on the same one takes it out.
TEST_F(BarraFiltriTest, SeveralValuesWithTheAdvancedSearch) {
    anag();
    prepara();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        EXPECT_FALSE(f.frameRicercaAvanzata->isVisible());
        EXPECT_FALSE(f.optContiene->isChecked() || f.optUguale->isChecked() || f.optDiverso->isChecked());
        const int drop = f.BarraBase->positionOf(QStringLiteral("Drop"));
        EXPECT_FALSE(f.BarraBase->isPressed(drop));
        f.BarraBase->click(drop);
        EXPECT_TRUE(f.frameRicercaAvanzata->isVisible());
        EXPECT_TRUE(f.optContiene->isChecked());
        f.optUguale->click();

        f.MostraListaValori(Nome);
        scegli(f, "ab");
        scegli(f, "cd");
        // Lets pending events run first, so that a hiding of the list that is merely delayed would
        // show up here.
        QTest::qWait(20);
        EXPECT_TRUE(f.List1->isVisible()) << "the list stays open";
        EXPECT_EQ(rs->Filter(), QStringLiteral("Nome = 'ab' OR Nome = 'cd'"));
        EXPECT_EQ(stato(f), QStringLiteral("Record selezionati 2"));
        // The second click on "ab" removes it, leaving "cd". Uguale compares the whole name, so id
        // 2 remains and "cdab" does not match.
        scegli(f, "ab");
        EXPECT_EQ(ids(), QList<int>{2});

        // A comparison option applies the joined cell by the multiple-value rules too.
        scegli(f, "ab");
        f.optDiverso->click();
        // With "cd" and "ab" both in the cell, Diverso leaves out the names equal to either, ids 1
        // and 2.
        EXPECT_EQ(ids(), (QList<int>{3, 4, 5}));

        // Hiding the advanced search goes back to Contiene and filters again.
        f.BarraBase->click(drop);
        EXPECT_FALSE(f.frameRicercaAvanzata->isVisible());
        EXPECT_TRUE(f.optContiene->isChecked());
        // Contiene with the same two values keeps ids 1, 2, 3 and 5; "ef" alone contains neither.
        EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 5}));
    }));
}

// The rows come from a valid statement, but the command text breaks off after "order by", so the
// grouped query fails and the list is filled by reading rows. The values then stand in row order
// instead of sorted. "ZZ" counts as a repeat of "zz", and "Tardivo" at row 1100 is missing because
// the reading stops before it.
TEST_F(BarraFiltriTest, ABrokenQueryFillsTheListFromTheFirstRows) {
    anag(1200);
    const QString sql = QStringLiteral("select * from anag order by id");
    rs =
        data::Recordset::open(connessione->database(), connessione->dialect(), connessione->prepare(sql),
                              QStringLiteral("select * from anag order by"), connessione->connectionString());
    contratto->Recordset(QVariant::fromValue(rs));
    contratto->setCampoRicerca(QStringLiteral("id"));
    contratto->setFilterBar(QStringLiteral("1"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        rs->setAbsolutePosition(40);
        f.MostraListaValori(Nome);
        EXPECT_EQ(voci(f), (fisse + QStringList{"ab", "cd", "abx", "ef", "cdab", "zz"}));
        // The scan moves the recordset and ends on row 1; the position 40 set before it is not
        // restored.
        EXPECT_EQ(rs->AbsolutePosition(), 1);
    }));
}

// Follows the list from the filter button to its hiding. Losing the focus hides it, except once
// after a click in the list in multiple mode, where applying the filter would otherwise take the
// list away between two choices.
TEST_F(BarraFiltriTest, TheFilterButtonOpensTheListUnderItsColumn) {
    anag();
    prepara();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        QWidget* bottone = f.Griglia->filterButtonOf(Categoria);
        ASSERT_TRUE(bottone && bottone->isVisible()) << "the buttons are shown after the open";
        QTest::mouseClick(bottone, Qt::LeftButton);
        ASSERT_TRUE(f.List1->isVisible());
        EXPECT_EQ(f.ColonnaFiltro, Categoria);
        EXPECT_EQ(voci(f), (fisse + QStringList{"A", "B"}));
        const ui::GridColumn* c = f.Griglia->column(Categoria);
        // The list takes the column's left edge and width, and stands 500 twips below the top of
        // the grid with a height of 1620. The offsets are in twips and each is converted before it
        // is added to the grid's pixel position.
        EXPECT_EQ(f.List1->geometry(),
                  QRect(f.Griglia->x() + ui::pixels(c->left()), f.Griglia->y() + ui::pixels(500),
                        ui::pixels(c->width()), ui::pixels(1620)));
        EXPECT_TRUE(f.List1->hasFocus());

        // The focus going elsewhere without a click in the list hides it.
        cella(f, Nome)->setFocus();
        EXPECT_FALSE(f.List1->isVisible());

        // After a click in the list of the multiple mode, the focus the filter takes away comes back.
        f.BarraBase->click(f.BarraBase->positionOf(QStringLiteral("Drop")));
        QTest::mouseClick(f.Griglia->filterButtonOf(Nome), Qt::LeftButton);
        scegli(f, "ab");
        // Stands in for the focus moving away after the choice: the click just made in the list
        // brings it back, and that allowance is then spent.
        cella(f, Importo)->setFocus();
        EXPECT_TRUE(f.List1->isVisible());
        EXPECT_TRUE(f.List1->hasFocus());
        cella(f, Importo)->setFocus();
        EXPECT_FALSE(f.List1->isVisible()) << "a second loss without a click hides it";
    }));
    EXPECT_EQ(boxes.texts(), QStringList());
}

// When no values can be read the list still opens, with the four fixed entries and at a fixed
// height in the window instead of under its column.
TEST_F(BarraFiltriTest, AListThatCannotBeFilledStands1250TwipsFromTheTop) {
    anag();
    prepara();
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        // A column bound to no field: neither the grouped query nor the scan can read it.
        const int manca = f.Griglia->addColumn(QStringLiteral("Manca"))->index();
        f.MostraListaValori(manca);
        EXPECT_TRUE(f.List1->isVisible());
        EXPECT_EQ(f.List1->y(), ui::pixels(1250));
        EXPECT_EQ(voci(f), fisse);
    }));
}

} // namespace
} // namespace tiv::ricerca::test
