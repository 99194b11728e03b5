/*
 * Takes report templates from JSON text to finished output and checks what a reader would see. The
 * report tests make a temporary WorkFolder, open a template written into it, hand the report a
 * database and then read the laid-out pages, the text of a PDF, or the preview window. The large
 * template and its sixty rows are shared, so the expected page breaks and sums follow from their
 * heights and amounts, and changing either moves those numbers. Checks on PDF text go through the
 * external program pdftotext, and one separate table covers value formatting without any report.
 */
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/tests/reportfixture.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::report;
using namespace tiv::report::test;

namespace {

// Rows grouped by Gruppo, a page header, group headers and footers with sums, a page footer with "Pagina n
// di m" and a report footer with the grand total.
const char* const GroupedTemplate = R"({
  "format": "tivorex-report", "version": 1, "title": "Movimenti",
  "page": {"size": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
  "queries": {"Righe": "SELECT * FROM Righe ORDER BY Gruppo, Id", "Parametri": "SELECT * FROM Parametri"},
  "detailQuery": "Righe",
  "reportHeader": {"height": 12, "items": [
      {"type": "special", "value": "title", "x": 0, "y": 0, "w": 120, "h": 6, "bold": true, "size": 14},
      {"type": "field", "field": "Parametri.Descr1", "x": 0, "y": 6, "w": 120, "h": 5}]},
  "pageHeader": {"height": 8, "items": [
      {"type": "text", "text": "Elenco movimenti", "x": 0, "y": 0, "w": 80, "h": 6},
      {"type": "line", "x": 0, "y": 7, "w": 190, "h": 0}]},
  "groups": [{"by": ["Gruppo"],
      "header": {"height": 6, "items": [
          {"type": "text", "text": "Gruppo", "x": 0, "y": 0, "w": 20, "h": 6, "bold": true},
          {"type": "field", "field": "Gruppo", "x": 20, "y": 0, "w": 20, "h": 6, "bold": true}]},
      "footer": {"height": 6, "items": [
          {"type": "text", "text": "Totale gruppo", "x": 0, "y": 0, "w": 40, "h": 6},
          {"type": "field", "field": "Gruppo", "x": 40, "y": 0, "w": 20, "h": 6},
          {"type": "count", "x": 80, "y": 0, "w": 20, "h": 6, "align": "right"},
          {"type": "sum", "field": "Importo", "format": "money", "x": 150, "y": 0, "w": 40, "h": 6,
           "align": "right"}]}}],
  "detail": {"height": 4.5, "items": [
      {"type": "field", "field": "Id", "format": "integer", "caption": "Numero", "x": 0, "y": 0, "w": 15, "h": 4.5},
      {"type": "field", "field": "Descr", "caption": "Descrizione", "x": 20, "y": 0, "w": 60, "h": 4.5},
      {"type": "field", "field": "Giorno", "format": "date", "caption": "Giorno", "x": 85, "y": 0, "w": 25, "h": 4.5},
      {"type": "field", "field": "Pagato", "format": "yesno", "caption": "Pagato", "x": 115, "y": 0, "w": 15, "h": 4.5},
      {"type": "field", "field": "Importo", "format": "money", "caption": "Importo", "x": 150, "y": 0, "w": 40,
       "h": 4.5, "align": "right"}]},
  "pageFooter": {"height": 8, "items": [
      {"type": "text", "text": "Pagina", "x": 150, "y": 2, "w": 14, "h": 5},
      {"type": "special", "value": "page", "x": 164, "y": 2, "w": 8, "h": 5},
      {"type": "text", "text": "di", "x": 172, "y": 2, "w": 6, "h": 5},
      {"type": "special", "value": "pages", "x": 178, "y": 2, "w": 8, "h": 5}]},
  "reportFooter": {"height": 8, "items": [
      {"type": "text", "text": "Totale generale", "x": 0, "y": 1, "w": 60, "h": 6, "bold": true},
      {"type": "sum", "field": "Importo", "over": "report", "format": "money", "x": 150, "y": 1, "w": 40,
       "h": 6, "align": "right", "bold": true}]}
})";

// 60 rows: 30 of group A with amounts 1 … 30, 30 of group B with 31 … 60.
void sixtyRows(const WorkFolder& folder) {
    // Parametri gets one row because the report header prints Parametri.Descr1. In the loop, %1
    // stands three times, so a single arg(i) fills the id, the description and the amount: i = 7
    // gives 7, 'Riga 7' and 7 in group A. Odd ids are paid, as -1 is true in Access.
    QStringList sql{QStringLiteral("INSERT INTO Parametri (Descr1) VALUES ('Sala Giochi Centrale')")};
    for (int i = 1; i <= 60; ++i)
        sql << QStringLiteral("INSERT INTO Righe (Id, Gruppo, Descr, Importo, Giorno, Pagato) VALUES "
                              "(%1, '%2', 'Riga %1', %1, #03-05-2024#, %3)")
                   .arg(i)
                   .arg(i <= 30 ? "A" : "B")
                   .arg(i % 2 ? "-1" : "0");
    // One call means one connection and one transaction for all 61 inserts.
    folder.execute(sql);
}

// The template file and the database both live in the folder, which is deleted with its
// WorkFolder, so the folder has to outlive the report. The tests declare the folder first for this
// reason.
std::unique_ptr<Report> groupedReport(const WorkFolder& folder) {
    auto r = Report::open(folder.write(QStringLiteral("movimenti.json"), GroupedTemplate));
    r->setDatabase(folder.database());
    return r;
}

// pdftotext pads columns with runs of spaces and ends lines with breaks. Folding each run into one
// space lets a test look for a label and its value as one phrase, whatever the distance between
// them on paper.
QString oneLine(QString text) {
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

// The page break can be worked out from the template. A4 is 297 mm high; less two margins of 10,
// the page header and footer of 8 each and the report header of 12, page 1 has 249 mm for rows.
// Group A takes 6 + 30 × 4.5 + 6 = 147, leaving 102. The header of group B takes 6 of these, and
// 21 rows of 4.5 fit in the other 96, so row 51 is the last on page 1.
TEST(ReportLayout, SixtyGroupedRowsMakeTwoPagesWithHeadersGroupsSumsAndPageNumbers) {
    WorkFolder folder;
    sixtyRows(folder);
    auto r = groupedReport(folder);
    r->setAuthor(QStringLiteral("Mario Rossi"));
    const QString pdf = folder.path(QStringLiteral("movimenti.pdf"));
    r->exportPdf(pdf);
    // Fatal on purpose: the checks below read page 2, which must exist.
    ASSERT_EQ(r->pageCount(), 2);

    const QString one = oneLine(pdfText(pdf, 1)), two = oneLine(pdfText(pdf, 2));
    for (const QString& page : {one, two}) {
        EXPECT_TRUE(page.contains(QStringLiteral("Elenco movimenti"))) << page.toStdString();
    }
    EXPECT_TRUE(one.contains(QStringLiteral("Movimenti"))) << "the title in the report header";
    EXPECT_TRUE(one.contains(QStringLiteral("Sala Giochi Centrale")))
        << "a field of another query's first row";
    EXPECT_TRUE(one.contains(QStringLiteral("Gruppo A")));
    // The count and the sum stand side by side once the spaces are folded: 30 rows, and 1 + … + 30
    // = 465.
    EXPECT_TRUE(one.contains(QStringLiteral("Totale gruppo A 30 465,00"))) << one.toStdString();
    // Group A takes 147 mm of the 249 below the headers: group B begins on page 1 with 21 rows.
    EXPECT_TRUE(one.contains(QStringLiteral("Gruppo B")));
    // The spaces around the text keep the number whole, so that it cannot match as part of a
    // longer one.
    EXPECT_TRUE(one.contains(QStringLiteral(" 51 Riga 51 ")));
    EXPECT_FALSE(one.contains(QStringLiteral("Riga 52 ")));
    EXPECT_TRUE(two.contains(QStringLiteral(" 52 Riga 52 ")));
    EXPECT_FALSE(two.contains(QStringLiteral("Gruppo B"))) << "the header of group B stays on page 1";
    // The total is already printed on page 1, so the number of pages has to be known before any
    // page is drawn.
    EXPECT_TRUE(one.contains(QStringLiteral("Pagina 1 di 2"))) << one.toStdString();
    EXPECT_FALSE(two.contains(QStringLiteral("Totale gruppo A")));
    // The sum of a group starts again at each group: 31 + … + 60 = 1365, although the group began
    // on the page before. The grand total is 465 + 1365 = 1830.
    EXPECT_TRUE(two.contains(QStringLiteral("Totale gruppo B 30 1365,00"))) << two.toStdString();
    EXPECT_TRUE(two.contains(QStringLiteral("Totale generale 1830,00"))) << two.toStdString();
    EXPECT_TRUE(two.contains(QStringLiteral("Pagina 2 di 2"))) << two.toStdString();
    EXPECT_FALSE(two.contains(QStringLiteral("Sala Giochi Centrale")))
        << "the report header is on page 1 only";
    // Every row once, in order, across the two pages.
    const QString all = one + two;
    // The word boundary and the closing space stop row 1 from being counted inside "11 Riga 11".
    // Joining the pages first means that a row repeated after the break would count as 2.
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\b%1 Riga %1 ").arg(i))), 1) << i;
}

// Works on the laid-out document, without a PDF, so positions can be compared as numbers.
TEST(ReportLayout, APageBreaksBeforeTheBandThatDoesNotFitAboveThePageFooter) {
    WorkFolder folder;
    sixtyRows(folder);
    auto r = groupedReport(folder);
    const Document& doc = r->document();
    ASSERT_EQ(doc.pages.size(), 2u);
    // Top edge of the page footer in mm from the top of the sheet, margin included: 297 less the
    // bottom margin of 10 and the footer height of 8 is 279.
    const double footerTop = 297 - 10 - 8;
    for (const Page& p : doc.pages) {
        for (const PageItem& i : p.items) {
            // Items carry no mark of their band here, so the footer is recognised by its two
            // special values and its two fixed texts. A new item in the template's page footer has
            // to be added to this condition, or it is checked as body content and fails. The small
            // tolerance below absorbs rounding from adding up band heights.
            if (i.special == Special::Page || i.special == Special::Pages ||
                i.text == QLatin1String("Pagina") || i.text == QLatin1String("di"))
                EXPECT_GE(i.rect.top(), footerTop);
            else
                EXPECT_LE(i.rect.bottom(), footerTop + 1e-6) << i.text.toStdString();
        }
    }
}

// Importo is a currency column and Valore a double, both holding 0.1 and 0.2. Added as plain
// doubles these give 0.30000000000000004, so the two sums show whether such a tail reaches the
// paper.
TEST(ReportLayout, YesNoNullPrintsNoAndMoneySumsAreExact) {
    WorkFolder folder;
    folder.execute({QStringLiteral("INSERT INTO Righe (Id, Gruppo, Descr, Importo, Valore, Pagato) VALUES "
                                   "(1, 'A', 'Uno', 0.1, 0.1, NULL)"),
                    QStringLiteral("INSERT INTO Righe (Id, Gruppo, Descr, Importo, Valore, Pagato) VALUES "
                                   "(2, 'A', 'Due', 0.2, 0.2, -1)")});
    // The template leaves out title, page, groups and page bands, so it also relies on these being
    // optional.
    const QString tpl = folder.write(QStringLiteral("somme.json"), R"({
      "format": "tivorex-report", "version": 1,
      "queries": {"Righe": "SELECT * FROM Righe ORDER BY Id"}, "detailQuery": "Righe",
      "detail": {"height": 6, "items": [
          {"type": "field", "field": "Descr", "x": 0, "y": 0, "w": 30, "h": 6},
          {"type": "field", "field": "Pagato", "format": "yesno", "x": 40, "y": 0, "w": 20, "h": 6}]},
      "reportFooter": {"height": 6, "items": [
          {"type": "text", "text": "Somme", "x": 0, "y": 0, "w": 30, "h": 6},
          {"type": "sum", "field": "Importo", "format": "money", "x": 40, "y": 0, "w": 30, "h": 6},
          {"type": "sum", "field": "Valore", "format": "number", "x": 80, "y": 0, "w": 30, "h": 6}]}
    })");
    auto r = Report::open(tpl);
    r->setDatabase(folder.database());
    const QString pdf = folder.path(QStringLiteral("somme.pdf"));
    r->exportPdf(pdf);
    const QString text = oneLine(pdfText(pdf));
    EXPECT_TRUE(text.contains(QStringLiteral("Uno No"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Due Sì"))) << text.toStdString();
    // The space after 0,3 matters: it is the folded end of the line, and proves that no further
    // digits follow. Money keeps two decimals (0,30), while number drops the closing zero.
    EXPECT_TRUE(text.contains(QStringLiteral("Somme 0,30 0,3 "))) << text.toStdString();
}

// The tables exist but are empty, so the header field from Parametri has no first row to read
// either, and the layout still has to give a page.
TEST(ReportLayout, AReportWithNoRowsHasOnePageWithItsHeadersAndFooters) {
    WorkFolder folder;
    auto r = groupedReport(folder);
    const Document& doc = r->document();
    ASSERT_EQ(doc.pages.size(), 1u);
    bool total = false;
    for (const PageItem& i : doc.pages[0].items)
        total = total || i.text == QLatin1String("0,00");
    EXPECT_TRUE(total) << "the grand total of no rows";
}

// Each case goes through formatValue directly, with no report or database. Expected texts follow
// Italian habits: day first, decimal comma, "Sì" and "No".
TEST(ReportFormats, ValuesAsTheirFormatShowsThem) {
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    // Money counts in ten-thousandths, so 125000 units are 12,50. Integer rounds halves to the
    // even neighbour: 12.5 gives 12 and 13.5 gives 14. A null is an empty text for Money and Text
    // but "No" for YesNo. As Text, a moment at midnight shows its date alone.
    struct Case {
        QVariant value;
        Format format;
        const char* shown;
    } cases[] = {
        {when, Format::Date, "05/03/2024"},
        {when, Format::DateTime, "05/03/2024 14:07:09"},
        {when, Format::Time, "14:07:09"},
        {QStringLiteral("2024-03-05 00:00:00"), Format::Date, "05/03/2024"},
        {QVariant::fromValue(Money::fromUnits(125000)), Format::Money, "12,50"},
        {QVariant::fromValue(Money::fromUnits(125)), Format::Money, "0,01"}, // 0,0125 half to even
        {QVariant::fromValue(Money::fromUnits(135)), Format::Money, "0,01"},
        {QVariant::fromValue(Money::fromUnits(-50000)), Format::Money, "-5,00"},
        {3.0, Format::Money, "3,00"},
        {12.5, Format::Number, "12,5"},
        {QVariant::fromValue(Money::fromUnits(125000)), Format::Number, "12,5"},
        {qlonglong(42), Format::Number, "42"},
        {12.5, Format::Integer, "12"},
        {13.5, Format::Integer, "14"},
        {qlonglong(-1), Format::YesNo, "Sì"},
        {qlonglong(0), Format::YesNo, "No"},
        {QVariant(), Format::YesNo, "No"},
        {QVariant(), Format::Money, ""},
        {QVariant(), Format::Text, ""},
        {QStringLiteral("Caffè"), Format::Text, "Caffè"},
        {0.1 + 0.2, Format::Text, "0,3"},
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), Format::Text, "05/03/2024"},
    };
    // The message adds the value and the number of the format, since a failure inside the loop
    // would otherwise not tell which case it was.
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.format).toStdString(), c.shown)
            << c.value.toString().toStdString() << " as " << int(c.format);
}

// Each case must end in an Error with the right number, a telling part of the message and the path
// of the file.
TEST(ReportOpen, RefusesWhatIsNotATemplateOfOursAndWritesNothing) {
    WorkFolder folder;
    // Two cases are made from this text: one cuts it in half, the other replaces the version. The
    // replacement looks for the exact spelling "version": 1, so respacing the template would leave
    // the case valid and make the test fail.
    const QString valid = QString::fromUtf8(GroupedTemplate);
    struct Case {
        const char* name;
        QByteArray content; // empty: no file at all
        int number;
        // A part of the description, held as UTF-8 because of the accented letters.
        const char* says;
    } cases[] = {
        {"mancante.json", {}, ErrFileNotFound, "Impossibile trovare il file"},
        {"designer.rpt", QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\x00\x00\x00\x00binary", 20),
         ErrNotATemplate, "non è un modello di stampa valido"},
        {"rotto.json", valid.left(valid.size() / 2).toUtf8(), ErrNotATemplate, "JSON danneggiato"},
        {"altro.json", QByteArray(R"({"format": "altro", "version": 1})"), ErrNotATemplate, "formato"},
        {"nuovo.json", valid.toUtf8().replace("\"version\": 1", "\"version\": 2"), ErrNotATemplate,
         "versione 2"},
        {"senzaquery.json", QByteArray(R"({"format": "tivorex-report", "version": 1, "detailQuery": "X"})"),
         ErrNotATemplate, "\"X\""},
    };
    for (const Case& c : cases) {
        // A case without content only gets a path, and no file is made there.
        const QString path = c.content.isEmpty() ? folder.path(QString::fromLatin1(c.name))
                                                 : folder.write(QString::fromLatin1(c.name), c.content);
        try {
            Report::open(path);
            // Reached only when open returned normally. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << c.name << " was opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.name;
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.says))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(path)) << "the description names the file";
        }
    }
}

TEST(ReportOpen, AQueryOnAMissingTableRaisesTheDatabaseTextAndNoOutputIsWritten) {
    WorkFolder folder;
    QByteArray tpl = GroupedTemplate;
    // Only the query for the header field is broken. The detail query still works, so the failure
    // has to come from a query that does not feed the rows.
    tpl.replace("SELECT * FROM Parametri", "SELECT * FROM Mancante");
    auto r = Report::open(folder.write(QStringLiteral("mancante.json"), tpl));
    r->setDatabase(folder.database());
    using Export = void (Report::*)(const QString&);
    // Member pointers let one loop drive the three exports on the same report. The second and
    // third run after an earlier failure and have to raise the database error again.
    for (auto [output, name] : {std::pair<Export, const char*>{&Report::exportPdf, "x.pdf"},
                                {&Report::exportXlsx, "x.xlsx"},
                                {&Report::exportOdt, "x.odt"}}) {
        const QString path = folder.path(QString::fromLatin1(name));
        try {
            ((*r).*output)(path);
            ADD_FAILURE() << name << " was written";
        } catch (const Error& e) {
            EXPECT_TRUE(e.description().contains(QStringLiteral("no such table"), Qt::CaseInsensitive))
                << e.description().toStdString();
        }
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
    // Hidden files are listed too, because a name starting with a dot would be left out otherwise.
    // The filter keeps names containing ".x.", which matches neither the template nor the
    // database.
    EXPECT_EQ(
        QDir(folder.path({})).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".x.")).size(), 0)
        << "no temporary file stays behind";
}

// The template comes from folder a in both halves; only the data source changes.
TEST(ReportOpen, TheDatabaseIsTheOneGivenWhenItRuns) {
    WorkFolder a, b;
    a.execute({QStringLiteral("INSERT INTO Parametri (Descr1) VALUES ('Copia A')")});
    b.execute({QStringLiteral("INSERT INTO Parametri (Descr1) VALUES ('Copia B')")});
    auto r = groupedReport(a);
    // Asks for the document anew at each call, so the second call shows whether the layout follows
    // the new database. When no item matches, the empty text makes the comparison fail.
    auto descr = [&] {
        for (const PageItem& i : r->document().pages[0].items)
            if (i.text.startsWith(QLatin1String("Copia")))
                return i.text;
        return QString();
    };
    EXPECT_EQ(descr(), QStringLiteral("Copia A"));
    // A document has already been laid out at this point, and it must not be served again after
    // the change.
    r->setDatabase(b.database());
    EXPECT_EQ(descr(), QStringLiteral("Copia B"));
}

TEST(ReportPrint, PrintingToAPdfPrinterGivesTheSameTextAsThePdfExport) {
    WorkFolder folder;
    sixtyRows(folder);
    auto r = groupedReport(folder);
    r->setAuthor(QStringLiteral("Mario Rossi"));
    const QString exported = folder.path(QStringLiteral("esportato.pdf"));
    const QString printed = folder.path(QStringLiteral("stampato.pdf"));
    r->exportPdf(exported);
    QPrinter printer(QPrinter::HighResolution);
    // With this format Qt writes a file, so the test needs no real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed);
    r->print(printer);
    const QString text = pdfText(exported);
    // Without this check, two empty texts would compare equal and the test would pass on nothing.
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(oneLine(pdfText(printed)).toStdString(), oneLine(text).toStdString());
}

TEST(ReportPreview, NavigatesThePagesAndZooms) {
    WorkFolder folder;
    sixtyRows(folder);
    std::shared_ptr<Report> r = groupedReport(folder);
    ReportPreview preview;
    preview.resize(900, 700);
    preview.setReport(r);
    preview.showReport();
    preview.show();
    // Clicks and image sizes are only meaningful once the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // The widgets are found by object name, so renaming one in the preview breaks the test here
    // and not at compile time.
    auto* label = preview.findChild<QLabel*>(QStringLiteral("pageLabel"));
    auto* image = preview.findChild<QLabel*>(QStringLiteral("pageImage"));
    auto* next = preview.findChild<QToolButton*>(QStringLiteral("next"));
    auto* previous = preview.findChild<QToolButton*>(QStringLiteral("previous"));
    ASSERT_TRUE(label && image && next && previous);
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 1 di 2"));
    EXPECT_FALSE(previous->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    // page() counts from 0 while the label counts from 1, so 1 here is "Pagina 2 di 2".
    EXPECT_EQ(preview.page(), 1);
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 2 di 2"));
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(preview.page(), 1) << "no page after the last";
    // The width at the starting zoom, taken as 100 % by the comparison below.
    const int width100 = image->width();
    preview.setZoom(200);
    // Two pixels of slack cover widths rounded to whole pixels: half a pixel lost at 100 % doubles
    // to one, and the larger width can be off by another half.
    EXPECT_NEAR(image->width(), 2 * width100, 2);
    preview.setZoom(50);
    // Leaves a picture to look at; whether it could be saved is not checked.
    preview.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/report-preview.png"));
}

} // namespace
