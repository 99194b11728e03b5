#pragma once

// The grid-layout loading hook of the toolkit's form utilities, answered by the loaders of the saved views:
// a form that shows a grid takes one of these and loads a view into its grid by the view's name.

#include "toolkit/extension/moduloform.h"
#include "viewconfig/caricavista.h"

namespace tiv::viewconfig {

class CaricamentoViste : public toolkit::CaricamentoLayoutGriglia {
public:
    // The toolkit's build, reading its library's inputs when a view is loaded.
    explicit CaricamentoViste(const ModuloDichiarazioni& in);
    // The configurator's build.
    explicit CaricamentoViste(const Ingressi& in);

    // Loads the view `nomeVista` into the grid as the build's CaricaVista reads the name (a "Base:" name
    // standing for a base layout); true when a layout was loaded. Not a grid of ours: false.
    bool caricaLayout(QWidget* griglia, const QString& nomeVista) override;

private:
    const ModuloDichiarazioni* toolkit_ = nullptr;
    const Ingressi* configuratore_ = nullptr;
};

} // namespace tiv::viewconfig
