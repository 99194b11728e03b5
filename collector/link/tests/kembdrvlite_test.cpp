// The driver window's buttons on a scripted port, with the trace file on: "&Reset", "Log &On/Off", "File
// &Log" and "File &Config" in the text editor of the settings, and the debugger's boxes and end.
#include "collector/link/frmbios.h"
#include "collector/link/kembdrvlite.h"
#include "collector/link/tests/collegamentoprova.h"
#include "platform/serial/scriptedport.h"
#include "platform/sys/process.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

// Tests append lines to this block, so each line keeps its own line end.
const QByteArray Config = "COM=7,9600,n,8,1\r\nActiveKembLog=1\r\nLOG=KembLite.Log\r\n";

// Each test calls carica first: until then finestra_ is null, and premi and testo go through it
// unchecked. Messages are fed through porta_, replies are read from script_->written, and message
// boxes are collected in boxes_.
class Pulsanti : public CartellaProva {
protected:
    ~Pulsanti() override {
        // The window is null here when a test ended before carica or dropped the window itself, as
        // the reset test does.
        if (finestra_)
            finestra_->scarica();
        // The editor setting lives outside the test's folder, so it is overwritten after every
        // test; otherwise the script's path would carry over into later ones.
        sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                                QStringLiteral("EditorTesti"), QString());
    }
    void eseguibile(const QString& nome, const QByteArray& testo) const {
        scrivi(nome, testo);
        QFile(cartella() + nome)
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The configuration is on disk, and its name and the modem are set, before mostra. What the
    // start sends is then cleared, so tests compare written with their own traffic alone.
    void carica(const QByteArray& config, const QString& file = QStringLiteral("Config.rda")) {
        scrivi(file, config);
        DriverKemb::Opzioni o;
        o.cartella = cartella();
        o.porte = serial::scriptedPorts(script_, &porta_);
        // FAIL returns from this lambda only: the test is marked failed but its body runs on.
        o.termina = [](int c) { FAIL() << "the collector ended with " << c; };
        finestra_ = std::make_unique<KembDrvLite>(std::move(o));
        finestra_->setFileConfigurazione(file);
        finestra_->driver().impostaModem(&modem_);
        finestra_->mostra();
        script_->written.clear();
    }
    // The click is delivered before this returns, so callers check its direct effects at once. A
    // missing button ends only this helper, not the calling test.
    void premi(const char* nome) {
        auto* b = finestra_->findChild<QPushButton*>(QLatin1String(nome));
        ASSERT_TRUE(b) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A missing field yields a text that no test expects, so the comparison fails with a readable
    // value instead of a null access.
    QString testo(const char* nome) const {
        auto* e = finestra_->findChild<QLineEdit*>(QLatin1String(nome));
        return e ? e->text() : QStringLiteral("<none>");
    }
    // The condition is evaluated once more after the loop, even when it has just held, so it must
    // be repeatable. That last look also catches a change made by the final round of events.
    static bool aspetta(const std::function<bool()>& fatto, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && !fatto())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return fatto();
    }

    std::shared_ptr<serial::ScriptedPort::Script> script_ = std::make_shared<serial::ScriptedPort::Script>();
    serial::ScriptedPort* porta_ = nullptr;
    ModemProva modem_;
    ui::ScriptedMessages boxes_;
    // Declared last and so destroyed first, while the modem it was given by pointer and the script
    // still exist.
    std::unique_ptr<KembDrvLite> finestra_;
};

} // namespace

TEST_F(Pulsanti, ResetClosesOpensAndSendsTheReset) {
    // The pass without a modem has to come first: modem_ outlives both windows and its counts are
    // never cleared, so the expected 0 and then 1 hold only in this order.
    for (const bool conModem : {false, true}) {
        SCOPED_TRACE(conModem);
        carica(Config + (conModem ? "INIT=ATZ\r\n" : ""));
        // The trace file is kept from one pass to the next, so only the text past this size
        // belongs to this reset.
        const qsizetype prima = leggi(QStringLiteral("KembLite.Log")).size();
        const int aperture = script_->opened;
        premi("cmdReset");
        EXPECT_EQ(script_->opened, aperture + 1);
        EXPECT_EQ(script_->written, QByteArray("/RESET\r"));
        EXPECT_EQ(testo("Status"), QStringLiteral("SEND RESET"));
        const QString traccia = QString::fromLatin1(leggi(QStringLiteral("KembLite.Log")).mid(prima));
        const qsizetype uscita =
            traccia.indexOf(QStringLiteral("DRIVER EXIT: Comunication with KEMB devices stopped!\r\n"));
        const qsizetype banner = traccia.indexOf(QStringLiteral("Startup Driver KEMBNET Version Lite--\r\n"));
        const qsizetype reset = traccia.indexOf(QStringLiteral("->:[-1]RESET\r\n"));
        // indexOf gives -1 for a missing line. Requiring the first position to be at least 0 and
        // the others to rise strictly therefore proves that all three lines are there, in the
        // order close, open, send.
        EXPECT_TRUE(uscita >= 0 && uscita < banner && banner < reset) << traccia.toStdString();
        EXPECT_EQ(modem_.controlli, conModem ? 1 : 0);
        EXPECT_EQ(modem_.inizializzazioni, conModem ? 1 : 0);
        finestra_->scarica();
        finestra_.reset();
    }
}

TEST_F(Pulsanti, LogOnOffSwitchesTheTraceFile) {
    carica(Config);
    // The caption is the opposite of the state: "LOG OFF" stands on the button while the trace is
    // running.
    EXPECT_EQ(finestra_->findChild<QPushButton*>(QStringLiteral("cmdLog"))->text(),
              QStringLiteral("LOG OFF"));
    premi("cmdLog");
    EXPECT_EQ(finestra_->findChild<QPushButton*>(QStringLiteral("cmdLog"))->text(), QStringLiteral("LOG ON"));
    EXPECT_EQ(testo("Status"), QStringLiteral("Traccia non attiva"));
    // Read after the press, so whatever switching off writes is already in it and only the message
    // sent next could change the file.
    const QByteArray spenta = leggi(QStringLiteral("KembLite.Log"));
    finestra_->driver().sendMessage(QStringLiteral("spenta\r\n"));
    EXPECT_EQ(leggi(QStringLiteral("KembLite.Log")), spenta);
    premi("cmdLog");
    EXPECT_EQ(finestra_->findChild<QPushButton*>(QStringLiteral("cmdLog"))->text(),
              QStringLiteral("LOG OFF"));
    EXPECT_EQ(testo("Status"), QStringLiteral("Traccia ATTIVATA"));
    finestra_->driver().sendMessage(QStringLiteral("accesa\r\n"));
    // The old content must still lead the file: switching on again appends and does not truncate.
    EXPECT_TRUE(leggi(QStringLiteral("KembLite.Log")).startsWith(spenta));
    EXPECT_TRUE(leggi(QStringLiteral("KembLite.Log")).endsWith(": accesa\r\n"));
    // A trace file that cannot be opened: the reason shown, the trace left off.
    scrivi(QStringLiteral("Config.rda"), "COM=7,9600,n,8,1\r\nLOG=manca/KembLite.Log\r\n");
    // The rewritten file names a trace in a folder that the test never creates, and it takes
    // effect without a new window.
    finestra_->driver().fileUsato = QStringLiteral("Config.rda");
    premi("cmdLog");
    // The trace was on, so the first press switches it off and this second one makes the attempt
    // that fails.
    premi("cmdLog");
    EXPECT_EQ(finestra_->driver().traccia().handle(), 0);
    ASSERT_EQ(boxes_.boxes().size(), 1);
    EXPECT_EQ(finestra_->findChild<QPushButton*>(QStringLiteral("cmdLog"))->text(), QStringLiteral("LOG ON"));
}

TEST_F(Pulsanti, TheTraceAndTheConfigurationInTheTextEditor) {
    eseguibile(QStringLiteral("editor.sh"),
               "#!/bin/sh\nprintf '%s|' \"$@\" >> \"$(dirname \"$0\")/argomenti.txt\"\n"
               "echo >> \"$(dirname \"$0\")/argomenti.txt\"\n");
    // The setting holds a program and an argument. The script writes each argument followed by a
    // bar, so "--nuovo|" ahead of the path shows that the two were split.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("EditorTesti"), cartella() + QStringLiteral("editor.sh --nuovo"));
    // Config already has a LOG line, and the path expected below is still KembLite.Log: the first
    // of two equal keys counts.
    carica(Config + "LOG=Altro.Log\r\n");
    premi("cmdFileLog");
    // The script writes its line end last, so one line end means one finished run. Waiting for it
    // keeps the two runs from mixing in the file.
    ASSERT_TRUE(aspetta([&] { return leggi(QStringLiteral("argomenti.txt")).count('\n') == 1; }));
    premi("cmdFileConfig");
    ASSERT_TRUE(aspetta([&] { return leggi(QStringLiteral("argomenti.txt")).count('\n') == 2; }));
    EXPECT_EQ(QString::fromUtf8(leggi(QStringLiteral("argomenti.txt"))),
              QStringLiteral("--nuovo|") + cartella() + QStringLiteral("KembLite.Log|\n--nuovo|") +
                  cartella() + QStringLiteral("Config.rda|\n"));
}

TEST_F(Pulsanti, TheDebuggerShownAndEndedWithTheWindow) {
    // exec replaces the shell with sleep under the same process id, so ending that id leaves no
    // child behind.
    eseguibile(QStringLiteral("Debugger"), "#!/bin/sh\nexec sleep 60\n");
    // Written without the execute permission that eseguibile sets, so the start fails. The
    // configuration says "Fermo.exe" while the file has no ending.
    scrivi(QStringLiteral("Fermo"), "#!/bin/sh\n");
    carica("COM=7,9600,n,8,1\r\nDEBUGGER=Fermo.exe\r\n");
    // A program that does not start: the box, and the next "Y." tries again.
    porta_->feed("2Y.\x01X\r");
    ASSERT_EQ(boxes_.boxes().size(), 1);
    EXPECT_EQ(boxes_.boxes()[0].text, QStringLiteral("Debugger non avviato !!!"));
    EXPECT_FALSE(finestra_->findChild<QLineEdit*>(QStringLiteral("txtCmd"))->isVisible());
    // Changed while the window stays open: the next "Y." must pick up the new program.
    scrivi(QStringLiteral("Config.rda"), "COM=7,9600,n,8,1\r\nDEBUGGER=Debugger.exe\r\n");
    porta_->feed("2Y.\x01X\r");
    const qint64 pid = finestra_->comandi().debugger().debuggerAttivo();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(sys::Processes::isRunning(pid));
    EXPECT_EQ(testo("Status"), QStringLiteral("DEBUGGER OK"));
    EXPECT_TRUE(finestra_->findChild<QLineEdit*>(QStringLiteral("txtCmd"))->isVisible());
    EXPECT_TRUE(finestra_->findChild<QLineEdit*>(QStringLiteral("txtAnswer"))->isVisible());
    EXPECT_EQ(testo("txtAnswer"), QStringLiteral("X"));
    finestra_->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/kembdrvlite-debugger.png"));
    finestra_->scarica();
    // The program would sleep for 60 seconds, so an end within 5 comes from closing the window.
    EXPECT_TRUE(sys::Processes::waitFor(pid, 5000));
}

// An image that may not be programmed: the downloader's window says why, sends nothing but the closing "O"
// and gives the link back on the collector's own configuration file.
TEST_F(Pulsanti, TheFlashWindowRefusesAnImageThatMayNotBeProgrammed) {
    struct Caso {
        QByteArray immagine;
        const char* testo;
    };
    // The first record's bytes add up to hex 88 (10 for the length, 78 for the data 00 to 0F), so
    // its checksum should be 78; the 79 makes it invalid. The second image is well formed but has
    // only the end record.
    const Caso casi[] = {
        {":10000000000102030405060708090A0B0C0D0E0F79\r\n:00000001FF\r\n",
         "Immagine non valida: programmazione annullata"},
        {":00000001FF\r\n", "Nessun dato da programmare: programmazione annullata"},
    };
    // Loaded under a name other than carica's default, so the check after the download shows that
    // the link came back on this very file.
    carica("COM=7,9600,n,8,1\r\nSTX=0\r\nSOURCE=img\r\nFLASHVERIFY=1\r\n", QStringLiteral("Config.Mod"));
    finestra_->driver().traccia().impostaVistaAttiva(true);
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo);
        // Capitals here, "img" in the configuration: the image has to be found whatever the case
        // of its name.
        scrivi(QStringLiteral("IMG.h00"), c.immagine);
        script_->written.clear();
        porta_->feed("5$.\r");
        EXPECT_EQ(finestra_->NomeFileSource(), QStringLiteral("img"));
        EXPECT_EQ(script_->written, "5" + schermataAggiornamento() + '\r');
        // Becomes null when the window is destroyed, which the end of the loop waits for, so the
        // next pass does not pick up the old window.
        QPointer<frmBios> bios;
        ASSERT_TRUE(aspetta([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<frmBios*>(w); b && b->isVisible())
                    bios = b;
            return !bios.isNull();
        }));
        EXPECT_EQ(bios->windowTitle(), QStringLiteral("Bios Bootstrap in FLASH"));
        EXPECT_EQ(bios->findChild<QLineEdit*>(QStringLiteral("txtNomeFile"))->text(),
                  QStringLiteral("img.h00"));
        EXPECT_TRUE(bios->findChild<QCheckBox*>(QStringLiteral("CheckedVerify"))->isChecked());
        EXPECT_FALSE(bios->txtStatus()->isEnabled());
        EXPECT_FALSE(bios->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        script_->written.clear();
        QString stato;
        // The status text is taken while the window still exists, and its being non-empty is what
        // the next wait looks for. No events run between finding the window and this connection,
        // so the signal cannot be missed.
        QObject::connect(bios, &frmBios::chiuso, [&] {
            stato = bios->txtStatus()->toPlainText();
            bios->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/frmbios.png"));
        });
        ASSERT_TRUE(aspetta([&] { return !stato.isEmpty(); }));
        EXPECT_TRUE(stato.endsWith(QLatin1String(c.testo))) << qPrintable(stato);
        EXPECT_EQ(script_->written, "O");
        EXPECT_TRUE(finestra_->driver().traccia().testoVista().contains(QStringLiteral("\r\n->:OFF")));
        EXPECT_EQ(finestra_->driver().fileUsato, QStringLiteral("Config.Mod"));
        EXPECT_TRUE(porta_->isOpen());
        // The link answers again.
        aspetta([&] { return bios.isNull(); });
        script_->written.clear();
        // Two messages arrive in one feed and a single answer is expected for both.
        porta_->feed("5&.\r5V.1\x01Vosko\\reg\x01\r");
        EXPECT_EQ(script_->written, "5\x16\r");
    }
}
