#pragma once

// The posting of a deposit keyed on a deposit form, without widgets: one registration, under the
// registration lock, of one journal header and its two lines. The hall cash account (a role of the account
// association) gives up the amount on line 1 and a fixed account receives it on line 2. A new deposit adds a
// header of its own; a correction rewrites the header's amount, date and type and both lines from the same
// values, and is refused when the header has been closed by the cash day or deleted meanwhile.

#include "appobject/applicazione.h"
#include "platform/sys/money.h"

#include <QDate>
#include <QList>
#include <QString>

namespace tiv::versamenti {

// One deposit type: its button's caption and Tag, the text stored as the header's Annotazioni and line 1's
// Descrizione, and line 2's Descrizione.
struct TipoVersamento {
    QString caption;
    QString tag;
    QString testo;
    QString testoRiga2;
};

// Where the deposit postings differ.
struct Registrazione {
    QString libreria;    // the title of the posting's boxes
    QString causale;     // "POS"
    QString descrizione; // the header's Descrizione
    QString ruoloCassa;  // line 1's account: this role of the account association
    QString contoRiga2;  // line 2's account
    QList<TipoVersamento> tipi;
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

    // Posts the deposit; `id` receives the header's id once registered.
    Esito SalvaRegistrazione(const Versamento& versamento, qint64* id = nullptr);

private:
    app::ApplicazioneInterface& app_;
    Registrazione reg_;
};

} // namespace tiv::versamenti
