#pragma once

// A company for the cash library: the clock fixed, the operator "Cassiere" holding every right, cash days
// and journal headers written straight into the tables; on SQLite, or on the test MariaDB when
// TIV_CASSA_SU_MARIADB is defined.

#include "appobject/tests/appfixture.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace tiv::conteggi::test {

inline const QDateTime Adesso(QDate(2024, 3, 14), QTime(10, 15, 30));

class CassaTest : public app::test::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void run(const QString& statement);
    // A cash day; gives its id.
    qint64 giorno(QDate data, bool preChiusura, bool chiusura);
    // A journal header with `righe` lines and `macchine` machine rows; gives its id.
    qint64 testa(const QString& causale, QDate data, int chiuso = 0, qint64 import = 0, int righe = 0,
                 int macchine = 0, const QString& importo = QStringLiteral("0"));
    // A row of the standard fund.
    void fondo(QDate variazione, const QString& importo);
    // "Chiuso/Import" of a header, "gone" once deleted.
    QString stato(qint64 id);
    // The state of every cash day, by id: "P" pre-closed, "C" closed, "-" not ("P-", "PC", "--").
    QStringList giorni();
    // The rows of a query, columns joined by "|"; Null as "", dates "yyyy-MM-dd", amounts in plain form.
    QStringList righe(const QString& query);
    QString valore(const QString& query);
    int conta(const QString& query) { return valore(query).toInt(); }
};

} // namespace tiv::conteggi::test
