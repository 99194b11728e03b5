// A workstation posting refills and hopper levels, for the test that runs two of them at once on one
// company:
//
//     vocegiornoposta <installation folder> <company code> <hall code> <first machine> <count> <yyyy-MM-dd>
//
// It logs in as the shell does and, for the machines (idscheda) first, first + 1, ..., posts one after the
// other a refill and a hopper level of the machine's idscheda less 100, through the libraries' postings.
// Every message box goes to standard error; the exit code is the number of postings that failed (100 when
// it cannot log in).

#include "appobject/tests/postazione.h"
#include "extensions/machineentries/hopper/postahopper.h"
#include "extensions/machineentries/refills/postarefill.h"

#include <QApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 7) {
        std::fputs("vocegiornoposta <folder> <company> <hall> <first machine> <count> <yyyy-MM-dd>\n",
                   stderr);
        return 100;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return postazione.fine(100);
    using namespace tiv::apparecchigiorno;
    const QDate giorno = QDate::fromString(args.at(6), Qt::ISODate);
    int falliti = 0;
    for (int i = 0; i < args.at(5).toInt(); ++i) {
        const qint64 scheda = args.at(4).toLongLong() + i;
        const Voce voce{giorno, QString::number(scheda - 100), scheda, {}, args.at(3)};
        for (const Regole& regole : {tiv::refill::regoleRefill(), tiv::hopper::regoleHopper()})
            if (PostaGiorno(*app, regole).SalvaRegistrazione(voce) != EsitoSalva::Registrata)
                ++falliti;
    }
    return postazione.fine(falliti);
}
