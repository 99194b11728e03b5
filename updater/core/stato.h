#pragma once

// The updater's program-wide state: the installation it updates and the proxy values in force, shared by the
// wizard, the proxy dialog and the download chain.

#include <QString>
#include <QtGlobal>

namespace tiv::updara {

struct Stato {
    QString PercorsoInstallazione; // the installation folder, ending in "/"
    bool ModelloScaricato = false; // the current update delivered the model database
    bool UsaProxy = false;         // connect through the proxy
    QString IndirizzoProxy;        // the proxy's host
    quint16 PortaProxy = 0;        // the proxy's port, 1 to 65535; 0 when none is set
};

// The one state of the process.
Stato& stato();

// What the wizard keeps of the running update: the page shown (0 welcome, 1 download, 2 final), what the
// running download is for (0 nothing, 1 the update list, 2 an update file) and the stall limit of a download
// in one-second ticks.
struct StatoGuida {
    int Passo = 0;
    int ModoScaricamento = 0;
    int LimiteSecondi = 60;
};

} // namespace tiv::updara
