// A workstation posting card payments, for the test that runs two of them at once on one company:
//
//     posposta <installation folder> <company code> <first amount> <count> <yyyy-MM-dd>
//
// It logs in as the shell does and posts `count` card payments of the day one after the other through the
// card posting, of the amounts first, first + 1, ... Every message box goes to standard error; the exit code
// is the number of postings that failed (100 when it cannot log in).

#include "appobject/tests/postazione.h"
#include "extensions/cashdesk/pos/frmpos1.h"

#include <QApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 6) {
        std::fputs("posposta <folder> <company> <first amount> <count> <yyyy-MM-dd>\n", stderr);
        return 100;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return postazione.fine(100);
    tiv::versamenti::PostaVersamento posta(*app, tiv::pos::variantePos().registrazione);
    const QDate giorno = QDate::fromString(args.at(5), Qt::ISODate);
    int falliti = 0;
    for (int i = 0; i < args.at(4).toInt(); ++i) {
        const tiv::Money importo = tiv::Money::fromUnits((args.at(3).toLongLong() + i) * tiv::Money::Scale);
        if (posta.SalvaRegistrazione({0, giorno, 2, importo, QStringLiteral("1")}) !=
            tiv::versamenti::Esito::Registrata)
            ++falliti;
    }
    return postazione.fine(falliti);
}
