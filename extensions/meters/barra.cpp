/*
 * Adapts two toolkit routines to the meter windows: the toolbar is built in its Contatori variant,
 * and the enabling runs with the application object of the library's values, raising ObjectNotSet
 * when there is none.
 */
#include "extensions/meters/barra.h"

#include "platform/sys/error.h"
#include "platform/sys/runtime.h"
#include "platform/ui/toolbar.h"
#include "toolkit/extension/moduloform.h"
#include "toolkit/recordform/modulorecord.h"

namespace tiv::contatori {

ui::ToolBar* creaBarraBase(QWidget* form) {
    return toolkit::recordform::creaBarraBase(form, toolkit::recordform::VarianteBarra::Contatori);
}

void AbilitaControlli(ui::ToolBar* barra, QWidget* form, const QVariant& inModifica,
                      const toolkit::ValoriEstensione& valori) {
    app::ApplicazioneInterface* app = valori.app();
    if (!app)
        throw Error::standard(err::ObjectNotSet);
    // Null is tested first and counts as browse mode.
    const bool modifica = !sys::isNull(inModifica) && inModifica.toBool();
    toolkit::AbilitaControlli(barra, form, modifica, *app, toolkit::OpzioniAbilita::modello());
}

} // namespace tiv::contatori
