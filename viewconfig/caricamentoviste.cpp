/*
 * Loads a grid's layout by view name for a form, through the toolkit's or the configurator's
 * loaders. The constructor used decides which; only the address of its inputs is kept, so they
 * must outlive the object.
 */
#include "viewconfig/caricamentoviste.h"

#include "platform/ui/grid/datacontrol.h"
#include "platform/ui/grid/datagrid.h"

namespace tiv::viewconfig {

CaricamentoViste::CaricamentoViste(const ModuloDichiarazioni& in)
    : toolkit_(&in) {}

CaricamentoViste::CaricamentoViste(const Ingressi& in)
    : configuratore_(&in) {}

bool CaricamentoViste::caricaLayout(QWidget* griglia, const QString& nomeVista) {
    auto* grid = qobject_cast<ui::DataGrid*>(griglia);
    if (!grid)
        return false;
    const QString base = QStringLiteral("Base:");
    if (toolkit_) {
        // "Base:Clienti" passes on "Clienti". CaricaVista would answer an empty value for it,
        // which reads as false even after a load.
        if (nomeVista.contains(base, Qt::CaseInsensitive))
            return CaricaVistaBaseEsito(*toolkit_, *grid, nomeVista.mid(nomeVista.indexOf(u':') + 1));
        return CaricaVista(*toolkit_, nomeVista, *grid).toBool();
    }
    if (nomeVista.compare(base, Qt::CaseInsensitive) == 0)
        return CaricaVistaBaseEsito(*configuratore_, *grid);
    return CaricaVista(*configuratore_, nomeVista, *grid);
}

} // namespace tiv::viewconfig
