// A workstation that posts withdrawals, for the tests that run several of them at once on one company:
//
//     ritiroposta <installation folder> <company code> <first idscheda> <count> <yyyy-MM-dd>
//
// It logs in as the shell does, then posts `count` withdrawals of the machines from the first idscheda on,
// one after the other, through the wizard's save driver, with the amounts of importiRitiro(). Every message
// box goes to standard error, the idscheda of every withdrawal that failed to standard output, one a line;
// the exit code is the number of withdrawals that failed (2 when it cannot log in).

#include "extensions/maintenance/tests/ritiroposta.h"
#include "appobject/applicazione.h"
#include "appobject/tests/postazione.h"
#include "extensions/maintenance/ritiro.h"
#include "platform/com/objects.h"
#include "platform/ui/scriptedmessages.h"

#include <QApplication>
#include <QDate>
#include <QTextStream>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 6) {
        std::fputs("ritiroposta <folder> <company> <first idscheda> <count> <yyyy-MM-dd>\n", stderr);
        return 2;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    const auto fine = [&](int code) { return postazione.fine(code); };
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return fine(2);

    const qint64 primo = args.at(3).toLongLong();
    const int numero = args.at(4).toInt();
    const QDate giorno = QDate::fromString(args.at(5), Qt::ISODate);
    int falliti = 0;
    for (qint64 scheda = primo; scheda < primo + numero; ++scheda) {
        const tiv::manutenzione::test::ImportiRitiro importi = tiv::manutenzione::test::importiRitiro(scheda);
        tiv::manutenzione::Ritiro ritiro(*app, QStringLiteral("TivManutenzione"));
        if (!ritiro.SalvaRitiro(
                {giorno, scheda, importi.cassetto, importi.hopper, importi.in, importi.out})) {
            ++falliti;
            std::printf("%lld\n", static_cast<long long>(scheda));
        }
    }
    return fine(falliti);
}
