#pragma once

// The state of the application object, held once per process. Every Applicazione object reads and changes
// this one instance; it lives from the first use until the library is unloaded.

#include "appobject/applicazione.h"

#include <QString>

namespace tiv::app {

struct VariabiliGlobali {
    QString percorso;
    QString user;
    QString data;
    bool chiudiFinestre = false;
    QString localIP;
    QString nomePC;
    QString nomeDitta;
    QString agente;
    QString esattore;
    bool personalizzazione = false;

    QString strDbMenu;
    QString strDbPreferenze;
    QString strDbTivorex;
    QString strDbTivoraMobility;
    QString strDbPersonalizzazioni;
    QString strDbAccessNolo;

    // Each connection is made, closed, the first time it is needed, and then kept.
    ConnectionPtr cnMenu;
    ConnectionPtr cnPreferenze;
    ConnectionPtr cnTivorex;
    ConnectionPtr cnMobility;
    ConnectionPtr cnPersonalizzazioni;
    ConnectionPtr cnDitta;

    RecordsetPtr rsConnessioni; // the connection catalogue, as the last Connetti left it
    RecordsetPtr rsAziende;     // the companies, as the last ApriDitta left them
    RecordsetPtr rsParametri;   // every operator's settings, loaded by Connetti
    RecordsetPtr rsOperatori;   // the operators, as the last rights question left them

    static VariabiliGlobali& instance();
};

// The connection of the slot, made unopened when it does not exist yet.
data::Connection& connessione(ConnectionPtr& slot);

} // namespace tiv::app
