// End to end on a laid installation with the programs: the start-up's component check registers
// bin/TivUpRicerca.so, the shell's launcher starts a test extension that searches the machines through the
// registered component, and the operator clicks and double-clicks a row of the real window.

#include "appobject/tests/appfixture.h"
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/toolbar.h"
#include "shell/program/frmregistra.h"
#include "shell/shell.h"
#include "tests/support/installationcache.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

// QString lives in the global namespace, so gtest finds this overload by argument-dependent lookup
// and a failed comparison shows quoted text, also for the entries of a QStringList.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::ricerca::test {
namespace {

class LancioRicercaTest : public app::test::AppTest {
protected:
    // The order matters: the base class comes first because inst() and app() are used below, the
    // installation is laid before connect(), and the company is opened before the machines are
    // inserted into it.
    void SetUp() override {
        AppTest::SetUp();
        // The code "base" and the user "Administrator" come back below in ApriDitta and setUser,
        // and "base" again in the launcher calls of the tests, so a change here must be made there
        // too.
        tools::CompanyOptions ditta{QStringLiteral("base"),
                                    QStringLiteral("Sala"),
                                    {},
                                    {},
                                    {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
#ifdef TIV_RICERCA_SU_MARIADB
        // This branch runs the same tests with the company's data on a MariaDB server. The
        // database is recreated each time, since rows left by an earlier run would add to the 40
        // machines that the tests count.
        TIV_REQUIRE_MARIADB(server);
        const QString database = QStringLiteral("tiv_ricerca");
        QString errore;
        ASSERT_TRUE(server.recreateDatabase(database, &errore)) << errore.toStdString();
        ditta.connectionString = server.connectionString(database);
#endif
        tools::InstallationOptions opzioni;
        opzioni.folder = inst().path();
        opzioni.buildDir = QStringLiteral(TIV_BUILD_DIR);
        opzioni.companies = {ditta};
        // A second name is needed because the MariaDB branch above, when compiled in, already
        // declares errore in this same scope.
        QString errore2;
        ASSERT_TRUE(tiv::test::layInstallation(opzioni, &errore2)) << errore2.toStdString();
        connect();
        app().setUser(QStringLiteral("Administrator"));
        ASSERT_TRUE(app().ApriDitta(QStringLiteral("base")));
        // The marker %1 stands twice in the statement and arg() replaces both, so i = 3 inserts
        // (3, 'Slot 3', 1). The id column is not given, which is why the tests read it from the
        // table instead of assuming it.
        for (int i = 1; i <= 40; ++i)
            ASSERT_TRUE(app().Execute(
                QStringLiteral(
                    "insert into Apparecchi (idscheda, NomeScheda, attiva) values (%1, 'Slot %1', 1)")
                    .arg(i)));
        // This row ties the code RICERCA, which the tests hand to the launcher, to the class
        // TivProvaRicerca.Configura and to the search code Apparecchi. The same search code names
        // the base layout parametri/Apparecchi.grx.
        app::test::sql(inst(), QStringLiteral("parametri/menu.mdb"),
                       QStringLiteral("insert into estensioni (codice, esecuzione, programma, codicestampe) "
                                      "values ('RICERCA', 1, 'TivProvaRicerca.Configura', 'Apparecchi')"));
        ASSERT_EQ(com::registerLibrary(QStringLiteral(TIV_RICERCA_PROVA), false), com::registration::Done);
        // The tests expect an empty list of message boxes, so whatever the preparation may have
        // shown is dropped here.
        boxes.clear();
    }
    // The shell's state outlives the test while holding pointers to this test's object and
    // application. It is emptied before the base class tears down, so that no later test finds
    // pointers to objects that are gone.
    void TearDown() override {
        shell::stato() = shell::Dichiarazioni{};
        AppTest::TearDown();
    }

    // The start-up's component check, as the shell runs it.
    void avvio() {
        shell::Dichiarazioni& s = shell::stato();
        s.applicazione = object.get();
        s.app = &app();
        s.PercorsoInstallazione = inst().path();
        // The timer's handler is called directly, so the check needs neither a shown form nor an
        // event loop, and the callers can look at the registry as soon as avvio() returns.
        auto* form = new shell::FrmRegistra;
        form->Timer1_Timer();
        delete form;
    }
};

// The class is unregistered first, so finding it after avvio() proves that the start-up check
// registered it. The launch that follows goes through that registration.
TEST_F(LancioRicercaTest, TheLauncherSearchesTheMachinesThroughTheRegisteredComponent) {
    ASSERT_TRUE(com::unregisterClasses({QStringLiteral("TivUpRicerca.Ricerca")}));
    avvio();
    EXPECT_EQ(boxes.texts(), QStringList());
    const auto registrata = com::findClass(QStringLiteral("TivUpRicerca.Ricerca"));
    ASSERT_TRUE(registrata.has_value());
    // Canonical paths are compared, so a registered path that goes through a symbolic link or
    // relative parts still matches the file in bin.
    EXPECT_EQ(QFileInfo(registrata->library).canonicalFilePath(),
              QFileInfo(inst().file(QStringLiteral("bin/TivUpRicerca.so"))).canonicalFilePath());

    QStringList visti;
    // The launcher call below does not return until the search window has closed, so the
    // operator's actions must run from inside its event loop. A single-shot timer delivers them
    // there, and capturing the locals by reference works because the launch is still on the stack.
    QPointer<QTimer> operatore = new QTimer;
    operatore->setSingleShot(true);
    QObject::connect(operatore, &QTimer::timeout, [&] {
        QWidget* f = nullptr;
        (void)QTest::qWaitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("FrmRicerca") && w->isVisible())
                    f = w;
            return f != nullptr;
        });
        // When the wait runs out without a window, the list stays empty and the comparison after
        // the launch reports it, instead of a null pointer being used here.
        if (!f)
            return;
        (void)QTest::qWaitForWindowExposed(f);
        auto* griglia = f->findChild<ui::DataGrid*>(QStringLiteral("Griglia"));
        auto* pannello = f->findChild<QLabel*>(QStringLiteral("Panel1"));
        if (!griglia || !pannello)
            return;
        // The title and the panel are read before any click, while the panel still shows the
        // total. After the click it shows the position, so both texts end up in the list.
        visti << f->windowTitle() << pannello->text();
        // Model indexes count from zero, so (2, 1) is the third row and second column.
        // visualRect() answers in viewport coordinates, and therefore the mouse events go to the
        // viewport and not to the grid.
        const QRect riga3 = griglia->visualRect(griglia->model()->index(2, 1));
        QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {}, riga3.center());
        visti << pannello->text();
        // The double click chooses the row and closes the window, which lets the launcher call
        // return.
        QTest::mouseDClick(griglia->viewport(), Qt::LeftButton, {}, riga3.center());
    });
    // Started before the launch but not fired yet: a zero timeout is delivered only once an event
    // loop runs.
    operatore->start(0);
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("RICERCA"), 1, 0, {});
    delete operatore.data();

    EXPECT_EQ(visti, (QStringList{QStringLiteral("Ricerca apparecchi"), QStringLiteral("Totale record 40"),
                                  QStringLiteral("Record 3 di 40")}));
    EXPECT_EQ(boxes.texts(), QStringList());
    QFile esito(inst().file(QStringLiteral("esito-ricerca.txt")));
    ASSERT_TRUE(esito.open(QIODevice::ReadOnly));
    // The whole text is split, so the comparison below also fixes the number of lines: a newline
    // at the end of the file would add an empty third entry and fail.
    const QStringList righe = QString::fromUtf8(esito.readAll()).split(u'\n');
    auto rs = app().OpenRecordSet(QStringLiteral("select id from Apparecchi order by id"));
    ASSERT_TRUE(rs);
    // Absolute positions count from one, unlike the model's rows, so 3 is the record that was
    // clicked as row 2.
    rs->setAbsolutePosition(3);
    EXPECT_EQ(righe, (QStringList{rs->value(QStringLiteral("id")).toString(), QStringLiteral("3")}));
}

// The search window or the configurator once shown, whichever `nome` names.
QWidget* mostrata(const char* nome) {
    // Stays null when no visible top-level window bears the name before qWaitFor gives up. The
    // callers test for that before using the result.
    QWidget* f = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(nome) && w->isVisible())
                f = w;
        return f != nullptr;
    });
    // Visible is not yet drawn: waiting for exposure lets the callers work on a window that the
    // platform has really put on the screen.
    if (f)
        (void)QTest::qWaitForWindowExposed(f);
    return f;
}

TEST_F(LancioRicercaTest, TheInstallationsBaseLayoutOpensAndTheMenuListsTheOperatorsViews) {
    avvio();
    // A view of the operator, whose layout captions the game column otherwise.
    app::test::sql(inst(), QStringLiteral("parametri/Preferenze.mdb"),
                   QStringLiteral("insert into viste (codiceoperatore, codicericerca, NomeVista, preferito) "
                                  "values ('Administrator', 'Apparecchi', 'Cassa', 0)"));
    {
        // The grid, its data control and the recordset live only in this block, so they are gone
        // before the launcher opens its own window on the saved layout.
        auto righe = app().OpenRecordSet(QStringLiteral("select * from Apparecchi order by id"));
        ASSERT_TRUE(righe);
        ui::DataControl c;
        c.setRecordset(righe);
        ui::DataGrid g;
        g.setDataSource(&c);
        g.column(QStringLiteral("NomeScheda"))->setCaption(QStringLiteral("Nome del gioco"));
        // The layout takes the operator's code followed by the view's name: Administrator and
        // Cassa give AdministratorCassa, both for the file in pers and for the layout inside it.
        g.setLayoutFileName(inst().file(QStringLiteral("pers/AdministratorCassa.grx")));
        g.addLayout(QStringLiteral("AdministratorCassa"));
    }
    QStringList visti;
    QPointer<QTimer> operatore = new QTimer;
    operatore->setSingleShot(true);
    QObject::connect(operatore, &QTimer::timeout, [&] {
        QWidget* f = mostrata("FrmRicerca");
        if (!f)
            return;
        auto* griglia = f->findChild<ui::DataGrid*>(QStringLiteral("Griglia"));
        auto* barra = f->findChild<ui::ToolBar*>(QStringLiteral("BarraBase"));
        // The caption is asked of the column again at each call, because choosing a view replaces
        // what the grid shows.
        const auto gioco = [griglia] { return griglia->column(QStringLiteral("NomeScheda"))->caption(); };
        const int apri = barra->positionOf(QStringLiteral("Apri"));
        visti << gioco() << barra->menuKeys(apri).join(u',');
        // Cassa must come first. Starting from the base caption, it changes the text to "Nome del
        // gioco", and only then does the return to "Gioco" prove that the base entry loads its
        // layout.
        for (const char* chiave : {"Cassa", "Base:Apparecchi"}) {
            // The signal is emitted directly, so no popup menu has to be opened and clicked.
            emit barra->ButtonMenuClick(apri, QString::fromLatin1(chiave));
            visti << gioco();
        }
        f->close();
    });
    operatore->start(0);
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("RICERCA"), 1, 0, {});
    delete operatore.data();
    EXPECT_EQ(visti, (QStringList{"Gioco", "Cassa,Base:Apparecchi", "Nome del gioco", "Gioco"}));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LancioRicercaTest, WithoutABaseLayoutTheConfiguratorOpensFirstAndItsSaveIsUsedNextTime) {
    avvio();
    // Asserting the removal also proves that the layout was there after the start-up, so its
    // absence at launch is this test's doing.
    ASSERT_TRUE(QFile::remove(inst().file(QStringLiteral("parametri/Apparecchi.grx"))));
    QStringList ordine;
    QPointer<QTimer> operatore = new QTimer;
    operatore->setSingleShot(true);
    QObject::connect(operatore, &QTimer::timeout, [&] {
        QWidget* d = mostrata("FrmConfigura");
        if (!d)
            return;
        ordine << d->objectName();
        // The top-level windows are scanned while the configurator is open, to show that the
        // search window waits for it and does not already stand behind it.
        bool ricercaVisibile = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            ricercaVisibile =
                ricercaVisibile || (w->objectName() == QLatin1String("FrmRicerca") && w->isVisible());
        if (!ricercaVisibile)
            ordine << QStringLiteral("no search window yet");
        // The administrator saves the base layout, as the configurator's save of the base does.
        auto* griglia = d->findChild<ui::DataGrid*>();
        griglia->column(QStringLiteral("NomeScheda"))->setCaption(QStringLiteral("Salvata"));
        griglia->setLayoutFileName(inst().file(QStringLiteral("parametri/Apparecchi.grx")));
        griglia->addLayout(QStringLiteral("Apparecchi"));
        // The search window shows once the configurator's modal loop has ended.
        QTimer::singleShot(0, [&] {
            QWidget* f = mostrata("FrmRicerca");
            if (!f)
                return;
            ordine << f->objectName();
            // Ends the search, without which the launcher call would not return.
            f->close();
        });
        d->close();
    });
    operatore->start(0);
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("RICERCA"), 1, 0, {});
    delete operatore.data();
    EXPECT_EQ(ordine, (QStringList{"FrmConfigura", "no search window yet", "FrmRicerca"}));

    // The next search opens on the saved layout.
    QString didascalia;
    // The deleted timer has already reset the QPointer to null, so the variable can take a new
    // one.
    operatore = new QTimer;
    operatore->setSingleShot(true);
    QObject::connect(operatore, &QTimer::timeout, [&] {
        QWidget* f = mostrata("FrmRicerca");
        if (!f)
            return;
        didascalia = f->findChild<ui::DataGrid*>(QStringLiteral("Griglia"))
                         ->column(QStringLiteral("NomeScheda"))
                         ->caption();
        f->close();
    });
    operatore->start(0);
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("RICERCA"), 1, 0, {});
    delete operatore.data();
    EXPECT_EQ(didascalia, QStringLiteral("Salvata"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(LancioRicercaTest, TheCopyKeyPutsTheBlockOnTheClipboardByFieldWithTheCaptionsAsHeadings) {
    avvio();
    QStringList appunti, messaggi;
    QPointer<QTimer> operatore = new QTimer;
    operatore->setSingleShot(true);
    QObject::connect(operatore, &QTimer::timeout, [&] {
        QWidget* f = mostrata("FrmRicerca");
        if (!f)
            return;
        auto* griglia = f->findChild<ui::DataGrid*>(QStringLiteral("Griglia"));
        auto* barra = f->findChild<ui::ToolBar*>(QStringLiteral("BarraBase"));
        // Each copy starts from no boxes and a clipboard holding "prima". A copy that writes
        // nothing is thus told apart from one that writes headings only.
        const auto copia = [&] {
            boxes.clear();
            QApplication::clipboard()->setText(QStringLiteral("prima"));
            barra->click(barra->positionOf(QStringLiteral("copia")));
            appunti << QApplication::clipboard()->text();
            messaggi << boxes.texts().join(u'|');
        };
        // Captions on fields of other names, the middle column hidden, rows selected 3 then 1.
        griglia->clearColumns();
        griglia->addColumn(QStringLiteral("idscheda"), QStringLiteral("A"));
        griglia->addColumn(QStringLiteral("attiva"), QStringLiteral("B"));
        griglia->addColumn(QStringLiteral("NomeScheda"), QStringLiteral("C"));
        // The hidden column stays inside the block set below but must be left out of the text and
        // of the count.
        griglia->column(1)->setVisible(false);
        auto* rs = griglia->recordset();
        // bookmarkAt() counts from zero: 2 is the third record and 0 the first. They are added out
        // of order because the copy keeps the order of selection.
        griglia->addSelected(rs->bookmarkAt(2));
        griglia->addSelected(rs->bookmarkAt(0));
        griglia->setBlock(0, 2);
        copia();
        griglia->clearSelected();
        copia();
        // No field of the recordset is called Nessuno, so widening the block to column 3 makes the
        // copy fail.
        griglia->addColumn(QStringLiteral("Nessuno"), QStringLiteral("D"));
        griglia->addSelected(rs->bookmarkAt(0));
        griglia->setBlock(0, 3);
        copia();
        f->close();
    });
    operatore->start(0);
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("RICERCA"), 1, 0, {});
    delete operatore.data();
    const QString coda =
        QStringLiteral(" celle è stata copiata nella clipboard nel formato compatibile xls (TAB "
                       "delimited format)");
    ASSERT_EQ(appunti.size(), 3);
    // A and C are headings although the fields are idscheda and NomeScheda. Record 3 precedes
    // record 1, and a tab follows the last cell of a line too, before the line end.
    EXPECT_EQ(appunti[0], QStringLiteral("A\tC\t\r\n3\tSlot 3\t\r\n1\tSlot 1\t\r\n"));
    EXPECT_EQ(messaggi[0], QStringLiteral("La selezione di 2 x 2") + coda);
    EXPECT_EQ(appunti[1], QStringLiteral("A\tC\t\r\n"));
    // Without selected rows the headings are still copied, and the message counts two columns by
    // zero rows.
    EXPECT_EQ(messaggi[1], QStringLiteral("La selezione di 2 x 0") + coda);
    // The failed copy leaves the clipboard as it was.
    EXPECT_EQ(appunti[2], QStringLiteral("prima"));
    EXPECT_TRUE(messaggi[2].startsWith(
        QStringLiteral("Si è verificato un errore durante l'operazione di esportazione\r3265 - ")))
        << messaggi[2].toStdString();
}

// The second value of a case is the pixel row of the arrow's tip. In a picture 16 high, 4 and 11
// mirror each other, so swapped pictures would be noticed.
TEST_F(LancioRicercaTest, TheInstallationsSortPicturesAreReadableArrows) {
    const std::pair<const char*, int> casi[] = {{"parametri/SortUp.bmp", 4}, {"parametri/SortDown.bmp", 11}};
    for (const auto& [file, punta] : casi) {
        const QImage img(inst().file(QLatin1String(file)));
        // Stops before the pixels are read, since a null image has none.
        ASSERT_FALSE(img.isNull()) << file;
        EXPECT_EQ(img.size(), QSize(16, 16));
        EXPECT_LT(qGray(img.pixel(7, punta)), 128) << "the tip is drawn";
        EXPECT_GT(qGray(img.pixel(0, punta)), 200) << "the ground is light";
    }
}

} // namespace
} // namespace tiv::ricerca::test
