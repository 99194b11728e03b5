#pragma once

// The main of a test workstation that saves the day's entries of machines, one after the other, as a
// machine form saves them, for the tests that run it while another process writes the same company:
//
//     <program> <installation folder> <company code> <first machine> <count> <yyyy-MM-dd>
//
// It logs in as the shell does and saves the entry of i euros on machine i (idscheda 100 + i, venue "L'1")
// for i from the first machine on. Every message box goes to standard error, the number i of every save
// that failed to standard output, one a line; the exit code is the number of saves that failed (2 when it
// cannot log in or its arguments are wrong).

#include "appobject/tests/postazione.h"
#include "toolkit/machineform/voce.h"

#include <QApplication>
#include <QDate>

#include <cstdio>
#include <functional>

namespace tiv::apparecchigiorno::test {

// `posta` makes the saving routine on the logged-in application; it gives the outcome of one entry.
inline int postazioneVoci(
    int argc, char** argv, const char* programma,
    const std::function<std::function<EsitoSalva(const Voce&)>(app::ApplicazioneInterface&)>& posta) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "%s <folder> <company> <first machine> <count> <yyyy-MM-dd>\n", programma);
        return 2;
    }
    app::test::Postazione postazione(args.at(1), args.at(2));
    app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return postazione.fine(2);
    const auto salva = posta(*app);
    int falliti = 0;
    const int primo = args.at(3).toInt();
    for (int i = primo; i < primo + args.at(4).toInt(); ++i) {
        Voce voce;
        voce.data = QDate::fromString(args.at(5), Qt::ISODate);
        voce.importo = QString::number(i);
        voce.idScheda = 100 + i;
        voce.codLocale = QStringLiteral("L'1");
        if (salva(voce) != EsitoSalva::Registrata) {
            ++falliti;
            std::printf("%d\n", i);
        }
    }
    return postazione.fine(falliti);
}

} // namespace tiv::apparecchigiorno::test
