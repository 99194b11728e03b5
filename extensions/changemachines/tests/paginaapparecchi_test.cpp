// The machine page offscreen on the test company's change machines 11, 12 and 13 (13 without a second name
// and an AAMS code): captions, tags and colours, the choice and the wizard's forward rule, the guard of the
// page buttons, the layout in twips and the tab strip rule.

#include "extensions/changemachines/paginaapparecchi.h"
#include "extensions/changemachines/tests/registrazionefixture.h"
#include "platform/ui/caption.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/moduloform.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace tiv::cambiamonete::test {
namespace {

QString tag(const QPushButton* b) {
    return b->property(toolkit::ProprietaTag).toString();
}
// Reads the palette role and not painted pixels, so the comparison does not depend on the style
// that draws the button.
QColor colore(const QPushButton* b) {
    return b->palette().color(QPalette::Button);
}
// The expected colour of a button that holds no machine. It is read from the application at each
// call because the default differs between styles and platforms.
QColor faccia() {
    return QApplication::palette().color(QPalette::Button);
}

// A window standing in for a wizard: the page, LabApparecchio(1), Bottone and CmdAvanti1, whose click
// applies the wizards' forward rule and counts the moves it allowed.
struct Procedura {
    // Comes first because the initialisers below pass its address as parent and members are built
    // in declaration order. It owns the labels, the button and the page, so Qt deletes them with
    // it.
    QWidget finestra;
    QLabel* lab = new QLabel(&finestra);
    QLabel* bottone = new QLabel(QStringLiteral("0"), &finestra);
    QPushButton* avanti1 = new QPushButton(QStringLiteral("&Avanti"), &finestra);
    // Shared with the page by pointer: a test sets it to simulate an unsaved operation, and the
    // page clears it when the user answers Yes.
    bool aperta = false;
    int avanti = 0;
    PaginaApparecchi* pagina = nullptr;

    // The page works on the address of aperta and the click handler captures this, so a Procedura
    // must stay where it was built.
    Procedura() {
        PaginaApparecchi::Opzioni o;
        o.registrazioneAperta = &aperta;
        o.labApparecchio = lab;
        o.bottone = bottone;
        o.cmdAvanti1 = avanti1;
        pagina = new PaginaApparecchi(std::move(o), &finestra);
        // A tap on a machine ends up here too: the choice test doesn't click avanti1 itself, yet
        // expects avanti to be 1.
        QObject::connect(avanti1, &QPushButton::clicked, [this] {
            if (apparecchioScelto(bottone))
                ++avanti;
        });
    }
};

class PaginaTest : public RegistrazioneTest {};

// The list of modes returns to Opt1 at the end, which shows that captions are rebuilt at each
// change and keep nothing of the previous mode.
TEST_F(PaginaTest, CaptionsTagsAndColoursFollowTheCaptionMode) {
    Procedura w;
    w.pagina->apri(app().OpenRecordSet(QueryCambiamonete));
    const QString cr = QStringLiteral("\r");
    // Lines end with "\r". Machine 13 shows how missing parts read: "M13 \r" keeps the separating
    // blank in the second mode, and the third leaves a bare "\r".
    const std::pair<const char*, QStringList> modi[] = {
        {"Opt1", {"M11\rCambio 11\r", "M12\rCambio 12\r", "M13\rCambio 13\r"}},
        {"Opt2", {"Cambio 11\rM11 AAMS11\r", "Cambio 12\rM12 AAMS12\r", "Cambio 13\rM13 \r"}},
        {"Opt3", {"AAMS11\r", "AAMS12\r", "\r"}},
        {"Opt1", {"M11\rCambio 11\r", "M12\rCambio 12\r", "M13\rCambio 13\r"}},
    };
    for (const auto& [opzione, didascalie] : modi) {
        SCOPED_TRACE(opzione);
        // The page opens in the CodiceInterno mode, so the first pass checks it untouched. On the
        // last pass the mode is Opt3's, so Opt1 is really clicked.
        if (qstrcmp(opzione, "Opt1") != 0 || w.pagina->modo() != toolkit::Didascalia::CodiceInterno)
            QTest::mouseClick(w.pagina->findChild<QPushButton*>(QLatin1String(opzione)), Qt::LeftButton);
        // Sixteen slots for three machines: slots 0 to 2 carry the ids 11 to 13 as tags, and slots
        // 3 to 15 must be blank, tagged "0" and in the default colour.
        for (int i = 0; i < 16; ++i) {
            const QPushButton* b = w.pagina->apparecchio(i);
            EXPECT_EQ(b->objectName(), QStringLiteral("CmdApparecchio(%1)").arg(i));
            EXPECT_EQ(ui::caption(b), i < 3 ? didascalie.at(i) : QString());
            EXPECT_EQ(tag(b), i < 3 ? QString::number(11 + i) : QStringLiteral("0"));
            EXPECT_EQ(colore(b), i < 3 ? QColor(0, 128, 128) : faccia());
        }
    }
    EXPECT_EQ(boxes.texts(), QStringList());
    const char* riga[] = {"CmdDietro", "Opt1", "Opt2", "Opt3", "CmdAvanti"};
    for (const char* nome : riga)
        EXPECT_EQ(colore(w.pagina->findChild<QPushButton*>(QLatin1String(nome))), QColor(0, 128, 0)) << nome;
    EXPECT_EQ(w.pagina->apparecchio(0)->font().pointSizeF(), 12);
    EXPECT_TRUE(w.pagina->apparecchio(0)->font().bold());
}

TEST_F(PaginaTest, AChoiceColoursTheTouchedButtonAndPagingRepaintsWhileTheChoiceStays) {
    Procedura w;
    w.pagina->apri(app().OpenRecordSet(QueryCambiamonete));
    // One tap writes the id 12 into bottone, copies the caption to the label and triggers the
    // forward button.
    QTest::mouseClick(w.pagina->apparecchio(1), Qt::LeftButton);
    EXPECT_EQ(w.bottone->text(), QStringLiteral("12"));
    EXPECT_EQ(ui::caption(w.lab), QStringLiteral("M12\rCambio 12\r"));
    EXPECT_EQ(w.avanti, 1);
    // Coming back to the page: sixteen machine-coloured buttons, empty ones included, and the chosen one.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(colore(w.pagina->apparecchio(i)), i == 1 ? QColor(192, 192, 0) : QColor(0, 128, 128)) << i;

    // Three machines fill a single page, so Back stays on it but paints it again. The highlight
    // goes, and so does the colour of slots 3 to 15, while bottone still holds 12.
    QTest::mouseClick(w.pagina->findChild<QPushButton*>(QStringLiteral("CmdDietro")), Qt::LeftButton);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(colore(w.pagina->apparecchio(i)), i < 3 ? QColor(0, 128, 128) : faccia()) << i;
    EXPECT_EQ(w.bottone->text(), QStringLiteral("12"));
    EXPECT_EQ(ui::caption(w.lab), QStringLiteral("M12\rCambio 12\r"));

    // An empty button: nothing chosen, the page stays.
    QTest::mouseClick(w.pagina->apparecchio(7), Qt::LeftButton);
    // The tap resets the choice to "0" before the forward rule runs, so the rule refuses, shows
    // its message and leaves avanti at 1.
    EXPECT_EQ(w.bottone->text(), QStringLiteral("0"));
    EXPECT_EQ(w.avanti, 1);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Selezionare un cambiamonete!"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("Cambiamonete"));
    EXPECT_EQ(boxes.box(0).flags, ui::OkOnly | ui::Information);
}

TEST_F(PaginaTest, ThePageButtonsAskWhileAnOperationIsOpenNoKeepsItYesClearsItAndPages) {
    // Twenty machines in all. The first page takes 11, 12, 13 and 100 to 112, which makes sixteen,
    // so the second one starts at 113.
    for (int i = 0; i < 17; ++i)
        macchina(100 + i);
    Procedura w;
    w.pagina->apri(app().OpenRecordSet(QueryCambiamonete));
    QPushButton* avanti = w.pagina->findChild<QPushButton*>(QStringLiteral("CmdAvanti"));
    QPushButton* dietro = w.pagina->findChild<QPushButton*>(QStringLiteral("CmdDietro"));
    const QString domanda = QString::fromUtf8(
        "Attenzione è gia aperto un refill non salvato su un altro apparecchio, annullo l'operazione?");
    // Forward has to come before Back: it leaves the page on 113, from where Back can return to
    // 11.
    for (QPushButton* b : {avanti, dietro}) {
        SCOPED_TRACE(b->objectName().toStdString());
        w.aperta = true;
        boxes.clear();
        boxes.answer(ui::No);
        // Taken anew in each round, so the answer No is checked once on the first page and once on
        // the second.
        const QString primo = tag(w.pagina->apparecchio(0));
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.box(0).text, domanda);
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Attenzione!!"));
        EXPECT_EQ(boxes.box(0).flags, ui::YesNo | ui::Exclamation | ui::DefaultButton2);
        EXPECT_TRUE(w.aperta);
        EXPECT_EQ(tag(w.pagina->apparecchio(0)), primo);

        // The boxes are not cleared after the No, hence the total of two below.
        boxes.answer(ui::Yes);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_FALSE(w.aperta);
        // Forward shows the second page (machines 112 on), Back the first again (machine 11).
        EXPECT_EQ(tag(w.pagina->apparecchio(0)), b == avanti ? QStringLiteral("113") : QStringLiteral("11"));
        EXPECT_EQ(boxes.boxes().size(), 2);
    }
}

TEST_F(PaginaTest, TheLayoutInTwipsKeepsItsFractionsAndDoesNotFollowTheWindow) {
    Procedura w;
    w.finestra.resize(900, 600);
    w.finestra.show();
    // The property holds the exact rectangle in twips, whereas geometry() has whole pixels and
    // would lose the quarters.
    const auto twips = [&](const char* nome) {
        return w.pagina->findChild<QWidget*>(QLatin1String(nome))->property("twips").toRectF();
    };
    // Columns advance by 2853.75 from 60 and rows by 1380 from 1095, which is where the top row
    // ends (120 + 975).
    const double lefts[] = {60, 2913.75, 5767.5, 8621.25};
    const double tops[] = {1095, 2475, 3855, 5235};
    const auto controlla = [&] {
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(twips(qPrintable(QStringLiteral("CmdApparecchio(%1)").arg(k))),
                      QRectF(lefts[k % 4], tops[k / 4], 2853.75, 1380))
                << k;
        const char* riga[] = {"CmdDietro", "Opt1", "Opt2", "Opt3", "CmdAvanti"};
        // Five buttons of 2283 from 60 end at 11475, the same right edge as four machine columns
        // of 2853.75.
        const double sinistre[] = {60, 2343, 4626, 6909, 9192};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(twips(riga[i]), QRectF(sinistre[i], 120, 2283, 975)) << riga[i];
        EXPECT_EQ(w.pagina->size(), QSize(769, 449));
        // Slot 5 is column 1, row 1. At 15 twips a pixel, 2913.75 gives 194.25 and 2853.75 gives
        // 190.25, cut to 194 and 190.
        EXPECT_EQ(w.pagina->apparecchio(5)->geometry(), QRect(194, 165, 190, 92));
    };
    controlla();
    // Smaller than the page's 769 by 449, so a page that followed its window would shrink here.
    w.finestra.resize(400, 300);
    QApplication::processEvents();
    controlla();
    w.finestra.showMaximized();
    QApplication::processEvents();
    controlla();
}

TEST_F(PaginaTest, AClickOnATabHeaderLeavesTheTabOfThePhase) {
    QTabWidget tab;
    for (const char* t : {"Seleziona Apparecchio", "Denaro Introdotto", "Denaro Prelevato", "Riepilogo"})
        tab.addTab(new QWidget, QString::fromLatin1(t));
    int fase = 1;
    // The rule asks for the phase at each click, so changing fase in the loop is enough to move
    // the permitted tab.
    bloccaSchede(&tab, [&] { return fase; });
    tab.show();
    // Phases count from 1 and tabs from 0, so phase 4 means tab 3, and phase 0 is held to tab 0.
    // The second case clicks the tab that is already current and still expects tab 1, so the rule
    // cannot rest on a change of tab alone.
    const struct { int fase, cliccata, attesa; } casi[] = {{1, 3, 0}, {2, 0, 1}, {4, 1, 3}, {0, 2, 0}};
    for (const auto& c : casi) {
        fase = c.fase;
        QTest::mouseClick(tab.tabBar(), Qt::LeftButton, {}, tab.tabBar()->tabRect(c.cliccata).center());
        EXPECT_EQ(tab.currentIndex(), c.attesa) << c.fase;
    }
}

} // namespace
} // namespace tiv::cambiamonete::test
