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
    p.nelModello(
        {QStringLiteral("CREATE TABLE \"Righe\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Corto\" "
                        "VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT 'x', \"Largo\" VARCHAR(50) COLLATE "
                        "NOCASE, \"Nota\" VARCHAR(50) COLLATE NOCASE)")});
    p.nellAzienda({QStringLiteral("CREATE TABLE `Righe` (`id` BIGINT AUTO_INCREMENT PRIMARY KEY, `Corto` "
                                  "VARCHAR(30) NOT NULL DEFAULT 'x', `Largo` VARCHAR(80), `Nota` LONGTEXT)"),
                   QStringLiteral("INSERT INTO `Righe` (`Corto`, `Largo`, `Nota`) VALUES ('abc', 'l', 'n'), "
                                  "('def', NULL, 'm')")});

    const Risultato e = p.confronta();
    EXPECT_EQ(e.esito, Fatto) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(e.ddl(),
              QStringList{"ALTER TABLE `Righe` MODIFY COLUMN `Corto` VARCHAR(50) NOT NULL DEFAULT 'x'"});
    EXPECT_EQ(
        valori(*p.azienda,
               QStringLiteral("SELECT CONCAT(COLUMN_NAME, ' ', COLUMN_TYPE, ' ', IS_NULLABLE, ' ', "
                              "IFNULL(COLUMN_DEFAULT, '-')) FROM information_schema.COLUMNS WHERE "
                              "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Righe' ORDER BY "
                              "ORDINAL_POSITION")),
        QStringLiteral("id bigint(20) NO - Corto varchar(50) NO 'x' Largo varchar(80) YES NULL Nota longtext "
                       "YES NULL"));
    EXPECT_EQ(valori(*p.azienda,
                     QStringLiteral("SELECT CONCAT(id, Corto, IFNULL(Largo, '-'), Nota) FROM Righe ORDER BY "
                                    "id")),
              QStringLiteral("1abcln 2def-m"));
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
    const Risultato e = p.confronta([](tiv::data::Connection& modello) {
        // an unsigned byte, which no dialect here has a type for
        modello.execute(
            QStringLiteral("INSERT INTO ExtractCatalogBase (nometabella, nomecampo, tipo, dimensione, "
                           "scala, attributo, contatore, ordine) VALUES ('T', 'Byte', 17, 1, 0, '2', 0, "
                           "3)"));
    });
    EXPECT_EQ(e.esito, InParte);
    EXPECT_EQ(e.ddl(), (QStringList{"ALTER TABLE `T` ADD `b` INT", "ALTER TABLE `T` ADD `Byte` "}));
    ASSERT_EQ(e.rifiutati().size(), 1) << e.registro.join(u'\n').toStdString();
    EXPECT_EQ(e.registro.indexOf(e.rifiutati().front()), 2); // right after its statement
    EXPECT_EQ(e.avanzamento.back(), 100);
}

namespace {

class AggiornamentoMariaDb : public Installazione {
protected:
    void prepara(const tiv::test::MariaDbServer& server, const QString& nome) {
        server_ = server;
        QString error;
        ASSERT_TRUE(server_.recreateDatabase(nome, &error)) << error.toStdString();
        tiv::tools::CompanyOptions ditta;
        ditta.code = QStringLiteral("0001");
        ditta.name = QStringLiteral("Sala remota");
        ditta.connectionString = server_.connectionString(nome);
        lay({ditta});
        azienda_ = std::make_unique<tiv::data::Connection>(server_.connectionString(nome));
        azienda_->open();
        invecchia(*azienda_);
        const QString nuova = nome + QStringLiteral("_nuova");
        ASSERT_TRUE(server_.recreateDatabase(nuova, &error)) << error.toStdString();
        nuova_ = std::make_unique<tiv::data::Connection>(server_.connectionString(nuova));
        nuova_->open();
        nuovaConColonnaPropria(*nuova_);
    }

    tiv::test::MariaDbServer server_;
    std::unique_ptr<tiv::data::Connection> azienda_;
    std::unique_ptr<tiv::data::Connection> nuova_;
};

} // namespace

TEST_F(AggiornamentoMariaDb, AnOldCompanyIsBroughtToTheSchemaFromTheCommandLineAndASecondRunSendsNothing) {
    TIV_REQUIRE_MARIADB(server);
    prepara(server, QStringLiteral("tivstrubel_vecchia"));
    const QString mySql = QString::fromLatin1(MySql);
    ASSERT_NE(catalogo(*azienda_, mySql), catalogo(*nuova_, mySql));

    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 0) << registro(cartella_).toStdString();
    verificaAggiornata(cartella_, *azienda_, *nuova_, mySql);
    verificaNienteDaFare(cartella_);
}
