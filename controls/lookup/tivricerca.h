#pragma once

// The look-up control TivRicerca: the text box TxtRisultato beside one of the two buttons CmdRicerca(0)
// ("...") and CmdRicerca(1) (a picture). The operator types part of a description; the control resolves it
// on the first display column of its query (then the second), takes the row at once when exactly one
// matches and otherwise opens the search component over the matching rows. A chosen code is kept in Text,
// the box shows the row's display columns and Selezionato is raised. Shift+F4 starts the extension that
// keeps the referred table, modally, and takes back the code it leaves in its Risposta.
//
// Nothing works on data until the host has given the application object (Applicazione): before that
// VerificaRicerca does nothing and Text only stores. Every call on the application object, on the search
// component and on the extension is late-bound by member name.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;

namespace tiv::data {
class Recordset;
}

namespace tiv::txtricerca {

// The library's name: the title of its message boxes.
inline constexpr char Libreria[] = "txtTivRicerca";

// The system colour of a window's background, the box's default BackColor.
inline constexpr qint64 SfondoFinestra = 0x80000005;

// The type class of a column by its ADO type code: 'N' for currency, decimal, double, 4-byte integer and
// numeric; 'D' for the date and time types; 'S' for every other type.
char classeTipo(int tipoAdo);

class TivRicerca : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledTesto)
    Q_PROPERTY(qint64 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(bool Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool Stile READ Stile WRITE setStile)
    Q_PROPERTY(QVariant Codice READ Codice WRITE setCodice)
    Q_PROPERTY(QString Query READ Query WRITE setQuery)
    Q_PROPERTY(QString Parametri READ Parametri WRITE setParametri)
    Q_PROPERTY(QString Visualizza READ Visualizza WRITE setVisualizza)
    Q_PROPERTY(QString NomeVista READ NomeVista WRITE setNomeVista)
    Q_PROPERTY(QString Modulo READ Modulo WRITE setModulo)
    Q_PROPERTY(QString Risposta READ Risposta WRITE setRisposta)
    Q_PROPERTY(QString CampoRicerca READ CampoRicerca WRITE setCampoRicerca)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString TextTxe READ TextTxe)

public:
    explicit TivRicerca(QWidget* parent = nullptr);
    ~TivRicerca() override;

    // The text box's own Enabled; the buttons are tab stops only while it is off. The widget itself stays
    // enabled, so that F4 on a button still opens the linked extension.
    bool Enabled() const;
    void setEnabledTesto(bool abilitato);
    qint64 BackColor() const { return backColor_; }
    void setBackColor(qint64 colore);
    // True puts the button at the left.
    bool Alignment() const { return alignment_; }
    void setAlignment(bool sinistra);
    // True shows the picture button CmdRicerca(1), false the "..." button CmdRicerca(0).
    bool Stile() const;
    void setStile(bool immagine);
    QVariant Codice() const { return codice_; }
    void setCodice(const QVariant& v) { codice_ = v; }
    QString Query() const { return query_; }
    void setQuery(const QString& v) { query_ = v; }
    QString Parametri() const { return parametri_; }
    void setParametri(const QString& v) { parametri_ = v; }
    QString Visualizza() const { return visualizza_; }
    void setVisualizza(const QString& v) { visualizza_ = v; }
    QString NomeVista() const { return nomeVista_; }
    void setNomeVista(const QString& v) { nomeVista_ = v; }
    QString Modulo() const { return modulo_; }
    void setModulo(const QString& v) { modulo_ = v; }
    QString Risposta() const { return risposta_; }
    void setRisposta(const QString& v) { risposta_ = v; }
    QString CampoRicerca() const { return campoRicerca_; }
    void setCampoRicerca(const QString& v) { campoRicerca_ = v; }
    // The chosen code. Once the application object is given, an empty code empties the box and any other
    // is shown by MostraRisultato.
    QString Text() const { return text_; }
    void setText(const QString& codice);
    // What the box holds now.
    QString TextTxe() const;

    // Write-only: the application object.
    Q_INVOKABLE void Applicazione(QObject* applicazione);
    // Resolves what the box holds, or opens the search component over the candidate rows.
    Q_INVOKABLE void VerificaRicerca();

    // The persisted design values, by name: "Query", "Stile", "Text", "Visualizza", "Parametri",
    // "NomeVista", "Modulo", "Enabled", "Codice", "CampoRicerca", "BackColor", "Alignment". A value equal to
    // its default is not written, a missing one loads as its default. Stile, Enabled, BackColor and
    // Alignment load through their setters; the others are only stored (a loaded Text is not shown).
    Q_INVOKABLE void loadDesignValues(const QVariantMap& valori);
    Q_INVOKABLE QVariantMap saveDesignValues() const;

    QSize sizeHint() const override;

signals:
    void Selezionato();
    // Declared for hosts that connect them; the control never raises them.
    void DblClick();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void F4(int shift);
    void CmdRicerca_Click();
    void MostraRisultato();
    // Shows the current row of the rows read last in the box and raises Selezionato; nothing without a row.
    void mostraRiga();
    void ApriModulo();
    void disponi();
    std::shared_ptr<data::Recordset> apri(const char* membro, const QString& query);

    QLineEdit* TxtRisultato;
    QPushButton* CmdRicerca0;
    QPushButton* CmdRicerca1;

    QString query_;
    QString text_;
    QString visualizza_;
    QString parametri_;
    QString nomeVista_;
    QString modulo_;
    QVariant codice_ = QString();
    QString campoRicerca_;
    QString risposta_;
    qint64 backColor_ = SfondoFinestra;
    bool alignment_ = true;

    QPointer<QObject> applicazione_;
    bool applicazioneData_ = false;
    // The rows of the last resolution or display.
    std::shared_ptr<data::Recordset> righe_;
    // The extension of the last Shift+F4, and whether one is open now.
    std::unique_ptr<QObject> estensione_;
    bool moduloAperto_ = false;
    // A resolution is running: the focus leaving the box as the search window opens starts no second one.
    bool verificaInCorso_ = false;
};

} // namespace tiv::txtricerca
