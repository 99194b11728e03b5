// The money pages in a window standing in for each wizard: a machine page, the money tab or tabs, the
// summary, the forward button and the chosen-machine label, with the wizard's refresh and forward routine
// recorded.

#include "extensions/changemachines/denaro.h"
#include "extensions/changemachines/tests/nometasto.h"

#include "platform/sys/error.h"
#include "platform/sys/process.h"
#include "platform/sys/settings.h"
#include "platform/ui/scriptedmessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace tiv::cambiamonete {
namespace {

using tastierino::Tastierino;

// The wizard's window as the pages see it.
class Finestra : public QWidget {
public:
    // The controls are created first because Procedura carries pointers to them; the pages object
    // follows, and only then the tabs whose contents it builds. The keyboard is installed last,
    // when every page is in place.
    explicit Finestra(Modulo modulo)
        : modulo_(modulo) {
        setGeometry(0, 0, 940, 620);
        txtData = new QLineEdit(this);
        txtData->setObjectName(QStringLiteral("txtData"));
        txtData->setGeometry(4, 540, 100, 30);
        Tab1 = new QTabWidget(this);
        Tab1->setObjectName(QStringLiteral("Tab1"));
        Tab1->setGeometry(4, 4, 860, 520);
        LabApparecchio = new QLabel(this);
        LabApparecchio->setObjectName(QStringLiteral("LabApparecchio(1)"));
        LabApparecchio->setGeometry(120, 540, 400, 40);
        CmdAvanti1 = new QPushButton(QStringLiteral("&Avanti"), this);
        CmdAvanti1->setObjectName(QStringLiteral("CmdAvanti1"));
        CmdAvanti1->setGeometry(712, 530, 81, 57);
        connect(CmdAvanti1, &QPushButton::clicked, this, [this] { Avanti(); });

        // The pages reach the window only through this structure. They get the address of
        // RegistrazioneAperta and not a copy, so a key that clears the flag changes it for the
        // window too.
        Procedura p;
        p.modulo = modulo;
        p.finestra = this;
        p.tabMostrato = [this] { return Tab1->currentIndex(); };
        p.registrazioneAperta = &RegistrazioneAperta;
        p.aggiornaVideo = [this] { AggiornaVideo(); };
        p.cmdAvanti1 = CmdAvanti1;
        p.avanti = [this] { Avanti(); };
        p.labApparecchio1 = LabApparecchio;
        pagine = std::make_unique<PagineDenaro>(p);

        auto* macchine = new QWidget;
        macchine->setObjectName(QStringLiteral("FrmApparecchi"));
        Tab1->addTab(macchine, QStringLiteral("Apparecchi"));
        // The fund wizard has keypad 0 on tab 1, keypad 1 on tab 2 and the summary on tab 3. The
        // unloading wizard has only keypad 1, on tab 1, and its summary is tab 2. The tab numbers
        // in the tests follow from this.
        const QList<int> tastierini = modulo == Modulo::Operazione ? QList<int>{0, 1} : QList<int>{1};
        for (int i : tastierini) {
            auto* pagina = new QWidget;
            pagine->creaPagina(i, pagina);
            Tab1->addTab(pagina,
                         i == 0 ? QStringLiteral("Denaro Introdotto") : QStringLiteral("Denaro Prelevato"));
        }
        auto* riepilogo = new QWidget;
        txtAnnotazioni = new QTextEdit(riepilogo);
        txtAnnotazioni->setObjectName(QStringLiteral("txtAnnotazioni"));
        txtAnnotazioni->setGeometry(20, 40, 400, 120);
        // The annotations box is handed over with the button, since a click on it has to put the
        // focus back there.
        pagine->creaCmmTastiera(riepilogo, {6600, 600}, txtAnnotazioni);
        Tab1->addTab(riepilogo, QStringLiteral("Riepilogo"));
        pagine->installaTastiera();
    }

    // The wizard's refresh: the operation is open on every tab after the machine page.
    void AggiornaVideo() {
        ++aggiornamenti;
        RegistrazioneAperta = Tab1->currentIndex() != 0;
    }
    // Stops at the last tab: with four tabs, index 3 stays 3. It does not refresh by itself, so a
    // test can see whether the key routine does so after moving on.
    void Avanti() {
        ++avanti;
        Tab1->setCurrentIndex(std::min(Tab1->currentIndex() + 1, Tab1->count() - 1));
    }
    // Shows a tab as the wizard does, with its refresh.
    void mostra(int tab) {
        // The tab has to change first, because the refresh works out from the current index
        // whether the operation is open.
        Tab1->setCurrentIndex(tab);
        AggiornaVideo();
    }

    Tastierino* pad(int i) { return pagine->tastierino(i); }
    template <class T> T* controllo(const QString& nome) {
        // A missing control is recorded as a failure and null is returned, so callers that go on
        // to use the pointer check it first.
        T* c = findChild<T*>(nome);
        EXPECT_NE(c, nullptr) << nome.toStdString();
        return c;
    }
    // The amounts are line edits and the totals are labels. The line edit is tried first, and a
    // name found as neither fails in the label search.
    QString testo(const char* nome) {
        const QString n = QString::fromLatin1(nome);
        if (auto* t = findChild<QLineEdit*>(n))
            return t->text();
        return controllo<QLabel>(n)->text();
    }

    Modulo modulo_;
    QTabWidget* Tab1 = nullptr;
    QLabel* LabApparecchio = nullptr;
    QPushButton* CmdAvanti1 = nullptr;
    QTextEdit* txtAnnotazioni = nullptr;
    QLineEdit* txtData = nullptr;
    // Shared with the pages through Procedura: the refresh sets it and the keys read it or clear
    // it.
    bool RegistrazioneAperta = false;
    // The two counters let a test tell that a key refreshed or moved on exactly once, or not at
    // all.
    int aggiornamenti = 0;
    int avanti = 0;
    // As a member it is destroyed before the QWidget base deletes the child controls, so the pages
    // are gone before the widgets they point to.
    std::unique_ptr<PagineDenaro> pagine;
};

using test::nomeTasto;

// Clicks the keys of a sequence written with blanks on keypad `i`: a longer number stands for its digits;
// "b" and "m" are the tab's notes and coins keys.
void premi(Finestra& f, int i, const char* sequenza) {
    for (const QString& t : QString::fromLatin1(sequenza).split(u' ', Qt::SkipEmptyParts)) {
        if (t == u"b" || t == u"m") {
            // Keypad 0 stands for money put in and keypad 1 for money taken out, and the amount
            // buttons have different names on the two pages.
            const bool ins = i == 0;
            const QString nome =
                t == u"b" ? (ins ? QStringLiteral("cmdInsBanconote") : QStringLiteral("cmdRitBanconote"))
                          : (ins ? QStringLiteral("CmdInsMonete") : QStringLiteral("cmdRitMonete"));
            QTest::mouseClick(f.controllo<QPushButton>(nome), Qt::LeftButton);
        } else if (t.size() > 1 && t != u"00" && t != u"--" && (t[0].isDigit() || t[0] == u',')) {
            // Only a token that starts with a digit or a comma is split, so "922337203685477"
            // becomes fifteen clicks. "00" and "--" are single keys in spite of their two
            // characters, and so are words such as "Del" or "Annulla".
            for (QChar c : t)
                QTest::mouseClick(f.pad(i)->tasto(nomeTasto(c)), Qt::LeftButton);
        } else {
            QPushButton* b = f.pad(i)->tasto(nomeTasto(t));
            // An unknown key text ends this helper only; the calling test goes on with the keys
            // clicked so far.
            ASSERT_NE(b, nullptr) << t.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
}

// The same keys handed straight to the engine, the focus left where it is.
void premiMotore(Finestra& f, int i, const char* sequenza) {
    // Nothing is split here: the engine receives each token whole, so a number such as 12 has to
    // be written "1 2".
    for (const QString& t : QString::fromLatin1(sequenza).split(u' ', Qt::SkipEmptyParts))
        f.pad(i)->motore().premiTastoSchermo(t);
}

// The keypad as the operator reads it: display, then the memory in brackets while hidden, then the operation.
QString stato(Finestra& f, int i) {
    Tastierino* p = f.pad(i);
    // isHidden looks at the label's own state. isVisible would also be false for a keypad on a tab
    // in the background, and the brackets would then be wrong.
    QLabel* conto = p->etichetta(QStringLiteral("LabConto"));
    const QString memoria = conto->isHidden() ? u'[' + conto->text() + u']' : conto->text();
    return p->valore() + QStringLiteral(" | ") + memoria + QStringLiteral(" | ") +
           p->etichetta(QStringLiteral("LabOperazione"))->text();
}

// Products and sums must stay within the money type. 30370004 times itself is 922337142960016 and
// is shown; 30370005 times itself would be 922337203700025, above the largest whole amount of
// 922337203685477, so display, memory and operator stay as they were. 4294967296 squared is 2 to
// the 64th, which would wrap to 0 in a 64-bit product.
TEST(PagineDenaro, KeySequencesOnTheKeypad) {
    // The last member holds the notes field, the coins field and their total. Its default is the
    // untouched page, so only a case that leaves money in the fields has to give it.
    struct Caso {
        const char* tasti;
        const char* stato;
        const char* campi = "0,00 0,00 0";
    };
    // A digit typed after "=" is appended to the result: 5 + 3 gives 8, and a following 2 makes
    // 82. Quotients are rounded to two decimals with ties going to the even digit, so 1,25 / 10 =
    // 0,125 shows 0,12 and 1,35 / 10 = 0,135 shows 0,14. A second operator completes the first: 5
    // + 3 + leaves 8 in the memory.
    const Caso casi[] = {
        {"", "0,00 | [0,00] | A"},
        {"1 2", "12 | [0,00] | A"},
        {"0", "0,00 | [0,00] | A"},
        {"00", "0,00 | [0,00] | A"},
        {",", "0, | [0,00] | A"},
        {", 5", "0,5 | [0,00] | A"},
        {"5 , 0 0", "5,00 | [0,00] | A"},
        {"5 , 0 0 ,", "5,00 | [0,00] | A"},
        {"5 , ,", "5, | [0,00] | A"},
        {"5 , 0 0 1", "5,001 | [0,00] | A"},
        // "0" and "00" go on after a typed comma: 0,01 to 0,09 can be typed.
        {", 0", "0,0 | [0,00] | A"},
        {", 00", "0,00 | [0,00] | A"},
        {", 0 5", "0,05 | [0,00] | A"},
        {", 5 0", "0,50 | [0,00] | A"},
        {", 5 ,", "0, | [0,00] | A"},
        {"Del", "0,0 | [0,00] | A"},
        {"Del Del", "0, | [0,00] | A"},
        {"Del Del Del", "0 | [0,00] | A"},
        {"Del Del Del Del", "0,00 | [0,00] | A"},
        {"Del 5", "0,05 | [0,00] | A"},
        {"7 Del", "0,00 | [0,00] | A"},
        {"5 + 3 = 2", "82 | [0] | "},
        {"5 -- 5 = 3", "03 | [0] | "},
        {"1 2 + 3 , 5 =", "15,5 | [0] | "},
        {"1 0 -- 1 2 , 5 =", "-2,5 | [0] | "},
        {"1 0 / 3 =", "3,33 | [0] | "},
        {"2 / 3 =", "0,67 | [0] | "},
        {"1 , 2 5 / 1 0 =", "0,12 | [0] | "},
        {"1 , 3 5 / 1 0 =", "0,14 | [0] | "},
        // An entry whose whole part is 0 stays out of the memory.
        {", 5 +", "0,00 | 0 | +"},
        {", 5 + 2 =", "2 | [0] | "},
        {"1 , 5 +", "0,00 | 1,5 | +"},
        {"=", "0,00 | [0] | "},
        {"5 + 3 +", "0,00 | 8 | +"},
        {"5 + 3 + 2 =", "10 | [0] | "},
        {"5 + X 2 =", "10 | [0] | "},
        {"7 b 4 m 5 + Annulla", "0,00 | 5 | +"},
        {"7 b 4 m 5 + Annulla 3 =", "8 | [0] | "},
        {"7 b 4 m", "0,00 | [0] | ", "7 4 11"},
        {"5 / =", "0,00 | 5 | /"},
        {"5 / 0 =", "0,00 | 5 | /"},
        // Beyond the money type: refused without a word, the operation still pending.
        {"4294967296 X 4294967296 =", "4294967296 | 4294967296 | X"},
        {"30370005 X 30370005 =", "30370005 | 30370005 | X"},
        {"30370004 X 30370004 =", "922337142960016 | [0] | "},
        {"123456789012345678 + 1 =", "1 | 123456789012345678 | +"},
        {"1 0 -- 1 2 , 5 = Del", "-2, | [0] | "},
        {"1 0 -- 1 2 , 5 = Del Del Del", "- | [0] | "},
        {"1 0 -- 1 2 , 5 = Del Del Del Del", "0,00 | [0] | "},
        {"1 0 -- 1 2 , 5 = ,", "0, | [0] | "},
    };
    // Declared outside the loop, so that the check at the end covers all the sequences: even a
    // division by zero or a result that is too large is refused without a box.
    ui::ScriptedMessages boxes;
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasti);
        // A new window for each case, so that no memory, operator or amount is carried over from
        // the sequence before.
        Finestra f(Modulo::Operazione);
        f.show();
        // The keys work only while the operation is open, and it is the refresh on a money tab
        // that opens it.
        f.mostra(1);
        premi(f, 0, c.tasti);
        EXPECT_EQ(stato(f, 0), QString::fromUtf8(c.stato));
        const QString campi =
            f.testo("txtInsBanconote") + u' ' + f.testo("txtInsMonete") + u' ' + f.testo("lblBanMon");
        EXPECT_EQ(campi, QString::fromLatin1(c.campi));
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST(PagineDenaro, KeyTextsOfTheRoutine) {
    ui::ScriptedMessages boxes;
    Finestra f(Modulo::Operazione);
    f.show();
    f.mostra(1);
    // Texts compare without regard to case; an unknown text only refreshes.
    for (const char* t : {"4", "+", "2", "?", "BANCONOTE"})
        f.pagine->PremiTasto(QString::fromLatin1(t), 0);
    // The notes key completes the pending 4 + 2 by itself, so 6 reaches the field without any "=".
    EXPECT_EQ(f.testo("txtInsBanconote"), QStringLiteral("6"));
    // Read directly before the call, so the difference of one belongs to the unknown text alone.
    const int prima = f.aggiornamenti;
    f.pagine->PremiTasto(QStringLiteral("zzz"), 0);
    EXPECT_EQ(f.aggiornamenti, prima + 1);
    // "Canc" clears the open operation; the refresh that ends the key sets it again from the tab shown.
    bool apertaDopoCanc = true;
    // The window's refresh would set the flag again from the tab shown and hide the clearing. This
    // replacement only records the value that the key left.
    f.pad(0)->motore().setAggiorna([&] { apertaDopoCanc = f.RegistrazioneAperta; });
    f.pagine->PremiTasto(QStringLiteral("CANC"), 0);
    // False means that the key had already cleared the flag when its closing refresh ran.
    EXPECT_FALSE(apertaDopoCanc);
    EXPECT_EQ(f.testo("txtInsBanconote"), QStringLiteral("0,00"));
    // On the summary the routine does nothing at all, not even the refresh.
    f.pad(0)->motore().setAggiorna([&] { f.AggiornaVideo(); });
    // Tab 3 is the summary of the fund wizard. The counter is read after showing it, because
    // showing a tab refreshes as well.
    f.mostra(3);
    const int riepilogo = f.aggiornamenti;
    for (const char* t : {"7", "banconote", "Salva", "canc", "?"})
        f.pagine->PremiTasto(QString::fromLatin1(t), 0);
    EXPECT_EQ(f.aggiornamenti, riepilogo);
    EXPECT_EQ(f.pad(0)->valore(), QStringLiteral("0,00"));
    EXPECT_EQ(f.avanti, 0);
    EXPECT_EQ(f.Tab1->currentIndex(), 3);
    // A failing step of the wizard is shown with the library's title and the key goes on.
    f.mostra(1);
    // The error is thrown by the refresh that ends the key, when the digit has already been taken
    // in. The display therefore reads 8, and the exception is turned into a box instead of
    // reaching the test.
    f.pad(0)->motore().setAggiorna([] { throw Error(13, QStringLiteral("Tipo non corrispondente")); });
    f.pagine->PremiTasto(QStringLiteral("8"), 0);
    EXPECT_EQ(f.pad(0)->valore(), QStringLiteral("8"));
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.box(0).text, QStringLiteral("Tipo non corrispondente"));
    EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivCambiamonete"));
    EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
}

TEST(PagineDenaro, AmountKeysByFormAndKeypad) {
    ui::ScriptedMessages boxes;
    {
        // The fund wizard's keypad 0 completes the operation first; the focus goes to the forward button.
        Finestra f(Modulo::Operazione);
        f.show();
        f.mostra(1);
        // Leaves 10 + 5 pending, with 5 on the display, so that the field shows whether the amount
        // key takes the 5 or the completed 15.
        premi(f, 0, "1 0 + 5");
        const int prima = f.aggiornamenti;
        premi(f, 0, "b");
        EXPECT_EQ(f.testo("txtInsBanconote"), QStringLiteral("15"));
        EXPECT_EQ(stato(f, 0), QStringLiteral("0,00 | [0] | "));
        EXPECT_EQ(f.testo("lblBanMon"), QStringLiteral("15"));
        // On this wizard the focus only moves to the forward button; the counter below shows that
        // the button is not pressed.
        EXPECT_EQ(f.focusWidget(), f.CmdAvanti1);
        EXPECT_EQ(f.aggiornamenti, prima + 1);
        EXPECT_EQ(f.avanti, 0);
        premi(f, 0, "2 , 5 0 m");
        // The field keeps the text as it was typed, "2,50", while the total is formatted anew: 15
        // + 2,50 reads "17,5".
        EXPECT_EQ(f.testo("txtInsMonete"), QStringLiteral("2,50"));
        EXPECT_EQ(f.testo("lblBanMon"), QStringLiteral("17,5"));
        // A negative result is an amount.
        premi(f, 0, "1 0 -- 1 2 , 5 m");
        // 10 - 12,5 = -2,5 replaces the earlier coins and is not added to them, so the total
        // becomes 15 - 2,5 = 12,5.
        EXPECT_EQ(f.testo("txtInsMonete"), QStringLiteral("-2,5"));
        EXPECT_EQ(f.testo("lblBanMon"), QStringLiteral("12,5"));
        // Pressed with nothing pending, "Annulla" resets both fields to "0,00" and the total to
        // "0".
        premi(f, 0, "Annulla");
        EXPECT_EQ(f.testo("txtInsBanconote") + u' ' + f.testo("txtInsMonete") + u' ' + f.testo("lblBanMon"),
                  QStringLiteral("0,00 0,00 0"));

        // Keypad 1 moves the display as it stands and leaves the operation pending.
        f.mostra(2);
        // The same kind of keys as on keypad 0, with a different outcome: 5 is moved and not 15,
        // and the 10 + stays in the memory for the next entry.
        premi(f, 1, "1 0 + 5 b");
        EXPECT_EQ(f.testo("txtRitBanconote"), QStringLiteral("5"));
        EXPECT_EQ(stato(f, 1), QStringLiteral("0,00 | 10 | +"));
        EXPECT_EQ(f.testo("lbltotrit"), QStringLiteral("5"));
        EXPECT_EQ(f.focusWidget(), f.CmdAvanti1);
        premi(f, 1, "7 m");
        // The notes of 5 and the coins of 7 make 12; the 10 still waiting in the memory plays no
        // part in it.
        EXPECT_EQ(f.testo("lbltotrit"), QStringLiteral("12"));
        premi(f, 1, "Annulla");
        EXPECT_EQ(f.testo("txtRitBanconote") + u' ' + f.testo("txtRitMonete") + u' ' + f.testo("lbltotrit"),
                  QStringLiteral("0,00 0,00 0"));
        EXPECT_EQ(f.testo("txtInsBanconote"), QStringLiteral("0,00"));
        EXPECT_EQ(f.avanti, 0);
    }
    {
        // The unloading wizard: the amount key presses the forward button; its total follows the fields.
        Finestra f(Modulo::Scarico);
        f.show();
        f.mostra(1);
        // The field, the total and the cleared display are checked together with the move: one
        // press of the forward button takes the wizard to its summary, tab 2.
        premi(f, 1, "5 0 m");
        EXPECT_EQ(f.testo("txtRitMonete"), QStringLiteral("50"));
        EXPECT_EQ(f.testo("lbltotrit"), QStringLiteral("50"));
        EXPECT_EQ(f.pad(1)->valore(), QStringLiteral("0,00"));
        EXPECT_EQ(f.avanti, 1);
        EXPECT_EQ(f.Tab1->currentIndex(), 2);
        // The amount key has left the money tab, so the test has to go back to it before typing
        // again.
        f.mostra(1);
        premi(f, 1, "2 + 3 b");
        EXPECT_EQ(f.testo("txtRitBanconote"), QStringLiteral("3"));
        EXPECT_EQ(stato(f, 1), QStringLiteral("0,00 | 2 | +"));
        // The coins of 50 are still there from the first visit to the tab: 50 + 3 = 53. The
        // pending 2 + is not counted.
        EXPECT_EQ(f.testo("lbltotrit"), QStringLiteral("53"));
        f.mostra(1);
        premi(f, 1, "Annulla");
        EXPECT_EQ(f.testo("txtRitBanconote") + u' ' + f.testo("txtRitMonete") + u' ' + f.testo("lbltotrit"),
                  QStringLiteral("0,00 0,00 0"));
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

// A display that cannot be read as money must leave everything as it was: the field, the total,
// the display itself and the wizard's position. One box says so.
TEST(PagineDenaro, AnAmountKeyRefusesADisplayThatIsNoAmount) {
    struct Caso {
        Modulo modulo;
        int pad;
        const char* tasti;
        const char* campo;
        const char* totale;
    };
    // "2 -- 5 = Del" turns -3 into a lone "-", which is no number. The other two displays are too
    // large: 922337203685478 is one above the largest whole amount, and 922337203685477,581
    // exceeds the type only through its decimals.
    const Caso casi[] = {
        {Modulo::Operazione, 0, "2 -- 5 = Del", "txtInsBanconote", "lblBanMon"},
        {Modulo::Operazione, 1, "922337203685478", "txtRitBanconote", "lbltotrit"},
        {Modulo::Scarico, 1, "2 -- 5 = Del", "txtRitBanconote", "lbltotrit"},
        {Modulo::Scarico, 1, "922337203685477 , 5 8 1", "txtRitBanconote", "lbltotrit"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasti);
        ui::ScriptedMessages boxes;
        Finestra f(c.modulo);
        f.show();
        // Keypad 0 and the unloading wizard's keypad are on tab 1; the fund wizard's keypad 1 is
        // on tab 2.
        f.mostra(c.pad == 0 || c.modulo == Modulo::Scarico ? 1 : 2);
        // Puts 4 into the coins first, so that the total has a value of its own and a refused note
        // amount can be seen to leave it at 4.
        premi(f, c.pad, "4 m");
        // In the unloading wizard the coins key has just moved on to the summary, so the money tab
        // is shown again; in the fund wizard the current tab is simply kept.
        f.mostra(f.Tab1->currentIndex() == 2 && c.modulo == Modulo::Scarico ? 1 : f.Tab1->currentIndex());
        // Read only now, because the coins key of the unloading wizard has already counted one
        // step forward.
        const int avanti = f.avanti;
        premi(f, c.pad, c.tasti);
        // The refused entry has to stay on the display, where the operator can still correct it.
        const QString display = f.pad(c.pad)->valore();
        premi(f, c.pad, "b");
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.box(0).text, QStringLiteral("Importo non valido."));
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivCambiamonete"));
        EXPECT_EQ(boxes.box(0).flags, ui::Exclamation);
        EXPECT_EQ(f.testo(c.campo), QStringLiteral("0,00"));
        EXPECT_EQ(f.testo(c.totale), QStringLiteral("4"));
        EXPECT_EQ(f.pad(c.pad)->valore(), display);
        EXPECT_EQ(f.avanti, avanti);
    }
    // The largest amount goes in, and one more in the other field would take the total beyond the type.
    ui::ScriptedMessages boxes;
    Finestra f(Modulo::Operazione);
    f.show();
    f.mostra(1);
    // The largest whole amount is accepted alone. One more euro in the coins would be valid as a
    // field, but the sum of the two would leave the type, so the coins are refused.
    premi(f, 0, "922337203685477 b");
    EXPECT_EQ(f.testo("lblBanMon"), QStringLiteral("922337203685477"));
    premi(f, 0, "1 m");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Importo non valido.")});
    EXPECT_EQ(f.testo("txtInsMonete"), QStringLiteral("0,00"));
}

TEST(PagineDenaro, SalvaCompletesAndMovesTheWizardOn) {
    {
        Finestra f(Modulo::Operazione);
        f.show();
        f.mostra(1);
        premi(f, 0, "4 + 5 Salva");
        // "Salva" completes 4 + 5 to 9 and leaves it on the display; unlike the amount keys it
        // writes to neither field.
        EXPECT_EQ(stato(f, 0), QStringLiteral("9 | [0] | "));
        EXPECT_EQ(f.avanti, 1);
        EXPECT_EQ(f.Tab1->currentIndex(), 2);
        // The flag comes from the refresh after the move, which already sees tab 2.
        EXPECT_TRUE(f.RegistrazioneAperta);
        EXPECT_EQ(f.testo("txtInsBanconote"), QStringLiteral("0,00"));
        EXPECT_EQ(f.LabApparecchio->text(), QString());
        premi(f, 1, "Salva");
        EXPECT_EQ(f.Tab1->currentIndex(), 3);
        // While the operation is not open "Salva" only refreshes.
        f.mostra(0);
        // The tab is changed without the refresh of mostra(), so the flag set to false on the
        // machine page is still there and "Salva" finds no open operation.
        f.Tab1->setCurrentIndex(1);
        premi(f, 0, "Salva");
        EXPECT_EQ(f.avanti, 2);
    }
    {
        Finestra f(Modulo::Scarico);
        f.show();
        f.mostra(1);
        QStringList passi;
        // The refresh and the forward step are replaced by versions that write down their turn and
        // then call the originals, so the order is recorded and the window still moves.
        f.pad(1)->motore().setAggiorna([&] {
            passi << QStringLiteral("AggiornaVideo ") + f.LabApparecchio->text();
            f.AggiornaVideo();
        });
        f.pad(1)->motore().setPassoSuccessivo([&] {
            passi << QStringLiteral("CmdAvanti1");
            f.Avanti();
        });
        premi(f, 1, "8 Salva");
        EXPECT_EQ(f.LabApparecchio->text(), QStringLiteral("Selezionare una carta"));
        // The first refresh belongs to the digit 8. "Salva" then sets the label, refreshes, moves
        // on and refreshes again, so the label text is already there when the forward step runs.
        EXPECT_EQ(passi, (QStringList{QStringLiteral("AggiornaVideo "),
                                      QStringLiteral("AggiornaVideo Selezionare una carta"),
                                      QStringLiteral("CmdAvanti1"),
                                      QStringLiteral("AggiornaVideo Selezionare una carta")}));
        EXPECT_EQ(f.Tab1->currentIndex(), 2);
        // The 8 was not assigned to notes or coins: it stays on the display and the field below is
        // still empty.
        EXPECT_EQ(f.pad(1)->valore(), QStringLiteral("8"));
        EXPECT_EQ(f.testo("txtRitBanconote"), QStringLiteral("0,00"));
    }
}

// The keyboard, typed at the control that has the focus.
class Tastiera : public ::testing::Test {
protected:
    // Focus exists only in an active window, so the helper waits for that before it sets one. The
    // focus starts in the date box, outside the keypad, to show that keys reach the keypad from
    // any such control.
    void apri(Modulo m, int tab) {
        f = std::make_unique<Finestra>(m);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
        f->mostra(tab);
        f->txtData->setFocus();
    }
    // The receiver is looked up again for each key, because operators and amount keys move the
    // focus. Without a focused control the window itself takes the key, so QTest is not handed a
    // null pointer.
    QWidget* fuoco() { return f->focusWidget() ? f->focusWidget() : f.get(); }
    void tasto(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) { QTest::keyClick(fuoco(), k, mod); }
    std::unique_ptr<Finestra> f;
};

// Each key is typed on three pages: both keypads of the fund wizard and the one of the unloading
// wizard. The expected state is the same on all of them.
TEST_F(Tastiera, EveryCodeReachesTheKeypadOfTheTabShown) {
    struct Caso {
        const char* prima; // keys clicked on the keypad first
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        const char* stato;
    };
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    const Qt::KeyboardModifiers no = Qt::NoModifier;
    // The keypad flag matters: "*" and "/" are operators only on the numeric pad and do nothing on
    // the main keyboard, while "+" and "-" work on both. "=" acts as plus, period and comma both
    // type the decimal comma, and space, Enter, Return and F12 complete a pending operation.
    QList<Caso> casi = {
        {"1 2", Qt::Key_Backspace, no, "1 | [0,00] | A"},
        {"5 + 3", Qt::Key_Space, no, "8 | [0] | "},
        {"5 + 3", Qt::Key_Enter, pad, "8 | [0] | "},
        {"5 + 3", Qt::Key_Return, no, "8 | [0] | "},
        {"1 2", Qt::Key_Delete, no, "0,00 | [0,00] | A"},
        {"6", Qt::Key_Asterisk, pad, "0,00 | 6 | X"},
        {"6", Qt::Key_Plus, pad, "0,00 | 6 | +"},
        {"6", Qt::Key_Plus, no, "0,00 | 6 | +"},
        {"6", Qt::Key_Plus, Qt::ShiftModifier, "0,00 | 6 | +"},
        {"6", Qt::Key_Equal, no, "0,00 | 6 | +"},
        {"6", Qt::Key_Minus, pad, "0,00 | 6 | -"},
        {"6", Qt::Key_Minus, no, "0,00 | 6 | -"},
        {"6", Qt::Key_Slash, pad, "0,00 | 6 | /"},
        {"6 + 2", Qt::Key_Slash, pad, "0,00 | 8 | /"},
        {"6", Qt::Key_Period, pad, "6, | [0,00] | A"},
        {"6", Qt::Key_Comma, no, "6, | [0,00] | A"},
        {"6", Qt::Key_Period, no, "6, | [0,00] | A"},
        {"6", Qt::Key_Slash, no, "6 | [0,00] | A"},
        {"6", Qt::Key_Asterisk, no, "6 | [0,00] | A"},
        {"6", Qt::Key_A, no, "6 | [0,00] | A"},
        {"6", Qt::Key_F11, no, "6 | [0,00] | A"},
        {"5 + 3", Qt::Key_F12, no, "8 | [0] | "},
    };
    for (int d = 0; d <= 9; ++d) {
        // The cases keep bare character pointers, so the texts behind them must outlive the loop;
        // the static array holds them for as long as the list is used.
        static QByteArray testi[10];
        testi[d] = QByteArray::number(d) + " | [0,00] | A";
        // Digit 0 is the exception: on a fresh display it leaves "0,00" instead of a single "0".
        casi.append({"", Qt::Key(Qt::Key_0 + d), no, d == 0 ? "0,00 | [0,00] | A" : testi[d].constData()});
        casi.append({"", Qt::Key(Qt::Key_0 + d), pad, d == 0 ? "0,00 | [0,00] | A" : testi[d].constData()});
    }
    struct Dove {
        Modulo modulo;
        int tab;
        int pad;
    };
    for (const Dove& dove :
         {Dove{Modulo::Operazione, 1, 0}, Dove{Modulo::Operazione, 2, 1}, Dove{Modulo::Scarico, 1, 1}}) {
        for (const Caso& c : casi) {
            SCOPED_TRACE(QStringLiteral("tab %1, %2, key %3")
                             .arg(dove.tab)
                             .arg(QString::fromLatin1(c.prima))
                             .arg(c.tasto)
                             .toStdString());
            apri(dove.modulo, dove.tab);
            // Prepared through the engine and not by clicks, which would take the focus away from
            // the date box before the key under test is typed.
            premiMotore(*f, dove.pad, c.prima);
            tasto(c.tasto, c.mod);
            EXPECT_EQ(stato(*f, dove.pad), QString::fromLatin1(c.stato));
            if (dove.modulo == Modulo::Operazione) {
                // The other keypad heard nothing.
                EXPECT_EQ(stato(*f, 1 - dove.pad), QStringLiteral("0,00 | [0,00] | A"));
            }
            // An operator is recognised by the end of the expected state. "A" and an empty
            // operation do not match, so the focus is checked only for keys that leave an operator
            // pending.
            const bool operatore = QByteArray(c.stato).endsWith("| X") ||
                                   QByteArray(c.stato).endsWith("| +") ||
                                   QByteArray(c.stato).endsWith("| -") || QByteArray(c.stato).endsWith("| /");
            if (operatore) {
                // After an operator the focus waits on "Salva", where a following Enter finds it.
                EXPECT_EQ(f->focusWidget(), f->pad(dove.pad)->tasto(QStringLiteral("CmdSalva")));
            }
        }
    }
}

TEST_F(Tastiera, NothingOnTheMachinePageNorOnTheSummary) {
    for (Modulo m : {Modulo::Operazione, Modulo::Scarico}) {
        apri(m, 0);
        for (Qt::Key k : {Qt::Key_7, Qt::Key_B, Qt::Key_Plus, Qt::Key_F12, Qt::Key_Space})
            tasto(k);
        // Despite its name this is the number of the keypad, not of the tab.
        const int padTab = m == Modulo::Operazione ? 0 : 1;
        EXPECT_EQ(stato(*f, padTab), QStringLiteral("0,00 | [0,00] | A"));
        EXPECT_EQ(f->avanti, 0);

        // The summary: the keys stay in the annotations box, no keypad changes and the focus stays.
        f->mostra(m == Modulo::Operazione ? 3 : 2);
        f->txtAnnotazioni->setFocus();
        // Taken after the summary was shown, since showing it refreshes once; from here on no key
        // may add to it.
        const int aggiornamenti = f->aggiornamenti;
        // The text mixes the letters of the amount keys with digits and operators, all of which
        // would act on a money tab.
        QTest::keyClicks(f->txtAnnotazioni, QStringLiteral("b m 12+5-"));
        // F12 leaves no text, while the asterisk and Return add "*" and a line break, as they
        // would in any text box.
        for (Qt::Key k : {Qt::Key_F12, Qt::Key_Asterisk, Qt::Key_Return})
            tasto(k, k == Qt::Key_Asterisk ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(f->txtAnnotazioni->toPlainText(), QStringLiteral("b m 12+5-*\n"));
        EXPECT_EQ(f->focusWidget(), f->txtAnnotazioni);
        EXPECT_EQ(stato(*f, padTab), QStringLiteral("0,00 | [0,00] | A"));
        EXPECT_EQ(f->testo(m == Modulo::Operazione ? "txtInsBanconote" : "txtRitBanconote"),
                  QStringLiteral("0,00"));
        EXPECT_EQ(f->aggiornamenti, aggiornamenti);
        EXPECT_EQ(f->avanti, 0);
    }
}

TEST_F(Tastiera, EnterAfterAnOperatorPressesSalva) {
    for (Modulo m : {Modulo::Operazione, Modulo::Scarico}) {
        apri(m, 1);
        const int padTab = m == Modulo::Operazione ? 0 : 1;
        for (Qt::Key k : {Qt::Key_1, Qt::Key_0})
            tasto(k);
        tasto(Qt::Key_Plus, Qt::ShiftModifier);
        // The keys are not consumed: the box that had the focus took them too.
        EXPECT_EQ(f->txtData->text(), QStringLiteral("10+"));
        // The plus has moved the focus to "Salva", so the next two keys are typed at that button
        // and no longer at the date box.
        EXPECT_EQ(f->focusWidget(), f->pad(padTab)->tasto(QStringLiteral("CmdSalva")));
        tasto(Qt::Key_5);
        tasto(Qt::Key_Return);
        // The 5 reached the keypad although a button had the focus, and Return completed 10 + 5 =
        // 15.
        EXPECT_EQ(f->pad(padTab)->valore(), QStringLiteral("15"));
        // Exactly one step: Return may not both work as a keyboard code and press the focused
        // button a second time.
        EXPECT_EQ(f->avanti, 1);
        EXPECT_EQ(f->Tab1->currentIndex(), 2);
    }
}

TEST_F(Tastiera, F12CompletesThenSavesAndTheLettersPressTheAmountKeys) {
    apri(Modulo::Operazione, 1);
    // Keypad 0: the letters press the keys put in.
    for (Qt::Key k : {Qt::Key_5, Qt::Key_B, Qt::Key_2, Qt::Key_M})
        tasto(k);
    // 5 and "b" fill the notes, 2 and "m" the coins, and the total is 5 + 2 = 7.
    EXPECT_EQ(f->testo("txtInsBanconote") + u' ' + f->testo("txtInsMonete") + u' ' + f->testo("lblBanMon"),
              QStringLiteral("5 2 7"));
    EXPECT_EQ(f->focusWidget(), f->CmdAvanti1);
    EXPECT_EQ(f->avanti, 0);
    // The asterisk needs the keypad flag, since the one of the main keyboard is ignored.
    for (Qt::Key k : {Qt::Key_4, Qt::Key_Asterisk})
        tasto(k, k == Qt::Key_Asterisk ? Qt::KeypadModifier : Qt::NoModifier);
    tasto(Qt::Key_3);
    tasto(Qt::Key_F12);
    // F12 finishes 4 X 3 = 12 and moves on in the same stroke, leaving the result on the display
    // like "Salva".
    EXPECT_EQ(f->pad(0)->valore(), QStringLiteral("12"));
    EXPECT_EQ(f->avanti, 1);
    EXPECT_EQ(f->Tab1->currentIndex(), 2);

    // Keypad 1: "b" and "B" the notes key taken out, "m" and "M" the coins key.
    for (Qt::Key k : {Qt::Key_2, Qt::Key_B, Qt::Key_3})
        tasto(k);
    tasto(Qt::Key_M, Qt::ShiftModifier);
    EXPECT_EQ(f->testo("txtRitBanconote") + u' ' + f->testo("txtRitMonete") + u' ' + f->testo("lbltotrit"),
              QStringLiteral("2 3 5"));
    // The same letters now work on the fields of the tab shown: the 5 put in earlier on the other
    // page is unchanged.
    EXPECT_EQ(f->testo("txtInsBanconote"), QStringLiteral("5"));
    tasto(Qt::Key_7);
    tasto(Qt::Key_B, Qt::ShiftModifier);
    // A second amount replaces the first: the field reads 7, not 2 + 7.
    EXPECT_EQ(f->testo("txtRitBanconote"), QStringLiteral("7"));

    // The unloading wizard: the letter goes straight on to the summary.
    apri(Modulo::Scarico, 1);
    for (Qt::Key k : {Qt::Key_9, Qt::Key_M})
        tasto(k);
    EXPECT_EQ(f->testo("txtRitMonete"), QStringLiteral("9"));
    // The letter behaves like a click on the amount key of this wizard, which also presses the
    // forward button.
    EXPECT_EQ(f->avanti, 1);
    EXPECT_EQ(f->Tab1->currentIndex(), 2);
}

// Places and sizes in twips as the widgets hold them.
QString pianta(const QWidget* w) {
    // One pixel counts as 15 twips, so a key 85 pixels wide reads 1275. Only multiples of 15 can
    // come out, and the expected places have to be written that way.
    const QRect g = w->geometry();
    return QStringLiteral("%1,%2 %3x%4")
        .arg(g.x() * 15)
        .arg(g.y() * 15)
        .arg(g.width() * 15)
        .arg(g.height() * 15);
}

// Where the grabs of the windows go, to be looked at.
QString grab(const QString& nome) {
    // The folder is created first, because saving a picture does not create missing folders.
    QDir().mkpath(QStringLiteral(TIV_BUILD_DIR "/grabs"));
    return QStringLiteral(TIV_BUILD_DIR "/grabs/") + nome;
}

QString colore(const QColor& c) {
    // Gives "#rrggbb" in lower case, so the colours in the tables below have to be written in
    // lower case as well.
    return c.name();
}

// Checks the three money pages against tables: the keys, which are the same everywhere, and the
// places, names and titles, which differ from page to page.
TEST(PagineDenaro, TheWidgetsNamesCaptionsColoursAndPlaces) {
    struct TastoAtteso {
        const char* nome;
        const char* didascalia;
        const char* colore;
        qreal punti;
        bool grassetto;
    };
    // The position in this table is also the position on the keypad. Row and column give the
    // expected place below, so the order of the entries must not be changed.
    const TastoAtteso tasti[5][4] = {
        {{"Cmd", "/", "#008080", 24, true},
         {"CmdPer", "X", "#008080", 24, true},
         {"CmdMeno", "--", "#008080", 24, true},
         {"CmdPiu", "+", "#008080", 24, true}},
        {{"Cmd7", "7", "#c0c000", 24, true},
         {"Cmd8", "8", "#c0c000", 24, true},
         {"Cmd9", "9", "#c0c000", 24, true},
         {"CmdCanc", "Annulla", "#c00000", 13.5, false}},
        {{"Cmd4", "4", "#c0c000", 24, true},
         {"Cmd5", "5", "#c0c000", 24, true},
         {"Cmd6", "6", "#c0c000", 24, true},
         {"CmdDel", "Del", "#808000", 24, true}},
        {{"Cmd1", "1", "#c0c000", 24, true},
         {"Cmd2", "2", "#c0c000", 24, true},
         {"Cmd3", "3", "#c0c000", 24, true},
         {"CmdAnnulla", "=", "#808000", 24, true}},
        {{"Cmd0", "0", "#c0c000", 24, true},
         {"cmdVirgola", ",", "#c0c000", 24, true},
         {"Cmd00", "00", "#c0c000", 24, true},
         {"CmdSalva", "Salva", "#00c000", 18, true}},
    };
    struct Posti {
        Modulo modulo;
        int pad;
        const char* titolo;
        const char* tastiera;
        const char* display;
        const char* banconote;
        const char* monete;
        const char* txtBanconote;
        const char* txtMonete;
    };
    // The unloading page has the layout of the fund wizard's second page, moved 480 twips to the
    // right and 120 down, as in 6480,495 against 6960,615, and carries the title "EURO".
    const Posti posti[] = {
        {Modulo::Operazione, 0, "INSERITO", "6480,495 5175x6615", "60,1080 6375x2175",
         "cmdInsBanconote 180,3420 2895x1095", "CmdInsMonete 3360,3420 2895x1095",
         "txtInsBanconote 180,4620 2895x555", "txtInsMonete 3360,4620 2895x555"},
        {Modulo::Operazione, 1, "PRELEVATO", "6480,495 5175x6615", "60,1080 6375x2175",
         "cmdRitBanconote 180,3420 2895x1095", "cmdRitMonete 3360,3420 2895x1095",
         "txtRitBanconote 180,4620 2895x555", "txtRitMonete 3360,4620 2895x555"},
        {Modulo::Scarico, 1, "EURO", "6960,615 5175x6615", "540,1200 6375x2175",
         "cmdRitBanconote 660,3540 2895x1095", "cmdRitMonete 3840,3540 2895x1095",
         "txtRitBanconote 660,4740 2895x555", "txtRitMonete 3840,4740 2895x555"},
    };
    for (const Posti& p : posti) {
        SCOPED_TRACE(p.titolo);
        Finestra f(p.modulo);
        f.show();
        f.mostra(p.pad == 0 || p.modulo == Modulo::Scarico ? 1 : 2);
        const QString n = QStringLiteral("(%1)").arg(p.pad);
        QFrame* cornice = f.controllo<QFrame>(QStringLiteral("FrmTastiera") + n);
        ASSERT_NE(cornice, nullptr);
        EXPECT_EQ(pianta(cornice), QString::fromLatin1(p.tastiera));
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 4; ++c) {
                const TastoAtteso& t = tasti[r][c];
                auto* b = f.controllo<QPushButton>(QString::fromLatin1(t.nome) + n);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->parentWidget(), cornice);
                EXPECT_EQ(b->text(), QString::fromLatin1(t.didascalia)) << t.nome;
                EXPECT_EQ(colore(b->palette().color(QPalette::Button)), QString::fromLatin1(t.colore))
                    << t.nome;
                EXPECT_EQ(b->font().family(), QStringLiteral("MS Sans Serif"));
                EXPECT_EQ(b->font().pointSizeF(), t.punti) << t.nome;
                EXPECT_EQ(b->font().bold(), t.grassetto) << t.nome;
                // Only "Annulla" and "Salva" carry an icon. Wrapping the names in QByteArray
                // compares their text; two bare character pointers would be compared by address.
                EXPECT_EQ(b->icon().isNull(),
                          t.nome != QByteArray("CmdCanc") && t.nome != QByteArray("CmdSalva"));
                // The keys are 1275 wide but start 1260 apart, so neighbours overlap by one pixel.
                // "Salva", row 4 and column 3, is expected at 3840,5220.
                EXPECT_EQ(pianta(b),
                          QStringLiteral("%1,%2 1275x1275").arg(60 + 1260 * c).arg(180 + 1260 * r));
                EXPECT_TRUE(b->isEnabled());
            }
        }
        QWidget* picture = f.controllo<QWidget>(QStringLiteral("Picture1") + n);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(pianta(picture), QString::fromLatin1(p.display));
        EXPECT_EQ(colore(picture->palette().color(QPalette::Window)), QStringLiteral("#000000"));
        QWidget* conto = f.controllo<QWidget>(QStringLiteral("FrmConto") + n);
        EXPECT_EQ(conto->parentWidget(), picture);
        // The part before the blank is the position, which is left out here; only the size of the
        // frame is fixed.
        EXPECT_EQ(pianta(conto).section(u' ', 1), QStringLiteral("6195x2115"));
        struct Etichetta {
            const char* nome;
            const char* testo;
            const char* colore;
            qreal punti;
            bool grassetto;
            bool destra;
            const char* posto;
            bool visibile;
        };
        // The memory label starts hidden, which is why the fresh keypad in the sequences above
        // reads "[0,00]" in brackets.
        const Etichetta etichette[] = {
            {"LabValore", "0,00", "#ffff00", 24, true, true, "3780,1320 2055x555", true},
            {"LabConto", "0,00", "#ffff80", 18, true, true, "4020,300 1515x435", false},
            {"LabOperazione", "A", "#c04000", 18, false, false, "5580,300 255x375", true},
            {"LabTitolo", p.titolo, "#ffff00", 13.5, false, false, "540,900 4755x555", true},
        };
        for (const Etichetta& e : etichette) {
            auto* l = f.controllo<QLabel>(QString::fromLatin1(e.nome) + n);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(l->parentWidget(), conto);
            EXPECT_EQ(l->text(), QString::fromLatin1(e.testo)) << e.nome;
            EXPECT_EQ(colore(l->palette().color(QPalette::WindowText)), QString::fromLatin1(e.colore))
                << e.nome;
            EXPECT_EQ(l->font().pointSizeF(), e.punti) << e.nome;
            EXPECT_EQ(l->font().bold(), e.grassetto) << e.nome;
            EXPECT_EQ(l->alignment().testFlag(Qt::AlignRight), e.destra) << e.nome;
            EXPECT_FALSE(l->autoFillBackground());
            EXPECT_EQ(pianta(l), QString::fromLatin1(e.posto)) << e.nome;
            // Tested with isHidden, the label's own state, so the result does not depend on
            // whether its parents are on screen.
            EXPECT_EQ(!l->isHidden(), e.visibile) << e.nome;
        }
        for (const char* a : {p.banconote, p.monete}) {
            // The entries hold the control's name, a blank and its place. The name is cut off for
            // the search and put in front again for the comparison.
            const QString nome = QString::fromLatin1(a).section(u' ', 0, 0);
            auto* b = f.controllo<QPushButton>(nome);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(nome + u' ' + pianta(b), QString::fromLatin1(a));
            EXPECT_TRUE(b->text().isEmpty());
            EXPECT_FALSE(b->icon().isNull());
            EXPECT_EQ(b->font().pointSizeF(), 12);
            EXPECT_TRUE(b->font().bold());
        }
        for (const char* a : {p.txtBanconote, p.txtMonete}) {
            const QString nome = QString::fromLatin1(a).section(u' ', 0, 0);
            auto* t = f.controllo<QLineEdit>(nome);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(nome + u' ' + pianta(t), QString::fromLatin1(a));
            EXPECT_EQ(t->text(), QStringLiteral("0,00"));
            // Disabled, so the amounts can be changed through the keypad but not typed into the
            // box.
            EXPECT_FALSE(t->isEnabled());
            EXPECT_TRUE(t->alignment().testFlag(Qt::AlignRight));
            EXPECT_EQ(t->font().pointSizeF(), 18);
        }
        EXPECT_EQ(f.testo(p.pad == 0 ? "lblBanMon" : "lbltotrit"), QStringLiteral("0"));
        // Lets pending layout and paint events run before the picture is taken.
        QTest::qWait(20);
        f.grab().save(grab(QStringLiteral("denaro_%1_%2.png").arg(QString::fromLatin1(p.titolo)).arg(p.pad)));
    }
}

TEST(PagineDenaro, TwoKeypadsKeepTheirStatesApart) {
    Finestra f(Modulo::Operazione);
    f.show();
    f.mostra(1);
    // Leaves an addition pending on keypad 0 while a multiplication is typed on keypad 1, then
    // returns to finish the first.
    premi(f, 0, "7 +");
    f.mostra(2);
    premi(f, 1, "3 , 5 X 2");
    f.mostra(1);
    EXPECT_EQ(stato(f, 0), QStringLiteral("0,00 | 7 | +"));
    premi(f, 0, "1 =");
    // 7 + 1 = 8 uses the memory of keypad 0 only; the 3,5 X 2 of keypad 1 is still waiting.
    EXPECT_EQ(stato(f, 0), QStringLiteral("8 | [0] | "));
    EXPECT_EQ(stato(f, 1), QStringLiteral("2 | 3,5 | X"));
    // A long display shows its last digits.
    premi(f, 0, "12345678901234567890");
    // The long display is only saved as a picture; no check compares what it shows.
    f.Tab1->setCurrentIndex(1);
    QTest::qWait(20);
    f.grab().save(grab(QStringLiteral("denaro_lungo.png")));
}

TEST(PagineDenaro, CmmTastieraReplacesTheKeyboardItStarted) {
    ui::ScriptedMessages boxes;
    // The program started by the button comes from this setting. A sleep of 30 seconds takes the
    // place of the keyboard and runs long enough to be looked for after the second click and after
    // the window has closed.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"), QStringLiteral("sleep 30"));
    // Declared outside the block, because the second process is looked up again after the window
    // has been destroyed.
    qint64 seconda = 0;
    {
        Finestra f(Modulo::Operazione);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.mostra(3);
        auto* b = f.controllo<QPushButton>(QStringLiteral("CmmTastiera"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->toolTip(), QStringLiteral("Attiva Tastiera"));
        EXPECT_EQ(pianta(b).section(u' ', 1), QStringLiteral("555x555"));
        EXPECT_FALSE(b->icon().isNull());
        f.grab().save(grab(QStringLiteral("denaro_riepilogo.png")));
        QTest::mouseClick(b, Qt::LeftButton);
        const qint64 prima = f.pagine->tastieraVideo();
        ASSERT_NE(prima, 0);
        // The focus returns to the annotations after the click, so that what is typed on the
        // started keyboard lands there.
        EXPECT_EQ(f.focusWidget(), f.txtAnnotazioni);
        // The second click ends the first process before the new one is kept: another id, the old
        // one no longer running, the new one alive.
        QTest::mouseClick(b, Qt::LeftButton);
        seconda = f.pagine->tastieraVideo();
        ASSERT_NE(seconda, 0);
        EXPECT_NE(seconda, prima);
        EXPECT_FALSE(sys::Processes::isRunning(prima));
        EXPECT_TRUE(sys::Processes::isRunning(seconda));
        EXPECT_EQ(f.focusWidget(), f.txtAnnotazioni);
        f.close();
    }
    // The window does not end the keyboard when it closes.
    EXPECT_TRUE(sys::Processes::isRunning(seconda));
    // Since the window leaves the process running, the test has to end it.
    sys::Processes::terminate(seconda);
    EXPECT_EQ(boxes.texts(), QStringList());

    // A keyboard that cannot be started: the failure is shown, no handle is kept, the focus still moves.
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                            QStringLiteral("Tastiera"),
                            QDir::temp().filePath(QStringLiteral("nessuna-tastiera-qui")));
    {
        Finestra f(Modulo::Scarico);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.mostra(2);
        QTest::mouseClick(f.controllo<QPushButton>(QStringLiteral("CmmTastiera")), Qt::LeftButton);
        // 0 means that no keyboard is held, the same value the first part of the test rules out
        // after a successful start.
        EXPECT_EQ(f.pagine->tastieraVideo(), 0);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.box(0).text, QStringLiteral("Impossibile trovare il file"));
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivCambiamonete"));
        EXPECT_EQ(boxes.box(0).buttons, ui::OkOnly);
        EXPECT_EQ(f.focusWidget(), f.txtAnnotazioni);
    }
    // The setting is stored outside the window, so it is taken out again and does not reach later
    // tests.
    sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection,
                              QStringLiteral("Tastiera"));
}

} // namespace
} // namespace tiv::cambiamonete
