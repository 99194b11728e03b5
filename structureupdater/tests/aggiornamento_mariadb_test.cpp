/*
 * Checks the structure update against a MariaDB server, at two levels. The first two tests lay a
 * small model and company in a Prova and run the comparison on its own, looking at the statements
 * it sent and the outcome. The others run the program on an installation whose company was aged by
 * invecchia, then compare its catalogue with that of a company made new. Each test recreates
 * databases under names of its own, so nothing left by another test counts. TIV_REQUIRE_MARIADB
 * comes first in a test because it provides the server variable used after it.
 */
#include "structureupdater/tests/aggiornamento_fixture.h"
#include "tests/support/mariadbserver.h"

#include <gtest/gtest.h>

using namespace tiv::strubel;
using namespace tiv::strubel::test;

TEST(ConfrontoMariaDb, ANarrowerTextIsWidenedKeepingNotNullAndDefaultAWiderOneOrALongTextIsLeft) {
    TIV_REQUIRE_MARIADB(server);
    const QString database = QStringLiteral("tivstrubel_dimensioni");
    QString error;
    ASSERT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();
    Prova p(server.connectionString(database));
    // Against the model's 50 characters, the company below has one column of each case: Corto is
    // narrower at 30, Largo is wider at 80, and Nota is a long text.
    p.nelModello(
        {QStringLiteral("CREATE TABLE \"Righe\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Corto\" "
                        "VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT 'x', \"Largo\" VARCHAR(50) COLLATE "
                        "NOCASE, \"Nota\" VARCHAR(50) COLLATE NOCASE)")});
    // The rows are there so that the widening runs on a filled table; the NULL in Largo has to
    // come through as well.
    p.nellAzienda({QStringLiteral("CREATE TABLE `Righe` (`id` BIGINT AUTO_INCREMENT PRIMARY KEY, `Corto` "
                                  "VARCHAR(30) NOT NULL DEFAULT 'x', `Largo` VARCHAR(80), `Nota` LONGTEXT)"),
                   QStringLiteral("INSERT INTO `Righe` (`Corto`, `Largo`, `Nota`) VALUES ('abc', 'l', 'n'), "
                                  "('def', NULL, 'm')")});

    const Risultato e = p.confronta();
    EXPECT_EQ(e.esito, Fatto) << e.registro.join(u'\n').toStdString();
    // MODIFY COLUMN replaces the whole definition, so NOT NULL and the default must be repeated in
    // it; left out, the column would lose them.
    EXPECT_EQ(e.ddl(),
              QStringList{"ALTER TABLE `Righe` MODIFY COLUMN `Corto` VARCHAR(50) NOT NULL DEFAULT 'x'"});
    // MariaDB gives a text default with its quotes, and the word NULL for a nullable column
    // without a default. For id the value is a real NULL, which IFNULL shows as "-".
    EXPECT_EQ(
        valori(*p.azienda,
               QStringLiteral("SELECT CONCAT(COLUMN_NAME, ' ', COLUMN_TYPE, ' ', IS_NULLABLE, ' ', "
                              "IFNULL(COLUMN_DEFAULT, '-')) FROM information_schema.COLUMNS WHERE "
                              "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Righe' ORDER BY "
                              "ORDINAL_POSITION")),
        QStringLiteral("id bigint(20) NO - Corto varchar(50) NO 'x' Largo varchar(80) YES NULL Nota longtext "
                       "YES NULL"));
    // CONCAT gives NULL as soon as one argument is NULL, hence the IFNULL: the second row reads 2,
    // def, - and m, so "2def-m".
    EXPECT_EQ(valori(*p.azienda,
                     QStringLiteral("SELECT CONCAT(id, Corto, IFNULL(Largo, '-'), Nota) FROM Righe ORDER BY "
                                    "id")),
              QStringLiteral("1abcln 2def-m"));
    // A second comparison must be silent: Corto now fits, and the columns that were left alone
    // must not be taken up again.
    EXPECT_TRUE(p.confronta().ddl().isEmpty());
}

TEST(ConfrontoMariaDb, AColumnOfACodeWithoutATypeIsRefusedLoggedAndTheOutcomeIsTwo) {
    TIV_REQUIRE_MARIADB(server);
    const QString database = QStringLiteral("tivstrubel_rifiuto");
    QString error;
    ASSERT_TRUE(server.recreateDatabase(database, &error)) << error.toStdString();
    Prova p(server.connectionString(database));
    p.nelModello({QStringLiteral("CREATE TABLE \"T\" (\"a\" INTEGER, \"b\" INTEGER)")});
    p.nellAzienda({QStringLiteral("CREATE TABLE `T` (`a` INT)")});
    // The row is put straight into the model's work table, beside those of a and b, so that the
    // comparison meets a code for which tipoCampo gives just a blank.
    const Risultato e = p.confronta([](tiv::data::Connection& modello) {
        // an unsigned byte, which no dialect here has a type for
        modello.execute(
            QStringLiteral("INSERT INTO ExtractCatalogBase (nometabella, nomecampo, tipo, dimensione, "
                           "scala, attributo, contatore, ordine) VALUES ('T', 'Byte', 17, 1, 0, '2', 0, "
                           "3)"));
    });
    // b is added and Byte is refused, so the work is done in part.
    EXPECT_EQ(e.esito, InParte);
    // The second statement ends in a blank: that is the whole type text. Its refusal must not undo
    // or hold back the statement for b.
    EXPECT_EQ(e.ddl(), (QStringList{"ALTER TABLE `T` ADD `b` INT", "ALTER TABLE `T` ADD `Byte` "}));
    // An ASSERT, because front() below needs a list that is not empty.
    ASSERT_EQ(e.rifiutati().size(), 1) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(e.registro.indexOf(e.rifiutati().front()), 2); // right after its statement
    // A refused statement does not stop the progress short of its end.
    EXPECT_EQ(e.avanzamento.back(), 100);
}

namespace {

// Keeps an aged company and, beside it, a new one as the reference. The work is in prepara rather
// than in SetUp because it needs the server that the test body obtains.
class AggiornamentoMariaDb : public Installazione {
protected:
    // The old company `nome` on the server, for this installation and, with `seconda`, for a second one.
    void prepara(const tiv::test::MariaDbServer& server, const QString& nome, bool seconda = false) {
        server_ = server;
        QString error;
        ASSERT_TRUE(server_.recreateDatabase(nome, &error)) << error.toStdString();
        tiv::tools::CompanyOptions ditta;
        ditta.code = QStringLiteral("0001");
        ditta.name = QStringLiteral("Sala remota");
        ditta.connectionString = server_.connectionString(nome);
        lay({ditta});
        if (seconda) {
            // The second installation lists the same code and connection string, so runs from
            // either folder work on one company database. altraCartella_ stays empty without it.
            tiv::tools::InstallationOptions options;
            options.folder = altra_.path();
            options.companies = {ditta};
            const auto fatta = tiv::tools::makeInstallation(options, &error);
            ASSERT_TRUE(fatta) << error.toStdString();
            altraCartella_ = fatta->folder;
        }
        azienda_ = std::make_unique<tiv::data::Connection>(server_.connectionString(nome));
        azienda_->open();
        // Has to come after the company is laid, since it drops and alters tables that must
        // already exist.
        invecchia(*azienda_);
        const QString nuova = nome + QStringLiteral("_nuova");
        ASSERT_TRUE(server_.recreateDatabase(nuova, &error)) << error.toStdString();
        nuova_ = std::make_unique<tiv::data::Connection>(server_.connectionString(nuova));
        nuova_->open();
        // The update keeps the old company's own column, so the reference needs it too; otherwise
        // the two catalogues could never be equal.
        nuovaConColonnaPropria(*nuova_);
    }

    // Members are destroyed in reverse order, so both connections go before server_.
    tiv::test::MariaDbServer server_;
    QTemporaryDir altra_;
    QString altraCartella_;
    std::unique_ptr<tiv::data::Connection> azienda_;
    std::unique_ptr<tiv::data::Connection> nuova_;
};

} // namespace

TEST_F(AggiornamentoMariaDb, AnOldCompanyIsBroughtToTheSchemaFromTheCommandLineAndASecondRunSendsNothing) {
    TIV_REQUIRE_MARIADB(server);
    prepara(server, QStringLiteral("tivstrubel_vecchia"));
    const QString mySql = QString::fromLatin1(MySql);
    // Shows that the ageing made a difference; with equal catalogues from the start, the later
    // comparison would prove nothing.
    ASSERT_NE(catalogo(*azienda_, mySql), catalogo(*nuova_, mySql));

    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 0) << registro(cartella_).toStdString();
    verificaAggiornata(cartella_, *azienda_, *nuova_, mySql);
    verificaNienteDaFare(cartella_);
}

TEST_F(AggiornamentoMariaDb, ARunEndedAfterItsThirdStatementIsCompletedByTheNext) {
    TIV_REQUIRE_MARIADB(server);
    prepara(server, QStringLiteral("tivstrubel_interrotta"));

    // 9 is none of the Esito values, nor the -1 that eseguiInterrotto gives on a timeout, so it
    // tells the planned break from an ordinary end.
    EXPECT_EQ(eseguiInterrotto(cartella_), 9);
    EXPECT_EQ(righeDdl(cartella_).size(), 3) << registro(cartella_).toStdString();
    // what it sent stands: the new table still holds its placeholder
    EXPECT_EQ(valori(*azienda_,
                     QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                    "DATABASE() AND TABLE_NAME = 'BloccoRegistrazioni' AND COLUMN_NAME = "
                                    "'nomedelprimocampo999'")),
              QStringLiteral("1"));

    // The next run starts from a half-changed company, since MariaDB commits each of these
    // statements by itself and nothing is rolled back. Equal catalogues afterwards also mean that
    // the placeholder column is gone.
    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 0) << registro(cartella_).toStdString();
    verificaAggiornata(cartella_, *azienda_, *nuova_, QString::fromLatin1(MySql));
    verificaNienteDaFare(cartella_);
}

TEST_F(AggiornamentoMariaDb, TwoInstallationsUpdatingTheCompanyAtOnceDoTheWorkOnce) {
    TIV_REQUIRE_MARIADB(server);
    prepara(server, QStringLiteral("tivstrubel_condivisa"), true);
    // avvia returns without waiting for the end, so the second process starts while the first may
    // still be at work.
    const auto a = avvia(cartella_ + QStringLiteral(",0001"));
    const auto b = avvia(altraCartella_ + QStringLiteral(",0001"));
    ASSERT_TRUE(a->waitForFinished(60000));
    ASSERT_TRUE(b->waitForFinished(60000));
    // Both must end with 0: the installation that finds the work already done reports success too,
    // not NienteCambiato.
    EXPECT_EQ(a->exitCode(), 0) << registro(cartella_).toStdString();
    EXPECT_EQ(b->exitCode(), 0) << registro(altraCartella_).toStdString();
    // one of the two sent every statement, the other none
    const qsizetype primo = righeDdl(cartella_).size();
    const qsizetype secondo = righeDdl(altraCartella_).size();
    // Exactly one count must be zero: 0 and 12 pass, while 5 and 7 (shared work) or 0 and 0 (no
    // work) fail.
    EXPECT_TRUE((primo == 0) != (secondo == 0)) << primo << " " << secondo;
    // Takes the folder of the run that sent the statements, because verificaAggiornata expects DDL
    // lines in the log it reads.
    verificaAggiornata(primo ? cartella_ : altraCartella_, *azienda_, *nuova_, QString::fromLatin1(MySql));
}
