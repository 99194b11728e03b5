// A workstation posting bar deposits, for the test that runs two of them at once on one company:
//
//     barposta <installation folder> <company code> <first amount> <count> <yyyy-MM-dd>
//
// It logs in as the shell does and posts `count` deposits of the day one after the other through the bar's
// posting, of the amounts first, first + 1, ... Every message box goes to standard error; the exit code is
// the number of postings that failed (100 when it cannot log in).

#include "appobject/applicazione.h"
#include "appobject/tests/postazione.h"
#include "extensions/bartobacco/postebar.h"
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
        std::fputs("barposta <folder> <company> <first amount> <count> <yyyy-MM-dd>\n", stderr);
        return 100;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    const auto fine = [&](int code) { return postazione.fine(code); };
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return fine(100);
    QTextStream err(stderr);

    tiv::librocassa::ServizioLibro servizio(
        *app, QStringLiteral("TivBarTabacchi"), QStringLiteral("7"),
        app->OpenRecordSet(QStringLiteral("select * from TabAssociazioneConti")));
    const QDate giorno = QDate::fromString(args.at(5), Qt::ISODate);
    int falliti = 0;
    for (int i = 0; i < args.at(4).toInt(); ++i) {
        const tiv::Money importo = tiv::Money::fromUnits((args.at(3).toLongLong() + i) * tiv::Money::Scale);
        if (tiv::bartabacchi::salvaVersamentoBar(servizio, importo, giorno, QString(),
                                                 [&](const tiv::Error& e) {
                                                     err << e.description() << '\n';
                                                 }) != tiv::librocassa::ServizioLibro::Esito::Fatto)
            ++falliti;
    }
    return fine(falliti);
}
