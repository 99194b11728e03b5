/*
 * Prepares a company with the scratch-card accounts, opens the window on it and, when a test ends,
 * checks that its registrations balance. Opening balances must be posted before the window is made
 * if it is to load them. A window from gv() belongs to the caller, while one opened by the
 * launcher is found by name and deleted in TearDown.
 */
#include "extensions/scratchcards/tests/gvfixture.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace tiv::grattaevinci::test {

void GvTest::SetUp() {
    LibroTest::SetUp();
    conti();
}

void GvTest::TearDown() {
    EXPECT_EQ(sbilanciate(), QStringList()) << "every registration balances";
    // Deleting one window may take another in the list with it; a QPointer then turns null, and
    // deleting null does nothing. This comes before the base TearDown, so the windows go while the
    // rest of the fixture still stands.
    QList<QPointer<QWidget>> finestre;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmGrattaVinci"))
            finestre << w;
    for (const QPointer<QWidget>& w : finestre)
        delete w.data();
    LibroTest::TearDown();
}

void GvTest::saldi(const QString& cassa, const QString& tagliandi) {
    const QDate giorno = librocassa::test::Adesso.date().addDays(-10);
    registrazione(QStringLiteral("XX1"), giorno, {}, {}, Cassa, Contropartita, cassa);
    registrazione(QStringLiteral("XX1"), giorno, {}, {}, Tagliandi, Contropartita, tagliandi);
}

std::unique_ptr<FrmGrattaVinci> GvTest::gv() {
    auto f = std::make_unique<FrmGrattaVinci>(valori());
    f->Load();
    f->show();
    QApplication::setActiveWindow(f.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
    return f;
}

void GvTest::chiusura(QWidget* f, const QString& cassa, const QString& pagati, const QString& presenti) {
    // The cast is unchecked, so f must really be the book's window.
    static_cast<librocassa::FrmLibroCassa*>(f)->MostraPannello(QStringLiteral("Cassa"));
    clic(f, "CmdNuovoConteggio");
    digita(f, "txtCassa", cassa);
    digita(f, "txtPagati", pagati);
    digita(f, "txtPresenti", presenti);
}

} // namespace tiv::grattaevinci::test
