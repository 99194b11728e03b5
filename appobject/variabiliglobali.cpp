#include "appobject/variabiliglobali.h"

#include <QCoreApplication>

namespace tiv::app {

namespace {

VariabiliGlobali* state = nullptr;

// The connections and recordsets go while Qt's database registry is still there; the rest of the state
// stays until the process ends.
void releaseDatabases() {
    if (!state)
        return;
    for (RecordsetPtr* rs :
         {&state->rsConnessioni, &state->rsAziende, &state->rsParametri, &state->rsOperatori})
        rs->reset();
    for (ConnectionPtr* cn : {&state->cnMenu, &state->cnPreferenze, &state->cnTivorex, &state->cnMobility,
                              &state->cnPersonalizzazioni, &state->cnDitta})
        cn->reset();
}

} // namespace

VariabiliGlobali& VariabiliGlobali::instance() {
    if (!state) {
        state = new VariabiliGlobali;
        qAddPostRoutine(releaseDatabases);
    }
    return *state;
}

data::Connection& connessione(ConnectionPtr& slot) {
    if (!slot)
        slot = std::make_shared<data::Connection>(QString());
    return *slot;
}

} // namespace tiv::app
