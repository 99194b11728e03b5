// The apply of the downloaded master data to the company: each kind's rows added, updated, deactivated and
// stamped, the kinds that replace or overwrite, a download with nothing in it, and a kind that fails
// rolled back whole. The download is read from a head office of the schema on an SQLite file; the company
// is SQLite, or the test MariaDB in the second build of this file.

#include "appobject/tests/appfixture.h"
#include "extensions/sync/core/elabora.h"
#include "extensions/sync/tests/dittafixture.h"
#include "extensions/sync/tests/scaricofixture.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "tests/support/mariadbserver.h"

// Applies downloads to a company seeded by each test and compares the resulting rows as text, with
// fields joined by "|" and Null shown as nothing. SetUp logs in, empties the tables involved,
// creates the head office and stops the clock; a test then fills both sides and calls applica,
// which runs the kind's query on the head office and hands the open result to ElaboraRisposta.
// Stamps in the expected rows come from the stopped clock, so the two must change together. Seeded
// values differ from downloaded ones, so a kept column can be told from an overwritten one.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::clientsala::test {
namespace {

// The apostrophe makes each query and update that carries the hall's name prove its quoting; in
// the SQL written here it appears as 'O''Hara'.
const QString Sala = QStringLiteral("O'Hara");

class Elabora : public app::test::AppTest {
protected:
    // The login comes before the deletes because they run through the application object.
    // ASSERT_NO_FATAL_FAILURE is needed around the helpers: a fatal assertion inside one leaves
    // only that helper, and the setup would carry on.
    void SetUp() override {
        AppTest::SetUp();
#ifdef TIV_CLIENTSALA_SU_MARIADB
        TIV_REQUIRE_MARIADB(s);
        // Kept for the rollback test, which opens its own connection to the server to create a
        // trigger.
        server_ = s;
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(s, QStringLiteral("tiv_elabora")));
#else
        login();
#endif
        // The same seven tables that tutto reads. Emptying them means that the rows a test finds
        // are those it inserted or downloaded; a table added to one list belongs in the other too.
        for (const char* t :
             {"Apparecchi", "AnagraficaLocali", "AnagCategorieApparecchi", "LocaliConcessionari",
              "LocaliPercentuali", "AnagraficaAziendeConcessionari", "TabAssociazioneConti"})
            ASSERT_TRUE(app().Execute(QStringLiteral("delete from ") + QLatin1String(t)));
        ASSERT_NO_FATAL_FAILURE(sede.crea(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") +
                                          dir.filePath("sede.mdb")));
        // The time of day is deliberate: the expected stamps read 2026-12-27 00:00:00, so only the
        // date may be stored.
        sys::Clock::setFixed(QDateTime(QDate(2026, 12, 27), QTime(10, 30)));
        // Cleared last, so that messages raised during setup do not count in the checks that none
        // appeared.
        boxes.clear();
    }
    // The fixed clock outlives the fixture, so it must be released here or later tests would run
    // on 27 December 2026.
    void TearDown() override {
        sys::Clock::reset();
        AppTest::TearDown();
    }
    // The kind's download from the head office, applied.
    void applica(const QString& tipo) {
        // The kind chooses both the query and the way its rows are applied; the query is limited
        // to the hall Sala.
        ElaboraRisposta(app(), tipo, sede.apri(queryScarico(tipo, Sala)));
    }
    // Meters 10 and 20, last collection on 1 November, place X and operator prima are the marks
    // the tests look for afterwards. The # dates are month first. nome goes between quotes as it
    // is, so it must not hold an apostrophe.
    void macchinaLocale(int scheda, const QString& nome) {
        ASSERT_TRUE(app().Execute(
            QStringLiteral("insert into Apparecchi (idscheda, NomeScheda, CnTotIn, CnTotOut, UltimoIncasso, "
                           "CodLocale, attiva, iddata, idOperatore) values (%1, '%2', 10, 20, #11-01-2026#, "
                           "'X', 1, #01-01-2026#, 'prima')")
                .arg(scheda)
                .arg(nome)));
    }
    // The expected strings follow this column order, so a column added or moved here shifts them
    // all. Sorting by idscheda rather than id puts machine 1 at index 0 whatever the order of
    // insertion.
    QStringList macchine() {
        return righe(QStringLiteral(
            "select idscheda, Idapparecchio, NomeScheda, CodiceInterno, CodiceABarre, CodiceAAMS, "
            "TipologiaIncasso, Categoria, percEuro, percScatti, percRange, UltimoIncasso, CnTotIn, CnTotOut, "
            "ChHopper1, ChHopper2, ChHopper3, CodLocale, CodConcessionario, attiva, datasospeso, iddata, "
            "idOperatore from Apparecchi order by idscheda"));
    }
    // Every table the download writes, row by row.
    QStringList tutto() {
        // Taken before and after an apply, this shows whether anything changed: all columns are
        // read, stamps and ids included.
        QStringList r;
        for (const char* t :
             {"Apparecchi", "AnagraficaLocali", "AnagCategorieApparecchi", "LocaliConcessionari",
              "LocaliPercentuali", "AnagraficaAziendeConcessionari", "TabAssociazioneConti"})
            r << righe(QStringLiteral("select * from %1 order by id").arg(QLatin1String(t)));
        return r;
    }

    // Declared before sede, so it is destroyed after it: the folder is removed only once the head
    // office object is gone.
    QTemporaryDir dir;
    SedeProva sede;
    // Stays at its default in the SQLite build, where sullaDitta does not use it.
    tiv::test::MariaDbServer server_;
};

// Machine 1 is on both sides and is updated, 2 is only local and is deactivated, 3 is only
// downloaded and is added, and 4 belongs to another hall.
TEST_F(Elabora, MacchineAggiornateAggiunteEDisattivate) {
    macchinaLocale(1, QStringLiteral("Vecchia"));
    macchinaLocale(2, QStringLiteral("Tolta"));
    sede.apparecchio(1, Sala, QStringLiteral("Rinominata"));
    // The 750 must arrive as CnTotIn, since a new machine takes the downloaded meters; machine 1
    // keeps its 10 and 20.
    sede.apparecchio(3, Sala, QStringLiteral("Nuova"), QStringLiteral("750"));
    // Another hall's machine never comes down.
    sede.apparecchio(4, QStringLiteral("altra"), QStringLiteral("Altrove"));
    applica(QStringLiteral("Apparecchi"));
    // In row 1 Idapparecchio stays empty although new row 3 gets 7003: an update does not fill it.
    // In row 2 only the active flag and the suspension date differ from what was seeded.
    EXPECT_EQ(
        macchine(),
        QStringList({
            // updated: every-row columns downloaded, meters, last collection and stamps its own
            "1||Rinominata|I1|B1|GA1|6|AWP|0,5|0,125|0,25|2026-11-01 00:00:00|10|20|1|2|3|O'Hara|C1|1||"
            "2026-01-01 00:00:00|prima",
            "2||Tolta||||0|||||2026-11-01 00:00:00|10|20||||X||0|2026-12-27 00:00:00|"
            "2026-01-01 00:00:00|prima",
            "3|7003|Nuova|I3|B3|GA3|6|AWP|0,5|0,125|0,25|2026-11-30 00:00:00|750|200|1|2|3|O'Hara|C3|1||"
            "2026-12-27 00:00:00|Administrator",
        }));

    // A later run sends 2 again: active, its suspension date and meters kept; 1 is no longer sent.
    sys::Clock::setFixed(QDateTime(QDate(2026, 12, 29), QTime(9, 0)));
    // Without its link row machine 1 drops out of the download, though its record in MagSchede is
    // left alone.
    sede.esegui(QStringLiteral("delete from MagProdottoDistinta where linkScheda = 1"));
    // The 999 is a probe: it would show up in CnTotIn if an update overwrote the meters.
    sede.apparecchio(2, Sala, QStringLiteral("Tornata"), QStringLiteral("999"));
    // Lower case on purpose: the kind's name must be accepted in either case by the query and by
    // the apply.
    applica(QStringLiteral("apparecchi"));
    const QStringList dopo = macchine();
    // Fatal, because the checks below index into the list.
    ASSERT_EQ(dopo.size(), 3);
    EXPECT_TRUE(dopo[0].contains(QStringLiteral("|0|2026-12-29 00:00:00|"))) << dopo[0].toStdString();
    EXPECT_EQ(dopo[1],
              QStringLiteral("2||Tornata|I2|B2|GA2|6|AWP|0,5|0,125|0,25|2026-11-01 00:00:00|10|20|1|2|3|"
                             "O'Hara|C2|1|2026-12-27 00:00:00|2026-01-01 00:00:00|prima"));
}

// Each table gets one local row, so a kind that deactivated what was not sent, or deleted before
// replacing, would be caught. A machine missing from a download is deactivated only when the
// download holds some row.
TEST_F(Elabora, UnoScaricoVuotoNonToccaNulla) {
    macchinaLocale(1, QStringLiteral("Resta"));
    ASSERT_TRUE(app().Execute(
        QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('O''Hara', 1)")));
    ASSERT_TRUE(app().Execute(
        QStringLiteral("insert into AnagCategorieApparecchi (Categoria, attiva) values ('AWP', 1)")));
    ASSERT_TRUE(app().Execute(
        QStringLiteral("insert into LocaliConcessionari (CodiceConcessionario, attiva) values ('C1', 1)")));
    ASSERT_TRUE(
        app().Execute(QStringLiteral("insert into LocaliPercentuali (Categoria, attiva) values ('AWP', 1)")));
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "insert into AnagraficaAziendeConcessionari (CodiceConcessionario, Pswd) values ('C1', 'AB')")));
    ASSERT_TRUE(
        app().Execute(QStringLiteral("insert into TabAssociazioneConti (CassaLudora) values ('01.01.01')")));
    const QStringList prima = tutto();
    for (const QString& tipo : TipiScarico)
        applica(tipo);
    EXPECT_EQ(tutto(), prima);
    EXPECT_EQ(boxes.texts(), QStringList());
}

// The hall is stored as o'hara, inactive, and downloaded as O'Hara: it must be matched regardless
// of case and updated in place. The local Descr mia proves that the row was not deleted and
// inserted again.
TEST_F(Elabora, SalaCategorieCollegamentiEPercentuali) {
    ASSERT_TRUE(app().Execute(QStringLiteral("insert into AnagraficaLocali (codlocale, insegna, attiva, "
                                             "Descr) values ('o''hara', 'Vecchia', 0, 'mia')")));
    ASSERT_TRUE(app().Execute(QStringLiteral("insert into AnagCategorieApparecchi (Categoria, Ordine, "
                                             "attiva, iddata, idoperatore) values ('Vecchia', "
                                             "1, 1, #01-01-2026#, 'prima')")));
    // A concessionaire whose key holds an apostrophe is found, whatever its letter case.
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "insert into LocaliConcessionari (CodiceConcessionario, Tipo, attiva, iddata, idoperatore) values "
        "('d''amico', 'X', 1, #01-01-2026#, 'prima')")));
    sede.esegui(QStringLiteral(
        "insert into AnagraficaLocali (codlocale, tipolocale, insegna, citta, indirizzo, soprannome, cap, "
        "provincia, numcivico, iva, codfisc) values ('O''Hara', 'Sala', 'Nuova', 'Roma', 'Via Po', 'OH', "
        "'00100', 'RM', '3', 'IT1', 'CF1')"));
    sede.esegui(QStringLiteral(
        "insert into AnagCategorieApparecchi (Categoria, CatMinisteriale, newslot, Caratteristiche, "
        "Attrezzatura, "
        "Distributori, PDA, idIcona, Ordine) values ('AWP', 'AWP comma 6a', 1, 'c', 'a', 'd', 'P', 4, 2)"));
    // Two links of one concessionaire, two percentages of one category: the later ones win.
    sede.esegui(
        QStringLiteral("insert into LocaliConcessionari (CodiceLocale, CodiceConcessionario, Tipo, Valore, "
                       "Contratto) values ('O''Hara', 'D''Amico', 'A', '1', 'K1'), ('O''Hara', "
                       "'D''Amico', 'B', '2', 'K2'), ('altra', 'Z', 'Z', 'Z', 'Z')"));
    sede.esegui(
        QStringLiteral("insert into LocaliPercentuali (CodiceLocale, Categoria, Tipo, PercentualeLoc, "
                       "PercentualeNol) values ('O''Hara', 'AWP', 'P', 40, 60), ('O''Hara', 'AWP', 'Q', "
                       "45.5, 54.5)"));
    // Each kind writes a table of its own, so the four results can be checked together at the end.
    for (const char* tipo : {"Locale", "Categorie", "Concessionari", "Percentuali"})
        applica(QString::fromLatin1(tipo));
    EXPECT_EQ(
        righe(QStringLiteral("select codlocale, tipolocale, insegna, citta, indirizzo, soprannome, cap, "
                             "provincia, numcivico, iva, codfisc, attiva, Descr from AnagraficaLocali")),
        QStringList({"O'Hara|Sala|Nuova|Roma|Via Po|OH|00100|RM|3|IT1|CF1|1|mia"}));
    // Vecchia was not sent: it is suspended today but keeps its old stamp. AWP is new, so it
    // carries today's date and the logged-in operator.
    EXPECT_EQ(
        righe(QStringLiteral("select Categoria, CatMinisteriale, newslot, Caratteristiche, Attrezzatura, "
                             "Distributori, PDA, idIcona, Ordine, attiva, datasospeso, iddata, idoperatore "
                             "from AnagCategorieApparecchi order by id")),
        QStringList({"Vecchia||||||||1|0|2026-12-27 00:00:00|2026-01-01 00:00:00|prima",
                     "AWP|AWP comma 6a|1|c|a|d|P|4|2|1||2026-12-27 00:00:00|Administrator"}));
    // One row is left, with the second link's values B, 2 and K2. The concessionaire's key keeps
    // its local spelling d'amico and its old stamp, while the hall's code is filled in. The link
    // of the hall altra is absent.
    EXPECT_EQ(
        righe(QStringLiteral("select CodiceLocale, CodiceConcessionario, Tipo, Valore, Contratto, attiva, "
                             "datasospeso, iddata, idoperatore from LocaliConcessionari")),
        QStringList({"O'Hara|d'amico|B|2|K2|1||2026-01-01 00:00:00|prima"}));
    // 40 and 60 give way to 45.5 and 54.5 in a single row, printed with a decimal comma. The stamp
    // is today's because the row did not exist before the download.
    EXPECT_EQ(
        righe(QStringLiteral("select CodiceLocale, Categoria, Tipo, PercentualeLoc, PercentualeNol, attiva, "
                             "datasospeso, iddata, idoperatore from LocaliPercentuali")),
        QStringList({"O'Hara|AWP|Q|45,5|54,5|1||2026-12-27 00:00:00|Administrator"}));
}

// The two kinds treat local rows in opposite ways: accounts are wiped and inserted afresh, so
// VECCHIO disappears, while the chart of accounts is written over an existing row.
TEST_F(Elabora, AccountSostituitiEPianoDeiContiNellaPrimaRiga) {
    ASSERT_TRUE(app().Execute(QStringLiteral("insert into AnagraficaAziendeConcessionari "
                                             "(CodiceConcessionario, CodiceAzienda, Utente, Pswd) values "
                                             "('VECCHIO', 'A', 'u', 'FF')")));
    sede.esegui(
        QStringLiteral("insert into AnagraficaAziendeConcessionari (Id, CodiceConcessionario, CodiceAzienda, "
                       "Utente, Pswd) values "
                       "(40, 'C1', 'AZ1', 'mario', '0A1B2C'), (41, 'C2', 'AZ2', 'o''neil', 'DEADBEEF')"));
    applica(QStringLiteral("Password"));
    const QStringList account =
        righe(QStringLiteral("select id, CodiceConcessionario, CodiceAzienda, Utente, Pswd from "
                             "AnagraficaAziendeConcessionari order by id"));
    ASSERT_EQ(account.size(), 2);
    // The id is cut off before comparing, because the local table assigns it and its exact value
    // is not fixed.
    EXPECT_EQ(account[0].section(u'|', 1), QStringLiteral("C1|AZ1|mario|0A1B2C"));
    EXPECT_EQ(account[1].section(u'|', 1), QStringLiteral("C2|AZ2|o'neil|DEADBEEF"));
    EXPECT_LT(account[1].section(u'|', 0, 0).toLongLong(), 40) << "the head office's Id is not kept";

    // Two local rows: only the first is written, with the second downloaded row's roles.
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "insert into TabAssociazioneConti (CassaLudora, banca, idData, idOperatore) values ('L1', 'B1', "
        "#01-01-2026#, 'prima'), ('L2', 'B2', #01-02-2026#, 'seconda')")));
    // Numbered values, P1, P2 and so on for the first downloaded row and S1, S2 for the second,
    // show which row and which column each stored value came from.
    QStringList colonne, prima, seconda;
    int n = 0;
    for (const QString& c : colonneAssociazioneConti()) {
        colonne << c;
        ++n;
        prima << QStringLiteral("'P%1'").arg(n);
        // Columns whose name starts with "id" are sent as Null in the second row: the expected
        // result has the local date and operator still there.
        seconda << (c.startsWith(QLatin1String("id")) ? QStringLiteral("null")
                                                      : QStringLiteral("'S%1'").arg(n));
    }
    // Index 29 is the thirtieth column, a date, for which the text P30 would not do.
    prima[29] = QStringLiteral("'2025-05-05 00:00:00'");
    sede.esegui(QStringLiteral("insert into TabAssociazioneConti (%1) values (%2), (%3)")
                    .arg(colonne.join(u','), prima.join(u','), seconda.join(u',')));
    applica(QStringLiteral("PianoConti"));
    const QStringList conti =
        righe(QStringLiteral("select %1 from TabAssociazioneConti order by id").arg(colonne.join(u',')));
    ASSERT_EQ(conti.size(), 2);
    QStringList attesa;
    // Positions 30 and 31 keep the local stamp and the rest take the second row's value. The fixed
    // 52 also checks the length of the column list, since a longer or shorter one would not match
    // the joined text.
    for (int i = 1; i <= 52; ++i)
        attesa << (i == 30   ? QStringLiteral("2026-01-01 00:00:00")
                   : i == 31 ? QStringLiteral("prima")
                             : QStringLiteral("S%1").arg(i));
    EXPECT_EQ(conti[0], attesa.join(u'|'));
    // The second local row has Null in its first 29 columns, hence the run of separators before
    // its own date.
    EXPECT_TRUE(
        conti[1].startsWith(QLatin1String("|||||||||||||||||||||||||||||2026-01-02 00:00:00|seconda|")))
        << conti[1].toStdString();
    EXPECT_TRUE(conti[1].contains(QLatin1String("|L2||B2|"))) << conti[1].toStdString();
}

// Before the refusal there is work of each sort to undo: 1 to update, 3 to insert, and 2, which
// was not sent, to deactivate.
TEST_F(Elabora, UnTipoCheFallisceTornaComEra) {
    macchinaLocale(1, QStringLiteral("Uno"));
    macchinaLocale(2, QStringLiteral("Due"));
    ASSERT_TRUE(app().Execute(QStringLiteral(
        "insert into AnagraficaAziendeConcessionari (CodiceConcessionario, Pswd) values ('C1', 'AB')")));
    const QStringList prima = tutto();
    sede.apparecchio(1, Sala, QStringLiteral("Rinominata"));
    sede.apparecchio(3, Sala, QStringLiteral("Nuova"));
    sede.apparecchio(5, Sala, QStringLiteral("Rifiutata"));
    // Refusing inserts of machine 5 alone lets the other rows through, so the failure comes from
    // the database and not from the download. The trigger is created after prima is read and
    // changes no row.
    sullaDitta(
        inst(), server_, QStringLiteral("tiv_elabora"),
        QStringLiteral("create trigger rifiuta before insert on Apparecchi when new.idscheda = 5 begin "
                       "select raise(abort, 'macchina rifiutata'); end"),
        QStringLiteral("create trigger rifiuta before insert on Apparecchi for each row begin if "
                       "new.idscheda = 5 then signal sqlstate '45000' set message_text = 'macchina "
                       "rifiutata'; end if; end"));
    try {
        applica(QStringLiteral("Apparecchi"));
        ADD_FAILURE() << "the refused row was not reported";
    } catch (const Error& e) {
        // The text raised by the trigger must reach the caller; this is why the call stands in a
        // try block rather than in EXPECT_THROW.
        EXPECT_TRUE(e.description().contains(QLatin1String("macchina rifiutata")))
            << e.description().toStdString();
    }
    EXPECT_EQ(tutto(), prima);

    // Malformed downloads: a key column missing, a text longer than its column, a Null key; and portal
    // accounts whose download breaks after the delete.
    const std::pair<const char*, const char*> casi[] = {
        {"Apparecchi", "select codlocale, NomeGioco from MagSchede"},
        {"Apparecchi", "select MagSchede.*, id as linkscheda, id as IdProdottoFinito, 'AWP' as "
                       "CatApparecchio from MagSchede"},
        {"Apparecchi",
         "select MagSchede.*, null as linkscheda, 1 as IdProdottoFinito, 'AWP' as CatApparecchio "
         "from MagSchede"},
        {"Password",
         "select CodiceConcessionario, CodiceAzienda, Utente from AnagraficaAziendeConcessionari"}};
    // Appends 100000 characters to the name in row 5, for the queries below that read MagSchede.
    sede.esegui(QStringLiteral(
        "update MagSchede set NomeGioco = NomeGioco || printf('%.100000c', 'x') where id = 5"));
    // The Password case needs a row to send: an empty download touches nothing and would never get
    // as far as the delete.
    sede.esegui(
        QStringLiteral("insert into AnagraficaAziendeConcessionari (CodiceConcessionario) values ('C9')"));
    // These queries are written by hand, so they go straight to ElaboraRisposta instead of through
    // applica. The trace names the query in a failure message.
    for (const auto& [tipo, query] : casi) {
        SCOPED_TRACE(query);
        EXPECT_THROW(ElaboraRisposta(app(), QString::fromLatin1(tipo), sede.apri(QString::fromLatin1(query))),
                     Error);
        // Compared after each case, so that leftovers are blamed on the query that caused them.
        // For Password the local account C1 must be back after the delete.
        EXPECT_EQ(tutto(), prima);
    }
    // Failures are reported only by the exception, with no message box shown.
    EXPECT_EQ(boxes.texts(), QStringList());
}

} // namespace
} // namespace tiv::clientsala::test
