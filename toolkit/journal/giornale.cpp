/*
 * Runs cash registrations on the company database and keeps the rows they are made of: headers,
 * machine rows, lines, log rows and cash days. prova drives a write: it holds back informing
 * boxes, begins the transaction, takes the lock row, calls the writer's function, then commits or
 * rolls back, and starts over after a conflict. Inside that function the writer calls the helpers,
 * which go through apri and esegui and turn an exception into a box and a false or empty result.
 * The venue code is read once and shared through codLocale_. The lock comes before the reads,
 * because finding or adding a day header depends on them.
 */
#include "toolkit/journal/giornale.h"

#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"
#include "toolkit/journal/giornalesql.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <utility>

namespace tiv::giornale {

namespace {

// Sets the columns in list order, so a name given twice keeps its last value. Nothing is saved
// here: the caller still has to call Update.
void scrivi(data::Recordset& rs, const Valori& valori) {
    for (const auto& [colonna, valore] : valori)
        rs.setValue(colonna, valore);
}

} // namespace

// State itself can throw on a recordset that failed to open; that counts as not usable, so callers
// need no try block around this test.
bool valido(const app::RecordsetPtr& rs) {
    try {
        return rs && rs->State() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// Keeps the number and description of a platform Error; another exception has only its text, read
// as UTF-8 and filed under InvalidCall.
Error comeErrore(const std::exception& e) {
    if (const auto* errore = dynamic_cast<const Error*>(&e))
        return *errore;
    return Error(err::InvalidCall, QString::fromUtf8(e.what()));
}

// The time of day is dropped: 5 March 17:40 gives 5 March. A text that does not parse gives an
// invalid date rather than an error, so the caller has to test isValid.
QDate giornoDi(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (const auto dt = sys::parseDateText(v.toString()))
        return dt->date();
    return {};
}

// Closing and reopening both take their codes from this list, so a code added here is closed and
// reopened alike. HOP, CAV and CAI are in neither this list nor the closing's.
QStringList causaliPreChiusura() {
    return {causale::Pos, causale::Ref, causale::Ver, causale::Cam};
}

QStringList causaliChiusura() {
    return {causale::Acc};
}

// An empty result is how ricalcolaTotaleGiorno and totaleTesta learn that a code has no machine
// total, CAI for example. The names returned go into the SQL as column names.
std::optional<ColonneGiorno> colonneGiorno(const QString& codice) {
    if (codice.compare(causale::Acc, Qt::CaseInsensitive) == 0)
        return ColonneGiorno{QStringLiteral("Acconti"), QStringLiteral("Acconto")};
    if (codice.compare(causale::Ref, Qt::CaseInsensitive) == 0)
        return ColonneGiorno{QStringLiteral("RefillGestore"), QStringLiteral("RefillNoleggiatore")};
    if (codice.compare(causale::Hop, Qt::CaseInsensitive) == 0)
        return ColonneGiorno{QStringLiteral("LivelloH1"), QStringLiteral("Hopper")};
    return std::nullopt;
}

// The role is lowered because associazioneConti stores its keys in lower case. An unknown role
// gives an empty string, the same as a column that held no text.
QString AssociazioneConti::conto(const QString& ruolo) const {
    return conti.value(ruolo.toLower());
}

// The order of the tests matters: Null first, then a Money taken as it is without passing through
// a double, then text, and last the numeric types. A text that is not an amount raises
// TypeMismatch, so that a damaged value stops the step instead of counting as 0.
Money denaro(const QVariant& valore) {
    if (sys::isNull(valore))
        return {};
    if (valore.metaType() == QMetaType::fromType<Money>())
        return valore.value<Money>();
    if (valore.typeId() == QMetaType::QString) {
        if (const auto m = Money::parse(valore.toString()))
            return *m;
        throw Error(err::TypeMismatch, QStringLiteral("'%1' non è un importo").arg(valore.toString()));
    }
    return Money::fromDouble(valore.toDouble());
}

Giornale::Giornale(app::ApplicazioneInterface& app, QString libreria)
    : app_(app)
    , libreria_(std::move(libreria)) {}

// Folds a null recordset and one that failed to open into a single null result, so callers test
// one thing. They return without a box of their own at that point.
app::RecordsetPtr Giornale::apri(const QString& query) {
    app::RecordsetPtr rs = app_.OpenRecordSet(query);
    return valido(rs) ? rs : nullptr;
}

bool Giornale::esegui(const QString& statement) {
    return app_.Execute(statement);
}

// Shows an Error's description, and what() for other exceptions. Under prova this box is held back
// until the transaction has ended, since it has an Ok button alone.
void Giornale::mostra(const std::exception& e) {
    const auto* errore = dynamic_cast<const Error*>(&e);
    ui::msgBoxFrom(libreria_, errore ? errore->description() : QString::fromUtf8(e.what()),
                   ui::OkOnly | ui::Exclamation);
}

// Without a moment in the signature the clock is read again at every call, so a writer of several
// rows that must carry the same moment calls this once and keeps the result.
QDateTime Giornale::momento(const Firma& firma) const {
    return firma.idData.isValid() ? firma.idData : sys::Clock::now();
}

QString Giornale::operatore(const Firma& firma) const {
    return firma.operatore.isEmpty() ? app_.User() : firma.operatore;
}

// Raises instead of showing, so that prova can first ask the connection whether the refusal was a
// conflict. Outside a transaction it refuses, because the lock would not last until a commit.
void Giornale::prendiBlocco() {
    const app::ConnectionPtr conn = app_.prConn();
    if (!conn->inTransaction())
        throw Error(err::InvalidCall, QStringLiteral("Il blocco delle registrazioni si prende solo dentro la "
                                                     "transazione della registrazione."));
    const QString blocca = sql::bloccaRegistrazioni(conn->dialect());
    // The count of rows touched tells whether there was a row to lock. With 0 the row is added and
    // the lock statement is run once more, so both cases go on from the same statement.
    if (conn->executeLock(blocca) == 0) {
        // A company whose lock table has no row: laid in this transaction, then locked.
        conn->execute(sql::rigaBlocco());
        conn->executeLock(blocca);
    }
}

// For writers that manage their own transaction: the failure becomes a box and false, and the
// rollback is left to them.
bool Giornale::bloccaRegistrazioni() {
    try {
        prendiBlocco();
        return true;
    } catch (const std::exception& e) {
        mostra(e);
        return false;
    }
}

// dopo_ is declared before installato_ and so is initialised first: it must take the current
// backend before this object replaces it, or the boxes would come back here without end.
AvvisiRinviati::AvvisiRinviati()
    : dopo_(ui::messageBackend())
    , installato_(ui::setMessageBackend(this)) {}

AvvisiRinviati::~AvvisiRinviati() {
    mostra();
}

int AvvisiRinviati::showMessage(const ui::MessageRequest& request) {
    // A box with a choice goes through at once. One with Ok alone is queued and answered with its
    // default, since nobody has seen it yet.
    if (request.buttons != ui::OkOnly)
        return dopo_.showMessage(request);
    rinviati_ << request;
    return request.defaultAnswer;
}

QString AvvisiRinviati::askInput(const ui::InputRequest& request) {
    return dopo_.askInput(request);
}

void AvvisiRinviati::mostra() {
    // Makes a second call do nothing: prova calls this before reporting a failure, and the
    // destructor calls it again.
    if (!attivo_)
        return;
    attivo_ = false;
    // The earlier backend goes back before the queue is shown, so a box raised from now on, such
    // as the failure message that follows in prova, is no longer queued.
    ui::setMessageBackend(installato_);
    // The queue is emptied before the loop starts, so the loop runs over a list of its own.
    for (const ui::MessageRequest& r : std::exchange(rinviati_, {}))
        dopo_.showMessage(r);
}

// Rifiutata and Fallita both become false. The writer's own steps are expected to have shown why
// they gave false; what they throw is shown here.
bool Giornale::registra(const std::function<bool()>& scrittura) {
    return registra(scrittura, [this](const Error& e) { mostra(e); }) == Esito::Registrata;
}

namespace {

// How long a registration goes on taking the lock while a cluster's other nodes take it first, as it would
// wait for it on a single server.
constexpr qint64 AttesaBloccoMs = 30000;

} // namespace

Giornale::Esito Giornale::registra(const std::function<bool()>& scrittura,
                                   const std::function<void(const Error&)>& errore) {
    return prova(scrittura,
                 {errore, [this](const Error& e) { mostra(e); },
                  [this] { ui::msgBoxFrom(libreria_, TestoConflitto, ui::OkOnly | ui::Exclamation); }});
}

// The writer's function gives no result, so it counts as accepted unless it throws. The three
// outcomes only store the error, and the throw comes after prova has returned, when the
// transaction is over and the held-back boxes have been shown.
void Giornale::registraOSolleva(const std::function<void()>& scrittura) {
    std::optional<Error> fallito;
    const auto tieni = [&fallito](const Error& e) { fallito = e; };
    const auto conflitto = [&fallito] { fallito = Error(err::Database, TestoConflitto); };
    const auto tutta = [&] {
        scrittura();
        return true;
    };
    if (prova(tutta, {tieni, tieni, conflitto}) != Esito::Registrata && fallito)
        throw *fallito;
}

Giornale::Esito Giornale::prova(const std::function<bool()>& scrittura, const Esiti& esiti) {
    const app::ConnectionPtr conn = app_.prConn();
    // Ends the transaction of a try that failed; true when the failure came from a conflict with another
    // session, asked before the rollback, while the transaction noted at its start can still be compared.
    const auto annulla = [&conn] {
        const bool c = conn->conflict();
        try {
            // The server may already have ended the transaction in a conflict, and then there is
            // nothing to roll back.
            if (conn->inTransaction())
                conn->rollback();
        } catch (const std::exception&) {
            // The connection is gone: nothing was committed.
        }
        return c;
    };
    // One turn is one full try. Each turn has its own AvvisiRinviati, whose destructor puts the
    // earlier backend back before the next turn installs a new one. Only conflicts met while
    // writing or committing use up a try; refusals of the lock are bounded by time instead.
    for (int n = 1;; ++n) {
        AvvisiRinviati avvisi;
        // The lock first, before anything of the registration is read. On a cluster another node's
        // registration that takes it at the same moment makes the server refuse it as a deadlock: nothing has
        // been read or written yet, so it is taken again, as a single server makes it wait.
        QElapsedTimer attesa;
        // The wait is measured afresh for each try, so a registration run again has the full
        // AttesaBloccoMs for its lock.
        attesa.start();
        for (;;) {
            std::optional<Error> rifiuto;
            try {
                conn->beginTransaction();
            } catch (const std::exception& e) {
                // No transaction was begun, so there is nothing to undo. The held-back boxes are
                // shown first and the error after them, in the order in which they arose.
                avvisi.mostra();
                esiti.errore(comeErrore(e));
                return Esito::Fallita;
            }
            try {
                prendiBlocco();
                break;
            } catch (const std::exception& e) {
                rifiuto = comeErrore(e);
            }
            // A refusal that is not a conflict would come back at every attempt, so it is reported
            // at once through blocco instead of being tried again.
            if (!annulla()) {
                avvisi.mostra();
                esiti.blocco(*rifiuto);
                return Esito::Fallita;
            }
            avvisi.scarta();
            // Tested after the rollback, so no transaction stays open when the wait is given up.
            // The boxes have just been discarded, and mostra here only puts the earlier backend
            // back.
            if (attesa.elapsed() > AttesaBloccoMs) {
                avvisi.mostra();
                esiti.conflitto();
                return Esito::Fallita;
            }
            // A pause of a few milliseconds, different on each workstation, so that two of them do not
            // meet again at once.
            QThread::msleep(1 + QRandomGenerator::global()->bounded(10));
        }
        std::optional<Error> fallito;
        Esito esito = Esito::Fallita;
        // The commit is inside the same try block as the writer's steps, so a commit the server
        // refuses is handled like a failed step and can be run again.
        try {
            esito = scrittura() ? Esito::Registrata : Esito::Rifiutata;
            if (esito == Esito::Registrata)
                conn->commit();
        } catch (const std::exception& e) {
            fallito = comeErrore(e);
            // When the commit throws, esito already says Registrata; without this reset the failed
            // registration would be reported as done.
            esito = Esito::Fallita;
        }
        // The transaction is committed by now; leaving the function destroys avvisi, which shows
        // the boxes held back during the write.
        if (esito == Esito::Registrata)
            return esito;
        // Asked for a plain false as well as for an exception: the helpers catch their own
        // exceptions and return false, so a conflict inside one of them arrives here as Rifiutata
        // with no error stored. Without a conflict, a false goes back to the caller with no
        // further message.
        if (!annulla()) {
            avvisi.mostra();
            if (fallito)
                esiti.errore(*fallito);
            return esito;
        }
        avvisi.scarta();
        // With ProveRegistrazione at 3, conflicts at n = 1 and n = 2 start over, and the one at n
        // = 3 ends here.
        if (n == ProveRegistrazione) {
            avvisi.mostra();
            esiti.conflitto();
            return Esito::Fallita;
        }
    }
}

// A failed read is not remembered, so the next call tries again, while a value that was read, or
// set through usaCodLocale, stays for the life of the object.
std::optional<QString> Giornale::codLocale() {
    if (codLocale_)
        return codLocale_;
    const app::RecordsetPtr rs = apri(sql::anagraficaLocali());
    if (!rs)
        return std::nullopt;
    try {
        codLocale_ =
            rs->isEOF() ? QStringLiteral("1") : sys::nullVuoto(rs->value(QStringLiteral("CodLocale")));
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
    return codLocale_;
}

// Two codes enter the condition only when they differ: "1" and "4" give both, "1" and "1" give
// one. An empty table of active venues leaves the first code alone, and a failed read gives no
// condition at all.
std::optional<QString> Giornale::dellaSala() {
    const auto locale = codLocale();
    if (!locale)
        return std::nullopt;
    QStringList codici{*locale};
    const app::RecordsetPtr rs = apri(sql::anagraficaLocaliAttivi());
    if (!rs)
        return std::nullopt;
    try {
        if (!rs->isEOF()) {
            const QString attivo = sys::nullVuoto(rs->value(QStringLiteral("CodLocale")));
            if (attivo != *locale)
                codici << attivo;
        }
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
    return sql::dellaSala(codici);
}

// An empty recordset gets a new row; one positioned on a header has that header overwritten,
// including Chiuso, which goes to 0. So the caller must pass only a header that may be open.
std::optional<qint64> Giornale::scriviTesta(const app::RecordsetPtr& rs, const Testa& testa) {
    const auto locale = codLocale();
    if (!locale)
        return std::nullopt;
    try {
        if (rs->isEOF())
            rs->AddNew();
        rs->setValue(QStringLiteral("DataRegistrazione"), QDateTime(testa.data, QTime(0, 0)));
        rs->setValue(QStringLiteral("CodLocale"), *locale);
        rs->setValue(QStringLiteral("CodCausale"), testa.causale);
        rs->setValue(QStringLiteral("CodiceAzienda"), CodiceAziendaSala);
        rs->setValue(QStringLiteral("IdOperatore"), operatore(testa.firma));
        rs->setValue(QStringLiteral("Chiuso"), 0);
        rs->setValue(QStringLiteral("Import"), testa.import);
        rs->setValue(QStringLiteral("idData"), momento(testa.firma));
        // Written after the fixed columns, so a value given here under one of their names replaces
        // the standard one.
        scrivi(*rs, testa.valori);
        rs->Update();
        // Read after Update, because a row just added has its id only once it is saved.
        return rs->value(QStringLiteral("id")).toLongLong();
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
}

// Whether the header is added or updated is decided by what this query finds, so the registration
// lock must already be held; otherwise two workstations could both find none and both add one.
std::optional<qint64> Giornale::salvaTestaGiorno(const Testa& testa, const QString& condizione) {
    // Only a header of the hall: a venue header of the same code and day is the collector's.
    const auto sala = dellaSala();
    if (!sala)
        return std::nullopt;
    // The caller's condition is put in brackets so that an "or" inside it cannot loosen the rest:
    // "a or b" becomes "(a or b) and" followed by the hall's condition.
    const app::RecordsetPtr rs = apri(sql::testeDelGiorno(
        testa.causale, testa.data,
        condizione.isEmpty() ? *sala : u'(' + condizione + QStringLiteral(") and ") + *sala));
    if (!rs)
        return std::nullopt;
    return scriviTesta(rs, testa);
}

// Skips the search for an open header, so every call adds one, even for a code and day that
// already have theirs.
std::optional<qint64> Giornale::aggiungiTesta(const Testa& testa) {
    const app::RecordsetPtr rs = apri(sql::nuovaRiga(QStringLiteral("NoteTeste")));
    if (!rs)
        return std::nullopt;
    try {
        rs->AddNew();
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
    return scriviTesta(rs, testa);
}

bool Giornale::aggiornaTesta(qint64 id, const Valori& valori) {
    const app::RecordsetPtr rs = apri(sql::testa(id));
    if (!rs)
        return false;
    try {
        // A missing header is raised as an error so that it ends like the other failures, with a
        // box and false, instead of passing as a successful write of nothing.
        if (rs->isEOF())
            throw Error::standard(err::NoCurrentRecord);
        scrivi(*rs, valori);
        rs->Update();
        return true;
    } catch (const std::exception& e) {
        mostra(e);
        return false;
    }
}

// The old amount is read before the columns are overwritten. If the row held 100 and the new
// amount is 150, the row ends at 150 and precedente is 100; for a new row, or without an amount
// column, precedente stays empty.
std::optional<EsitoRiga> Giornale::salvaRigaApparecchio(const RigaApparecchio& riga) {
    const auto locale = codLocale();
    if (!locale)
        return std::nullopt;
    const app::RecordsetPtr rs = apri(sql::rigaApparecchio(riga.idTesta, riga.idScheda));
    if (!rs)
        return std::nullopt;
    try {
        EsitoRiga esito;
        esito.aggiunta = rs->isEOF();
        if (esito.aggiunta)
            rs->AddNew();
        else if (!riga.colonnaImporto.isEmpty())
            esito.precedente = denaro(rs->value(riga.colonnaImporto));
        rs->setValue(QStringLiteral("IdTesta"), riga.idTesta);
        rs->setValue(QStringLiteral("LinkScheda"), riga.idScheda);
        rs->setValue(QStringLiteral("LinkApparecchio"), riga.idApparecchio);
        rs->setValue(QStringLiteral("CodArticolo"), riga.codArticolo);
        rs->setValue(QStringLiteral("CodLocale"), *locale);
        rs->setValue(QStringLiteral("DataIncasso"), QDateTime(riga.data, QTime(0, 0)));
        rs->setValue(QStringLiteral("TipoIncasso"), riga.tipoIncasso);
        rs->setValue(QStringLiteral("Descrizione"), riga.descrizione);
        rs->setValue(QStringLiteral("CatApparecchio"), riga.catApparecchio);
        rs->setValue(QStringLiteral("Riga"), riga.riga);
        rs->setValue(QStringLiteral("idData"), momento(riga.firma));
        rs->setValue(QStringLiteral("IdOperatore"), operatore(riga.firma));
        if (!riga.colonnaImporto.isEmpty())
            rs->setValue(riga.colonnaImporto, QVariant::fromValue(riga.importo));
        scrivi(*rs, riga.valori);
        rs->Update();
        esito.id = rs->value(QStringLiteral("id")).toLongLong();
        return esito;
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
}

// The query must name its result Totale. No rows and a Null sum both give 0, while an empty
// optional means that the read failed.
std::optional<Money> Giornale::somma(const QString& query) {
    const app::RecordsetPtr rs = apri(query);
    if (!rs)
        return std::nullopt;
    try {
        return rs->isEOF() ? Money() : denaro(rs->value(QStringLiteral("Totale")));
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
}

// The sum is taken again from the rows instead of adding a difference to the stored total, so a
// corrected or repeated entry cannot make the total drift. Call it after the machine row has been
// saved.
std::optional<Money> Giornale::ricalcolaTotaleGiorno(qint64 idTesta, const QString& codice) {
    const auto colonne = colonneGiorno(codice);
    if (!colonne)
        return std::nullopt;
    const auto totale = somma(sql::totaleTesta(idTesta, colonne->importo));
    if (!totale || !esegui(sql::scriviTotale(idTesta, colonne->totale, totale->toSqlText())))
        return std::nullopt;
    return totale;
}

std::optional<Money> Giornale::totaleTesta(qint64 idTesta, const QString& codice) {
    const auto colonne = colonneGiorno(codice);
    if (!colonne)
        return std::nullopt;
    return somma(sql::totaleTesta(idTesta, colonne->importo));
}

bool Giornale::sostituisciRighe(qint64 idTesta, QDate data, const QList<Riga>& righe, const Firma& firma) {
    const auto locale = codLocale();
    // The venue code is read before the delete, so a failure to read it leaves the old lines in
    // place. After the delete, a failure relies on the caller's rollback to bring them back.
    if (!locale || !esegui(sql::eliminaRighe(idTesta)))
        return false;
    // An empty list is a valid request: the header is left without lines.
    if (righe.isEmpty())
        return true;
    const app::RecordsetPtr rs = apri(sql::nuovaRiga(QStringLiteral("NoteRighe")));
    if (!rs)
        return false;
    try {
        // Taken once before the loop, so that the lines of one entry carry the same moment and
        // operator.
        const QDateTime quando = momento(firma);
        const QString chi = operatore(firma);
        int numero = 0;
        for (const Riga& r : righe) {
            rs->AddNew();
            rs->setValue(QStringLiteral("IdTesta"), idTesta);
            rs->setValue(QStringLiteral("Riga"), ++numero);
            rs->setValue(QStringLiteral("Data"), QDateTime(data, QTime(0, 0)));
            rs->setValue(QStringLiteral("Descrizione"), r.descrizione);
            rs->setValue(QStringLiteral("Dare"), QVariant::fromValue(r.dare));
            rs->setValue(QStringLiteral("Avere"), QVariant::fromValue(r.avere));
            rs->setValue(QStringLiteral("CodConto"), r.codConto);
            rs->setValue(QStringLiteral("CodLocale"), *locale);
            rs->setValue(QStringLiteral("idData"), quando);
            rs->setValue(QStringLiteral("IdOperatore"), chi);
            rs->Update();
        }
        return true;
    } catch (const std::exception& e) {
        mostra(e);
        return false;
    }
}

bool Giornale::aggiungiLog(const VoceLog& voce) {
    const app::RecordsetPtr rs = apri(sql::nuovaRiga(QStringLiteral("LogOperazioni")));
    if (!rs)
        return false;
    try {
        const QDateTime quando = momento(voce.firma);
        const QTime ora = voce.orario.isValid() ? voce.orario : sys::Clock::now().time();
        rs->AddNew();
        rs->setValue(QStringLiteral("idData"), quando);
        rs->setValue(QStringLiteral("IdOperatore"), operatore(voce.firma));
        // A time of day alone, as the platform keeps it: on the date of day zero.
        rs->setValue(QStringLiteral("orario"), QDateTime(QDate(1899, 12, 30), ora));
        rs->setValue(QStringLiteral("importo1"), QVariant::fromValue(voce.importo1));
        rs->setValue(QStringLiteral("Descrizione"), voce.descrizione);
        // A row without an operation or a note (the vault and hall-fund rows, an entry that replaced
        // nothing) holds empty texts, not Null.
        const auto testo = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
        rs->setValue(QStringLiteral("operazione"), testo(voce.operazione));
        rs->setValue(QStringLiteral("notevarie"), testo(voce.notevarie));
        rs->Update();
        return true;
    } catch (const std::exception& e) {
        mostra(e);
        return false;
    }
}

// Without the hall's condition nothing is closed: running the statement without it would also
// close headers of other venues.
bool Giornale::chiudiPreChiusura(qint64 idChiusura, QDate finoA) {
    const auto sala = dellaSala();
    return sala && esegui(sql::chiudi(causaliPreChiusura(), idChiusura, finoA, *sala));
}

bool Giornale::chiudiChiusura(qint64 idChiusura, QDate finoA) {
    const auto sala = dellaSala();
    return sala && esegui(sql::chiudi(causaliChiusura(), idChiusura, finoA, *sala));
}

bool Giornale::riapriPreChiusura(qint64 idChiusura) {
    return esegui(sql::riapri(causaliPreChiusura(), idChiusura));
}

// The three statements stop at the first failure, so the caller has to roll back on false. The
// lines go before their headers, so no line is left without one.
bool Giornale::riapriChiusura(qint64 idChiusura) {
    return esegui(sql::riapri(causaliChiusura(), idChiusura)) &&
           esegui(sql::eliminaRigheCaveau(idChiusura)) && esegui(sql::eliminaTesteCaveau(idChiusura));
}

// Except on SQL Server, the first query asks for the balance from kept totals, corrected by single
// lines; if those totals turn out not to be kept, a second query sums the lines. The loop
// therefore runs at most twice.
std::optional<Money> Giornale::saldoConto(const QString& codConto, QDate finoA, qint64 esclusa) {
    bool dalTotale = false;
    try {
        const app::ConnectionPtr conn = app_.prConn();
        dalTotale = conn && conn->dialect() != data::Dialect::SqlServer;
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
    for (;;) {
        const app::RecordsetPtr rs = apri(sql::saldoConto(codConto, finoA, esclusa, dalTotale));
        if (!rs)
            return std::nullopt;
        try {
            Money saldo;
            bool segnato = false;
            for (; !rs->isEOF(); rs->MoveNext()) {
                const int dopo = rs->value(QStringLiteral("Dopo")).toInt();
                // A row with Dopo 2 carries no amount for the balance: its SommaDare only tells,
                // by not being zero, that the totals are kept.
                if (dopo == 2) {
                    segnato = !denaro(rs->value(QStringLiteral("SommaDare"))).isZero();
                    continue;
                }
                const Money riga = denaro(rs->value(QStringLiteral("SommaDare"))) -
                                   denaro(rs->value(QStringLiteral("SommaAvere")));
                // Rows with Dopo 0 are added and the others taken away. Debits 500 and credits 120
                // with Dopo 0 give 380; a row with Dopo 1, debits 50 and credits 0, brings the
                // balance to 330.
                saldo += dopo == 0 ? riga : -riga;
            }
            // A sum taken from the lines is accepted as it is; one taken from the totals needs the
            // mark, since a zero from totals that nobody keeps looks just like a real zero
            // balance.
            if (!dalTotale || segnato)
                return saldo;
            dalTotale = false; // totals nothing keeps: the lines are summed
        } catch (const std::exception& e) {
            mostra(e);
            return std::nullopt;
        }
    }
}

// An empty table gives a result with trovata false, while an empty optional means a failed read.
// Columns that hold no text, Null among them, are left out, so conto gives an empty string for
// their roles.
std::optional<AssociazioneConti> Giornale::associazioneConti() {
    const app::RecordsetPtr rs = apri(sql::associazioneConti());
    if (!rs)
        return std::nullopt;
    try {
        AssociazioneConti a;
        if (rs->isEOF())
            return a;
        a.trovata = true;
        for (const QString& nome : rs->fieldNames()) {
            const QVariant v = rs->value(nome);
            if (v.typeId() == QMetaType::QString)
                a.conti.insert(nome.toLower(), v.toString());
        }
        return a;
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
}

// No row gives id 0 and a null riga, so callers test the id before they use riga. The open
// recordset is handed on in riga for the columns that are not copied here.
std::optional<GiornoCassa> Giornale::giorno(const QString& query) {
    const app::RecordsetPtr rs = apri(query);
    if (!rs)
        return std::nullopt;
    try {
        GiornoCassa g;
        if (rs->isEOF())
            return g;
        g.id = rs->value(QStringLiteral("id")).toLongLong();
        g.data = giornoDi(rs->value(QStringLiteral("Data")));
        g.preChiusura = sys::truth(rs->value(QStringLiteral("PreChiusura")));
        g.chiusura = sys::truth(rs->value(QStringLiteral("Chiusura")));
        g.riga = rs;
        return g;
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
}

std::optional<GiornoCassa> Giornale::ultimoGiorno() {
    return giorno(sql::ultimoGiorno());
}

std::optional<GiornoCassa> Giornale::giornoAperto() {
    return giorno(sql::giornoAperto());
}

// 0 means that no fund has been recorded; a failed read gives an empty optional, so the two must
// not be treated alike.
std::optional<Money> Giornale::fondoInVigore() {
    const app::RecordsetPtr rs = apri(sql::fondoInVigore());
    if (!rs)
        return std::nullopt;
    try {
        return rs->isEOF() ? Money() : denaro(rs->value(QStringLiteral("FondoCassa")));
    } catch (const std::exception& e) {
        mostra(e);
        return std::nullopt;
    }
}

} // namespace tiv::giornale
