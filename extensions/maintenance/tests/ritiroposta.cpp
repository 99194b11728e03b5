// A workstation that posts withdrawals, for the tests that run several of them at once on one company:
//
//     ritiroposta <installation folder> <company code> <first idscheda> <count> <yyyy-MM-dd>
//
// It logs in as the shell does, then posts `count` withdrawals of the machines from the first idscheda on,
// one after the other, through the wizard's save driver, with the amounts of importiRitiro(). Every message
// box goes to standard error; the exit code is the number of withdrawals that failed (2 when it cannot
// log in).

#include "extensions/maintenance/tests/ritiroposta.h"
#include "appobject/applicazione.h"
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
    tiv::ui::ScriptedMessages boxes;
    QTextStream err(stderr);
    const auto fine = [&](int code) {
        for (const QString& t : boxes.texts())
            err << t << '\n';
        return code;
    };

    std::unique_ptr<QObject> object(tiv::com::createObject(QString::fromLatin1(tiv::app::ProgId)));
    tiv::app::ApplicazioneInterface* app = tiv::app::applicazione(object.get());
    if (!app)
        return fine(2);
    app->setPercorso(args.at(1));
    app->Connetti();
    app->setUser(QStringLiteral("Administrator"));
    if (!app->ApriDitta(args.at(2)))
        return fine(2);
    app->setUser(QStringLiteral("Cassiere"));

    const qint64 primo = args.at(3).toLongLong();
    const int numero = args.at(4).toInt();
    const QDate giorno = QDate::fromString(args.at(5), Qt::ISODate);
    int falliti = 0;
    for (qint64 scheda = primo; scheda < primo + numero; ++scheda) {
        const tiv::manutenzione::test::ImportiRitiro importi = tiv::manutenzione::test::importiRitiro(scheda);
        tiv::manutenzione::Ritiro ritiro(*app, QStringLiteral("TivManutenzione"));
        if (!ritiro.SalvaRitiro({giorno, scheda, importi.cassetto, importi.hopper, importi.in, importi.out}))
            ++falliti;
    }
    return fine(falliti);
}
