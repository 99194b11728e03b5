// The cash-day menu started from the shell's launcher by its code "CASSA": the opening run by the timer for
// the parameter "Apertura", the modal menu, a second start, and the buttons of the real window.

#include "extensions/cashday/frmarchivi.h"
#include "extensions/cashday/tests/cassafixture.h"
#include "platform/com/objects.h"
#include "platform/sys/error.h"
#include "platform/ui/caption.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tiv::conteggi::test {
namespace {

// Only visible top-level widgets count, so a window that was closed but not yet deleted is no
// longer found, and an empty list means "not on screen" rather than "destroyed".
QList<QWidget*> finestre(const char* nome) {
    QList<QWidget*> trovate;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            trovate << w;
    return trovate;
}

// The order of the matches carries no meaning; a test that needs exactly one window checks the
// size of finestre() as well.
QWidget* finestra(const char* nome) {
    const auto f = finestre(nome);
    return f.isEmpty() ? nullptr : f.first();
}

// The click is synchronous and returns only when the button's handlers have, so a dialog that
// blocks must be closed by a timer armed before the call. A missing button ends this helper with a
// failure but not the test that called it.
void clic(QWidget* dove, const char* nome) {
    auto* b = dove->findChild<QPushButton*>(QString::fromLatin1(nome));
    ASSERT_NE(b, nullptr) << nome;
    QTest::mouseClick(b, Qt::LeftButton);
}

class MenuCassaTest : public CassaTest {
protected:
    void SetUp() override {
        CassaTest::SetUp();
        // This is the library's object as COM hands it out; the tests read and write the shared
        // values through its properties.
        contratto.reset(com::createObject(QStringLiteral("TivConteggi.Configura")));
        ASSERT_NE(contratto, nullptr);
        contratto->setProperty("Modale", QString());
        // A marker value: the first test expects it to be blank after a launch, which shows that
        // the launcher wrote the property and did not just leave it alone.
        contratto->setProperty("CodiceStampa", QStringLiteral("prima"));
    }
    // The library's values, as its windows see them.
    QString valore(const char* nome) { return contratto->property(nome).toString(); }
    // The menu is started through the launcher and not built here, so the row registered under
    // CASSA and the passing of the parameters are tested too.
    void lancia(const QString& parametri) {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("CASSA"), 1, 1, parametri);
    }
    std::unique_ptr<QObject> contratto;
};

TEST_F(MenuCassaTest, TheLauncherOpensTheMenuAndApertureInAnyCaseRunsTheOpeningOnceAfterTheLoad) {
    // The parameter has to match as a whole word, whatever its case: "Aperture" differs from
    // "Apertura" only in its last letter and must open nothing.
    const std::pair<const char*, bool> casi[] = {{"Apertura", true}, {"apertura", true},
                                                 {"APERTURA", true}, {"Aperture", false},
                                                 {"", false},        {"Chiusura", false}};
    for (const auto& [parametri, apre] : casi) {
        SCOPED_TRACE(parametri);
        lancia(QString::fromLatin1(parametri));
        QWidget* menu = finestra("FrmArchivi");
        ASSERT_NE(menu, nullptr) << "the launcher opens the menu";
        EXPECT_EQ(menu->windowTitle(), QStringLiteral("..:: Gestione Cassa ::.."));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(valore("Parametri"), QLatin1String(parametri));
        // the launcher wrote the row's print code (none); the timer has not ticked yet
        EXPECT_EQ(valore("CodiceStampa"), QString());
        // The two waits bracket the timer's tick: nothing may have happened after about 120 ms,
        // and the opening must have run after about 370 ms.
        QTest::qWait(120);
        EXPECT_EQ(valore("CodiceStampa"), QString());
        QTest::qWait(250);
        EXPECT_EQ(valore("CodiceStampa"), apre ? QStringLiteral("IncassiSlot") : QString());
        EXPECT_EQ(finestra("FrmApertura") != nullptr, apre);
        // once only
        contratto->setProperty("CodiceStampa", QStringLiteral("dopo"));
        QTest::qWait(300);
        EXPECT_EQ(valore("CodiceStampa"), QStringLiteral("dopo"));
        EXPECT_EQ(finestre("FrmArchivi").size(), 1);
        EXPECT_EQ(boxes.texts(), QStringList());
        EXPECT_LE(finestre("FrmApertura").size(), 1);
        // Each case must leave no window behind, because the next one finds its windows by the
        // same names.
        menu->close();
        EXPECT_EQ(finestra("FrmApertura"), nullptr);
    }
}

TEST_F(MenuCassaTest, ModaleOneMakesTheMenuModalAndASecondStartClosesTheOldMenu) {
    // Only "1" asks for a modal menu. "0" and the blank value both give a plain one, so a test for
    // "not empty" would fail on "0".
    for (const char* modale : {"1", "0", ""}) {
        SCOPED_TRACE(modale);
        contratto->setProperty("Modale", QString::fromLatin1(modale));
        bool visto = false, modaleVisto = false;
        // The timer is armed before the launch because a modal menu may hold the launch until it
        // is closed; the callback then runs inside that wait. With the other values it runs while
        // the check on visto turns the event loop.
        QTimer::singleShot(50, [&] {
            QWidget* menu = finestra("FrmArchivi");
            visto = menu != nullptr;
            modaleVisto = menu && QApplication::activeModalWidget() == menu;
            if (menu)
                menu->close();
        });
        lancia(QString());
        QTRY_VERIFY(visto);
        EXPECT_EQ(modaleVisto, QByteArray(modale) == "1");
        QTRY_VERIFY(finestra("FrmArchivi") == nullptr);
    }

    contratto->setProperty("Modale", QString());
    lancia(QString());
    // The guarded pointer turns null when the widget is deleted, so the wait below proves that the
    // old menu is destroyed and not merely hidden.
    QPointer<QWidget> vecchio = finestra("FrmArchivi");
    ASSERT_NE(vecchio, nullptr);
    lancia(QStringLiteral("Apertura"));
    QTRY_VERIFY(vecchio == nullptr);
    ASSERT_EQ(finestre("FrmArchivi").size(), 1);
    // The first start had no parameter, so this print code can only come from the second menu's
    // own timer, whose tick the macro waits for.
    QTRY_COMPARE(valore("CodiceStampa"), QStringLiteral("IncassiSlot"));
}

TEST_F(MenuCassaTest, TheButtonsSetThePrintCodeOpenTheDetailModallyAndClose) {
    lancia(QString());
    QWidget* menu = finestra("FrmArchivi");
    ASSERT_NE(menu, nullptr);
    // The time in which the menu's timer ticks is let pass first, so that the snapshot below is
    // taken from a settled screen.
    QTest::qWait(300);
    QStringList prima;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            prima << w->objectName();
    prima.sort();
    const std::pair<const char*, const char*> passi[] = {{"CmdApertura", "IncassiSlot"},
                                                         {"CmdPreChiusura", "IncassiSlot"},
                                                         {"CmdChiusura", "IncassiSlot"},
                                                         {"Command2", "ApertureChiusure"}};
    for (const auto& [pulsante, codice] : passi) {
        // Three of the buttons write the same code; without this reset, a button that wrote
        // nothing would pass on its predecessor's value.
        contratto->setProperty("CodiceStampa", QStringLiteral("prima"));
        clic(menu, pulsante);
        EXPECT_EQ(valore("CodiceStampa"), QLatin1String(codice)) << pulsante;
    }
    // Without an open day the pre-closing says so and unloads; the closing, on a company without a venue
    // and without the account association, says both and stays, with nothing to save.
    EXPECT_EQ(
        boxes.texts(),
        (QStringList{QStringLiteral("Attenzione!! Deve essere fatta una nuova apertura in "
                                    "quanto tutte le registrazioni risultano chiuse."),
                     QStringLiteral("Attenzione!! Bisogna aver impostato un locale prima di procedere.!"),
                     QStringLiteral("Attenzione mancano le associazioni conti, effettuare una "
                                    "sincronizzazione con la sede prima di procedere.")}));
    boxes.clear();
    // The opening and the closing windows opened, and the print dialog without being modal, once.
    const auto visibili = [] {
        // The sorted list keeps duplicates, so a window opened twice shows up as a difference from
        // the expected names.
        QStringList nomi;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                nomi << w->objectName();
        nomi.sort();
        return nomi;
    };
    // The pre-closing window is absent because it unloaded itself after its message.
    QStringList attese = prima + QStringList{"FrmApertura", "FrmChiusura", "FrmStampaApertureChiusure"};
    attese.sort();
    EXPECT_EQ(visibili(), attese);
    QWidget* stampa = finestra("FrmStampaApertureChiusure");
    ASSERT_NE(stampa, nullptr);
    EXPECT_FALSE(stampa->isModal());
    // A second click while the print dialog is open must bring back the same window: the pointer
    // is compared and the name counted.
    clic(menu, "Command2");
    EXPECT_EQ(finestra("FrmStampaApertureChiusure"), stampa);
    EXPECT_EQ(visibili().count("FrmStampaApertureChiusure"), 1);
    stampa->close();
    // A deletion asked for with deleteLater is not carried out by ordinary event processing at
    // this loop level, so it is flushed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    attese.removeAll("FrmStampaApertureChiusure");
    EXPECT_EQ(visibili(), attese);

    bool modale = false;
    // Nothing waits between the click and the check on modale, so the flag can be true only if
    // this callback ran during the click, while the dialog held it. The callback also closes the
    // dialog, without which the click would not return.
    QTimer::singleShot(0, [&] {
        QWidget* d = finestra("FrmDettaglio");
        modale = d && QApplication::activeModalWidget() == d;
        if (d)
            d->close();
    });
    clic(menu, "CmdDettaglio");
    EXPECT_TRUE(modale);
    EXPECT_EQ(finestra("FrmDettaglio"), nullptr);

    // an undo button through the window
    giorno(QDate(2024, 3, 12), true, true);
    // The answer is queued before the click because the question comes up inside it. The No must
    // leave the day as it was, which the last check of the test confirms with "PC", pre-closed and
    // closed.
    boxes.answer(ui::No);
    clic(menu, "Command4");
    // The boxes were last cleared before the print and detail clicks, so this single text also
    // shows that those clicks raised no message.
    EXPECT_EQ(boxes.texts(), QStringList{"Confermi l'eliminazione chiusura del 12/03/2024 ?"});

    clic(menu, "CmdChiudi");
    QTRY_VERIFY(finestra("FrmArchivi") == nullptr);
    // the menu takes the opening and the closing windows with it
    EXPECT_EQ(finestra("FrmApertura"), nullptr);
    EXPECT_EQ(finestra("FrmChiusura"), nullptr);
    EXPECT_EQ(giorni(), QStringList{"PC"});
}

TEST_F(MenuCassaTest, AFailedOpeningShowsItsErrorForTheOpeningAndThePrintOnly) {
    // The same failing opener goes into all four places, so their order in the constructor does
    // not matter here.
    const auto fallisce = [](toolkit::ValoriEstensione&) {
        throw Error(429, QStringLiteral("Impossibile creare"));
    };
    FrmArchivi menu(toolkit::valoriEstensione(QStringLiteral("TivConteggi")),
                    {fallisce, fallisce, fallisce, fallisce});
    menu.show();
    for (const char* pulsante : {"CmdApertura", "CmdPreChiusura", "CmdChiusura", "Command2"}) {
        boxes.clear();
        clic(&menu, pulsante);
        // The two closings swallow the error and show no box. QByteArray makes the comparison go
        // by content; two char pointers would be compared by address.
        const bool mostra = QByteArray(pulsante) == "CmdApertura" || QByteArray(pulsante) == "Command2";
        // The assertion stops the test before box(0) is read from an empty list.
        ASSERT_EQ(boxes.texts().size(), mostra ? 1 : 0) << pulsante;
        if (mostra) {
            EXPECT_EQ(boxes.box(0).text, QStringLiteral("429 -> Impossibile creare"));
            EXPECT_EQ(boxes.box(0).icon, ui::Critical);
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivConteggi"));
        }
    }
    // The menu outlives all four failures: no error left the click handlers.
    EXPECT_TRUE(menu.isVisible());
}

TEST_F(MenuCassaTest, TheMenuLaysOutItsNineButtonsInTheirColours) {
    FrmArchivi menu(toolkit::valoriEstensione(QStringLiteral("TivConteggi")));
    menu.show();
    // The expected places, row by row; in the first two rows each column shares one colour, which
    // the checks further down rely on.
    const char* griglia[3][3] = {{"CmdApertura", "CmdPreChiusura", "CmdChiusura"},
                                 {"CmdEliminaApertura", "CmdAnnullaPreChiusura", "Command4"},
                                 {"Command2", "CmdDettaglio", "CmdChiudi"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            auto* b = menu.findChild<QPushButton*>(QString::fromLatin1(griglia[r][c]));
            ASSERT_NE(b, nullptr) << griglia[r][c];
            // Each button is compared only with its left and upper neighbours, which fixes the
            // order of the whole grid without naming any pixel position.
            if (c > 0) {
                auto* sinistra = menu.findChild<QPushButton*>(QString::fromLatin1(griglia[r][c - 1]));
                EXPECT_GT(b->x(), sinistra->x());
                EXPECT_EQ(b->y(), sinistra->y());
            }
            if (r > 0) {
                EXPECT_GT(b->y(), menu.findChild<QPushButton*>(QString::fromLatin1(griglia[r - 1][c]))->y());
            }
        }
    const QImage img = menu.grab().toImage();
    img.save(QStringLiteral("/tmp/cassa_frmarchivi.png"));
    // The sample lies 6 pixels inside the left edge at half height, clear of the border and the
    // centred caption. The mask drops the alpha byte: qRgb(0, 192, 0) is 0xff00c000 and is
    // compared as 0x00c000. Widget coordinates serve as image coordinates, which holds at a pixel
    // ratio of 1.
    const auto colore = [&](const char* nome) {
        auto* b = menu.findChild<QPushButton*>(QString::fromLatin1(nome));
        return img.pixelColor(b->geometry().topLeft() + QPoint(6, b->height() / 2)).rgb() & 0xffffff;
    };
    EXPECT_EQ(colore("CmdApertura"), qRgb(0, 192, 0) & 0xffffff);
    EXPECT_EQ(colore("CmdEliminaApertura"), qRgb(0, 192, 0) & 0xffffff);
    EXPECT_EQ(colore("CmdPreChiusura"), qRgb(192, 192, 0) & 0xffffff);
    EXPECT_EQ(colore("CmdAnnullaPreChiusura"), qRgb(192, 192, 0) & 0xffffff);
    EXPECT_EQ(colore("CmdChiusura"), qRgb(192, 64, 0) & 0xffffff);
    EXPECT_EQ(colore("Command4"), qRgb(192, 64, 0) & 0xffffff);
    // A point near the corner, outside the buttons, gives the background of the menu itself.
    EXPECT_EQ(img.pixelColor(2, 2).rgb() & 0xffffff, qRgb(0, 64, 64) & 0xffffff);
    // The raw text keeps the "&" of its shortcut key, while ui::caption below gives the long
    // caption as one line although the button's own text holds line breaks.
    EXPECT_EQ(menu.findChild<QPushButton*>("CmdChiusura")->text(), QStringLiteral("&Chiusura di cassa"));
    EXPECT_EQ(ui::caption(menu.findChild<QPushButton*>("CmdDettaglio")),
              QStringLiteral("Modifica ed eliminazione Acconti/Refill/Pos Antechiusura"));

    // The whole menu stands on the screen: the long caption goes on two lines that fit its button.
    EXPECT_LE(menu.frameGeometry().width(), menu.screen()->availableGeometry().width());
    auto* lungo = menu.findChild<QPushButton*>("CmdDettaglio");
    const QStringList righe = lungo->text().split(u'\n');
    EXPECT_GE(righe.size(), 2);
    // Each line is measured with the button's own font, so a larger font or a narrower button
    // makes this fail.
    for (const QString& riga : righe)
        EXPECT_LT(lungo->fontMetrics().horizontalAdvance(riga), lungo->width()) << riga.toStdString();
}

} // namespace
} // namespace tiv::conteggi::test
