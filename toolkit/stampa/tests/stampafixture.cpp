/*
 * Prepares an application in which the print dialog can be launched as an extension, and reads
 * back what the dialog did. SetUp registers the test plugin, logs in, fixes the date, adds the
 * extension to the menu database and makes a small script the program that opens documents. The
 * helpers then launch the dialog, press its buttons, and return the exported files, the documents
 * opened and the rows of the work copy. TearDown removes the dialogs and the setting, which would
 * otherwise outlive the test.
 */
#include "toolkit/stampa/tests/stampafixture.h"

#include "platform/com/objects.h"
#include "platform/com/registry.h"
#include "platform/sys/paths.h"
#include "platform/sys/settings.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>

namespace tiv::toolkit::test {

namespace {

// Used both to save and to remove the user setting, so that TearDown takes away the entry SetUp
// made.
const QString Apri = QStringLiteral("ApriDocumento");

} // namespace

void StampaTest::SetUp() {
    AppTest::SetUp();
    // Static, so the plugin is registered once in the process. The result is kept, and each later
    // test checks it again.
    static const int registrata =
        com::registerLibrary(QStringLiteral(TIV_TEST_PLUGIN_DIR "/TivProvaStampa.so"), false);
    ASSERT_EQ(registrata, com::registration::Done);
#ifdef TIV_STAMPA_SU_MARIADB
    TIV_REQUIRE_MARIADB(server);
    // A fatal assertion inside a helper leaves only the helper; the macro makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_stampa")));
#else
    login();
#endif
    // The dialog proposes its period from this date, so the tests do not depend on the day they
    // run.
    app().setData(QStringLiteral("15/01/2011"));
    // The code STAMPA must be the one that apriDaLanciatore passes to the launcher.
    app::test::sql(inst(), QString::fromLatin1(tools::menuDatabase),
                   QStringLiteral("insert into estensioni (codice, esecuzione, programma) values "
                                  "('STAMPA', 1, 'TivProvaStampa.Configura')"));

    const QString opener = registro.filePath(QStringLiteral("apri.sh"));
    QFile script(opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Each call appends one line, "document|working folder/", so earlier openings are kept. arg()
    // replaces only %1 and leaves the %s of printf as they are.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s\\n' \"$1\" \"$(pwd)/\" >> '%1'\n")
                     .arg(registro.filePath(QStringLiteral("aperti.txt")))
                     .toUtf8());
    // Closed before anything can start it: Linux refuses to run a file that is still open for
    // writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    sys::UserSettings::save(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection, Apri,
                            u'"' + opener + u'"');
}

void StampaTest::TearDown() {
    // A dialog may own another top-level one, which goes with it: each is deleted only while it is still
    // there.
    QList<QPointer<QWidget>> aperte;
    // The dialogs are collected first because deleting one changes the set of top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QDialog") && !w->objectName().isEmpty())
            aperte << w;
    for (const QPointer<QWidget>& w : aperte)
        delete w.data();
    sys::UserSettings::remove(sys::UserSettings::Platform, sys::UserSettings::ProgramsSection, Apri);
}

// incasso goes into the statement without quotes, so it must be a number with a decimal point,
// such as "100.25". The date is written month first, as Access reads it between # signs, and
// serves for both the day and its closing at 23:10.
void StampaTest::giornoCassa(QDate giorno, const QString& operatore, const QString& incasso) {
    const QString g = giorno.toString(QStringLiteral("MM/dd/yyyy"));
    ASSERT_TRUE(app().Execute(
        QStringLiteral(
            "INSERT INTO chiusure (Data, OperatoreApertura, FondoCassa, PreChiusura, Chiusura, "
            "DataChiusura, OperatoreChiusura, ChiusuraDenaroContato, ChiusuraMoneteContate, Incasso, "
            "AperturaNota) VALUES (#%1#, '%2', 500, -1, -1, #%1 23:10:00#, '%2', 800, 120.5, %3, Null)")
            .arg(g, operatore, incasso)))
        << boxes.texts().join(u'|').toStdString();
}

// Returns null when no visible dialog has that name after the command; the caller can then print
// the boxes collected meanwhile.
QDialog* StampaTest::apriDaLanciatore() {
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QStringLiteral("STAMPA"), 1, 0, {});
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmStampaApertureChiusure") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// click() runs the button's action before it returns, so results can be checked at once. An action
// that opens a modal window returns only when that window has closed.
void StampaTest::clic(QWidget* finestra, const char* pulsante) {
    auto* b = finestra->findChild<QPushButton*>(QString::fromLatin1(pulsante));
    ASSERT_NE(b, nullptr) << pulsante;
    b->click();
}

QStringList StampaTest::file(const QString& cartella) const {
    return QDir(path(cartella)).entryList(QDir::Files, QDir::Name);
}

// The opener is a process of its own and may write after the click has returned, so the log is
// read again until it has the expected lines or five seconds have passed. The further 200 ms let
// an opening too many appear: the complete list is returned, not just the first lines.
QStringList StampaTest::aperti(int attesi) const {
    const QString registroAperti = QDir(registro.path()).filePath(QStringLiteral("aperti.txt"));
    auto leggi = [&] {
        // There is no log until the first document is opened, which counts as an empty list.
        QFile f(registroAperti);
        if (!f.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    };
    QElapsedTimer t;
    t.start();
    while (leggi().size() < attesi && t.elapsed() < 5000)
        QThread::msleep(20);
    QThread::msleep(200);
    return leggi();
}

// Several copies with this name can lie in different folders, so the one changed last is taken.
// The result is empty when there is none.
QString StampaTest::copiaLavoro() const {
    QString trovata;
    QDateTime ultima;
    QDirIterator it(sys::workFolder(), {QStringLiteral("ApertureChiusure.mdb")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QDateTime m = QFileInfo(f).lastModified();
        if (trovata.isEmpty() || m > ultima) {
            trovata = f;
            ultima = m;
        }
    }
    return trovata;
}

// Reads the file through Qt's own SQLite driver and not through the platform, so the result does
// not depend on the platform's translation of statements. A query that fails returns its error as
// a row, which then shows in the caller's comparison; a file that cannot be opened gives an empty
// list.
QStringList StampaTest::righe(const QString& database, const QString& query) {
    QStringList out;
    // A name of its own, because adding a connection under a name in use would replace the
    // existing one.
    const QString nome = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(query))
                while (q.next()) {
                    QStringList c;
                    for (int i = 0; i < q.record().count(); ++i)
                        c << q.value(i).toString();
                    out << c.join(u'|');
                }
            else
                out << QStringLiteral("errore: ") + q.lastError().text();
        }
    }
    // Must follow the block above: the database and query objects have to be destroyed first, or
    // Qt warns that the connection is still in use.
    QSqlDatabase::removeDatabase(nome);
    return out;
}

} // namespace tiv::toolkit::test
