#include "appobject/applicazione.h"
#include "platform/com/plugin.h"
#include "structureupdater/program/frm_aggversionedb.h"
#include "structureupdater/tests/catalogo_fixture.h"
#include "structureupdater/tests/strubel_fixture.h"

#include <QLibrary>
#include <QLockFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tiv::strubel;
using namespace tiv::strubel::test;

namespace {

class Strubel : public Installazione {};

} // namespace

TEST_F(Strubel, ARunFromTheCommandLineFillsTheWorkTablesOfTheCopyAndLeavesTheModelAsDelivered) {
    lay({ditta("0001")});
    const Impronta modello = impronta(file(DatabaseModello));

    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 0);
    const QString log = registro(cartella_);
    static const QRegularExpression avvio(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d 0001 Avvio$)"),
                                          QRegularExpression::MultilineOption);
    EXPECT_TRUE(avvio.match(log).hasMatch()) << log.toStdString();
    EXPECT_TRUE(log.trimmed().endsWith(QLatin1String(" 0001 Fine: esito 0"))) << log.toStdString();
    EXPECT_EQ(impronta(file(DatabaseModello)), modello);

    tiv::data::Connection copia(testoAccess(file(CopiaModello)));
    copia.open();
    verificaNoteCambiamonete(copia, "Base", false);
    verificaNoteCambiamonete(copia, "Dest", false);
    verificaGiroCompleto(copia, QStringLiteral("Base"));
    verificaGiroCompleto(copia, QStringLiteral("Dest"));
}

TEST_F(Strubel, ACodeHoldingAQuoteIsFoundUnchanged) {
    lay({ditta("0'1")});
    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0'1")), 0);
    EXPECT_TRUE(registro(cartella_).contains(QLatin1String("0'1 Fine: esito 0")))
        << registro(cartella_).toStdString();
}

TEST_F(Strubel, ACommandLineWithoutACompanyEndsAtOnce) {
    lay({ditta("0001")});
    EXPECT_EQ(esegui(cartella_), 1);
    EXPECT_EQ(esegui(QString()), 1);
    EXPECT_TRUE(registro(cartella_).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file(CopiaModello)));
}

TEST_F(Strubel, FailuresEndWithStatusOneALogLineAndTheCompanyUntouched) {
    struct Caso {
        const char* nome;
        const char* codice;
        std::function<void(Strubel&)> prepara;
        const char* riga; // the log line's text, from its beginning
    };
    const QString lungo(150, u'x');
    const Caso casi[] = {
        {"no Aziende row", "9999", [](Strubel&) {}, "Nessuna azienda con codice 9999"},
        {"a Null Database", "0001",
         [](Strubel& t) {
             sql(t.file(DatabasePrincipale), QStringLiteral("UPDATE Aziende SET Database = NULL"));
         },
         "Errore 94 - "},
        {"a missing company file", "0001", [](Strubel& t) { QFile::remove(t.file("database/0001.mdb")); },
         "Connessione all'azienda non riuscita: "},
        {"a missing model", "0001", [](Strubel& t) { QFile::remove(t.file(DatabaseModello)); },
         "Errore 53 - "},
        {"a view in the way of a work table", "0001",
         [](Strubel& t) {
             sql(t.file(DatabaseModello),
                 QStringLiteral("CREATE VIEW ExtractCatalogDest AS SELECT 1 AS x WHERE 0"));
         },
         "Errore "},
        {"a server that does not answer", "0001",
         [](Strubel& t) {
             sql(t.file(DatabasePrincipale),
                 QStringLiteral(
                     "UPDATE Aziende SET addpath = 0, connessione = 'Driver={MySQL ODBC 3.51 Driver};"
                     "Server=127.0.0.1;Port=1;Database=', Database = 'ditta', connessione2 = "
                     "';Uid=u;Pwd=segreta;'"));
         },
         "Connessione all'azienda non riuscita: "},
        {"a table name of 150 characters", "0001",
         [lungo](Strubel& t) {
             sql(t.file("database/0001.mdb"), QStringLiteral("CREATE TABLE %1 (a INTEGER)").arg(lungo));
         },
         "Errore "},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        lay({ditta("0001")});
        c.prepara(*this);
        const Impronta azienda = impronta(file("database/0001.mdb"));
        const bool esisteva = QFileInfo::exists(file("database/0001.mdb"));

        EXPECT_EQ(esegui(cartella_ + u',' + QLatin1String(c.codice)), 1);
        const QStringList righeLog = registro(cartella_).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(righeLog.size(), 3) << registro(cartella_).toStdString();
        const QString prefisso = QLatin1String(c.codice) + u' ';
        EXPECT_TRUE(righeLog[1].mid(20).startsWith(prefisso + QLatin1String(c.riga)))
            << righeLog[1].toStdString();
        EXPECT_FALSE(righeLog[1].contains(QLatin1String("segreta")));
        EXPECT_TRUE(righeLog[2].endsWith(QLatin1String("Fine: esito 1")));
        EXPECT_EQ(QFileInfo::exists(file("database/0001.mdb")), esisteva);
        EXPECT_EQ(impronta(file("database/0001.mdb")), azienda);
    }
}

TEST_F(Strubel, TheWindowShowsTheCaptionAndTheProgressOfTheRunAndEndsByItself) {
    lay({ditta("0001")});
    Frm_AggVersionedb finestra(*leggiRigaComando(cartella_ + QStringLiteral(",0001")),
                               QStringLiteral("2.0.2"));
    EXPECT_EQ(finestra.windowTitle(), QStringLiteral("Aggiornamento in corso  - Azienda:0001  - Ver 2.0.2"));
    auto* barra = finestra.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_TRUE(barra);
    EXPECT_EQ(barra->geometry(), finestra.rect());
    EXPECT_EQ(barra->minimum(), 0);
    EXPECT_EQ(barra->maximum(), 100);
    EXPECT_EQ(finestra.children().size(), 1); // the bar alone: no button, no menu
    EXPECT_EQ(finestra.size(), QSize(525, 37));

    QList<int> valori;
    QObject::connect(barra, &QProgressBar::valueChanged, [&](int v) {
        valori << v;
        if (v == 15)
            finestra.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/Frm_AggVersionedb.png"));
    });
    QSignalSpy finito(&finestra, &Frm_AggVersionedb::finito);
    finestra.show();
    ASSERT_TRUE(finito.wait(60000));
    EXPECT_EQ(finito.front().front().toInt(), 0);
    EXPECT_EQ(valori, (QList<int>{5, 10, 15}));
    EXPECT_FALSE(finestra.isVisible());
}

TEST_F(Strubel, TwoRunsOnOneInstallationTakeTurns) {
    lay({ditta("0001"), ditta("0002")});
    const auto a = avvia(cartella_ + QStringLiteral(",0001"));
    const auto b = avvia(cartella_ + QStringLiteral(",0002"));
    ASSERT_TRUE(a->waitForFinished(60000));
    ASSERT_TRUE(b->waitForFinished(60000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    QStringList testi;
    for (const QString& r : registro(cartella_).split(u'\n', Qt::SkipEmptyParts))
        testi << r.mid(20);
    ASSERT_EQ(testi.size(), 4) << registro(cartella_).toStdString();
    // whichever started first ends before the other starts
    const QString primo = testi[0].left(4);
    EXPECT_EQ(testi[0], primo + QStringLiteral(" Avvio"));
    EXPECT_EQ(testi[1], primo + QStringLiteral(" Fine: esito 0"));
    const QString secondo = primo == QLatin1String("0001") ? QStringLiteral("0002") : QStringLiteral("0001");
    EXPECT_EQ(testi[2], secondo + QStringLiteral(" Avvio"));
    EXPECT_EQ(testi[3], secondo + QStringLiteral(" Fine: esito 0"));
}

TEST_F(Strubel, TheLockOfARunThatWasKilledIsTakenOver) {
    lay({ditta("0001")});
    int pronto[2];
    ASSERT_EQ(pipe(pronto), 0);
    const pid_t figlio = fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        // the killed run: holds the lock until it is killed
        QLockFile blocco(file(BloccoModello));
        blocco.setStaleLockTime(0);
        const char esito = blocco.lock() ? 'y' : 'n';
        (void)!write(pronto[1], &esito, 1);
        for (;;)
            pause();
    }
    char esito = 0;
    ASSERT_EQ(read(pronto[0], &esito, 1), 1);
    ASSERT_EQ(esito, 'y');
    kill(figlio, SIGKILL);
    waitpid(figlio, nullptr, 0);
    ASSERT_TRUE(QFileInfo::exists(file(BloccoModello)));

    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 0);
    EXPECT_TRUE(registro(cartella_).contains(QLatin1String("Fine: esito 0")));
}

TEST_F(Strubel, OpensTheDatabaseThatTheCompanyOpeningOfTheShellOpens) {
    lay({ditta("0001")});
    QLibrary plugin(QStringLiteral(TIV_BUILD_DIR "/bin/TivoraApplicazione.so"));
    const auto create = reinterpret_cast<tiv::com::CreateFunction>(plugin.resolve(tiv::com::CreateEntry));
    ASSERT_TRUE(create) << plugin.errorString().toStdString();
    std::unique_ptr<QObject> object(create(tiv::app::ProgId));
    tiv::app::ApplicazioneInterface* app = tiv::app::applicazione(object.get());
    ASSERT_TRUE(app);
    const RigaComando riga = *leggiRigaComando(cartella_ + QStringLiteral(",0001"));
    app->setPercorso(riga.cartella);
    app->Connetti();
    ASSERT_TRUE(app->ApriDitta(QStringLiteral("0001")));

    tiv::data::Connection principale(testoAccess(file(DatabasePrincipale)));
    principale.open();
    QSqlQuery q(principale.database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM Aziende WHERE CodiceAzienda = '0001'")) && q.next());
    EXPECT_NE(q.value(QStringLiteral("AddPath")).toInt(), 0);
    const RigaAzienda azienda{q.value(QStringLiteral("Database")), q.value(QStringLiteral("connessione")),
                              q.value(QStringLiteral("connessione2")), q.value(QStringLiteral("AddPath"))};
    const QString testo = testoConnessioneAzienda(azienda, riga.cartella);
    EXPECT_EQ(testo, app->strDbAccessNolo());
    EXPECT_EQ(tiv::data::ConnectionString(testo).filePath(), file("database/0001.mdb"));
}
