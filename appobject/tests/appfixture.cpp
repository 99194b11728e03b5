/*
 * Sets up the ground the tests stand on: the plugin registered in the object registry, an
 * Applicazione made from it, and an installation in a temporary folder. Both logins follow one
 * order, lay, connect, user, ApriDitta, because Connetti reads the laid files and ApriDitta needs
 * the catalogue that Connetti opened. The row helpers turn recordsets into texts, so that a test
 * can compare plain strings. The SQLite helpers go round the application object and work on the
 * files through Qt's own driver.
 */
#include "appobject/tests/appfixture.h"

#include "platform/com/objects.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/money.h"
#include "tests/support/installationcache.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace tiv::app::test {

QString pluginFile() {
    return QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so");
}

void registerPlugin() {
    // The static initialiser registers the library on the first call; later calls just check the
    // stored result, so a failed registration fails each test that makes an object.
    static const int result = com::registerLibrary(pluginFile(), false);
    ASSERT_EQ(result, com::registration::Done);
}

std::unique_ptr<QObject> newObject() {
    registerPlugin();
    return std::unique_ptr<QObject>(com::createObject(QString::fromLatin1(ProgId)));
}

namespace {

// Runs work with a query on a connection that lives for this one call, so the application object's
// own connections to the same file are not involved.
template <typename Work>
void withSqlite(const tiv::test::TempInstallation& inst, const QString& file, Work work) {
    // Qt keeps connections in a table of the whole process, by name; a fresh UUID keeps nested or
    // repeated calls from replacing one another's connection.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block ends the life of db and query before removeDatabase, which must not run
        // while a handle on the connection still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(inst.file(file));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        work(query);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

void sql(const tiv::test::TempInstallation& inst, const QString& file, const QString& statement) {
    withSqlite(inst, file, [&](QSqlQuery& query) {
        // A failed assertion returns from the lambda alone, so withSqlite still closes and removes
        // its connection.
        ASSERT_TRUE(query.exec(statement))
            << statement.toStdString() << ": " << query.lastError().text().toStdString();
    });
}

QVariant sqlValue(const tiv::test::TempInstallation& inst, const QString& file, const QString& statement) {
    // Stays an invalid QVariant when the query gives no row, which a caller can tell from a Null
    // column of an existing row.
    QVariant value;
    withSqlite(inst, file, [&](QSqlQuery& query) {
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
        if (query.next())
            value = query.value(0);
    });
    return value;
}

QString testoCampo(const QVariant& v) {
    if (v.isNull())
        return {};
    // Money is a type registered at run time and has no constant for a case label, so it is
    // compared before the switch.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toText();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        // A bare date gets midnight written out, so it equals a date and time of 00:00:00 on the
        // same day.
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Going through Money gives a double the same text as a Money of the same amount,
        // whichever type the database driver delivers.
        return Money::fromDouble(v.toDouble()).toText();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

QStringList AppTest::righe(const QString& query) {
    QStringList risultato;
    const RecordsetPtr rs = app().OpenRecordSet(query);
    // The function returns a value, where a fatal assertion cannot be used; hence an expectation
    // that records the failure, then an explicit return of the empty list.
    EXPECT_TRUE(rs && rs->State() == 1) << query.toStdString();
    if (!rs || rs->State() != 1)
        return risultato;
    for (; !rs->isEOF(); rs->MoveNext()) {
        QStringList campi;
        for (const QString& nome : rs->fieldNames())
            campi << testoCampo(rs->value(nome));
        risultato << campi.join(u'|');
    }
    return risultato;
}

QString AppTest::valore(const QString& query) {
    const QStringList r = righe(query);
    // Cuts the joined row at its first bar: "12|Rossi" gives "12". No row and a Null first column
    // both give an empty string.
    return r.isEmpty() ? QString() : r.first().section(u'|', 0, 0);
}

QStringList AppTest::saldiDiversi() {
    // Every row of the query, the key then its amounts as money.
    const auto importi = [&](const QString& query) {
        QStringList out;
        const RecordsetPtr rs = app().OpenRecordSet(query);
        for (; rs && rs->State() == 1 && !rs->isEOF(); rs->MoveNext()) {
            const QStringList nomi = rs->fieldNames();
            // The first column is the key and stays as it is; the amounts start at index 1.
            QStringList campi{rs->value(nomi.front()).toString()};
            for (qsizetype i = 1; i < nomi.size(); ++i) {
                const QVariant v = rs->value(nomi.at(i));
                // Null counts as 0, so a sum over lines without amounts equals a total of zero.
                campi << (v.isNull() ? QStringLiteral("0") : Money::fromDouble(v.toDouble()).toText());
            }
            out << campi.join(u'|');
        }
        return out;
    };
    QStringList diversi;
    const auto confronta = [&](const char* nome, const QString& totali, const QString& somme) {
        const QStringList t = importi(totali), s = importi(somme);
        // Compares the two lists position by position, which works because both queries sort by
        // the same key. A key present on one side alone is a difference too, even when its amounts
        // are zero.
        if (t != s)
            diversi << QLatin1String(nome) + QStringLiteral(": ") + t.join(u' ') + QStringLiteral(" / ") +
                           s.join(u' ');
    };
    confronta(
        "conti",
        QStringLiteral(
            "select CodConto, Dare, Avere from SaldiConti where CodConto is not null order by CodConto"),
        QStringLiteral("select CodConto, sum(Dare) as D, sum(Avere) as A from NoteRighe where CodConto is "
                       "not null group by CodConto order by CodConto"));
    confronta(
        "macchine",
        QStringLiteral("select LinkCambiamonete, CaricoMonete, ScaricoMonete, CaricoCarta, ScaricoCarta "
                       "from SaldiCambiamonete where LinkCambiamonete is not null order by LinkCambiamonete"),
        QStringLiteral("select LinkCambiamonete, sum(CaricoMonete) as CM, sum(ScaricoMonete) as SM, "
                       "sum(CaricoCarta) as CC, sum(ScaricoCarta) as SC from NoteCambiamonete where "
                       "LinkCambiamonete is not null group by LinkCambiamonete order by LinkCambiamonete"));
    return diversi;
}

void AppTest::SetUp() {
    ASSERT_TRUE(inst_->isValid());
    object = newObject();
    ASSERT_NE(object, nullptr);
    // A plain pointer obtained from the object that the fixture owns; a test that replaces object
    // would have to fetch it again.
    app_ = applicazione(object.get());
    ASSERT_NE(app_, nullptr);
}

void AppTest::lay(QList<tiv::tools::CompanyOptions> companies) {
    // The default company carries the code and the operator that login uses, so changing either
    // here means changing login.
    if (companies.isEmpty())
        companies << tiv::tools::CompanyOptions{QStringLiteral("base"),
                                                QStringLiteral("Sala base"),
                                                {},
                                                {},
                                                {{QStringLiteral("Administrator"), QStringLiteral("x")}}};
    tiv::tools::InstallationOptions options;
    options.folder = inst_->path();
    options.companies = companies;
    QString error;
    ASSERT_TRUE(tiv::test::layInstallation(options, &error)) << error.toStdString();
}

void AppTest::connect() {
    // The folder must be known first, because Connetti looks for the system databases under it.
    app().setPercorso(inst_->path());
    app().Connetti();
}

void AppTest::login() {
    lay();
    connect();
    app().setUser(QStringLiteral("Administrator"));
    ASSERT_TRUE(app().ApriDitta(QStringLiteral("base")));
    // Also covers the boxes of Connetti, since nothing clears the list between the two steps.
    ASSERT_EQ(boxes.texts(), QStringList());
}

void AppTest::loginMariaDb(const tiv::test::MariaDbServer& server, const QString& database,
                           const QString& company) {
    QString error;
    ASSERT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();
    lay({{company,
          QStringLiteral("Sala"),
          {},
          server.connectionString(database),
          {{QStringLiteral("Administrator"), QStringLiteral("x")}}}});
    connect();
    app().setUser(QStringLiteral("Administrator"));
    ASSERT_TRUE(app().ApriDitta(company));
    // Makes sure the test really runs in MySQL dialect; otherwise a wrongly laid company could
    // pass tests meant for the translation.
    ASSERT_EQ(app().prConn()->dialect(), data::Dialect::MySql);
}

} // namespace tiv::app::test
