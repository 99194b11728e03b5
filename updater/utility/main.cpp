// utility: installs the updater's own new version that an update left in the installation's temp folder.
// Command line: the installation folder. No window and no box: a failure goes to erroriAggiornamento.log.
// Exit status: 0 when every kept archive was installed (or none waits), 1 when one stays.

#include "platform/sys/paths.h"
#include "updater/core/installatore.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList argomenti = QCoreApplication::arguments();
    if (argomenti.size() < 2 || argomenti[1].trimmed().isEmpty())
        return tiv::updara::InstallatoreFallito;
    return tiv::updara::installaAggiornamentiTenuti(tiv::sys::installationFolder(argomenti[1].trimmed()));
}
