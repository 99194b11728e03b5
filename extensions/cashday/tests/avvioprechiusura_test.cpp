// The pre-closing from the shell's launcher: "CASSA" opens the cash menu, its "Pre Chiusura" opens the
// window, the keypads are clicked by their control names, and the save writes the figures and closes the
// headers it counted; the menu takes the window with it when it closes.

#include "extensions/cashday/tests/prechiusurafixture.h"
#include "platform/com/objects.h"
#include "platform/ui/messages.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tiv::conteggi::test {
namespace {

// Looks among top-level widgets only, so a child widget of the same name is not found. A window
// that is hidden and one that is gone both give nullptr, which lets the tests use it to wait for a
// window to close.
QWidget* visibile(const char* nome) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && w->isVisible())
            return w;
    return nullptr;
}

class AvvioPreChiusura : public PreChiusuraTest {
protected:
    // The base SetUp runs first and this object is created after it. A null object ends SetUp at
    // the assertion, before setProperty could dereference it.
    void SetUp() override {
        PreChiusuraTest::SetUp();
        contratto.reset(com::createObject(QStringLiteral("TivConteggi.Configura")));
        ASSERT_NE(contratto, nullptr);
        contratto->setProperty("Modale", QString());
    }
    void lancia() {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("CASSA"), 1, 1, QString());
    }
    // Owned by the fixture. The test reads CodiceStampa back from it after the menu click.
    std::unique_ptr<QObject> contratto;
};

// The assertion leaves this helper only; a missing button marks the test as failed, but the caller
// goes on to its next statement.
void clicSu(QWidget* w, const QString& nome) {
    auto* b = w->findChild<QPushButton*>(nome);
    ASSERT_NE(b, nullptr) << nome.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

QString testoSu(QWidget* w, const char* nome) {
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(nome));
    return l ? l->text() : QStringLiteral("<none>");
}

TEST_F(AvvioPreChiusura, TheMenusPreChiusuraCountsTheDaySavesItAndClosesWhatItCounted) {
    const QList<qint64> teste = giornata();
    // The newest header, which the save must leave alone: its state is still "0/0" at the end.
    const qint64 dopo = valore(QStringLiteral("select max(id) as n from NoteTeste")).toLongLong();
    const qint64 id = valore(QStringLiteral("select id from chiusure")).toLongLong();
    lancia();
    QWidget* menu = visibile("FrmArchivi");
    ASSERT_NE(menu, nullptr);
    clicSu(menu, QStringLiteral("CmdPreChiusura"));
    EXPECT_EQ(contratto->property("CodiceStampa").toString(), QStringLiteral("IncassiSlot"));
    QWidget* w = visibile("FrmPreChiusura");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // a second click brings the same window to the front
    clicSu(menu, QStringLiteral("CmdPreChiusura"));
    EXPECT_EQ(visibile("FrmPreChiusura"), w);

    // The keys of the two keypads share their names and differ by the index in brackets: 2, 0, 0
    // on "(0)" enter 200, and 3, 0, 0 on "(1)" enter 300. Together they are the 500 expected in
    // DenaroContato.
    clicSu(w, QStringLiteral("CmdAvanti"));
    for (const char* k : {"Cmd2", "Cmd0", "Cmd0"})
        clicSu(w, QString::fromLatin1(k) + QStringLiteral("(0)"));
    clicSu(w, QStringLiteral("CmdAvanti"));
    for (const char* k : {"Cmd3", "Cmd0", "Cmd0"})
        clicSu(w, QString::fromLatin1(k) + QStringLiteral("(1)"));
    EXPECT_EQ(testoSu(w, "LabDifferenza(1)"), QStringLiteral("15"));
    clicSu(w, QStringLiteral("CmdAvanti"));
    // Tab indexes start at 0, so the third "CmdAvanti" has reached the fourth page.
    EXPECT_EQ(w->findChild<QTabWidget*>()->currentIndex(), 3);
    EXPECT_EQ(testoSu(w, "LabDifferenza(1)"), QStringLiteral("15"));
    EXPECT_TRUE(
        w->findChild<QLabel*>(QStringLiteral("LabDifferenza(1)"))->styleSheet().contains("rgb(255, 0, 0)"));
    EXPECT_EQ(testoSu(w, "Labaaaaa"), QStringLiteral("585"));
    EXPECT_EQ(testoSu(w, "DenaroContato"), QStringLiteral("500"));
    EXPECT_EQ(testoSu(w, "Variazione"), QStringLiteral("15"));
    // The answers are queued before the click, because the boxes come up while the click is being
    // handled: Yes for the question, Ok for the confirmation.
    boxes.answer({ui::Yes, ui::Ok});
    clicSu(w, QStringLiteral("CmdAvanti"));
    EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Confermi il salvataggio?"),
                                          QStringLiteral("Salvataggio effettuato")}));
    // Polls while events are processed, because the window may go away after the click has
    // returned.
    QTRY_VERIFY(visibile("FrmPreChiusura") == nullptr);
    EXPECT_EQ(preChiusura(id),
              QStringLiteral("-1|2024-03-14|Cassiere|200|300|50|20|30|15|15|0|0||2024-03-14|Cassiere"));
    // Each counted header now reads Chiuso 1 and Import equal to the id of the cash day, for
    // example "1/7" for day 7.
    for (qint64 t : teste)
        EXPECT_EQ(stato(t), "1/" + QString::number(id));
    EXPECT_EQ(stato(dopo), QStringLiteral("0/0"));
    EXPECT_EQ(valore(QStringLiteral("select IdChiusura from NoteCambiamonete")), QString::number(id));

    // the window again: the day is pre-closed now; the menu's close takes the window with it
    boxes.clear();
    boxes.answer(ui::Ok);
    clicSu(menu, QStringLiteral("CmdPreChiusura"));
    // Looked up afresh, since the pointer from before the save belongs to a window that has
    // closed.
    w = visibile("FrmPreChiusura");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Pre chiusura già presente!"));
    EXPECT_EQ(testoSu(w, "VersamentoCambiamonete"), QStringLiteral("15"));
    menu->close();
    QTRY_VERIFY(visibile("FrmPreChiusura") == nullptr);
}

} // namespace
} // namespace tiv::conteggi::test
