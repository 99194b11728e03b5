// The import tick in the real collector program, on an SQLite company or, with TIV_COLLETTORE_SU_MARIADB, on
// the test MariaDB: terminal files dropped into the exchange folder, the import started by the terminal's
// "TX" request, what the tick leaves in the company, the log, the exchange folder and the backups.
#include "collector/import/tests/importazioneprova.h"

#include "platform/sys/settings.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace tiv;

namespace {

// A line of reg.S: date, time and the reading, padded to 98 characters, CR LF.
QByteArray lettura(const char* aams, const char* in = "1575", const char* out = "250") {
    // The two literals are joined by the compiler before any "+" is applied, so date and time form
    // one text of 18 characters. The 80 of the padded reading complete the 98.
    return "05/03/2010"
           "10:15:30" +
           (QByteArray("113~x~y~") + aams + "~z~" + in + '~' + out).leftJustified(80, ' ') + "\r\n";
}

class Tick : public collector::test::ImportazioneProva {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(installa(QStringLiteral("tiv_tick")));
        // The tests count and compare all the rows of the table, so it has to start empty.
        ASSERT_TRUE(app().Execute(QStringLiteral("delete from Contatori")));
    }
};

TEST_F(Tick, MeterReadingsImportedLoggedBackedUpAndTheRoundExported) {
    // The second reading has totals 100 and 50, stored as 1 and 0,5. The blank line at the end
    // adds no row but is counted, hence "Numero letture:3" in the log.
    deponi(QStringLiteral("reg.S07"), lettura("A1") + lettura("A2", "100", "50") + "\r\n");
    ASSERT_NO_FATAL_FAILURE(avvia(1));
    // Taken before the import, so that an export made earlier cannot pass for the one the tick
    // starts.
    const QDateTime prima = ultimaEsportazione();
    ASSERT_NO_FATAL_FAILURE(importa(7));

    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS, CnTotIn, CnTotOut, idOperatore from Contatori "
                                   "order by CodiceAAMS")),
              (QStringList{QStringLiteral("A1|15,75|2,5|Vosko"), QStringLiteral("A2|1|0,5|Vosko")}));
    EXPECT_EQ(vociImportazione(), (QStringList{QStringLiteral("Apertura importazione|"),
                                               QStringLiteral("Scarico file REG.S07|Numero letture:3")}));
    EXPECT_FALSE(QFile::exists(scambio() + QStringLiteral("reg.S07")));
    const QStringList copie = QDir(riserva()).entryList(QDir::Files);
    ASSERT_EQ(copie.size(), 1);
    // The program runs on the real clock, so only the form of the name can be checked: the file's
    // own name followed directly by hours, minutes and seconds.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^reg\\.S07\\d\\d\\.\\d\\d\\.\\d\\d$"))
                    .match(copie.first())
                    .hasMatch())
        << copie.first().toStdString();
    // One terminal awaited: the tick's end test starts the export.
    EXPECT_TRUE(attendiEsportazione(prima));
    EXPECT_EQ(messaggi(), QString());
}

TEST_F(Tick, NoFileThenAnEmptyFileAndTheFilesTheTickLeaves) {
    // Saved before the program is started, so that it is already in place when the collector runs.
    sys::UserSettings::save(QStringLiteral("Tivora III"), QStringLiteral("Esporta"),
                            QStringLiteral("Spostamenti"), QStringLiteral("No"));
    // An empty readings file is still a file to import: it is logged with 0 readings, copied at
    // its size of 0 and deleted, unlike the missing file of terminal 3.
    deponi(QStringLiteral("reg.S07"), {});
    deponi(QStringLiteral("scaams.S07"), "scaams");
    deponi(QStringLiteral("contamon.s07"), "contamon");
    deponi(QStringLiteral("FURGONES.S07"), QByteArray(104, 'f'));
    // Three terminals are awaited and only two ticks run, so the end of the round is not reached
    // while the folder is being examined.
    ASSERT_NO_FATAL_FAILURE(avvia(3));
    // Terminal 3 has no file: today's folders are made, nothing is logged.
    ASSERT_NO_FATAL_FAILURE(importa(3));
    EXPECT_TRUE(QFileInfo(riserva()).isDir());
    EXPECT_EQ(vociImportazione(), QStringList{QStringLiteral("Apertura importazione|")});
    ASSERT_NO_FATAL_FAILURE(importa(7));
    EXPECT_EQ(vociImportazione(), (QStringList{QStringLiteral("Apertura importazione|"),
                                               QStringLiteral("Scarico file REG.S07|Numero letture:0")}));
    // The names are listed in alphabetical order without regard to case, which puts FURGONES
    // between the other two. reg.S07 is gone, while these three stay.
    EXPECT_EQ(QDir(scambio()).entryList({QStringLiteral("*07")}, QDir::Files),
              (QStringList{QStringLiteral("contamon.s07"), QStringLiteral("FURGONES.S07"),
                           QStringLiteral("scaams.S07")}));
    EXPECT_EQ(leggi(QStringLiteral("Vosko/scaams.S07")), QStringLiteral("scaams"));
    EXPECT_EQ(leggi(QStringLiteral("Vosko/contamon.s07")), QStringLiteral("contamon"));
    const QStringList copie = QDir(riserva()).entryList(QDir::Files);
    ASSERT_EQ(copie.size(), 1);
    EXPECT_TRUE(copie.first().startsWith(QStringLiteral("reg.S07")));
    EXPECT_EQ(QFileInfo(riserva() + copie.first()).size(), 0);
}

TEST_F(Tick, TheSameFileTwiceADayKeepsBothBackupsAndAddsItsReadingsTwice) {
    deponi(QStringLiteral("reg.S07"), lettura("A1"));
    ASSERT_NO_FATAL_FAILURE(avvia(3));
    ASSERT_NO_FATAL_FAILURE(importa(7));
    // The first tick deleted the file, so it has to be dropped again with the same content.
    deponi(QStringLiteral("reg.S07"), lettura("A1"));
    ASSERT_NO_FATAL_FAILURE(importa(7));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from Contatori where CodiceAAMS = 'A1'")),
              QStringLiteral("2"));
    // Sorted by name, a copy without a suffix comes before the one that adds "_2" to the same
    // time, so the first match is the older copy.
    const QStringList copie = QDir(riserva()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(copie.size(), 2);
    // The first group takes the time and the second an optional "_2". The times are compared below
    // because the two ticks may or may not fall within one second; when they differ, the different
    // names are enough.
    const QRegularExpression nome(QStringLiteral("^reg\\.S07(\\d\\d\\.\\d\\d\\.\\d\\d)(_2)?$"));
    const auto primo = nome.match(copie.at(0));
    const auto secondo = nome.match(copie.at(1));
    ASSERT_TRUE(primo.hasMatch() && secondo.hasMatch()) << copie.join(u' ').toStdString();
    // Within one second the second copy takes "_2".
    if (primo.captured(1) == secondo.captured(1)) {
        EXPECT_EQ(copie.at(1), copie.at(0) + QStringLiteral("_2"));
    }
}

TEST_F(Tick, TwoTerminalsAwaitedExportOnlyAfterTheSecond) {
    deponi(QStringLiteral("reg.S05"), lettura("A5"));
    deponi(QStringLiteral("reg.S06"), lettura("A6"));
    ASSERT_NO_FATAL_FAILURE(avvia(2));
    const QDateTime prima = ultimaEsportazione();
    ASSERT_NO_FATAL_FAILURE(importa(5));
    // A passing run waits out this whole limit, since it proves that nothing happens; that is why
    // a limit is given here and not in the check after the second terminal.
    EXPECT_FALSE(attendiEsportazione(prima, 1200));
    ASSERT_NO_FATAL_FAILURE(importa(6));
    EXPECT_TRUE(attendiEsportazione(prima));
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS from Contatori order by CodiceAAMS")),
              (QStringList{QStringLiteral("A5"), QStringLiteral("A6")}));
}

TEST_F(Tick, AFailedBackupLeavesTheFileAndTheNextTickImportsItAgain) {
    deponi(QStringLiteral("reg.S07"), lettura("A1"));
    // Today's backup folder cannot be made: a file holds its name.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(riserva().chopped(1)).path()));
    {
        QFile f(riserva().chopped(1));
        // Opening for writing is enough to create the file, and the end of the block closes it so
        // that it can be removed later.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_NO_FATAL_FAILURE(avvia(3));
    ASSERT_NO_FATAL_FAILURE(importa(7));
    // The file must still be there with its content unchanged, since no copy of it exists.
    EXPECT_EQ(leggi(QStringLiteral("Vosko/reg.S07")).toLatin1(), lettura("A1"));
    // The readings entry comes before the copy error: the rows are already saved when the backup
    // fails.
    EXPECT_EQ(vociImportazione(), (QStringList{QStringLiteral("Apertura importazione|"),
                                               QStringLiteral("Scarico file REG.S07|Numero letture:1"),
                                               QStringLiteral("Errore su copia file terminale:|reg.S07")}));
    // With the name free again, the next tick can make the folder, copy the file and delete it.
    ASSERT_TRUE(QFile::remove(riserva().chopped(1)));
    ASSERT_NO_FATAL_FAILURE(importa(7));
    EXPECT_FALSE(QFile::exists(scambio() + QStringLiteral("reg.S07")));
    EXPECT_EQ(QDir(riserva()).entryList(QDir::Files).size(), 1);
    // Two rows for one reading: the failed backup did not take back the rows of the first tick,
    // and the second tick added them again.
    EXPECT_EQ(valore(QStringLiteral("select count(*) from Contatori")), QStringLiteral("2"));
}

TEST_F(Tick, TerminalsStartedTenMillisecondsApartAreBothImportedInOrderOnce) {
    deponi(QStringLiteral("reg.S05"), lettura("A5"));
    deponi(QStringLiteral("reg.S51"), lettura("A51"));
    ASSERT_NO_FATAL_FAILURE(avvia(3));
    // avviaImportazione is used here instead of importa so that the second request goes out
    // without waiting for the end of the first import. attendiFineTick then waits before anything
    // is read.
    ASSERT_TRUE(avviaImportazione(5));
    QThread::msleep(10);
    ASSERT_TRUE(avviaImportazione(51));
    ASSERT_NO_FATAL_FAILURE(attendiFineTick());
    // One entry for each terminal, 05 before 51, shows that neither request was lost, repeated or
    // overtaken by the other.
    EXPECT_EQ(vociImportazione(), (QStringList{QStringLiteral("Apertura importazione|"),
                                               QStringLiteral("Scarico file REG.S05|Numero letture:1"),
                                               QStringLiteral("Scarico file REG.S51|Numero letture:1")}));
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS from Contatori order by CodiceAAMS")),
              (QStringList{QStringLiteral("A5"), QStringLiteral("A51")}));
}

TEST_F(Tick, ARefusedRowGoesToTheBoxLogAndItsLineIsRolledBack) {
    // The trigger belongs to the database and not to this connection, so it also refuses the
    // inserts made by the collector program. It has to exist before the import starts.
    QSqlQuery q(app().prConn()->database());
#ifdef TIV_COLLETTORE_SU_MARIADB
    const char* trigger =
        "create trigger rifiuta before insert on Contatori for each row begin "
        "if new.CodiceAAMS = 'NO' then signal sqlstate '45000' set message_text = 'rifiutata'; "
        "end if; end";
#else
    const char* trigger = "create trigger rifiuta before insert on Contatori when new.CodiceAAMS = 'NO' "
                          "begin select raise(abort, 'rifiutata'); end";
#endif
    ASSERT_TRUE(q.exec(QString::fromLatin1(trigger))) << q.lastError().text().toStdString();
    deponi(QStringLiteral("reg.S07"), lettura("A1") + lettura("NO") + lettura("A3"));
    ASSERT_NO_FATAL_FAILURE(avvia(3));
    // The time covers the whole import. A message box waiting for a click would hold the tick up,
    // so the limit of five seconds shows that the refusal was reported without stopping it.
    QElapsedTimer t;
    t.start();
    ASSERT_NO_FATAL_FAILURE(importa(7));
    // The box waited for nobody.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(messaggi().contains(u"rifiutata")) << messaggi().toStdString();
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS from Contatori order by CodiceAAMS")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("A3")}));
    // The refused line is still part of the 3, although only A1 and A3 are in the table.
    EXPECT_EQ(vociImportazione(), (QStringList{QStringLiteral("Apertura importazione|"),
                                               QStringLiteral("Scarico file REG.S07|Numero letture:3")}));
}

} // namespace
