#pragma once

// The date boxes of this library: the lost-focus routine that turns what the operator typed into a date.
// "e" stands for today's date (the system clock, not the competence date of the application object).

class QLineEdit;

namespace tiv::manutenzione {

// The library's name: the title of its boxes and the key of its launch values.
inline constexpr char Libreria[] = "TivManutenzione";

// Rewrites the box's text in place; a text that is no date is reported, emptied and given the focus.
void ControllaData(QLineEdit* casella);

} // namespace tiv::manutenzione
