// The withdrawal wizard opened on a company: its machine pages, captions, phases, percentage, and saves
// that must leave nothing behind.

#include "extensions/maintenance/frmritiro.h"

#include "extensions/maintenance/controlladata.h"
#include "extensions/maintenance/ritiro.h"
#include "extensions/maintenance/tests/ritirofixture.h"
#include "platform/ui/caption.h"
#include "toolkit/keypad/tastierino.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace tiv::manutenzione::test {
namespace {

// Drives the real withdrawal window through its named controls and checks what it shows, which
// boxes it raises and what reaches the database. A test fills Apparecchi first, then calls apri(),
// since the first page is read as the window opens; the other helpers work on the window held in
// f. The answer to a box is queued before the click that raises it, and boxes keeps the texts in
// order. compila() brings the wizard to its summary, from where a test saves, goes back or closes,
// and nienteScritto() then confirms that the tables were left alone.
class FrmRitiroTest : public RitiroTest {
protected:
    // The application object goes into the library's shared values before the window is built on
    // them. A second call replaces the window, and the old one is destroyed after the new one has
    // been constructed.
    void apri() {
        auto& valori = toolkit::valoriEstensione(QString::fromLatin1(Libreria));
        valori.Applicazione = object.get();
        f = std::make_unique<FrmRitiro>(valori);
        f->show();
    }
    QPushButton* pulsante(const QString& nome) {
        auto* b = f->findChild<QPushButton*>(nome);
        EXPECT_NE(b, nullptr) << nome.toStdString();
        return b;
    }
    // The ASSERT ends this helper, not the calling test, which goes on after a missing button with
    // the failure recorded.
    void clic(const QString& nome) {
        QPushButton* b = pulsante(nome);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The tags of the 16 machine buttons, the empty ones left out.
    QStringList pagina() {
        // An empty position carries Tag "0", so the list holds just the idscheda values shown, in
        // button order: with 17 machines the second page gives the single entry "117".
        QStringList tag;
        for (int i = 0; i < 16; ++i) {
            const QString t =
                pulsante(QStringLiteral("CmdApparecchio(%1)").arg(i))->property("Tag").toString();
            if (t != u"0")
                tag << t;
        }
        return tag;
    }
    // The keypads follow the order of the phases: 0 cassetto, 1 hopper, 2 in, 3 out.
    tastierino::Tastierino* pad(int k) {
        return f->findChild<tastierino::Tastierino*>(QStringLiteral("Tastierino(%1)").arg(k));
    }
    // Types an amount on the keypad of the phase shown, key by key, and presses its "Salva".
    void digita(int k, const QString& importo) {
        // The comma has a key name of its own, while a digit is appended to "Cmd": "12,5" presses
        // Cmd1, Cmd2, cmdVirgola, Cmd5 and then CmdSalva, which also moves the wizard on to the
        // next phase.
        for (QChar c : importo) {
            const QString nome = c == u',' ? QStringLiteral("cmdVirgola") : QStringLiteral("Cmd") + c;
            QTest::mouseClick(pad(k)->tasto(nome), Qt::LeftButton);
        }
        QTest::mouseClick(pad(k)->tasto(QStringLiteral("CmdSalva")), Qt::LeftButton);
    }
    QString casella(const char* nome) { return f->findChild<QLineEdit*>(QString::fromLatin1(nome))->text(); }
    // Machine `i` of the page chosen, the four amounts typed: the summary stands ready for "Salvataggio".
    void compila(int i, const char* cassetto, const char* hopper, const char* in, const char* out) {
        // The index is a position on the page shown, not a machine number; a negative one leaves
        // the machine unchosen. The wizard must stand at its first phase, because the steps below
        // count on it.
        if (i >= 0)
            clic(QStringLiteral("CmdApparecchio(%1)").arg(i));
        clic(QStringLiteral("CmdAvanti1"));
        // One CmdAvanti1 and four keypad saves lead to phase 6, so the amounts must be listed in
        // the order of the keypads.
        for (int k = 0; k < 4; ++k)
            digita(k, QString::fromLatin1((const char*[]){cassetto, hopper, in, out}[k]));
        ASSERT_EQ(f->Fase(), 6);
        ASSERT_EQ(pulsante(QStringLiteral("CmdAvanti1"))->text(), QStringLiteral("Salvataggio"));
    }
    // Nothing of a withdrawal anywhere, every machine still active.
    void nienteScritto() {
        // Plain counts are enough because these tables start empty; call this before any save that
        // succeeds in the same test.
        for (const char* tabella : {"NoteTeste", "NoteIncassi", "NoteRighe", "LogOperazioni", "Contatori"})
            EXPECT_EQ(valore(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(tabella))),
                      QStringLiteral("0"))
                << tabella;
        // Holds for tests whose machines were all inserted as active; one that adds a withdrawn
        // machine of its own would fail here.
        EXPECT_EQ(valore(QStringLiteral("select count(*) from Apparecchi where attiva=0")),
                  QStringLiteral("0"));
    }

    std::unique_ptr<FrmRitiro> f;
};

// The fixture gives machine n the idscheda 100 + n, so schede(9, 11) is "109", "110", "111".
QStringList schede(int da, int a) {
    QStringList s;
    for (int i = da; i <= a; ++i)
        s << QString::number(100 + i);
    return s;
}

TEST_F(FrmRitiroTest, PagesOfSixteenActiveMachinesInCollectionOrder) {
    struct Caso {
        int macchine;
        const char* mosse; // A next page, D previous page
        int primo, ultimo; // the machines shown (0 0: none)
    };
    // Going forward stops at the last page, and going back stops at machine 1. Going back counts
    // from the last machine shown: with 40 machines "AA" shows 33 to 40, and "D" then ends at 40 -
    // 16 = 24 and shows 9 to 24, not 17 to 32. With 20 machines the same step would end at 4, so
    // the first full page 1 to 16 is shown.
    const Caso casi[] = {
        {0, "", 0, 0},     {0, "A", 0, 0},     {0, "D", 0, 0},      {16, "A", 1, 16},
        {17, "", 1, 16},   {17, "A", 17, 17},  {17, "AA", 17, 17},  {17, "AD", 1, 16},
        {20, "AD", 1, 16}, {40, "AAD", 9, 24}, {40, "AAA", 33, 40}, {40, "DD", 1, 16},
    };
    for (const Caso& c : casi) {
        // The cases share one database, so the machines of the previous case must go before the
        // next set is numbered from 1 again.
        run(QStringLiteral("delete from Apparecchi"));
        apparecchi(c.macchine);
        // Neither a withdrawn machine nor one of another collection type is offered.
        apparecchi(1, 6, 0, 90);
        // In the cases with 0 machines these two are the only rows, and the page must still come
        // out empty.
        apparecchi(1, 2, 1, 91);
        apri();
        for (const char m : std::string_view(c.mosse))
            clic(m == 'A' ? QStringLiteral("CmdAvanti") : QStringLiteral("CmdDietro"));
        EXPECT_EQ(pagina(), c.primo ? schede(c.primo, c.ultimo) : QStringList())
            << c.macchine << " " << c.mosse;
    }
    // Pressing past either end, even with no machine at all, raises no message.
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FrmRitiroTest, CaptionsFollowTheOptionOnAPartlyFilledPage) {
    apparecchi(17);
    apri();
    clic(QStringLiteral("CmdAvanti"));
    QPushButton* primo = pulsante(QStringLiteral("CmdApparecchio(0)"));
    QPushButton* vuoto = pulsante(QStringLiteral("CmdApparecchio(1)"));
    struct Caso {
        const char* opzione;
        const char* didascalia;
    };
    // Raw captions separate lines with \r and end in one when the last line is complete; the text
    // drawn is what ui::captionText makes of them. Opt1 comes last so that the machine picked
    // after the loop carries the name and slot caption.
    const Caso casi[] = {{"Opt2", "Slot 17\rM17 AAMS17\r"}, {"Opt3", "AAMS17\r"}, {"Opt1", "M17\rSlot 17\r"}};
    for (const Caso& c : casi) {
        QTest::mouseClick(f->findChild<QRadioButton*>(QString::fromLatin1(c.opzione)), Qt::LeftButton);
        EXPECT_EQ(ui::caption(primo), QString::fromLatin1(c.didascalia)) << c.opzione;
        EXPECT_EQ(primo->text(), ui::captionText(QString::fromLatin1(c.didascalia))) << c.opzione;
        EXPECT_EQ(primo->property("Tag").toString(), QStringLiteral("117"));
        // An empty position must stay blank under each option, or it would look like a machine
        // that can be picked.
        EXPECT_EQ(vuoto->text(), QString());
        EXPECT_EQ(vuoto->property("Tag").toString(), QStringLiteral("0"));
    }
    EXPECT_EQ(primo->palette().color(QPalette::Button), QColor(0, 128, 128));
    QTest::mouseClick(primo, Qt::LeftButton);
    EXPECT_EQ(primo->palette().color(QPalette::Button), QColor(192, 192, 0));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("Bottone"))->text(), QStringLiteral("117"));
    EXPECT_EQ(ui::caption(f->findChild<QLabel*>(QStringLiteral("LabApparecchio(1)"))),
              QStringLiteral("M17\rSlot 17\r"));
}

// The colour of the window as drawn, at a point of one of its controls (in the control's coordinates).
QColor colore(QWidget* finestra, QWidget* controllo, QPoint punto, const char* immagine) {
    // Reads the pixel actually painted, since a style may ignore the palette colour the other
    // tests check. The image is also saved for a person to look at; a later call with the same
    // name overwrites it.
    const QImage grab = finestra->grab().toImage();
    QDir().mkpath(QStringLiteral(TIV_BUILD_DIR "/Testing"));
    grab.save(QStringLiteral(TIV_BUILD_DIR "/Testing/") + QString::fromLatin1(immagine) +
              QStringLiteral(".png"));
    // The grab is measured in device pixels and the widgets in logical ones: at a ratio of 2, the
    // window point (8, 8) is pixel (16, 16).
    const QPoint p = controllo->mapTo(finestra, punto) * grab.devicePixelRatio();
    return grab.pixelColor(p);
}

TEST_F(FrmRitiroTest, TheMachinesTheChosenOneAndSalvataggioShowTheirColours) {
    apparecchi(20);
    apri();
    // Lets the pending layout and paint events run before the first pixel is read.
    QTest::qWait(10);
    QPushButton* primo = pulsante(QStringLiteral("CmdApparecchio(0)"));
    QPushButton* secondo = pulsante(QStringLiteral("CmdApparecchio(1)"));
    const QPoint angolo(8, 8); // inside the face, clear of the caption and of the frame
    EXPECT_EQ(colore(f.get(), primo, angolo, "FrmRitiro-pagina"), QColor(0, 128, 128));
    QTest::mouseClick(secondo, Qt::LeftButton);
    EXPECT_EQ(colore(f.get(), secondo, angolo, "FrmRitiro-scelto"), QColor(192, 192, 0));
    EXPECT_EQ(colore(f.get(), primo, angolo, "FrmRitiro-scelto"), QColor(0, 128, 128));
    // The last page: 4 machines, then empty buttons with the scheme's face.
    clic(QStringLiteral("CmdAvanti"));
    QPushButton* vuoto = pulsante(QStringLiteral("CmdApparecchio(4)"));
    // An empty button has no caption, so its centre is plain face.
    const QColor faccia =
        colore(f.get(), vuoto, QPoint(vuoto->width() / 2, vuoto->height() / 2), "FrmRitiro-vuoti");
    const QColor schema = QApplication::palette().color(QPalette::Button);
    // Styles shade a button's face, so the three channel differences are added up and may reach
    // 30; being off by 10 in each still passes.
    EXPECT_LE(std::abs(faccia.red() - schema.red()) + std::abs(faccia.green() - schema.green()) +
                  std::abs(faccia.blue() - schema.blue()),
              30)
        << faccia.name().toStdString() << " " << schema.name().toStdString();
    // This position was chosen on the first page and now holds machine 18: the highlight belongs
    // to the machine and does not stay with the button.
    EXPECT_EQ(colore(f.get(), secondo, angolo, "FrmRitiro-vuoti"), QColor(0, 128, 128)) << "a filled one";

    // Position 0 of the second page, that is machine 17.
    compila(0, "5", "0", "10", "9");
    QPushButton* salvataggio = pulsante(QStringLiteral("CmdAvanti1"));
    EXPECT_EQ(colore(f.get(), salvataggio, angolo, "FrmRitiro-riepilogo"), QColor(0, 255, 0));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("LabFase(4)"))->text(),
              QStringLiteral("Ritiro Apparecchio Fase 6/6"));
    EXPECT_TRUE(f->findChild<QLabel*>(QStringLiteral("LabFase(4)"))->isVisible());
    clic(QStringLiteral("CmdIndietro"));
    // Leaving the summary must take the green away, because the same button goes back to meaning
    // "next".
    EXPECT_NE(colore(f.get(), salvataggio, angolo, "FrmRitiro-indietro"), QColor(0, 255, 0));
}

TEST_F(FrmRitiroTest, CaptionsShowOnTheirLinesUnclippedAndTheWizardIsAFixedDialog) {
    apparecchi(2);
    // Long names and codes, as a hall has them: the end of each line must show.
    run(QStringLiteral("update Apparecchi set NomeScheda='Book of Ra Deluxe Edition', "
                       "CodiceAAMS='AAMS1234567890123' || idscheda"));
    apri();
    QTest::qWait(10);
    QTest::mouseClick(f->findChild<QRadioButton*>(QStringLiteral("Opt2")), Qt::LeftButton);
    // Called for the saved image alone; the colour returned is not used.
    colore(f.get(), f.get(), QPoint(0, 0), "FrmRitiro-nome");
    for (int i = 0; i < 2; ++i) {
        QPushButton* b = pulsante(QStringLiteral("CmdApparecchio(%1)").arg(i));
        const QStringList righe = b->text().split(u'\n');
        // Exactly two lines: the \r that ends the caption must not add an empty third one.
        ASSERT_EQ(righe.size(), 2) << b->text().toStdString();
        EXPECT_EQ(righe.at(1), QStringLiteral("M%1 AAMS1234567890123%2").arg(i + 1).arg(101 + i));
        const QFontMetrics metrica(b->font());
        // The 8 pixels leave room for the button's frame. Width is checked line by line, because
        // the longest line decides whether text is cut.
        for (const QString& riga : righe)
            EXPECT_LT(metrica.horizontalAdvance(riga), b->width() - 8) << riga.toStdString();
        EXPECT_LT(metrica.lineSpacing() * 2, b->height());
        // A screen reader gets the caption as one line, with a space where the break was.
        EXPECT_EQ(b->accessibleName(), righe.join(u' '));
    }
    QPushButton* secondo = pulsante(QStringLiteral("CmdApparecchio(1)"));
    QTest::mouseClick(secondo, Qt::LeftButton);
    auto* labApparecchio = f->findChild<QLabel*>(QStringLiteral("LabApparecchio(1)"));
    EXPECT_EQ(labApparecchio->text(), secondo->text());
    EXPECT_FALSE(labApparecchio->accessibleName().contains(u'\r'));
    EXPECT_GE(labApparecchio->height(), 2 * QFontMetrics(labApparecchio->font()).lineSpacing())
        << "both lines of the chosen machine show";
    auto* bottone = f->findChild<QLabel*>(QStringLiteral("Bottone"));
    EXPECT_EQ(bottone->text(), QStringLiteral("102"));
    EXPECT_GE(bottone->width(), bottone->fontMetrics().horizontalAdvance(QStringLiteral("102")));

    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(f->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Equal minimum and maximum sizes are what keep the dialog from being resized.
    EXPECT_EQ(f->minimumSize(), f->maximumSize());
}

TEST_F(FrmRitiroTest, AnOptionToggledThroughAccessibilityRefreshesTheCaptions) {
    apparecchi(2);
    apri();
    QPushButton* primo = pulsante(QStringLiteral("CmdApparecchio(0)"));
    auto* opt3 = f->findChild<QRadioButton*>(QStringLiteral("Opt3"));
    QAccessibleInterface* accessibile = QAccessible::queryAccessibleInterface(opt3);
    ASSERT_NE(accessibile, nullptr);
    ASSERT_NE(accessibile->actionInterface(), nullptr);
    EXPECT_EQ(accessibile->text(QAccessible::Name), QStringLiteral("Codice AAMS"));
    // The toggle action changes the state without a click.
    ASSERT_TRUE(
        accessibile->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // No mouse event takes place here, so the captions refresh only if the window reacts to the
    // option's change of state and not to a click.
    accessibile->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(opt3->isChecked());
    EXPECT_EQ(primo->text(), QStringLiteral("AAMS1"));
    // A toggle from the code acts the same, once.
    f->findChild<QRadioButton*>(QStringLiteral("Opt1"))->setChecked(true);
    // Checking Opt1 also unchecks Opt3, so two options change state, and the caption must end up
    // as that of the one now checked.
    EXPECT_EQ(primo->text(), QStringLiteral("M1\nSlot 1"));
    EXPECT_EQ(primo->accessibleName(), QStringLiteral("M1 Slot 1"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FrmRitiroTest, ThePayoutPercentageKeepsItsTextWhenInIsZero) {
    apri();
    struct Caso {
        const char* in;
        const char* out;
        const char* atteso;
    };
    // The order of the rows matters, because one window serves them all: out / in * 100 is shown
    // with at most two decimals, 1 / 3 giving "33,33 %", and a row whose in is zero expects the
    // text of the row before it, both for "0,00" and for "0".
    const Caso casi[] = {{"100", "120", "120 %"}, {"3", "1", "33,33 %"}, {"0,00", "50", "33,33 %"},
                         {"200", "150", "75 %"},  {"8", "1", "12,5 %"},  {"0", "0", "12,5 %"}};
    for (const Caso& c : casi) {
        // Values are set directly and the refresh is called by hand, so neither phases nor
        // machines are needed.
        pad(2)->setValore(QString::fromLatin1(c.in));
        pad(3)->setValore(QString::fromLatin1(c.out));
        f->AggiornaVideo();
        EXPECT_EQ(casella("txtPercentuale"), QString::fromLatin1(c.atteso)) << c.in << " " << c.out;
    }
    EXPECT_EQ(casella("txtIn"), QStringLiteral("0"));
    EXPECT_EQ(casella("txtDifferenza"), QStringLiteral("0"));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(FrmRitiroTest, PhasesMoveWithTheButtonsAndTheKeypadsOnly) {
    apparecchi(2);
    apri();
    auto* tab = f->findChild<QTabWidget*>(QStringLiteral("Tab1"));
    QPushButton* indietro = pulsante(QStringLiteral("CmdIndietro"));
    EXPECT_FALSE(indietro->isEnabled());
    EXPECT_EQ(f->LocaleCorrente(), QStringLiteral("L7"));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("LabAgente"))->text(),
              QStringLiteral("Operatore : Cassiere"));
    clic(QStringLiteral("CmdAvanti1"));
    EXPECT_EQ(tab->currentIndex(), 1);
    EXPECT_TRUE(pad(0)->motore().TastieraAttiva());
    // Stands for a click on a tab header. The phase decides the tab, so the change is undone at
    // once and no phase can be skipped.
    tab->setCurrentIndex(4);
    EXPECT_EQ(tab->currentIndex(), 1) << "a tab header shows the phase's tab again";
    clic(QStringLiteral("CmdIndietro"));
    EXPECT_EQ(tab->currentIndex(), 0);
    EXPECT_FALSE(indietro->isEnabled());
    // A keypad takes keys only while its phase is shown; otherwise typing would change an amount
    // out of sight.
    EXPECT_FALSE(pad(0)->motore().TastieraAttiva());

    compila(0, "5", "0", "10", "9");
    EXPECT_EQ(casella("txtCassetto"), QStringLiteral("5"));
    // A zero typed for the hopper is shown as "0,00", while the 5 above keeps the form in which it
    // was typed.
    EXPECT_EQ(casella("txtHopper"), QStringLiteral("0,00"));
    EXPECT_EQ(pulsante(QStringLiteral("CmdAvanti1"))->palette().color(QPalette::Button), QColor(0, 255, 0));
    // Refusing the confirmation leaves the summary as it is, with the window open and ready for
    // another try.
    boxes.answer(ui::No);
    clic(QStringLiteral("CmdAvanti1"));
    EXPECT_EQ(boxes.texts(), QStringList({"Confermi il salvataggio?"}));
    EXPECT_EQ(f->Fase(), 6);
    EXPECT_TRUE(f->isVisible());
    clic(QStringLiteral("CmdIndietro"));
    EXPECT_EQ(pulsante(QStringLiteral("CmdAvanti1"))->text(), QStringLiteral("&Avanti"));
    nienteScritto();
}

TEST_F(FrmRitiroTest, ChiudiLeavesWithoutWritingAnything) {
    apparecchi(2);
    apri();
    compila(1, "30", "12", "100", "90");
    clic(QStringLiteral("CmdChiudi"));
    EXPECT_FALSE(f->isVisible());
    // Closing asks nothing, even with all four amounts typed.
    EXPECT_EQ(boxes.texts(), QStringList());
    nienteScritto();
}

TEST_F(FrmRitiroTest, NothingIsSavedWithoutAChosenMachine) {
    apparecchi(2);
    apri();
    compila(-1, "30", "12", "100", "90");
    boxes.answer(ui::Yes);
    clic(QStringLiteral("CmdAvanti1"));
    // The confirmation comes first and the check for a machine after it, so two boxes are expected
    // and a Yes must be queued to reach the second.
    EXPECT_EQ(boxes.texts(), QStringList({"Confermi il salvataggio?", NessunApparecchio}));
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("TivManutenzione"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(casella("txtCassetto"), QStringLiteral("30"));
    nienteScritto();
}

TEST_F(FrmRitiroTest, AnAmountTheMoneyTypeCannotHoldIsRefusedAndTheWizardKeepsWhatWasTyped) {
    struct Caso {
        const char* cassetto;
        const char* in;
        bool accettato;
    };
    // The limit falls between 900000000000000,5, which is stored with its decimal intact, and
    // 1234567890123456. The accepted case must stay last: it writes rows that nienteScritto()
    // would find in any case after it.
    const Caso casi[] = {
        {"30", "1234567890123456", false},
        {"9999999999999999", "100", false},
        {"30", "900000000000000,5", true},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.in);
        run(QStringLiteral("delete from Apparecchi"));
        apparecchi(2);
        apri();
        compila(1, c.cassetto, "12", c.in, "90");
        // Drops what earlier cases recorded, so that index 1 below is this case's second box.
        boxes.clear();
        boxes.answer(ui::Yes);
        clic(QStringLiteral("CmdAvanti1"));
        if (c.accettato) {
            EXPECT_EQ(boxes.texts(),
                      QStringList({"Confermi il salvataggio?", "Ritiro effettuato con successo"}));
            EXPECT_EQ(valore(QStringLiteral("select cntotin from Contatori")), QString::fromLatin1(c.in));
            continue;
        }
        EXPECT_EQ(boxes.texts(), QStringList({"Confermi il salvataggio?", "Importo non valido."}));
        EXPECT_EQ(boxes.box(1).title, QStringLiteral("TivManutenzione"));
        nienteScritto();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Fase(), 6);
        EXPECT_EQ(casella("txtCassetto"), QString::fromLatin1(c.cassetto));
        EXPECT_EQ(casella("txtIn"), QString::fromLatin1(c.in));
        EXPECT_EQ(pad(2)->valore(), QString::fromLatin1(c.in));
    }
}

#ifndef TIV_RITIRO_SU_MARIADB
TEST_F(FrmRitiroTest, AFailingWriteRollsBackTheWholeWithdrawal) {
    apparecchi(2);
    // The trigger makes the insert into Contatori fail inside the save, so rows written earlier in
    // the same transaction have to be undone too. Its syntax is SQLite's, hence the guard around
    // this test.
    app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                   QStringLiteral("create trigger guasto before insert on Contatori begin "
                                  "select raise(abort, 'Contatori guasti'); end"));
    apri();
    compila(1, "30", "12", "100", "90");
    boxes.answer(ui::Yes);
    clic(QStringLiteral("CmdAvanti1"));
    // An ASSERT, because the second box is read right below.
    ASSERT_EQ(boxes.boxes().size(), 2) << boxes.texts().join(u'|').toStdString();
    EXPECT_TRUE(boxes.box(1).text.contains(QStringLiteral("Contatori guasti")))
        << boxes.box(1).text.toStdString();
    EXPECT_EQ(boxes.box(1).title, QStringLiteral("TivManutenzione"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Fase(), 6);
    EXPECT_EQ(casella("txtHopper"), QStringLiteral("12"));
    nienteScritto();
    // A transaction left open would hold up the retry and keep the partial rows alive on this
    // connection.
    EXPECT_FALSE(app().prConn()->inTransaction());

    // Mended, the same withdrawal goes through from the window as it was left.
    app::test::sql(inst(), QStringLiteral("database/base.mdb"), QStringLiteral("drop trigger guasto"));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(QStringLiteral("CmdAvanti1"));
    EXPECT_EQ(boxes.texts(), QStringList({"Confermi il salvataggio?", "Ritiro effettuato con successo"}));
    EXPECT_FALSE(f->isVisible());
    // One row, from the second attempt; the failed one added none.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from Contatori")), QStringLiteral("1"));
    // The advance is the cassetto amount, typed as 30 before the failure and saved without being
    // typed again.
    EXPECT_EQ(valore(QStringLiteral("select Acconto from NoteTeste where CodCausale='ACC'")),
              QStringLiteral("30"));
}
#endif

} // namespace
} // namespace tiv::manutenzione::test
