/*
 * Carries the helpers that the terminal file steps share: one tick's values, the log entries and
 * the registration wrapper. registraRiga calls registraPasso, which runs the writing inside a
 * Giornale registration and turns a thrown Error into a report and false, so the caller can go on
 * with its next line. Code inside a registration therefore signals failure by throwing, and
 * richiedi makes a failed Esito do so.
 */
#include "collector/import/passo.h"

#include "toolkit/journal/giornale.h"

namespace tiv::collector {

namespace {

const QString Libreria = QStringLiteral("TivoraRadioSALA");

} // namespace

ValoriTick::ValoriTick(app::ApplicazioneInterface& app, QString cartella, QString terminale,
                       Orologio orologio)
    : app(app)
    , cartella(std::move(cartella))
    , terminale(std::move(terminale))
    , orologio(orologio ? std::move(orologio) : orologioDiSistema())
    , registrazioni(app, &avvisi) {}

void scriviVoce(const ValoriTick& t, const QString& messaggio, const QString& dettaglio,
                const QString& continuazione) {
    try {
        scriviLog(t.cartella, t.orologio(), messaggio, dettaglio, continuazione);
    } catch (const Error&) {
        // The log is not writable: the import carries on.
    }
}

void scriviErroreFile(const ValoriTick& t, const FileTerminale& file, const QString& dettaglio,
                      const QString& continuazione) {
    // A file with no error text of its own gets no entry.
    if (file.errore.isEmpty())
        return;
    scriviVoce(t, file.errore + t.terminale, dettaglio, continuazione);
}

void scriviErroreRiga(const ValoriTick& t, const FileTerminale& file, const Error& e, const QString& riga) {
    // Error 13 on a line gives a continuation of "13->" followed by the whole line.
    scriviErroreFile(t, file, e.description(), QString::number(e.number()) + QStringLiteral("->") + riga);
}

bool registraPasso(ValoriTick& t, const std::function<void()>& scrittura,
                   const std::function<void(const Error&)>& fallita) {
    giornale::Giornale giornale(t.app, Libreria);
    try {
        giornale.registraOSolleva(scrittura);
        return true;
    } catch (const Error& e) {
        fallita(e);
        return false;
    }
}

bool registraRiga(ValoriTick& t, const FileTerminale& file, const QString& riga,
                  const std::function<void()>& scrittura) {
    return registraPasso(t, scrittura, [&](const Error& e) { scriviErroreRiga(t, file, e, riga); });
}

void richiedi(const Esito& esito) {
    if (esito.errore)
        throw *esito.errore;
}

void segnalaIdDiverso(ValoriTick& t, qint64 id, qint64 idscheda) {
    // The set lives in the tick's values, so a machine whose two ids differ is logged once per
    // ValoriTick, however many times it is reported.
    if (t.idDiversiSegnalati.contains(id))
        return;
    t.idDiversiSegnalati.insert(id);
    scriviVoce(t, QStringLiteral("Apparecchio con ID diverso da idscheda"),
               QStringLiteral("ID ") + QString::number(id) + QStringLiteral(", idscheda ") +
                   QString::number(idscheda));
}

} // namespace tiv::collector
