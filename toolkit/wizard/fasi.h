#pragma once

// The wizard pattern of the money windows: a tab control whose page shown is always the phase minus 1.
// "&Avanti" moves one page on and, on the last page, becomes "Salvataggio" on a green button; "&Indietro"
// moves back and is disabled on the first page; a click on a tab header while "&Avanti" is enabled shows the
// current page again, while it is disabled the tabs switch pages freely. The window keeps its own buttons
// and asks here what a click on "&Avanti" means.

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

class QPushButton;
class QTabWidget;

namespace tiv::toolkit {

inline const QString DidascaliaAvanti = QStringLiteral("&Avanti");
inline const QString DidascaliaSalvataggio = QStringLiteral("Salvataggio");
inline const QColor VerdeSalvataggio(0, 255, 0);

// A button face of the given colour, filled over the whole button (a palette alone only tints the frame
// under most styles); an invalid colour gives back the scheme's button face.
void coloraPulsante(QPushButton* pulsante, const QColor& colore);

// "Confermi il salvataggio?" (title "Conferma", Yes and No, question icon): true on Yes.
bool confermaSalvataggio(const QString& libreria);

class Fasi : public QObject {
    Q_OBJECT

public:
    // `aggiorna` is the window's refresh, run after every phase change.
    Fasi(QTabWidget* tab, QPushButton* avanti, QPushButton* indietro, int numeroFasi,
         std::function<void()> aggiorna = {});

    int Fase() const { return fase_; }
    int numeroFasi() const { return numero_; }
    // True while "&Avanti" stands as "Salvataggio": its click saves instead of moving on.
    bool salvataggio() const;

    // One phase on (it stays on the last, where the button turns into "Salvataggio"); the refresh runs.
    void avanti();
    // One phase back; "&Avanti" gets back its caption and colour; the refresh runs.
    void indietro();
    // Phase 1 on the first page, "&Indietro" disabled, "&Avanti" as at the start; no refresh.
    void inizia();
    // Sets the phase and shows its page, nothing else (a read-only view shown on a page of its own).
    void imposta(int fase);

private:
    void mostra();

    QTabWidget* tab_;
    QPushButton* avanti_;
    QPushButton* indietro_;
    int numero_;
    std::function<void()> aggiorna_;
    int fase_ = 1;
};

} // namespace tiv::toolkit
