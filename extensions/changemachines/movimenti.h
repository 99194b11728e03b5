#pragma once

// The change-machine movements (table NoteCambiamonete): one row per money put into or taken out of a
// change machine, pending (IdTesta 0) until a CAM header takes it. The wizards, their postings and the
// balances window share the three routines here; the unloading is a parameter of the one that writes.
//
// A movement that a cash day's pre-closing counted while it was pending carries that day in IdChiusura
// and is never linked afterwards: the cash day has taken its money already.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

namespace tiv::cambiamonete {

// The library's name: the title of the boxes that give none of their own.
inline const QString Libreria = QStringLiteral("TivCambiamonete");

// A recordset the application object could open (it has told why when it could not).
bool aperto(const app::RecordsetPtr& rs);
// A failure the application object did not report: its description, titled with the library's name.
void mostraErrore(const std::exception& e);

// A signed sum of amounts computed exactly, whatever the terms on the way: the amount, when the money type
// holds it, and its plain text (decimal comma, no trailing zeros) in any case.
struct SommaEsatta {
    std::optional<Money> importo;
    QString testo;
};
// Each term with its sign: +1 or -1.
SommaEsatta sommaEsatta(std::initializer_list<std::pair<int, Money>> termini);

// What a wizard's summary shows of one operation on one machine.
struct Movimento {
    QDate data;          // the registration date (DataOperazione)
    qint64 macchina = 0; // idscheda of the change machine
    Money monetaInserita;
    Money banconoteInserite;
    Money monetaPrelevata;
    Money banconotePrelevate;
};

// The moment of a write: the current date and time.
using Orologio = std::function<QDateTime()>;

class Movimenti {
public:
    // The clock gives the moment written in iddata; by default the platform's.
    explicit Movimenti(app::ApplicazioneInterface& app, Orologio adesso = {});

    // Adds one movement of the machine with `idTesta` (0: pending), signed by `utente` (empty: User).
    // The unloading writes 0 in both loads, whatever the movement carries. False after a message.
    bool RegistraMovimento(const Movimento& m, qint64 idTesta, bool scarico, const QString& utente = {});
    // Gives every pending movement of every machine, not counted by a pre-closing, to the header.
    bool CollegaMovimenti(qint64 idTesta);
    // Loads minus unloads of the machine's movements on or before the day, linked or pending alike; 0
    // without any. Nothing after a message.
    std::optional<Money> SaldoCambiamonete(qint64 macchina, QDate data);

private:
    app::ApplicazioneInterface& app_;
    Orologio adesso_;
};

namespace sql {
// The statements, in the Access notation the application object translates.
QString nuovoMovimento();
QString collega(qint64 idTesta);
// dalTotale: the machine's stored running total, less its movements after the day.
QString saldo(qint64 macchina, QDate data, bool dalTotale);
// The column's dates through the whole day: before the day after, or up to its last second on the last
// day a date literal can write.
QString finoAl(const QString& colonna, QDate data);
// Its complement: the column's dates after the whole day (Null dates are in neither).
QString dopoIl(const QString& colonna, QDate data);
// The sums of the header's movements, grouped by IdTesta.
QString sommeMovimenti(qint64 idTesta);
} // namespace sql

} // namespace tiv::cambiamonete
