// A test extension library: its contract class records, library-wide, every value it receives in the order
// it receives it, and Start; its second class fails in Start.

#include "platform/com/plugin.h"
#include "platform/sys/error.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

namespace {

// The list is built on the first call and shared by the objects of both registered classes, so
// entries outlive the object that wrote them until Azzera() empties it.
QStringList& registro() {
    static QStringList voci;
    return voci;
}

class Configura : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString CodiceStampa READ codiceStampa WRITE setCodiceStampa)
    Q_PROPERTY(QString CodiceEsportazione READ codiceEsportazione WRITE setCodiceEsportazione)
    Q_PROPERTY(QString Codice READ codice WRITE setCodice)
    Q_PROPERTY(QString Parametri READ parametri WRITE setParametri)
    Q_PROPERTY(QString Registro READ elenco)

public:
    explicit Configura(bool guasto = false)
        : guasto_(guasto) {}

    QString codiceStampa() const { return valore("CodiceStampa"); }
    void setCodiceStampa(const QString& v) { annota("CodiceStampa", v); }
    QString codiceEsportazione() const { return valore("CodiceEsportazione"); }
    void setCodiceEsportazione(const QString& v) { annota("CodiceEsportazione", v); }
    QString codice() const { return valore("Codice"); }
    void setCodice(const QString& v) { annota("Codice", v); }
    QString parametri() const { return valore("Parametri"); }
    void setParametri(const QString& v) { annota("Parametri", v); }
    QString elenco() const { return registro().join(u'|'); }

    Q_INVOKABLE void Applicazione(QObject* app) {
        // A null application is still recorded, as "Applicazione=-", so the log shows that the
        // call arrived.
        annota("Applicazione",
               app ? QString::fromLatin1(app->metaObject()->className()) : QStringLiteral("-"));
    }
    Q_INVOKABLE QString Ver() const { return QStringLiteral("1.000.005"); }
    Q_INVOKABLE QVariant Start() {
        // The failing variant throws before the log is touched, so a failed start leaves no
        // "Start" entry behind.
        if (guasto_)
            throw tiv::Error(3265, QStringLiteral("Elemento non trovato nella prova"),
                             QStringLiteral("TivShellProva"));
        registro() << QStringLiteral("Start");
        return {};
    }
    Q_INVOKABLE void Azzera() { registro().clear(); }

private:
    bool guasto_ = false;
    // Adds one "name=value" entry; setCodice("7") appends "Codice=7".
    static void annota(const char* nome, const QString& v) {
        registro() << QString::fromLatin1(nome) + u'=' + v;
    }
    // Getters have no field of their own: they search the log backwards, so the last value set
    // wins, and a property not set since the last Azzera() reads as empty. The '=' in the key
    // matters, because without it "Codice" would also match the entries of "CodiceStampa" and
    // "CodiceEsportazione".
    static QString valore(const char* nome) {
        const QString chiave = QString::fromLatin1(nome) + u'=';
        for (qsizetype i = registro().size() - 1; i >= 0; --i)
            if (registro().at(i).startsWith(chiave))
                return registro().at(i).mid(chiave.size());
        return {};
    }
};

} // namespace

TIV_COM_PLUGIN("TivShellProva", "1.0.5", {"TivShellProva.Configura", [] { return new Configura; }},
               {"TivShellProva.Guasto", [] { return new Configura(true); }})

#include "tivshellprova.moc"
