// TivoraRadioSALA, the data collector: its globals from the command line, then the main window with the
// driver of the terminal network.
#include "collector/link/registri.h"
#include "collector/shell/frmmain.h"
#include "collector/shell/globali.h"
#include "collector/shell/rigacomando.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("TivoraRadioSALA"));
    tiv::ui::setProgramTitle(QStringLiteral("TivoraRadioSALA"));
    const QString cartella = QCoreApplication::applicationDirPath() + u'/';

    using namespace tiv::collector;
    Globali& g = globali();
    g.GestioneSpostamenti = leggiGestioneSpostamenti();
    const RigaComando riga = leggiRigaComando(app.arguments().mid(1), cartella);
    applica(riga, g);
    for (const QString& voce : riga.voci) {
        try {
            scriviLog(cartella, QDateTime::currentDateTime(), voce, riga.testo);
        } catch (const tiv::Error&) {
            // The application log cannot be written: the collector starts all the same.
        }
    }

    frmMain finestra(cartella, g);
    finestra.show();
    finestra.carica();
    return app.exec();
}
