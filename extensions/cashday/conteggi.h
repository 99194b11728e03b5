#pragma once

// What the cash library's windows and paths share: the library's name, which titles the boxes that have no
// title of their own, and the box of a failed step.

#include "platform/sys/money.h"

#include <exception>

class QKeyEvent;
class QLabel;
class QWidget;

namespace tiv::conteggi {

inline constexpr char Libreria[] = "TivConteggi";

// Shows a failure: its number, " - " and its description, with the stop icon.
void mostraErrore(const std::exception& e);

// Writes a difference into its figure as plain text, green when it is 0 and red otherwise.
void coloraDifferenza(QLabel* figura, Money differenza);
// The keypad windows have no default button: Enter presses only the button that has the focus (the "Salva"
// key after an operator key) and otherwise does nothing.
void senzaPulsantePredefinito(QWidget* finestra);
// Enter or Return: clicks the focused button and gives true; false for any other key.
bool invioSulPulsante(QKeyEvent* evento);

inline constexpr char VerdeDifferenza[] = "rgb(0, 192, 0)";
inline constexpr char RossoDifferenza[] = "rgb(255, 0, 0)";

} // namespace tiv::conteggi
