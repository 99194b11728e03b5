#pragma once

// The parts of the money pages that the two change-machine wizards share: for each keypad (addressed by its
// number) the keypad itself with the options of this library, the notes and coins keys above their amount
// fields, the tab's total label, the key routine PremiTasto and the operation ConteggiaValori; the window's
// keyboard, routed to the keypad of the tab shown; the on-screen keyboard button CmmTastiera.

#include "extensions/changemachines/movimenti.h"
#include "toolkit/keypad/tastierino.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tiv::cambiamonete {

// The wizard that carries the pages: FrmOperazione (keypads 0 and 1 on tabs 1 and 2, summary on tab 3) or
// FrmScarico (keypad 1 on tab 1, summary on tab 2).
enum class Modulo { Operazione, Scarico };

// What the pages use of their wizard.
struct Procedura {
    Modulo modulo = Modulo::Operazione;
    QWidget* finestra = nullptr;         // the wizard's window: its keys are routed to the keypads
    std::function<int()> tabMostrato;    // the tab shown (Tab1)
    bool* registrazioneAperta = nullptr; // RegistrazioneAperta; the wizard outlives the pages
    std::function<void()> aggiornaVideo; // AggiornaVideo
    QPushButton* cmdAvanti1 = nullptr;   // the forward button, which takes the focus
    std::function<void()> avanti;        // the click routine of CmdAvanti1
    QLabel* labApparecchio1 = nullptr;   // LabApparecchio(1), written by FrmScarico's "Salva"
};

class PagineDenaro : public QObject {
    Q_OBJECT

public:
    explicit PagineDenaro(Procedura procedura, QObject* parent = nullptr);
    ~PagineDenaro() override;

    // Lays keypad `indice` with its amount keys, fields and total label on its money tab `pagina`.
    tastierino::Tastierino* creaPagina(int indice, QWidget* pagina);
    // The window's keyboard: from now on every key of the window reaches the keypad of the tab shown.
    void installaTastiera();
    // The on-screen keyboard button beside the annotations box, at a place in twips of `parent`.
    QPushButton* creaCmmTastiera(QWidget* parent, QPoint posto, QWidget* txtAnnotazioni);

    // The key routine of keypad `indice`, and its operation.
    void PremiTasto(const QString& tasto, int indice);
    void ConteggiaValori(int indice);

    tastierino::Tastierino* tastierino(int indice) const;
    // The keypad that the keyboard reaches on the tab shown; none on the machine page and the summary.
    tastierino::Tastierino* tastierinoDelTab() const;
    // The process of the on-screen keyboard this window started and still holds; 0 for none.
    qint64 tastieraVideo() const { return tastiera_; }

private:
    struct Pagina {
        QPointer<tastierino::Tastierino> pad;
        QPointer<QPushButton> banconote, monete;
        QPointer<QLineEdit> txtBanconote, txtMonete;
        QPointer<QLabel> totale;
    };

    bool riepilogo() const;
    void tastoImporto(int indice, bool banconote);
    void annullaCampi(int indice);
    void aggiornaTotale(const Pagina& p);
    void CmmTastiera_Click(QWidget* txtAnnotazioni);

    Procedura p_;
    std::array<Pagina, 2> pagine_;
    qint64 tastiera_ = 0;
};

} // namespace tiv::cambiamonete
