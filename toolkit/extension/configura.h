#pragma once

// The contract class of an extension library: the one creatable class, "<Library>.Configura", through which
// a launcher hands the library its launch values and the shared application object and then calls Start.
//
// The values live once per library per process, not in the object: every Configura of a library reads and
// overwrites the same ValoriEstensione, the library's forms read them while they work, and a launch that does
// not write a value leaves what the previous launch of that library left. A library declares its contract in
// one line, beside its first window:
//
//     TIV_ESTENSIONE("TivManutenzione", "1.0.68",
//                    [](tiv::toolkit::ValoriEstensione&) -> QWidget* { return new FrmArchivi; })
//
// Start shows the window the factory returns (nothing when it returns nullptr), modally when Modale is
// exactly "1"; the window is deleted when it closes.

#include "appobject/applicazione.h"
#include "platform/com/plugin.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace tiv::toolkit {

// The application object a library was given, stored as passed and never released: the library works with
// the object itself as long as its caller keeps it. Every application object is a handle on the one state
// of its process, so the library also keeps a handle of its own, of the same class, and goes on with that
// one once the caller has let its object go (a library started with a temporary object keeps working). An
// object whose class cannot make another (no invokable default constructor) is only stored.
class ApplicazioneTenuta {
public:
    ApplicazioneTenuta& operator=(QObject* applicazione);
    // The object as passed while it lives, then the library's own handle; nullptr while none was given.
    QObject* data() const { return passata_ ? passata_.data() : propria_.get(); }

private:
    QPointer<QObject> passata_;
    std::unique_ptr<QObject> propria_;
};

// The launch values of one library, shared by all its Configura objects and forms. A text never written
// reads as "".
struct ValoriEstensione {
    QString libreria; // the library's name: "TivConteggi"; boxes without a title of their own carry it
    QString CodiceStampa;
    QString CodiceEsportazione;
    QString Codice;
    QString Parametri;
    QString CampoRicerca;
    QString Risposta;
    QString Modale;
    // The shared application object.
    ApplicazioneTenuta Applicazione;
    // Only stored (the coin-count, advances and hopper libraries carry them).
    QVariant BackColor;
    QVariant ForeColor;
    // The library's edit flag: true while a form holds unsaved changes. A window closing by its close timer
    // clears it first, so that it closes without asking.
    bool InModifica = false;

    // The stored application object as the application interface; nullptr while none was given.
    app::ApplicazioneInterface* app() const { return app::applicazione(Applicazione.data()); }
};

// The values of the named library (the name's letter case ignored), made empty on first use. The reference
// stays valid for the life of the process. User-interface thread only.
ValoriEstensione& valoriEstensione(const QString& libreria);

// Opens the library's first window: the window to show, or nullptr when there is nothing to show. An error
// it throws goes back to the launcher through Start.
using PrimaFinestra = std::function<QWidget*(ValoriEstensione&)>;

class Configura : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString CodiceStampa READ CodiceStampa WRITE setCodiceStampa)
    Q_PROPERTY(QString CodiceEsportazione READ CodiceEsportazione WRITE setCodiceEsportazione)
    Q_PROPERTY(QString Codice READ Codice WRITE setCodice)
    Q_PROPERTY(QString Parametri READ Parametri WRITE setParametri)
    Q_PROPERTY(QString Ver READ Ver)
    Q_PROPERTY(QString CampoRicerca READ CampoRicerca WRITE setCampoRicerca)
    Q_PROPERTY(QString Risposta READ Risposta WRITE setRisposta)
    Q_PROPERTY(QString Modale READ Modale WRITE setModale)

public:
    // versione is the library's "major.minor.revision", as its plugin declares it.
    Configura(const QString& libreria, const QString& versione, PrimaFinestra primaFinestra,
              QObject* parent = nullptr);

    QString CodiceStampa() const { return valori_.CodiceStampa; }
    void setCodiceStampa(const QString& v) { valori_.CodiceStampa = v; }
    QString CodiceEsportazione() const { return valori_.CodiceEsportazione; }
    void setCodiceEsportazione(const QString& v) { valori_.CodiceEsportazione = v; }
    QString Codice() const { return valori_.Codice; }
    void setCodice(const QString& v) { valori_.Codice = v; }
    QString Parametri() const { return valori_.Parametri; }
    void setParametri(const QString& v) { valori_.Parametri = v; }
    QString CampoRicerca() const { return valori_.CampoRicerca; }
    void setCampoRicerca(const QString& v) { valori_.CampoRicerca = v; }
    QString Risposta() const { return valori_.Risposta; }
    void setRisposta(const QString& v) { valori_.Risposta = v; }
    QString Modale() const { return valori_.Modale; }
    void setModale(const QString& v) { valori_.Modale = v; }

    // The version text: major, ".", minor as three digits, ".", revision as three digits (1.000.068).
    QString Ver() const;

    // Write-only: the shared application object.
    Q_INVOKABLE void Applicazione(QObject* applicazione) { valori_.Applicazione = applicazione; }

    // Opens the first window; modal (returning once it has closed) when Modale is exactly "1". Always
    // returns an empty value.
    Q_INVOKABLE QVariant Start();

    ValoriEstensione& valori() const { return valori_; }

private:
    ValoriEstensione& valori_;
    QString versione_;
    PrimaFinestra primaFinestra_;
};

// The contract of the three libraries that also take two colours, which it only stores.
class ConfiguraColori : public Configura {
    Q_OBJECT

public:
    using Configura::Configura;

    // Write-only.
    Q_INVOKABLE void BackColor(const QVariant& colore) { valori().BackColor = colore; }
    Q_INVOKABLE void ForeColor(const QVariant& colore) { valori().ForeColor = colore; }
};

// Shows a library window as Start does: modally (returning once it has closed) or modelessly. The window is
// deleted when it closes.
void mostraFinestra(QWidget* finestra, bool modale);

// The creatable class "<libreria>.Configura" of a plugin declaration, making objects of class C.
template <typename C = Configura>
com::PluginClass classeConfigura(const QString& libreria, const QString& versione,
                                 PrimaFinestra primaFinestra) {
    return {libreria + QStringLiteral(".Configura"),
            [=]() -> QObject* { return new C(libreria, versione, primaFinestra); }};
}

} // namespace tiv::toolkit

// Declares the plugin of an extension library whose only class is its contract "<libreria>.Configura";
// the last argument is the PrimaFinestra. Both names are string literals.
#define TIV_ESTENSIONE(libreria, versione, ...)                                                              \
    TIV_COM_PLUGIN(libreria, versione,                                                                       \
                   ::tiv::toolkit::classeConfigura<::tiv::toolkit::Configura>(                               \
                       QStringLiteral(libreria), QStringLiteral(versione), __VA_ARGS__))

// The same for a library whose contract also takes BackColor and ForeColor.
#define TIV_ESTENSIONE_CON_COLORI(libreria, versione, ...)                                                   \
    TIV_COM_PLUGIN(libreria, versione,                                                                       \
                   ::tiv::toolkit::classeConfigura<::tiv::toolkit::ConfiguraColori>(                         \
                       QStringLiteral(libreria), QStringLiteral(versione), __VA_ARGS__))
