// The upload of the journal and the readings: what goes up and how it equals the hall's rows, the marks,
// a second run, a run cut short and resumed, the edge cases of the copy, and failures at the head office or
// on the local mark. The company is SQLite with an SQLite head office, or, in the second build of this file,
// a company and a head office on the test MariaDB.

#include "appobject/tests/appfixture.h"
#include "appobject/translator/traducisql.h"
#include "extensions/sync/core/invia.h"
#include "extensions/sync/tests/dittafixture.h"
#include "extensions/sync/tests/giornalefixture.h"
#include "extensions/sync/tests/scaricofixture.h"
#include "platform/data/sqltext.h"
#include "platform/sys/error.h"
#include "tests/support/mariadbserver.h"

#include <QSqlError>
#include <QSqlQuery>

// The test framework looks this up in the namespace of the argument's type, and QString lives in
// the global one, so it must stay outside the namespaces below. Without it a failed comparison
// would not show the text as a readable string.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::clientsala::test {
namespace {

// The apostrophe is there to test quoting: SQL literals in the tests double it, values read back
// hold it once.
const QString Sala = QStringLiteral("O'Hara");
// The codes whose headers go up. The order matters to the first test, which numbers the headers by
// position and finds POS at index 4.
const QStringList Caricati{"ACC", "REF", "CAM", "VER", "POS", "CAV",
                           "CAI", "HOP", "GV1", "GV2", "GV3", "GV4"};

// Fixture with two databases: the local company from AppTest and `sede`, the head office. Tests
// write local rows, call inviaTutto(), then compare both sides. `righe` and `valore` read the
// company; `sedeRighe`, `sedeValore` and `conta` read the head office.
class Invia : public app::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
#ifdef TIV_CLIENTSALA_SU_MARIADB
        TIV_REQUIRE_MARIADB(s);
        // Kept for the test that later puts a trigger on the company's own database.
        server_ = s;
        ASSERT_NO_FATAL_FAILURE(loginMariaDb(s, QStringLiteral("tiv_invia")));
        QString errore;
        // Created anew each time, so that rows from an earlier test cannot enter the counts.
        ASSERT_TRUE(s.recreateDatabase(QStringLiteral("tiv_invia_sede"), &errore)) << errore.toStdString();
        ASSERT_NO_FATAL_FAILURE(sede.crea(s.connectionString(QStringLiteral("tiv_invia_sede"))));
#else
        login();
        ASSERT_NO_FATAL_FAILURE(sede.crea(QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") +
                                          dir.filePath("sede.mdb")));
#endif
        // The tests check absolute counts and expect just their own rows to go up, so the four
        // tables must start empty.
        for (const char* t : {"NoteTeste", "NoteIncassi", "NoteRighe", "Contatori"})
            ASSERT_TRUE(app().Execute(QStringLiteral("delete from ") + QLatin1String(t)));
        // Drops what was shown during the login, since several tests expect an exact list of
        // boxes.
        boxes.clear();
    }
    // The head office as the run reaches it, with a seam that makes a statement fail.
    ApriRemoto remoto() {
        // The lambda reads `guasto` at each call, so a test may set or clear the fault between two
        // runs.
        return [this](const QString& statement) {
            ++aperture;
            // Thrown before anything is opened, as when the server cannot be reached. An empty
            // `guasto` means no fault, and it sees the statement as written by the upload, before
            // translation.
            if (guasto && guasto(statement))
                throw Error(err::Database, QStringLiteral("Server della sede non raggiungibile"));
            data::SqlText t(statement);
            // The dialect is taken from the connection string, so the same tests serve both
            // builds.
            traduci::TraduciSql(t, traduci::dialettoDa(sede.cn->connectionString()));
            data::RecordsetOptions o;
            // CopiaRecord writes its new row through the recordset returned here.
            o.lock = data::LockType::Pessimistic;
            return data::Recordset::open(sede.cn->database(), sede.cn->dialect(), sede.cn->prepare(t),
                                         t.toString(), QString(), o);
        };
    }
    QStringList sedeRighe(const QString& query) {
        return sede.righe(query);
    }
    QString sedeValore(const QString& query) {
        return sede.valore(query);
    }
    qint64 conta(const QString& tabella) {
        return sedeValore("select count(*) from " + tabella).toLongLong();
    }
    // Leaves the row counts at their defaults, so each header adds 2 collection rows and 3 lines
    // to the expected totals.
    qint64 testa(const QString& causale, int n, qint64 id = 0) {
        return GiornaleLocale(app()).testa(causale, n, id);
    }
    qint64 lettura(int n) {
        return GiornaleLocale(app()).lettura(n);
    }
    // Each listed column of the local row equals its copy's, `import` aside.
    void uguali(const QString& colonne, const QString& locale, const QString& copia) {
        // The head office's `import` holds the id of the local row, so it differs from the local
        // column by design. The rows are compared by position, so a caller that expects several
        // must order both queries.
        QStringList c = colonne.split(u',');
        c.removeIf([](const QString& x) { return x.compare("Import", Qt::CaseInsensitive) == 0; });
        const QString lista = c.join(u',');
        EXPECT_EQ(righe("select " + lista + " from " + locale),
                  sedeRighe("select " + lista + " from " + copia))
            << locale.toStdString();
    }
    // The readings go up after the journal even when that has failed, and each part returns its
    // own error, empty on success. `progresso` grows over the runs until a test clears it.
    void inviaTutto() {
        errIncassi =
            InviaIncassi(app(), remoto(), {{}, {}, [this](int, const QString& t) { progresso << t; }, {}});
        errLetture = InviaContatori(app(), remoto());
    }

    QTemporaryDir dir;
    SedeProva sede;
    tiv::test::MariaDbServer server_;
    std::function<bool(const QString&)> guasto;
    int aperture = 0;
    QStringList progresso;
    QString errIncassi, errLetture;
};

TEST_F(Invia, SaleOgniTestaDeiCodiciConRigheELetture) {
    QList<qint64> teste;
    for (int i = 0; i < Caricati.size(); ++i)
        teste << testa(Caricati[i], i + 1);
    // Codes that are not uploaded: 15 headers exist locally, and 12 must arrive.
    for (const char* c : {"BA1", "GV5", "INC"})
        testa(QString::fromLatin1(c), 20);
    QList<qint64> letture;
    for (int i = 1; i <= 5; ++i)
        letture << lettura(i);
    inviaTutto();
    EXPECT_EQ(errIncassi, QString());
    EXPECT_EQ(errLetture, QString());
    EXPECT_EQ(boxes.texts(), QStringList());
    ASSERT_FALSE(progresso.isEmpty());
    // The percentage divides by the count plus one: 1 of 13 is 7.69% and 12 of 13 is 92.31%, so
    // the last text stays below 100.
    EXPECT_EQ(progresso.first(), QStringLiteral("Elaborati 1 di 12   Incassi   -> 7,69%"));
    EXPECT_EQ(progresso.last(), QStringLiteral("Elaborati 12 di 12   Incassi   -> 92,31%"));
    // Twelve headers with 2 collection rows and 3 lines each give 24 and 36.
    EXPECT_EQ(conta("noteteste"), 12);
    EXPECT_EQ(conta("noteincassi"), 24);
    EXPECT_EQ(conta("noterighe"), 36);
    EXPECT_EQ(conta("contatori"), 5);
    for (const qint64 id : teste) {
        // `import` leads from a local id to its copy, and `idsinc` below leads back from the local
        // row to the copy's id. Both directions must agree.
        const QString idSede = sedeValore(QStringLiteral("select id from noteteste where import=%1").arg(id));
        ASSERT_FALSE(idSede.isEmpty()) << id;
        EXPECT_EQ(
            valore(QStringLiteral("select idsinc from NoteTeste where id=%1 and sincronizzato<>0").arg(id)),
            idSede);
        // The code is left out here because a POS header arrives as VER; it is checked on its own
        // after the loop.
        QStringList testaSenzaCausale = ColonneTesta.split(u',');
        testaSenzaCausale.removeAll(QStringLiteral("CodCausale"));
        uguali(testaSenzaCausale.join(u','), QStringLiteral("NoteTeste where id=%1").arg(id),
               QStringLiteral("noteteste where id=") + idSede);
        // section() with start 1 leaves out the first column of the list. Board numbers differ
        // within a header, so the ordering pairs the rows.
        uguali(ColonneIncasso.section(u',', 1),
               QStringLiteral("NoteIncassi where idtesta=%1 order by linkscheda").arg(id),
               QStringLiteral("noteincassi where idtesta=%1 order by linkscheda").arg(idSede));
        // The local lines name the hall "altrove", but their copies must carry the header's hall,
        // which the query on distinct halls checks.
        QStringList riga = ColonneRiga.split(u',');
        riga.removeAll(QStringLiteral("codlocale"));
        uguali(riga.join(u','), QStringLiteral("NoteRighe where idtesta=%1 order by codconto").arg(id),
               QStringLiteral("noterighe where idtesta=%1 order by codconto").arg(idSede));
        EXPECT_EQ(
            sedeRighe(QStringLiteral("select distinct codlocale from noterighe where idtesta=") + idSede),
            QStringList{Sala});
    }
    // Index 4 is the POS header. The change of code is made in the copy alone; the local row keeps
    // POS.
    EXPECT_EQ(sedeRighe("select CodCausale from noteteste where import=" + QString::number(teste[4])),
              QStringList{"VER"});
    EXPECT_EQ(valore("select CodCausale from NoteTeste where id=" + QString::number(teste[4])), "POS");
    // Amounts of four decimals exactly.
    EXPECT_EQ(sedeRighe("select distinct TotIntrodotto, Riscosso from noteteste"),
              QStringList{"1234,5678|-0,0001"});
    for (const qint64 id : letture) {
        const QString idSede = sedeValore(QStringLiteral("select id from contatori where import=%1").arg(id));
        ASSERT_FALSE(idSede.isEmpty());
        EXPECT_EQ(
            valore(QStringLiteral("select idsinc from Contatori where id=%1 and sincronizzato<>0").arg(id)),
            idSede);
        uguali(ColonneLettura, QStringLiteral("Contatori where id=%1").arg(id),
               QStringLiteral("contatori where id=") + idSede);
    }
    // The three headers of other codes stay unmarked.
    EXPECT_EQ(valore("select count(*) from NoteTeste where sincronizzato<>0"), "12");

    // A second run sends nothing.
    progresso.clear();
    inviaTutto();
    EXPECT_EQ(progresso, QStringList());
    // 12 + 24 + 36 + 5 = 77, the same rows as after the first run.
    EXPECT_EQ(conta("noteteste") + conta("noteincassi") + conta("noterighe") + conta("contatori"), 77);
}

TEST_F(Invia, IdOltre31BitELaRipresaAggiungeSoloIlMancante) {
    // Local ids past 2^31, so `import` and the look-ups carry 64 bits.
    const qint64 grande = (qint64(1) << 31) + 5;
    // 2147483653, which a signed 32-bit number would turn into a negative one.
    const qint64 id = testa(QStringLiteral("ACC"), 3, grande);
    ASSERT_EQ(id, grande);
    ASSERT_TRUE(
        app().Execute(QStringLiteral("insert into Contatori (id, CodCausale, CodLocale) values (%1, 'LET', "
                                     "'O''Hara')")
                          .arg(grande)));
    // The head office holds the header's copy, one of its lines, and the reading's copy.
    sede.esegui(
        QStringLiteral("insert into noteteste (id, Import, CodLocale, DataRegistrazione, CodCausale) values "
                       "(900, %1, 'O''Hara', '2026-12-03 00:00:00', 'ACC')")
            .arg(grande));
    // This and the rows around it stand for a run cut short after copying and before the local
    // mark. The description differs from the local "Riga 2", so overwriting the line would show as
    // well as doubling it.
    sede.esegui("insert into noterighe (idtesta, codconto, descrizione) values (900, '01.02', 'c''era')");
    sede.esegui(QStringLiteral("insert into contatori (id, import, codlocale) values (950, %1, 'O''Hara')")
                    .arg(grande));
    inviaTutto();
    EXPECT_EQ(errIncassi + errLetture, QString());
    EXPECT_EQ(conta("noteteste"), 1);
    EXPECT_EQ(conta("contatori"), 1);
    // Account 01.02 keeps its text, and the two missing lines are added around it.
    EXPECT_EQ(sedeRighe("select codconto, descrizione from noterighe where idtesta=900 order by codconto"),
              QStringList({"01.01|Riga 1", "01.02|c'era", "01.03|Riga 3"}));
    EXPECT_EQ(conta("noteincassi"), 2);
    // The mark takes the id of the copy that was already there, 900, instead of a new one.
    EXPECT_EQ(righe(QStringLiteral("select sincronizzato, idsinc from NoteTeste")), QStringList{"-1|900"});
    EXPECT_EQ(righe(QStringLiteral("select sincronizzato, idsinc from Contatori")), QStringList{"-1|950"});
}

// A row already at the head office is recognised by its header and its account, or its board for a
// collection. Two local rows that share that key therefore arrive as one, and the header still
// counts as sent.
TEST_F(Invia, CasiDellaCopia) {
    struct Caso {
        const char* nome;
        const char* localeSql; // run on the company after the header is written (%1 its id)
        const char* tabella;
        qint64 attese;
    };
    // Accounts 01.01, 01.01 and 01.03 leave 2 lines; two collection rows on board 999 leave 1.
    const Caso casi[] = {
        {"due righe di un conto", "update NoteRighe set CodConto='01.01' where IdTesta=%1 and Riga=2",
         "noterighe", 2},
        {"due incassi di una scheda", "update NoteIncassi set LinkScheda=999 where IdTesta=%1", "noteincassi",
         1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Both sides are cleared between cases, so that the counts and the single mark read below
        // belong to this case.
        sede.esegui("delete from noteteste");
        sede.esegui("delete from noteincassi");
        sede.esegui("delete from noterighe");
        ASSERT_TRUE(app().Execute("delete from NoteTeste"));
        const qint64 id = testa(QStringLiteral("VER"), 5);
        ASSERT_TRUE(app().Execute(QString::fromLatin1(c.localeSql).arg(id)));
        inviaTutto();
        EXPECT_EQ(errIncassi, QString());
        EXPECT_EQ(conta(QString::fromLatin1(c.tabella)), c.attese);
        EXPECT_EQ(valore("select sincronizzato from NoteTeste"), "-1");
    }
}

TEST_F(Invia, UnSiNoNulloArrivaZeroGliAltriNulliRestano) {
    // Makes sure that the select of constants below has at least one row to return.
    ASSERT_TRUE(app().Execute(QStringLiteral("insert into AnagraficaLocali (codlocale) values ('x')")));
    auto sorgente = app().OpenRecordSet(
        QStringLiteral("select null as Bloccato, null as Descrizione, 5 as idFattura from AnagraficaLocali"));
    ASSERT_TRUE(sorgente && !sorgente->isEOF());
    // No row has id -1, so this opens an empty recordset with the table's columns, ready for a new
    // row.
    auto copia = remoto()(QStringLiteral("select * from noteteste where id=-1"));
    ColonneMancanti mancanti;
    // The pairs in braces are set beside the copied columns, here `import` to 8.
    CopiaRecord(QStringLiteral("Bloccato,Descrizione,idFattura"), *sorgente, *copia,
                {{QStringLiteral("import"), 8}}, QStringLiteral("noteteste"), mancanti);
    // The null yes/no column arrives as 0, the null text stays null and shows as nothing between
    // the bars, and 5 and 8 arrive as given.
    EXPECT_EQ(sedeRighe("select Bloccato, Descrizione, idFattura, Import from noteteste"),
              QStringList{"0||5|8"});
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(Invia, UnaColonnaMancanteInSedeUnSoloAvviso) {
    sede.esegui("drop table noterighe");
    // The table is rebuilt without its `riga` column, everything else kept.
    sede.esegui(suMariaDb()
                    ? "create table noterighe (id bigint auto_increment primary key, idtesta bigint, "
                      "data datetime, Descrizione varchar(255), dare decimal(19,4), avere decimal(19,4), "
                      "codconto varchar(50), iddata datetime, idoperatore varchar(50), codlocale "
                      "varchar(50))"
                    : "create table noterighe (id integer primary key autoincrement, idtesta integer, "
                      "data datetime, Descrizione text, dare currency, avere currency, codconto text, "
                      "iddata datetime, idoperatore text, codlocale text)");
    testa(QStringLiteral("ACC"), 1);
    testa(QStringLiteral("CAI"), 2);
    inviaTutto();
    const QStringList avvisi = boxes.texts();
    // Six lines over two headers meet the missing column, yet the user is told once. The other
    // columns are copied and both headers are marked.
    ASSERT_EQ(avvisi.size(), 1) << avvisi.join(u'\n').toStdString();
    EXPECT_TRUE(avvisi.first().endsWith(QStringLiteral("\r campo (riga) non presente")))
        << avvisi.first().toStdString();
    EXPECT_EQ(conta("noterighe"), 6);
    EXPECT_EQ(valore("select count(*) from NoteTeste where sincronizzato<>0"), "2");
}

TEST_F(Invia, SenzaTesteLeLettureSalgonoLoStesso) {
    lettura(1);
    inviaTutto();
    // With no header to send, not even a progress text is given.
    EXPECT_EQ(progresso, QStringList());
    EXPECT_EQ(conta("contatori"), 1);
    EXPECT_EQ(valore("select sincronizzato from Contatori"), "-1");
}

TEST_F(Invia, ServerFermoDopoLaQuintaTesta) {
    QList<qint64> teste;
    for (int i = 1; i <= 8; ++i)
        teste << testa(QStringLiteral("ACC"), i);
    int cercate = 0;
    // Counts the look-ups of headers. At the sixth the counter passes 5 and stays there, so that
    // statement and all later ones fail, while the rows of the first five headers still pass.
    guasto = [&](const QString& s) {
        if (s.startsWith(QStringLiteral("select * from noteteste where import=")))
            ++cercate;
        return cercate > 5;
    };
    boxes.answer({ui::Ok, ui::Ok, ui::Ok});
    inviaTutto();
    EXPECT_EQ(errIncassi, QStringLiteral("Server della sede non raggiungibile"));
    EXPECT_EQ(valore("select count(*) from NoteTeste where sincronizzato<>0"), "5");
    // The sixth header failed at its look-up, before a copy of it was made.
    EXPECT_EQ(conta("noteteste"), 5);
    // The next run completes them with no duplicate.
    guasto = {};
    inviaTutto();
    EXPECT_EQ(errIncassi, QString());
    EXPECT_EQ(conta("noteteste"), 8);
    EXPECT_EQ(conta("noteincassi"), 16);
    EXPECT_EQ(conta("noterighe"), 24);
    EXPECT_EQ(valore("select count(*) from NoteTeste where sincronizzato<>0"), "8");
}

TEST_F(Invia, UnIncassoRifiutatoLasciaLaTestaDaInviare) {
    const qint64 id = testa(QStringLiteral("ACC"), 1);
    // Board 12 is the second collection row of header 1 (1 * 10 + 2).
    guasto = [](const QString& s) { return s.contains(QStringLiteral("linkscheda=12")); };
    boxes.answer(ui::Ok);
    inviaTutto();
    EXPECT_EQ(errIncassi, QStringLiteral("Server della sede non raggiungibile"));
    EXPECT_EQ(boxes.texts(), QStringList{"Server della sede non raggiungibile"});
    // One refused row keeps the whole header unmarked, but does not hold back the rest: board 11
    // and the three lines have gone up.
    EXPECT_EQ(valore("select sincronizzato from NoteTeste"), "0");
    EXPECT_EQ(conta("noteincassi"), 1);
    EXPECT_EQ(conta("noterighe"), 3);
    guasto = {};
    // The header is still unmarked, so it is taken again. Its copies are found, and just the
    // missing collection row is added.
    inviaTutto();
    EXPECT_EQ(conta("noteteste"), 1);
    EXPECT_EQ(conta("noteincassi"), 2);
    EXPECT_EQ(conta("noterighe"), 3);
    EXPECT_EQ(valore(QStringLiteral("select sincronizzato from NoteTeste where id=%1").arg(id)), "-1");
}

TEST_F(Invia, UnIncassoRifiutatoDaUnTriggerDellaSede) {
    testa(QStringLiteral("ACC"), 1);
    // Here the refusal comes from the database at the insert, not from the seam before the
    // statement is opened. The trigger is written directly in each database's own syntax, past the
    // translator.
    QSqlQuery q(sede.cn->database());
    ASSERT_TRUE(q.exec(suMariaDb()
                           ? "create trigger rifiuta before insert on noteincassi for each row begin if "
                             "new.linkscheda = 12 then signal sqlstate '45000' set message_text = "
                             "'incasso rifiutato'; end if; end"
                           : "create trigger rifiuta before insert on noteincassi when new.linkscheda = 12 "
                             "begin select raise(abort, 'incasso rifiutato'); end"))
        << q.lastError().text().toStdString();
    boxes.answer(ui::Ok);
    inviaTutto();
    EXPECT_TRUE(errIncassi.contains(QStringLiteral("incasso rifiutato"))) << errIncassi.toStdString();
    EXPECT_EQ(valore("select sincronizzato from NoteTeste"), "0");
    // Board 11 was stored before the refusal and stays, so the next run has to find it and add 12
    // alone.
    EXPECT_EQ(sedeRighe("select linkscheda from noteincassi"), QStringList{"11"});
    EXPECT_EQ(conta("noterighe"), 3);
    ASSERT_TRUE(q.exec("drop trigger rifiuta"));
    inviaTutto();
    EXPECT_EQ(errIncassi, QString());
    EXPECT_EQ(conta("noteteste"), 1);
    EXPECT_EQ(sedeRighe("select linkscheda from noteincassi order by linkscheda"), QStringList({"11", "12"}));
    EXPECT_EQ(conta("noterighe"), 3);
    EXPECT_EQ(valore("select sincronizzato from NoteTeste"), "-1");
}

TEST_F(Invia, UnSegnoLocaleRifiutatoNonDuplicaNulla) {
    testa(QStringLiteral("ACC"), 1);
    lettura(1);
    // The first text is in SQLite's syntax, the second in MariaDB's. The trigger stops the local
    // mark, after the rows have already reached the head office.
    sullaDitta(inst(), server_, QStringLiteral("tiv_invia"),
               "create trigger rifiuta before update on NoteTeste when new.sincronizzato<>0 begin "
               "select raise(abort, 'segno rifiutato'); end",
               "create trigger rifiuta before update on NoteTeste for each row begin if new.sincronizzato<>0 "
               "then signal sqlstate '45000' set message_text='segno rifiutato'; end if; end");
    boxes.answer(ui::Ok);
    inviaTutto();
    EXPECT_TRUE(errIncassi.contains(QStringLiteral("segno rifiutato"))) << errIncassi.toStdString();
    EXPECT_EQ(valore("select sincronizzato from NoteTeste"), "0");
    // The trigger sits on NoteTeste alone, so the readings are still sent and marked.
    EXPECT_EQ(valore("select sincronizzato from Contatori"), "-1");
    sullaDitta(inst(), server_, QStringLiteral("tiv_invia"), "drop trigger rifiuta", "drop trigger rifiuta");
    boxes.clear();
    inviaTutto();
    EXPECT_EQ(errIncassi, QString());
    // The header went up twice in attempt but once in fact: the second run finds the copy by its
    // `import` and just sets the mark.
    EXPECT_EQ(conta("noteteste"), 1);
    EXPECT_EQ(conta("noteincassi"), 2);
    EXPECT_EQ(conta("noterighe"), 3);
    EXPECT_EQ(valore("select sincronizzato from NoteTeste"), "-1");
}

TEST_F(Invia, UnaLetturaRifiutataFermaLeLetture) {
    for (int i = 1; i <= 4; ++i)
        lettura(i);
    // Matches the look-up of a reading whose local id ends in 3, such as "import=3 and", which is
    // the third of the four.
    guasto = [](const QString& s) {
        return s.contains(QStringLiteral("where import=")) && s.contains("3 and");
    };
    inviaTutto();
    EXPECT_EQ(errLetture, QStringLiteral("Server della sede non raggiungibile"));
    // A failure among the readings opens no box, unlike one in the journal; it comes back as the
    // returned text.
    EXPECT_EQ(boxes.texts(), QStringList());
    // The first two are sent and marked. The third fails and the fourth is not tried, so both wait
    // for the next run.
    EXPECT_EQ(righe("select sincronizzato from Contatori order by id"), QStringList({"-1", "-1", "0", "0"}));
    EXPECT_EQ(conta("contatori"), 2);
}

} // namespace
} // namespace tiv::clientsala::test
