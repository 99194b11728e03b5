// A workstation saving advances, for the test that runs two of them at once on one company:
//
//     accontiposta <installation folder> <company code> <first machine> <count> <yyyy-MM-dd>
//
// It logs in as the shell does and posts, one after the other, the advance of i euros on machine i (idscheda
// 100 + i) for i from the first machine on, each a machine without an amount on the day. Every message box
// goes to standard error, the number i of every save that failed to standard output, one a line; the exit
// code is the number of saves that failed (2 when it cannot log in).

#include "appobject/tests/postazione.h"
#include "extensions/machineentries/advances/postaacconti.h"

#include <QApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 6) {
        std::fputs("accontiposta <folder> <company> <first machine> <count> <yyyy-MM-dd>\n", stderr);
        return 2;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    const auto fine = [&](int code) { return postazione.fine(code); };
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return fine(2);
    tiv::acconti::PostaAcconti posta(*app);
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
