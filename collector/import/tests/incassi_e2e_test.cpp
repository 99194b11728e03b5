// The collection headers and notes files in the real collector program, on an SQLite company or, with
// TIV_COLLETTORE_SU_MARIADB, on the test MariaDB: the files dropped for terminal 7, its import started by the
// terminal, every column of the headers and lines the tick leaves, its log entries and the files backed up.
#include "collector/import/tests/importazioneprova.h"
#include "collector/import/tests/incassiprova.h"
#include "toolkit/journal/giornale.h"

namespace tiv::collector {
namespace {

using namespace test;

// The program under test runs on the real clock, so the dates it stamps are compared with the
// current day and not with a fixed moment. Each test first drops its files and saves its options,
// then starts the collector and has terminal 7 import.
class IncassiDalProgramma : public ConIncassi<ImportazioneProva> {
protected:
    void SetUp() override {
        // This calls AppTest::SetUp directly, so what the classes in between would prepare has to
        // be prepared by the two calls below.
        AppTest::SetUp();
        // A fatal assertion inside a helper returns from that helper alone. The wrapper is what
        // stops SetUp here, so that the company is not prepared on an installation that failed.
        ASSERT_NO_FATAL_FAILURE(installa(QStringLiteral("tiv_incassi_e2e")));
        ASSERT_NO_FATAL_FAILURE(preparaDitta(false));
        // This is the current day at midnight, in the form in which date columns are read back. It
        // is the expected iddata of the headers written by the import.
        oggi_ = QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
    }
};

// Two good records, two bad ones, a blank line and a venue 0 share one headers file, so the test
// shows that a bad record does not stop those around it. The notes file then meets three
// situations: a venue with a collection, a venue without one, and a line after a blank.
TEST_F(IncassiDalProgramma, HeadersLinesClosingsAndNotesOfATerminalsFiles) {
    // An open advance of the venue L8 the day before; a van placing of L9 on the day.
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, idOnda) values "
        "('ACC', #03-09-2024#, 'L8', 0, 0)"));
    // This header already has a note and is of the same venue and day as the note for venue 9. It
    // must stay as it is while the note goes to a header of its own.
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Descrizione, Annotazioni) "
        "values ('CH', #03-10-2024#, 'L9', 'Vosko', 'Colloca apparecchio')"));
    // Venue 10 has no characteristics row, so its record is refused with error 3021. It is kept in
    // a variable because the log must repeat it character by character.
    const QString senzaCaratteristiche = record(10, {{43, "100"}});
    // 31 February has the right form but is no date, which gives error 13 for a venue that is
    // otherwise good.
    const QString dataSbagliata = record(9, {{43, "100"}}, "31/02/2024");
    // All six entries count in the log's "Numero incassi:6": two imported, two refused, one blank
    // and one of venue 0.
    const QStringList incassi{
        record(7, Entrambi),
        record(8, {{43, "100"}, {52, "100"}, {133, "70"}, {233, "30"}, {224, "50"}, {242, "-20"}}),
        senzaCaratteristiche,
        dataSbagliata,
        QString(),
        record(0, {})};
    // This note comes after a blank line, where the reading of the notes stops. It must turn up in
    // the log and not in a header, so venue 8 gets no note.
    const QString persa = nota(8, "Persa");
    deponi(QStringLiteral("incasso.S07"), file(incassi));
    deponi(QStringLiteral("NOTEINC.S07"),
           file({nota(7, "Slot guasta"), nota(9, "Tutto bene"), QString(), persa}));
    ASSERT_NO_FATAL_FAILURE(avvia(1));
    ASSERT_NO_FATAL_FAILURE(importa(7));

    // The headers of each record follow the order of the file, and the CP of the notes file comes
    // last. Venue 10 and the wrong date leave no header, and L9 has just the placing inserted
    // above and the CP made for its note.
    EXPECT_EQ(cause(),
              (QStringList{QStringLiteral("ACC|L8"), QStringLiteral("CH|L9"), QStringLiteral("INC6|L'7"),
                           QStringLiteral("INC|L'7"), QStringLiteral("INC6|L8"), QStringLiteral("PRE|L8"),
                           QStringLiteral("CP|L9")}));
    // The note of venue 7 is added to the collection just imported, which is why the list above
    // has no CP for L'7.
    verificaEntrambi({QStringLiteral("Annotazioni=Slot guasta")});
    const Venue l8{QStringLiteral("L8"), QStringLiteral("0"), QStringLiteral("0")};
    // Of the 100 due to the operator, 70 was collected and 30 had been paid in advance, so
    // riscosso is 70 and acconto 30. The venue's share is 0 and so is versatoalocale.
    verificaTesta(QStringLiteral("INC6"),
                  QStringLiteral("0|100|100|0|70|0|0|0||0|0|0|0|30|100|100|100|100|-1|-1"), l8);
    // The loan variation is 50 - 20 = 30. The PRE header also carries the 70 collected, and its
    // last two figures are 0 where the collection headers hold -1.
    verificaTesta(QStringLiteral("PRE"), QStringLiteral("0|0|0|0|70|0|0|0|30|0|0|0||0|||||0|0"), l8);
    // No collection of L9 exists for that day, so the note creates this header. Columns not listed
    // here must hold what a new row holds, which also catches a value written to a wrong column.
    verificaColonne(QStringLiteral("select * from NoteTeste where CodCausale = 'CP'"),
                    {{QStringLiteral("totintrodotto"), QStringLiteral("0")},
                     {QStringLiteral("totuscite"), QStringLiteral("0")},
                     {QStringLiteral("DataRegistrazione"), Giorno},
                     {QStringLiteral("CodLocale"), QStringLiteral("L9")},
                     {QStringLiteral("CodEsattore"), QStringLiteral("E01")},
                     {QStringLiteral("CodCausale"), QStringLiteral("CP")},
                     {QStringLiteral("Descrizione"), QStringLiteral("Vosko")},
                     {QStringLiteral("iddata"), oggi_},
                     {QStringLiteral("idOperatore"), QStringLiteral("Vosko")},
                     {QStringLiteral("incassogettoni"), QStringLiteral("1")},
                     {QStringLiteral("IncassoTasse"), QStringLiteral("1")},
                     {QStringLiteral("bloccato"), QStringLiteral("0")},
                     {QStringLiteral("Annotazioni"), QStringLiteral("Tutto bene")}});
    // The placing of the same venue and day keeps its own text, so a note must not be attached by
    // venue and day alone.
    EXPECT_EQ(righe(QStringLiteral("select Annotazioni from NoteTeste where CodCausale = 'CH'")),
              QStringList{QStringLiteral("Colloca apparecchio")});
    const qint64 l8inc6 = idTesta(QStringLiteral("INC6"), QStringLiteral("L8"));
    // The advance of 9 March is closed by the INC6 of 10 March: Chiuso becomes 1 and idOnda takes
    // the id of that header, not that of the PRE written for the same record.
    EXPECT_EQ(righe(QStringLiteral("select Chiuso, idOnda from NoteTeste where CodCausale = 'ACC'")),
              QStringList{QStringLiteral("1|%1").arg(l8inc6)});

    const qint64 pre = idTesta(QStringLiteral("PRE"), QStringLiteral("L8"));
    const QString L8 = QStringLiteral("L8");
    // The two debits, 70 and 30, balance the credit of 100. The advance line is signed
    // "Terminali", unlike the other two.
    EXPECT_EQ(linee(l8inc6),
              (QStringList{linea(l8inc6, 1, "Incasso su locale", "70", "0", "01.01.01", "Vosko", L8),
                           linea(l8inc6, 1, "Acconto su incasso", "30", "0", "01.01.11", "Terminali", L8),
                           linea(l8inc6, 5, "Utile Newslot Incasso", "0", "100", "03.01.02", "Vosko", L8)}));
    // The credit of 50 balances the debits of 20 and 30. The amount of -20 in the record becomes a
    // debit of 20.
    EXPECT_EQ(linee(pre),
              (QStringList{
                  linea(pre, 1, "Cassa Prestiti", "0", "50", "01.01.01", "Terminali", L8),
                  linea(pre, 1, "Cassa Prestiti moneta", "20", "0", "01.01.02", "Terminali", L8),
                  linea(pre, 1, "Variazione prestito al locale", "30", "0", "02.01.01", "Terminali", L8)}));

    // Each refused record gives two entries, the message and then the error number with the raw
    // record. The notes count is 2 because it stops at the blank line, and the note after it is
    // reported apart. Comparing the whole list also proves that the blank line and venue 0 of the
    // headers file add nothing.
    EXPECT_EQ(vociImportazione(),
              (QStringList{
                  QStringLiteral("Apertura importazione|"),
                  QStringLiteral("Errore file INCASSO.S07|Locale non trovato: 10"),
                  QStringLiteral("+3021->") + senzaCaratteristiche,
                  QStringLiteral("Errore file INCASSO.S07|Data non valida: 31/02/2024"),
                  QStringLiteral("+13->") + dataSbagliata,
                  QStringLiteral("Scarico file INCASSO.S07|Numero incassi:6"),
                  QStringLiteral("Errore file NoteInc.S07|Righe non importate dopo una riga senza locale: 1"),
                  u'+' + persa, QStringLiteral("Scarico file NOTEINC.S07|Numero letture:2")}));
    // A file must leave the exchange folder and appear once in the backup folder. The pattern ends
    // in an asterisk because the backup name may go on after the original one.
    for (const char* nome : {"incasso.S07", "NOTEINC.S07"}) {
        EXPECT_FALSE(QFile::exists(scambio() + QLatin1String(nome))) << nome;
        EXPECT_EQ(QDir(riserva()).entryList({QLatin1String(nome) + u'*'}, QDir::Files).size(), 1) << nome;
    }
    EXPECT_EQ(messaggi(), QString());
}

// A second import must find the headers it wrote the first time and keep their ids, since the
// closed advance points to one of them through idOnda. The loan lines are instead replaced by new
// rows with the same values.
TEST_F(IncassiDalProgramma,
       TheSameFileImportedAgainRewritesTheSameHeadersAndKeepsTheAdvancesClosingCollection) {
    run(QStringLiteral(
        "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, idOnda) values "
        "('ACC', #03-09-2024#, 'L8', 0, 0)"));
    // The content is kept because the import takes the file away, and the same bytes have to be
    // dropped a second time.
    const QByteArray contenuto =
        file({record(8, {{43, "100"}, {52, "100"}, {133, "70"}, {233, "30"}, {224, "50"}, {242, "-20"}})});
    deponi(QStringLiteral("incasso.S07"), contenuto);
    ASSERT_NO_FATAL_FAILURE(avvia(2));
    ASSERT_NO_FATAL_FAILURE(importa(7));
    // This snapshot holds ids as well as states, so both a duplicated header and one deleted and
    // created anew would show up as a difference.
    const QStringList teste =
        righe(QStringLiteral("select id, CodCausale, Chiuso, idOnda from NoteTeste order by id"));
    const QString righeLoan =
        QStringLiteral("select Descrizione, Dare, Avere from NoteRighe where IdTesta = %1 order by id");
    const qint64 pre = idTesta(QStringLiteral("PRE"), QStringLiteral("L8"));
    const QStringList prestito = righe(righeLoan.arg(pre));
    ASSERT_EQ(prestito.size(), 3);
    // The lowest line id before the second import is the mark that tells rewritten lines from
    // untouched ones, as their values are equal.
    const QString primaRiga =
        valore(QStringLiteral("select min(id) from NoteRighe where IdTesta = %1").arg(pre));

    deponi(QStringLiteral("incasso.S07"), contenuto);
    ASSERT_NO_FATAL_FAILURE(importa(7));
    EXPECT_EQ(righe(QStringLiteral("select id, CodCausale, Chiuso, idOnda from NoteTeste order by id")),
              teste);
    EXPECT_EQ(righe(righeLoan.arg(pre)), prestito);
    // A higher lowest id means that the first of the old lines is gone, so the lines were deleted
    // and added again.
    EXPECT_GT(
        valore(QStringLiteral("select min(id) from NoteRighe where IdTesta = %1").arg(pre)).toLongLong(),
        primaRiga.toLongLong());
    // Both imports must have run. Without this check a second import that did nothing would pass
    // the comparison of the headers.
    EXPECT_EQ(vociImportazione().filter(QStringLiteral("Scarico file INCASSO.S07")).size(), 2);
    EXPECT_EQ(messaggi(), QString());
}

TEST_F(IncassiDalProgramma, TheImportAtZeroOptionMakesTheNewSlotHeaderOfEveryRecord) {
    // The option is saved before the collector is started, so that it is in place when the program
    // runs.
    sys::UserSettings::save(QStringLiteral("Tivora III"), QStringLiteral("Import"), QStringLiteral("Zero"),
                            QStringLiteral("si"));
    deponi(QStringLiteral("incasso.S07"),
           file({record(7, {}),
                 record(8, {{70, "50"}, {79, "30"}, {88, "20"}, {124, "6"}, {160, "1"}, {133, "25"}})}));
    ASSERT_NO_FATAL_FAILURE(avvia(1));
    ASSERT_NO_FATAL_FAILURE(importa(7));
    // Venue 7 has no amount at all and still gets an INC6. Venue 8 has amounts for the other
    // machines alone and gets both headers.
    EXPECT_EQ(cause(),
              (QStringList{QStringLiteral("INC6|L'7"), QStringLiteral("INC6|L8"), QStringLiteral("INC|L8")}));
    verificaTesta(QStringLiteral("INC6"), QStringLiteral("0|0|0|0|0|0|0|0||0|0|0|0|0|0|0|0|0|-1|-1"));
    const Venue l8{QStringLiteral("L8"), QStringLiteral("0"), QStringLiteral("0")};
    // With a share of 0, a debt of 6 and a remainder of 1, versatoalocale is 0 - 6 + 1 = -5 and
    // riscosso is 6 - 1 = 5. The 25 collected goes to the INC header below.
    verificaTesta(QStringLiteral("INC6"), QStringLiteral("0|0|0|-5|5|0|6|1||0|0|0|0|0|0|0|0|0|-1|-1"), l8);
    verificaTesta(QStringLiteral("INC"), QStringLiteral("20|30|50|15|25|0|6|1||0|0|0||0|||||-1|-1"), l8);
    // A header of zeros has no amounts to book, so it must have no lines.
    EXPECT_EQ(linee(idTesta(QStringLiteral("INC6"))), QStringList());
    EXPECT_EQ(vociImportazione(), (QStringList{QStringLiteral("Apertura importazione|"),
                                               QStringLiteral("Scarico file INCASSO.S07|Numero incassi:2")}));
    EXPECT_EQ(messaggi(), QString());
}

#ifdef TIV_COLLETTORE_SU_MARIADB
// Another workstation takes the registration lock, as the hall's cash day does for a pre-closing, again and
// again while the collector imports 400 records: under the lock it finds every record's three headers and ten
// lines, or none of them.
TEST_F(IncassiDalProgramma, AnotherWorkstationUnderTheRegistrationLockSeesEachRecordWholeOrNotAtAll) {
    constexpr int Record = 400;
    QStringList incassi;
    const QDate primo(2024, 1, 1);
    // The two loan amounts add the PRE header and its three lines to what the other amounts give,
    // which makes three headers and ten lines a record.
    QList<std::pair<int, const char*>> importi = Entrambi;
    importi << std::pair{224, "50"} << std::pair{242, "-20"};
    // Each record has its own day, from 1 January 2024 to 3 February 2025, because records of the
    // same venue and day would share their headers. Grouping by day then amounts to grouping by
    // record.
    for (int i = 0; i < Record; ++i)
        incassi << record(7, importi,
                          primo.addDays(i).toString(QStringLiteral("dd/MM/yyyy")).toLatin1().constData());
    deponi(QStringLiteral("incasso.S07"), file(incassi));
    ASSERT_NO_FATAL_FAILURE(avvia(1));
    // The import is started without waiting for its end, as the reads below must overlap with it.
    ASSERT_TRUE(avviaImportazione(7));

    giornale::Giornale sala(app(), QStringLiteral("TivConteggi"));
    int letture = 0, aMeta = 0;
    QStringList spezzati;
    QElapsedTimer t;
    t.start();
    bool finito = false;
    // The limit of 120 seconds keeps a stuck import from hanging the test; the assertion after the
    // loop then prints the log.
    while (!finito && t.elapsed() < 120000) {
        // The log is looked at before the tables are read. The last round therefore reads after
        // the import has logged its end, and must find the full set.
        finito = registro().contains(QStringLiteral("Scarico file INCASSO.S07"));
        QStringList teste, linee;
        // Both queries run under one hold of the lock. With two separate holds a record could be
        // committed between them and the two lists would differ without any fault in the import.
        ASSERT_TRUE(sala.registra([&] {
            teste =
                righe(QStringLiteral("select DataRegistrazione, count(*) from NoteTeste where CodLocale = "
                                     "'L''7' group by DataRegistrazione"));
            linee = righe(QStringLiteral("select t.DataRegistrazione, count(*) from NoteRighe r inner join "
                                         "NoteTeste t on r.IdTesta = t.id group by t.DataRegistrazione"));
            return true;
        }));
        ++letture;
        for (const QString& g : teste)
            if (!g.endsWith(QStringLiteral("|3")))
                spezzati << QStringLiteral("headers ") + g;
        for (const QString& g : linee)
            if (!g.endsWith(QStringLiteral("|10")))
                spezzati << QStringLiteral("lines ") + g;
        // A day with headers but no lines is absent from the second list because of the inner
        // join, so the check on ten lines cannot see it. Comparing the number of days does.
        if (teste.size() != linee.size())
            spezzati
                << QStringLiteral("%1 days with headers, %2 with lines").arg(teste.size()).arg(linee.size());
        // Reads that find no record or all 400 prove nothing about the lock, so just those in
        // between are counted.
        if (!teste.isEmpty() && teste.size() < Record)
            ++aMeta;
    }
    ASSERT_TRUE(finito) << registro().toStdString();
    ASSERT_NO_FATAL_FAILURE(attendiFineTick());
    EXPECT_EQ(spezzati, QStringList());
    // The workstation read while the import was under way, not only before or after it.
    EXPECT_GT(aMeta, 0) << letture << " reads";
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste")), QString::number(3 * Record));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteRighe")), QString::number(10 * Record));
    EXPECT_EQ(messaggi(), QString());
}
#endif

} // namespace
} // namespace tiv::collector
