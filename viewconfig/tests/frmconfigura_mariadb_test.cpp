#include "platform/ui/grid/tests/grid_fixture.h"

#include "platform/data/connection.h"
#include "tests/support/mariadbserver.h"
#include "viewconfig/frmconfigura.h"

#include <QListWidget>
#include <QTest>
#include <QTimer>

namespace tiv::viewconfig {
namespace {

// The dialog over the rows of a MariaDB company shows its rows and fields as over a local file.
TEST(DialogOnMariaDb, ShowsTheRowsAndFields) {
    TIV_REQUIRE_MARIADB(server);
    QString error;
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
    for (int i = 0; i < 200 && d.Timer1->isActive(); ++i)
        QTest::qWait(10);
    QStringList fields;
    for (int i = 0; i < d.List1->count(); ++i)
        fields << d.List1->item(i)->text().toLower();
    EXPECT_EQ(fields, QStringList({"id", "nome", "quantita", "importo", "data", "attivo"}));
    EXPECT_EQ(d.Griglia->model()->rowCount(), ui::test::Rows);
    EXPECT_EQ(d.Griglia->column(ui::test::Attivo)->dataWidth(), ui::GridColumn::YesNoDataWidth);
    ASSERT_EQ(d.Lista->count(), 1);
    EXPECT_EQ(d.Lista->item(0)->text(), "Cassa d'oro");
}

} // namespace
} // namespace tiv::viewconfig
