#pragma once

// The window of a keypad form, as its screen plan lays it out: the black title band Picture1 (LabApparecchio,
// LabTotali, Image1 and the entry panel FrmConto with ChkConferma, ChkAutomatico, LabOperazione, LabConto,
// LabTitolo and LabValore), the choice frame FrmApparecchi (the buttons CmdApparecchio(k) and, on the
// per-machine forms, the navigation row CmdDietro, Opt1, Opt2, Opt3, CmdAvanti), the keypad frame
// FrmTastiera (the twenty keys of the on-screen keypad, CmdTrova "Cerca", CmdStampa "Stampa", CmdChiudi
// "Chiudi", LabStato, Lab1 and the date picker txtData) and the state labels on the form's own surface.
//
// What the controls show and do belongs to each form; this class gives them their places, fonts, colours and
// design captions, and lays them out again on every change of size. Every laid-out control keeps its place
// in twips in the property "twips" (a QRectF, fractions kept).

#include "toolkit/keypad/tastierino.h"
#include "toolkit/keypadform/pianta.h"

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <optional>

class QDateEdit;
class QFrame;
class QLabel;

namespace tiv::tastiera {

// The property holding a laid-out control's place in twips.
inline constexpr char ProprietaTwips[] = "twips";

// The system's sans font at a size in points.
QFont carattere(qreal punti, bool grassetto = false);

// `f`, a quarter point smaller at a time (not below 6 pt), until every line of `testo` fits in `spazio`
// pixels.
QFont carattereAdatto(QFont f, const QString& testo, qreal spazio);

// A label whose text, when it would be cut where the label ends, is drawn in its design font made smaller
// until the whole text fits (carattereAdatto), and in the design font again once it fits there. The text is
// fitted before each paint, so a window may set it directly.
class EtichettaAdattata : public QLabel {
    Q_OBJECT

public:
    explicit EtichettaAdattata(const QFont& disegno, QWidget* parent = nullptr);
    const QFont& carattereDisegno() const { return disegno_; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QFont disegno_;
};

// A button of the choice frame (CmdApparecchio(k) and the navigation row). Our sans is wider than the
// design's font, so a caption that would be cut at the button's edges (a long machine name, the vault value
// on a small screen) is painted in a font made smaller until it fits; the button's own font stays the one
// the form gave it.
class PulsanteScelta : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
    // The font the caption is painted in at the button's present size.
    QFont carattereDisegno() const;

protected:
    void paintEvent(QPaintEvent* evento) override;
};

// The entry panel's check boxes, fitted as the choice buttons are.
class CasellaAdattata : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;
    QFont carattereDisegno() const;

protected:
    void paintEvent(QPaintEvent* evento) override;
};

class FormTastiera : public QWidget {
    Q_OBJECT

public:
    // `opzioni` are the form's own options of the keypad engine; `titolo` is LabTitolo's text. The engine's
    // activity flag is the form's open-entry flag, unless the options name another.
    FormTastiera(Forma forma, tastierino::Opzioni opzioni, const QString& titolo, QWidget* parent = nullptr);
    ~FormTastiera() override;

    const Disegno& disegno() const { return disegno_; }
    // The places the layout gave last.
    const Posti& posti() const { return posti_; }

    // The layout for the client area as it is now.
    void Form_Resize();
    // Centres the window at its design size and has it shown maximised.
    void centraEMassimizza();

    tastierino::Tastierino* tastierino() const { return tastierino_; }
    tastierino::Motore& motore() const { return tastierino_->motore(); }

    QFrame* picture1() const { return picture1_; }
    QLabel* labApparecchio() const { return labApparecchio_; }
    QLabel* labTotali() const { return labTotali_; }
    QLabel* image1() const { return image1_; }
    QFrame* frmConto() const { return frmConto_; }
    QCheckBox* chkConferma() const { return chkConferma_; }
    QCheckBox* chkAutomatico() const { return chkAutomatico_; } // nullptr on the forms without it
    QLabel* labOperazione() const { return labOperazione_; }
    QLabel* labConto() const { return labConto_; }
    QLabel* labTitolo() const { return labTitolo_; }
    QLabel* labValore() const { return labValore_; }

    QFrame* frmApparecchi() const { return frmApparecchi_; }
    QPushButton* cmdApparecchio(int k) const { return pulsanti_.at(k); }
    int pulsanti() const { return int(pulsanti_.size()); }
    // The navigation row: 0 CmdDietro, 1–3 Opt1–Opt3, 4 CmdAvanti; nullptr on the forms without it.
    QPushButton* riga(int i) const { return riga_[i]; }

    QPushButton* cmdTrova() const { return cmdTrova_; }
    QPushButton* cmdStampa() const { return cmdStampa_; }
    QPushButton* cmdChiudi() const { return cmdChiudi_; }
    QLabel* labStato() const { return labStato_; }
    QLabel* lab1() const { return lab1_; }
    QDateEdit* txtData() const { return txtData_; }

    QLabel* bottone() const { return bottone_; }
    QLabel* testoBottone() const { return testoBottone_; }
    QLabel* labId() const { return labId_; }                 // card payments and both deposits
    QLabel* tipoConteggio() const { return tipoConteggio_; } // coin count
    QLabel* idTesta() const { return idTesta_; }             // coin count

    // An entry is open: the keypad acts only then.
    bool RegistrazioneAperta() const { return aperta_; }
    // The choice button named by Bottone, the open entry's; -1 when Bottone names none.
    int pulsanteAperto() const;

    // The handlers of the form's controls: a choice button's click (with its index), the date's change,
    // Cerca, Stampa and Chiudi.
    struct Gestori {
        std::function<void(int)> scelta;
        std::function<void()> data, trova, stampa, chiudi;
    };
    // The choice buttons in the bold sans at `punti`, and each control tied to its handler.
    void collega(qreal punti, Gestori gestori);
    template <class F>
    void collega(F* form, qreal punti, void (F::*scelta)(int), void (F::*data)(), void (F::*trova)(),
                 void (F::*stampa)(), void (F::*chiudi)()) {
        collega(punti, {[form, scelta](int k) { (form->*scelta)(k); }, [form, data] { (form->*data)(); },
                        [form, trova] { (form->*trova)(); }, [form, stampa] { (form->*stampa)(); },
                        [form, chiudi] { (form->*chiudi)(); }});
    }

    // The keypad on or off.
    void accendiTastiera(bool acceso);
    // An entry opened: no pending operation, the accumulator emptied and hidden, the keypad on.
    void apriRegistrazione();
    // An entry opened on choice button `indice`: the prompt `richiesta` in LabApparecchio, the index in
    // Bottone, `nome` in testoBottone and, with an `operando`, that figure in LabConto shown as the operand
    // of
    // "+". The form colours the button.
    void apriScelta(int indice, const QString& richiesta, const QString& nome,
                    const std::optional<QString>& operando = std::nullopt);
    // No button chosen, nothing typed: Bottone "0", LabValore empty.
    void nessunaScelta();
    // The keypad's Annulla: the prompt `seleziona`, the display emptied, the keypad off, the entry closed,
    // its button given back by `rilascia` (while Bottone still names it), then no button chosen.
    void annullaRegistrazione(const QString& seleziona, const std::function<void()>& rilascia);
    // Back to idle after a save: the entry closed, the prompt `seleziona`, no button chosen. The keypad is
    // the caller's to turn off, after its own steps.
    void tornaInattivo(const QString& seleziona);

protected:
    void resizeEvent(QResizeEvent* evento) override;

    // RegistrazioneAperta.
    bool aperta_ = false;

private:
    void creaBanda(const QString& titolo);
    void creaScelte();
    void creaTastiera(tastierino::Opzioni opzioni);
    void creaStato();
    void applica();

    Disegno disegno_;
    Posti posti_;

    QFrame* picture1_ = nullptr;
    QLabel* labApparecchio_ = nullptr;
    QLabel* labTotali_ = nullptr;
    QLabel* image1_ = nullptr;
    QFrame* frmConto_ = nullptr;
    QCheckBox* chkConferma_ = nullptr;
    QCheckBox* chkAutomatico_ = nullptr;
    QLabel* labOperazione_ = nullptr;
    QLabel* labConto_ = nullptr;
    QLabel* labTitolo_ = nullptr;
    QLabel* labValore_ = nullptr;
    QFrame* frmApparecchi_ = nullptr;
    QList<QPushButton*> pulsanti_;
    QPushButton* riga_[5] = {};
    tastierino::Tastierino* tastierino_ = nullptr;
    QPushButton* cmdTrova_ = nullptr;
    QPushButton* cmdStampa_ = nullptr;
    QPushButton* cmdChiudi_ = nullptr;
    QLabel* labStato_ = nullptr;
    QLabel* lab1_ = nullptr;
    QDateEdit* txtData_ = nullptr;
    QLabel* bottone_ = nullptr;
    QLabel* testoBottone_ = nullptr;
    QLabel* labId_ = nullptr;
    QLabel* tipoConteggio_ = nullptr;
    QLabel* idTesta_ = nullptr;
};

} // namespace tiv::tastiera
