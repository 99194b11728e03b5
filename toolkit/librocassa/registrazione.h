#pragma once

// The posting service of the cash books, without widgets: a registration is one journal header with its
// lines in balanced pairs on the accounts of the association's roles, written in one transaction on the
// company connection with the registration lock taken first. The service also consumes the open rows of a
// book for a closing and deletes the newest registration of a code with its log row. Nothing is ever left
// half-written: every failing step throws, and the transaction is rolled back.

#include "appobject/applicazione.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"
#include "toolkit/journal/giornale.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace tiv::librocassa {

// One journal line of a registration, on the account of a role of the association.
struct RigaLibro {
    QString descrizione;
    QString ruolo;
    Money dare;
    Money avere;
};

// The pair of lines of an amount: its absolute value on the first line's side (dare when `primaInDare`,
// else avere) and on the other side of the second line; a negative amount swaps the two sides.
struct Lato {
    QString descrizione;
    QString ruolo;
};
QList<RigaLibro> coppia(Money importo, const Lato& primo, bool primaInDare, const Lato& secondo);

// A header and its lines. The service writes DataRegistrazione, Descrizione, Codlocale, CodCausale,
// CodiceAzienda "Ludora", IdOperatore, Import 0, iddata and TipoRegistrazione 3; Annotazioni only when not
// empty; then `valori` (amounts, and Chiuso or idOnda where the code sets them).
struct Registrazione {
    QString causale;
    QDate data;
    QString descrizione;
    QString annotazioni;
    giornale::Valori valori;
    QList<RigaLibro> righe;
};

// What the newest registration of a code takes with it when it is deleted.
struct Eliminazione {
    qint64 id = 0;
    QString causale;
    Money importo;          // the log row's importo1
    QString descrizioneLog; // the log row's Descrizione
    // A closing: the codes of the rows it consumed, opened again, and the code of its difference header,
    // deleted with its lines (empty: none).
    QStringList riapri;
    QString differenza;
};

inline const QString TestoNonBilanciata =
    QStringLiteral("Registrazione non bilanciata: nulla è stato salvato.");
// A closing refused because what it counts changed since the window showed it.
inline const QString TestoTotaliCambiati = QStringLiteral(
    "Sono state registrate altre operazioni dopo l'apertura della finestra: i totali sono stati "
    "aggiornati. Verificare e salvare di nuovo.");

class ServizioLibro {
public:
    // `conti` is the account association on its first row; `codLocale` the hall code of the rows written.
    ServizioLibro(app::ApplicazioneInterface& app, QString libreria, QString codLocale,
                  app::RecordsetPtr conti);

    // The account code of a role; empty when the role is Null or empty (or there is no association row).
    QString conto(const QString& ruolo) const;
    // The first role used by the lines without an account; empty when all of them have one.
    QString ruoloMancante(const QList<Registrazione>& registrazioni) const;

    enum class Esito { Fatto, Cambiato, Fallito };
    // Runs `corpo` in one transaction with the registration lock taken first, and commits when it gives
    // true. It throws on a failure, and gives false when what it read again no longer holds: both roll
    // everything back. A failure is handed to `errore` after the rollback; a lock that cannot be taken has
    // shown its own message.
    Esito transazione(const std::function<bool()>& corpo, const std::function<void(const Error&)>& errore);

    // Inside the transaction: adds the header and its lines, then checks that they balance. Gives its id.
    qint64 scrivi(const Registrazione& r);
    // Statements run as the application object runs them (translated, "Delete *" fixed), but a failure
    // throws instead of showing a message.
    app::RecordsetPtr apri(const QString& query);
    void esegui(const QString& statement);
    // Debits minus credits of every line on the role's account.
    Money saldo(const QString& ruolo);

    // The open rows of a code dated up to the day: their ids and the sum of the amount column.
    struct Aperte {
        QList<qint64> ids;
        Money totale;
    };
    Aperte aperte(const QString& causale, const QString& colonna, QDate finoA);
    // Closes exactly those rows (still open) for the closing `idChiusura`.
    void consuma(const QList<qint64>& ids, qint64 idChiusura);

    enum class EsitoEliminazione { Eliminata, Sincronizzata, Cambiata, Fallita };
    // Deletes the registration when it is still there, still not synchronised and still the newest of its
    // code (date, then id): the log row, its lines and header, and for a closing the reopening and its
    // difference header with its lines, in one transaction.
    EsitoEliminazione elimina(const Eliminazione& e, const std::function<void(const Error&)>& errore);

    // An Access date literal of the day, month first.
    static QString letterale(QDate giorno);

private:
    app::ApplicazioneInterface& app_;
    giornale::Giornale giornale_;
    QString codLocale_;
    app::RecordsetPtr conti_;
};

} // namespace tiv::librocassa
