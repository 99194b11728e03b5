// The hall prints' menu and the life of its two dialogs, the menu built in the test with a fixed clock;
// then the library started from the shell's launcher through the built plugin, its advances print run to
// PDF, spreadsheet, document and preview; and the first page of each of the five reports drawn to a picture.

#include "extensions/hallprints/tests/salafixture.h"

#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/report/tests/reportfixture.h"
#include "toolkit/launcher/lancio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tiv;
using stampesala::FrmArchivi;
using stampesala::FrmStampaPosVer;
using stampesala::FrmStampaUltimi7Giorni;

namespace {

// Menu and dialogs are driven by pressing their buttons by name, and the results are read from the
// windows, the exported files and the work database. Some tests build the menu here with a clock
// fixed on this day; those that go through the launcher have no clock to set, so they lay their
// rows up to the real date. The same few rows serve both, and the amounts expected in the prints
// are their sums.
const QDate Fine(2024, 5, 10);

// The first visible top-level window of that object name, or nullptr. Hidden windows are passed
// over, as a closed dialog may still exist until it is deleted; a window of the right name but
// another type also gives nullptr.
template <typename W = QWidget> W* aperta(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return qobject_cast<W*>(w);
    return nullptr;
}

// A button of a window, by name: the menu's picture buttons and the dialogs' keys alike.
void premi(QWidget* w, const char* pulsante) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(pulsante));
    // A fatal assertion leaves only this helper: the test is marked as failed but goes on after
    // the call.
    ASSERT_NE(b, nullptr) << pulsante;
    // The click runs the button's handler before it returns, so exported files can be checked
    // right after, and a key that opens a modal window holds the caller until that window closes.
    b->click();
}

// The pictures are for looking at: the result of the save is not checked, so a failed one does not
// fail the test.
void salva(QWidget* w, const QString& nome) {
    QDir().mkpath(QStringLiteral("/tmp/tivstampesala"));
    w->grab().save(QStringLiteral("/tmp/tivstampesala/") + nome + QStringLiteral(".png"));
}

class MenuTest : public stampesala::test::SalaTest {
protected:
    // Two machines with advances and refills of the seven days up to the end date.
    void giorni(QDate fine) {
        ASSERT_TRUE(app().Execute(QStringLiteral(
            "INSERT INTO AnagraficaLocali (CodLocale, Insegna) VALUES ('L1', 'Sala Ludora Centro')")));
        // Advances: machine 1 has 10 + 5 = 15 on the end date and 20 two days before, 35 in all;
        // machine 2 has 7.50. The grand total is 42.50.
        const qint64 a = testa("ACC", fine), b = testa("ACC", fine.addDays(-2), true);
        riga(a, 1, QStringLiteral("C1 - Gioco Uno"), fine, "10", "Null");
        riga(a, 1, QStringLiteral("C1 - Gioco Uno"), fine, "5", "Null");
        riga(a, 2, QStringLiteral("C2 - Gioco Due"), fine, "7.5", "Null");
        riga(b, 1, QStringLiteral("C1 - Gioco Uno"), fine.addDays(-2), "20", "Null");
        // A single refill of 300, an amount no other row has, so finding it in another print would
        // show that the wrong value was read.
        const qint64 r = testa("REF", fine.addDays(-1));
        riga(r, 1, QStringLiteral("C1 - Gioco Uno"), fine.addDays(-1), "Null", "300");
        const qint64 h = testa("HOP", fine);
        // The hopper value is level times type, 12.5 × 2 = 25.
        riga(h, 2, QStringLiteral("C2 - Gioco Due"), fine, "Null", "Null", "12.5", "2");
        // The card payments, one open and one closed, add up to 55.50; the only deposit is 500.
        testa("POS", fine, false, "L1", "45.5", "Pos Visa");
        testa("POS", fine.addDays(-3), true, "L1", "10", "Pos Bancomat");
        testa("VER", fine.addDays(-1), false, "L1", "500", "Versamento");
    }
    // The library started by the shell's launcher through the built plugin on the days up to `oggi`: its
    // menu.
    QWidget* menuDalLanciatore(QDate oggi) {
        // Static, so the plugin is registered once per process although more than one test comes
        // through here; the result is checked again at each call.
        static const int registrata =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivStampeSala.so"), false);
        EXPECT_EQ(registrata, com::registration::Done);
        // The rows are laid before the library starts, and up to the given day, because the
        // dialogs it opens take their period from the current date.
        giorni(oggi);
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("StampeSala"), 1, 0, {});
        // Null when no menu came up; the callers assert on it and print the recorded boxes as the
        // reason.
        return aperta("FrmArchivi");
    }
    QString pdf(const QString& codice) {
        // Export names are the print code followed by digits. The anchored pattern keeps the files
        // of other prints out.
        const QStringList f =
            file(QStringLiteral("export/pdf")).filter(QRegularExpression(u'^' + codice + "[0-9]+\\.pdf$"));
        // Empty when there is no such file and also when there are several, so a test may export
        // the same print to PDF only once before asking for it.
        return f.size() == 1 ? path(QStringLiteral("export/pdf/")) + f[0] : QString();
    }
};

TEST_F(MenuTest, EachDialogKeepsItsOwnPrintAndTheMenuTakesOnlyTheSevenDayDialogWithIt) {
    giorni(Fine);
    auto* menu = new FrmArchivi(valori(), [] { return Fine; });
    toolkit::mostraFinestra(menu, false);
    // A guarded pointer turns null when its object is destroyed, which is how the test tells a
    // deleted window from a hidden one.
    QPointer<FrmArchivi> vivo(menu);
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("..:: Gestione Stampe Cassa ::.."));
    salva(menu, QStringLiteral("menu"));

    premi(menu, "CmdRefill");
    QPointer<FrmStampaUltimi7Giorni> refill = menu->stampaUltimi7Giorni();
    ASSERT_TRUE(refill && refill->isVisible()) << boxes.texts().join(u'|').toStdString();
    // Not modal, so the menu can still be used while the dialog is open, as the next presses do.
    EXPECT_FALSE(refill->isModal());
    EXPECT_EQ(refill->windowTitle(), QStringLiteral("..:: Stampa Refill ::.."));
    EXPECT_EQ(valori().CodiceStampa, QStringLiteral("StampaRefill"));

    // Reopened for the advances.
    premi(menu, "CmdAcconti");
    // Runs the event loop for a moment so that a deferred deletion of the refill dialog can take
    // place before the pointer is checked.
    QTest::qWait(10);
    EXPECT_FALSE(refill);
    QPointer<FrmStampaUltimi7Giorni> acconti = menu->stampaUltimi7Giorni();
    ASSERT_TRUE(acconti && acconti->isVisible());
    EXPECT_EQ(acconti->windowTitle(), QStringLiteral("..:: Stampa Acconti ::.."));
    salva(acconti, QStringLiteral("ultimi7giorni"));

    // The card dialog beside it: the library's print code moves on, the seven-day dialog's does not.
    premi(menu, "CmdPos");
    QPointer<FrmStampaPosVer> pos = menu->stampaPosVer();
    ASSERT_TRUE(pos && pos->isVisible());
    EXPECT_EQ(pos->windowTitle(), QStringLiteral("..:: Stampa POS ::.."));
    // The shared print code now names the card print while the advances dialog is still open; its
    // PDF key is pressed below in just this state.
    EXPECT_EQ(valori().CodiceStampa, QStringLiteral("StampaPOS"));
    EXPECT_TRUE(acconti && acconti->isVisible());
    salva(pos, QStringLiteral("posver"));
    // Not on top of the seven-day dialog: below and to the right of it, on the screen.
    EXPECT_GT(pos->pos().x(), acconti->pos().x());
    EXPECT_GT(pos->pos().y(), acconti->pos().y());
    // Checks that the upper left corner of the frame is on the screen, not that the whole window
    // fits.
    EXPECT_TRUE(pos->screen()->availableGeometry().contains(pos->frameGeometry().topLeft()));

    // The dialog must still print advances. Had it read the library's current code again, it would
    // now produce the card print and no StampaAcconti file would be found.
    premi(acconti, "CmdPdf");
    EXPECT_EQ(boxes.texts(), QStringList());
    const QString documento = pdf(QStringLiteral("StampaAcconti"));
    ASSERT_FALSE(documento.isEmpty()) << file(QStringLiteral("export/pdf")).join(u' ').toStdString();
    const QString testo = report::test::pdfText(documento);
    // Amounts are printed with a decimal comma: 15 and 20 are the days of machine 1 and 35 its
    // total, 7.50 is machine 2, and 42.50 the sum of both.
    for (const char* atteso :
         {"C1 - Gioco Uno", "C2 - Gioco Due", "15,00", "20,00", "35,00", "7,50", "42,50"})
        EXPECT_TRUE(testo.contains(QLatin1String(atteso))) << atteso << "\n" << testo.toStdString();
    // The 300 of the refill lies within the same seven days, so its absence shows that the causal
    // code was respected.
    EXPECT_FALSE(testo.contains(QLatin1String("300,00"))) << testo.toStdString();
    // One row per machine, although four advance rows were laid.
    EXPECT_EQ(lavoro(QStringLiteral("select count(*) from DatiIncassi")), QStringList{QStringLiteral("2")});

    premi(pos, "CmdPdf");
    const QString carte = report::test::pdfText(pdf(QStringLiteral("StampaPOS")));
    EXPECT_TRUE(carte.contains(QLatin1String("Pos Visa")) && carte.contains(QLatin1String("55,50")))
        << carte.toStdString();

    // Closing the menu must delete the menu and its seven-day dialog, while the card dialog stays
    // open and visible.
    premi(menu, "CmdChiudi");
    QTest::qWait(20);
    EXPECT_FALSE(vivo);
    EXPECT_FALSE(acconti);
    EXPECT_TRUE(pos && pos->isVisible());
}

// Every report of the installation prints the laid rows; the first page of each is kept as a picture.
TEST_F(MenuTest, TheFiveReportsPrintTheirRows) {
    giorni(Fine);
    // The print code, whether it belongs to the seven-day dialog, and the patterns its text must
    // contain. They are regular expressions because the spacing of text taken from a PDF can vary,
    // hence the \s+ between words.
    const std::tuple<const char*, bool, QStringList> stampe[] = {
        {"StampaRefill",
         true,
         {"C1 - Gioco Uno", "300,00", "Dal\\s+04/05/2024\\s+al\\s+10/05/2024", "Pagina\\s+1\\s+di\\s+1"}},
        {"StampaAcconti", true, {"C2 - Gioco Due", "42,50", "10/05", "04/05"}},
        {"StampaHopper", true, {"Sala Ludora Centro", "C2 - Gioco Due", "25,00"}},
        {"StampaPOS",
         false,
         {"Sala Ludora Centro", "Pos Visa", "Pos Bancomat", "55,50", "Cassiere", "10/05/2024"}},
        {"StampaVersamenti", false, {"Versamento", "500,00"}}};
    for (const auto& [codice, setteGiorni, attesi] : stampe) {
        // The cast gives both branches one type, which the conditional operator needs as the two
        // dialog classes differ.
        toolkit::FrmStampa* d = setteGiorni
                                    ? static_cast<toolkit::FrmStampa*>(
                                          dialogo<FrmStampaUltimi7Giorni>(QString::fromLatin1(codice), Fine))
                                    : dialogo<FrmStampaPosVer>(QString::fromLatin1(codice), Fine);
        premi(d, "CmdPdf");
        EXPECT_EQ(boxes.texts(), QStringList()) << codice;
        const QString documento = pdf(QString::fromLatin1(codice));
        ASSERT_FALSE(documento.isEmpty()) << codice;
        const QString testo = report::test::pdfText(documento);
        for (const QString& a : attesi)
            EXPECT_TRUE(testo.contains(QRegularExpression(a))) << codice << ": " << a.toStdString() << "\n"
                                                               << testo.toStdString();
        // With -singlefile pdftoppm writes just the first page and adds no page number to the
        // name, so each print gives one picture named after its code.
        report::test::runProgram(QStringLiteral("pdftoppm"),
                                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                  QStringLiteral("-singlefile"), documento,
                                  QStringLiteral("/tmp/tivstampesala/") + QString::fromLatin1(codice)});
        // The dialog goes before the next one is opened, so the prints do not share the screen or
        // the work of a live dialog.
        delete d;
    }
}

// The library through the shell's launcher and the built plugin, on today's date.
TEST_F(MenuTest, TheLauncherOpensTheMenuAndTheAdvancesPrintReachesEveryOutput) {
    // Read once and used for the rows as well as for the expected dates.
    const QDate oggi = QDate::currentDate();
    QWidget* menu = menuDalLanciatore(oggi);
    ASSERT_NE(menu, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("..:: Gestione Stampe Cassa ::.."));
    premi(menu, "CmdAcconti");
    // The plugin made this window, so it is looked up by object name among the open ones and
    // handled as a plain QDialog.
    QDialog* f = aperta<QDialog>("FrmStampaUltimi7Giorni");
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Stampa Acconti ::.."));
    EXPECT_EQ(f->findChild<QDateEdit*>(QStringLiteral("txtAData"))->date(), oggi);
    EXPECT_EQ(f->findChild<QDateEdit*>(QStringLiteral("txtDaData"))->date(), oggi.addDays(-6));

    premi(f, "CmdPdf");
    EXPECT_EQ(boxes.texts(), QStringList());
    const QString testo = report::test::pdfText(pdf(QStringLiteral("StampaAcconti")));
    for (const char* atteso : {"C1 - Gioco Uno", "C2 - Gioco Due", "15,00", "20,00", "35,00", "42,50"})
        EXPECT_TRUE(testo.contains(QLatin1String(atteso))) << atteso << "\n" << testo.toStdString();
    // One entry after the PDF; after the spreadsheet and the document the same list must have
    // reached three.
    EXPECT_EQ(aperti(1).size(), 1);

    premi(f, "CmdExportExcel");
    premi(f, "CmdXls");
    EXPECT_EQ(boxes.texts(), QStringList());
    const QStringList xlsx = file(QStringLiteral("export/Xls")), odt = file(QStringLiteral("export/Doc"));
    ASSERT_EQ(xlsx.size(), 1);
    ASSERT_EQ(odt.size(), 1);
    EXPECT_TRUE(xlsx[0].startsWith(QLatin1String("StampaAcconti")) &&
                xlsx[0].endsWith(QLatin1String(".xlsx")));
    // Prints the non-empty cells of the active sheet on one line. Numbers come out as stored, so
    // the total is looked for as 35 and not as 35,00.
    const QString celle = report::test::runProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
             "print('|'.join(str(c.value) for r in ws.iter_rows() for c in r if c.value is not None))"),
         path(QStringLiteral("export/Xls/")) + xlsx[0]});
    EXPECT_TRUE(celle.contains(QLatin1String("C1 - Gioco Uno")) && celle.contains(QLatin1String("35")))
        << celle.toStdString();
    // An .odt file is a zip archive whose text is in content.xml; there the amount appears as
    // printed, with its comma.
    const QByteArray contenuto =
        report::test::zipEntry(path(QStringLiteral("export/Doc/")) + odt[0], "content.xml");
    EXPECT_TRUE(contenuto.contains("C2 - Gioco Due") && contenuto.contains("7,50")) << contenuto.constData();
    EXPECT_EQ(aperti(3).size(), 3);

    // The preview; the shell's close-all flag closes it and the dialog within the close timer.
    bool mostrata = false;
    // Set before the key is pressed, because the press does not return while the preview is open:
    // the timer fires inside the preview's own event loop.
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QLatin1String("Anteprima") && w->isVisible())
                mostrata = true;
        // Set whether or not a preview was found, so that a window under another title is told to
        // close too and the test does not hang on it.
        app().setChiudiFinestre(true);
    });
    QPointer<QDialog> dialogo(f);
    premi(f, "CmdStampa");
    EXPECT_TRUE(mostrata);
    QElapsedTimer attesa;
    attesa.start();
    // The dialog closes on a timer of its own, so it is polled every 50 ms for up to 4 seconds. It
    // may be hidden or already deleted, and either ends the wait.
    while (dialogo && dialogo->isVisible() && attesa.elapsed() < 4000)
        QTest::qWait(50);
    EXPECT_TRUE(!dialogo || !dialogo->isVisible());
}

// The seven-day prints through the launcher, exported to Excel and to Word: each day column carries the
// day the print heads it with, the end date first, and the period stands on one row as the print reads it.
TEST_F(MenuTest, TheSevenDayExportsHeadTheirColumnsWithThePrintsDaysAndThePeriodOnOneRow) {
    const QDate oggi = QDate::currentDate();
    QWidget* menu = menuDalLanciatore(oggi);
    ASSERT_NE(menu, nullptr) << boxes.texts().join(u'|').toStdString();
    QStringList giorniStampa;
    // From today backwards, the order of val1 to val7: for 10 May the list is 10/05, 09/05 and so
    // on down to 04/05.
    for (int n = 0; n < 7; ++n)
        giorniStampa << oggi.addDays(-n).toString(QStringLiteral("dd/MM"));
    const QString intestazione =
        QStringLiteral("Apparecchio|") + giorniStampa.join(u'|') + QStringLiteral("|Totale");
    const QString periodo = QStringLiteral("Dal ") + oggi.addDays(-6).toString(QStringLiteral("dd/MM/yyyy")) +
                            QStringLiteral(" al ") + oggi.toString(QStringLiteral("dd/MM/yyyy"));
    for (const auto& [pulsante, codice] :
         {std::pair{"CmdRefill", "StampaRefill"}, std::pair{"CmdAcconti", "StampaAcconti"},
          std::pair{"CmdHopper", "StampaHopper"}}) {
        SCOPED_TRACE(codice);
        premi(menu, pulsante);
        // The dialog of the previous pass was closed at the end of the loop, so the visible one
        // found here is the one just opened.
        QDialog* f = aperta<QDialog>("FrmStampaUltimi7Giorni");
        ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
        premi(f, "CmdPdf");
        const QString testo = report::test::pdfText(pdf(QString::fromLatin1(codice)));
        for (const QString& g : giorniStampa)
            EXPECT_TRUE(testo.contains(g)) << g.toStdString() << "\n" << testo.toStdString();
        premi(f, "CmdExportExcel");
        premi(f, "CmdXls");
        EXPECT_EQ(boxes.texts(), QStringList());
        // The folder keeps the files of the earlier passes, so by the third print it holds three;
        // the filter leaves the one of this code.
        const QStringList xlsx =
            file(QStringLiteral("export/Xls"))
                .filter(QRegularExpression(u'^' + QString::fromLatin1(codice) + "[0-9]+\\.xlsx$"));
        const QStringList odt =
            file(QStringLiteral("export/Doc"))
                .filter(QRegularExpression(u'^' + QString::fromLatin1(codice) + "[0-9]+\\.odt$"));
        ASSERT_EQ(xlsx.size(), 1) << file(QStringLiteral("export/Xls")).join(u' ').toStdString();
        ASSERT_EQ(odt.size(), 1) << file(QStringLiteral("export/Doc")).join(u' ').toStdString();
        // One line of text per sheet row with the empty cells dropped, so a row compares equal
        // however many blank cells lie between its values.
        const QStringList righe =
            report::test::runProgram(
                QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                "for r in ws.iter_rows():\n"
                                "    print('|'.join(str(c.value) for c in r if c.value is not None))"),
                 path(QStringLiteral("export/Xls/")) + xlsx[0]})
                .split(u'\n');
        // The first three rows must be the venue, the period in a single row, and the headings
        // with the seven days between machine and total.
        EXPECT_EQ(righe.mid(0, 3), (QStringList{QStringLiteral("Sala Ludora Centro"), periodo, intestazione}))
            << righe.join(u'\n').toStdString();
        const QString contenuto = QString::fromUtf8(
            report::test::zipEntry(path(QStringLiteral("export/Doc/")) + odt[0], "content.xml"));
        EXPECT_TRUE(contenuto.contains(periodo)) << contenuto.toStdString();
        qsizetype dopo = 0;
        for (const QString& g : giorniStampa) {
            // Each search starts from the previous hit, so a day standing before its predecessor
            // is not found and gives -1, which fails the check.
            const qsizetype dove = contenuto.indexOf(g, dopo);
            EXPECT_GT(dove, dopo) << g.toStdString() << " in the order of the print";
            // Keeps the last good position when a day was not found, so the remaining days are
            // still searched from there.
            dopo = std::max(dopo, dove);
        }
        // The day columns must carry dates, not a numbered heading.
        EXPECT_FALSE(contenuto.contains(QLatin1String("Giorno 1")));
        f->close();
    }
}

} // namespace
