#pragma once

// The driver's own commands, answered before a terminal's message reaches the request handler: the uploads,
// the transfers towards the terminals, the BIOS announcements and the bridge to an outside debugging program.

#include "collector/link/ricevuti.h"
#include "collector/link/ricezione.h"

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLocalSocket;

namespace tiv::collector {

// What the commands ask of the driver window.
class FinestraComandi {
public:
    virtual ~FinestraComandi() = default;
    // `Status`.
    virtual void impostaStato(const QString& testo) = 0;
    virtual int messaggio(const QString& testo, int flags, const QString& titolo = {}) = 0;
    // `txtCmd` and `txtAnswer` shown, and their texts.
    virtual void mostraDebugger() = 0;
    virtual void impostaTxtCmd(const QString& testo) = 0;
    virtual void impostaTxtAnswer(const QString& testo) = 0;
};

// The screens a terminal shows for a BIOS update: a status field ("1" starting, "0" refused) and lines of 21
// characters, byte 1 between the fields.
QByteArray schermataAggiornamento();
QByteArray schermataFileMancante();

// "K.": with the file of key BIOS the update-starting screen goes out at once, the link closes and opens
// again once the receive handling has returned, and the terminal's last command becomes "K." (code 0, no
// reply); without it the reply is the file-missing screen (code 2); an error gives code 3.
int aggiornaBios(DriverKemb& driver, QByteArray& risposta, const CampiMessaggio& campi, int terminale);

// `TestUpdateBios` ("$."): with key SOURCE and its file SOURCE + ".H00" (found without case) `nomeFileSource`
// becomes the key's value, the update-starting screen goes to the terminal, the output is drained and the
// result is 1; otherwise `nomeFileSource` is emptied, nothing is sent and the result is 2.
int testUpdateBios(DriverKemb& driver, int terminale, QString& nomeFileSource);

// The bridge to the debugging program: the first "Y." starts the program of key DEBUGGER with one argument,
// the name of a local server of the driver. Over that connection each item is one line of Latin-1 bytes:
// the driver sends "txtAnswer" TAB text LF whenever `txtAnswer` changes and asks for the command item with
// "debug?" LF; the debugger sends "debug" TAB text LF, whose first character is the terminal (a non-digit:
// 0) and the rest the message for it.
class PonteDebugger : public QObject {
    Q_OBJECT
public:
    explicit PonteDebugger(FinestraComandi& finestra);
    ~PonteDebugger() override;

    // "Y.": false when consumed; true after a start that gave no process. No key or no program is an error.
    bool comando(DriverKemb& driver, CampiMessaggio& campi);
    // `DebuggerAttivo`: the debugger's process id, 0 while none was started.
    qint64 debuggerAttivo() const { return debuggerAttivo_; }
    // Ends the debugger through its kept handle.
    void termina();
    const QByteArray& txtAnswer() const { return txtAnswer_; }
    const QByteArray& txtCmd() const { return txtCmd_; }

private:
    void impostaAnswer(const QByteArray& testo);
    void chiediComando();
    void invia(const QByteArray& riga);
    void connesso();
    void leggi();
    void comandoDebugger(const QByteArray& testo);

    FinestraComandi& finestra_;
    DriverKemb* driver_ = nullptr;
    qint64 debuggerAttivo_ = 0;
    QString percorso_; // the program of the last start
    QLocalServer server_;
    QPointer<QLocalSocket> socket_;
    QByteArray inAttesa_; // what was sent before the debugger connected
    QByteArray letti_;
    QByteArray txtAnswer_ = "Answer";
    QByteArray txtCmd_ = "Cmd";
};

// `ComandiDriver`: the heads of field 0 tested in order, case counting ("$.", "&.", "Z.", "V.", "v.", "J.",
// "X.", "K.", "W.", "Y."); any other message passes on unchanged.
class ComandiKemb : public ComandiDriver {
public:
    explicit ComandiKemb(FinestraComandi& finestra, std::unique_ptr<FileBlocchi> file = {});

    bool comandiDriver(DriverKemb& driver, int terminale, CampiMessaggio& campi) override;

    // "$.": the flash downloader's `TestUpdateBios` and, when it announced an update, its window. Not set:
    // "$." is only consumed.
    std::function<void(DriverKemb& driver, int terminale)> testUpdateBios;

    RicezioneFile& ricezione() { return ricezione_; }
    PonteDebugger& debugger() { return debugger_; }

private:
    bool debugger(DriverKemb& driver, CampiMessaggio& campi);

    RicezioneFile ricezione_;
    PonteDebugger debugger_;
};

} // namespace tiv::collector
