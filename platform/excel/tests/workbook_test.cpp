/*
 * Writes workbooks through Workbook and Sheet and reads the saved files back, either as cells with
 * readCells or as raw XML parts with zipEntry. A workbook is given its path when made, takes
 * sheets and cells, and puts the file in place at save(); until then the target keeps its old
 * content, and afterwards further writes are refused. The failure cases therefore check both the
 * error and what is left in the folder. The last case covers the cleaning of sheet names that
 * addSheet relies on.
 */
#include "platform/excel/tests/xlsxread.h"
#include "platform/excel/workbook.h"
#include "platform/sys/error.h"
#include "tests/support/otheruser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::excel;
using namespace tiv::excel::test;

namespace {

// The files of a folder, hidden ones (the temporary files) included.
QStringList filesOf(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

CellRead at(const std::map<QString, CellRead>& cells, const char* ref) {
    auto it = cells.find(QString::fromLatin1(ref));
    return it == cells.end() ? CellRead{QStringLiteral("<none>"), {}, {}, false, -1} : it->second;
}

TEST(ExcelWorkbook, EachCellKindReadsBackWithItsValueAndFormat) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("celle.xlsx"));
    const CellStyle thousands{QStringLiteral("#,##0_ ;-#,##0 ")};
    {
        Workbook book(path);
        Sheet& s = book.addSheet(QStringLiteral("Celle"));
        s.writeText(0, 0, QStringLiteral("Caffè & <tè>"));
        // Digits written as text have to stay text: the cell reads back with type "s", not as the
        // number 12.5.
        s.writeText(0, 1, QStringLiteral("12.5"), {QStringLiteral("@")});
        s.writeText(0, 2, QStringLiteral("Saldo"), {{}, true});
        s.writeNumber(1, 0, 1234.5, thousands);
        s.writeNumber(1, 1, -7, thousands);
        s.writeNumber(1, 2, 0.25);
        // No format is given here, nor for the date with time and the time below, so the formats
        // expected in the table are the defaults of each write method.
        s.writeDate(2, 0, QDate(2024, 3, 5));
        s.writeDate(2, 1, QDate(2024, 3, 5), {QStringLiteral("m/d/yyyy")});
        s.writeDateTime(2, 2, QDateTime(QDate(2024, 3, 5), QTime(18, 0, 0)));
        s.writeTime(2, 3, QTime(6, 0, 0));
        s.writeYesNo(3, 0, true);
        s.writeYesNo(3, 1, false);
        book.save();
    }
    const auto cells = readCells(path);
    // Dates are stored as day numbers, 45356 for 5 March 2024, and times as fractions of a day:
    // 18:00 adds 18/24 = 0.75 and 6:00 is 6/24 = 0.25. D3 thus holds the same number as the plain
    // C2, and its format alone makes it a time. Type "s" is a text, "b" a boolean, and a number
    // has none.
    struct Case {
        const char* ref;
        const char* value;
        const char* type;
        const char* format;
        bool bold;
    } cases[] = {
        {"A1", "Caffè & <tè>", "s", "", false},
        {"B1", "12.5", "s", "@", false},
        {"C1", "Saldo", "s", "", true},
        {"A2", "1234.5", "", "#,##0_ ;-#,##0 ", false},
        {"B2", "-7", "", "#,##0_ ;-#,##0 ", false},
        {"C2", "0.25", "", "", false},
        {"A3", "45356", "", "dd/mm/yyyy", false},
        {"B3", "45356", "", "m/d/yyyy", false},
        {"C3", "45356.75", "", "dd/mm/yyyy hh:mm:ss", false},
        {"D3", "0.25", "", "hh:mm:ss", false},
        {"A4", "1", "b", "", false},
        {"B4", "0", "b", "", false},
    };
    for (const Case& c : cases) {
        const CellRead cell = at(cells, c.ref);
        EXPECT_EQ(cell.value.toStdString(), c.value) << c.ref;
        EXPECT_EQ(cell.type.toStdString(), c.type) << c.ref;
        EXPECT_EQ(cell.numberFormat.toStdString(), c.format) << c.ref;
        EXPECT_EQ(cell.bold, c.bold) << c.ref;
    }
    // Two cells written with the same CellStyle have to share one style entry. The count in
    // styles.xml then confirms that the format code is there once and not once per cell.
    EXPECT_EQ(at(cells, "A2").style, at(cells, "B2").style) << "one format for one style";
    const QByteArray styles = zipEntry(path, "xl/styles.xml");
    EXPECT_EQ(styles.count("formatCode=\"#,##0_ ;-#,##0 \""), 1) << styles.toStdString();
}

TEST(ExcelWorkbook, TitleAuthorAndSheetNamesAreThoseGiven) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proprieta.xlsx"));
    {
        Workbook book(path);
        book.setTitle(QStringLiteral("Chiusure & versamenti"));
        book.setAuthor(QStringLiteral("Mario Rossi"));
        book.addSheet(QStringLiteral("Versamenti")).writeText(0, 0, QStringLiteral("uno"));
        // Brackets and slashes are not allowed in sheet names, so "Chiusure [01/03]" is expected
        // in the file as "Chiusure 0103".
        book.addSheet(QStringLiteral("Chiusure [01/03]")).writeText(0, 0, QStringLiteral("due"));
        book.save();
    }
    const QByteArray core = zipEntry(path, "docProps/core.xml");
    EXPECT_TRUE(core.contains("<dc:title>Chiusure &amp; versamenti</dc:title>")) << core.toStdString();
    EXPECT_TRUE(core.contains("<dc:creator>Mario Rossi</dc:creator>")) << core.toStdString();
    const QByteArray workbook = zipEntry(path, "xl/workbook.xml");
    // The sheets have to stand in the workbook in the order in which they were added.
    EXPECT_LT(workbook.indexOf("name=\"Versamenti\""), workbook.indexOf("name=\"Chiusure 0103\""))
        << workbook.toStdString();
    EXPECT_NE(workbook.indexOf("name=\"Chiusure 0103\""), -1);
    EXPECT_EQ(at(readCells(path, 2), "A1").value, QStringLiteral("due"));
}

TEST(ExcelWorkbook, ColumnWidthsReachTheSheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("larghezze.xlsx"));
    {
        Workbook book(path);
        Sheet& s = book.addSheet(QStringLiteral("Foglio"));
        // Columns count from 0 here and from 1 in the file, so 1 to 3 become min 2 and max 4. The
        // stored width includes the cell padding: 25 characters of 7 pixels plus 5 make 180
        // pixels, and 180 / 7 is 25.71. The check below stops after the first decimal.
        s.setColumnWidth(1, 3, 25);
        s.writeText(0, 0, QStringLiteral("x"));
        book.save();
    }
    const QByteArray sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(sheet.contains("<col min=\"2\" max=\"4\" width=\"25.7")) << sheet.toStdString();
}

TEST(ExcelWorkbook, AFolderThatCannotTakeTheFileRaisesTheFileErrorAndLeavesNothing) {
    QTemporaryDir dir;
    // Creates an empty plain file named "file". The two paths tried next then fail for different
    // reasons: one folder is missing, the other is not a folder.
    QFile(dir.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly);
    for (const QString& name : {QStringLiteral("manca/x.xlsx"), QStringLiteral("file/x.xlsx")}) {
        const QString path = dir.filePath(name);
        try {
            // Making the workbook and saving it share one try block, so the test does not fix
            // which of the two steps raises the error.
            Workbook book(path);
            book.addSheet(QStringLiteral("Foglio"));
            book.save();
            ADD_FAILURE() << name.toStdString() << " was written";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), ErrFileAccess);
            EXPECT_TRUE(
                e.description().startsWith(QStringLiteral("Errore di accesso al percorso/file: ") + path))
                << e.description().toStdString();
        }
        // The listing includes hidden files, so a temporary file left behind by the failed attempt
        // would show up here.
        EXPECT_EQ(filesOf(dir), QStringList{QStringLiteral("file")});
    }
}

TEST(ExcelWorkbook, TheTargetChangesOnlyWhenAWholeWorkbookIsSaved) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    auto write = [](const QString& p, const QByteArray& content) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    };
    auto content = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    write(path, "vecchio");
    {
        // This workbook goes out of scope without a save. The old content has to survive both
        // while it is open and after it is gone, and its end has to leave no temporary file.
        Workbook book(path);
        book.addSheet(QStringLiteral("Foglio")).writeText(0, 0, QStringLiteral("nuovo"));
        EXPECT_EQ(content(path), QByteArray("vecchio")) << "nothing replaced before the save";
    }
    EXPECT_EQ(content(path), QByteArray("vecchio")) << "a workbook dropped unsaved";
    EXPECT_EQ(filesOf(dir), QStringList{QStringLiteral("export.xlsx")});

    // A target that is a folder: the complete file cannot take its place.
    const QString folder = dir.filePath(QStringLiteral("cartella.xlsx"));
    // With a folder at the target the workbook itself can be completed, and the failure comes when
    // it has to take the target's place. The temporary file must be removed in that case too.
    ASSERT_TRUE(QDir().mkdir(folder));
    try {
        Workbook book(folder);
        book.addSheet(QStringLiteral("Foglio"));
        book.save();
        ADD_FAILURE() << "a folder replaced";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrFileAccess);
        EXPECT_TRUE(e.description().contains(folder));
    }
    EXPECT_EQ(filesOf(dir), QStringList{QStringLiteral("export.xlsx")}) << "no temporary file left";

    {
        // The same path as in the unsaved case, now saved: an existing file is replaced without an
        // error.
        Workbook book(path);
        book.addSheet(QStringLiteral("Foglio")).writeText(0, 0, QStringLiteral("nuovo"));
        book.save();
    }
    EXPECT_EQ(at(readCells(path), "A1").value, QStringLiteral("nuovo"));
    EXPECT_EQ(filesOf(dir), QStringList{QStringLiteral("export.xlsx")});
}

// In a folder anyone may write to, a file of another user that the user may only read: the save is refused
// with the file error, as a write in place would be, and the old file stays.
TEST(ExcelWorkbook, AFileTheUserMayNotWriteIsRefusedAndKept) {
    if (!tiv::test::canActAsNobody())
        GTEST_SKIP() << "acting as another user needs root";
    tiv::test::SharedFolder shared;
    const QString path = shared.readOnlyFile(QStringLiteral("ro.xlsx"), "vecchio");
    // The callback reports by number: 0 when the save went through, 1 when the error does not name
    // the path as expected, and otherwise the number of the error.
    const int error = tiv::test::asNobody([&] {
        try {
            Workbook book(path);
            book.addSheet(QStringLiteral("Foglio")).writeText(0, 0, QStringLiteral("nuovo"));
            book.save();
        } catch (const Error& e) {
            return e.description().startsWith(QStringLiteral("Errore di accesso al percorso/file: ") + path)
                       ? e.number()
                       : 1;
        }
        return 0;
    });
    EXPECT_EQ(error, ErrFileAccess);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("vecchio"));
    // The folder itself may be written to, so a temporary file could have been made there; none
    // may remain next to the old file.
    EXPECT_EQ(QDir(shared.path(QString())).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ro.xlsx")});

    // The same file the user may write is replaced.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther | QFile::WriteOther);
    EXPECT_EQ(tiv::test::asNobody([&] {
                  Workbook book(path);
                  book.addSheet(QStringLiteral("Foglio")).writeText(0, 0, QStringLiteral("nuovo"));
                  book.save();
                  return 0;
              }),
              0);
    EXPECT_EQ(at(readCells(path), "A1").value, QStringLiteral("nuovo"));
}

TEST(ExcelWorkbook, AHugeTextIsCutToWhatACellHolds) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lungo.xlsx"));
    // A cell holds 32767 UTF-16 units. The first text is far over, the second fits exactly, and
    // the third has 32766 + 2 = 32768 units, so a plain cut would keep half of the face. The whole
    // character has to go, which leaves 32766.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    const QString huge = QString(200000, QLatin1Char('x'));
    const QString exact = QString(32767, QLatin1Char('y'));
    const QString splitPair = QString(32766, QLatin1Char('z')) + face;
    {
        Workbook book(path);
        Sheet& s = book.addSheet(QStringLiteral("Foglio"));
        s.writeText(0, 0, huge);
        s.writeText(1, 0, exact);
        s.writeText(2, 0, splitPair);
        book.save();
    }
    const auto cells = readCells(path);
    struct Case {
        const char* ref;
        QString expected;
    } cases[] = {{"A1", huge.left(32767)}, {"A2", exact}, {"A3", QString(32766, QLatin1Char('z'))}};
    for (const Case& c : cases) {
        const QString value = at(cells, c.ref).value;
        EXPECT_EQ(value.size(), c.expected.size()) << c.ref;
        // Compared with == inside EXPECT_TRUE, so a failure prints the last four characters and
        // not two texts of 32767.
        EXPECT_TRUE(value == c.expected) << c.ref << " ends " << value.right(4).toStdString();
    }
}

TEST(ExcelWorkbook, CellsBeyondTheSheetDatesExcelCannotHoldAndWritesAfterTheSaveAreRefused) {
    QTemporaryDir dir;
    Workbook book(dir.filePath(QStringLiteral("fuori.xlsx")));
    Sheet& s = book.addSheet(QStringLiteral("Foglio"));
    // Runs one write that has to raise InvalidCall; what names the case in the failure message.
    auto refused = [](auto write, const char* what) {
        try {
            write();
            ADD_FAILURE() << what << " written";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), err::InvalidCall) << what;
        }
    };
    // Rows and columns count from 0, so index 1048576 is row 1048577, one past the last, and index
    // 16384 is column 16385. Dates are accepted from 1 January 1900, stored as 1, to 31 December
    // 9999, stored as 2958465.
    refused([&] { s.writeNumber(1048576, 0, 1); }, "row 1048577");
    refused([&] { s.writeText(0, 16384, QStringLiteral("x")); }, "column 16385");
    refused([&] { s.writeNumber(-1, 0, 1); }, "row -1");
    refused([&] { s.writeDate(0, 0, QDate(1899, 12, 30)); }, "1899");
    refused([&] { s.writeDateTime(0, 0, QDateTime(QDate(10000, 1, 1), QTime(0, 0))); }, "year 10000");
    refused([&] { s.writeDate(0, 0, QDate()); }, "an invalid date");
    // "foglio" differs from the existing "Foglio" in case alone, and sheet names are compared
    // without regard to case.
    refused([&] { book.addSheet(QStringLiteral("foglio")); }, "a sheet name used already");
    // The last row and column are still valid: indexes 1048575 and 16383 are the cell XFD1048576
    // read back below. The refused writes before this must not keep the workbook from being saved.
    s.writeNumber(1048575, 16383, 1);
    s.writeDate(0, 0, QDate(1900, 1, 1));
    s.writeDate(0, 1, QDate(9999, 12, 31));
    book.save();
    // The sheet reference is still valid after the save because book still exists, but its content
    // is final: cells and column widths are both refused.
    refused([&] { s.writeText(0, 0, QStringLiteral("dopo")); }, "a cell after the save");
    refused([&] { s.setColumnWidth(0, 0, 10); }, "a width after the save");
    const auto cells = readCells(book.path());
    EXPECT_EQ(at(cells, "A1").value, QStringLiteral("1"));
    EXPECT_EQ(at(cells, "B1").value, QStringLiteral("2958465"));
    EXPECT_EQ(at(cells, "XFD1048576").value, QStringLiteral("1"));
}

TEST(ExcelSheetName, BadCharactersRemovedAndCutToWhatExcelTakes) {
    // Forbidden and control characters are removed, not replaced, and so are apostrophes at the
    // ends. Names are cut at 31 UTF-16 units: "Trenta caratteri e una faccia " has 30, so the
    // two-unit face would reach 32 and is dropped whole. A name with nothing usable left, blanks
    // included, becomes "Foglio1".
    struct Case {
        const char* name;
        const char* sheet;
    } cases[] = {
        {"Chiusure", "Chiusure"},
        {"Aperture/Chiusure [01/03]: tot*?", "ApertureChiusure 0103 tot"},
        {"a\\b", "ab"},
        {"Un titolo molto lungo che supera i trentuno caratteri", "Un titolo molto lungo che super"},
        {"", "Foglio1"},
        {"[]:*?/\\", "Foglio1"},
        {"   ", "Foglio1"},
        {"'Citato'", "Citato"},
        {"Riga\tcon\ncontrollo", "Rigaconcontrollo"},
        {"Trenta caratteri esatti qui o\xC3\xA0'", "Trenta caratteri esatti qui o\xC3\xA0"},
        {"Trenta caratteri e una faccia \xF0\x9F\x98\x80", "Trenta caratteri e una faccia "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validSheetName(QString::fromUtf8(c.name)).toStdString(), c.sheet) << c.name;

    // Every cleaned name is one libxlsxwriter takes.
    QTemporaryDir dir;
    Workbook book(dir.filePath(QStringLiteral("nomi.xlsx")));
    // Several of the names clean to "Foglio1", and a name used already is refused, so they are
    // left out here; the empty name added after the loop stands for them.
    for (const Case& c : cases)
        if (QString::fromUtf8(c.sheet) != QLatin1String("Foglio1")) {
            EXPECT_NO_THROW(book.addSheet(QString::fromUtf8(c.name))) << c.name;
        }
    EXPECT_NO_THROW(book.addSheet({}));
    book.save();
}

} // namespace
