// Two extension libraries built on the toolkit. TivProvaEstensione opens a plain window, FrmProva, which
// notes what it read when it opened and, when it closes, answers the value it "showed" in Risposta, as a
// record form does. TivProvaColori takes the two colours and opens a dialog, FrmColori.

#include "toolkit/extension/tests/tivprovaestensione.h"

#include "platform/sys/error.h"

#include <QCloseEvent>
#include <QDialog>
#include <QStringList>
#include <QWidget>

namespace {

// One log for the whole library, created on first use. The window and every ConfiguraProva object
// write to it, so lines from both appear in the order in which things happened.
QStringList& righe() {
    static QStringList registro;
    return registro;
}

void nota(const QString& riga) {
    righe() << riga;
}

class FrmProva : public QWidget {
public:
    // The log line is written while the window is built, so it records the values as they stood at
    // opening. With values A, B, C and D and an application it reads "Finestra A|B|C|D con
    // applicazione".
    explicit FrmProva(tiv::toolkit::ValoriEstensione& valori)
        : valori_(valori) {
        setObjectName(QStringLiteral("FrmProva"));
        nota(
            QStringLiteral("Finestra ") +
            QStringList{valori.CodiceStampa, valori.CodiceEsportazione, valori.Codice, valori.Parametri}.join(
                u'|') +
            (valori.app() ? QStringLiteral(" con applicazione") : QStringLiteral(" senza applicazione")));
    }

protected:
    // The search field is read at closing, not at opening. With "Id" the answer becomes "Id=42";
    // with an empty field Risposta keeps what it held.
    void closeEvent(QCloseEvent* event) override {
        if (!valori_.CampoRicerca.isEmpty())
            valori_.Risposta = valori_.CampoRicerca + QStringLiteral("=42");
        event->accept();
    }

private:
    // A reference, so the answer lands in the caller's own state, which must outlive the window.
    tiv::toolkit::ValoriEstensione& valori_;
};

// CodiceStampa picks the outcome: "Niente" gives no window, "Guasto" raises error 5, and any other
// value gives a new FrmProva without a parent. This lets a caller meet all three results.
QWidget* primaFinestra(tiv::toolkit::ValoriEstensione& valori) {
    if (valori.CodiceStampa == QLatin1String("Niente"))
        return nullptr;
    if (valori.CodiceStampa == QLatin1String("Guasto"))
        throw tiv::Error(5, QStringLiteral("Finestra guasta"));
    return new FrmProva(valori);
}

} // namespace

// The write is noted before it is passed on, so the log shows the order in which a host sets the
// properties. The other setters below work the same way.
void ConfiguraProva::scriviCodiceStampa(const QString& v) {
    nota(QStringLiteral("CodiceStampa=") + v);
    setCodiceStampa(v);
}

void ConfiguraProva::scriviCodiceEsportazione(const QString& v) {
    nota(QStringLiteral("CodiceEsportazione=") + v);
    setCodiceEsportazione(v);
}

void ConfiguraProva::scriviCodice(const QString& v) {
    nota(QStringLiteral("Codice=") + v);
    setCodice(v);
}

void ConfiguraProva::scriviParametri(const QString& v) {
    nota(QStringLiteral("Parametri=") + v);
    setParametri(v);
}

void ConfiguraProva::scriviCampoRicerca(const QString& v) {
    nota(QStringLiteral("CampoRicerca=") + v);
    setCampoRicerca(v);
}

void ConfiguraProva::scriviRisposta(const QString& v) {
    nota(QStringLiteral("Risposta=") + v);
    setRisposta(v);
}

void ConfiguraProva::scriviModale(const QString& v) {
    nota(QStringLiteral("Modale=") + v);
    setModale(v);
}

// One line per event, oldest first, as a single string that a host can compare.
QString ConfiguraProva::registro() const {
    return righe().join(u'\n');
}

void ConfiguraProva::Applicazione(QObject* applicazione) {
    nota(QStringLiteral("Applicazione"));
    Configura::Applicazione(applicazione);
}

// Noted before the base class runs, so whatever the start itself logs, such as the window's line,
// comes after it.
QVariant ConfiguraProva::Start() {
    nota(QStringLiteral("Start"));
    return Configura::Start();
}

// Clears the log for all instances, since they share it.
void ConfiguraProva::AzzeraRegistro() {
    righe().clear();
}

// Gives the stored application pointer as it is, which may be null.
QObject* ConfiguraProva::OggettoApplicazione() const {
    return valori().Applicazione.data();
}

// A dash means that no application is set, which keeps that case apart from a user with an empty
// name.
QString ConfiguraProva::UtenteApplicazione() const {
    tiv::app::ApplicazioneInterface* app = valori().app();
    return app ? app->User() : QStringLiteral("-");
}

// Name and version are given both to the plugin entry and to the class description, so a change to
// either must be made in both places. The window function is handed over here and not called.
TIV_COM_PLUGIN("TivProvaEstensione", "2.3.7",
               tiv::toolkit::classeConfigura<ConfiguraProva>(QStringLiteral("TivProvaEstensione"),
                                                             QStringLiteral("2.3.7"), primaFinestra))
