// The meter menu started from the shell's launcher on an installation in a folder with blanks, company "01":
// its window, its modality, the collector it starts and ends, and the portal extension it starts.

#include "appobject/tests/appfixture.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/sys/paths.h"
#include "platform/ui/twips.h"
#include "tests/support/installationcache.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace tiv::contatori::test {
namespace {

const QString Titolo = QStringLiteral("TivContatori");

// True while the process exists and has not ended.
bool vivo(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // No stat file means that the process has ended and has been reaped.
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray riga = stat.readAll();
    // The program name stands in parentheses and may itself hold blanks or a ')', so the state is
    // looked for after the last one: in "812 (a) b) S 1" it is the S two places after the final
    // parenthesis.
    const qsizetype chiusa = riga.lastIndexOf(')');
    // A zombie, state Z, keeps its /proc entry until its parent reaps it, and counts here as
    // ended.
    return chiusa > 0 && riga.size() > chiusa + 2 && riga.at(chiusa + 2) != 'Z';
}

// Looks every 50 ms and returns as soon as the process is gone. The last look after the loop
// decides, so an end during the final wait still counts.
bool attendiFine(qint64 pid, int ms) {
    QElapsedTimer t;
    t.start();
    while (vivo(pid) && t.elapsed() < ms)
        QTest::qWait(50);
    return !vivo(pid);
}

class MenuContatoriTest : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        for (const char* libreria : {TIV_BUILD_DIR "/bin/TivContatori.so",
                                     TIV_BUILD_DIR "/bin/txtTivRicerca.so", TIV_METERS_TEST_PORTALE})
            ASSERT_EQ(com::registerLibrary(QString::fromLatin1(libreria), false), com::registration::Done);
        ASSERT_TRUE(dir_.isValid());
        tools::InstallationOptions options;
        // The blank in the folder name matters: the collector test checks that a path holding it
        // still arrives as a single argument.
        options.folder = dir_.path() + QStringLiteral("/Sala Giochi");
        options.companies << tools::CompanyOptions{QStringLiteral("01"),
                                                   QStringLiteral("Sala"),
                                                   {},
                                                   {},
                                                   {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
        QString error;
        ASSERT_TRUE(tiv::test::layInstallation(options, &error)) << error.toStdString();
        app().setPercorso(options.folder + u'/');
        app().Connetti();
        app().setUser(QStringLiteral("Administrator"));
        ASSERT_TRUE(app().ApriDitta(QStringLiteral("01"))) << boxes.texts().join(u'|').toStdString();
        // The portal test expects this date back from the application object that the menu hands
        // on.
        app().setData(QStringLiteral("14/03/2024"));
        // Read back from the application, because the collector's path and its expected argument
        // are built from the path the application gives out.
        percorso_ = app().Percorso();
        ASSERT_TRUE(percorso_.endsWith(QLatin1String("/Sala Giochi/")));
        // Later tests address boxes by index from 0, so none may be left over from the set-up.
        ASSERT_EQ(boxes.texts(), QStringList());
    }
    void TearDown() override {
        // menu() returns a list of its own, so deleting the widgets does not disturb the loop.
        for (QWidget* w : menu())
            delete w;
        for (qint64 pid : collettori())
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        // The environment belongs to the whole test process: left set, the variable would reach
        // the children of later tests.
        qunsetenv("TIV_PROVA_ATTESA");
    }

    static QList<QWidget*> menu() {
        QList<QWidget*> trovati;
        // Only visible menus count; one that was closed is left out even if its object still
        // exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmArchivi") && w->isVisible())
                trovati << w;
        return trovati;
    }
    static QPushButton* pulsante(QWidget* menu, const char* nome) {
        return menu->findChild<QPushButton*>(QString::fromLatin1(nome));
    }
    // Finds the new menu by comparing the visible ones before and after the start, so it returns
    // null when the launcher opened none, even if older menus are still on screen.
    QWidget* lancia() {
        const QList<QWidget*> prima = menu();
        toolkit::lancio::eseguiComando({object.get(), percorso_, QStringLiteral("01")},
                                       QStringLiteral("CONTATORI"), 0, 0, {});
        for (QWidget* w : menu())
            if (!prima.contains(w))
                return w;
        return nullptr;
    }
    // Makes a new object at each call, owned by the caller. Values read through it after a click
    // were therefore set on some other object of the library.
    static std::unique_ptr<QObject> contratto(const char* progId = "TivContatori.Configura") {
        return std::unique_ptr<QObject>(com::createObject(QString::fromLatin1(progId)));
    }
    // Also the identity by which collettori() recognises the processes, so both sides must spell
    // the path alike.
    QString collettore() const { return percorso_ + QStringLiteral("vosko/TivoraRadioSALA"); }
    // The assertions here end only this helper, which is why the caller wraps it in
    // ASSERT_NO_FATAL_FAILURE.
    void mettiCollettore() {
        ASSERT_TRUE(QDir().mkpath(percorso_ + QStringLiteral("vosko")));
        // A real copy, not a symbolic link: /proc shows the resolved executable, and a link would
        // show the recorder's own path instead.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIV_METERS_TEST_RECORDER), collettore()));
        // Set before the click, since a child takes its environment when it starts.
        qputenv("TIV_PROVA_ATTESA", "60000");
    }
    // The running stand-ins of the collector.
    QList<qint64> collettori() const {
        QList<qint64> pid;
        // Matches by executable, not by name. Entries such as self lead to the test program and
        // drop out; those without an exe link give an empty target.
        for (const QString& voce : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs))
            if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(voce)) == collettore() &&
                vivo(voce.toLongLong()))
                pid << voce.toLongLong();
        return pid;
    }
    // The arguments the stand-in wrote, once it has written them.
    QString argomenti() const {
        QFile f(collettore() + QStringLiteral(".argv"));
        QElapsedTimer t;
        t.start();
        // Waits at most 5 seconds; if the file never appears, the open below fails and the result
        // is empty.
        while (!f.exists() && t.elapsed() < 5000)
            QTest::qWait(20);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString testo = QString::fromUtf8(f.readAll());
        // Removed after reading, so that the next call waits for the file of the next start
        // instead of returning the old one.
        f.remove();
        return testo;
    }
    QStringList registroPortale() {
        // The temporary object lives until the end of the whole expression, so it is still there
        // while the property is read. The expected lists show that such a reader leaves no entry
        // of its own.
        return com::getProperty(contratto("TivPortaleProva.Configura").get(), QStringLiteral("Registro"))
            .toString()
            .split(u'|', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir_;
    QString percorso_;
};

TEST_F(MenuContatoriTest, TheLauncherOpensOneMoreMenuAtEveryStart) {
    QWidget* w = lancia();
    ASSERT_TRUE(w) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("..:: Manutenzione Contatori ::.."));
    EXPECT_FALSE(w->isModal());
    // The sizes are given in twips, 1440 to the inch: at 96 dots per inch 15 twips make a pixel,
    // so the window is 15735 / 15 = 1049 by 9510 / 15 = 634 pixels.
    EXPECT_EQ(w->size(), QSize(ui::pixels(15735), ui::pixels(9510)));
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    const std::pair<const char*, const char*> pulsanti[] = {
        {"CmdInserimento", "Inserimento Contatori"}, {"Command2", "Importa Da Vosko"},
        {"Command3", "Importa Da Pidion"},           {"cmdSincronizza", "Lettura da Concessionario"},
        {"Command1", "Manutenzione Contatori"},      {"Command4", "&Chiudi"}};
    for (const auto& [nome, testo] : pulsanti) {
        QPushButton* b = pulsante(w, nome);
        ASSERT_TRUE(b) << nome;
        EXPECT_EQ(b->text(), QString::fromLatin1(testo));
        EXPECT_FALSE(b->icon().isNull()) << nome;
    }
    // Two rows of three.
    EXPECT_EQ(pulsante(w, "Command2")->y(), pulsante(w, "Command3")->y());
    EXPECT_LT(pulsante(w, "Command2")->y(), pulsante(w, "Command1")->y());
    const QImage foto = w->grab().toImage();
    foto.save(QStringLiteral("/tmp/tivcontatori-menu.png"));
    EXPECT_EQ(foto.pixelColor(2, 2), QColor(0, 0x40, 0x40));
    // lancia() returns only a menu that was not there before, so this proves a second window, and
    // the count below proves that the first one stayed.
    ASSERT_TRUE(lancia());
    EXPECT_EQ(menu().size(), 2);
}

TEST_F(MenuContatoriTest, OnlyModaleOneOpensTheMenuModal) {
    // Only the exact text "1" counts: " 1" has the same number in it and must still open a menu
    // that is not modal.
    for (const char* modale : {"1", "", " 1", "0"}) {
        SCOPED_TRACE(modale);
        std::unique_ptr<QObject> c = contratto();
        c->setProperty("Modale", QString::fromLatin1(modale));
        com::setProperty(c.get(), QStringLiteral("Applicazione"), QVariant::fromValue(object.get()));
        bool modaleDurante = false;
        // Queued before Start, because a modal Start returns only when the menu is closed: the
        // timer then fires inside the menu's own event loop and closes it.
        QTimer::singleShot(0, [&] {
            QWidget* attiva = QApplication::activeModalWidget();
            modaleDurante = attiva && attiva->objectName() == QLatin1String("FrmArchivi");
            if (attiva)
                attiva->close();
        });
        com::call(c.get(), QStringLiteral("Start"));
        // When Start returns at once the timer is still pending. It must fire within this turn, as
        // it writes to a local variable of the loop.
        QTest::qWait(10);
        EXPECT_EQ(modaleDurante, QByteArray(modale) == "1");
        // Menus that were not modal are still open here and would otherwise be carried into the
        // next turn.
        for (QWidget* w : menu())
            delete w;
    }
}

TEST_F(MenuContatoriTest, TheCollectorGetsOneArgumentAndOnlyTheLastOneStartedEndsWithItsMenu) {
    ASSERT_NO_FATAL_FAILURE(mettiCollettore());
    QWidget* a = lancia();
    ASSERT_TRUE(a);
    QTest::mouseClick(pulsante(a, "Command2"), Qt::LeftButton);
    // The first line is the number of arguments, the second the only one: path, company and a
    // final 1, joined by commas and not split at the blank in the folder name.
    EXPECT_EQ(argomenti(), QStringLiteral("1\n") + percorso_ + QStringLiteral(",01,1\n"));
    // A newly made object shows the value that the click set, so it is kept by the library and not
    // by one object.
    EXPECT_EQ(contratto()->property("CodiceStampa").toString(), QStringLiteral("Apparecchi"));
    const QList<qint64> primo = collettori();
    ASSERT_EQ(primo.size(), 1);
    QTest::mouseClick(pulsante(a, "Command2"), Qt::LeftButton);
    EXPECT_FALSE(argomenti().isEmpty());
    QList<qint64> secondo = collettori();
    secondo.removeAll(primo.front());
    ASSERT_EQ(secondo.size(), 1);

    // A menu that started none ends nothing.
    QWidget* b = lancia();
    ASSERT_TRUE(b);
    QTest::mouseClick(pulsante(b, "Command4"), Qt::LeftButton);
    // Gives a collector ended by mistake the time to disappear before the count.
    QTest::qWait(100);
    EXPECT_EQ(collettori().size(), 2);

    QTest::mouseClick(pulsante(a, "Command4"), Qt::LeftButton);
    EXPECT_TRUE(attendiFine(secondo.front(), 5000));
    // The menu remembers only its latest collector: the first one outlives it and is left to
    // TearDown.
    EXPECT_TRUE(vivo(primo.front()));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(MenuContatoriTest, WithoutTheCollectorTheFailureIsShownAndTheMenuStaysUsable) {
    QWidget* w = lancia();
    ASSERT_TRUE(w);
    QTest::mouseClick(pulsante(w, "Command2"), Qt::LeftButton);
    ASSERT_EQ(boxes.texts(), QStringList({"53 -> Impossibile trovare il file"}));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).title, Titolo);
    EXPECT_TRUE(w->isVisible());
    // Another command must still work after the failure; its code Contatori replaces the
    // Apparecchi that Command2 sets.
    QTest::mouseClick(pulsante(w, "Command1"), Qt::LeftButton);
    EXPECT_EQ(contratto()->property("CodiceStampa").toString(), QStringLiteral("Contatori"));
    QTest::mouseClick(pulsante(w, "Command4"), Qt::LeftButton);
    EXPECT_TRUE(menu().isEmpty());
    // Still the one box of the failed start: neither the record form nor the closing added
    // another.
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'|').toStdString();
}

TEST_F(MenuContatoriTest, PidionShowsOnlyItsMessage) {
    QWidget* w = lancia();
    ASSERT_TRUE(w);
    QTest::mouseClick(pulsante(w, "Command3"), Qt::LeftButton);
    ASSERT_EQ(boxes.texts(), QStringList({"Diritti insufficenti per cambiare i parametri"}));
    EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
    // A plain message without an icon, unlike the failures in the other tests, which show
    // ui::Critical.
    EXPECT_EQ(boxes.box(0).icon, 0);
    EXPECT_EQ(boxes.box(0).title, Titolo);
}

TEST_F(MenuContatoriTest, ThePortalStartsWithASecondApplicationObjectOfTheSameLogin) {
    // The installation's own row starts the portal library; this test puts a recording stand-in in its place.
    ASSERT_TRUE(app().ExecuteMenu(QStringLiteral("delete from estensioni where codice='TivScelta'")));
    // The programma column names the object to create. The two NULL columns must reach it as empty
    // texts, the "CodiceStampa=" and "Parametri=" expected below.
    ASSERT_TRUE(app().ExecuteMenu(QStringLiteral(
        "insert into estensioni (codice, esecuzione, programma, codicestampe, codiceesportazioni, "
        "Parametri) values ('TivScelta', 1, 'TivPortaleProva.Configura', NULL, 'ES', NULL)")));
    // The register outlives a single object, so it is reset before the entries are compared as a
    // whole list.
    com::call(contratto("TivPortaleProva.Configura").get(), QStringLiteral("Azzera"));
    QWidget* w = lancia();
    ASSERT_TRUE(w);
    // The order is part of the check: the contract values come first, then what the application
    // object tells of the login, and Start last, when everything is in place.
    const QStringList avvio = {"CodiceStampa=", "CodiceEsportazione=ES", "Codice=0",
                               "Parametri=",    "Applicazione=oggetto",  "User=Administrator",
                               "NomeDitta=01",  "Data=14/03/2024",       "Start"};
    QTest::mouseClick(pulsante(w, "cmdSincronizza"), Qt::LeftButton);
    EXPECT_EQ(registroPortale(), avvio) << boxes.texts().join(u'|').toStdString();
    // A second press lets the first object go and hands on a new one.
    QTest::mouseClick(pulsante(w, "cmdSincronizza"), Qt::LeftButton);
    // The release stands between the two runs, so the old object is gone before the new one
    // receives its first value.
    EXPECT_EQ(registroPortale(), avvio + QStringList{"Rilasciata"} + avvio);
    EXPECT_EQ(boxes.texts(), QStringList());

    // The row exists but names a program that none of the registered libraries provides, so
    // creating the object fails with error 429.
    ASSERT_TRUE(
        app().ExecuteMenu(QStringLiteral("update estensioni set programma='TivNessuno.Configura' where "
                                         "codice='TivScelta'")));
    QTest::mouseClick(pulsante(w, "cmdSincronizza"), Qt::LeftButton);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QLatin1String("429 -> "))) << boxes.texts()[0].toStdString();
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);

    // Without the row the failure is a different one: the message names the extension code that
    // was looked for and carries no error number.
    ASSERT_TRUE(app().ExecuteMenu(QStringLiteral("delete from estensioni where codice='TivScelta'")));
    QTest::mouseClick(pulsante(w, "cmdSincronizza"), Qt::LeftButton);
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts()[1], QStringLiteral("Modulo non trovato ->TivScelta"));
    EXPECT_EQ(boxes.box(1).icon, ui::Critical);
    EXPECT_EQ(boxes.box(1).title, Titolo);
    EXPECT_TRUE(w->isVisible());
}

} // namespace
} // namespace tiv::contatori::test
