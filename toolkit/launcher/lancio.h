#pragma once

// The launcher behind every menu command: looks a command code up in the table of launchable entries and acts
// on the entry's action code (start an extension through its contract, refuse, start a program of bin/, open
// a document). The shell and the extension libraries share it; their variants differ only in the options.

#include "platform/sys/error.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

namespace tiv::toolkit::lancio {

// A command as written in the menu: the code alone, or the code, the favourite flag and the personal flag.
struct Comando {
    QString codice;
    double preferito = 0; // 1 (or -1) selects the favourites
    double personale = 0; // 1 selects the personalisation database
};

// Where a launch happens: the application object that the lookups use and that the extension receives, the
// installation folder (ending in "/") and the company code of the command lines.
struct Contesto {
    QObject* applicazione = nullptr;
    QString percorso;
    QString azienda;
};

// What tells one launcher from another.
struct Opzioni {
    // The routine's name in the error message ("Si è verificato un errore nella funzione <name>
    // ->parametri:").
    QString nomeFunzione = QStringLiteral("EseguiComando");
    // Boxes with no title of their own carry this library's name; empty: the program's title.
    QString libreria;
    // Called after the program of action code 6 was started (the shell closes itself); nothing when empty.
    std::function<void()> dopoCodice6;
};

// Splits the command. A flag that cannot be read (a rest without a second comma, a favourite flag that is no
// number) is reported to `errore` and stays 0; the reading goes on with the next field.
Comando analizzaComando(const QString& testo, const std::function<void(const Error&)>& errore = {});

// Runs the command. codice goes to the contract's Codice unchanged; with flag 1 `parametri` becomes the
// contract's Parametri instead of the row's. Every failing step shows the error message and the launch
// goes on with the step after it.
void eseguiComando(const Contesto& contesto, const QString& comando, const QVariant& codice, int flag,
                   const QString& parametri, const Opzioni& opzioni = {});

// The support telephone number of the "function not available" message: table impostazioni of the menu
// database, section "Assistenza", key "Telefono".
inline constexpr char SezioneAssistenza[] = "Assistenza";
inline constexpr char ChiaveTelefono[] = "Telefono";

} // namespace tiv::toolkit::lancio
