#pragma once

// The toolbar of the meter data windows and the enabling of their toolbar and controls by the mode and the
// operator's rights.

#include "toolkit/extension/configura.h"

#include <QVariant>

class QWidget;

namespace tiv::ui {
class ToolBar;
}

namespace tiv::contatori {

// "BarraBase" with its 20 positions at the top of the window, pictures from the image list "BarraMenu".
ui::ToolBar* creaBarraBase(QWidget* form);

// The toolkit's routine with the record-editor preset: browse mode when the edit flag is false or Null, the
// five rights read from the library's application object at this call.
void AbilitaControlli(ui::ToolBar* barra, QWidget* form, const QVariant& inModifica,
                      const toolkit::ValoriEstensione& valori);

} // namespace tiv::contatori
