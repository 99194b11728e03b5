// Appends 2000 entries to the application log of a folder, each with a second line: the writer of the test of
// two collectors sharing one Log.txt. Arguments: the folder, the entry's message, its detail.
#include "collector/link/registri.h"
#include "platform/sys/error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 4)
        return 2;
    try {
        for (int i = 0; i < 2000; ++i)
            tiv::collector::scriviLog(a[1], QDateTime::currentDateTime(), a[2] + QStringLiteral(" %1").arg(i),
                                      a[3], a[3]);
    } catch (const tiv::Error&) {
        return 1;
    }
    return 0;
}
