/*
 * Drives msgBox and inputBox through three backends: a scripted one that answers from a queue and
 * records each call, an unattended one that logs a line and answers the default, and the widgets
 * one that opens real Qt dialogs. The current backend and the program title outlive a single call,
 * so each test has to leave them as it found them. A dialog call blocks until the dialog closes;
 * the dialog tests therefore register a callback with whenShown first, and the callback copies
 * what it sees and closes the dialog from inside the modal loop. The copies are checked once the
 * call has returned.
 */
#include "platform/ui/messages.h"
#include "platform/ui/scriptedmessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

using namespace tiv::ui;

namespace {

// Every test starts from the widgets backend and the shell's title, and leaves them so.
class MessagesTest : public ::testing::Test {
protected:
    // A known program title lets the tests tell a box that fell back to it from one that was given
    // its own.
    void SetUp() override { setProgramTitle(QStringLiteral("Ludora")); }
    void TearDown() override { setProgramTitle({}); }
};

// What a caller's code looks like: a question whose default is No.
bool confermaProcedere() {
    return msgBox(QStringLiteral("Sei sivuro di voler procedere?"), YesNo + Question + DefaultButton2,
                  QStringLiteral("Conferma")) == Yes;
}

TEST_F(MessagesTest, ScriptedYesThenNoReachTheCallerAndEveryBoxIsRecorded) {
    ScriptedMessages boxes;
    // Answers are used up in the order given, one per box, so the first call gets Yes, the second
    // No, and none is pending at the end.
    boxes.answer({Yes, No});

    EXPECT_TRUE(confermaProcedere());
    EXPECT_FALSE(confermaProcedere());

    // An assertion that stops the test here keeps box(0) and box(1) below from reaching past the
    // end of the list.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.texts(),
              QStringList({"Sei sivuro di voler procedere?", "Sei sivuro di voler procedere?"}));
    for (const ScriptedMessages::Box& box : boxes.boxes()) {
        EXPECT_EQ(box.title, "Conferma");
        EXPECT_EQ(box.buttons, YesNo);
        EXPECT_EQ(box.answers, QList<int>({Yes, No}));
        EXPECT_EQ(box.icon, Question);
        // The default comes from the flags and not from the answer given: it is No for both boxes,
        // although the first was answered Yes.
        EXPECT_EQ(box.defaultAnswer, No);
        EXPECT_FALSE(box.unscripted);
    }
    EXPECT_EQ(boxes.box(0).answer, Yes);
    EXPECT_EQ(boxes.box(1).answer, No);
    EXPECT_EQ(boxes.pendingAnswers(), 0);
}

TEST_F(MessagesTest, BoxWithoutTitleCarriesProgramOrLibraryTitle) {
    struct Case {
        const char* library;
        const char* title;
        const char* shown;
    };
    // An explicit title wins over the library name, and the library name wins over the program
    // title. So "TivManutenzione" with "Errore" shows "Errore", while "TivConteggi" with no title
    // shows "TivConteggi".
    const Case cases[] = {
        {"", "", "Ludora"},
        {"", "Avviso", "Avviso"},
        {"TivConteggi", "", "TivConteggi"},
        {"TivManutenzione", "Errore", "Errore"},
    };
    ScriptedMessages boxes;
    for (const Case& c : cases) {
        msgBoxFrom(c.library, QStringLiteral("testo"), OkOnly, c.title);
        inputBoxFrom(c.library, QStringLiteral("Inserire Password"), c.title);
        EXPECT_EQ(boxes.boxes().last().title, c.shown) << c.library << "/" << c.title;
        EXPECT_EQ(boxes.inputs().last().title, c.shown) << c.library << "/" << c.title;
    }

    // With the program title empty as well, the last resort is the application name that Qt holds.
    setProgramTitle({});
    msgBox(QStringLiteral("testo"));
    EXPECT_EQ(boxes.boxes().last().title, QCoreApplication::applicationName());
}

TEST_F(MessagesTest, FlagsGiveButtonsIconAndTheDefaultThatAnUnscriptedBoxAnswers) {
    struct Case {
        int flags;
        QList<int> answers;
        int icon;
        int defaultAnswer;
    };
    // Each row adds a button set, an icon and a default position into one number, which the
    // backend has to take apart again. AbortRetryIgnore + Critical + DefaultButton2 gives three
    // answers, and the second of them, Retry, is the default.
    const Case cases[] = {
        {OkOnly, {Ok}, 0, Ok},
        {OkCancel + Exclamation, {Ok, Cancel}, Exclamation, Ok},
        {AbortRetryIgnore + Critical + DefaultButton2, {Abort, Retry, Ignore}, Critical, Retry},
        {YesNoCancel + Question + DefaultButton3, {Yes, No, Cancel}, Question, Cancel},
        {YesNo + Information + DefaultButton2, {Yes, No}, Information, No},
        {RetryCancel + DefaultButton2, {Retry, Cancel}, 0, Cancel},
        // A default past the last button falls back to the first.
        {YesNo + DefaultButton3, {Yes, No}, 0, Yes},
        {OkOnly + Critical + DefaultButton2, {Ok}, Critical, Ok},
    };
    ScriptedMessages boxes;
    for (const Case& c : cases) {
        // No answer is queued, so the box falls back to its default; the returned value thus
        // checks both the decoding of the flags and the fallback.
        EXPECT_EQ(msgBox(QStringLiteral("testo"), c.flags), c.defaultAnswer) << c.flags;
        const ScriptedMessages::Box box = boxes.boxes().last();
        EXPECT_EQ(box.answers, c.answers) << c.flags;
        EXPECT_EQ(box.icon, c.icon) << c.flags;
        EXPECT_EQ(box.defaultAnswer, c.defaultAnswer) << c.flags;
        EXPECT_EQ(box.flags, c.flags);
        EXPECT_TRUE(box.unscripted) << c.flags;
    }
}

TEST_F(MessagesTest, ScriptedMessagesPutsThePreviousBackendBack) {
    // The address is kept so that the end of the test can check that the very same backend object
    // is back, not merely one of the same type.
    MessageBackend* before = &messageBackend();
    {
        ScriptedMessages outer;
        {
            // The scripted backends nest like a stack: the inner one takes the calls while it
            // lives, and its destructor hands them back to the outer one.
            ScriptedMessages inner;
            inner.answer(No);
            EXPECT_EQ(msgBox(QStringLiteral("dentro"), YesNo), No);
        }
        outer.answer(Cancel);
        EXPECT_EQ(msgBox(QStringLiteral("fuori"), OkCancel), Cancel);
        // Only "fuori" is recorded here, because "dentro" went to the inner backend.
        EXPECT_EQ(outer.texts(), QStringList({"fuori"}));
    }
    EXPECT_EQ(&messageBackend(), before);
    EXPECT_NE(dynamic_cast<WidgetMessages*>(&messageBackend()), nullptr);
}

TEST_F(MessagesTest, ScriptedInputBoxAnswersTypedTextsThenCancels) {
    ScriptedMessages boxes;
    // The second entry is a scripted empty text, which is not the same as having no entry: the
    // call that uses it is not marked as unscripted.
    boxes.type(QStringLiteral("segreta")).type(QString());

    EXPECT_EQ(inputBox(QStringLiteral("Inserire Password"), QStringLiteral("Variazione Fondo"), {}, true),
              "segreta");
    // The default text "Mario" is recorded but not returned, since the script answered with an
    // empty text.
    EXPECT_EQ(inputBox(QStringLiteral("Nome"), {}, QStringLiteral("Mario")), "");
    // The queue is empty by now; the call still returns an empty text, and its record is marked as
    // unscripted.
    EXPECT_EQ(inputBox(QStringLiteral("Ancora")), "");

    const QList<ScriptedMessages::Input> inputs = boxes.inputs();
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(inputs[0].prompt, "Inserire Password");
    EXPECT_EQ(inputs[0].title, "Variazione Fondo");
    EXPECT_TRUE(inputs[0].masked);
    EXPECT_FALSE(inputs[0].unscripted);
    EXPECT_EQ(inputs[1].title, "Ludora");
    EXPECT_EQ(inputs[1].defaultText, "Mario");
    EXPECT_FALSE(inputs[1].masked);
    EXPECT_FALSE(inputs[1].unscripted);
    EXPECT_TRUE(inputs[2].unscripted);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(MessagesTest, UnattendedWritesEachBoxAsALineAndAnswersTheDefault) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UnattendedMessages sink(dir.filePath(QStringLiteral("messaggi.log")));
    // The sink is a local object and setMessageBackend is given its address, so the previous
    // backend must be put back before the sink goes out of scope.
    MessageBackend* previous = setMessageBackend(&sink);

    // The text mixes a lone carriage return with a carriage return and line feed pair. Each counts
    // as one break and is logged as " | ", so a message of several lines stays on one line of the
    // log.
    const int answer = msgBox(QStringLiteral("Serial port ERROR !\rValues:\r\n9600"),
                              YesNo + Critical + DefaultButton2, QStringLiteral("Avviso"));
    const QString typed = inputBoxFrom(QStringLiteral("TivConteggi"), QStringLiteral("Inserire Password"));
    // Restoring comes before the assertions, because a failing ASSERT leaves the function at once
    // and would skip it.
    setMessageBackend(previous);

    EXPECT_EQ(answer, No);
    EXPECT_EQ(typed, "");
    QFile log(sink.logPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // Two calls give exactly two lines, which shows that the breaks inside the first message did
    // not split its entry.
    ASSERT_EQ(lines.size(), 2);
    const QString time = QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d )");
    EXPECT_TRUE(QRegularExpression(time + R"(\[Avviso\] Serial port ERROR ! \| Values: \| 9600 -> No$)")
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(
        QRegularExpression(time + R"(\[TivConteggi\] Inserire Password -> ""$)").match(lines[1]).hasMatch())
        << lines[1].toStdString();
}

// Runs `inspect` on the first dialog of type T once it shows; if none shows within five seconds, whatever
// modal dialog is open is closed, so that a failing test can never hang.
template <typename T> void whenShown(std::function<void(T*)> inspect) {
    // The caller is about to block inside a modal dialog, so the search runs from a timer, which
    // that dialog's own event loop keeps firing. Call this before opening the dialog, never after.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, inspect] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<T*>(w); dialog && dialog->isVisible()) {
                // The timer is stopped before the callback runs, so that events handled inside the
                // callback cannot start a second inspection. It is deleted later because it is
                // still in the middle of its own timeout signal.
                poll->stop();
                poll->deleteLater();
                inspect(dialog);
                return;
            }
        }
    });
    poll->start();
    // Tied to the poll, so that it goes with it once the dialog was found.
    QTimer::singleShot(5000, poll, [poll] {
        poll->stop();
        poll->deleteLater();
        // Rejecting the dialog lets the blocked call return, and the expectations after it then
        // fail in the normal way.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

// What a message box looked like while it was open, copied out so that the checks need not touch
// the dialog after it has closed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    bool plainText = false;
};

TEST_F(MessagesTest, WidgetBoxShowsTheRightButtonsIconAndDefault) {
    struct Case {
        int flags;
        QString title;
        QMessageBox::Icon icon;
        QStringList buttons;
        QString defaultButton;
        QString click;
        int answer;
    };
    // The answer expected in a row follows the button clicked, not the default: the first row has
    // No as default, clicks "Sì" and expects Yes. Rows with an empty title expect the program
    // title.
    const Case cases[] = {
        {YesNo + Question + DefaultButton2, "Conferma", QMessageBox::Question, {"Sì", "No"}, "No", "Sì", Yes},
        {YesNo + Question + DefaultButton2, "", QMessageBox::Question, {"Sì", "No"}, "No", "No", No},
        {OkOnly + Critical, "Errore", QMessageBox::Critical, {"OK"}, "OK", "OK", Ok},
        {OkCancel + Exclamation, "", QMessageBox::Warning, {"OK", "Annulla"}, "OK", "Annulla", Cancel},
        {YesNoCancel + Information + DefaultButton3,
         "",
         QMessageBox::Information,
         {"Sì", "No", "Annulla"},
         "Annulla",
         "No",
         No},
        {AbortRetryIgnore + DefaultButton2,
         "",
         QMessageBox::NoIcon,
         {"Interrompi", "Riprova", "Ignora"},
         "Riprova",
         "Ignora",
         Ignore},
    };
    ASSERT_NE(dynamic_cast<WidgetMessages*>(&messageBackend()), nullptr);
    for (const Case& c : cases) {
        SeenBox seen;
        // The record is captured by reference, which works because msgBox does not return until
        // the dialog has closed, and the record outlives that call.
        whenShown<QMessageBox>([&seen, click = c.click](QMessageBox* box) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.plainText = box->textFormat() == Qt::PlainText;
            QAbstractButton* toClick = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons.append(b->text());
                if (b->text() == click)
                    toClick = b;
            }
            if (box->defaultButton())
                seen.defaultButton = box->defaultButton()->text();
            // If no button has the wanted caption the box is rejected, so the loop moves on and
            // the button comparison reports the mismatch.
            if (toClick)
                QTest::mouseClick(toClick, Qt::LeftButton);
            else
                box->reject();
        });
        // The tags in the text must appear literally, which is why the plain text format is
        // checked too; the carriage return must arrive as a line feed.
        const int answer = msgBox(QStringLiteral("<b>Ritiro</b> non salvato\rRiprovare?"), c.flags, c.title);

        const QString expectedTitle = c.title.isEmpty() ? QStringLiteral("Ludora") : c.title;
        EXPECT_EQ(answer, c.answer) << c.flags;
        EXPECT_EQ(seen.title, expectedTitle);
        EXPECT_EQ(seen.text, "<b>Ritiro</b> non salvato\nRiprovare?");
        EXPECT_TRUE(seen.plainText);
        EXPECT_EQ(seen.icon, c.icon) << c.flags;
        // The platform may order the buttons its own way; the set must match.
        QStringList shown = seen.buttons, expected = c.buttons;
        shown.sort();
        expected.sort();
        EXPECT_EQ(shown, expected) << c.flags;
        EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.flags;
    }
}

TEST_F(MessagesTest, WidgetBoxAskedByAWorkerThreadShowsInTheGuiThread) {
    QThread* shownIn = nullptr;
    whenShown<QMessageBox>([&shownIn](QMessageBox* box) {
        shownIn = box->thread();
        box->button(QMessageBox::No)->click();
    });
    // The worker waits inside msgBox while the box is shown in the GUI thread, so this thread must
    // keep handling events; waiting for the worker without running the loop would leave both
    // stuck.
    int answer = 0;
    QEventLoop loop;
    QThread* worker = QThread::create([&answer] { answer = msgBox(QStringLiteral("Continuare?"), YesNo); });
    // Connected before the start so the end of the worker cannot be missed. The signal comes from
    // another thread and is queued for the loop, so even a very quick worker ends it.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The finished signal is sent just before the thread really ends. Waiting makes it valid to
    // delete the thread object and to read the answer it wrote.
    worker->wait();
    delete worker;
    EXPECT_EQ(answer, No);
    EXPECT_EQ(shownIn, qApp->thread());
}

TEST_F(MessagesTest, WidgetInputBoxMasksAndGivesTheTextOrEmptyOnCancel) {
    struct Case {
        bool masked;
        bool accept;
        QString result;
    };
    // In the last row "1234" is typed and the dialog then rejected, so the typed text must be
    // thrown away and an empty one returned.
    const Case cases[] = {{true, true, "1234"}, {false, true, "1234"}, {true, false, ""}};
    for (const Case& c : cases) {
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QString title, label;
        whenShown<QInputDialog>([&, accept = c.accept](QInputDialog* dialog) {
            echo = dialog->textEchoMode();
            title = dialog->windowTitle();
            label = dialog->labelText();
            QLineEdit* edit = dialog->findChild<QLineEdit*>();
            if (edit)
                QTest::keyClicks(edit, QStringLiteral("1234"));
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        const QString typed =
            inputBox(QStringLiteral("Inserire\rPassword"), QStringLiteral("Variazione Fondo"), {}, c.masked);
        EXPECT_EQ(typed, c.result);
        EXPECT_EQ(echo, c.masked ? QLineEdit::Password : QLineEdit::Normal);
        EXPECT_EQ(title, "Variazione Fondo");
        EXPECT_EQ(label, "Inserire\nPassword");
    }
}

} // namespace

namespace {

// A dialog's border as the window manager is asked for it: fixed, with no minimise or maximise button.
struct Border {
    // The starting values are the opposite of what the test expects, so a dialog that never shows
    // cannot pass as one with the right border.
    bool customized = false;
    bool minimise = true;
    bool maximise = true;
    bool fixedSize = false;
    bool stayedFixed = false;
};

// Reads the window flags and the size limits, then tries to enlarge the dialog by 200 by 150
// pixels; with equal minimum and maximum sizes Qt clamps the request and the size stays the same.
Border borderOf(QDialog* dialog) {
    Border b;
    const Qt::WindowFlags flags = dialog->windowFlags();
    b.customized = flags.testFlag(Qt::CustomizeWindowHint) && flags.testFlag(Qt::WindowTitleHint);
    b.minimise = flags.testFlag(Qt::WindowMinimizeButtonHint);
    b.maximise = flags.testFlag(Qt::WindowMaximizeButtonHint);
    b.fixedSize = dialog->minimumSize() == dialog->maximumSize();
    const QSize before = dialog->size();
    dialog->resize(before + QSize(200, 150));
    b.stayedFixed = dialog->size() == before;
    return b;
}

} // namespace

TEST_F(MessagesTest, WidgetDialogsHaveAFixedBorder) {
    ASSERT_NE(dynamic_cast<WidgetMessages*>(&messageBackend()), nullptr);
    Border box;
    // The border is measured before the click, while the dialog is still open, and the click then
    // gives msgBox its answer.
    whenShown<QMessageBox>([&box](QMessageBox* shown) {
        box = borderOf(shown);
        shown->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(msgBox(QStringLiteral("Confermi?\rSicuro?"), YesNo + Question), Yes);
    EXPECT_TRUE(box.customized);
    EXPECT_FALSE(box.minimise);
    EXPECT_FALSE(box.maximise);
    EXPECT_TRUE(box.fixedSize);
    EXPECT_TRUE(box.stayedFixed);

    Border prompt;
    whenShown<QInputDialog>([&prompt](QInputDialog* shown) {
        prompt = borderOf(shown);
        shown->reject();
    });
    // The callback rejects the prompt, hence the empty result; the border it measured is checked
    // just like that of the message box.
    EXPECT_EQ(inputBox(QStringLiteral("Nome")), "");
    EXPECT_TRUE(prompt.customized);
    EXPECT_FALSE(prompt.minimise);
    EXPECT_FALSE(prompt.maximise);
    EXPECT_TRUE(prompt.fixedSize);
    EXPECT_TRUE(prompt.stayedFixed);
}
