#pragma once

// The shell's entry procedure and the helpers its forms share.

#include <QImage>
#include <QString>

class QDateEdit;
class QDialog;
class QPushButton;
class QWidget;

namespace tiv::shell {

// How the program was started: its own folder and the whole text after its name.
struct Avvio {
    QString cartellaProgramma;
    QString rigaComando;
};

// The fixed texts of the start-up.
inline constexpr char TitoloProgramma[] = "Ludora";
inline constexpr char AggiornamentoInSospeso[] = "temp\\Updaras.exe.zip";
inline constexpr char InstallatoreAggiornamento[] = "bin\\utility.exe";
inline constexpr char LibreriaApplicazione[] = "bin\\TivoraApplicazione.dll";
inline constexpr char StrumentoRegistrazione[] = "bin\\tivregsvr.exe";
// The background pictures of the splash and of the login, relative to the installation folder.
inline constexpr char SfondoSplash[] = "immagini/splash.png";
inline constexpr char SfondoLogin[] = "immagini/login.png";

// The command-line words that select a development folder.
enum class Parola { Nessuna, Runtime, Debug };
// The whole command line compared, the letter case ignored.
Parola parolaComando(const QString& rigaComando);

// The installation folder for that start: the program's folder, or the development folder of the word
// (the setting; the program's folder when it is not set). Ends in "/".
QString cartellaInstallazione(const Avvio& avvio);

// Prepares the work folder, fixes the installation folder, hands a pending updater to the update
// installer, creates and connects the application object and shows the splash. False when the start-up
// ended before any window opened (the program then ends).
bool Main(const Avvio& avvio);

// A picture of the installation (a path relative to its folder); a null picture when the file is missing or
// cannot be read, so that the form shows its own colour only.
QImage immagineInstallazione(const char* relativo);

// Centres a window on the whole screen, its size unchanged.
void centra(QWidget* finestra);

// Shows a dialog modally and returns once it has closed (its result). Events keep running meanwhile.
int mostraModale(QDialog* dialogo);

// The competence-date box of the login and of the date dialog: `txtData`, short date, calendar.
QDateEdit* creaCampoData(QWidget* finestra);
// Their two buttons: `cmdOK` (green, the default) and `cmdCancel` "Annulla" (red).
void creaOkAnnulla(QWidget* finestra, QPushButton*& cmdOK, QPushButton*& cmdCancel);

} // namespace tiv::shell
