// What the object registry finds in TivoraApplicazione.so: one creatable class.

#include "platform/com/plugin.h"
#include "appobject/applicazioneobject.h"

TIV_COM_PLUGIN("TivoraApplicazione", TIV_APP_VERSION_TEXT,
               {QString::fromLatin1(tiv::app::ProgId), [] { return new tiv::app::Applicazione; }})
