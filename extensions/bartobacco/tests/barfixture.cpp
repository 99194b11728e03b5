/*
 * Lays opening balances in a test company, opens the cash windows on it and turns what they write
 * back into text for comparison. Postings go through the base fixture's registrazione, windows
 * come from mostra or from the launcher, and rows are read by valore and righe. The base fixture
 * must be set up first, and the balance check on the registrations runs before it is torn down.
 */
#include "extensions/bartobacco/tests/barfixture.h"

#include "platform/sys/runtime.h"
#include "toolkit/launcher/lancio.h"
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

void BarTest::saldoIniziale(const QString& importo) {
    // The fifth argument is the account debited and the sixth the one credited, so debiting the
    // cash raises its balance by importo.
    registrazione(QStringLiteral("BA1"), librocassa::test::Adesso.date().addDays(-10), {}, {},
                  QString::fromLatin1(Cassa), QStringLiteral("09.09.09"), importo);
}

qint64 BarTest::versamento(QDate giorno, const QString& importo) {
    // The column and value fragments begin with a comma because they extend lists already begun;
    // importo fills both Pos and the two journal lines.
    return registrazione(QStringLiteral("BA2"), giorno, QStringLiteral(", Pos"),
                         QStringLiteral(", ") + importo, QString::fromLatin1(Banca),
                         QString::fromLatin1(Cassa), importo);
}

void BarTest::salvaSuTotaliCambiati(QWidget* f) {
    // The answer is queued before the click, since the question opens while the click is being
    // handled. The expected texts need an empty box list and a window dated 14/03/2024.
    boxes.answer(ui::Yes);
    clic(f, "CmdSalva");
    EXPECT_EQ(boxes.texts(),
              (QStringList{
                  QStringLiteral("Confermi il salvataggio della registrazione in data 14/03/2024?"),
                  QStringLiteral("Sono state registrate altre operazioni dopo l'apertura della finestra: i "
                                 "totali sono stati aggiornati. Verificare e salvare di nuovo.")}));
}

QString BarTest::righeOrfane() {
    return valore(QStringLiteral("select count(*) from NoteRighe r where not exists (select 1 from NoteTeste "
                                 "t where t.id = r.IdTesta)"));
}

namespace {

template <typename F> std::unique_ptr<F> mostra(toolkit::ValoriEstensione& valori) {
    // The window is loaded before it is shown, then made active so that focus changes reach its
    // fields.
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

QWidget* BarTest::lancia(const char* codice, const char* finestra) {
    toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                   QString::fromLatin1(codice), 1, 1, QString());
    // The launched window is found by object name among the top-level widgets; the visibility test
    // skips one that was closed but still exists.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(finestra) && w->isVisible())
            return w;
    return nullptr;
}

void BarTest::nuovaChiusura(QWidget* f, const QString& corrispettivi, const QString& cassa) {
    // The cast is unchecked, so f must really be a FrmLibroCassa.
    static_cast<librocassa::FrmLibroCassa*>(f)->MostraPannello(QStringLiteral("Cassa"));
    clic(f, "CmdNuovoConteggio");
    digita(f, "txtPagati", corrispettivi);
    digita(f, "txtCassa", cassa);
}

QString BarTest::valore(const QString& query) {
    const app::RecordsetPtr rs = app().OpenRecordSet(query);
    // A failed query, no rows and a Null all give an empty string, so callers cannot tell them
    // apart.
    if (!rs || rs->isEOF())
        return QString();
    return sys::nullVuoto(rs->Fields(0).value());
}

QStringList BarTest::righe(const QString& query) {
    QStringList r;
    const app::RecordsetPtr rs = app().OpenRecordSet(query);
    // A failed query gives a marker row, which keeps it distinct from the empty list of a query
    // without rows.
    if (!rs)
        return {QStringLiteral("(no recordset)")};
    while (!rs->isEOF()) {
        QStringList campi;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant v = rs->Fields(i).value();
            // Dates need the book's own formatting, while a Null becomes an empty field between
            // two bars.
            const bool data = v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
            campi << (data ? librocassa::testoData(v) : sys::nullVuoto(v));
        }
        r << campi.join(u'|');
        rs->MoveNext();
    }
    return r;
}

} // namespace tiv::bartabacchi::test
