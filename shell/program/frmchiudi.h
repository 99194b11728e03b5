#pragma once

// The closing form: tells the extension windows to close, unloads the shell's windows on its timer,
// releases the application object and ends the program 20 ticks after it opened.
//
// It ends no process. The programs that the shell started (those of the menu's program commands, the update
// installer, the registration tool) are left running and outlive the shell: a program started by the
// command that also closes the shell must carry on once the shell has gone. Only a window that started the
// on-screen keyboard ends it, through the handle it kept, when that window closes.

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

namespace tiv::shell {

class FrmChiudi : public QDialog {
    Q_OBJECT

public:
    explicit FrmChiudi(QWidget* parent = nullptr);

    // One tick: the count in Bar1, then the step of that tick.
    void Timer1_Timer();
    int tick() const { return tick_; }

    // The timer's interval for the forms made from now on (150 ms; tests shorten it). 0 goes back to 150.
    static void impostaIntervallo(int ms);

private:
    QProgressBar* Bar1 = nullptr;
    QLabel* Label1 = nullptr;
    QTimer* Timer1 = nullptr;
    int tick_ = 0;
};

} // namespace tiv::shell
