#pragma once

// A stand-in for the shell's launcher, closing form and competence-date dialog: it records each call.

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace tiv::shell::test {

struct Comando {
    QString comando;
    QVariant codice;
    int flag = 0;
    QString parametri;
};

struct Registro {
    QList<Comando> comandi;
    int chiusure = 0;               // MostraFrmChiudi calls
    QList<QWidget*> dateCompetenza; // MostraFrmDataCompetenza parents
    std::function<void()> allaData; // what the date dialog does while open
};

Registro& registro();
// Forgets every call and empties the shell state.
void azzera();

} // namespace tiv::shell::test
