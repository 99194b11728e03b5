#pragma once

// The layout loaders of the saved views. A view's personal layout lies in "pers/" under the installation
// folder, in the file named by the operator code, the view name and ".grx", under the layout name operator
// code + view name; the base layout of a search lies in "parametri/" under the installation folder, in the
// file named by the search code and ".grx", under the search code. Two builds carry the loaders: the
// configurator's (search component, meter extension) and the toolkit's; they differ in how a "Base:" name
// is read, in one setting and in how a failure shows.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace tiv::data {
class Recordset;
}
namespace tiv::ui {
class DataGrid;
}

namespace tiv::viewconfig {

// The inputs of the configurator's build, set by the opener; each carrying library keeps one.
struct Ingressi {
    QString Modulo;       // the search code
    QString User;         // the operator code
    QString Percorso;     // the installation folder
    QString PercorsoPers; // the installation folder followed by "pers\"
    std::shared_ptr<data::Recordset> RecordsetViste;
    // The application object: the rights of the base-layout save are read from it at each save.
    QObject* Applicazione = nullptr;
    // The loader of a view opened for editing; empty: CaricaVista. The search component sets its own.
    std::function<void(const QString& nome, ui::DataGrid& grid)> CaricaVistaRicerca = {};
};

// The inputs of the toolkit's build, with the application object's operator and folder that its loaders
// read beside them.
struct ModuloDichiarazioni {
    QString OperatoreCorrente;
    QString RicercaCorrente;
    QString PercorsoProgramma;
    QString PercorsoPersonale;
    std::shared_ptr<data::Recordset> RsViste;
    QString User;     // the application object's User
    QString Percorso; // the application object's Percorso
    // The application object: the rights of the base-layout save are read from it at each save.
    QObject* Applicazione = nullptr;
};

// The file `name` directly inside `folder` (a folder as Percorso holds it, "\" read as "/"), or nothing when
// the name would leave that folder: a name holding "/" or "\", or one that is "." or "..".
std::optional<QString> fileInFolder(const QString& folder, const QString& name);

// Loads the layout `layoutName` of the file `name` directly inside `folder` into the grid, and nothing else.
// A name that would leave the folder is a layout that cannot be found: error 6166, nothing read.
void CaricaLayout(ui::DataGrid& grid, const QString& folder, const QString& name, const QString& layoutName);

// --- the configurator's build ------------------------------------------------------------------------------
// Loads the personal view `nome` of the operator into the grid and puts it into the search-view state: true.
// A name equal to "Base:" (case ignored) loads the base layout instead: false. A failed load shows
// "Errore nella funzione visualizza layout personalizzato" with the error and answers false, leaving what the
// failed load left.
bool CaricaVista(const Ingressi& in, const QString& nome, ui::DataGrid& grid);
// Loads the base layout of the search into the grid; a failure leaves the rest undone and shows nothing.
void CaricaVistaBase(const Ingressi& in, ui::DataGrid& grid);
// The same, telling whether the layout was loaded.
bool CaricaVistaBaseEsito(const Ingressi& in, ui::DataGrid& grid);

// --- the toolkit's build -----------------------------------------------------------------------------------
// A name holding "Base:" anywhere (case ignored) loads the base layout named by the text after the first
// colon: an empty result. Otherwise the personal layout: true, or false on a failure, with no message.
QVariant CaricaVista(const ModuloDichiarazioni& in, const QString& nome, ui::DataGrid& grid);
// Loads the base layout `nome` with the grid hidden while it loads; a failure ends it without a message.
void CaricaVistaBase(const ModuloDichiarazioni& in, ui::DataGrid& grid, const QString& nome);
// The same, telling whether the layout was loaded.
bool CaricaVistaBaseEsito(const ModuloDichiarazioni& in, ui::DataGrid& grid, const QString& nome);

} // namespace tiv::viewconfig
