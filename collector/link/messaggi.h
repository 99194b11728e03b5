#pragma once

// The collector's boxes. It runs without an operator at the screen most of the time: a box its own windows do
// not ask for (the application object's warnings, a failure inside a tick) becomes a line of log/Messaggi.txt
// and takes its default answer; the boxes of its windows (the driver's, manual import, image deletion,
// options, "Info") go to the operator's backend.

#include "platform/ui/messages.h"

#include <QString>

namespace tiv::collector {

class MessaggiCollettore : public ui::MessageBackend {
public:
    // `cartella`: the program folder. Installs itself over the current backend, which the operator's boxes
    // keep using; puts it back when it goes.
    explicit MessaggiCollettore(const QString& cartella);
    ~MessaggiCollettore() override;
    MessaggiCollettore(const MessaggiCollettore&) = delete;
    MessaggiCollettore& operator=(const MessaggiCollettore&) = delete;

    const QString& fileRegistro() const { return registro_.logPath(); }
    int showMessage(const ui::MessageRequest& request) override;
    QString askInput(const ui::InputRequest& request) override;

private:
    ui::UnattendedMessages registro_;
    ui::WidgetMessages finestre_;
    ui::MessageBackend* operatore_; // nullptr: the widgets
};

// A box for the operator, whatever backend stands for the unattended ones.
int boxOperatore(const QString& testo, int flags = 0, const QString& titolo = {});

} // namespace tiv::collector
