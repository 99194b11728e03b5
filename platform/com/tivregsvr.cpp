// The registration tool: "tivregsvr [/u] [/s] <library>" registers a library's classes, or with /u
// unregisters them, through the library's own entries. /s keeps it silent; otherwise one line tells
// the result. The exit code is 0 on success.
#include "platform/com/objects.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

constexpr int UsageError = 64;

QString resultLine(int code, const QString& file, bool unregister) {
    namespace reg = tiv::com::registration;
    const QString entry =
        unregister ? QStringLiteral("DllUnregisterServer") : QStringLiteral("DllRegisterServer");
    switch (code) {
    case reg::Done:
        return unregister ? QStringLiteral("Registrazione di %1 annullata.").arg(file)
                          : QStringLiteral("Registrazione di %1 riuscita.").arg(file);
    case reg::LoadFailed:
        return QStringLiteral("Impossibile caricare %1: file inesistente o danneggiato.").arg(file);
    case reg::NoEntry:
        return QStringLiteral("%1 non ha il punto di ingresso %2.").arg(file, entry);
    case reg::TimedOut:
        return QStringLiteral("%2 di %1 non è terminato entro il tempo limite.").arg(file, entry);
    default:
        return QStringLiteral("%2 di %1 non è riuscito.").arg(file, entry);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool unregister = false;
    bool silent = false;
    QStringList files;
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        if (arg.compare(QLatin1String("/u"), Qt::CaseInsensitive) == 0)
            unregister = true;
        else if (arg.compare(QLatin1String("/s"), Qt::CaseInsensitive) == 0)
            silent = true;
        else
            files << arg;
    }
    if (files.size() != 1) {
        QTextStream(stderr) << "Uso: tivregsvr [/u] [/s] <libreria>\n";
        return UsageError;
    }
    const int code = tiv::com::registerLibrary(files.front(), unregister);
    if (!silent)
        QTextStream(stdout) << resultLine(code, files.front(), unregister) << '\n';
    return code;
}
