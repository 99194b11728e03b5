/*
 * Builds the shared Stato at the first call.
 */
#include "updater/core/stato.h"

namespace tiv::updara {

Stato& stato() {
    static Stato s;
    return s;
}

} // namespace tiv::updara
