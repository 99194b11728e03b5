// The current operator's rights: one yes/no column of the operator's row of the company's Operatori, read
// afresh at every question.

#include "appobject/applicazioneobject.h"
#include "appobject/interni.h"
#include "appobject/translator/traducisql.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"

namespace tiv::app {

namespace {

// The operator's row of Operatori as the current row; false when the operator has none.
bool rigaOperatore(ApplicazioneInterface& app) {
    VariabiliGlobali& g = VariabiliGlobali::instance();
    g.rsOperatori = app.OpenRecordSet(QStringLiteral("select * from Operatori"));
    g.rsOperatori->setFilter(QStringLiteral(" codiceutente='") + sys::quoteSql(g.user) + u'\'');
    return !g.rsOperatori->isEOF();
}

bool colonna(const char* nome) {
    const QVariant value =
        VariabiliGlobali::instance().rsOperatori->Fields(QString::fromLatin1(nome)).value();
    return sys::truth(traduci::NullZero(value));
}

// A right whose errors reach the caller.
bool diritto(ApplicazioneInterface& app, const char* nome) {
    return rigaOperatore(app) && colonna(nome);
}

// The two personalisation rights read both their columns, so either fails when either column is missing.
bool dirittoPersonalizzazione(ApplicazioneInterface& app, bool ricerche) {
    if (!rigaOperatore(app))
        return false;
    const bool ricerchePers = colonna("ricerchepers");
    const bool interfacciaPers = colonna("interfacciapers");
    return ricerche ? ricerchePers : interfacciaPers;
}

// A right that answers false, after its message, on any error.
bool dirittoProtetto(ApplicazioneInterface& app, const char* nome, const char* proprieta) {
    try {
        return diritto(app, nome);
    } catch (const std::exception&) {
        messaggio(QStringLiteral("Errore nella funzione TivoraApplicazione.") +
                      QString::fromLatin1(proprieta) +
                      QStringLiteral(". Probabile struttura non aggiornata!"),
                  ui::Critical);
        return false;
    }
}

} // namespace

bool Applicazione::UserRicerchePers() {
    return dirittoPersonalizzazione(*this, true);
}

bool Applicazione::UserInterfacciaPers() {
    return dirittoPersonalizzazione(*this, false);
}

bool Applicazione::UserModifica() {
    return diritto(*this, "modifica");
}

bool Applicazione::UserInserimento() {
    return diritto(*this, "Inserimento");
}

bool Applicazione::UserStampa() {
    return diritto(*this, "Stampa");
}

bool Applicazione::UserIncassi() {
    return dirittoProtetto(*this, "incassi", "UserIncassi");
}

bool Applicazione::UserAllarmi() {
    return dirittoProtetto(*this, "allarmi", "UserAllarmi");
}

bool Applicazione::UserBackup() {
    return dirittoProtetto(*this, "FlagBackUp", "UserBackup");
}

bool Applicazione::UserAdmin() {
    return dirittoProtetto(*this, "Amministratore", "UserAdmin");
}

bool Applicazione::UserRicerca() {
    return dirittoProtetto(*this, "Ricerca", "UserRicerca");
}

bool Applicazione::UserEsportazione() {
    return dirittoProtetto(*this, "Esportazione", "UserEsportazione");
}

bool Applicazione::UserCancellazione() {
    return dirittoProtetto(*this, "Cancellazione", "UserCancellazione");
}

} // namespace tiv::app
