#pragma once

// The journal postings of the terminal import: the double-entry lines (NoteRighe) of an imported header,
// kept in step with the header's amounts account by account, and the closing of a machine's open advances
// and refills.
//
// Each set of postings is a table of descriptors (below, in registrazioni.cpp): the engine reads the
// header, the account association row and the header's lines once per call, and runs every descriptor of
// the set chosen by the header's causal code through one step, AggiornaRigaConto, which finds the first line
// of the role's account, rewrites it, deletes it when its amount is 0, or adds it when it is missing.
//
// The routines begin no transaction: each runs inside its caller's, which has taken the registration lock
// (Giornale::bloccaRegistrazioni) first, before anything is read. Each gives back success or the first
// failure; on a failure the caller rolls its whole record back, so that no header keeps half its lines.
//
//     app.prConn()->beginTransaction();
//     const bool fatto = giornale.bloccaRegistrazioni() && registrazioni.AggiornaConteggiPrimaNota(id);
//     fatto ? app.prConn()->commit() : app.prConn()->rollback();

#include "appobject/applicazione.h"
#include "platform/sys/error.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tiv::collector {

// The operator of the lines the import writes; the advance lines carry the application object's User,
// which the collector sets to UtenteCollettore.
inline const QString OperatoreVosko = QStringLiteral("Vosko");
inline const QString OperatoreCambiamonete = QStringLiteral("vosko");
inline const QString UtenteCollettore = QStringLiteral("Terminali");

// The outcome of a routine: nothing, or the first failure (the failing statement's error).
struct Esito {
    std::optional<Error> errore;
    explicit operator bool() const { return !errore; }
};

// What one import tick writes to the collector's log once, however many headers it posts: each text at most
// once, in the order first met.
class AvvisiTick {
public:
    void aggiungi(const QString& testo);
    const QStringList& voci() const { return voci_; }
    void svuota() { voci_.clear(); }

private:
    QStringList voci_;
};

// The texts of those entries.
QString avvisoContoNonAssociato(const QString& ruolo);
inline const QString AvvisoAssociazioniMancanti = QStringLiteral("Associazioni conti mancanti");

// One posting of a set, as the step runs it.
enum class Lato { Dare, Avere };
enum class Valore { ComeLetto, Arrotondato };   // the value written: as read, or rounded to the cent
enum class AltroLato { NonScritto, Zero };      // the other side of a line that is added
enum class Chi { Vosko, Cambiamonete, Utente }; // the idOperatore of a line that is added
enum class Prova { Sempre, NonZero, Zero, Positivo, NonPositivo };

// A test on one amount of the header (or of the change-machine totals).
struct Condizione {
    Prova prova = Prova::Sempre;
    QString importo;
    bool vale(Money valore) const;
};

// An amount: the sum of named amounts, each with its sign; no term is 0.
struct Termine {
    QString importo;
    int segno = 1;
};

struct Registrazione {
    Condizione condizione;  // whether the posting runs at all
    Condizione aggiunge;    // whether a missing line may be added (an existing one is always rewritten)
    QString descrizione;    // of a line that is added
    QString ruolo;          // the TabAssociazioneConti column of the account
    QList<Termine> importo; // empty: 0, so that an existing line is deleted
    Lato positivo = Lato::Dare;
    int riga = 1;
    Valore valore = Valore::ComeLetto;
    AltroLato altro = AltroLato::NonScritto;
    Chi chi = Chi::Vosko;
};

// The sets, in the order of their postings.
const QList<Registrazione>& registrazioniRefill();         // REF
const QList<Registrazione>& registrazioniAcconti();        // ACC
const QList<Registrazione>& registrazioniIncasso();        // INC
const QList<Registrazione>& registrazioniIncassoNewSlot(); // INC6
const QList<Registrazione>& registrazioniCambiamonete();   // the change-machine header
// The set of a causal code, compared as a whole text without regard to case; nullptr for any other code.
const QList<Registrazione>* registrazioniDi(const QString& causale);

// The statement that closes a machine's open rows of a causal code ("ACC", "REF") dated before `data`.
QString testoChiusura(qint64 macchina, QDate data, qint64 idChiusura, const QString& causale);

class RegistrazioniIncasso {
public:
    // `avvisi`, when given, collects the tick's log entries.
    explicit RegistrazioniIncasso(app::ApplicazioneInterface& app, AvvisiTick* avvisi = nullptr);

    // The lines of header `idTesta` brought to its amounts, by the set of its CodCausale.
    Esito AggiornaConteggiPrimaNota(qint64 idTesta);
    // The lines of change-machine header `idTesta` brought to the totals of its machine rows.
    Esito AggConteggiPrimaNotaCAM(qint64 idTesta);

    // The posting step on the lines opened for one call.
    struct Contesto;
    Esito AggiornaRigaConto(Contesto& c, const Registrazione& r, Money importo);

    // Close the machine's open advances (ACC) or refills (REF) dated before `data`, with the collection
    // header `idChiusura`. A value that is Null, empty or not a whole number (a date that is no date) builds
    // no statement and gives a failure.
    Esito ChiudiAcconti(const QVariant& macchina, const QVariant& data, const QVariant& idChiusura);
    Esito ChiudiRefill(const QVariant& macchina, const QVariant& data, const QVariant& idChiusura);

private:
    Esito chiudi(const QVariant& macchina, const QVariant& data, const QVariant& idChiusura,
                 const QString& causale);
    Esito registra(qint64 idTesta, bool cambiamonete);

    app::ApplicazioneInterface& app_;
    AvvisiTick* avvisi_;
};

} // namespace tiv::collector
