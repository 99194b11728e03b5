// The static menu's file and grid, and the pictures the demo menu is drawn with.
#include "shell/window/menustatico.h"
#include "tests/support/tempinstallation.h"
#include "tools/demo/disegnamenu.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tiv::shell;

namespace {

struct CasoMenu {
    const char* nome;
    QString testo;
    QList<VoceMenu> voci;
};

void PrintTo(const CasoMenu& c, std::ostream* os) {
    *os << c.nome;
}

class LetturaMenu : public ::testing::TestWithParam<CasoMenu> {};

} // namespace

TEST_P(LetturaMenu, LeggeLeIcone) {
    const CasoMenu& caso = GetParam();
    const QList<VoceMenu> voci = leggiMenu(caso.testo);
    ASSERT_EQ(voci.size(), caso.voci.size());
    for (qsizetype i = 0; i < voci.size(); ++i) {
        EXPECT_EQ(voci[i].immagine, caso.voci[i].immagine) << i;
        EXPECT_EQ(voci[i].comando, caso.voci[i].comando) << i;
        EXPECT_EQ(voci[i].tooltip, caso.voci[i].tooltip) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    File, LetturaMenu,
    ::testing::Values(CasoMenu{"in_ordine",
                               R"(<?xml version="1.0"?><menu>
                    <icon image="img/tavoli.png" Comando="CASSA" tooltip="Gestione Cassa"/>
                    <icon image="img/slot.jpg" Comando="MANUTENZIONE" tooltip="Manutenzione"/></menu>)",
                               {{"img\\tavoli.gif", "CASSA", "Gestione Cassa"},
                                {"img\\slot.gif", "MANUTENZIONE", "Manutenzione"}}},
                      CasoMenu{"maiuscole_e_barre",
                               R"(<ICON IMAGE="a/b/c.GIF" comando="Run/This" TOOLTIP="uno/due"/>)",
                               {{"a\\b\\c.gif", "Run\\This", "uno\\due"}}},
                      CasoMenu{"tooltip_prima_del_comando",
                               R"(<icon image="x.png" tooltip="Prima" Comando="DOPO"/>)",
                               {{"x.gif", "DOPO", "Prima"}}},
                      CasoMenu{
                          "senza_comando_ne_tooltip", R"(<icon image="solo.png"/>)", {{"solo.gif", "", ""}}},
                      CasoMenu{"immagine_senza_estensione",
                               R"(<icon image="nome" Comando="A" tooltip="T"/>)",
                               {{"nome.gif", "A", "T"}}},
                      CasoMenu{"immagine_non_prima", R"(<icon Comando="A" image="a.png" tooltip="T"/>)", {}},
                      CasoMenu{"nessuna_icona", R"(<?xml version="1.0"?><menu></menu>)", {}},
                      CasoMenu{"testo_rotto", "\x01\x02<icon imag", {}}, CasoMenu{"testo_vuoto", "", {}}),
    [](const ::testing::TestParamInfo<CasoMenu>& info) { return std::string(info.param.nome); });

TEST(FileMenu, TestoWindows1252) {
    EXPECT_EQ(testoAnsi(QByteArray("Perch\xE8 \x80 5 \x93sala\x94")), QString::fromUtf8("Perchè € 5 “sala”"));

    tiv::test::TempInstallation inst;
    inst.write("xml/Menu.XML",
               QByteArray("<icon image=\"img/caff\xE8.png\" Comando=\"BAR\" tooltip=\"Caff\xE8\"/>"));
    const QList<VoceMenu> voci = caricaFileMenu(inst.path());
    ASSERT_EQ(voci.size(), 1);
    EXPECT_EQ(voci[0].immagine, QString::fromUtf8("img\\caffè.gif"));
    EXPECT_EQ(voci[0].tooltip, QString::fromUtf8("Caffè"));
}

TEST(FileMenu, FileMancanteNessunaIcona) {
    tiv::test::TempInstallation inst;
    EXPECT_TRUE(caricaFileMenu(inst.path()).isEmpty());
}

TEST(GrigliaMenu, Colonne) {
    const QList<std::pair<int, int>> casi = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {10, 4}};
    for (const auto& [icone, colonne] : casi)
        EXPECT_EQ(colonneMenu(icone), colonne) << icone;
}

TEST(GrigliaMenu, CelleNellaFinestra) {
    // A window of 1200 x 900 pixels, the clock 100 wide, the ribbon 116 high: the grid's inner height is
    // 900 - 116 - 2 x 33.3 = 717.3, cells 239.1 high and 333.3 wide.
    const QSize interno(1200, 900);
    struct Caso {
        int n, k;
        QRect cella;
    };
    const QList<Caso> casi = {
        // Seven icons: three columns, rows of 3, 3 and 1.
        {7, 0, QRect(QPoint(100, 149), QPoint(432, 387))},
        {7, 2, QRect(QPoint(767, 149), QPoint(1099, 387))},
        {7, 3, QRect(QPoint(100, 388), QPoint(432, 627))},
        {7, 6, QRect(QPoint(100, 628), QPoint(432, 866))},
        // Four icons: two columns, rows of 2 and 2, the bottom third empty.
        {4, 1, QRect(QPoint(600, 149), QPoint(1099, 387))},
        {4, 3, QRect(QPoint(600, 388), QPoint(1099, 627))},
        // One icon: the top third, as wide as the window less the two side margins.
        {1, 0, QRect(QPoint(100, 149), QPoint(1099, 387))},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(cellaMenu(c.n, c.k, interno, 100, 116), c.cella) << c.n << " " << c.k;

    // The cells of a grid touch without gaps or overlaps.
    for (int k = 0; k + 1 < 3; ++k)
        EXPECT_EQ(cellaMenu(7, k, interno, 100, 116).right() + 1,
                  cellaMenu(7, k + 1, interno, 100, 116).left());
}

TEST(GrigliaMenu, NessunaGriglia) {
    EXPECT_TRUE(cellaMenu(0, 0, QSize(1200, 900), 100, 116).isEmpty()); // no icons
    EXPECT_TRUE(cellaMenu(3, 0, QSize(150, 900), 100, 116).isEmpty());  // narrower than the margins
    EXPECT_TRUE(cellaMenu(3, 0, QSize(1200, 140), 100, 116).isEmpty()); // lower than ribbon and margins
    EXPECT_TRUE(cellaMenu(3, 3, QSize(1200, 900), 100, 116).isEmpty()); // no such icon
}
