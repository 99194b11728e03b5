// A workstation that saves hall fund changes, for the tests that run several of them at once on one company:
//
//     fondoposta <installation folder> <company code> <yyyy-MM-dd> <amount> <count>
//
// It logs in as the shell does, then saves `count` changes of `amount` on the date, one after the other,
// through the hall fund's save. Every message box goes to standard error; the exit code is the number of
// saves that failed (2 when it cannot log in).

#include "appobject/applicazione.h"
#include "appobject/tests/postazione.h"
#include "extensions/maintenance/fondosala.h"

#include <QApplication>
#include <QDate>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 6) {
        std::fputs("fondoposta <folder> <company> <yyyy-MM-dd> <amount> <count>\n", stderr);
        return 2;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return postazione.fine(2);
    const QDate giorno = QDate::fromString(args.at(3), Qt::ISODate);
    const tiv::manutenzione::ContiFondo conti{QStringLiteral("01.01.02"), QStringLiteral("01.01.01")};
    int falliti = 0;
    for (int i = 0; i < args.at(5).toInt(); ++i)
        if (!tiv::manutenzione::FondoSala(*app, QStringLiteral("TivManutenzione"), QStringLiteral("L7"))
                 .SalvaFondo(giorno, args.at(4), conti))
            ++falliti;
    return postazione.fine(falliti);
}
