#pragma once

// The journal and cash-day service that every writer of the hall uses. It works on the company database
// through the application object, so every statement is translated for the company's engine (SQLite,
// MariaDB, SQL Server) and every failing statement shows the object's own message.
//
// Writes never begin or end a transaction: a writer that posts a registration begins one on prConn(), takes
// the registration lock, calls the helpers it needs and commits; each helper tells whether it succeeded
// (false or an empty optional after a message), so that the writer rolls back on the first failure and
// nothing is left half-written.
//
//     giornale::Giornale g(app, QStringLiteral("TivConteggi"));
//     app.prConn()->beginTransaction();
//     const auto testa = g.bloccaRegistrazioni() ? g.salvaTestaGiorno({QStringLiteral("CAI"), giorno})
//                                                : std::nullopt;
//     if (!testa || !g.sostituisciRighe(*testa, giorno, righe) || !g.aggiungiLog(voce))
//         app.prConn()->rollback();
//     else
//         app.prConn()->commit();
//
// The registration lock is the company's one lock for all its registrations, from every workstation and
// program: every writer takes it FIRST in its transaction, before it reads anything, and holds it to the
// commit or the rollback. So the day headers are found or added, and the day totals and the lines are
// computed, from what the other workstations have committed, and two of them can never both add the day's
// header or write totals from each other's half-done rows. No writer builds another lock of its own (no
// table of its own, no named session lock): a second lock taken in another order would let two writers
// wait for each other for ever.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"
#include "platform/ui/messages.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace tiv::giornale {

// Causal codes.
// While it lives, the boxes that only inform (an Ok button alone) are held back and shown, in their order,
// when `mostra()` is called or the object goes: a registration shows its errors once its transaction has been
// committed or rolled back, so that no workstation waits on the registration lock while a box waits for the
// cashier. Questions and prompts go through at once: their answer decides the registration.
class AvvisiRinviati : public ui::MessageBackend {
public:
    AvvisiRinviati();
    ~AvvisiRinviati() override;
    AvvisiRinviati(const AvvisiRinviati&) = delete;
    AvvisiRinviati& operator=(const AvvisiRinviati&) = delete;

    int showMessage(const ui::MessageRequest& request) override;
    QString askInput(const ui::InputRequest& request) override;
    // Puts the previous backend back and shows what was held back.
    void mostra();
    // Forgets what was held back so far: the boxes of a try that is run again.
    void scarta() { rinviati_.clear(); }

private:
    ui::MessageBackend& dopo_;                 // where the boxes go: the backend in place before this one
    ui::MessageBackend* installato_ = nullptr; // what setMessageBackend gave back, put back by mostra()
    QList<ui::MessageRequest> rinviati_;
    bool attivo_ = true;
};

namespace causale {
inline const QString Acc = QStringLiteral("ACC");
inline const QString Ref = QStringLiteral("REF");
inline const QString Hop = QStringLiteral("HOP");
inline const QString Pos = QStringLiteral("POS");
inline const QString Ver = QStringLiteral("VER");
inline const QString Cam = QStringLiteral("CAM");
inline const QString Cav = QStringLiteral("CAV");
inline const QString Cai = QStringLiteral("CAI");
} // namespace causale

// The box of a registration that met another workstation's at every try.
inline const QString TestoConflitto =
    QStringLiteral("Registrazione non eseguita: conflitto con un'altra postazione. Riprovare.");
// How many times a registration is run in all while the server ends it in a conflict.
constexpr int ProveRegistrazione = 3;

// The codes a pre-closing closes, and the code a closing closes.
QStringList causaliPreChiusura();
QStringList causaliChiusura();

// The hall's company code on every header made in the hall.
inline const QString CodiceAziendaSala = QStringLiteral("Ludora");
// The vault account.
inline const QString ContoCaveau = QStringLiteral("01.01.14");

// The per-machine codes: the amount column of their machine rows and the day total of their header.
struct ColonneGiorno {
    QString importo; // NoteIncassi
    QString totale;  // NoteTeste
};
// ACC, REF and HOP (the letter case ignored); nullopt for the other codes.
std::optional<ColonneGiorno> colonneGiorno(const QString& causale);

// Who wrote a row and when. An invalid moment stands for now (date and time); an empty operator for the
// application object's User.
struct Firma {
    QDateTime idData;
    QString operatore;
};

// Columns written by name, in order.
using Valori = QList<QPair<QString, QVariant>>;

// A journal header. The service writes DataRegistrazione, CodLocale, CodCausale, CodiceAzienda "Ludora",
// IdOperatore, Chiuso 0, Import and idData, then `valori`.
struct Testa {
    QString causale;
    QDate data;
    qint64 import = 0; // the CAV header of a closing holds its cash day's id
    Valori valori;
    Firma firma;
};

// One machine row of a header (NoteIncassi), found by IdTesta and LinkScheda. The service writes IdTesta,
// LinkScheda, LinkApparecchio, CodArticolo, CodLocale, DataIncasso, TipoIncasso, Descrizione,
// CatApparecchio, Riga, idData and IdOperatore, then `colonnaImporto` = `importo`, then `valori`.
struct RigaApparecchio {
    qint64 idTesta = 0;
    qint64 idScheda = 0;
    qint64 idApparecchio = 0;
    QString codArticolo = QStringLiteral("newslot");
    QDate data;
    int tipoIncasso = 0;
    QString descrizione;
    QString catApparecchio;
    int riga = 0;
    QString colonnaImporto; // empty: no amount column
    Money importo;
    Valori valori;
    Firma firma;
};

struct EsitoRiga {
    qint64 id = 0;
    bool aggiunta = false;           // no row of that machine under the header: a new one was added
    std::optional<Money> precedente; // the amount column's value before, for a row that was there
};

// One double-entry line; the amount stands on one side and 0 on the other.
struct Riga {
    QString descrizione;
    QString codConto;
    Money dare;
    Money avere;
};

// One row of the operations log. An invalid `orario` stands for the time of the signature's moment; an
// operation or note not given is written as an empty text.
struct VoceLog {
    QString operazione;
    Money importo1;
    QString descrizione;
    QString notevarie;
    QTime orario;
    Firma firma;
};

// The account association row: the account code of each role column, the name's case ignored.
struct AssociazioneConti {
    bool trovata = false; // the table has a row
    QHash<QString, QString> conti;
    QString conto(const QString& ruolo) const;
};

// A cash day (a chiusure row) as the steps test it; `riga` holds the whole row, positioned on it.
struct GiornoCassa {
    qint64 id = 0;
    QDate data;
    bool preChiusura = false;
    bool chiusura = false;
    app::RecordsetPtr riga;
};

// An amount read from a column or an aggregate: Null is 0; a text is read with "." or ",".
Money denaro(const QVariant& valore);
// The day of a date column (a date, a date and time, or a date text); invalid for anything else.
QDate giornoDi(const QVariant& valore);
// A recordset the application object could open (a failed one raises at every use).
bool valido(const app::RecordsetPtr& rs);
// A step's failure as the platform's error.
Error comeErrore(const std::exception& e);

class Giornale {
public:
    // `libreria` titles the messages of the failures that the application object does not report itself.
    Giornale(app::ApplicazioneInterface& app, QString libreria);

    // Takes the company's registration lock, inside the transaction open on prConn() (refused without
    // one): the row of BloccoRegistrazioni updated, which MariaDB and SQL Server hold to the commit; on
    // SQLite the transaction already holds the file's write lock from its start. A writer on another
    // workstation that holds it makes this wait.
    bool bloccaRegistrazioni();

    // Runs a registration: begins the transaction on prConn(), takes the registration lock, runs
    // `scrittura` and commits when it gives true; otherwise, or when a step throws, rolls everything back
    // (the failing step has shown its message). True once committed. Boxes that only inform, shown while
    // the transaction is open, appear once it has ended (see AvvisiRinviati).
    //
    // A try that the server ended in a conflict with another workstation (a deadlock, a lock wait, its
    // transaction rolled back under it) is rolled back and run again from its start, its boxes forgotten, up
    // to ProveRegistrazione tries in all; then TestoConflitto is shown and nothing is written. So
    // `scrittura` reads and writes afresh at every call.
    bool registra(const std::function<bool()>& scrittura);

    enum class Esito { Registrata, Rifiutata, Fallita };
    // As registra, for a writer whose steps throw: Rifiutata when `scrittura` gave false, Fallita when the
    // lock could not be taken (its message shown), a step or the commit threw (handed to `errore` once the
    // transaction has ended and the held-back boxes are shown), or every try met a conflict.
    Esito registra(const std::function<bool()>& scrittura, const std::function<void(const Error&)>& errore);
    // As registra, for a writer whose steps throw and whose caller shows what failed: the failure is raised
    // instead of shown (the error of the lock, of a step or of the commit; TestoConflitto after every try
    // met a conflict).
    void registraOSolleva(const std::function<void()>& scrittura);

    // CodLocale of the first AnagraficaLocali row, "1" when the table is empty; read once per service.
    std::optional<QString> codLocale();
    // The hall code a caller read by a rule of its own (a wizard taking the first active venue): written on
    // the headers, machine rows and lines instead of the first venue's.
    void usaCodLocale(const QString& codice) { codLocale_ = codice; }
    // The condition that holds for the hall's own headers: the code of codLocale() and the code of the first
    // active venue (which the change-machine fund wizard writes), a header without venue counted as the
    // hall's.
    std::optional<QString> dellaSala();

    // Finds the open header of the hall (codLocale()) of the code and day (the lowest id when there are
    // several) or, when none of them is open, adds a new one; writes it and saves it. A closed header is
    // never opened again: an entry dated on a day that a cash day has closed goes into a header of its own,
    // which the next cash day takes. The writer holds the registration lock, so that two workstations cannot
    // both add the header. Gives its id. `condizione`, when given, is one more condition (Access notation)
    // that the day header meets, for a code whose day headers share their code and day with headers of
    // another writer.
    std::optional<qint64> salvaTestaGiorno(const Testa& testa, const QString& condizione = {});
    // Adds a new open header (a per-registration entry). Gives its id.
    std::optional<qint64> aggiungiTesta(const Testa& testa);
    // Writes `valori` into an existing header, its state left as it is.
    bool aggiornaTesta(qint64 id, const Valori& valori);

    // Finds the machine's row of the header or adds it, and writes it.
    std::optional<EsitoRiga> salvaRigaApparecchio(const RigaApparecchio& riga);
    // The day total of a per-machine code: the sum of its amount column over the header's own machine
    // rows, written into the header's total column. Gives it. (A day with a closed and an open header
    // keeps each header's own total, so no closing counts a row twice.)
    std::optional<Money> ricalcolaTotaleGiorno(qint64 idTesta, const QString& causale);
    // The sum of the code's amount column over the header's own machine rows.
    std::optional<Money> totaleTesta(qint64 idTesta, const QString& causale);

    // Deletes the header's lines and adds `righe`, numbered from 1, dated `data`.
    bool sostituisciRighe(qint64 idTesta, QDate data, const QList<Riga>& righe, const Firma& firma = {});

    // Adds a row to LogOperazioni.
    bool aggiungiLog(const VoceLog& voce);

    // Closing and reopening by the cash day `idChiusura`; a closing closes only the hall's own headers.
    bool chiudiPreChiusura(qint64 idChiusura, QDate finoA);
    bool chiudiChiusura(qint64 idChiusura, QDate finoA);
    bool riapriPreChiusura(qint64 idChiusura);
    // Reopens the ACC headers the closing closed, then deletes its CAV headers with their lines.
    bool riapriChiusura(qint64 idChiusura);

    // Debits minus credits of the lines on the account whose header is dated on or before the day; the lines
    // of header `esclusa` (when above 0) left out, for a correction that counts its own amount back.
    std::optional<Money> saldoConto(const QString& codConto, QDate finoA, qint64 esclusa = 0);
    std::optional<Money> saldoCaveau(QDate finoA) { return saldoConto(ContoCaveau, finoA); }

    std::optional<AssociazioneConti> associazioneConti();
    // The latest cash day (Data descending, then the highest id, so that of two days on one date the one
    // opened last) and the open one (Chiusura false); an empty GiornoCassa (id 0) when there is none.
    std::optional<GiornoCassa> ultimoGiorno();
    std::optional<GiornoCassa> giornoAperto();
    // FondoCassa of the row with the latest DataVariazione, 0 without rows.
    std::optional<Money> fondoInVigore();

private:
    // The registration lock, raising its failure.
    void prendiBlocco();
    // Where a registration's failures go: a step's or the commit's, the lock's, every try's conflict.
    struct Esiti {
        std::function<void(const Error&)> errore, blocco;
        std::function<void()> conflitto;
    };
    Esito prova(const std::function<bool()>& scrittura, const Esiti& esiti);
    app::RecordsetPtr apri(const QString& query);
    bool esegui(const QString& statement);
    void mostra(const std::exception& e);
    std::optional<qint64> scriviTesta(const app::RecordsetPtr& rs, const Testa& testa);
    std::optional<Money> somma(const QString& query);
    std::optional<GiornoCassa> giorno(const QString& query);
    QDateTime momento(const Firma& firma) const;
    QString operatore(const Firma& firma) const;

    app::ApplicazioneInterface& app_;
    QString libreria_;
    std::optional<QString> codLocale_;
};

} // namespace tiv::giornale
