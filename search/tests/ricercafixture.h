#pragma once

// A search over the rows of table "righe" of an SQLite file (id 1..N, Nome, Valore): the contract object,
// the recordset, the operators and the saved views of the same file, the base layout of the search "Righe",
// and a search run with a step done on the shown window.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/scriptedmessages.h"
#include "search/frmricerca.h"
#include "search/ricerca.h"
#include "viewconfig/frmconfigura.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::ui {
class DataGrid;
}

namespace tiv::ricerca::test {

class RicercaTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Table righe with `righe` rows: id i, Nome "Nome<i>" from the last to the first letter, Valore i / 2.
    void tabella(int righe);
    std::shared_ptr<data::Recordset> apri(const QString& sql);
    // Sets the recordset and the key column, the operator "OP1" (every right) and the search "Righe" with
    // its folders, operators and views; lays the search's base layout as a grid shows the recordset.
    void imposta(const QString& sql = QStringLiteral("select * from righe order by id"));
    // Lays the layout of a grid over `rs` in the file `file` of the installation folder under `nome`, after
    // `forma` has shaped the grid.
    void layout(const QString& file, const QString& nome,
                const std::function<void(ui::DataGrid&)>& forma = {});
    // A saved view of operator OP1 for search Righe, with its personal layout shaped by `forma`.
    void vista(const QString& nome, bool preferito, const std::function<void(ui::DataGrid&)>& forma = {});
    // Runs a statement on the test's file.
    void sql(const QString& testo);

    // Runs Ricerca; `mentre` runs on the window once it is shown; a window still open after it is closed
    // with Esc. Gives whether the window was shown. A configurator shown before the window goes to
    // `configuratore` (closed when it is not set).
    bool cerca(const std::function<void(FrmRicerca&)>& mentre = {});
    std::function<void(viewconfig::FrmConfigura&)> configuratore;

    // The window's first status panel.
    static QString stato(FrmRicerca& f);
    // A click and a double click on a row (from 0) of the grid.
    static void clic(FrmRicerca& f, int riga);
    static void doppioClic(FrmRicerca& f, int riga);
    static void invio(FrmRicerca& f);
    // The folder of the sort pictures, with the two pictures in it.
    void immagini();

    QTemporaryDir dir;
    std::unique_ptr<data::Connection> connessione;
    std::shared_ptr<data::Recordset> rs, operatori, viste;
    std::unique_ptr<RicercaContratto> contratto;
    ui::ScriptedMessages boxes;
};

} // namespace tiv::ricerca::test
