#pragma once

// The pre-closing window on a test company: the open cash day, the journal headers and the change-machine
// movements it counts written straight into the tables; the window driven through its controls by name.

#include "extensions/cashday/frmprechiusura.h"
#include "extensions/cashday/tests/cassafixture.h"

#include <QDate>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tiv::conteggi::test {

inline const QDate Oggi(2024, 3, 14);

// The pre-closing columns of a stored cash day, in this order.
inline const QString ColonnePreChiusura = QStringLiteral(
    "PreChiusura, DataChiusura, OperatoreChiusura, ChiusuraMoneteContate, ChiusuraDenaroContato, valorePos, "
    "ValoreRefill, ValoreVersamento, valoreCambiamonete, ChiusuraVariazione, ChiusuraGiustificato, "
    "ChiusuraEccedenzaGiustificata, ChiusuraNotaGiustificativa, idData, idOperatore");

class PreChiusuraTest : public CassaTest {
public:
    using CassaTest::conta;
    using CassaTest::testa;
    void TearDown() override {
        finestra.reset();
        CassaTest::TearDown();
    }
    // The open cash day of `data` with its counted coins; gives its id.
    qint64 aperta(QDate data, const QString& moneta);
    // An open header of the code with its amount in the code's column (Pos, RefillNoleggiatore or
    // cambiamonete; an empty amount leaves cambiamonete Null); gives its id.
    qint64 intestazione(const QString& causale, QDate data, const QString& importo);
    // A change-machine movement: notes and coins loaded, notes and coins taken out.
    qint64 movimento(QDate data, const QString& caricoCarta,
                     const QString& caricoMonete = QStringLiteral("0"),
                     const QString& scaricoCarta = QStringLiteral("0"),
                     const QString& scaricoMonete = QStringLiteral("0"), qint64 idTesta = 0,
                     qint64 idChiusura = 0);
    // The open day of the Done-when case: coins 100, fund 500, open POS 50, REF 20, VER 30, a CAM header
    // of 10 and a pending movement of 5, and a POS dated after the day. Gives the counted header ids.
    QList<qint64> giornata();

    FrmPreChiusura* apri();
    QTabWidget* tab() const;
    QLabel* label(const QString& nome) const;
    QLineEdit* casella(const char* nome) const;
    QPushButton* pulsante(const QString& nome) const;
    QString testo(const QString& nome) const;
    // Clicks a control of the window by its name.
    void clic(const QString& nome);
    // Clicks the keys of keypad `pad` by their control names without the pad's number ("Cmd5", "CmdPiu").
    void tasti(int pad, const QStringList& nomi);
    // Types an amount's digits and comma on keypad `pad`.
    void digita(int pad, const QString& importo);
    // Page 2 with the coins, page 3 with the notes, page 4.
    void conteggia(const QString& monete, const QString& banconote);
    // The pre-closing columns of the day.
    QString preChiusura(qint64 id);

    std::unique_ptr<FrmPreChiusura> finestra;
};

} // namespace tiv::conteggi::test
