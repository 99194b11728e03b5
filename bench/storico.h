#pragma once

// The company of the benchmarks: an installation with one SQLite company "sala", its history written
// straight into the file, and an application object logged into it.

#include "appobject/applicazione.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tiv::bench {

inline constexpr int Macchine = 60;
inline constexpr int Giorni = 3650;
inline const QDate Inizio(2014, 1, 1);

struct Storico {
    int giorni = 0; // 0: an empty company
    // Every day an ACC, a HOP and an INC header with a row per machine, two lines under each ACC header
    // and six lines per machine under each INC header, all closed by that day's cash day (id: the day's
    // number from 1); then one closed header of each of these codes, with two lines (a CAV header stays
    // open, holding its cash day).
    QStringList altreCausali;
};

struct Ditta {
    QTemporaryDir dir;
    std::unique_ptr<QObject> object;
    app::ApplicazioneInterface* app = nullptr; // nullptr when the company could not be laid (told on stderr)
};

// Lays the company, fills it and logs the user "Administrator" into it. The company lives until
// liberaDitte.
Ditta* ditta(const Storico& storico);
// Releases every company made, with its folder; main calls it before the application object goes.
void liberaDitte();

// The main of these benchmark programs: offscreen, message boxes answered unattended (logged in a temporary
// file), every benchmark asked for on the command line, then the companies released.
int eseguiBenchmark(int argc, char** argv);

// Runs statements on the company file, in one transaction; false after a message on stderr.
bool esegui(const QString& file, const QStringList& statements);

} // namespace tiv::bench
