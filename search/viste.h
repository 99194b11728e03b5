#pragma once

// The search component's own layout loaders and its copy of the view configurator. A personal view lies in
// PercorsoPers, in the file User + view name + ".grx" under the layout name User + view name; the base layout
// of a search lies in "parametri\" under Percorso, in the file search code + ".grx" under the layout name
// Modulo. Both read the component's values (valori()).

#include <QString>
#include <QVariant>
#include <memory>

class QWidget;

namespace tiv::data {
class Recordset;
}
namespace tiv::ui {
class DataGrid;
}
namespace tiv::viewconfig {
class FrmConfigura;
}

namespace tiv::ricerca {

// Loads the view `nome` into the grid and switches cell editing off: true. A name holding "Base:" anywhere
// (case ignored) loads the base layout of the code after its first ":" instead and gives no value. A failed
// load shows "Errore nella funzione visualizza layout personalizzato" with the error and gives false.
QVariant CaricaVista(const QString& nome, ui::DataGrid& griglia);

// Loads the base layout of search `codice` into the grid and switches cell editing off. A layout that cannot
// be found opens the configurator afresh, modally, over the search's rows, and the grid keeps what it had;
// any other failure shows "Errore nella funzione visualizza layout base" with the error.
void CaricaVistaBase(ui::DataGrid& griglia, const QString& codice);

// The configurator this library carries: unloads the one still loaded, loads it afresh with the component's
// search code, operator, folders and views, gives its data control `righe` (the same object) and shows it
// modally. Its "Modifica Vista" loads through CaricaVista above.
void apriConfiguratore(std::shared_ptr<data::Recordset> righe, QWidget* parent);
// The configurator while it is loaded; null otherwise.
viewconfig::FrmConfigura* configuratore();

} // namespace tiv::ricerca
