#include "toolkit/extension/processi.h"

#include "platform/sys/process.h"

#include <QFileInfo>

namespace tiv::toolkit {

void TerminaProcessoPerNome(const QString& nome) {
    if (nome.isEmpty())
        return;
    // The windows name the on-screen keyboard by its Windows name; here it is the program of the setting.
    if (nome.compare(QLatin1String("osk.exe"), Qt::CaseInsensitive) == 0) {
        sys::Processes::terminateByName(QFileInfo(sys::Processes::keyboardProgram()).fileName());
        return;
    }
    sys::Processes::terminateByName(nome);
}

} // namespace tiv::toolkit
