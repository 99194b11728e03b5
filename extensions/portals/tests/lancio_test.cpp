// End to end from the shell's launcher to the portal library, on an installation as tools/ makes it: the
// print codes of its rows in any case, another code, the values the library keeps for all its windows, and
// the meter menu's "Lettura da Concessionario", which starts the machine selection of a hall. Each code opens
// its window, one per library, and no launch shows a message. Built twice: over an SQLite company and over a
// company of the test MariaDB.

#include "appobject/tests/appfixture.h"
#include "extensions/portals/core/anagraficaaams.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::gestori::test {
namespace {

QList<QWidget*> finestreVisibili() {
    QList<QWidget*> w;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible())
            w << t;
    return w;
}

class Lancio : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        for (const char* libreria : {"TivGestori", "TivContatori", "txtTivRicerca"})
            ASSERT_EQ(com::registerLibrary(
                          QStringLiteral(TIV_BUILD_DIR "/bin/%1.so").arg(QLatin1String(libreria)), false),
                      com::registration::Done);
#ifdef TIV_GESTORI_SU_MARIADB
        TIV_REQUIRE_MARIADB(s);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(s, QStringLiteral("tiv_gestori_lancio")));
#else
        login();
#endif
        // The library's values outlive a launch: start every test from empty ones.
        for (const char* valore : {"CodiceStampa", "CodiceEsportazione", "Codice", "Parametri", "Modale"})
            com::setProperty(contratto().get(), QString::fromLatin1(valore), QString());
        boxes.clear();
    }
    void TearDown() override {
        for (QWidget* w : finestreVisibili())
            if (w->objectName() == QLatin1String("FrmArchivi") ||
                w->objectName() == QLatin1String("FrmTivSceltaApp"))
                delete w;
        AppTest::TearDown();
    }
    static std::unique_ptr<QObject> contratto() {
        return std::unique_ptr<QObject>(com::createObject(QStringLiteral("TivGestori.Configura")));
    }
    static QString valore(const char* nome) {
        return com::getProperty(contratto().get(), QString::fromLatin1(nome)).toString();
    }
    void lancia(const QString& comando) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")}, comando, 0, 0,
                                       {});
    }
};

TEST_F(Lancio, ICodiciDelleRigheInOgniMaiuscolaApronoLaLoroFinestra) {
    ASSERT_NE(contratto(), nullptr);
    struct Caso {
        const char* riga;
        const char* codiceStampa;
        Finestra finestra;
        const char* nomeFinestra; // the window the launch shows, none when empty
    };
    const Caso casi[] = {
        {"Cogetech", "Cogetech", Finestra::Cogetech, "Frm_Cogetech"},
        {"Cogetech", "COGETECH", Finestra::Cogetech, "Frm_Cogetech"},
        {"Cogetech", "cogetech", Finestra::Cogetech, "Frm_Cogetech"},
        {"Lottomatica", "Lottomatica", Finestra::Lottomatica, "Frm_Lottomatica"},
        {"Lottomatica", "lOTTOMATICA", Finestra::Lottomatica, "Frm_Lottomatica"},
        {"TivScelta", "TivScelta", Finestra::TivScelta, "FrmTivSceltaApp"},
        {"TivScelta", "TIVSCELTA", Finestra::TivScelta, "FrmTivSceltaApp"},
        {"Cogetech", "Cogetech2", Finestra::Nessuna, ""},
        {"Cogetech", "", Finestra::Nessuna, ""},
    };
    const QList<QWidget*> prima = finestreVisibili();
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codiceStampa);
        ASSERT_TRUE(
            app().ExecuteMenu(QStringLiteral("update estensioni set codicestampe='%1' where codice='%2'")
                                  .arg(QLatin1String(c.codiceStampa), QLatin1String(c.riga))));
        lancia(QString::fromLatin1(c.riga));
        EXPECT_EQ(valore("CodiceStampa"), QLatin1String(c.codiceStampa));
        EXPECT_EQ(finestraDelCodice(valore("CodiceStampa")), c.finestra);
        QStringList nuove;
        for (QWidget* w : finestreVisibili())
            if (!prima.contains(w))
                nuove << w->objectName();
        EXPECT_EQ(nuove, *c.nomeFinestra ? QStringList{QLatin1String(c.nomeFinestra)} : QStringList());
        // A second launch shows the window already open.
        if (*c.nomeFinestra) {
            lancia(QString::fromLatin1(c.riga));
            EXPECT_EQ(finestreVisibili().size(), prima.size() + 1);
        }
        for (QWidget* w : finestreVisibili())
            if (!prima.contains(w))
                delete w;
        EXPECT_EQ(boxes.texts(), QStringList());
    }
    // The hall's machine selection gets its parameters from the row; the reading rows have none.
    lancia(QStringLiteral("TivScelta"));
    EXPECT_EQ(valore("Parametri"), QStringLiteral("Ludora"));
    lancia(QStringLiteral("Lottomatica"));
    EXPECT_EQ(valore("Parametri"), QString());
    EXPECT_EQ(valore("Ver"), QStringLiteral("1.000.000"));
}

TEST_F(Lancio, LetturaDaConcessionarioAvviaLaSceltaDellaSala) {
    const QList<QWidget*> prima = finestreVisibili();
    lancia(QStringLiteral("CONTATORI"));
    QWidget* menu = nullptr;
    for (QWidget* w : finestreVisibili())
        if (!prima.contains(w) && w->objectName() == QLatin1String("FrmArchivi"))
            menu = w;
    ASSERT_NE(menu, nullptr) << boxes.texts().join(u'|').toStdString();
    auto* pulsante = menu->findChild<QPushButton*>(QStringLiteral("cmdSincronizza"));
    ASSERT_NE(pulsante, nullptr);
    EXPECT_EQ(pulsante->text().remove(u'&'), QStringLiteral("Lettura da Concessionario"));
    const QList<QWidget*> conMenu = finestreVisibili();
    QTest::mouseClick(pulsante, Qt::LeftButton);
    EXPECT_EQ(valore("CodiceStampa"), QStringLiteral("TivScelta"));
    EXPECT_EQ(valore("Parametri"), QStringLiteral("Ludora"));
    EXPECT_EQ(valore("Codice"), QStringLiteral("0"));
    EXPECT_EQ(finestraDelCodice(valore("CodiceStampa")), Finestra::TivScelta);
    QStringList nuove;
    for (QWidget* w : finestreVisibili())
        if (!conMenu.contains(w))
            nuove << w->objectName();
    EXPECT_EQ(nuove, QStringList{"FrmTivSceltaApp"});
    EXPECT_EQ(boxes.texts(), QStringList());
}

} // namespace
} // namespace tiv::gestori::test
