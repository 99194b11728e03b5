/*
 * Normalises a date box in place, first turning colons into slashes, so 20:5:2024 is read as
 * 20/5/2024.
 */
#include "extensions/maintenance/controlladata.h"

#include "extensions/maintenance/regole.h"
#include "platform/sys/dates.h"
#include "platform/sys/error.h"
#include "platform/ui/messages.h"

#include <QLineEdit>

namespace tiv::manutenzione {

void ControllaData(QLineEdit* casella) {
    if (casella->text().contains(u':'))
        casella->setText(casella->text().replace(u':', u'/'));
    try {
        casella->setText(normalizzaData(casella->text(), sys::Clock::today()));
    } catch (const Error& errore) {
        // A box left empty is no mistake: it gets neither a message nor the focus back.
        if (casella->text().isEmpty())
            return;
        ui::msgBoxFrom(QString::fromLatin1(Libreria), errore.description(), ui::OkOnly);
        casella->clear();
        casella->setFocus();
    }
}

} // namespace tiv::manutenzione
