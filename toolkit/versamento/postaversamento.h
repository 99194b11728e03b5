#pragma once

// The posting of a deposit keyed on a deposit form, without widgets: one registration, under the
// registration lock, of one journal header and its two lines. An account of the account association (the hall
// cash for the card deposits, the vault for the vault deposits) gives up the amount on line 1 and a fixed
// account receives it on line 2. A new deposit adds a header of its own; a correction rewrites the header's
// amount, date and type and both lines from the same values, and is refused when the header has been closed
// by the cash day or deleted meanwhile. A posting with a limit refuses an amount above what line 1's account
// holds.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace tiv::versamenti {

// One deposit type: its button's caption and Tag, the text stored as the header's Annotazioni and line 1's
// Descrizione, and line 2's Descrizione. A hidden type's button is never shown, but the posting and the
// search still know it, so a deposit loaded for correction can carry it.
struct TipoVersamento {
    QString caption;
    QString tag;
    QString testo;
    QString testoRiga2;
    bool nascosto = false;
};

// A deposit that may not take more than line 1's account holds: the account's balance, Dare − Avere of its
// lines whose header is dated up to the deposit's date (whatever the header; a corrected header's own lines
// left out, so that its amount counts back). An amount above it is refused with `avviso`, the balance in
// place of %1, titled `titolo` (error icon).
struct LimiteSaldo {
    QString avviso;
    QString titolo;
};

// Where the deposit postings differ.
struct Registrazione {
    QString libreria;    // the title of the posting's boxes
    QString causale;     // "POS"
    QString descrizione; // the header's Descrizione
    QString ruoloCassa;  // line 1's account: this role of the account association
    QString contoRiga2;  // line 2's account
    QList<TipoVersamento> tipi;
    std::optional<LimiteSaldo> limite;
};

struct Versamento {
    qint64 id = 0; // the header corrected; 0 for a new deposit
    QDate data;
    int tipo = 0; // index into the types
    Money importo;
    QString codLocale;
};

enum class Esito {
    Registrata,
    Chiusa,  // the corrected header is closed or gone: nothing written
    Fallita, // nothing written; the posting has shown why
};

class PostaVersamento {
public:
    PostaVersamento(app::ApplicazioneInterface& app, Registrazione registrazione)
        : app_(app)
        , reg_(std::move(registrazione)) {}

    // Posts the deposit; `id` receives the header's id once registered. With a limit, the balance is read
    // again under the registration lock, so that two workstations cannot both spend the same money.
    Esito SalvaRegistrazione(const Versamento& versamento, qint64* id = nullptr);

    // The balance that limits a deposit of the day, header `corretta` left out; nullopt when line 1's account
    // is missing from the association (the posting then refuses with its message) or the query failed.
    std::optional<Money> saldo(QDate data, qint64 corretta = 0);
    // The refusal of an amount above the balance.
    void rifiutaOltreSaldo(Money saldo) const;

private:
    app::ApplicazioneInterface& app_;
    Registrazione reg_;
};

} // namespace tiv::versamenti
