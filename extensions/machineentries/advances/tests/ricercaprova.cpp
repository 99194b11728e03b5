// A stand-in for the search component, registered under its ProgID "TivUpRicerca.Ricerca": it notes every
// member a caller sets, in order ("Name=value"; a recordset as its source and row count), and when Ricerca is
// called writes the notes to "registro-ricerca.txt" in the installation folder it was given and answers with
// the text of "risposta-ricerca.txt" there (empty when there is none).

#include "platform/com/plugin.h"
#include "platform/data/recordset.h"

#include <QFile>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace {

class RicercaProva : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Risposta READ Risposta)

public:
    Q_INVOKABLE void User(const QVariant& v) { annota("User", v); }
    Q_INVOKABLE void Modulo(const QVariant& v) { annota("Modulo", v); }
    Q_INVOKABLE void Caption(const QVariant& v) { annota("Caption", v); }
    Q_INVOKABLE void Recordset(const QVariant& v) { annota("Recordset", v); }
    Q_INVOKABLE void RecordsetOperatori(const QVariant& v) { annota("RecordsetOperatori", v); }
    Q_INVOKABLE void RecordsetViste(const QVariant& v) { annota("RecordsetViste", v); }
    Q_INVOKABLE void CampoRicerca(const QVariant& v) { annota("CampoRicerca", v); }
    Q_INVOKABLE void PercorsoPers(const QVariant& v) { annota("PercorsoPers", v); }
    Q_INVOKABLE void Percorso(const QVariant& v) {
        percorso_ = v.toString();
        annota("Percorso", v);
    }
    Q_INVOKABLE void StatusBar(const QVariant& v) { annota("StatusBar", v); }
    Q_INVOKABLE void Toolbar(const QVariant& v) { annota("Toolbar", v); }
    Q_INVOKABLE void FilterBar(const QVariant& v) { annota("FilterBar", v); }
    Q_INVOKABLE void WindowsState(const QVariant& v) { annota("WindowsState", v); }
    Q_INVOKABLE void Ricerca() {
        QFile registro(percorso_ + QStringLiteral("registro-ricerca.txt"));
        if (registro.open(QIODevice::WriteOnly))
            registro.write(note_.join(u'\n').toUtf8());
        QFile risposta(percorso_ + QStringLiteral("risposta-ricerca.txt"));
        if (risposta.open(QIODevice::ReadOnly))
            risposta_ = QString::fromUtf8(risposta.readAll()).trimmed();
    }
    QString Risposta() const { return risposta_; }

private:
    void annota(const char* nome, const QVariant& v) {
        QString testo = v.toString();
        if (const auto rs = v.value<std::shared_ptr<tiv::data::Recordset>>())
            testo = rs->Source() + QStringLiteral(" [") + QString::number(rs->RecordCount()) +
                    QStringLiteral(" righe, filtro '") + rs->Filter() + QStringLiteral("']");
        note_ << QString::fromLatin1(nome) + u'=' + testo;
    }
    QStringList note_;
    QString percorso_;
    QString risposta_;
};

} // namespace

TIV_COM_PLUGIN("TivProvaRicercaAcconti", "1.0.0", {"TivUpRicerca.Ricerca", [] { return new RicercaProva; }})

#include "ricercaprova.moc"
