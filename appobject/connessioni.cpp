// Connetti (the installation's own databases) and ApriDitta (the company database).

#include "appobject/applicazioneobject.h"
#include "appobject/interni.h"
#include "platform/sys/paths.h"
#include "platform/sys/runtime.h"
#include "platform/ui/messages.h"

namespace tiv::app {

namespace {

const QString AccessDriver = QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=");
const QString AccessTail = QStringLiteral(";Uid=Admin;Pwd=;");

void closeIfOpen(const ConnectionPtr& cn) {
    if (cn && cn->isOpen())
        cn->close();
}

// Sets the string on the slot's connection and opens it.
void openOn(ConnectionPtr& slot, const QString& connectionString) {
    data::Connection& cn = connessione(slot);
    cn.setConnectionString(connectionString);
    cn.open();
}

// The catalogue's row for a database: filters on its code; true when a row passes.
bool catalogueRow(data::Recordset& catalogo, const char* codice) {
    catalogo.setFilter(QStringLiteral("codice='") + QString::fromLatin1(codice) + u'\'');
    return !catalogo.isEOF();
}

// Runs the steps of Connetti: each failing step is reported, unless the report has been switched off, and the
// next one follows.
class Passi {
public:
    template <typename Step> void operator()(Step&& step) {
        try {
            step();
        } catch (const std::exception& e) {
            if (!silent_) {
                const ErroreCatturato errore = catturato(e);
                messaggio(QStringLiteral("Errore nella funzione TivoraApplicazione.Connetti ") + u'\r' +
                              QString::number(errore.numero) + QStringLiteral("  ") + errore.descrizione,
                          ui::Exclamation);
            }
        }
    }
    void silence() { silent_ = true; }
    bool silent() const { return silent_; }

private:
    bool silent_ = false;
};

} // namespace

void Applicazione::Connetti() {
    VariabiliGlobali& g = VariabiliGlobali::instance();
    Passi passo;

    g.personalizzazione = false;

    // A second call closes what the first one opened; the company connection is not touched.
    passo([&] {
        if (g.strDbMenu.size() >= 6) {
            for (const ConnectionPtr& cn : {g.cnMenu, g.cnPreferenze, g.cnTivorex, g.cnMobility})
                closeIfOpen(cn);
        }
        if (g.strDbPersonalizzazioni.size() >= 6)
            closeIfOpen(g.cnPersonalizzazioni);
    });

    passo([&] {
        g.strDbMenu = AccessDriver + g.percorso + QStringLiteral("parametri\\menu.mdb") + AccessTail;
        openOn(g.cnMenu, g.strDbMenu);
    });

    g.rsConnessioni = OpenRecordSetMenu(QStringLiteral("select * from connessioni"));
    data::Recordset& catalogo = *g.rsConnessioni;

    passo([&] {
        if (catalogueRow(catalogo, "Preferenze")) {
            g.strDbPreferenze =
                componiStringa(catalogo, QStringLiteral("aggiungipath"), QStringLiteral("parametri\\"));
            openOn(g.cnPreferenze, g.strDbPreferenze);
        }
    });

    passo([&] {
        if (catalogueRow(catalogo, "Tivorex")) {
            g.strDbTivorex =
                componiStringa(catalogo, QStringLiteral("aggiungipath"), QStringLiteral("parametri\\"));
            openOn(g.cnTivorex, g.strDbTivorex);
        }
    });

    passo([&] {
        if (!catalogueRow(catalogo, "Mobility"))
            return;
        if (sys::truth(catalogo.Fields(QStringLiteral("aggiungipath")).value())) {
            // From here on the steps fail without a word.
            passo.silence();
            const QString database = sys::nullVuoto(catalogo.Fields(QStringLiteral("Database")).value());
            sys::makeFolder(sys::resolvePath(g.percorso, QStringLiteral("Mobility")));
            if (sys::fileExists(sys::resolvePath(g.percorso, QStringLiteral("Mobility\\") + database)))
                g.strDbTivoraMobility =
                    componiStringa(catalogo, QStringLiteral("aggiungipath"), QStringLiteral("Mobility\\"));
        } else {
            g.strDbTivoraMobility = componiStringa(catalogo, QStringLiteral("aggiungipath"), QString());
        }
        openOn(g.cnMobility, g.strDbTivoraMobility);
    });

    passo([&] {
        g.personalizzazione = true; // what is left when the test itself fails
        g.personalizzazione =
            sys::fileExists(sys::resolvePath(g.percorso, QStringLiteral("pers\\Personalizzazioni.mdb")));
    });

    passo([&] {
        if (g.personalizzazione) {
            g.strDbPersonalizzazioni =
                AccessDriver + g.percorso + QStringLiteral("Pers\\Personalizzazioni.mdb") + AccessTail;
            openOn(g.cnPersonalizzazioni, g.strDbPersonalizzazioni);
        }
    });

    std::optional<SenzaMessaggi> zitto;
    if (passo.silent())
        zitto.emplace();
    g.rsParametri = OpenRecordSetPreferenze(QStringLiteral("select * from parametri"));
}

bool Applicazione::ApriDitta(const QString& CodiceDitta) {
    VariabiliGlobali& g = VariabiliGlobali::instance();
    g.nomeDitta = CodiceDitta;
    try {
        g.rsAziende = OpenRecordSetTivorex(QStringLiteral("select * from Aziende"));
        data::Recordset& aziende = *g.rsAziende;
        aziende.setFilter(QStringLiteral("codiceazienda='") + sys::quoteSql(CodiceDitta) + u'\'');
        if (aziende.isEOF())
            return false;

        // The company opened before goes first, whatever an earlier failure left in strDbAccessNolo, so that
        // at most one company is open and a new connection object takes its place.
        if (g.strDbAccessNolo.size() > 5 || (g.cnDitta && g.cnDitta->isOpen())) {
            closeIfOpen(g.cnDitta);
            g.rsOperatori.reset(); // the rights' rows of the company that goes
            g.cnDitta.reset();
        }
        g.strDbAccessNolo = componiStringa(aziende, QStringLiteral("addpath"), QStringLiteral("database\\"));
        openOn(g.cnDitta, g.strDbAccessNolo);
    } catch (const std::exception&) {
        // The string stays that of the company connection still open, if one is.
        g.strDbAccessNolo = g.cnDitta && g.cnDitta->isOpen() ? g.cnDitta->connectionString() : QString();
        return false;
    }
    g.chiudiFinestre = false;
    return true;
}

} // namespace tiv::app
