#pragma once

// What the cash library's windows and paths share: the library's name, which titles the boxes that have no
// title of their own, and the box of a failed step.

#include "platform/sys/money.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

class QDateEdit;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tiv::app {
class ApplicazioneInterface;
}
namespace tiv::toolkit {
class Fasi;
}

namespace tiv::conteggi {

inline constexpr char Libreria[] = "TivConteggi";
// The error of a value that is Null where an amount or a date is needed ("Uso non valido di Null").
inline constexpr int ErroreUsoNull = 94;

// Shows a failure: its number, " - " and its description, with the stop icon.
void mostraErrore(const std::exception& e);

// A failing step of a window: its description, with an OK button and the library's title.
void mostraDescrizione(const std::exception& e);

// The box of a save refused because other registrations changed the figures since they were read.
void mostraCambiate();

// A step of a window's load: its failure shows its description and the load goes on with the next one.
void passoCaricamento(const std::function<void()>& azione);

// The first steps of a wizard's load: the date picker at the competence date (today when it holds no date,
// shown as a failing step), the window centred, the wizard on its first page, the operator line.
void iniziaCaricamento(QWidget* finestra, app::ApplicazioneInterface& app, QDateEdit* data,
                       toolkit::Fasi& fasi, QLabel* agente);

// An amount typed or shown: exact when it reads as one, otherwise as ValoreNumerico reads it (which shows
// why it does not read and gives 0).
Money importoDi(const QString& testo);

// The text of the box that refuses an entry the money type cannot hold.
inline const QString ImportoNonValido = QStringLiteral("Importo non valido.");
// A keypad entry as the amount it is; nothing, after the box "Importo non valido." (the library's title),
// when it reads as no amount: beyond the money type, or a lone "-".
std::optional<Money> entrataValida(const QString& testo);
// The same for an amount box of a save: refused, the focus goes to the box.
std::optional<Money> casellaValida(QLineEdit* casella);

// Writes a difference into its figure as plain text, green when it is 0 and red otherwise (the colours are
// style-sheet colours).
void coloraDifferenza(QLabel* figura, Money differenza, const char* verde = nullptr,
                      const char* rosso = nullptr);

// A label of a window, named when `nome` is given.
QLabel* etichetta(const QString& testo, QWidget* parent, const char* nome = nullptr);
// A figure of a window: a named, right-aligned, bold label.
QLabel* figura(const char* nome, const QString& testo, QWidget* parent);

// The step title of a wizard page ("LabFase<fase>").
QLabel* didascaliaFase(const QString& testo, int fase, QWidget* parent);
// A text box of a wizard page that selects its whole text when it gets the focus.
QLineEdit* casella(const char* nome, const QString& testo, QWidget* pagina);
// The date picker of a wizard page, dd/MM/yyyy with a calendar.
QDateEdit* selettoreData(const char* nome, QWidget* pagina);
// Rows of a wizard page's grid from `riga` on: a caption and its control; gives the next free row.
int righe(QGridLayout* griglia, std::initializer_list<std::pair<QLabel*, QWidget*>> righe, int riga = 0);
// The on-screen keyboard button CmmTastiera ("Attiva Tastiera"), which never takes the focus.
QPushButton* pulsanteTastiera(QWidget* pagina);

// The bottom line of a wizard: the operator label LabAgente, then CmdIndietro (disabled), CmdAvanti and
// CmdChiudi, which closes the window.
struct Comandi {
    QLabel* agente = nullptr;
    QPushButton* indietro = nullptr;
    QPushButton* avanti = nullptr;
};
Comandi aggiungiComandi(QWidget* finestra, QVBoxLayout* layout);

// Shows a window in front, as it stands.
void mostraDavanti(QWidget* finestra);

// The library's one window of a kind, kept in `aperta`: loaded and shown modeless, or brought to the front as
// it stands; nothing when its load unloaded it (scaricata()).
template <class Finestra, class Argomento>
Finestra* mostraUnica(QPointer<Finestra>& aperta, Argomento& argomento) {
    if (!aperta) {
        auto* nuova = new Finestra(argomento);
        if (nuova->scaricata()) {
            delete nuova;
            return nullptr;
        }
        nuova->setAttribute(Qt::WA_DeleteOnClose);
        aperta = nuova;
    }
    mostraDavanti(aperta);
    return aperta;
}

// Selects the whole text of a box whenever it gets the focus (after the click that gave it the focus has
// placed the cursor). Installed as an event filter on the box.
class SelezionaTutto : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};

// The on-screen keyboard a window started: a new start ends the one before, and only the one it started is
// ever ended, by the handle kept.
class TastieraVideo {
public:
    TastieraVideo() = default;
    TastieraVideo(const TastieraVideo&) = delete;
    TastieraVideo& operator=(const TastieraVideo&) = delete;
    ~TastieraVideo() { chiudi(); }

    void avvia();
    void chiudi();
    qint64 processo() const { return processo_; }

private:
    qint64 processo_ = 0;
};
// The keypad windows have no default button: Enter presses only the button that has the focus (the "Salva"
// key after an operator key) and otherwise does nothing.
void senzaPulsantePredefinito(QWidget* finestra);
// Enter or Return: clicks the focused button and gives true; false for any other key.
bool invioSulPulsante(QKeyEvent* evento);
// The keys that no control of a step window took: Enter as invioSulPulsante, and Escape, which does nothing
// (only "Chiudi" and the frame unload a step window). True when the key was one of them.
bool tastoFinestraPasso(QKeyEvent* evento);

inline constexpr char VerdeDifferenza[] = "rgb(0, 192, 0)";
inline constexpr char RossoDifferenza[] = "rgb(255, 0, 0)";

} // namespace tiv::conteggi
