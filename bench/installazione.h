#pragma once

// An installation laid for a benchmark in a folder of its own, with an application object created from the
// built plugin as the programs load it, its boxes written to a log instead of shown.

#include "appobject/applicazione.h"
#include "platform/com/plugin.h"
#include "platform/ui/messages.h"
#include "tools/installation.h"

#include <QLibrary>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace tiv::bench {

struct Installazione {
    QTemporaryDir dir;
    std::unique_ptr<QObject> object;
    app::ApplicazioneInterface* app = nullptr; // nullptr when something failed
    std::unique_ptr<ui::UnattendedMessages> messages;
};

// Lays the installation of `options` (its folder set here), lets `riempi` add rows to its files (given the
// folder), then creates the application object on it, Percorso set and connected.
inline Installazione* installazione(tools::InstallationOptions options,
                                    const std::function<bool(const QString& cartella)>& riempi) {
    auto* made = new Installazione;
    made->messages =
        std::make_unique<ui::UnattendedMessages>(made->dir.filePath(QStringLiteral("boxes.log")));
    ui::setMessageBackend(made->messages.get());
    options.folder = made->dir.path();
    QString error;
    if (!tools::makeInstallation(options, &error) || !riempi(made->dir.path())) {
        std::fprintf(stderr, "installation: %s\n", qPrintable(error));
        return made;
    }
    QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
    const auto create = reinterpret_cast<com::CreateFunction>(plugin.resolve(com::CreateEntry));
    if (!create)
        return made;
    made->object.reset(create(app::ProgId));
    made->app = app::applicazione(made->object.get());
    if (made->app) {
        made->app->setPercorso(made->dir.path() + u'/');
        made->app->Connetti();
    }
    return made;
}

} // namespace tiv::bench
