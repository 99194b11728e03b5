/*
 * Adds the row of a new cash day to chiusure, after checking that no day is open and that the new
 * date does not precede the latest day's. Checks and insert share one registration: its lambda
 * gives false to abandon the write, and leaves the reason in captured variables that are read once
 * the registration has ended. The date rule and the two message boxes are separate functions, so
 * they can also be called without saving.
 */
#include "extensions/cashday/apertura.h"

#include "extensions/cashday/conteggi.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/ui/messages.h"

namespace tiv::conteggi {

// The static lives for the whole process: it starts as a default Money, and a write through the
// reference is what later calls read.
Money& FondoStandard() {
    static Money fondo;
    return fondo;
}

void mostraAperturaPresente() {
    const QString cr(QChar(13));
    ui::msgBoxFrom(QString::fromLatin1(Libreria),
                   QStringLiteral("Attenzione è presente un apertura non ancora chiusa!") + cr + cr +
                       QStringLiteral("Prima di procedere con una nuova apertura bisogna chiudere la "
                                      "registrazione corrente."),
                   ui::OkOnly | ui::Exclamation, QStringLiteral("Apertura già presente!"));
}

void mostraRifiutoData(const QString& testo) {
    ui::msgBoxFrom(QString::fromLatin1(Libreria), testo, ui::OkOnly | ui::Exclamation);
}

// With no latest day (id 0) or no valid date on it, there is nothing to compare and the date
// passes. If the latest day is 10 March, 9 March gives the refusal text and 10 March gives
// nullopt.
std::optional<QString> rifiutoData(const giornale::GiornoCassa& ultimo, QDate data) {
    if (ultimo.id == 0 || !ultimo.data.isValid() || data >= ultimo.data)
        return std::nullopt;
    return QStringLiteral("La data di apertura non può precedere l'ultima giornata di cassa del ") +
           sys::shortDate(ultimo.data) + QStringLiteral(".");
}

EsitoApertura SalvaApertura(app::ApplicazioneInterface& app, const RigaApertura& r) {
    giornale::Giornale g(app, QString::fromLatin1(Libreria));
    // Stays Fallita unless a check names another reason, so the plain `return false` exits below
    // need not set it.
    EsitoApertura esito = EsitoApertura::Fallita;
    QString rifiuto;
    const bool fatta = g.registra([&] {
        // Read under the lock: a day that another workstation opened meanwhile is seen here.
        const auto aperto = g.giornoAperto();
        // An empty optional means that the read failed; a day with id 0 means that none is open.
        if (!aperto)
            return false;
        if (aperto->id != 0) {
            esito = EsitoApertura::GiornoAperto;
            return false;
        }
        const auto ultimo = g.ultimoGiorno();
        if (!ultimo)
            return false;
        if (const auto testo = rifiutoData(*ultimo, r.data)) {
            esito = EsitoApertura::DataRifiutata;
            rifiuto = *testo;
            return false;
        }
        // Expected to match no row: the recordset is opened only to add one.
        const app::RecordsetPtr rs = app.OpenRecordSet(QStringLiteral("select * from chiusure where id=-1"));
        if (!rs)
            return false;
        try {
            rs->AddNew();
            const QString utente = app.User();
            const std::pair<const char*, QVariant> colonne[] = {
                {"idData", sys::Clock::now()},
                {"idOperatore", utente},
                {"AperturaCassaforte", QVariant::fromValue(r.cassaforte)},
                {"AperturaFondoCassa", QVariant::fromValue(r.fondoApertura)},
                {"AperturaGiustificato", QVariant::fromValue(r.giustificato)},
                {"AperturaMoneta", QVariant::fromValue(r.moneta)},
                {"FondoCassa", QVariant::fromValue(r.fondoStandard)},
                {"AperturaVariazione", QVariant::fromValue(r.variazione)},
                {"Data", r.data.startOfDay()},
                {"AperturaEccedenzaGiustificata", QVariant::fromValue(r.eccedenza)},
                {"OperatoreApertura", utente},
            };
            for (const auto& [colonna, valore] : colonne)
                rs->setValue(QString::fromLatin1(colonna), valore);
            // An empty note leaves the column out of the insert, at whatever the table gives it.
            if (!r.nota.isEmpty())
                rs->setValue(QStringLiteral("AperturaNota"), r.nota);
            rs->Update();
        } catch (const std::exception& e) {
            mostraErrore(e);
            return false;
        }
        return true;
    });
    // A registration that fails after the lambda gave true also ends here as Fallita, without a
    // box from this function.
    if (fatta)
        return EsitoApertura::Salvata;
    // The refusals are shown once the transaction has been rolled back, so no lock is held while the box
    // waits for the operator.
    if (esito == EsitoApertura::GiornoAperto)
        mostraAperturaPresente();
    else if (esito == EsitoApertura::DataRifiutata)
        mostraRifiutoData(rifiuto);
    return esito;
}

} // namespace tiv::conteggi
