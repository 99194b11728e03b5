#pragma once

// Helpers shared by the members of Applicazione.

#include "appobject/variabiliglobali.h"

#include <QString>
#include <exception>

namespace tiv::app {

// The number and description of an error caught by a member; a foreign exception counts as the automation
// error.
struct ErroreCatturato {
    int numero = 0;
    QString descrizione;
};
ErroreCatturato catturato(const std::exception& e);

// The warning box of the data members: prima + CR + number + " - " + description (+ coda).
void mostraErrore(const QString& prima, const std::exception& e, const QString& coda = {});

// A catalogue row's connection string: connessione, [Percorso, cartella,] Database, connessione2, each Null
// adding nothing; the folder goes in when the yes/no column `conPercorso` is true.
QString componiStringa(data::Recordset& riga, const QString& conPercorso, const QString& cartella);

} // namespace tiv::app
