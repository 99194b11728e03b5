/*
 * Builds, posts and deletes the registrations of the cash books. A caller runs its work through
 * transazione, and inside it scrivi adds a header, takes the new id, adds the lines under that id
 * and compares the two sums. Role names become account codes through conto, which reads the
 * association row shared by the whole service. Reads go through apri and changes through esegui,
 * and both translate the statement for the connection in use. A closing calls aperte to collect
 * and total the open rows, then consuma to mark them with its id; elimina undoes that link when
 * the closing is deleted.
 */
#include "toolkit/librocassa/registrazione.h"

#include "appobject/translator/traducisql.h"
#include "platform/data/connection.h"
#include "platform/data/fieldtypes.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/runtime.h"
#include "toolkit/librocassa/libro.h"

namespace tiv::librocassa {

namespace {

// Quoted codes for an "in (...)" list: BA1 and BA2 give 'BA1','BA2'. An empty list gives empty
// text, which would leave "in ()", so elimina checks for that before it calls.
QString elenco(const QStringList& codici) {
    QStringList q;
    for (const QString& c : codici)
        q << u'\'' + sys::quoteSql(c) + u'\'';
    return q.join(u',');
}

// Numbers need no quoting. An empty list gives empty text here too; consuma avoids it because its
// loop does not run without ids.
QString elencoId(const QList<qint64>& ids) {
    QStringList q;
    for (qint64 id : ids)
        q << QString::number(id);
    return q.join(u',');
}

// A date column's value as an Access literal with its time of day.
QString letteraleMomento(const QVariant& valore) {
    // The time must survive because elimina compares this literal with the column for equality as
    // well as for order. A bare date stands for the start of its day.
    QDateTime dt;
    if (valore.typeId() == QMetaType::QDateTime)
        dt = valore.toDateTime();
    else if (valore.typeId() == QMetaType::QDate)
        dt = valore.toDate().startOfDay();
    else
        dt = data::parseDateTimeText(valore.toString());
    return u'#' + dt.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) + u'#';
}

} // namespace

// Zero counts as positive and gives two lines with nothing on either side.
QList<RigaLibro> coppia(Money importo, const Lato& primo, bool primaInDare, const Lato& secondo) {
    const bool positivo = importo >= Money();
    const Money valore = positivo ? importo : -importo;
    // The side of the first line: dare when it is the first line's and the amount is positive, or when it
    // is not and the amount is negative.
    const bool inDare = primaInDare == positivo;
    RigaLibro a{primo.descrizione, primo.ruolo, inDare ? valore : Money(), inDare ? Money() : valore};
    // The second line is the mirror of the first, so a pair balances by construction whatever the
    // sign.
    RigaLibro b{secondo.descrizione, secondo.ruolo, a.avere, a.dare};
    return {a, b};
}

ServizioLibro::ServizioLibro(app::ApplicazioneInterface& app, QString libreria, QString codLocale,
                             app::RecordsetPtr conti)
    : app_(app)
    , giornale_(app, std::move(libreria))
    , codLocale_(std::move(codLocale))
    , conti_(std::move(conti)) {}

// A role that is not a column of the association makes the read throw; that ends as an empty code,
// the same answer as a Null one. The trim makes a code of blanks count as empty too.
QString ServizioLibro::conto(const QString& ruolo) const {
    try {
        if (!conti_ || conti_->isEOF() || conti_->isBOF())
            return QString();
        return sys::nullVuoto(conti_->value(ruolo)).trimmed();
    } catch (const std::exception&) {
        return QString();
    }
}

// Meant to be asked before posting: scrivi stores whatever conto gives, an empty code included,
// without checking it again.
QString ServizioLibro::ruoloMancante(const QList<Registrazione>& registrazioni) const {
    for (const Registrazione& r : registrazioni)
        for (const RigaLibro& riga : r.righe)
            if (conto(riga.ruolo).isEmpty())
                return riga.ruolo;
    return QString();
}

app::RecordsetPtr ServizioLibro::apri(const QString& query) {
    const app::ConnectionPtr cn = app_.prConn();
    data::SqlText testo(query);
    traduci::TraduciSql(testo, app_.strDbAccessNolo());
    // The recordset gets both the prepared statement and its translated text, so the translation
    // has to be finished before this point.
    return data::Recordset::open(cn->database(), cn->dialect(), cn->prepare(testo), testo.toString(),
                                 cn->connectionString());
}

void ServizioLibro::esegui(const QString& statement) {
    // Tokenised once, on its way through the translator and the "Delete *" fix to the connection.
    data::SqlText testo(statement);
    traduci::TraduciSql(testo, app_.strDbAccessNolo());
    traduci::senzaDeleteAsterisco(testo);
    // The text is moved into the connection, so nothing may read it after this call.
    app_.prConn()->execute(std::move(testo));
}

QString ServizioLibro::letterale(QDate giorno) {
    return u'#' + giorno.toString(QStringLiteral("MM/dd/yyyy")) + u'#';
}

ServizioLibro::Esito ServizioLibro::transazione(const std::function<bool()>& corpo,
                                                const std::function<void(const Error&)>& errore) {
    // Rifiutata is the answer to a body that returned false, Fallita to one that threw or to a
    // lock not taken. Fallita leaves the switch for the common return below.
    switch (giornale_.registra(corpo, errore)) {
    case giornale::Giornale::Esito::Registrata:
        return Esito::Fatto;
    case giornale::Giornale::Esito::Rifiutata:
        return Esito::Cambiato;
    case giornale::Giornale::Esito::Fallita:
        break;
    }
    return Esito::Fallito;
}

qint64 ServizioLibro::scrivi(const Registrazione& r) {
    // Read once, so that the header and all its lines carry the same iddata.
    const QDateTime adesso = sys::Clock::now();
    // Midnight, which is what lets aperte find a registration of its last day: the literal there
    // has no time and the test is "<=".
    const QDateTime giorno(r.data, QTime(0, 0));
    // The condition matches no row; the recordset is opened only to add to it.
    const app::RecordsetPtr testa = apri(QStringLiteral("Select * from noteteste where id=-1"));
    testa->AddNew();
    testa->setValue(QStringLiteral("dataregistrazione"), giorno);
    testa->setValue(QStringLiteral("Descrizione"), r.descrizione);
    if (!r.annotazioni.isEmpty())
        testa->setValue(QStringLiteral("Annotazioni"), r.annotazioni);
    testa->setValue(QStringLiteral("Codlocale"), codLocale_);
    testa->setValue(QStringLiteral("codcausale"), r.causale);
    testa->setValue(QStringLiteral("codiceazienda"), giornale::CodiceAziendaSala);
    testa->setValue(QStringLiteral("idoperatore"), app_.User());
    testa->setValue(QStringLiteral("import"), 0);
    testa->setValue(QStringLiteral("iddata"), adesso);
    testa->setValue(QStringLiteral("TipoRegistrazione"), 3);
    // Written after the fixed columns, so an entry for one of those columns replaces the value set
    // above.
    for (const auto& [colonna, valore] : r.valori)
        testa->setValue(colonna, valore);
    testa->Update();
    // The id is known only after Update, and the lines below need it as their idtesta.
    const qint64 id = testa->value(QStringLiteral("id")).toLongLong();

    // A header without lines is accepted; both sums below are then Null and compare equal.
    if (!r.righe.isEmpty()) {
        const app::RecordsetPtr righe =
            apri(QStringLiteral("Select * from noterighe where idtesta=") + QString::number(id));
        for (const RigaLibro& riga : r.righe) {
            righe->AddNew();
            righe->setValue(QStringLiteral("idtesta"), id);
            righe->setValue(QStringLiteral("Data"), giorno);
            righe->setValue(QStringLiteral("Descrizione"), riga.descrizione);
            righe->setValue(QStringLiteral("dare"), QVariant::fromValue(riga.dare));
            righe->setValue(QStringLiteral("avere"), QVariant::fromValue(riga.avere));
            righe->setValue(QStringLiteral("codconto"), conto(riga.ruolo));
            righe->setValue(QStringLiteral("Codlocale"), codLocale_);
            righe->setValue(QStringLiteral("iddata"), adesso);
            righe->setValue(QStringLiteral("idoperatore"), app_.User());
            righe->Update();
        }
    }

    // Every registration balances, whatever the database did with its lines.
    const app::RecordsetPtr bilancio =
        apri(QStringLiteral("select sum(dare) as sommaDare, sum(avere) as sommaAvere from noterighe where "
                            "idtesta=") +
             QString::number(id));
    // The throw is what undoes the rows already added, since transazione rolls back on it. The
    // comparison is made on Money, not on the raw database values.
    if (!bilancio->isEOF() && giornale::denaro(bilancio->value(QStringLiteral("sommaDare"))) !=
                                  giornale::denaro(bilancio->value(QStringLiteral("sommaAvere"))))
        throw Error(err::InvalidCall, TestoNonBilanciata);
    return id;
}

// saldoConto receives apri as its query runner, so its statement is translated and its failures
// throw like the others here. The last argument is true for every dialect except SQL Server.
Money ServizioLibro::saldo(const QString& ruolo) {
    return saldoConto([&](const QString& query) { return apri(query); }, conto(ruolo),
                      app_.prConn()->dialect() != data::Dialect::SqlServer);
}

// Ids and total come from the same pass over the rows, so consuming these ids closes exactly what
// was totalled. The column name enters the statement unquoted and must be a fixed column of
// noteteste.
ServizioLibro::Aperte ServizioLibro::aperte(const QString& causale, const QString& colonna, QDate finoA) {
    const app::RecordsetPtr rs =
        apri(QStringLiteral("select id, %1 as importo from noteteste where codCausale='%2' and chiuso=0 and "
                            "dataregistrazione<=%3 order by id")
                 .arg(colonna, sys::quoteSql(causale), letterale(finoA)));
    Aperte a;
    while (!rs->isEOF()) {
        a.ids << rs->value(QStringLiteral("id")).toLongLong();
        a.totale += giornale::denaro(rs->value(QStringLiteral("importo")));
        rs->MoveNext();
    }
    return a;
}

void ServizioLibro::consuma(const QList<qint64>& ids, qint64 idChiusura) {
    // A long list goes in slices, each a statement of its own.
    constexpr qsizetype Fetta = 500;
    // 1200 ids make three statements, of 500, 500 and 200; mid cuts the last slice short. The
    // chiuso=0 test keeps a row closed meanwhile linked to the closing that took it.
    for (qsizetype i = 0; i < ids.size(); i += Fetta)
        esegui(QStringLiteral("Update noteteste set idonda=%1,chiuso=1 where chiuso=0 and id in (%2)")
                   .arg(idChiusura)
                   .arg(elencoId(ids.mid(i, Fetta))));
}

ServizioLibro::EsitoEliminazione ServizioLibro::elimina(const Eliminazione& e,
                                                        const std::function<void(const Error&)>& errore) {
    // Set inside the body, because transazione reports every refusal as Cambiato and the caller
    // needs this one told apart.
    bool sincronizzata = false;
    const Esito esito = transazione(
        [&] {
            const app::RecordsetPtr testa =
                apri(QStringLiteral("select id, dataregistrazione, sincronizzato from noteteste where id=") +
                     QString::number(e.id));
            if (testa->isEOF())
                return false;
            if (sys::truth(testa->value(QStringLiteral("sincronizzato")))) {
                sincronizzata = true;
                return false;
            }
            const QString quando = letteraleMomento(testa->value(QStringLiteral("dataregistrazione")));
            // Registrations of one day usually share the same moment, so the id decides: with ids
            // 10 and 12 on the same day, 10 finds one newer row and is refused, while 12 finds
            // none.
            const app::RecordsetPtr piuNuove =
                apri(QStringLiteral("select count(*) as n from noteteste where codCausale='%1' and "
                                    "(dataregistrazione>%2 or (dataregistrazione=%2 and id>%3))")
                         .arg(sys::quoteSql(e.causale), quando)
                         .arg(e.id));
            if (piuNuove->value(QStringLiteral("n")).toLongLong() != 0)
                return false;

            // The log row belongs to the same transaction, so it disappears if a later deletion
            // fails.
            const app::RecordsetPtr log = apri(QStringLiteral("select * from LogOperazioni where id=-1"));
            log->AddNew();
            log->setValue(QStringLiteral("iddata"), sys::Clock::now());
            log->setValue(QStringLiteral("Operazione"), QStringLiteral("Cancellazione"));
            log->setValue(QStringLiteral("idoperatore"), app_.User());
            log->setValue(QStringLiteral("importo1"), QVariant::fromValue(e.importo));
            log->setValue(QStringLiteral("Descrizione"), e.descrizioneLog);
            log->Update();

            const QString id = QString::number(e.id);
            // Lines go before their header, so no line is left pointing at a missing one.
            esegui(QStringLiteral("Delete * from noterighe where idtesta=") + id);
            esegui(QStringLiteral("Delete * from noteteste where id=") + id);
            if (!e.riapri.isEmpty())
                esegui(QStringLiteral("Update noteteste set idonda=0,chiuso=0 where idonda=%1 and codCausale "
                                      "in (%2)")
                           .arg(id, elenco(e.riapri)));
            // Runs after the reopening, which has set idonda to 0 on the riapri codes: a code
            // given in both places would no longer be found here.
            if (!e.differenza.isEmpty()) {
                const app::RecordsetPtr diff =
                    apri(QStringLiteral("select id from noteteste where codcausale='%1' and chiuso<>0 and "
                                        "idonda=%2")
                             .arg(sys::quoteSql(e.differenza), id));
                // The ids are gathered first and deleted after the loop, so no row is removed
                // while the recordset is still walking over them.
                QList<qint64> ids;
                while (!diff->isEOF()) {
                    ids << diff->value(QStringLiteral("id")).toLongLong();
                    diff->MoveNext();
                }
                for (qint64 d : ids) {
                    esegui(QStringLiteral("Delete * from noterighe where idtesta=") + QString::number(d));
                    esegui(QStringLiteral("Delete * from noteteste where id=") + QString::number(d));
                }
            }
            return true;
        },
        errore);
    // Cambiato without the flag means that the registration was gone or that a newer one of its
    // code exists.
    switch (esito) {
    case Esito::Fatto:
        return EsitoEliminazione::Eliminata;
    case Esito::Cambiato:
        return sincronizzata ? EsitoEliminazione::Sincronizzata : EsitoEliminazione::Cambiata;
    case Esito::Fallito:
        break;
    }
    return EsitoEliminazione::Fallita;
}

} // namespace tiv::librocassa
