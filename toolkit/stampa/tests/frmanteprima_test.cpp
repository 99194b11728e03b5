/*
 * Checks the print preview window: its size and place, the viewer that fills it, the author
 * written into the report, and its closing by timer. The fixture puts a fake application into the
 * library's shared values, and the window takes the user's name and the request to close from
 * there. In the closing tests the window is run modally and goes away by itself, so it is watched
 * through a QPointer and not deleted by the test.
 */
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/report/tests/reportfixture.h"
#include "toolkit/extension/configura.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/extension/tests/appfinta.h"
#include "toolkit/stampa/frmanteprima.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::toolkit;

namespace {

// Gives the preview a known user name to write as author; the rest, the chiudi flag included,
// comes from AppFinta.
class AppConUtente : public toolkit::test::AppFinta {
public:
    QString utente = QStringLiteral("Mario Rossi");
    QString User() override { return utente; }
};

// The author item puts the user's name on the page itself, so that the exported PDF can be
// searched for it as text.
const char* const Modello = R"({
  "format": "tivorex-report", "version": 1, "title": "Chiusure",
  "pageHeader": {"height": 10, "items": [
      {"type": "special", "value": "title", "x": 0, "y": 0, "w": 100, "h": 5},
      {"type": "text", "text": "Operatore:", "x": 0, "y": 5, "w": 25, "h": 5},
      {"type": "special", "value": "author", "x": 25, "y": 5, "w": 60, "h": 5}]}
})";

struct Anteprima : ::testing::Test {
    AppConUtente app;
    // A reference and not a copy: the windows under test work on this same object, so the test
    // sees InModifica change and the window sees the application.
    ValoriEstensione& valori = valoriEstensione(QStringLiteral("TivProvaStampa"));
    report::test::WorkFolder cartella;
    void SetUp() override {
        valori.Applicazione = &app;
        // Starts as true so that the closing tests can see the window turn it to false.
        valori.InModifica = true;
    }
    // The application is a member of the fixture and dies with it, so the shared pointer to it
    // must be cleared. The interval 0 brings back the real 3000 ms, which other tests expect.
    void TearDown() override {
        valori.Applicazione = nullptr;
        TimerChiusura::impostaIntervallo(0);
    }
    std::shared_ptr<report::Report> apri() {
        std::shared_ptr<report::Report> r =
            report::Report::open(cartella.write(QStringLiteral("m.json"), Modello));
        return r;
    }
};

TEST_F(Anteprima, IsTheViewerInACentredSizableWindow) {
    FrmAnteprima f(valori);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Anteprima"));
    EXPECT_EQ(f.size(), QSize(720, 449));
    EXPECT_EQ(f.Report1()->objectName(), QStringLiteral("Report1"));
    EXPECT_EQ(f.Timer1()->objectName(), QStringLiteral("Timer1"));
    EXPECT_EQ(f.Timer1()->timer().interval(), 3000);
    const QRect schermo = f.screen()->geometry();
    // posizioneCentrata works in twips: the pixel sizes are multiplied on the way in and the
    // result is divided on the way out. The screen's own corner is added because it need not be at
    // 0,0 when there are several screens.
    EXPECT_EQ(f.frameGeometry().topLeft(),
              schermo.topLeft() + posizioneCentrata(schermo.size() * TwipsPerPixel,
                                                    f.frameGeometry().size() * TwipsPerPixel) /
                                      TwipsPerPixel);
    f.AnteprimaReport(apri());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.Report1()->geometry(), f.rect());
    f.resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.Report1()->geometry(), QRect(0, 0, 900, 600))
        << "the viewer fills the window on every resize";
    f.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/frmanteprima.png"));
}

TEST_F(Anteprima, ResizingToTheMinimumAndMinimisingRaiseNothing) {
    FrmAnteprima f(valori);
    f.AnteprimaReport(apri());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // The window need not take the size asked for, since it has a minimum and the platform may
    // limit it. The viewer is therefore compared with the window's real size and not with s.
    for (QSize s : {QSize(0, 0), QSize(1, 1), f.minimumSizeHint(), QSize(100000, 100000)}) {
        EXPECT_NO_THROW({
            f.resize(s);
            QCoreApplication::processEvents();
        });
        EXPECT_EQ(f.Report1()->geometry(), f.rect());
    }
    EXPECT_NO_THROW({
        f.showMinimized();
        QCoreApplication::processEvents();
        f.showNormal();
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(f.Report1()->geometry(), f.rect());
}

TEST_F(Anteprima, TheAuthorShownAndExportedIsTheLoggedInUser) {
    FrmAnteprima f(valori);
    auto r = apri();
    // Another author is set first, so that the check below proves that AnteprimaReport replaces
    // it.
    r->setAuthor(QStringLiteral("qualcun altro"));
    f.AnteprimaReport(r);
    EXPECT_EQ(f.Report1()->report(), r) << "the report is the viewer's source";
    EXPECT_EQ(r->author(), QStringLiteral("Mario Rossi"));
    EXPECT_EQ(f.Report1()->pageCount(), 1);
    const QString pdf = cartella.path(QStringLiteral("anteprima.pdf"));
    r->exportPdf(pdf);
    // The name is looked for twice: in the page text, where the author item prints it, and in the
    // PDF's metadata, which the pdfinfo program must be installed to read.
    EXPECT_TRUE(report::test::pdfText(pdf).contains(QStringLiteral("Mario Rossi")));
    EXPECT_TRUE(report::test::runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-meta"), pdf})
                    .contains(QStringLiteral("<rdf:li>Mario Rossi</rdf:li>")));
}

TEST_F(Anteprima, ClosesAtTheNextTickWithoutAQuestionOnceChiudiFinestreIsTrue) {
    // Set before the window is made. At 30 ms about three ticks fit into the 100 ms before the
    // flag is raised, so a window still open then shows that a tick alone does not close it.
    TimerChiusura::impostaIntervallo(30);
    FrmAnteprima* f = FrmAnteprima::istanza(valori);
    EXPECT_EQ(FrmAnteprima::istanza(valori), f) << "one window per library";
    QPointer<FrmAnteprima> guardia(f);
    f->AnteprimaReport(apri());
    // Shown modally, as the print dialog does; the test goes on from inside the modal loop.
    QTimer::singleShot(100, [&] {
        EXPECT_FALSE(guardia.isNull()) << "nothing asked the windows to close";
        EXPECT_TRUE(valori.InModifica);
        app.chiudi = true;
    });
    f->exec();
    // The window may be deleted only when the event loop runs again after exec(), so the test
    // waits with events running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return guardia.isNull(); }, 2000)) << "unloaded";
    EXPECT_FALSE(valori.InModifica);
    // After the unload the library gets a new window and not a pointer to the deleted one. Nothing
    // closes this one, so the test deletes it.
    EXPECT_NE(FrmAnteprima::istanza(valori), nullptr);
    delete FrmAnteprima::istanza(valori);
}

TEST_F(Anteprima, WithTheRealIntervalItClosesWithinThreeSecondsAndATenth) {
    FrmAnteprima* f = FrmAnteprima::istanza(valori);
    QPointer<FrmAnteprima> guardia(f);
    f->AnteprimaReport(apri());
    // Raised before exec(), so the first tick closes the window: about 3000 ms, with 100 ms of
    // room above and 500 below.
    app.chiudi = true;
    QElapsedTimer tempo;
    tempo.start();
    f->exec();
    const qint64 passato = tempo.elapsed();
    EXPECT_LE(passato, 3100);
    EXPECT_GE(passato, 2500) << "it waits for its tick";
    EXPECT_TRUE(QTest::qWaitFor([&] { return guardia.isNull(); }, 1000));
    EXPECT_FALSE(valori.InModifica);
}

} // namespace
