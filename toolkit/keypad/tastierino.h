#pragma once

// The on-screen keypad of the money windows: the black display (LabConto, LabOperazione, LabValore,
// LabTitolo), the caption line LabApparecchio over the difference LabDifferenza, and the frame FrmTastiera
// of twenty big keys, driven by the keypad engine. The labels are the display the engine reads and writes.

#include "toolkit/keypad/motore.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;

namespace tiv::tastierino {

// The pictures of a confirming key (a tick) and of a clearing key (a cross), white on a dark disc.
QIcon iconaTasto(bool salva);

// A button of the graphical style with a picture: the picture above the caption, as the keypads and the
// wizards' buttons show it.
class TastoGrafico : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* evento) override;
};

// The platform's key code of a Qt key event (8 Backspace, 13 Enter, 46 Delete, 48–57 digits, 96–105 pad
// digits, 106 pad "*", 107 pad "+", 109 pad "-", 110 pad decimal, 111 pad "/", 123 F12, 187 "+"/"=", 188
// ",", 189 "-", 190 "."); 0 for a key none of the keypads maps.
int codiceTasto(const QKeyEvent& evento);

// A colour as the platform stores it: &H followed by the blue, green and red bytes (0x808000 is red 0,
// green 128, blue 128).
QColor coloreVb(quint32 bgr);
// The font of the wizards' forms, "MS Sans Serif", at a size in points.
QFont fontVb(qreal punti, bool grassetto);

// A pad addressed by its number, laid out in twips as the change-machine wizards place it: every control is
// named with the number in brackets ("Cmd0(1)", "LabValore(1)"); the pad itself is the key frame
// FrmTastiera(i), 5175 x 6615, and its display Picture1(i), 6375 x 2175, is placed beside it on the same page
// (the pad's parent).
struct Pianta {
    int indice = 0;
    QPoint display;  // the top-left corner of Picture1(i) on the page, in twips
    QPoint tastiera; // the top-left corner of FrmTastiera(i) on the page, in twips
};

// The fixed texts of a pad.
struct Aspetto {
    Aspetto() = default;
    Aspetto(QString titolo_) // NOLINT(google-explicit-constructor): a pad is often given its title alone
        : titolo(std::move(titolo_)) {}

    QString titolo;                              // LabTitolo
    QString apparecchio = DidascaliaDifferenza;  // LabApparecchio
    QString annulla = QStringLiteral("Annulla"); // the clearing key ("Azzera" on some windows)
    QString operazione;                          // LabOperazione at the start
    std::optional<Pianta> pianta;
    // A pad of a keypad form, whose display belongs to the form: the keys stand at a plan's places, named
    // without a number, and the engine works on these labels. The pad is then the key frame alone.
    struct DisplayForm {
        QPointer<QLabel> valore, conto, operazione;
    };
    std::optional<DisplayForm> displayForm;
    // The window's own caption line, written in place of the pad's LabApparecchio (a pad with a plan has
    // none of its own: without this label the caption goes nowhere).
    QPointer<QLabel> labApparecchio;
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

    // A control of the pad by its name without the pad's number ("Cmd5", "LabValore").
    QLabel* etichetta(const QString& nome) const;
    QPushButton* tasto(const QString& nome) const;
    // A key of the pad by its caption in the keypad's grid ("5", ",", "Annulla", "=", "Salva").
    QPushButton* tastoDi(const QString& didascalia) const;
    // The name a control of the pad carries: the name, with the pad's number in brackets when it has one.
    QString nomeDi(const QString& nome) const;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void creaDisposto(const Aspetto& aspetto);
    void creaPianta(const Aspetto& aspetto, QWidget* parent);
    void creaTasti(const Aspetto& aspetto);
    void collega(QPushButton* tasto, const QString& didascalia);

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
    QPointer<QLabel> labApparecchio_;
    QPointer<QWidget> display_; // Picture1(i) of a pad with a plan
    std::optional<int> indice_;
    QList<QPushButton*> tasti_; // in the order of AttivaTastiera
    QPointer<QWidget> finestra_;
    Motore motore_;
};

// The keyboard of a window whose pads share it: each key goes to the pad that `scelta` names at that moment
// (none: the key does nothing and moves no focus), through that pad's own maps and only while its engine is
// active. The window sees the key before the focused control does and never consumes it: the focused
// control still receives it, so Enter and Space also press a focused key.
class Instradatore : public QObject {
    Q_OBJECT

public:
    Instradatore(QWidget* finestra, std::function<Tastierino*()> scelta);
    ~Instradatore() override;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QPointer<QWidget> finestra_;
    std::function<Tastierino*()> scelta_;
};

} // namespace tiv::tastierino
