/*
 * Exports a grid of three rows as delimited text and as HTML and compares the files with the
 * expected bytes. The fixture fills a SQLite file, binds the grid to it, then hides, moves and
 * renames columns, so the results show that an export follows the display and not the query. The
 * last tests cover the recordset's filter and order, and writes that fail at the start or at the
 * end.
 */
#include "platform/ui/grid/tests/grid_fixture.h"

#include "platform/sys/error.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

namespace tiv::ui::test {
namespace {

// The marker keeps a file that can't be opened apart from an empty one when a comparison fails.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Three machines: a text holding ";", one holding a quote, an amount, a date with and without a time, a Null
// and a note that the grid hides.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        connection = newSqliteFile(dir, QStringLiteral("sala.mdb"));
        QSqlQuery q(connection->database());
        ASSERT_TRUE(q.exec("CREATE TABLE Locali (id INTEGER PRIMARY KEY, Nome VARCHAR(40), Nota VARCHAR(40), "
                           "Importo CURRENCY, Data DATETIME, Vuoto VARCHAR(10))"));
        ASSERT_TRUE(q.exec("INSERT INTO Locali VALUES (1, 'Bar; Tabacchi', 'nascosta', 12.5, "
                           "'2024-03-05 00:00:00', NULL)"));
        ASSERT_TRUE(q.exec("INSERT INTO Locali VALUES (2, 'Slot \"Gold\" <VIP> & co', 'x', 1234.5678, "
                           "'2024-03-05 14:30:00', NULL)"));
        ASSERT_TRUE(q.exec("INSERT INTO Locali VALUES (3, 'Caffè Città', 'y', -3, NULL, NULL)"));
        w.bind(w.open(*connection, "select Nome, Nota, Importo, Data, Vuoto from Locali order by id"));
        DataGrid& g = *w.grid;
        g.column("Nota")->setVisible(false);
        g.column("Data")->setOrder(1); // display order: Nome, Data, Nota (hidden), Importo, Vuoto
        g.column("Importo")->setCaption("Importo €");
    }
    QString file(const QString& name) { return dir.filePath(name); }

    QTemporaryDir dir;
    std::unique_ptr<data::Connection> connection;
    GridWindow w;
};

TEST_F(ExportTest, DelimitedTextHoldsTheShownColumnsAsTheGridShowsThem) {
    // The export folder does not exist yet, so the export has to create it.
    w.grid->exportDelimited(file("export/Apparecchi57.csv"));
    // The file starts with the UTF-8 byte order mark. A text holding the separator or a quote is
    // put in quotes and its inner quotes are doubled, so Slot "Gold" gives "Slot ""Gold"". A date
    // at midnight shows no time, and a Null leaves its field empty, which is why every row ends in
    // a semicolon.
    const QByteArray expected = "\xEF\xBB\xBF"
                                "Nome;Data;Importo \xE2\x82\xAC;Vuoto\r\n"
                                "\"Bar; Tabacchi\";05/03/2024;12,5;\r\n"
                                "\"Slot \"\"Gold\"\" <VIP> & co\";05/03/2024 14:30:00;1234,5678;\r\n"
                                "Caff\xC3\xA8 Citt\xC3\xA0;;-3;\r\n";
    EXPECT_EQ(contentOf(file("export/Apparecchi57.csv")), expected);
}

TEST_F(ExportTest, HtmlHoldsOneEscapedTableInAUtf8Page) {
    w.grid->setPageHeader("Ricerca <Apparecchi>");
    w.grid->exportHtml(file("Apparecchi57.HTM"));
    // The page header becomes the title, escaped like the cells. The page declares its charset and
    // has no byte order mark, and a Null gives an empty cell.
    const QByteArray expected =
        "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<title>Ricerca &lt;Apparecchi&gt;</title>\r\n</head>\r\n<body>\r\n<table border=\"1\">\r\n"
        "<tr><th>Nome</th><th>Data</th><th>Importo \xE2\x82\xAC</th><th>Vuoto</th></tr>\r\n"
        "<tr><td>Bar; Tabacchi</td><td>05/03/2024</td><td>12,5</td><td></td></tr>\r\n"
        "<tr><td>Slot &quot;Gold&quot; &lt;VIP&gt; &amp; co</td><td>05/03/2024 14:30:00</td>"
        "<td>1234,5678</td><td></td></tr>\r\n"
        "<tr><td>Caff\xC3\xA8 Citt\xC3\xA0</td><td></td><td>-3</td><td></td></tr>\r\n"
        "</table>\r\n</body>\r\n</html>\r\n";
    EXPECT_EQ(contentOf(file("Apparecchi57.HTM")), expected);
    // An existing file of that name is replaced whole.
    w.grid->setPageHeader("");
    w.rs->setFilter("Importo < 0");
    w.grid->exportHtml(file("Apparecchi57.HTM"));
    const QByteArray again = contentOf(file("Apparecchi57.HTM"));
    // One row of headings and one for the amount -3; the first page had four.
    EXPECT_EQ(again.count("<tr>"), 2);
    EXPECT_TRUE(again.endsWith("</html>\r\n"));
}

TEST_F(ExportTest, TheRowsFollowTheRecordsetsFilterAndOrder) {
    // Falling amounts put 1234,5678 before 12,5, the reverse of the id order in the query, and the
    // filter drops -3.
    w.rs->setSort("Importo desc");
    w.rs->setFilter("Importo > 0");
    w.grid->exportDelimited(file("e.csv"));
    const QList<QByteArray> lines = contentOf(file("e.csv")).split('\n');
    ASSERT_EQ(lines.size(), 4); // heading, two rows, and the end after the last CR LF
    // Both names are quoted in the file, so the lines begin with a quote.
    EXPECT_TRUE(lines[1].startsWith("\"Slot")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("\"Bar")) << lines[2].toStdString();
}

TEST_F(ExportTest, AFailedWriteReportsTheErrorAndLeavesNoFile) {
    {
        // Closing the blocker leaves a plain file named export, so no folder of that name can be
        // made.
        QFile blocker(file("export"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // the export folder's path is a file
    }
    const struct {
        const char* what;
        std::function<void(const QString&)> write;
    } cases[] = {
        {"csv", [&](const QString& p) { w.grid->exportDelimited(p); }},
        {"html", [&](const QString& p) { w.grid->exportHtml(p); }},
    };
    for (const auto& c : cases) {
        const QString path = file("export/Apparecchi1.out");
        try {
            // Must throw; if it returns, the failure is recorded and the loop still tries the
            // other format.
            c.write(path);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), griderr::FileNotWritten) << c.what;
            EXPECT_TRUE(e.description().contains("Apparecchi1.out")) << e.description().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
    }
    // A write cut short at its end leaves the earlier export as it was and no second file beside it.
    w.grid->exportDelimited(file("old.csv"));
    const QByteArray before = contentOf(file("old.csv"));
    // Selects other rows than the first export did, so that a replaced file would differ from
    // before.
    w.rs->setFilter("Importo < 0");
    // The callback's false makes the write fail. QSaveFile keeps the new text in a temporary file
    // until it is committed, so old.csv is not touched.
    EXPECT_THROW(w.grid->exportDelimited(file("old.csv"), [](QSaveFile&) { return false; }), Error);
    EXPECT_EQ(contentOf(file("old.csv")), before);
    // The temporary file takes its name from the target plus a suffix, so this pattern would also
    // find one left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({"old*"}, QDir::Files | QDir::Hidden), QStringList{"old.csv"});
}

} // namespace
} // namespace tiv::ui::test
