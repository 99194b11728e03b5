#pragma once

// The application object as C++ code calls it.
//
// The one object class of the plugin library bin/TivoraApplicazione.so is `Applicazione`, created by its
// ProgID through the object registry. The shell creates it at start-up and hands it to every extension as a
// QObject*; late-bound callers reach its members by name (the letter case ignored) through platform/com. Code
// that wants to call it directly turns the QObject* into this interface, without linking the plugin:
//
//     std::unique_ptr<QObject> object(tiv::com::createObject(tiv::app::ProgId));
//     tiv::app::ApplicazioneInterface* app = tiv::app::applicazione(object.get());
//     app->setPercorso(folder);
//     app->Connetti();
//
// The object keeps no state of its own: every object of a process is a handle on the one login state of that
// process (installation folder, operator, competence date, company, connections, settings), so whatever one
// of them sets, all of them read.
//
// Errors: the recordset and statement members, Connetti, ApriDitta, SetupMenu and seven of the rights show
// their own message and give a neutral result; the settings members, the other five rights and the plain
// properties throw tiv::Error.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

namespace tiv::app {

inline constexpr char ProgId[] = "TivoraApplicazione.Applicazione";

using RecordsetPtr = std::shared_ptr<data::Recordset>;
using ConnectionPtr = std::shared_ptr<data::Connection>;

class ApplicazioneInterface {
public:
    virtual ~ApplicazioneInterface() = default;

    // Login state, stored as written.
    virtual QString User() = 0;
    virtual void setUser(const QString& user) = 0;
    // The installation folder, ending in "/"; every path the object forms begins with it.
    virtual QString Percorso() = 0;
    virtual void setPercorso(const QString& percorso) = 0;
    // The competence date, stored as written. A read first replaces a text that is not a date (empty
    // included; read as tiv::sys::parseDateText reads date texts) by today's short date.
    virtual QString Data() = 0;
    virtual void setData(const QString& data) = 0;
    // The close-all flag; a successful ApriDitta clears it.
    virtual bool ChiudiFinestre() = 0;
    virtual void setChiudiFinestre(bool chiudi) = 0;
    virtual QString LocalIP() = 0;
    virtual void setLocalIP(const QString& ip) = 0;
    virtual QString NomePC() = 0;
    virtual void setNomePC(const QString& nome) = 0;
    virtual QString Agente() = 0;
    virtual void setAgente(const QString& agente) = 0;
    virtual QString Esattore() = 0;
    virtual void setEsattore(const QString& esattore) = 0;

    // Read-only views of the state.
    virtual QString Personalizzazione() = 0; // "True" or "False"
    virtual QString strDbMenu() = 0;
    virtual QString strDbPreferenze() = 0;
    virtual QString strDbTivorex() = 0;
    virtual QString strDbTivoraMobility() = 0;
    virtual QString strDbAccessNolo() = 0;
    virtual QString NomeDitta() = 0;
    // The hardware address of LocalIP ("00:1A:2B:3C:4D:5E"), "" when it cannot be learnt.
    virtual QString MacAddress() = 0;
    // The company connection; an unopened one is made when there is none yet.
    virtual ConnectionPtr prConn() = 0;
    // The library's version, "major.minor.revision" with three-digit minor and revision.
    virtual QString Ver() = 0;

    // Opens the system databases and loads the settings; reports each failing step and goes on.
    virtual void Connetti() = 0;
    // Opens the company database of the code; false, without a message, when it does not open.
    virtual bool ApriDitta(const QString& CodiceDitta) = 0;

    // Recordsets: a new one the caller owns, or, after the message, one whose every use raises error 91.
    virtual RecordsetPtr OpenRecordSet(const QString& query) = 0;
    virtual RecordsetPtr OpenRecordSetBase(const QString& query) = 0;
    virtual RecordsetPtr OpenRecordSetAsync(const QString& query, short nFast = 0) = 0;
    virtual RecordsetPtr OpenRecordSetBatch(const QString& query) = 0;
    virtual RecordsetPtr OpenRecordSetMob(const QString& query) = 0;
    virtual RecordsetPtr OpenRecordSetMenu(const QString& query) = 0;
    virtual RecordsetPtr OpenRecordSetTivorex(const QString& query) = 0;
    virtual RecordsetPtr OpenRecordSetPreferenze(const QString& query) = 0;
    virtual RecordsetPtr OpenRecordSetPersonalizzazioni(const QString& query) = 0;

    // Statements: true when they ran, false after the message.
    virtual bool Execute(const QString& query) = 0;
    virtual bool ExecuteBase(const QString& query) = 0;
    virtual bool ExecuteMob(const QString& query) = 0;
    virtual bool ExecuteMenu(const QString& query) = 0;
    virtual bool ExecutePreferenze(const QString& query) = 0;
    virtual bool ExecuteTivorex(const QString& query) = 0;

    // The current operator's settings (table parametri of the preferences database).
    virtual QVariant LeggiSettaggio(const QVariant& Sezione, const QVariant& chiave,
                                    const QVariant& valore) = 0;
    virtual void SalvaSettaggio(const QVariant& Sezione, const QVariant& chiave, const QVariant& valore) = 0;
    virtual void EliminaSettaggio(const QVariant& Sezione, const QVariant& chiave) = 0;
    // Gives a side bar the look of the operator's "Menu" settings.
    virtual void SetupMenu(QObject* barraMenu) = 0;

    // The current operator's rights, read afresh from the company's Operatori at every call.
    virtual bool UserRicerchePers() = 0;
    virtual bool UserInterfacciaPers() = 0;
    virtual bool UserModifica() = 0;
    virtual bool UserInserimento() = 0;
    virtual bool UserStampa() = 0;
    virtual bool UserRicerca() = 0;
    virtual bool UserEsportazione() = 0;
    virtual bool UserCancellazione() = 0;
    virtual bool UserAdmin() = 0;
    virtual bool UserIncassi() = 0;
    virtual bool UserAllarmi() = 0;
    virtual bool UserBackup() = 0;
};

} // namespace tiv::app

#define TIV_APPLICAZIONE_IID "it.tivorex.TivoraApplicazione.Applicazione/1"
Q_DECLARE_INTERFACE(tiv::app::ApplicazioneInterface, TIV_APPLICAZIONE_IID)

namespace tiv::app {

// The application object behind a late-bound object; nullptr when the object is none.
inline ApplicazioneInterface* applicazione(QObject* object) {
    return qobject_cast<ApplicazioneInterface*>(object);
}

} // namespace tiv::app
