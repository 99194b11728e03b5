// The collector's windows in the test's own process: the main window with the driver window and the trace
// window, on a scripted serial port.
#include "collector/import/frmimport.h"
#include "collector/link/frmview.h"
#include "collector/link/kembdrvlite.h"
#include "collector/shell/frmmain.h"
#include "collector/shell/globali.h"
#include "collector/shell/rigacomando.h"
#include "platform/serial/scriptedport.h"
#include "platform/ui/scriptedmessages.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

// Runs the collector's windows inside the test process, with the serial port, message boxes,
// program starts and exits replaced by recorders that the tests read back. A test first writes its
// configuration into a temporary vosko/ folder, because loading reads it from there, and then
// opens either the whole main window through principale or the driver window alone. Bytes fed to
// the scripted port pass through the driver to the main window's handler, and the replies collect
// in the shared script. The recorders add up over a test, so one that runs several steps clears
// them in between.
class Finestre : public ::testing::Test {
protected:
    Finestre() { QDir(dir_.path()).mkpath(QStringLiteral("vosko")); }
    QString cartella() const { return dir_.filePath(QStringLiteral("vosko")) + u'/'; }
    // Truncating replaces the old content completely, which the tests that change a configuration
    // between two loads rely on. A failed assertion leaves only this helper; the calling test goes
    // on with the failure recorded.
    void scrivi(const QString& relativo, const QByteArray& testo) const {
        QFile f(cartella() + relativo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    // A missing file and an empty one both give an empty array, so a test that needs a file to be
    // absent asks QFile::exists instead.
    QByteArray leggi(const QString& relativo) const {
        QFile f(cartella() + relativo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The port factory stores the port it makes in porta_. The two callbacks only note the program
    // path and the exit code, so a fatal path neither starts a program nor ends the test process.
    // They capture the fixture, so a window built on these options must not outlive it.
    DriverKemb::Opzioni opzioni() {
        DriverKemb::Opzioni o;
        o.cartella = cartella();
        o.porte = serial::scriptedPorts(script_, &porta_);
        o.avvia = [this](const QString& p) { avviati_ << p; };
        o.termina = [this](int c) { uscite_ << c; };
        return o;
    }
    // The command line is applied to globali_ before the window is built on it, and the window is
    // shown before carica does the loading. Configuration files must therefore be written before
    // this call. Calling it twice in one test reuses the same globali_.
    std::unique_ptr<frmMain> principale(const QString& riga) {
        applica(leggiRigaComando({riga}, cartella()), globali_);
        auto f = std::make_unique<frmMain>(cartella(), globali_, opzioni());
        f->show();
        f->carica();
        return f;
    }
    // Finds a child by type and object name. A wrong name is recorded as a failure but still
    // returns null, so a caller that uses the result at once would crash just after the message
    // naming it.
    template <typename T> static T* figlio(QWidget* w, const char* nome) {
        T* c = w->findChild<T*>(QLatin1String(nome));
        EXPECT_TRUE(c) << nome;
        return c;
    }

    QTemporaryDir dir_;
    Globali globali_;
    // Shared with the ports, so the bytes written and the count of openings add up across a reset
    // that opens the link again.
    std::shared_ptr<serial::ScriptedPort::Script> script_ = std::make_shared<serial::ScriptedPort::Script>();
    // Not owned here. It is null until the driver asks for a port, which is why tests assert it
    // before use.
    serial::ScriptedPort* porta_ = nullptr;
    QStringList avviati_;
    QList<int> uscite_;
    ui::ScriptedMessages boxes_;
};

} // namespace

TEST_F(Finestre, TheMainWindowStartsTheDriverHidden) {
    scrivi(QStringLiteral("Config.rda"), "COM=7,9600,n,8,1\r\nActiveKembLog=1\r\nLOG=KembLite.Log\r\n");
    auto main = principale(QStringLiteral("/tivora/,BASE,1"));
    KembDrvLite* d = main->driver();
    // The window makes vosko/ the current directory of the whole process. currentPath gives no
    // final slash, so one is added for the comparison.
    EXPECT_EQ(QDir::currentPath() + u'/', cartella());
    EXPECT_EQ(d->FileConfigurazione(), QStringLiteral("Config.rda"));
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->caricato());
    // The load leaves "." in both boxes until the first request.
    EXPECT_EQ(figlio<QLineEdit>(main.get(), "Msg")->text(), QStringLiteral("."));
    EXPECT_EQ(figlio<QLineEdit>(main.get(), "Answer")->text(), QStringLiteral("."));
    EXPECT_EQ(figlio<QGroupBox>(main.get(), "Frame1")->title(), QStringLiteral("Messaggi Diagnostici"));
    EXPECT_TRUE(figlio<QPlainTextEdit>(main.get(), "Text1")->parentWidget() ==
                figlio<QGroupBox>(main.get(), "Frame1"));
    // The link is open on the port, the trace on.
    ASSERT_TRUE(porta_);
    EXPECT_TRUE(porta_->isOpen());
    // The configuration has no STX line, so the 0 shown here is the default mode.
    EXPECT_EQ(figlio<QLineEdit>(d, "txtComSetting")->text(), QStringLiteral("COM7:9600,n,8,1 STX=0"));
    EXPECT_EQ(figlio<QLineEdit>(d, "Status")->text(), QStringLiteral("Vosko :OK"));
    // The button names what a press would do, not the present state: "LOG OFF" means that the
    // trace is on.
    EXPECT_EQ(figlio<QPushButton>(d, "cmdLog")->text(), QStringLiteral("LOG OFF"));

    // "Mostra &Driver" shows it and "Nascondi &Driver" hides it again.
    auto* cmdDriver = figlio<QPushButton>(main.get(), "cmdDriver");
    EXPECT_EQ(cmdDriver->text(), QStringLiteral("Mostra &Driver"));
    QTest::mouseClick(cmdDriver, Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(cmdDriver->text(), QStringLiteral("Nascondi &Driver"));
    QTest::mouseClick(cmdDriver, Qt::LeftButton);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(cmdDriver->text(), QStringLiteral("Mostra &Driver"));
    // The link was opened once.
    EXPECT_EQ(script_->opened, 1);

    // Closing the main window closes the link and ends the trace.
    main->close();
    EXPECT_FALSE(porta_->isOpen());
    // The exit message must be the last line, so closing may write nothing to the trace after it.
    EXPECT_TRUE(QString::fromLatin1(leggi(QStringLiteral("KembLite.Log")))
                    .endsWith(QStringLiteral("DRIVER EXIT: Comunication with KEMB devices stopped!\r\n")));
    EXPECT_TRUE(boxes_.boxes().isEmpty());
}

TEST_F(Finestre, TheGsmModeReadsItsOwnFile) {
    // The two configurations name different trace files, so the one that appears tells which was
    // read. The fourth field of the command line, GsmMdb, selects Config.Mod.
    scrivi(QStringLiteral("Config.rda"), "ActiveKembLog=1\r\nLOG=rda.log\r\n");
    scrivi(QStringLiteral("Config.Mod"), "ActiveKembLog=1\r\nLOG=mod.log\r\n");
    auto main = principale(QStringLiteral("/tivora/,BASE,1,GsmMdb"));
    EXPECT_EQ(main->driver()->FileConfigurazione(), QStringLiteral("Config.Mod"));
    EXPECT_FALSE(leggi(QStringLiteral("mod.log")).isEmpty());
    EXPECT_FALSE(QFile::exists(cartella() + QStringLiteral("rda.log")));
}

TEST_F(Finestre, TheDriverWindowAsDesigned) {
    // Built without the main window and not yet loaded, so the boxes still hold their design
    // texts; mostra further down does the loading.
    KembDrvLite d(opzioni());
    EXPECT_EQ(d.windowTitle(),
              QStringLiteral("Vosko - Kemb  - Communication Driver - PC      Ver. 2.08 for Windows"));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(figlio<QLineEdit>(&d, "txtComSetting")->text(), QStringLiteral("COM:"));
    EXPECT_EQ(figlio<QLineEdit>(&d, "Status")->text(), QStringLiteral("KembDrv: OK"));
    EXPECT_EQ(figlio<QLineEdit>(&d, "txtModemOnline")->text(), QStringLiteral("Non connesso"));
    EXPECT_EQ(figlio<QLineEdit>(&d, "Modem")->text(), QStringLiteral("ModemStatusBox"));
    EXPECT_EQ(figlio<QLineEdit>(&d, "txtCmd")->text(), QStringLiteral("Cmd"));
    EXPECT_EQ(figlio<QLineEdit>(&d, "txtAnswer")->text(), QStringLiteral("Answer"));
    // isHidden is asked because the window itself is not shown yet: isVisible would be false for
    // every child, even those not hidden on purpose.
    EXPECT_TRUE(figlio<QLineEdit>(&d, "txtCmd")->isHidden());
    EXPECT_TRUE(figlio<QLineEdit>(&d, "txtAnswer")->isHidden());
    QStringList cornici;
    for (const char* n : {"FrameDriver", "FrameTrace", "FrameModem"})
        cornici << figlio<QGroupBox>(&d, n)->title();
    EXPECT_EQ(cornici,
              (QStringList{QStringLiteral("Driver:"), QStringLiteral("Trace:"), QStringLiteral("Modem:")}));
    QStringList traccia;
    // The buttons come in the order they were added to the frame, and the expected list depends on
    // that order.
    for (auto* b : figlio<QGroupBox>(&d, "FrameTrace")->findChildren<QPushButton*>())
        traccia << b->text();
    EXPECT_EQ(traccia, (QStringList{QStringLiteral("Log &On/Off"), QStringLiteral("File &Log"),
                                    QStringLiteral("&Program"), QStringLiteral("File &Config")}));
    // Without a configuration file the loading leaves every default: no port, the inter-character timer on.
    d.mostra();
    EXPECT_TRUE(d.driver().interCaracterTimer.isActive());
    EXPECT_EQ(d.driver().interCaracterTimer.interval(), 1000);
    // At the left edge, as wide as the screen, its bottom 450 twips above the screen's.
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(d.width(), s.width());
    EXPECT_EQ(d.frameGeometry().left(), s.left());
    // QRect::bottom is one less than the real edge, hence the +1 on both sides. On a screen 1080
    // pixels high at 96 dots per inch, the edge is 1080 and 450 twips are 30 pixels, so the window
    // ends at 1050.
    EXPECT_EQ(d.frameGeometry().bottom() + 1, s.bottom() + 1 - ui::pixels(450));
    // Loading without a configuration file goes on and leaves its errors in LogErr.Log. The exact
    // count makes any change in what the loading records show up here.
    EXPECT_EQ(QString::fromUtf8(leggi(QStringLiteral("LogErr.Log"))).count(QStringLiteral("OpenKemb")), 13);
}

TEST_F(Finestre, TheTraceWindowShowsTheTrace) {
    // There is no COM line, so no port is opened, and the trace further down says so when the
    // reset is sent.
    scrivi(QStringLiteral("Config.rda"), "STX=0\r\n");
    KembDrvLite d(opzioni());
    d.mostra();
    auto* view = figlio<QPushButton>(&d, "cmdView");
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_TRUE(d.vista());
    frmView* v = d.vista();
    EXPECT_TRUE(d.txtViewActive());
    EXPECT_EQ(v->windowTitle(), QStringLiteral("View - Traccia dei dati"));
    EXPECT_TRUE(v->windowFlags() & Qt::Tool);
    EXPECT_FALSE(v->windowFlags() & Qt::WindowMaximizeButtonHint);
    const QRect schermo = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(v->width(), schermo.width());
    EXPECT_EQ(v->x(), schermo.left());
    // Just above the driver window.
    EXPECT_EQ(v->frameGeometry().bottom() + 1,
              schermo.bottom() + 1 - d.frameGeometry().height() - ui::pixels(450));
    // A twip is 1/1440 of an inch, so at 96 dots per inch 4920 twips make 328 pixels.
    EXPECT_EQ(v->height(), ui::pixels(4920));
    EXPECT_TRUE(v->txtView()->font().fixedPitch());
    EXPECT_DOUBLE_EQ(v->txtView()->font().pointSizeF(), 8.25);
    EXPECT_EQ(v->txtView()->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xC0));
    EXPECT_EQ(v->txtView()->width(), v->width() - ui::pixels(100));
    EXPECT_EQ(v->txtView()->height(), v->height() - ui::pixels(400));
    // The reset's trace reaches the window; its closing clears txtViewActive.
    QTest::mouseClick(figlio<QPushButton>(&d, "cmdReset"), Qt::LeftButton);
    // The order matters: the reset first stops the running driver and then starts it again, and
    // both lines reach the window that was already open.
    EXPECT_TRUE(v->txtView()->toPlainText().startsWith(QStringLiteral(
        "DRIVER EXIT: Comunication with KEMB devices stopped!\nStartup Driver KEMBNET Version Lite--\n")));
    // Then the reset goes out to every device, whether a port is open or not.
    EXPECT_TRUE(v->txtView()->toPlainText().endsWith(QStringLiteral("Serial port NOT USED->:[-1]RESET\n")))
        << v->txtView()->toPlainText().toStdString();
    v->close();
    // The closed window is deleted through a posted event, which the test delivers by hand because
    // it doesn't return to the event loop here. Without this the window would still exist at the
    // next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d.vista());
    EXPECT_FALSE(d.txtViewActive());
    QTest::mouseClick(view, Qt::LeftButton);
    ASSERT_TRUE(d.vista());
    // The same button works as a switch: with the trace window open, a press closes it.
    QTest::mouseClick(view, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(d.vista());
    EXPECT_FALSE(d.txtViewActive());
}

TEST_F(Finestre, ResetTwiceLeavesTheStateOfOnePress) {
    scrivi(QStringLiteral("Config.rda"), "COM=7,9600,n,8,1\r\nSTX=2\r\nActiveKembLog=1\r\n");
    KembDrvLite d(opzioni());
    d.mostra();
    // Gives each terminal a recognisable state, to tell what a reset keeps from what it clears:
    // FlagArchivio stays 3, while UltimoComando becomes empty.
    for (StatoTerminale& t : d.driver().statoTerminali) {
        t.FlagArchivio = 3;
        t.UltimoComando = QStringLiteral("X.");
    }
    auto* reset = figlio<QPushButton>(&d, "cmdReset");
    QTest::mouseClick(reset, Qt::LeftButton);
    // A copy of the state after one press, to hold against the state after the second.
    const StatoTerminali uno = d.driver().statoTerminali;
    const QString com = figlio<QLineEdit>(&d, "txtComSetting")->text();
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(d.driver().statoTerminali, uno);
    EXPECT_EQ(uno[0].FlagArchivio, 3);
    EXPECT_TRUE(uno[0].UltimoComando.valore().isEmpty());
    EXPECT_EQ(figlio<QLineEdit>(&d, "txtComSetting")->text(), com);
    EXPECT_EQ(com, QStringLiteral("COM7:9600,n,8,1 STX=2"));
    // The handle is above 0 while the trace file is open and 0 when the trace is off.
    EXPECT_GT(d.driver().traccia().handle(), 0);
    EXPECT_EQ(figlio<QPushButton>(&d, "cmdLog")->text(), QStringLiteral("LOG OFF"));
    EXPECT_TRUE(porta_->isOpen());
    // One opening by the load and one by each of the two resets.
    EXPECT_EQ(script_->opened, 3);
    // The configuration changed in between: the next reset reads it, the trace goes off.
    scrivi(QStringLiteral("Config.rda"), "COM=7,9600,n,8,1\r\n");
    // The new file has neither ActiveKembLog nor STX. Both go back to their defaults, trace off
    // and mode 0, instead of keeping the values of the earlier load.
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(d.driver().traccia().handle(), 0);
    EXPECT_EQ(figlio<QPushButton>(&d, "cmdLog")->text(), QStringLiteral("LOG ON"));
    EXPECT_EQ(figlio<QLineEdit>(&d, "txtComSetting")->text(), QStringLiteral("COM7:9600,n,8,1 STX=0"));
}

TEST_F(Finestre, FatalPathsShowTheirBoxAndEndTheCollector) {
    scrivi(QStringLiteral("Config.rda"), "COM=1,4800,n,8,1\r\n");
    // An empty file is enough, since the start of TestDev is only recorded and nothing runs.
    scrivi(QStringLiteral("TestDev"), "");
    {
        // The block destroys this first window before the second case builds its own on the same
        // fixture.
        auto main = principale(QStringLiteral("/tivora/,BASE,1"));
        ASSERT_EQ(boxes_.boxes().size(), 1);
        EXPECT_EQ(boxes_.box(0).text,
                  QStringLiteral("Serial port ERROR ! Values:1,4800,n,8,1are not allowed !!!"));
        EXPECT_EQ(boxes_.box(0).icon, ui::Critical);
        EXPECT_EQ(avviati_, QStringList{cartella() + QStringLiteral("TestDev")});
        // The exit is only noted, so the test can go on past the point where the real program
        // would end.
        EXPECT_EQ(uscite_, QList<int>{1});
        EXPECT_FALSE(main->driver()->isVisible());
    }
    // Boxes and exit codes of the first case would otherwise be counted in the second.
    boxes_.clear();
    uscite_.clear();
    // The settings 2,9600 pass the check that 1,4800 failed, so this time the failure comes from
    // opening the port.
    script_->refuseOpen = true;
    scrivi(QStringLiteral("Config.rda"), "COM=2,9600,n,8,1\r\n");
    auto main = principale(QStringLiteral("/tivora/,BASE,1"));
    ASSERT_EQ(boxes_.boxes().size(), 1);
    EXPECT_EQ(boxes_.box(0).text, QStringLiteral(" ** ATTENZIONE  ** \rErrore all'avvio del programma\rPorta "
                                                 "seriale N:2\r già utilizzata da un'altra applicazione !!"));
    EXPECT_EQ(boxes_.box(0).buttons, ui::OkOnly);
    EXPECT_EQ(uscite_, QList<int>{1});
}

TEST_F(Finestre, TheMainWindowAnswersTheTerminals) {
    scrivi(QStringLiteral("Config.rda"), "COM=7,9600,n,8,1\r\nSTX=0\r\n");
    QDir(cartella()).mkpath(QStringLiteral("Vosko"));
    scrivi(QStringLiteral("Vosko/reg.S05"), "dati");
    auto main = principale(QStringLiteral("/tivora/,BASE,1"));
    ASSERT_TRUE(porta_);
    auto* text1 = figlio<QPlainTextEdit>(main.get(), "Text1");
    // The start line of the load; the handler's lines follow it.
    const QString avvio = text1->toPlainText();
    EXPECT_TRUE(avvio.startsWith(QStringLiteral("Avvio del programma: Attesa terminali. Data sistema ")));
    // Drops what was sent during the load, so that only the reply is compared.
    script_->written.clear();
    // In mode 0 a message is the terminal's address, the text and a carriage return. The reply
    // goes back to the same address, "5OK" and a return, and is already written when feed returns,
    // so no wait is needed.
    porta_->feed("5RX\r");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    // The request is shown as its fields joined by bars. RX carries no further field, so five
    // empty ones follow it.
    EXPECT_EQ(figlio<QLineEdit>(main.get(), "Msg")->text(), QStringLiteral("RX|||||"));
    EXPECT_EQ(figlio<QLineEdit>(main.get(), "Answer")->text(), QStringLiteral("OK"));
    EXPECT_EQ(text1->toPlainText(), avvio + QStringLiteral("\nTerminale N.05: Ricezione Archivi"));
    // The cursor stands at the end of the text, which keeps the newest line in view.
    EXPECT_EQ(text1->textCursor().position(), text1->toPlainText().size());

    // TX: the import form made, shown and its timer on.
    EXPECT_EQ(main->frmImport(), nullptr);
    script_->written.clear();
    // The literal is split because a hexadecimal escape takes all the hex digits after it: "\x011"
    // would be one character, not the separator followed by "1".
    porta_->feed("5TX\x01"
                 "1\r");
    EXPECT_EQ(script_->written, QByteArray("5OK\r"));
    FrmImport* f = main->frmImport();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(globali_.DatiTerminaleRicevuti);
    EXPECT_EQ(globali_.TerminaliImportati, 1);
    // Runs the event loop until the import's tick has stopped its own timer; the log is read only
    // after that.
    QTRY_VERIFY_WITH_TIMEOUT(!f->Timer1()->isActive(), 3000);
    const QString log = QString::fromLatin1(leggi(QStringLiteral("log/") +
                                                  QDate::currentDate().toString(QStringLiteral("yyyy/M")) +
                                                  QStringLiteral("/Log.txt")));
    EXPECT_TRUE(log.contains(QStringLiteral("Apertura importazione")));
    // No company is open here: the tick records its failure and the file stays for the next one.
    EXPECT_TRUE(QString::fromLatin1(leggi(QStringLiteral("LogErr.Log"))).contains(u"FrmImport:Timer1"));
    EXPECT_EQ(leggi(QStringLiteral("Vosko/reg.S05")), QByteArray("dati"));
    main->close();
}
