// UpdaraS: brings an installation up to date from the update server.
// Command line: the installation folder, "," and anything (not read). Exit status: 0 when the wizard ends by
// "&Annulla", its frame or "Fine"; 1 when the start fails (no "," on the line, another updater at work on
// the installation).

#include "platform/ui/guard.h"
#include "platform/ui/messages.h"
#include "updater/program/aggiornamento.h"
#include "updater/program/catenascaricamento.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    tiv::ui::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("UpdaraS"));
    QApplication::setApplicationVersion(QStringLiteral(TIV_UPDARAS_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    tiv::ui::setProgramTitle(QStringLiteral("UpdaraS"));

    tiv::updara::OpzioniAvvio opzioni;
    opzioni.riga = QCoreApplication::arguments().mid(1).join(u' ');
    opzioni.cartellaProgramma = QCoreApplication::applicationDirPath();
    opzioni.versione = QStringLiteral(TIV_UPDARAS_VERSION);
    opzioni.catena = tiv::updara::catenaScaricamento();
    return tiv::updara::eseguiUpdaraS(opzioni);
}
