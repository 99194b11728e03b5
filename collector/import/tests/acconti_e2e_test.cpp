// The advances and refills file in the real collector program, on an SQLite company or, with
// TIV_COLLETTORE_SU_MARIADB, on the test MariaDB: acconti.S07 dropped into the exchange folder, the import
// started by the terminal's request through the device link, the headers, machine rows and journal lines the
// tick leaves, and its log.
#include "collector/import/tests/accontiprova.h"
#include "collector/import/tests/importazioneprova.h"

#include <gtest/gtest.h>

namespace tiv::collector::test {
namespace {

class AccontiDalProgramma : public ImportazioneProva {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(installa(QStringLiteral("tiv_acconti_e2e")));
        ASSERT_NO_FATAL_FAILURE(posaAcconti(app()));
    }

    void esegui(const char* statement) {
        ASSERT_TRUE(app().Execute(QString::fromLatin1(statement))) << statement;
    }
    // The file dropped, the program started, terminal 7's import run to its end.
    void importaFile(const QByteArray& contenuto) {
        ASSERT_NO_FATAL_FAILURE(deponi(QStringLiteral("acconti.S07"), contenuto));
        ASSERT_NO_FATAL_FAILURE(avvia(1));
        ASSERT_NO_FATAL_FAILURE(importa(7));
    }
    QStringList teste() {
        return righe(QStringLiteral("select %1 from NoteTeste order by id").arg(QLatin1String(ColonneTesta)));
    }
    QStringList incassi() {
        return righe(
            QStringLiteral("select %1 from NoteIncassi order by id").arg(QLatin1String(ColonneRiga)));
    }
    QStringList righeNote() { return righe(QString::fromLatin1(QueryRigheNote)); }

    const QString oggi = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
};

TEST_F(AccontiDalProgramma, RefillAndAdvancesBecomeDayHeadersWithTheirRowsAndLines) {
    ASSERT_NO_FATAL_FAILURE(importaFile(rigaAcconto("12", 22, 101, "-12.50", "05/03/2024") +
                                        rigaAcconto("12", 21, 101, "100", "05/03/2024") +
                                        rigaAcconto("12", 22, 103, "100.00", "05/03/2024")));

    EXPECT_EQ(teste(), (QStringList{testaAcconto(oggi, "REF", "L22", "OP12", Venue22, "0|0|12,5"),
                                    testaAcconto(oggi, "ACC", "L21", "OP12", Venue21, "100|100|"),
                                    testaAcconto(oggi, "ACC", "L22", "OP12", Venue22, "100|0|")}));
    EXPECT_EQ(incassi(),
              (QStringList{riga101(oggi, QStringLiteral("L22"), QStringLiteral("0|0|12,5|12,5")),
                           riga101(oggi, QStringLiteral("L21"), QStringLiteral("100|-100||")),
                           QStringLiteral("2024-03-05 00:00:00|103|||Gioco Altro - M3 - A3|100|-100|||"
                                          "L22|%1|Vosko||C1|K1|AZ|1|0,5|0")
                               .arg(oggi)}));
    // Posted after the file, the advance headers first: the advances' lines carry the collector's user, the
    // refill's the import's operator; the venue that takes its advances as a loan has no cash line.
    EXPECT_EQ(righeNote(),
              (QStringList{QStringLiteral("ACC|01.01.11|Acconto su incasso|0|100|Terminali"),
                           QStringLiteral("ACC|01.02.01|Anticipo su incasso|100|0|Terminali"),
                           QStringLiteral("ACC|01.01.11|Acconto su incasso|0|100|Terminali"),
                           QStringLiteral("ACC|01.01.01|Cassa acconto su incasso|100|0|Terminali"),
                           QStringLiteral("REF|01.01.01|Refill Hopper|0|12,5|Vosko"),
                           QStringLiteral("REF|01.01.05|Carico Hopper (Refill)|12,5|0|Vosko")}));
    EXPECT_EQ(vociImportazione(), (QStringList{QStringLiteral("Apertura importazione|"),
                                               QStringLiteral("Scarico file ACCONTI.S07|Numero Acconti:3")}));
    EXPECT_FALSE(QFile::exists(scambio() + QStringLiteral("acconti.S07")));
    EXPECT_EQ(QDir(riserva()).entryList({QStringLiteral("acconti.S07*")}, QDir::Files).size(), 1);
    EXPECT_EQ(messaggi(), QString());
}

TEST_F(AccontiDalProgramma, OpenClosedAndLeftMarkedHeadersAndTheLinesThatFail) {
    // The hall's own advance of machine 102 in the open header of venue L22 on 5 March; a header of venue
    // L21 that a collection closed on that day; a header of 1 March that an earlier tick left marked.
    esegui(
        "insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, CodEsattore, Chiuso, acconto, "
        "anticipolocale, utilelocale, idOperatore) values (40, 'ACC', #03-05-2024#, 'L22', 'ESX', 0, 30, 0, "
        "5, "
        "'Administrator')");
    esegui("insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, acconti, Cassetto) values (40, 102, "
           "#03-05-2024#, 30, -30)");
    esegui("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso, acconto, "
           "anticipolocale, "
           "idOnda) values (41, 'ACC', #03-05-2024#, 'L21', 1, 20, 20, 77)");
    esegui(
        "insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, acconti, Chiuso, IdChiusura) values (41, "
        "101, #03-05-2024#, 20, -1, 77)");
    esegui("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso, acconto, "
           "anticipolocale, "
           "tipologiaincasso) values (42, 'ACC', #03-01-2024#, 'L21', 0, -1, -1, 10)");
    esegui("insert into NoteIncassi (IdTesta, LinkScheda, acconti) values (42, 103, 15)");
    const QByteArray seconda = rigaAcconto("12", 21, 101, "5", "05/03/2024");
    const QByteArray senzaLocale = rigaAcconto("12", 99, 101, "10", "05/03/2024");
    ASSERT_NO_FATAL_FAILURE(importaFile(rigaAcconto("12a", 22, 101, "100", "05/03/2024") +
                                        rigaAcconto("12", 21, 101, "0", "05/03/2024") + seconda +
                                        senzaLocale));

    // The open header reused, its own totals set to 0 and its collector kept ("12a" names no operator); the
    // closed one left as it was; the one an earlier tick left marked recomputed from its row.
    const QString vuote = QStringLiteral("|").repeated(20);
    EXPECT_EQ(teste(),
              (QStringList{
                  testaAcconto(oggi, "ACC", "L22", "ESX", Venue22, "130|0|"),
                  QStringLiteral("ACC|2024-03-05 00:00:00|L21|||||0") + vuote + QStringLiteral("20|20||1"),
                  QStringLiteral("ACC|2024-03-01 00:00:00|L21|||||10") + vuote + QStringLiteral("15|15||0"),
                  testaAcconto(oggi, "ACC", "L21", "OP12", Venue21, "0|0|")}));
    EXPECT_EQ(
        righe(QStringLiteral("select IdTesta, LinkScheda, acconti, Cassetto from NoteIncassi order by id")),
        (QStringList{QStringLiteral("40|102|30|-30"), QStringLiteral("41|101|20|"),
                     QStringLiteral("42|103|15|"), QStringLiteral("40|101|100|-100"),
                     QStringLiteral("43|101|0|0")}));
    EXPECT_EQ(
        righe(QStringLiteral("select IdTesta, CodConto, Dare, Avere from NoteRighe order by IdTesta, id")),
        (QStringList{QStringLiteral("40|01.01.11|0|130"), QStringLiteral("40|01.01.01|130|0"),
                     QStringLiteral("42|01.01.11|0|15"), QStringLiteral("42|01.02.01|15|0")}));
    // The log is UTF-8 text: its entries read back byte by byte, then as UTF-8.
    QStringList voci = vociImportazione();
    for (QString& v : voci)
        v = QString::fromUtf8(v.toLatin1());
    EXPECT_EQ(voci, (QStringList{QStringLiteral("Apertura importazione|"),
                                 QStringLiteral(
                                     "Errore file ACCONTI.S07|Acconto già registrato per l'apparecchio nella "
                                     "data: importo non registrato"),
                                 u'+' + QString::fromLatin1(seconda.chopped(2)),
                                 QStringLiteral("Errore file ACCONTI.S07|Locale 99 non trovato"),
                                 QStringLiteral("+3021->") + QString::fromLatin1(senzaLocale.chopped(2)),
                                 QStringLiteral("Scarico file ACCONTI.S07|Numero Acconti:4")}));
    EXPECT_EQ(messaggi(), QString());
}

#ifdef TIV_COLLETTORE_SU_MARIADB
TEST_F(AccontiDalProgramma, ThousandLinesWhileTheHallPostsAdvancesOnAnotherWorkstation) {
    // The hall's venue comes first; its advance form posts on it with the hall's cash account.
    esegui("insert into AnagraficaLocali (id, CodLocale) values (1, 'L''1')");
    esegui("update TabAssociazioneConti set CassaLudora = '01.01.01'");
    // Machines 301 to 350 for the terminal, 201 to 260 for the hall's form.
    for (int m = 301; m <= 350; ++m)
        ASSERT_TRUE(
            app().Execute(QStringLiteral("insert into Apparecchi (id, idscheda, codiceAzienda) values "
                                         "(%1, %1, 'AZ')")
                              .arg(m)));
    for (int m = 201; m <= 260; ++m)
        ASSERT_TRUE(
            app().Execute(QStringLiteral("insert into Apparecchi (idscheda, Categoria, attiva) values "
                                         "(%1, 'AWP', 1)")
                              .arg(m)));
    // Fifty machines on twenty days, at two venues; every seventh line a refill.
    QByteArray file;
    for (int n = 0; n < 1000; ++n) {
        const QByteArray importo =
            n % 7 == 0 ? "-" + QByteArray::number(n % 13 + 1) : QByteArray::number(n % 90) + ".5";
        const QByteArray data = QDate(2024, 3, n / 50 + 1).toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
        file += rigaAcconto("12", n % 2 ? 21 : 22, 301 + n % 50, importo.constData(), data.constData());
    }
    ASSERT_NO_FATAL_FAILURE(deponi(QStringLiteral("acconti.S07"), file));
    ASSERT_NO_FATAL_FAILURE(avvia(1));

    QProcess sala;
    sala.start(QStringLiteral(TIV_ACCONTI_POSTA),
               {inst().path(), QStringLiteral("base"), QStringLiteral("101"), QStringLiteral("60"),
                QStringLiteral("2024-03-05")});
    ASSERT_TRUE(sala.waitForStarted(5000));
    ASSERT_TRUE(avviaImportazione(7));
    QThread::msleep(800);
    EXPECT_FALSE(richiesta(9, "AX", 300000).isEmpty()) << "the program does not answer";
    ASSERT_TRUE(sala.waitForFinished(300000)) << "the hall's workstation is still saving";
    EXPECT_EQ(sala.exitCode(), 0) << sala.readAllStandardError().toStdString();

    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi where LinkScheda between 301 and 350")),
              QStringLiteral("1000"));
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from NoteIncassi where LinkScheda not between 301 and 350")),
        QStringLiteral("60"));
    // 40 advance headers of the terminal, 40 refill headers, the hall's one.
    EXPECT_EQ(righe(QStringLiteral("select CodLocale, count(*) from NoteTeste group by CodLocale order by "
                                   "CodLocale")),
              (QStringList{QStringLiteral("L'1|1"), QStringLiteral("L21|40"), QStringLiteral("L22|40")}));
    // Every header holds the sum of its rows, none stays marked, and every header's lines balance.
    EXPECT_EQ(
        righe(QStringLiteral(
            "select t.id, t.CodCausale, t.acconto, t.refillNoleggiatore, sum(i.Acconti), "
            "sum(i.refillgestore) "
            "from NoteTeste t inner join NoteIncassi i on i.IdTesta = t.id group by t.id, t.CodCausale, "
            "t.acconto, t.refillNoleggiatore having (t.CodCausale = 'ACC' and t.acconto <> sum(i.Acconti)) "
            "or (t.CodCausale = 'REF' and t.refillNoleggiatore <> sum(i.refillgestore))")),
        QStringList());
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where acconto = -1")),
              QStringLiteral("0"));
    EXPECT_EQ(
        righe(QStringLiteral("select IdTesta, sum(Dare), sum(Avere) from NoteRighe group by IdTesta having "
                             "sum(Dare) <> sum(Avere)")),
        QStringList());
    EXPECT_EQ(valore(QStringLiteral("select count(distinct IdTesta) from NoteRighe")), QStringLiteral("81"));
    EXPECT_EQ(vociImportazione(),
              (QStringList{QStringLiteral("Apertura importazione|"),
                           QStringLiteral("Scarico file ACCONTI.S07|Numero Acconti:1000")}));
}
#endif

} // namespace
} // namespace tiv::collector::test
