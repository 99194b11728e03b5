// The meter readings as the writers add them, on an SQLite company or, with TIV_CONTATORI_SU_MARIADB, on the
// test MariaDB.
#include "appobject/tests/appfixture.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/runtime.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/contatori/letture.h"
#include "toolkit/journal/giornale.h"

#include <gtest/gtest.h>

namespace tiv::toolkit::contatori {
namespace {

// The fixed time is not midnight, so an iddata stamped with the date alone can be told from one
// stamped with the time; its day also differs from the readings' own 10 March.
const QDateTime Adesso(QDate(2024, 3, 14), QTime(10, 15, 30));

Money euro(const char* testo) {
    return *Money::parse(QString::fromLatin1(testo));
}

class LettureTest : public app::test::AppTest {
protected:
    // The clock is fixed before any reading is written, because iddata is compared with Adesso to
    // the second. The user set last is the one the cases expect wherever a writer stamps who is
    // logged in.
    void SetUp() override {
        AppTest::SetUp();
        sys::Clock::setFixed(Adesso);
#ifdef TIV_CONTATORI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_contatori")));
#else
        login();
#endif
        app().setUser(QStringLiteral("Mario"));
    }
    // The fixed time is shared state of sys::Clock and would otherwise carry over into the tests
    // that run next.
    void TearDown() override {
        sys::Clock::reset();
    }

    void run(const QString& statement) {
        ASSERT_TRUE(app().Execute(statement))
            << statement.toStdString() << boxes.texts().join(u'|').toStdString();
    }
    // Each call opens its own empty recordset. Assertions return from this helper alone, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test.
    void aggiungi(Tipo tipo, const Lettura& l) {
        const app::RecordsetPtr rs = ApriContatori(app());
        ASSERT_TRUE(rs);
        AggiungiLettura(*rs, app(), tipo, l);
    }
    // The last row added.
    app::RecordsetPtr ultima() {
        return app().OpenRecordSet(
            QStringLiteral("select * from Contatori where id = (select max(id) from Contatori)"));
    }
};

// Every value a writer could give, so that a column left Null is one the kind does not fill.
Lettura completa() {
    Lettura l;
    l.codiceAams = QStringLiteral("AAMS01");
    l.dataContatore = QDate(2024, 3, 10);
    l.oraLettura = QTime(9, 30, 5);
    l.lettura = QStringLiteral("000123450000067800");
    l.in = euro("1200");
    l.out = euro("950");
    l.codLocale = QStringLiteral("7");
    // Both links lie above 4294967295, so a writer that cut them to 32 bits would store a
    // different number.
    l.linkApparecchio = 5000000000LL;
    l.linkScheda = 6000000000LL;
    l.modello = QStringLiteral("Mod");
    l.denominazione = QStringLiteral("Sala");
    l.codConcessionario = QStringLiteral("CONC");
    return l;
}

// The member lettura holds the TipoContatore expected, not the reading's text; causale holds the
// CodCausale.
struct Caso {
    Tipo tipo;
    const char* causale;
    const char* lettura;
    const char* idOperatore;
    bool oraPresente;    // iddata with the time of day, or today's date alone
    const char* colonne; // every column besides id and sincronizzato that holds a value
};

// Terminale and Ritiro expect a fixed idOperatore instead of the user; for Ritiro the user goes
// into CodOperatore. Portale alone fills the two percentages.
const Caso Casi[] = {
    {Tipo::Terminale, "Contatore", "Vosko", "Vosko", false,
     "CodCausale,TipoContatore,DataContatore,oraLettura,Lettura,CodiceAAMS,CnTotIn,CnTotOut,idOperatore,"
     "iddata"},
    {Tipo::Inserimento, "Contatore", "Ludora", "Mario", true,
     "CodCausale,TipoContatore,CodiceAAMS,DataContatore,CnTotIn,CnTotOut,LinkApparecchio,LinkScheda,"
     "CodLocale,"
     "idOperatore,iddata"},
    {Tipo::Ritiro, "Ritiro", "Manuale", "Vosko", false,
     "CodCausale,TipoContatore,DataContatore,oraLettura,CodiceAAMS,CnTotIn,CnTotOut,CodOperatore,idOperatore,"
     "iddata"},
    {Tipo::InstallaFurgone, "Installa", "Manuale", "Mario", false,
     "CodCausale,TipoContatore,CodiceAAMS,Modello,Denominazione,CodConcessionario,DataContatore,CnTotIn,"
     "CnTotOut,"
     "CodLocale,LinkApparecchio,LinkScheda,idOperatore,iddata"},
    {Tipo::RitiroFurgone, "Ritiro", "Manuale", "Mario", false,
     "CodCausale,TipoContatore,CodiceAAMS,Modello,Denominazione,CodConcessionario,DataContatore,CnTotIn,"
     "CnTotOut,"
     "CodLocale,LinkApparecchio,LinkScheda,idOperatore,iddata"},
    {Tipo::Portale, "SITO", "Concessionario", "Mario", true,
     "CodCausale,TipoContatore,CodiceAAMS,Modello,Denominazione,CodConcessionario,DataContatore,CnTotIn,"
     "CnTotOut,"
     "CodLocale,LinkApparecchio,LinkScheda,PercPagGlobale,PercPagParziale,idOperatore,iddata"},
};

TEST_F(LettureTest, EachKindFillsExactlyItsWritersColumns) {
    for (const Caso& caso : Casi) {
        SCOPED_TRACE(caso.colonne);
        // An empty table makes the Portale case count its partial percentage against zero meters,
        // 100 x 950 / 1200 = 79.17, so PercPagParziale holds a value. It also keeps ultima from
        // returning the previous kind's row when nothing was added.
        run(QStringLiteral("delete from Contatori"));
        ASSERT_NO_FATAL_FAILURE(aggiungi(caso.tipo, completa()));
        const app::RecordsetPtr rs = ultima();
        ASSERT_TRUE(rs && !rs->isEOF());
        const QStringList attese = QString::fromLatin1(caso.colonne).split(u',');
        for (const QString& nome : rs->fieldNames()) {
            // These two get a value without the writer, so the Null test does not apply;
            // sincronizzato is checked for 0 below.
            if (nome.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 ||
                nome.compare(QLatin1String("sincronizzato"), Qt::CaseInsensitive) == 0)
                continue;
            // One comparison covers both directions: a listed column must hold a value and an
            // unlisted one must be Null. Modello, for example, has to stay Null for Terminale
            // although completa gives it.
            EXPECT_EQ(sys::isNull(rs->value(nome)), !attese.contains(nome, Qt::CaseInsensitive))
                << nome.toStdString();
        }
        EXPECT_EQ(rs->value(QStringLiteral("codcausale")).toString(), QLatin1String(caso.causale));
        EXPECT_EQ(rs->value(QStringLiteral("TIPOCONTATORE")).toString(), QLatin1String(caso.lettura));
        EXPECT_EQ(rs->value(QStringLiteral("IdOperatore")).toString(), QLatin1String(caso.idOperatore));
        EXPECT_EQ(rs->value(QStringLiteral("iddata")).toDateTime(),
                  caso.oraPresente ? Adesso : QDateTime(Adesso.date(), QTime(0, 0)));
        EXPECT_EQ(giornale::denaro(rs->value(QStringLiteral("cntotin"))), euro("1200"));
        EXPECT_EQ(giornale::denaro(rs->value(QStringLiteral("CNTotOut"))), euro("950"));
        EXPECT_EQ(rs->value(QStringLiteral("sincronizzato")).toInt(), 0);
        if (caso.tipo == Tipo::Ritiro) {
            EXPECT_EQ(rs->value(QStringLiteral("CodOperatore")).toString(), QLatin1String("Mario"));
        }
        if (attese.contains(QLatin1String("LinkScheda"))) {
            EXPECT_EQ(rs->value(QStringLiteral("linkscheda")).toLongLong(), 6000000000LL);
        }
        if (attese.contains(QLatin1String("oraLettura"))) {
            EXPECT_EQ(rs->value(QStringLiteral("OraLettura")).toDateTime().time(), QTime(9, 30, 5));
        }
        // completa gives CONC, but a portal reading is expected to store a fixed code of its own,
        // so the value given must not come through.
        if (caso.tipo == Tipo::Portale) {
            EXPECT_EQ(rs->value(QStringLiteral("CodConcessionario")).toString(),
                      QLatin1String("LOTTOMATICA"));
        }
    }
}

// The rows get ids 1, 2 and 3. Row 2 has the earlier date of the two for X but was added later,
// and row 3 has the highest id but another code, so going by date or ignoring the code would each
// pick a wrong row. The lower-case x must still find X.
TEST_F(LettureTest, ThePreviousReadingIsTheLastAddedWhateverItsDate) {
    run(QStringLiteral("insert into Contatori (CodiceAAMS, DataContatore, CnTotIn, CnTotOut) "
                       "values ('X', #03/10/2024#, 1000, 800)"));
    run(QStringLiteral("insert into Contatori (CodiceAAMS, DataContatore, CnTotIn, CnTotOut) "
                       "values ('X', #03/01/2024#, 900, 700)"));
    run(QStringLiteral("insert into Contatori (CodiceAAMS, DataContatore, CnTotIn, CnTotOut) "
                       "values ('Y', #03/01/2024#, 5, 5)"));
    const std::optional<Precedente> p = LetturaPrecedente(app(), QStringLiteral("x"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->id, 2);
    EXPECT_EQ(p->in, euro("900"));
    EXPECT_FALSE(LetturaPrecedente(app(), QStringLiteral("Z'")));

    // The portal reading of X against it, stored as computed.
    Lettura l = completa();
    l.codiceAams = QStringLiteral("X");
    ASSERT_NO_FATAL_FAILURE(aggiungi(Tipo::Portale, l));
    const app::RecordsetPtr rs = ultima();
    // Against row 2 this is 100 x (950 - 700) / (1200 - 900) = 83.33 after rounding, while the
    // global percentage keeps its digits.
    EXPECT_EQ(giornale::denaro(rs->value(QStringLiteral("PercPagParziale"))), euro("83.33"));
    EXPECT_DOUBLE_EQ(rs->value(QStringLiteral("PercPagGlobale")).toDouble(), 95000.0 / 1200.0);
    // Now the last one is the portal reading itself.
    EXPECT_EQ(LetturaPrecedente(app(), QStringLiteral("X"))->in, euro("1200"));
}

TEST(Percentuali, ZeroDivisorsAndNullMetersGiveNoPercentage) {
    const Precedente x{2, euro("900"), euro("700")};
    // The two percentages go empty independently. With IN 900 against a previous 900 the partial
    // divisor is 0 while the global one is still 900; a Null in either previous meter empties just
    // the partial one. The last case divides -50 by -100, which gives 50.
    struct {
        const char* in;
        const char* out;
        std::optional<Precedente> precedente;
        std::optional<double> globale;
        const char* parziale; // nullptr: Null
    } const casi[] = {
        {"1200", "950", x, 95000.0 / 1200.0, "83.33"},
        {"1200", "950", std::nullopt, 95000.0 / 1200.0, "79.17"},
        {"0", "950", std::nullopt, std::nullopt, nullptr},
        {"900", "950", x, 95000.0 / 900.0, nullptr},
        {"1200", "950", Precedente{2, std::nullopt, euro("700")}, 95000.0 / 1200.0, nullptr},
        {"1200", "950", Precedente{2, euro("900"), std::nullopt}, 95000.0 / 1200.0, nullptr},
        // 100 x 1 / 800 = 0,125: the half goes to the even hundredth
        {"1700", "701", x, 70100.0 / 1700.0, "0.12"},
        // a meter that went back: a negative divisor
        {"800", "650", x, 65000.0 / 800.0, "50"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.in) + "/" + c.out);
        const Percentuali p = CalcolaPercentuali(euro(c.in), euro(c.out), c.precedente);
        // Presence is compared first and a mismatch ends the test, since reading an empty optional
        // below would be undefined.
        ASSERT_EQ(p.globale.has_value(), c.globale.has_value());
        if (c.globale) {
            EXPECT_DOUBLE_EQ(*p.globale, *c.globale);
        }
        ASSERT_EQ(p.parziale.has_value(), c.parziale != nullptr);
        if (c.parziale) {
            EXPECT_EQ(*p.parziale, euro(c.parziale));
        }
    }
}

} // namespace
} // namespace tiv::toolkit::contatori
