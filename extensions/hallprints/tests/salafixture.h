#pragma once

// A laid installation with the hall prints' reports, the operator logged in on the company "base" (SQLite,
// or the test MariaDB when TIV_STAMPA_SU_MARIADB is defined), and helpers that lay the journal rows the
// prints read directly in their tables, as the cash-entry libraries write them.

#include "extensions/hallprints/frmarchivi.h"
#include "toolkit/extension/configura.h"
#include "toolkit/stampa/tests/stampafixture.h"

#include <QDate>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace tiv::stampesala::test {

class SalaTest : public toolkit::test::StampaTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // A journal header; closed (Chiuso 1, Import = cash day 7) when `chiuso`. Gives its id.
    qint64 testa(const char* causale, QDate giorno, bool chiuso = false, const QString& locale = "L1",
                 const QString& pos = "0", const QString& descrizione = "Testa");
    // A machine row of a header; amounts as SQL literals ("Null" for none).
    void riga(qint64 idTesta, qint64 apparecchio, const QString& descrizione, QDate giorno,
              const QString& acconti = "Null", const QString& refill = "Null",
              const QString& livello = "Null", const QString& tipo = "Null");

    // The library's launch values with this test's application object.
    toolkit::ValoriEstensione& valori();
    // A dialog of the print code, loaded with the clock on `oggi`.
    template <typename D> D* dialogo(const QString& codiceStampa, QDate oggi) {
        valori().CodiceStampa = codiceStampa;
        D* d = toolkit::FrmStampa::apri<D>(valori(), [oggi] { return oggi; });
        d->setAttribute(Qt::WA_DeleteOnClose);
        return d;
    }
    // Prepares the work copy of the dialog's first report; the rows it returned.
    qint64 prepara(toolkit::FrmStampa* d);
    // The rows of a query on the library's current work copy.
    QStringList lavoro(const QString& query) const;
};

} // namespace tiv::stampesala::test
