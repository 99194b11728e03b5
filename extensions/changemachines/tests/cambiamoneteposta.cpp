// A workstation saving change-machine operations, for the tests that run two of them at once on one company:
//
//     cambiamoneteposta <installation folder> <company code> <variazioni|chiusure> <idscheda> <count>
//                       <yyyy-MM-dd>
//
// It logs in as the shell does and saves `count` operations of the machine one after the other, through the
// wizards' save step: variations putting in i euros of coins (i from 1), or counting closes taking out 2
// euros of notes. Every message box goes to standard error; the exit code is the number of saves that
// failed (2 when it cannot log in).

#include "appobject/applicazione.h"
#include "appobject/tests/postazione.h"
#include "extensions/changemachines/registrazione.h"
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
    if (args.size() != 7) {
        std::fputs(
            "cambiamoneteposta <folder> <company> <variazioni|chiusure> <idscheda> <count> <yyyy-MM-dd>\n",
            stderr);
        return 2;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    const auto fine = [&](int code) { return postazione.fine(code); };
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return fine(2);

    namespace cm = tiv::cambiamonete;
    const bool variazioni = args.at(3) == QLatin1String("variazioni");
    const auto conti = tiv::giornale::Giornale(*app, cm::Libreria).associazioneConti();
    if (!conti)
        return fine(2);
    cm::Cambiamonete servizio(*app);
    int falliti = 0;
    for (int i = 1; i <= args.at(5).toInt(); ++i) {
        cm::Registrazione r;
        r.modo = variazioni ? cm::modo::Variazione : cm::modo::Chiusura;
        r.movimento.data = QDate::fromString(args.at(6), Qt::ISODate);
        r.movimento.macchina = args.at(4).toLongLong();
        if (variazioni)
            r.movimento.monetaInserita = tiv::Money::fromUnits(i * tiv::Money::Scale);
        else
            r.movimento.banconotePrelevate = tiv::Money::fromUnits(2 * tiv::Money::Scale);
        r.codLocale = QStringLiteral("L7");
        r.conti = *conti;
        if (servizio.EseguiSalvataggio(r) != cm::Esito::Salvata)
            ++falliti;
    }
    return fine(falliti);
}
