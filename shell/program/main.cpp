// The shell program Ludora: the start-up chain, then the life of its windows.

#include "platform/ui/guard.h"
#include "shell/program/dichiarazioni.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    // No error of an event handler ends the program: it is shown and the program goes on.
    tiv::ui::GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(tiv::shell::TitoloProgramma));
    QApplication::setApplicationVersion(QStringLiteral(TIV_LUDORA_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);

    tiv::shell::Avvio avvio;
    avvio.cartellaProgramma = QCoreApplication::applicationDirPath();
    avvio.rigaComando = QCoreApplication::arguments().mid(1).join(u' ');
    if (!tiv::shell::Main(avvio))
        return 0;
    return application.exec();
}
