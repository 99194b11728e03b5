// The meter menu's "Importa Da Vosko", opened through the launcher on an installation's company, starts the
// real collector of the installation's vosko/ folder, which goes through its start-up to its main window; the
// menu's "Chiudi" ends it.
#include "collector/shell/tests/dalmenucontatori.h"

#include <QFile>

using namespace tiv;

namespace {

class DaContatori : public collector::test::DalMenuContatori {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(prepara(QStringLiteral("tiv_collettore_dacontatori")));
    }
};

} // namespace

TEST_F(DaContatori, ImportaDaVoskoStartsTheCollectorToItsMainWindow) {
    QWidget* menu = importaDaVosko();
    ASSERT_TRUE(menu) << boxes.texts().join(u'|').toStdString();
    const QString log = registro();
    ASSERT_TRUE(log.contains(QStringLiteral("|Driver operativo"))) << log.toStdString();
    // The command line the menu gave: the installation, the company, one terminal.
    EXPECT_FALSE(log.contains(QStringLiteral("Riga di comando non valida")));
    for (const char* voce : {"|Start                                        |\r\n",
                             "|Apertura database completata                 |Apertura completata\r\n",
                             "|Apertura programma                           |Finestra Dati\r\n"})
        EXPECT_TRUE(log.contains(QLatin1String(voce))) << voce;
    EXPECT_TRUE(log.contains(QStringLiteral("|Partenza programma                           |") + cartella()));
    for (const char* nome : {"AutoMez.dxx", "Furgone.dxx", "Concessi.dxx", "Schedini.dxx", "AnaGuasti.dxx"})
        EXPECT_TRUE(QFile::exists(cartella() + QLatin1String(nome))) << nome;
    EXPECT_TRUE(collettoreVivo());

    // The menu's "Chiudi" ends the collector it started.
    EXPECT_TRUE(chiudi(menu));
    EXPECT_EQ(boxes.texts(), QStringList());
}
