// A workstation saving advances, for the test that runs two of them at once on one company:
//
//     accontiposta <installation folder> <company code> <first machine> <count> <yyyy-MM-dd>
//
// It logs in as the shell does and posts, one after the other, the advance of i euros on machine i (idscheda
// 100 + i) for i from the first machine on, each a machine without an amount on the day. Every message box
// goes to standard error, the number i of every save that failed to standard output, one a line; the exit
// code is the number of saves that failed (2 when it cannot log in).

#include "extensions/machineentries/advances/postaacconti.h"
#include "toolkit/machineform/tests/postazionevoci.h"

#include <memory>

int main(int argc, char** argv) {
    namespace ag = tiv::apparecchigiorno;
    return ag::test::postazioneVoci(argc, argv, "accontiposta", [](tiv::app::ApplicazioneInterface& app) {
        auto posta = std::make_shared<tiv::acconti::PostaAcconti>(app);
        return [posta](const ag::Voce& voce) { return posta->SalvaRegistrazione(voce); };
    });
}
