#pragma once

// The report work database of an extension library: each preparation of a print copies the report's
// template database into a new private folder under the per-user work folder, opens the library's one
// connection ConnessioneStampa on that copy, and fills it through ApriRecordset and CopiaRecordset.
//
// Every preparation works on its own copy, so two prints (in one program or in several) never see each
// other's rows and never run on an older copy of the template. The previous copy of the library is removed
// when its next preparation starts and when the process ends; copies left by a process that no longer runs
// are removed by the next preparation that finds them.

#include "platform/sys/error.h"

#include <QString>
#include <memory>
#include <stdexcept>

class QProgressBar;

namespace tiv::data {
class Connection;
class Recordset;
} // namespace tiv::data

namespace tiv::toolkit {

// An error whose description the operator has already seen: the preparation's own handler shows it no
// second time.
class ErroreMostrato : public Error {
public:
    explicit ErroreMostrato(const Error& e)
        : Error(e) {}
};

class ModStampaProj {
public:
    // Mode of CopiaRecordset: add only the source rows whose key is not yet in the target.
    static constexpr int SoloNuovi = 1;

    // libreria names the boxes (the library's name as their title); cartellaLavoro is the folder of the
    // copies, by default the per-user work folder.
    explicit ModStampaProj(QString libreria, QString cartellaLavoro = {});
    ~ModStampaProj();
    ModStampaProj(const ModStampaProj&) = delete;
    ModStampaProj& operator=(const ModStampaProj&) = delete;

    // The connection to the current work copy; nullptr before the first preparation.
    std::shared_ptr<data::Connection> ConnessioneStampa() const { return connessione_; }
    // The current work copy; "" when there is none.
    QString copiaLavoro() const { return copia_; }

    // Makes a new private copy of the template (its file name is what follows the last "\" or "/" of the
    // path) and opens ConnessioneStampa on it. A template that cannot be copied, a path with no file name
    // or a connection that does not open: the description is shown with the critical icon and
    // ErroreMostrato is raised; nothing is prepared.
    void ApriDatabaseStampa(const QString& percorsoTemplate);

    // A client keyset recordset with pessimistic locking on the work copy, from the statement in Access
    // notation, untranslated. Errors reach the caller.
    std::shared_ptr<data::Recordset> ApriRecordset(const QString& sql);

    // Adds the source rows, from its current row to the end, to the target: the columns of the list
    // (names separated by ","), a Null going into a yes/no column as 0. Mode SoloNuovi skips a row whose
    // key (a number) is already in the target, found through the target's filter, which stays set. The
    // bar (optional) counts the rows and gets its maximum and value back at the end; pending events are
    // processed after every row. Every failing step shows its description in a plain box and the copy goes
    // on. The rows are written in one transaction on the work connection.
    void CopiaRecordset(QProgressBar* bar, const QString& colonne, data::Recordset& origine,
                        data::Recordset& destinazione, int modo, const QString& chiave);

    // Shows the error of a preparation in a plain box, unless the operator has already seen it.
    void mostraErrore(const std::exception& e) const;

    // Closes the connection and removes the current copy and its folder.
    void rimuoviCopia();

private:
    void mostra(const QString& testo, int icona) const;
    [[noreturn]] void fallisce(const Error& e) const;
    void rimuoviAbbandonate() const;

    QString libreria_;
    QString cartella_;
    QString cartellaCopia_;
    QString copia_;
    std::shared_ptr<data::Connection> connessione_;
};

// The library's own module, made on first use; its copy goes when the process ends.
ModStampaProj& modStampaProj(const QString& libreria);

} // namespace tiv::toolkit
