#include "extensions/maintenance/controlladata.h"

#include "toolkit/extension/configura.h"
#include "toolkit/extension/moduloform.h"

#include <QLineEdit>

namespace tiv::manutenzione {

void ControllaData(QLineEdit* casella) {
    toolkit::ControllaData(casella, toolkit::valoriEstensione(QString::fromLatin1(Libreria)),
                           toolkit::DataE::Oggi);
}

} // namespace tiv::manutenzione
