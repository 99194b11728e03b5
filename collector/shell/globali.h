#pragma once

// The collector's module globals: one instance per process, shared by its windows.

#include <QObject>
#include <QString>

namespace tiv::collector {

struct Globali {
    QString PercorsoInstallazione; // the suite's installation folder, ending in "/"
    QString CodiceDitta;           // the company given to ApriDitta
    qint32 TerminaliAttesi = 1;    // terminals awaited before the end-of-collection export
    qint32 TerminaliImportati = 0; // terminals whose import was started since the last reset
    QString TipoModem;             // "gsm" selects the GSM modem configuration
    QString IndirizzoRemoto;       // "IPADDRESS" in the remote mode
    int SecondiAttesa = 240;       // seconds before the import form ends a round on its own
    bool EsportazioneEseguita = false;
    bool AvvioCompletato = false;
    bool GestioneSpostamenti = true; // the import handles the van movements file
    bool DatiTerminaleRicevuti = false;
    bool ArchiviAggiornati = false;
    QString FineRiga = QStringLiteral("\r\n");
    QObject* Applicazione = nullptr; // the collector's application object, made when the database opens

    // The driver configuration file of the link kind: "Config.Mod" for the GSM modem, else "Config.rda".
    QString fileConfigurazione() const;
};

// The one instance.
Globali& globali();

// "Tivora III"/"Esporta"/"Spostamenti" (default "Si") equal to "Si", case ignored.
bool leggiGestioneSpostamenti();

} // namespace tiv::collector
