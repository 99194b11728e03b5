// The openings and closings print dialog opened from the shell's launcher by an extension, as the cash
// menu opens it, and its four actions run on the company's cash days.

#include "toolkit/stampa/tests/stampafixture.h"

#include "platform/report/tests/reportfixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <gtest/gtest.h>

using namespace tiv;
using toolkit::test::StampaTest;

namespace {

// Reads the text shown and not the date, so the comparisons also check the display format. The
// name must belong to an existing QDateEdit, since the result of the search is used directly.
QString data(QWidget* f, const char* nome) {
    return f->findChild<QDateEdit*>(QString::fromLatin1(nome))->text();
}

// Three cash days around the period the dialog proposes, 9 to 15 January: the first lies on its
// first day, the second on its last, and the third one day after it. Both ends must be included
// and Carla must not appear in any output.
class DialogoTest : public StampaTest {
protected:
    void SetUp() override {
        StampaTest::SetUp();
        // A fatal failure or a skip in the base SetUp leaves only that function. Without this
        // check the rows below would be written with no login done.
        if (HasFatalFailure() || IsSkipped())
            return;
        giornoCassa(QDate(2011, 1, 9), QStringLiteral("Anna"), QStringLiteral("100.25"));
        giornoCassa(QDate(2011, 1, 15), QStringLiteral("Bruno"), QStringLiteral("200.5"));
        giornoCassa(QDate(2011, 1, 16), QStringLiteral("Carla"), QStringLiteral("999"));
    }
};

TEST_F(DialogoTest, TheLaunchedDialogPrintsAndExportsTheCashDaysOfThePeriod) {
    QDialog* f = apriDaLanciatore();
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("..:: Stampa Aperture/Chiusure ::.."));
    EXPECT_FALSE(f->isModal());
    // The last day is the date the fixture sets as the application's, 15/01/2011, and the first is
    // six days before it.
    EXPECT_EQ(data(f, "txtDaData"), QStringLiteral("09/01/2011"));
    EXPECT_EQ(data(f, "txtAData"), QStringLiteral("15/01/2011"));
    // A much wider period, so that CmdAzzera has something to put back. If it did not, the exports
    // below would also include Carla's day.
    f->findChild<QDateEdit*>(QStringLiteral("txtDaData"))->setDate(QDate(2010, 3, 1));
    f->findChild<QDateEdit*>(QStringLiteral("txtAData"))->setDate(QDate(2012, 4, 2));
    clic(f, "CmdAzzera");
    EXPECT_EQ(data(f, "txtDaData"), QStringLiteral("09/01/2011"));
    EXPECT_EQ(data(f, "txtAData"), QStringLiteral("15/01/2011"));

    clic(f, "CmdPdf");
    EXPECT_EQ(boxes.texts(), QStringList());
    const QStringList pdf = file(QStringLiteral("export/pdf"));
    ASSERT_EQ(pdf.size(), 1);
    // The name ends in a number of one to three digits that the test cannot foresee, so it is
    // matched by pattern and the name found is used from here on.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^ApertureChiusure[0-9]{1,3}\\.pdf$")).match(pdf[0]).hasMatch())
        << pdf[0].toStdString();
    const QString testo = report::test::pdfText(path(QStringLiteral("export/pdf/")) + pdf[0]);
    EXPECT_TRUE(testo.contains(QStringLiteral("Aperture e chiusure di cassa"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Anna")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Bruno")));
    EXPECT_FALSE(testo.contains(QStringLiteral("Carla")));
    // The total of the two days in the period, 100.25 + 200.5 = 300.75, with a decimal comma.
    // Carla's 999 would make it 1299,75.
    EXPECT_TRUE(testo.contains(QStringLiteral("300,75"))) << testo.toStdString();

    // The rows behind the report are read from the work copy too: the period is kept there as two
    // texts, and the amounts still have a decimal point.
    const QString copia = copiaLavoro();
    EXPECT_EQ(righe(copia, QStringLiteral("select Descr1, Descr2 from Parametri")),
              QStringList{QStringLiteral("09/01/2011|15/01/2011")});
    EXPECT_EQ(righe(copia, QStringLiteral("select OperatoreApertura, Incasso from Chiusure order by Data")),
              (QStringList{QStringLiteral("Anna|100.25"), QStringLiteral("Bruno|200.5")}));
    // The opener script of the fixture logs the document and the folder it was started in, so this
    // also checks that the document is opened from the installation's folder.
    EXPECT_EQ(aperti(1), QStringList{path(QStringLiteral("export/pdf/")) + pdf[0] + u'|' + inst().path()});

#ifdef TIV_STAMPA_SU_MARIADB
    // The pattern accepts the first day both as "2011-01-9" and as "2011-01-09", and with or
    // without a blank after ">=".
    const QString inviata = f->property("istruzioneInviata").toString();
    // Both days as the translator writes date literals for MySQL.
    EXPECT_TRUE(inviata.contains(
        QRegularExpression(QStringLiteral("Data>= ?DATE_FORMAT\\('2011-01-0?9 00:00:00','%Y-%m-%d %T'\\)"))))
        << inviata.toStdString();
    EXPECT_TRUE(inviata.contains(QStringLiteral("Data<= DATE_FORMAT('2011-01-15 00:00:00','%Y-%m-%d %T')")))
        << inviata.toStdString();
#endif

    // Together the two clicks must leave one .xlsx and one .odt; the checks do not tie either file
    // to one of the buttons.
    clic(f, "CmdExportExcel");
    clic(f, "CmdXls");
    EXPECT_EQ(boxes.texts(), QStringList());
    const QStringList xlsx = file(QStringLiteral("export/Xls")), odt = file(QStringLiteral("export/Doc"));
    ASSERT_EQ(xlsx.size(), 1);
    ASSERT_EQ(odt.size(), 1);
    EXPECT_TRUE(xlsx[0].startsWith(QLatin1String("ApertureChiusure")) &&
                xlsx[0].endsWith(QLatin1String(".xlsx")));
    EXPECT_TRUE(odt[0].endsWith(QLatin1String(".odt")));
    // Both formats are zip archives: a workbook keeps its texts in xl/sharedStrings.xml, a text
    // document in content.xml.
    const QByteArray fogli =
        report::test::zipEntry(path(QStringLiteral("export/Xls/")) + xlsx[0], "xl/sharedStrings.xml");
    EXPECT_TRUE(fogli.contains("Anna") && fogli.contains("Bruno") && !fogli.contains("Carla"))
        << fogli.constData();
    const QByteArray documento =
        report::test::zipEntry(path(QStringLiteral("export/Doc/")) + odt[0], "content.xml");
    EXPECT_TRUE(documento.contains("Anna") && documento.contains("Bruno") && !documento.contains("Carla"));
    // The log is not emptied between the actions, so the PDF opened earlier counts with these two.
    EXPECT_EQ(aperti(3).size(), 3);

    // The preview is modal over the dialog; the shell's close-all flag closes it, and the dialog with it.
    // It is looked for until it shows (a loaded machine takes a while to open it).
    bool mostrata = false;
    QElapsedTimer cerca;
    cerca.start();
    QTimer cercaAnteprima;
    cercaAnteprima.setInterval(50);
    // Runs inside the modal loop that the click on CmdStampa starts, since that click returns only
    // when the preview has closed. After ten seconds the close flag is raised even if no preview
    // was found, so that the test can fail on mostrata and not wait for ever.
    QObject::connect(&cercaAnteprima, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QLatin1String("Anteprima") && w->isVisible())
                mostrata = static_cast<QDialog*>(w)->isModal();
        if (mostrata || cerca.elapsed() > 10000) {
            cercaAnteprima.stop();
            app().setChiudiFinestre(true);
        }
    });
    cercaAnteprima.start();
    // The dialog may be hidden or deleted when it closes. The guarded pointer lets the loop below
    // accept both.
    QPointer<QDialog> dialogo(f);
    clic(f, "CmdStampa");
    EXPECT_TRUE(mostrata);
    EXPECT_EQ(boxes.texts(), QStringList());
    QElapsedTimer attesa;
    attesa.start();
    // qWait keeps the event loop running, without which the dialog could not react to the close
    // flag.
    while (dialogo && dialogo->isVisible() && attesa.elapsed() < 4000)
        QTest::qWait(50);
    EXPECT_TRUE(!dialogo || !dialogo->isVisible());
}

} // namespace
