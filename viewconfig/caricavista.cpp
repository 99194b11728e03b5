/*
 * Finds the layout file of a personal view or of a base layout and loads it into a grid, for the
 * configurator's and the toolkit's builds. The loaders go through CaricaLayout, which has
 * fileInFolder check the name and throws when the file or the layout cannot be used. The callers
 * turn that exception into a result or a message, and set the grid's view state only after a load
 * that succeeded.
 */
#include "viewconfig/caricavista.h"

#include "platform/sys/error.h"
#include "platform/sys/paths.h"
#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"
#include "platform/ui/grid/gridfiles.h"
#include "platform/ui/messages.h"

#include <QDir>

namespace tiv::viewconfig {
namespace {

const QString baseKey = QStringLiteral("Base:");

QString grx(const QString& name) {
    return name + QStringLiteral(".grx");
}

// The search-view state of the configurator's build: rows neither added, deleted nor edited, the arrows
// moving between cells, empty rows drawn, no filter bar, the grid enabled.
void searchViewState(ui::DataGrid& grid) {
    grid.setAllowAddNew(false);
    grid.setAllowArrows(true);
    grid.setAllowDelete(false);
    grid.setAllowUpdate(false);
    grid.setEmptyRows(true);
    grid.setFilterBar(false);
    grid.setEnabled(true);
}

// The toolkit's settings after a load, in its order.
void toolkitViewState(ui::DataGrid& grid) {
    grid.setAllowAddNew(false);
    grid.setAllowArrows(false);
    grid.setAllowDelete(false);
    grid.setAllowUpdate(false);
    grid.setEmptyRows(true);
    grid.setFilterBar(false);
}

} // namespace

std::optional<QString> fileInFolder(const QString& folder, const QString& name) {
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        return std::nullopt;
    // Cleaning the folder first drops a trailing separator, so that the paths built from it can be
    // compared as text.
    const QString base = QDir::cleanPath(sys::installationFolder(folder));
    const QString path = QDir::cleanPath(base + u'/' + name);
    // The slash added to the base makes absolutePath answer the base itself instead of its parent.
    // For "/inst/pers" and "01Vista.grx" both sides are "/inst/pers".
    if (QFileInfo(path).absolutePath() != QFileInfo(base + u'/').absolutePath())
        return std::nullopt;
    return path;
}

void CaricaLayout(ui::DataGrid& grid, const QString& folder, const QString& name, const QString& layoutName) {
    const std::optional<QString> file = fileInFolder(folder, name);
    // Thrown before the grid is touched, so a refused name leaves its layout name and file as they
    // were.
    if (!file)
        throw Error(ui::griderr::LayoutNotFound,
                    QStringLiteral("Layout \"%1\" non trovato: il nome %2 non indica un file della cartella")
                        .arg(layoutName, name));
    grid.setLayoutName(layoutName);
    grid.setLayoutFileName(*file);
    grid.LoadLayout();
}

bool CaricaVista(const Ingressi& in, const QString& nome, ui::DataGrid& grid) {
    if (nome.compare(baseKey, Qt::CaseInsensitive) == 0) {
        CaricaVistaBase(in, grid);
        return false;
    }
    try {
        // Percorso must already end with its separator, as "pers\" is simply joined to it. User
        // "01" and view "Clienti" give the file "01Clienti.grx" and the layout "01Clienti".
        CaricaLayout(grid, in.Percorso + QStringLiteral("pers\\"), grx(in.User + nome), in.User + nome);
        searchViewState(grid);
        return true;
    } catch (const Error& e) {
        ui::msgBox(QStringLiteral("Errore nella funzione visualizza layout personalizzato\r%1 - %2")
                       .arg(e.number())
                       .arg(e.description()),
                   ui::Information, QStringLiteral("Errore"));
        return false;
    }
}

void CaricaVistaBase(const Ingressi& in, ui::DataGrid& grid) {
    CaricaVistaBaseEsito(in, grid);
}

bool CaricaVistaBaseEsito(const Ingressi& in, ui::DataGrid& grid) {
    try {
        CaricaLayout(grid, in.Percorso + QStringLiteral("parametri\\"), grx(in.Modulo), in.Modulo);
        searchViewState(grid);
        return true;
    } catch (const Error&) {
        return false;
    }
}

QVariant CaricaVista(const ModuloDichiarazioni& in, const QString& nome, ui::DataGrid& grid) {
    // Tested with contains, where the other build wants the whole name to match: here
    // "Base:Clienti" is a base layout, there it would be looked for as a personal view.
    if (nome.contains(baseKey, Qt::CaseInsensitive)) {
        CaricaVistaBase(in, grid, nome.mid(nome.indexOf(u':') + 1));
        return {};
    }
    try {
        // The file is named with OperatoreCorrente but the layout inside it with User. When the
        // two differ, the file must hold a layout stored under User's code.
        CaricaLayout(grid, in.Percorso + QStringLiteral("pers\\"), grx(in.OperatoreCorrente + nome),
                     in.User + nome);
        toolkitViewState(grid);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void CaricaVistaBase(const ModuloDichiarazioni& in, ui::DataGrid& grid, const QString& nome) {
    CaricaVistaBaseEsito(in, grid, nome);
}

bool CaricaVistaBaseEsito(const ModuloDichiarazioni& in, ui::DataGrid& grid, const QString& nome) {
    // Hidden while the layout loads so that it is not redrawn once per change; shown again after a failure
    // too. A grid that was not shown stays so.
    const bool shown = !grid.isHidden();
    grid.setVisible(false);
    bool loaded = false;
    try {
        CaricaLayout(grid, in.Percorso + QStringLiteral("parametri\\"), grx(nome), nome);
        toolkitViewState(grid);
        loaded = true;
    } catch (const Error&) {
    }
    grid.setVisible(shown);
    return loaded;
}

} // namespace tiv::viewconfig
