/*
 * Builds the fixed-size print dialog and runs it modally as a local child of the form, so it is
 * destroyed once exec returns.
 */
#include "toolkit/recordform/frmstampa.h"

#include "platform/ui/twips.h"

namespace tiv::toolkit::recordform {

FrmStampa::FrmStampa(QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FrmStampa"));
    setWindowTitle(QStringLiteral("Stampa"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::pixels(6705), ui::pixels(4200));
    ui::centre(this);
}

void StampaRecord(QWidget* form) {
    // This search must precede the new dialog's construction, or the loop would delete that one
    // too.
    for (FrmStampa* aperta : form->findChildren<FrmStampa*>(Qt::FindDirectChildrenOnly))
        delete aperta;
    FrmStampa stampa(form);
    stampa.exec();
}

} // namespace tiv::toolkit::recordform
