// An extension library built on the toolkit whose first window is the openings and closings print dialog,
// opened as the cash menu's print button opens it: the print code set first, the dialog shown without
// being modal, an error while loading it shown as its number and description with the critical icon.

#include "platform/sys/error.h"
#include "platform/ui/messages.h"
#include "toolkit/extension/configura.h"
#include "toolkit/stampa/frmstampaaperturechiusure.h"

namespace {

QWidget* apriStampa(tiv::toolkit::ValoriEstensione& valori) {
    valori.CodiceStampa = QStringLiteral("ApertureChiusure");
    try {
        return tiv::toolkit::FrmStampa::apri<tiv::toolkit::FrmStampaApertureChiusure>(valori);
    } catch (const tiv::Error& e) {
        tiv::ui::msgBoxFrom(valori.libreria,
                            QString::number(e.number()) + QStringLiteral(" -> ") + e.description(),
                            tiv::ui::Critical);
    } catch (const std::exception& e) {
        tiv::ui::msgBoxFrom(valori.libreria, QStringLiteral("0 -> ") + QString::fromUtf8(e.what()),
                            tiv::ui::Critical);
    }
    return nullptr;
}

} // namespace

TIV_ESTENSIONE("TivProvaStampa", "1.0.0", apriStampa)
