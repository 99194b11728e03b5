// The registry menu: its frame and buttons, the registry forms kept once per library, the order and the
// questions of closing, the error box of a form that cannot open, and the library started by its menu code.

#include "extensions/registry/frmarchivi.h"

#include "appobject/tests/appfixture.h"
#include "platform/com/objects.h"
#include "platform/sys/error.h"
#include "platform/ui/scriptedmessages.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tiv::archivi::test {
namespace {

// A registry form that notes its closing in a shared log and keeps itself open while `tiene` is set.
class FormProva : public QWidget {
public:
    FormProva(const QString& nome, QStringList& log)
        : nome_(nome)
        , log_(log) {
        setObjectName(nome);
    }
    bool tiene = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        // The name is logged before the decision, so a closing that is then refused still shows up
        // in the log.
        log_ << nome_;
        if (tiene)
            e->ignore();
        else
            e->accept();
    }

private:
    QString nome_;
    // Held by reference, so the log must outlive the form. Here it is the fixture's `chiusi`, and
    // TearDown deletes the forms that are left before the fixture's members go.
    QStringList& log_;
};

// Gives null when the menu has no button of that object name.
QPushButton* pulsante(QWidget& menu, const char* nome) {
    return menu.findChild<QPushButton*>(QString::fromLatin1(nome));
}

class FrmArchiviTest : public ::testing::Test {
protected:
    void SetUp() override {
        valori.libreria = QString::fromLatin1(Libreria);
        const char* nomi[NumeroRegistri] = {"FrmOperatori", "FrmZone", "FrmApparecchi", "FrmOrdine"};
        // The position in `nomi` is the index of the maker in `registri.apri`, so the order of the
        // names has to match the order in which the menu looks up its makers. Each lambda takes
        // its name by value, because the array is gone once SetUp returns.
        for (int i = 0; i < NumeroRegistri; ++i)
            registri.apri[i] = [this, nome = QString::fromLatin1(nomi[i])](toolkit::ValoriEstensione&) {
                // Counts the runs of the maker, which tells a newly made form from one that was
                // merely brought forward.
                ++fatti[nome];
                auto* f = new FormProva(nome, chiusi);
                forms[nome] = f;
                // The form is handed over without a parent. Putting it under the menu is left to
                // the code under test.
                return f;
            };
    }
    // Takes the forms that outlived the menu of the test. An entry whose form is already gone
    // reads as null, and deleting null does nothing.
    void TearDown() override {
        for (QPointer<QWidget>& f : registri.aperti)
            delete f.data();
    }

    toolkit::ValoriEstensione valori;
    RegistriSala registri;
    QStringList chiusi;
    QMap<QString, int> fatti;
    // QPointer turns null when the form is deleted, so a test can ask whether a form still exists
    // without touching freed memory.
    QMap<QString, QPointer<FormProva>> forms;
    ui::ScriptedMessages boxes;
};

TEST_F(FrmArchiviTest, TheMenuHasItsFrameAndItsSixButtons) {
    FrmArchivi menu(valori, registri);
    menu.show();
    EXPECT_EQ(menu.windowTitle(), QStringLiteral("..:: Gestione Archivi ::.."));
    EXPECT_EQ(menu.size(), QSize(1045, 669));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(menu.minimumSize(), menu.maximumSize());
    EXPECT_FALSE(menu.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(menu.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    struct Caso {
        const char* nome;
        const char* didascalia;
        // Position, then width and height. Command3 starts at 700 and is 337 wide, so it ends at
        // 1037 and leaves 8 pixels of the window's 1045; the lower row ends at 380 + 281 = 661, 8
        // short of 669.
        QRect posto;
        bool attivo;
    };
    const Caso casi[] = {
        {"Command1", "Modifica &Operatori", {8, 8, 337, 281}, true},
        {"Command2", "Modifica &Apparecchi", {352, 8, 341, 281}, true},
        {"Command3", "Modifica &Zone ", {700, 8, 337, 281}, true},
        {"CmdOrdine", "Ordine Incasso", {8, 380, 337, 281}, true},
        {"Command6", "", {352, 380, 337, 281}, false},
        {"Command4", "&Chiudi", {696, 380, 341, 281}, true},
    };
    for (const Caso& c : casi) {
        QPushButton* b = pulsante(menu, c.nome);
        ASSERT_NE(b, nullptr) << c.nome;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.didascalia)) << c.nome;
        EXPECT_EQ(b->geometry(), c.posto) << c.nome;
        EXPECT_EQ(b->isEnabled(), c.attivo) << c.nome;
        EXPECT_EQ(b->font().family(), QStringLiteral("MS Sans Serif")) << c.nome;
    }
    EXPECT_TRUE(menu.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/frmarchivisala.png")));
}

TEST_F(FrmArchiviTest, EachButtonOpensItsFormAndSetsTheReportCode) {
    struct Caso {
        const char* pulsante;
        const char* form;
        const char* codice;
    };
    // The last row expects "Prima", the value put in before the click: opening the order form
    // leaves the report code as it was.
    const Caso casi[] = {{"Command1", "FrmOperatori", "Operatori"},
                         {"Command2", "FrmApparecchi", "Apparecchi"},
                         {"Command3", "FrmZone", "Zone"},
                         {"CmdOrdine", "FrmOrdine", "Prima"}};
    FrmArchivi menu(valori, registri);
    menu.show();
    for (const Caso& c : casi) {
        // Reset for each button, so that a code left by the button before cannot pass for the one
        // expected now.
        valori.CodiceStampa = QStringLiteral("Prima");
        QTest::mouseClick(pulsante(menu, c.pulsante), Qt::LeftButton);
        const QString nome = QString::fromLatin1(c.form);
        ASSERT_TRUE(forms.value(nome)) << c.form;
        EXPECT_TRUE(forms[nome]->isVisible()) << c.form;
        // A widget with a parent is normally drawn inside it. Being a window as well shows that
        // the form is owned by the menu but stands on its own.
        EXPECT_TRUE(forms[nome]->isWindow()) << c.form;
        EXPECT_EQ(forms[nome]->parentWidget(), &menu) << "a window of the menu: " << c.form;
        EXPECT_EQ(valori.CodiceStampa, QString::fromLatin1(c.codice)) << c.form;
    }
}

TEST_F(FrmArchiviTest, ASecondClickFromAnyMenuBringsTheOpenFormForward) {
    // Both menus get the same `registri`, which is how the second one knows of a form opened from
    // the first.
    FrmArchivi primo(valori, registri), secondo(valori, registri);
    primo.show();
    secondo.show();
    QTest::mouseClick(pulsante(primo, "Command2"), Qt::LeftButton);
    QPointer<FormProva> form = forms.value(QStringLiteral("FrmApparecchi"));
    // Hidden on purpose: the form can be visible at the end only if a later click showed it again.
    form->hide();
    QTest::mouseClick(pulsante(secondo, "Command2"), Qt::LeftButton);
    QTest::mouseClick(pulsante(primo, "Command2"), Qt::LeftButton);
    EXPECT_EQ(fatti.value(QStringLiteral("FrmApparecchi")), 1);
    EXPECT_TRUE(form->isVisible());
    // Once the form has closed, the next click makes a new one.
    form->close();
    // No event loop runs in this test, so the deletion that closing left pending has to be carried
    // out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    QTest::mouseClick(pulsante(primo, "Command2"), Qt::LeftButton);
    EXPECT_EQ(fatti.value(QStringLiteral("FrmApparecchi")), 2);
}

TEST_F(FrmArchiviTest, ClosingTheMenuClosesTheOpenFormsInOrderAndAKeptEditOutlivesIt) {
    // Made with new because the attribute below makes Qt delete the menu when it closes, which
    // must not happen to a local object.
    auto* menu = new FrmArchivi(valori, registri);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->show();
    // Opened in the reverse of the expected closing order, so a menu that closed its forms in the
    // order of their opening would fail.
    for (const char* b : {"CmdOrdine", "Command2", "Command1"})
        QTest::mouseClick(pulsante(*menu, b), Qt::LeftButton);
    QPointer<FormProva> apparecchi = forms.value(QStringLiteral("FrmApparecchi"));
    apparecchi->tiene = true;
    QPointer<QWidget> guardia(menu);
    pulsante(*menu, "Command4")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // FrmApparecchi is logged although it refuses to close, and FrmOrdine is still asked after it:
    // one refusal does not stop the round.
    EXPECT_EQ(chiusi, QStringList({"FrmOperatori", "FrmApparecchi", "FrmOrdine"}));
    EXPECT_TRUE(guardia.isNull()) << "the menu closes in any case";
    ASSERT_FALSE(apparecchi.isNull());
    EXPECT_TRUE(apparecchi->isVisible());
    // The form had to be taken from its parent before the menu was deleted, since Qt deletes the
    // children along with the parent.
    EXPECT_EQ(apparecchi->parentWidget(), nullptr);
    EXPECT_TRUE(forms.value(QStringLiteral("FrmOperatori")).isNull());
    EXPECT_TRUE(forms.value(QStringLiteral("FrmOrdine")).isNull());
}

TEST_F(FrmArchiviTest, AFormThatCannotOpenShowsItsErrorAndTheMenuStays) {
    // The return type is written out because the body only throws, and a deduced type would be
    // void.
    registri.maker(Registro::Zone) = [](toolkit::ValoriEstensione&) -> QWidget* {
        throw Error(3021, QStringLiteral("Nessun record corrente."));
    };
    FrmArchivi menu(valori, registri);
    menu.show();
    QTest::mouseClick(pulsante(menu, "Command3"), Qt::LeftButton);
    ASSERT_EQ(boxes.texts(), QStringList({"3021 -> Nessun record corrente."}));
    EXPECT_EQ(boxes.box(0).icon, ui::Critical);
    EXPECT_EQ(boxes.box(0).title, QString::fromLatin1(Libreria));
    EXPECT_TRUE(menu.isVisible());
    // The menu goes on working.
    QTest::mouseClick(pulsante(menu, "Command1"), Qt::LeftButton);
    EXPECT_TRUE(forms.value(QStringLiteral("FrmOperatori")));
}

// The library started as the suite starts it.
class ArchiviLancioTest : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Static, so the library is registered once per process although SetUp runs before each
        // test. The kept result is checked again every time.
        static const int registrata =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivArchiviSala.so"), false);
        ASSERT_EQ(registrata, com::registration::Done);
        login();
    }
    void TearDown() override {
        for (QWidget* w : menu())
            delete w;
    }
    // Collects the widgets in a list of its own, so callers may close or delete them while walking
    // it. Hidden ones are left out, so a closed menu awaiting deletion does not count.
    static QList<QWidget*> menu() {
        QList<QWidget*> trovati;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmArchivi") && w->isVisible())
                trovati << w;
        return trovati;
    }
};

TEST_F(ArchiviLancioTest, TheMenuCodeOpensANewMenuOnEveryStart) {
    // The first menu stays open during the second start, so a count of 2 proves that it was not
    // reused.
    for (int volta = 1; volta <= 2; ++volta) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("ARCHIVI"), 0, 0, {});
        ASSERT_EQ(menu().size(), volta) << boxes.texts().join(u'|').toStdString();
    }
    EXPECT_EQ(menu().front()->windowTitle(), QStringLiteral("..:: Gestione Archivi ::.."));
}

TEST_F(ArchiviLancioTest, AModalStartReturnsOnlyOnceTheMenuHasClosed) {
    std::unique_ptr<QObject> contratto(com::createObject(QStringLiteral("TivArchiviSala.Configura")));
    ASSERT_NE(contratto, nullptr);
    contratto->setProperty("Modale", QStringLiteral("1"));
    // Set beforehand and compared at the end, to show that a modal run leaves the answer it was
    // given.
    contratto->setProperty("Risposta", QStringLiteral("M07"));
    bool apertoDurante = false;
    // The timer can fire only while events are being processed, that is inside Start. If Start
    // returned at once, the flag would still be false at the check below.
    QTimer::singleShot(0, [&] {
        apertoDurante = menu().size() == 1;
        for (QWidget* w : menu())
            w->close();
    });
    QMetaObject::invokeMethod(contratto.get(), "Start");
    EXPECT_TRUE(apertoDurante);
    EXPECT_TRUE(menu().isEmpty());
    EXPECT_EQ(contratto->property("Risposta").toString(), QStringLiteral("M07"));
}

} // namespace
} // namespace tiv::archivi::test
