#pragma once

// A company for the per-machine forms: the hall "L'1" (an apostrophe in its code), the account association,
// the operator "Cassiere" and as many machines of collection type 6 as a test asks for (machine i: idscheda
// 100 + i, internal code "C<i>", game "Gioco <i>", AAMS code "A<i>", cabinet "Mobile <i>", collection order
// i); on SQLite, or on the test MariaDB when TIV_GIORNO_SU_MARIADB is defined. The clock is fixed at Adesso.

#include "appobject/tests/appfixture.h"
#include "toolkit/extension/configura.h"

#include <QDate>
#include <QDateTime>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class QPushButton;

namespace tiv::apparecchigiorno {
class FormPerApparecchio;
}

namespace tiv::apparecchigiorno::test {

inline const QDateTime Adesso(QDate(2024, 5, 20), QTime(9, 30, 15));
inline const QDate Oggi = Adesso.date();
inline const QString Locale = QStringLiteral("L'1");

// The question a form asks when the day's header is closed, and the warning about a missing account
// association, as the forms show them.
inline const QString AvvisoChiusa =
    QStringLiteral("Attenzione! la registrazione risulta chiusa, una modifica dei dati compromettera la "
                   "sincronizzazione con la sede centrale.\r\rConfermi l'abbandono della modifica?");
inline const QString AvvisoAssociazioni =
    QStringLiteral("Attenzione mancano le associazioni conti, effettuare una sincronizzazione con la sede "
                   "prima di procedere.");

class GiornoTest : public app::test::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void run(const QString& statement);
    // Machines 1 to n (added to those already there).
    void macchine(int n, int da = 1);
    static qint64 scheda(int i) { return 100 + i; }
    // An ACC header of the day with the machines' amounts: {i, "25"}, …; closed with the cash day id when
    // `chiuso` is not 0. Gives its id.
    qint64 testa(QDate giorno, QList<QPair<int, QString>> importi, qint64 chiuso = 0);
    // The same for another code and its amount column.
    qint64 testa(const QString& causale, const QString& colonna, QDate giorno,
                 QList<QPair<int, QString>> importi, qint64 chiuso = 0);
    // The launch values of a library whose application object is this test's.
    toolkit::ValoriEstensione& valori(const QString& libreria);
    // A trigger that refuses inserts into the table with "scrittura rifiutata".
    void rifiuta(const QString& tabella);

    // The rows the postings write, one text a row: the machine rows of a header (`colonne`: the amount
    // columns shown between Descrizione and Riga), its lines, the operations log.
    QStringList macchineDi(qint64 testa, const QString& colonne);
    QStringList lineeDi(qint64 testa);
    QStringList log();
    qint64 ultimaTesta();
    // Every header: id, code, dates, hall, company, operator, closed, Import, iddata and `colonna`.
    QStringList teste(const QString& colonna);

    // None of those tables has a row.
    void nienteScritto(const QStringList& tabelle);
    // The last box is the warning about a missing account association, shown `volte` times in all, and
    // neither a header nor a log row was written.
    void avvisoAssociazioni(int volte);

    // The keypad keys of those captions clicked ("Azzera" for the clearing key).
    static void tasti(FormPerApparecchio& f, const QStringList& nomi);
    // Machine i's button (on the shown page) touched, the keys typed and Salva answered Yes.
    void salva(FormPerApparecchio& f, int i, const QStringList& nomi);
};

// The same with machines 1 to 3.
class TreMacchineTest : public GiornoTest {
protected:
    void SetUp() override;
};

// The numbers shown by the machine buttons of a page: the first line of each caption, "" for an empty one.
QStringList primeRighe(const QList<QPushButton*>& pulsanti);

} // namespace tiv::apparecchigiorno::test
