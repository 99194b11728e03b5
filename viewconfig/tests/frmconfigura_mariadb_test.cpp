/*
 * Runs the configuration dialog against a MariaDB server, to show that listing, saving and
 * deleting views work there as they do on a local file. Each test recreates a database of its own,
 * fills the grid's rows and a viste table, and opens the dialog on recordsets of that connection.
 * The later tests go through the opener with a callback that drives the dialog's widgets, then
 * read the table back. Answers to message boxes are set before the click that raises them, because
 * click() runs its handler before it returns.
 */
#include "platform/ui/grid/tests/grid_fixture.h"

#include "platform/data/connection.h"
#include "platform/ui/messages.h"
#include "schema/schema.h"
#include "tests/support/mariadbserver.h"
#include "viewconfig/frmconfigura.h"
#include "viewconfig/tests/viste_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace tiv::viewconfig {
namespace {

// The dialog over the rows of a MariaDB company shows its rows and fields as over a local file.
TEST(DialogOnMariaDb, ShowsTheRowsAndFields) {
    TIV_REQUIRE_MARIADB(server);
    QString error;
    // The database is made anew, so tables left by an earlier run cannot make the CREATE
    // statements fail or add rows to the lists.
    ASSERT_TRUE(server.recreateDatabase("tiv_viewconfig", &error)) << error.toStdString();
    data::Connection connection(server.connectionString("tiv_viewconfig"));
    connection.open();
    ui::test::GridWindow w;
    ui::test::GridWindow::fill(connection, true);
    connection.execute("CREATE TABLE viste (id INT PRIMARY KEY, codiceoperatore VARCHAR(20), "
                       "codicericerca VARCHAR(50), NomeVista VARCHAR(50), preferito TINYINT)");
    connection.execute("INSERT INTO viste VALUES (1, 'OP1', 'InsContatori', 'Cassa d''oro', 0), "
                       "(2, 'OP2', 'InsContatori', 'Altrui', 1)");
    auto viste = w.open(connection, "select * from viste order by id");
    auto rows = w.open(connection, "select * from righe order by id");

    FrmConfigura d({Build::Configuratore, "InsContatori", "OP1", "/tmp/", "/tmp/pers/", viste});
    d.DBRicerca->setRecordset(rows);
    d.show();
    // The lists are filled by the timer's tick, so reading them earlier would find them empty. The
    // wait ends with the tick, or after 200 rounds of 10 ms, about two seconds.
    for (int i = 0; i < 200 && d.Timer1->isActive(); ++i)
        QTest::qWait(10);
    QStringList fields;
    // Names are lowered before comparing, so the check depends on the fields and their order but
    // not on the case in which they are reported.
    for (int i = 0; i < d.List1->count(); ++i)
        fields << d.List1->item(i)->text().toLower();
    EXPECT_EQ(fields, QStringList({"id", "nome", "quantita", "importo", "data", "attivo"}));
    EXPECT_EQ(d.Griglia->model()->rowCount(), ui::test::Rows);
    // The Attivo column must be recognised as a yes/no field here too, which shows in the fixed
    // data width it receives.
    EXPECT_EQ(d.Griglia->column(ui::test::Attivo)->dataWidth(), ui::GridColumn::YesNoDataWidth);
    // Of the two views only OP1's is listed. The assertion also guards item(0), which is null for
    // an empty list.
    ASSERT_EQ(d.Lista->count(), 1);
    EXPECT_EQ(d.Lista->item(0)->text(), "Cassa d'oro");
}

// The views of a MariaDB preferences table: a name with apostrophes saved, listed and deleted without
// reaching another operator's row of the same name.
TEST(DialogOnMariaDb, SavesListsAndDeletesViewsWithQuotedNames) {
    TIV_REQUIRE_MARIADB(server);
    QString error;
    ASSERT_TRUE(server.recreateDatabase("tiv_viewconfig_viste", &error)) << error.toStdString();
    data::Connection connection(server.connectionString("tiv_viewconfig_viste"));
    connection.open();
    ui::test::GridWindow w;
    ui::test::GridWindow::fill(connection, true);
    // The table is created from the program's own schema in this connection's dialect, not from
    // SQL written by hand, so the views are saved into the columns the schema defines.
    for (const QString& sql :
         schema::ddl(*schema::findTable(schema::DatabaseKind::Preferences, "viste"), connection.dialect()))
        connection.execute(sql);
    // Pasted unescaped into a condition, the first apostrophe would end the literal and the rest
    // would read as or '1'='1', which is true for each row. The name therefore shows whether a
    // delete stays with its own row.
    const QString name = QStringLiteral("O'Brien ' or '1'='1");
    // OP2 gets a view of exactly the same name, with its apostrophes doubled for SQL. It has to
    // survive both the save and the delete.
    connection.execute(
        "INSERT INTO viste (codiceoperatore, codicericerca, NomeVista, preferito) VALUES "
        "('OP2', 'InsContatori', 'O''Brien '' or ''1''=''1', 0), ('OP1', 'InsContatori', 'Cassa', 0)");
    QTemporaryDir dir;
    const QString inst = dir.filePath("inst") + "/";
    QDir().mkpath(inst + "pers");
    Contesto c{Build::Configuratore,
               "InsContatori",
               "OP1",
               inst,
               inst + "pers\\",
               w.open(connection, "select * from viste")};
    const auto rows = w.open(connection, "select * from righe order by id");
    const QStringList other{"OP2|InsContatori|" + name + "|0"};
    EXPECT_TRUE(test::throughOpener(c, rows, [&](FrmConfigura& d) {
        d.txtNome->setText(name);
        w.boxes.answer(ui::Yes);
        d.CmdSalva->click();
        EXPECT_EQ(w.boxes.texts().last(), "Salvataggio Completato");
        ASSERT_EQ(d.Lista->count(), 2);
        // The saved view is listed at once, after Cassa, without reopening the dialog.
        EXPECT_EQ(d.Lista->item(1)->text(), name);
    }));
    EXPECT_EQ(test::visteRows(connection),
              other + QStringList({"OP1|InsContatori|Cassa|0", "OP1|InsContatori|" + name + "|0"}));
    // The layout file is named operator plus view name, with apostrophes and spaces kept as typed.
    EXPECT_TRUE(QFile::exists(inst + "pers/OP1" + name + ".grx"));
    EXPECT_TRUE(test::throughOpener(c, rows, [&](FrmConfigura& d) {
        // Row 1 is the quoted name and row 0 is Cassa, the order that the rows read back above
        // also have.
        d.Lista->setCurrentRow(1);
        w.boxes.answer(ui::Yes);
        d.CmdEliminaVista->click();
        EXPECT_EQ(w.boxes.texts().last(), "Cancellazione effettuata");
    }));
    // One row is gone: OP2's view of the same name and OP1's other view are both still there.
    EXPECT_EQ(test::visteRows(connection), other + QStringList{"OP1|InsContatori|Cassa|0"});
}

// Two workstations, each with its own connection and the configurator open on the same views: W1 saved as
// preferred on the second, then W2 as preferred on the first, which reads the views again and saves.
TEST(DialogOnMariaDb, AViewIsSavedAfterAnotherWorkstationChangedTheViews) {
    TIV_REQUIRE_MARIADB(server);
    QString error;
    ASSERT_TRUE(server.recreateDatabase("tiv_viewconfig_due", &error)) << error.toStdString();
    data::Connection prima(server.connectionString("tiv_viewconfig_due"));
    prima.open();
    data::Connection seconda(server.connectionString("tiv_viewconfig_due"));
    seconda.open();
    ui::test::GridWindow w;
    ui::test::GridWindow::fill(prima, true);
    for (const QString& sql :
         schema::ddl(*schema::findTable(schema::DatabaseKind::Preferences, "viste"), prima.dialect()))
        prima.execute(sql);
    prima.execute("INSERT INTO viste (codiceoperatore, codicericerca, NomeVista, preferito) VALUES "
                  "('OP1', 'InsContatori', 'Prima', -1), ('OP1', 'InsContatori', 'Cassa', 0)");
    QTemporaryDir dir;
    const QString inst = dir.filePath("inst") + "/";
    QDir().mkpath(inst + "pers");
    // Each call opens a new recordset, so a dialog starts from the views as they are at that
    // moment on the given connection.
    const auto contesto = [&](data::Connection& c) {
        return Contesto{Build::Configuratore,
                        "InsContatori",
                        "OP1",
                        inst,
                        inst + "pers\\",
                        w.open(c, "select * from viste")};
    };
    const auto rows = w.open(prima, "select * from righe order by id");
    const auto salva = [&](FrmConfigura& d, const QString& nome) {
        d.txtNome->setText(nome);
        d.ChkPredefinito->setChecked(true);
        w.boxes.answer(ui::Yes);
        d.CmdSalva->click();
    };
    EXPECT_TRUE(test::throughOpener(contesto(prima), rows, [&](FrmConfigura& d) {
        // The other workstation's save, on its own connection: its row preferred, the others not.
        seconda.execute("UPDATE viste SET preferito = 0 WHERE codiceoperatore = 'OP1'");
        // The dialog's recordset was opened before this row existed, so what it holds is out of
        // date when it saves.
        seconda.execute("INSERT INTO viste (codiceoperatore, codicericerca, NomeVista, preferito) VALUES "
                        "('OP1', 'InsContatori', 'W1', -1)");
        // Only the messages from here on are compared. The question followed directly by the
        // completion text shows that no error box came between them.
        const qsizetype da = w.boxes.texts().size();
        salva(d, "W2");
        EXPECT_EQ(w.boxes.texts().mid(da),
                  (QStringList{"Salvo la vista corrente?", "Salvataggio Completato"}));
    }));
    // W2 ends as the only preferred view. W1 has lost its mark too, although it was added after
    // the dialog had read the views, so clearing the old preference reaches rows beyond those
    // first read.
    EXPECT_EQ(test::visteRows(prima), (QStringList{"OP1|InsContatori|Prima|0", "OP1|InsContatori|Cassa|0",
                                                   "OP1|InsContatori|W1|0", "OP1|InsContatori|W2|1"}));
}

} // namespace
} // namespace tiv::viewconfig
