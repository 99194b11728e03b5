/*
 * Ties the interface's members to Qt's meta-object system, so that one set of functions serves
 * both direct and by-name callers. The calls build on each other: Percorso must be set before
 * Connetti, which opens the menu database and, through its catalogue, the others; ApriDitta then
 * finds the company through the Tivorex connection. Company recordsets, statements and the rights
 * need that last step, the rights also User.
 */
#pragma once

// The creatable class of TivoraApplicazione: a handle on the process-wide state, with every member reachable
// late-bound by its name and directly through ApplicazioneInterface.

#include "appobject/applicazione.h"

#include <QObject>

namespace tiv::app {

// QObject has to stay the first base for moc. Q_INTERFACES is what lets the qobject_cast in
// applicazione() find the second base. A new member needs a Q_PROPERTY or Q_INVOKABLE besides its
// override, or by-name callers will not see it.
class Applicazione : public QObject, public ApplicazioneInterface {
    Q_OBJECT
    Q_INTERFACES(tiv::app::ApplicazioneInterface)

    Q_PROPERTY(QString User READ User WRITE setUser)
    Q_PROPERTY(QString Percorso READ Percorso WRITE setPercorso)
    Q_PROPERTY(QString Personalizzazione READ Personalizzazione)
    Q_PROPERTY(QString strDbMenu READ strDbMenu)
    Q_PROPERTY(QString strDbPreferenze READ strDbPreferenze)
    Q_PROPERTY(QString strDbTivorex READ strDbTivorex)
    Q_PROPERTY(QString strDbAccessNolo READ strDbAccessNolo)
    Q_PROPERTY(QString Ver READ Ver)
    Q_PROPERTY(bool UserRicerchePers READ UserRicerchePers)
    Q_PROPERTY(bool UserInterfacciaPers READ UserInterfacciaPers)
    Q_PROPERTY(bool UserModifica READ UserModifica)
    Q_PROPERTY(bool UserInserimento READ UserInserimento)
    Q_PROPERTY(bool UserStampa READ UserStampa)
    Q_PROPERTY(bool UserRicerca READ UserRicerca)
    Q_PROPERTY(bool UserEsportazione READ UserEsportazione)
    Q_PROPERTY(bool UserCancellazione READ UserCancellazione)
    Q_PROPERTY(bool ChiudiFinestre READ ChiudiFinestre WRITE setChiudiFinestre)
    Q_PROPERTY(bool UserAdmin READ UserAdmin)
    Q_PROPERTY(QString LocalIP READ LocalIP WRITE setLocalIP)
    Q_PROPERTY(QString NomePC READ NomePC WRITE setNomePC)
    Q_PROPERTY(QString MacAddress READ MacAddress)
    Q_PROPERTY(QString strDbTivoraMobility READ strDbTivoraMobility)
    Q_PROPERTY(bool UserIncassi READ UserIncassi)
    Q_PROPERTY(bool UserAllarmi READ UserAllarmi)
    Q_PROPERTY(QString NomeDitta READ NomeDitta)
    Q_PROPERTY(bool UserBackup READ UserBackup)
    Q_PROPERTY(std::shared_ptr<tiv::data::Connection> prConn READ prConn)
    Q_PROPERTY(QString Agente READ Agente WRITE setAgente)
    Q_PROPERTY(QString Esattore READ Esattore WRITE setEsattore)
    Q_PROPERTY(QString Data READ Data WRITE setData)

public:
    // Q_INVOKABLE on the constructor lets an instance be made through the meta-object, without the
    // class being known at compile time.
    Q_INVOKABLE Applicazione();
    ~Applicazione() override;

    QString User() override;
    void setUser(const QString& user) override;
    QString Percorso() override;
    void setPercorso(const QString& percorso) override;
    QString Data() override;
    void setData(const QString& data) override;
    bool ChiudiFinestre() override;
    void setChiudiFinestre(bool chiudi) override;
    QString LocalIP() override;
    void setLocalIP(const QString& ip) override;
    QString NomePC() override;
    void setNomePC(const QString& nome) override;
    QString Agente() override;
    void setAgente(const QString& agente) override;
    QString Esattore() override;
    void setEsattore(const QString& esattore) override;

    QString Personalizzazione() override;
    QString strDbMenu() override;
    QString strDbPreferenze() override;
    QString strDbTivorex() override;
    QString strDbTivoraMobility() override;
    QString strDbAccessNolo() override;
    // The code last given to ApriDitta, stored before the lookup and so also set when that call
    // returned false.
    QString NomeDitta() override;
    QString MacAddress() override;
    ConnectionPtr prConn() override;
    QString Ver() override;

    Q_INVOKABLE void Connetti() override;
    // An unknown code returns false before anything is closed, so the company opened earlier stays
    // open. Once the row is found, the old connection is closed and dropped before the new one is
    // tried; if that then fails, no company is open.
    Q_INVOKABLE bool ApriDitta(const QString& CodiceDitta) override;

    // The return type is written out in full because moc records it as spelled, and by-name calls
    // compare that text with the registered type name.
    Q_INVOKABLE tiv::app::RecordsetPtr OpenRecordSetMenu(const QString& query) override;
    Q_INVOKABLE tiv::app::RecordsetPtr OpenRecordSetTivorex(const QString& query) override;
    Q_INVOKABLE tiv::app::RecordsetPtr OpenRecordSetPreferenze(const QString& query) override;
    // The text is first translated for the engine that strDbAccessNolo indicates, then run on the
    // company connection; OpenRecordSetBase sends it there untranslated.
    Q_INVOKABLE tiv::app::RecordsetPtr OpenRecordSet(const QString& query) override;
    Q_INVOKABLE tiv::app::RecordsetPtr OpenRecordSetPersonalizzazioni(const QString& query) override;
    Q_INVOKABLE tiv::app::RecordsetPtr OpenRecordSetBatch(const QString& query) override;
    Q_INVOKABLE tiv::app::RecordsetPtr OpenRecordSetMob(const QString& query) override;
    // With nFast 20 the first 20 rows are read before returning, and on SQL Server the text gains
    // " OPTION (FAST 20)"; with 0 or less, 1024 rows are read first and no hint is added.
    Q_INVOKABLE tiv::app::RecordsetPtr OpenRecordSetAsync(const QString& query, short nFast = 0) override;
    Q_INVOKABLE tiv::app::RecordsetPtr OpenRecordSetBase(const QString& query) override;

    Q_INVOKABLE bool Execute(const QString& query) override;
    Q_INVOKABLE bool ExecuteMenu(const QString& query) override;
    Q_INVOKABLE bool ExecutePreferenze(const QString& query) override;
    Q_INVOKABLE bool ExecuteMob(const QString& query) override;
    Q_INVOKABLE bool ExecuteTivorex(const QString& query) override;
    // Skips the translation Execute does but still turns "Delete *" into "Delete ". Its error
    // message names Execute, so the two cannot be told apart there.
    Q_INVOKABLE bool ExecuteBase(const QString& query) override;

    Q_INVOKABLE void SalvaSettaggio(const QVariant& Sezione, const QVariant& chiave,
                                    const QVariant& valore) override;
    Q_INVOKABLE QVariant LeggiSettaggio(const QVariant& Sezione, const QVariant& chiave,
                                        const QVariant& valore) override;
    Q_INVOKABLE void EliminaSettaggio(const QVariant& Sezione, const QVariant& chiave) override;
    Q_INVOKABLE void SetupMenu(QObject* barraMenu) override;

    // Each right reloads Operatori through OpenRecordSet and filters on User; an operator without
    // a row gets false. With no company open, OpenRecordSet has already shown its message before
    // the failed recordset raises error 91 here.
    bool UserRicerchePers() override;
    bool UserInterfacciaPers() override;
    bool UserModifica() override;
    bool UserInserimento() override;
    bool UserStampa() override;
    bool UserRicerca() override;
    bool UserEsportazione() override;
    bool UserCancellazione() override;
    bool UserAdmin() override;
    bool UserIncassi() override;
    bool UserAllarmi() override;
    bool UserBackup() override;
};

} // namespace tiv::app
