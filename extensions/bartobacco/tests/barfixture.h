#pragma once

// The bar's book on a test company: the bar window made by the library, loaded and shown; the bar cash
// balance laid as a balanced registration; the controls found by name; the rows written read back as text.

#include "extensions/bartobacco/bartabacchi.h"
#include "platform/sys/money.h"
#include "toolkit/librocassa/tests/librofixture.h"

#include <QDate>
#include <QPushButton>

#include <memory>
#include <ostream>

// Texts in the failure reports.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace tiv::bartabacchi::test {

// The fixture's account codes of the bar roles.
inline constexpr char Cassa[] = "05.01.01";
inline constexpr char Corrispettivi[] = "05.01.02";
inline constexpr char Eccedenza[] = "05.01.03";
inline constexpr char Ammanchi[] = "05.01.04";
inline constexpr char Banca[] = "01.01.20";

// The columns of a code's headers and of their lines, in the order the tests compare them.
inline const QString ColonneTesta = QStringLiteral(
    "select DataRegistrazione, Descrizione, Annotazioni, CodLocale, CodiceAzienda, IdOperatore, Chiuso, "
    "Import, "
    "idOnda, TipoRegistrazione, iddata, Pos, totintrodotto, TotUscite, riscosso, variazioneHopper, "
    "daRiscuotereTeorica, AmmancoNoleggiatore from NoteTeste where CodCausale='%1' order by id");
inline const QString ColonneRighe = QStringLiteral(
    "select r.Data, r.Descrizione, r.Dare, r.Avere, r.CodConto, r.CodLocale, r.iddata, r.IdOperatore, r.Riga "
    "from NoteRighe r inner join NoteTeste t on r.IdTesta = t.id where t.CodCausale='%1' order by r.id");

// The fixture's working day.
inline const QDate Oggi(2024, 3, 14);

// An amount typed as the window shows it ("1300,5").
inline Money m(const char* testo) {
    return *Money::parse(QString::fromLatin1(testo));
}

inline QString ora() {
    return QStringLiteral("14/03/2024 10:15:30");
}

class BarTest : public librocassa::test::LibroTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The bar cash balance brought to `importo` by a registration of its own (BA1 on the cash account
    // against a contra account), dated ten days back.
    void saldoIniziale(const QString& importo);
    // An open deposit of the day.
    qint64 versamento(QDate giorno, const QString& importo);

    // The bar window, loaded and shown.
    std::unique_ptr<FrmBar> bar();
    // The tobacco window, loaded and shown.
    std::unique_ptr<FrmTabacchi> tabacchi();
    // The tobacco cash and goods balances brought to the amounts by registrations of their own, dated ten
    // days back.
    void saldiTabacchi(const QString& cassa, const QString& merce);

    // The book of the launch code started through the shell's launcher: its window of that name, shown.
    QWidget* lancia(const char* codice = "BAR", const char* finestra = "FrmBar");
    // The closing entry: "Nuova Registrazione", Corrispettivi and Cassa typed.
    void nuovaChiusura(QWidget* f, const QString& corrispettivi, const QString& cassa);

    // "CmdSalva" confirmed when another workstation has written since the window opened: the confirmation,
    // then the notice that the totals were brought up to date and must be checked before saving again.
    void salvaSuTotaliCambiati(QWidget* f);
    // The number of journal lines left without their header, as text.
    QString righeOrfane();

    // The first column of the first row, as text (Null: empty).
    QString valore(const QString& query);
    // The named columns of the query's rows, as text ("|" between columns).
    QStringList righe(const QString& query);
};

} // namespace tiv::bartabacchi::test
