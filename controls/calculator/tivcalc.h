#pragma once

// The calculator control TivCalc: the display Text1 over the twenty keys CmdTasto(0) to CmdTasto(19). The
// tape rules live in Nastro; the control moves the focus, raises the events Salva and Annulla inside the key
// press, and keeps the stored amount that Text reads and writes.

#include "controls/calculator/nastro.h"

#include <QRectF>
#include <QSizeF>
#include <QVariantMap>
#include <QWidget>

#include <array>

class QPushButton;
class QTextEdit;

namespace tiv::calcolatrice {

// Where the children go, in twips, for a control of that size in twips.
struct Disposizione {
    QRectF display;
    std::array<QRectF, NumeroTasti> tasti;
};
Disposizione disponi(QSizeF controllo);

// The size of a newly placed control, in twips.
inline constexpr QSize DimensioneIniziale{8820, 7515};

class TivCalc : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double Text READ Text WRITE setText)
    Q_PROPERTY(bool Arrotondato READ Arrotondato WRITE setArrotondato)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledTasti)
    Q_PROPERTY(QString Operazione READ Operazione WRITE setOperazione)

public:
    explicit TivCalc(QWidget* parent = nullptr);

    // Reading brings the stored amount up to date from the display (and rewrites the display when rounding).
    double Text();
    void setText(double valore);
    bool Arrotondato() const { return nastro_.arrotondato; }
    void setArrotondato(bool arrotondato) { nastro_.arrotondato = arrotondato; }
    // Arms the keys and the display; the widget itself stays enabled.
    bool Enabled() const { return enabled_; }
    void setEnabledTasti(bool abilitato);
    QString Operazione() const { return operazione_; }
    // Stores the text; an operator sign presses that key.
    void setOperazione(const QString& testo);

    // The persisted design values: "Text", "Operazione", "Enabled", "Arrotondato"; a value equal to its
    // default is not written, a missing one loads as its default.
    Q_INVOKABLE void loadDesignValues(const QVariantMap& valori);
    Q_INVOKABLE QVariantMap saveDesignValues() const;

    // The tape as it stands, CR LF between its lines.
    QString testoDisplay() const { return nastro_.testo; }
    QSize sizeHint() const override;

signals:
    void Salva();
    void Annulla();

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void CmdTasto_Click(int k);
    void Conferma();
    void AbilitaTasti(bool abilitato);
    void disponiFigli();
    void mostra();
    void leggiDisplay();

    Nastro nastro_;
    double valore_ = 0;
    bool enabled_ = true;
    QString operazione_;
    QString OperazioneCorrente() const { return nastro_.operazioneCorrente; }
    bool FocusDaTasto = false;
    bool mostrando_ = false;
    QTextEdit* Text1;
    std::array<QPushButton*, NumeroTasti> CmdTasto{};
};

} // namespace tiv::calcolatrice
