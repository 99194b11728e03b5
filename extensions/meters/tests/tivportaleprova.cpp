// A stand-in for the portal extension: its contract records, library-wide and in order, every value it
// receives, what the application object it was given reads, Start, and the release of that object.

#include "platform/com/dispatch.h"
#include "platform/com/plugin.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

namespace {

// One list for the whole library, shared by every Configura. Being a function static, it also
// outlives them, so an entry can still be added after the instance that caused it is gone.
QStringList& registro() {
    static QStringList voci;
    return voci;
}

void annota(const char* nome, const QString& v) {
    registro() << QString::fromLatin1(nome) + u'=' + v;
}

// Each property write appends one entry and stores nothing in the object, which is why those
// properties read back empty. Registro returns the entries joined by a bar: writing Codice as A
// and then calling Start with no object gives "Codice=A|User=|NomeDitta=|Data=|Start".
class Configura : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString CodiceStampa READ vuoto WRITE setCodiceStampa)
    Q_PROPERTY(QString CodiceEsportazione READ vuoto WRITE setCodiceEsportazione)
    Q_PROPERTY(QString Codice READ vuoto WRITE setCodice)
    Q_PROPERTY(QString Parametri READ vuoto WRITE setParametri)
    Q_PROPERTY(QString Modale READ vuoto WRITE setModale)
    Q_PROPERTY(QString Registro READ elenco)

public:
    QString vuoto() const { return {}; }
    void setCodiceStampa(const QString& v) { annota("CodiceStampa", v); }
    void setCodiceEsportazione(const QString& v) { annota("CodiceEsportazione", v); }
    void setCodice(const QString& v) { annota("Codice", v); }
    void setParametri(const QString& v) { annota("Parametri", v); }
    void setModale(const QString& v) { annota("Modale", v); }
    QString elenco() const { return registro().join(u'|'); }

    Q_INVOKABLE void Applicazione(QObject* app) {
        annota("Applicazione", app ? QStringLiteral("oggetto") : QStringLiteral("-"));
        app_ = app;
        // The lambda captures nothing and the connection has no receiver, so the release is
        // recorded even when this Configura has already been deleted.
        if (app)
            QObject::connect(app, &QObject::destroyed, [] { registro() << QStringLiteral("Rilasciata"); });
    }
    Q_INVOKABLE QVariant Start() {
        for (const char* p : {"User", "NomeDitta", "Data"})
            annota(p, app_ ? tiv::com::getProperty(app_, QString::fromLatin1(p)).toString() : QString());
        registro() << QStringLiteral("Start");
        return {};
    }
    Q_INVOKABLE void Azzera() { registro().clear(); }

private:
    // A QPointer becomes null when the object is destroyed, so a later Start records empty values
    // instead of reading a dangling pointer.
    QPointer<QObject> app_;
};

} // namespace

TIV_COM_PLUGIN("TivPortaleProva", "1.0.0", {"TivPortaleProva.Configura", [] { return new Configura; }})

#include "tivportaleprova.moc"
