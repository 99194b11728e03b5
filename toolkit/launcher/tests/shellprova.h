#pragma once

// What the launcher's and the shell's tests share: an installation laid by the installation maker in a folder
// whose name holds blanks, plain SQL on its files, the built test library and the stand-in program that
// records its arguments.

#include "tests/support/tempinstallation.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <ostream>

class QObject;

// Readable texts in the failures of the shell's tests.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace tiv::toolkit::lancio::test {

// The built test extension library TivShellProva.so (ProgIDs TivShellProva.Configura and .Guasto, Ver
// "1.000.005").
QString pluginProva();
// The built program that writes its arguments to <itself>.argv.
QString registratore();
// Registers the built bin/TivoraApplicazione.so for this test program (once).
void registraApplicazione();
// A new application object, the library registered first.
std::unique_ptr<QObject> nuovaApplicazione();

// The user of the company of every test installation, and the password it was laid with.
inline constexpr char Utente[] = "Administrator";
inline constexpr char PasswordUtente[] = "Segreta";

class InstallazioneProva {
public:
    // An installation in "<temp>/Sala Giochi/" with the SQLite company "base" and its user; with
    // conProgrammi the shell and bin/ of the build are copied in.
    explicit InstallazioneProva(bool conProgrammi = false);

    bool valida() const { return valida_; }
    // The folder, ending in "/".
    const QString& percorso() const { return percorso_; }
    QString file(const QString& relativo) const { return percorso_ + relativo; }

    // A statement on an SQLite file of the installation (relative path); false with the reason logged.
    bool sql(const QString& relativo, const QString& statement) const;
    QVariant valore(const QString& relativo, const QString& query) const;
    // Creates pers/Personalizzazioni.mdb with its tables.
    bool creaPersonalizzazione() const;

    // Copies the argument recorder as bin/<nome>; returns its path.
    QString copiaRegistratore(const QString& nome) const;
    // The arguments the recorder at bin/<nome> was started with, waiting up to timeoutMs for it; nothing (an
    // invalid list with one entry "<nessun avvio>") when it did not run.
    QStringList argomenti(const QString& nome, int timeoutMs = 5000) const;
    bool avviato(const QString& nome) const;

private:
    tiv::test::TempInstallation temp_;
    QString percorso_;
    bool valida_ = false;
};

} // namespace tiv::toolkit::lancio::test
