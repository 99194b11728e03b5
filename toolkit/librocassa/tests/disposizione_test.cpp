// The layout of the cash-book window as a function: at the design size it keeps the design places, at a
// full screen it gives the places worked out by hand, and a tiny window skips the sizes that would be
// negative and lays out again once it grows.

#include "toolkit/librocassa/disposizione.h"
#include "toolkit/librocassa/frmlibrocassa.h"

#include <gtest/gtest.h>

namespace tiv::librocassa::test {
namespace {

constexpr int S = 330; // the status bar

std::string testo(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

TEST(DisposizioneTest, TheDesignSizeKeepsTheDesignPlaces) {
    for (const Libro& libro : {libroBar(), libroTabacchi()}) {
        SCOPED_TRACE(libro.finestra.toStdString());
        const Geometria progetto = FrmLibroCassa::geometriaProgetto(libro);
        const Geometria g = disponi(progetto, 15360, 11520, S, libro);
        for (const auto& [nome, r] : progetto)
            EXPECT_EQ(testo(g.at(nome)), testo(r)) << nome.toStdString();
    }
}

// 1920 × 1080 pixels: W 28800, H 16200 twips.
const std::pair<const char*, const char*> PienoSchermo[] = {
    {"FrmStato", "120,14655 28560x1215"},      {"FrmCassa", "120,1080 28560x13575"},
    {"FrmVersamenti", "120,1080 28560x13575"}, {"FrmAcquisti", "120,1080 28560x13575"},
    {"PicVersamenti", "22810,120 5700x13325"}, {"Picture2", "120,120 22620x615"},
    {"Picture3", "120,735 22620x60"},          {"ListaVersamenti", "120,795 22620x12670"},
    {"Picture4", "120,13465 22620x60"},        {"TivCalc1", "120,2640 5460x10585"},
    {"PicAcquisti", "22810,120 5700x13325"},   {"Picture9", "120,120 22620x615"},
    {"Picture10", "120,735 22620x60"},         {"ListaAcquisti", "120,795 22620x12670"},
    {"Picture8", "120,13465 22620x60"},        {"TivCalc3", "120,2640 5460x10585"},
    {"Picture1", "120,120 6300x615"},          {"Picture12", "120,13465 6300x60"},
    {"PicChiusure", "6420,120 22020x13425"},   {"ListaCassa", "120,735 21780x12640"},
};

TEST(DisposizioneTest, AFullScreenGivesThePlacesWorkedOutByHand) {
    const Libro libro = libroTabacchi();
    const Geometria g = disponi(FrmLibroCassa::geometriaProgetto(libro), 28800, 16200, S, libro);
    for (const auto& [nome, atteso] : PienoSchermo)
        EXPECT_EQ(testo(g.at(QString::fromLatin1(nome))), atteso) << nome;
}

TEST(DisposizioneTest, ATinyWindowSkipsNegativeSizesAndLaysOutAgainWhenItGrows) {
    const Libro libro = libroTabacchi();
    const Geometria progetto = FrmLibroCassa::geometriaProgetto(libro);
    const Geometria piccola = disponi(progetto, 300, 600, S, libro);
    // the tops and lefts move; the sizes that would be negative stay as they were
    EXPECT_EQ(testo(piccola.at(QStringLiteral("FrmStato"))), "120,-945 60x1215");
    EXPECT_EQ(testo(piccola.at(QStringLiteral("FrmCassa"))), "120,1080 60x8895");
    EXPECT_EQ(testo(piccola.at(QStringLiteral("Picture2"))), "120,120 9180x615");
    EXPECT_EQ(testo(piccola.at(QStringLiteral("PicVersamenti"))), "-5690,120 5700x8645");
    EXPECT_EQ(testo(piccola.at(QStringLiteral("PicChiusure"))), "6420,120 8580x8745");
    // nothing but a width or height is ever negative
    for (const auto& [nome, r] : piccola) {
        EXPECT_GE(r.width(), 0) << nome.toStdString();
        EXPECT_GE(r.height(), 0) << nome.toStdString();
    }
    const Geometria grande = disponi(disponi(piccola, 0, 0, S, libro), 28800, 16200, S, libro);
    for (const auto& [nome, atteso] : PienoSchermo)
        EXPECT_EQ(testo(grande.at(QString::fromLatin1(nome))), atteso) << nome;
}

} // namespace
} // namespace tiv::librocassa::test
