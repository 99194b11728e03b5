#include "extensions/bartobacco/tests/barfixture.h"

#include "platform/sys/runtime.h"
#include "toolkit/librocassa/libro.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace tiv::bartabacchi::test {

void BarTest::SetUp() {
    LibroTest::SetUp();
    conti();
}

void BarTest::TearDown() {
    EXPECT_EQ(sbilanciate(), QStringList()) << "every registration balances";
    LibroTest::TearDown();
}

qint64 BarTest::registrazione(const QString& causale, QDate giorno, const QString& colonne,
                              const QString& valori, const QString& contoDare, const QString& contoAvere,
                              const QString& importo) {
    const QDateTime quando(giorno, QTime(0, 0));
    const qint64 t = testa(causale, quando, colonne, valori);
    for (const auto& [conto, dare, avere] : {std::tuple{contoDare, importo, QStringLiteral("0")},
                                             std::tuple{contoAvere, QStringLiteral("0"), importo}})
        run(QStringLiteral(
                "insert into NoteRighe (IdTesta, Data, Dare, Avere, CodConto) values (%1, %2, %3, %4, '%5')")
                .arg(t)
                .arg(letterale(quando), dare, avere, conto));
    return t;
}

void BarTest::saldoIniziale(const QString& importo) {
    registrazione(QStringLiteral("BA1"), librocassa::test::Adesso.date().addDays(-10), {}, {},
                  QString::fromLatin1(Cassa), QStringLiteral("09.09.09"), importo);
}

qint64 BarTest::versamento(QDate giorno, const QString& importo) {
    return registrazione(QStringLiteral("BA2"), giorno, QStringLiteral(", Pos"),
                         QStringLiteral(", ") + importo, QString::fromLatin1(Banca),
                         QString::fromLatin1(Cassa), importo);
}

namespace {

template <typename F> std::unique_ptr<F> mostra(toolkit::ValoriEstensione& valori) {
    auto f = std::make_unique<F>(valori);
    f->Load();
    f->show();
    QApplication::setActiveWindow(f.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
    return f;
}

} // namespace

std::unique_ptr<FrmBar> BarTest::bar() {
    return mostra<FrmBar>(valori());
}

std::unique_ptr<FrmTabacchi> BarTest::tabacchi() {
    return mostra<FrmTabacchi>(valori());
}

void BarTest::saldiTabacchi(const QString& cassa, const QString& merce) {
    const QDate giorno = librocassa::test::Adesso.date().addDays(-10);
    registrazione(QStringLiteral("INI"), giorno, {}, {},
                  QString::fromLatin1(librocassa::test::ContoCassaTabacchi), QStringLiteral("09.09.09"),
                  cassa);
    registrazione(QStringLiteral("INI"), giorno, {}, {},
                  QString::fromLatin1(librocassa::test::ContoMonopolio), QStringLiteral("09.09.09"), merce);
}

QLineEdit* BarTest::box(QWidget* f, const char* nome) {
    return c<QLineEdit>(f, QString::fromLatin1(nome));
}

QString BarTest::etichetta(QWidget* f, const char* nome) {
    auto* l = c<QLabel>(f, QString::fromLatin1(nome));
    return l ? l->text() : QString();
}

QTreeWidget* BarTest::lista(QWidget* f, const char* nome) {
    return c<QTreeWidget>(f, QString::fromLatin1(nome));
}

void BarTest::clic(QWidget* f, const char* nome) {
    auto* b = c<QAbstractButton>(f, QString::fromLatin1(nome));
    ASSERT_NE(b, nullptr);
    b->click();
}

void BarTest::tasti(QWidget* f, const char* calcolatrice, const QStringList& didascalie) {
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

void BarTest::digita(QWidget* f, const char* nome, const QString& testo) {
    QLineEdit* b = box(f, nome);
    b->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(b, Qt::Key_Delete);
    QTest::keyClicks(b, testo);
    box(f, "txtNotaCassa")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

void BarTest::nuovaChiusura(QWidget* f, const QString& corrispettivi, const QString& cassa) {
    static_cast<librocassa::FrmLibroCassa*>(f)->MostraPannello(QStringLiteral("Cassa"));
    clic(f, "CmdNuovoConteggio");
    digita(f, "txtPagati", corrispettivi);
    digita(f, "txtCassa", cassa);
}

QString BarTest::valore(const QString& query) {
    const app::RecordsetPtr rs = app().OpenRecordSet(query);
    if (!rs || rs->isEOF())
        return QString();
    return sys::nullVuoto(rs->Fields(0).value());
}

QStringList BarTest::righe(const QString& query) {
    QStringList r;
    const app::RecordsetPtr rs = app().OpenRecordSet(query);
    if (!rs)
        return {QStringLiteral("(no recordset)")};
    while (!rs->isEOF()) {
        QStringList campi;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant v = rs->Fields(i).value();
            const bool data = v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
            campi << (data ? librocassa::testoData(v) : sys::nullVuoto(v));
        }
        r << campi.join(u'|');
        rs->MoveNext();
    }
    return r;
}

QString BarTest::saldo(const char* conto) {
    const QString d =
        valore(QStringLiteral("select sum(Dare) - sum(Avere) from NoteRighe where CodConto='%1'")
                   .arg(QLatin1String(conto)));
    return d.isEmpty() ? QStringLiteral("0") : d;
}

QStringList BarTest::sbilanciate() {
    return righe(QStringLiteral(
        "select IdTesta from NoteRighe group by IdTesta having sum(Dare) <> sum(Avere) order by IdTesta"));
}

} // namespace tiv::bartabacchi::test
