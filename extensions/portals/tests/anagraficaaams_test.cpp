// The portal readings registry rebuilt from the operator's boards and from the hall's machines: the
// conditions of venue, company and concessionaire, the blocked flag, a code twice, the reading columns
// empty afterwards, and a rebuild that fails half-way leaving the registry as it was. On SQLite, or on the
// test MariaDB in the second build of this file.

#include "appobject/tests/appfixture.h"
#include "extensions/portals/core/anagraficaaams.h"
#include "platform/data/connection.h"
#include "tests/support/mariadbserver.h"

#include <gtest/gtest.h>

namespace tiv::gestori::test {
namespace {

#ifdef TIV_GESTORI_SU_MARIADB
// Rebuilds the AnagraficaAAMS registry with CaricaAnagraficaAAMS and CaricaAnagraficaAAMSSala on a
// real company database and compares the rows left there with the expected ones. SetUp logs in,
// empties the source tables and leaves one old registry row; a test then adds boards or machines,
// calls a rebuild and reads the registry back as text. The messages shown gather in boxes, which
// is cleared before a step whose messages are counted. The macro picks the database at build time,
// and SuMariaDb gives the same choice to ordinary code.
constexpr bool SuMariaDb = true;
#else
constexpr bool SuMariaDb = false;
#endif

// Used both for the login and for the direct connection in sullaDitta: the trigger must land in
// the very database the application writes to.
const QString Database = QStringLiteral("tiv_gestori_aams");

class Registro : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
#ifdef TIV_GESTORI_SU_MARIADB
        // The macro supplies s, the server that the next two statements use; server_ keeps it for
        // sullaDitta.
        TIV_REQUIRE_MARIADB(s);
        server_ = s;
        // A fatal assertion inside a helper ends only that helper, so the wrapper is what stops
        // SetUp when the login fails.
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(s, Database));
#else
        login();
#endif
        for (const char* t : {"MagSchede", "Apparecchi", "AnagraficaAAMS"})
            ASSERT_TRUE(app().Execute(QStringLiteral("delete from ") + QLatin1String(t)));
        // A reading left by the portal windows, and another concessionaire's row: a rebuild drops both.
        ASSERT_TRUE(app().Execute(QStringLiteral(
            "insert into AnagraficaAAMS (CodiceAAMS, CodiceAzienda, CodiceConcessionario, Bloccato, "
            "contin, contout, ContInParz, ContOutParz, EsitoLettura, dataultimalettura) values "
            "('VECCHIO', 'A', 'COGETECH', 'N', 10, 20, 10, 20, 'Letto', #12-01-2026#)")));
        // Comes last, so that nothing shown during login or preparation is counted by a test that
        // expects no message.
        boxes.clear();
    }

    // A board: code, company (nullptr for Null), concessionaire, venue, flags as SQL (1, 0 or null).
    void scheda(const char* codice, const char* azienda, const char* concessionario, const char* locale,
                const char* obsoleto = "0", const char* venduto = "0", const char* dismesso = "0") {
        // Keeps null and empty text apart: nullptr becomes null, "" becomes ''. Apostrophes are
        // doubled, so L'3 is written as 'L''3'.
        const auto lit = [](const char* v) {
            return v ? QStringLiteral("'%1'").arg(QString::fromLatin1(v).replace(u'\'', QLatin1String("''")))
                     : QStringLiteral("null");
        };
        // The three flags go in unquoted, which is how "null" becomes a real Null and "-1" a
        // number.
        ASSERT_TRUE(app().Execute(
            QStringLiteral("insert into MagSchede (CodiceAAMS, CodiceAzienda, CodConcessionario, codlocale, "
                           "Obsoleto, Venduto, Dismesso) values (%1, %2, %3, %4, %5, %6, %7)")
                .arg(lit(codice), lit(azienda), lit(concessionario), lit(locale), QLatin1String(obsoleto),
                     QLatin1String(venduto), QLatin1String(dismesso))));
    }
    // Only the code may be nullptr. The texts are quoted without doubling apostrophes, so unlike
    // scheda this takes none that contain one. The last arg call fills %4, the one marker the
    // first call leaves.
    void macchina(const char* codice, const char* concessionario, const char* locale, int attiva = 1) {
        ASSERT_TRUE(app().Execute(
            QStringLiteral("insert into Apparecchi (CodiceAAMS, CodConcessionario, codlocale, attiva) values "
                           "(%1, '%2', '%3', %4)")
                .arg(codice ? QStringLiteral("'%1'").arg(QLatin1String(codice)) : QStringLiteral("null"),
                     QLatin1String(concessionario), QLatin1String(locale))
                .arg(attiva)));
    }
    // The registry as code|company|concessionaire|blocked, in the order of the ids.
    QStringList registro() {
        return righe(QStringLiteral("select CodiceAAMS, CodiceAzienda, CodiceConcessionario, Bloccato from "
                                    "AnagraficaAAMS order by id"));
    }
    // Takes all columns, id and readings included, so that comparing two results also notices a
    // row that was deleted and written again under a new id.
    QStringList tutto() {
        return righe(QStringLiteral("select * from AnagraficaAAMS order by id"));
    }

    // Runs a statement on the company database directly, past the application, in the dialect of
    // the build: the SQLite text on the installation's base.mdb, the MariaDB text over a
    // connection of its own.
    void sullaDitta(const QString& sqlite, const QString& mariadb) {
        if (!SuMariaDb) {
            app::test::sql(inst(), QStringLiteral("database/base.mdb"), sqlite);
            return;
        }
        data::Connection cn(server_.connectionString(Database));
        cn.open();
        cn.execute(mariadb);
    }

    // Filled by SetUp in the MariaDB build only; in the SQLite build sullaDitta returns before it
    // would use it.
    tiv::test::MariaDbServer server_;
};

// One set of boards serves all the cases. A4 drops out whenever LOTTOMATICA is asked for, and the
// boards with an empty or Null code never enter the registry.
TEST_F(Registro, RicostruzioneDalleSchede) {
    // Boards of two venues, two companies, one without company, another concessionaire, the flags.
    scheda("A1", "Az1", "LOTTOMATICA", "L1");
    scheda("A2", nullptr, "LOTTOMATICA", "L1");
    scheda("A3", "", "LOTTOMATICA", "L2");
    scheda("A4", "Az2", "COGETECH", "L1");
    scheda("A5", "Az2", "LOTTOMATICA", "L2", "1");
    scheda("A6", "Az1", "LOTTOMATICA", "L1", "0", "-1");
    // Any one of the three flags blocks, and Null counts as not set: A7 with null, null, 1 gives
    // S, while A8 with three Nulls gives N. The -1 of A6 counts as set, like 1.
    scheda("A7", "Az1", "LOTTOMATICA", "L1", "null", "null", "1");
    scheda("A8", "Az1", "LOTTOMATICA", "L2", "null", "null", "null");
    scheda("", "Az1", "LOTTOMATICA", "L1");
    scheda(nullptr, "Az1", "LOTTOMATICA", "L1");
    // Apostrophes in code, company and venue try both the values written and the venue condition,
    // which a later case sets to L'3.
    scheda("O'1", "Az'3", "LOTTOMATICA", "L'3");

    struct Caso {
        const char* locale;
        const char* azienda;
        QStringList atteso;
    };
    // An empty venue or company sets no condition. For L2 with Az2 the result is A5 and A8: A3
    // goes because it has no company, A8 stays although its company is Az1.
    const Caso casi[] = {
        {"",
         "",
         {"A1|Az1|LOTTOMATICA|N", "A2||LOTTOMATICA|N", "A3||LOTTOMATICA|N", "A5|Az2|LOTTOMATICA|S",
          "A6|Az1|LOTTOMATICA|S", "A7|Az1|LOTTOMATICA|S", "A8|Az1|LOTTOMATICA|N", "O'1|Az'3|LOTTOMATICA|N"}},
        // Any company chosen: boards of every company that has one, not its own only.
        {"",
         "Az1",
         {"A1|Az1|LOTTOMATICA|N", "A5|Az2|LOTTOMATICA|S", "A6|Az1|LOTTOMATICA|S", "A7|Az1|LOTTOMATICA|S",
          "A8|Az1|LOTTOMATICA|N", "O'1|Az'3|LOTTOMATICA|N"}},
        {"L1",
         "",
         {"A1|Az1|LOTTOMATICA|N", "A2||LOTTOMATICA|N", "A6|Az1|LOTTOMATICA|S", "A7|Az1|LOTTOMATICA|S"}},
        {"L2", "Az2", {"A5|Az2|LOTTOMATICA|S", "A8|Az1|LOTTOMATICA|N"}},
        {"L'3", "", {"O'1|Az'3|LOTTOMATICA|N"}},
        {"nessuno", "", {}},
    };
    // The registry is not emptied between cases, so each rebuild must also drop the rows of the
    // one before. The last case finds no board, and still returns true with an empty registry.
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.locale) + "/" + c.azienda);
        ASSERT_TRUE(CaricaAnagraficaAAMS(app(), QString::fromLatin1(c.locale),
                                         QString::fromLatin1(Lottomatica), QString::fromLatin1(c.azienda)));
        QStringList r = registro();
        // Sorted because the expected lists are in code order and the order of insertion is not
        // being checked.
        r.sort();
        EXPECT_EQ(r, c.atteso);
        // Every reading column empty.
        EXPECT_EQ(
            righe(QStringLiteral("select count(*) from AnagraficaAAMS where contin is not null or contout "
                                 "is not null or ContInParz is not null or ContOutParz is not null or "
                                 "EsitoLettura is not null or dataultimalettura is not null")),
            QStringList{QStringLiteral("0")});
    }
    // Without a concessionaire the boards of every concessionaire are taken.
    ASSERT_TRUE(CaricaAnagraficaAAMS(app(), QStringLiteral("L1"), QString(), QStringLiteral("x")));
    // No board has company "x", yet three of the four rows are LOTTOMATICA's and A4 is COGETECH's:
    // the value only demands that a company be present, which removes A2.
    QStringList r = registro();
    r.sort();
    EXPECT_EQ(r, QStringList({"A1|Az1|LOTTOMATICA|N", "A4|Az2|COGETECH|N", "A6|Az1|LOTTOMATICA|S",
                              "A7|Az1|LOTTOMATICA|S"}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// Two boards with one code give a single row, with company and blocked flag both from the second:
// D1 ends blocked because only its second board is sold, D2 ends free although its first is
// obsolete.
TEST_F(Registro, UnCodiceDueVolteUnaRigaColBloccoDellUltima) {
    scheda("D1", "Prima", "LOTTOMATICA", "L1");
    scheda("D1", "Seconda", "LOTTOMATICA", "L1", "0", "1");
    scheda("D2", "Prima", "LOTTOMATICA", "L1", "1");
    scheda("D2", "Seconda", "LOTTOMATICA", "L1");
    ASSERT_TRUE(CaricaAnagraficaAAMS(app(), QString(), QString::fromLatin1(Lottomatica), QString()));
    QStringList r = registro();
    r.sort();
    EXPECT_EQ(r, QStringList({"D1|Seconda|LOTTOMATICA|S", "D2|Seconda|LOTTOMATICA|N"}));
}

// Machines follow other rules than boards: S1 entered twice stays twice, the inactive S2 is taken,
// and the company column stays empty although "Az" is passed. S2 also shows that the
// concessionaire passed does not filter. Null and empty codes are still skipped.
TEST_F(Registro, RicostruzioneDellaSala) {
    macchina("S1", "LOTTOMATICA", "L1");
    macchina("S2", "COGETECH", "L1", 0);
    macchina("S1", "LOTTOMATICA", "L1");
    macchina("S3", "LOTTOMATICA", "L2");
    macchina(nullptr, "LOTTOMATICA", "L1");
    macchina("", "LOTTOMATICA", "L1");
    ASSERT_TRUE(
        CaricaAnagraficaAAMSSala(app(), QString(), QString::fromLatin1(Lottomatica), QStringLiteral("Az")));
    QStringList r = registro();
    r.sort();
    EXPECT_EQ(r,
              QStringList({"S1||LOTTOMATICA|N", "S1||LOTTOMATICA|N", "S2||COGETECH|N", "S3||LOTTOMATICA|N"}));
    // The venue does filter, and the four rows of the first rebuild are gone.
    ASSERT_TRUE(CaricaAnagraficaAAMSSala(app(), QStringLiteral("L2"), QString(), QString()));
    EXPECT_EQ(registro(), QStringList({"S3||LOTTOMATICA|N"}));
    EXPECT_EQ(
        righe(QStringLiteral("select count(*) from AnagraficaAAMS where contin is not null or EsitoLettura "
                             "is not null or dataultimalettura is not null or ContOutParz is not null")),
        QStringList{QStringLiteral("0")});
}

TEST_F(Registro, UnaRicostruzioneFallitaLasciaIlRegistroComEra) {
    for (const char* c : {"F1", "F2", "F3", "F4", "F5", "F6"}) {
        scheda(c, "Az", "LOTTOMATICA", "L1");
        macchina(c, "LOTTOMATICA", "L1");
    }
    const QStringList prima = tutto();
    // Makes sure the old row is there, since two empty lists would compare equal and prove
    // nothing.
    ASSERT_EQ(prima.size(), 1);
    // The refusal hits F5, neither the first nor the last code, so that a rebuild can be under way
    // when it fails. The trigger stays in place for both rebuilds, and both dialects raise the
    // same text, which the message box must carry.
    sullaDitta(
        QStringLiteral("create trigger rifiuta before insert on AnagraficaAAMS when new.CodiceAAMS = 'F5' "
                       "begin select raise(abort, 'quinta rifiutata'); end"),
        QStringLiteral("create trigger rifiuta before insert on AnagraficaAAMS for each row begin if "
                       "new.CodiceAAMS = 'F5' then signal sqlstate '45000' set message_text = 'quinta "
                       "rifiutata'; end if; end"));
    EXPECT_FALSE(CaricaAnagraficaAAMS(app(), QString(), QString::fromLatin1(Lottomatica), QString()));
    EXPECT_EQ(tutto(), prima);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QLatin1String("quinta rifiutata")))
        << boxes.texts().first().toStdString();
    // Without this the box of the first failure would be counted with that of the second.
    boxes.clear();
    EXPECT_FALSE(CaricaAnagraficaAAMSSala(app(), QString(), QString(), QString()));
    EXPECT_EQ(tutto(), prima);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QLatin1String("quinta rifiutata")));
}

// A missing row and a Null value both give an empty key. A stored value comes back unchanged: the
// spaces at both ends stay, and the doubled apostrophe is only SQL quoting.
TEST_F(Registro, LaChiaveDeiPortaliComeMemorizzata) {
    EXPECT_EQ(ChiavePortali(app()), QString()) << "no installation has a key";
    ASSERT_TRUE(app().ExecuteMenu(QStringLiteral(
        "insert into impostazioni (Sezione, Chiave, Valore) values ('Portali', 'ChiavePortali', null)")));
    EXPECT_EQ(ChiavePortali(app()), QString());
    ASSERT_TRUE(app().ExecuteMenu(
        QStringLiteral("update impostazioni set Valore = ' K''ey x ' where Sezione = 'Portali' and Chiave = "
                       "'ChiavePortali'")));
    EXPECT_EQ(ChiavePortali(app()), QStringLiteral(" K'ey x "));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

} // namespace
} // namespace tiv::gestori::test
