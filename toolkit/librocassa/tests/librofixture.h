#pragma once

// A company for the cash books: the clock fixed, the operator "Cassiere", the venue "7", the account
// association with every role of the three books, and journal headers and lines written straight into the
// tables; on SQLite, or on the test MariaDB when TIV_LIBRO_SU_MARIADB is defined. The calculator control
// is registered from the build.

#include "appobject/tests/appfixture.h"
#include "toolkit/extension/configura.h"
#include "toolkit/librocassa/frmlibrocassa.h"

#include <QDateTime>
#include <QJsonObject>

#include <memory>

class QLineEdit;
class QTreeWidget;

namespace tiv::librocassa::test {

inline const QDateTime Adesso(QDate(2024, 3, 14), QTime(10, 15, 30));

// The account codes of the fixture's association row.
inline constexpr char ContoCassaBar[] = "05.01.01";
inline constexpr char ContoCassaTabacchi[] = "06.01.01";
inline constexpr char ContoMonopolio[] = "06.01.02";

// A workbook as openpyxl, a reader independent of ours, reads it: "sheets", "max_row", "cells" (by
// place: "v" value, "t" type, "f" number format, "b" bold), "conditional" and "widths" of its first sheet.
QJsonObject leggiXlsx(const QString& file);
// A cell's entry of leggiXlsx, empty for an empty cell.
QJsonObject cellaXlsx(const QJsonObject& libro, const QString& dove);

class LibroTest : public app::test::AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void run(const QString& statement);
    // A journal header of the code at that moment; `colonne` and `valori` add columns (comma first).
    qint64 testa(const QString& causale, const QDateTime& quando, const QString& colonne = {},
                 const QString& valori = {});
    // A journal line on the account.
    void riga(const QString& conto, const QString& dare, const QString& avere);
    // The association row, with the named role columns set to Null.
    void conti(const QStringList& nulli = {});
    // An Access date literal with its time.
    static QString letterale(const QDateTime& quando);

    // The launch values of a library of the tests, holding the application object.
    toolkit::ValoriEstensione& valori();
    // A window of the book, loaded.
    std::unique_ptr<FrmLibroCassa> finestra(const Libro& libro);

    // A header of the code at midnight of the day with one pair of lines: `importo` debited on `contoDare`
    // and credited on `contoAvere`.
    qint64 registrazione(const QString& causale, QDate giorno, const QString& colonne, const QString& valori,
                         QAnyStringView contoDare, QAnyStringView contoAvere, const QString& importo);
    // Debits minus credits on an account.
    QString saldo(const char* conto);
    // The headers whose lines do not balance.
    QStringList sbilanciate();

    // A window's controls found by name, and worked as a person would.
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
    // Types into a box and moves the focus to the closing's note, so that the box loses the focus.
    void digita(QWidget* f, const char* nome, const QString& testo);

    StatoLibreria stato;
};

} // namespace tiv::librocassa::test
