#pragma once

// The keys of a record form and the texts of its side bar's help: which operation a released key runs, in
// which mode and with which right, and the help that lists them.

#include "appobject/applicazione.h"

#include <QString>
#include <Qt>

namespace tiv::toolkit::recordform {

// What a key of the record form runs.
enum class Operazione { Nessuna, Salva, Modifica, Nuovo, Elimina, Cerca, Annulla };

// The operation of a released key: F12 saves while editing; while browsing INS with exactly Ctrl edits
// (right UserModifica), INS with any other modifiers adds (UserInserimento), Delete deletes
// (UserCancellazione) and F2 searches (UserRicerca); ESC cancels in either mode. The one right a key needs
// is read from the application object at every call; any other key, mode or missing right gives Nessuna.
Operazione operazioneDelTasto(int tasto, Qt::KeyboardModifiers modificatori, bool inModifica,
                              app::ApplicazioneInterface& app);

// The side bar's help: the registry title, "tasti di scelta rapida." and the six key lines.
QString testoAiuto(const QString& titolo);

} // namespace tiv::toolkit::recordform
