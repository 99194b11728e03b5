/*
 * Runs the updater on an aged company and compares the result with a second database that already
 * has the target structure. The fixture lays one company, ages it through its own connection and
 * builds the reference; the tests then start the program with a folder and a code, or drive the
 * window inside this process. Outcomes are read from the exit code, the log in the folder and the
 * two connections, which stay open throughout.
 */
#include "structureupdater/program/frm_aggversionedb.h"
#include "structureupdater/tests/aggiornamento_fixture.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tiv::strubel;
using namespace tiv::strubel::test;

namespace {

// The company must be laid before its file is opened and aged; nuova.mdb is not among the
// companies given to lay, so a run for code 0001 has no reason to touch it.
class Aggiornamento : public Installazione {
protected:
    void SetUp() override {
        tiv::tools::CompanyOptions ditta;
        ditta.code = QStringLiteral("0001");
        ditta.name = QStringLiteral("Sala");
        lay({ditta});
        azienda_ = fileSqlite(file("database/0001.mdb"));
        invecchia(*azienda_);
        nuova_ = fileSqlite(dir_->filePath(QStringLiteral("nuova.mdb")));
        nuovaConColonnaPropria(*nuova_);
    }

    std::unique_ptr<tiv::data::Connection> azienda_;
    std::unique_ptr<tiv::data::Connection> nuova_;
};

} // namespace

TEST_F(Aggiornamento, AnOldCompanyIsBroughtToTheSchemaFromTheCommandLineAndASecondRunSendsNothing) {
    const QString msAccess = QString::fromLatin1(MSAccess);
    // Without a difference at the start, the comparison after the run would hold even if the run
    // had done nothing.
    ASSERT_NE(catalogo(*azienda_, msAccess), catalogo(*nuova_, msAccess));

    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 0) << registro(cartella_).toStdString();
    verificaAggiornata(cartella_, *azienda_, *nuova_, msAccess);
    // the new text columns compare without regard to case, as those of a company made new
    esegui(*azienda_, QStringLiteral("UPDATE TabAssociazioneConti SET CassaRefill = 'abc'"));
    esegui(*azienda_, QStringLiteral("INSERT INTO TabAssociazioneConti (CassaRefill) VALUES ('abc')"));
    // The stored value is lower case and the one searched for is upper case, so the row counts
    // only if the column's collation ignores case.
    EXPECT_EQ(valori(*azienda_,
                     QStringLiteral("SELECT COUNT(*) FROM TabAssociazioneConti WHERE CassaRefill = 'ABC'")),
              QStringLiteral("1"));
    EXPECT_EQ(valori(*azienda_,
                     QStringLiteral(
                         "SELECT COUNT(*) FROM esecuzionequery WHERE NomeQuery = 'INCASSI DI FINE MESE'")),
              QStringLiteral("1"));

    verificaNienteDaFare(cartella_);
}

TEST_F(Aggiornamento, ARunEndedAfterItsThirdStatementLeavesTheCompanyAsItWasAndTheNextDoesTheWork) {
    const QString msAccess = QString::fromLatin1(MSAccess);
    const QStringList prima = catalogo(*azienda_, msAccess);

    EXPECT_EQ(eseguiInterrotto(cartella_), 9);
    // Three DDL lines show that statements had already been sent, so the unchanged catalogue below
    // means undone work and not a run that stopped before starting.
    EXPECT_EQ(righeDdl(cartella_).size(), 3) << registro(cartella_).toStdString();
    EXPECT_EQ(catalogo(*azienda_, msAccess), prima);
    // The catalogue says nothing about rows: a table put back with lost or converted values would
    // still compare equal, so the values are read too.
    EXPECT_EQ(valori(*azienda_, QStringLiteral("SELECT CaricoMonete FROM NoteCambiamonete ORDER BY id")),
              QStringLiteral("1.5 2.5 3.5"));
    EXPECT_EQ(valori(*azienda_, QStringLiteral("SELECT NomeQuery FROM esecuzionequery")), NomeLungo);

    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 0) << registro(cartella_).toStdString();
    verificaAggiornata(cartella_, *azienda_, *nuova_, msAccess);
    verificaNienteDaFare(cartella_);
}

TEST_F(Aggiornamento, TwoRunsOnTheCompanyAtOnceDoTheWorkOnce) {
    const auto a = avvia(cartella_ + QStringLiteral(",0001"));
    // Both are started before either is waited for, so that they can overlap on the same company.
    const auto b = avvia(cartella_ + QStringLiteral(",0001"));
    ASSERT_TRUE(a->waitForFinished(60000));
    ASSERT_TRUE(b->waitForFinished(60000));
    EXPECT_EQ(a->exitCode(), 0);
    EXPECT_EQ(b->exitCode(), 0);
    verificaAggiornata(cartella_, *azienda_, *nuova_, QString::fromLatin1(MSAccess));
    // every statement is the first run's: none after its end
    const QStringList righe = registro(cartella_).split(u'\n');
    const qsizetype fine = righe.indexOf(QRegularExpression(QStringLiteral(".* Fine: esito 0$")));
    // indexOf gives -1 when no line matches, so this also fails when no run reached its end with
    // result 0.
    ASSERT_GT(fine, 0);
    EXPECT_TRUE(righe.mid(fine).filter(QStringLiteral(" DDL: ")).isEmpty())
        << registro(cartella_).toStdString();
}

TEST_F(Aggiornamento, TheWindowsBarFollowsTheComparisonToTheEnd) {
    const RigaComando riga = *leggiRigaComando(cartella_ + QStringLiteral(",0001"));
    Passi passi;
    passi.confrontaStruttura = passoConfronto(riga);
    Frm_AggVersionedb finestra(riga, QStringLiteral("2.0.2"), passi);
    auto* barra = finestra.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_TRUE(barra);
    QList<int> valori;
    // Recording starts before the window is shown, so the early values are caught as well.
    // QProgressBar emits valueChanged only when the value differs, hence no repeats in the
    // expected list.
    QObject::connect(barra, &QProgressBar::valueChanged, [&](int v) {
        valori << v;
        if (v == 99)
            finestra.grab().save(QStringLiteral(TIV_BUILD_DIR "/tests/Frm_AggVersionedb_confronto.png"));
    });
    QSignalSpy finito(&finestra, &Frm_AggVersionedb::finito);
    finestra.show();
    ASSERT_TRUE(finito.wait(60000));
    EXPECT_EQ(finito.front().front().toInt(), 0);
    // the old company's two missing indexes are the step's two rows: 66 after the first, 99 after the second
    EXPECT_EQ(valori, (QList<int>{5, 10, 15, 33, 66, 99, 100}));
}
