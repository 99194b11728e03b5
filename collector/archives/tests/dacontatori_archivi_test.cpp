// The meter menu's "Importa Da Vosko" starts the real collector of the installation on the fixture company:
// its start-up writes every archive file into vosko/, byte for byte as the golden files.
#include "collector/archives/tests/dittaarchivi.h"
#include "collector/shell/tests/dalmenucontatori.h"
#include "platform/sys/settings.h"

#include <QFile>

using namespace tiv;

namespace {

class ArchiviDalMenu : public collector::test::DalMenuContatori {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(prepara(QStringLiteral("tiv_archivi_dacontatori")));
        for (const QString& sql : collector::test::dittaArchivi())
            ASSERT_TRUE(app().Execute(sql)) << sql.toStdString();
        sys::UserSettings::remove(QStringLiteral("Tivora III"), QStringLiteral("Esporta"));
    }
    static QByteArray leggi(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(manca)");
    }
};

} // namespace

TEST_F(ArchiviDalMenu, TheCollectorsStartWritesTheGoldenFiles) {
    QWidget* menu = importaDaVosko();
    ASSERT_TRUE(menu) << boxes.texts().join(u'|').toStdString();
    const QString log = registro();
    ASSERT_TRUE(log.contains(QStringLiteral("|Driver operativo"))) << log.toStdString();
    for (const char* nome :
         {"Locali.dxx", "LoCitta.dxx", "LocNome.dxx", "Giochi.dxx", "AutoMez.dxx", "LocDati.dxx",
          "codici.dxx", "ALTRIGio.dxx", "NoteLoc.dxx", "PosGioco.dxx", "Tasse.dxx", "Furgone.dxx",
          "Concessi.dxx", "OPERAT.dxx", "Schedini.dxx", "AnaGuasti.dxx"})
        EXPECT_EQ(leggi(cartella() + QLatin1String(nome)),
                  leggi(QStringLiteral(TIV_GOLDEN_DIR "/") + QLatin1String(nome)))
            << nome;
    // Machines 9 and 12, each once, though several files hold them.
    EXPECT_EQ(log.count(QStringLiteral("|Apparecchio con ID diverso da idscheda")), 2) << log.toStdString();
    // Nothing went to the error list.
    EXPECT_FALSE(QFile::exists(cartella() + QStringLiteral("log/errorivosko.txt")));
    EXPECT_TRUE(chiudi(menu));
    EXPECT_EQ(boxes.texts(), QStringList());
}
