// A workstation of the hall saving refills as the refill form saves them, for the test that runs it while
// the collector imports a terminal into the same company:
//
//     refillposta <installation folder> <company code> <first machine> <count> <yyyy-MM-dd>
//
// It logs in as the shell does and saves, one after the other, the refill of i euros on machine i (idscheda
// 100 + i) for i from the first machine on. Every message box goes to standard error, the number i of every
// save that failed to standard output, one a line; the exit code is the number of saves that failed (2 when
// it cannot log in).

#include "appobject/tests/postazione.h"
#include "extensions/machineentries/refills/postarefill.h"

#include <QApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 6) {
        std::fputs("refillposta <folder> <company> <first machine> <count> <yyyy-MM-dd>\n", stderr);
        return 2;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    const auto fine = [&](int code) { return postazione.fine(code); };
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return fine(2);
    tiv::apparecchigiorno::PostaGiorno posta(*app, tiv::refill::regoleRefill());
    int falliti = 0;
    const int primo = args.at(3).toInt();
    for (int i = primo; i < primo + args.at(4).toInt(); ++i) {
        tiv::apparecchigiorno::Voce voce;
        voce.data = QDate::fromString(args.at(5), Qt::ISODate);
        voce.importo = QString::number(i);
        voce.idScheda = 100 + i;
        voce.codLocale = QStringLiteral("L'1");
        if (posta.SalvaRegistrazione(voce) != tiv::apparecchigiorno::EsitoSalva::Registrata) {
            ++falliti;
            std::printf("%d\n", i);
        }
    }
    return fine(falliti);
}
