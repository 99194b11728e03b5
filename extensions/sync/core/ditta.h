#pragma once

// The company database as the synchronisation writes it, inside a transaction of the registration
// service: statements in the system's notation, translated as the application object translates them,
// their failures raised instead of shown.

#include "appobject/applicazione.h"
#include "appobject/translator/traducisql.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/data/sqltext.h"
#include "platform/sys/error.h"

namespace tiv::clientsala {

class Ditta {
public:
    explicit Ditta(app::ApplicazioneInterface& app)
        : app_(app)
        , cn_(app.prConn()) {
        if (!cn_)
            throw Error::standard(err::ObjectNotSet);
    }
    void esegui(const QString& statement) {
        data::SqlText testo(statement);
        traduci::TraduciSql(testo, app_.strDbAccessNolo());
        traduci::senzaDeleteAsterisco(testo);
        cn_->execute(std::move(testo));
    }
    std::shared_ptr<data::Recordset> apri(const QString& query) {
        data::SqlText testo(query);
        traduci::TraduciSql(testo, app_.strDbAccessNolo());
        const QString scritto = testo.toString();
        return data::Recordset::open(cn_->database(), cn_->dialect(), cn_->prepare(std::move(testo)), scritto,
                                     cn_->connectionString());
    }

private:
    app::ApplicazioneInterface& app_;
    app::ConnectionPtr cn_;
};

} // namespace tiv::clientsala
