// TivoraRadioSALA, the data collector: the start procedure on the command line, the splash with the start-up
// export of the archive files (in the remote mode the remote server's settings and the download), then the
// main window with the driver of the terminal network.
#include "collector/link/messaggi.h"
#include "collector/shell/avvio.h"
#include "collector/shell/frmconfig.h"
#include "collector/shell/frmmain.h"
#include "collector/shell/frmremote.h"
#include "collector/shell/frmstartup.h"
#include "collector/shell/globali.h"
#include "collector/shell/impostazioniremote.h"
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
    const EsitoAvvio avvio = avvioProgramma({cartella, app.arguments().mid(1), {}, {}}, g, applicazione);
    if (avvio == EsitoAvvio::DatabaseNonAperto) {
        // Without its database the collector would lose every terminal file it meets.
        return 2;
    }

    // The remote windows: the address and port boxes of frmConfig.
    const auto opzioniRemote = [&](std::function<QString()> indirizzo, std::function<QString()> porta) {
        OpzioniRemote o;
        o.cartella = cartella;
        o.installazione = g.PercorsoInstallazione;
        o.indirizzo = std::move(indirizzo);
        o.porta = std::move(porta);
        return o;
    };
    std::unique_ptr<frmMain> principale;
    const auto apriPrincipale = [&] {
        principale = std::make_unique<frmMain>(cartella, g);
        if (avvio == EsitoAvvio::Remota)
            // frmConfig is gone by now: its boxes hold the stored values.
            principale->impostaInvioRemoto([&] {
                FrmScaricoRemoto invio(opzioniRemote([] { return ImpostazioniRemote::leggi().IndirizzoIP; },
                                                     [] { return ImpostazioniRemote::leggi().Porta; }));
                invio.exec();
            });
        principale->show();
        principale->carica();
    };
    if (avvio == EsitoAvvio::Remota) {
        frmConfig::Opzioni opzioni;
        opzioni.scarico = [&](frmConfig& config) {
            FrmConnessione scarico(opzioniRemote([&config] { return config.indirizzoIP(); },
                                                 [&config] { return config.porta(); }));
            scarico.exec();
        };
        opzioni.apriPrincipale = apriPrincipale;
        auto* config = new frmConfig(cartella, std::move(opzioni));
        config->setAttribute(Qt::WA_DeleteOnClose);
        config->show();
    } else {
        FrmStartup::Opzioni opzioni;
        opzioni.apriPrincipale = apriPrincipale;
        auto* splash = new FrmStartup(cartella, g, std::move(opzioni));
        splash->setAttribute(Qt::WA_DeleteOnClose);
        splash->show();
    }
    const int esito = app.exec();
    principale.reset();
    applicazione.reset();
    return esito;
}
