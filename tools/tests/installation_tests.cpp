/*
 * Lays installations in temporary folders, either through makeInstallation and addCompany or by
 * running the tivinstall program, and reads the resulting files back. The files named .mdb are
 * SQLite databases here, and withSqlite opens them read-only, so a check cannot alter what it
 * inspects. catalogue and companyString rebuild connection strings from table rows, and dbqFile
 * turns such a string into a file path; together they lead from menu.mdb to the main database and
 * on to a company's own file. Tests that lay or run twice over one folder compare the state before
 * and after, to show what is kept and what is replaced.
 */
#include "platform/sys/password.h"
#include "schema/schema.h"
#include "tools/installation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>

using namespace tiv::tools;
using tiv::sys::verifyPassword;

namespace {

// Runs `work` on an SQLite file opened as the system opens its local databases.
void withSqlite(const QString& file, const std::function<void(QSqlDatabase&)>& work) {
    // Qt keeps connections in a process-wide table by name, and adding a name twice replaces the
    // earlier connection, so each call takes a fresh UUID. The inner block ends the life of db
    // before removeDatabase, since Qt warns about a connection removed while still in use and
    // leaves its objects unusable. A failed ASSERT returns only from the function it stands in:
    // the calling test goes on after it.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Without this option SQLite would create a missing database as an empty file on opening.
        // The existence check that follows puts the path into the failure message, which the
        // driver's own error may not do.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        // Queries that work declares as locals are destroyed by the time it returns, so close
        // finds no statement of theirs still active.
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The file an ODBC Access connection string names: its Dbq value with "\" read as "/".
QString dbqFile(const QString& connectionString) {
    // The group runs up to the next semicolon: from "Dbq=/tmp/a/x.mdb;Uid=Admin" it takes
    // /tmp/a/x.mdb. A string without the key gives an empty path, which then fails the existence
    // check in withSqlite.
    static const QRegularExpression dbq(QStringLiteral("Dbq=([^;]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = dbq.match(connectionString);
    // Composed strings mix separators, because percorso ends in a slash while the folder put after
    // it ends in a backslash: /tmp/a/parametri\x.mdb has to become /tmp/a/parametri/x.mdb before
    // the file can be found.
    return m.hasMatch() ? QString(m.captured(1)).replace(u'\\', u'/') : QString();
}

// A Null column counts as an empty piece, so a row that leaves one of its parts unset still
// composes into a string.
QString nz(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// The connection strings that the connect step composes from the catalogue of menu.mdb.
QMap<QString, QString> catalogue(const QString& percorso) {
    // Maps each codice to its finished string. percorso has to end in a slash, because folder and
    // file names are appended to it directly.
    QMap<QString, QString> strings;
    withSqlite(percorso + QStringLiteral("parametri/menu.mdb"), [&](QSqlDatabase& db) {
        QSqlQuery q(QStringLiteral("select * from connessioni"), db);
        while (q.next()) {
            const QString code = q.value(QStringLiteral("codice")).toString();
            if (strings.contains(code))
                continue; // the first row of a code counts
            // Mobility is the one code whose file is looked for in a folder of its own; the other
            // codes share parametri.
            const QString folder = code == QLatin1String("Mobility") ? QStringLiteral("Mobility\\")
                                                                     : QStringLiteral("parametri\\");
            const bool addPath = q.value(QStringLiteral("aggiungipath")).toInt() != 0;
            // The folder goes between connessione and Database, so connessione has to end where
            // the path begins. With percorso /tmp/a/ and aggiungipath set, "Dbq=", "x.mdb" and
            // ";Uid=Admin" give "Dbq=/tmp/a/parametri\x.mdb;Uid=Admin". With the flag at 0 the
            // three columns are simply joined.
            strings[code] =
                nz(q.value(QStringLiteral("connessione"))) + (addPath ? percorso + folder : QString()) +
                nz(q.value(QStringLiteral("Database"))) + nz(q.value(QStringLiteral("connessione2")));
        }
    });
    return strings;
}

// The company connection string of an Aziende row, as the company step composes it.
QString companyString(const QString& percorso, const QString& mainFile, const QString& code) {
    // A row with addpath set gets the database folder of the installation put before its Database
    // value, while a row without it composes from its own columns alone. If no row has the code,
    // the assertion fails inside the lambda and the caller receives an empty string.
    QString result;
    withSqlite(mainFile, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        // The code is bound rather than pasted into the text, because a company code may hold an
        // apostrophe, as l'aquila does in the first test.
        q.prepare(QStringLiteral("select * from Aziende where codiceazienda = ?"));
        q.addBindValue(code);
        ASSERT_TRUE(q.exec() && q.next()) << code.toStdString();
        const bool addPath = q.value(QStringLiteral("addpath")).toInt() != 0;
        result = nz(q.value(QStringLiteral("connessione"))) +
                 (addPath ? percorso + QStringLiteral("database\\") : QString()) +
                 nz(q.value(QStringLiteral("Database"))) + nz(q.value(QStringLiteral("connessione2")));
    });
    return result;
}

// Tells whether db holds each table that the schema lists for kind. Names are compared in lower
// case, as SQLite itself ignores case in table names. Additional tables do not matter, which is
// why one file can satisfy two kinds, as Ludora.mdb does for Company and Model.
bool hasTables(QSqlDatabase& db, tiv::schema::DatabaseKind kind) {
    QStringList present;
    for (const QString& t : db.tables())
        present << t.toLower();
    for (const auto* table : tiv::schema::tablesOf(kind))
        if (!present.contains(table->name.toLower()))
            return false;
    return true;
}

// Gives the first column of the first row. A statement that fails and one that finds no row both
// come back as an invalid QVariant, for which isNull is true, toInt is 0 and toString is empty.
QVariant scalar(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// TIV_BUILD_DIR has to be a string literal: the compiler joins it with the text beside it, and
// QStringLiteral accepts nothing but literals.
QString tivinstall() {
    return QStringLiteral(TIV_BUILD_DIR "/bin/tivinstall");
}

// Runs tivinstall with input on its standard input and returns its standard output followed by its
// standard error. A program that crashes is reported as -1, so it cannot be taken for a refusal,
// which the tests expect as 1.
QString run(const QStringList& args, int* exitCode, const QByteArray& input = {}) {
    QProcess p;
    p.start(tivinstall(), args);
    p.write(input);
    // Closing the channel gives the program an end of file after input, so a program that reads to
    // the end is not left waiting. This holds for an empty input too.
    p.closeWriteChannel();
    // No event loop runs here, so the bytes queued by write are sent while this call waits. The
    // limit is 60 seconds in place of Qt's default of 30.
    p.waitForFinished(60000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

} // namespace

// Lays one company kept in a file and follows the chain from menu.mdb to the main database to the
// company's file, taking each path from the connection string found in the step before. The code
// l'aquila carries an apostrophe along the way, so a statement that pasted it in without escaping
// would break.
TEST(Installation, HoldsWhatTheConnectStepAndTheCompanyStepNeed) {
    QTemporaryDir dir;
    InstallationOptions options;
    options.folder = dir.path() + QStringLiteral("/Sala");
    // The fourth field, the connection string, is left empty, and the company then lives in a file
    // under the database folder, as the check on companyString further down shows.
    options.companies << CompanyOptions{QStringLiteral("l'aquila"),
                                        QStringLiteral("Sala L'Aquila"),
                                        {},
                                        {},
                                        {{QStringLiteral("mario"), QStringLiteral("segreta")}}};
    QString error;
    const auto result = makeInstallation(options, &error);
    ASSERT_TRUE(result) << error.toStdString();
    const QString percorso = result->folder;
    // The folder was given without a closing slash. The helpers and the checks below append names
    // straight to percorso, so the slash is part of what they need from result->folder.
    EXPECT_TRUE(percorso.endsWith(u'/'));
    EXPECT_EQ(result->companyCodes, QStringList{QStringLiteral("l'aquila")});

    for (const char* sub :
         {"bin", "parametri", "database", "xml", "pers", "temp", "log", "export", "documenti", "Mobility"})
        EXPECT_TRUE(QFileInfo(percorso + QLatin1String(sub)).isDir()) << sub;
    // The personalisation database is optional: a new installation has none.
    EXPECT_FALSE(QFileInfo::exists(percorso + QStringLiteral("pers/Personalizzazioni.mdb")));

    // The openings and closings report: its catalogue row, its template and its template database.
    withSqlite(percorso + QStringLiteral("parametri/menu.mdb"), [](QSqlDatabase& db) {
        QSqlQuery q(QStringLiteral("select codiceStampa, Descrizione, NomeReport, nomeTemporaneo, Ordine "
                                   "from stampe where codiceStampa='ApertureChiusure'"),
                    db);
        ASSERT_TRUE(q.next());
        QStringList riga;
        for (int i = 0; i < 5; ++i)
            riga << q.value(i).toString();
        EXPECT_EQ(riga, (QStringList{"ApertureChiusure", "Aperture e chiusure di cassa",
                                     "stampe\\ApertureChiusure.json", "stampe\\ApertureChiusure.mdb", "1"}));
        // Together with the first call this shows that exactly one row has the code; a report laid
        // twice would fail here.
        EXPECT_FALSE(q.next());
    });
    withSqlite(percorso + QStringLiteral("stampe/ApertureChiusure.mdb"), [](QSqlDatabase& db) {
        EXPECT_TRUE(hasTables(db, tiv::schema::DatabaseKind::StampaApertureChiusure));
    });
    // The hall prints' two template databases and five templates.
    for (const auto& [file, kind] :
         {std::pair{"StampaUltimi7Giorni", tiv::schema::DatabaseKind::StampaUltimi7Giorni},
          std::pair{"StampaPosVer", tiv::schema::DatabaseKind::StampaPosVer}})
        withSqlite(percorso + QStringLiteral("stampe/%1.mdb").arg(QLatin1String(file)),
                   [kind](QSqlDatabase& db) { EXPECT_TRUE(hasTables(db, kind)); });
    for (const char* report :
         {"StampaRefill", "StampaAcconti", "StampaHopper", "StampaPOS", "StampaVersamenti"})
        EXPECT_TRUE(
            QFileInfo(percorso + QStringLiteral("stampe/%1.json").arg(QLatin1String(report))).isFile())
            << report;
    QFile modello(percorso + QStringLiteral("stampe/ApertureChiusure.json"));
    ASSERT_TRUE(modello.open(QIODevice::ReadOnly));
    // The search is on raw bytes, so the spacing counts: the template has to be written with one
    // blank after the colon.
    EXPECT_TRUE(modello.readAll().contains("\"title\": \"Aperture e chiusure di cassa\""));

    const auto strings = catalogue(percorso);
    // Asserted before use, because looking up a missing code in the map would just give an empty
    // string and the failure would appear later as a missing file.
    ASSERT_TRUE(strings.contains(QStringLiteral("Preferenze")));
    ASSERT_TRUE(strings.contains(QStringLiteral("Tivorex")));
    withSqlite(dbqFile(strings[QStringLiteral("Preferenze")]),
               [](QSqlDatabase& db) { EXPECT_TRUE(hasTables(db, tiv::schema::DatabaseKind::Preferences)); });
    const QString mainFile = dbqFile(strings[QStringLiteral("Tivorex")]);
    withSqlite(mainFile, [](QSqlDatabase& db) {
        EXPECT_TRUE(hasTables(db, tiv::schema::DatabaseKind::Main));
        // The user was given as mario, yet MARIO has to find the row. SQLite compares text by case
        // unless told otherwise, so this passes only if the column ignores case or the code is
        // stored in capitals.
        EXPECT_EQ(scalar(db, QStringLiteral("select CodiceAziendaPredefinita from operatori where "
                                            "codiceutente='MARIO'"))
                      .toString(),
                  QStringLiteral("l'aquila"));
    });
    // A catalogue without Mobility is accepted, but if the code is listed, its file has to exist.
    if (strings.contains(QStringLiteral("Mobility"))) {
        EXPECT_TRUE(QFileInfo::exists(dbqFile(strings[QStringLiteral("Mobility")])));
    }

    const QString company = companyString(percorso, mainFile, QStringLiteral("l'aquila"));
    // Checked in the mixed form that the composition yields, with slashes up to the installation
    // folder and a backslash after database. dbqFile evens this out just below.
    EXPECT_TRUE(company.contains(percorso + QStringLiteral("database\\")));
    withSqlite(dbqFile(company), [](QSqlDatabase& db) {
        EXPECT_TRUE(hasTables(db, tiv::schema::DatabaseKind::Company));
        QSqlQuery q(QStringLiteral("select * from operatori where codiceutente='mario'"), db);
        ASSERT_TRUE(q.next());
        const QString stored = q.value(QStringLiteral("txtPassword")).toString();
        EXPECT_FALSE(stored.contains(QLatin1String("segreta"), Qt::CaseInsensitive));
        // The password was set as segreta and is checked as Segreta with blanks on both sides, so
        // neither case nor outer blanks count. The next check changes a single letter and has to
        // fail, which shows that the tolerance goes no further.
        EXPECT_TRUE(verifyPassword(QStringLiteral(" Segreta "), stored));
        EXPECT_FALSE(verifyPassword(QStringLiteral("segreto"), stored));
    });
    withSqlite(percorso + QStringLiteral("parametri/Ludora.mdb"), [](QSqlDatabase& db) {
        EXPECT_TRUE(hasTables(db, tiv::schema::DatabaseKind::Company));
        EXPECT_TRUE(hasTables(db, tiv::schema::DatabaseKind::Model));
    });
    withSqlite(percorso + QStringLiteral("parametri/menu.mdb"), [](QSqlDatabase& db) {
        EXPECT_TRUE(hasTables(db, tiv::schema::DatabaseKind::Menu));
        // scalar gives a null value for a missing row as well as for a Null Descrizione, so this
        // asks for both the row and its text.
        EXPECT_FALSE(
            scalar(db, QStringLiteral("select Descrizione from TipologiaIncasso where codice=6")).isNull());
        // the structure updater, a program started on the current company: nothing for the component check
        EXPECT_EQ(scalar(db, QStringLiteral("select programma || '|' || esecuzione from estensioni where "
                                            "codice='STRUTTURA'"))
                      .toString(),
                  QStringLiteral("Strubel.exe|9"));
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from versionidll where nomedll like 'Strubel%'"))
                      .toInt(),
                  0);
        // the updater, a program started on the installation that closes the shell
        EXPECT_EQ(scalar(db, QStringLiteral("select programma || '|' || esecuzione from estensioni where "
                                            "codice='Updara'"))
                      .toString(),
                  QStringLiteral("UpdaraS.exe|6"));
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from versionidll where nomedll like 'UpdaraS%'"))
                      .toInt(),
                  0);
    });
}

// Neither a company nor the demo is asked for, so what is found here belongs to the plain
// installation.
TEST(Installation, CarriesTheMeterTablesAndTheMeterLibrary) {
    QTemporaryDir dir;
    InstallationOptions options;
    options.folder = dir.path();
    QString error;
    const auto result = makeInstallation(options, &error);
    ASSERT_TRUE(result) << error.toStdString();
    const QString percorso = result->folder;
    withSqlite(percorso + QStringLiteral("parametri/Ludora.mdb"), [](QSqlDatabase& db) {
        for (const char* table : {"contatori", "TEMPCARICODATI"})
            EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(),
                      0)
                << table;
    });
    withSqlite(percorso + QStringLiteral("parametri/menu.mdb"), [](QSqlDatabase& db) {
        // In SQL, || yields Null as soon as one side is Null. One comparison therefore covers both
        // columns: a missing row, a Null programma and a Null esecuzione would each turn up as an
        // empty text.
        EXPECT_EQ(scalar(db, QStringLiteral("select programma || '|' || esecuzione from estensioni where "
                                            "codice='CONTATORI'"))
                      .toString(),
                  QStringLiteral("TivContatori.Configura|1"));
        // group_concat joins the rows with commas in the order in which SQLite reads them, so the
        // expected text fixes the order of the rows as well as their set.
        EXPECT_EQ(scalar(db, QStringLiteral("select group_concat(Tipo) from ContatoriCausale")).toString(),
                  QStringLiteral("Contatore,Ritiro,Installa,SITO"));
        EXPECT_EQ(scalar(db, QStringLiteral("select group_concat(Tipo) from ContatoriLettura")).toString(),
                  QStringLiteral("Vosko,Ludora,Manuale,Concessionario"));
    });
}

// Reads the demo's databases one after another: the main file, base.mdb, sede.mdb, menu.mdb, and
// then the company file once more through its composed connection string. Most checks join several
// columns or rows into one text, so a change to the demo's data needs the matching change in the
// expected text here.
TEST(Installation, DemoHasTheHallTheMachinesAndAnAdministratorWhosePasswordIsOnlyHashed) {
    QTemporaryDir dir;
    InstallationOptions options;
    options.folder = dir.path();
    options.demo = true;
    QString error;
    const auto result = makeInstallation(options, &error);
    ASSERT_TRUE(result) << error.toStdString();
    EXPECT_FALSE(result->demoExisted);
    // No password goes in through the options, so the caller learns it only from the result. It is
    // needed again at the end of the test, where the company database has to verify it without
    // containing it.
    const QString password = result->administratorPassword;
    ASSERT_GE(password.size(), 10);
    // A generator that returned a constant would pass the length check above, but not this
    // comparison.
    EXPECT_NE(generatePassword(), password);

    const QString percorso = result->folder;
    // The main database is reached through the catalogue row Tivorex instead of a fixed file name,
    // so the row itself is tested along the way.
    const QString mainFile = dbqFile(catalogue(percorso)[QStringLiteral("Tivorex")]);
    withSqlite(mainFile, [](QSqlDatabase& db) {
        EXPECT_EQ(
            scalar(db, QStringLiteral("select count(*) from operatori where codiceutente='administrator'"))
                .toInt(),
            1);
    });
    // The demo's head office, which its settings row reaches as an Access file under the installation.
    withSqlite(QDir(percorso).filePath(QStringLiteral("database/base.mdb")), [](QSqlDatabase& db) {
        // Both Azienda and the Dbq part hold the relative path sede/sede.mdb. Nothing puts the
        // installation folder in, unlike the catalogue rows with aggiungipath set, so the path has
        // to be resolved against percorso, as the next block does.
        EXPECT_EQ(
            scalar(db, QStringLiteral("select codicesala || '|' || modalita || '|' || TipoDatabase || '|' || "
                                      "Azienda || '|' || stringaconnessione from TabConfigurazioni"))
                .toString(),
            QStringLiteral("1|0|Access|sede/sede.mdb|Driver={Microsoft Access Driver "
                           "(*.mdb)};Dbq=sede/sede.mdb;Uid=Admin;Pwd=;"));
    });
    withSqlite(QDir(percorso).filePath(QStringLiteral("sede/sede.mdb")), [](QSqlDatabase& db) {
        // The join drops a board that has no MagProdottoDistinta row and counts a board twice if
        // it has two, so either fault moves the result away from ten. Ten is also the number of
        // active machines with tipologiaincasso 6 checked further down.
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from MagSchede s join MagProdottoDistinta p on "
                                            "p.linkScheda = s.id where s.codlocale = '1'"))
                      .toInt(),
                  10);
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from AnagraficaAziendeConcessionari")).toInt(),
                  0);
        // Four account codes of eight characters run together without a separator: 01.01.01,
        // 01.01.11, 01.01.14 and 01.01.20. The company database is checked against the same text
        // below, so both sides have to agree on the accounts.
        EXPECT_EQ(scalar(db, QStringLiteral("select CassaLudora || CassaAcconti || CassaCaveau || banca from "
                                            "TabAssociazioneConti"))
                      .toString(),
                  QStringLiteral("01.01.0101.01.1101.01.1401.01.20"));
    });
    // The menu commands of the libraries, and the cash library among the components the start-up checks.
    withSqlite(QDir(percorso).filePath(QStringLiteral("parametri/menu.mdb")), [](QSqlDatabase& db) {
        // estensioni and versionidll are tied together by text: the programma of the one is the
        // classe of the other. Here TivConteggi.Configura leads to TivConteggi.dll. The checks
        // that follow go by the same pairing, so a renamed class has to change in both tables.
        EXPECT_EQ(scalar(db, QStringLiteral("select programma from estensioni where codice='CASSA' and "
                                            "esecuzione=1"))
                      .toString(),
                  QStringLiteral("TivConteggi.Configura"));
        EXPECT_EQ(
            scalar(db, QStringLiteral("select nomedll from versionidll where classe='TivConteggi.Configura'"))
                .toString(),
            QStringLiteral("TivConteggi.dll"));
        // The two cash books of one library, told apart by the print code.
        for (const auto& [code, printCode] : {std::pair{"BAR", "Bar"}, std::pair{"TABACCHI", "Tabacchi"}})
            EXPECT_EQ(
                scalar(db, QStringLiteral("select programma || '|' || esecuzione || '|' || codicestampe "
                                          "from estensioni where codice='%1'")
                               .arg(QLatin1String(code)))
                    .toString(),
                QStringLiteral("TivBarTabacchi.Configura|1|") + QLatin1String(printCode));
        EXPECT_EQ(scalar(db, QStringLiteral("select nomedll from versionidll where "
                                            "classe='TivBarTabacchi.Configura'"))
                      .toString(),
                  QStringLiteral("TivBarTabacchi.dll"));
        EXPECT_EQ(scalar(db, QStringLiteral("select programma || '|' || esecuzione from estensioni where "
                                            "codice='GRATTAEVINCI'"))
                      .toString(),
                  QStringLiteral("TivGrattaEVinci.Configura|1"));
        EXPECT_EQ(scalar(db, QStringLiteral("select nomedll from versionidll where "
                                            "classe='TivGrattaEVinci.Configura'"))
                      .toString(),
                  QStringLiteral("TivGrattaEVinci.dll"));
        EXPECT_EQ(scalar(db, QStringLiteral("select nomedll from versionidll where "
                                            "classe='TivContatori.Configura'"))
                      .toString(),
                  QStringLiteral("TivContatori.dll"));
        // The advances entry, which the cash closing also starts by its code.
        EXPECT_EQ(scalar(db, QStringLiteral("select programma || '|' || esecuzione from estensioni where "
                                            "codice='Acconti'"))
                      .toString(),
                  QStringLiteral("TivAcconti.Configura|1"));
        EXPECT_EQ(
            scalar(db, QStringLiteral("select nomedll from versionidll where classe='TivAcconti.Configura'"))
                .toString(),
            QStringLiteral("TivAcconti.dll"));
        // The coin count, the card deposits, the refills, the hopper levels and both bank deposits.
        for (const auto& [codice, libreria] :
             {std::pair{"Conteggio", "TivDettaglio"}, std::pair{"POS", "TivPos"},
              std::pair{"Refill", "TivRefill"}, std::pair{"Hopper", "TivHopper"},
              std::pair{"Versamenti", "TivGiroconto"}, std::pair{"VersamentiCaveau", "TivGirocontoCaveau"}}) {
            // The code does not always give away the library, as Versamenti goes with
            // TivGiroconto, so the pairs are spelled out above. Both expected texts are built from
            // the library name: TivPos gives TivPos.Configura|1 and TivPos.dll.
            EXPECT_EQ(scalar(db, QStringLiteral("select programma || '|' || esecuzione from estensioni where "
                                                "codice='%1'")
                                     .arg(QLatin1String(codice)))
                          .toString(),
                      QLatin1String(libreria) + QStringLiteral(".Configura|1"));
            EXPECT_EQ(scalar(db, QStringLiteral("select nomedll from versionidll where classe='%1.Configura'")
                                     .arg(QLatin1String(libreria)))
                          .toString(),
                      QLatin1String(libreria) + QStringLiteral(".dll"));
        }
        // The head-office settings, which the ribbon's "Parametri Connessione" launches by its code.
        EXPECT_EQ(
            scalar(db, QStringLiteral("select programma || '|' || esecuzione || '|' || codicestampe from "
                                      "estensioni where codice='Configura'"))
                .toString(),
            QStringLiteral("TivClientSala.Configura|1|Configura"));
        // The synchronisation, by its code and by the ribbon's "Scarico dati in sede".
        EXPECT_EQ(scalar(db, QStringLiteral(
                                 "select group_concat(codice || '|' || programma || '|' || esecuzione || "
                                 "'|' || codicestampe) from (select * from estensioni where codice in "
                                 "('SINCRO', 'Scarica') order by codice)"))
                      .toString(),
                  QStringLiteral(
                      "Scarica|TivClientSala.Configura|1|SINCRO,SINCRO|TivClientSala.Configura|1|SINCRO"));
        EXPECT_EQ(scalar(db, QStringLiteral("select nomedll from versionidll where "
                                            "classe='TivClientSala.Configura'"))
                      .toString(),
                  QStringLiteral("TivClientSala.dll"));
        // The portal library: the two portal readings and the machine selection of a hall.
        EXPECT_EQ(
            scalar(db, QStringLiteral(
                           "select group_concat(codice || '|' || programma || '|' || esecuzione || '|' || "
                           "codicestampe || '|' || coalesce(Parametri, 'Null')) from (select * from "
                           "estensioni where programma = 'TivGestori.Configura' order by codice)"))
                .toString(),
            QStringLiteral("Cogetech|TivGestori.Configura|1|Cogetech|Null,Lottomatica|TivGestori.Configura|1|"
                           "Lottomatica|Null,TivScelta|TivGestori.Configura|1|TivScelta|Ludora"));
        // In the list above, coalesce spells out a missing Parametri as the word Null. This tells
        // it apart from an empty text, which would leave nothing after the last bar.
        EXPECT_EQ(
            scalar(db, QStringLiteral("select nomedll from versionidll where classe='TivGestori.Configura'"))
                .toString(),
            QStringLiteral("TivGestori.dll"));
        // No installation has a key of the stored portal passwords, the demo's neither.
        EXPECT_EQ(
            scalar(db, QStringLiteral("select count(*) from impostazioni where Sezione='Portali'")).toInt(),
            0);
        // The hall prints: the menu entry, the library and one report per print code.
        EXPECT_EQ(scalar(db, QStringLiteral("select programma || '|' || esecuzione from estensioni where "
                                            "codice='StampeSala'"))
                      .toString(),
                  QStringLiteral("TivStampeSala.Configura|1"));
        EXPECT_EQ(scalar(db, QStringLiteral("select nomedll from versionidll where "
                                            "classe='TivStampeSala.Configura'"))
                      .toString(),
                  QStringLiteral("TivStampeSala.dll"));
        // Sorting by id before joining also fixes the order in which the rows were laid. Three
        // reports share StampaUltimi7Giorni.mdb and two share StampaPosVer.mdb. The pattern
        // Stampa% leaves out ApertureChiusure, which the first test checks.
        EXPECT_EQ(
            scalar(db, QStringLiteral("select group_concat(codiceStampa || ':' || NomeReport || ':' || "
                                      "nomeTemporaneo || ':' || Ordine, ' ') from (select * from stampe "
                                      "where codiceStampa like 'Stampa%' order by id)"))
                .toString(),
            QStringLiteral("StampaRefill:stampe\\StampaRefill.json:stampe\\StampaUltimi7Giorni.mdb:1 "
                           "StampaAcconti:stampe\\StampaAcconti.json:stampe\\StampaUltimi7Giorni.mdb:1 "
                           "StampaHopper:stampe\\StampaHopper.json:stampe\\StampaUltimi7Giorni.mdb:1 "
                           "StampaPOS:stampe\\StampaPOS.json:stampe\\StampaPosVer.mdb:1 "
                           "StampaVersamenti:stampe\\StampaVersamenti.json:stampe\\StampaPosVer.mdb:1"));
    });
    // The path comes from the Aziende row of base, so the checks read the file that the row points
    // to. The lambda captures by reference because its last checks need the generated password.
    withSqlite(dbqFile(companyString(percorso, mainFile, QStringLiteral("base"))), [&](QSqlDatabase& db) {
        // The hall and the four venues of the terminals' tour.
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from AnagraficaLocali")).toInt(), 5);
        // What the collector's archive files need: every collection type the terminals know, the collection
        // defaults, an active tax row and two terminal operators with passwords of their own.
        EXPECT_EQ(
            scalar(db, QStringLiteral("select group_concat(t, ',') from (select distinct TipologiaIncasso "
                                      "as t from Apparecchi where attiva <> 0 order by 1)"))
                .toString(),
            QStringLiteral("0,1,2,6,7"));
        // The terminals name the machines by board number, the import links their rows by ID: the two agree.
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from Apparecchi where id <> idscheda")).toInt(),
                  0);
        // coalesce keeps a venue without a Descr in the list with an empty last field, as in 1:0:.
        // A Null would make that venue's whole text Null, and group_concat skips Null values, so
        // the venue would silently disappear.
        EXPECT_EQ(
            scalar(db, QStringLiteral("select group_concat(codlocale || ':' || tipologiaIncasso || ':' || "
                                      "coalesce(Descr, ''), '|') from (select * from AnagraficaLocali "
                                      "order by codlocale)"))
                .toString(),
            QStringLiteral("1:0:|2:0:Chiave dal barista|3:10:|4:0:|5:5:Aperto solo il pomeriggio"));
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from DefaultIncassi")).toInt(), 1);
        EXPECT_EQ(
            scalar(db, QStringLiteral("select count(*) from AnagraficaTasse where attiva <> 0")).toInt(), 1);
        // One query checks three things: two operators have a password, each is at least ten
        // characters long, and the two differ. Equal passwords would count once and give 1.
        EXPECT_EQ(scalar(db, QStringLiteral("select count(distinct pwdOperatore) from LudoraOperatori where "
                                            "length(pwdOperatore) >= 10"))
                      .toInt(),
                  2);
        // One account association with every role of the cash books, each its own account.
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from TabAssociazioneConti")).toInt(), 1);
        EXPECT_EQ(scalar(db, QStringLiteral("select CassaLudora || CassaAcconti || CassaCaveau || Banca from "
                                            "TabAssociazioneConti"))
                      .toString(),
                  QStringLiteral("01.01.0101.01.1101.01.1401.01.20"));
        QSqlQuery ruoli(
            QStringLiteral("select Cassabar, CorrispettiviBar, banca, eccedenza, ammanchi, "
                           "CassaTabacchi, CassaGeneriMonopolio, CassaGV, TagliandiGV, LottomaticaGV "
                           "from TabAssociazioneConti"),
            db);
        ASSERT_TRUE(ruoli.next());
        // An empty code is reported with its column index, in the order of the select. Two roles
        // that shared an account would leave the set with fewer than ten entries.
        QSet<QString> codici;
        for (int i = 0; i < 10; ++i) {
            EXPECT_FALSE(ruoli.value(i).toString().isEmpty()) << i;
            codici << ruoli.value(i).toString();
        }
        EXPECT_EQ(codici.size(), 10);
        // A few registrations of each book, their lines balanced on the book's accounts.
        for (const char* code : {"BA2", "BA3", "TB1", "TB2", "TB3"})
            EXPECT_GE(scalar(db, QStringLiteral("select count(*) from NoteTeste where CodCausale='%1'")
                                     .arg(QLatin1String(code)))
                          .toInt(),
                      1)
                << code;
        // The sums run over the whole table, all books together, and the difference is compared
        // with exactly 0, so the demo's amounts have to add up without a rounding residue.
        EXPECT_EQ(scalar(db, QStringLiteral("select sum(Dare) - sum(Avere) from NoteRighe")).toDouble(), 0);
        EXPECT_FALSE(
            scalar(db, QStringLiteral("select codlocale from AnagraficaLocali")).toString().isEmpty());

        QSqlQuery m(QStringLiteral("select * from apparecchi where attiva<>0 and tipologiaincasso=6 order by "
                                   "ordineincasso"),
                    db);
        QStringList aams;
        // The rows arrive sorted by OrdineIncasso while the counter rises by one for each, so the
        // values have to run 1, 2, 3 and so on. A gap, a repeat or a start at 0 fails at once.
        // After the loop the counter is also the number of rows.
        int order = 0;
        while (m.next()) {
            EXPECT_EQ(m.value(QStringLiteral("OrdineIncasso")).toInt(), ++order);
            EXPECT_FALSE(m.value(QStringLiteral("NomeScheda")).toString().isEmpty());
            aams << m.value(QStringLiteral("CodiceAAMS")).toString();
        }
        EXPECT_EQ(order, 10);
        // The list has ten entries at this point, so it keeps its length only if no two machines
        // share a CodiceAAMS.
        aams.removeDuplicates();
        EXPECT_EQ(aams.size(), 10);
        // Two finished products in the warehouse, each at the hall's venue with a board among the machines
        // and a cabinet of its own.
        EXPECT_EQ(
            scalar(db,
                   QStringLiteral(
                       "select group_concat(p.ID || ':' || a.idscheda || ':' || m.id || ':' || a.CodLocale "
                       "|| m.CodLocale || p.CodLocale || ':' || r.TipoArticolo, ' ') from "
                       "MagProdottoFinito p join MagAnagArticoli r on r.CodArticolo = p.CodArticolo join "
                       "MagProdottoDistinta b on b.IdProdottoFinito = p.ID and b.TipoArticolo = 1 join "
                       "Apparecchi a on a.idscheda = b.LinkScheda join MagProdottoDistinta c on "
                       "c.IdProdottoFinito = p.ID and c.TipoArticolo = 2 join magMobili m on m.id = "
                       "c.linkMobile order by p.ID"))
                .toString(),
            QStringLiteral("5001:1001:7001:111:4 5002:1002:7002:111:4"));
        // The machine categories, the demo machines' among them, one of them out of use.
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from AnagCategorieApparecchi")).toInt(), 5);
        EXPECT_EQ(
            scalar(db, QStringLiteral("select count(*) from AnagCategorieApparecchi where attiva=0")).toInt(),
            1);
        // The inner join leaves out a machine whose Categoria is not in the list, so the ten
        // counted here are the machines with a listed category.
        EXPECT_EQ(scalar(db, QStringLiteral(
                                 "select count(*) from Apparecchi a inner join AnagCategorieApparecchi c "
                                 "on a.Categoria = c.Categoria"))
                      .toInt(),
                  10);

        QSqlQuery u(QStringLiteral("select * from Operatori where CodiceUtente='Administrator'"), db);
        ASSERT_TRUE(u.next());
        const QString stored = u.value(QStringLiteral("txtPassword")).toString();
        EXPECT_FALSE(stored.contains(password, Qt::CaseInsensitive));
        EXPECT_TRUE(stored.startsWith(QLatin1String("$pbkdf2-sha256$")));
        // The password is checked in lower case, as a user might type it, so the hash has to
        // accept it whatever the case in which it was handed out.
        EXPECT_TRUE(verifyPassword(password.toLower(), stored));
        // Reading by name gives an invalid value for a column that does not exist, and its toInt
        // is 0. A missing right therefore fails just like one that is not granted, with its name
        // in the message.
        for (const char* right :
             {"RicerchePers", "InterfacciaPers", "Inserimento", "Modifica", "Stampa", "Cancellazione",
              "Esportazione", "Ricerca", "Amministratore", "incassi", "allarmi", "FlagBackUp"})
            EXPECT_NE(u.value(QLatin1String(right)).toInt(), 0) << right;
    });
}

// Runs the built program twice over one folder and changes a machine's name by hand in between.
// The name, the password hash and the row counts afterwards show whether the second run left the
// existing demo alone.
TEST(Installation, ProgramPrintsThePasswordOnceAndASecondRunKeepsTheDemo) {
    // Stops at once if the program has not been built, instead of failing later on an exit code
    // that says nothing about the cause.
    ASSERT_TRUE(QFileInfo(tivinstall()).isExecutable());
    QTemporaryDir dir;
    // The subfolder does not exist yet, so the program has to create it.
    const QString folder = dir.path() + QStringLiteral("/demo");
    int code = 0;
    const QString first = run({QStringLiteral("--demo"), folder}, &code);
    ASSERT_EQ(code, 0) << first.toStdString();
    // The group ends at the first blank or line end, so the program has to print passwords that
    // contain no blanks.
    static const QRegularExpression line(QStringLiteral("Utente: Administrator Password: (\\S+)"));
    const auto m = line.match(first);
    ASSERT_TRUE(m.hasMatch()) << first.toStdString();
    const QString password = m.captured(1);
    // the hall-fund password, printed once beside it
    static const QRegularExpression fondo(
        QStringLiteral("Password fondo sala \\(Imposta Fondo Ludora\\): (\\S+)"));
    const auto f = fondo.match(first);
    ASSERT_TRUE(f.hasMatch()) << first.toStdString();
    const QString passwordFondo = f.captured(1);
    EXPECT_NE(passwordFondo, password);
    withSqlite(folder + QStringLiteral("/parametri/menu.mdb"), [&](QSqlDatabase& db) {
        const QString stored = scalar(db, QStringLiteral("select Valore from impostazioni where "
                                                         "Sezione='Manutenzione' and Chiave='PasswordFondo'"))
                                   .toString();
        EXPECT_TRUE(stored.startsWith(QLatin1String("$pbkdf2-sha256$"))) << stored.toStdString();
        EXPECT_TRUE(verifyPassword(passwordFondo.toLower(), stored));
    });

    const QString companyFile = folder + QStringLiteral("/database/base.mdb");
    QString storedBefore;
    {
        // withSqlite opens files read-only, so this change needs a writable connection of its own,
        // with the same inner block ahead of removeDatabase.
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(companyFile);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(
                q.exec(QStringLiteral("update apparecchi set NomeScheda='Cambiato' where OrdineIncasso=3")));
            storedBefore = scalar(db, QStringLiteral("select txtPassword from operatori")).toString();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Ties the printed password to the stored one: what the program showed has to be what the
    // company database accepts.
    EXPECT_TRUE(verifyPassword(password, storedBefore));

    const QString second = run({QStringLiteral("--demo"), folder}, &code);
    ASSERT_EQ(code, 0) << second.toStdString();
    // Both password lines of the first run contain this word, so its absence rules out the two of
    // them together.
    EXPECT_FALSE(second.contains(QLatin1String("Password")));
    EXPECT_TRUE(second.contains(QStringLiteral("esiste già"))) << second.toStdString();
    // It says how to log in and how to make the demo afresh, without the password.
    EXPECT_FALSE(second.contains(password, Qt::CaseInsensitive));
    EXPECT_TRUE(second.contains(QStringLiteral("utente Administrator, azienda base")))
        << second.toStdString();
    // The folder is expected as an absolute path in single quotes, so the rm part names the right
    // folder from any current directory and also with blanks in the path.
    EXPECT_TRUE(second.contains(QStringLiteral("rm -rf '") + QDir(folder).absolutePath() +
                                QStringLiteral("/' && ./tivorex demo")))
        << second.toStdString();
    // No file of the installation holds the password in clear.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray content = f.readAll();
        // Both cases are searched for because verification accepts the lower-case form, so a
        // lower-case copy in a file would reveal the password just as well.
        for (const QString& form : {password, password.toLower(), passwordFondo, passwordFondo.toLower()}) {
            EXPECT_FALSE(content.contains(form.toUtf8())) << f.fileName().toStdString();
            // This second search looks for the text as two-byte characters in the machine's own
            // byte order, a form the UTF-8 search would miss. size counts 16-bit units, so a
            // password of ten characters is searched for as 20 bytes.
            EXPECT_FALSE(
                content.contains(QByteArray(reinterpret_cast<const char*>(form.utf16()), form.size() * 2)))
                << f.fileName().toStdString();
        }
    }
    withSqlite(companyFile, [&](QSqlDatabase& db) {
        EXPECT_EQ(
            scalar(db, QStringLiteral("select NomeScheda from apparecchi where OrdineIncasso=3")).toString(),
            QStringLiteral("Cambiato"));
        // The ten slot machines, the two change machines and the three of the terminals' venues, laid once.
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from apparecchi")).toInt(), 15);
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from LudoraOperatori")).toInt(), 2);
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from operatori")).toInt(), 1);
        // A PBKDF2 hash normally carries a random salt, so one made afresh would differ even for
        // the same password. Equal text therefore shows that the second run did not set the
        // password again.
        EXPECT_EQ(scalar(db, QStringLiteral("select txtPassword from operatori")).toString(), storedBefore);
    });
    withSqlite(folder + QStringLiteral("/parametri/Tivorex.mdb"), [](QSqlDatabase& db) {
        // A second run that inserted without looking for existing rows would leave two in these
        // tables.
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from aziende")).toInt(), 1);
        EXPECT_EQ(scalar(db, QStringLiteral("select count(*) from operatori")).toInt(), 1);
    });
    withSqlite(folder + QStringLiteral("/parametri/menu.mdb"), [](QSqlDatabase& db) {
        EXPECT_EQ(
            scalar(db, QStringLiteral("select count(*) from connessioni where codice='Tivorex'")).toInt(), 1);
    });
}

// Sets up a small build folder of one-byte files and checks where each ends up: Ludora in the top
// folder, the program and the libraries of bin in bin, the collector in vosko, and the text file
// and the nested program in neither bin nor elsewhere among the places looked at.
TEST(Installation, BuildFolderGivesTheShellAndThePrograms) {
    QTemporaryDir build;
    // QFile does not create missing folders, so the folders have to exist before the files are
    // written. mkpath makes bin on the way to bin/sub.
    QDir(build.path()).mkpath(QStringLiteral("bin/sub"));
    const auto write = [&](const QString& rel, bool executable) {
        QFile f(build.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // A file created by QFile has no execute bit, so it is added to whatever permissions the
        // file was given on creation.
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    };
    write(QStringLiteral("Ludora"), true);
    write(QStringLiteral("bin/Strubel"), true);
    // The two libraries cover both shapes of name, one ending in .so and one with a number after
    // it. Neither has the execute bit, so they cannot be recognised by permission.
    write(QStringLiteral("bin/TivManutenzione.so"), false);
    write(QStringLiteral("bin/libtivsys.so.1"), false);
    write(QStringLiteral("bin/note.txt"), false);
    // This file is executable but lies one level deeper; the check on bin/altro shows that it is
    // not lifted into bin.
    write(QStringLiteral("bin/sub/altro"), true);
    QDir(build.path()).mkpath(QStringLiteral("vosko"));
    write(QStringLiteral("vosko/TivoraRadioSALA"), true);

    QTemporaryDir dir;
    InstallationOptions options;
    options.folder = dir.path();
    options.buildDir = build.path();
    QString error;
    ASSERT_TRUE(makeInstallation(options, &error)) << error.toStdString();
    const QDir inst(dir.path());
    EXPECT_TRUE(QFileInfo(inst.filePath(QStringLiteral("Ludora"))).isExecutable());
    EXPECT_TRUE(QFileInfo(inst.filePath(QStringLiteral("bin/Strubel"))).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(inst.filePath(QStringLiteral("bin/TivManutenzione.so"))));
    EXPECT_TRUE(QFileInfo::exists(inst.filePath(QStringLiteral("bin/libtivsys.so.1"))));
    EXPECT_FALSE(QFileInfo::exists(inst.filePath(QStringLiteral("bin/note.txt"))));
    EXPECT_FALSE(QFileInfo::exists(inst.filePath(QStringLiteral("bin/altro"))));
    // The collector keeps its own folder: its program, exchange folder, log and a configuration of comments
    // only.
    EXPECT_TRUE(QFileInfo(inst.filePath(QStringLiteral("vosko/TivoraRadioSALA"))).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(inst.filePath(QStringLiteral("bin/TivoraRadioSALA"))));
    EXPECT_TRUE(QFileInfo(inst.filePath(QStringLiteral("vosko/Vosko"))).isDir());
    EXPECT_TRUE(QFileInfo(inst.filePath(QStringLiteral("vosko/log"))).isDir());
    EXPECT_TRUE(QFileInfo(inst.filePath(QStringLiteral("vosko/SXX.MDB"))).isFile());
    EXPECT_EQ(QFileInfo(inst.filePath(QStringLiteral("vosko/SXX.MDB"))).size(), 0);
    QFile config(inst.filePath(QStringLiteral("vosko/Config.rda")));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QList<QByteArray> righe = config.readAll().split('\n');
    // A file without a line break splits into a single piece, even if it is empty, so more than
    // one piece shows that the file really holds lines.
    EXPECT_GT(righe.size(), 1);
    // A line counts as a setting if something stands before an equals sign. indexOf gives -1 for a
    // line without one and 0 for a line that starts with it, and both pass, while COM=1 would give
    // 3 and fail.
    for (const QByteArray& riga : righe)
        EXPECT_LT(riga.indexOf('='), 1) << riga.constData();
    // The same QFile is opened again below in other modes, and open refuses a file that is already
    // open.
    config.close();
    // A second laying keeps the hall's own configuration.
    ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.write("COM=1,9600,n,8,1\r\n");
    // Closing writes out the buffered bytes, so makeInstallation meets the finished file.
    config.close();
    ASSERT_TRUE(makeInstallation(options, &error)) << error.toStdString();
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // The comparison is byte for byte, including the carriage return, so even a rewrite that only
    // changed the line ends would fail.
    EXPECT_EQ(config.readAll(), QByteArray("COM=1,9600,n,8,1\r\n"));

    // The search component is listed for the start-up's check, and the sort pictures are there.
    withSqlite(inst.filePath(QStringLiteral("parametri/menu.mdb")), [&](QSqlDatabase& db) {
        EXPECT_EQ(scalar(db, QStringLiteral("select nomedll || '|' || Versione from versionidll where "
                                            "classe='TivUpRicerca.Ricerca'"))
                      .toString(),
                  QStringLiteral("TivUpRicerca.dll|1.000.000"));
        // For these two controls the class cannot be derived from the file name by one rule, as
        // TivCalcolatrice.ocx has the class TivCalcolatrice.TivCalc. They are therefore looked up
        // by file instead of by class.
        EXPECT_EQ(
            scalar(db, QStringLiteral("select classe from versionidll where nomedll='TivCalcolatrice.ocx'"))
                .toString(),
            QStringLiteral("TivCalcolatrice.TivCalc"));
        EXPECT_EQ(
            scalar(db, QStringLiteral("select classe from versionidll where nomedll='txtTivRicerca.ocx'"))
                .toString(),
            QStringLiteral("txtTivRicerca.TivRicerca"));
    });
    for (const char* picture : {"parametri/SortUp.bmp", "parametri/SortDown.bmp"}) {
        QFile bmp(inst.filePath(QLatin1String(picture)));
        ASSERT_TRUE(bmp.open(QIODevice::ReadOnly)) << picture;
        const QByteArray bytes = bmp.readAll();
        EXPECT_TRUE(bytes.startsWith("BM")) << picture;
        // A BMP file begins with a 14-byte file header and a 40-byte information header, 54 bytes
        // in all. Then come 16 rows of 16 pixels at 3 bytes each, 768 bytes, for a total of 822. A
        // row takes 48 bytes, already a multiple of four, so the format adds no padding.
        EXPECT_EQ(bytes.size(), 54 + 16 * 16 * 3) << picture;
    }

    // A second run over the same folder replaces the programs.
    ASSERT_TRUE(makeInstallation(options, &error)) << error.toStdString();
    // Copying over existing files must not lose the execute bit, or the shell could no longer
    // start the program.
    EXPECT_TRUE(QFileInfo(inst.filePath(QStringLiteral("bin/Strubel"))).isExecutable());
}

// Goes through the refusals one cause at a time: no folder, a build folder that does not exist, a
// company for a folder without an installation, and a connection string without a database name.
TEST(Installation, RefusesWhatItCannotMake) {
    QString error;
    EXPECT_FALSE(makeInstallation(InstallationOptions{}, &error));
    EXPECT_FALSE(error.isEmpty());

    QTemporaryDir dir;
    InstallationOptions options;
    options.folder = dir.path();
    options.buildDir = dir.path() + QStringLiteral("/nessuna");
    EXPECT_FALSE(makeInstallation(options, &error));

    CompanyOptions company;
    company.code = QStringLiteral("x");
    EXPECT_FALSE(addCompany(dir.path() + QStringLiteral("/vuota"), company, &error));
    options.buildDir.clear();
    // Clearing buildDir removes the cause of the earlier refusal, and the same folder then has to
    // work. With a good installation in place, the connection string is the only reason left for
    // the refusal that follows.
    ASSERT_TRUE(makeInstallation(options, &error)) << error.toStdString();
    company.connectionString = QStringLiteral("Driver={MySQL ODBC 3.51 Driver};");
    EXPECT_FALSE(addCompany(dir.path(), company, &error));
    // The message has to name the missing key, so a refusal for some other reason does not pass.
    EXPECT_TRUE(error.contains(QLatin1String("Database")));
}

// An installation without the demo in a folder of its own, and the values of one of its impostazioni rows.
struct NewInstallation {
    // GoogleTest's ASSERT macros cannot be used in a constructor, so the outcome is kept in made
    // and each test asserts it first. dir is a member and therefore exists before this body runs.
    NewInstallation() {
        InstallationOptions options;
        options.folder = dir.path();
        made = makeInstallation(options).has_value();
    }
    // Returns the matching rows, not just the first, so a setting that is absent shows as an empty
    // list and one that was inserted twice shows as two entries.
    QStringList values(const char* section, const char* key) const {
        QStringList values;
        withSqlite(dir.path() + QStringLiteral("/parametri/menu.mdb"), [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select Valore from impostazioni where Sezione=? and Chiave=?"));
            q.addBindValue(QString::fromLatin1(section));
            q.addBindValue(QString::fromLatin1(key));
            q.exec();
            while (q.next())
                values << q.value(0).toString();
        });
        return values;
    }
    // The folder is deleted together with this object. The tests hold a reference to dir, so the
    // object has to outlive every use of the path.
    QTemporaryDir dir;
    bool made = false;
};

// Takes the hall-fund password through its states on one installation: absent, set, replaced, and
// unchanged after two refusals.
TEST(Installation, TheProgramSetsANewHallFundPasswordReadFromItsInput) {
    ASSERT_TRUE(QFileInfo(tivinstall()).isExecutable());
    const NewInstallation inst;
    ASSERT_TRUE(inst.made);
    const QTemporaryDir& dir = inst.dir;
    // Opens menu.mdb anew on each call, so it sees what the separate program has just written.
    const auto stored = [&] { return inst.values("Manutenzione", "PasswordFondo"); };
    EXPECT_EQ(stored(), QStringList()) << "an installation without the demo has no hall-fund password";

    int code = 0;
    for (const char* typed : {"Prima Password\n", "Seconda\n"}) {
        const QString out = run({QStringLiteral("--password-fondo"), dir.path()}, &code, typed);
        ASSERT_EQ(code, 0) << out.toStdString();
    }
    // the last one replaces the first, as a hash
    QStringList values = stored();
    // Asserted and not merely expected, because at(0) on an empty list would abort the whole test
    // program. A count of one also shows that the second run updated the row instead of adding
    // another.
    ASSERT_EQ(values.size(), 1);
    EXPECT_TRUE(verifyPassword(QStringLiteral("SECONDA"), values.at(0)));
    EXPECT_FALSE(verifyPassword(QStringLiteral("Prima Password"), values.at(0)));
    EXPECT_FALSE(values.at(0).contains(QStringLiteral("Seconda"), Qt::CaseInsensitive));

    // an empty one, or a folder that is no installation, is refused and changes nothing
    const QString empty = run({QStringLiteral("--password-fondo"), dir.path()}, &code, "  \n");
    // A line of blanks counts as empty. Comparing the whole list, hash included, shows that the
    // password set before is still in place.
    EXPECT_EQ(code, 1) << empty.toStdString();
    EXPECT_EQ(stored(), values);
    QTemporaryDir other;
    run({QStringLiteral("--password-fondo"), other.path()}, &code, "Terza\n");
    EXPECT_EQ(code, 1);
    // SQLite creates a missing database when it opens one for writing, so a refusal that came only
    // after opening could leave a stray menu.mdb behind.
    EXPECT_FALSE(QFileInfo::exists(other.path() + QStringLiteral("/parametri/menu.mdb")));
}

TEST(Installation, TheProgramSetsTheUpdateServer) {
    const NewInstallation inst;
    ASSERT_TRUE(inst.made);
    const QTemporaryDir& dir = inst.dir;
    const auto stored = [&] { return inst.values("Updara", "Server"); };
    EXPECT_EQ(stored(), QStringList()) << "an installation gets no update server";
    int code = 0;
    // Both accepted forms, a bare host and a full https address with a port, have to be stored as
    // typed. The list must hold one value each time, so the second address replaces the first.
    for (const char* server : {"aggiornamenti.example", "https://aggiornamenti.example:8443"}) {
        const QString out =
            run({QStringLiteral("--server-aggiornamenti"), QString::fromLatin1(server), dir.path()}, &code);
        ASSERT_EQ(code, 0) << out.toStdString();
        EXPECT_EQ(stored(), QStringList{QString::fromLatin1(server)});
    }
    // what is no host or host:port is refused and changes nothing
    for (const char* server : {"ftp://x", "host/path", "host:porta", "a b", "http://"}) {
        // The refused texts are another scheme, a path after the host, a port that is not a
        // number, a blank inside, and a scheme without a host. After each of them the address from
        // the last successful run has to be unchanged.
        run({QStringLiteral("--server-aggiornamenti"), QString::fromLatin1(server), dir.path()}, &code);
        EXPECT_EQ(code, 1) << server;
        EXPECT_EQ(stored(), QStringList{QStringLiteral("https://aggiornamenti.example:8443")});
    }
}

// The portal key is handled differently from the hall-fund password: it is stored as readable text
// and not as a hash, and its blanks and case are kept. The checks can therefore compare it
// directly.
TEST(Installation, TheProgramSetsThePortalKeyAsGiven) {
    ASSERT_TRUE(QFileInfo(tivinstall()).isExecutable());
    const NewInstallation inst;
    ASSERT_TRUE(inst.made);
    const QTemporaryDir& dir = inst.dir;
    const auto stored = [&] { return inst.values("Portali", "ChiavePortali"); };
    EXPECT_EQ(stored(), QStringList()) << "a new installation has no portal key";

    // A key made for this run: no key lives in the sources.
    QString key = QStringLiteral(" K'ey ");
    // bounded(26) gives 0 to 25, so the sum runs from A to Z; a 2, for example, gives C. The fixed
    // start before these letters has a leading blank, an apostrophe and mixed case, which a trim,
    // a badly quoted statement or a change of case would damage.
    for (int i = 0; i < 8; ++i)
        key += QChar(char16_t(u'A' + QRandomGenerator::global()->bounded(26)));
    int code = 0;
    // The newline ends the input line and has to be taken off, but nothing else may be: the stored
    // value is compared with key, leading blank included.
    QString out = run({QStringLiteral("--chiave-portali"), dir.path()}, &code, (key + u'\n').toUtf8());
    ASSERT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("Chiave dei portali impostata."))) << out.toStdString();
    // The program confirms the change without repeating the key.
    EXPECT_FALSE(out.contains(key));
    EXPECT_EQ(stored(), QStringList{key}) << "stored as given, blanks and case kept";

    // The second key differs from the first only in its leading blank and its case, so a program
    // that ignored these when comparing would wrongly see nothing to change.
    const QString second = key.trimmed().toLower();
    out = run({QStringLiteral("--chiave-portali"), dir.path()}, &code, (second + u'\n').toUtf8());
    ASSERT_EQ(code, 0) << out.toStdString();
    EXPECT_EQ(stored(), QStringList{second});

    // An empty key, or a folder that is no installation, is refused and changes nothing.
    run({QStringLiteral("--chiave-portali"), dir.path()}, &code, "\n");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(stored(), QStringList{second});
    QTemporaryDir other;
    run({QStringLiteral("--chiave-portali"), other.path()}, &code, "Altra\n");
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(QFileInfo::exists(other.path() + QStringLiteral("/parametri/menu.mdb")));
}

// Feeds mariaDbConnectionString a table of descriptions, each with a password passed separately. A
// case expects either one exact connection string or a refusal with a reason.
TEST(Installation, TheMariaDbDescriptionGivesTheConnectionStringOrIsRefused) {
    struct Caso {
        const char* descrizione;
        const char* password;
        const char* attesa; // nullptr: refused
    };
    // The second case shows what is tolerated: keys in any case, blanks around keys and values, a
    // closing semicolon, and no port, which gives 3306. Its password contains a semicolon, so it
    // has to be put in braces; without them the text after the semicolon would be read as a second
    // Database entry.
    const Caso casi[] = {
        {"host=db.sala;port=3307;user=cassa;database=sala_1", "Segreta",
         "Driver={MySQL ODBC 3.51 Driver};Server=db.sala;Port=3307;Database=sala_1;Uid=cassa;Pwd=Segreta;"
         "Option=3;"},
        {" Host = 10.0.0.5 ; user=cassa;DATABASE=sala;", "a;Database=altra",
         "Driver={MySQL ODBC 3.51 Driver};Server=10.0.0.5;Port=3306;Database=sala;Uid=cassa;"
         "Pwd={a;Database=altra};Option=3;"},
        {"host=db;user=cassa", "Segreta9", nullptr},
        {"host=db;user=cassa;database=sala;pwd=Segreta9", "Segreta9", nullptr},
        {"host=db;port=porta;user=cassa;database=sala", "Segreta9", nullptr},
        {"host=db;port=70000;user=cassa;database=sala", "Segreta9", nullptr},
        {"host=db;user=cassa;database=sala`x", "Segreta9", nullptr},
        {"host=db{x};user=cassa;database=sala", "Segreta9", nullptr},
        {"host=db;user=;database=sala", "Segreta9", nullptr},
    };
    for (const Caso& c : casi) {
        QString error;
        const auto cs =
            mariaDbConnectionString(QString::fromUtf8(c.descrizione), QString::fromUtf8(c.password), &error);
        // The refused descriptions each have one thing wrong: no database, a key pwd that is not
        // accepted, a port that is not a number, port 70000, which is above the limit of 65535, a
        // backtick in the database name, braces in the host, and an empty user.
        if (!c.attesa) {
            EXPECT_FALSE(cs) << c.descrizione;
            EXPECT_FALSE(error.isEmpty()) << c.descrizione;
            // In the case with pwd=Segreta9 the password also stands in the description, so a
            // message that quoted the rejected pair in full would fail here.
            EXPECT_FALSE(error.contains(QString::fromUtf8(c.password))) << c.descrizione;
        } else {
            // The value is read through cs on the next line, so a missing one has to stop the test
            // first.
            ASSERT_TRUE(cs) << c.descrizione << ": " << error.toStdString();
            EXPECT_EQ(cs->toStdString(), c.attesa);
        }
    }
}
