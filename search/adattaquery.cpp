#include "search/adattaquery.h"

#include "appobject/translator/traducisql.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"

namespace tiv::ricerca {

void erroreModulo(const Error& e) {
    ui::msgBox(QStringLiteral("Errore nel modulo di ricerca, rivolgersi all'assistenza\r\n") +
                   e.description(),
               ui::Information, QStringLiteral("Tivorex"));
}

QString togliOptionFast(QString& query) {
    const qsizetype p = query.indexOf(QStringLiteral(" OPTION (FAST "), 0, Qt::CaseInsensitive);
    if (p >= 0) {
        query.truncate(p + 1);
    }
    return query;
}

QString ElaboraQuery(QString& query, const QString& connessione) {
    try {
        query = query.trimmed();
        if (query.endsWith(u';')) {
            query.chop(1);
        }
        traduci::Opzioni opzioni;
        opzioni.top100Percent = true;
        return traduci::TraduciSql(query, connessione, opzioni);
    } catch (const Error& e) {
        erroreModulo(e);
    } catch (const std::exception& e) {
        erroreModulo(Error(0, QString::fromUtf8(e.what())));
    }
    return {};
}

} // namespace tiv::ricerca
