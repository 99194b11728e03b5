/*
 * Takes the shared road of update, registration and second run on two SQLite companies, 0001 aged
 * and 0002 new, leaving all the checks to the fixture's function.
 */
#include "structureupdater/tests/aggiornamentocompleto_fixture.h"

using namespace tiv::strubel;
using namespace tiv::strubel::test;

namespace {

class AggiornamentoCompleto : public Installazione {};

} // namespace

TEST_F(AggiornamentoCompleto, AnOldCompanyGetsTheLockRowARegistrationCountsOnItAndASecondRunWritesNothing) {
    lay({ditta("0001"), ditta("0002")});
    const auto azienda = fileSqlite(file("database/0001.mdb"));
    const auto nuova = fileSqlite(file("database/0002.mdb"));
    aggiornaERegistra(cartella_, *azienda, *nuova, QString::fromLatin1(MSAccess));
}
