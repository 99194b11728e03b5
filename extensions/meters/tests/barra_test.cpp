// The meter windows' toolbar and its enabling by mode and rights, on a form with controls inside a frame and
// a tab page.

#include "extensions/meters/barra.h"

#include "platform/ui/toolbar.h"
#include "toolkit/extension/tests/appfinta.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace tiv::contatori {
namespace {

// Collects the enabled positions, counted from 1, in rising order; the expected lists must be
// sorted the same way to compare equal.
QList<int> abilitate(const ui::ToolBar& barra) {
    QList<int> on;
    for (int p = 1; p <= 20; ++p)
        if (barra.isButtonEnabled(p))
            on << p;
    return on;
}

// Each right governs one button in the cases below: inserting 1, modifying 2, deleting 8, printing
// 10 and searching 17.
const QSet<QString> Tutti = {"UserInserimento", "UserModifica", "UserCancellazione", "UserStampa",
                             "UserRicerca"};

TEST(BarraContatori, HasTheMeterTooltipsAtEightAndEighteen) {
    QWidget form;
    ui::ToolBar* barra = creaBarraBase(&form);
    // An assertion, not an expectation: the checks below read by position and make sense only with
    // all 20 buttons present.
    ASSERT_EQ(barra->count(), 20);
    EXPECT_EQ(barra->objectName(), QLatin1String("BarraBase"));
    EXPECT_EQ(barra->key(8), QLatin1String("Elimina"));
    EXPECT_EQ(barra->toolTipOf(8), QLatin1String("Elimina Movimento"));
    EXPECT_EQ(barra->key(18), QLatin1String("configura"));
    EXPECT_EQ(barra->toolTipOf(18), QLatin1String("Configura Griglia"));
    EXPECT_EQ(barra->kind(18), ui::ToolBar::Kind::DropDown);
    EXPECT_EQ(barra->toolTipOf(1), QLatin1String("Inserisci nuova anagrafica"));
    EXPECT_EQ(barra->toolTipOf(20), QLatin1String("Chiudi Finestra"));
}

TEST(AbilitaControlliContatori, SetsTheToolbarByModeAndRights) {
    const auto senza = [](const char* diritto) {
        QSet<QString> d = Tutti;
        d.remove(QString::fromLatin1(diritto));
        return d;
    };
    // Positions enabled while browsing even without a single right; editing turns them off too,
    // leaving just 4 and 5.
    const QList<int> sempre = {3, 6, 11, 12, 13, 14, 15, 19, 20};
    // Sorting is needed because the additions go to the end: 3, 6, ... followed by 1, 2 would
    // differ from the rising list that abilitate returns.
    const auto con = [&](QList<int> piu) {
        QList<int> l = sempre + piu;
        std::sort(l.begin(), l.end());
        return l;
    };
    const struct {
        const char* nome;
        QVariant inModifica;
        QSet<QString> diritti;
        QList<int> abilitate;
    } casi[] = {
        {"browsing, every right", false, Tutti, con({1, 2, 8, 10, 17})},
        {"Null flag, every right", QVariant(), Tutti, con({1, 2, 8, 10, 17})},
        {"browsing, no right", false, {}, sempre},
        {"without UserInserimento", false, senza("UserInserimento"), con({2, 8, 10, 17})},
        {"without UserModifica", false, senza("UserModifica"), con({1, 8, 10, 17})},
        {"without UserCancellazione", false, senza("UserCancellazione"), con({1, 2, 10, 17})},
        {"without UserStampa", false, senza("UserStampa"), con({1, 2, 8, 17})},
        {"without UserRicerca", false, senza("UserRicerca"), con({1, 2, 8, 10})},
        {"editing, every right", true, Tutti, {4, 5}},
        {"editing, no right", true, {}, {4, 5}},
    };
    // Form, toolbar and application are made anew for each case, so no button state carries over
    // from the one before.
    for (const auto& c : casi) {
        QWidget form;
        ui::ToolBar* barra = creaBarraBase(&form);
        toolkit::test::AppFinta app;
        app.diritti = c.diritti;
        toolkit::ValoriEstensione valori;
        valori.Applicazione = &app;
        AbilitaControlli(barra, &form, c.inModifica, valori);
        EXPECT_EQ(abilitate(*barra), c.abilitate) << c.nome;
    }
}

// Two calls on the same toolbar with a right removed in between: a cached set of rights would
// leave button 8 enabled. Button 1 shows that the other rights still count.
TEST(AbilitaControlliContatori, ReadsTheRightsAtEveryCall) {
    QWidget form;
    ui::ToolBar* barra = creaBarraBase(&form);
    toolkit::test::AppFinta app;
    app.diritti = Tutti;
    toolkit::ValoriEstensione valori;
    valori.Applicazione = &app;
    AbilitaControlli(barra, &form, false, valori);
    EXPECT_TRUE(barra->isButtonEnabled(8));
    app.diritti.remove(QStringLiteral("UserCancellazione"));
    AbilitaControlli(barra, &form, false, valori);
    EXPECT_FALSE(barra->isButtonEnabled(8));
    EXPECT_TRUE(barra->isButtonEnabled(1));
}

// 'E' enabled exactly while editing, '0' disabled in both modes, 'U' untouched.
TEST(AbilitaControlliContatori, SetsTheControlsInsideFramesAndTabPagesByPrefix) {
    // The names probe prefix and letter case: txtX and TxtY follow the mode alike, while TXCfoo
    // stays off although it also begins with those two letters.
    const std::pair<const char*, char> regole[] = {
        {"TXCfoo", '0'}, {"txtX", 'E'}, {"TxtY", 'E'}, {"CmdX", 'E'},          {"cmdZ", 'E'},  {"CmGa", 'E'},
        {"Chkb", 'E'},   {"axeC", 'E'}, {"LabX", 'U'}, {"tttCodiceAAMS", 'U'}, {"EtiId", 'U'}, {"OptA", 'U'},
    };
    // Three flag values times two starting states. Both starts are needed for 'U': a control
    // forced on or off would pass unnoticed if it began in that same state.
    for (const QVariant& inModifica : {QVariant(false), QVariant(true), QVariant()})
        for (bool iniziale : {false, true}) {
            QWidget form;
            ui::ToolBar* barra = creaBarraBase(&form);
            auto* cornice = new QGroupBox(&form);
            cornice->setObjectName(QStringLiteral("Frame1"));
            auto* schede = new QTabWidget(&form);
            // Made without a parent because addTab gives the page to the tab widget, which the
            // form then destroys.
            auto* pagina = new QWidget;
            schede->addTab(pagina, QStringLiteral("Dati"));
            int i = 0;
            for (const auto& [nome, regola] : regole) {
                // Even entries go to the tab page and odd ones to the frame, so TXCfoo lands on
                // the page and txtX in the frame, and both kinds of nesting are searched.
                QWidget* genitore = i++ % 2 ? static_cast<QWidget*>(cornice) : pagina;
                QWidget* w = nullptr;
                // The widget type follows the name's first letters. The check box test for "Ch"
                // must precede the general C test, or Chkb would become a push button.
                if (nome[0] == 'L' || nome[0] == 'E')
                    w = new QLabel(genitore);
                else if (nome[0] == 'C' && nome[1] == 'h')
                    w = new QCheckBox(genitore);
                else if (nome[0] == 'C' || nome[0] == 'c')
                    w = new QPushButton(genitore);
                else
                    w = new QLineEdit(genitore);
                w->setObjectName(QString::fromLatin1(nome));
                w->setEnabled(iniziale);
            }
            toolkit::test::AppFinta app;
            toolkit::ValoriEstensione valori;
            valori.Applicazione = &app;
            AbilitaControlli(barra, &form, inModifica, valori);
            // A Null flag counts as browsing, as in the toolbar cases.
            const bool modifica = inModifica.isValid() && inModifica.toBool();
            for (const auto& [nome, regola] : regole) {
                // Reads as: untouched keeps the starting state, otherwise enabled only for 'E'
                // while editing; '0' therefore always expects false.
                const bool atteso = regola == 'U' ? iniziale : regola == 'E' && modifica;
                // isEnabled is also false when a parent is disabled, so this fails too if the
                // frame or the page itself were switched off.
                EXPECT_EQ(form.findChild<QWidget*>(QString::fromLatin1(nome))->isEnabled(), atteso)
                    << nome << " editing " << inModifica.toString().toStdString() << " from " << iniziale;
            }
        }
}

} // namespace
} // namespace tiv::contatori
