/*
 * Exports one small report as a spreadsheet, a word-processor document and a PDF, then reads the
 * files back by other means: zip entries searched as text for the first two, pdfinfo for the PDF.
 * tableReport fills the work database with three rows in two groups, whose sums 12.75, 2 and 14.75
 * the content tests look for. The last two tests run all three exports over an old file, into a
 * missing folder and onto a file the user may only read. Each test builds its own folder and
 * report, so their order does not matter.
 */
#include "platform/report/report.h"
#include "platform/report/tests/reportfixture.h"
#include "platform/sys/error.h"
#include "tests/support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::report;
using namespace tiv::report::test;

namespace {

// The rows are ordered by Gruppo because the grouping is on that column. Both sums stand at x =
// 100 like the Importo field, and the tests expect them in its column, D. The Id field has no
// caption on purpose: it must not become a column.
const char* const TableTemplate = R"({
  "format": "tivorex-report", "version": 1, "title": "Riepilogo",
  "queries": {"Righe": "SELECT * FROM Righe ORDER BY Gruppo, Id", "Parametri": "SELECT * FROM Parametri"},
  "detailQuery": "Righe",
  "reportHeader": {"height": 12, "items": [
      {"type": "text", "text": "Riepilogo incassi", "x": 0, "y": 0, "w": 80, "h": 6},
      {"type": "field", "field": "Parametri.Descr1", "x": 0, "y": 6, "w": 80, "h": 6}]},
  "groups": [{"by": ["Gruppo"], "footer": {"height": 6, "items": [
      {"type": "text", "text": "Totale gruppo", "x": 0, "y": 0, "w": 30, "h": 6},
      {"type": "sum", "field": "Importo", "format": "money", "x": 100, "y": 0, "w": 30, "h": 6}]}}],
  "detail": {"height": 6, "items": [
      {"type": "field", "field": "Descr", "caption": "Descrizione", "x": 0, "y": 0, "w": 40, "h": 6},
      {"type": "field", "field": "Giorno", "format": "date", "caption": "Giorno", "x": 45, "y": 0, "w": 25, "h": 6},
      {"type": "field", "field": "Pagato", "format": "yesno", "caption": "Pagato", "x": 75, "y": 0, "w": 20, "h": 6},
      {"type": "field", "field": "Importo", "format": "money", "caption": "Importo", "x": 100, "y": 0, "w": 30, "h": 6},
      {"type": "field", "field": "Id", "x": 140, "y": 0, "w": 10, "h": 6}]},
  "reportFooter": {"height": 6, "items": [
      {"type": "text", "text": "Totale generale", "x": 0, "y": 0, "w": 30, "h": 6},
      {"type": "sum", "field": "Importo", "over": "report", "format": "money", "x": 100, "y": 0, "w": 30, "h": 6}]}
})";

// The database is opened only when the report runs, so the folder must still exist when a test
// exports.
std::unique_ptr<Report> tableReport(const WorkFolder& folder) {
    // The dates are in Access notation, month first: #03-05-2024# is 5 March. Yes/no values are -1
    // and 0. The second row brings the two Nulls and an "&" that the XML outputs must escape.
    folder.execute({QStringLiteral("INSERT INTO Parametri (Descr1) VALUES ('Sala Giochi Centrale')"),
                    QStringLiteral("INSERT INTO Righe (Id, Gruppo, Descr, Importo, Giorno, Pagato) VALUES "
                                   "(1, 'A', 'Caffè', 12.5, #03-05-2024#, -1)"),
                    QStringLiteral("INSERT INTO Righe (Id, Gruppo, Descr, Importo, Giorno, Pagato) VALUES "
                                   "(2, 'A', 'Tè & biscotti', 0.25, NULL, NULL)"),
                    QStringLiteral("INSERT INTO Righe (Id, Gruppo, Descr, Importo, Giorno, Pagato) VALUES "
                                   "(3, 'B', 'Latte', 2, #12-31-2023#, 0)")});
    auto r = Report::open(folder.write(QStringLiteral("riepilogo.json"), TableTemplate));
    r->setDatabase(folder.database());
    // Differs from the template's own title, "Riepilogo", so the tests can tell that the title set
    // on the report wins.
    r->setTitle(QStringLiteral("Riepilogo di marzo"));
    r->setAuthor(QStringLiteral("Mario Rossi"));
    return r;
}

// The cells of a sheet by reference ("B3"): the value as written, the style index, the cell type.
struct Cell {
    QString value;
    // Position of the style in the cellXfs list of the styles entry, as formatCode expects it.
    int style = 0;
    // The cell's "t" attribute: "s" for a shared string, empty when the attribute is absent, as on
    // a number.
    QString type;
};

// A cell written without a value gets an entry with an empty text, while a cell not written at all
// has no entry. The test of the Null date depends on that difference.
std::map<QString, Cell> sheetCells(const QByteArray& sheet, const QStringList& shared) {
    std::map<QString, Cell> cells;
    // Captures the reference, the attributes and the value. A formula before the value is skipped,
    // and a self-closing cell matches with an empty value.
    static const QRegularExpression re(QStringLiteral(
        "<c r=\"([A-Z]+[0-9]+)\"((?: [a-z]+=\"[^\"]*\")*)(?:/>|>(?:<f>[^<]*</f>)?<v>([^<]*)</v></c>)"));
    static const QRegularExpression attr(QStringLiteral(" ([a-z]+)=\"([^\"]*)\""));
    for (auto m = re.globalMatch(QString::fromUtf8(sheet)); m.hasNext();) {
        const auto match = m.next();
        Cell c;
        for (auto a = attr.globalMatch(match.captured(2)); a.hasNext();) {
            const auto am = a.next();
            if (am.captured(1) == QLatin1String("s"))
                c.style = am.captured(2).toInt();
            if (am.captured(1) == QLatin1String("t"))
                c.type = am.captured(2);
        }
        c.value = match.captured(3);
        // A shared string cell holds an index, replaced here by its text. The type stays "s", so a
        // test can still tell text from a number.
        if (c.type == QLatin1String("s"))
            c.value = shared.value(c.value.toInt());
        cells[match.captured(1)] = c;
    }
    return cells;
}

// Cells refer to these texts by position, so the list must keep the order of the file. Only
// "&amp;" is turned back, the one escape that the test data needs.
QStringList sharedStrings(const QByteArray& xml) {
    QStringList out;
    static const QRegularExpression si(QStringLiteral("<si><t[^>]*>([^<]*)</t></si>"));
    for (auto m = si.globalMatch(QString::fromUtf8(xml)); m.hasNext();) {
        QString s = m.next().captured(1);
        s.replace(QLatin1String("&amp;"), QLatin1String("&"));
        out << s;
    }
    return out;
}

// The number format code of a cell style.
QString formatCode(const QByteArray& styles, int style) {
    const QString xml = QString::fromUtf8(styles);
    // The search starts at cellXfs because the cell style records in cellStyleXfs are xf elements
    // too, and counting them would shift every index.
    const qsizetype xfs = xml.indexOf(QLatin1String("<cellXfs"));
    static const QRegularExpression xf(QStringLiteral("<xf numFmtId=\"([0-9]+)\""));
    int n = 0;
    // Stays -1 when the style is not found, as with the -1 that the test gives a missing cell; no
    // numFmt then matches and the result is empty.
    int id = -1;
    for (auto m = xf.globalMatch(xml, xfs); m.hasNext(); ++n) {
        const auto match = m.next();
        if (n == style) {
            id = match.captured(1).toInt();
            break;
        }
    }
    // Number format 2 is built into the spreadsheet format, so the file need not declare it in a
    // numFmt element.
    if (id == 2)
        return QStringLiteral("0.00");
    const QRegularExpression fmt(QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"([^\"]*)\"").arg(id));
    return fmt.match(xml).captured(1);
}

TEST(ReportExport, SpreadsheetHoldsTypedCellsFootersTitleAndAuthor) {
    WorkFolder folder;
    auto r = tableReport(folder);
    const QString xlsx = folder.path(QStringLiteral("riepilogo.xlsx"));
    r->exportXlsx(xlsx);

    const QByteArray workbook = zipEntry(xlsx, "xl/workbook.xml");
    EXPECT_TRUE(workbook.contains("name=\"Riepilogo di marzo\"")) << workbook.toStdString();
    const QByteArray core = zipEntry(xlsx, "docProps/core.xml");
    EXPECT_TRUE(core.contains("<dc:title>Riepilogo di marzo</dc:title>")) << core.toStdString();
    EXPECT_TRUE(core.contains("<dc:creator>Mario Rossi</dc:creator>")) << core.toStdString();

    const QByteArray styles = zipEntry(xlsx, "xl/styles.xml");
    const auto cells = sheetCells(zipEntry(xlsx, "xl/worksheets/sheet1.xml"),
                                  sharedStrings(zipEntry(xlsx, "xl/sharedStrings.xml")));
    auto at = [&](const char* ref) {
        auto it = cells.find(QString::fromLatin1(ref));
        return it == cells.end() ? Cell{QStringLiteral("<none>"), -1, {}} : it->second;
    };
    // The report header's texts, one a row, then the captions.
    EXPECT_EQ(at("A1").value, QStringLiteral("Riepilogo incassi"));
    EXPECT_EQ(at("A2").value, QStringLiteral("Sala Giochi Centrale"));
    const QStringList captions{"Descrizione", "Giorno", "Pagato", "Importo"};
    // The header's two texts take rows 1 and 2, which puts the captions in row 3: c = 0 gives
    // "A3", c = 3 gives "D3".
    for (int c = 0; c < captions.size(); ++c)
        EXPECT_EQ(at(QStringLiteral("%1%2").arg(QChar('A' + c)).arg(3).toLatin1().constData()).value,
                  captions[c]);
    EXPECT_EQ(at("E3").value, QStringLiteral("<none>")) << "a field without a caption is no column";
    // First record: text, date, yes/no, money.
    EXPECT_EQ(at("A4").value, QStringLiteral("Caffè"));
    EXPECT_EQ(at("A4").type, QStringLiteral("s"));
    // Serials count days from 30 December 1899. With day and month swapped the date would be 3
    // May, 45415.
    EXPECT_EQ(at("B4").value, QStringLiteral("45356")) << "5 March 2024 as a date serial";
    // A date is stored as a plain number; only the style checked next makes it show as a date.
    EXPECT_EQ(at("B4").type, QString());
    EXPECT_EQ(formatCode(styles, at("B4").style), QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(at("C4").value, QStringLiteral("Sì"));
    // The cell keeps the bare number; the two decimals come from its format.
    EXPECT_EQ(at("D4").value, QStringLiteral("12.5"));
    EXPECT_EQ(at("D4").type, QString()) << "a number cell";
    EXPECT_EQ(formatCode(styles, at("D4").style), QStringLiteral("0.00"));
    // Second record: Null date empty, Null yes/no "No".
    EXPECT_EQ(at("A5").value, QStringLiteral("Tè & biscotti"));
    // A Null date must leave no cell at all, whereas the Null yes/no beside it is written as "No".
    EXPECT_EQ(at("B5").value, QStringLiteral("<none>"));
    EXPECT_EQ(at("C5").value, QStringLiteral("No"));
    EXPECT_EQ(at("D5").value, QStringLiteral("0.25"));
    // The group footer of A under the amounts, then group B, its footer and the grand total.
    EXPECT_EQ(at("A6").value, QStringLiteral("Totale gruppo"));
    // 12.5 + 0.25, the two rows of group A.
    EXPECT_EQ(at("D6").value, QStringLiteral("12.75"));
    EXPECT_EQ(formatCode(styles, at("D6").style), QStringLiteral("0.00"));
    EXPECT_EQ(at("A7").value, QStringLiteral("Latte"));
    EXPECT_EQ(at("B7").value, QStringLiteral("45291"));
    // The sum starts again with group B, whose only row is 2; the report's sum in the next row
    // goes on to 12.75 + 2.
    EXPECT_EQ(at("D8").value, QStringLiteral("2"));
    EXPECT_EQ(at("A9").value, QStringLiteral("Totale generale"));
    EXPECT_EQ(at("D9").value, QStringLiteral("14.75"));
}

TEST(ReportExport, WordProcessorDocumentHoldsTheTableTexts) {
    WorkFolder folder;
    auto r = tableReport(folder);
    const QString odt = folder.path(QStringLiteral("riepilogo.odt"));
    r->exportOdt(odt);
    const QString content = QString::fromUtf8(zipEntry(odt, "content.xml"));
    ASSERT_TRUE(content.contains(QLatin1String("table:table"))) << content.toStdString();
    // Here values are texts in the report's formats, so 12.5 is looked for as "12,50" and the date
    // as "05/03/2024". The search runs on the raw XML, hence the escaped "&amp;".
    for (const char* text : {"Riepilogo di marzo", "Riepilogo incassi", "Sala Giochi Centrale", "Descrizione",
                             "Importo", "Caffè", "05/03/2024", "12,50", "Tè &amp; biscotti", "Sì", "No",
                             "Totale gruppo", "12,75", "Totale generale", "14,75"})
        EXPECT_TRUE(content.contains(QString::fromUtf8(text))) << text;
}

TEST(ReportExport, PdfCarriesTheTitleAndTheAuthor) {
    WorkFolder folder;
    auto r = tableReport(folder);
    const QString pdf = folder.path(QStringLiteral("riepilogo.pdf"));
    r->exportPdf(pdf);
    // The title is looked for in pdfinfo's ordinary listing, up to the end of its line so that
    // nothing may follow it. The author is looked for in the XMP metadata, which -meta prints.
    const QString info = runProgram(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Riepilogo di marzo\n"))))
        << info.toStdString();
    const QString meta = runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf});
    EXPECT_TRUE(meta.contains(QStringLiteral("<dc:creator><rdf:Seq><rdf:li>Mario Rossi</rdf:li>")))
        << meta.toStdString();
    EXPECT_TRUE(meta.contains(QStringLiteral("Riepilogo di marzo")));
}

TEST(ReportExport, EachOutputReplacesAnOldFileAndFailsCleanlyWhereItCannotWrite) {
    WorkFolder folder;
    auto r = tableReport(folder);
    using Export = void (Report::*)(const QString&);
    // Only the first entry spells out its pair type; the type of the list is deduced from it and
    // the other entries convert to it.
    for (auto [output, name] : {std::pair<Export, const char*>{&Report::exportPdf, "f.pdf"},
                                {&Report::exportXlsx, "f.xlsx"},
                                {&Report::exportOdt, "f.odt"}}) {
        // The old content is seven letters long, so reading seven bytes back and finding something
        // else shows that the file was replaced.
        const QString path = folder.write(QString::fromLatin1(name), "vecchio");
        ((*r).*output)(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_GT(f.size(), 100) << name;
        EXPECT_NE(f.read(7), QByteArray("vecchio"));

        // The folder "manca" is not created, so neither the output nor a temporary file beside it
        // has a place to go.
        const QString nowhere = folder.path(QStringLiteral("manca/") + QString::fromLatin1(name));
        try {
            ((*r).*output)(nowhere);
            // Records the failure without throwing, so the loop still tries the remaining outputs.
            ADD_FAILURE() << name << " written into a missing folder";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), ErrFileAccess);
            EXPECT_TRUE(e.description().contains(nowhere));
        }
        EXPECT_FALSE(QFile::exists(nowhere));
    }
}

// In a folder anyone may write to, a file of another user that the user may only read: each output is
// refused with the file error and the old file stays.
TEST(ReportExport, AFileTheUserMayNotWriteIsRefusedAndKept) {
    if (!tiv::test::canActAsNobody())
        GTEST_SKIP() << "acting as another user needs root";
    WorkFolder folder;
    auto r = tableReport(folder);
    // Laid out before, as the preview does: the other user reaches no file of the test's but the target.
    r->document();
    // The PDF is painted from the pages and the other two outputs are written from the table, so
    // both are asked for before the user changes.
    r->table();
    tiv::test::SharedFolder shared;
    using Export = void (Report::*)(const QString&);
    for (auto [output, name] : {std::pair<Export, const char*>{&Report::exportPdf, "ro.pdf"},
                                {&Report::exportXlsx, "ro.xlsx"},
                                {&Report::exportOdt, "ro.odt"}}) {
        const QString path = shared.readOnlyFile(QString::fromLatin1(name), "vecchio");
        // The outcome comes back as one number: 0 when the export went through, 1 for an Error
        // whose text does not start with the expected words and path, otherwise the number of the
        // error. The check below thus covers text and number together.
        const int error = tiv::test::asNobody([&] {
            try {
                ((*r).*output)(path);
            } catch (const Error& e) {
                return e.description().startsWith(QStringLiteral("Errore di accesso al percorso/file: ") +
                                                  path)
                           ? e.number()
                           : 1;
            }
            return 0;
        });
        EXPECT_EQ(error, ErrFileAccess) << name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("vecchio")) << name;
        // Hidden files are counted too, so a temporary file left beside the target would make two.
        EXPECT_EQ(QDir(shared.path(QString())).entryList(QDir::Files | QDir::Hidden).size(), 1) << name;
        // The next output's count of files must start from an empty folder.
        QFile::remove(path);
    }
}

} // namespace
