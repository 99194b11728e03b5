/*
 * Prints a grid bound to a small SQLite table and checks the result from outside, by reading the
 * PDF back with the pdftotext and pdffonts programs, which must be on the path. SetUp builds the
 * table and the grid for each test. The first test then prints, parses the PDF into pages of
 * placed words and compares those with the rows inserted. The second opens the print preview,
 * which blocks its caller, and so inspects and closes it from a timer.
 */
#include "platform/ui/grid/tests/grid_fixture.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimer>

namespace tiv::ui::test {
namespace {

// Both tests expect three pages from this many rows, so a change here, or to the font or column
// widths in SetUp, can move that number.
constexpr int Machines = 130;

// A failure comes back as text instead of an exception. It holds no "<page " mark, so pagesOf
// gives no pages and the page count check fails.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word of a page as pdftotext places it.
struct Word {
    // Horizontal edges in the same unit as Page::width, so the two can be compared directly.
    double xMin, xMax;
    QString text;
};
struct Page {
    double width = 0;
    std::vector<Word> words;
    // Matches one whole word, case included; a phrase has to be looked up word by word.
    bool has(const QString& text) const {
        return std::any_of(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
    }
};

std::vector<Page> pagesOf(const QString& pdf) {
    std::vector<Page> pages;
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression page(R"re(<page width="([\d.]+)")re");
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    // The split removes the separator, so mid(1) drops what precedes the first page and the mark
    // is put back below for the width pattern to match.
    for (const QString& part : html.split("<page ").mid(1)) {
        Page p;
        p.width = page.match("<page " + part).captured(1).toDouble();
        for (auto it = word.globalMatch(part); it.hasNext();) {
            const auto m = it.next();
            p.words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
        }
        pages.push_back(p);
    }
    return pages;
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        connection = newSqliteFile(dir, QStringLiteral("sala.mdb"));
        QSqlQuery q(connection->database());
        ASSERT_TRUE(q.exec("CREATE TABLE Apparecchi (id INTEGER PRIMARY KEY, NomeScheda VARCHAR(40), "
                           "Categoria VARCHAR(20), Attiva YESNO, Nota VARCHAR(200))"));
        // One transaction for the 130 inserts, or SQLite would commit them to the file one at a
        // time.
        ASSERT_TRUE(connection->database().transaction());
        for (int i = 1; i <= Machines; ++i)
            ASSERT_TRUE(
                q.exec(QStringLiteral("INSERT INTO Apparecchi VALUES (%1, 'Scheda%1', 'AWP', %2, '%3')")
                           .arg(i)
                           .arg(i % 2 ? -1 : 0)
                           .arg(QString(60, QChar('n')))));
        ASSERT_TRUE(connection->database().commit());
        w.bind(w.open(*connection, "select * from Apparecchi order by id"));
        DataGrid& g = *w.grid;
        g.setFontName("DejaVu Sans");
        g.setFontSize(10);
        g.column("Attiva")->setPresentation(GridColumn::PresentationCheckBox);
        // Wider together than the page: every column is scaled down.
        for (const auto& [field, width] : {std::pair{"id", 800},
                                           {"NomeScheda", 2000},
                                           {"Categoria", 1800},
                                           {"Attiva", 1200},
                                           {"Nota", 7000}})
            g.column(field)->setWidth(width);
        QFont heading("DejaVu Sans", 14);
        heading.setItalic(true);
        g.setPageHeaderFont(heading);
        g.setPageHeader("Ricerca Apparecchi");
        // The doubled backslashes hand the grid the two-character codes \t and \p, not a tab; the
        // test expects them to give a centred label and the page number.
        g.setPageFooter("\\tPage: \\p");
    }
    QString pdf() { return dir.filePath("griglia.pdf"); }
    void printToPdf() {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf());
        printer.setPageSize(QPageSize(QPageSize::A4));
        pagesPrinted = w.grid->print(printer);
    }

    // Declared first and so destroyed last: the window and the connection are gone before the
    // directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<data::Connection> connection;
    GridWindow w;
    int pagesPrinted = 0;
};

TEST_F(PrintTest, EveryPageHasTheHeadingTheCaptionsAndItsNumberCentred) {
    printToPdf();
    ASSERT_EQ(pagesPrinted, 3);
    const std::vector<Page> pages = pagesOf(pdf());
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& p = pages[i];
        const QString n = QString::number(i + 1);
        EXPECT_TRUE(p.has("Ricerca") && p.has("Apparecchi")) << "page " << n.toStdString();
        for (const char* caption : {"id", "NomeScheda", "Categoria", "Attiva", "Nota"})
            EXPECT_TRUE(p.has(caption)) << caption << " on page " << n.toStdString();
        const auto label =
            std::find_if(p.words.begin(), p.words.end(), [](const Word& w) { return w.text == "Page:"; });
        // The next word is read through label + 1, so both positions must exist before going on.
        ASSERT_NE(label, p.words.end());
        ASSERT_NE(label + 1, p.words.end());
        EXPECT_EQ((label + 1)->text, n);
        // The middle of "Page:" and its number taken together. On an A4 page 595 points wide the
        // tolerance is about 18 points.
        const double centre = (label->xMin + (label + 1)->xMax) / 2;
        EXPECT_NEAR(centre, p.width / 2, p.width * 0.03) << "page " << n.toStdString();
        // The widest column is scaled down with the others: its text ends within the page.
        for (const Word& word : p.words)
            EXPECT_LE(word.xMax, p.width) << word.text.toStdString();
    }
    // Every row once, in the recordset's order, across the pages.
    QStringList names, expected;
    // The caption "NomeScheda" does not start with "Scheda", so it stays out of the list.
    // Comparing whole lists catches missing, repeated and misplaced rows alike.
    for (const Page& p : pages)
        for (const Word& word : p.words)
            if (word.text.startsWith("Scheda"))
                names << word.text;
    for (int i = 1; i <= Machines; ++i)
        expected << QStringLiteral("Scheda%1").arg(i);
    EXPECT_EQ(names, expected);
    // The heading is printed in its italic font.
    const QString fonts = run("pdffonts", {pdf()});
    EXPECT_TRUE(fonts.contains("Oblique") || fonts.contains("Italic")) << fonts.toStdString();
}

TEST_F(PrintTest, ThePreviewOpensOnThePagesAndClosesWithoutBlocking) {
    // A value no page count can have, so a preview that was not found differs from one without
    // pages.
    int pageCount = -1;
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    // PrintPreview() returns once its dialog closes, so the checks run from its event loop. A tick
    // that finds no preview yet leaves the work to the next.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!preview)
            return;
        auto* pages = preview->findChild<QPrintPreviewWidget*>();
        if (pages)
            pageCount = pages->pageCount();
        seen = preview->isModal() || preview->windowModality() != Qt::NonModal;
        // Ends the dialog's loop and lets PrintPreview() return; the modality has to be read
        // before this.
        preview->reject();
    });
    poll.start();
    QTimer::singleShot(10000, [] { // never left waiting on a dialog that did not show
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top))
                d->reject();
    });
    w.grid->PrintPreview();
    poll.stop();
    EXPECT_TRUE(seen);
    EXPECT_EQ(pageCount, 3);
}

} // namespace
} // namespace tiv::ui::test
