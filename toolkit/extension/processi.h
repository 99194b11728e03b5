#pragma once

// Ending programs by their name (module ModuloStampa).

#include <QString>

namespace tiv::toolkit {

// Ends every running program of this user whose file name is the given one, the letter case ignored (a
// trailing ".exe" of the name is dropped); "osk.exe" names the on-screen keyboard of the installation
// (Processes::keyboardProgram), so it ends every on-screen keyboard of this user. An empty name ends
// nothing. Nothing is reported: a program that cannot be ended keeps running.
void TerminaProcessoPerNome(const QString& nome);

} // namespace tiv::toolkit
