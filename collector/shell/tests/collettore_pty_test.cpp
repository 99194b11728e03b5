// The real collector program in framing modes 0 and 1, its port 7 on a pseudo-terminal pair of the fixture,
// with the test speaking for the concentrator and the terminals on the device end: the configured reply to
// "Setup:ON LINE", a damaged frame dropped, a text cut short timed out, and the trace file line by line.
#include "collector/link/trame.h"
#include "platform/serial/tests/serialpairs.h"
#include "platform/sys/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace tiv;

namespace {

QByteArray bytes(std::initializer_list<int> b) {
    QByteArray a;
    for (int c : b)
        a += static_cast<char>(c);
    return a;
}

class Collettore : public ::testing::Test {
protected:
    Collettore()
        : pair_(tiv::test::serialPair(3)) {
        sys::UserSettings::save(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                                QStringLiteral("COM7"), pair_.portEnd);
        tiv::test::DeviceEnd(pair_.portEnd).drain();
        device_ = std::make_unique<tiv::test::DeviceEnd>(pair_.deviceEnd);
    }
    ~Collettore() override {
        if (programma_.state() != QProcess::NotRunning) {
            programma_.terminate();
            programma_.waitForFinished(5000);
        }
    }
    QString vosko() const { return dir_.filePath(QStringLiteral("vosko")) + u'/'; }
    QString trace() const {
        QFile f(vosko() + QStringLiteral("KembLite.Log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // An installation with the collector in vosko/ on the configuration, started from its command line.
    void avvia(const QByteArray& config) {
        QDir(dir_.path()).mkpath(QStringLiteral("vosko/Vosko"));
        QDir(dir_.path()).mkpath(QStringLiteral("vosko/log"));
        QFile::link(QStringLiteral(TIV_BUILD_DIR "/bin"), dir_.filePath(QStringLiteral("bin")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIV_BUILD_DIR "/vosko/TivoraRadioSALA"),
                                vosko() + QStringLiteral("TivoraRadioSALA")));
        QFile f(vosko() + QStringLiteral("Config.rda"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(config);
        f.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        programma_.setProcessEnvironment(env);
        programma_.setProcessChannelMode(QProcess::ForwardedChannels);
        programma_.start(vosko() + QStringLiteral("TivoraRadioSALA"),
                         {dir_.path() + QStringLiteral("/,BASE,1")});
        ASSERT_TRUE(programma_.waitForStarted(5000));
        ASSERT_TRUE(attendi(QStringLiteral("SERIAL PORT OK"), 10000)) << trace().toStdString();
    }
    // Waits for the trace to hold `testo`; the milliseconds it took, -1 when it never came.
    qint64 attendi(const QString& testo, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (trace().contains(testo))
                return t.elapsed();
            QThread::msleep(10);
        }
        return -1;
    }
    // The trace file's lines without their date prefix (a line of the prefix alone stays empty).
    QStringList righe() const {
        static const QRegularExpression prefisso(
            QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d,\\d{3}: "));
        QStringList r = trace().split(QStringLiteral("\r\n"));
        if (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        for (QString& l : r) {
            EXPECT_TRUE(l.isEmpty() || prefisso.match(l).hasMatch() ||
                        l.startsWith(QStringLiteral("*** Warning: Inter")))
                << l.toStdString();
            l.remove(prefisso);
        }
        return r;
    }
    void invia(const QByteArray& b) {
        // A device speaks byte by byte.
        for (char c : b) {
            device_->write(QByteArray(1, c));
            QThread::usleep(300);
        }
    }

    tiv::test::SerialPair pair_;
    std::unique_ptr<tiv::test::DeviceEnd> device_;
    QTemporaryDir dir_;
    QProcess programma_;
};

const QByteArray Config =
    "COM=7,9600,n,8,1\r\nActiveKembLog=1\r\nLOG=KembLite.Log\r\nSetup:ON LINE=ATTIVO\r\n";

QStringList apertura() {
    return {QStringLiteral("Startup Driver KEMBNET Version Lite--"),
            QStringLiteral("Open at: \\d\\d:\\d\\d:\\d\\d --- \\d\\d-\\d\\d-\\d{4}"),
            QStringLiteral("Access   status File\\.\\.\\."),
            QStringLiteral(
                "Opening serial port:7,9600,n,8,1\\d\\d/\\d\\d/\\d{4} [\\d:]{8},\\d{3}: \\.\\.\\.\\.SERIAL "
                "PORT OK")};
}

// The configured reply to the concentrator's "Setup:ON LINE".
QStringList rispostaSetup() {
    return {QStringLiteral("<-:\\[-1\\]Setup:ON LINE"), QStringLiteral("\\*\\*\\* KEMB SETUP \\*\\*\\*"),
            QStringLiteral("->:\\[-1\\]ATTIVO")};
}

// The time-out: a line end, then its warning.
QStringList timeout() {
    return {QString(),
            QStringLiteral("\\*\\*\\* Warning: Inter Character TimeOut - Serial queue deleted !!!")};
}

void confronta(const QStringList& righe, const QStringList& attese) {
    ASSERT_EQ(righe.size(), attese.size()) << righe.join(u'\n').toStdString();
    for (qsizetype i = 0; i < righe.size(); ++i)
        EXPECT_TRUE(QRegularExpression(u'^' + attese[i] + u'$').match(righe[i]).hasMatch())
            << i << ": " << righe[i].toStdString();
}

} // namespace

TEST_F(Collettore, TextLines) {
    avvia("STX=0\r\n" + Config);
    invia("/Setup:ON LINE\r");
    EXPECT_EQ(device_->read(3000, 8), QByteArray("/ATTIVO\r"));
    invia("5HAL");
    const qint64 ms = attendi(QStringLiteral("Inter Character TimeOut"), 4000);
    EXPECT_GE(ms, 900);
    invia("6DOPO\r");
    ASSERT_GE(attendi(QStringLiteral("<-:[6]DOPO")), 0);
    confronta(righe(),
              apertura() + rispostaSetup() + timeout() + QStringList{QStringLiteral("<-:\\[6\\]DOPO")});
}

TEST_F(Collettore, DelimitedFrames) {
    using tiv::collector::tramaDelimitata;
    avvia("STX=1\r\n" + Config);
    invia(tramaDelimitata("/Setup:ON LINE"));
    const QByteArray risposta = tramaDelimitata("/ATTIVO");
    EXPECT_EQ(device_->read(3000, risposta.size()), risposta);
    // One bit flipped: dropped; the next frame is taken.
    QByteArray guasta = tramaDelimitata("5AB");
    guasta[2] = static_cast<char>(guasta[2] ^ 1);
    invia(guasta + tramaDelimitata("6CD"));
    ASSERT_GE(attendi(QStringLiteral("<-:[6]CD")), 0);
    // Half a frame and silence.
    invia(bytes({30, '7', 'E'}));
    const qint64 ms = attendi(QStringLiteral("Inter Character TimeOut"), 4000);
    EXPECT_GE(ms, 900);
    invia(tramaDelimitata("8GH"));
    ASSERT_GE(attendi(QStringLiteral("<-:[8]GH")), 0);
    confronta(righe(), apertura() + rispostaSetup() + QStringList{QStringLiteral("<-:\\[6\\]CD")} +
                           timeout() + QStringList{QStringLiteral("<-:\\[8\\]GH")});
}
