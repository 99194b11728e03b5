// The concentrator programming tool's sequences from the values of its boxes, the one-second pause between
// two commands on a scripted clock, and the commands as the link sends them to the concentrator.
#include "collector/link/proghardware.h"
#include "collector/link/tests/collegamentoprova.h"
#include "platform/sys/error.h"

using namespace tiv;
using namespace tiv::collector;
using namespace tiv::collector::test;

TEST(Concentratore, TheSequences) {
    using namespace concentratore;
    const ValoriConcentratore iniziali;
    EXPECT_EQ(nor32(iniziali, false),
              (QList<QByteArray>{"SET_STAND_BY=5", "SET_CHANNEL=8", "SET_CODDITTA=80", "SET_TIME_OUT=3",
                                 "SET_MAX_TERM=5", "SET_PARAMETR=B0"}));
    struct Caso {
        const char* nome;
        std::function<void(ValoriConcentratore&)> imposta;
        bool esadecimale;
        QList<QByteArray> comandi; // those that differ from the initial ones, by position
        QList<int> posizioni;
    };
    const Caso casi[] = {
        {"V1.7 with 10",
         [](ValoriConcentratore& v) { v.codiceDitta = QStringLiteral("10"); },
         true,
         {"SET_CHANNEL=A", "SET_CODDITTA=A0"},
         {1, 2}},
        {"V1.2 with 10",
         [](ValoriConcentratore& v) { v.codiceDitta = QStringLiteral(" 10 "); },
         false,
         {"SET_CHANNEL=10", "SET_CODDITTA=A0"},
         {1, 2}},
        {"letters",
         [](ValoriConcentratore& v) { v.codiceDitta = QStringLiteral("ab"); },
         true,
         {"SET_CHANNEL=0", "SET_CODDITTA=0"},
         {1, 2}},
        {"no boxes ticked",
         [](ValoriConcentratore& v) { v.stxEtx = v.waitCh = v.waitMsg = false; },
         false,
         {"SET_PARAMETR=0"},
         {5}},
        {"STX/ETX only",
         [](ValoriConcentratore& v) { v.waitCh = v.waitMsg = false; },
         false,
         {"SET_PARAMETR=80"},
         {5}},
        {"the waits only", [](ValoriConcentratore& v) { v.stxEtx = false; }, false, {"SET_PARAMETR=30"}, {5}},
        // The texts go as typed, trimmed.
        {"texts",
         [](ValoriConcentratore& v) {
             v.standBy = QStringLiteral(" 2,5 ");
             v.timeOut = QStringLiteral("x");
             v.maxTem = QStringLiteral("12 ");
         },
         false,
         {"SET_STAND_BY=2,5", "SET_TIME_OUT=x", "SET_MAX_TERM=12"},
         {0, 3, 4}},
        // A half goes to the even neighbour: 0.5 × 16 = 8; 10.5 → 10 in the channel, 168 → A8 in the code.
        {"halves",
         [](ValoriConcentratore& v) { v.codiceDitta = QStringLiteral("10.5"); },
         true,
         {"SET_CHANNEL=A", "SET_CODDITTA=A8"},
         {1, 2}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ValoriConcentratore v;
        c.imposta(v);
        QList<QByteArray> attesi = nor32(iniziali, c.esadecimale);
        attesi[1] = c.esadecimale ? "SET_CHANNEL=8" : attesi[1];
        for (qsizetype i = 0; i < c.comandi.size(); ++i)
            attesi[c.posizioni[i]] = c.comandi[i];
        EXPECT_EQ(nor32(v, c.esadecimale), attesi);
    }
    ValoriConcentratore rda;
    EXPECT_EQ(concentratore::rda(rda), QList<QByteArray>{"SET_STAND_BY=5000"});
    rda.standBy = QStringLiteral("2,5");
    EXPECT_EQ(concentratore::rda(rda), QList<QByteArray>{"SET_STAND_BY=2000"});
    rda.standBy = QStringLiteral("2.5");
    EXPECT_EQ(concentratore::rda(rda), QList<QByteArray>{"SET_STAND_BY=2500"});
    EXPECT_EQ(tx(), QList<QByteArray>{"SET_TX_TROGGLE"});
    EXPECT_EQ(esadecimale(2.5), QByteArray("2"));
    EXPECT_EQ(esadecimale(3.5), QByteArray("4"));
    EXPECT_EQ(esadecimale(-16), QByteArray("FFFFFFF0"));
    EXPECT_THROW(esadecimale(1e12), tiv::Error);
}

TEST(Concentratore, ThePauseOfOneSecond) {
    double orologio = 86399.5;
    int eventi = 0;
    Pausa1Secondo pausa([&] { return orologio; },
                        [&] {
                            ++eventi;
                            orologio += 0.1;
                            if (orologio >= 86400)
                                orologio -= 86400;
                        });
    // The first pause returns at once.
    pausa();
    EXPECT_EQ(eventi, 0);
    // The next one after more than a second, across midnight too: the clock going back starts the second
    // anew.
    pausa();
    EXPECT_GE(eventi, 11);
    EXPECT_LE(eventi, 17);
    eventi = 0;
    orologio += 0.4; // time spent on other work counts
    pausa();
    EXPECT_GE(eventi, 6);
    EXPECT_LE(eventi, 8);
}

namespace {
class Programmazione : public CollegamentoProva {};
} // namespace

TEST_F(Programmazione, CommandsGoToTheConcentratorWithAPauseAfterEach) {
    apri(0);
    Pausa1Secondo pausa([] { return 0.0; }, [] {});
    int pause = 0;
    Pausa1Secondo contata([&] { return pause * 2.0; }, [&] { ++pause; });
    programmaConcentratore(*driver_, contata, concentratore::nor32({}, false));
    EXPECT_EQ(script_->writes,
              (QList<QByteArray>{"/SET_STAND_BY=5\r", "/SET_CHANNEL=8\r", "/SET_CODDITTA=80\r",
                                 "/SET_TIME_OUT=3\r", "/SET_MAX_TERM=5\r", "/SET_PARAMETR=B0\r"}));
    EXPECT_EQ(traccia(),
              QStringLiteral("->:[-1]SET_STAND_BY=5\r\n->:[-1]SET_CHANNEL=8\r\n->:[-1]SET_CODDITTA=80\r\n"
                             "->:[-1]SET_TIME_OUT=3\r\n->:[-1]SET_MAX_TERM=5\r\n->:[-1]SET_PARAMETR=B0\r\n"));
    // The caller gone: the sequence stops.
    azzera();
    programmaConcentratore(*driver_, pausa, concentratore::nor32({}, true), [] { return false; });
    EXPECT_EQ(script_->writes, QList<QByteArray>{"/SET_STAND_BY=5\r"});
    // The polling protocol has no concentrator address: nothing goes out, the trace says what would have.
    apri(3);
    driver_->pollingTimer.stop();
    programmaConcentratore(*driver_, pausa, concentratore::tx());
    EXPECT_TRUE(script_->writes.isEmpty());
    EXPECT_EQ(traccia(), QStringLiteral("->:[-1]SET_TX_TROGGLE\r\n"));
}
