// The cash books' exports: every export button of the three books clicked on lists laid in the journal,
// the written workbook read back by openpyxl; the running-Excel guard with a harmless program under the
// name "EXCEL.EXE"; the failures that keep the previous export.

#include "platform/sys/paths.h"
#include "platform/ui/messages.h"
#include "tests/support/apridocumento.h"
#include "toolkit/librocassa/esporta.h"
#include "toolkit/librocassa/tests/librofixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <optional>

namespace tiv::librocassa::test {
namespace {

// Relative to the installation folder; percorso makes them absolute. The names follow the kind of
// list and not the book, so the exports of different books land in the same file.
const QString Ver = QStringLiteral("documenti/EsportazioneVer.xlsx");
const QString Acq = QStringLiteral("documenti/EsportazioneAcq.xlsx");
const QString Cassa = QStringLiteral("documenti/EsportazioneCassa.xlsx");
const QString Vin = QStringLiteral("documenti/EsportazioneVin.xlsx");

// Each test starts without the "documenti" folder, with a recorder in place of the document opener
// and a folder of its own for programs and conversions. Programs started through avvia are ended
// in TearDown.
class EsportaTest : public LibroTest {
protected:
    void SetUp() override {
        // The base comes first, because percorso needs the application it sets up.
        LibroTest::SetUp();
        conti();
        // The exports make the folder when it is missing.
        ASSERT_TRUE(QDir(percorso(QStringLiteral("documenti"))).removeRecursively());
        apertura.emplace(tmp.path());
    }
    void TearDown() override {
        // The programs run from copies inside tmp, so they are ended and waited for before that
        // folder goes away with the fixture. Deleting a QProcess that still runs would also make
        // Qt complain.
        for (QProcess* p : avviati) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
        apertura.reset();
        LibroTest::TearDown();
    }

    QString percorso(const QString& relativo) { return sys::installationFolder(app().Percorso()) + relativo; }
    // The files the document opener was given, once it has had time to run.
    QStringList apertiFinora(int attesi) const {
        // Polls for at most two seconds (100 waits of 20 ms), with events running meanwhile. On a
        // timeout it returns what has arrived, so callers index with value() and get a failed
        // comparison instead of a crash.
        QStringList r = apertura->aperti();
        for (int i = 0; i < 100 && r.size() < attesi; ++i) {
            QTest::qWait(20);
            r = apertura->aperti();
        }
        return r;
    }

    // The workbook as openpyxl reads it.
    QJsonObject leggi(const QString& relativo) { return leggiXlsx(percorso(relativo)); }
    // Takes a spreadsheet address such as "A4"; the tests treat an empty object as a cell that is
    // not there.
    static QJsonObject cella(const QJsonObject& libro, const char* dove) {
        return cellaXlsx(libro, QLatin1String(dove));
    }

    // A closing header of the day with the figures of every book's closing list, the difference given.
    void chiusura(const QString& causale, int giorno, const QString& differenza, const QString& nota = {}) {
        // One set of figures serves all three books, since each list shows only its own columns.
        // The difference goes in as a bare number with a decimal point, while the note sits
        // between quotes and must not contain an apostrophe.
        testa(causale, QDateTime(Adesso.date().addDays(-giorno), QTime(0, 0)),
              QStringLiteral(", TotUscite, Pos, totintrodotto, daRiscuotereTeorica, AmmancoNoleggiatore, "
                             "Variazioni, hopper, riscosso, variazioneHopper, Annotazioni"),
              QStringLiteral(", 1234.5, 200, 1034.5, 1022, %1, 10, 20, 30, 40, '%2'").arg(differenza, nota));
    }
    // A deposit, purchase or win header of the day, with its amount column and its description.
    void movimento(const QString& causale, const char* colonna, int giorno, const QString& importo,
                   const QString& nota) {
        // The amount is SQL text with a decimal point, so "1234.5" and not "1234,5". The operator
        // is fixed because the list tests look for it in column D.
        testa(causale, QDateTime(Adesso.date().addDays(-giorno), QTime(0, 0)),
              QStringLiteral(", %1, Annotazioni, idoperatore").arg(QLatin1String(colonna)),
              QStringLiteral(", %1, '%2', 'Cassiere'").arg(importo, nota));
    }

    // A child of a hidden window never counts as visible, so the checks on the progress bar mean
    // something only after show().
    std::unique_ptr<FrmLibroCassa> mostrata(const Libro& libro) {
        auto f = finestra(libro);
        f->show();
        return f;
    }

    // A harmless program started under that name.
    void avvia(const QString& nome) {
        // The process name comes from the file name, hence a renamed copy of sleep. QFile::copy
        // does not overwrite, so a name can be used once per test.
        const QString programma = tmp.filePath(nome);
        ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), programma));
        auto* p = new QProcess;
        // Listed before it starts, so TearDown still frees it when the assertion below ends this
        // helper early.
        avviati << p;
        p->start(programma, {QStringLiteral("60")});
        ASSERT_TRUE(p->waitForStarted());
        // A started process may take a moment to appear under its new name; this waits up to one
        // second for it.
        for (int i = 0; i < 100 && !ProcessoAttivo(nome); ++i)
            QTest::qWait(10);
    }

    QTemporaryDir tmp;
    std::optional<tiv::test::AperturaRegistrata> apertura;
    // Owned here and kept in starting order, which the tests rely on when they index it.
    QList<QProcess*> avviati;
};

// Every book's closing export: its title, its headings, dates as date cells, figures as numbers with the
// amount format, its bold columns and the red rule on its difference column over the item rows.
TEST_F(EsportaTest, EveryClosingExportLaysTitleHeadingsFiguresBoldAndTheRuleOnTheDifference) {
    // Columns are given by their spreadsheet letter, so that one body can check three lists of
    // different width.
    struct Caso {
        Libro libro;
        const char* causale;
        const char* titolo;
        // The number of columns: 7 means that the list ends at G and that H must stay empty.
        int n;
        QStringList grassetto;
        const char* differenza;
        const char* ultima; // the heading of the last column
    };
    // Only the bar has a column after the difference, its note. In the other two the difference is
    // last: 9 columns end at I, 10 at J.
    const Caso casi[] = {
        {libroBar(), "BA3", "Esportazione Chiusure Bar", 7, {"B", "D"}, "F", "Annotazioni"},
        {libroTabacchi(), "TB3", "Esportazione Chiusure Tabacchi", 9, {"G"}, "I", "Differenza"},
        {libroGrattaVinci(), "GV3", "Esportazione Chiusure Gratta e Vinci", 10, {"G"}, "J", "Differenza"},
    };
    // The recorder keeps every opening of the test, so the newest one is at aperture - 1.
    int aperture = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.titolo);
        // The books keep their headers in one table, so the rows of the previous case are cleared
        // first.
        run(QStringLiteral("delete from NoteTeste"));
        // Newest first: -12,5 on row 4, 0 on row 5, 3 on row 6.
        chiusura(QLatin1String(c.causale), 1, QStringLiteral("-12.5"), QStringLiteral("Verifica, cassa"));
        // Zero is the edge of the "less than 0" rule, and it must still be written as a number and
        // not left blank.
        chiusura(QLatin1String(c.causale), 2, QStringLiteral("0"));
        chiusura(QLatin1String(c.causale), 3, QStringLiteral("3"));
        auto f = mostrata(c.libro);
        clic(f.get(), "CmdExportCassa");
        ++aperture;
        EXPECT_EQ(apertiFinora(aperture).value(aperture - 1), percorso(Cassa));
        EXPECT_EQ(boxes.texts(), QStringList());

        const QJsonObject x = leggi(Cassa);
        EXPECT_EQ(x[QStringLiteral("sheets")].toInt(), 1);
        // Title on row 1, an empty row 2, headings on row 3, then the three closings on rows 4 to
        // 6.
        EXPECT_EQ(x[QStringLiteral("max_row")].toInt(), 6);
        EXPECT_EQ(cella(x, "D1")[QStringLiteral("v")].toString(), QLatin1String(c.titolo));
        EXPECT_TRUE(cella(x, "A2").isEmpty());
        // One letter more than the widest list, because the cell after the last column is looked
        // up as well.
        const QString lettere = QStringLiteral("ABCDEFGHIJK");
        // The headings are compared with the list's own, so the export has to follow the window
        // and not a second set of texts.
        QTreeWidget* t = lista(f.get(), "ListaCassa");
        for (int col = 0; col < c.n; ++col)
            EXPECT_EQ(
                cella(x, qPrintable(lettere[col] + QStringLiteral("3")))[QStringLiteral("v")].toString(),
                t->headerItem()->text(col));
        EXPECT_TRUE(cella(x, qPrintable(lettere[c.n] + QStringLiteral("3"))).isEmpty()) << "N columns only";
        EXPECT_EQ(
            cella(x, qPrintable(lettere[c.n - 1] + QStringLiteral("3")))[QStringLiteral("v")].toString(),
            QLatin1String(c.ultima));

        // The date has to be a real date cell, with type "d" and its own format; a text that looks
        // like a date would fail here.
        const QJsonObject a4 = cella(x, "A4");
        EXPECT_EQ(a4[QStringLiteral("t")].toString(), QStringLiteral("d"));
        EXPECT_EQ(a4[QStringLiteral("v")].toString(), QStringLiteral("2024-03-13T00:00:00"));
        EXPECT_EQ(a4[QStringLiteral("f")].toString(), QStringLiteral("m/d/yyyy"));
        // Column A is left out because it holds the date checked above.
        for (int r = 4; r <= 6; ++r)
            for (int col = 1; col < c.n; ++col) {
                const QString dove = lettere[col] + QString::number(r);
                SCOPED_TRACE(dove.toStdString());
                const QJsonObject k = cella(x, qPrintable(dove));
                // The note is the one text among the figures, so it is exempt from the number
                // check but not from the bold check.
                const bool nota = c.ultima == QLatin1String("Annotazioni") && col == c.n - 1;
                if (!nota) {
                    EXPECT_EQ(k[QStringLiteral("t")].toString(), QStringLiteral("n"));
                    EXPECT_EQ(k[QStringLiteral("f")].toString(), FormatoImporto);
                }
                // Checked on every cell from B onwards, so a column that is bold without being
                // listed fails too.
                EXPECT_EQ(k[QStringLiteral("b")].toBool(), c.grassetto.contains(QString(lettere[col])));
            }
        // The bar's note: a text in a number-formatted column, its comma kept.
        if (c.ultima == QLatin1String("Annotazioni")) {
            EXPECT_EQ(cella(x, "G4")[QStringLiteral("v")].toString(), QStringLiteral("Verifica, cassa"));
            EXPECT_EQ(cella(x, "G4")[QStringLiteral("t")].toString(), QStringLiteral("s"));
        }
        // Column C shows different figures in the books: the bar, the only list with 7 columns,
        // has the 200 stored as Pos, the others the 1034.5 stored as totintrodotto.
        EXPECT_DOUBLE_EQ(cella(x, "C4")[QStringLiteral("v")].toDouble(), c.n == 7 ? 200 : 1034.5);
        const QString d = QLatin1String(c.differenza);
        EXPECT_DOUBLE_EQ(cella(x, qPrintable(d + QStringLiteral("4")))[QStringLiteral("v")].toDouble(),
                         -12.5);
        EXPECT_DOUBLE_EQ(cella(x, qPrintable(d + QStringLiteral("5")))[QStringLiteral("v")].toDouble(), 0);
        EXPECT_DOUBLE_EQ(cella(x, qPrintable(d + QStringLiteral("6")))[QStringLiteral("v")].toDouble(), 3);

        // A single rule, and it covers the item rows only: F4:F6 for the bar, with the heading on
        // row 3 left out. Of the three values only the -12.5 on row 4 meets it.
        const QJsonArray regole = x[QStringLiteral("conditional")].toArray();
        ASSERT_EQ(regole.size(), 1);
        const QJsonObject regola = regole.at(0).toObject();
        EXPECT_EQ(regola[QStringLiteral("range")].toString(),
                  d + QStringLiteral("4:") + d + QStringLiteral("6"));
        EXPECT_EQ(regola[QStringLiteral("type")].toString(), QStringLiteral("cellIs"));
        EXPECT_EQ(regola[QStringLiteral("operator")].toString(), QStringLiteral("lessThan"));
        EXPECT_EQ(regola[QStringLiteral("formula")].toArray(), QJsonArray({QStringLiteral("0")}));
        // The colour is alpha first, then red, green and blue: opaque red.
        EXPECT_TRUE(regola[QStringLiteral("fill")].toArray().contains(QStringLiteral("FFFF0000")));
        // The heading row bold; the columns at least as wide as their headings.
        EXPECT_TRUE(cella(x, "A3")[QStringLiteral("b")].toBool());
        const QJsonObject larghezze = x[QStringLiteral("widths")].toObject();
        EXPECT_GE(larghezze[QStringLiteral("A")].toDouble(), 8.0);
        // "Differenza" has 10 characters, so its column must be at least 10 wide.
        EXPECT_GE(larghezze[d].toDouble(), double(QStringLiteral("Differenza").size()));
        // A spreadsheet program reads it too, when the machine has one.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // Skipped on a machine without soffice. The two minutes allow for a slow first start, and
        // the converted file takes the workbook's base name inside tmp.
        if (!soffice.isEmpty()) {
            QProcess p;
            p.start(soffice,
                    {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                     QStringLiteral("--outdir"), tmp.path(), percorso(Cassa)});
            ASSERT_TRUE(p.waitForFinished(120000));
            QFile csv(tmp.filePath(QStringLiteral("EsportazioneCassa.csv")));
            ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains(QLatin1String(c.titolo)));
        }
        auto* barra = f->findChild<QProgressBar*>(QStringLiteral("prgBar"));
        ASSERT_NE(barra, nullptr);
        EXPECT_FALSE(barra->isVisible());
        // The bar counts two steps besides the items: 3 closings make 5.
        EXPECT_EQ(barra->maximum(), 5);
        f.reset();
    }
}

// The list exports: the kind's file shared by the books, each export replacing the last; the amount a
// number, the texts as typed; an empty list leaves the title and the headings.
TEST_F(EsportaTest, ListExportsWriteTheKindsSharedFileWithAmountsAsNumbersAndTextsAsTyped) {
    // The list exports all have the same four columns, so a case needs only its button, code,
    // amount column, file and title.
    struct Caso {
        Libro libro;
        const char* pulsante;
        const char* causale;
        const char* importo; // the amount column of the code
        QString file;
        const char* titolo;
        // No movements are laid for this case, so only the title and the headings are expected.
        bool vuota;
    };
    // The titles are compared exactly, trailing spaces included. The empty case comes last, when
    // the deposits file still holds the two rows of an earlier book; finding 3 rows afterwards
    // shows that the file was replaced and not written over in place.
    const Caso casi[] = {
        {libroTabacchi(), "CmdEsportaXls", "TB2", "Pos", Ver, "Esportazione Versamenti Tabacchi", false},
        {libroBar(), "CmdEsportaXls", "BA2", "Pos", Ver, "Esportazione Versamenti BAR", false},
        {libroGrattaVinci(), "CmdEsportaXls", "GV2", "pos", Ver, "Esportazione Versamenti ", false},
        {libroTabacchi(), "CmdExportAcq", "TB1", "totintrodotto", Acq, "Esportazione Acquisti Tabacchi",
         false},
        {libroGrattaVinci(), "CmdExportAcq", "GV1", "totintrodotto", Acq, "Esportazione acquisti ", false},
        {libroGrattaVinci(), "Command2", "GV5", "TotUscite", Vin, "Esportazione Vincite ", false},
        {libroBar(), "CmdEsportaXls", "BA2", "Pos", Ver, "Esportazione Versamenti BAR", true},
    };
    int aperture = 0;
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.titolo) + (c.vuota ? " (empty)" : ""));
        run(QStringLiteral("delete from NoteTeste"));
        if (!c.vuota) {
            movimento(QLatin1String(c.causale), c.importo, 1, QStringLiteral("1234.5"),
                      QStringLiteral("Verifica, cassa %1").arg(QLatin1String(c.causale)));
            // The older movement, so it lands on row 5. Its description has the shape of an
            // amount, which must not turn it into a number.
            movimento(QLatin1String(c.causale), c.importo, 2, QStringLiteral("7"), QStringLiteral("12,50"));
        }
        auto f = mostrata(c.libro);
        auto* barra = f->findChild<QProgressBar*>(QStringLiteral("prgBar"));
        clic(f.get(), c.pulsante);
        EXPECT_EQ(boxes.texts(), QStringList());
        ++aperture;
        EXPECT_EQ(apertiFinora(aperture).value(aperture - 1), percorso(c.file));
        EXPECT_FALSE(barra->isVisible());
        // Again the items plus two: 2 for an empty list, 4 for two movements.
        EXPECT_EQ(barra->maximum(), c.vuota ? 2 : 4);

        const QJsonObject x = leggi(c.file);
        EXPECT_EQ(cella(x, "D1")[QStringLiteral("v")].toString(), QLatin1String(c.titolo));
        const QStringList intestazioni{"Data", "Descrizione", "Importo", "Operatore"};
        // The column number is added to the letter A, so 0 to 3 give A3 to D3; E3 must then be
        // empty.
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(cella(x, qPrintable(QString(QChar(u'A' + col)) + u'3'))[QStringLiteral("v")].toString(),
                      intestazioni[col]);
        EXPECT_TRUE(cella(x, "E3").isEmpty());
        // Three rows for title, gap and headings, plus the two movements.
        EXPECT_EQ(x[QStringLiteral("max_row")].toInt(), c.vuota ? 3 : 5);
        // The red rule belongs to the closings alone.
        EXPECT_TRUE(x[QStringLiteral("conditional")].toArray().isEmpty());
        // The remaining checks read item rows, which an empty list does not have.
        if (c.vuota)
            continue;
        EXPECT_EQ(cella(x, "A4")[QStringLiteral("v")].toString(), QStringLiteral("2024-03-13T00:00:00"));
        EXPECT_EQ(cella(x, "A5")[QStringLiteral("f")].toString(), QStringLiteral("m/d/yyyy"));
        // The amount is a number with the amount format, so the spreadsheet can add it up, while
        // the description beside it has the text format.
        const QJsonObject importo = cella(x, "C4");
        EXPECT_EQ(importo[QStringLiteral("t")].toString(), QStringLiteral("n"));
        EXPECT_DOUBLE_EQ(importo[QStringLiteral("v")].toDouble(), 1234.5);
        EXPECT_EQ(importo[QStringLiteral("f")].toString(), FormatoImporto);
        const QJsonObject nota = cella(x, "B4");
        EXPECT_EQ(nota[QStringLiteral("v")].toString(),
                  QStringLiteral("Verifica, cassa ") + QLatin1String(c.causale));
        EXPECT_EQ(nota[QStringLiteral("f")].toString(), FormatoTesto);
        // A text column holding an amount keeps it as text.
        EXPECT_EQ(cella(x, "B5")[QStringLiteral("v")].toString(), QStringLiteral("12,50"));
        EXPECT_EQ(cella(x, "B5")[QStringLiteral("t")].toString(), QStringLiteral("s"));
        EXPECT_EQ(cella(x, "D4")[QStringLiteral("v")].toString(), QStringLiteral("Cassiere"));
        EXPECT_FALSE(cella(x, "C4")[QStringLiteral("b")].toBool());
        f.reset();
    }
}

// A running "EXCEL.EXE" of this user: No stops the export with nothing touched; Yes ends it and exports.
// A program whose name merely ends in those letters is neither asked about nor ended.
TEST_F(EsportaTest, TheRunningExcelIsEndedOnlyAfterYesAndOnlyUnderItsExactName) {
    movimento(QStringLiteral("BA2"), "Pos", 1, QStringLiteral("10"), QStringLiteral("Versamento"));
    // Started first, so it is avviati.at(0), and EXCEL.EXE is at(1).
    avvia(QStringLiteral("NOTEXCEL.EXE"));
    avvia(QStringLiteral("EXCEL.EXE"));
    // The lower-case spelling finds the program, so the comparison ignores case; an empty name
    // finds nothing.
    ASSERT_TRUE(ProcessoAttivo(QStringLiteral("excel.exe")));
    EXPECT_FALSE(ProcessoAttivo(QString()));
    auto f = mostrata(libroBar());
    const QString titolo = f->windowTitle();

    // The answer is set before the click because the question comes up while the click is being
    // handled.
    boxes.answer(ui::No);
    clic(f.get(), "CmdEsportaXls");
    // The question, then the refusal that follows a No.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes().at(0).text,
              QStringLiteral("Attenzione per eseguire la procedura correttamente bisogna chiudere Excel.\r"
                             "Procedo alla chiusura automatica dei programmi?\r"
                             "(Attenzione se ci sono dei files non salvati i dati verranno persi)"));
    EXPECT_EQ(boxes.boxes().at(0).title, titolo);
    EXPECT_EQ(boxes.boxes().at(0).flags, ui::YesNo | ui::Question);
    EXPECT_EQ(boxes.boxes().at(1).text, QStringLiteral("Impossibile proseguire!"));
    EXPECT_EQ(boxes.boxes().at(1).flags, ui::Critical);
    // SetUp removed the folder and the export makes it when needed, so its absence shows that the
    // export stopped before touching the disk.
    EXPECT_FALSE(QFileInfo::exists(percorso(QStringLiteral("documenti"))));
    EXPECT_EQ(avviati.at(1)->state(), QProcess::Running);

    // Clears the recorded boxes, so the question is at index 0 again and the notice at 1.
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f.get(), "CmdEsportaXls");
    EXPECT_EQ(boxes.texts().value(1), QStringLiteral("Premere OK per proseguire con l'operazione!"));
    EXPECT_EQ(boxes.boxes().value(1).flags, ui::Information);
    EXPECT_EQ(boxes.boxes().value(1).title, titolo);
    EXPECT_TRUE(avviati.at(1)->waitForFinished(5000)) << "EXCEL.EXE ended";
    EXPECT_EQ(avviati.at(0)->state(), QProcess::Running) << "NOTEXCEL.EXE left alone";
    // The export did go on after the Yes: B4 holds the description of the only movement.
    EXPECT_EQ(leggi(Ver)[QStringLiteral("cells")]
                  .toObject()[QStringLiteral("B4")]
                  .toObject()[QStringLiteral("v")]
                  .toString(),
              QStringLiteral("Versamento"));

    // With only NOTEXCEL.EXE running nothing is asked.
    boxes.clear();
    clic(f.get(), "CmdEsportaXls");
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(avviati.at(0)->state(), QProcess::Running);
}

// A failure shows the message, leaves the earlier export byte for byte, no temporary file and opens
// nothing.
TEST_F(EsportaTest, AFailedExportIsShownAndKeepsThePreviousFile) {
    movimento(QStringLiteral("BA2"), "Pos", 1, QStringLiteral("10"), QStringLiteral("Versamento"));
    // Two rows are needed for the interrupted write below: it fails after the first, with the
    // second still to come.
    movimento(QStringLiteral("BA2"), "Pos", 2, QStringLiteral("20"), QStringLiteral("Versamento"));
    // Checks the single box of a failed export and then clears it, so each failure is counted from
    // zero.
    const auto messaggio = [&](const char* caso) {
        SCOPED_TRACE(caso);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_TRUE(boxes.boxes().at(0).text.startsWith(QStringLiteral("Esportazione non riuscita: \r")))
            << boxes.boxes().at(0).text.toStdString();
        // The fixed opening is 28 characters long with its carriage return, so a longer text means
        // that a reason follows it.
        EXPECT_GT(boxes.boxes().at(0).text.size(), 28);
        EXPECT_EQ(boxes.boxes().at(0).flags, ui::Critical);
        EXPECT_EQ(boxes.boxes().at(0).title, libroBar().titolo);
        boxes.clear();
    };
    auto f = mostrata(libroBar());

    // "documenti" a plain file.
    {
        // A folder cannot be made where a plain file has the same name. The inner block closes the
        // file before the export runs.
        QFile cartella(percorso(QStringLiteral("documenti")));
        ASSERT_TRUE(cartella.open(QIODevice::WriteOnly));
        cartella.write("file");
    }
    clic(f.get(), "CmdEsportaXls");
    messaggio("documenti is a file");
    // Out of the way again, so that the next export can make the folder.
    ASSERT_TRUE(QFile::remove(percorso(QStringLiteral("documenti"))));

    // The earlier export, then a folder in the closing target's place and a write failing halfway.
    clic(f.get(), "CmdEsportaXls");
    ASSERT_EQ(boxes.texts(), QStringList());
    // The one successful export of this test, and the count that the last check compares with.
    ASSERT_EQ(apertiFinora(1).size(), 1);
    QFile prima(percorso(Ver));
    ASSERT_TRUE(prima.open(QIODevice::ReadOnly));
    // The exact bytes, to be compared after both later failures.
    const QByteArray contenuto = prima.readAll();
    prima.close();
    // Makes a folder that bears the workbook's own name, so the finished export cannot take its
    // place.
    ASSERT_TRUE(QDir().mkpath(percorso(Cassa)));
    clic(f.get(), "CmdExportCassa");
    messaggio("the target is a folder");

    // The hook runs as the rows are exported, and its throw stands for a disk error in the middle
    // of the work.
    f->impostaDopoRigaEsportata([](int riga) {
        if (riga == 1)
            throw Error(err::FileAccess, QStringLiteral("scrittura interrotta"));
    });
    clic(f.get(), "CmdEsportaXls");
    messaggio("a write failing after the first row");
    ASSERT_TRUE(prima.open(QIODevice::ReadOnly));
    EXPECT_EQ(prima.readAll(), contenuto);
    // Hidden files are listed too, so a leftover temporary file would show. The folder made above
    // in the closing workbook's place is not a file and stays out of the list.
    EXPECT_EQ(QDir(percorso(QStringLiteral("documenti"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("EsportazioneVer.xlsx")});
    EXPECT_EQ(apertiFinora(1).size(), 1) << "nothing more opened";
    // The bar has to be hidden on the failing path as well as on the successful one.
    EXPECT_FALSE(f->findChild<QProgressBar*>(QStringLiteral("prgBar"))->isVisible());
}

// An amount as the lists show it: a sign, digits and one decimal comma; nothing else reads as one.
TEST(NumeroDi, ReadsOnlyAWholeAmountWithTheDecimalComma) {
    // An empty optional means "not an amount". A point for thousands, a trailing space, a second
    // comma, a lone sign and a comma without digits before it are all refused.
    const std::pair<const char*, std::optional<double>> casi[] = {
        {"1234,5", 1234.5},  {"-12,5", -12.5}, {"0", 0.0},    {"3", 3.0}, {"1.234", {}}, {"12,5 ", {}},
        {"Verifica, 1", {}}, {"", {}},         {"1,2,3", {}}, {"-", {}},  {",5", {}},
    };
    // Comparing doubles with equality works here because 1234.5, -12.5, 0 and 3 are all exact in
    // binary.
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(numeroDi(QString::fromUtf8(testo)), atteso) << testo;
}

} // namespace
} // namespace tiv::librocassa::test
