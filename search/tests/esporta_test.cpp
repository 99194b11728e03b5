// The search window's exports and print through its toolbar keys: the block copied to the clipboard, the
// whole-rows spreadsheet, the delimited and HTML files opened with their program, the print.

#include "platform/excel/tests/xlsxread.h"
#include "platform/sys/settings.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/messages.h"
#include "platform/ui/toolbar.h"
#include "search/esporta.h"
#include "search/tests/ricercafixture.h"
#include "tests/support/apridocumento.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <optional>

namespace tiv::ricerca::test {
namespace {

// Each case compares the exact text, so spacing and parentheses count. A filter wraps the command
// as the derived table myTR and puts parentheses round each OR branch, as in (id=1) OR (id=2).
TEST(QueryRigheIntere, TheFilterSelectsFromTheQueryWithoutItsOrdering) {
    struct Caso {
        const char* comando;
        const char* filtro;
        const char* atteso;
    };
    // The filter is rewritten for SQL on the way: = NULL becomes IS NULL, the * of a LIKE becomes
    // %, and #31/01/2011# is read day first and written #2011-01-31#. A closing semicolon is
    // dropped, because it would otherwise end the statement inside the derived table's
    // parentheses.
    const Caso casi[] = {
        // No filter: the command text runs unchanged, ordering and all.
        {"select * from righe order by id", "", "select * from righe order by id"},
        {"select * from righe where id>2", "", "select * from righe where id>2"},
        // The ordering (any case) is cut; the query's own WHERE stays inside the derived table.
        {"select * from righe Order BY id", "id > 3",
         "SELECT * FROM (select * from righe) myTR WHERE (id>3)"},
        {"select * from righe where Valore<9 ORDER by Nome", "id = 1 OR id = 2",
         "SELECT * FROM (select * from righe where Valore<9) myTR WHERE (id=1) OR (id=2)"},
        {"select * from righe where id in (select id from righe where id>1)", "Nome = NULL",
         "SELECT * FROM (select * from righe where id in (select id from righe where id>1)) myTR WHERE "
         "(Nome IS NULL)"},
        {"select * from righe", "Nome LIKE 'N*o''x*'",
         "SELECT * FROM (select * from righe) myTR WHERE (Nome LIKE 'N%o''x%')"},
        {"select * from righe;", "Quando >= #31/01/2011#",
         "SELECT * FROM (select * from righe) myTR WHERE (Quando>=#2011-01-31#)"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.comando);
        EXPECT_EQ(QueryRigheIntere(QString::fromUtf8(c.comando), QString::fromUtf8(c.filtro)),
                  QString::fromUtf8(c.atteso));
    }
}

// Every test starts from a righe table of twelve rows and a default search over it. In these rows
// Valore is half the id and the number in Nome is 12 minus the id, so id 4 holds 2,0 and
// Nome000008; the expected values below rest on that.
class EsportaTest : public RicercaTest {
protected:
    void SetUp() override {
        RicercaTest::SetUp();
        tabella(12);
        imposta();
    }
    void TearDown() override {
        // The recorder was built on the fixture's folder, so it is released before the base class
        // tears down, in the reverse order of the set-up.
        apertura.reset();
        RicercaTest::TearDown();
    }
    // Looks the key up and clicks its position, so a test goes through the toolbar's own dispatch
    // rather than calling an export function directly.
    static void premi(FrmRicerca& f, const char* chiave) {
        f.BarraBase->click(f.BarraBase->positionOf(QString::fromLatin1(chiave)));
    }
    // The document opener, recording each file it is given.
    void registraAperture() { apertura.emplace(dir.path()); }
    // Gives an empty list when no recorder was installed, so the empty optional is never
    // dereferenced.
    QStringList apertiFinora() const { return apertura ? apertura->aperti() : QStringList(); }
    std::optional<tiv::test::AperturaRegistrata> apertura;
    QString xlsx() const { return dir.filePath(QStringLiteral("export/export.xlsx")); }
};

// The counts in the message are columns by rows: two visible columns and no selected row give "2 x
// 0", and the headings are still copied. Every cell is followed by a tab, the last one included,
// and each line ends in CR LF.
TEST_F(EsportaTest, TheBlockGoesToTheClipboardByFieldWithTheCaptionsAsHeadings) {
    struct Caso {
        // Positions count from 0 and the copy follows the order of selection: {2, 0} gives id 3
        // first and id 1 after it.
        QList<int> righe; // positions selected, in this order
        QString atteso;
        QString messaggio;
    };
    const Caso casi[] = {
        {{2, 0}, "A\tC\t\r\n3\t1,5\t\r\n1\t0,5\t\r\n", "2 x 2"},
        {{}, "A\tC\t\r\n", "2 x 0"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.atteso.toStdString());
        boxes.clear();
        // A known text is put there first, so what an earlier case left on the clipboard cannot
        // satisfy the comparison.
        QApplication::clipboard()->setText(QStringLiteral("prima"));
        ASSERT_TRUE(cerca([&](FrmRicerca& f) {
            const char* titoli[] = {"A", "B", "C"};
            for (int i = 0; i < 3; ++i)
                f.Griglia->column(i)->setCaption(QString::fromLatin1(titoli[i]));
            // The hidden column lies inside the block 0 to 2, yet it must appear neither in the
            // text nor in the count.
            f.Griglia->column(1)->setVisible(false);
            for (const int r : c.righe)
                f.Griglia->addSelected(rs->bookmarkAt(r));
            f.Griglia->setBlock(0, 2);
            // Row 12 belongs to neither selection, so a copy that left the recordset on a row it
            // had read would show up as position 3 or 1.
            rs->MoveLast();
            premi(f, "copia");
            EXPECT_EQ(rs->AbsolutePosition(), 12) << "the window's row stays";
        }));
        EXPECT_EQ(QApplication::clipboard()->text(), c.atteso);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.box(0).text, QStringLiteral("La selezione di ") + c.messaggio +
                                         QStringLiteral(" celle è stata copiata nella clipboard nel formato "
                                                        "compatibile xls (TAB delimited format)"));
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Esportazione Tivorex"));
        EXPECT_EQ(boxes.box(0).icon, ui::Information);
    }
}

// The added column names a field the recordset lacks, so reading it raises error 3265. The
// clipboard must still hold the old text, which means nothing may be placed there until the whole
// block has been read.
TEST_F(EsportaTest, AColumnBoundToNoFieldFailsTheCopyAndLeavesTheClipboard) {
    QApplication::clipboard()->setText(QStringLiteral("prima"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        f.Griglia->addColumn(QStringLiteral("Manca"), QStringLiteral("X"));
        f.Griglia->addSelected(rs->bookmarkAt(0));
        // The block runs to the last column, the one just added, so the copy meets valid columns
        // before the one that fails.
        f.Griglia->setBlock(0, f.Griglia->columnCount() - 1);
        premi(f, "copia");
    }));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("prima"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.box(0).text.startsWith(
        QStringLiteral("Si è verificato un errore durante l'operazione di esportazione\r3265 - ")))
        << boxes.box(0).text.toStdString();
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Errore esportazione!"));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
}

// With no block selected the window asks first, and on Yes writes the whole rows that pass both
// the command's WHERE and the recordset's filter. The command's descending order is not carried
// over.
TEST_F(EsportaTest, WithoutABlockTheFilteredRowsOfTheQueryGoToTheSpreadsheet) {
    // The null in id 9 serves twice: it is matched by the Nome = NULL branch of the filter, and it
    // must produce no cell in the sheet.
    sql(QStringLiteral("UPDATE righe SET Nome = NULL WHERE id = 9"));
    sql(QStringLiteral("ALTER TABLE righe ADD Quando DATETIME"));
    sql(QStringLiteral("UPDATE righe SET Quando = '2011-01-31 00:00:00' WHERE id = 3"));
    imposta(QStringLiteral("select * from righe where id > 1 order by id desc"));
    QString cartella = dir.filePath(QStringLiteral("export"));
    // The folder must be missing at the start, so that finding the file later proves the export
    // creates it.
    ASSERT_FALSE(QFileInfo::exists(cartella));
    boxes.answer(ui::Yes);
    bool normale = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        // id < 4 would also take row 1, but the command's own id > 1 removes it, leaving 2 and 3.
        // The pattern '*07' adds id 5, whose name is Nome000007.
        rs->setFilter(QStringLiteral("id < 4 OR Nome = NULL OR Nome LIKE '*07'"));
        premi(f, "copia");
        // Read straight after the click, while the window is still open: a null override cursor
        // means any busy pointer was already put back.
        normale = QApplication::overrideCursor() == nullptr;
    }));
    EXPECT_TRUE(normale);
    ASSERT_EQ(boxes.boxes().size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(boxes.box(0).text,
              QStringLiteral("Non è stata selezionata un area, esportare l'intero recordset?"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Selezione!"));
    EXPECT_EQ(boxes.box(0).buttons, ui::YesNo);
    EXPECT_EQ(boxes.box(0).defaultAnswer, ui::No);
    EXPECT_EQ(boxes.box(0).icon, ui::Question);
    EXPECT_EQ(boxes.box(1).text,
              QStringLiteral("Esportazione effettuata con successo \r\rIl file è stato creato in ") +
                  QDir(dir.path()).filePath(QStringLiteral("export/export.xlsx")));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Esportazione XLS Tivorex"));
    // Rows 2, 3, 5 (Nome000007) and 9 (Null), in the table's order, three cells each, no heading.
    const auto celle = excel::test::readCells(xlsx());
    std::map<QString, QString> valori;
    // Joins type and value so one map comparison checks both: a string reads "s:Nome000010", a
    // number has an empty type and reads ":2".
    for (const auto& [rif, cella] : celle)
        valori[rif] = cella.type + u':' + cella.value;
    // Stops the test here if the cell is missing, since at() on the next line would throw.
    ASSERT_EQ(celle.count(QStringLiteral("D2")), 1u);
    EXPECT_EQ(celle.at(QStringLiteral("D2")).numberFormat, QStringLiteral("dd/mm/yyyy"));
    // Comparing whole maps also proves which cells are absent: B4 because Nome is null, and D1, D3
    // and D4 because only id 3 has a date. The date is stored as the day number 40574, which is 31
    // January 2011, and its look comes from the number format alone.
    const std::map<QString, QString> attesi = {
        {"A1", ":2"},           {"B1", "s:Nome000010"}, {"C1", ":1"},     {"A2", ":3"},
        {"B2", "s:Nome000009"}, {"C2", ":1.5"},         {"D2", ":40574"}, {"A3", ":5"},
        {"B3", "s:Nome000007"}, {"C3", ":2.5"},         {"A4", ":9"},     {"C4", ":4.5"},
    };
    EXPECT_EQ(valori, attesi);
}

// Answering No must end after the single question without even creating the folder. In the failing
// run the question is followed by the error box, and the pointer must be restored on that path
// too.
TEST_F(EsportaTest, NoExportsNothingAndAFolderThatCannotTakeTheFileGivesTheError) {
    boxes.answer(ui::No);
    bool normale = false;
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        premi(f, "copia");
        normale = QApplication::overrideCursor() == nullptr;
    }));
    EXPECT_TRUE(normale);
    EXPECT_EQ(boxes.boxes().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("export"))));

    // A file where the folder should be (the tests run as root, so a read-only folder would not do).
    QFile inVece(dir.filePath(QStringLiteral("EXPORT")));
    // The blocking file is named in capitals while the export folder is otherwise written in small
    // letters, so the error expected below also relies on the name being matched whatever its
    // case.
    ASSERT_TRUE(inVece.open(QIODevice::WriteOnly));
    inVece.close();
    boxes.clear();
    boxes.answer(ui::Yes);
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        premi(f, "copia");
        normale = QApplication::overrideCursor() == nullptr;
    }));
    EXPECT_TRUE(normale);
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_TRUE(boxes.box(1).text.startsWith(
        QStringLiteral("Si è verificato un errore durante l'operazione di esportazione\r")))
        << boxes.box(1).text.toStdString();
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("Errore esportazione!"));
    EXPECT_FALSE(QFileInfo::exists(xlsx()));
}

// One recorder serves both keys and is never emptied, so the expected list grows from two files to
// four and each file must appear exactly once.
TEST_F(EsportaTest, DelimitedAndHtmlFilesTakeTheNextFreeNumberAndOpenOnce) {
    registraAperture();
    struct Caso {
        const char* chiave;
        const char* primo;
        const char* secondo;
    };
    const Caso casi[] = {{"excel", "export/Righe57.csv", "export/Righe58.csv"},
                         {"HTML", "export/Righe57.HTM", "export/Righe58.HTM"}};
    QStringList attesi;
    for (const Caso& c : casi) {
        ASSERT_TRUE(cerca([&](FrmRicerca& f) {
            // The drawn number is fixed at 57. The first press takes it, the second finds Righe57
            // already there and moves on to 58; the HTML run starts at 57 again because its
            // extension differs.
            f.EstraiNumero = [] { return 57; };
            rs->setFilter(QStringLiteral("id = 4"));
            premi(f, c.chiave);
            premi(f, c.chiave);
        }));
        attesi << dir.filePath(QString::fromLatin1(c.primo)) << dir.filePath(QString::fromLatin1(c.secondo));
        // The opening happens in separate processes, so the list is polled for up to five seconds
        // instead of being read at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return apertiFinora().size() == attesi.size(); }, 5000));
        // Each file is opened by a process of its own, so the two of one key may log in either order.
        QStringList visti = apertiFinora();
        QStringList ordinati = attesi;
        visti.sort();
        ordinati.sort();
        EXPECT_EQ(visti, ordinati);
        QFile primo(dir.filePath(QString::fromLatin1(c.primo)));
        ASSERT_TRUE(primo.open(QIODevice::ReadOnly));
        const QString testo = QString::fromUtf8(primo.readAll());
        // The filter keeps id 4 alone, which holds Nome000008. Nome000007 belongs to id 5 and
        // would show that the filter had been ignored.
        EXPECT_TRUE(testo.contains(QStringLiteral("Nome000008"))) << testo.toStdString();
        EXPECT_FALSE(testo.contains(QStringLiteral("Nome000007"))) << testo.toStdString();
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(EsportaTest, AFileTheGridCannotWriteIsNotOpenedAndNothingIsShown) {
    registraAperture();
    // A search code naming a folder inside the export folder where a file stands.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("export")));
    QFile inVece(dir.filePath(QStringLiteral("export/nessuna")));
    ASSERT_TRUE(inVece.open(QIODevice::WriteOnly));
    inVece.close();
    // The code becomes part of the path, giving export/nessuna/Righe57.csv. Since export/nessuna
    // is a plain file, nothing can be created beneath it, even by root.
    contratto->setModulo(QStringLiteral("nessuna/Righe"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        f.EstraiNumero = [] { return 57; };
        premi(f, "excel");
        premi(f, "HTML");
    }));
    // An opening would come from another process, so some time must pass before an empty list
    // means that none was started.
    QTest::qWait(300);
    EXPECT_EQ(apertiFinora(), QStringList());
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("export"))).isDir());
}

// The words of each page of a PDF, as pdftotext reads them.
QStringList pagine(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A program that cannot start or overruns thirty seconds gives an empty list, which the
    // caller's check for at least two pages turns into a failure.
    if (!p.waitForFinished(30000))
        return {};
    // pdftotext ends each page with a form feed, so the split leaves an empty part after the last
    // page; skipping empty parts keeps the list's size equal to the pages that hold text.
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
}

TEST_F(EsportaTest, ThePrintHeadsEveryPageWithTheCaptionAndNumbersThePages) {
    // The set-up has already created righe with twelve rows, too few for this test, so the table
    // is dropped before a longer one is made.
    sql(QStringLiteral("DROP TABLE righe"));
    tabella(150);
    imposta();
    contratto->setCaption(QStringLiteral("Elenco delle righe"));
    bool anteprima = false, corsivo = false;
    const QString pdf = dir.filePath(QStringLiteral("stampa.pdf"));
    ASSERT_TRUE(cerca([&](FrmRicerca& f) {
        // The timer must be set before the click: the preview is modal and holds the click until
        // it closes, so only its own event loop can run this code, which notes the preview and
        // dismisses it.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
                    anteprima = true;
                    d->reject();
                }
        });
        premi(f, "Stampa");
        corsivo = f.Griglia->pageHeaderFont().italic();
        // The preview was rejected, so the pages are checked by printing the same grid again,
        // straight to a PDF, with the header the toolbar key has set up.
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(pdf);
        EXPECT_GE(f.Griglia->print(stampante), 2);
    }));
    EXPECT_TRUE(anteprima);
    EXPECT_TRUE(corsivo);
    const QStringList p = pagine(pdf);
    ASSERT_GE(p.size(), 2);
    for (int i = 0; i < p.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(p[i].contains(QStringLiteral("Elenco delle righe")));
        EXPECT_TRUE(p[i].contains(QStringLiteral("Page: ") + QString::number(i + 1)));
        EXPECT_TRUE(p[i].contains(QStringLiteral("Nome"))) << "the headings on every page";
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

} // namespace
} // namespace tiv::ricerca::test
