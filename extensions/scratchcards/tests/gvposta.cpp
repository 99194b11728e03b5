// A workstation posting scratch-card wins and deposits, for the test that runs two of them at once on one
// company:
//
//     gvposta <installation folder> <company code> <first amount> <count> <yyyy-MM-dd>
//
// It logs in as the shell does and posts `count` wins and `count` deposits of the day, a win and a deposit
// in turn, of the amounts first, first + 1, ... Every message box goes to standard error; the exit code is
// the number of postings that failed (100 when it cannot log in).

#include "appobject/applicazione.h"
#include "appobject/tests/postazione.h"
#include "extensions/scratchcards/postegv.h"

#include <QApplication>
#include <QDate>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 6) {
        std::fputs("gvposta <folder> <company> <first amount> <count> <yyyy-MM-dd>\n", stderr);
        return 100;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return postazione.fine(100);
    QTextStream err(stderr);

    tiv::librocassa::ServizioLibro servizio(
        *app, QStringLiteral("TivGrattaEVinci"), QStringLiteral("7"),
        app->OpenRecordSet(QStringLiteral("select * from TabAssociazioneConti")));
    const QDate giorno = QDate::fromString(args.at(5), Qt::ISODate);
    int falliti = 0;
    for (int i = 0; i < args.at(4).toInt(); ++i) {
        const tiv::Money importo = tiv::Money::fromUnits((args.at(3).toLongLong() + i) * tiv::Money::Scale);
        for (auto tipo : {tiv::grattaevinci::Movimento::Vincita, tiv::grattaevinci::Movimento::Versamento})
            if (tiv::grattaevinci::salva(servizio,
                                         tiv::grattaevinci::movimento(tipo, importo, giorno, QString()),
                                         [&](const tiv::Error& e) { err << e.description() << '\n'; }) !=
                tiv::librocassa::ServizioLibro::Esito::Fatto)
                ++falliti;
    }
    return postazione.fine(falliti);
}
