/*
 * Lays out an installation in a folder: its directories, database files, copied programs, report
 * templates and layouts and, when asked, a demo hall with sample data. makeInstallation drives the
 * sequence; addCompany and the three setters work later on an installation that is already there.
 * Database work runs as callbacks on short-lived connections opened by withDatabase, on a local
 * SQLite file or on a MySQL server. A failing step returns false, leaves its text through the
 * error pointer and stops the sequence, with what was written so far left in place. Starting rows
 * are looked for before they are inserted, so a second run keeps those it finds.
 */
#include "tools/installation.h"

#include "platform/data/connection.h"
#include "platform/data/connectionstring.h"
#include "platform/sys/password.h"
#include "schema/impostazioni.h"
#include "schema/schema.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace tiv::tools {

using schema::DatabaseKind;
using sys::hashPassword;

namespace {

// The part of an Access connection string before the file, with accessTail as the part after it.
// Catalogue and company rows store the two parts in connessione and connessione2 and the bare file
// name in Database; fillDemoSettings joins the three into one string instead.
const QString accessDriver = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=");
const QString accessTail = QStringLiteral(";Uid=Admin;Pwd=;");
constexpr int True = -1; // what a yes/no column holds for true

// makeInstallation creates these before anything is written into them. SQLite creates a missing
// file but not a missing directory, and QFile::copy creates no directory either, so a folder that
// a later step writes to has to be listed here or made by that step, as layCollector does for
// vosko/ and fillDemoSede for sede/.
const char* const folders[] = {"bin", "parametri", "database", "xml",       "pers",    "temp",
                               "log", "export",    "stampe",   "documenti", "Mobility"};

// The collector's program: vosko/ of the build folder, copied to vosko/ of the installation.
const char* const collectorProgram = "vosko/TivoraRadioSALA";

// Local time as text with the year first, so the values sort by time when compared as strings. The
// rows written here take it for their iddata column.
QString now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Callers may pass a null error pointer when they don't want the text. A later call overwrites an
// earlier one, so a function that has already reported a precise cause must not report again on
// its way out.
void fail(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Runs `work` on a database opened with `setup`, then closes and drops the connection.
bool withDatabase(const QString& driver, const std::function<void(QSqlDatabase&)>& setup,
                  const std::function<bool(QSqlDatabase&)>& work, QString* error) {
    // The name is unique to the call: QSqlDatabase::addDatabase with a name already in use drops
    // the earlier connection, which would break a caller whose work opens a second database.
    const QString name = QStringLiteral("tivinstall-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    {
        // The inner block limits the life of this handle. QSqlDatabase::removeDatabase expects no
        // copy of the connection to be alive, so the handle has to be destroyed before the call
        // below the block; queries made by the callback are gone by then too, as they are local to
        // it.
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        setup(db);
        // When the database can't be opened, the callback isn't run and the result stays false
        // with the driver's text. When it opens, the result is the callback's own, and the
        // callback is the one that sets the error.
        if (!db.open())
            fail(error, db.lastError().text());
        else
            ok = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Opening a SQLite file that is missing creates it empty. makeInstallation relies on this to make
// the databases; demoExists, setMenuSetting and addCompany, which need an installation that is
// there, test for the file first.
bool withSqlite(const QString& file, const std::function<bool(QSqlDatabase&)>& work, QString* error) {
    return withDatabase(
        QStringLiteral("QSQLITE"), [&](QSqlDatabase& db) { db.setDatabaseName(file); }, work, error);
}

// Binds the values in order to the question marks, so the list must follow the order of the marks
// in the statement. On failure the error is the statement, a colon and the driver's message, which
// tells which of the many inserts stopped the run.
bool exec(QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        fail(error, sql + QStringLiteral(": ") + q.lastError().text());
        return false;
    }
    return true;
}

// The number of rows a query with bound values gives, -1 on error.
int count(QSqlDatabase& db, const QString& sql, const QVariantList& values, QString* error) {
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    // A query that runs but gives no row counts as a failure as well. COUNT and MAX without
    // grouping give one row even on an empty table, so the queries used here reach the value
    // below.
    if (!q.exec() || !q.next()) {
        fail(error, sql + QStringLiteral(": ") + q.lastError().text());
        return -1;
    }
    // This is the first column of the first row rather than a tally of rows, which is why the same
    // function also reads back MAX(id) after an insert. A NULL, such as MAX on an empty table,
    // becomes 0.
    return q.value(0).toInt();
}

bool createSqlite(const QString& file, DatabaseKind kind, QString* error) {
    return withSqlite(
        file, [&](QSqlDatabase& db) { return schema::createDatabase(db, kind, error); }, error);
}

// Inserts a row unless one with the same key column value is there.
bool insertOnce(QSqlDatabase& db, const QString& table, const QStringList& columns,
                const QVariantList& values, QString* error) {
    // The quoting of names follows the dialect of the open connection, so the same call works on
    // the local SQLite files and on a company kept on a MySQL server.
    const auto dialect = schema::dialectOf(db);
    const QString t = schema::quoteName(table, dialect);
    // The first column alone decides whether the row is there. With the columns codice and
    // programma, a row with the same codice and another programma counts as present and stays as
    // it is. Callers therefore put the identifying column first, and a changed default in this
    // file doesn't reach a row laid by an earlier run.
    const int n = count(
        db,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(t, schema::quoteName(columns[0], dialect)),
        {values[0]}, error);
    if (n < 0)
        return false;
    if (n > 0)
        return true;
    // Builds one quoted name and one mark for each column: two columns a and b give a list of two
    // names and "?,?". The values are bound in the same order, so both lists must have the same
    // length.
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << schema::quoteName(c, dialect);
        marks << QStringLiteral("?");
    }
    return exec(db,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t, quoted.join(u','), marks.join(u',')),
                values, error);
}

// The model's list of system rows: every company table that holds rows from its creation, so that a company
// that lacks them gets them from the structure updater and one that has them keeps its own.
bool fillDatiSistema(QSqlDatabase& db, QString* error) {
    // Goes through the company tables of the schema and skips those without starting rows. A table
    // with such rows gets one entry, keyed by its name, so a table that gains rows in the schema
    // is added to the list on the next run.
    for (const schema::Table* table : schema::tablesOf(DatabaseKind::Company)) {
        if (table->rows.isEmpty())
            continue;
        // The key is the table's counter column when it has one, otherwise its first column. Text
        // and memo keys are marked T and the other kinds N, which tells a reader of the list
        // whether the key's values are text.
        const schema::Column& key = table->counter() ? *table->counter() : table->columns.front();
        const bool text = key.kind == schema::ColumnKind::Text || key.kind == schema::ColumnKind::Memo;
        if (!insertOnce(
                db, QStringLiteral("DatiSistema"),
                {QStringLiteral("nometabella"), QStringLiteral("nomechiave"), QStringLiteral("tipo"),
                 QStringLiteral("aggiorna")},
                {table->name, key.name, text ? QStringLiteral("T") : QStringLiteral("N"), QStringLiteral("")},
                error))
            return false;
    }
    return true;
}

// Replaces a file by removing it and copying anew, because QFile::copy refuses a target that
// exists. The source and the target must be different files: with the same path the source would
// be removed before it is copied. If the copy fails after the removal, the target is missing until
// the next run.
bool copyFile(const QString& from, const QString& to, QString* error) {
    if (QFile::exists(to) && !QFile::remove(to)) {
        fail(error, QStringLiteral("cannot replace %1").arg(to));
        return false;
    }
    if (!QFile::copy(from, to)) {
        fail(error, QStringLiteral("cannot copy %1 to %2").arg(from, to));
        return false;
    }
    return true;
}

bool copyBuild(const QString& buildDir, const QString& folder, QString* error) {
    const QDir build(buildDir);
    // A build folder that was named but doesn't exist is an error, while a missing main program or
    // collector inside it is passed over, so a partial build can still be laid out.
    if (!build.exists()) {
        fail(error, QStringLiteral("build folder %1 not found").arg(buildDir));
        return false;
    }
    if (QFileInfo::exists(build.filePath(QStringLiteral("Ludora"))) &&
        !copyFile(build.filePath(QStringLiteral("Ludora")), folder + QStringLiteral("Ludora"), error))
        return false;
    // If the build has no bin folder the list is empty and nothing is copied from it.
    const QFileInfoList files = QDir(build.filePath(QStringLiteral("bin"))).entryInfoList(QDir::Files);
    for (const QFileInfo& f : files) {
        const bool library =
            f.fileName().endsWith(QLatin1String(".so")) || f.fileName().contains(QLatin1String(".so."));
        // Takes executables and shared libraries and leaves other build products behind. The
        // library test is by name, since a library need not carry the executable permission;
        // ".so." catches versioned names such as libx.so.6, which don't end in ".so".
        if (!f.isExecutable() && !library)
            continue;
        if (!copyFile(f.absoluteFilePath(), folder + QStringLiteral("bin/") + f.fileName(), error))
            return false;
    }
    const QString collector = build.filePath(QLatin1String(collectorProgram));
    if (QFileInfo::exists(collector) && !copyFile(collector, folder + QLatin1String(collectorProgram), error))
        return false;
    return true;
}

// The collector's folders (its exchange folder and its log), an empty SXX.MDB and its driver configuration of
// comment lines only (no "="), so no serial port is used until the hall sets one. Existing files are the
// hall's and are kept.
bool layCollector(const QString& folder, QString* error) {
    // Creating the two subfolders also creates vosko/ itself. copyBuild puts the collector's
    // program there, so this function has to run before it.
    for (const char* sub : {"vosko/Vosko", "vosko/log"})
        if (!QDir().mkpath(folder + QLatin1String(sub))) {
            fail(error, QStringLiteral("cannot create %1%2").arg(folder, QLatin1String(sub)));
            return false;
        }
    // The collected database the remote mode sends: only copied and sent, never opened; the hall's is kept.
    const QString sxx = folder + QStringLiteral("vosko/SXX.MDB");
    // Opening the file for writing is enough to create it with no content; it is closed when the
    // QFile goes out of scope. The test beforehand matters, because the same open on an existing
    // file would cut it to zero bytes.
    if (!QFileInfo::exists(sxx)) {
        QFile f(sxx);
        if (!f.open(QIODevice::WriteOnly)) {
            fail(error, QStringLiteral("cannot write %1").arg(sxx));
            return false;
        }
    }
    const QString path = folder + QStringLiteral("vosko/Config.rda");
    if (QFileInfo::exists(path))
        return true;
    // This open also truncates, so it must stay behind the test that returns early when the
    // configuration exists.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write("' Configurazione del driver dei terminali Vosko: una riga per chiave, nome e valore\r\n"
                "' La porta seriale si imposta con la riga COM (porta, velocita, parita, bit, stop)\r\n"
                "' Senza la riga COM la porta seriale non e usata\r\n") < 0) {
        fail(error, QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

// The reports' templates and their template databases, under stampe/. The templates are ours and are
// written anew; a template database is made from the schema when missing.
bool layReports(const QString& folder, QString* error) {
    // Each name gives a file stampe/<name>.mdb. The report rows in fillMenu refer to these files
    // by the same names, so a name changed or added in one place has to follow in the other.
    const std::pair<const char*, DatabaseKind> databases[] = {
        {"ApertureChiusure", DatabaseKind::StampaApertureChiusure},
        {"StampaUltimi7Giorni", DatabaseKind::StampaUltimi7Giorni},
        {"StampaPosVer", DatabaseKind::StampaPosVer}};
    for (const auto& [name, kind] : databases)
        if (!createSqlite(folder + QStringLiteral("stampe/%1.mdb").arg(QLatin1String(name)), kind, error))
            return false;
    // The templates are compiled into the program as Qt resources and are listed at run time, so a
    // new .json resource under this path is laid out without a change here.
    QDirIterator it(QStringLiteral(":/tools/stampe"), {QStringLiteral("*.json")}, QDir::Files);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = folder + QStringLiteral("stampe/") + it.fileName();
        // The old template has to go first, as QFile::copy doesn't overwrite. The result isn't
        // tested: on a first run there is nothing to remove, and if an old file can't be removed
        // the copy after it fails and reports the path.
        QFile::remove(to);
        // Files copied out of the Qt resources arrive read-only, so the owner's write permission
        // is given back explicitly, with reading for the group and the others.
        if (!QFile::copy(from, to) || !QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner |
                                                                     QFile::ReadGroup | QFile::ReadOther)) {
            fail(error, QStringLiteral("cannot write %1").arg(to));
            return false;
        }
    }
    return true;
}

// The base layouts the repository keeps, each laid unless the installation has its own (one an
// administrator saved stays): the searches' layouts in installations with programs, the batch meter entry's
// grid layout in every installation.
bool layBaseLayouts(const QString& folder, bool searches, QString* error) {
    QDirIterator it(QStringLiteral(":/tools/parametri"), {QStringLiteral("*.grx")}, QDir::Files);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = folder + QStringLiteral("parametri/") + it.fileName();
        // With searches false, InsContatori.grx is the one layout that gets through; with it true,
        // each layout that isn't yet in parametri/ does. The existence test comes first in both
        // cases, so a layout already in place is left as it is.
        if (QFileInfo::exists(to) || (!searches && it.fileName() != QLatin1String("InsContatori.grx")))
            continue;
        // As with the report templates, a copy from the resources is read-only until its
        // permissions are set. Without that the owner couldn't save a changed layout over the
        // file.
        if (!QFile::copy(from, to) || !QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner |
                                                                     QFile::ReadGroup | QFile::ReadOther)) {
            fail(error, QStringLiteral("cannot write %1").arg(to));
            return false;
        }
    }
    return true;
}

// The demo's menu: the menu file, its pictures and the movie page, drawn by the build into demo-assets/ and
// laid out there as they go into the installation.
bool copyDemoAssets(const QString& buildDir, const QString& folder, QString* error) {
    // The path is made absolute before the walk, so that the files found and the folder they are
    // measured from have the same base. For a file demo-assets/xml/img/bar.gif, relativeFilePath
    // gives xml/img/bar.gif, which becomes its place in the installation.
    const QDir assets(QDir(QFileInfo(buildDir).absoluteFilePath()).filePath(QStringLiteral("demo-assets")));
    // A build without demo pictures is accepted: the demo is then laid without them.
    if (!assets.exists())
        return true;
    QDirIterator it(assets.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = folder + assets.relativeFilePath(from);
        // The target's folder is created for each file, because the assets may lie in subfolders
        // that aren't in the list of folders made at the start. copyFile replaces what is there,
        // so the pictures follow the build on each run.
        if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !copyFile(from, to, error))
            return false;
    }
    return true;
}

// Rows of versionidll (library file, ProgID), each at the least version 1.000.000.
bool fillComponents(QSqlDatabase& db, std::initializer_list<std::pair<const char*, const char*>> components,
                    QString* error) {
    // The library's file name is the key, so a row that already carries another version or ProgID
    // is kept as it stands.
    for (const auto& [file, progId] : components)
        if (!insertOnce(db, QStringLiteral("versionidll"),
                        {QStringLiteral("nomedll"), QStringLiteral("classe"), QStringLiteral("Versione")},
                        {QString::fromLatin1(file), QString::fromLatin1(progId), QStringLiteral("1.000.000")},
                        error))
            return false;
    return true;
}

// The demo's components: the libraries its start-up checks and registers for the user who runs it, with the
// least version they must have.
bool fillDemoComponents(QSqlDatabase& db, QString* error) {
    return fillComponents(db,
                          {{"TivoraApplicazione.dll", "TivoraApplicazione.Applicazione"},
                           {"TivConteggi.dll", "TivConteggi.Configura"},
                           {"TivManutenzione.dll", "TivManutenzione.Configura"},
                           {"TivArchiviSala.dll", "TivArchiviSala.Configura"}},
                          error);
}

// The search component, the two controls and the cash-book libraries, which every installation with
// programs registers at its start-up (the controls, as ".ocx" rows, at every start).
bool fillSearchComponent(QSqlDatabase& db, QString* error) {
    return fillComponents(db,
                          {{"TivUpRicerca.dll", "TivUpRicerca.Ricerca"},
                           {"TivCalcolatrice.ocx", "TivCalcolatrice.TivCalc"},
                           {"txtTivRicerca.ocx", "txtTivRicerca.TivRicerca"},
                           {"TivBarTabacchi.dll", "TivBarTabacchi.Configura"},
                           {"TivCambiamonete.dll", "TivCambiamonete.Configura"},
                           {"TivContatori.dll", "TivContatori.Configura"},
                           {"TivGrattaEVinci.dll", "TivGrattaEVinci.Configura"},
                           {"TivAcconti.dll", "TivAcconti.Configura"},
                           {"TivDettaglio.dll", "TivDettaglio.Configura"},
                           {"TivPos.dll", "TivPos.Configura"},
                           {"TivRefill.dll", "TivRefill.Configura"},
                           {"TivHopper.dll", "TivHopper.Configura"},
                           {"TivStampeSala.dll", "TivStampeSala.Configura"},
                           {"TivGiroconto.dll", "TivGiroconto.Configura"},
                           {"TivGirocontoCaveau.dll", "TivGirocontoCaveau.Configura"},
                           {"TivClientSala.dll", "TivClientSala.Configura"},
                           {"TivGestori.dll", "TivGestori.Configura"}},
                          error);
}

// A 16 x 16 picture of a dark arrow on a light ground, as a 24-bit BMP file: pointing up or down.
QByteArray sortArrow(bool up) {
    // Writes the file header, the image header and the pixels one after the other into a byte
    // array. At 16 pixels of 3 bytes a row takes 48 bytes. BMP rows must fill a multiple of 4
    // bytes, so another side length would need padding unless it is a multiple of 4 too.
    constexpr int side = 16;
    constexpr int rowBytes = side * 3; // already a multiple of 4
    QByteArray bmp;
    // Appends the low bytes of a number, lowest first, as BMP stores its fields whatever the
    // machine's own byte order. The file size 822 is 0x336 and comes out as 36 03 00 00.
    const auto le = [&bmp](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            bmp.append(char((v >> (8 * i)) & 0xFF));
    };
    const quint32 pixelBytes = rowBytes * side;
    bmp.append("BM");
    // The two headers take 14 and 40 bytes, which makes the pixels start at byte 54. With 48 x 16
    // = 768 bytes of pixels the file is 822 bytes long. The fields that follow must keep their
    // order and widths, since a reader finds them by position.
    le(54 + pixelBytes, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(side, 4);
    // The height is positive, and in a BMP that means the bottom row is stored first. The loop
    // that writes the pixels depends on it.
    le(side, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(pixelBytes, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    // Rows are stored from the bottom one up; row y counts from the top.
    for (int stored = 0; stored < side; ++stored) {
        // Turns the storage order into a row counted from the top: the first stored row is y = 15,
        // the last y = 0. Without it the up and down arrows would change places.
        const int y = side - 1 - stored;
        // The arrow's rows 4..11: one pixel wide at its tip, 16 at its base.
        const int fromTip = up ? y - 4 : 11 - y;
        for (int x = 0; x < side; ++x) {
            // The arrow widens by one column on both sides for each row away from its tip.
            // Pointing up, y = 4 gives fromTip 0 and columns 7 and 8; y = 11 gives 7 and columns 0
            // to 15. Pointing down, the same rows are counted from y = 11. Rows 0 to 3 and 12 to
            // 15 fall outside the range and stay background.
            const bool arrow = fromTip >= 0 && fromTip < 8 && x >= 7 - fromTip && x <= 8 + fromTip;
            const char c = arrow ? char(0x40) : char(0xF0);
            // The three colour bytes of a pixel are equal, which gives a grey, so their order in
            // the file makes no difference here.
            bmp.append(c).append(c).append(c);
        }
    }
    return bmp;
}

// The two pictures of the search window's sorted heading, drawn unless the installation has its own.
bool writeSortPictures(const QString& folder, QString* error) {
    for (const auto& [name, up] :
         {std::pair{"parametri/SortUp.bmp", true}, std::pair{"parametri/SortDown.bmp", false}}) {
        const QString path = folder + QLatin1String(name);
        // A picture already in place is skipped before the file is opened, since opening it for
        // writing would truncate it.
        if (QFileInfo::exists(path))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(sortArrow(up)) < 0) {
            fail(error, QStringLiteral("cannot write %1").arg(path));
            return false;
        }
    }
    return true;
}

// What parseMySql takes out of a connection string: the values needed to open the server from
// here, and the string cut in two for the company's row. The invariant is that connessione,
// database and connessione2 joined in this order give the original string back character by
// character.
struct MySqlTarget {
    QString host;
    int port = 3306;
    QString database;
    QString user;
    QString password;
    // The Aziende row: the string split around the database name.
    QString connessione;
    QString connessione2;
};

// Reads the keys of a MySQL ODBC connection string ("Driver={MySQL ODBC 3.51
// Driver};Server=...;Database=...;").
std::optional<MySqlTarget> parseMySql(const QString& cs) {
    MySqlTarget t;
    qsizetype databaseStart = -1, databaseEnd = -1;
    // pos is the offset of the current part in the whole string; splitting loses it, so it is
    // carried along by hand. In "Server=db;Database=shop;Uid=u" the second part starts at 10, its
    // "=" is at 8 within it, so the name runs from 19 to 23.
    qsizetype pos = 0;
    for (const QString& part : cs.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0) {
            const QString key = part.left(eq).trimmed().toLower();
            const QString value = part.mid(eq + 1).trimmed();
            if (key == QLatin1String("server"))
                t.host = value;
            else if (key == QLatin1String("port"))
                t.port = value.toInt();
            else if (key == QLatin1String("uid") || key == QLatin1String("user"))
                t.user = value;
            else if (key == QLatin1String("pwd") || key == QLatin1String("password"))
                t.password = value;
            else if (key == QLatin1String("database")) {
                t.database = value;
                databaseStart = pos + eq + 1;
                databaseEnd = pos + part.size();
            }
        }
        // The extra 1 stands for the semicolon that split removed. Without it the cut points
        // around the database name would drift by one for each part passed.
        pos += part.size() + 1;
    }
    // A value in braces may hold ";": the system's reader gives the values as the programs will read them.
    const data::ConnectionString read(cs);
    t.user = read.user();
    t.password = read.password();
    // This test has to come before the cuts: a database name that isn't empty proves that both
    // offsets were set. With the offset still at -1, left would return the whole string.
    if (t.database.isEmpty() || t.host.isEmpty())
        return std::nullopt;
    // For the example above the halves are "Server=db;Database=" and ";Uid=u", with "shop" between
    // them.
    t.connessione = cs.left(databaseStart);
    t.connessione2 = cs.mid(databaseEnd);
    // The name is taken again straight from the string, without the trimming done in the loop, so
    // that the three pieces still add up to the original.
    t.database = cs.mid(databaseStart, databaseEnd - databaseStart);
    return t;
}

// Opens the server named in the target. With selectDatabase false no database is chosen, which is
// needed while the company's database may not exist yet: choosing a missing one makes the open
// fail.
bool withMySql(const MySqlTarget& t, bool selectDatabase, const std::function<bool(QSqlDatabase&)>& work,
               QString* error) {
    return withDatabase(
        QStringLiteral("QMARIADB"),
        [&](QSqlDatabase& db) {
            db.setHostName(t.host);
            db.setPort(t.port);
            db.setUserName(t.user);
            db.setPassword(t.password);
            if (selectDatabase)
                db.setDatabaseName(t.database);
        },
        work, error);
}

// The rows every menu database holds: the connection catalogue and the code tables.
bool fillMenu(QSqlDatabase& db, QString* error) {
    const QStringList cols{QStringLiteral("codice"), QStringLiteral("connessione"),
                           QStringLiteral("aggiungipath"), QStringLiteral("Database"),
                           QStringLiteral("connessione2")};
    // The constants may hold a path within the installation; the catalogue gets just the file
    // name, and the connection string's two parts stand in the columns around it.
    const QFileInfo preferences(QString::fromLatin1(preferencesDatabase)),
        main(QString::fromLatin1(mainDatabase)), mobility(QString::fromLatin1(mobilityDatabase));
    if (!insertOnce(db, QStringLiteral("connessioni"), cols,
                    {QStringLiteral("Preferenze"), accessDriver, True, preferences.fileName(), accessTail},
                    error) ||
        !insertOnce(db, QStringLiteral("connessioni"), cols,
                    {QStringLiteral("Tivorex"), accessDriver, True, main.fileName(), accessTail}, error) ||
        !insertOnce(db, QStringLiteral("connessioni"), cols,
                    {QStringLiteral("Mobility"), accessDriver, True, mobility.fileName(), accessTail}, error))
        return false;

    // The menu commands of the extension libraries.
    const std::pair<const char*, const char*> extensions[] = {
        {"CASSA", "TivConteggi.Configura"},
        {"MANUTENZIONE", "TivManutenzione.Configura"},
        {"ARCHIVI", "TivArchiviSala.Configura"},
        {"CAMBIAMONETE", "TivCambiamonete.Configura"},
        {"CONTATORI", "TivContatori.Configura"},
        {"GRATTAEVINCI", "TivGrattaEVinci.Configura"},
        {"Acconti", "TivAcconti.Configura"},
        {"Conteggio", "TivDettaglio.Configura"},
        {"POS", "TivPos.Configura"},
        {"Refill", "TivRefill.Configura"},
        {"Hopper", "TivHopper.Configura"},
        {"StampeSala", "TivStampeSala.Configura"},
        {"Versamenti", "TivGiroconto.Configura"},
        {"VersamentiCaveau", "TivGirocontoCaveau.Configura"}};
    // The extension rows of this function go into one table keyed by codice, and insertOnce passes
    // over a code that is already there. A code must therefore be different from those in the
    // other lists below, or its row would be left out without an error.
    for (const auto& [code, progId] : extensions)
        if (!insertOnce(db, QStringLiteral("estensioni"),
                        {QStringLiteral("codice"), QStringLiteral("esecuzione"), QStringLiteral("programma")},
                        {QString::fromLatin1(code), 1, QString::fromLatin1(progId)}, error))
            return false;
    // The two cash books of the bar-and-tobacco library, chosen by the print code, the head-office
    // settings ("Parametri Connessione" of the ribbon) and the synchronisation ("Scarico dati in sede").
    const std::tuple<const char*, const char*, const char*> byPrintCode[] = {
        {"BAR", "TivBarTabacchi.Configura", "Bar"},
        {"TABACCHI", "TivBarTabacchi.Configura", "Tabacchi"},
        {"Configura", "TivClientSala.Configura", "Configura"},
        {"SINCRO", "TivClientSala.Configura", "SINCRO"},
        {"Scarica", "TivClientSala.Configura", "SINCRO"}};
    // Here several codes lead to the same library, and the codicestampe column tells them apart:
    // BAR and TABACCHI start the same program with different values, while SINCRO and Scarica
    // share both.
    for (const auto& [code, progId, printCode] : byPrintCode)
        if (!insertOnce(
                db, QStringLiteral("estensioni"),
                {QStringLiteral("codice"), QStringLiteral("esecuzione"), QStringLiteral("programma"),
                 QStringLiteral("codicestampe")},
                {QString::fromLatin1(code), 1, QString::fromLatin1(progId), QString::fromLatin1(printCode)},
                error))
            return false;

    // The programs of bin/: the structure updater, started on the current company; the updater, started on
    // the installation, which closes the shell so that nothing the shell holds is in use during the update.
    const std::tuple<const char*, int, const char*> programs[] = {{"STRUTTURA", 9, "Strubel.exe"},
                                                                  {"Updara", 6, "UpdaraS.exe"}};
    // These two rows name a program file instead of a ProgID, and their esecuzione value differs
    // from the 1 of the library rows, so it is carried in the list.
    for (const auto& [code, execution, program] : programs)
        if (!insertOnce(db, QStringLiteral("estensioni"),
                        {QStringLiteral("codice"), QStringLiteral("esecuzione"), QStringLiteral("programma")},
                        {QString::fromLatin1(code), execution, QString::fromLatin1(program)}, error))
            return false;

    // The portal library: the AWP and VLT portal readings, and the machine selection that the meter menu's
    // "Lettura da Concessionario" starts, in its hall variant.
    const std::tuple<const char*, const char*, const char*> portali[] = {
        {"Cogetech", "Cogetech", ""},
        {"Lottomatica", "Lottomatica", ""},
        {"TivScelta", "TivScelta", "Ludora"}};
    // An empty parameter is stored as NULL and not as an empty string: the first two rows get
    // NULL, the third its text. The print code, by contrast, is stored as text in each of the
    // three.
    for (const auto& [code, printCode, parameters] : portali)
        if (!insertOnce(db, QStringLiteral("estensioni"),
                        {QStringLiteral("codice"), QStringLiteral("esecuzione"), QStringLiteral("programma"),
                         QStringLiteral("codicestampe"), QStringLiteral("Parametri")},
                        {QString::fromLatin1(code), 1, QStringLiteral("TivGestori.Configura"),
                         QString::fromLatin1(printCode),
                         *parameters ? QVariant(QString::fromLatin1(parameters)) : QVariant()},
                        error))
            return false;

    // The reports the installation offers: print code, description, template, template database.
    const std::tuple<const char*, const char*, const char*, const char*> reports[] = {
        {"ApertureChiusure", "Aperture e chiusure di cassa", "ApertureChiusure", "ApertureChiusure"},
        {"StampaRefill", "Refill per apparecchio", "StampaRefill", "StampaUltimi7Giorni"},
        {"StampaAcconti", "Acconti per apparecchio", "StampaAcconti", "StampaUltimi7Giorni"},
        {"StampaHopper", "Livelli hopper per apparecchio", "StampaHopper", "StampaUltimi7Giorni"},
        {"StampaPOS", "Pagamenti POS", "StampaPOS", "StampaPosVer"},
        {"StampaVersamenti", "Versamenti in banca", "StampaVersamenti", "StampaPosVer"}};
    // The paths are stored with a backslash, relative to the installation: the row StampaRefill
    // points to stampe\StampaRefill.json and stampe\StampaUltimi7Giorni.mdb. Several reports share
    // one template database. A database named here must be one that layReports creates.
    for (const auto& [code, description, report, database] : reports)
        if (!insertOnce(db, QStringLiteral("stampe"),
                        {QStringLiteral("codiceStampa"), QStringLiteral("Descrizione"),
                         QStringLiteral("NomeReport"), QStringLiteral("nomeTemporaneo"),
                         QStringLiteral("Ordine")},
                        {QString::fromLatin1(code), QString::fromLatin1(description),
                         QStringLiteral("stampe\\%1.json").arg(QLatin1String(report)),
                         QStringLiteral("stampe\\%1.mdb").arg(QLatin1String(database)), 1},
                        error))
            return false;

    // The codes are the values of TipologiaIncasso on a machine. The demo uses 6 for its slot
    // machines and 2 for its change machines, and fillDemoChangeMachines looks for 2 to know
    // whether a company has any.
    const std::pair<int, const char*> collectionTypes[] = {
        {0, "Nessuna"}, {2, "Cambiamonete"}, {4, "Furgone"}, {6, "Incasso in sala"}};
    for (const auto& [code, text] : collectionTypes)
        if (!insertOnce(db, QStringLiteral("TipologiaIncasso"),
                        {QStringLiteral("codice"), QStringLiteral("Descrizione")},
                        {code, QString::fromUtf8(text)}, error))
            return false;
    for (const char* reason : {"Contatore", "Ritiro", "Installa", "SITO"})
        if (!insertOnce(db, QStringLiteral("ContatoriCausale"), {QStringLiteral("Tipo")},
                        {QString::fromLatin1(reason)}, error))
            return false;
    for (const char* kind : {"Vosko", "Ludora", "Manuale", "Concessionario"})
        if (!insertOnce(db, QStringLiteral("ContatoriLettura"), {QStringLiteral("Tipo")},
                        {QString::fromLatin1(kind)}, error))
            return false;
    return true;
}

// Columns of the Operatori table that addUser sets to true for a new user. A name added here has
// to exist as a column in the company schema, otherwise the insert of the user fails.
QStringList rightColumns() {
    return {
        QStringLiteral("RicerchePers"), QStringLiteral("InterfacciaPers"), QStringLiteral("Inserimento"),
        QStringLiteral("Modifica"),     QStringLiteral("Stampa"),          QStringLiteral("Cancellazione"),
        QStringLiteral("Esportazione"), QStringLiteral("Ricerca"),         QStringLiteral("Amministratore"),
        QStringLiteral("incassi"),      QStringLiteral("allarmi"),         QStringLiteral("FlagBackUp")};
}

// Adds a user with every right to a company; false with *added untouched when it fails.
bool addUser(QSqlDatabase& company, const QString& companyCode, const UserOptions& user, bool* added,
             QString* error) {
    const int n = count(company, QStringLiteral("SELECT COUNT(*) FROM Operatori WHERE CodiceUtente = ?"),
                        {user.code}, error);
    if (n < 0)
        return false;
    *added = n == 0;
    // An existing user is left untouched, password included, and the call still succeeds. The
    // caller learns from the flag that the password it passed wasn't written.
    if (!*added)
        return true;
    QStringList cols{QStringLiteral("CodiceUtente"), QStringLiteral("txtPassword"), QStringLiteral("iddata"),
                     QStringLiteral("idoperatore"), QStringLiteral("CodiceDitta")};
    // The password goes in as the result of hashPassword, so the text given by the caller can't be
    // read back from the row. The user's own code also stands as the operator who wrote it.
    QVariantList values{user.code, hashPassword(user.password), now(), user.code, companyCode};
    for (const QString& right : rightColumns()) {
        cols << right;
        values << True;
    }
    return insertOnce(company, QStringLiteral("Operatori"), cols, values, error);
}

// The account of each accounting role of the demo company, one row.
const std::pair<const char*, const char*> demoAccounts[] = {{"CassaLudora", "01.01.01"},
                                                            {"Cassa", "01.01.02"},
                                                            {"CassaAcconti", "01.01.11"},
                                                            {"CassaRefill", "01.01.12"},
                                                            {"CassaHopperCambiam", "01.01.09"},
                                                            {"CassaCaveau", "01.01.14"},
                                                            {"Banca", "01.01.20"},
                                                            {"CassaBar", "05.01.01"},
                                                            {"CorrispettiviBar", "05.01.02"},
                                                            {"Eccedenza", "05.01.03"},
                                                            {"Ammanchi", "05.01.04"},
                                                            {"CassaTabacchi", "06.01.01"},
                                                            {"CassaGeneriMonopolio", "06.01.02"},
                                                            {"CassaGV", "07.01.01"},
                                                            {"TagliandiGV", "07.01.02"},
                                                            {"LottomaticaGV", "07.01.03"},
                                                            // the terminals' collections
                                                            {"CassaHopper", "08.01.01"},
                                                            {"CassaMoneta", "08.01.02"},
                                                            {"PrestitiALocale", "08.01.03"},
                                                            {"ConcessionariPREU", "08.01.04"},
                                                            {"ConcessionariAAMS", "08.01.05"},
                                                            {"ConcessionariRETE", "08.01.06"},
                                                            {"UtiliNewSlot", "08.01.07"},
                                                            {"UtiliAltriApparecchi", "08.01.08"},
                                                            {"ResiduiIncassi", "08.01.09"},
                                                            {"ClientiContoFatture", "08.01.10"},
                                                            {"ArrotondamentiAttivi", "08.01.11"},
                                                            {"ArrotondamentiPassivi", "08.01.12"}};

// Looks a role up by its exact spelling, capitals included. An unknown role gives a null string,
// which would end up as an empty account in the row being written, so roles used in the demo lists
// must be spelled as in demoAccounts.
QString demoAccount(const char* role) {
    for (const auto& [r, account] : demoAccounts)
        if (qstrcmp(r, role) == 0)
            return QString::fromLatin1(account);
    return {};
}

bool fillDemoAccounts(QSqlDatabase& db, QString* error) {
    // The roles become the column names of a single row and the accounts its values. The first
    // pair in demoAccounts is also the key insertOnce looks for, so moving another role to the top
    // would change what counts as an existing row.
    QStringList columns;
    QVariantList values;
    for (const auto& [role, account] : demoAccounts) {
        columns << QString::fromLatin1(role);
        values << QString::fromLatin1(account);
    }
    if (!insertOnce(db, QStringLiteral("TabAssociazioneConti"), columns, values, error))
        return false;
    // A demo laid before the change machines had their hopper account, the hall fund its cash account or the
    // terminals' collections theirs, gets them.
    for (const char* role :
         {"CassaHopperCambiam", "Cassa", "CassaHopper", "CassaMoneta", "PrestitiALocale", "ConcessionariPREU",
          "ConcessionariAAMS", "ConcessionariRETE", "UtiliNewSlot", "UtiliAltriApparecchi", "ResiduiIncassi",
          "ClientiContoFatture", "ArrotondamentiAttivi", "ArrotondamentiPassivi"})
        if (!exec(db,
                  QStringLiteral("UPDATE TabAssociazioneConti SET %1 = ? WHERE %1 IS NULL OR %1 = ''")
                      .arg(QLatin1String(role)),
                  {demoAccount(role)}, error))
            return false;
    return true;
}

// Two active change machines with a few movements of money put in and taken out, when the company has none.
// The movements are history: each belongs to a closed CAM header of its day, so that no posting of the new
// demo takes it as pending.
bool fillDemoChangeMachines(QSqlDatabase& db, QString* error) {
    const int machines =
        count(db, QStringLiteral("SELECT COUNT(*) FROM Apparecchi WHERE TipologiaIncasso = 2"), {}, error);
    // Covers two cases in one line: -1 from a failed count returns false, while a company with
    // change machines returns true and nothing is added. Zero goes on to the inserts. The other
    // demo functions use the same test.
    if (machines != 0)
        return machines > 0;
    // Gives the machines the numbers 2001 and 2002, which the movements below refer to, with
    // internal codes CM01 and CM02. The numbers lie apart from the slot machines' 1001 to 1010,
    // and so do the 6001 and 6002 next to them.
    for (int i = 1; i <= 2; ++i)
        if (!exec(db,
                  QStringLiteral("INSERT INTO Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, "
                                 "CodiceInterno, CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, "
                                 "CodLocale, attiva, iddata, idOperatore) VALUES (?, ?, ?, ?, ?, ?, 2, ?, "
                                 "'CAMB', '1', 1, ?, ?)"),
                  {2000 + i, 6000 + i, QStringLiteral("Cambiamonete %1").arg(i),
                   QStringLiteral("Cambio %1").arg(i), QStringLiteral("CM%1").arg(i, 2, 10, QLatin1Char('0')),
                   QStringLiteral("CA%1").arg(20000 + i, 8, 10, QLatin1Char('0')), i, now(),
                   QString::fromLatin1(demoUser)},
                  error))
            return false;
    // Machine, days before today, coins and notes put in, coins and notes taken out, and what the machine
    // gained (its header's total).
    const struct {
        int machine, daysAgo;
        const char *coinsIn, *notesIn, *coinsOut, *notesOut, *net;
    } movements[] = {{2001, 6, "300", "200", "0", "0", "500"},
                     {2001, 3, "50", "0", "0", "120", "-70"},
                     {2002, 5, "250", "0", "0", "0", "250"},
                     {2002, 1, "0", "0", "12.5", "0", "-12.5"}};
    // The date is read once, before the loop, so that the movements keep their distances from one
    // another even if the run passes midnight.
    const QDate today = QDate::currentDate();
    // The net figure is written by hand and must stay equal to what was put in less what was taken
    // out: 300 + 200 gives 500, 50 - 120 gives -70, and 12.5 taken out gives -12.5.
    for (const auto& m : movements) {
        const QString day = today.addDays(-m.daysAgo).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        if (!exec(db,
                  QStringLiteral(
                      "INSERT INTO NoteTeste (CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, "
                      "Chiuso, Import, cambiamonete, iddata, IdOperatore) VALUES ('CAM', ?, '1', "
                      "'Ludora', 1, 0, ?, ?, ?)"),
                  {day, QString::fromLatin1(m.net), now(), QString::fromLatin1(demoUser)}, error))
            return false;
        // The header's number is assigned by the database and is read back as the greatest one in
        // the table. This has to follow the header's insert directly, before another header is
        // added, or the movement would be tied to the wrong one.
        const int header = count(db, QStringLiteral("SELECT MAX(id) FROM NoteTeste"), {}, error);
        if (header < 0)
            return false;
        if (!exec(db,
                  QStringLiteral("INSERT INTO NoteCambiamonete (DataOperazione, iddata, idoperatore, "
                                 "LinkCambiamonete, CaricoMonete, CaricoCarta, ScaricoMonete, ScaricoCarta, "
                                 "IdTesta) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {day, now(), QString::fromLatin1(demoUser), m.machine, QString::fromLatin1(m.coinsIn),
                   QString::fromLatin1(m.notesIn), QString::fromLatin1(m.coinsOut),
                   QString::fromLatin1(m.notesOut), header},
                  error))
            return false;
    }
    return true;
}

// A few registrations of the bar and tobacco books in the days before the installation, so that their lists
// and balances show something: each a header and its two lines (Dare on the first role, Avere on the second).
bool fillDemoCashBooks(QSqlDatabase& db, QString* error) {
    const int headers =
        count(db,
              QStringLiteral("SELECT COUNT(*) FROM NoteTeste WHERE CodCausale LIKE 'BA%' OR CodCausale LIKE "
                             "'TB%'"),
              {}, error);
    // A company with one header of either book is taken as having its own registrations and gets
    // none of these; a failed count returns false.
    if (headers != 0)
        return headers > 0;
    // One demo registration, from which one header and two lines are written. amountColumn names
    // the header column that receives the amount, and dare and avere are roles that demoAccount
    // turns into account numbers.
    struct Registration {
        const char* code;
        int daysAgo;
        const char* description;
        const char* note;
        const char* amountColumn;
        int amount;
        const char* dare;
        const char* avere;
    };
    // Every registration moves its amount from the avere role to the dare role, so the balances
    // can be followed by hand: the tobacco cash takes 1250 and 980 and pays 800 to the bank, which
    // leaves 1430; the bar cash takes 420 and 385 and pays 300, which leaves 505.
    const Registration registrations[] = {
        {"TB1", 8, "Acquisti generi di monopolio", "Acquisti generi di monopolio", "TotIntrodotto", 3000,
         "CassaGeneriMonopolio", "Banca"},
        {"TB3", 5, "Chiusura cassa Tabacchi", "", "TotUscite", 1250, "CassaTabacchi", "CassaGeneriMonopolio"},
        {"TB2", 4, "Versamento Cassa Tabacchi", "Versamento Cassa Tabacchi", "Pos", 800, "Banca",
         "CassaTabacchi"},
        {"TB3", 2, "Chiusura cassa Tabacchi", "", "TotUscite", 980, "CassaTabacchi", "CassaGeneriMonopolio"},
        {"BA3", 3, "Chiusura cassa Bar", "Giornata tranquilla", "TotUscite", 420, "CassaBar",
         "CorrispettiviBar"},
        {"BA2", 2, "Versamento Cassa BAR", "Versamento Cassa BAR", "Pos", 300, "Banca", "CassaBar"},
        {"BA3", 1, "Chiusura cassa Bar", "", "TotUscite", 385, "CassaBar", "CorrispettiviBar"},
    };
    const QDate today = QDate::currentDate();
    for (const Registration& r : registrations) {
        const QString day =
            today.addDays(-r.daysAgo).startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A column name can't be bound as a value, so the amount's column is put into the text of
        // the statement; it comes from the fixed list above. An empty note is stored as NULL.
        if (!exec(db,
                  QStringLiteral(
                      "INSERT INTO NoteTeste (CodCausale, DataRegistrazione, Descrizione, Annotazioni, "
                      "CodLocale, CodiceAzienda, TipoRegistrazione, Chiuso, Import, %1, iddata, "
                      "IdOperatore) VALUES (?, ?, ?, ?, '1', 'Ludora', 3, 0, 0, ?, ?, ?)")
                      .arg(QLatin1String(r.amountColumn)),
                  {QString::fromLatin1(r.code), day, QString::fromLatin1(r.description),
                   *r.note ? QVariant(QString::fromLatin1(r.note)) : QVariant(), r.amount, now(),
                   QString::fromLatin1(demoUser)},
                  error))
            return false;
        // Both lines need the header's number, so it is fetched right after the header is written
        // and before the next one.
        const int id = count(db, QStringLiteral("SELECT MAX(id) FROM NoteTeste"), {}, error);
        if (id < 0)
            return false;
        // Writes the debit line and then the credit line, with the unused side set to 0. For the
        // payment of 800 from the tobacco cash, the bank's account gets Dare 800 and Avere 0, the
        // tobacco cash Dare 0 and Avere 800, so the two lines balance.
        for (const bool dare : {true, false})
            if (!exec(db,
                      QStringLiteral(
                          "INSERT INTO NoteRighe (IdTesta, Data, Descrizione, Dare, Avere, CodConto, "
                          "CodLocale, iddata, IdOperatore) VALUES (?, ?, ?, ?, ?, ?, '1', ?, ?)"),
                      {id, day, QString::fromLatin1(r.description), dare ? r.amount : 0, dare ? 0 : r.amount,
                       demoAccount(dare ? r.dare : r.avere), now(), QString::fromLatin1(demoUser)},
                      error))
                return false;
    }
    return true;
}

// The hall's venue "1", when the company has none: its sign, its short name and the further columns given.
bool fillVenue(QSqlDatabase& db, const QString& insegna, const QString& soprannome,
               const QList<std::pair<const char*, QString>>& more, QString* error) {
    // Counts venues of any code, so a hall that has renamed or replaced venue "1" doesn't get it
    // again. When a company is asked for both its first rows and the demo, fillFirstRows runs
    // earlier and its venue is the one that stays.
    const int venues = count(db, QStringLiteral("SELECT COUNT(*) FROM AnagraficaLocali"), {}, error);
    if (venues != 0)
        return venues > 0;
    QStringList columns{QStringLiteral("codlocale"),  QStringLiteral("tipolocale"), QStringLiteral("insegna"),
                        QStringLiteral("soprannome"), QStringLiteral("attiva"),     QStringLiteral("iddata"),
                        QStringLiteral("idoperatore")};
    QVariantList values{
        QStringLiteral("1"),          QStringLiteral("Sala giochi"), insegna, soprannome, 1, now(),
        QString::fromLatin1(demoUser)};
    // The extra columns are appended behind the fixed ones, which keeps codlocale in first place
    // as the key that insertOnce tests.
    for (const auto& [column, value] : more) {
        columns << QString::fromLatin1(column);
        values << value;
    }
    return insertOnce(db, QStringLiteral("AnagraficaLocali"), columns, values, error);
}

// The demo's head office: its database beside the installation's own (sede/sede.mdb), holding the demo
// hall's machines, the categories, one concessionaire link, one percentage and the account association
// row, no portal account; laid once.
bool fillDemoSede(const QString& folder, QString* error) {
    // The folder isn't in the list made at the start of the installation, and SQLite would fail to
    // create its file in a missing folder.
    if (!QDir().mkpath(folder + QStringLiteral("sede"))) {
        fail(error, QStringLiteral("cannot create %1sede").arg(folder));
        return false;
    }
    return withSqlite(
        folder + QStringLiteral("sede/sede.mdb"),
        [&](QSqlDatabase& db) {
            // The tables are brought up before the count, which reads one of them. This part runs
            // on each demo installation, while the rows below are laid when there are no boards
            // yet.
            if (!schema::createDatabase(db, DatabaseKind::Sede, error))
                return false;
            const int boards = count(db, QStringLiteral("SELECT COUNT(*) FROM MagSchede"), {}, error);
            if (boards != 0)
                return boards > 0;
            // Numbers and codes must be the same as in the machine loop of fillDemo, as the two
            // databases describe the same ten machines. For i = 1 both have board 1001, product
            // 5001, bar code 8000000001, internal code M01 and AAMS code GA00010001.
            for (int i = 1; i <= 10; ++i)
                if (!exec(db,
                          QStringLiteral("INSERT INTO MagSchede (id, codlocale, NomeGioco, codiceabarre, "
                                         "CodiceInterno, CodiceAAMS, TipologiaIncasso, CodArticolo, CnTotIN, "
                                         "CnTotOut) VALUES (?, '1', ?, ?, ?, ?, 6, 'AWP-DEMO', 0, 0)"),
                          {1000 + i, QStringLiteral("Slot Demo %1").arg(i),
                           QStringLiteral("800000%1").arg(i, 4, 10, QLatin1Char('0')),
                           QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')),
                           QStringLiteral("GA%1").arg(10000 + i, 8, 10, QLatin1Char('0'))},
                          error) ||
                    !exec(db,
                          QStringLiteral(
                              "INSERT INTO MagProdottoDistinta (linkScheda, IdProdottoFinito) VALUES (?, ?)"),
                          {1000 + i, 5000 + i}, error))
                    return false;
            // The article AWP-DEMO is the one the boards above name in CodArticolo, and it carries
            // their category. Venue "1" repeats the address that fillDemo gives the hall's own
            // venue.
            if (!exec(
                    db,
                    QStringLiteral("INSERT INTO MagAnagArticoli (CodArticolo, CatApparecchio, TipoArticolo) "
                                   "VALUES ('AWP-DEMO', 'AWP', 1)"),
                    {}, error) ||
                !exec(db,
                      QStringLiteral(
                          "INSERT INTO AnagraficaLocali (codlocale, tipolocale, insegna, soprannome, "
                          "indirizzo, numcivico, cap, citta, provincia) VALUES ('1', 'Sala giochi', "
                          "'Sala Demo', 'Demo', 'Via Roma', '1', '00100', 'Roma', 'RM')"),
                      {}, error))
                return false;
            for (const char* categoria : {"AWP", "VLT", "Videogiochi", "Gioco meccanico"})
                if (!exec(
                        db,
                        QStringLiteral(
                            "INSERT INTO AnagCategorieApparecchi (Categoria, CatMinisteriale) VALUES (?, ?)"),
                        {QString::fromLatin1(categoria), QString::fromLatin1(categoria)}, error))
                    return false;
            // The links and percentages refer to venue "1" and to the category AWP laid just
            // above, so a change of either code has to be made in all these inserts.
            if (!exec(db,
                      QStringLiteral(
                          "INSERT INTO LocaliConcessionari (CodiceLocale, CodiceConcessionario, Tipo, "
                          "Valore, Contratto) VALUES ('1', 'CONC1', 'AWP', '1', 'Contratto demo')"),
                      {}, error) ||
                !exec(db,
                      QStringLiteral("INSERT INTO LocaliPercentuali (CodiceLocale, Categoria, Tipo, "
                                     "PercentualeLoc, PercentualeNol) VALUES ('1', 'AWP', 'P', 50, 50)"),
                      {}, error))
                return false;
            // The head office gets the same association row as the demo company, so a role stands
            // for the same account in both databases.
            return fillDemoAccounts(db, error);
        },
        error);
}

// The demo company's head-office settings: the demo's own head office, reached directly as an Access file.
bool fillDemoSettings(QSqlDatabase& db, QString* error) {
    // The path sede/sede.mdb is relative to the installation and must match the file fillDemoSede
    // creates. It is stored on its own and again inside the full connection string, between the
    // two Access parts. The hall's code "1" is the key, so settings already saved for it are kept.
    return insertOnce(
        db, QStringLiteral("TabConfigurazioni"),
        {QStringLiteral("codicesala"), QStringLiteral("modalita"), QStringLiteral("TipoDatabase"),
         QStringLiteral("Azienda"), QStringLiteral("stringaconnessione"), QStringLiteral("iddata"),
         QStringLiteral("idoperatore")},
        {QStringLiteral("1"), 0, QStringLiteral("Access"), QStringLiteral("sede/sede.mdb"),
         accessDriver + QStringLiteral("sede/sede.mdb") + accessTail, now(), QString::fromLatin1(demoUser)},
        error);
}

// Two finished products of the demo hall's warehouse, each built from one of the first two boards and a
// cabinet of its own, all standing at the hall's venue; laid when the company has no finished product.
bool fillDemoWarehouse(QSqlDatabase& db, QString* error) {
    // Zero finished products is the sign that nothing was laid yet; -1 from a failed count returns
    // false.
    const int products = count(db, QStringLiteral("SELECT COUNT(*) FROM MagProdottoFinito"), {}, error);
    if (products != 0)
        return products > 0;
    if (!insertOnce(
            db, QStringLiteral("MagAnagArticoli"),
            {QStringLiteral("CodArticolo"), QStringLiteral("CatApparecchio"), QStringLiteral("TipoArticolo")},
            {QStringLiteral("PF-DEMO"), QStringLiteral("AWP"), 4}, error))
        return false;
    for (int i = 1; i <= 2; ++i) {
        // The numbers tie into the rest of the demo: for i = 1 product 5001 and board 1001 are the
        // Idapparecchio and idscheda of the first slot machine in fillDemo, and cabinet 7001 is
        // made here.
        const int product = 5000 + i, cabinet = 7000 + i, board = 1000 + i;
        // The product is written first, then its cabinet, and last the two component lines that
        // name them. The lines differ in TipoArticolo and in the column used: 1 with linkScheda
        // for the board, 2 with linkMobile for the cabinet.
        if (!exec(db,
                  QStringLiteral("INSERT INTO MagProdottoFinito (ID, CodArticolo, CodLocale, codiceAzienda) "
                                 "VALUES (?, 'PF-DEMO', '1', 'Ludora')"),
                  {product}, error) ||
            !exec(db,
                  QStringLiteral(
                      "INSERT INTO magMobili (id, CodLocale, tipoh1, tipoh2, tipoh3) VALUES (?, '1', 1, "
                      "1, 2)"),
                  {cabinet}, error) ||
            !exec(
                db,
                QStringLiteral("INSERT INTO MagProdottoDistinta (IdProdottoFinito, TipoArticolo, linkScheda) "
                               "VALUES (?, 1, ?)"),
                {product, board}, error) ||
            !exec(
                db,
                QStringLiteral("INSERT INTO MagProdottoDistinta (IdProdottoFinito, TipoArticolo, linkMobile) "
                               "VALUES (?, 2, ?)"),
                {product, cabinet}, error))
            return false;
    }
    return true;
}

// The demo hall: one venue, a machine category and ten machines collected one by one in the hall.
bool fillDemo(QSqlDatabase& db, QString* error) {
    if (!fillVenue(db, QStringLiteral("Sala Demo"), QStringLiteral("Demo"),
                   {{"indirizzo", QStringLiteral("Via Roma")},
                    {"numcivico", QStringLiteral("1")},
                    {"cap", QStringLiteral("00100")},
                    {"citta", QStringLiteral("Roma")},
                    {"provincia", QStringLiteral("RM")}},
                   error))
        return false;
    // The machine categories: the demo machines are AWP, the others fill the machine form's list.
    const std::pair<const char*, int> categorie[] = {
        {"AWP", 1}, {"VLT", 1}, {"Videogiochi", 1}, {"Gioco meccanico", 1}, {"Dismessi", 0}};
    // The category's name also serves as its CatMinisteriale. All but the last are active; a
    // category already in the table keeps its own flag.
    for (const auto& [categoria, attiva] : categorie)
        if (!insertOnce(db, QStringLiteral("AnagCategorieApparecchi"),
                        {QStringLiteral("Categoria"), QStringLiteral("CatMinisteriale"),
                         QStringLiteral("attiva"), QStringLiteral("iddata"), QStringLiteral("idoperatore")},
                        {QString::fromLatin1(categoria), QString::fromLatin1(categoria), attiva, now(),
                         QString::fromLatin1(demoUser)},
                        error))
            return false;

    // Two zones of the hall, with their display colours (red + 256 x green + 65536 x blue).
    const std::tuple<const char*, const char*, int> zone[] = {{"A", "Sala slot", 255},
                                                              {"B", "Sala videogiochi", 16711680}};
    // By the formula above, 255 is pure red and 16711680 is 255 x 65536, pure blue. The
    // description is read as UTF-8, so an accented name can be added to the list.
    for (const auto& [codice, descrizione, colore] : zone)
        if (!insertOnce(db, QStringLiteral("LudoraArea"),
                        {QStringLiteral("CodiceArea"), QStringLiteral("DescrizioneArea"),
                         QStringLiteral("Colore"), QStringLiteral("iddata"), QStringLiteral("idOperatore")},
                        {QString::fromLatin1(codice), QString::fromUtf8(descrizione), colore, now(),
                         QString::fromLatin1(demoUser)},
                        error))
            return false;

    // The four parts are tried in order and the first that fails ends the demo. fillDemoAccounts
    // stands ahead of the cash books, whose lines use the same account numbers through
    // demoAccount.
    if (!fillDemoAccounts(db, error) || !fillDemoCashBooks(db, error) || !fillDemoSettings(db, error) ||
        !fillDemoWarehouse(db, error))
        return false;

    // Counts machines of any kind, so the ten slots have to be laid before the change machines:
    // the other way round this count would be above zero and the slots would be left out.
    const int machines = count(db, QStringLiteral("SELECT COUNT(*) FROM Apparecchi"), {}, error);
    if (machines < 0)
        return false;
    // A company with machines of its own gets no slots, but may still get the change machines,
    // which have a test of their own.
    if (machines > 0)
        return fillDemoChangeMachines(db, error);
    // For i = 10 this gives board 1010, product 5010, bar code 8000000010, internal code M10 and
    // AAMS code GA00010010. The field widths pad with zeros, so the codes keep the same length
    // over the ten machines.
    for (int i = 1; i <= 10; ++i) {
        if (!exec(
                db,
                QStringLiteral("INSERT INTO Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, "
                               "CodiceInterno, CodiceABarre, CodiceAAMS, TipologiaIncasso, OrdineIncasso, "
                               "Categoria, CodLocale, attiva, MoltiplicatoreIN, MoltiplicatoreOUT, iddata, "
                               "idOperatore) VALUES (?, ?, ?, ?, ?, ?, ?, 6, ?, 'AWP', '1', 1, 1, 1, ?, ?)"),
                {1000 + i, 5000 + i, QStringLiteral("Slot Demo %1").arg(i),
                 QStringLiteral("Mobile %1").arg(i), QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')),
                 QStringLiteral("800000%1").arg(i, 4, 10, QLatin1Char('0')),
                 QStringLiteral("GA%1").arg(10000 + i, 8, 10, QLatin1Char('0')), i, now(),
                 QString::fromLatin1(demoUser)},
                error))
            return false;
    }
    return fillDemoChangeMachines(db, error);
}

// What the collector gives the terminals, on the demo company: four venues beside the hall, a machine of each
// collection type the hall lacks (0, 1 and 7), the collection defaults, a tax row and two terminal operators
// with passwords of their own; laid once, while the company has no terminal operator.
bool fillDemoTerminali(QSqlDatabase& db, QString* error) {
    // The operators are inserted last in this function, so finding one means that an earlier run
    // got through the steps before it.
    const int operators = count(db, QStringLiteral("SELECT COUNT(*) FROM LudoraOperatori"), {}, error);
    if (operators != 0)
        return operators > 0;
    const struct {
        const char *code, *insegna, *soprannome, *citta, *indirizzo, *cap, *provincia, *nota;
        int tipologia;
    } venues[] = {
        {"2", "Bar Centrale", "Centrale", "Roma", "Via Nazionale", "00184", "RM", "Chiave dal barista", 0},
        {"3", "Caff\u00e8 Citt\u00e0", "Citt\u00e0", "Milano", "Corso Como", "20154", "MI", "", 10},
        {"4", "Tabacchi Stella", "Stella", "milano", "Via Padova", "20127", "MI", "", 0},
        {"5", "Circolo Sportivo", "Circolo", "", "Via dello Sport", "00135", "RM",
         "Aperto solo il pomeriggio", 5}};
    // The sign and the short name are read as UTF-8 because of names such as Caffè Città: read as
    // Latin-1, each accented letter would turn into two characters. The other fields are plain
    // ASCII. An empty town or note is stored as an empty string here, not as NULL.
    for (const auto& v : venues)
        if (!exec(db,
                  QStringLiteral(
                      "INSERT INTO AnagraficaLocali (codlocale, tipolocale, insegna, soprannome, citta, "
                      "indirizzo, numcivico, cap, provincia, Sospeso, tipologiaIncasso, IncassoTasse, "
                      "Descr, attiva, iddata, idoperatore) VALUES (?, 'Bar', ?, ?, ?, ?, '1', ?, ?, 0, "
                      "?, -1, ?, 1, ?, ?)"),
                  {QString::fromLatin1(v.code), QString::fromUtf8(v.insegna), QString::fromUtf8(v.soprannome),
                   QString::fromLatin1(v.citta), QString::fromLatin1(v.indirizzo), QString::fromLatin1(v.cap),
                   QString::fromLatin1(v.provincia), v.tipologia, QString::fromLatin1(v.nota), now(),
                   QString::fromLatin1(demoUser)},
                  error))
            return false;
    const struct {
        int idscheda, tipo;
        const char *nome, *codice, *aams, *categoria, *locale, *moltiplicatore;
    } machines[] = {{3001, 0, "Videopoker", "VP01", "VP00003001", "Videopoker", "2", "0.1"},
                    {3002, 1, "Gettoniera", "GT01", "GT00003002", "Gettoni", "3", "0.2"},
                    {3003, 7, "Calcio balilla", "CB01", "CB00003003", "Attrezzatura", "4", "0.5"}};
    // The locale of each machine is one of the venues "2" to "4" written just before. The
    // multiplier is passed as text and used for both the IN and the OUT column, and both counters
    // start from 0.
    for (const auto& m : machines)
        if (!exec(db,
                  QStringLiteral(
                      "INSERT INTO Apparecchi (idscheda, NomeScheda, CodiceInterno, CodiceAAMS, "
                      "TipologiaIncasso, OrdineIncasso, Categoria, CodLocale, attiva, MoltiplicatoreIN, "
                      "MoltiplicatoreOUT, CnTotIn, CnTotOut, iddata, idOperatore) VALUES (?, ?, ?, ?, ?, "
                      "1, ?, ?, 1, ?, ?, 0, 0, ?, ?)"),
                  {m.idscheda, QString::fromLatin1(m.nome), QString::fromLatin1(m.codice),
                   QString::fromLatin1(m.aams), m.tipo, QString::fromLatin1(m.categoria),
                   QString::fromLatin1(m.locale), QString::fromLatin1(m.moltiplicatore),
                   QString::fromLatin1(m.moltiplicatore), now(), QString::fromLatin1(demoUser)},
                  error))
            return false;
    // The terminals name a machine by its board number and the import links its rows by its ID: the demo's
    // machines get their board number as ID, as the head office's boards and the change machines' movements
    // name them.
    if (!exec(db, QStringLiteral("UPDATE Apparecchi SET id = idscheda WHERE id <> idscheda"), {}, error))
        return false;
    // The three inserts are joined with &&, so the operators are written when the defaults and the
    // tax row are in. generatePassword is called once for each operator, which gives them
    // different passwords; its 12 characters fit within the 15 kept by left.
    return exec(db,
                QStringLiteral("INSERT INTO DefaultIncassi (ValorePerc, tipoincasso) VALUES (50, 'Utile')"),
                {}, error) &&
           exec(
               db,
               QStringLiteral("INSERT INTO AnagraficaTasse (PercentualePREU, PercentualeAAMS, attiva) VALUES "
                              "(12.7, 0.6, 1)"),
               {}, error) &&
           exec(db,
                QStringLiteral("INSERT INTO LudoraOperatori (Operatore, pwdOperatore) VALUES (?, ?), (?, ?)"),
                {QStringLiteral("Esattore Uno"), generatePassword().left(15), QStringLiteral("Esattore Due"),
                 generatePassword().left(15)},
                error);
}

// The rows a hall's company starts with: its venue and the account association row.
bool fillFirstRows(QSqlDatabase& db, const CompanyOptions& company, QString* error) {
    // The company's name is used for both the sign and the short name of the venue. The accounts
    // are the same numbers the demo uses, and accounts already filled in are kept.
    return fillVenue(db, company.name, company.name, {}, error) && fillDemoAccounts(db, error);
}

// Creates the company tables and writes the company's users; *addedUsers gets the codes of new users.
bool fillCompany(QSqlDatabase& db, const CompanyOptions& company, bool demo, QStringList* addedUsers,
                 QString* error) {
    // The tables have to be there before users and rows are written. createDatabase runs on each
    // call, also for a company that exists.
    if (!schema::createDatabase(db, DatabaseKind::Company, error))
        return false;
    for (const UserOptions& u : company.users) {
        bool added = false;
        if (!addUser(db, company.code, u, &added, error))
            return false;
        // Reports a code just when its row was added now, so that a caller shows a password only
        // if it was really stored. The list may be null when the caller doesn't need it.
        if (added && addedUsers)
            *addedUsers << u.code;
    }
    if (company.firstRows && !fillFirstRows(db, company, error))
        return false;
    return !demo || fillDemo(db, error);
}

bool writeCompanyRows(const QString& folder, const CompanyOptions& company, const QString& connessione,
                      bool addpath, const QString& database, const QString& connessione2, QString* error) {
    // Lists the company in the main database. Both kinds of rows go through insertOnce: a company
    // already listed keeps its connection, and a user already known keeps the default company of
    // the first run that named him.
    return withSqlite(
        folder + QLatin1String(mainDatabase),
        [&](QSqlDatabase& db) {
            if (!insertOnce(
                    db, QStringLiteral("Aziende"),
                    {QStringLiteral("codiceazienda"), QStringLiteral("RagioneSociale"),
                     QStringLiteral("connessione"), QStringLiteral("addpath"), QStringLiteral("Database"),
                     QStringLiteral("connessione2")},
                    {company.code, company.name, connessione, addpath ? True : 0, database, connessione2},
                    error))
                return false;
            for (const UserOptions& u : company.users)
                if (!insertOnce(db, QStringLiteral("operatori"),
                                {QStringLiteral("Codiceutente"), QStringLiteral("CodiceAziendaPredefinita")},
                                {u.code, company.code}, error))
                    return false;
            return true;
        },
        error);
}

// Creates or completes a company in one of two places: on a MySQL server when a connection string
// is given, otherwise in a file under database/. In both cases the row in the main database is
// written last, so a company whose tables or rows failed isn't added to the list.
bool makeCompany(const QString& folder, const CompanyOptions& company, bool demo, QStringList* addedUsers,
                 QString* error) {
    if (company.code.isEmpty()) {
        fail(error, QStringLiteral("a company needs a code"));
        return false;
    }
    if (!company.connectionString.isEmpty()) {
        const auto target = parseMySql(company.connectionString);
        if (!target) {
            fail(error, QStringLiteral("not a MySQL connection string with Server and Database: %1")
                            .arg(company.connectionString));
            return false;
        }
        // Creating the database and filling it take two connections. The first opens the server
        // without choosing a database, since it may not exist yet; the second opens the one just
        // created.
        const bool made = withMySql(
            *target, false,
            [&](QSqlDatabase& db) {
                // Nothing is written on a server whose table names tell the cases apart.
                QSqlQuery names(db);
                if (!names.exec(QStringLiteral("SELECT @@lower_case_table_names")) || !names.next()) {
                    fail(error, names.lastError().text());
                    return false;
                }
                // Of the values the server can report, "0" is refused: with it MySQL compares
                // table names by case. The test stands before CREATE DATABASE, so a refused server
                // is left as it was.
                if (const QString value = names.value(0).toString(); value == QLatin1String("0")) {
                    fail(error, data::lowerCaseTableNamesRefusal(value));
                    return false;
                }
                return exec(db,
                            QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4 COLLATE "
                                           "utf8mb4_general_ci")
                                .arg(schema::quoteName(target->database, data::Dialect::MySql)),
                            {}, error);
            },
            error);
        if (!made ||
            !withMySql(
                *target, true,
                [&](QSqlDatabase& db) { return fillCompany(db, company, demo, addedUsers, error); }, error))
            return false;
        // The string is stored in its two halves with the database name between them, and the
        // addpath flag is 0 because the name isn't a file of the installation.
        return writeCompanyRows(folder, company, target->connessione, false, target->database,
                                target->connessione2, error);
    }
    // Without a file name the code gives it, so the code DEMO would become DEMO.mdb.
    // makeInstallation builds the same name when it reopens the demo company, which sets no file
    // of its own, so the two must be changed together.
    const QString file = company.file.isEmpty() ? company.code + QStringLiteral(".mdb") : company.file;
    if (!withSqlite(
            folder + QStringLiteral("database/") + file,
            [&](QSqlDatabase& db) { return fillCompany(db, company, demo, addedUsers, error); }, error))
        return false;
    return writeCompanyRows(folder, company, accessDriver, true, file, accessTail, error);
}

// Gives an absolute path with a slash at the end, so that the rest of the code can append relative
// names directly. The root folder already ends in a slash and gets no second one.
QString folderPath(const QString& folder) {
    QString path = QDir(folder).absolutePath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// The demo is there when the main database lists its company and the company holds its administrator.
bool demoExists(const QString& folder) {
    bool found = false;
    // The test comes before the open, because opening a missing SQLite file would create it and
    // leave an empty main database behind a simple question.
    if (!QFileInfo::exists(folder + QLatin1String(mainDatabase)))
        return false;
    QString ignored;
    QString file;
    withSqlite(
        folder + QLatin1String(mainDatabase),
        [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(
                QStringLiteral("SELECT \"Database\" FROM Aziende WHERE codiceazienda = ? AND addpath <> 0"));
            q.addBindValue(QString::fromLatin1(demoCompany));
            // A failed query and a missing row are treated alike: the file name stays empty and
            // the demo counts as absent.
            if (q.exec() && q.next())
                file = q.value(0).toString();
            return true;
        },
        &ignored);
    const QString companyFile = folder + QStringLiteral("database/") + file;
    // An empty name has to be caught here, since the path would then be the database folder
    // itself, which exists. A missing company file also means no demo, and isn't created by
    // asking.
    if (file.isEmpty() || !QFileInfo::exists(companyFile))
        return false;
    withSqlite(
        companyFile,
        [&](QSqlDatabase& db) {
            // A failed count gives -1 and so reads as not found. The true returned below just says
            // that the callback ran.
            found = count(db, QStringLiteral("SELECT COUNT(*) FROM Operatori WHERE CodiceUtente = ?"),
                          {QString::fromLatin1(demoUser)}, &ignored) > 0;
            return true;
        },
        &ignored);
    return found;
}

} // namespace

std::optional<QString> mariaDbConnectionString(const QString& description, const QString& password,
                                               QString* error) {
    QString host, port = QStringLiteral("3306"), user, database;
    // Splits the description at the semicolons and sends each value to the variable of its key.
    // Empty parts are skipped, so a semicolon at the end does no harm. Keys may come in any order
    // and in any case; a repeated key keeps its last value, and the port stays 3306 when it isn't
    // given.
    for (const QString& part : description.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        QString* target = key == QLatin1String("host")       ? &host
                          : key == QLatin1String("port")     ? &port
                          : key == QLatin1String("user")     ? &user
                          : key == QLatin1String("database") ? &database
                                                             : nullptr;
        // Refuses unknown keys, keys without "=" and empty values alike. A password key is unknown
        // here too, since the password comes in as an argument of its own.
        if (!target || value.isEmpty()) {
            // Only the key: a value may be a secret typed in the wrong place.
            fail(error, QStringLiteral("voce non valida nella descrizione del server: %1").arg(key));
            return std::nullopt;
        }
        *target = value;
    }
    if (host.isEmpty() || user.isEmpty() || database.isEmpty()) {
        fail(error, QStringLiteral("la descrizione del server vuole host, user e database"));
        return std::nullopt;
    }
    bool portOk = false;
    const int portNumber = port.toInt(&portOk);
    // toInt gives 0 for text that isn't a number, and the flag tells that apart. The accepted
    // range is 1 to 65535.
    if (!portOk || portNumber <= 0 || portNumber > 65535) {
        fail(error, QStringLiteral("porta non valida: %1").arg(port));
        return std::nullopt;
    }
    // The database name stands bare in the company's row, between the two halves of the string.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_$]+$"));
    // Semicolons, braces, spaces and percent signs are kept out of the host, so it can't end its
    // field in the connection string early or be taken for a placeholder by the arg calls below.
    static const QRegularExpression plainHost(QStringLiteral("^[A-Za-z0-9_.:-]+$"));
    if (!plainName.match(database).hasMatch()) {
        fail(error, QStringLiteral("nome del database non valido (lettere, cifre, _ e $): %1").arg(database));
        return std::nullopt;
    }
    if (!plainHost.match(host).hasMatch()) {
        fail(error, QStringLiteral("nome del server non valido: %1").arg(host));
        return std::nullopt;
    }
    // The last arg takes three values at once, and Qt replaces them in a single pass. With one arg
    // call after another, a user name containing "%5" would have the password put into it. Host
    // and port go in first, and neither can contain a percent sign.
    return QStringLiteral(
               "Driver={MySQL ODBC 3.51 Driver};Server=%1;Port=%2;Database=%3;Uid=%4;Pwd=%5;Option=3;")
        .arg(host)
        .arg(portNumber)
        .arg(database, data::odbcValue(user), data::odbcValue(password));
}

QString generatePassword() {
    // No 0/O, 1/I/L: the password is read off a terminal and typed.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKMNPQRSTUVWXYZ23456789");
    // Draws 12 characters from an alphabet of 31, about 59 bits, using the operating system's
    // random source. The calls are independent, so two passwords made in one run are unrelated.
    QString password;
    for (int i = 0; i < 12; ++i)
        password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return password;
}

namespace {

// One row of impostazioni, replacing the one it had, in one transaction.
bool writeSetting(QSqlDatabase& db, const char* section, const char* key, const QString& value,
                  QString* error) {
    const QVariantList where{QString::fromLatin1(section), QString::fromLatin1(key)};
    // The delete and the insert belong together: if the insert or the commit fails, the rollback
    // brings the old value back, and the setting isn't lost.
    if (!db.transaction()) {
        fail(error, db.lastError().text());
        return false;
    }
    const bool ok =
        exec(db, QStringLiteral("DELETE FROM impostazioni WHERE Sezione = ? AND Chiave = ?"), where, error) &&
        exec(db, QStringLiteral("INSERT INTO impostazioni (Sezione, Chiave, Valore) VALUES (?, ?, ?)"),
             where + QVariantList{value}, error);
    if (ok && db.commit())
        return true;
    // Reaching this point with ok set means that the commit failed, and its text is still to be
    // reported. Otherwise exec has already set a more precise error, which must not be
    // overwritten.
    if (ok)
        fail(error, db.lastError().text());
    db.rollback();
    return false;
}

// A setting of the installation's menu database.
bool setMenuSetting(const QString& folder, const char* section, const char* key, const QString& value,
                    QString* error) {
    const QString menu = folderPath(folder) + QLatin1String(menuDatabase);
    // Without this test a mistyped folder would get a new, empty menu database if the directory
    // exists, and the error would speak of a missing table instead of a missing installation.
    if (!QFileInfo::exists(menu)) {
        fail(error, QStringLiteral("%1 is not an installation: %2 is missing")
                        .arg(folder, QLatin1String(menuDatabase)));
        return false;
    }
    return withSqlite(
        menu, [&](QSqlDatabase& db) { return writeSetting(db, section, key, value, error); }, error);
}

} // namespace

bool setHallFundPassword(const QString& folder, const QString& password, QString* error) {
    // Trimming serves just for the test: a password made of spaces is refused, but one with spaces
    // around it is hashed as given, and has to be typed the same way.
    if (password.trimmed().isEmpty()) {
        fail(error, QStringLiteral("the hall-fund password is empty"));
        return false;
    }
    return setMenuSetting(folder, schema::impostazioni::SezioneManutenzione,
                          schema::impostazioni::ChiavePasswordFondo, hashPassword(password), error);
}

bool setUpdateServer(const QString& folder, const QString& server, QString* error) {
    // Accepts an optional http or https prefix, a host that starts and ends with a letter or a
    // digit, and an optional port of one to five digits. A path, a slash at the end or a space
    // makes the match fail. The value is stored in the form it was given, prefix included.
    static const QRegularExpression form(
        QStringLiteral("^(https?://)?[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?$"));
    if (!form.match(server).hasMatch()) {
        fail(error, QStringLiteral("server degli aggiornamenti non valido (host o host:porta, con https:// o "
                                   "http:// davanti se serve): %1")
                        .arg(server));
        return false;
    }
    return setMenuSetting(folder, schema::impostazioni::SezioneUpdara, schema::impostazioni::ChiaveServer,
                          server, error);
}

bool setPortalKey(const QString& folder, const QString& key, QString* error) {
    // An empty key is refused; another is stored unchanged, with any spaces it has, unlike the
    // hall-fund password, which is hashed.
    if (key.isEmpty()) {
        fail(error, QStringLiteral("the portal key is empty"));
        return false;
    }
    return setMenuSetting(folder, schema::impostazioni::SezionePortali, schema::impostazioni::ChiavePortali,
                          key, error);
}

bool addCompany(const QString& folder, const CompanyOptions& company, QString* error,
                QStringList* addedUsers) {
    const QString path = folderPath(folder);
    // The main database marks a folder as an installation. It has to exist beforehand, because the
    // row of the new company goes into it and an open would otherwise create an empty file.
    if (!QFileInfo::exists(path + QLatin1String(mainDatabase))) {
        fail(error, QStringLiteral("%1 is not an installation: %2 is missing")
                        .arg(folder, QLatin1String(mainDatabase)));
        return false;
    }
    // The demo argument is false here, so demoHall has no effect on this path; it is read in
    // makeInstallation.
    return makeCompany(path, company, false, addedUsers, error);
}

std::optional<InstallationResult> makeInstallation(const InstallationOptions& options, QString* error) {
    // The empty folder has to be refused before folderPath sees it, as an empty path would become
    // the current directory.
    if (options.folder.isEmpty()) {
        fail(error, QStringLiteral("no installation folder given"));
        return std::nullopt;
    }
    InstallationResult result;
    result.folder = folderPath(options.folder);
    const QString& f = result.folder;
    for (const char* sub : folders)
        if (!QDir().mkpath(f + QLatin1String(sub))) {
            fail(error, QStringLiteral("cannot create %1%2").arg(f, QLatin1String(sub)));
            return std::nullopt;
        }
    // The order matters: layCollector makes the vosko/ folder that copyBuild copies the
    // collector's program into. Without a build folder neither runs, and the installation holds
    // databases and layouts but no programs.
    if (!options.buildDir.isEmpty() && (!layCollector(f, error) || !copyBuild(options.buildDir, f, error)))
        return std::nullopt;

    // Creates the databases in a chain that stops at the first failure. The menu database must be
    // finished here, since the component rows further down and setHallFundPassword open it again.
    if (!withSqlite(
            f + QLatin1String(menuDatabase),
            [&](QSqlDatabase& db) {
                return schema::createDatabase(db, DatabaseKind::Menu, error) && fillMenu(db, error);
            },
            error) ||
        !createSqlite(f + QLatin1String(preferencesDatabase), DatabaseKind::Preferences, error) ||
        !createSqlite(f + QLatin1String(mainDatabase), DatabaseKind::Main, error) ||
        !withSqlite(
            f + QLatin1String(modelDatabase),
            [&](QSqlDatabase& db) {
                return schema::createDatabase(db, DatabaseKind::Model, error) && fillDatiSistema(db, error);
            },
            error) ||
        // The catalogue lists a mobility database; it holds no table of ours.
        !withSqlite(
            f + QLatin1String(mobilityDatabase), [](QSqlDatabase&) { return true; }, error))
        return std::nullopt;
    if (!layReports(f, error))
        return std::nullopt;

    if (!writeSortPictures(f, error))
        return std::nullopt;
    // The component rows go in when programs are being copied, and for a demo even without a build
    // folder. The same condition decides about the searches' layouts just below.
    if ((options.demo || !options.buildDir.isEmpty()) &&
        !withSqlite(
            f + QLatin1String(menuDatabase), [&](QSqlDatabase& db) { return fillSearchComponent(db, error); },
            error))
        return std::nullopt;
    if (!layBaseLayouts(f, options.demo || !options.buildDir.isEmpty(), error))
        return std::nullopt;
    if (options.demo && !options.buildDir.isEmpty() && !copyDemoAssets(options.buildDir, f, error))
        return std::nullopt;
    if (options.demo && !withSqlite(
                            f + QLatin1String(menuDatabase),
                            [&](QSqlDatabase& db) { return fillDemoComponents(db, error); }, error))
        return std::nullopt;
    if (options.demo) {
        // Has to be asked before makeCompany, which would create the company and its administrator
        // and so make the answer true on a first run.
        result.demoExisted = demoExists(f);
        CompanyOptions demo;
        demo.code = QString::fromLatin1(demoCompany);
        demo.name = QStringLiteral("Sala Demo");
        QString password;
        // With a demo already there, no user and no password are prepared and the demo rows aren't
        // asked for again. makeCompany then just brings the tables up to the schema and makes sure
        // that the company is listed.
        if (!result.demoExisted) {
            password = generatePassword();
            demo.users << UserOptions{QString::fromLatin1(demoUser), password};
        }
        QStringList added;
        if (!makeCompany(f, demo, !result.demoExisted, &added, error) || !fillDemoSede(f, error) ||
            !withSqlite(
                f + QStringLiteral("database/") + demo.code + QStringLiteral(".mdb"),
                [&](QSqlDatabase& db) { return fillDemoTerminali(db, error); }, error))
            return std::nullopt;
        // The password is returned just when the administrator's row was added in this run. If the
        // user was already in the company, the new password was never stored and returning it
        // would mislead the caller.
        if (added.contains(QString::fromLatin1(demoUser))) {
            result.administratorPassword = password;
            // The hall fund of a new demo gets its own password, printed once beside the administrator's.
            result.hallFundPassword = generatePassword();
            if (!setHallFundPassword(f, result.hallFundPassword, error))
                return std::nullopt;
        }
        result.companyCodes << demo.code;
    }
    // These come after the demo, so a user named in both keeps the demo as default company. No
    // list of added users is asked for here. A code is put into the result once its company is
    // complete; the first failure returns no result at all, though companies made before it stay
    // on disk.
    for (const CompanyOptions& company : options.companies) {
        if (!makeCompany(f, company, company.demoHall, nullptr, error))
            return std::nullopt;
        result.companyCodes << company.code;
    }
    return result;
}

} // namespace tiv::tools
