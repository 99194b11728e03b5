// The flash download on a pseudo-terminal pair of the fixture, the bootstrap program of the tests on its
// device end: the whole dialogue, the link test's errors, the identification, the erases, the programming
// and its read-back, the terminal that never answers.
#include "collector/link/scaricatoreflash.h"
#include "collector/link/tests/bootstrapsimulato.h"
#include "platform/serial/tests/serialpairs.h"
#include "platform/sys/settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

namespace {

class Scaricamento : public ::testing::Test {
protected:
    Scaricamento()
        : pair_(tiv::test::serialPair(3))
        , fine_(pair_.deviceEnd)
        , simulato_(fine_) {
        sys::UserSettings::save(sys::UserSettings::Platform, QStringLiteral("PorteSeriali"),
                                QStringLiteral("COM7"), pair_.portEnd);
        fine_.drain();
    }

    // An image of `n` random bytes at 0 through a bank file.
    void immagine(qsizetype n) {
        const QByteArray d = byteCasuali(n, 7, 255);
        QFile f(dir_.filePath(QStringLiteral("img.h00")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(intelHex(d, 32));
        f.close();
        ASSERT_EQ(immagine_.carica(dir_.path(), QStringLiteral("img"), 1, [](const QString&) {}),
                  ImmagineFlash::Esito::Pronta);
    }

    // The download run to its end.
    std::optional<bool> scarica(ScaricatoreFlash::Opzioni o = {}) {
        simulato_.avvia();
        serial::DevicePort porta;
        porta.open(7, QStringLiteral("115200,n,8,1"));
        // What an earlier test's bootstrap sent after its port closed.
        QThread::msleep(50);
        QCoreApplication::processEvents();
        porta.readAll();
        o.stato = [this](const QString& s) { stati_ << s; };
        o.traccia = [this](const QString& s) { tracce_ << s; };
        o.messaggio = [this](const QString& s) { messaggi_ << s; };
        o.impostaStato = [this](const QString& s) { stati_ = QStringList{s}; };
        if (o.attesaProntoMs == 30000)
            o.attesaProntoMs = 3000;
        ScaricatoreFlash s(porta, immagine_, o);
        std::optional<bool> esito;
        QObject::connect(&s, &ScaricatoreFlash::finito, [&](bool r) { esito = r; });
        s.avvia();
        QElapsedTimer t;
        t.start();
        while (!esito && t.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        dimensioneBlocco_ = s.dimensioneBlocco();
        tentativi_ = s.tentativiTest();
        porta.close();
        simulato_.ferma();
        return esito;
    }
    void TearDown() override {
        if (HasFailure())
            std::fprintf(stderr, "%s\n", qPrintable(tracce_.join(u'\n')));
    }
    bool mostrato(const char* testo) const { return stati_.contains(QLatin1String(testo)); }

    tiv::test::SerialPair pair_;
    tiv::test::DeviceEnd fine_;
    BootstrapSimulato simulato_;
    QTemporaryDir dir_;
    ImmagineFlash immagine_;
    QStringList stati_, tracce_, messaggi_;
    int dimensioneBlocco_ = 0;
    int tentativi_ = 0;
};

TEST_F(Scaricamento, TheWholeDialogueFlashesTheImageUpToItsEndMarkAndSwitchesTheTerminalOff) {
    immagine(20000);
    ScaricatoreFlash::Opzioni o;
    o.verifica = true;
    EXPECT_EQ(scarica(o), true);
    EXPECT_EQ(simulato_.flash().left(immagine_.fineImmagine() - 1),
              immagine_.dati().left(immagine_.fineImmagine() - 1));
    // Records of 32 bytes: the last one, at 19968, sets the end mark.
    EXPECT_EQ(immagine_.fineImmagine(), 19968 + 64);
    EXPECT_EQ(simulato_.blocchi(), (QList<qint64>{0, 8192, 16384}));
    EXPECT_EQ(simulato_.cancellazioni(), 1);
    EXPECT_EQ(simulato_.spento(), 1);
    EXPECT_TRUE(simulato_.ricevuto().endsWith('O'));
    EXPECT_TRUE(mostrato("Device flash Fujitsu 29f160 identified ok"));
    EXPECT_TRUE(mostrato("Serial link is OK!"));
    EXPECT_TRUE(mostrato("40% programmed and verified OK"));
    EXPECT_TRUE(mostrato("100% programmed OK"));
    EXPECT_EQ(stati_.last(), QStringLiteral("Switching off the Vosko"));
    EXPECT_EQ(stati_.first(), QStringLiteral("Setup Program Flash"));
    EXPECT_TRUE(tracce_.contains(QStringLiteral("->:BOOT")));
    EXPECT_TRUE(messaggi_.isEmpty());
    EXPECT_EQ(dimensioneBlocco_, 256);
}

// The piece size after the link test's errors, from 256.
TEST_F(Scaricamento, ANackInTheLinkTestQuartersThePieceSizeAndTwoPlainErrorsDoToo) {
    for (const QList<char>& risposte : {QList<char>{BootstrapSimulato::Nack}, QList<char>{0x55, 0x55}}) {
        SCOPED_TRACE(int(risposte.size()));
        immagine(16);
        simulato_.risposteTest = risposte;
        stati_.clear();
        EXPECT_EQ(scarica(), true);
        EXPECT_EQ(dimensioneBlocco_, 64);
        EXPECT_EQ(stati_.count(QStringLiteral("Error on the serial link; retrying...")), 2);
    }
}

TEST_F(Scaricamento, ThreePassesAndAtMostNineAttemptsWhenEveryThirdTestFails) {
    immagine(16);
    for (int i = 0; i < 5; ++i)
        simulato_.risposteTest << BootstrapSimulato::Ack << BootstrapSimulato::Ack << char(0x55);
    EXPECT_EQ(scarica(), false);
    EXPECT_EQ(simulato_.testLink(), 9);
    EXPECT_EQ(tentativi_, 10);
    EXPECT_EQ(messaggi_, QStringList{QStringLiteral("The serial link is not affordable: too many errors!")});
    EXPECT_EQ(simulato_.cancellazioni(), 0);
}

TEST_F(Scaricamento, AnUnknownDeviceCodeIsNotIdentified) {
    immagine(16);
    simulato_.device = 211;
    EXPECT_EQ(scarica(), false);
    EXPECT_EQ(stati_.last(), QStringLiteral("Unable to identify flash id code!"));
    EXPECT_EQ(simulato_.cancellazioni(), 0);
}

TEST_F(Scaricamento, ANackWhileProgrammingCostsANewEraseAndProgrammingFromZero) {
    immagine(10000);
    simulato_.nackProgramma = {2};
    EXPECT_EQ(scarica(), true);
    EXPECT_TRUE(mostrato("Nack received during flash program!"));
    EXPECT_EQ(simulato_.cancellazioni(), 2);
    EXPECT_EQ(simulato_.blocchi(), (QList<qint64>{0, 0, 8192}));
    EXPECT_EQ(simulato_.flash().left(19999), immagine_.dati().left(19999));
}

TEST_F(Scaricamento, AFourthEraseIsRefused) {
    immagine(16);
    // Two blocks NACKed, then a read-back wrong.
    simulato_.nackProgramma = {1, 2};
    simulato_.verificaErrata = 1;
    ScaricatoreFlash::Opzioni o;
    o.verifica = true;
    EXPECT_EQ(scarica(o), false);
    EXPECT_EQ(simulato_.cancellazioni(), 3);
    EXPECT_EQ(stati_.last(), QStringLiteral("Too many flash erasure, cannot program flash!"));
    EXPECT_TRUE(messaggi_.isEmpty());
}

TEST_F(Scaricamento, AReadBackDifferingInOneByteCostsANewErase) {
    immagine(16);
    simulato_.verificaErrata = 1;
    ScaricatoreFlash::Opzioni o;
    o.verifica = true;
    EXPECT_EQ(scarica(o), true);
    EXPECT_TRUE(mostrato("Error verifying flash program!"));
    EXPECT_EQ(simulato_.cancellazioni(), 2);
    EXPECT_EQ(simulato_.flash().left(31), immagine_.dati().left(31));
}

TEST_F(Scaricamento, WaitRepliesOfMoreThanASecondShowTheEraseProgress) {
    immagine(16);
    // Words at the second reply (after 1.15 s) and at the fifth (1.25 s after it).
    simulato_.attesaCancellazione = {500, 650, 400, 400, 450};
    EXPECT_EQ(scarica(), true);
    const qsizetype i = stati_.indexOf(QStringLiteral("ERASING"));
    ASSERT_GE(i, 0) << qPrintable(stati_.join(u'\n'));
    EXPECT_EQ(stati_.value(i + 1), QStringLiteral("erasing"));
}

TEST_F(Scaricamento, ATerminalThatNeverSendsReadyIsGivenUp) {
    immagine(16);
    simulato_.silenzioso = true;
    ScaricatoreFlash::Opzioni o;
    o.attesaProntoMs = 2500;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(scarica(o), false);
    EXPECT_GE(t.elapsed(), 2500);
    EXPECT_EQ(messaggi_,
              QStringList{QStringLiteral(
                  "Cannot communicate with Vosko; power off the Vosko and restart the procedure!!")});
    EXPECT_EQ(simulato_.ricevuto().count('R'), simulato_.ricevuto().size());
}

} // namespace
