// The per-user settings store that stands for the registry.
#include "platform/sys/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using tiv::sys::UserSettings;

namespace {

// Every test starts without the settings files of the three application names used here, so a
// value left by one test cannot satisfy the next. A new test that uses a fourth name has to add it
// to the list in SetUp, or its file survives from one run to the next.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // The ASSERT macros leave SetUp at once, so the removals below are reached only when the
        // config folder is the one XDG_CONFIG_HOME names. Without that stop the test would delete
        // settings in the user's own folder.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME"));
        ASSERT_EQ(config, QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))) << "a private config folder";
        for (const char* app : {"TivSala", "Tivora III", "Prova"})
            QFile::remove(UserSettings::fileName(QString::fromLatin1(app)));
    }
    QString config;
};

TEST_F(Settings, RoundTrip) {
    // Nothing is stored yet, so the default comes back, and an empty text when none is passed. Qt
    // compares a null and an empty QString as equal, so the next check does not tell the two
    // apart.
    EXPECT_EQ(UserSettings::get("TivSala", "Login", "User", "Administrator"),
              QStringLiteral("Administrator"));
    EXPECT_EQ(UserSettings::get("TivSala", "Login", "User"), QString());
    EXPECT_FALSE(UserSettings::contains("TivSala", "Login", "User"));

    UserSettings::save("TivSala", "Login", "User", "Mario Rossi");
    UserSettings::save("TivSala", "Login", "Azienda", "base");
    UserSettings::save("TivSala", "Menu", "stile", "2");
    EXPECT_EQ(UserSettings::get("TivSala", "Login", "User", "Administrator"), QStringLiteral("Mario Rossi"));
    EXPECT_EQ(UserSettings::get("TivSala", "Menu", "stile", "0"), QStringLiteral("2"));
    EXPECT_TRUE(UserSettings::contains("TivSala", "Login", "User"));
    EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("/Tivorex/TivSala.ini")));
    EXPECT_EQ(UserSettings::fileName("TivSala"), config + QStringLiteral("/Tivorex/TivSala.ini"));

    // An empty value still counts as stored: it wins over the default until remove takes the key
    // away.
    UserSettings::save("TivSala", "Login", "User", "");
    EXPECT_EQ(UserSettings::get("TivSala", "Login", "User", "Administrator"), QString()); // stored empty
    UserSettings::remove("TivSala", "Login", "User");
    EXPECT_EQ(UserSettings::get("TivSala", "Login", "User", "Administrator"),
              QStringLiteral("Administrator"));
    EXPECT_EQ(UserSettings::get("TivSala", "Login", "Azienda"), QStringLiteral("base"));
    // Without a key, remove takes the whole section, so Azienda goes too.
    UserSettings::remove("TivSala", "Login");
    EXPECT_EQ(UserSettings::get("TivSala", "Login", "Azienda", "x"), QStringLiteral("x"));
    EXPECT_EQ(UserSettings::get("TivSala", "Menu", "stile"), QStringLiteral("2")); // other sections stay
}

TEST_F(Settings, NamesAsGivenFoundWithoutCase) {
    UserSettings::save("Tivora III", "Esporta", "idDitta", "0");
    UserSettings::save("Tivora III", "Esporta", "Locali", "Nome");
    EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("/Tivorex/Tivora III.ini")));
    // The expected order is not the order of saving: idDitta went in first, yet Locali is listed
    // before it, as by character code, where "L" (76) precedes "i" (105).
    EXPECT_EQ(UserSettings::keys("Tivora III", "Esporta"), (QStringList{"Locali", "idDitta"}));
    EXPECT_EQ(UserSettings::get("tivora iii", "ESPORTA", "IDDITTA"), QStringLiteral("0"));
    UserSettings::save("Tivora III", "esporta", "IDDITTA", "7"); // the stored spelling is kept
    EXPECT_EQ(UserSettings::keys("Tivora III", "Esporta"), (QStringList{"Locali", "idDitta"}));
    EXPECT_EQ(UserSettings::get("Tivora III", "Esporta", "idDitta"), QStringLiteral("7"));
    UserSettings::remove("Tivora III", "ESPORTA", "locali");
    EXPECT_EQ(UserSettings::keys("Tivora III", "Esporta"), (QStringList{"idDitta"}));
}

// These are texts that an INI format could change on the way: separators, a leading @, blanks at
// the ends, quotes, a final backslash, characters beyond ASCII, a line break and the marks of
// comments and sections.
TEST_F(Settings, ValuesKeptVerbatim) {
    const QStringList values = {"a,b,c",       "@Variant(x)", " spazi ",      "L'Aquila \"citata\"",
                                "c:\\temp1\\", "€ è",         "riga1\nriga2", "=;#[]"};
    int i = 0;
    for (const QString& v : values)
        UserSettings::save("Prova", "Valori", QStringLiteral("k%1").arg(i++), v);
    // The counter restarts, so k0 to k7 are read against the values in the order of saving. All
    // are written before the first is read, so a value that spoils a neighbour's entry shows as
    // well.
    i = 0;
    for (const QString& v : values)
        EXPECT_EQ(UserSettings::get("Prova", "Valori", QStringLiteral("k%1").arg(i++)), v);
    UserSettings::save("Prova", "Sezione con spazi/e barra", "Chiave con spazi", "1");
    EXPECT_EQ(UserSettings::get("Prova", "Sezione con spazi/e barra", "Chiave con spazi"),
              QStringLiteral("1"));
}

} // namespace
