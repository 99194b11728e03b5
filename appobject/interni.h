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

// A box of the application object: one without a title of its own carries the library's name.
int messaggio(const QString& testo, int flags, const QString& titolo = {});

// The warning box of the data members: prima + CR + number + " - " + description (+ coda).
void mostraErrore(const QString& prima, const std::exception& e, const QString& coda = {});

// While one lives, the data members report their failures to nobody: the steps of Connetti that run after it
// has fallen silent.
class SenzaMessaggi {
public:
    SenzaMessaggi();
    ~SenzaMessaggi();
    SenzaMessaggi(const SenzaMessaggi&) = delete;
    SenzaMessaggi& operator=(const SenzaMessaggi&) = delete;

private:
    bool prima_;
};

// A catalogue row's connection string: connessione, [Percorso, cartella,] Database, connessione2, each Null
// adding nothing; the folder goes in when the yes/no column `conPercorso` is true.
QString componiStringa(data::Recordset& riga, const QString& conPercorso, const QString& cartella);

} // namespace tiv::app
