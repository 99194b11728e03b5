#pragma once

// The on-screen keypad of the money windows: the black display (LabConto, LabOperazione, LabValore,
// LabTitolo), the caption line LabApparecchio over the difference LabDifferenza, and the frame FrmTastiera
// of twenty big keys, driven by the keypad engine. The labels are the display the engine reads and writes.

#include "toolkit/keypad/motore.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace tiv::tastierino {

// The platform's key code of a Qt key event (8 Backspace, 13 Enter, 46 Delete, 48–57 digits, 96–105 pad
// digits, 106 pad "*", 107 pad "+", 109 pad "-", 110 pad decimal, 111 pad "/", 123 F12, 187 "+"/"=", 188
// ",", 189 "-", 190 "."); 0 for a key none of the keypads maps.
int codiceTasto(const QKeyEvent& evento);

// The fixed texts of a pad.
struct Aspetto {
    QString titolo;                              // LabTitolo
    QString apparecchio = DidascaliaDifferenza;  // LabApparecchio
    QString annulla = QStringLiteral("Annulla"); // the clearing key ("Azzera" on some windows)
};

class Tastierino : public QFrame, private Display {
    Q_OBJECT

public:
    explicit Tastierino(Opzioni opzioni = {}, Aspetto aspetto = {}, QWidget* parent = nullptr);
    ~Tastierino() override;

    Motore& motore() { return motore_; }
    QString valore() const override;
    void setValore(const QString& testo) override;

    // Enables or disables the twenty keys, in the order 7, 8, 9, 4, 5, 6, 1, 2, 3, 0, ",", "00", "Salva",
    // "=", "Del", "Annulla", "/", "X", "--", "+"; TastieraAttiva is not touched.
    void AttivaTastiera(bool valore);

    // The key preview of the window: from now on the keys released anywhere in `finestra` reach this pad
    // while its engine is active (and Enter on key press, when mapped), before the focused control.
    void anteprimaTasti(QWidget* finestra);
    // Handles one key event as the preview does; true when the pad took it.
    bool gestisciTasto(QKeyEvent* evento);

    QLabel* etichetta(const QString& nome) const;
    QPushButton* tasto(const QString& nome) const;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QString conto() const override;
    void setConto(const QString& testo) override;
    bool contoVisibile() const override;
    void setContoVisibile(bool visibile) override;
    QString operazione() const override;
    void setOperazione(const QString& testo) override;
    void setApparecchio(const QString& testo) override;

    QLabel* labValore_ = nullptr;
    QLabel* labConto_ = nullptr;
    QLabel* labOperazione_ = nullptr;
    QLabel* labApparecchio_ = nullptr;
    QList<QPushButton*> tasti_; // in the order of AttivaTastiera
    QPointer<QWidget> finestra_;
    Motore motore_;
};

} // namespace tiv::tastierino
