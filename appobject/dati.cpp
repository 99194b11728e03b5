// The recordset and statement members: each runs on one connection of the state, shows its own message on a
// failure and gives back a neutral result.

#include "appobject/applicazioneobject.h"
#include "appobject/interni.h"
#include "appobject/translator/traducisql.h"
#include "platform/sys/error.h"
#include "platform/sys/runtime.h"

#include <optional>

namespace tiv::app {

namespace {

constexpr int ConnectionClosed = 3709;

const QString Prefix = QStringLiteral("Errore nella funzione TivoraApplicazione.");
const QString MenuAdvice =
    QStringLiteral("\r\rSe l'errore persiste effettuare un Updara per aggiornare il database Menu.mdb");

VariabiliGlobali& g() {
    return VariabiliGlobali::instance();
}

data::Connection& openConnection(ConnectionPtr& slot) {
    data::Connection& cn = connessione(slot);
    if (!cn.isOpen())
        throw Error(ConnectionClosed,
                    QStringLiteral("Impossibile utilizzare la connessione per eseguire l'operazione. La "
                                   "connessione è chiusa o non è valida in questo contesto."));
    return cn;
}

// The statement tokenised once: the translator, the "Delete *" fix and the connection go on with it.
data::SqlText statementText(const QString& query, bool translate) {
    data::SqlText text(query);
    if (translate)
        traduci::TraduciSql(text, g().strDbAccessNolo);
    return text;
}

struct Query {
    const char* nome; // the member's name as its message spells it
    ConnectionPtr VariabiliGlobali::*connection;
    bool translate = false;
    data::LockType lock = data::LockType::Optimistic;
};

RecordsetPtr openQuery(const Query& q, const QString& query) {
    try {
        std::optional<data::SqlText> text;
        if (q.translate)
            text = statementText(query, true);
        data::Connection& cn = openConnection(g().*q.connection);
        data::RecordsetOptions options;
        options.lock = q.lock;
        if (!text)
            return data::Recordset::open(cn.database(), cn.dialect(), cn.prepare(query), query,
                                         cn.connectionString(), options);
        return data::Recordset::open(cn.database(), cn.dialect(), cn.prepare(*text), text->toString(),
                                     cn.connectionString(), options);
    } catch (const std::exception& e) {
        const QString nome = QString::fromLatin1(q.nome);
        mostraErrore(Prefix + nome + u' ', e,
                     nome == QLatin1String("OpenRecordsetMenu") ? MenuAdvice : QString());
        return data::Recordset::failed();
    }
}

struct Statement {
    const char* nome;
    ConnectionPtr VariabiliGlobali::*connection;
    bool translate = false;
    bool deleteFix = false;
};

bool runStatement(const Statement& s, const QString& query) {
    try {
        if (!s.translate && !s.deleteFix) {
            openConnection(g().*s.connection).execute(query);
            return true;
        }
        data::SqlText text = statementText(query, s.translate);
        // "Delete *" becomes "Delete " wherever it stands outside quoted values, names and comments, the
        // letter case ignored.
        if (s.deleteFix)
            traduci::senzaDeleteAsterisco(text);
        openConnection(g().*s.connection).execute(std::move(text));
        return true;
    } catch (const std::exception& e) {
        mostraErrore(Prefix + QString::fromLatin1(s.nome) + u' ', e);
        return false;
    }
}

using V = VariabiliGlobali;

} // namespace

RecordsetPtr Applicazione::OpenRecordSet(const QString& query) {
    return openQuery({"OpenRecordset", &V::cnDitta, true}, query);
}

RecordsetPtr Applicazione::OpenRecordSetBase(const QString& query) {
    return openQuery({"OpenRecordSetBase", &V::cnDitta}, query);
}

RecordsetPtr Applicazione::OpenRecordSetBatch(const QString& query) {
    return openQuery({"OpenRecordsetBatch", &V::cnDitta, true, data::LockType::BatchOptimistic}, query);
}

RecordsetPtr Applicazione::OpenRecordSetMob(const QString& query) {
    return openQuery({"OpenRecordsetMob", &V::cnMobility, true}, query);
}

RecordsetPtr Applicazione::OpenRecordSetMenu(const QString& query) {
    return openQuery({"OpenRecordsetMenu", &V::cnMenu}, query);
}

RecordsetPtr Applicazione::OpenRecordSetTivorex(const QString& query) {
    return openQuery({"OpenRecordSetTivorex", &V::cnTivorex}, query);
}

RecordsetPtr Applicazione::OpenRecordSetPreferenze(const QString& query) {
    return openQuery({"OpenRecordSetPreferenze", &V::cnPreferenze}, query);
}

RecordsetPtr Applicazione::OpenRecordSetPersonalizzazioni(const QString& query) {
    return openQuery({"OpenRecordSetPersonalizzazioni", &V::cnPersonalizzazioni}, query);
}

RecordsetPtr Applicazione::OpenRecordSetAsync(const QString& query, short nFast) {
    try {
        data::SqlText text = statementText(query, true);
        // The hint goes to the engine the translator wrote the text for.
        const bool hint = nFast > 0 && traduci::dialettoDa(g().strDbAccessNolo) == data::Dialect::SqlServer;
        data::Connection& cn = openConnection(g().cnDitta);
        data::RecordsetOptions options;
        // A fast-first hint is the number of rows the caller shows at once: only those are read before
        // returning, the rest arrive on the event loop as without it.
        options.fetchFirst = nFast > 0 ? nFast : 1024;
        const QString prepared = hint ? cn.prepare(text.toString() + QStringLiteral(" OPTION (FAST ") +
                                                   QString::number(nFast) + u')')
                                      : cn.prepare(std::move(text));
        // Opened on the connection, without a command: the recordset shows no command text.
        return data::Recordset::openAsync(cn.database(), cn.dialect(), prepared, QString(),
                                          cn.connectionString(), options);
    } catch (const std::exception& e) {
        mostraErrore(Prefix + QStringLiteral("OpenRecordset "), e);
        return data::Recordset::failed();
    }
}

bool Applicazione::Execute(const QString& query) {
    return runStatement({"Execute", &V::cnDitta, true, true}, query);
}

bool Applicazione::ExecuteBase(const QString& query) {
    return runStatement({"Execute", &V::cnDitta, false, true}, query);
}

bool Applicazione::ExecuteMob(const QString& query) {
    return runStatement({"ExecuteMobility", &V::cnMobility}, query);
}

bool Applicazione::ExecuteMenu(const QString& query) {
    return runStatement({"ExecuteMenu", &V::cnMenu}, query);
}

bool Applicazione::ExecutePreferenze(const QString& query) {
    return runStatement({"ExecutePreferenze", &V::cnPreferenze}, query);
}

bool Applicazione::ExecuteTivorex(const QString& query) {
    return runStatement({"ExecuteTivorex", &V::cnTivorex}, query);
}

} // namespace tiv::app
