/*
 * Tests the control as a host meets it: registered by the tool, created by ProgID, placed on a
 * form and driven by mouse, keyboard and named properties. The fixture registers the plugin once
 * for the suite and builds a new host and control for each test, then finds the display and the
 * keys by their object names. The layout and design value tests also create TivCalc directly, to
 * reach sizes and defaults before a host has touched them. Several tests read a property and then
 * the display again, because reading can rewrite it.
 */
#include "controls/calculator/tivcalc.h"
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/sys/error.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tiv;
using namespace tiv::calcolatrice;

// Runs a step of the test inside a signal of the control, as a host's handler does.
class Gestore : public QObject {
    Q_OBJECT
public:
    explicit Gestore(std::function<void()> passo)
        : passo_(std::move(passo)) {}
public slots:
    // The control arrives as a plain QWidget, so its signals are connected by name and need a real
    // slot at the other end. The Q_OBJECT this takes is why the .moc file is included at the end.
    void esegui() { passo_(); }

private:
    std::function<void()> passo_;
};

namespace {

// A host form that places the control created by ProgID, as the extension forms do.
class CalcolatriceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Without an old registry file, the ProgID can only be known through the registration that
        // follows.
        QFile::remove(com::registryFile());
        QProcess tool;
        tool.start(QStringLiteral(TIV_BUILD_DIR "/bin/tivregsvr"),
                   {QStringLiteral("/s"), QStringLiteral(TIV_BUILD_DIR "/bin/TivCalcolatrice.so")});
        ASSERT_TRUE(tool.waitForFinished(30000));
        ASSERT_EQ(tool.exitCode(), 0);
    }

    void SetUp() override {
        host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(host.get());
        QObject* object = com::createObject(QStringLiteral("TivCalcolatrice.TivCalc"));
        calc = qobject_cast<QWidget*>(object);
        ASSERT_NE(calc, nullptr);
        // The layout makes host the parent of the control, so deleting host deletes both and calc
        // needs no owner of its own.
        layout->addWidget(calc);
        host->show();
        host->activateWindow();
        // Keyboard focus needs an active window, and the selection tests depend on the focus
        // events.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
        display = calc->findChild<QTextEdit*>(QStringLiteral("Text1"));
        ASSERT_NE(display, nullptr);
    }

    QPushButton* key(int k) const {
        return calc->findChild<QPushButton*>(QStringLiteral("CmdTasto(%1)").arg(k));
    }
    // Finds the key by its caption and uses the mouse, so the click passes through the button's
    // own signal; an unknown caption counts as a failure.
    void click(const QString& caption) {
        for (int k = 0; k < NumeroTasti; ++k)
            if (key(k)->text() == caption) {
                QTest::mouseClick(key(k), Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
    // The text box separates its lines with LF, so CR LF is put back to compare with the tape's
    // form.
    QString shown() const { return display->toPlainText().replace(u'\n', QStringLiteral("\r\n")); }
    QVariant get(const char* name) { return com::getProperty(calc, QString::fromLatin1(name)); }
    void set(const char* name, const QVariant& v) { com::setProperty(calc, QString::fromLatin1(name), v); }

    std::unique_ptr<QWidget> host;
    QWidget* calc = nullptr;
    QTextEdit* display = nullptr;
};

struct Sequenza {
    const char* clicks; // captions separated by blanks
    const char* typed;  // the same as characters typed into the display
    bool rounded;
    const char* display; // ¶ for CR LF
};

// The typed form uses the signs of a keyboard: one "-" for the "--" key, "*" or "x" for "X", and
// either "." or "," for the comma.
const Sequenza Sequenze[] = {
    {"1 2 + 3 =", "12+3=", false, "15"},
    {"1 2 + 3 X", "12+3*", false, "15 X¶"},
    {"1 2 + 3 X", "12+3x", false, "15 X¶"},
    {"1 2 + --", "12+-", false, "12 --¶"},
    {"-- 5 + 3 =", "-5+3=", false, "-2"},
    {"1 0 / 0 + 5 =", "10/0+5=", false, "5"},
    {"1 0 / 0 +", "10/0+", false, "OverFlow divisione per Zero +¶"},
    {"1 / 8 =", "1/8=", true, "0,12"},
    {"1 / 8 =", "1/8=", false, "0,125"},
    {"1 0 / 3 = X 3 =", "10/3=*3=", true, "9,99"},
    {"1 2 , 5 ,", "12,5.", false, "125,"},
    {"1 2 + ,", "12+,", false, "12 +¶0,"},
    {"9 9 9 9 9 9 9 9 9 X 9 9 9 9 9 9 9 9 9 =", "999999999*999999999=", false, "OverFlow"},
    // Characters that are no key are dropped; capital X is not the multiplication.
    {"1 2", "1aX;2", false, "12"},
};

} // namespace

TEST_F(CalcolatriceTest, ClicksAndTypedCharactersGiveTheSameDisplays) {
    for (const Sequenza& s : Sequenze) {
        set("Arrotondato", s.rounded);
        set("Text", 0);
        set("Operazione", QString()); // leaves the tape alone
        for (const QString& caption : QString::fromUtf8(s.clicks).split(u' '))
            click(caption);
        const QString expected =
            QString::fromUtf8(s.display).replace(QStringLiteral("¶"), QStringLiteral("\r\n"));
        EXPECT_EQ(shown(), expected) << "clicks " << s.clicks;

        // Typed from an emptied display, so that the digits typed at the caret start the entry.
        set("Text", 0);
        click("Del");
        // From an empty display a typed "-" does not start a negative number, as it does on "0",
        // but opens a subtraction with an empty left operand. "-5+3=" therefore runs as 0 - 5,
        // giving -5, and then -5 + 3, giving the same -2 as the clicks.
        QTest::keyClicks(display, QString::fromUtf8(s.typed));
        EXPECT_EQ(shown(), expected) << "typed " << s.typed;
    }
    EXPECT_TRUE(host->isVisible()); // the host outlived every sequence
}

TEST_F(CalcolatriceTest, DigitTypedAfterTheZeroAndTheDeleteKeys) {
    display->setFocus();
    // Taking the focus selects the whole text, so the caret is moved to drop the selection;
    // otherwise the 9 would replace the 0. The box inserts the digit itself, without the rule of
    // premi that removes a lone 0.
    display->moveCursor(QTextCursor::End);
    QTest::keyClick(display, Qt::Key_9);
    EXPECT_EQ(shown(), "09");
    EXPECT_EQ(get("Text").toDouble(), 9.0);

    set("Text", 12);
    click("+");
    QTest::keyClicks(display, "34");
    EXPECT_EQ(shown(), "12 +\r\n34");
    // Backspace and Delete both act as the "Del" key, on the end of the tape: the 4 goes first,
    // then the 3 together with the operator.
    QTest::keyClick(display, Qt::Key_Backspace);
    EXPECT_EQ(shown(), "12 +\r\n3");
    QTest::keyClick(display, Qt::Key_Delete);
    EXPECT_EQ(shown(), "12");
    click("Del");
    click("Del");
    EXPECT_EQ(shown(), "");
    click("=");
    EXPECT_EQ(shown(), "0");
}

TEST_F(CalcolatriceTest, TextAndOperazione) {
    QTest::keyClicks(display, "12+3");
    EXPECT_EQ(shown(), "12 +\r\n3");
    // Two lines are not an amount, so the property gives 0 and the pending operation stays on
    // display; turning rounding on below changes neither.
    EXPECT_EQ(get("Text").toDouble(), 0.0);
    EXPECT_EQ(shown(), "12 +\r\n3");
    set("Arrotondato", true);
    EXPECT_EQ(get("Text").toDouble(), 0.0);
    EXPECT_EQ(shown(), "12 +\r\n3");

    set("Text", 0);
    click("1");
    click("2");
    click(",");
    EXPECT_EQ(shown(), "12,");
    // Rounding is still on here, so this reading also rewrites the display and the trailing comma
    // disappears.
    EXPECT_EQ(get("Text").toDouble(), 12.0);
    EXPECT_EQ(shown(), "12");

    set("Operazione", "*");
    // The sign presses the matching key, but the property keeps the text it was given, "*" and not
    // "X". A text that is no sign, such as "%", is only stored.
    EXPECT_EQ(shown(), "12 X\r\n");
    EXPECT_EQ(get("Operazione").toString(), "*");
    set("Operazione", "%");
    EXPECT_EQ(shown(), "12 X\r\n");
    EXPECT_EQ(get("Operazione").toString(), "%");

    set("Text", 2.675);
    // Setting the amount does not round it; the reading that follows does, and shows the result.
    EXPECT_EQ(shown(), "2,675");
    EXPECT_EQ(get("Text").toDouble(), 2.68);
    EXPECT_EQ(shown(), "2,68");
    set("Text", 1.5e16);
    EXPECT_EQ(shown(), "1,5E+16");
}

TEST_F(CalcolatriceTest, EnterConfirmsAndAzzeraCancels) {
    QString seenOnSalva;
    double textOnSalva = -1;
    // The handler must find the sum already calculated, so Enter has to press "=" before it raises
    // the signal. It also disables the control from inside the signal, which must not disturb the
    // key still being handled.
    Gestore onSalva([&] {
        seenOnSalva = shown();
        textOnSalva = get("Text").toDouble();
        set("Enabled", false);
    });
    QObject::connect(calc, SIGNAL(Salva()), &onSalva, SLOT(esegui()));
    QTest::keyClicks(display, "12+3");
    QTest::keyClick(display, Qt::Key_Return);
    EXPECT_EQ(seenOnSalva, "15");
    EXPECT_EQ(textOnSalva, 15.0);
    EXPECT_FALSE(get("Enabled").toBool());

    set("Enabled", true);
    set("Text", 7);
    QVariantMap savedOnAnnulla{{"x", 1}};
    // The values are saved inside the handler because the stored amount must be cleared before the
    // signal, not after it.
    Gestore onAnnulla([&] { savedOnAnnulla = com::call(calc, "saveDesignValues").toMap(); });
    QObject::connect(calc, SIGNAL(Annulla()), &onAnnulla, SLOT(esegui()));
    QSignalSpy annulla(calc, SIGNAL(Annulla()));
    click("Azzera");
    EXPECT_EQ(annulla.count(), 1);
    EXPECT_FALSE(savedOnAnnulla.contains("Text")); // the stored value was already 0
    EXPECT_EQ(shown(), "0");

    // This spy is attached only now, so the earlier Enter is not in its count.
    QSignalSpy salva(calc, SIGNAL(Salva()));
    click("5");
    click("Salva");
    EXPECT_EQ(salva.count(), 1);
}

TEST_F(CalcolatriceTest, FocusSelectsTheDisplayUnlessAKeyMovedIt) {
    set("Text", 123);
    key(3)->setFocus();
    display->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(display->textCursor().selectedText(), "123");

    key(3)->setFocus();
    // A clicked key hands the focus over without selecting, so the 4 is added to the 123 and the
    // caret ends behind it, at position 4.
    click("4");
    EXPECT_TRUE(display->hasFocus());
    EXPECT_EQ(display->textCursor().selectedText(), "");
    EXPECT_EQ(display->textCursor().position(), 4);

    // A character typed on a key moves the focus to the display and is dropped.
    key(5)->setFocus();
    QTest::keyClick(key(5), Qt::Key_7);
    EXPECT_TRUE(display->hasFocus());
    EXPECT_EQ(shown(), "1234");
}

TEST_F(CalcolatriceTest, EnabledArmsKeysAndDisplayInAnyCase) {
    for (const char* name : {"Enabled", "enabled", "ENABLED"}) {
        set(name, false);
        EXPECT_FALSE(get(name).toBool()) << name;
        // Only the keys and the display are switched off; the control as a widget stays enabled.
        EXPECT_TRUE(calc->isEnabled()) << name;
        EXPECT_FALSE(display->isEnabled()) << name;
        for (int k = 0; k < NumeroTasti; ++k)
            EXPECT_FALSE(key(k)->isEnabled()) << name << k;
        set(name, true);
        EXPECT_TRUE(display->isEnabled() && key(19)->isEnabled()) << name;
    }
    set("Enabled", false);
    // The sign is stored before the key press throws, which is why the "+" can be read back
    // afterwards.
    EXPECT_THROW(set("Operazione", "+"), Error);
    EXPECT_EQ(get("Operazione").toString(), "+");
}

TEST_F(CalcolatriceTest, LayoutInTwips) {
    // 200 / 4 gives a width of exactly 50, while 200 / 6 is about 33 and is raised to 50. Key 19
    // is in column 3 of row 5, hence 150 and 250, below the control's own edge.
    const Disposizione small = disponi(QSizeF(200, 200));
    EXPECT_EQ(small.display, QRectF(0, 0, 200, 30));
    EXPECT_EQ(small.tasti[0], QRectF(0, 50, 50, 50));
    EXPECT_EQ(small.tasti[19], QRectF(150, 250, 50, 50));
    const Disposizione normal = disponi(QSizeF(8820, 7515));
    EXPECT_EQ(normal.display, QRectF(0, 0, 8820, 1252.5 - 20));
    // Key 7 is in column 3, and 7 / 4 + 1 puts it in row 2, the display being row 0.
    EXPECT_EQ(normal.tasti[7], QRectF(3 * 2205, 2 * 1252.5, 2205, 1252.5));

    auto* fresh = new TivCalc;
    // At 15 twips to the pixel, 8820 by 7515 becomes 588 by 501. A key's height of 1252.5 twips
    // becomes 84 pixels, and the display, 20 twips lower, gets 82.
    EXPECT_EQ(fresh->size(), QSize(588, 501));
    EXPECT_EQ(fresh->findChild<QPushButton*>("CmdTasto(5)")->geometry(), QRect(147, 167, 147, 84));
    EXPECT_EQ(fresh->findChild<QTextEdit*>("Text1")->geometry(), QRect(0, 0, 588, 82));
    EXPECT_EQ(fresh->nextInFocusChain(), fresh->findChild<QTextEdit*>("Text1"));
    fresh->grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/tivcalc.png"));
    delete fresh;
}

TEST_F(CalcolatriceTest, DesignValues) {
    TivCalc fresh;
    EXPECT_FALSE(fresh.Arrotondato());
    // A new instance does not round, which differs from the default that a missing entry loads.
    EXPECT_EQ(fresh.saveDesignValues(), (QVariantMap{{"Arrotondato", false}}));
    // True is what loading assumes for a missing entry, so nothing is left to save.
    fresh.setArrotondato(true);
    EXPECT_TRUE(fresh.saveDesignValues().isEmpty());

    TivCalc loaded;
    // "Arrotondato" is left out on purpose: it loads as true and is missing again from the saved
    // map.
    loaded.loadDesignValues({{"Text", 12.5}, {"Operazione", "+"}, {"Enabled", false}});
    EXPECT_TRUE(loaded.Arrotondato());
    EXPECT_EQ(loaded.testoDisplay(), "12,5"); // no key pressed by "Operazione"
    EXPECT_EQ(loaded.Operazione(), "+");
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_TRUE(loaded.isEnabled());
    EXPECT_FALSE(loaded.findChild<QTextEdit*>("Text1")->isEnabled());
    const QVariantMap saved = loaded.saveDesignValues();
    EXPECT_EQ(saved, (QVariantMap{{"Text", 12.5}, {"Operazione", "+"}, {"Enabled", false}}));
}

#include "tivcalc_test.moc"
