#pragma once

// A laid installation with the report catalogue, its template and template database, the operator logged in
// on the company "base" (SQLite, or the test MariaDB when TIV_STAMPA_SU_MARIADB is defined), the competence
// date 15/01/2011, and a document opener that records what it is asked to open.

#include "appobject/tests/appfixture.h"

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>

namespace tiv::toolkit::test {

class StampaTest : public app::test::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A cash day in chiusure, opened and closed by the operator, with these takings.
    void giornoCassa(QDate giorno, const QString& operatore, const QString& incasso);
    // Starts the test extension through the shell's launcher; its print dialog, nullptr when none opened.
    QDialog* apriDaLanciatore();
    static void clic(QWidget* finestra, const char* pulsante);

    // The files of a folder under the installation, "" when it is missing.
    QStringList file(const QString& cartella) const;
    // What the opener was asked to open, once `attesi` requests arrived (or after five seconds), and no
    // more arrived in a short while after.
    QStringList aperti(int attesi) const;
    // The newest work copy of the template database, and the rows of a query on it ("|" between columns).
    QString copiaLavoro() const;
    static QStringList righe(const QString& database, const QString& query);

    QTemporaryDir registro;
};

} // namespace tiv::toolkit::test
