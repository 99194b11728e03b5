#pragma once

// The guard at the event boundary: no error thrown by an event handler or a slot ends the program. The
// application's notify() catches it, shows the run-time error box (the error's number and description,
// through the message service, with the program's title) and the event loop goes on. Whatever the handler
// was writing has been rolled back by the writer itself; the guard only reports.

#include <QApplication>
#include <QString>

#include <exception>

namespace tiv::ui {

// The text of the run-time error box: "Errore di run-time '6':", an empty line, the description.
QString runtimeErrorText(int number, const QString& description);

// Shows the run-time error box of an error caught at the event boundary: a tiv::Error with its own number
// and description, std::bad_alloc as error 7, any other exception as an automation error.
void showRuntimeError(const std::exception& error);

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tiv::ui
