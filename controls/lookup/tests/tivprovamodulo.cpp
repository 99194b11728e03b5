// A test extension for the look-up control's Shift+F4: its contract records every value it receives, in the
// order it receives it, and Start shows the window "FrmProvaModulo" (modally when Modale is "1") with that
// record in the label "Registro" and the answer in the box "Risposta"; what the box holds when the window
// closes is the extension's Risposta. With Parametri "Guasto" Start fails.

#include "platform/com/plugin.h"
#include "platform/sys/error.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QVBoxLayout>
#include <QVariant>

namespace {

class Configura : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString CodiceStampa READ codiceStampa WRITE setCodiceStampa)
    Q_PROPERTY(QString CodiceEsportazione READ codiceEsportazione WRITE setCodiceEsportazione)
    Q_PROPERTY(QString Codice READ codice WRITE setCodice)
    Q_PROPERTY(QString Parametri READ parametri WRITE setParametri)
    Q_PROPERTY(QString CampoRicerca READ campoRicerca WRITE setCampoRicerca)
    Q_PROPERTY(QString Risposta READ risposta WRITE setRisposta)
    Q_PROPERTY(QString Modale READ modale WRITE setModale)

public:
    QString codiceStampa() const { return codiceStampa_; }
    void setCodiceStampa(const QString& v) { annota("CodiceStampa", codiceStampa_ = v); }
    QString codiceEsportazione() const { return codiceEsportazione_; }
    void setCodiceEsportazione(const QString& v) { annota("CodiceEsportazione", codiceEsportazione_ = v); }
    QString codice() const { return codice_; }
    void setCodice(const QString& v) { annota("Codice", codice_ = v); }
    QString parametri() const { return parametri_; }
    void setParametri(const QString& v) { annota("Parametri", parametri_ = v); }
    QString campoRicerca() const { return campoRicerca_; }
    void setCampoRicerca(const QString& v) { annota("CampoRicerca", campoRicerca_ = v); }
    QString risposta() const { return risposta_; }
    void setRisposta(const QString& v) { annota("Risposta", risposta_ = v); }
    QString modale() const { return modale_; }
    void setModale(const QString& v) { annota("Modale", modale_ = v); }

    Q_INVOKABLE void Applicazione(QObject* app) {
        registro_ << (app ? QStringLiteral("Applicazione") : QStringLiteral("Applicazione=-"));
    }

    Q_INVOKABLE QVariant Start() {
        registro_ << QStringLiteral("Start");
        if (parametri_ == QLatin1String("Guasto"))
            throw tiv::Error(5, QStringLiteral("Avvio della prova non riuscito"));
        QDialog finestra;
        finestra.setObjectName(QStringLiteral("FrmProvaModulo"));
        auto* layout = new QVBoxLayout(&finestra);
        auto* etichetta = new QLabel(registro_.join(u'|'), &finestra);
        etichetta->setObjectName(QStringLiteral("Registro"));
        auto* casella = new QLineEdit(risposta_, &finestra);
        casella->setObjectName(QStringLiteral("Risposta"));
        layout->addWidget(etichetta);
        layout->addWidget(casella);
        if (modale_ == QLatin1String("1"))
            finestra.exec();
        risposta_ = casella->text();
        return {};
    }

private:
    void annota(const char* nome, const QString& v) { registro_ << QString::fromLatin1(nome) + u'=' + v; }

    QStringList registro_;
    QString codiceStampa_, codiceEsportazione_, codice_, parametri_, campoRicerca_, risposta_, modale_;
};

} // namespace

TIV_COM_PLUGIN("TivProvaModulo", "1.0.0", {"TivProvaModulo.Configura", [] { return new Configura; }})

#include "tivprovamodulo.moc"
