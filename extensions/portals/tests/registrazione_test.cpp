// The batch reading's save into Contatori: every column of a reading in both variants, the payout
// percentages against the code's last reading (this save's own readings included), missing source rows,
// rows passed over, and a save refused half-way storing nothing. On SQLite, or on the test MariaDB in the
// second build of this file.

#include "appobject/tests/appfixture.h"
#include "extensions/portals/core/registrazione.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/sys/runtime.h"
#include "tests/support/mariadbserver.h"
#include "toolkit/contatori/letture.h"
#include "toolkit/journal/giornale.h"

#include <QProcess>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace tiv::gestori::test {
namespace {

// These tests hand RegistraLetture a grid of readings built by letto, then read Contatori back
// through righe, which gives one string per row with the columns joined by "|" and a null shown as
// empty text. The fixture logs in, fixes the clock and fills the source tables again for each
// test, so that the texts expected below can be exact. A test that saves more than once empties
// Contatori in between, since a stored reading changes the partial percentage of the next one of
// its code.
const QDateTime Adesso(QDate(2026, 12, 27), QTime(18, 30, 15));
// The order of these columns is the order of the fields in the string the first test expects, so
// the two have to change together.
const QString Colonne = QStringLiteral(
    "CodCausale, TipoContatore, CodiceAAMS, Modello, Denominazione, CodConcessionario, DataContatore, "
    "CnTotIn, "
    "CnTotOut, iddata, idOperatore, CodLocale, LinkApparecchio, LinkScheda, PercPagGlobale, PercPagParziale");

// The arguments come in the order code, IN, OUT, state, date, while RigaLettura takes the state
// second; the counters sit together here so that most rows can leave out state and date. The
// default date is day first and without leading zeros.
RigaLettura letto(const char* codice, const char* in, const char* out, const char* stato = "Letto",
                  const char* data = "5/3/2013 - 9:7") {
    return {QString::fromLatin1(codice), QString::fromLatin1(stato), QString::fromLatin1(in),
            QString::fromLatin1(out), QString::fromLatin1(data)};
}

// Brings a known database, user and time to every test. What a save reports to the user is read
// from boxes, which starts each test empty.
class Registrazione : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The save stamps iddata with the current time; fixed, it can be compared to the second.
        sys::Clock::setFixed(Adesso);
#ifdef TIV_GESTORI_SU_MARIADB
        TIV_REQUIRE_MARIADB(s);
        // Kept for the test that opens a second connection to the same server.
        server_ = s;
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(s, QStringLiteral("tiv_gestori_registrazione")));
#else
        login();
#endif
        // Expected back in idOperatore, so it has to be set before any save.
        app().setUser(QStringLiteral("Mario"));
        for (const char* t :
             {"MagSchede", "Apparecchi", "AnagraficaLocali", "MagProdottoDistinta", "Contatori"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
        // A board of venue L1 with its product, and a hall machine of the same venue.
        run(QStringLiteral("insert into AnagraficaLocali (CodLocale, insegna) values ('L1', 'Bar Sport')"));
        // The four ids of these source rows exceed 32 bits (6000000001 against a limit of
        // 4294967295) and differ from one another, so a link cut short or taken from the wrong
        // column shows in the result.
        run(QStringLiteral("insert into MagSchede (id, CodiceAAMS, NomeGioco, codlocale) values "
                           "(6000000001, 'A', 'Gioco A', 'L1')"));
        run(QStringLiteral("insert into MagProdottoDistinta (linkScheda, IdProdottoFinito) values "
                           "(6000000001, 7000000002)"));
        // Its board 9000000004 has no row in MagSchede: the hall variant has to take that link
        // from the machine's own row.
        run(QStringLiteral(
            "insert into Apparecchi (CodiceAAMS, NomeScheda, codlocale, Idapparecchio, idscheda) "
            "values ('A', 'Scheda A', 'L1', 8000000003, 9000000004)"));
        // Last, so that a message shown while setting up is not counted as one of the save's.
        boxes.clear();
    }
    // The clock is set through static calls and not through this object, so it would stay fixed
    // after the test.
    void TearDown() override {
        sys::Clock::reset();
    }

    // ASSERT_TRUE leaves only this function, so after a refused statement the test still goes on;
    // the messages shown so far are added to the failure to tell why.
    void run(const QString& statement) {
        ASSERT_TRUE(app().Execute(statement))
            << statement.toStdString() << boxes.texts().join(u'|').toStdString();
    }
    QStringList letture() {
        return righe(QStringLiteral("select ") + Colonne + QStringLiteral(" from Contatori order by id"));
    }
    // The two percentages of the readings, in the order of their ids.
    QStringList percentuali() {
        return righe(QStringLiteral("select PercPagGlobale, PercPagParziale from Contatori order by id"));
    }

    tiv::test::MariaDbServer server_;
};

// Only A is in the state "Letto", so one row is written. B is passed over although its counters
// are valid numbers, and none of the three rows passed over counts as not registered.
TEST_F(Registrazione, OgniColonnaDiUnaLetturaNeiDueModi) {
    const QList<RigaLettura> griglia = {letto("A", "1234,56", "987,65"), letto("B", "0", "0", "Non Letto"),
                                        letto("C", "", "", "In Attesa"), letto("D", "", "", "IN ATTESA")};
    for (const bool sala : {false, true}) {
        SCOPED_TRACE(sala ? "sala" : "gestore");
        run(QStringLiteral("delete from Contatori"));
        const EsitoSalvataggio esito = RegistraLetture(app(), griglia, sala);
        EXPECT_TRUE(esito.registrato);
        EXPECT_EQ(esito.scritte, 1);
        EXPECT_TRUE(esito.nonRegistrate.isEmpty());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        // The model comes from the board's NomeGioco in one variant and from the machine's
        // NomeScheda in the other; the venue's name is the same in both.
        const QString macchina =
            sala ? QStringLiteral("Scheda A|Bar Sport") : QStringLiteral("Gioco A|Bar Sport");
        // LinkApparecchio, then LinkScheda: the machine row's two ids for the hall, otherwise the
        // finished product and the board it is made with.
        const QString link =
            sala ? QStringLiteral("8000000003|9000000004") : QStringLiteral("7000000002|6000000001");
        // 987,65 / 1234,56 is 80,00016 %, kept to four decimals as 80,0002; without an earlier
        // reading the partial is the same figure to the cent, 80. The date keeps its day but loses
        // its time, 9:7 becoming midnight.
        EXPECT_EQ(letture(), QStringList{QStringLiteral("SITO|Concessionario|A|") + macchina +
                                         QStringLiteral("|LOTTOMATICA|2013-03-05 00:00:00|1234,56|987,65|"
                                                        "2026-12-27 18:30:15|Mario|L1|") +
                                         link + QStringLiteral("|80,0002|80")});
    }
    EXPECT_EQ(testoSalvataggio({}), QStringLiteral("Salvataggio Effettuato!"));
}

TEST_F(Registrazione, LePercentualiControLUltimaLetturaDelCodice) {
    struct Caso {
        const char* nome;
        const char* prima; // a reading stored before, as "IN, OUT" of an insert; nullptr for none
        QList<RigaLettura> griglia;
        QStringList attese; // PercPagGlobale|PercPagParziale of the new rows
    };
    // With 800, 750 before and 1000, 900 now, the global is 900/1000 = 90 and the partial
    // (900-750)/(1000-800) = 75. An IN that has not moved, or an earlier one that is null, leaves
    // the partial empty but not the global. In the last case "a" has to find the row of "A": its
    // IN difference is then 0 and the partial empty, where a first reading would give 66,67. The
    // third row gives (350-200)/(500-300) = 75.
    const Caso casi[] = {
        // The first reading: the partial is the global one rounded, halves to the even cent.
        {"prima 12,345", nullptr, {letto("A", "200", "24,69")}, {"12,345|12,34"}},
        {"prima 12,355", nullptr, {letto("A", "200", "24,71")}, {"12,355|12,36"}},
        {"contro la precedente", "800, 750", {letto("A", "1000,00", "900,00")}, {"90|75"}},
        {"IN 0", nullptr, {letto("A", "0", "0")}, {"|"}},
        {"nessun gioco da allora", "1000, 900", {letto("A", "1000", "950")}, {"95|"}},
        {"contatore precedente vuoto", "null, 900", {letto("A", "1000", "950")}, {"95|"}},
        // Two rows of one code: the second against the first, stored a moment before in the same save.
        {"due righe di un codice",
         "100, 50",
         {letto("A", "300", "200"), letto("a", "300", "200"), letto("A", "500", "350", "lEtTo")},
         {"66,6667|75", "66,6667|", "70|75"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // A reading left by the case before would be taken as the previous one of code A.
        run(QStringLiteral("delete from Contatori"));
        if (c.prima)
            run(QStringLiteral("insert into Contatori (CodiceAAMS, CnTotIn, CnTotOut) values ('A', %1)")
                    .arg(QLatin1String(c.prima)));
        ASSERT_TRUE(RegistraLetture(app(), c.griglia, false).registrato);
        QStringList r = percentuali();
        // The reading inserted by hand has the lowest id and no percentages; only the rows of the
        // save are compared.
        if (c.prima)
            r.removeFirst();
        EXPECT_EQ(r, c.attese);
    }
}

// A missing source row does not stop a reading from being stored: the counters are written and
// only the columns that row would have filled stay null.
TEST_F(Registrazione, RigheDiOrigineMancantiLascianoVuoteLeLoroColonne) {
    // B: no board; E: a board of a venue that does not exist and without product row.
    run(QStringLiteral(
        "insert into MagSchede (id, CodiceAAMS, NomeGioco, codlocale) values (5, 'E', 'Gioco E', "
        "'L9')"));
    const EsitoSalvataggio esito =
        RegistraLetture(app(), {letto("B", "10", "5"), letto("E", "10", "5")}, false);
    EXPECT_TRUE(esito.registrato);
    // E keeps the venue code L9 and the link 5, both from its board, while the venue's name and
    // the product link have no row to come from.
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS, Modello, Denominazione, CodLocale, LinkApparecchio, "
                                   "LinkScheda, CnTotIn from Contatori order by id")),
              (QStringList{"B||||||10", "E|Gioco E||L9||5|10"}));
    // Empty, not blank: Null where no row gave a value.
    EXPECT_EQ(
        righe(QStringLiteral("select CodiceAAMS from Contatori where Modello is null and Denominazione is "
                             "null and CodLocale is null and LinkApparecchio is null and LinkScheda is "
                             "null")),
        QStringList{"B"});
    // The hall variant without its machine row.
    run(QStringLiteral("delete from Contatori"));
    ASSERT_TRUE(RegistraLetture(app(), {letto("B", "10", "5")}, true).registrato);
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS, Modello, Denominazione, CodLocale, LinkApparecchio, "
                                   "LinkScheda from Contatori")),
              QStringList{"B|||||"});
}

// These rows are "Letto" but hold a value that cannot be read: letters in a number, comma and
// point together, 31 February, a point as in 1.000. Unlike rows in another state they are listed
// by code, in grid order, and the save still counts as done.
TEST_F(Registrazione, UnContatoreOUnaDataIlleggibileSaltaLaRiga) {
    const EsitoSalvataggio esito =
        RegistraLetture(app(),
                        {letto("X1", "12a", "5"), letto("A", "10", "5"), letto("X2", "10", "5,5.0"),
                         letto("X3", "10", "5", "Letto", "31/02/2013 - 9:7"), letto("X4", "1.000", "5")},
                        false);
    EXPECT_TRUE(esito.registrato);
    EXPECT_EQ(esito.scritte, 1);
    EXPECT_EQ(esito.nonRegistrate, (QStringList{"X1", "X2", "X3", "X4"}));
    EXPECT_EQ(righe(QStringLiteral("select CodiceAAMS from Contatori")), QStringList{"A"});
    EXPECT_EQ(testoSalvataggio(esito.nonRegistrate),
              QStringLiteral("Salvataggio Effettuato!\rLetture non registrate: X1, X2, X3, X4"));
}

// The trigger refuses code R inside the database, so the failure comes after the save has begun
// writing.
TEST_F(Registrazione, UnaLetturaRifiutataNonRegistraNulla) {
#ifdef TIV_GESTORI_SU_MARIADB
    data::Connection cn(server_.connectionString(QStringLiteral("tiv_gestori_registrazione")));
    cn.open();
    cn.execute(QStringLiteral("create trigger rifiuta before insert on Contatori for each row begin if "
                              "new.CodiceAAMS = 'R' then signal sqlstate '45000' set message_text = 'seconda "
                              "rifiutata'; end if; end"));
#else
    app::test::sql(
        inst(), QStringLiteral("database/base.mdb"),
        QStringLiteral("create trigger rifiuta before insert on Contatori when new.CodiceAAMS = 'R' "
                       "begin select raise(abort, 'seconda rifiutata'); end"));
#endif
    // A goes first and would be accepted alone; the count of 0 below shows that its insert was
    // undone with R's.
    const EsitoSalvataggio esito =
        RegistraLetture(app(), {letto("A", "10", "5"), letto("R", "10", "5")}, false);
    EXPECT_FALSE(esito.registrato);
    EXPECT_EQ(righe(QStringLiteral("select count(*) from Contatori")), QStringList{"0"});
    // The refusal reaches the user as a single message carrying the database's own text, and the
    // caller as registrato false.
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().contains(QLatin1String("seconda rifiutata")))
        << boxes.texts().first().toStdString();
}

#ifdef TIV_SALVA_LETTURE
TEST_F(Registrazione, DuePostazioniSalvanoLoStessoCodiceUnaDopoLAltra) {
    run(QStringLiteral("insert into Contatori (CodiceAAMS, CnTotIn, CnTotOut) values ('A', 100, 50)"));
    // Both processes are started before either is waited for, so that their saves can overlap.
    // QProcess cannot be copied or moved, hence the pointers.
    std::vector<std::unique_ptr<QProcess>> postazioni;
    for (const char* primo : {"1000", "1050"}) {
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        proc->start(QStringLiteral(TIV_SALVA_LETTURE),
                    {inst().path(), QStringLiteral("base"), QStringLiteral("A"), QLatin1String(primo),
                     QStringLiteral("15")});
    }
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(120000)) << "a workstation is still saving";
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    // Every reading's partial percentage against the one stored just before it, whichever workstation
    // stored that.
    const app::RecordsetPtr rs = app().OpenRecordSet(
        QStringLiteral("select CnTotIn, CnTotOut, PercPagParziale from Contatori order by id"));
    ASSERT_TRUE(rs && rs->State() == 1);
    // Empty for the first row, the one inserted by hand without percentages, which is therefore
    // not checked.
    std::optional<toolkit::contatori::Precedente> prima;
    int letture = 0;
    for (; !rs->isEOF(); rs->MoveNext(), ++letture) {
        const Money in = giornale::denaro(rs->value(QStringLiteral("CnTotIn")));
        const Money out = giornale::denaro(rs->value(QStringLiteral("CnTotOut")));
        if (prima) {
            SCOPED_TRACE(letture);
            // The expected value comes from the toolkit's own calculation, so this checks which
            // reading was taken as the previous one, not the arithmetic.
            const auto attesa = toolkit::contatori::CalcolaPercentuali(in, out, prima).parziale;
            const QVariant parziale = rs->value(QStringLiteral("PercPagParziale"));
            ASSERT_EQ(sys::isNull(parziale), !attesa.has_value());
            if (attesa) {
                EXPECT_EQ(giornale::denaro(parziale), *attesa);
            }
        }
        // Taken from every row, whichever process wrote it. The query reads no id, so a running
        // number stands in its place.
        prima = toolkit::contatori::Precedente{letture + 1, in, out};
    }
    // The reading inserted at the start and 15 from each of the two processes; a lost save would
    // show here.
    EXPECT_EQ(letture, 31);
}
#endif

} // namespace
} // namespace tiv::gestori::test
