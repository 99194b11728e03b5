// Strubel: brings one company database to the structure of the installation's model database.
// Command line: the installation folder, "," and the company code. Exit status: 0 done, 1 nothing changed,
// 2 done in part; every outcome is in the installation's log/Strubel.log.

#include "structureupdater/core/confrontastruttura.h"
#include "structureupdater/core/datisistema.h"
#include "structureupdater/program/frm_aggversionedb.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false); // the run's outcome ends the program
    const auto riga = tiv::strubel::rigaDelProcesso();
    if (!riga)
        return tiv::strubel::NienteCambiato;

    tiv::strubel::Passi passi;
    passi.confrontaStruttura = tiv::strubel::passoConfronto(*riga);
    passi.aggiornaDatiSistema = tiv::strubel::AggiornaDatiSistema;
    tiv::strubel::Frm_AggVersionedb finestra(*riga, QStringLiteral(TIV_STRUBEL_VERSION), passi);
    QObject::connect(&finestra, &tiv::strubel::Frm_AggVersionedb::finito, &app,
                     [](int esito) { QCoreApplication::exit(esito); });
    finestra.show();
    return app.exec();
}
