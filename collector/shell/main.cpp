// TivoraRadioSALA, the data collector: the start procedure on the command line, the splash with the start-up
// export of the archive files, then the main window with the driver of the terminal network.
#include "collector/link/messaggi.h"
#include "collector/shell/avvio.h"
#include "collector/shell/frmmain.h"
#include "collector/shell/frmstartup.h"
#include "collector/shell/globali.h"
#include "platform/ui/messages.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("TivoraRadioSALA"));
    QApplication::setApplicationVersion(tiv::collector::versioneCollettore());
    tiv::ui::setProgramTitle(QStringLiteral("TivoraRadioSALA"));
    const QString cartella = QCoreApplication::applicationDirPath() + u'/';

    using namespace tiv::collector;
    // Boxes nobody asked for go to log/Messaggi.txt: the collector mostly runs with nobody at the screen.
    MessaggiCollettore messaggi(cartella);
    Globali& g = globali();
    std::unique_ptr<QObject> applicazione;
    switch (avvioProgramma({cartella, app.arguments().mid(1), {}, {}}, g, applicazione)) {
    case EsitoAvvio::DatabaseNonAperto:
        // Without its database the collector would lose every terminal file it meets.
        return 2;
    case EsitoAvvio::Remota:
        return 1;
    case EsitoAvvio::Locale:
        break;
    }

    std::unique_ptr<frmMain> principale;
    FrmStartup::Opzioni opzioni;
    opzioni.apriPrincipale = [&] {
        principale = std::make_unique<frmMain>(cartella, g);
        principale->show();
        principale->carica();
    };
    auto* splash = new FrmStartup(cartella, g, std::move(opzioni));
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    const int esito = app.exec();
    principale.reset();
    applicazione.reset();
    return esito;
}
