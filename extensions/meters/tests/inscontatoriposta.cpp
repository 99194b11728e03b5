// A workstation of the batch meter entry, for the tests that run two of them at once on one company:
//
//     inscontatoriposta <installation folder> <company code> <rounds> <yyyy-MM-dd>
//
// It logs in as the shell does, opens the batch entry on the date and, `rounds` times, fills the list and
// saves it. It writes on standard output the number of rows of the lists it saved; every message box goes to
// standard error; the exit code is the number of saves that failed (2 when it cannot log in).

#include "appobject/tests/postazione.h"
#include "extensions/meters/frminscontatori.h"
#include "extensions/meters/stato.h"
#include "platform/data/recordset.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 5) {
        std::fputs("inscontatoriposta <folder> <company> <rounds> <yyyy-MM-dd>\n", stderr);
        return 2;
    }
    tiv::app::test::Postazione postazione(args.at(1), args.at(2));
    tiv::app::ApplicazioneInterface* app = postazione.app();
    if (!app)
        return postazione.fine(2);
    tiv::toolkit::ValoriEstensione valori;
    valori.libreria = QString::fromLatin1(tiv::contatori::Libreria);
    valori.Applicazione = postazione.object();
    tiv::contatori::statoLibreria().operatore = app->User();

    tiv::contatori::FrmInsContatori finestra(valori);
    finestra.Form_Load();
    finestra.txtData->setDate(QDate::fromString(args.at(4), Qt::ISODate));
    int falliti = 0;
    qint64 salvate = 0;
    for (int i = 0; i < args.at(3).toInt(); ++i) {
        finestra.pulsante(QStringLiteral("Nuovo"));
        const qint64 righe = finestra.lista() ? finestra.lista()->RecordCount() : 0;
        finestra.pulsante(QStringLiteral("Salva"));
        if (finestra.inModifica())
            ++falliti;
        else
            salvate += righe;
    }
    std::printf("%lld\n", static_cast<long long>(salvate));
    return postazione.fine(falliti);
}
