#pragma once

// The opening window on a test company: opened on its own, driven through its controls by name.

#include "extensions/cashday/frmapertura.h"
#include "extensions/cashday/tests/cassafixture.h"

#include <QDate>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tiv::conteggi::test {

// The columns of a stored opening, in this order.
inline const QString ColonneApertura = QStringLiteral(
    "Data, OperatoreApertura, AperturaMoneta, AperturaFondoCassa, FondoCassa, AperturaCassaforte, "
    "AperturaVariazione, AperturaGiustificato, AperturaEccedenzaGiustificata, AperturaNota, PreChiusura, "
    "Chiusura, idData, idOperatore, DataChiusura, ValoreAcconti");

class AperturaTest : public CassaTest {
public:
    using CassaTest::fondo;
    void TearDown() override {
        finestra.reset();
        CassaTest::TearDown();
    }
    // A closed cash day with its closing figures.
    qint64 chiusa(QDate data, const QString& acconti, const QString& monete, QDate dataChiusura);
    // A vault line of a header dated `data`: debit minus credit.
    void caveau(QDate data, const QString& dare, const QString& avere = QStringLiteral("0"));

    FrmApertura* apri();
    QLabel* label(const char* nome) const;
    QLineEdit* casella(const char* nome) const;
    QPushButton* pulsante(const char* nome) const;
    QString testo(const char* nome) const;
    // Clicks a window button by its name.
    void clic(const char* nome);
    // Clicks the keypad keys by their captions ("1", ",", "+", "Annulla", "=", "Salva").
    void tasti(const QStringList& didascalie);
    // Page 2, the counted coins typed, page 3.
    void contaMoneta(const QString& importo);
    // The stored openings.
    QStringList aperture();

    std::unique_ptr<FrmApertura> finestra;
};

} // namespace tiv::conteggi::test
