// One table of statements in Access notation run on both engines over the same NoteTeste rows: on SQLite as
// the application object runs a local company (TraduciSql for Access, then the adapter under the
// connection), on the test MariaDB as TraduciSql writes it for MySQL. Every statement gives the same rows,
// or the same refusal, on both.
#include "appobject/translator/traducisql.h"
#include "platform/data/connection.h"
#include "platform/sys/error.h"
#include "schema/schema.h"
#include "tests/support/mariadbserver.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using tiv::data::Connection;
using tiv::data::Dialect;

namespace {

// id, CodCausale, DataRegistrazione, Chiuso (0, 1 and -1, as different writers store them), Descrizione
// (texts that look like the notation).
const char* const Righe[] = {
    "(1, 'ACC', '2024-01-02 00:00:00', 0, 'x;y')",   "(2, 'POS', '2024-01-02 07:05:00', -1, '#01-02-2024#')",
    "(3, 'REF', '2024-02-01 00:00:00', 1, 'True')",  "(4, 'VER', '2024-03-04 23:30:00', -1, 'Cliente''s')",
    "(5, 'CAM', '2024-03-04 00:00:00', 0, NULL)",    "(6, 'ACC', '2024-12-31 10:30:00', 1, 'Delete * from')",
    "(7, 'BA1', '2010-01-05 00:00:00', 0, '-True')", "(8, 'ACC', '2024-01-02 00:00:00', -1, '[x]')",
};

struct Caso {
    const char* testo;  // as the system's code writes it
    const char* atteso; // the rows, "|" between rows and "," between values; "errore N" for a refusal
    const char* verifica = nullptr; // for a statement that changes rows: the query that shows the change
};

const Caso Casi[] = {
    // The forms of the worked examples.
    {"select id from NoteTeste where DataRegistrazione = #01-02-2024# order by id", "1|8"},
    {"select id from NoteTeste where DataRegistrazione between #01-05-2010# and #2024-02-01# order by id",
     "1|2|3|7|8"},
    {"select id, iif(Chiuso<>0;1;0;) as x from NoteTeste where id < 4 order by id;", "1,0|2,1|3,1"},
    {"select id, datediff('d',DataRegistrazione,#03-04-2024#) from NoteTeste where id in (1,4,6) order by id",
     "1,62|4,0|6,-302"},
    {"select count(*) from NoteTeste where DataRegistrazione >= #01/01/2010#", "8"},
    // Quoted look-alikes.
    {"select id from NoteTeste where Descrizione = 'x;y' or Descrizione = '#01-02-2024#' or Descrizione = "
     "'True' or Descrizione = '[x]' order by id",
     "1|2|3|8"},
    {"select id from NoteTeste where Descrizione = 'Cliente''s' and DataRegistrazione > #01-01-2024# order "
     "by id",
     "4"},
    {"select id, iif(Chiuso = 0;'x;y';'z;)';) from NoteTeste where id < 3 order by id", "1,x;y|2,z;)"},
    {"select id, iif(Chiuso = 0;\"x;y\";\"z;)\";) from NoteTeste where id < 3 order by id", "1,x;y|2,z;)"},
    {"select id from NoteTeste -- #b#; True\n where Chiuso = True /* ; #c# */ order by id", "2|3|4|6|8"},
    // One-digit fields, blanks inside the "#", times with and without AM/PM.
    {"select id from NoteTeste where DataRegistrazione = #1-2-2024# or DataRegistrazione = # 2010-1-5 # "
     "order by id",
     "1|7|8"},
    {"select id from NoteTeste where DataRegistrazione = #2024-01-02 7:05# order by id", "2"},
    {"select id from NoteTeste where DataRegistrazione = #01-02-2024 00:00:00# order by id", "1|8"},
    {"select id from NoteTeste where DataRegistrazione = #3/4/2024 11:30 PM# or DataRegistrazione = "
     "#12-31-2024 10:30:00 AM# order by id",
     "4|6"},
    {"select id from NoteTeste where DataRegistrazione < #01-02-2024 12:00# order by id", "1|2|7|8"},
    // Impossible and day-first dates.
    {"select count(*) from NoteTeste where DataRegistrazione = #02-30-2024#", "errore 5"},
    {"select count(*) from NoteTeste where DataRegistrazione = #31/12/2024#", "errore 5"},
    {"update NoteTeste set Chiuso = 0 where DataRegistrazione < #13-01-2024#", "errore 5"},
    // True in both orders, and negated.
    {"select id from NoteTeste where Chiuso = True order by id", "2|3|4|6|8"},
    {"select id from NoteTeste where True = Chiuso order by id", "2|3|4|6|8"},
    {"select id from NoteTeste where Chiuso <> True order by id", "1|5|7"},
    {"select id from NoteTeste where False = Chiuso or Chiuso = False order by id", "1|5|7"},
    {"select id, -True, 1-True, True from NoteTeste where id = 1", "1,1,2,-1"},
    {"update NoteTeste set Chiuso = True where DataRegistrazione < #01-02-2024 12:00# and Chiuso = False",
     "1,-1|2,-1|3,1|4,-1|5,0|6,1|7,-1|8,-1", "select id, Chiuso from NoteTeste order by id"},
    // DISTINCT, whatever blanks follow SELECT.
    {"select\tdistinct  CodCausale from NoteTeste where Chiuso <> 0 order by CodCausale", "ACC|POS|REF|VER"},
    // What cannot run.
    {"select id from NoteTeste; delete from NoteTeste", "errore 5"},
    {"UPDATE NoteRighe INNER JOIN NoteTeste ON NoteRighe.IdTesta = NoteTeste.id SET", "errore 5"},
    {"UPDATE NoteRighe INNER JOIN NoteTeste ON NoteRighe.IdTesta = NoteTeste.id SET NoteRighe.Dare = 1 WHERE",
     "errore 5"},
};

QString valore(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bool numero = false;
    const double d = v.toString().toDouble(&numero);
    return numero ? QString::number(d, 'g', 15) : v.toString();
}

std::string righe(QSqlQuery& q) {
    QStringList out;
    while (q.next()) {
        QStringList riga;
        for (int i = 0; i < q.record().count(); ++i)
            riga << valore(q.value(i));
        out << riga.join(u',');
    }
    return out.join(u'|').toStdString();
}

class Motore {
public:
    Motore(std::shared_ptr<Connection> c, Dialect dialetto)
        : conn(std::move(c))
        , dialetto_(dialetto) {}

    void prepara() {
        const tiv::schema::Table* t = tiv::schema::findTable(tiv::schema::DatabaseKind::Company, "NoteTeste");
        ASSERT_NE(t, nullptr);
        const Dialect ddl = dialetto_ == Dialect::MySql ? Dialect::MySql : Dialect::Access;
        for (const QString& sql : tiv::schema::ddl(*t, ddl))
            esegui(sql);
        for (const char* r : Righe)
            esegui(QStringLiteral(
                       "INSERT INTO NoteTeste (id, CodCausale, DataRegistrazione, Chiuso, Descrizione) "
                       "VALUES ") +
                   QString::fromUtf8(r));
    }

    // The rows the statement gives, or the rows of the check after it ran (undone afterwards).
    std::string esito(const Caso& c) {
        try {
            const QString testo = tiv::traduci::TraduciSql(QString::fromUtf8(c.testo), dialetto_);
            const QString sql = conn->prepare(testo);
            if (c.verifica)
                conn->beginTransaction();
            QSqlQuery q(conn->database());
            if (!q.exec(sql)) {
                if (c.verifica)
                    conn->rollback();
                return "errore del motore: " + q.lastError().text().toStdString() + " in " +
                       sql.toStdString();
            }
            if (!c.verifica)
                return righe(q);
            QSqlQuery v(conn->database());
            v.exec(QString::fromUtf8(c.verifica));
            const std::string dopo = righe(v);
            conn->rollback();
            return dopo;
        } catch (const tiv::Error& e) {
            if (conn->inTransaction())
                conn->rollback();
            return "errore " + std::to_string(e.number());
        }
    }

    std::shared_ptr<Connection> conn;

private:
    void esegui(const QString& sql) {
        QSqlQuery q(conn->database());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    }
    Dialect dialetto_;
};

} // namespace

TEST(StessaTabellaSuDueMotori, OgniIstruzioneDaLeStesseRigheOLoStessoErrore) {
    TIV_REQUIRE_MARIADB(server);
    QString errore;
    ASSERT_TRUE(server.recreateDatabase(QStringLiteral("tiv_sqltext"), &errore)) << errore.toStdString();

    QTemporaryDir cartella;
    Motore sqlite(std::make_shared<Connection>(
                      QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") +
                          cartella.filePath(QStringLiteral("ditta.mdb")) + QStringLiteral(";Uid=Admin;Pwd=;"),
                      tiv::data::MissingFile::Create),
                  Dialect::Access);
    Motore mariadb(std::make_shared<Connection>(server.connectionString(QStringLiteral("tiv_sqltext"))),
                   Dialect::MySql);
    for (Motore* m : {&sqlite, &mariadb}) {
        m->conn->open();
        m->prepara();
    }
    for (const Caso& c : Casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(sqlite.esito(c), c.atteso) << "SQLite";
        EXPECT_EQ(mariadb.esito(c), c.atteso) << "MariaDB";
    }
}
