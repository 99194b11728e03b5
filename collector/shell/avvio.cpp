/*
 * Takes the collector from its command line to an open company database and tells the caller which
 * mode follows. avvioProgramma fills the globals first, because apriDatabase reads the
 * installation path and the company code from them. Each stage leaves an entry through
 * registraAvvio, and a log that cannot be written does not stop the start.
 */
#include "collector/shell/avvio.h"

#include "appobject/applicazione.h"
#include "collector/shell/rigacomando.h"
#include "platform/com/objects.h"
#include "platform/sys/error.h"

namespace tiv::collector {

void registraAvvio(const QString& cartella, const Orologio& orologio, const QString& messaggio,
                   const QString& dettaglio) {
    try {
        // An empty Orologio would throw when called, so the system time stands in for it.
        scriviLog(cartella, orologio ? orologio() : QDateTime::currentDateTime(), messaggio, dettaglio);
    } catch (const Error&) {
        // The application log cannot be written: the collector starts all the same.
    }
}

bool apriDatabase(const Avvio& avvio, Globali& g, std::unique_ptr<QObject>& applicazione) {
    try {
        applicazione.reset(avvio.creaApplicazione ? avvio.creaApplicazione()
                                                  : com::createObject(QString::fromLatin1(app::ProgId)));
        // The globals get a bare pointer only. The object belongs to the caller's unique_ptr,
        // which must outlive every use of g.Applicazione.
        g.Applicazione = applicazione.get();
        app::ApplicazioneInterface* app = app::applicazione(applicazione.get());
        if (!app)
            return false;
        // Path and user are set before Connetti and ApriDitta, neither of which is given them as
        // arguments.
        app->setPercorso(g.PercorsoInstallazione);
        app->setUser(QStringLiteral("Terminali"));
        app->Connetti();
        return app->ApriDitta(g.CodiceDitta);
    } catch (const Error&) {
        return false;
    }
}

EsitoAvvio avvioProgramma(const Avvio& avvio, Globali& g, std::unique_ptr<QObject>& applicazione) {
    const auto log = [&avvio](const QString& messaggio, const QString& dettaglio = {}) {
        registraAvvio(avvio.cartella, avvio.orologio, messaggio, dettaglio);
    };
    g.GestioneSpostamenti = leggiGestioneSpostamenti();
    log(QStringLiteral("Start"));
    g.EsportazioneEseguita = false;
    log(QStringLiteral("Partenza programma"), avvio.cartella);
    g.SecondiAttesa = 240;
    g.DatiTerminaleRicevuti = false;
    const RigaComando riga = leggiRigaComando(avvio.argomenti, avvio.cartella);
    applica(riga, g);
    for (const QString& voce : riga.voci)
        log(voce, riga.testo);
    g.DatiTerminaleRicevuti = false;
    g.FineRiga = QStringLiteral("\r\n");
    g.TerminaliImportati = 0;
    g.ArchiviAggiornati = false;
    log(QStringLiteral("Apertura database in corso"), QStringLiteral("Apertura in corso"));
    if (!apriDatabase(avvio, g, applicazione)) {
        log(QStringLiteral("Apertura database fallita"), g.CodiceDitta);
        return EsitoAvvio::DatabaseNonAperto;
    }
    log(QStringLiteral("Apertura database completata"), QStringLiteral("Apertura completata"));
    // Case is ignored, so "ipaddress" selects the remote mode as well; other values, an empty one
    // included, give Locale. The database is already open in both cases. frmMain::remota makes the
    // same comparison and has to stay in step.
    if (g.IndirizzoRemoto.compare(u"IPADDRESS", Qt::CaseInsensitive) == 0)
        return EsitoAvvio::Remota;
    return EsitoAvvio::Locale;
}

} // namespace tiv::collector
