/*
 * Checks how a proxy port and a true-or-false word are read from text, and how the three proxy
 * settings pass between the user's store and a Stato. The parser tests call leggiPorta and
 * leggiVero directly. The fixture tests share one section of the user's real settings: they fill
 * it through metti or salvaProxy, read it back, and have it removed after each test.
 */
#include "updater/core/impostazioni.h"

#include "platform/sys/settings.h"
#include "updater/tests/registroguasto.h"

#include <gtest/gtest.h>

namespace tiv::updara {
namespace {

using test::RegistroGuasto;

// Outer blanks are dropped, so " 8080 " gives 8080, but an inner blank or a plus sign refuses the
// text. 32768 guards against a signed 16-bit result, 65536 against one that wraps to 0.
TEST(UpdaraPorta, EveryPortFromOneTo65535AndNothingElse) {
    const std::pair<const char*, int> casi[] = {
        {"1", 1},         {"80", 80},  {"32767", 32767}, {"32768", 32768}, {"65535", 65535},
        {" 8080 ", 8080}, {"0", -1},   {"65536", -1},    {"80a", -1},      {"-1", -1},
        {"", -1},         {"8 0", -1}, {"80.5", -1},     {"+80", -1},      {"99999999999", -1}};
    for (const auto& [testo, attesa] : casi) {
        const auto p = leggiPorta(QString::fromLatin1(testo));
        EXPECT_EQ(p ? int(*p) : -1, attesa) << testo;
    }
}

TEST(UpdaraVero, TheWordsInAnyCaseAndWholeNumbers) {
    // A number counts as true when it is not zero, so "-1" gives 1. The Italian "Vero" is not a
    // known word.
    const std::pair<const char*, int> casi[] = {{"True", 1},   {"FALSE", 0}, {" true ", 1},
                                                {"0", 0},      {"-1", 1},    {"1", 1},
                                                {"forse", -1}, {"", -1},     {"Vero", -1}};
    for (const auto& [testo, attesa] : casi) {
        const auto v = leggiVero(QString::fromLatin1(testo));
        EXPECT_EQ(v ? int(*v) : -1, attesa) << testo;
    }
}

class UpdaraProxy : public ::testing::Test {
protected:
    // The section outlives the test, and a value left there would reach the next one.
    void TearDown() override { sys::UserSettings::remove(AppTivora, SezioneUpdara); }
    static void metti(const QString& chiave, const char* valore) {
        sys::UserSettings::save(AppTivora, SezioneUpdara, chiave, QString::fromLatin1(valore));
    }
};

TEST_F(UpdaraProxy, EachValueReadsOnItsOwnAndAFailedOneKeepsWhatTheStateHeld) {
    struct Caso {
        const char* nome;
        const char *proxy, *indirizzo, *porta; // nullptr: not stored
        // Keys that were stored but could not be read. A key that is not stored is no failure.
        QStringList fallite;
        bool usa;
        const char* host;
        int port;
    };
    const Caso casi[] = {
        {"nothing stored", nullptr, nullptr, nullptr, {}, false, "", 0},
        {"all three", "True", "proxy.sala", "3128", {}, true, "proxy.sala", 3128},
        {"a high port", "False", "h", "65535", {}, false, "h", 65535},
        {"port 0", "True", "h", "0", {}, true, "h", 0},
        {"an empty port", "True", "h", "", {}, true, "h", 0},
        {"a port that is no number", "True", "h", "abc", {"Proxy_Port"}, true, "h", 7},
        {"a port above the range", "True", "h", "65536", {"Proxy_Port"}, true, "h", 7},
        {"a truth that is none", "forse", "h", "80", {"Proxy"}, true, "h", 80},
    };
    for (const Caso& c : casi) {
        // A nullptr column writes nothing, so the previous row's value would otherwise still be
        // read.
        sys::UserSettings::remove(AppTivora, SezioneUpdara);
        if (c.proxy)
            metti(ChiaveProxy, c.proxy);
        if (c.indirizzo)
            metti(ChiaveIndirizzo, c.indirizzo);
        if (c.porta)
            metti(ChiavePorta, c.porta);
        Stato s;
        // These differ from the defaults, which tells keeping from resetting: port "abc" leaves 7,
        // while an empty or absent port gives 0.
        s.UsaProxy = true; // what a failed value keeps
        s.PortaProxy = 7;
        s.IndirizzoProxy = QStringLiteral("prima");
        EXPECT_EQ(leggiProxy(registroUtente(), s), c.fallite) << c.nome;
        const bool usa = c.proxy ? c.usa : false;
        EXPECT_EQ(s.UsaProxy, usa) << c.nome;
        EXPECT_EQ(s.IndirizzoProxy, QString::fromLatin1(c.host)) << c.nome;
        EXPECT_EQ(s.PortaProxy, c.port) << c.nome;
    }
}

TEST_F(UpdaraProxy, AStoreThatFailsOnOneKeyStillGivesTheOthers) {
    metti(ChiaveProxy, "True");
    metti(ChiaveIndirizzo, "proxy.sala");
    metti(ChiavePorta, "8080");
    Stato s;
    // The address is stored but its read fails, so the new Stato keeps its empty one.
    EXPECT_EQ(leggiProxy(RegistroGuasto(ChiaveIndirizzo), s), QStringList{ChiaveIndirizzo});
    EXPECT_TRUE(s.UsaProxy);
    EXPECT_EQ(s.IndirizzoProxy, QString());
    EXPECT_EQ(s.PortaProxy, 8080);
}

TEST_F(UpdaraProxy, SavedValuesAreTheTextsAsTypedInTheUsersTivoraFile) {
    // Saving neither trims nor checks: "80a" is written although leggiPorta refuses it.
    salvaProxy(registroUtente(), true, QStringLiteral(" proxy.sala "), QStringLiteral("80a"));
    EXPECT_EQ(sys::UserSettings::get(AppTivora, SezioneUpdara, ChiaveProxy), QStringLiteral("True"));
    EXPECT_EQ(sys::UserSettings::get(AppTivora, SezioneUpdara, ChiaveIndirizzo),
              QStringLiteral(" proxy.sala "));
    EXPECT_EQ(sys::UserSettings::get(AppTivora, SezioneUpdara, ChiavePorta), QStringLiteral("80a"));
    salvaProxy(registroUtente(), false, QString(), QStringLiteral("0"));
    EXPECT_EQ(sys::UserSettings::get(AppTivora, SezioneUpdara, ChiaveProxy), QStringLiteral("False"));
}

} // namespace
} // namespace tiv::updara
