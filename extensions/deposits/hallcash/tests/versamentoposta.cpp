// A workstation that posts hall-cash deposits, for the tests that run several of them at once on one company:
//
//     versamentoposta <installation folder> <company code> <yyyy-MM-dd> <count>
//
// It logs in as the shell does, then posts `count` Contanti deposits of 1, 2, … `count` on the date, one
// after the other, through the form's posting. Every message box goes to standard error; the exit code is the
// number of deposits that failed (2 when it cannot log in).

#include "appobject/tests/postazione.h"
#include "extensions/deposits/hallcash/postaversamenti.h"

#include <QApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 5) {
        std::fputs("versamentoposta <folder> <company> <yyyy-MM-dd> <count>\n", stderr);
        return 2;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return postazione.fine(2);
    const QDate giorno = QDate::fromString(args.at(3), Qt::ISODate);
    const int numero = args.at(4).toInt();
    int falliti = 0;
    for (int i = 1; i <= numero; ++i) {
        const auto esito = tiv::versamenti::PostaVersamenti(*app).SalvaRegistrazione(
            {giorno, QString::number(i), tiv::versamenti::Contanti, 0, QStringLiteral("L'1")});
        if (esito != tiv::versamenti::Esito::Registrata)
            ++falliti;
    }
    return postazione.fine(falliti);
}
