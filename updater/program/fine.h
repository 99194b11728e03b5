#pragma once

// The end of an update in the wizard: the commit of the staged files (`CopiaFileFine`), the structure update
// of each company (`VerificaDatabase`) and the closing steps of "Fine" before it (the script the update
// delivered).

#include "updater/core/cczip.h"
#include "updater/core/installa.h"

#include <QString>

class QObject;

namespace tiv::updara {

// The password of an encrypted member, asked in the input box "Please Enter The Password!", masked.
RichiestaPassword richiestaPasswordArchivio();

} // namespace tiv::updara
