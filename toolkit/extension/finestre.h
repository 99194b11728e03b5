#pragma once

// What every record, print and preview window of an extension library does: centre itself when it loads,
// and close itself when the shell asks every window to close.

#include "platform/ui/twips.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <functional>

class QAbstractButton;
class QDialog;
class QIcon;
class QRect;
class QString;
class QWidget;

namespace tiv::toolkit {

using ui::TwipsPerPixel;

// The top-left corner, in twips, of a window of that size centred on a screen of that size.
constexpr QPoint posizioneCentrata(QSize schermoTwips, QSize finestraTwips) {
    return ui::centredPosition(schermoTwips, finestraTwips);
}

// Moves the window, its size unchanged, to the centre of its whole screen (no allowance for task bars).
inline void Centra(QWidget* finestra) {
    ui::centre(finestra);
}

// The look of a library's menu of picture buttons: a fixed-border dialog named "FrmArchivi" with the caption
// `titolo` on the dark teal ground &H00404000&.
void impostaMenuFigure(QDialog* menu, const QString& titolo);

// One picture button of such a menu: its name, caption, place in twips, the menu's 13.5-point sans-serif
// font and its picture of 64 pixels.
void impostaPulsanteFigura(QAbstractButton* pulsante, const QString& nome, const QString& didascalia,
                           const QRect& postoTwips, const QIcon& figura);

// Shows a window that exists once per library: the one kept in `aperta`, or, when none is open, a new one
// from `crea` (nothing when it gives nullptr), made a window of `menu` so that it stays usable over a modal
// menu, deleted when it closes, and kept in `aperta`. The window is brought to the front as it stands.
void mostraFinestraUnica(QPointer<QWidget>& aperta, const std::function<QWidget*()>& crea, QWidget* menu);

// The close timer of a window: every interval it reads ChiudiFinestre of the application object; once it
// is true the timer stops, runs primaDiChiudere (a record form clears its edit flag there, so that it closes
// without questions) and closes the window.
class TimerChiusura : public QObject {
    Q_OBJECT

public:
    static constexpr int Intervallo = 3000;

    // The interval of the timers made from now on (tests shorten it); 0 goes back to 3000 ms.
    static void impostaIntervallo(int ms);
    static int intervallo();

    // Starts at once; it belongs to the window.
    TimerChiusura(QWidget* finestra, QObject* applicazione, std::function<void()> primaDiChiudere = {});

    QTimer& timer() { return timer_; }

private:
    void controlla();

    QWidget* finestra_;
    QPointer<QObject> applicazione_;
    std::function<void()> primaDiChiudere_;
    QTimer timer_;
};

} // namespace tiv::toolkit
