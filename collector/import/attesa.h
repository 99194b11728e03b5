#pragma once

// The import form's waiting cycle, without widgets: `Timer3` counts the seconds down to the next export of
// the archive files for the terminals, showing the time left; when the count goes below zero it stops, the
// count is set to 200 and the export is started (`Scarico`, called once control is back in the event loop);
// `Timer2` then asks for the end of the export and, once it has ended, releases the new files (`CmdAvanti`).

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QTimer;

namespace tiv::collector {

// The time left as `Lattesa` shows it: whole minutes, ":", seconds in two digits (239 → "3:59").
QString testoAttesa(int secondi);

class CicloAttesa : public QObject {
    Q_OBJECT
public:
    struct Azioni {
        std::function<void(const QString&)> mostraAttesa; // the caption of Lattesa
        std::function<void()> scarico;                    // starts the export again and arms Timer2
        std::function<bool()> esportazioneEseguita;
        std::function<void()> avanti; // releases the exported files
    };
    struct Intervalli {
        std::chrono::milliseconds timer3{1000};
        std::chrono::milliseconds timer2{500};
    };
    // `secondiAttesa`: the collector's count, which outlives the form.
    CicloAttesa(int& secondiAttesa, Azioni azioni, Intervalli intervalli, QObject* parent = nullptr);
    CicloAttesa(int& secondiAttesa, Azioni azioni, QObject* parent = nullptr)
        : CicloAttesa(secondiAttesa, std::move(azioni), Intervalli{}, parent) {}

    QTimer* Timer3() const { return timer3_; }
    QTimer* Timer2() const { return timer2_; }

    // The form loaded: the countdown runs from the current count.
    void avvia();
    // The export started: Timer2 asks for its end.
    void armaTimer2();
    void tickTimer3();
    void tickTimer2();

private:
    int& secondiAttesa_;
    Azioni azioni_;
    QTimer* timer3_;
    QTimer* timer2_;
};

} // namespace tiv::collector
