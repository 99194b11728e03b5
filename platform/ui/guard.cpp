#include "platform/ui/guard.h"

#include "platform/sys/error.h"
#include "platform/ui/messages.h"

#include <new>

namespace tiv::ui {

namespace {

constexpr int OutOfMemory = 7;

} // namespace

QString runtimeErrorText(int number, const QString& description) {
    return QStringLiteral("Errore di run-time '") + QString::number(number) + QStringLiteral("':\r\r") +
           description;
}

void showRuntimeError(const std::exception& error) {
    int number = err::Automation;
    QString description = QString::fromUtf8(error.what());
    if (const auto* e = dynamic_cast<const Error*>(&error)) {
        number = e->number();
        description = e->description();
    } else if (dynamic_cast<const std::bad_alloc*>(&error)) {
        number = OutOfMemory;
        description = QStringLiteral("Memoria esaurita");
    }
    if (description.isEmpty())
        description = Error::standardDescription(number);
    msgBox(runtimeErrorText(number, description), OkOnly | Critical);
}

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        try {
            showRuntimeError(e);
        } catch (...) {
            // Showing the box failed too: there is nothing left to report with.
        }
    } catch (...) {
        try {
            showRuntimeError(Error::standard(err::Automation));
        } catch (...) {
        }
    }
    // The event counts as handled: it must not go on to another receiver half done.
    return true;
}

} // namespace tiv::ui
