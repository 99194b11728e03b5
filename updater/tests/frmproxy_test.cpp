/*
 * Exercises the proxy dialog by clicks and typed keys, comparing three places that can differ:
 * what the fields show, the values in force in stato(), and what the settings file holds. Opening
 * the dialog brings stored values into force, Salva writes the fields to both places and closes,
 * and Annulla closes without writing. Tests therefore prepare the store before opening and compare
 * the places after each action.
 */
#include "updater/program/frmproxy.h"

#include "platform/ui/caption.h"
#include "updater/tests/finestrefixture.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace tiv::updara::test {
namespace {

// Reduces the dialog, the state and the file to short lists of texts, so that a failed comparison
// prints all the values together.
class Proxy : public Finestre {
protected:
    // The window is shown at once, so that a later isVisible tells whether a button closed it.
    std::unique_ptr<FrmProxy> apri() {
        auto d = std::make_unique<FrmProxy>();
        d->show();
        return d;
    }
    // Looks up a child by name; a missing one is reported as a failure and comes back as null.
    template <class T = QWidget> static T* c(const FrmProxy& d, const char* nome) {
        T* t = d.findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(t, nullptr) << nome;
        return t;
    }
    // What the dialog shows: the tick, the host, the port and whether the four fields are enabled ("on" or
    // "off", "mixed" when they differ).
    static QStringList mostra(const FrmProxy& d) {
        // Adds one for each enabled field: 4 means all on, 0 all off, and anything between shows
        // that the tick did not reach all of them.
        int accesi = 0;
        for (const char* nome : {"Lblp1", "Lblp2", "txtProxyServer", "txtProxyPort"})
            accesi += c(d, nome)->isEnabled();
        return {c<QCheckBox>(d, "ChkProxy")->isChecked() ? "ticked" : "unticked",
                c<QLineEdit>(d, "txtProxyServer")->text(), c<QLineEdit>(d, "txtProxyPort")->text(),
                accesi == 4   ? "on"
                : accesi == 0 ? "off"
                              : "mixed"};
    }
    static QStringList inForza() {
        return {stato().UsaProxy ? "True" : "False", stato().IndirizzoProxy,
                QString::number(stato().PortaProxy)};
    }
    // The three values as the user's settings file of application "Tivora" holds them ("-" when missing).
    static QStringList nelFile() {
        // Opens the file with QSettings directly, so the result does not depend on how the program
        // itself reads its settings.
        QSettings f(sys::UserSettings::fileName(AppTivora), QSettings::IniFormat);
        QStringList v;
        for (const QString& k : {ChiaveProxy, ChiaveIndirizzo, ChiavePorta})
            v << f.value(SezioneUpdara + u'/' + k, QStringLiteral("-")).toString();
        return v;
    }
    // A file that cannot be opened counts as empty.
    static QByteArray bytesDelFile() {
        QFile f(sys::UserSettings::fileName(AppTivora));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Clears the field by a direct call but enters the text as key events, as a user would.
    static void scrivi(FrmProxy& d, const char* nome, const QString& testo) {
        auto* t = c<QLineEdit>(d, nome);
        t->clear();
        QTest::keyClicks(t, testo);
    }
    // The base class of buttons serves for the check box and the push buttons alike.
    static void clicca(FrmProxy& d, const char* nome) {
        QTest::mouseClick(c<QAbstractButton>(d, nome), Qt::LeftButton);
    }
};

TEST_F(Proxy, TheDialogAsDesigned) {
    const auto d = apri();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Configurazione Proxy"));
    const std::pair<const char*, const char*> testi[] = {
        {"Label10", "Parametri Configurazione Accesso a Internet"},
        {"ChkProxy", "Utilizza un server Proxy"},
        {"Lblp1", "Server Proxy: "},
        {"Lblp2", "Port:"},
        {"CmdSalva", "Salva"},
        {"CmdAnnulla", "&Annulla"}};
    for (const auto& [nome, testo] : testi)
        EXPECT_EQ(ui::caption(c(*d, nome)), QString::fromUtf8(testo)) << nome;
    fotografa(*d, QStringLiteral("updaras-proxy.png"));
}

// Ticking and unticking changes only which fields are usable. The file still lacks all three
// values afterwards, so the box alone stores nothing.
TEST_F(Proxy, NothingStoredShowsAnUntickedBoxAndDisabledFields) {
    const auto d = apri();
    EXPECT_EQ(mostra(*d), (QStringList{"unticked", "", "0", "off"}));
    EXPECT_EQ(inForza(), (QStringList{"False", "", "0"}));
    clicca(*d, "ChkProxy");
    EXPECT_EQ(mostra(*d), (QStringList{"ticked", "", "0", "on"}));
    clicca(*d, "ChkProxy");
    EXPECT_EQ(mostra(*d), (QStringList{"unticked", "", "0", "off"}));
    EXPECT_EQ(nelFile(), (QStringList{"-", "-", "-"}));
}

// Each case is saved, checked in the file and in force, then opened again. Unticked with port
// "80a", the file receives "80a", the port in force stays 0 and the reopened dialog shows "0".
TEST_F(Proxy, SalvaStoresPutsInForceAndTheNextOpeningShowsIt) {
    struct Caso {
        const char* nome;
        bool spunta;
        const char *host, *porta;
        QStringList file, forza, riaperto;
    };
    // Ports 32768 and 65535 lie above 32767, the largest signed 16-bit number, so they show that
    // the upper half of the range survives storing and reading.
    const Caso casi[] = {
        {"unticked with host and port",
         false,
         "proxy.sala",
         "3128",
         {"False", "proxy.sala", "3128"},
         {"False", "proxy.sala", "3128"},
         {"unticked", "proxy.sala", "3128", "off"}},
        {"ticked with an empty host",
         true,
         "",
         "8080",
         {"True", "", "8080"},
         {"True", "", "8080"},
         {"ticked", "", "8080", "on"}},
        {"ticked, port 65535",
         true,
         "h",
         "65535",
         {"True", "h", "65535"},
         {"True", "h", "65535"},
         {"ticked", "h", "65535", "on"}},
        {"ticked, port 32768",
         true,
         "h",
         "32768",
         {"True", "h", "32768"},
         {"True", "h", "32768"},
         {"ticked", "h", "32768", "on"}},
        // Unticked, the texts go as typed; a port that does not read keeps the one in force.
        {"unticked, a port that is no number",
         false,
         "h",
         "80a",
         {"False", "h", "80a"},
         {"False", "h", "0"},
         {"unticked", "h", "0", "off"}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        sys::UserSettings::remove(AppTivora, SezioneUpdara);
        // Sets the port in force back to 0, the value that the last case expects to be kept.
        stato() = Stato{};
        auto d = apri();
        QSignalSpy chiuso(d.get(), &QDialog::finished);
        // The fields take what is typed while the box is ticked.
        clicca(*d, "ChkProxy");
        scrivi(*d, "txtProxyServer", QString::fromLatin1(k.host));
        scrivi(*d, "txtProxyPort", QString::fromLatin1(k.porta));
        // The second click takes the tick away again after the typing, leaving the texts in the
        // fields to be saved.
        if (!k.spunta)
            clicca(*d, "ChkProxy");
        clicca(*d, "CmdSalva");
        EXPECT_EQ(chiuso.size(), 1);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(nelFile(), k.file);
        EXPECT_EQ(inForza(), k.forza);
        // The new dialog is built before the assignment destroys the old one, and it reads what
        // was just saved.
        d = apri();
        EXPECT_EQ(mostra(*d), k.riaperto);
    }
    EXPECT_EQ(boxes_.texts(), QStringList());
}

// The refusal applies to a ticked box: the message appears, the dialog stays open with the typed
// texts, and file and state keep the old values. As nothing is stored, each port starts from the
// same "vecchio" and 80.
TEST_F(Proxy, TickedAPortOutsideOneTo65535IsRefusedAndNothingIsStored) {
    memorizza("False", "vecchio", "80");
    const QByteArray prima = bytesDelFile();
    // 0 and 65536 are the nearest values outside the range; the others are a text with a letter, a
    // negative number and an empty field.
    for (const char* porta : {"0", "65536", "80a", "-1", ""}) {
        SCOPED_TRACE(porta);
        boxes_.clear();
        const auto d = apri();
        QSignalSpy chiuso(d.get(), &QDialog::finished);
        clicca(*d, "ChkProxy");
        scrivi(*d, "txtProxyServer", QStringLiteral("nuovo"));
        scrivi(*d, "txtProxyPort", QString::fromLatin1(porta));
        clicca(*d, "CmdSalva");
        ASSERT_EQ(boxes_.boxes().size(), 1);
        EXPECT_EQ(boxes_.box(0).text,
                  QStringLiteral("La porta del proxy deve essere un numero da 1 a 65535."));
        EXPECT_EQ(boxes_.box(0).buttons, ui::OkOnly);
        EXPECT_EQ(boxes_.box(0).icon, ui::Exclamation);
        EXPECT_EQ(boxes_.box(0).title, QStringLiteral("UpdaraS"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(chiuso.size(), 0);
        // Comparing the bytes would also catch a rewrite that touches anything besides the three
        // values.
        EXPECT_EQ(bytesDelFile(), prima);
        EXPECT_EQ(inForza(), (QStringList{"False", "vecchio", "80"}));
        EXPECT_EQ(mostra(*d), (QStringList{"ticked", "nuovo", QString::fromLatin1(porta), "on"}));
    }
}

TEST_F(Proxy, AnnullaStoresNothingButTheOpeningPutTheStoredValuesInForce) {
    memorizza("True", "proxy.sala", "3128");
    // The state is made to differ from the store in all three values, so the match after opening
    // can only come from reading the store.
    stato().UsaProxy = false;
    stato().IndirizzoProxy = QStringLiteral("prima");
    stato().PortaProxy = 1;
    const QByteArray prima = bytesDelFile();
    const auto d = apri();
    // Stored ticked: the opening's tick makes the fields usable.
    EXPECT_EQ(mostra(*d), (QStringList{"ticked", "proxy.sala", "3128", "on"}));
    EXPECT_EQ(inForza(), (QStringList{"True", "proxy.sala", "3128"}));
    clicca(*d, "ChkProxy");
    scrivi(*d, "txtProxyServer", QStringLiteral("altro"));
    scrivi(*d, "txtProxyPort", QStringLiteral("9"));
    QSignalSpy chiuso(d.get(), &QDialog::finished);
    clicca(*d, "CmdAnnulla");
    EXPECT_EQ(chiuso.size(), 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(bytesDelFile(), prima);
    // Annulla does not bring back "prima" and port 1: the values read at the opening remain in
    // force.
    EXPECT_EQ(inForza(), (QStringList{"True", "proxy.sala", "3128"}));
    EXPECT_EQ(boxes_.texts(), QStringList());
}

} // namespace
} // namespace tiv::updara::test
