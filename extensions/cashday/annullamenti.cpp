/*
 * Undoes steps of a cash day's life: deleting its opening, cancelling its pre-closing, or
 * cancelling the closing of the latest day. Each public method fills a Percorso with a check, a
 * question, a write and a final message, then hands it to esegui, which runs them in a fixed
 * order. The check runs once before the user is asked and again inside registra, so the write
 * works on a freshly read day. The stages share their result through Verdetto, which carries
 * either the day to work on or the message that ends the path.
 */
#include "extensions/cashday/annullamenti.h"

#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornale.h"

#include <functional>
#include <optional>

namespace tiv::conteggi {

namespace {

using giornale::Giornale;
using giornale::GiornoCassa;

const QString Attenzione = QStringLiteral("Attenzione!");
const QString Conferma = QStringLiteral("Conferma");

// What a path makes of the state it reads: go on with `giorno`, or stop with a message (or silently).
struct Verdetto {
    // A default Verdetto means stop. giorno is meaningful only when this is true, since ferma
    // leaves it default-constructed.
    bool procedi = false;
    GiornoCassa giorno;
    QString testo;
    QString titolo;
    int flags = ui::OkOnly;
};

Verdetto ferma(QString testo = {}, QString titolo = {}, int flags = ui::OkOnly) {
    return {false, {}, std::move(testo), std::move(titolo), flags};
}

Verdetto procedi(GiornoCassa giorno) {
    return {true, std::move(giorno), {}, {}, ui::OkOnly};
}

void mostra(const Verdetto& v) {
    // Empty text shows nothing, which is how a bare ferma() ends a path silently.
    if (!v.testo.isEmpty())
        ui::msgBoxFrom(QString::fromLatin1(Libreria), v.testo, v.flags, v.titolo);
}

// The same day in the same state.
bool stessoGiorno(const GiornoCassa& a, const GiornoCassa& b) {
    // The id alone is not enough: if day 7 was read with no pre-closing and has one by the second
    // read, the ids match but preChiusura differs, so the write is skipped.
    return a.id == b.id && a.preChiusura == b.preChiusura && a.chiusura == b.chiusura;
}

// Writes one column of the day's row through its recordset.
bool scriviGiorno(const GiornoCassa& giorno, const QString& colonna, const QVariant& valore) {
    try {
        // setValue and Update share one try, so an exception from either is shown to the user and
        // becomes false, which stops the && chain in the calling scrivi.
        giorno.riga->setValue(colonna, valore);
        giorno.riga->Update();
        return true;
    } catch (const std::exception& e) {
        mostraErrore(e);
        return false;
    }
}

} // namespace

struct Annullamenti::Percorso {
    // Reads the day and judges its state; nullopt when the read failed (already shown).
    std::function<std::optional<Verdetto>(Giornale&)> verifica;
    // Receives the day from the first check, so the question can quote its date.
    std::function<QString(const GiornoCassa&)> domanda;
    // Called only inside registra, with the day from the second check; false makes the step count
    // as not done.
    std::function<bool(Giornale&, const GiornoCassa&)> scrivi;
    QString fatto;
    QString titoloFatto;
    int flagsFatto = ui::OkOnly;
};

Annullamenti::Annullamenti(app::ApplicazioneInterface& app)
    : app_(app) {}

void Annullamenti::esegui(const Percorso& percorso) {
    Giornale g(app_, QString::fromLatin1(Libreria));
    const auto prima = percorso.verifica(g);
    if (!prima)
        return;
    if (!prima->procedi) {
        mostra(*prima);
        return;
    }
    // The second button, No, is the default, and any answer other than Yes leaves without writing.
    if (ui::msgBoxFrom(QString::fromLatin1(Libreria), percorso.domanda(prima->giorno),
                       ui::YesNo | ui::Question | ui::DefaultButton2, Conferma) != ui::Yes)
        return;

    // Declared outside the lambda so the second verdict is still readable after registra returns.
    std::optional<Verdetto> ora;
    const bool fatto = g.registra([&] {
        ora = percorso.verifica(g);
        // The order matters: ora must hold a value before it is dereferenced, and scrivi runs only
        // once the day is allowed and unchanged. It gets the day just read, not the one from
        // before the question.
        return ora && ora->procedi && stessoGiorno(ora->giorno, prima->giorno) &&
               percorso.scrivi(g, ora->giorno);
    });
    if (!fatto) {
        // The day changed meanwhile: what it is now (a different day in the same state shows nothing).
        if (ora && !ora->procedi)
            mostra(*ora);
        return;
    }
    ui::msgBoxFrom(QString::fromLatin1(Libreria), percorso.fatto, percorso.flagsFatto, percorso.titoloFatto);
}

void Annullamenti::EliminaApertura() {
    Percorso p;
    p.verifica = [](Giornale& g) -> std::optional<Verdetto> {
        const auto aperto = g.giornoAperto();
        if (!aperto)
            return std::nullopt;
        // An id of 0 stands for no open day, so past this point the id names a real row for the
        // delete.
        if (aperto->id == 0)
            return ferma(QStringLiteral("Nulla da eliminare, tutte le registrazioni risultano chiuse!"),
                         Attenzione, ui::OkOnly | ui::Information);
        if (aperto->preChiusura)
            return ferma(QStringLiteral("Attenzione è presente una prechiusura. Eliminare la prechiusura "
                                        "prima di eliminare l'apertura."),
                         Attenzione, ui::OkOnly | ui::Exclamation);
        return procedi(*aperto);
    };
    p.domanda = [](const GiornoCassa&) { return QStringLiteral("Confermi la cancellazione dell'apertura?"); };
    p.scrivi = [this](Giornale&, const GiornoCassa& giorno) {
        return app_.Execute(QStringLiteral("Delete * from chiusure where id=") + QString::number(giorno.id));
    };
    p.fatto = QStringLiteral("Eliminazione apertura effettuata");
    p.titoloFatto = Conferma;
    p.flagsFatto = ui::OkOnly | ui::Information;
    esegui(p);
}

void Annullamenti::AnnullaPreChiusura() {
    Percorso p;
    p.verifica = [](Giornale& g) -> std::optional<Verdetto> {
        const auto aperto = g.giornoAperto();
        if (!aperto)
            return std::nullopt;
        if (aperto->id == 0)
            return ferma();
        if (!aperto->preChiusura)
            return ferma(QStringLiteral("Nulla da eliminare"), Attenzione, ui::OkOnly | ui::Information);
        return procedi(*aperto);
    };
    p.domanda = [](const GiornoCassa& giorno) {
        return QStringLiteral("Confermi l'eliminazione prechiusura del ") + sys::shortDate(giorno.data) +
               QStringLiteral(" ?");
    };
    p.scrivi = [this](Giornale& g, const GiornoCassa& giorno) {
        // The pending change-machine movements that the pre-closing counted wait for the next one again.
        return scriviGiorno(giorno, QStringLiteral("PreChiusura"), 0) && g.riapriPreChiusura(giorno.id) &&
               app_.Execute(QStringLiteral("update NoteCambiamonete set IdChiusura = 0 where IdChiusura = ") +
                            QString::number(giorno.id));
    };
    p.fatto = QStringLiteral("Eliminazione effettuata");
    p.titoloFatto = Conferma;
    p.flagsFatto = ui::OkOnly | ui::Information;
    esegui(p);
}

void Annullamenti::AnnullaChiusura() {
    Percorso p;
    p.verifica = [](Giornale& g) -> std::optional<Verdetto> {
        // A closing can be cancelled only while no day is open.
        const auto aperto = g.giornoAperto();
        if (!aperto)
            return std::nullopt;
        // This is the reverse of the other two paths: a nonzero id means a day is open, and the
        // path ends without a message.
        if (aperto->id != 0)
            return ferma();
        const auto ultimo = g.ultimoGiorno();
        if (!ultimo)
            return std::nullopt;
        if (ultimo->id == 0)
            return ferma();
        if (!ultimo->preChiusura)
            return ferma(QStringLiteral("Nulla da eliminare"), Attenzione, ui::OkOnly | ui::Information);
        return procedi(*ultimo);
    };
    p.domanda = [](const GiornoCassa& giorno) {
        return QStringLiteral("Confermi l'eliminazione chiusura del ") + sys::shortDate(giorno.data) +
               QStringLiteral(" ?");
    };
    p.scrivi = [](Giornale& g, const GiornoCassa& giorno) {
        // The day here is the last one, from ultimoGiorno; its Chiusura column is cleared first,
        // and riapriChiusura is reached only if that update succeeded.
        return scriviGiorno(giorno, QStringLiteral("Chiusura"), 0) && g.riapriChiusura(giorno.id);
    };
    p.fatto = QStringLiteral("Eliminazione effettuata");
    esegui(p);
}

} // namespace tiv::conteggi
