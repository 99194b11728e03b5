#pragma once

// The meter menu opened through the launcher on the test installation's company, its "Importa Da Vosko"
// starting the real collector of the installation's vosko/ folder and its "Chiudi" ending it.

#include "collector/shell/tests/collettoreinstallato.h"
#include "platform/com/objects.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace tiv::collector::test {

class DalMenuContatori : public CollettoreInstallato {
protected:
    // `databaseMariaDb` names the MariaDB build's database.
    void prepara(const QString& databaseMariaDb) {
        for (const char* libreria :
             {TIV_BUILD_DIR "/bin/TivContatori.so", TIV_BUILD_DIR "/bin/txtTivRicerca.so"})
            ASSERT_EQ(com::registerLibrary(QString::fromLatin1(libreria), false), com::registration::Done);
        ASSERT_NO_FATAL_FAILURE(installaCollettore(databaseMariaDb));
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
    // The menu opened and its "Importa Da Vosko" pressed, then the collector's log awaited until its driver
    // is up (20 s at most); the menu, or nullptr when it did not open.
    QWidget* importaDaVosko() {
        toolkit::lancio::eseguiComando({object.get(), app().Percorso(), QStringLiteral("base")},
                                       QStringLiteral("CONTATORI"), 0, 0, {});
        QWidget* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmArchivi") && w->isVisible())
                menu = w;
        if (!menu)
            return nullptr;
        QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        QElapsedTimer t;
        t.start();
        while (!registro().contains(QStringLiteral("|Driver operativo")) && t.elapsed() < 20000)
            QTest::qWait(50);
        return menu;
    }
    // The menu's "Chiudi"; true when the collector it started has ended within 5 s.
    bool chiudi(QWidget* menu) {
        QTest::mouseClick(menu->findChild<QPushButton*>(QStringLiteral("Command4")), Qt::LeftButton);
        QElapsedTimer t;
        t.start();
        while (collettoreVivo() && t.elapsed() < 5000)
            QTest::qWait(50);
        return !collettoreVivo();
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

} // namespace tiv::collector::test
