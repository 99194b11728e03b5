/*
 * Prepares the stored past that an opening starts from and works the opening window as an operator
 * would, finding its controls by object name. Closed days and vault lines are written with SQL,
 * and should be there before the window is created if it is to read them on loading. The lookups,
 * clicks and key presses go through the window held in finestra, so apri has to come before them.
 */
#include "extensions/cashday/tests/aperturafixture.h"

#include "toolkit/journal/giornalesql.h"
#include "toolkit/keypad/tastierino.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tiv::conteggi::test {

// An empty figure or an invalid date is stored as null. The figures enter the statement as typed,
// so they need a decimal point: "120.5", not "120,5".
qint64 AperturaTest::chiusa(QDate data, const QString& acconti, const QString& monete, QDate dataChiusura) {
    const qint64 id = giorno(data, true, true);
    run(QStringLiteral(
            "update chiusure set ValoreAcconti = %1, ChiusuraMoneteContate = %2, DataChiusura = %3 "
            "where id = %4")
            .arg(acconti.isEmpty() ? QStringLiteral("null") : acconti,
                 monete.isEmpty() ? QStringLiteral("null") : monete,
                 dataChiusura.isValid() ? giornale::sql::data(dataChiusura) : QStringLiteral("null"))
            .arg(id));
    return id;
}

void AperturaTest::caveau(QDate data, const QString& dare, const QString& avere) {
    const qint64 id = testa(QStringLiteral("CAV"), data);
    run(QStringLiteral(
            "insert into NoteRighe (IdTesta, Riga, Data, Descrizione, Dare, Avere, CodConto) values "
            "(%1, 1, %2, 'Variazione caveau', %3, %4, '01.01.14')")
            .arg(id)
            .arg(giornale::sql::data(data), dare, avere));
}

FrmApertura* AperturaTest::apri() {
    // The new window is built before the one held earlier is destroyed; the pointer returned is
    // valid until the next apri or the teardown.
    finestra = std::make_unique<FrmApertura>(app());
    finestra->show();
    return finestra.get();
}

QLabel* AperturaTest::label(const char* nome) const {
    auto* l = finestra->findChild<QLabel*>(QString::fromLatin1(nome));
    // EXPECT because ASSERT cannot be used in a function that returns a value; callers must be
    // ready for null.
    EXPECT_NE(l, nullptr) << nome;
    return l;
}

QLineEdit* AperturaTest::casella(const char* nome) const {
    auto* c = finestra->findChild<QLineEdit*>(QString::fromLatin1(nome));
    EXPECT_NE(c, nullptr) << nome;
    return c;
}

QPushButton* AperturaTest::pulsante(const char* nome) const {
    auto* b = finestra->findChild<QPushButton*>(QString::fromLatin1(nome));
    EXPECT_NE(b, nullptr) << nome;
    return b;
}

QString AperturaTest::testo(const char* nome) const {
    QLabel* l = label(nome);
    return l ? l->text() : QString();
}

void AperturaTest::clic(const char* nome) {
    if (QPushButton* b = pulsante(nome))
        QTest::mouseClick(b, Qt::LeftButton);
}

void AperturaTest::tasti(const QStringList& didascalie) {
    for (const QString& d : didascalie) {
        QPushButton* b = finestra->tastierino()->tastoDi(d);
        // Stops at the first missing key, so a wrong caption does not leave a half-typed amount
        // followed by further keys.
        ASSERT_NE(b, nullptr) << d.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
}

void AperturaTest::contaMoneta(const QString& importo) {
    clic("CmdAvanti");
    QStringList cifre;
    // One key per character: "150,5" presses 1, 5, 0, the comma and 5.
    for (const QChar c : importo)
        cifre << QString(c);
    tasti(cifre);
    clic("CmdAvanti");
}

QStringList AperturaTest::aperture() {
    return righe(QStringLiteral("select ") + ColonneApertura + QStringLiteral(" from chiusure order by id"));
}

} // namespace tiv::conteggi::test
