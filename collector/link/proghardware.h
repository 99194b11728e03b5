#pragma once

// The concentrator programming tool without its window: the command sequences of its buttons, built from the
// values of its boxes at the moment a button is pressed, each command sent to the concentrator and followed
// by a pause of about one second.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace tiv::collector {

class DriverKemb;

// What the form's boxes hold when a button is pressed.
struct ValoriConcentratore {
    QString standBy = QStringLiteral("5");
    QString codiceDitta = QStringLiteral("8");
    QString timeOut = QStringLiteral("3");
    QString maxTem = QStringLiteral("5");
    bool stxEtx = true;
    bool waitCh = true;
    bool waitMsg = true;
};

namespace concentratore {
// "Programma RDA".
QList<QByteArray> rda(const ValoriConcentratore& v);
// "Programma NOR32 - V1.2" (`esadecimale` false: the channel in decimal) and "- V1.7" (true: in hexadecimal).
QList<QByteArray> nor32(const ValoriConcentratore& v, bool esadecimale);
// "TX".
QList<QByteArray> tx();
// A number in capital hexadecimal without leading zeros, taken to the nearest integer (a half to the even);
// error 6 beyond 32 bits.
QByteArray esadecimale(double numero);
} // namespace concentratore

// `Pausa1Secondo`: returns once more than a second has passed since the end of the previous pause, the events
// let run meanwhile; the first pause returns at once.
class Pausa1Secondo {
public:
    // `secondi`: seconds since midnight; `eventi`: lets the pending events run. The real ones when not given.
    explicit Pausa1Secondo(std::function<double()> secondi = {}, std::function<void()> eventi = {});
    void operator()();

private:
    std::function<double()> secondi_;
    std::function<void()> eventi_;
    bool prima_ = true;
    double riferimento_ = 0;
};

// Sends the commands to the concentrator (`TxKEMB`(-1, command)), a pause after each; it stops when `vivo`,
// asked after each send and each pause, says that the caller has gone.
void programmaConcentratore(DriverKemb& driver, Pausa1Secondo& pausa, const QList<QByteArray>& comandi,
                            const std::function<bool()>& vivo = {});

} // namespace tiv::collector
