/*
 * Prepares a company for each test on the database chosen at compile time, and gives the tests
 * helpers to run SQL, add machines and drive windows. SetUp fixes the clock before logging in,
 * then sets the operator and adds the venue; TearDown removes leftover windows and releases the
 * clock.
 */
#include "extensions/maintenance/tests/ritirofixture.h"

#include "platform/com/objects.h"
#include "platform/data/recordset.h"
#include "platform/sys/dates.h"
#include "platform/sys/money.h"
#include "tests/support/galeracluster.h"
#include "tests/support/mariadbserver.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace tiv::manutenzione::test {

QWidget* finestra(const char* nome, bool visibile) {
    // A hidden window stays in this list until it is deleted, hence the visibility test.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(nome) && (w->isVisible() || !visibile))
            return w;
    return nullptr;
}

void clic(QWidget* dove, const QString& nome) {
    auto* b = dove->findChild<QPushButton*>(nome);
    // A failed assertion returns from here, so the null pointer is never used below.
    ASSERT_NE(b, nullptr) << nome.toStdString();
    ASSERT_TRUE(b->isVisible()) << nome.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

void RitiroTest::SetUp() {
    AppTest::SetUp();
    // Static, so the library is registered once per process and later tests check the same result.
    static const int registrata =
        com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivManutenzione.so"), false);
    ASSERT_EQ(registrata, com::registration::Done);
    sys::Clock::setFixed(Adesso);
#ifdef TIV_RITIRO_SU_MARIADB
    TIV_REQUIRE_MARIADB(server);
    ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_manutenzione")));
#elif defined(TIV_RITIRO_SU_GALERA)
    TIV_REQUIRE_GALERA(cluster);
    ASSERT_NO_FATAL_FAILURE(loginMariaDb(cluster.nodes.at(0), QStringLiteral("tiv_manutenzione")));
#else
    login();
#endif
    app().setUser(QStringLiteral("Cassiere"));
    run(QStringLiteral(
        "insert into AnagraficaLocali (codlocale, insegna, attiva) values ('L7', 'Sala Sette', 1)"));
}

void RitiroTest::TearDown() {
    // The list is a copy, so deleting a window does not disturb the loop.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmArchivi"))
            delete w;
    sys::Clock::reset();
}

void RitiroTest::run(const QString& statement) {
    ASSERT_TRUE(app().Execute(statement)) << boxes.texts().join(u'|').toStdString();
}

void RitiroTest::apparecchi(int n, int tipologia, int attiva, int primo) {
    // Numbering starts at primo: n = 2 with primo = 3 adds idscheda 103 and 104, so a second call
    // can extend the first without reusing ids.
    for (int i = primo; i < primo + n; ++i)
        run(QStringLiteral(
                "insert into Apparecchi (idscheda, Idapparecchio, NomeScheda, NomeMobile, CodiceInterno, "
                "CodiceAAMS, TipologiaIncasso, OrdineIncasso, Categoria, attiva) values "
                "(%1, %2, 'Slot %3', 'Mobile %3', 'M%3', 'AAMS%3', %4, %3, 'AWP', %5)")
                .arg(100 + i)
                .arg(5000 + i)
                .arg(i)
                .arg(tipologia)
                .arg(attiva));
}

} // namespace tiv::manutenzione::test
