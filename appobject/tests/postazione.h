#pragma once

// What the workstation programs of the concurrency tests share: the application object logged into one
// company of an installation as the shell logs in (the administrator opens the company, the cashier posts),
// and the message boxes shown meanwhile, written to standard error when the program ends.

#include "appobject/applicazione.h"
#include "platform/com/objects.h"
#include "platform/ui/scriptedmessages.h"

#include <QTextStream>

#include <memory>

namespace tiv::app::test {

class Postazione {
public:
    Postazione(const QString& cartella, const QString& ditta)
        : object_(com::createObject(QString::fromLatin1(ProgId)))
        , app_(applicazione(object_.get())) {
        if (!app_)
            return;
        app_->setPercorso(cartella);
        app_->Connetti();
        app_->setUser(QStringLiteral("Administrator"));
        if (!app_->ApriDitta(ditta)) {
            app_ = nullptr;
            return;
        }
        app_->setUser(QStringLiteral("Cassiere"));
    }
    // The logged-in application object; nullptr when the login failed.
    ApplicazioneInterface* app() const { return app_; }
    // The object itself, for the libraries that take it as their contract's Applicazione.
    QObject* object() const { return object_.get(); }
    ui::ScriptedMessages& boxes() { return boxes_; }
    // Writes the texts of the boxes shown to standard error and gives back `codice`, the exit code.
    int fine(int codice) {
        QTextStream err(stderr);
        for (const QString& t : boxes_.texts())
            err << t << '\n';
        return codice;
    }

private:
    ui::ScriptedMessages boxes_;
    std::unique_ptr<QObject> object_;
    ApplicazioneInterface* app_ = nullptr;
};

} // namespace tiv::app::test
