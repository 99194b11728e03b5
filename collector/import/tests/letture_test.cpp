// The meter readings file of a terminal on an SQLite company or, with TIV_LETTURE_SU_MARIADB, on the test
// MariaDB: the rows each kind of line adds, the lines counted, a refused row rolled back and handed over.
#include "collector/import/letture.h"

#include "collector/import/tick.h"

#include "appobject/tests/appfixture.h"
#include "platform/sys/dates.h"
#include "tests/support/mariadbserver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// QString. The two Qt macros put it there whether or not Qt was built inside a namespace of its
// own.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::collector {
namespace {

// The date alone ends up in iddata (2024-03-14 00:00:00), while the time shows up in the log entry
// and in the name of the backup copy. The expected texts below have to change together with this
// value.
const QDateTime Adesso(QDate(2024, 3, 14), QTime(18, 30, 5));

// A line of reg.S: date (10), time (8) and the reading from position 19, padded to 98.
QByteArray riga(const char* data, const char* ora, const char* lettura) {
    // 10 + 8 + 80 gives the 98 characters, then CR LF makes 100 bytes. leftJustified pads but does
    // not cut, so a reading longer than 80 would make the line longer.
    return (QByteArray(data) + ora + QByteArray(lettura).leftJustified(80, ' ') + "\r\n");
}

// The order here is the order of the fields in every row text expected from contatori().
const char* const Colonne =
    "CodCausale, TipoContatore, DataContatore, oraLettura, Lettura, CodiceAAMS, CnTotIn, "
    "CnTotOut, idOperatore, iddata";

class FileLetture : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        sys::Clock::setFixed(Adesso);
#ifdef TIV_LETTURE_SU_MARIADB
        // The server has to be there before the login; the company is then opened on it instead of
        // on SQLite, and the tests themselves stay the same for both.
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_letture")));
#else
        login();
#endif
        // The tests compare the whole table, so a row already in the company would break them.
        ASSERT_TRUE(app().Execute(QStringLiteral("delete from Contatori")));
    }
    void TearDown() override {
        // The fixed time is set through a static call and would outlast this fixture, so it is
        // taken back here for the tests that run after it.
        sys::Clock::reset();
    }

    int importa(const QByteArray& contenuto) {
        // Each refusal is kept as "number:description", for example "2:..." when the second line
        // is refused, so one list shows both which line failed and why.
        return importaLetture(app(), contenuto, [this](const Error& e, int n) {
            rifiutate.append(QString::number(n) + u':' + e.description());
        });
    }
    QStringList contatori() {
        return righe(
            QStringLiteral("select %1 from Contatori order by id").arg(QString::fromLatin1(Colonne)));
    }

    // Every row for the AAMS code "NO" refused by the database.
    void rifiutaCodice() {
        // The trigger makes only the insert fail; in both databases a transaction already open
        // stays open. Rolling it back is therefore left to the import, which is what the refusal
        // test looks at.
        QSqlQuery q(app().prConn()->database());
#ifdef TIV_LETTURE_SU_MARIADB
        const char* trigger =
            "create trigger rifiuta before insert on Contatori for each row begin "
            "if new.CodiceAAMS = 'NO' then signal sqlstate '45000' set message_text = 'rifiutata'; "
            "end if; end";
#else
        const char* trigger = "create trigger rifiuta before insert on Contatori when new.CodiceAAMS = 'NO' "
                              "begin select raise(abort, 'rifiutata'); end";
#endif
        ASSERT_TRUE(q.exec(QString::fromLatin1(trigger))) << q.lastError().text().toStdString();
    }

    QStringList rifiutate;
};

TEST_F(FileLetture, MeterReadingAddsOneRowWithEveryColumn) {
    // Split at "~", the fourth field is the AAMS code, the sixth the total in and the seventh the
    // total out, both in hundredths: 1575 becomes 15,75 and 250 becomes 2,5. The outer blanks are
    // dropped, but Lettura keeps the whole text, the extra ninth field "9" included. The time is
    // stored on the date 1899-12-30.
    EXPECT_EQ(importa(riga("05/03/2010", "10:15:30", "  113~x~y~AAMS0001~z~1575~250~9  ")), 1);
    EXPECT_EQ(contatori(),
              QStringList{QStringLiteral(
                  "Contatore|Vosko|2010-03-05 00:00:00|1899-12-30 10:15:30|113~x~y~AAMS0001~z~1575~250~9|"
                  "AAMS0001|15,75|2,5|Vosko|2024-03-14 00:00:00")});
    EXPECT_TRUE(rifiutate.isEmpty());
}

TEST_F(FileLetture, LinesThatAddNothingAreCountedStill) {
    struct Caso {
        QByteArray contenuto;
        QStringList righe;
    };
    const QString senzaContatori = QStringLiteral(
        "Contatore|Vosko|2010-03-05 00:00:00|1899-12-30 10:15:30|113~x~y~AAMS5~z|AAMS5|||Vosko|"
        "2024-03-14 00:00:00");
    const QString soloIn = QStringLiteral(
        "Contatore|Vosko|2010-03-05 00:00:00|1899-12-30 10:15:30|113~~~AAMS6~~1000|AAMS6|10||Vosko|"
        "2024-03-14 00:00:00");
    // A reading starting with 112 adds no row, nor does one of four fields. Five fields are enough
    // for a row with both totals empty, and with six only the total in is filled: 1000 gives 10.
    // Day 31/02, minute 75 and a blank reading add nothing.
    const Caso casi[] = {
        {riga("05/03/2010", "10:15:30", "112~x~y~AAMS1~z~1575~250"), {}},
        {riga("05/03/2010", "10:15:30", "113~x~y~AAMS4"), {}},
        {riga("05/03/2010", "10:15:30", "113~x~y~AAMS5~z"), {senzaContatori}},
        {riga("05/03/2010", "10:15:30", "113~~~AAMS6~~1000"), {soloIn}},
        {"\r\n", {}},
        {riga("31/02/2010", "10:15:30", "113~x~y~AAMS7~z~1~2"), {}},
        {riga("05/03/2010", "10:75:30", "113~x~y~AAMS8~z~1~2"), {}},
        {riga("05/03/2010", "10:15:30", ""), {}},
    };
    for (const Caso& c : casi) {
        // Emptied for each case, so that the table holds only what this one line added.
        ASSERT_TRUE(app().Execute(QStringLiteral("delete from Contatori")));
        EXPECT_EQ(importa(c.contenuto), 1) << c.contenuto.toStdString();
        EXPECT_EQ(contatori(), c.righe) << c.contenuto.toStdString();
    }
    // A line that cannot be read is passed over quietly; the handler hears only of rows the
    // database refused.
    EXPECT_TRUE(rifiutate.isEmpty());
}

TEST_F(FileLetture, SameFileTwiceAddsItsReadingsTwice) {
    // Three lines with the blank one in the middle, hence the count of 3. The second date is
    // written with dashes and is read like the one with slashes.
    const QByteArray file = riga("05/03/2010", "10:15:30", "113~x~y~A1~z~100~50") + "\r\n" +
                            riga("06-03-2010", "11:00:00", "113~x~y~A2~z~200~70");
    EXPECT_EQ(importa(file), 3);
    EXPECT_EQ(importa(file), 3);
    // No reading is recognised as already present: the second run adds its rows after those of the
    // first.
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS, DataContatore, CnTotIn from Contatori order by id")),
              (QStringList{
                  QStringLiteral("A1|2010-03-05 00:00:00|1"), QStringLiteral("A2|2010-03-06 00:00:00|2"),
                  QStringLiteral("A1|2010-03-05 00:00:00|1"), QStringLiteral("A2|2010-03-06 00:00:00|2")}));
}

TEST_F(FileLetture, RefusedRowIsRolledBackAndHandedOverThenTheNextLineIsRead) {
    ASSERT_NO_FATAL_FAILURE(rifiutaCodice());
    const QByteArray file = riga("05/03/2010", "10:15:30", "113~x~y~A1~z~100~50") +
                            riga("05/03/2010", "10:15:31", "113~x~y~NO~z~100~50") +
                            riga("05/03/2010", "10:15:32", "113~x~y~A3~z~100~50");
    // The refused line counts too. A3 in the table shows that the import went on after it.
    EXPECT_EQ(importa(file), 3);
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS from Contatori order by id")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A3")}));
    ASSERT_EQ(rifiutate.size(), 1);
    EXPECT_TRUE(rifiutate.first().startsWith(u"2:")) << rifiutate.first().toStdString();
    EXPECT_TRUE(rifiutate.first().contains(u"rifiutata")) << rifiutate.first().toStdString();
    // Neither the refusal nor the last line may leave a transaction open on the connection.
    EXPECT_FALSE(app().prConn()->inTransaction());
}

TEST_F(FileLetture, TerminalFileDroppedInTheExchangeFolderIsImportedBackedUpAndDeleted) {
    ASSERT_NO_FATAL_FAILURE(rifiutaCodice());
    QTemporaryDir dir;
    const QString programma = dir.path() + QStringLiteral("/");
    ASSERT_TRUE(QDir().mkpath(programma + QStringLiteral("Vosko")));
    {
        // The inner block closes the file before the tick runs, so its content is on disk and
        // nothing holds it when it has to be deleted.
        QFile f(programma + QStringLiteral("Vosko/REG.s07"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(riga("05/03/2010", "10:15:30", "113~x~y~A1~z~1575~250") +
                riga("05/03/2010", "10:15:31", "113~x~y~NO~z~100~50") + "\r\n");
    }
    // The map keeps the last text given to each label, so the checks see the final state and not
    // the steps before it.
    QMap<QString, QString> etichette;
    TickImportazione::Ambiente ambiente;
    ambiente.app = &app();
    ambiente.cartella = programma;
    ambiente.orologio = [] { return Adesso; };
    TickImportazione(ambiente).importa(QStringLiteral("07"),
                                       [&](const QString& n, const QString& t) { etichette[n] = t; });

    EXPECT_EQ(etichette.value(QStringLiteral("Lreg")), QStringLiteral("2"));
    EXPECT_EQ(etichette.value(QStringLiteral("LRE")), QStringLiteral("3"));

    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS, CnTotIn, CnTotOut from Contatori")),
              QStringList{QStringLiteral("A1|15,75|2,5")});
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().join(u'|').contains(u"rifiutata")) << boxes.texts().join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(programma + QStringLiteral("Vosko/REG.s07")));
    // The copy keeps the name as found on disk, small "s" included, and takes the time 18.30.05
    // straight after it. Month and day folders have no leading zero.
    EXPECT_EQ(QDir(programma + QStringLiteral("Vosko/2024/3/14")).entryList(QDir::Files),
              QStringList{QStringLiteral("REG.s0718.30.05")});
    QFile log(programma + QStringLiteral("log/2024/3/Log.txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // A width of -45 pads the subject with blanks on the right to 45 columns. The 3 counts the
    // refused line and the blank one as well.
    EXPECT_EQ(QString::fromLatin1(log.readAll()),
              QStringLiteral("14/03/2024|18:30:05|%1|Numero letture:3\r\n")
                  .arg(QStringLiteral("Scarico file REG.S07"), -45));
}

} // namespace
} // namespace tiv::collector
