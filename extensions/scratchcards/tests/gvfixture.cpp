#include "extensions/scratchcards/tests/gvfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace tiv::grattaevinci::test {

void GvTest::SetUp() {
    LibroTest::SetUp();
    conti();
}

void GvTest::TearDown() {
    EXPECT_EQ(sbilanciate(), QStringList()) << "every registration balances";
    QList<QPointer<QWidget>> finestre;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmGrattaVinci"))
            finestre << w;
    for (const QPointer<QWidget>& w : finestre)
        delete w.data();
    LibroTest::TearDown();
}

qint64 GvTest::registrazione(const QString& causale, QDate giorno, const QString& colonne,
                             const QString& valori, const char* contoDare, const char* contoAvere,
                             const QString& importo) {
    const QDateTime quando(giorno, QTime(0, 0));
    const qint64 t = testa(causale, quando, colonne, valori);
    for (const auto& [conto, dare, avere] : {std::tuple{contoDare, importo, QStringLiteral("0")},
                                             std::tuple{contoAvere, QStringLiteral("0"), importo}})
        run(QStringLiteral(
                "insert into NoteRighe (IdTesta, Data, Dare, Avere, CodConto) values (%1, %2, %3, %4, '%5')")
                .arg(t)
                .arg(letterale(quando), dare, avere, QLatin1String(conto)));
    return t;
}

void GvTest::saldi(const QString& cassa, const QString& tagliandi) {
    const QDate giorno = librocassa::test::Adesso.date().addDays(-10);
    registrazione(QStringLiteral("XX1"), giorno, {}, {}, Cassa, Contropartita, cassa);
    registrazione(QStringLiteral("XX1"), giorno, {}, {}, Tagliandi, Contropartita, tagliandi);
}

std::unique_ptr<FrmGrattaVinci> GvTest::gv() {
    auto f = std::make_unique<FrmGrattaVinci>(valori());
    f->Load();
    f->show();
    QApplication::setActiveWindow(f.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
    return f;
}

QLineEdit* GvTest::box(QWidget* f, const char* nome) {
    return c<QLineEdit>(f, QString::fromLatin1(nome));
}

QString GvTest::etichetta(QWidget* f, const char* nome) {
    auto* l = c<QLabel>(f, QString::fromLatin1(nome));
    return l ? l->text() : QString();
}

QTreeWidget* GvTest::lista(QWidget* f, const char* nome) {
    return c<QTreeWidget>(f, QString::fromLatin1(nome));
}

void GvTest::clic(QWidget* f, const char* nome) {
    auto* b = c<QAbstractButton>(f, QString::fromLatin1(nome));
    ASSERT_NE(b, nullptr);
    b->click();
}

void GvTest::tasti(QWidget* f, const char* calcolatrice, const QStringList& didascalie) {
    QWidget* calc = c(f, QString::fromLatin1(calcolatrice));
    ASSERT_NE(calc, nullptr);
    for (const QString& d : didascalie) {
        QPushButton* tasto = nullptr;
        for (QPushButton* b : calc->findChildren<QPushButton*>())
            if (b->text() == d)
                tasto = b;
        ASSERT_NE(tasto, nullptr) << d.toStdString();
        tasto->click();
    }
}

void GvTest::digita(QWidget* f, const char* nome, const QString& testo) {
    QLineEdit* b = box(f, nome);
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(b, Qt::Key_Delete);
    QTest::keyClicks(b, testo);
    box(f, "txtNotaCassa")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void GvTest::chiusura(QWidget* f, const QString& cassa, const QString& pagati, const QString& presenti) {
    static_cast<librocassa::FrmLibroCassa*>(f)->MostraPannello(QStringLiteral("Cassa"));
    clic(f, "CmdNuovoConteggio");
    digita(f, "txtCassa", cassa);
    digita(f, "txtPagati", pagati);
    digita(f, "txtPresenti", presenti);
}

QString GvTest::saldo(const char* conto) {
    const QString d =
        valore(QStringLiteral("select sum(Dare) - sum(Avere) from NoteRighe where CodConto='%1'")
                   .arg(QLatin1String(conto)));
    return d.isEmpty() ? QStringLiteral("0") : d;
}

QStringList GvTest::sbilanciate() {
    return righe(QStringLiteral(
        "select IdTesta from NoteRighe group by IdTesta having sum(Dare) <> sum(Avere) order by IdTesta"));
}

} // namespace tiv::grattaevinci::test
