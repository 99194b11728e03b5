// An extension library whose contract takes the two colours; its first window is a dialog that shows the
// background colour it was given.

#include "toolkit/extension/configura.h"

#include <QDialog>

TIV_ESTENSIONE_CON_COLORI("TivProvaColori", "1.0.68", [](tiv::toolkit::ValoriEstensione& valori) -> QWidget* {
    auto* dialogo = new QDialog;
    dialogo->setObjectName(QStringLiteral("FrmColori"));
    dialogo->setProperty("sfondo", valori.BackColor);
    dialogo->setProperty("testo", valori.ForeColor);
    return dialogo;
})
