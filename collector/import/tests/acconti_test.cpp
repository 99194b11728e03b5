// The advances and refills file on an SQLite company or, with TIV_ACCONTI_SU_MARIADB, on the test MariaDB:
// the day header and the machine row each line writes, the recomputing and posting of the marked headers
// after the file, and the lines and headers that fail.
#include "collector/import/acconti.h"

#include "collector/import/tests/accontiprova.h"

#include "appobject/tests/appfixture.h"
#include "platform/sys/dates.h"
#include "tests/support/mariadbserver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace tiv::collector {
namespace {

using test::rigaAcconto;
using test::Venue21;
using test::Venue22;

const QDateTime Adesso(QDate(2024, 3, 14), QTime(18, 30, 5));
const QString Oggi = QStringLiteral("2024-03-14 00:00:00");

QByteArray riga(const char* operatore, int locale, int scheda, const char* importo, const char* data) {
    return rigaAcconto(operatore, locale, scheda, importo, data);
}
QString testa(const char* causale, const char* locale, const char* esattore, const char* venue,
              const char* totali) {
    return test::testaAcconto(Oggi, causale, locale, esattore, venue, totali);
}
QString riga101(const QString& locale, const QString& soldi) {
    return test::riga101(Oggi, locale, soldi);
}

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
        app().setUser(QStringLiteral("Terminali"));
        ASSERT_NO_FATAL_FAILURE(test::posaAcconti(app()));
    }
    void TearDown() override {
        sys::Clock::reset();
    }

    void esegui(const char* statement) {
        ASSERT_TRUE(app().Execute(QString::fromLatin1(statement))) << statement;
    }
    void diretto(const char* statement) {
        test::diretto(app(), statement);
    }

    // The file's lines imported, then the marked headers recomputed, as the tick runs the step.
    int importa(const QByteArray& contenuto) {
        ValoriTick t(app(), cartella.path(), QStringLiteral("7"), [] { return Adesso; });
        const PassoFile passo = passoAcconti();
        const int lette = passo.righe(t, contenuto);
        passo.dopo(t);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        return lette;
    }

    QStringList teste() {
        return righe(
            QStringLiteral("select %1 from NoteTeste order by id").arg(QLatin1String(test::ColonneTesta)));
    }
    QStringList incassi() {
        return righe(
            QStringLiteral("select %1 from NoteIncassi order by id").arg(QLatin1String(test::ColonneRiga)));
    }
    // The lines of every header: header's kind, account, description, Dare, Avere, operator.
    QStringList righeNote() {
        return righe(QString::fromLatin1(test::QueryRigheNote));
    }
    // The application log's entries, each "message|detail" (the message's padding taken away), with a
    // continuation line as "  -> text".
    QStringList voci() {
        QFile log(cartella.filePath(QStringLiteral("log/2024/3/Log.txt")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList v;
        for (const QString& l :
             QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList parti = l.split(u'|');
            if (l.startsWith(u' '))
                v << QStringLiteral("  -> ") + l.section(u'|', 1);
            else
                v << parti.value(2).trimmed() + u'|' + l.section(u'|', 3);
        }
        return v;
    }

    QTemporaryDir cartella;
};

TEST_F(FileAcconti, RefillBecomesARefHeaderWithItsRowAndLines) {
    EXPECT_EQ(importa(riga("12", 22, 101, "-12.50", "05/03/2024")), 1);
    EXPECT_EQ(teste(), QStringList{testa("REF", "L22", "OP12", Venue22, "0|0|12,5")});
    EXPECT_EQ(incassi(), QStringList{riga101(QStringLiteral("L22"), QStringLiteral("0|0|12,5|12,5"))});
    EXPECT_EQ(righeNote(), (QStringList{QStringLiteral("REF|01.01.01|Refill Hopper|0|12,5|Vosko"),
                                        QStringLiteral("REF|01.01.05|Carico Hopper (Refill)|12,5|0|Vosko")}));
    EXPECT_EQ(voci(), QStringList());
}

TEST_F(FileAcconti, AdvanceAtAVenueThatTakesItAsALoanAndAtAnother) {
    EXPECT_EQ(importa(riga("12", 21, 101, "100", "05/03/2024") + riga("12", 22, 101, "100.00", "05-03-2024")),
              2);
    EXPECT_EQ(teste(), (QStringList{testa("ACC", "L21", "OP12", Venue21, "100|100|"),
                                    testa("ACC", "L22", "OP12", Venue22, "100|0|")}));
    EXPECT_EQ(incassi(), (QStringList{riga101(QStringLiteral("L21"), QStringLiteral("100|-100||")),
                                      riga101(QStringLiteral("L22"), QStringLiteral("100|-100||"))}));
    EXPECT_EQ(righeNote(),
              (QStringList{QStringLiteral("ACC|01.01.11|Acconto su incasso|0|100|Terminali"),
                           QStringLiteral("ACC|01.02.01|Anticipo su incasso|100|0|Terminali"),
                           QStringLiteral("ACC|01.01.11|Acconto su incasso|0|100|Terminali"),
                           QStringLiteral("ACC|01.01.01|Cassa acconto su incasso|100|0|Terminali")}));
}

TEST_F(FileAcconti, AdvanceAndRefillOfOneDayAreTwoHeadersAndZeroIsAnAdvance) {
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
    for (const char* op : {"12a", "", "99"}) {
        esegui("delete from NoteTeste");
        importa(riga(op, 22, 101, "10", "05/03/2024"));
        EXPECT_EQ(teste(), QStringList{testa("ACC", "L22", "", Venue22, "10|0|")}) << op;
    }
}

TEST_F(FileAcconti, SecondLineOfAMachineAndDayKeepsTheFirstAmountAndTellsWhenItDiffers) {
    const QByteArray seconda = riga("12", 22, 101, "60", "05/03/2024");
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
        QFile::remove(cartella.filePath(QStringLiteral("log/2024/3/Log.txt")));
        EXPECT_EQ(importa(c.riga), 1);
        EXPECT_EQ(teste(), QStringList()) << c.dettaglio.toStdString();
        EXPECT_EQ(incassi(), QStringList()) << c.dettaglio.toStdString();
        const QStringList v = voci();
        ASSERT_EQ(v.size(), 2) << v.join(u'\n').toStdString();
        EXPECT_EQ(v.at(0), QStringLiteral("Errore file ACCONTI.S7|") + c.dettaglio);
        EXPECT_TRUE(v.at(1).endsWith(QStringLiteral("->") + QString::fromLatin1(c.riga.chopped(2))))
            << v.at(1).toStdString();
    }
}

TEST_F(FileAcconti, LineWhoseRowIsRefusedIsRolledBackWithItsHeader) {
    diretto(TIV_ACCONTI_SQL(
        "create trigger rifiuta before insert on NoteIncassi for each row begin if new.LinkScheda = 103 then "
        "signal sqlstate '45000' set message_text = 'riga rifiutata'; end if; end",
        "create trigger rifiuta before insert on NoteIncassi when new.LinkScheda = 103 begin select "
        "raise(abort, 'riga rifiutata'); end"));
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
    esegui("insert into NoteIncassi (IdTesta, LinkScheda, acconti) values (50, 101, 15)");
    esegui("insert into NoteIncassi (IdTesta, LinkScheda, acconti) values (50, 102, 5)");
    esegui("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso, acconto, "
           "anticipolocale) "
           "values (51, 'REF', #03-01-2024#, 'L21', 0, -1, -1)");
    esegui("insert into NoteTeste (id, CodCausale, DataRegistrazione, CodLocale, Chiuso, acconto, "
           "anticipolocale) "
           "values (52, 'ACC', #03-02-2024#, 'L22', 0, -1, -1)");
    esegui("insert into NoteIncassi (IdTesta, LinkScheda, acconti) values (52, 101, 8)");
    diretto(TIV_ACCONTI_SQL(
        "create trigger rifiuta before insert on NoteRighe for each row begin if new.IdTesta = 52 then "
        "signal "
        "sqlstate '45000' set message_text = 'righe rifiutate'; end if; end",

        "create trigger rifiuta before insert on NoteRighe when new.IdTesta = 52 begin select raise(abort, "
        "'righe rifiutate'); end"));
    importa(riga("12", 22, 103, "-3", "05/03/2024"));
    EXPECT_EQ(
        righe(QStringLiteral("select id, acconto, anticipolocale, refillNoleggiatore from NoteTeste order by "
                             "id")),
        (QStringList{QStringLiteral("50|20|20|"), QStringLiteral("51|0|0|0"), QStringLiteral("52|-1|-1|"),
                     QStringLiteral("53|0|0|3")}));
    EXPECT_EQ(righe(QStringLiteral("select IdTesta, CodConto, Dare, Avere from NoteRighe order by id")),
              (QStringList{QStringLiteral("50|01.01.11|0|20"), QStringLiteral("50|01.02.01|20|0"),
                           QStringLiteral("53|01.01.01|0|3"), QStringLiteral("53|01.01.05|3|0")}));
    const QStringList v = voci();
    ASSERT_EQ(v.size(), 1) << v.join(u'\n').toStdString();
    EXPECT_TRUE(v.at(0).startsWith(QStringLiteral("Errore ricalcolo testata 52|")) &&
                v.at(0).contains(u"righe rifiutate"))
        << v.at(0).toStdString();
}

} // namespace
} // namespace tiv::collector
