// A recording stand-in of the search component, registered under "TivUpRicerca.Ricerca" by the tests of the
// keypad forms: every property it receives is added, in order, to the application's property
// "ricercaFinta" ("Modulo=Pos", "Recordset", …, "Ricerca"), and its Risposta is the application's property
// "ricercaFintaRisposta" at the moment Ricerca is called.

#include "platform/com/plugin.h"

#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace {

class RicercaFinta : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Risposta READ risposta)

public:
    QString risposta() const { return risposta_; }

    Q_INVOKABLE void User(const QString& v) { annota("User", v); }
    Q_INVOKABLE void Modulo(const QString& v) { annota("Modulo", v); }
    Q_INVOKABLE void Caption(const QString& v) { annota("Caption", v); }
    Q_INVOKABLE void Recordset(const QVariant&) { annota("Recordset"); }
    Q_INVOKABLE void RecordsetOperatori(const QVariant&) { annota("RecordsetOperatori"); }
    Q_INVOKABLE void RecordsetViste(const QVariant&) { annota("RecordsetViste"); }
    Q_INVOKABLE void CampoRicerca(const QString& v) { annota("CampoRicerca", v); }
    Q_INVOKABLE void PercorsoPers(const QString& v) { annota("PercorsoPers", v); }
    Q_INVOKABLE void Percorso(const QString& v) { annota("Percorso", v); }
    Q_INVOKABLE void StatusBar(const QVariant& v) { annota("StatusBar", v.toString()); }
    Q_INVOKABLE void Toolbar(const QVariant& v) { annota("Toolbar", v.toString()); }
    Q_INVOKABLE void FilterBar(const QVariant& v) { annota("FilterBar", v.toString()); }
    Q_INVOKABLE void WindowsState(const QVariant& v) { annota("WindowsState", v.toString()); }
    Q_INVOKABLE void Ricerca() {
        annota("Ricerca");
        risposta_ = qApp->property("ricercaFintaRisposta").toString();
    }

private:
    static void annota(const char* nome, const QString& v = QString()) {
        QStringList r = qApp->property("ricercaFinta").toStringList();
        r << (v.isNull() ? QString::fromLatin1(nome) : QString::fromLatin1(nome) + u'=' + v);
        qApp->setProperty("ricercaFinta", r);
    }

    QString risposta_;
};

} // namespace

TIV_COM_PLUGIN("TivRicercaFinta", "1.0.0", {"TivUpRicerca.Ricerca", [] { return new RicercaFinta; }})

#include "ricercafinta.moc"
