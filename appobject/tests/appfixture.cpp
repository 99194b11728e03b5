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
    static const int result = com::registerLibrary(pluginFile(), false);
    ASSERT_EQ(result, com::registration::Done);
}

std::unique_ptr<QObject> newObject() {
    registerPlugin();
    return std::unique_ptr<QObject>(com::createObject(QString::fromLatin1(ProgId)));
}

namespace {

template <typename Work>
void withSqlite(const tiv::test::TempInstallation& inst, const QString& file, Work work) {
    const QString name = QUuid::createUuid().toString();
    {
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
        ASSERT_TRUE(query.exec(statement))
            << statement.toStdString() << ": " << query.lastError().text().toStdString();
    });
}

QVariant sqlValue(const tiv::test::TempInstallation& inst, const QString& file, const QString& statement) {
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
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toText();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::Double:
    case QMetaType::Float:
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
    return r.isEmpty() ? QString() : r.first().section(u'|', 0, 0);
}

void AppTest::SetUp() {
    ASSERT_TRUE(inst_->isValid());
    object = newObject();
    ASSERT_NE(object, nullptr);
    app_ = applicazione(object.get());
    ASSERT_NE(app_, nullptr);
}

void AppTest::lay(QList<tiv::tools::CompanyOptions> companies) {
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
    app().setPercorso(inst_->path());
    app().Connetti();
}

void AppTest::login() {
    lay();
    connect();
    app().setUser(QStringLiteral("Administrator"));
    ASSERT_TRUE(app().ApriDitta(QStringLiteral("base")));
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
    ASSERT_EQ(app().prConn()->dialect(), data::Dialect::MySql);
}

} // namespace tiv::app::test
