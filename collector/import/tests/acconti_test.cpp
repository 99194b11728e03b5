// The advances and refills file on an SQLite company or, with TIV_ACCONTI_SU_MARIADB, on the test MariaDB:
// the day header and the machine row each line writes, the recomputing and posting of the marked headers
// after the file, and the lines and headers that fail.
#include "collector/import/acconti.h"

#include "appobject/tests/appfixture.h"
#include "platform/sys/dates.h"
#include "schema/schema.h"
#include "tests/support/mariadbserver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// GoogleTest finds a PrintTo overload through the namespace of its argument, so this one sits
// inside Qt's own namespace macros. With it a failed comparison of strings or string lists shows
// quoted text instead of the raw elements of the QString.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::collector {
namespace {

// The fixed moment lies nine days after the 5 March of most file lines, so a header's
// DataRegistrazione (from the line) and its iddata (from the clock) cannot be confused. The
// expected iddata is midnight: the 18:30:05 must be dropped on writing.
const QDateTime Adesso(QDate(2024, 3, 14), QTime(18, 30, 5));

// A line of acconti.S: 8 unused characters, operator, venue, machine (5 each), amount (9), date (10).
QByteArray riga(const char* operatore, int locale, int scheda, const char* importo, const char* data) {
    // The operator is cut to five characters, but venue, machine and amount are only padded: a
    // longer value would shift the columns after it. The date must be given with its ten
    // characters. The result is 42 characters plus CR LF, which is why the tests take the bare
    // line with chopped(2).
    return QByteArray("00000001") + QByteArray(operatore).leftJustified(5, ' ', true) +
           QByteArray::number(locale).rightJustified(5, ' ') +
           QByteArray::number(scheda).rightJustified(5, ' ') + QByteArray(importo).rightJustified(9, ' ') +
           QByteArray(data) + "\r\n";
}

// The columns of a header as the tests read them.
const char* const ColonneTesta =
    "CodCausale, DataRegistrazione, CodLocale, CodEsattore, iddata, idOperatore, codiceAzienda, "
    "tipologiaincasso, "
    "gestionedenaro, incassogettoni, IncassoTasse, utilelocale, UtileNoleggiatore, versatoalocale, "
    "furtolocale, "
    "furtoNoleggiatore, ammancolocale, ammanconoleggiatore, totPreu, totAAms, totrete, totdadividere, "
    "vardebito, "
    "varprestito, riscosso, rimanenza, Arrotondamenti, acconto, anticipolocale, refillNoleggiatore, Chiuso";
// The sixteen totals a line sets to 0.
const QString Zeri = QStringLiteral("0|").repeated(16);

// The order of these 19 columns is the order of the fields in riga101() and in the rows spelled
// out in the tests, so a change here must be made there too. An empty field between two bars is a
// column without a value, which differs from 0.
const char* const ColonneRiga =
    "DataIncasso, LinkScheda, codarticolo, linkapparecchio, descrizione, acconti, Cassetto, refillgestore, "
    "variazionehopper, CodLocale, iddata, idOperatore, catapparecchio, CODcONCESSIONARIO, Contratto, "
    "codiceAzienda, "
    "Moltiplicatorein, moltiplicatoreout, Chiuso";
// The row of machine 101 (product 3, article ART4 of category AWP) on 5 March 2024 at venue L, with its money
// columns (acconti|Cassetto|refillgestore|variazionehopper).
QString riga101(const QString& locale, const QString& soldi) {
    // The two-argument arg() fills both places in one pass, with the money columns as %1 and the
    // venue as %2, the reverse of the parameter order. The money text brings its own three bars,
    // so "100|-100||" fills four columns and leaves the last two empty.
    return QStringLiteral(
               "2024-03-05 00:00:00|101|ART4|3|Gioco Uno - M1 - A1|%1|%2|2024-03-14 00:00:00|Vosko|AWP|"
               "C1|K1|AZ|1|0,5|0")
        .arg(soldi, locale);
}

// Fixture that gives each test a company with known venues, machines, products and accounts. A
// test may add headers and rows of its own, runs lines through importa(), then reads back the
// tables with teste(), incassi() and righeNote() and the log with voci().
class FileAcconti : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        sys::Clock::setFixed(Adesso);
#ifdef TIV_ACCONTI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_acconti")));
#else
        login();
#endif
        // This name is expected as the operator of the advances' journal lines. Headers, machine
        // rows and the refills' journal lines are expected with "Vosko" instead, so the two names
        // show which operator a write took.
        app().setUser(QStringLiteral("Terminali"));
        // This must come before the deletes below, whose list includes
        // AnagraficaLocaliCaratteristiche: without the table that statement would fail.
        ASSERT_NO_FATAL_FAILURE(caratteristiche());
        for (const char* t :
             {"AnagraficaLocali", "AnagraficaLocaliCaratteristiche", "Apparecchi", "NoteTeste", "NoteRighe",
              "NoteIncassi", "MagProdottoFinito", "MagProdottoDistinta", "MagAnagArticoli",
              "AnagraficaOperatori", "TabAssociazioneConti"})
            esegui(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Four different accounts, so a journal line shows which column it was taken from. A
        // refill moves money from Cassa to CassaRefill; an advance credits CassaAcconti and debits
        // PrestitiALocale at venue 21 or Cassa at venue 22.
        esegui("insert into TabAssociazioneConti (Cassa, CassaRefill, CassaAcconti, PrestitiALocale) values "
               "('01.01.01', '01.01.05', '01.01.11', '01.02.01')");
        // Venue 21 (L21) gives its advances to the venue; venue 22 (L22) does not.
        esegui(
            "insert into AnagraficaLocali (id, CodLocale, tipologiaIncasso, GestioneDenaro, incassoGettoni, "
            "IncassoTasse) values (21, 'L21', 10, 0, 0, 0)");
        // The four settings differ from those of venue 21 in three columns and come back in the
        // header as Venue22, which shows that they are copied from the line's own venue.
        esegui(
            "insert into AnagraficaLocali (id, CodLocale, tipologiaIncasso, GestioneDenaro, incassoGettoni, "
            "IncassoTasse) values (22, 'L22', 0, -1, 0, -1)");
        // Venue 23 has no characteristics row.
        esegui("insert into AnagraficaLocali (id, CodLocale) values (23, 'L23')");
        // A venue counts as found only with a row here: venue 23, which has none, ends in the same
        // "non trovato" entry as the unknown venue 99.
        esegui("insert into AnagraficaLocaliCaratteristiche (CodLocale) values ('L21')");
        esegui("insert into AnagraficaLocaliCaratteristiche (CodLocale) values ('L22')");
        // Machine 101 has a finished product; 102 one whose article is not a finished product's; 103 none.
        for (int m : {101, 102, 103})
            esegui(QStringLiteral(
                       "insert into Apparecchi (id, idscheda, NomeGioco, CodiceInterno, CodiceAAMS, "
                       "CodConcessionario, Contratto, codiceAzienda, MoltiplicatoreIN, "
                       "MoltiplicatoreOUT) values (%1, %1, 'Gioco %2', 'M%3', 'A%3', 'C1', 'K1', 'AZ', "
                       "1, 0.5)")
                       .arg(m)
                       .arg(m == 101 ? QStringLiteral("Uno") : QStringLiteral("Altro"))
                       .arg(m - 100));
        esegui("insert into MagAnagArticoli (CodArticolo, TipoArticolo, CatApparecchio) values ('ART4', 4, "
               "'AWP')");
        // TipoArticolo decides whether the product is used. Machine 101 reaches ART4 (type 4)
        // through product 3, and its row gets article, product and category; machine 102 reaches
        // ART1 (type 1) through product 6, and those columns stay empty.
        esegui("insert into MagAnagArticoli (CodArticolo, TipoArticolo, CatApparecchio) values ('ART1', 1, "
               "'VLT')");
        esegui("insert into MagProdottoFinito (id, CodArticolo) values (3, 'ART4')");
        esegui("insert into MagProdottoFinito (id, CodArticolo) values (6, 'ART1')");
        esegui("insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, LinkScheda) values (3, 1, "
               "101)");
        esegui("insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, LinkScheda) values (6, 1, "
               "102)");
        // The file carries the operator's id, the header his code: "12" in a line becomes OP12 in
        // CodEsattore.
        esegui("insert into AnagraficaOperatori (id, codiceOperatore) values (12, 'OP12')");
    }
    void TearDown() override {
        // The fixed time is set on the class, not on an object of the fixture, so it would
        // otherwise outlast the test.
        sys::Clock::reset();
    }

    // The venue characteristics, where the company does not have the table yet.
    void caratteristiche() {
        if (schema::findTable(schema::DatabaseKind::Company,
                              QStringLiteral("AnagraficaLocaliCaratteristiche")))
            return;
#ifdef TIV_ACCONTI_SU_MARIADB
        diretto(
            "create table if not exists AnagraficaLocaliCaratteristiche (id bigint auto_increment primary "
            "key, CodLocale varchar(50), AttesaFatturaC7 smallint default 0)");
#else
        diretto("create table if not exists AnagraficaLocaliCaratteristiche (id integer primary key "
                "autoincrement, CodLocale text collate nocase, AttesaFatturaC7 integer default 0)");
#endif
    }

    // Dates in these statements are written month first between # signs: #03-05-2024# is 5 March,
    // the day that the lines spell 05/03/2024. The ASSERT leaves only this helper, so a test goes
    // on after a failed statement, though it is marked as failed.
    void esegui(const QString& statement) {
        ASSERT_TRUE(app().Execute(statement))
            << statement.toStdString() << boxes.texts().join(u'|').toStdString();
    }
    void esegui(const char* statement) {
        esegui(QString::fromLatin1(statement));
    }
    // Plain SQL on the company's connection (triggers, whose bodies hold ";").
    void diretto(const char* statement) {
        QSqlQuery q(app().prConn()->database());
        ASSERT_TRUE(q.exec(QString::fromLatin1(statement))) << q.lastError().text().toStdString();
    }

    // The file's lines imported, then the marked headers recomputed, as the tick runs the step.
    int importa(const QByteArray& contenuto) {
        // Each call is a tick of its own with fresh values. The content is handed over directly,
        // with no file in the exchange folder and no `prima`, so the log holds just what the lines
        // and the recomputing write. Terminal "7" gives the name ACCONTI.S7 in the entries.
        ValoriTick t(app(), cartella.path(), QStringLiteral("7"), [] { return Adesso; });
        const PassoFile passo = passoAcconti();
        const int lette = passo.righe(t, contenuto);
        // `dopo` has to follow the lines: it replaces the mark of -1 in the totals with the sums
        // of the rows and posts the journal lines. Without it the headers would still be marked
        // when the tests read them.
        passo.dopo(t);
        // The import has to report through the log alone; a message box would stop a program that
        // has nobody in front of it.
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        return lette;
    }

    QStringList teste() {
        return righe(QStringLiteral("select %1 from NoteTeste order by id").arg(QLatin1String(ColonneTesta)));
    }
    QStringList incassi() {
        return righe(
            QStringLiteral("select %1 from NoteIncassi order by id").arg(QLatin1String(ColonneRiga)));
    }
    // The lines of every header: header's kind, account, description, Dare, Avere, operator.
    QStringList righeNote() {
        // Sorting by the line's id shows the order of posting, which the tests compare as well.
        // The inner join leaves out lines whose header does not exist.
        return righe(
            QStringLiteral("select NoteTeste.CodCausale, NoteRighe.CodConto, NoteRighe.Descrizione, "
                           "NoteRighe.Dare, NoteRighe.Avere, NoteRighe.idOperatore from NoteRighe inner "
                           "join NoteTeste on NoteRighe.IdTesta = NoteTeste.id order by NoteRighe.id"));
    }
    // The application log's entries, each "message|detail" (the message's padding taken away), with a
    // continuation line as "  -> text".
    QStringList voci() {
        // The folders are the year and month of the fixed clock, the month without a leading zero.
        // A log that was never created gives an empty list, which the tests read as "nothing
        // failed".
        QFile log(cartella.filePath(QStringLiteral("log/2024/3/Log.txt")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList v;
        for (const QString& l :
             QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // In an entry the message is the third field, and the detail is everything from the
            // fourth on, so a detail holding a bar stays whole. A continuation line is known by
            // its leading space and keeps all that follows its first bar.
            const QStringList parti = l.split(u'|');
            if (l.startsWith(u' '))
                v << QStringLiteral("  -> ") + l.section(u'|', 1);
            else
                v << parti.value(2).trimmed() + u'|' + l.section(u'|', 3);
        }
        return v;
    }

    // GoogleTest builds a new fixture for each test, so each starts with an empty folder, and
    // therefore an empty log. The folder is removed with the object.
    QTemporaryDir cartella;
};

// The header of venue L, kind K, on 5 March 2024, as a line writes it and the recomputing leaves it.
QString testa(const char* causale, const char* locale, const char* esattore, const char* venue,
              const char* totali) {
    // The places follow ColonneTesta: seven identifying columns, the venue's four settings (%4),
    // the sixteen zeros (%5), the three totals acconto|anticipolocale|refillNoleggiatore (%6) and
    // Chiuso. The venue text and Zeri end with their own bar, so the format has none between %4,
    // %5 and %6.
    return QStringLiteral("%1|2024-03-05 00:00:00|%2|%3|2024-03-14 00:00:00|Vosko|AZ|%4%5%6|0")
        .arg(QLatin1String(causale), QLatin1String(locale), QLatin1String(esattore), QLatin1String(venue),
             Zeri, QLatin1String(totali));
}
const char* const Venue21 = "10|0|0|0|";
const char* const Venue22 = "0|-1|0|-1|";

TEST_F(FileAcconti, RefillBecomesARefHeaderWithItsRowAndLines) {
    // The minus sign makes the line a refill, and the amount is stored without it: -12.50 gives
    // 12,5 in the header's refillNoleggiatore and in the row's refillgestore and variazionehopper,
    // while the advance columns hold 0.
    EXPECT_EQ(importa(riga("12", 22, 101, "-12.50", "05/03/2024")), 1);
    EXPECT_EQ(teste(), QStringList{testa("REF", "L22", "OP12", Venue22, "0|0|12,5")});
    EXPECT_EQ(incassi(), QStringList{riga101(QStringLiteral("L22"), QStringLiteral("0|0|12,5|12,5"))});
    EXPECT_EQ(righeNote(), (QStringList{QStringLiteral("REF|01.01.01|Refill Hopper|0|12,5|Vosko"),
                                        QStringLiteral("REF|01.01.05|Carico Hopper (Refill)|12,5|0|Vosko")}));
    EXPECT_EQ(voci(), QStringList());
}

TEST_F(FileAcconti, AdvanceAtAVenueThatTakesItAsALoanAndAtAnother) {
    // The two lines also vary the spelling: "100" and "100.00" are one amount, and a date with
    // dashes is read like one with slashes.
    EXPECT_EQ(importa(riga("12", 21, 101, "100", "05/03/2024") + riga("12", 22, 101, "100.00", "05-03-2024")),
              2);
    EXPECT_EQ(teste(), (QStringList{testa("ACC", "L21", "OP12", Venue21, "100|100|"),
                                    testa("ACC", "L22", "OP12", Venue22, "100|0|")}));
    // The machine rows differ in the venue alone. That venue 21 takes the advance as a loan shows
    // in the header's anticipolocale (100 against 0) and in the account debited.
    EXPECT_EQ(incassi(), (QStringList{riga101(QStringLiteral("L21"), QStringLiteral("100|-100||")),
                                      riga101(QStringLiteral("L22"), QStringLiteral("100|-100||"))}));
    EXPECT_EQ(righeNote(),
              (QStringList{QStringLiteral("ACC|01.01.11|Acconto su incasso|0|100|Terminali"),
                           QStringLiteral("ACC|01.02.01|Anticipo su incasso|100|0|Terminali"),
                           QStringLiteral("ACC|01.01.11|Acconto su incasso|0|100|Terminali"),
                           QStringLiteral("ACC|01.01.01|Cassa acconto su incasso|100|0|Terminali")}));
}

TEST_F(FileAcconti, AdvanceAndRefillOfOneDayAreTwoHeadersAndZeroIsAnAdvance) {
    // The sign picks the header: 40 and 0 go to the ACC one, -5 to the REF one. The zero line
    // still writes a row, with its refill columns empty as for an advance, and adds nothing to the
    // total of 40.
    EXPECT_EQ(importa(riga("12", 22, 101, "40", "05/03/2024") + riga("12", 22, 103, "-5", "05/03/2024") +
                      riga("12", 22, 102, "0", "05/03/2024")),
              3);
    EXPECT_EQ(teste(), (QStringList{testa("ACC", "L22", "OP12", Venue22, "40|0|"),
                                    testa("REF", "L22", "OP12", Venue22, "0|0|5")}));
    // Machines 102 and 103 have no finished product: the product columns stay empty.
    EXPECT_EQ(incassi(),
              (QStringList{riga101(QStringLiteral("L22"), QStringLiteral("40|-40||")),
                           QStringLiteral("2024-03-05 00:00:00|103|||Gioco Altro - M3 - A3|0|0|5|5|L22|"
                                          "2024-03-14 00:00:00|Vosko||C1|K1|AZ|1|0,5|0"),
                           QStringLiteral("2024-03-05 00:00:00|102|||Gioco Altro - M2 - A2|0|0|||L22|"
                                          "2024-03-14 00:00:00|Vosko||C1|K1|AZ|1|0,5|0")}));
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi where idtesta = (select min(id) from "
                                    "NoteTeste)")),
              QStringLiteral("2"));
}

TEST_F(FileAcconti, OpenHeaderOfTheDayIsReusedAndRecomputedFromAllItsRows) {
    // An advance of the hall's own form: its header with totals of its own, its machine row of 30.
    esegui(
        "insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, CodEsattore, Chiuso, acconto, "
        "anticipolocale, utilelocale, riscosso, idOperatore) values (40, 'ACC', #03-05-2024#, 'L22', 'ESX', "
        "0, "
        "30, 0, 5, 7, 'Administrator')");
    esegui("insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, acconti, Cassetto) values (40, 102, "
           "#03-05-2024#, 30, -30)");
    // The new total is 130, the 30 of the row already there plus the 100 of the line, and the
    // header's earlier 5 and 7 become 0. The journal below gets one pair of lines for 130, not one
    // for each advance.
    EXPECT_EQ(importa(riga("12a", 22, 101, "100", "05/03/2024")), 1);
    // "12a" names no operator: the header keeps its collector.
    EXPECT_EQ(teste(), QStringList{testa("ACC", "L22", "ESX", Venue22, "130|0|")});
    EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteIncassi where IdTesta = 40")),
              QStringLiteral("2"));
    EXPECT_EQ(righeNote(),
              (QStringList{QStringLiteral("ACC|01.01.11|Acconto su incasso|0|130|Terminali"),
                           QStringLiteral("ACC|01.01.01|Cassa acconto su incasso|130|0|Terminali")}));
}

TEST_F(FileAcconti, OperatorThatIsNoNumberLeavesANewHeaderWithoutCollector) {
    // Text that is no number, a blank, and a number without an operator row. Only the headers are
    // deleted between passes: the machine rows of earlier passes stay, and the expected total of
    // 10 shows that they are not added to the new header.
    for (const char* op : {"12a", "", "99"}) {
        esegui("delete from NoteTeste");
        importa(riga(op, 22, 101, "10", "05/03/2024"));
        EXPECT_EQ(teste(), QStringList{testa("ACC", "L22", "", Venue22, "10|0|")}) << op;
    }
}

TEST_F(FileAcconti, SecondLineOfAMachineAndDayKeepsTheFirstAmountAndTellsWhenItDiffers) {
    const QByteArray seconda = riga("12", 22, 101, "60", "05/03/2024");
    // All three lines count as read, but one row is written and the total stays 40. The repeated
    // 40 passes without an entry; the 60 is logged because its amount would otherwise be lost
    // unnoticed.
    EXPECT_EQ(
        importa(riga("12", 22, 101, "40", "05/03/2024") + riga("12", 22, 101, "40", "05/03/2024") + seconda),
        3);
    EXPECT_EQ(teste(), QStringList{testa("ACC", "L22", "OP12", Venue22, "40|0|")});
    EXPECT_EQ(incassi(), QStringList{riga101(QStringLiteral("L22"), QStringLiteral("40|-40||"))});
    EXPECT_EQ(voci(),
              (QStringList{QStringLiteral("Errore file ACCONTI.S7|Acconto già registrato per l'apparecchio "
                                          "nella data: importo non registrato"),
                           QStringLiteral("  -> ") + QString::fromLatin1(seconda.chopped(2))}));
}

TEST_F(FileAcconti, FailingLinesWriteNothingAndGetTheirEntry) {
    struct Caso {
        QByteArray riga;
        QString dettaglio;
    };
    const Caso casi[] = {
        {riga("12", 99, 101, "10", "05/03/2024"), QStringLiteral("Locale 99 non trovato")},
        {riga("12", 23, 101, "10", "05/03/2024"), QStringLiteral("Locale 23 non trovato")},
        {riga("12", 22, 999, "10", "05/03/2024"), QStringLiteral("Apparecchio 999 non trovato")},
        {riga("12", 22, 101, "10", "31/02/2024"), QStringLiteral("Data non valida: 31/02/2024")},
    };
    for (const Caso& c : casi) {
        // Entries would pile up from case to case, and the check for exactly two lines (entry and
        // continuation) would fail from the second case on.
        QFile::remove(cartella.filePath(QStringLiteral("log/2024/3/Log.txt")));
        // A failing line still counts as read, so the number returned says nothing about how many
        // were written.
        EXPECT_EQ(importa(c.riga), 1);
        EXPECT_EQ(teste(), QStringList()) << c.dettaglio.toStdString();
        EXPECT_EQ(incassi(), QStringList()) << c.dettaglio.toStdString();
        const QStringList v = voci();
        ASSERT_EQ(v.size(), 2) << v.join(u'\n').toStdString();
        EXPECT_EQ(v.at(0), QStringLiteral("Errore file ACCONTI.S7|") + c.dettaglio);
        // The error's number stands before the arrow, so just the end of the continuation is
        // compared: the arrow and the line without its CR LF.
        EXPECT_TRUE(v.at(1).endsWith(QStringLiteral("->") + QString::fromLatin1(c.riga.chopped(2))))
            << v.at(1).toStdString();
    }
}

TEST_F(FileAcconti, LineWhoseRowIsRefusedIsRolledBackWithItsHeader) {
#ifdef TIV_ACCONTI_SU_MARIADB
    diretto(
        "create trigger rifiuta before insert on NoteIncassi for each row begin if new.LinkScheda = 103 then "
        "signal sqlstate '45000' set message_text = 'riga rifiutata'; end if; end");
#else
    // The abort undoes the refused insert alone and leaves the transaction open. The header
    // already written for venue L21 disappears only because registraRiga() rolls back the whole
    // line.
    diretto("create trigger rifiuta before insert on NoteIncassi when new.LinkScheda = 103 begin select "
            "raise(abort, 'riga rifiutata'); end");
#endif
    // The line that fails comes first, so the refill after it shows that one line's rollback does
    // not touch the next.
    EXPECT_EQ(importa(riga("12", 21, 103, "10", "05/03/2024") + riga("12", 22, 101, "-12.5", "05/03/2024")),
              2);
    EXPECT_EQ(teste(), QStringList{testa("REF", "L22", "OP12", Venue22, "0|0|12,5")});
    const QStringList v = voci();
    ASSERT_EQ(v.size(), 2);
    EXPECT_TRUE(v.at(0).startsWith(QStringLiteral("Errore file ACCONTI.S7|")) &&
                v.at(0).contains(u"riga rifiutata"))
        << v.at(0).toStdString();
}

TEST_F(FileAcconti, ClosedDayHeaderIsLeftAndALateAdvanceGetsANewOpenOne) {
    esegui("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso, acconto, "
           "anticipolocale, "
           "idOnda) values (40, 'ACC', #03-05-2024#, 'L22', 1, 30, 0, 77)");
    esegui(
        "insert into NoteIncassi (IdTesta, LinkScheda, DataIncasso, acconti, Cassetto, Chiuso, IdChiusura) "
        "values (40, 101, #03-05-2024#, 30, -30, -1, 77)");
    // Machine and day are those of the closed row and the amount differs, yet the line is not
    // taken for a repetition: it gets a row of 25 under a new header 41, while header 40 and its
    // row keep their values.
    importa(riga("12", 22, 101, "25", "05/03/2024"));
    EXPECT_EQ(righe(QStringLiteral(
                  "select id, Chiuso, acconto, anticipolocale, idOnda from NoteTeste order by id")),
              (QStringList{QStringLiteral("40|1|30|0|77"), QStringLiteral("41|0|25|0|0")}));
    EXPECT_EQ(righe(QStringLiteral("select IdTesta, acconti, Chiuso from NoteIncassi order by id")),
              (QStringList{QStringLiteral("40|30|-1"), QStringLiteral("41|25|0")}));
}

TEST_F(FileAcconti, HeadersLeftMarkedAreRecomputedAndOneThatFailsStaysMarkedAndIsLogged) {
    // Two headers an earlier tick left marked, an ACC and a REF; a third, ACC 52, whose lines are refused.
    esegui("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso, acconto, "
           "anticipolocale, "
           "tipologiaincasso) values (50, 'ACC', #03-01-2024#, 'L21', 0, -1, -1, 10)");
    // These two rows have no DataIncasso, and their sum is still expected: the recomputing gathers
    // rows by IdTesta. 15 and 5 give 20, repeated in anticipolocale because the header's
    // tipologiaincasso is 10.
    esegui("insert into NoteIncassi (IdTesta, LinkScheda, acconti) values (50, 101, 15)");
    esegui("insert into NoteIncassi (IdTesta, LinkScheda, acconti) values (50, 102, 5)");
    esegui("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso, acconto, "
           "anticipolocale) "
           "values (51, 'REF', #03-01-2024#, 'L21', 0, -1, -1)");
    esegui("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso, acconto, "
           "anticipolocale) "
           "values (52, 'ACC', #03-02-2024#, 'L22', 0, -1, -1)");
    // The amount must not be zero: header 51, which sums to 0, gets no journal lines, and without
    // lines the trigger on header 52 would have nothing to refuse.
    esegui("insert into NoteIncassi (IdTesta, LinkScheda, acconti) values (52, 101, 8)");
#ifdef TIV_ACCONTI_SU_MARIADB
    diretto("create trigger rifiuta before insert on NoteRighe for each row begin if new.IdTesta = 52 then "
            "signal "
            "sqlstate '45000' set message_text = 'righe rifiutate'; end if; end");
#else
    diretto(
        "create trigger rifiuta before insert on NoteRighe when new.IdTesta = 52 begin select raise(abort, "
        "'righe rifiutate'); end");
#endif
    // The file's only line concerns another day and venue L22, so headers 50 to 52 are picked up
    // by their mark and not because a line named them.
    importa(riga("12", 22, 103, "-3", "05/03/2024"));
    // Header 52 keeps -1|-1 since its new totals are rolled back together with the refused lines.
    // The mark is what lets a later tick try it again. Headers 50, 51 and 53 are completed in the
    // same run, each in its own registration.
    EXPECT_EQ(
        righe(QStringLiteral("select id, acconto, anticipolocale, refillNoleggiatore from NoteTeste order by "
                             "id")),
        (QStringList{QStringLiteral("50|20|20|"), QStringLiteral("51|0|0|0"), QStringLiteral("52|-1|-1|"),
                     QStringLiteral("53|0|0|3")}));
    EXPECT_EQ(righe(QStringLiteral("select IdTesta, CodConto, Dare, Avere from NoteRighe order by id")),
              (QStringList{QStringLiteral("50|01.01.11|0|20"), QStringLiteral("50|01.02.01|20|0"),
                           QStringLiteral("53|01.01.01|0|3"), QStringLiteral("53|01.01.05|3|0")}));
    const QStringList v = voci();
    // The entry has no continuation, unlike that of a failing line: the failure belongs to a
    // header, named by its id in the message, and there is no line of the file to quote.
    ASSERT_EQ(v.size(), 1) << v.join(u'\n').toStdString();
    EXPECT_TRUE(v.at(0).startsWith(QStringLiteral("Errore ricalcolo testata 52|")) &&
                v.at(0).contains(u"righe rifiutate"))
        << v.at(0).toStdString();
}

} // namespace
} // namespace tiv::collector
