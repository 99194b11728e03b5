#pragma once

// The entries of the detail window: the open POS, ACC and REF headers, and the deletion and re-dating of
// the ticked ones. Each action runs in one transaction under the registration lock and acts only on headers
// that are still open: a ticked header that a cash day closed, or that was deleted, since the lists were
// loaded is skipped and counted. Deleting needs the user's delete right and re-dating the change right.
// Every header deleted or re-dated leaves a row in the operations log.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tiv::conteggi {

// One open header as its list shows it.
struct VoceDettaglio {
    qint64 id = 0;
    QString testo; // short date, caption, amount
    Money importo;
};

// The three lists, in the window's order: POS, ACC, REF.
struct ElencoDettaglio {
    const char* causale;
    const char* didascalia;
    const char* colonna;
};
inline constexpr std::array<ElencoDettaglio, 3> ElenchiDettaglio{{
    {"POS", " Importo Pos : ", "Pos"},
    {"ACC", " Importo Acconto : ", "Acconto"},
    {"REF", " Importo Refill : ", "RefillNoleggiatore"},
}};

using ListeDettaglio = std::array<QList<VoceDettaglio>, 3>;

// "ID:" and the header's id, and back (0 for a key of another form).
QString chiaveDettaglio(qint64 id);
qint64 idDaChiave(const QString& chiave);

inline const QString NonAbilitato = QStringLiteral("Utente non abilitato all'operazione.");

class Dettaglio {
public:
    explicit Dettaglio(app::ApplicazioneInterface& app);

    // The open headers of each kind, latest registration date first; nullopt after a failed read (shown).
    std::optional<ListeDettaglio> carica();

    // Whether the user has the right to delete, or to move, registrations; "Utente non abilitato
    // all'operazione." when not. The windows ask it before their question; each write asks it again.
    bool abilitatoCancellazione();
    bool abilitatoModifica();

    // Deletes the headers with their lines and machine rows, in the order given. True once committed.
    bool elimina(const QList<VoceDettaglio>& voci);
    // Moves the headers, their lines and their machine rows to the day. True once committed.
    bool cambiaData(const QList<VoceDettaglio>& voci, QDate nuova);

private:
    struct Azione;
    bool esegui(const QList<VoceDettaglio>& voci, const Azione& azione);

    app::ApplicazioneInterface& app_;
};

} // namespace tiv::conteggi
