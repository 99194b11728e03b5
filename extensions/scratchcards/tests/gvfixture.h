#pragma once

// The scratch-card book on a test company: the window made by the library, loaded and shown; balances laid
// as balanced registrations against a contra account; the controls found by name and worked as a person
// would; every registration checked balanced when the test ends.

#include "extensions/scratchcards/grattaevinci.h"
#include "toolkit/librocassa/tests/librofixture.h"

#include <memory>

class QLineEdit;
class QTreeWidget;

namespace tiv::grattaevinci::test {

// The fixture's account codes of the scratch-card roles.
inline constexpr char Cassa[] = "07.01.01";
inline constexpr char Tagliandi[] = "07.01.02";
inline constexpr char Lottomatica[] = "07.01.03";
inline constexpr char Banca[] = "01.01.20";
inline constexpr char Eccedenza[] = "05.01.03";
inline constexpr char Ammanchi[] = "05.01.04";
inline constexpr char Contropartita[] = "09.09.09";

// The moment every row of the tests is written, as the rows read it back.
inline const QString Ora = QStringLiteral("2024-03-14 10:15:30");

class GvTest : public librocassa::test::LibroTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A header of the code with one pair of lines: `importo` debited on `contoDare`, credited on
    // `contoAvere`.
    qint64 registrazione(const QString& causale, QDate giorno, const QString& colonne, const QString& valori,
                         const char* contoDare, const char* contoAvere, const QString& importo);
    // The cash and ticket balances brought to the amounts by registrations of their own, ten days back.
    void saldi(const QString& cassa, const QString& tagliandi);

    // The window, loaded and shown.
    std::unique_ptr<FrmGrattaVinci> gv();

    template <typename W = QWidget> W* c(QWidget* f, const QString& nome) {
        W* w = f->findChild<W*>(nome);
        EXPECT_NE(w, nullptr) << nome.toStdString();
        return w;
    }
    QLineEdit* box(QWidget* f, const char* nome);
    QString etichetta(QWidget* f, const char* nome);
    QTreeWidget* lista(QWidget* f, const char* nome);
    void clic(QWidget* f, const char* nome);
    // Clicks the keys of a calculator by their captions.
    void tasti(QWidget* f, const char* calcolatrice, const QStringList& didascalie);
    // Types into a box and moves the focus to the note, so that the box loses the focus.
    void digita(QWidget* f, const char* nome, const QString& testo);
    // "Nuova Registrazione", then Cassa, Pagati and Presenti typed in this order.
    void chiusura(QWidget* f, const QString& cassa, const QString& pagati, const QString& presenti);

    // Debits minus credits on an account.
    QString saldo(const char* conto);
    // The headers whose lines do not balance.
    QStringList sbilanciate();
};

} // namespace tiv::grattaevinci::test
