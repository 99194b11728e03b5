#pragma once

// A company for the change-machine saves: an inactive venue "L0" before the active hall "L7", the account
// association, change machines 11, 12 and 13 (13 without a second name and an AAMS code), the operator
// "Cassiere"; on SQLite, or on the test MariaDB when TIV_CAMBIAMONETE_SU_MARIADB is defined. The saves run
// on a clock of their own, fixed at Adesso.

#include "appobject/tests/appfixture.h"
#include "extensions/changemachines/registrazione.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <optional>
#include <ostream>

// Texts in the failure reports.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace tiv::cambiamonete::test {

inline const QDateTime Adesso(QDate(2024, 3, 14), QTime(10, 15, 30));
inline const QDate Oggi = Adesso.date();
// The day of the movements that make a machine's balance before a test.
inline const QDate Storia(2024, 3, 1);
// The header those movements belong to (none in NoteTeste).
inline constexpr qint64 TestaStoria = 900;

inline const QString ContoCassa = QStringLiteral("01.01.01");
inline const QString ContoHopper = QStringLiteral("01.01.09");
inline const QString ContoAmmanchi = QStringLiteral("05.01.02");

Money euro(const char* testo);

class RegistrazioneTest : public app::test::AppTest {
protected:
    void SetUp() override;

    void run(const QString& statement);
    // A change machine of collection type 2.
    void macchina(qint64 idScheda, bool conNomi = true);
    // A movement written straight into the table (coins in, coins out, notes in, notes out).
    void movimento(qint64 macchina, QDate data, const char* caricoMonete, qint64 idTesta = TestaStoria,
                   const char* scaricoMonete = "0");
    // A trigger that refuses `evento` ("insert" or "update") on the table with "scrittura rifiutata".
    void rifiuta(const QString& tabella, const QString& evento);
    void togliRifiuto();

    int conta(const QString& tabella) {
        return valore(QStringLiteral("select count(*) as n from ") + tabella).toInt();
    }

    // What a wizard hands over: coins in, notes in, coins out, notes out as the summary shows them.
    Registrazione reg(const QString& operazione, qint64 macchina, const char* mi, const char* bi,
                      const char* mp, const char* bp, QDate data = Oggi) const;
    // The association row as the wizards read it.
    giornale::AssociazioneConti conti();

    Cambiamonete servizio() {
        return Cambiamonete(app(), [] { return Adesso; });
    }
    // The id of the latest header.
    qint64 ultimaTesta() { return valore(QStringLiteral("select max(id) as n from NoteTeste")).toLongLong(); }
    // The sums every posting keeps: its lines balance, its total is A - R of its collection rows, and
    // the collection rows hold the sums of the movements that carry its id. Empty when they hold.
    QStringList invarianti(qint64 idTesta);
};

} // namespace tiv::cambiamonete::test
