// tivinstall: lays an installation folder, or the demo installation, or sets an installation's hall-fund
// password, or adds a company on a MariaDB server (passwords read from the standard input, so that they
// show in no process list).
//   tivinstall [--demo] [--build DIR] FOLDER
//   tivinstall --password-fondo FOLDER < password
//   tivinstall --server-aggiornamenti HOST FOLDER
//   tivinstall --ditta NAME --mariadb "host=...;port=...;user=...;database=..." FOLDER < password
#include "tools/installation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// One run does one job. The options are tested in a fixed order, password-fondo, then
// server-aggiornamenti, then ditta with mariadb, and each of these branches returns, so an option
// for a later job given alongside is silently ignored. With none of them set, the folder is laid
// or completed. The exit status is 0 on success, 1 when the operation failed and 2 when the
// command line was wrong, with the explanation on the standard error.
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
    const QCommandLineOption passwordFondo(
        QStringLiteral("password-fondo"),
        QStringLiteral("Imposta la password del fondo sala, letta dallo standard input."));
    const QCommandLineOption serverAggiornamenti(
        QStringLiteral("server-aggiornamenti"),
        QStringLiteral("Imposta il server degli aggiornamenti (host o host:porta, con https:// o http:// "
                       "davanti se serve)."),
        QStringLiteral("host"));
    const QCommandLineOption ditta(QStringLiteral("ditta"),
                                   QStringLiteral("Aggiunge l'azienda con questo nome (con --mariadb)."),
                                   QStringLiteral("nome"));
    const QCommandLineOption mariadb(
        QStringLiteral("mariadb"),
        QStringLiteral(
            "Server MariaDB dell'azienda: \"host=...;port=...;user=...;database=...\"; la password "
            "si legge dallo standard input."),
        QStringLiteral("server"));
    parser.addOption(demo);
    parser.addOption(build);
    parser.addOption(passwordFondo);
    parser.addOption(serverAggiornamenti);
    parser.addOption(ditta);
    parser.addOption(mariadb);
    parser.addPositionalArgument(QStringLiteral("cartella"), QStringLiteral("Cartella di installazione."));
    // On --help, an unknown option or an option without its value, process() ends the program
    // itself, so the code below sees only a command line that parsed.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = parser.positionalArguments();
    // A folder path with an unquoted space arrives as two arguments and ends here too.
    if (args.size() != 1) {
        err << parser.helpText();
        return 2;
    }

    if (parser.isSet(passwordFondo)) {
        // Only the first line is taken, without its line ending. Empty input gives an empty
        // password, which setHallFundPassword refuses.
        const QString password = QTextStream(stdin).readLine();
        QString error;
        if (!tiv::tools::setHallFundPassword(args.first(), password, &error)) {
            err << "Password non impostata: " << error << Qt::endl;
            return 1;
        }
        out << "Password del fondo sala impostata." << Qt::endl;
        return 0;
    }

    if (parser.isSet(serverAggiornamenti)) {
        QString error;
        if (!tiv::tools::setUpdateServer(args.first(), parser.value(serverAggiornamenti).trimmed(), &error)) {
            err << "Server degli aggiornamenti non impostato: " << error << Qt::endl;
            return 1;
        }
        out << "Server degli aggiornamenti impostato." << Qt::endl;
        return 0;
    }

    if (parser.isSet(ditta) || parser.isSet(mariadb)) {
        // Either option alone leads here, and a name made only of blanks counts as missing. The
        // test comes before the standard input is read, so a wrong command does not wait for a
        // password.
        if (!parser.isSet(ditta) || !parser.isSet(mariadb) || parser.value(ditta).trimmed().isEmpty()) {
            err << "--ditta e --mariadb vanno date insieme." << Qt::endl;
            return 2;
        }
        QString error;
        // The line read here is the database server's password, not the one of the company's user
        // generated below. A bad description leaves connection empty and its reason in error.
        const auto connection =
            tiv::tools::mariaDbConnectionString(parser.value(mariadb), QTextStream(stdin).readLine(), &error);
        tiv::tools::CompanyOptions company;
        // The one name given serves as both the company's code and its displayed name.
        company.code = company.name = parser.value(ditta).trimmed();
        company.firstRows = true;
        const QString password = tiv::tools::generatePassword();
        company.users << tiv::tools::UserOptions{QString::fromLatin1(tiv::tools::demoUser), password};
        if (connection)
            company.connectionString = *connection;
        QStringList added;
        // The order matters: an empty connectionString would mean an SQLite company, so addCompany
        // must not run without a connection. When it is skipped, error still holds the reason from
        // mariaDbConnectionString.
        if (!connection || !tiv::tools::addCompany(args.first(), company, &error, &added)) {
            err << "Azienda non creata: " << error << Qt::endl;
            return 1;
        }
        out << "Azienda " << company.code << " pronta sul server MariaDB." << Qt::endl;
        // The password was generated before knowing whether the user existed, so it is shown only
        // if addCompany reports having added that user; otherwise it is not the one in force.
        if (added.contains(QString::fromLatin1(tiv::tools::demoUser)))
            out << "Utente: " << tiv::tools::demoUser << " Password: " << password << Qt::endl;
        else
            out << "L'utente " << tiv::tools::demoUser << " c'era già: la sua password non cambia."
                << Qt::endl;
        return 0;
    }

    tiv::tools::InstallationOptions options;
    options.folder = args.first();
    // Without --build the value is empty, and no program files are copied.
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
        // Nothing can be escaped inside single quotes in a shell, so each quote closes the string,
        // adds an escaped quote and reopens it: l'uno becomes l'\''uno. Without this the printed
        // rm command could name another path.
        quoted.replace(QLatin1String("'"), QLatin1String("'\\''"));
        out << "La demo esiste già in " << result->folder << ": dati conservati." << Qt::endl
            << "Per accedere: utente " << tiv::tools::demoUser << ", azienda " << tiv::tools::demoCompany
            << ", con la password stampata quando la demo è stata creata (non è conservata in chiaro)."
            << Qt::endl
            << "Se la password è persa, si ricrea la demo da capo (dati e password nuovi) con:" << Qt::endl
            << "  rm -rf '" << quoted << "' && ./tivorex demo" << Qt::endl;
    } else {
        out << "Demo creata in " << result->folder << Qt::endl;
        // Each password is filled only on the run that made the demo's administrator, so an empty
        // one prints no line.
        if (!result->administratorPassword.isEmpty())
            out << "Utente: " << tiv::tools::demoUser << " Password: " << result->administratorPassword
                << Qt::endl;
        if (!result->hallFundPassword.isEmpty())
            out << "Password fondo sala (Imposta Fondo Ludora): " << result->hallFundPassword << Qt::endl;
    }
    return 0;
}
