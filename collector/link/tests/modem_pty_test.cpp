// The dial-in modem and the concentrator tool over a pseudo-terminal pair whose device end the test's Hayes
// modem holds (started by the fixture): the real collector program testing and setting the modem up,
// answering rings and ending calls, the ring program; and the real driver window's modem switch and
// "&Program" with the concentrator programming window, the modem program playing the concentrator.
#include "collector/link/frmproghardware.h"
#include "collector/link/kembdrvlite.h"
#include "collector/link/tests/programmaprova.h"
#include "platform/serial/tests/serialpairs.h"
#include "platform/sys/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/scriptedmessages.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace tiv;
using namespace tiv::collector;

namespace {

const QString Cartella = QStringLiteral(TIV_MODEM_DIR "/");

// One text the modem received, at its millisecond.
struct Testo {
    qint64 ms;
    QString testo;
};

class ModemReale : public tiv::collector::test::ProgrammaDiProva {
protected:
    ModemReale() {
        QFile f(Cartella + QStringLiteral("porta"));
        if (f.open(QIODevice::ReadOnly))
            porta_ = QString::fromUtf8(f.readAll()).trimmed();
        sys::UserSettings::save(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                                QStringLiteral("COM7"), porta_);
        // A late answer to an earlier test's command would reach this test's port: a modem line without its
        // line end reads as terminal 31's message "K", which sets a call's countdown going.
        aspetta(100);
        tiv::test::DeviceEnd(porta_).drain();
        comando("azzera");
        attendi(
            [&] {
                QFile f(Cartella + QStringLiteral("ricevuto.log"));
                return f.open(QIODevice::ReadOnly) && f.readAll().endsWith("\t# azzera\n") && f.size() < 32;
            },
            2000);
    }
    // A line for the modem program.
    void comando(const QByteArray& riga) {
        const int fd = ::open(QFile::encodeName(Cartella + QStringLiteral("comandi")).constData(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const QByteArray r = riga + '\n';
        EXPECT_EQ(::write(fd, r.constData(), r.size()), r.size());
        ::close(fd);
    }
    void invia(const QByteArray& b) { comando("invia " + b.toHex()); }
    // Rings until the call is answered, as a modem repeats its ring: a ring that comes while a test or a
    // set-up waits for its answer is read by that wait.
    bool suona() {
        const qsizetype ata = quanti(QStringLiteral("ATA"));
        for (int i = 0; i < 4; ++i) {
            invia("\r\nRING\r\n");
            if (attendi([&] { return quanti(QStringLiteral("ATA")) > ata; }, 1500))
                return true;
        }
        return false;
    }
    // What the modem received since the test began (its own notes left out).
    QList<Testo> ricevuti() const {
        QFile f(Cartella + QStringLiteral("ricevuto.log"));
        QList<Testo> r;
        if (!f.open(QIODevice::ReadOnly))
            return r;
        for (const QByteArray& riga : f.readAll().split('\n')) {
            const qsizetype tab = riga.indexOf('\t');
            if (tab < 0 || riga.mid(tab + 1).startsWith("# "))
                continue;
            r << Testo{riga.left(tab).toLongLong(), QString::fromLatin1(riga.mid(tab + 1))};
        }
        return r;
    }
    QStringList testi() const {
        QStringList t;
        for (const Testo& r : ricevuti())
            t << r.testo;
        return t;
    }
    qsizetype quanti(const QString& testo) const { return testi().count(testo); }
    // Lets the events run until `fatto` holds or `ms` have passed.
    static bool attendi(const std::function<bool()>& fatto, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (fatto())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        return fatto();
    }
    static void aspetta(int ms) {
        attendi([] { return false; }, ms);
    }
    QString trace() const {
        QFile f(vosko() + QStringLiteral("KembLite.Log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    void scrivi(const QString& nome, const QByteArray& testo) {
        QDir(dir_.path()).mkpath(QStringLiteral("vosko"));
        QFile f(vosko() + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    // The real collector in vosko/ of an installation of company "BASE", on the configuration.
    void avvia(const QByteArray& config) {
        avviaProgramma("COM=7,9600,n,8,1\r\nSTX=0\r\nActiveKembLog=1\r\nLOG=KembLite.Log\r\n" + config);
        ASSERT_TRUE(attendi([&] { return trace().contains(QStringLiteral("SERIAL PORT OK")); }, 10000))
            << trace().toStdString();
    }
    // The time of each trace line holding `testo`, in ms of the day.
    QList<qint64> quando(const QString& testo) const {
        static const QRegularExpression prefisso(QStringLiteral("(\\d\\d):(\\d\\d):(\\d\\d),(\\d{3}): "));
        QList<qint64> t;
        for (const QString& riga : trace().split(QStringLiteral("\r\n")))
            if (riga.contains(testo)) {
                const QRegularExpressionMatch m = prefisso.match(riga);
                if (m.hasMatch())
                    t << ((m.captured(1).toInt() * 60 + m.captured(2).toInt()) * 60 + m.captured(3).toInt()) *
                                 1000 +
                             m.captured(4).toInt();
            }
        return t;
    }

    QString porta_;
};

const QByteArray ConModem = "INIT=ATE0S0=0\r\nONLINE=60\r\n";

} // namespace

TEST_F(ModemReale, TestSetUpRingAndTheEndsOfACall) {
    avvia(ConModem + "TRSTMODEM=0.5\r\n");
    // The first tick: the test, then the set-up with its own test first.
    ASSERT_TRUE(attendi([&] { return trace().contains(QStringLiteral("Init Modem: ..end..")); }))
        << trace().toStdString();
    EXPECT_EQ(testi().mid(0, 3), (QStringList{"AT", "AT", "ATE0S0=0"}));
    for (const char* riga :
         {"=>:[AT]\r\n", "<=:[OK]\r\n", "------------------ Init Modem: begin..----------------------\r\n",
          "=>:[ATE0S0=0]\r\n", "------------------ Init Modem: ..end..----------------------\r\n"})
        EXPECT_TRUE(trace().contains(QLatin1String(riga))) << riga;
    // An idle test every 500 ms.
    ASSERT_TRUE(attendi([&] { return quanti(QStringLiteral("AT")) >= 6; }));
    const QList<Testo> r = ricevuti();
    QList<qint64> at;
    for (const Testo& t : r)
        if (t.testo == u"AT")
            at << t.ms;
    for (qsizetype i = 3; i < at.size(); ++i) {
        EXPECT_GE(at[i] - at[i - 1], 450) << i;
        EXPECT_LE(at[i] - at[i - 1], 1000) << i;
    }
    // Each line that ends a call: the ring answered, no test during the call, the tests back after its end.
    for (const QByteArray& fine :
         {QByteArray("\r\nNO CARRIER\r\n"), QByteArray("BUSY\r"), QByteArray("T#SHDN\r")}) {
        SCOPED_TRACE(fine.toStdString());
        const qsizetype ata = quanti(QStringLiteral("ATA"));
        ASSERT_TRUE(suona());
        EXPECT_EQ(quanti(QStringLiteral("ATA")), ata + 1);
        ASSERT_TRUE(attendi([&] { return trace().count(QStringLiteral("<=:[CONNECT 9600]")) == ata + 1; }));
        // A terminal's message during the call reaches the collector.
        invia("5HELLO\r");
        ASSERT_TRUE(attendi([&] { return trace().count(QStringLiteral("<-:[5]HELLO")) == ata + 1; }));
        const qsizetype prima = quanti(QStringLiteral("AT"));
        aspetta(1600);
        EXPECT_EQ(quanti(QStringLiteral("AT")), prima);
        invia(fine);
        EXPECT_TRUE(attendi([&] { return quanti(QStringLiteral("AT")) >= prima + 2; }, 3000));
        EXPECT_EQ(testi().last(), QStringLiteral("AT"));
    }
    // The pseudo-terminal has neither RTS nor DTR: one line each for the opening, the dialogue as ever.
    QFile errori(vosko() + QStringLiteral("LogErr.Log"));
    ASSERT_TRUE(errori.open(QIODevice::ReadOnly));
    const QList<QByteArray> righe = errori.readAll().trimmed().split('\n');
    ASSERT_EQ(righe.size(), 2);
    EXPECT_TRUE(righe[0].contains("KembDrvLite:OpenKemb") && righe[0].contains("8010 - Linea RTS rifiutata"));
    EXPECT_TRUE(righe[1].contains("KembDrvLite:ModemTimeOutTimer") &&
                righe[1].contains("8010 - Linea DTR rifiutata"));
}

TEST_F(ModemReale, ASilentModemAndARingAfterAFailedTest) {
    comando("modo silenzio");
    avvia(ConModem + "TRSTMODEM=0\r\n");
    ASSERT_TRUE(attendi([&] { return quanti(QStringLiteral("AT")) == 1; }));
    // TRSTMODEM=0: no test after the first tick.
    aspetta(1500);
    EXPECT_EQ(testi(), QStringList{"AT"});
    // A ring now: set up again (its test first), not answered; the waits run their limits.
    invia("\r\nRING\r\n");
    ASSERT_TRUE(attendi([&] { return trace().contains(QStringLiteral("Init Modem: ..end..")); }, 5000));
    EXPECT_EQ(testi(), (QStringList{"AT", "AT", "ATE0S0=0"}));
    const qint64 test =
        quando(QStringLiteral("Init Modem: begin")).value(0) - quando(QStringLiteral("=>:[AT]")).value(1);
    const qint64 init = quando(QStringLiteral("Init Modem: ..end")).value(0) -
                        quando(QStringLiteral("=>:[ATE0S0=0]")).value(0);
    EXPECT_GE(test, 300);
    EXPECT_LE(test, 600);
    EXPECT_GE(init, 2000);
    EXPECT_LE(init, 2400);
    // The modem answers again: the next ring sets it up (the last answer was not "OK"), the one after is
    // answered.
    comando("modo ok");
    invia("\r\nRING\r\n");
    ASSERT_TRUE(attendi([&] { return trace().count(QStringLiteral("Init Modem: ..end..")) == 2; }));
    aspetta(300);
    EXPECT_EQ(quanti(QStringLiteral("ATA")), 0);
    invia("\r\nRING\r\n");
    EXPECT_TRUE(attendi([&] { return quanti(QStringLiteral("ATA")) == 1; }));
}

TEST_F(ModemReale, WithoutINITNoModemTraffic) {
    avvia("ONLINE=60\r\n");
    aspetta(1500);
    EXPECT_TRUE(testi().isEmpty()) << testi().join(u'|').toStdString();
}

TEST_F(ModemReale, TheRingProgram) {
    // A program that notes each start.
    scrivi(QStringLiteral("ring.sh"), "#!/bin/sh\necho avviato >>\"$(dirname \"$0\")/ring.ran\"\n");
    QFile(vosko() + QStringLiteral("ring.sh"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    avvia(ConModem + "TRSTMODEM=0.5\r\nNomeFileBatchRing=ring.sh\r\n");
    ASSERT_TRUE(attendi([&] { return trace().contains(QStringLiteral("Init Modem: ..end..")); }));
    ASSERT_TRUE(suona());
    const QStringList t = testi();
    const qsizetype reset = t.indexOf(QStringLiteral("/RESET"));
    ASSERT_GE(reset, 0) << t.join(u'|').toStdString();
    // "/RESET", then the test and the set-up, then the answer.
    EXPECT_EQ(t.mid(reset), (QStringList{"/RESET", "AT", "AT", "ATE0S0=0", "ATA"}))
        << t.join(u'|').toStdString();
    EXPECT_EQ(trace().count(QStringLiteral("DRIVER EXIT")), 1);
    EXPECT_EQ(trace().count(QStringLiteral("Startup Driver")), 2);
    ASSERT_TRUE(attendi([&] { return QFile::exists(vosko() + QStringLiteral("ring.ran")); }));
    QFile ran(vosko() + QStringLiteral("ring.ran"));
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll(), QByteArray("avviato\n"));
}

TEST_F(ModemReale, ARingProgramThatIsMissing) {
    avvia(ConModem + "TRSTMODEM=0.5\r\nNomeFileBatchRing=manca.sh\r\n");
    ASSERT_TRUE(attendi([&] { return trace().contains(QStringLiteral("Init Modem: ..end..")); }));
    ASSERT_TRUE(suona());
    EXPECT_EQ(quanti(QStringLiteral("/RESET")), 1);
    EXPECT_EQ(trace().count(QStringLiteral("Startup Driver")), 2);
}

namespace {

// The real driver window in this process, on the same port.
class FinestraReale : public ModemReale {
protected:
    ~FinestraReale() override {
        if (finestra_)
            finestra_->scarica();
    }
    void carica(const QByteArray& config) {
        scrivi(QStringLiteral("Config.rda"), "COM=7,9600,n,8,1\r\nSTX=0\r\n" + config);
        DriverKemb::Opzioni o;
        o.cartella = vosko();
        o.termina = [](int c) { FAIL() << "the collector ended with " << c; };
        finestra_ = std::make_unique<KembDrvLite>(std::move(o));
        finestra_->mostra();
        ASSERT_TRUE(finestra_->driver().porta() && finestra_->driver().porta()->isOpen());
    }
    template <typename T> T* trova(QObject* dove, const char* nome) const {
        T* w = dove->findChild<T*>(QLatin1String(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    void grab(QWidget* w, const char* nome) {
        if (!qEnvironmentVariableIsEmpty("TIV_GRABS"))
            w->grab().save(qEnvironmentVariable("TIV_GRABS") + u'/' + QLatin1String(nome));
    }
    // Presses a button of the programming window, its sequence run when the press returns, a second after
    // the last; the `n` texts the modem received after it (and what else came within 300 ms).
    QList<Testo> premi(QWidget* form, const char* nome, qsizetype n) {
        aspetta(1100);
        const qsizetype prima = ricevuti().size();
        QTest::mouseClick(trova<QPushButton>(form, nome), Qt::LeftButton);
        attendi([&] { return ricevuti().size() >= prima + n; }, 2000);
        aspetta(300);
        return ricevuti().mid(prima);
    }
    static QStringList testi(const QList<Testo>& r) {
        QStringList t;
        for (const Testo& x : r)
            t << x.testo;
        return t;
    }
    using ModemReale::testi;
    std::unique_ptr<KembDrvLite> finestra_;
    ui::ScriptedMessages boxes_;
};

} // namespace

TEST_F(FinestraReale, TheModemSwitchOffAndOn) {
    carica(ConModem + "TRSTMODEM=0.5\r\n");
    auto* command = trova<QPushButton>(finestra_.get(), "CommandModem");
    auto* modem = trova<QLineEdit>(finestra_.get(), "Modem");
    auto* status = trova<QLineEdit>(finestra_.get(), "Status");
    EXPECT_EQ(command->text(), QStringLiteral("Disattiva Modem"));
    EXPECT_TRUE(command->isEnabled());
    EXPECT_TRUE(modem->isVisible());
    ASSERT_TRUE(attendi([&] { return quanti(QStringLiteral("ATE0S0=0")) == 1; }));
    ASSERT_TRUE(attendi([&] { return modem->text() == u"MODEM:OK"; }));
    EXPECT_EQ(trova<QLineEdit>(finestra_.get(), "txtModemOnline")->text(), QStringLiteral("INIT Modem "));
    grab(finestra_.get(), "tivmodem-driver-con-modem.png");
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(command->text(), QStringLiteral("ATTIVA Modem"));
    EXPECT_FALSE(modem->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Modem Disabled"));
    EXPECT_GT(status->height(), modem->height());
    const qsizetype spento = ricevuti().size();
    aspetta(1200);
    EXPECT_EQ(ricevuti().size(), spento);
    grab(finestra_.get(), "tivmodem-driver-modem-spento.png");
    // On again: one set-up, the boxes shown, and no periodic test until the next ring.
    comando("azzera");
    aspetta(200);
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(command->text(), QStringLiteral("Disattiva Modem"));
    EXPECT_TRUE(modem->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Modem Enabled"));
    EXPECT_EQ(status->height(), modem->height());
    EXPECT_EQ(modem->text(), QStringLiteral("Init Modem..."));
    aspetta(1500);
    EXPECT_EQ(testi(), (QStringList{"AT", "ATE0S0=0"}));
    invia("\r\nRING\r\n");
    ASSERT_TRUE(attendi([&] { return quanti(QStringLiteral("ATA")) == 1; }));
    EXPECT_EQ(modem->text(), QStringLiteral("MODEM:RING ->ANSWER !!"));
    EXPECT_TRUE(attendi(
        [&] { return trova<QLineEdit>(finestra_.get(), "txtModemOnline")->text() == u"On Line: 65 Sec."; }));
}

TEST_F(FinestraReale, WithoutAModemAndWithoutPROGRAM) {
    carica("");
    auto* command = trova<QPushButton>(finestra_.get(), "CommandModem");
    EXPECT_EQ(command->text(), QStringLiteral("ATTIVA Modem"));
    EXPECT_FALSE(command->isEnabled());
    EXPECT_FALSE(trova<QLineEdit>(finestra_.get(), "Modem")->isVisible());
    EXPECT_FALSE(trova<QLineEdit>(finestra_.get(), "ModemRisp")->isVisible());
    EXPECT_FALSE(trova<QLineEdit>(finestra_.get(), "txtModemOnline")->isVisible());
    EXPECT_FALSE(finestra_->driver().modemTimeOutTimer.isActive());
    EXPECT_FALSE(trova<QPushButton>(finestra_.get(), "cmdProgram")->isEnabled());
    grab(finestra_.get(), "tivmodem-driver-senza-modem.png");
}

TEST_F(FinestraReale, TheConcentratorTool) {
    carica("PROGRAM=1\r\n");
    auto* program = trova<QPushButton>(finestra_.get(), "cmdProgram");
    ASSERT_TRUE(program->isEnabled());
    QTest::mouseClick(program, Qt::LeftButton);
    QWidget* form = finestra_->progHardware();
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_FALSE(static_cast<QDialog*>(form)->isModal());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tools di programmazione Concentratori KEMB"));
    EXPECT_FALSE(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    grab(form, "tivmodem-frmproghardware.png");
    // The initial values; about one second apart, but for the first pause of the window, which returns at
    // once.
    const QList<Testo> v12 = premi(form, "cmdProgNOR32a", 6);
    QStringList t;
    for (const Testo& r : v12)
        t << r.testo;
    EXPECT_EQ(t, (QStringList{"/SET_STAND_BY=5", "/SET_CHANNEL=8", "/SET_CODDITTA=80", "/SET_TIME_OUT=3",
                              "/SET_MAX_TERM=5", "/SET_PARAMETR=B0"}));
    ASSERT_EQ(v12.size(), 6);
    EXPECT_LT(v12[1].ms - v12[0].ms, 300);
    for (int i = 2; i < 6; ++i) {
        EXPECT_GE(v12[i].ms - v12[i - 1].ms, 950) << i;
        EXPECT_LE(v12[i].ms - v12[i - 1].ms, 1500) << i;
    }
    // V1.7 with 10, the three boxes clear.
    trova<QLineEdit>(form, "txtCodiceDitta")->setText(QStringLiteral("10"));
    for (const char* c : {"ckStxEtx", "ckWaitCh", "ckWaitMsg"})
        QTest::mouseClick(trova<QCheckBox>(form, c), Qt::LeftButton);
    EXPECT_EQ(testi(premi(form, "cmdProgNOR32b", 6)),
              (QStringList{"/SET_STAND_BY=5", "/SET_CHANNEL=A", "/SET_CODDITTA=A0", "/SET_TIME_OUT=3",
                           "/SET_MAX_TERM=5", "/SET_PARAMETR=0"}));
    // Letters in the code: 0 in both.
    trova<QLineEdit>(form, "txtCodiceDitta")->setText(QStringLiteral("ab"));
    EXPECT_EQ(testi(premi(form, "cmdProgNOR32a", 6)).mid(1, 2),
              (QStringList{"/SET_CHANNEL=0", "/SET_CODDITTA=0"}));
    // RDA with "2,5"; TX.
    trova<QLineEdit>(form, "txtStandBy")->setText(QStringLiteral("2,5"));
    EXPECT_EQ(testi(premi(form, "cmdProgRDA", 1)), QStringList{"/SET_STAND_BY=2000"});
    EXPECT_EQ(testi(premi(form, "cmdTx", 1)), QStringList{"/SET_TX_TROGGLE"});
    // NOR30 and NOR31: the box, nothing sent.
    EXPECT_TRUE(premi(form, "cmdProgNOR30", 0).isEmpty());
    EXPECT_TRUE(premi(form, "cmdProgNOR31", 0).isEmpty());
    ASSERT_EQ(boxes_.boxes().size(), 2);
    for (const auto& box : boxes_.boxes()) {
        EXPECT_EQ(box.text, QStringLiteral("Funzione non disponibile"));
        EXPECT_EQ(box.title, ui::programTitle());
    }
    boxes_.clear();
    // EXIT, the cancel button, closes the window; the driver goes on.
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(attendi([&] { return finestra_->progHardware() == nullptr; }, 2000));
    EXPECT_TRUE(finestra_->driver().porta()->isOpen());
}

TEST_F(FinestraReale, ASecondButtonDuringAPauseRunsItsSequenceInBetween) {
    carica("PROGRAM=1\r\n");
    // The pause on a clock of its own: each look at the events takes 0.3 s, and the first presses "TX".
    double orologio = 0;
    bool premuto = false;
    frmProgHardware* form = nullptr;
    auto pausa = std::make_shared<Pausa1Secondo>([&] { return orologio; },
                                                 [&] {
                                                     orologio += 0.3;
                                                     if (!premuto) {
                                                         premuto = true;
                                                         QTest::mouseClick(trova<QPushButton>(form, "cmdTx"),
                                                                           Qt::LeftButton);
                                                     }
                                                 });
    form = new frmProgHardware(finestra_->driver(), finestra_.get(), pausa);
    form->show();
    const qsizetype prima = ricevuti().size();
    QTest::mouseClick(trova<QPushButton>(form, "cmdProgRDA"), Qt::LeftButton);
    QTest::mouseClick(trova<QPushButton>(form, "cmdProgNOR32a"), Qt::LeftButton);
    ASSERT_TRUE(attendi([&] { return ricevuti().size() >= prima + 8; }, 3000));
    aspetta(200);
    EXPECT_EQ(testi().mid(prima),
              (QStringList{"/SET_STAND_BY=5000", "/SET_STAND_BY=5", "/SET_TX_TROGGLE", "/SET_CHANNEL=8",
                           "/SET_CODDITTA=80", "/SET_TIME_OUT=3", "/SET_MAX_TERM=5", "/SET_PARAMETR=B0"}));
    delete form;
}
