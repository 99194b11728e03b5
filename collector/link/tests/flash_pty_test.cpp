// The flash update of terminal 5 through the real collector program over a pseudo-terminal pair of the
// fixture: "$." announces it, the downloader's window takes the port and flashes the image into the bootstrap
// program of the tests, and the driver's link answers again afterwards.
#include "collector/link/codifica.h"
#include "collector/link/comandi.h"
#include "collector/link/immagineflash.h"
#include "collector/link/tests/bootstrapsimulato.h"
#include "collector/link/tests/programmaprova.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

class FlashProgramma : public ProgrammaInPty {
protected:
    FlashProgramma()
        : ProgrammaInPty(3) {}

    void avvia(const QByteArray& source) {
        avviaProgramma("COM=7,9600,n,8,1\r\nSTX=0\r\n" + source);
        // The link is open once a first request is answered.
        ASSERT_TRUE(caricamentoRisposto());
    }
    // An image of random bytes in the bank 0 file, in Intel HEX.
    QByteArray immagine(const QString& relativo, qsizetype n) {
        const QByteArray d = byteCasuali(n, 11);
        QDir(vosko()).mkpath(QFileInfo(relativo).path());
        QFile f(vosko() + relativo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(intelHex(d, 16));
        return d;
    }
    // An upload block of terminal 5 answered with the OK reply.
    bool caricamentoRisposto() {
        tiv::test::DeviceEnd device(pair_.deviceEnd);
        const QByteArray attesa = "5" + QByteArray(1, 24) + '\r';
        for (int i = 0; i < 50; ++i) {
            device.write("5V.1\x01Vosko\\reg\x01" + codificaTrama("AB", 255).testo + '\r');
            if (device.read(300, attesa.size()) == attesa)
                return true;
        }
        return false;
    }
};

TEST_F(FlashProgramma, TheAnnouncedUpdateFlashesTheTerminalAndTheLinkAnswersAgain) {
    const QByteArray dati = immagine(QStringLiteral("flash/img.H00"), 4096);
    avvia("SOURCE=Flash\\IMG\r\nFLASHVERIFY=1\r\n");
    tiv::test::DeviceEnd device(pair_.deviceEnd);
    device.drain();
    device.write("5$.\r");
    const QByteArray schermata = "5" + schermataAggiornamento() + '\r';
    EXPECT_EQ(device.read(3000, schermata.size()), schermata);
    BootstrapSimulato simulato(device);
    simulato.avvia();
    QElapsedTimer t;
    t.start();
    while (simulato.spento() < 2 && t.elapsed() < 60000)
        QThread::msleep(50);
    simulato.ferma();
    // Switched off by the download and by the window's closing.
    EXPECT_EQ(simulato.spento(), 2);
    EXPECT_EQ(simulato.cancellazioni(), 1);
    EXPECT_EQ(simulato.flash().left(8191), (dati + QByteArray(4096, char(255))).left(8191));
    EXPECT_EQ(simulato.blocchi(), QList<qint64>{0});
    EXPECT_TRUE(caricamentoRisposto());
}

TEST_F(FlashProgramma, WithoutTheImageFileNothingIsAnnounced) {
    avvia("SOURCE=Flash\\IMG\r\n");
    tiv::test::DeviceEnd device(pair_.deviceEnd);
    device.drain();
    device.write("5$.\r");
    EXPECT_EQ(device.read(1500), QByteArray());
    EXPECT_TRUE(caricamentoRisposto());
}

} // namespace
