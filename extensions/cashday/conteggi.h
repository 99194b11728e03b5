#pragma once

// What the cash library's windows and paths share: the library's name, which titles the boxes that have no
// title of their own, and the box of a failed step.

#include <exception>

namespace tiv::conteggi {

inline constexpr char Libreria[] = "TivConteggi";

// Shows a failure: its number, " - " and its description, with the stop icon.
void mostraErrore(const std::exception& e);

} // namespace tiv::conteggi
