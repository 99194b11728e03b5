// The article movements on an SQLite company or, with TIV_ARTICOLI_SU_MARIADB, on the test MariaDB: what
// each kind and movement writes on the article's row and on a finished product's parts, what moves nothing,
// and a failing save rolling the calling record back with its error entry and no box.
#include "collector/import/articoli.h"

#include "collector/import/passo.h"

#include "appobject/tests/appfixture.h"
#include "tests/support/mariadbserver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// The tests seed a small fixed stock, move articles through SpostaArticolo and compare a text
// snapshot of four tables with the seeded one in which just the expected rows are replaced, so a
// row changed by mistake fails a case as surely as one left unmoved. posa() lays the stock,
// stato() reads it back and iniziale() builds the expected list; the three share ids, row order
// and labels and have to be changed together. The last test makes a trigger refuse one save inside
// registraRiga, then looks at the tables and the log.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::collector {
namespace {

// The clock handed to ValoriTick. Its year and month give the folder log/2024/3 that the last test
// opens, so the date and that path go together.
const QDateTime Adesso(QDate(2024, 3, 14), QTime(18, 30, 5));

class Articoli : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
#ifdef TIV_ARTICOLI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_articoli")));
#else
        login();
#endif
        posa();
    }

    // Runs in SetUp and again before each case of the table. The deletes let the same explicit ids
    // be inserted again and keep the bill of product 3 at two rows.
    void posa() {
        for (const char* t :
             {"Apparecchi", "magMobili", "magPda", "MagProdottoFinito", "MagProdottoDistinta"})
            ASSERT_TRUE(app().Execute(QStringLiteral("delete from %1").arg(QLatin1String(t))));
        // Product 3 built from board 12 (the machine of ID 112, by which the bill names it) and cabinet 7;
        // board 13 and cabinet 8 stand alone. Every article
        // stands at venue L1, its warehouse remembered as M1.
        esegui("insert into Apparecchi (id, idscheda, CodLocale, CodMagazzino) values (112, 12, 'L1', 'M1')");
        // venduto is not listed in these inserts, so the 0 that iniziale() expects comes from the
        // column's default.
        esegui("insert into Apparecchi (id, idscheda, CodLocale, CodMagazzino) values (113, 13, 'L1', 'M1')");
        esegui("insert into magMobili (id, CodLocale, CodMagazzino) values (7, 'L1', 'M1')");
        esegui("insert into magMobili (id, CodLocale, CodMagazzino) values (8, 'L1', 'M1')");
        esegui("insert into magPda (id, CodiceLocale, CodMagazzino) values (5, 'L1', 'M1')");
        esegui("insert into MagProdottoFinito (id, CodArticolo, CodLocale, CodMagazzino) values "
               "(3, 'ART', 'L1', 'M1')");
        esegui("insert into MagProdottoFinito (id, CodArticolo, CodLocale, CodMagazzino) values "
               "(4, 'ART', 'L1', 'M1')");
        // The bill names the machine by id 112, while the snapshot and a direct movement name it
        // by idscheda 12. As the two numbers differ, a lookup on the wrong column would miss the
        // board and fail the case.
        esegui("insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, LinkScheda) values (3, 1, "
               "112)");
        esegui(
            "insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, linkMobile) values (3, 2, 7)");
    }

    // A failed ASSERT returns from this helper alone; the caller goes on unless it wraps the call,
    // as the case loop does with posa().
    void esegui(const char* statement) {
        ASSERT_TRUE(app().Execute(QString::fromLatin1(statement))) << statement;
    }

    // Every article as "table id: venue|warehouse|sold", in a fixed order.
    QStringList stato() {
        QStringList s;
        auto leggi = [&](const char* etichetta, const char* query) {
            for (const QString& r : righe(QString::fromLatin1(query)))
                s << QLatin1String(etichetta) + r;
        };
        // Shown by idscheda but sorted by id: machines 112 and 113 come out as "scheda 12" and
        // "scheda 13".
        leggi("scheda ", "select idscheda, CodLocale, CodMagazzino, venduto from Apparecchi order by id");
        leggi("mobile ", "select id, CodLocale, CodMagazzino, venduto from magMobili order by id");
        leggi("pda ", "select id, CodiceLocale, CodMagazzino, venduto from magPda order by id");
        leggi("prodotto ", "select id, CodLocale, CodMagazzino, venduto from MagProdottoFinito order by id");
        return s;
    }

    // The arguments stay QVariants so that a case can pass Null, text or a double just as a
    // record's field might arrive.
    void sposta(const QVariant& tipo, const QVariant& codice, const QVariant& locale,
                const QVariant& magazzino, const QVariant& movimento) {
        SpostaArticolo(app(), tipo, codice, locale, magazzino, movimento);
    }
};

// The state before any movement, with the rows of `cambiate` (same "table id:" start) replaced.
QStringList iniziale(const QStringList& cambiate) {
    // The order must be that of stato(), table by table and by id within each, because the two
    // lists are compared element by element.
    QStringList s{QStringLiteral("scheda 12|L1|M1|0"), QStringLiteral("scheda 13|L1|M1|0"),
                  QStringLiteral("mobile 7|L1|M1|0"),  QStringLiteral("mobile 8|L1|M1|0"),
                  QStringLiteral("pda 5|L1|M1|0"),     QStringLiteral("prodotto 3|L1|M1|0"),
                  QStringLiteral("prodotto 4|L1|M1|0")};
    // The text before the first bar is the key: "scheda 12|L9||0" replaces "scheda 12|L1|M1|0". An
    // entry whose key matches no row is dropped without a word, so a mistyped label leaves the
    // expected state unchanged.
    for (const QString& c : cambiate)
        for (QString& r : s)
            if (r.section(u'|', 0, 0) == c.section(u'|', 0, 0))
                r = c;
    return s;
}

TEST_F(Articoli, EachKindAndMovementWritesItsColumns) {
    struct Caso {
        const char* nome;
        QVariant tipo, codice, locale, magazzino, movimento;
        QStringList cambiate;
    };
    // A QVariant without a value, unlike the QString() of the empty warehouse case, which is a
    // string with nothing in it.
    const QVariant null;
    // Placing sets the venue and blanks the warehouse, even when M2 is passed. Returning blanks
    // the venue, ignoring L9, and takes the warehouse given or keeps M1 when that is empty.
    // Selling writes -1 to venduto and leaves both places alone. An empty last list means that no
    // row may change.
    const Caso casi[] = {
        {"product placed with its board and cabinet",
         4,
         3,
         QStringLiteral("L9"),
         QStringLiteral("M2"),
         0,
         {QStringLiteral("scheda 12|L9||0"), QStringLiteral("mobile 7|L9||0"),
          QStringLiteral("prodotto 3|L9||0")}},
        {"product returned to a named warehouse",
         4,
         3,
         QStringLiteral("L9"),
         QStringLiteral("Magazzino"),
         1,
         {QStringLiteral("scheda 12||Magazzino|0"), QStringLiteral("mobile 7||Magazzino|0"),
          QStringLiteral("prodotto 3||Magazzino|0")}},
        {"return with an empty warehouse keeps the warehouse",
         4,
         3,
         QStringLiteral("L9"),
         QString(),
         1,
         {QStringLiteral("scheda 12||M1|0"), QStringLiteral("mobile 7||M1|0"),
          QStringLiteral("prodotto 3||M1|0")}},
        {"a Null movement returns, a Null warehouse is empty",
         2,
         8,
         QStringLiteral("L9"),
         null,
         null,
         {QStringLiteral("mobile 8||M1|0")}},
        {"a movement other than 0 and 2 returns",
         1,
         13,
         QStringLiteral("L9"),
         QStringLiteral("M3"),
         7,
         {QStringLiteral("scheda 13||M3|0")}},
        {"product sold with its parts, nothing else changed",
         4,
         3,
         QStringLiteral("L9"),
         QStringLiteral("M2"),
         2,
         {QStringLiteral("scheda 12|L1|M1|-1"), QStringLiteral("mobile 7|L1|M1|-1"),
          QStringLiteral("prodotto 3|L1|M1|-1")}},
        {"a hand-held terminal is placed by CodiceLocale",
         3,
         5,
         QStringLiteral("L9"),
         null,
         0,
         {QStringLiteral("pda 5|L9||0")}},
        {"a board by its idscheda",
         1,
         13,
         QStringLiteral("L9"),
         null,
         0,
         {QStringLiteral("scheda 13|L9||0")}},
        {"a product without parts moves alone",
         4,
         4,
         QStringLiteral("L9"),
         null,
         0,
         {QStringLiteral("prodotto 4|L9||0")}},
        {"kind and movement compared as numbers",
         QStringLiteral("4"),
         QStringLiteral("3"),
         QStringLiteral("L9"),
         null,
         0.0,
         {QStringLiteral("scheda 12|L9||0"), QStringLiteral("mobile 7|L9||0"),
          QStringLiteral("prodotto 3|L9||0")}},
        {"kind 0 moves nothing", 0, 3, QStringLiteral("L9"), null, 0, {}},
        {"kind 5 moves nothing", 5, 3, QStringLiteral("L9"), null, 0, {}},
        {"a Null kind moves nothing", null, 3, QStringLiteral("L9"), null, 0, {}},
        {"an article that is not there moves nothing", 2, 99, QStringLiteral("L9"), null, 0, {}},
        {"a key that is no number moves nothing",
         4,
         QStringLiteral("3 or 1=1"),
         QStringLiteral("L9"),
         null,
         0,
         {}},
    };
    for (const Caso& c : casi) {
        ASSERT_NO_FATAL_FAILURE(posa());
        sposta(c.tipo, c.codice, c.locale, c.magazzino, c.movimento);
        // EXPECT lets the remaining cases run after a mismatch, and the case's name tells which
        // one failed.
        EXPECT_EQ(stato(), iniziale(c.cambiate)) << c.nome;
        EXPECT_TRUE(boxes.texts().isEmpty()) << c.nome;
    }
}

TEST_F(Articoli, MissingPartIsSkippedAndTheOtherPartsStillMove) {
    // The board of the bill's first row is not there; a part of another kind is passed over.
    esegui("delete from MagProdottoDistinta");
    esegui("insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, LinkScheda) values (3, 1, 99)");
    // 13 is the idscheda of a machine in stock, yet a part of kind 3 must leave "scheda 13" where
    // it is.
    esegui("insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, LinkScheda) values (3, 3, 13)");
    esegui("insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, linkMobile) values (3, 2, 8)");
    // The valid board is inserted after the missing one and the part of another kind, so it moves
    // only if neither of them ends the work on the bill.
    esegui("insert into MagProdottoDistinta (IdProdottoFinito, TipoArticolo, LinkScheda) values (3, 1, 112)");
    sposta(4, 3, QStringLiteral("L9"), QVariant(), 0);
    EXPECT_EQ(stato(), iniziale({QStringLiteral("scheda 12|L9||0"), QStringLiteral("mobile 8|L9||0"),
                                 QStringLiteral("prodotto 3|L9||0")}));
}

TEST_F(Articoli, FailingSaveRollsTheVanRecordBackWithItsEntryAndNoBox) {
    QSqlQuery q(app().prConn()->database());
#ifdef TIV_ARTICOLI_SU_MARIADB
    const char* trigger =
        "create trigger rifiuta before update on magMobili for each row begin if new.id = 7 "
        "then signal sqlstate '45000' set message_text = 'mobile rifiutato'; end if; end";
#else
    // The trigger refuses updates of cabinet 7 alone, which product 3 reaches through its bill;
    // the other articles can still be saved.
    const char* trigger = "create trigger rifiuta before update on magMobili when new.id = 7 begin "
                          "select raise(abort, 'mobile rifiutato'); end";
#endif
    ASSERT_TRUE(q.exec(QString::fromLatin1(trigger))) << q.lastError().text().toStdString();

    QTemporaryDir cartella;
    ValoriTick t(app(), cartella.path(), QStringLiteral("3"), [] { return Adesso; });
    const FileTerminale& furgoni = fileTerminale(QStringLiteral("FURGONES.S"));
    // Two movements make up one record. The terminal's is accepted, then the product's fails on
    // cabinet 7, so the rollback has to undo a save that had already succeeded.
    const bool registrata = registraRiga(t, furgoni, QStringLiteral("riga del furgone"), [&] {
        sposta(3, 5, QStringLiteral("L9"), QVariant(), 0);
        sposta(4, 3, QStringLiteral("L9"), QVariant(), 0);
    });
    EXPECT_FALSE(registrata);
    // Terminal 5 is back at L1 too, not just the product and its parts.
    EXPECT_EQ(stato(), iniziale({}));
    EXPECT_TRUE(boxes.texts().isEmpty());
    QFile log(cartella.filePath(QStringLiteral("log/2024/3/Log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString voce = QString::fromLatin1(log.readAll());
    // The entry joins the file's name with the "3" given to ValoriTick, and carries the database's
    // own message and the record's text after "->".
    EXPECT_TRUE(voce.contains(QStringLiteral("|Errore file FURGONES.S3")) &&
                voce.contains(u"mobile rifiutato") && voce.contains(u"->riga del furgone"))
        << voce.toStdString();
}

} // namespace
} // namespace tiv::collector
