/*
 * Prepares a small company in the database, runs an import step against it and compares whole rows
 * of what was written. SetUp fixes the clock, fills the tables and reads one blank journal header,
 * whose columns become the starting point of each comparison. The checks then replace the columns
 * a test expects to be written, so a column changed by mistake fails as surely as a wrong value. A
 * test builds its lines with file(), passes them with the current tick to the step, and reads back
 * headers, lines and log. A change of options needs a new tick through nuovoTick().
 */
#pragma once

// What the tests of the collection headers and notes files share: a company on SQLite or, with
// TIV_INCASSI_SU_MARIADB, on the test MariaDB, with venues as the head office sends them, the account
// association row, the values of one tick for terminal 07, and every column of a journal header read back.

#include "collector/common/lettura.h"
#include "collector/import/passo.h"

#include "appobject/tests/appfixture.h"
#include "platform/sys/dates.h"
#include "tests/support/mariadbserver.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

// GoogleTest looks for PrintTo in the namespace of the printed type. The macros place it there
// even when Qt is built inside a namespace of its own; without it a failed comparison would not
// show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tiv::collector::test {

// The moment has a time of day so that the log entries can be checked, while the journal columns
// are expected to hold midnight of the same day.
inline const QDateTime Adesso(QDate(2024, 3, 14), QTime(18, 30, 5));
inline const QString Oggi = QStringLiteral("2024-03-14 00:00:00");
// The day of the records differs from the day of the import, so a header that mixed up the two
// dates would fail.
inline const QString Giorno = QStringLiteral("2024-03-10 00:00:00");

// The venues: number, code, IncassoTasse (SQL), AttesaFatturaC7, whether it has a characteristics row.
struct Locale {
    int id;
    const char* codice;
    // This is text to be put into the SQL statement without quotes, so that it can also be null.
    const char* tasse;
    int attesa;
    bool caratteristiche;
};
// The apostrophe in L'7 breaks a statement that does not double it. Venue 8 is tax-free, venue 9
// has a Null, and venue 10 exists without characteristics, so a record for it must be refused.
inline const Locale Locali[] = {{7, "L'7", "-1", 0, true},
                                {8, "L8", "0", 0, true},
                                {9, "L9", "null", -1, true},
                                {10, "L10", "-1", 0, false}};

// The first of each pair is a column name and the second the account stored in it. The accounts
// are all different, so a line booked to the wrong one is noticed, and the lines of a header can
// be sorted by account.
inline const QList<std::pair<QString, QString>> Conti{
    {QStringLiteral("Cassa"), QStringLiteral("01.01.01")},
    {QStringLiteral("CassaMoneta"), QStringLiteral("01.01.02")},
    {QStringLiteral("CassaAcconti"), QStringLiteral("01.01.11")},
    {QStringLiteral("PrestitiALocale"), QStringLiteral("02.01.01")},
    {QStringLiteral("ResiduiIncassi"), QStringLiteral("02.01.02")},
    {QStringLiteral("ClientiContoFatture"), QStringLiteral("02.02.01")},
    {QStringLiteral("UtiliAltriApparecchi"), QStringLiteral("03.01.01")},
    {QStringLiteral("UtiliNewSlot"), QStringLiteral("03.01.02")},
    {QStringLiteral("ConcessionariPREU"), QStringLiteral("04.01.01")},
    {QStringLiteral("ConcessionariAAMS"), QStringLiteral("04.01.02")},
    {QStringLiteral("ConcessionariRETE"), QStringLiteral("04.01.03")},
    {QStringLiteral("ArrotondamentiPassivi"), QStringLiteral("05.01.01")},
    {QStringLiteral("ArrotondamentiAttivi"), QStringLiteral("05.01.02")}};

// The last line also ends with a line break. An empty string in the list becomes a blank line of
// the file, and an empty list gives a file with a single blank line.
inline QByteArray file(const QStringList& righe) {
    return (righe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// The figures of a header, in this order, joined by "|".
inline const char* const Cifre[] = {
    "utilelocale",  "UtileNoleggiatore", "totdadividere",   "versatoalocale",
    "riscosso",     "Arrotondamenti",    "vardebito",       "rimanenza",
    "varprestito",  "totPreu",           "totAAms",         "totrete",
    "TotTasse",     "acconto",           "QuotaNolTeorica", "DaRiscuotereTeorica",
    "DaRiscuotere", "Teorico",           "totintrodotto",   "totuscite"};

// The venue columns a header copies.
struct Venue {
    // The defaults are those of venue 7, the one most tests use. An empty string stands for a
    // column that is Null.
    QString codice = QStringLiteral("L'7");
    QString tasse = QStringLiteral("-1");
    QString attesa = QStringLiteral("0");
};

// The fixture keeps one tick ready at a time. The tests call the import step on it directly,
// without the collector program around it.
class ProvaIncassi : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The clock is fixed before the login and the first statements, so nothing done in the
        // test sees the real date.
        sys::Clock::setFixed(Adesso);
#ifdef TIV_INCASSI_SU_MARIADB
        TIV_REQUIRE_MARIADB(server);
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_incassi")));
#else
        login();
#endif
        app().setUser(UtenteCollettore);
        for (const char* t : {"NoteTeste", "NoteRighe", "AnagraficaLocaliCaratteristiche",
                              "TabAssociazioneConti", "DefaultIncassi"})
            run(QStringLiteral("delete from ") + QLatin1String(t));
        // The venues as the head office sends them: their IncassoTasse may be Null.
        diretto(QStringLiteral("drop table AnagraficaLocali"));
#ifdef TIV_INCASSI_SU_MARIADB
        diretto(
            QStringLiteral("create table AnagraficaLocali (id BIGINT AUTO_INCREMENT PRIMARY KEY, codlocale "
                           "VARCHAR(50), CodiceAzienda VARCHAR(50), tipologiaIncasso INT, IncassoTasse "
                           "SMALLINT, GestioneDenaro SMALLINT, incassoGettoni SMALLINT)"));
#else
        diretto(
            QStringLiteral("create table AnagraficaLocali (id INTEGER PRIMARY KEY AUTOINCREMENT, codlocale "
                           "VARCHAR(50) COLLATE NOCASE, CodiceAzienda VARCHAR(50) COLLATE NOCASE, "
                           "tipologiaIncasso INTEGER, IncassoTasse YESNO, GestioneDenaro YESNO, "
                           "incassoGettoni YESNO)"));
#endif
        for (const Locale& l : Locali) {
            // The code becomes L''7 and is used in that form in both inserts.
            const QString codice = ReplaceApice(QString::fromLatin1(l.codice));
            run(QStringLiteral(
                    "insert into AnagraficaLocali (id, codlocale, CodiceAzienda, tipologiaIncasso, "
                    "IncassoTasse, GestioneDenaro, incassoGettoni) values (%1, '%2', 'AZ', 3, %3, "
                    "-1, 0)")
                    .arg(l.id)
                    .arg(codice, QLatin1String(l.tasse)));
            // Venue 10 is skipped here, which is all that sets it apart from venue 7 in the
            // tables.
            if (l.caratteristiche)
                run(QStringLiteral("insert into AnagraficaLocaliCaratteristiche (CodLocale, AttesaFatturaC7) "
                                   "values ('%1', %2)")
                        .arg(codice)
                        .arg(l.attesa));
        }
        // The pairs turn into one row with a column for each account, so names and values must be
        // collected in the same order.
        QStringList colonne, valori;
        for (const auto& [ruolo, codice] : Conti) {
            colonne << ruolo;
            valori << u'\'' + codice + u'\'';
        }
        run(QStringLiteral("insert into TabAssociazioneConti (%1) values (%2)")
                .arg(colonne.join(u','), valori.join(u',')));
        // A row with nothing but a causal code shows what the database itself puts in the other
        // columns. Reading it avoids a list of defaults here, which would differ between the two
        // databases.
        QSqlQuery q(app().prConn()->database());
        const char* vuota = "insert into NoteTeste (CodCausale) values ('VUOTA')";
        ASSERT_TRUE(q.exec(QString::fromLatin1(vuota))) << q.lastError().text().toStdString();
        vuota_ = colonne_(QStringLiteral("select * from NoteTeste where CodCausale = 'VUOTA'"));
        // The blank row has to go before the tests, as it would appear in the lists of headers.
        run(QStringLiteral("delete from NoteTeste"));
        nuovoTick();
        // A statement refused during the preparation may show up as a message, so none must be
        // waiting when the test begins.
        ASSERT_EQ(boxes.texts(), QStringList());
    }
    // The fixed time is shared by the whole process and would otherwise stay in force for the
    // tests that follow.
    void TearDown() override {
        sys::Clock::reset();
    }

    // Statements pass through the application here, which takes dates written as #month-day-year#.
    // The messages shown so far are printed on failure.
    void run(const QString& statement) {
        ASSERT_TRUE(app().Execute(statement)) << boxes.texts().join(u'|').toStdString();
    }
    // The statement reaches the driver as it stands, so it has to be in the language of the
    // database in use. Table definitions and triggers go this way.
    void diretto(const QString& statement) {
        QSqlQuery q(app().prConn()->database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }

    void nuovoTick(bool zero = false) {
        // The old tick is released before the new one is built, so the two do not exist side by
        // side with their recordsets on the same connection.
        tick_.reset();
        tick_ = std::make_unique<ValoriTick>(app(), dir_.path() + u'/', QStringLiteral("07"),
                                             [] { return Adesso; });
        tick_->importaZero = zero;
        // The account associations are opened here because the tests call the step directly; the
        // lines take their account codes from this recordset.
        tick_->associazioni = app().OpenRecordSet(QStringLiteral("Select * from TabAssociazioneConti"));
    }

    // Every column of the first row of a query, by its name in lower case, as righe() writes values.
    QMap<QString, QString> colonne_(const QString& query) {
        QMap<QString, QString> m;
        app::RecordsetPtr rs = app().OpenRecordSet(query);
        // A fatal assertion is not allowed in a function that returns a value, so the failure is
        // recorded here and the empty map is returned below.
        EXPECT_TRUE(rs && !rs->isEOF()) << query.toStdString();
        if (!rs || rs->isEOF())
            return m;
        const QStringList nomi = rs->fieldNames();
        // Names are put in lower case because the tests, the statements and the database do not
        // spell the columns alike.
        for (const QString& n : nomi)
            m.insert(n.toLower(), app::test::testoCampo(rs->value(n)));
        return m;
    }

    // The header of that causal code and venue, every column: what a new row holds, the common columns,
    // then the figures in the order of Cifre and `altre` ("colonna=valore").
    void verificaTesta(const QString& causale, const QString& cifre, const Venue& v = Venue(),
                       const QStringList& altre = {}, const QString& esattore = QStringLiteral("E01")) {
        SCOPED_TRACE((causale + u' ' + v.codice + u' ' + cifre).toStdString());
        QMap<QString, QString> atteso;
        // The registration date is fixed to Giorno, so this check suits headers of records dated
        // 10 March; another day has to be passed through `altre`.
        const std::pair<const char*, QString> comuni[] = {{"codcausale", causale},
                                                          {"descrizione", QStringLiteral("Vosko")},
                                                          {"codesattore", esattore},
                                                          {"dataregistrazione", Giorno},
                                                          {"codlocale", v.codice},
                                                          {"codiceazienda", QStringLiteral("AZ")},
                                                          {"iddata", Oggi},
                                                          {"idoperatore", QStringLiteral("Vosko")},
                                                          {"tipologiaincasso", QStringLiteral("3")},
                                                          {"gestionedenaro", QStringLiteral("-1")},
                                                          {"incassogettoni", QStringLiteral("0")},
                                                          {"incassotasse", v.tasse},
                                                          {"furtolocale", QStringLiteral("0")},
                                                          {"furtonoleggiatore", QStringLiteral("0")},
                                                          {"ammancolocale", QStringLiteral("0")},
                                                          {"ammanconoleggiatore", QStringLiteral("0")},
                                                          {"stileincasso", QStringLiteral("0")},
                                                          {"anticipolocale", QStringLiteral("0")},
                                                          {"attesafatture", v.attesa}};
        // The values are set in three rounds, common columns, figures, then `altre`, and a later
        // round replaces an earlier one.
        for (const auto& [c, valore] : comuni)
            atteso[QLatin1String(c)] = valore;
        // Empty parts are kept by the split, so "0||0" gives three figures, the middle one
        // expected to be Null.
        const QStringList valori = cifre.split(u'|');
        EXPECT_EQ(valori.size(), int(std::size(Cifre)));
        // The loop is bounded by both lengths, so a list with too many figures fails the check
        // above without reading past the end of Cifre.
        for (int i = 0; i < valori.size() && i < int(std::size(Cifre)); ++i)
            atteso[QString::fromLatin1(Cifre[i]).toLower()] = valori.at(i);
        // The name ends at the first equals sign and the rest is the value, even if it contains
        // others: "Annotazioni=Slot guasta" sets annotazioni to "Slot guasta".
        for (const QString& a : altre)
            atteso[a.section(u'=', 0, 0).toLower()] = a.section(u'=', 1);
        verificaColonne(QStringLiteral("select * from NoteTeste where CodCausale = '%1' and CodLocale = '%2'")
                            .arg(causale, ReplaceApice(v.codice)),
                        atteso);
    }
    // Every column of the first row of `query`: what a new row holds but the columns of `scritte`, which
    // hold their values (the id aside).
    void verificaColonne(const QString& query, const QMap<QString, QString>& scritte) {
        const QMap<QString, QString> letto = colonne_(query);
        // The copy still holds the causal code of the blank row, so `scritte` has to give
        // CodCausale or the comparison fails on it.
        QMap<QString, QString> atteso = vuota_;
        // The id cannot be known beforehand, so the one read is taken as expected.
        atteso[QStringLiteral("id")] = letto.value(QStringLiteral("id"));
        for (auto it = scritte.cbegin(); it != scritte.cend(); ++it)
            atteso[it.key().toLower()] = it.value();
        // The differences are gathered and compared once, so a failure lists all the wrong columns
        // together.
        QStringList diversi;
        for (auto it = atteso.cbegin(); it != atteso.cend(); ++it)
            if (letto.value(it.key()) != it.value())
                diversi << it.key() + QStringLiteral(": ") + letto.value(it.key()) +
                               QStringLiteral(" instead of ") + it.value();
        EXPECT_EQ(diversi, QStringList());
    }
    // Here `locale` goes into the statement as it is, so an apostrophe must already be doubled, as
    // in the default. verificaTesta takes the plain code instead.
    qint64 idTesta(const QString& causale, const QString& locale = QStringLiteral("L''7")) {
        return valore(QStringLiteral("select id from NoteTeste where CodCausale = '%1' and CodLocale = '%2'")
                          .arg(causale, locale))
            .toLongLong();
    }
    // Every column of the header's lines but id: IdTesta|Riga|Data|Descrizione|Dare|Avere|CodConto|CodLocale|
    // idData|IdOperatore, by account.
    QStringList linee(qint64 idTesta) {
        return righe(
            QStringLiteral("select IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto, CodLocale, "
                           "idData, IdOperatore from NoteRighe where IdTesta = %1 order by CodConto")
                .arg(idTesta));
    }
    QString linea(qint64 id, int riga, const char* descrizione, const char* dare, const char* avere,
                  const char* conto, const char* operatore = "Vosko",
                  const QString& locale = QStringLiteral("L'7")) {
        // An example of the result: "12|1|2024-03-10 00:00:00|Incasso su
        // locale|76|0|01.01.01|L'7|2024-03-14 00:00:00|Vosko". The amounts are given as text and
        // must be spelled as they are read back.
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
            .arg(id)
            .arg(riga)
            .arg(Giorno, QString::fromUtf8(descrizione), QLatin1String(dare), QLatin1String(avere),
                 QLatin1String(conto), locale, Oggi, QLatin1String(operatore));
    }
    QString log() {
        // The folders are the year and month of the fixed clock. If nothing was logged the file
        // may not exist and the result is empty, which is how the tests check that no entry was
        // made.
        QFile f(dir_.path() + QStringLiteral("/log/2024/3/Log.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QStringList cause() {
        // Sorting by id gives the headers in the order in which they were created, so the tests
        // check that order too.
        return righe(QStringLiteral("select CodCausale, CodLocale from NoteTeste order by id"));
    }

    // The folder is declared before the tick and is therefore destroyed after it, so the tick does
    // not outlive the directory it was given.
    QTemporaryDir dir_;
    std::unique_ptr<ValoriTick> tick_;
    // The columns of a header with nothing written but its causal code, read once in SetUp and
    // copied by each comparison.
    QMap<QString, QString> vuota_;
};

} // namespace tiv::collector::test
