#pragma once

// The launcher by which one extension starts another (module ModAppoggio): the shell's launcher working with
// the application object the extension received through its contract.

#include "toolkit/extension/configura.h"

#include <QString>
#include <QVariant>

namespace tiv::toolkit {

// Runs the command (the code alone, or the code, the favourite flag and the personal flag) with the
// library's application object. codice goes unchanged to the started extension's Codice; its Parametri is
// always the row's. Programs get Percorso and NomeDitta of the application object on their command lines;
// action code 6 starts its program as code 5 does and nothing more. Failures are reported by the launcher's
// message, titled "Tivorex", and the launch goes on with its next step.
void EseguiComando(const ValoriEstensione& estensione, const QString& comando, const QVariant& codice);

} // namespace tiv::toolkit
