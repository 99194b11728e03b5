// The real collector program in framing modes 0 and 1, its port 7 on a pseudo-terminal pair of the fixture,
// with the test speaking for the concentrator and the terminals on the device end: the configured reply to
// "Setup:ON LINE", a damaged frame dropped, a text cut short timed out, and the trace file line by line.
#include "collector/link/tests/programmaprova.h"
#include "collector/link/tests/terminalisimulati.h"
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

#include <functional>
#include <mutex>
#include <vector>

using namespace tiv;

namespace {

QByteArray bytes(std::initializer_list<int> b) {
    QByteArray a;
    for (int c : b)
        a += static_cast<char>(c);
    return a;
}

class Collettore : public tiv::collector::test::ProgrammaInPty {
protected:
    Collettore()
        : ProgrammaInPty(3) {
        device_ = std::make_unique<tiv::test::DeviceEnd>(pair_.deviceEnd);
    }
    QString trace() const {
        QFile f(vosko() + QStringLiteral("KembLite.Log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // An installation of company "BASE" with the collector in vosko/ on the configuration, started from its
    // command line.
    void avvia(const QByteArray& config) {
        avviaProgramma(config);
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
    void programma();
    void scarico(const std::function<QByteArray(const QByteArray&, qsizetype)>& domanda);
    void invia(const QByteArray& b) {
        // A device speaks byte by byte.
        for (char c : b) {
            device_->write(QByteArray(1, c));
            QThread::usleep(300);
        }
    }

    std::unique_ptr<tiv::test::DeviceEnd> device_;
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

// Terminal 5's unload on the program file "PROG.OB3" holding its version: `domanda`(request, length of the
// reply text) sends the request in the framing mode of the test and gives the reply's text, once its bytes
// on the device end were checked as that mode frames it.
void Collettore::scarico(const std::function<QByteArray(const QByteArray&, qsizetype)>& domanda) {
    QFile dati(vosko() + QStringLiteral("Vosko/reg.S05"));
    const QRegularExpression ck(
        QStringLiteral("^(..)\x01(\\d\\d/\\d\\d/\\d{4})\x01(\\d\\d:\\d\\d:\\d\\d)\x01$"));

    EXPECT_EQ(domanda("HELLO", 2), QByteArray("OK"));
    // The terminal's upload, as the transfer leaves it.
    ASSERT_TRUE(dati.open(QIODevice::WriteOnly));
    dati.write("registrazione@\r\n");
    dati.close();
    EXPECT_EQ(domanda("TX\x01"
                      "1",
                      2),
              QByteArray("OK"));
    const QString log = vosko() + QStringLiteral("log/") +
                        QDate::currentDate().toString(QStringLiteral("yyyy/M")) + QStringLiteral("/Log.txt");
    auto voci = [&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && !voci().contains(QStringLiteral("Scarico file REG.S05")))
        QThread::msleep(20);
    EXPECT_TRUE(
        voci().contains(QStringLiteral("Inizio connessione scarico dati              |Terinale: 05\r\n")));
    // The tick imported the file: one line read, logged, then the file backed up and gone.
    EXPECT_TRUE(voci().contains(
        QStringLiteral("Scarico file REG.S05                         |Numero letture:1\r\n")));
    t.restart();
    while (t.elapsed() < 5000 && dati.exists())
        QThread::msleep(20);
    EXPECT_FALSE(dati.exists());

    const QString primo = QString::fromLatin1(domanda("CK\x01VOSKO 4.17", 23));
    const QRegularExpressionMatch m = ck.match(primo);
    ASSERT_TRUE(m.hasMatch()) << primo.toStdString();
    EXPECT_EQ(m.captured(1), QStringLiteral("NO"));
    const QDateTime quando =
        QDateTime::fromString(m.captured(2) + u' ' + m.captured(3), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    EXPECT_LE(std::abs(quando.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(domanda("RX", 2), QByteArray("OK"));
    EXPECT_EQ(domanda("END", 2), QByteArray("OK"));
    // Once the round's export has ended the archives are new: the terminal asks until it hears so.
    QString secondo;
    t.restart();
    do {
        secondo = QString::fromLatin1(domanda("CK\x01VOSKO 4.17", 23));
        if (ck.match(secondo).captured(1) == QStringLiteral("OK"))
            break;
        QThread::msleep(200);
    } while (t.elapsed() < 10000);
    EXPECT_EQ(ck.match(secondo).captured(1), QStringLiteral("OK")) << secondo.toStdString();
    const QString traccia = trace();
    for (const char* riga : {"<-:[5]HELLO", "->:[5]OK", "<-:[5]TX", "<-:[5]CK", "<-:[5]RX", "<-:[5]END"})
        EXPECT_TRUE(traccia.contains(QLatin1String(riga))) << riga;
}

void Collettore::programma() {
    QDir(dir_.path()).mkpath(QStringLiteral("vosko"));
    QFile f(vosko() + QStringLiteral("PROG.OB3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(300, 'x') + "VOSKO 4.17" + QByteArray(10, 'y'));
}

TEST_F(Collettore, ATerminalsUnload) {
    programma();
    avvia("STX=0\r\nP0=5-5:PROG\r\n" + Config);
    scarico([&](const QByteArray& richiesta, qsizetype lunghezza) {
        invia("5" + richiesta + "\r");
        const QByteArray risposta = device_->read(3000, lunghezza + 2);
        EXPECT_TRUE(risposta.startsWith('5') && risposta.endsWith('\r')) << risposta.toStdString();
        return risposta.mid(1, risposta.size() - 2);
    });
}

TEST_F(Collettore, ATerminalsUnloadByPolling) {
    using namespace tiv::collector;
    using namespace tiv::collector::test;
    // Terminals 0 to 5 are polled; terminal 5 sends its request on each poll until a reply comes, and has
    // nothing to say in between.
    device_.reset();
    Simulatore simulatore(pair_.deviceEnd);
    ASSERT_TRUE(simulatore.aperto());
    std::mutex mutex;
    QByteArray richiesta;
    std::vector<QByteArray> risposte;
    simulatore.rispondi([&](const Ricevuta& r) {
        std::lock_guard<std::mutex> l(mutex);
        if (r.terminale() != 5)
            return QByteArray();
        if (r.poll())
            return richiesta.isEmpty() ? niente(5) : dati(5, richiesta);
        risposte.push_back(r.byte);
        richiesta.clear();
        return QByteArray();
    });
    programma();
    avvia("STX=5\r\nTimePolling=20\r\nP0=5-5:PROG\r\n" + Config);
    scarico([&](const QByteArray& testo, qsizetype lunghezza) {
        {
            std::lock_guard<std::mutex> l(mutex);
            risposte.clear();
            richiesta = testo;
        }
        QElapsedTimer t;
        t.start();
        QByteArray trama;
        while (trama.isEmpty() && t.elapsed() < 5000) {
            QThread::msleep(10);
            std::lock_guard<std::mutex> l(mutex);
            if (!risposte.empty())
                trama = risposte.front();
        }
        {
            std::lock_guard<std::mutex> l(mutex);
            EXPECT_EQ(risposte.size(), 1u);
        }
        // A message frame: address, mode 0, the length, the text, its weighted sum and the check.
        EXPECT_EQ(trama.size(), lunghezza + 5) << trama.toHex().toStdString();
        const QByteArray corpo =
            trama.size() > 3 ? trama.mid(3, static_cast<quint8>(trama[2])) : QByteArray();
        EXPECT_EQ(trama, tramaPolling(5, modo::Messaggio, corpo)) << trama.toHex().toStdString();
        return corpo;
    });
}
