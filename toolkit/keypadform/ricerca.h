#pragma once

// The keypad forms' Cerca and Stampa: a new search component "TivUpRicerca.Ricerca" over rows of the company
// database, given its properties in the component's order, shown, and released; and the box that reports a
// failure of either key.

#include "appobject/applicazione.h"

#include <QString>

#include <exception>

namespace tiv::tastiera {

struct Ricerca {
    QString modulo;  // Modulo: keys the list's saved views and layouts
    QString caption; // the window title
    QString query;   // the rows shown
    QString campo;   // CampoRicerca: the column whose value is answered
};

// Shows the search window and gives its answer Risposta (empty when it was closed without a choice).
// Throws on a failing step.
QString apriRicerca(app::ApplicazioneInterface& app, const Ricerca& ricerca);

// The error's number, " - " and its description (critical icon, the library's title).
void avvisaRicerca(const QString& libreria, const std::exception& e);

} // namespace tiv::tastiera
