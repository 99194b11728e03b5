// The login state, the system connections (Connetti) and the company connection (ApriDitta).

#include "appobject/tests/appfixture.h"

#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/sys/process.h"
#include "platform/sys/version.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>

namespace tiv::app::test {
namespace {

// Driver and Tail enclose the file's path in an Access connection string as the laid catalogue
// composes it, so the expected string is Driver + path + Tail.
const QString Driver = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=");
const QString Tail = QStringLiteral(";Uid=Admin;Pwd=;");
// What a member shows after its name and the carriage return when it is used on a connection that
// is not open.
const QString Closed =
    QStringLiteral("3709 - Impossibile utilizzare la connessione per eseguire l'operazione. La "
                   "connessione è chiusa o non è valida in questo contesto.");
const QString MenuAdvice =
    QStringLiteral("\r\rSe l'errore persiste effettuare un Updara per aggiornare il database Menu.mdb");

// The box of Connetti for a standard error. It puts two spaces between number and description,
// where the other members write " - ".
QString connettiText(int number) {
    return QStringLiteral("Errore nella funzione TivoraApplicazione.Connetti \r") + QString::number(number) +
           QStringLiteral("  ") + Error::standardDescription(number);
}

// ---- login state ----

using Proprieta = AppTest;

TEST_F(Proprieta, VerIsTheLibraryVersionWithThreeDigitParts) {
    // The numbers come from the build and not from the library, so a plugin left over from another
    // version fails here.
    EXPECT_EQ(app().Ver(), sys::versionText(TIV_APP_TEST_MAJOR, TIV_APP_TEST_MINOR, TIV_APP_TEST_PATCH));
    // The name is written in lower case on purpose: a property reached by name is found whatever
    // its case.
    EXPECT_EQ(com::getProperty(object.get(), QStringLiteral("ver")).toString(), app().Ver());
    EXPECT_EQ(com::libraryVersion(QString::fromLatin1(ProgId)), QStringLiteral(TIV_APP_TEST_VERSION));
}

TEST_F(Proprieta, DataFillsInTodayOnlyWhenTheTextIsNoDate) {
    // A fixed clock makes "today" a known value, 05/03/2024, for the two texts that are no date.
    sys::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    struct Case {
        QString written;
        QString read;
    };
    for (const Case& c : {Case{QString(), QStringLiteral("05/03/2024")},
                          Case{QStringLiteral("domani"), QStringLiteral("05/03/2024")},
                          Case{QStringLiteral("31/12/2023"), QStringLiteral("31/12/2023")}}) {
        app().setData(c.written);
        // The first reading is the one that fills in the date. For "domani" it gives 05/03/2024,
        // while 31/12/2023 comes back as written.
        EXPECT_EQ(app().Data(), c.read) << c.written.toStdString();
        // The filled-in date stays, also once the clock has moved on.
        sys::Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
        // Were today worked out at each reading, this would give 06/03/2024.
        EXPECT_EQ(app().Data(), c.read);
        sys::Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    }
    // The clock belongs to the whole test program, so it goes back to real time for the tests that
    // follow.
    sys::Clock::reset();
}

// Writes through one object and reads through the other, in both directions, once by the interface
// and once by property name.
TEST_F(Proprieta, EveryObjectIsAHandleOnOneState) {
    auto second = newObject();
    ApplicazioneInterface& other = *applicazione(second.get());
    app().setUser(QStringLiteral("Mario"));
    app().setChiudiFinestre(true);
    other.setAgente(QStringLiteral("agente"));
    com::setProperty(second.get(), QStringLiteral("nomepc"), QStringLiteral("cassa1"));
    EXPECT_EQ(other.User(), QStringLiteral("Mario"));
    EXPECT_TRUE(other.ChiudiFinestre());
    EXPECT_EQ(app().Agente(), QStringLiteral("agente"));
    EXPECT_EQ(com::getProperty(object.get(), QStringLiteral("NomePC")).toString(), QStringLiteral("cassa1"));
    // Releasing an object ends nothing.
    second.reset();
    EXPECT_EQ(app().User(), QStringLiteral("Mario"));
    // The state outlives the objects, and so this test; the flag is put back for those that run
    // later.
    app().setChiudiFinestre(false);
}

TEST_F(Proprieta, PrConnIsAlwaysTheSameObjectUntilACompanyOpens) {
    // A connection object exists even before a company is opened, so callers can hold it without a
    // null check.
    const ConnectionPtr first = app().prConn();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(app().prConn(), first);
}

TEST_F(Proprieta, MacAddressOfAnUnusableAddressIsEmpty) {
    // 203.0.113.0/24 is kept for documentation: no host answers there.
    for (const char* ip : {"", "cassa", "0.0.0.0", "203.0.113.77", "300.1.1.1"}) {
        // The cases are an empty text, a host name, the address that stands for no host, one where
        // nobody answers, and one with a part above 255. Each must end in an empty text.
        app().setLocalIP(QString::fromLatin1(ip));
        EXPECT_EQ(app().MacAddress(), QString()) << ip;
    }
}

TEST_F(Proprieta, MacAddressOfOurOwnInterface) {
    // Looks for the first interface whose address and hardware address the system itself can tell,
    // then expects the member to find the same pair.
    for (const QNetworkInterface& itf : QNetworkInterface::allInterfaces()) {
        if (!(itf.flags() & QNetworkInterface::IsUp) || (itf.flags() & QNetworkInterface::IsLoopBack))
            continue;
        const QString mac = itf.hardwareAddress().toUpper();
        // Six pairs of digits and five colons make 17 characters; other lengths and the all-zero
        // address are no usable hardware address.
        if (mac.size() != 17 || mac == QLatin1String("00:00:00:00:00:00"))
            continue;
        for (const QNetworkAddressEntry& entry : itf.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            app().setLocalIP(entry.ip().toString());
            EXPECT_EQ(app().MacAddress(), mac);
            // One matching interface is enough; the loop goes on just to get past unsuitable ones.
            return;
        }
    }
    // A machine with no such interface, such as an isolated container, skips the test and does not
    // fail it.
    GTEST_SKIP() << "no interface with an IPv4 and a hardware address";
}

TEST_F(Proprieta, ASecondObjectByProgIdSeesTheLogin) {
    login();
    auto second = newObject();
    ApplicazioneInterface* other = applicazione(second.get());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(com::getProperty(second.get(), QStringLiteral("user")).toString(),
              QStringLiteral("Administrator"));
    EXPECT_EQ(other->NomeDitta(), QStringLiteral("base"));
    // The same connection object, not a second one to the same database.
    EXPECT_EQ(other->prConn(), app().prConn());
    // Its own Connetti reopens the system databases and leaves the company open.
    other->Connetti();
    EXPECT_TRUE(app().prConn()->isOpen());
    EXPECT_EQ(other->OpenRecordSet(QStringLiteral("select * from Operatori"))->RecordCount(), 1);
    EXPECT_EQ(boxes.texts(), QStringList());
}

// ---- Connetti ----

using Connetti = AppTest;

// Follows the catalogue rows to the finished strings, then queries two of the databases, since a
// right string does not prove that the connection opened.
TEST_F(Connetti, ComposesTheStringsOfTheCatalogue) {
    lay();
    connect();
    EXPECT_EQ(boxes.texts(), QStringList());
    const QString p = inst().path();
    // The folder names keep the backslash in the string even though the files lie on a Linux path.
    EXPECT_EQ(app().strDbMenu(), Driver + p + QStringLiteral("parametri\\menu.mdb") + Tail);
    EXPECT_EQ(app().strDbPreferenze(), Driver + p + QStringLiteral("parametri\\Preferenze.mdb") + Tail);
    EXPECT_EQ(app().strDbTivorex(), Driver + p + QStringLiteral("parametri\\Tivorex.mdb") + Tail);
    EXPECT_EQ(app().strDbTivoraMobility(),
              Driver + p + QStringLiteral("Mobility\\TivoraMobility.mdb") + Tail);
    // The answer is a text, "True" or "False", and not a boolean; no personalisation file has been
    // laid here.
    EXPECT_EQ(app().Personalizzazione(), QStringLiteral("False"));
    EXPECT_EQ(app().OpenRecordSetTivorex(QStringLiteral("select * from Aziende"))->RecordCount(), 1);
    EXPECT_EQ(app().OpenRecordSetMob(QStringLiteral("select 1 as x"))->RecordCount(), 1);
}

TEST_F(Connetti, OpensThePersonalisationDatabaseWhenItsFileIsThere) {
    lay();
    // SQLite creates the missing file on opening, so this one statement makes the database that
    // Connetti looks for.
    sql(inst(), QStringLiteral("pers/Personalizzazioni.mdb"),
        QStringLiteral("create table estensioni (codice text)"));
    connect();
    EXPECT_EQ(app().Personalizzazione(), QStringLiteral("True"));
    EXPECT_EQ(app().OpenRecordSetPersonalizzazioni(QStringLiteral("select * from estensioni"))->RecordCount(),
              0);
    EXPECT_EQ(boxes.texts(), QStringList());

    // The second Connetti must notice that the file has gone: the property turns to "False", and
    // the connection opened by the first call is not kept.
    QFile::remove(path(QStringLiteral("pers/Personalizzazioni.mdb")));
    connect();
    EXPECT_EQ(app().Personalizzazione(), QStringLiteral("False"));
    const RecordsetPtr rs = app().OpenRecordSetPersonalizzazioni(QStringLiteral("select * from estensioni"));
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral(
                              "Errore nella funzione TivoraApplicazione.OpenRecordSetPersonalizzazioni \r") +
                          Closed});
}

TEST_F(Connetti, AMissingMenuDatabaseReportsEachStepThatNeedsIt) {
    const TitoloDellaShell shell; // the boxes carry the library's name all the same
    lay();
    QFile::remove(path(QStringLiteral("parametri/menu.mdb")));
    // Gives the last step something to find, so its result can show that Connetti went on to the
    // end.
    sql(inst(), QStringLiteral("pers/Personalizzazioni.mdb"), QStringLiteral("create table t (x)"));
    connect();
    const QStringList texts = boxes.texts();
    // Six boxes in a fixed order: Connetti on the file that does not open, the query on the menu
    // database, three steps of Connetti left without their recordset, and the settings query. A
    // new step that needs the menu database changes this count.
    ASSERT_EQ(texts.size(), 6) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Errore nella funzione TivoraApplicazione.Connetti \r")));
    EXPECT_TRUE(texts[0].contains(QStringLiteral("menu.mdb"))) << texts[0].toStdString();
    EXPECT_EQ(texts[1], QStringLiteral("Errore nella funzione TivoraApplicazione.OpenRecordsetMenu \r") +
                            Closed + MenuAdvice);
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(texts[i], connettiText(err::ObjectNotSet));
    EXPECT_EQ(texts[5],
              QStringLiteral("Errore nella funzione TivoraApplicazione.OpenRecordSetPreferenze \r") + Closed);
    for (const auto& box : boxes.boxes()) {
        EXPECT_EQ(box.icon, ui::Exclamation);
        EXPECT_EQ(box.title, QStringLiteral("TivoraApplicazione"));
    }
    // The personalisation step still runs.
    EXPECT_EQ(app().Personalizzazione(), QStringLiteral("True"));
}

TEST_F(Connetti, MobilityRowsOfTheCatalogue) {
    // One change to the Mobility row and what Connetti must then do. The flags opens and
    // keepsString are separate because the last case neither opens nor keeps the former string,
    // and its string is not checked.
    struct Case {
        const char* name;
        QString update; // on the 'Mobility' row of connessioni; empty: the row is removed
        bool removeFolder;
        int reports; // of Connetti
        bool opens;
        bool keepsString; // strDbTivoraMobility as it was before the call
    };
    const QString file = QStringLiteral("Mobility/TivoraMobility.mdb");
    const QList<Case> cases{
        {"no row", {}, false, 0, false, true},
        {"path, file missing", QStringLiteral("aggiungipath=-1"), true, 0, false, true},
        {"no path, absolute name", QStringLiteral("aggiungipath=0, Database='%1'"), false, 0, true, false},
        {"no path, missing file", QStringLiteral("aggiungipath=0, Database='manca.mdb'"), false, 1, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case alters the catalogue or the folders, so it starts from a new installation; the
        // path changes with it, and "%1" is therefore filled in inside the loop.
        freshInstallation();
        lay();
        const QString absolute = path(file);
        if (c.update.isEmpty())
            sql(inst(), QStringLiteral("parametri/menu.mdb"),
                QStringLiteral("delete from connessioni where codice='Mobility'"));
        else
            sql(inst(), QStringLiteral("parametri/menu.mdb"),
                QStringLiteral("update connessioni set ") +
                    QString(c.update).replace(QStringLiteral("%1"), absolute) +
                    QStringLiteral(" where codice='Mobility'"));
        // Takes the database away with its folder. Connetti is expected to make the folder again,
        // without the file and without a report.
        if (c.removeFolder)
            QDir(path(QStringLiteral("Mobility"))).removeRecursively();
        // The state is shared by the whole program, so the string may still be that of the
        // previous case; it is compared with what it was here, not with an empty text.
        const QString before = app().strDbTivoraMobility();
        boxes.clear();
        connect();
        EXPECT_EQ(boxes.texts().size(), c.reports) << boxes.texts().join(u'|').toStdString();
        if (c.reports) {
            EXPECT_TRUE(boxes.texts()[0].startsWith(
                QStringLiteral("Errore nella funzione TivoraApplicazione.Connetti \r")));
        }
        if (c.keepsString) {
            // With no row, or with a path whose file is missing, the step ends before it stores a
            // new string.
            EXPECT_EQ(app().strDbTivoraMobility(), before);
        } else if (c.opens) {
            EXPECT_EQ(app().strDbTivoraMobility(), Driver + absolute + Tail);
        }
        if (c.removeFolder) {
            EXPECT_TRUE(QDir(path(QStringLiteral("Mobility"))).exists());
        }
        boxes.clear();
        // Shows from outside whether the connection is open: a constant needs no table, so the
        // sole reason to fail is a closed connection.
        const RecordsetPtr rs = app().OpenRecordSetMob(QStringLiteral("select 1 as x"));
        if (c.opens) {
            EXPECT_EQ(rs->RecordCount(), 1);
            EXPECT_EQ(boxes.texts(), QStringList());
        } else {
            EXPECT_EQ(
                boxes.texts(),
                QStringList{QStringLiteral("Errore nella funzione TivoraApplicazione.OpenRecordsetMob \r") +
                            Closed});
        }
    }
}

TEST_F(Connetti, AfterASilentMobilityStepTheSettingsFailureIsNotReported) {
    // The settings table is gone: its load fails at the end of Connetti. Whether that is reported depends on
    // whether the mobility step (with a path) has silenced the steps after it.
    struct Case {
        const char* name;
        QString update; // on the 'Mobility' row of connessioni
        QStringList reports;
    };
    // Both cases lose the same table; they differ in the Mobility row alone. With the path the
    // later failure stays silent, without it the box of OpenRecordSetPreferenze appears.
    const QList<Case> cases{
        {"silenced by the mobility path", QStringLiteral("aggiungipath=-1"), {}},
        {"reported without it",
         QStringLiteral("aggiungipath=0, Database='%1'"),
         {QStringLiteral("Errore nella funzione TivoraApplicazione.OpenRecordSetPreferenze \r")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshInstallation();
        lay();
        sql(inst(), QStringLiteral("parametri/menu.mdb"),
            QStringLiteral("update connessioni set ") +
                QString(c.update).replace(QStringLiteral("%1"),
                                          path(QStringLiteral("Mobility/TivoraMobility.mdb"))) +
                QStringLiteral(" where codice='Mobility'"));
        // Done after laying and before connecting, so the file opens normally and just the query
        // on the table fails.
        sql(inst(), QStringLiteral("parametri/Preferenze.mdb"), QStringLiteral("drop table parametri"));
        boxes.clear();
        connect();
        QStringList heads;
        // Keeps the text up to and including the carriage return, since what follows is the
        // database's wording. A text without one would give an empty head and so fail the
        // comparison.
        for (const QString& text : boxes.texts())
            heads << text.left(text.indexOf(u'\r') + 1);
        EXPECT_EQ(heads, c.reports);
    }
}

TEST_F(Connetti, TwoCallsInARowReopenAndReloadTheSettings) {
    lay();
    // Settings are selected by operator, so the user must be the one whose row is inserted below.
    app().setUser(QStringLiteral("Administrator"));
    connect();
    // Nothing is stored yet, so the default passed in comes back.
    EXPECT_EQ(app().LeggiSettaggio(QStringLiteral("StileMenu"), QStringLiteral("Salvataggio"),
                                   QStringLiteral("Dinamico")),
              QVariant(QStringLiteral("Dinamico")));
    // Another program stores a setting after the first call.
    sql(inst(), QStringLiteral("parametri/Preferenze.mdb"),
        QStringLiteral("insert into parametri (codiceutente, Sezione, parametro, valore) "
                       "values ('Administrator', 'StileMenu', 'Salvataggio', 'Statico')"));
    // Still the default: the settings are read from the recordset loaded by Connetti, which does
    // not see a row that another connection adds afterwards.
    EXPECT_EQ(app().LeggiSettaggio(QStringLiteral("StileMenu"), QStringLiteral("Salvataggio"),
                                   QStringLiteral("Dinamico")),
              QVariant(QStringLiteral("Dinamico")));
    const ConnectionPtr company = app().prConn();
    connect();
    EXPECT_EQ(boxes.texts(), QStringList());
    // The second Connetti loaded the table again, and the stored value now wins over the default.
    EXPECT_EQ(app().LeggiSettaggio(QStringLiteral("StileMenu"), QStringLiteral("Salvataggio"),
                                   QStringLiteral("Dinamico")),
              QVariant(QStringLiteral("Statico")));
    EXPECT_EQ(app().OpenRecordSetMob(QStringLiteral("select 1 as x"))->RecordCount(), 1);
    EXPECT_EQ(app().OpenRecordSetMenu(QStringLiteral("select * from connessioni"))->RecordCount(), 3);
    // Connetti renews the system connections; the company's connection object stays the same.
    EXPECT_EQ(app().prConn(), company);
}

// ---- ApriDitta ----

using ApriDitta = AppTest;

// Reads one column of a company's row straight from the file, so the expected string is built
// without help from the code under test.
QString aziendeText(const tiv::test::TempInstallation& inst, const QString& code, const char* column) {
    return sqlValue(inst, QStringLiteral("parametri/Tivorex.mdb"),
                    QStringLiteral("select ") + QString::fromLatin1(column) +
                        QStringLiteral(" from Aziende where codiceazienda='") + code + u'\'')
        .toString();
}

TEST_F(ApriDitta, ComposesTheStringOfTheCompanyRow) {
    lay();
    connect();
    // The parts are taken from the laid row and not written out, so the test follows the
    // installation maker if its strings change.
    const QString connessione = aziendeText(inst(), QStringLiteral("base"), "connessione");
    const QString database = aziendeText(inst(), QStringLiteral("base"), "Database");
    const QString connessione2 = aziendeText(inst(), QStringLiteral("base"), "connessione2");
    struct Case {
        const char* name;
        QString update;
        QString expected;
    };
    // Without addpath the Database column has to hold the whole path, as no folder is put in front
    // of it.
    const QString absolute = path(QStringLiteral("database/") + database);
    for (const Case& c :
         {Case{"addpath",
               {},
               connessione + inst().path() + QStringLiteral("database\\") + database + connessione2},
          Case{"no addpath", QStringLiteral("addpath=0, Database='") + absolute + u'\'',
               connessione + absolute + connessione2}}) {
        SCOPED_TRACE(c.name);
        // The first case uses the row as laid; an empty update would be no valid statement.
        if (!c.update.isEmpty())
            sql(inst(), QStringLiteral("parametri/Tivorex.mdb"),
                QStringLiteral("update Aziende set ") + c.update +
                    QStringLiteral(" where codiceazienda='base'"));
        EXPECT_TRUE(app().ApriDitta(QStringLiteral("base")));
        EXPECT_EQ(app().strDbAccessNolo(), c.expected);
        // A composed string is half of the matter; the connection must be open and the operator's
        // row readable as well.
        EXPECT_TRUE(app().prConn()->isOpen());
        EXPECT_EQ(app().OpenRecordSet(QStringLiteral("select * from Operatori"))->RecordCount(), 1);
    }
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(ApriDitta, FindsACodeWithAnApostrophe) {
    // The apostrophe is in the code, the name and the operator, but not in the file name, so the
    // test turns on quoting in the search for the row.
    lay({{QStringLiteral("D'Amico"),
          QStringLiteral("Sala D'Amico"),
          QStringLiteral("damico.mdb"),
          {},
          {{QStringLiteral("D'Amico"), QStringLiteral("x")}}}});
    connect();
    EXPECT_TRUE(app().ApriDitta(QStringLiteral("D'Amico")));
    EXPECT_EQ(app().NomeDitta(), QStringLiteral("D'Amico"));
    // Shows that the row found is the right one, by its file.
    EXPECT_TRUE(app().strDbAccessNolo().contains(QStringLiteral("damico.mdb")));
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(ApriDitta, AnUnknownCodeLeavesTheCompanyOpen) {
    login();
    const ConnectionPtr company = app().prConn();
    const QString string = app().strDbAccessNolo();
    // A successful opening clears this flag, so finding it still set shows that the call stopped
    // before that point.
    app().setChiudiFinestre(true);
    EXPECT_FALSE(app().ApriDitta(QStringLiteral("nessuna")));
    // The name is taken over even though no such company exists, so NomeDitta alone does not tell
    // which company is open.
    EXPECT_EQ(app().NomeDitta(), QStringLiteral("nessuna"));
    EXPECT_EQ(app().strDbAccessNolo(), string);
    EXPECT_EQ(app().prConn(), company);
    EXPECT_TRUE(company->isOpen());
    EXPECT_TRUE(app().ChiudiFinestre());
    EXPECT_EQ(boxes.texts(), QStringList());
    app().setChiudiFinestre(false);
}

TEST_F(ApriDitta, ASecondCompanyReplacesTheFirst) {
    // Each company has an operator of its own, A or B, which later tells whose database answers.
    lay({{QStringLiteral("uno"), QStringLiteral("Uno"), {}, {}, {{QStringLiteral("A"), QStringLiteral("x")}}},
         {QStringLiteral("due"),
          QStringLiteral("Due"),
          {},
          {},
          {{QStringLiteral("B"), QStringLiteral("x")}}}});
    connect();
    ASSERT_TRUE(app().ApriDitta(QStringLiteral("uno")));
    // Holding the first connection keeps it available after the change, so the test can ask
    // whether it was closed.
    const ConnectionPtr first = app().prConn();
    app().setChiudiFinestre(true);
    ASSERT_TRUE(app().ApriDitta(QStringLiteral("due")));
    // A new connection object takes the place of the old one; code that keeps the earlier pointer
    // holds a closed connection.
    EXPECT_NE(app().prConn(), first);
    EXPECT_FALSE(first->isOpen());
    EXPECT_FALSE(app().ChiudiFinestre());
    const RecordsetPtr rs = app().OpenRecordSet(QStringLiteral("select * from Operatori"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->value(QStringLiteral("CodiceUtente")).toString(), QStringLiteral("B"));
}

TEST_F(ApriDitta, ADatabaseThatDoesNotOpenLeavesNoCompany) {
    login();
    // The row is complete and differs from a good one in its file, which does not exist, so the
    // search succeeds and the opening fails.
    sql(inst(), QStringLiteral("parametri/Tivorex.mdb"),
        QStringLiteral("insert into Aziende (codiceazienda, connessione, addpath, Database, connessione2) "
                       "values ('rotta', '") +
            Driver + QStringLiteral("', -1, 'manca.mdb', '") + Tail + QStringLiteral("')"));
    app().setChiudiFinestre(true);
    EXPECT_FALSE(app().ApriDitta(QStringLiteral("rotta")));
    EXPECT_EQ(boxes.texts(), QStringList());
    // Unlike an unknown code, this failure comes after the former company was given up: the string
    // is empty and queries find a closed connection.
    EXPECT_EQ(app().strDbAccessNolo(), QString());
    // The flag is cleared on success alone, so it remains set here, until the last opening of this
    // test.
    EXPECT_TRUE(app().ChiudiFinestre());
    const RecordsetPtr rs = app().OpenRecordSet(QStringLiteral("select * from Operatori"));
    EXPECT_EQ(
        boxes.texts(),
        QStringList{QStringLiteral("Errore nella funzione TivoraApplicazione.OpenRecordset \r") + Closed});
    try {
        // The member still returns an object after its box, not a null pointer; the error comes
        // when the object is used.
        rs->RecordCount();
        ADD_FAILURE() << "a failed recordset must not be usable";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), err::ObjectNotSet);
    }
    // The failed attempt leaves nothing that blocks the next one.
    EXPECT_TRUE(app().ApriDitta(QStringLiteral("base")));
    EXPECT_FALSE(app().ChiudiFinestre());
}

TEST_F(ApriDitta, AFailureBeforeTheCloseKeepsTheCompanyAndAllowsTheNextOne) {
    login();
    const QString string = app().strDbAccessNolo();
    // Without the table the search for the company's row fails, which happens before the open
    // company is touched.
    sql(inst(), QStringLiteral("parametri/Tivorex.mdb"),
        QStringLiteral("alter table Aziende rename to AziendeVecchie"));
    EXPECT_FALSE(app().ApriDitta(QStringLiteral("base")));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(
        QStringLiteral("Errore nella funzione TivoraApplicazione.OpenRecordSetTivorex \r")));
    // The company still open keeps its string, and so its dialect.
    EXPECT_TRUE(app().prConn()->isOpen());
    EXPECT_EQ(app().strDbAccessNolo(), string);
    // The query is in Access notation, so it works just when the member still knows the dialect of
    // the open company.
    EXPECT_EQ(app().OpenRecordSet(QStringLiteral("select iif(1>0;1;0;) as x from Operatori"))->RecordCount(),
              1);

    sql(inst(), QStringLiteral("parametri/Tivorex.mdb"),
        QStringLiteral("alter table AziendeVecchie rename to Aziende"));
    EXPECT_TRUE(app().ApriDitta(QStringLiteral("base")));
    EXPECT_EQ(app().strDbAccessNolo(), string);
    // Still the one box of the failed attempt; the successful opening adds none.
    EXPECT_EQ(boxes.texts().size(), 1);
}

} // namespace
} // namespace tiv::app::test
