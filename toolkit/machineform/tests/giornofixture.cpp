/*
 * Prepares one small company in the test database before each test and gives the tests short ways
 * to fill, drive and read it. SetUp logs in, fixes the clock and date and leaves a single hall and
 * a single account association; a test then adds machines and day headers, works a form through
 * its buttons, and compares rows read back as text. The build flags choose between MariaDB, a
 * Galera node and the default login.
 */
#include "toolkit/machineform/tests/giornofixture.h"

#include "platform/sys/dates.h"
#include "tests/support/galeracluster.h"
#include "tests/support/mariadbserver.h"

#include "platform/ui/caption.h"
#include "toolkit/machineform/formperapparecchio.h"

#include <QPushButton>

namespace tiv::apparecchigiorno::test {

void GiornoTest::SetUp() {
    AppTest::SetUp();
#ifdef TIV_GIORNO_SU_MARIADB
    TIV_REQUIRE_MARIADB(server);
    ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_giorno")));
#elif defined(TIV_GIORNO_SU_GALERA)
    TIV_REQUIRE_GALERA(cluster);
    ASSERT_NO_FATAL_FAILURE(loginMariaDb(cluster.nodes.at(0), QStringLiteral("tiv_giorno")));
#else
    login();
#endif
    // The clock and the application's date are set to the same day, so rows dated by either agree
    // with Oggi.
    sys::Clock::setFixed(Adesso);
    app().setUser(QStringLiteral("Cassiere"));
    app().setData(Oggi.toString(QStringLiteral("dd/MM/yyyy")));
    run(QStringLiteral("delete from AnagraficaLocali"));
    // The doubled quote stores the code L'1; its apostrophe breaks a statement that pastes the
    // code in without escaping it.
    run(QStringLiteral("insert into AnagraficaLocali (codlocale, attiva) values ('L''1', 1)"));
    run(QStringLiteral("delete from TabAssociazioneConti"));
    run(QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaAcconti, CassaRefill) values "
                       "('01.01.01', '01.01.11', '01.01.12')"));
}

void GiornoTest::TearDown() {
    sys::Clock::reset();
    AppTest::TearDown();
}

void GiornoTest::run(const QString& statement) {
    // A failure ends only this method; the caller goes on unless it checks for one. The captured
    // boxes are printed with it.
    ASSERT_TRUE(app().Execute(statement)) << boxes.texts().join(u'|').toStdString();
}

// n is a count and da the first number: macchine(2, 4) adds 4 and 5. Machine 4 gets idscheda 104
// and Idapparecchio 504.
void GiornoTest::macchine(int n, int da) {
    for (int i = da; i < da + n; ++i)
        run(QStringLiteral(
                "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, CodiceInterno, "
                "CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, attiva) values (%1, %2, "
                "'Gioco %3', 'Mobile %3', 'C%3', 'A%3', 6, %3, 'AWP', 1)")
                .arg(scheda(i))
                .arg(500 + i)
                .arg(i));
}

qint64 GiornoTest::testa(QDate giorno, QList<QPair<int, QString>> importi, qint64 chiuso) {
    return testa(QStringLiteral("ACC"), QStringLiteral("Acconti"), giorno, std::move(importi), chiuso);
}

qint64 GiornoTest::testa(const QString& causale, const QString& colonna, QDate giorno,
                         QList<QPair<int, QString>> importi, qint64 chiuso) {
    // A date literal between # signs, month first: 20 May 2024 becomes #05-20-2024#.
    const QString data = u'#' + giorno.toString(QStringLiteral("MM-dd-yyyy")) + u'#';
    run(QStringLiteral(
            "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, iddata) "
            "values ('%4', %1, 'L''1', %2, %3, %1)")
            .arg(data)
            .arg(chiuso ? 1 : 0)
            .arg(chiuso)
            .arg(causale));
    const qint64 id = valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
    // The amount goes into the statement unquoted, so a fraction needs a point; a comma would
    // split it into two values.
    for (const auto& [i, importo] : importi)
        run(QStringLiteral("insert into NoteIncassi (IdTesta, LinkScheda, CodLocale, DataIncasso, %5, Riga) "
                           "values (%1, %2, 'L''1', %3, %4, 0)")
                .arg(id)
                .arg(scheda(i))
                .arg(data, importo, colonna));
    return id;
}

QStringList GiornoTest::macchineDi(qint64 testa, const QString& colonne) {
    return righe(
        QStringLiteral("select CodArticolo, LinkApparecchio, LinkScheda, CodLocale, DataIncasso, "
                       "TipoIncasso, Descrizione, %2, Riga, CatApparecchio, IdOperatore, iddata from "
                       "NoteIncassi where IdTesta = %1 order by LinkScheda")
            .arg(testa)
            .arg(colonne));
}

QStringList GiornoTest::lineeDi(qint64 testa) {
    return righe(QStringLiteral("select Riga, Data, Descrizione, Dare, Avere, CodConto, CodLocale, iddata, "
                                "IdOperatore from NoteRighe where IdTesta = %1 order by Riga")
                     .arg(testa));
}

QStringList GiornoTest::log() {
    return righe(QStringLiteral("select iddata, IdOperatore, orario, importo1, Descrizione, operazione, "
                                "notevarie from LogOperazioni order by id"));
}

qint64 GiornoTest::ultimaTesta() {
    return valore(QStringLiteral("select max(id) from NoteTeste")).toLongLong();
}

void GiornoTest::tasti(FormPerApparecchio& f, const QStringList& nomi) {
    for (const QString& n : nomi) {
        QPushButton* b =
            n == u"Azzera" ? f.tastierino()->tasto(QStringLiteral("CmdCanc")) : f.tastierino()->tastoDi(n);
        ASSERT_TRUE(b) << n.toStdString();
        b->click();
    }
}

void GiornoTest::salva(FormPerApparecchio& f, int i, const QStringList& nomi) {
    f.cmdApparecchio(i - 1)->click();
    ASSERT_TRUE(f.RegistrazioneAperta());
    ASSERT_NO_FATAL_FAILURE(tasti(f, nomi));
    boxes.answer(ui::Yes);
    ASSERT_NO_FATAL_FAILURE(tasti(f, {QStringLiteral("Salva")}));
}

// The values are kept by the toolkit and handed out by reference; the application object belongs
// to the current test, so it is set anew on each call.
toolkit::ValoriEstensione& GiornoTest::valori(const QString& libreria) {
    toolkit::ValoriEstensione& v = toolkit::valoriEstensione(libreria);
    v.libreria = libreria;
    v.Applicazione = object.get();
    return v;
}

// Makes a write fail in the database itself, to test the error path. The trigger name is fixed, so
// a second call on the same database fails.
void GiornoTest::rifiuta(const QString& tabella) {
#ifdef TIV_GIORNO_SU_MARIADB
    run(QStringLiteral("create trigger rifiuta before insert on %1 for each row signal sqlstate '45000' set "
                       "message_text = 'scrittura rifiutata'")
            .arg(tabella));
#else
    app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                   QStringLiteral("create trigger rifiuta before insert on %1 begin select raise(abort, "
                                  "'scrittura rifiutata'); end")
                       .arg(tabella));
#endif
}

QStringList GiornoTest::teste(const QString& colonna) {
    return righe(
        QStringLiteral("select id, CodCausale, DataRegistrazione, CodLocale, CodiceAzienda, IdOperatore, "
                       "Chiuso, Import, iddata, %1 from NoteTeste order by id")
            .arg(colonna));
}

void GiornoTest::nienteScritto(const QStringList& tabelle) {
    for (const QString& t : tabelle)
        EXPECT_EQ(valore(QStringLiteral("select count(*) from %1").arg(t)), QStringLiteral("0"))
            << t.toStdString();
}

// Needs at least one captured box, since last() on an empty list is not allowed. A test that made
// a header with testa cannot use this, because NoteTeste must be empty.
void GiornoTest::avvisoAssociazioni(int volte) {
    EXPECT_EQ(boxes.texts().last(), AvvisoAssociazioni);
    EXPECT_EQ(boxes.boxes().last().title, QStringLiteral("Attenzione!!"));
    EXPECT_EQ(boxes.texts().count(AvvisoAssociazioni), volte);
    nienteScritto({QStringLiteral("NoteTeste"), QStringLiteral("LogOperazioni")});
}

void TreMacchineTest::SetUp() {
    GiornoTest::SetUp();
    // An ASSERT or skip in the base SetUp returns only from there, so without this check the
    // inserts would run without a login.
    if (HasFatalFailure() || IsSkipped())
        return;
    macchine(3);
}

QStringList primeRighe(const QList<QPushButton*>& pulsanti) {
    QStringList r;
    // Keeps the text before the first carriage return: C17 from a caption of C17, Gioco 17 and an
    // amount.
    for (const QPushButton* b : pulsanti)
        r << ui::caption(b).section(u'\r', 0, 0);
    return r;
}

} // namespace tiv::apparecchigiorno::test
