/*
 * Turns message flags and prompt texts into requests and hands them to whichever backend is
 * installed. msgBox and inputBox go through their "From" forms, which resolve the title, and then
 * call messageBackend(), where a null pointer means the widgets. The widget backend moves the work
 * to the GUI thread and blocks the caller until the operator answers; the unattended one writes a
 * log line and answers at once. The current backend and the program title are shared by the whole
 * process, the first as an atomic pointer and the second under a mutex.
 */
#include "platform/ui/messages.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QThread>

#include <atomic>
#include <cstdio>

namespace tiv::ui {

namespace {

// Not owned. Null stands for the widget backend, which messageBackend() puts in its place.
std::atomic<MessageBackend*> currentBackend{nullptr};

// Guards titleOfProgram, since a box may be asked for on one thread while another sets the title.
QMutex titleMutex;
QString titleOfProgram;

WidgetMessages& widgetBackend() {
    static WidgetMessages widgets;
    return widgets;
}

// The first name that is not empty wins: the box's own title, then the library, then the program.
// With no title and the library "SideBar" the box is headed "SideBar".
QString resolvedTitle(const QString& library, const QString& title) {
    if (!title.isEmpty())
        return title;
    if (!library.isEmpty())
        return library;
    return programTitle();
}

// The text on one line: each line break becomes " | ".
QString oneLine(const QString& text) {
    QString line = text;
    // The pair goes first: replaced singly, the CR and LF of one line break would give two
    // separators.
    line.replace(QLatin1String("\r\n"), QLatin1String(" | "));
    line.replace(QLatin1Char('\r'), QLatin1String(" | "));
    line.replace(QLatin1Char('\n'), QLatin1String(" | "));
    return line;
}

// Widgets live in the GUI thread only; a box asked for by a worker is shown there while the worker waits.
template <typename Result, typename Function> Result inGuiThread(Function function) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the thread it is made from would deadlock, so the GUI thread runs
    // the function directly.
    if (QThread::currentThread() == app->thread())
        return function();
    // The lambda writes to this local by reference, which holds because the worker stays in this
    // frame until the GUI thread has finished.
    Result result{};
    QMetaObject::invokeMethod(
        app, [&] { result = function(); }, Qt::BlockingQueuedConnection);
    return result;
}

// False for a plain QCoreApplication and also when there is no application object, as the cast of
// a null pointer gives null.
bool haveWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QMessageBox::StandardButton standardButton(int answer) {
    switch (answer) {
    case Cancel:
        return QMessageBox::Cancel;
    case Abort:
        return QMessageBox::Abort;
    case Retry:
        return QMessageBox::Retry;
    case Ignore:
        return QMessageBox::Ignore;
    case Yes:
        return QMessageBox::Yes;
    case No:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon boxIcon(int icon) {
    switch (icon) {
    case Critical:
        return QMessageBox::Critical;
    case Question:
        return QMessageBox::Question;
    case Exclamation:
        return QMessageBox::Warning;
    case Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A fixed dialog border: a title and the close button, no minimise or maximise button. A message box fixes
// its own size to its text; other dialogs are held at the size their content asks for, so they are given
// their content first.
void fixedBorder(QDialog& dialog) {
    // Done before the dialog is shown, because changing the flags of a visible window hides it.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    if (qobject_cast<QMessageBox*>(&dialog))
        return;
    // QInputDialog builds its layout on demand, so without this call layout() could still be null
    // and the size would not be fixed.
    dialog.sizeHint(); // lays the content out
    if (dialog.layout())
        dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Buttons big enough for a finger.
constexpr int TouchButtonWidth = 110;
constexpr int TouchButtonHeight = 48;

// Builds the box from the decoded request and translates the clicked button back to its answer
// number.
int execMessageBox(const MessageRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    fixedBorder(box);
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(withLineFeeds(request.text));
    box.setIcon(boxIcon(request.icon));
    QHash<QAbstractButton*, int> answerOf;
    QPushButton* escape = nullptr;
    for (int answer : request.answers) {
        QPushButton* button = box.addButton(standardButton(answer));
        // Replaces Qt's own label, so the wording does not depend on an installed translation.
        button->setText(answerText(answer));
        button->setMinimumSize(TouchButtonWidth, TouchButtonHeight);
        answerOf.insert(button, answer);
        if (answer == request.defaultAnswer)
            box.setDefaultButton(button);
        // Escape means Cancel where there is one, and closes a box that only has OK.
        if (answer == Cancel || request.answers.size() == 1)
            escape = button;
    }
    // Still null for Yes/No and Abort/Retry/Ignore; Qt then looks for an escape button by the
    // buttons' roles.
    box.setEscapeButton(escape);
    box.exec();
    // Without a clicked button the escape button's answer counts, and where none was named, the
    // default answer.
    return answerOf.value(box.clickedButton(), escape ? answerOf.value(escape) : request.defaultAnswer);
}

// A cancelled prompt gives a null string, which compares equal to an empty text that was
// confirmed.
QString execInputDialog(const InputRequest& request) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(withLineFeeds(request.prompt));
    dialog.setTextValue(request.defaultText);
    dialog.setTextEchoMode(request.masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(answerText(Ok));
    dialog.setCancelButtonText(answerText(Cancel));
    // Comes last because the size is fixed to the content set above.
    fixedBorder(dialog);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

} // namespace

// Splits the flags into button set, icon and default button. For example 292 = 4 + 32 + 256 gives
// YesNo, Question and index 1, so the default answer is No.
MessageRequest messageRequest(int flags) {
    MessageRequest request;
    request.flags = flags;
    request.buttons = flags & 0x0F;
    switch (request.buttons) {
    case OkCancel:
        request.answers = {Ok, Cancel};
        break;
    case AbortRetryIgnore:
        request.answers = {Abort, Retry, Ignore};
        break;
    case YesNoCancel:
        request.answers = {Yes, No, Cancel};
        break;
    case YesNo:
        request.answers = {Yes, No};
        break;
    case RetryCancel:
        request.answers = {Retry, Cancel};
        break;
    // Sets 6 to 15 become a lone OK. The buttons field is corrected to match the answers, while
    // flags keeps the number as passed.
    default:
        request.buttons = OkOnly;
        request.answers = {Ok};
    }
    // The icon values share bits, so they are compared whole: 48 is Exclamation, not Critical with
    // Question, and an unlisted value such as 80 gives no icon.
    const int icon = flags & 0x70;
    request.icon =
        (icon == Critical || icon == Question || icon == Exclamation || icon == Information) ? icon : 0;
    // A default beyond the last button falls back to the first, as the platform's box does.
    const int index = (flags & 0x300) >> 8;
    // DefaultButton3 gives index 2; on a Yes/No box that is past the end, so Yes becomes the
    // default.
    request.defaultAnswer = request.answers.value(index, request.answers.first());
    return request;
}

// Also names the answer in the unattended log; an unknown answer shows as its number.
QString answerText(int answer) {
    switch (answer) {
    case Ok:
        return QStringLiteral("OK");
    case Cancel:
        return QStringLiteral("Annulla");
    case Abort:
        return QStringLiteral("Interrompi");
    case Retry:
        return QStringLiteral("Riprova");
    case Ignore:
        return QStringLiteral("Ignora");
    case Yes:
        return QStringLiteral("Sì");
    case No:
        return QStringLiteral("No");
    default:
        return QString::number(answer);
    }
}

QString withLineFeeds(const QString& text) {
    QString result = text;
    // CR LF must go before the single CR, or one break would become two line feeds.
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

int WidgetMessages::showMessage(const MessageRequest& request) {
    if (!haveWidgets()) {
        // A program without widgets has no screen to show the box on: it goes to the error stream.
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(request.title),
                     qUtf8Printable(oneLine(request.text)));
        return request.defaultAnswer;
    }
    return inGuiThread<int>([&] { return execMessageBox(request); });
}

QString WidgetMessages::askInput(const InputRequest& request) {
    // Without widgets the prompt counts as cancelled, and unlike a box it leaves nothing on the
    // error stream.
    if (!haveWidgets())
        return {};
    return inGuiThread<QString>([&] { return execInputDialog(request); });
}

UnattendedMessages::UnattendedMessages(QString logPath)
    : logPath_(std::move(logPath)) {}

int UnattendedMessages::showMessage(const MessageRequest& request) {
    write(request.title, request.text, answerText(request.defaultAnswer));
    return request.defaultAnswer;
}

QString UnattendedMessages::askInput(const InputRequest& request) {
    write(request.title, request.prompt, QStringLiteral("\"\""));
    return {};
}

void UnattendedMessages::write(const QString& title, const QString& text, const QString& answer) {
    // Static, so that several instances in one process writing to the same file take turns.
    static QMutex writeMutex;
    // The four values go in with a single arg() call, so a "%1" inside a title or text is left as
    // it stands.
    const QString line =
        QStringLiteral("%1 [%2] %3 -> %4\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), title,
                 oneLine(text), answer);
    QMutexLocker lock(&writeMutex);
    QFile file(logPath_);
    // The file is opened anew for each line. A failure costs the line and a warning, but the
    // caller still gets its answer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qWarning("Cannot write message log %s: %s", qUtf8Printable(logPath_),
                 qUtf8Printable(file.errorString()));
        return;
    }
    file.write(line.toUtf8());
}

// The swap is one atomic step. The result is null when the widgets were in force, and passing that
// null back restores them.
MessageBackend* setMessageBackend(MessageBackend* backend) {
    MessageBackend* previous = currentBackend.exchange(backend);
    return previous;
}

// The caller uses the reference after the load, so a backend has to outlive the calls already
// running on it.
MessageBackend& messageBackend() {
    MessageBackend* backend = currentBackend.load();
    return backend ? *backend : widgetBackend();
}

void setProgramTitle(const QString& title) {
    QMutexLocker lock(&titleMutex);
    titleOfProgram = title;
}

QString programTitle() {
    QMutexLocker lock(&titleMutex);
    return titleOfProgram.isEmpty() ? QCoreApplication::applicationName() : titleOfProgram;
}

int msgBox(const QString& text, int flags, const QString& title) {
    return msgBoxFrom({}, text, flags, title);
}

int msgBoxFrom(const QString& library, const QString& text, int flags, const QString& title) {
    MessageRequest request = messageRequest(flags);
    request.text = text;
    request.title = resolvedTitle(library, title);
    return messageBackend().showMessage(request);
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText, bool masked) {
    return inputBoxFrom({}, prompt, title, defaultText, masked);
}

QString inputBoxFrom(const QString& library, const QString& prompt, const QString& title,
                     const QString& defaultText, bool masked) {
    // Filled by position, so the order must follow the fields of InputRequest.
    InputRequest request{prompt, resolvedTitle(library, title), defaultText, masked};
    return messageBackend().askInput(request);
}

} // namespace tiv::ui
