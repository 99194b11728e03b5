#pragma once

// Message boxes and the input prompt, called as the system calls them: a text, the numeric flags of the
// platform's message box (buttons + icon + default button) and an optional title; the answer is the
// number of the button pressed. Every box goes through one process-wide backend: real widgets for an
// operator, a script in tests, a log file for programs that run without anyone at the screen.

#include <QList>
#include <QString>

namespace tiv::ui {

// Buttons.
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int AbortRetryIgnore = 2;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
// Icons.
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
// Default button (the first one when none is given).
inline constexpr int DefaultButton1 = 0;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;
// Answers.
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Abort = 3;
inline constexpr int Retry = 4;
inline constexpr int Ignore = 5;
inline constexpr int Yes = 6;
inline constexpr int No = 7;

// One box as the backend receives it. The title is already resolved (never empty unless the program has
// no title at all); the other fields are read from the flags.
struct MessageRequest {
    QString text;
    QString title;
    int flags = 0;
    int buttons = OkOnly;   // the button set, OkOnly … RetryCancel
    int icon = 0;           // 0 (none), Critical, Question, Exclamation or Information
    QList<int> answers;     // the answers of the buttons, left to right
    int defaultAnswer = Ok; // the answer of the default button
};

// One input prompt as the backend receives it; the title is resolved as for a box.
struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
    bool masked = false;
};

// Reads the flags of a box: text and title are left for the caller.
MessageRequest messageRequest(int flags);
// The short Italian name of an answer as the buttons show it ("Sì", "Annulla", …).
QString answerText(int answer);

// Where boxes and prompts go. A backend returns the answer of the button pressed, or the typed text
// ("" when the prompt is cancelled).
class MessageBackend {
public:
    virtual ~MessageBackend() = default;
    virtual int showMessage(const MessageRequest& request) = 0;
    virtual QString askInput(const InputRequest& request) = 0;
};

// Modal message boxes and input dialogs for an operator (the default backend).
class WidgetMessages : public MessageBackend {
public:
    int showMessage(const MessageRequest& request) override;
    QString askInput(const InputRequest& request) override;
};

// For programs that run without an operator: each box and prompt becomes one line of the log file
// (time, title, text with its line breaks shown as " | ", the answer taken); a box answers its default
// button, a prompt answers "".
class UnattendedMessages : public MessageBackend {
public:
    explicit UnattendedMessages(QString logPath);
    const QString& logPath() const { return logPath_; }
    int showMessage(const MessageRequest& request) override;
    QString askInput(const InputRequest& request) override;

private:
    void write(const QString& title, const QString& text, const QString& answer);
    QString logPath_;
};

// Installs the process-wide backend and returns the one it replaces. The caller keeps ownership and must
// put the previous one back before the backend goes; nullptr stands for the widgets.
MessageBackend* setMessageBackend(MessageBackend* backend);
MessageBackend& messageBackend();

// The title of a box that gives none of its own: the program's title, the application name until a
// program sets its own ("Ludora" in the shell). An empty title goes back to the application name.
void setProgramTitle(const QString& title);
QString programTitle();

// The platform's message box: the answer of the button pressed.
int msgBox(const QString& text, int flags = 0, const QString& title = {});
// A box shown by the code of a library: without a title of its own it carries the library's name.
int msgBoxFrom(const QString& library, const QString& text, int flags = 0, const QString& title = {});

// The input prompt: the typed text, "" when cancelled. Masked input hides what is typed.
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                 bool masked = false);
QString inputBoxFrom(const QString& library, const QString& prompt, const QString& title = {},
                     const QString& defaultText = {}, bool masked = false);

// The system's texts break lines with a bare CR (sometimes CR LF); as plain line feeds for a widget.
QString withLineFeeds(const QString& text);

} // namespace tiv::ui
