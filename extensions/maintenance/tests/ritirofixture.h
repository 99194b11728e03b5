#pragma once

// A company with a venue and machines collected one by one in the hall, the clock fixed, the operator
// "Cassiere" logged in; on SQLite, or on the test MariaDB when TIV_RITIRO_SU_MARIADB is defined.

#include "appobject/tests/appfixture.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

class QWidget;

namespace tiv::manutenzione::test {

// Today by the fixed clock, and the withdrawal date the tests choose in the wizard.
inline const QDateTime Adesso(QDate(2024, 3, 14), QTime(10, 15, 30));
inline const QDate Ritiro(2024, 3, 13);

// The visible top-level window of that name, or with `visibile` false any such window; nullptr when none.
QWidget* finestra(const char* nome, bool visibile = true);
// Clicks the named button of a window, which must be shown. Call through ASSERT_NO_FATAL_FAILURE where it
// matters.
void clic(QWidget* dove, const QString& nome);

class RitiroTest : public app::test::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void run(const QString& statement);
    // Machines 1..n of collection type 6, in collection order: idscheda 100+i, Idapparecchio 5000+i,
    // CodiceInterno "Mi", NomeScheda "Slot i", NomeMobile "Mobile i", CodiceAAMS "AAMSi", category "AWP".
    void apparecchi(int n, int tipologia = 6, int attiva = 1, int primo = 1);
};

} // namespace tiv::manutenzione::test
