// A workstation saving batch readings of one machine, for the test that runs two at once:
//
//     salvaletture <installation folder> <company code> <AAMS code> <first IN> <saves>
//
// It logs in as the shell does and saves `saves` readings of the code one after the other, each a save of
// its own, the meters growing from the first IN. Every message box goes to standard error; the exit code is
// the number of saves that did not store their reading (100 when it cannot log in).

#include "appobject/tests/postazione.h"
#include "extensions/portals/core/registrazione.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 6) {
        std::fputs("salvaletture <folder> <company> <code> <first IN> <saves>\n", stderr);
        return 100;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    if (!postazione.app())
        return postazione.fine(100);
    const int primo = args.at(4).toInt();
    int falliti = 0;
    for (int i = 0; i < args.at(5).toInt(); ++i) {
        const int in = primo + i * 100;
        const tiv::gestori::RigaLettura riga{args.at(3), QStringLiteral("Letto"), QString::number(in),
                                             QString::number(in * 9 / 10 - i),
                                             QStringLiteral("5/3/2013 - 9:7")};
        const tiv::gestori::EsitoSalvataggio esito =
            tiv::gestori::RegistraLetture(*postazione.app(), {riga}, false);
        if (!esito.registrato || esito.scritte != 1)
            ++falliti;
    }
    return postazione.fine(falliti);
}
