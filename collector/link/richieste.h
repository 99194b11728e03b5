#pragma once

// The terminal request handler: the requests of the Vosko terminals answered, shown on the collector's main
// window and, for the data a terminal has sent, the start of its import. The main window's boxes and the
// import form are reached through the small interfaces below.

#include "collector/link/registri.h"
#include "collector/link/ricezione.h"

#include <QString>

namespace tiv::collector {

// The main window's three boxes as the handler sees them.
class FinestraRichieste {
public:
    virtual ~FinestraRichieste() = default;
    virtual void impostaMsg(const QString& testo) = 0;
    virtual void impostaAnswer(const QString& testo) = 0;
    virtual QString text1() const = 0;
    // The text set and the caret placed at its end.
    virtual void impostaText1(const QString& testo) = 0;
};

// The import form as the handler sees it. Errors are thrown.
class FormImportazione {
public:
    virtual ~FormImportazione() = default;
    // Makes the form when it does not exist yet.
    virtual void crea() = 0;
    virtual void impostaTerminale(const QString& testo) = 0;
    // Shows it, not modal.
    virtual void mostra() = 0;
    // The text of `txtTerminali`.
    virtual QString terminali() const = 0;
    virtual void impostaTerminali(const QString& testo) = 0;
    // Adds a started terminal to those waiting for their import, in order, each once.
    virtual void accoda(const QString& terminale) = 0;
    virtual void abilitaTimer() = 0;
};

// The collector's cycle state, held by its globals.
struct CicloRaccolta {
    qint32& TerminaliAttesi;
    qint32& TerminaliImportati;
    bool& DatiTerminaleRicevuti;
    bool& ArchiviAggiornati;
};

class RichiesteTerminali : public GestoreRichieste {
public:
    RichiesteTerminali(FinestraRichieste& finestra, FormImportazione& importazione, CicloRaccolta ciclo,
                       Orologio orologio = {});

    QByteArray gestisciRichiesta(DriverKemb& driver, int terminale, const CampiMessaggio& campi) override;

    // Starts the import of one terminal's data files; the four numbers are not used. Always true.
    bool avviaImportazione(const QString& terminale, qint16 n1, qint16 n2, qint16 n3, qint16 n4);

    // True when `versione` occurs in the program file of terminal `terminale` (bytes, case counting); a
    // terminal without a program file, or one that cannot be read, is an error.
    static bool checkVersioneObj(const DriverKemb& driver, const QByteArray& versione, int terminale);

    // Swaps day and month of a ten-character date: "12-17-2026" → "17/12/2026".
    static QString convertiData(const QString& data);

private:
    QByteArray hello(DriverKemb& driver, const QString& t);
    QByteArray ck(DriverKemb& driver, int terminale, const QString& t, const CampiMessaggio& campi);
    QByteArray ckFile(DriverKemb& driver, const QString& t, const CampiMessaggio& campi);
    void killImg(const DriverKemb& driver, const QString& t);
    bool avviato(const QString& t) const;
    void aggiungiAvviato(const QString& t);
    void scriviLog(const DriverKemb& driver, const QString& messaggio, const QString& dettaglio) const;

    FinestraRichieste& finestra_;
    FormImportazione& importazione_;
    CicloRaccolta ciclo_;
    Orologio orologio_;
};

} // namespace tiv::collector
