// The splash on an installation's company: half a second after its load the export runs in its modal window,
// then the main window is opened with the flags of a finished start-up.
#include "collector/archives/tests/collettoresuditta.h"
#include "collector/shell/frmstartup.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace tiv;
using namespace tiv::collector;

namespace {

// Adds to the shared company fixture only a reader for today's log.
class Splash : public collector::test::CollettoreSuDitta {
protected:
    // The clock is not fixed here, so the path is built from the real date; the quoted parts of
    // the format are literal text.
    QString registro() const {
        QFile f(cartella() + QDate::currentDate().toString(QStringLiteral("'log/'yyyy/M'/Log.txt'")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(Splash, TheExportRunsModalThenTheMainWindowOpens) {
    // Both flags start opposite to what is expected later, so the splash itself has to reset them.
    g_.AvvioCompletato = true;
    g_.EsportazioneEseguita = true;
    // The step below is built before the splash exists, so it reaches it through this pointer,
    // which is set before the event loop runs.
    FrmStartup* splash = nullptr;
    QString modale;
    bool completatoDurante = true;
    int aperture = 0;
    FrmStartup::Opzioni o;
    o.esportazione.passi = passiArchivi();
    // Placed before the archive steps, so it sees the modal window while the export is still under
    // way.
    o.esportazione.passi.prepend([&](collector::Esportazione&) {
        completatoDurante = g_.AvvioCompletato;
        if (QWidget* m = QApplication::activeModalWidget())
            modale = m->objectName();
        splash->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/collettore-frmstartup.png"));
    });
    o.apriPrincipale = [&] {
        ++aperture;
        EXPECT_TRUE(g_.AvvioCompletato);
        EXPECT_FALSE(g_.EsportazioneEseguita);
    };
    // Started before the splash is built, so the measured time includes the full half second of
    // its timer.
    QElapsedTimer t;
    t.start();
    FrmStartup s(cartella(), g_, std::move(o));
    splash = &s;
    s.show();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Inizializzazione in corso"));
    EXPECT_EQ(s.Timer1()->interval(), 500);
    EXPECT_TRUE(registro().contains(
        QStringLiteral("|Apertura programma                           |Inizializzazione\r\n")));
    // Waiting keeps the event loop turning, which the timer needs; five seconds bound a start-up
    // that never finishes.
    while (aperture == 0 && t.elapsed() < 5000)
        QTest::qWait(20);
    ASSERT_EQ(aperture, 1);
    EXPECT_GE(t.elapsed(), 500);
    EXPECT_EQ(modale, QStringLiteral("FrmScaricoDati"));
    EXPECT_FALSE(completatoDurante);
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(QFile::exists(cartella() + QStringLiteral("AnaGuasti.dxx")));
    const QString log = registro();
    const qsizetype dati = log.indexOf(QStringLiteral("|Finestra Dati"));
    EXPECT_GT(dati, 0);
    EXPECT_GT(log.indexOf(QStringLiteral("|Driver operativo")), dati);
    // Longer than the 500 ms interval, so a timer left running would open the main window a second
    // time.
    QTest::qWait(700);
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(boxes.texts(), QStringList());
}
