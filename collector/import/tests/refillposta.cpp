// A workstation of the hall saving refills as the refill form saves them, for the test that runs it while
// the collector imports a terminal into the same company:
//
//     refillposta <installation folder> <company code> <first machine> <count> <yyyy-MM-dd>
//
// It logs in as the shell does and saves, one after the other, the refill of i euros on machine i (idscheda
// 100 + i) for i from the first machine on. Every message box goes to standard error, the number i of every
// save that failed to standard output, one a line; the exit code is the number of saves that failed (2 when
// it cannot log in).

#include "extensions/machineentries/refills/postarefill.h"
#include "toolkit/machineform/tests/postazionevoci.h"

#include <memory>

int main(int argc, char** argv) {
    namespace ag = tiv::apparecchigiorno;
    return ag::test::postazioneVoci(argc, argv, "refillposta", [](tiv::app::ApplicazioneInterface& app) {
        auto posta = std::make_shared<ag::PostaGiorno>(app, tiv::refill::regoleRefill());
        return [posta](const ag::Voce& voce) { return posta->SalvaRegistrazione(voce); };
    });
}
