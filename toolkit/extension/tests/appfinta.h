/*
 * Tests set and read the public fields directly, while the code under test reaches the same fields
 * through the interface, so a change shows at the next call. The rights methods share one private
 * lookup, which counts each query and searches a set of names. The database and settings overrides
 * keep no state: openings return an empty result, executions return false and saved settings are
 * dropped. A routine that needs real records therefore gets none from this object.
 */
#pragma once

// A stand-in application object for the tests of the form routines: the rights, the competence date and the
// close-all flag as the test sets them, and a count of the rights read.

#include "appobject/applicazione.h"

#include <QObject>
#include <QSet>
#include <QString>

namespace tiv::toolkit::test {

// QObject has to stay the first base, because moc requires it. Q_INTERFACES lets qobject_cast find
// the interface behind a plain QObject pointer, which is how the object travels inside a QVariant.
class AppFinta : public QObject, public app::ApplicazioneInterface {
    Q_OBJECT
    Q_INTERFACES(tiv::app::ApplicazioneInterface)

public:
    // The rights the operator holds, by member name; every other right is refused.
    QSet<QString> diritti = {"UserInserimento", "UserModifica", "UserCancellazione",
                             "UserStampa",      "UserRicerca",  "UserRicerchePers"};
    // Day first, as text. setData replaces it without checking or reformatting, so Data gives back
    // exactly what was written, even a text that is no date.
    QString data = QStringLiteral("15/03/2011");
    // False at the start, so a window that watches the flag stays open until a test sets it to
    // true.
    bool chiudi = false;
    int letture = 0; // rights read so far

    QString User() override { return {}; }
    void setUser(const QString&) override {}
    QString Percorso() override { return {}; }
    void setPercorso(const QString&) override {}
    QString Data() override { return data; }
    void setData(const QString& d) override { data = d; }
    bool ChiudiFinestre() override { return chiudi; }
    void setChiudiFinestre(bool c) override { chiudi = c; }
    QString LocalIP() override { return {}; }
    void setLocalIP(const QString&) override {}
    QString NomePC() override { return {}; }
    void setNomePC(const QString&) override {}
    QString Agente() override { return {}; }
    void setAgente(const QString&) override {}
    QString Esattore() override { return {}; }
    void setEsattore(const QString&) override {}
    // The interface returns this as text, so the value is the word False and not a boolean; an
    // empty text would be a different answer.
    QString Personalizzazione() override { return QStringLiteral("False"); }
    QString strDbMenu() override { return {}; }
    QString strDbPreferenze() override { return {}; }
    QString strDbTivorex() override { return {}; }
    QString strDbTivoraMobility() override { return {}; }
    QString strDbAccessNolo() override { return {}; }
    QString NomeDitta() override { return {}; }
    QString MacAddress() override { return {}; }
    app::ConnectionPtr prConn() override { return {}; }
    QString Ver() override { return {}; }
    void Connetti() override {}
    bool ApriDitta(const QString&) override { return false; }
    app::RecordsetPtr OpenRecordSet(const QString&) override { return {}; }
    app::RecordsetPtr OpenRecordSetBase(const QString&) override { return {}; }
    app::RecordsetPtr OpenRecordSetAsync(const QString&, short) override { return {}; }
    app::RecordsetPtr OpenRecordSetBatch(const QString&) override { return {}; }
    app::RecordsetPtr OpenRecordSetMob(const QString&) override { return {}; }
    app::RecordsetPtr OpenRecordSetMenu(const QString&) override { return {}; }
    app::RecordsetPtr OpenRecordSetTivorex(const QString&) override { return {}; }
    app::RecordsetPtr OpenRecordSetPreferenze(const QString&) override { return {}; }
    app::RecordsetPtr OpenRecordSetPersonalizzazioni(const QString&) override { return {}; }
    bool Execute(const QString&) override { return false; }
    bool ExecuteBase(const QString&) override { return false; }
    bool ExecuteMob(const QString&) override { return false; }
    bool ExecuteMenu(const QString&) override { return false; }
    bool ExecutePreferenze(const QString&) override { return false; }
    bool ExecuteTivorex(const QString&) override { return false; }
    // Hands back the third argument whatever the first two are. Since SalvaSettaggio stores
    // nothing, a read after a save still gives the value the reader passed in.
    QVariant LeggiSettaggio(const QVariant&, const QVariant&, const QVariant& valore) override {
        return valore;
    }
    void SalvaSettaggio(const QVariant&, const QVariant&, const QVariant&) override {}
    void EliminaSettaggio(const QVariant&, const QVariant&) override {}
    void SetupMenu(QObject*) override {}
    // Each rights method passes its own name, which must match the entry in diritti letter for
    // letter, as the set's search is case-sensitive. With the initial set UserStampa is true and
    // UserAdmin false.
    bool UserRicerchePers() override { return diritto("UserRicerchePers"); }
    bool UserInterfacciaPers() override { return diritto("UserInterfacciaPers"); }
    bool UserModifica() override { return diritto("UserModifica"); }
    bool UserInserimento() override { return diritto("UserInserimento"); }
    bool UserStampa() override { return diritto("UserStampa"); }
    bool UserRicerca() override { return diritto("UserRicerca"); }
    bool UserEsportazione() override { return diritto("UserEsportazione"); }
    bool UserCancellazione() override { return diritto("UserCancellazione"); }
    bool UserAdmin() override { return diritto("UserAdmin"); }
    bool UserIncassi() override { return diritto("UserIncassi"); }
    bool UserAllarmi() override { return diritto("UserAllarmi"); }
    bool UserBackup() override { return diritto("UserBackup"); }

private:
    // The count goes up before the search, so a refused right counts too, and reading the same
    // right twice adds two.
    bool diritto(const char* nome) {
        ++letture;
        return diritti.contains(QString::fromLatin1(nome));
    }
};

} // namespace tiv::toolkit::test
