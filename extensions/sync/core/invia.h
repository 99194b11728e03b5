#pragma once

// The upload of what the hall recorded since the last run: the unsent journal headers with their
// collection rows and lines, then the unsent meter readings. Nothing here draws a window: the progress goes
// to callbacks, the boxes through the message service, and each upload gives back the first failure's
// description (empty when nothing failed) for the run's closing box.
//
// A row goes up inside a transaction of the company that takes the registration lock first and reads the
// row's mark again, so that two workstations never send one row twice; the local mark is written last, in
// that transaction, and only when every piece of the row is at the head office. The head office is always
// searched before a row is added, so an upload cut short anywhere is completed by the next run without a
// second copy.

#include "appobject/applicazione.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace tiv::data {
class Recordset;
}

namespace tiv::clientsala {

// Opens a recordset of the head office for a statement in the system's notation; raises tiv::Error.
using ApriRemoto = std::function<std::shared_ptr<data::Recordset>(const QString& statement)>;

// The column lists of the rows that go up, in the order they are copied.
extern const QString ColonneTesta;
extern const QString ColonneIncasso;
extern const QString ColonneRiga;
extern const QString ColonneLettura;

// The columns found missing so far in a run, as "table.column" in lower case: each is reported once.
using ColonneMancanti = QSet<QString>;

// Adds a record to `destinazione` when `sorgente` has a current row: each column of the comma-separated
// list copied from it (a Null into a boolean column written 0), then `chiavi` written in order, and the
// record saved. A column that cannot be copied is skipped; the first time a column of `tabella` fails in
// the run, its box is shown. A save that fails raises and adds nothing.
void CopiaRecord(const QString& colonne, data::Recordset& sorgente, data::Recordset& destinazione,
                 const QList<QPair<QString, QVariant>>& chiavi, const QString& tabella,
                 ColonneMancanti& mancanti);

// The progress of the journal upload.
struct AvanzamentoInvio {
    std::function<void()> inizio;                                    // Stato1 and Label1
    std::function<void(int massimo)> massimo;                        // Barra3's maximum: the headers plus 1
    std::function<void(int contatore, const QString& testo)> valore; // Barra3 and Lab2
    std::function<void()> eventi;                                    // let pending window events run
};

// "Elaborati n di N   Incassi   -> p%", p = n / (N + 1) * 100 to two decimals, decimal comma.
QString testoAvanzamento(int contatore, int teste);

// Sends the unsent headers of the uploaded codes. Every failure has shown its box; the first one's
// description is returned.
QString InviaIncassi(app::ApplicazioneInterface& app, const ApriRemoto& sede,
                     const AvanzamentoInvio& av = {});

// Sends the unsent readings; the first failure ends it (no box of its own) and is returned.
QString InviaContatori(app::ApplicazioneInterface& app, const ApriRemoto& sede);

} // namespace tiv::clientsala
