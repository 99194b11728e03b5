// The meter menu's "Importa Da Vosko", opened through the launcher on an installation's company, starts the
// real collector of the installation's vosko/ folder, which goes through its start-up to its main window; the
// menu's "Chiudi" ends it.
#include "collector/shell/tests/collettoreinstallato.h"
#include "platform/com/objects.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace tiv;

namespace {

class DaContatori : public collector::test::CollettoreInstallato {
protected:
    void SetUp() override {
        AppTest::SetUp();
        for (const char* libreria :
             {TIV_BUILD_DIR "/bin/TivContatori.so", TIV_BUILD_DIR "/bin/txtTivRicerca.so"})
            ASSERT_EQ(com::registerLibrary(QString::fromLatin1(libreria), false), com::registration::Done);
        ASSERT_NO_FATAL_FAILURE(installaCollettore(QStringLiteral("tiv_collettore_dacontatori")));
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmArchivi"))
                delete w;
        AppTest::TearDown();
    }
    QString registro() const {
        QFile f(cartella() + QDate::currentDate().toString(QStringLiteral("'log/'yyyy/M'/Log.txt'")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // True while a process runs the installation's collector.
    bool collettoreVivo() const {
        for (const QString& voce : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(voce)) != programma())
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(voce));
            if (stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z "))
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(DaContatori, ImportaDaVoskoStartsTheCollectorToItsMainWindow) {
    toolkit::lancio::eseguiComando({object.get(), app().Percorso(), QStringLiteral("base")},
                                   QStringLiteral("CONTATORI"), 0, 0, {});
    QWidget* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmArchivi") && w->isVisible())
            menu = w;
    ASSERT_TRUE(menu) << boxes.texts().join(u'|').toStdString();
    QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    QElapsedTimer t;
    t.start();
    while (!registro().contains(QStringLiteral("|Driver operativo")) && t.elapsed() < 20000)
        QTest::qWait(50);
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
    QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("Command4")), Qt::LeftButton);
    t.restart();
    while (collettoreVivo() && t.elapsed() < 5000)
        QTest::qWait(50);
    EXPECT_FALSE(collettoreVivo());
    EXPECT_EQ(boxes.texts(), QStringList());
}
