/*
 * Builds the company that the cash-book tests run on and works the windows from code. SetUp fixes
 * the clock and logs in before it writes a row; a test then fills the association and journal
 * tables through conti, testa, riga and registrazione, opens a window with finestra, and reads or
 * drives its controls. Amounts and extra values go into the SQL text as they are passed, so
 * callers write them in SQL form. Windows opened by one test share `stato` and the application
 * object behind valori. TearDown destroys the book windows left open before it releases the clock.
 */
#include "toolkit/librocassa/tests/librofixture.h"

#include "platform/com/objects.h"
#include "platform/sys/dates.h"
#include "tests/support/mariadbserver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace tiv::librocassa::test {

// The checks are not fatal, so a run that fails or takes over 30 seconds marks the test as failed
// and still returns; output that is not JSON gives an empty object.
QJsonObject leggiXlsx(const QString& file) {
    QProcess p;
    // Debian's interpreter, with its python3-openpyxl.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(TIV_SOURCE_DIR "/toolkit/librocassa/tests/leggixlsx.py"), file});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// A missing key at either step gives an undefined value, which toObject turns into an empty
// object, so no check is needed on the way.
QJsonObject cellaXlsx(const QJsonObject& libro, const QString& dove) {
    return libro[QStringLiteral("cells")].toObject()[dove].toObject();
}

void LibroTest::SetUp() {
    AppTest::SetUp();
    // Static, so that the library is registered once in the process and not again for each test;
    // the result is kept and checked every time.
    static const int registrata =
        com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivCalcolatrice.so"), false);
    ASSERT_EQ(registrata, com::registration::Done);
    // Expected dates can be constants from here on. The setting belongs to the clock and not to
    // the fixture, so TearDown has to undo it.
    sys::Clock::setFixed(Adesso);
#ifdef TIV_LIBRO_SU_MARIADB
    TIV_REQUIRE_MARIADB(server);
    // A fatal assertion inside a helper returns only from that helper; the macro makes it end
    // SetUp as well.
    ASSERT_NO_FATAL_FAILURE(loginMariaDb(server, QStringLiteral("tiv_librocassa")));
#else
    login();
#endif
    app().setUser(QStringLiteral("Cassiere"));
    // The same day as Adesso, so that the company's date and the clock agree.
    app().setData(QStringLiteral("14/03/2024"));
    run(QStringLiteral("insert into AnagraficaLocali (Codlocale, Insegna) values ('7', 'Sala')"));
}

void LibroTest::TearDown() {
    // A window takes its own pop-ups with it: the list is read before anything goes.
    QList<QPointer<QWidget>> finestre;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FrmBar") || w->objectName() == QLatin1String("FrmTabacchi"))
            finestre << w;
    // A QPointer turns null when its window is destroyed along with another, and deleting null
    // does nothing, so no window is deleted twice.
    for (const QPointer<QWidget>& w : finestre)
        delete w.data();
    sys::Clock::reset();
}

// A refused statement prints its SQL and the message boxes collected so far. The assertion leaves
// only this method: the caller goes on.
void LibroTest::run(const QString& statement) {
    ASSERT_TRUE(app().Execute(statement))
        << statement.toStdString() << boxes.texts().join(u'|').toStdString();
}

// Month first, as Adesso shows: #03/14/2024 10:15:30#.
QString LibroTest::letterale(const QDateTime& quando) {
    return u'#' + quando.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")) + u'#';
}

// `colonne` and `valori` must name the same number of items: ", Pos" with ", 10" ends the two
// lists as "Import, Pos" and "0, 10". The id returned is the highest in the table, which is the
// new row's as long as ids grow; 0 means that no recordset came back.
qint64 LibroTest::testa(const QString& causale, const QDateTime& quando, const QString& colonne,
                        const QString& valori) {
    run(QStringLiteral("insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import%1) "
                       "values ('%2', %3, '7', 0, 0%4)")
            .arg(colonne, causale, letterale(quando), valori));
    const app::RecordsetPtr rs = app().OpenRecordSet(QStringLiteral("select max(id) as n from NoteTeste"));
    return rs ? rs->Fields(QStringLiteral("n")).value().toLongLong() : 0;
}

// The line goes under header id 1 whichever headers exist, so it suits tests of account balances
// and not those of a particular header.
void LibroTest::riga(const QString& conto, const QString& dare, const QString& avere) {
    run(QStringLiteral(
            "insert into NoteRighe (IdTesta, Data, Dare, Avere, CodConto) values (1, %1, %2, %3, '%4')")
            .arg(letterale(Adesso), dare, avere, conto));
}

void LibroTest::conti(const QStringList& nulli) {
    const std::pair<const char*, const char*> ruoli[] = {{"CassaLudora", "01.01.01"},
                                                         {"CassaAcconti", "01.01.11"},
                                                         {"CassaCaveau", "01.01.14"},
                                                         {"Banca", "01.01.20"},
                                                         {"CassaBar", ContoCassaBar},
                                                         {"CorrispettiviBar", "05.01.02"},
                                                         {"Eccedenza", "05.01.03"},
                                                         {"Ammanchi", "05.01.04"},
                                                         {"CassaTabacchi", ContoCassaTabacchi},
                                                         {"CassaGeneriMonopolio", ContoMonopolio},
                                                         {"CassaGV", "07.01.01"},
                                                         {"TagliandiGV", "07.01.02"},
                                                         {"LottomaticaGV", "07.01.03"}};
    QStringList colonne, valori;
    // Both lists grow together, which keeps each code under its role's column. Null goes in
    // without quotes, or it would be stored as text.
    for (const auto& [ruolo, conto] : ruoli) {
        colonne << QString::fromLatin1(ruolo);
        valori << (nulli.contains(QString::fromLatin1(ruolo)) ? QStringLiteral("Null")
                                                              : u'\'' + QString::fromLatin1(conto) + u'\'');
    }
    run(QStringLiteral("insert into TabAssociazioneConti (%1) values (%2)")
            .arg(colonne.join(u','), valori.join(u',')));
}

toolkit::ValoriEstensione& LibroTest::valori() {
    toolkit::ValoriEstensione& v = toolkit::valoriEstensione(QStringLiteral("TivProvaLibro"));
    // Set on each call, so that the shared entry points at the application object of the running
    // test.
    v.Applicazione = object.get();
    return v;
}

std::unique_ptr<FrmLibroCassa> LibroTest::finestra(const Libro& libro) {
    auto f = std::make_unique<FrmLibroCassa>(libro, valori(), stato);
    f->Load();
    return f;
}

qint64 LibroTest::registrazione(const QString& causale, QDate giorno, const QString& colonne,
                                const QString& valori, QAnyStringView contoDare, QAnyStringView contoAvere,
                                const QString& importo) {
    const QDateTime quando(giorno, QTime(0, 0));
    const qint64 t = testa(causale, quando, colonne, valori);
    // The amount is once in Dare and once in Avere, with 0 on the other side, so the header
    // balances and sbilanciate does not list it.
    for (const auto& [conto, dare, avere] : {std::tuple{contoDare.toString(), importo, QStringLiteral("0")},
                                             std::tuple{contoAvere.toString(), QStringLiteral("0"), importo}})
        run(QStringLiteral(
                "insert into NoteRighe (IdTesta, Data, Dare, Avere, CodConto) values (%1, %2, %3, %4, '%5')")
                .arg(t)
                .arg(letterale(quando), dare, avere, conto));
    return t;
}

QString LibroTest::saldo(const char* conto) {
    const QString d =
        valore(QStringLiteral("select sum(Dare) - sum(Avere) from NoteRighe where CodConto='%1'")
                   .arg(QLatin1String(conto)));
    // The sum over an account without lines is Null, not zero; an empty result is given as "0".
    return d.isEmpty() ? QStringLiteral("0") : d;
}

// Only NoteRighe is read, so a header without lines is never listed.
QStringList LibroTest::sbilanciate() {
    return righe(QStringLiteral(
        "select IdTesta from NoteRighe group by IdTesta having sum(Dare) <> sum(Avere) order by IdTesta"));
}

QLineEdit* LibroTest::box(QWidget* f, const char* nome) {
    return c<QLineEdit>(f, QString::fromLatin1(nome));
}

QString LibroTest::etichetta(QWidget* f, const char* nome) {
    auto* l = c<QLabel>(f, QString::fromLatin1(nome));
    return l ? l->text() : QString();
}

QTreeWidget* LibroTest::lista(QWidget* f, const char* nome) {
    return c<QTreeWidget>(f, QString::fromLatin1(nome));
}

// click() does nothing on a disabled button, so a test sees the same as a user would.
void LibroTest::clic(QWidget* f, const char* nome) {
    auto* b = c<QAbstractButton>(f, QString::fromLatin1(nome));
    ASSERT_NE(b, nullptr);
    b->click();
}

void LibroTest::tasti(QWidget* f, const char* calcolatrice, const QStringList& didascalie) {
    QWidget* calc = c(f, QString::fromLatin1(calcolatrice));
    ASSERT_NE(calc, nullptr);
    for (const QString& d : didascalie) {
        QPushButton* tasto = nullptr;
        // Captions are compared whole; if two keys share one, the last found is clicked.
        for (QPushButton* b : calc->findChildren<QPushButton*>())
            if (b->text() == d)
                tasto = b;
        ASSERT_NE(tasto, nullptr) << d.toStdString();
        tasto->click();
    }
}

void LibroTest::digita(QWidget* f, const char* nome, const QString& testo) {
    QLineEdit* b = box(f, nome);
    b->setFocus(Qt::TabFocusReason);
    // Selecting everything and deleting it makes the typed text replace the old one instead of
    // joining it.
    QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(b, Qt::Key_Delete);
    QTest::keyClicks(b, testo);
    box(f, "txtNotaCassa")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

} // namespace tiv::librocassa::test
