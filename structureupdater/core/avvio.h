#pragma once

// The structure updater's command line and the company row it turns into a connection.

#include <QString>
#include <QVariant>
#include <optional>

namespace tiv::strubel {

// The command line: installation folder, "," and company code; later pieces are ignored.
struct RigaComando {
    QString cartella; // stripped of blanks, "\" read as "/", ending in "/" ("" gives "/")
    QString codice;   // stripped of blanks
};

// Nothing when the text is empty or holds no ",".
std::optional<RigaComando> leggiRigaComando(const QString& testo);
// The command line of this process: its arguments after the program's name, joined by blanks.
std::optional<RigaComando> rigaDelProcesso();

// The dialect texts that the structure steps compare exactly.
inline constexpr const char* MSAccess = "MSAccess";
inline constexpr const char* MSSQL = "MSSQL";
inline constexpr const char* MySql = "MySql";

// The dialect text of a connection string, read as every choice of engine of the system reads it; "" when
// the string names no engine.
QString dialetto(const QString& testoConnessione);

// The four columns of the company's row of Aziende that the run reads, Null kept as Null.
struct RigaAzienda {
    QVariant database;
    QVariant connessione;
    QVariant connessione2;
    QVariant addPath;
};

// The company's connection string, composed as the application object's company opening composes it.
// A Null Database or connessione is error 94, as reading it into a text would be.
QString testoConnessioneAzienda(const RigaAzienda& riga, const QString& cartella);

// Error 94, the use of a Null value where a text is needed.
inline constexpr int ErrUsoNull = 94;

} // namespace tiv::strubel
