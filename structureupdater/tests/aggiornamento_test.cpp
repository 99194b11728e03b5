#include "structureupdater/tests/aggiornamento_fixture.h"

#include <gtest/gtest.h>

using namespace tiv::strubel;
using namespace tiv::strubel::test;

namespace {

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
    ASSERT_NE(catalogo(*azienda_, msAccess), catalogo(*nuova_, msAccess));

    EXPECT_EQ(esegui(cartella_ + QStringLiteral(",0001")), 0) << registro(cartella_).toStdString();
    verificaAggiornata(cartella_, *azienda_, *nuova_, msAccess);
    // the new text columns compare without regard to case, as those of a company made new
    esegui(*azienda_, QStringLiteral("UPDATE TabAssociazioneConti SET CassaRefill = 'abc'"));
    esegui(*azienda_, QStringLiteral("INSERT INTO TabAssociazioneConti (CassaRefill) VALUES ('abc')"));
    EXPECT_EQ(valori(*azienda_,
                     QStringLiteral("SELECT COUNT(*) FROM TabAssociazioneConti WHERE CassaRefill = 'ABC'")),
              QStringLiteral("1"));
    EXPECT_EQ(valori(*azienda_,
                     QStringLiteral(
                         "SELECT COUNT(*) FROM esecuzionequery WHERE NomeQuery = 'INCASSI DI FINE MESE'")),
              QStringLiteral("1"));

    verificaNienteDaFare(cartella_);
}
