/*
 * Builds the test database, the grid layout files and the search contract, and plays the user on
 * the window the search opens. imposta comes first: it opens the shared recordset rs, makes the
 * operators' and views' tables and hands them to the contract, after which layout and vista can
 * write grid files shaped over rs. cerca then runs the search and, from a timer, steps into the
 * window while Ricerca has not yet returned. The mouse and key helpers act on the window passed to
 * that step.
 */
#include "search/tests/ricercafixture.h"

#include "platform/ui/grid/datagrid.h"
#include "search/valori.h"
#include "search/viste.h"

#ifdef TIV_BARRA_SU_MARIADB
#include "tests/support/mariadbserver.h"
#endif

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace tiv::ricerca::test {

// Search windows and the shared values outlive a test object, so both are cleared before the new
// contract is made. The connection has to be open before a helper runs a statement.
void RicercaTest::SetUp() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<FrmRicerca*>(w))
            delete w;
    valori() = ValoriRicerca{};
    ASSERT_TRUE(dir.isValid());
#ifdef TIV_BARRA_SU_MARIADB
    TIV_REQUIRE_MARIADB(server);
    QString errore;
    ASSERT_TRUE(server.recreateDatabase(QStringLiteral("tiv_ricerca_finestra"), &errore))
        << errore.toStdString();
    connessione =
        std::make_unique<data::Connection>(server.connectionString(QStringLiteral("tiv_ricerca_finestra")));
#else
    connessione = std::make_unique<data::Connection>(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dir.filePath("righe.mdb"),
        data::MissingFile::Create);
#endif
    connessione->open();
    contratto = std::make_unique<RicercaContratto>();
}

// The recordsets, the connection and the folder go later, with the members, in reverse order of
// declaration: the recordsets before the connection, and the connection before the folder that
// holds its file.
void RicercaTest::TearDown() {
    contratto.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<FrmRicerca*>(w))
            delete w;
    valori() = ValoriRicerca{};
}

// Names fall as ids rise: with righe = 3, id 1 gets Nome000002 and 0.5, id 3 gets Nome000000 and
// 1.5. Sorting by Nome therefore reverses the order by id, and the zero padding makes text order
// agree with number order.
void RicercaTest::tabella(int righe) {
    sql(QStringLiteral(
        "CREATE TABLE righe (id INTEGER PRIMARY KEY, Nome VARCHAR(30) COLLATE NOCASE, Valore DOUBLE)"));
    QSqlQuery q(connessione->database());
    ASSERT_TRUE(connessione->database().transaction());
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO righe VALUES (?, ?, ?)")));
    for (int i = 1; i <= righe; ++i) {
        q.addBindValue(i);
        q.addBindValue(QStringLiteral("Nome%1").arg(righe - i, 6, 10, QLatin1Char('0')));
        q.addBindValue(i / 2.0);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(connessione->database().commit());
}

std::shared_ptr<data::Recordset> RicercaTest::apri(const QString& sql) {
    return data::Recordset::open(connessione->database(), connessione->dialect(), connessione->prepare(sql),
                                 sql, connessione->connectionString());
}

// Statements are written in the SQLite spelling and reworded here for MySql. The replacements are
// case-sensitive and run over the whole text, literals included, so column types must be spelled
// with these exact capitals.
void RicercaTest::sql(const QString& testo) {
    QString t = testo;
    if (connessione->dialect() == data::Dialect::MySql) {
        // Texts compare without regard to case on the server already; its yes/no columns are SMALLINT.
        t.replace(QStringLiteral(" COLLATE NOCASE"), QString());
        t.replace(QStringLiteral(" BIT"), QStringLiteral(" SMALLINT"));
        // vista inserts its rows without an id: SQLite fills an INTEGER PRIMARY KEY by itself,
        // while MySql needs AUTO_INCREMENT for that.
        t.replace(QStringLiteral("INTEGER PRIMARY KEY"),
                  QStringLiteral("INTEGER AUTO_INCREMENT PRIMARY KEY"));
    }
    QSqlQuery q(connessione->database());
    ASSERT_TRUE(q.exec(t)) << q.lastError().text().toStdString() << " " << t.toStdString();
}

// Can be called again within a test: the tables are made once, while the recordsets are reopened
// and so take in rows added since. The user goes back to OP1, so a test wanting another operator
// sets it afterwards.
void RicercaTest::imposta(const QString& sql) {
    rs = apri(sql);
    contratto->Recordset(QVariant::fromValue(rs));
    contratto->setCampoRicerca(QStringLiteral("id"));
    if (!connessione->database().tables().contains(QStringLiteral("operatori"))) {
        // The parameter sql hides the method of the same name, hence this->.
        this->sql(
            QStringLiteral("CREATE TABLE operatori (codiceutente VARCHAR(20) COLLATE NOCASE, ricerchepers "
                           "BIT, Esportazione BIT, Stampa BIT, InterfacciaPers BIT)"));
        this->sql(QStringLiteral("INSERT INTO operatori VALUES ('OP1', -1, -1, -1, -1)"));
        this->sql(QStringLiteral("CREATE TABLE viste (id INTEGER PRIMARY KEY, codiceoperatore VARCHAR(20) "
                                 "COLLATE NOCASE, codicericerca VARCHAR(20) COLLATE NOCASE, NomeVista "
                                 "VARCHAR(50) COLLATE NOCASE, preferito BIT)"));
    }
    operatori = apri(QStringLiteral("select * from operatori"));
    viste = apri(QStringLiteral("select * from viste"));
    contratto->RecordsetOperatori(QVariant::fromValue(operatori));
    contratto->RecordsetViste(QVariant::fromValue(viste));
    contratto->setUser(QStringLiteral("OP1"));
    contratto->setModulo(QStringLiteral("Righe"));
    contratto->setPercorso(dir.path() + u'/');
    contratto->setPercorsoPers(dir.path() + QStringLiteral("/pers\\"));
    // An existing base layout is kept, so one shaped or saved by a test survives the next imposta.
    // rs is already set here, as layout binds its grid to it.
    if (!QFile::exists(dir.filePath(QStringLiteral("parametri/Righe.grx"))))
        layout(QStringLiteral("parametri/Righe.grx"), QStringLiteral("Righe"));
}

// forma runs after the grid is bound to rs, when the columns can be reached, and before addLayout,
// so its changes are in the stored layout.
void RicercaTest::layout(const QString& file, const QString& nome,
                         const std::function<void(ui::DataGrid&)>& forma) {
    ui::DataControl controllo;
    controllo.setRecordset(rs);
    ui::DataGrid griglia;
    griglia.setDataSource(&controllo);
    if (forma)
        forma(griglia);
    griglia.setLayoutFileName(dir.filePath(file));
    griglia.addLayout(nome);
}

// For "Cassa" the file is pers/OP1Cassa.grx and the layout in it OP1Cassa. The name goes into the
// statement unescaped, so it must hold no single quote.
void RicercaTest::vista(const QString& nome, bool preferito,
                        const std::function<void(ui::DataGrid&)>& forma) {
    layout(QStringLiteral("pers/OP1") + nome + QStringLiteral(".grx"), QStringLiteral("OP1") + nome, forma);
    sql(QStringLiteral("INSERT INTO viste (codiceoperatore, codicericerca, NomeVista, preferito) VALUES "
                       "('OP1', 'Righe', '%1', %2)")
            .arg(nome, preferito ? QStringLiteral("-1") : QStringLiteral("0")));
    // The recordset opened by imposta predates the new row, so it is reopened and handed over
    // again.
    viste = apri(QStringLiteral("select * from viste"));
    contratto->RecordsetViste(QVariant::fromValue(viste));
}

// The timer is armed before Ricerca is called and fires in the event loop that runs inside it. If
// neither a configurator nor the window is visible at that moment, the timer is not armed again
// and the result stays false.
bool RicercaTest::cerca(const std::function<void(FrmRicerca&)>& mentre) {
    bool mostrata = false;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        if (QPointer<viewconfig::FrmConfigura> d = ricerca::configuratore(); d && d->isVisible()) {
            if (configuratore)
                configuratore(*d);
            // The hook may already have closed or deleted the configurator, so the guarded pointer
            // is checked again. The timer is then rearmed to catch the window that follows.
            if (d && d->isVisible())
                d->reject();
            timer->start();
            return;
        }
        QPointer<FrmRicerca> f = valori().finestra.data();
        if (!f || !f->isVisible())
            return;
        mostrata = true;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
        if (mentre)
            mentre(*f);
        if (f && f->isVisible())
            QTest::keyClick(f, Qt::Key_Escape);
    });
    timer->start();
    QPointer<QTimer> resta = timer;
    contratto->Ricerca();
    // A timer still pending would later call the lambda with references to locals of this finished
    // call.
    delete resta.data(); // not fired when no window was shown
    return mostrata;
}

QString RicercaTest::stato(FrmRicerca& f) {
    return f.Pannello1->text();
}

// The click lands in the middle of the cell in column 1, so the grid needs at least two columns
// and the row must be in view. Mouse events go to the viewport, whose coordinates visualRect uses.
void RicercaTest::clic(FrmRicerca& f, int riga) {
    const QRect r = f.Griglia->visualRect(f.Griglia->model()->index(riga, 1));
    QTest::mouseClick(f.Griglia->viewport(), Qt::LeftButton, {}, r.center());
}

void RicercaTest::doppioClic(FrmRicerca& f, int riga) {
    const QRect r = f.Griglia->visualRect(f.Griglia->model()->index(riga, 1));
    QTest::mouseDClick(f.Griglia->viewport(), Qt::LeftButton, {}, r.center());
}

// Sends just the release of Return, with no press before it.
void RicercaTest::invio(FrmRicerca& f) {
    QTest::keyRelease(f.Griglia, Qt::Key_Return);
}

void RicercaTest::immagini() {
    QDir(dir.path()).mkpath(QStringLiteral("parametri"));
    // Two plain colours let a test tell the pictures apart by a single pixel.
    QImage su(16, 16, QImage::Format_RGB32), giu(16, 16, QImage::Format_RGB32);
    su.fill(Qt::green);
    giu.fill(Qt::red);
    // The names in another letter case: they are found without regard to it.
    ASSERT_TRUE(su.save(dir.filePath("parametri/sortup.BMP"), "BMP"));
    ASSERT_TRUE(giu.save(dir.filePath("parametri/SORTDOWN.bmp"), "BMP"));
    contratto->setPercorso(dir.path() + u'/');
}

} // namespace tiv::ricerca::test
