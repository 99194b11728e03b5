// A withdrawal whose transaction meets another session's on the test MariaDB: a real deadlock in the middle
// of the registration, a statement refused with the server's deadlock number, a transaction rolled back under
// the registration without a word. Each try is rolled back whole and the registration run again, up to three
// times; then it fails with its message and nothing is written.

#include "extensions/maintenance/ritiro.h"
#include "extensions/maintenance/tests/ritirofixture.h"
#include "extensions/maintenance/tests/ritiroposta.h"
#include "platform/data/connection.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/journal/giornale.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <thread>

namespace tiv::manutenzione::test {
namespace {

// A session of its own on the company's database, used on the thread that made it.
class Sessione {
public:
    Sessione(const tiv::test::MariaDbServer& server, const QString& database)
        : name_(QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), name_);
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setDatabaseName(database);
        db.setUserName(server.user);
        db.setPassword(server.password);
        aperta_ = db.open();
    }
    ~Sessione() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    bool aperta() const { return aperta_; }
    // Runs the statement; false with the server's text in errore_.
    bool esegui(const QString& statement) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (q.exec(statement))
            return true;
        errore_ = q.lastError().nativeErrorCode() + u' ' + q.lastError().text();
        return false;
    }
    qint64 numero(const QString& query) { return testo(query).toLongLong(); }
    QString testo(const QString& query) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(query))
            return q.lastError().text();
        return q.next() ? q.value(0).toString() : QString();
    }
    const QString& errore() const { return errore_; }

private:
    QString name_;
    bool aperta_ = false;
    QString errore_;
};

class RitiroConflittoTest : public RitiroTest {
protected:
    void SetUp() override {
        RitiroTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        apparecchi(2);
        if (valore(QStringLiteral("select count(*) from BloccoRegistrazioni")) == QStringLiteral("0"))
            run(QStringLiteral("insert into BloccoRegistrazioni (Registrazioni) values (0)"));
        database_ = valore(QStringLiteral("select database()"));
        sessione_ = valore(QStringLiteral("select connection_id()")).toLongLong();
    }

    bool ritira(qint64 scheda) {
        const ImportiRitiro i = importiRitiro(scheda);
        return manutenzione::Ritiro(app(), QStringLiteral("TivManutenzione"))
            .SalvaRitiro({Ritiro, scheda, i.cassetto, i.hopper, i.in, i.out});
    }

    // Machine 101's withdrawal all there, or none of it.
    void ritiroIntero() {
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi where LinkScheda = 101")),
                  QStringLiteral("2"));
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QStringLiteral("2"));
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QStringLiteral("2"));
        EXPECT_EQ(valore(QStringLiteral("select count(*) from LogOperazioni")), QStringLiteral("2"));
        EXPECT_EQ(valore(QStringLiteral("select count(*) from Contatori")), QStringLiteral("1"));
        EXPECT_EQ(valore(QStringLiteral("select attiva from Apparecchi where idscheda = 101")),
                  QStringLiteral("0"));
        EXPECT_EQ(valore(QStringLiteral("select Registrazioni from BloccoRegistrazioni")),
                  QStringLiteral("1"));
    }
    void nienteScritto() {
        for (const char* tabella : {"NoteTeste", "NoteIncassi", "NoteRighe", "LogOperazioni", "Contatori"})
            EXPECT_EQ(valore(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabella))),
                      QStringLiteral("0"))
                << tabella;
        EXPECT_EQ(valore(QStringLiteral("select attiva from Apparecchi where idscheda = 101")),
                  QStringLiteral("1"));
        EXPECT_EQ(valore(QStringLiteral("select Registrazioni from BloccoRegistrazioni")),
                  QStringLiteral("0"));
    }
    // The session's autocommit as it is outside a registration.
    void autocommitComePrima() {
        EXPECT_EQ(valore(QStringLiteral("select @@autocommit")), QStringLiteral("1"));
        EXPECT_FALSE(app().prConn()->inTransaction());
    }

    // `volte` other sessions, each holding machine 101's row shared and having written more than the
    // registration, that in turn wait for the registration lock as soon as the withdrawal waits for that row:
    // each time the server finds the deadlock and rolls the lighter transaction, the withdrawal's, back.
    void deadlock(int volte) {
        TIV_REQUIRE_MARIADB(server);
        for (int k = 1; k <= volte; ++k) {
            app().prConn()->execute(
                QStringLiteral("create table zavorra%1 (id int primary key, v int)").arg(k));
            app().prConn()->execute(
                QStringLiteral("insert into zavorra%1 (id, v) select seq, 0 from seq_1_to_400").arg(k));
        }
        std::atomic<bool> pronte = false;
        QString problema;
        std::thread altre([&] {
            Sessione controllo(server, database_);
            std::vector<std::unique_ptr<Sessione>> s;
            for (int k = 1; k <= volte; ++k) {
                auto& b = s.emplace_back(std::make_unique<Sessione>(server, database_));
                if (!b->aperta() || !b->esegui(QStringLiteral("begin")) ||
                    !b->esegui(QStringLiteral("update zavorra%1 set v = v + 1").arg(k)) ||
                    !b->esegui(QStringLiteral("select attiva from Apparecchi where idscheda = 101 lock in "
                                              "share mode"))) {
                    problema = b->errore();
                    pronte = true;
                    return;
                }
            }
            pronte = true;
            for (auto& b : s) {
                QElapsedTimer attesa;
                attesa.start();
                // The session list, not the server's table of transactions: that one is refreshed only when
                // nobody has read it for a tenth of a second, which other tests polling the same server side
                // by side can keep from happening. A statement on the row this session holds shared cannot
                // end before it; running for a tenth of a second, it is no longer a try the last deadlock
                // ended.
                while (controllo.numero(
                           QStringLiteral("select count(*) from information_schema.PROCESSLIST where "
                                          "ID = %1 and TIME_MS >= 100 "
                                          "and lower(INFO) like '%update%apparecchi%'")
                               .arg(sessione_)) != 1) {
                    if (attesa.elapsed() > 20000) {
                        problema =
                            QStringLiteral("the withdrawal never waited for the machine's row: ") +
                            controllo.testo(QStringLiteral("select concat(trx_state, ' ', ifnull(trx_query, "
                                                           "'')) from information_schema.INNODB_TRX where "
                                                           "trx_mysql_thread_id = %1")
                                                .arg(sessione_));
                        return;
                    }
                    QThread::msleep(20);
                }
                // Waits for the withdrawal's lock: the deadlock. This session wins and gets the lock.
                if (!b->esegui(
                        QStringLiteral("update BloccoRegistrazioni set Registrazioni = Registrazioni")))
                    problema = QStringLiteral("the other session lost the deadlock: ") + b->errore();
                b->esegui(QStringLiteral("rollback"));
            }
        });
        while (!pronte)
            QThread::msleep(5);
        const bool fatto = problema.isEmpty() && ritira(101);
        altre.join();
        ASSERT_TRUE(problema.isEmpty()) << problema.toStdString();
        risultato_ = fatto;
    }

    QString database_;
    qint64 sessione_ = 0;
    bool risultato_ = false;
};

TEST_F(RitiroConflittoTest, ADeadlockMidRegistrationRunsItAgainAndItIsSavedWhole) {
    ASSERT_NO_FATAL_FAILURE(deadlock(1));
    EXPECT_TRUE(risultato_);
    EXPECT_EQ(boxes.texts(), QStringList());
    ritiroIntero();
    autocommitComePrima();
}

TEST_F(RitiroConflittoTest, ThreeDeadlocksInARowFailTheRegistrationWithNothingWritten) {
    ASSERT_NO_FATAL_FAILURE(deadlock(giornale::ProveRegistrazione));
    EXPECT_FALSE(risultato_);
    EXPECT_EQ(boxes.texts(), QStringList{giornale::TestoConflitto});
    nienteScritto();
    autocommitComePrima();
    // The next withdrawal goes through.
    boxes.clear();
    EXPECT_TRUE(ritira(101));
    EXPECT_EQ(boxes.texts(), QStringList());
    ritiroIntero();
}

// A statement refused with the deadlock's number at the first tries: a trigger refuses the log row as long as
// its counter, in a table outside every transaction, is above zero.
class LogRifiutatoTest : public RitiroConflittoTest {
protected:
    void rifiuta(int volte) {
        app().prConn()->execute(QStringLiteral("create table guasti (n int) engine=MyISAM"));
        app().prConn()->execute(QStringLiteral("insert into guasti (n) values (%1)").arg(volte));
        ASSERT_TRUE(app().prConn()->execute(QStringLiteral(
                        "create trigger rifiuta_log before insert on LogOperazioni for each row begin "
                        "if (select n from guasti) > 0 then update guasti set n = n - 1; "
                        "signal sqlstate '40001' set mysql_errno = 1213, message_text = 'Deadlock simulato'; "
                        "end if; end")) >= 0);
    }
};

TEST_F(LogRifiutatoTest, AStatementRefusedForADeadlockRunsTheRegistrationAgain) {
    ASSERT_NO_FATAL_FAILURE(rifiuta(2));
    EXPECT_TRUE(ritira(101));
    EXPECT_EQ(boxes.texts(), QStringList());
    EXPECT_EQ(valore(QStringLiteral("select n from guasti")), QStringLiteral("0"));
    ritiroIntero();
    autocommitComePrima();
}

TEST_F(LogRifiutatoTest, AStatementRefusedAtEveryTryFailsTheRegistrationWholeWithItsMessage) {
    ASSERT_NO_FATAL_FAILURE(rifiuta(5));
    EXPECT_FALSE(ritira(101));
    EXPECT_EQ(boxes.texts(), QStringList{giornale::TestoConflitto});
    EXPECT_EQ(valore(QStringLiteral("select n from guasti")), QStringLiteral("2")); // three tries
    nienteScritto();
    autocommitComePrima();
}

// The transaction rolled back under the registration with no statement telling it (as a cluster's abort that
// reaches a command without a reply): the statements after it would have run in a transaction of their own.
TEST_F(RitiroConflittoTest, ATransactionRolledBackSilentlyIsNeverCommittedAndTheRegistrationRunsAgain) {
    giornale::Giornale g(app(), QStringLiteral("TivManutenzione"));
    int prove = 0;
    const bool fatto = g.registra([&] {
        ++prove;
        const auto testa = g.salvaTestaGiorno({giornale::causale::Acc, Ritiro, 0, {}, {}});
        if (!testa)
            return false;
        if (prove == 1) {
            QSqlQuery q(app().prConn()->database());
            EXPECT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
        }
        giornale::RigaApparecchio riga;
        riga.idTesta = *testa;
        riga.idScheda = 101;
        riga.data = Ritiro;
        riga.colonnaImporto = QStringLiteral("Acconti");
        riga.importo = importiRitiro(101).cassetto;
        return g.salvaRigaApparecchio(riga) && g.ricalcolaTotaleGiorno(*testa, giornale::causale::Acc);
    });
    EXPECT_TRUE(fatto);
    EXPECT_EQ(prove, 2);
    EXPECT_EQ(boxes.texts(), QStringList());
    // One header, the second try's, with its one machine row: nothing of the first try.
    EXPECT_EQ(righe(QStringLiteral("select count(*), max(Acconto) from NoteTeste")),
              QStringList{QStringLiteral("1|") + importiRitiro(101).cassetto.toText()});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi")), QStringLiteral("1"));
    EXPECT_EQ(valore(QStringLiteral("select Registrazioni from BloccoRegistrazioni")), QStringLiteral("1"));
    autocommitComePrima();
}

TEST_F(RitiroConflittoTest, ASilentRollbackAtEveryTryFailsWithNothingWritten) {
    giornale::Giornale g(app(), QStringLiteral("TivManutenzione"));
    int prove = 0;
    const bool fatto = g.registra([&] {
        ++prove;
        QSqlQuery q(app().prConn()->database());
        EXPECT_TRUE(q.exec(QStringLiteral("ROLLBACK")));
        return g.salvaTestaGiorno({giornale::causale::Acc, Ritiro, 0, {}, {}}).has_value();
    });
    EXPECT_FALSE(fatto);
    EXPECT_EQ(prove, giornale::ProveRegistrazione);
    EXPECT_EQ(boxes.texts(), QStringList{giornale::TestoConflitto});
    nienteScritto();
    autocommitComePrima();
}

} // namespace
} // namespace tiv::manutenzione::test
