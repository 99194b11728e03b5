// tivinstall: lays an installation folder, or the demo installation.
//   tivinstall [--demo] [--build DIR] FOLDER
#include "tools/installation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tivinstall"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Crea una cartella di installazione di Tivorex."));
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Crea la sala demo (azienda \"base\")."));
    const QCommandLineOption build(
        QStringLiteral("build"),
        QStringLiteral("Copia il programma e la cartella bin/ da questa cartella di build."),
        QStringLiteral("dir"));
    parser.addOption(demo);
    parser.addOption(build);
    parser.addPositionalArgument(QStringLiteral("cartella"), QStringLiteral("Cartella di installazione."));
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 1) {
        err << parser.helpText();
        return 2;
    }

    tiv::tools::InstallationOptions options;
    options.folder = args.first();
    options.buildDir = parser.value(build);
    options.demo = parser.isSet(demo);
    QString error;
    const auto result = tiv::tools::makeInstallation(options, &error);
    if (!result) {
        err << "Installazione non riuscita: " << error << Qt::endl;
        return 1;
    }
    if (!options.demo)
        out << "Installazione pronta in " << result->folder << Qt::endl;
    else if (result->demoExisted) {
        // The administrator's password was printed once, when the demo was made, and is kept nowhere but
        // as a hash: say how to log in, and how to make the demo afresh when it is lost.
        QString quoted = result->folder;
        quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
        out << "La demo esiste già in " << result->folder << ": dati conservati." << Qt::endl
            << "Per accedere: utente " << tiv::tools::demoUser << ", azienda " << tiv::tools::demoCompany
            << ", con la password stampata quando la demo è stata creata (non è conservata in chiaro)."
            << Qt::endl
            << "Se la password è persa, si ricrea la demo da capo (dati e password nuovi) con:" << Qt::endl
            << "  rm -rf '" << quoted << "' && ./tivorex demo" << Qt::endl;
    } else {
        out << "Demo creata in " << result->folder << Qt::endl;
        if (!result->administratorPassword.isEmpty())
            out << "Utente: " << tiv::tools::demoUser << " Password: " << result->administratorPassword
                << Qt::endl;
    }
    return 0;
}
