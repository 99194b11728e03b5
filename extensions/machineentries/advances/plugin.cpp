// The advances library: its contract TivAcconti.Configura (which also stores BackColor and ForeColor) opens
// the advances form.

#include "extensions/machineentries/advances/frmaccont.h"
#include "toolkit/extension/configura.h"

TIV_COM_PLUGIN("TivAcconti", "1.0.0",
               ::tiv::toolkit::classeConfigura<::tiv::toolkit::ConfiguraColori>(
                   QStringLiteral("TivAcconti"), QStringLiteral("1.0.0"),
                   [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
                       auto* form = new tiv::acconti::FrmAccont(valori);
                       form->Load();
                       return form;
                   }))
