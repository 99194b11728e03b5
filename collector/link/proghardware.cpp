/*
 * Turns the values of the programming form into command texts and sends them one by one through
 * the driver. The builders only make lists; programmaConcentratore sends them and calls the pause
 * after each command. The pause runs the event loop, so the caller may disappear meanwhile, and
 * the optional vivo callback guards against that.
 */
#include "collector/link/proghardware.h"

#include "collector/link/driverkemb.h"
#include "collector/link/numeri.h"
#include "platform/sys/error.h"

#include <QCoreApplication>
#include <QThread>
#include <QTime>

#include <cmath>
#include <limits>

namespace tiv::collector {

namespace concentratore {

namespace {

double numero(const QString& testo) {
    return numeroIniziale(senzaSpazi(testo));
}

// A number as decimal text: whole numbers without decimals, others with the decimal comma.
QByteArray decimale(double v) {
    // Below 1e15 a whole number converts exactly; from there on the general format applies and
    // gives "1e+15". A value of 2.5 becomes "2,5".
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QByteArray::number(static_cast<qint64>(v));
    return QByteArray::number(v, 'g', 15).replace('.', ',');
}

QByteArray testo(const QString& t) {
    return senzaSpazi(t).toLatin1();
}

} // namespace

// Accepts from the lowest signed to the highest unsigned 32-bit value: 128 gives "80" and -1 gives
// "FFFFFFFF".
QByteArray esadecimale(double n) {
    const double r = std::nearbyint(n); // a half to the even neighbour
    if (!std::isfinite(r) || r < std::numeric_limits<qint32>::min() ||
        r > std::numeric_limits<quint32>::max())
        throw Error::standard(err::Overflow);
    // A negative number is written as its 32-bit complement, as the platform's Hex does.
    const auto bits = r < 0 ? static_cast<quint32>(static_cast<qint32>(r)) : static_cast<quint32>(r);
    return QByteArray::number(bits, 16).toUpper();
}

QList<QByteArray> rda(const ValoriConcentratore& v) {
    // The box value is multiplied by 1000 here, so "5" is sent as 5000; nor32 sends the same box
    // unchanged.
    return {"SET_STAND_BY=" + decimale(numero(v.standBy) * 1000)};
}

QList<QByteArray> nor32(const ValoriConcentratore& v, bool esa) {
    const double ditta = numero(v.codiceDitta);
    // The three default flags add up to 176, sent as "B0". A codiceDitta of 12 gives channel "12"
    // or "C", and SET_CODDITTA "C0", from 12 * 16 = 192.
    const int parametri = (v.stxEtx ? 128 : 0) + (v.waitCh ? 32 : 0) + (v.waitMsg ? 16 : 0);
    return {"SET_STAND_BY=" + testo(v.standBy),
            "SET_CHANNEL=" + (esa ? esadecimale(ditta) : decimale(ditta)),
            "SET_CODDITTA=" + esadecimale(ditta * 16),
            "SET_TIME_OUT=" + testo(v.timeOut),
            "SET_MAX_TERM=" + testo(v.maxTem),
            "SET_PARAMETR=" + esadecimale(parametri)};
}

QList<QByteArray> tx() {
    return {QByteArrayLiteral("SET_TX_TROGGLE")};
}

} // namespace concentratore

Pausa1Secondo::Pausa1Secondo(std::function<double()> secondi, std::function<void()> eventi)
    : secondi_(std::move(secondi))
    , eventi_(std::move(eventi)) {
    if (!secondi_)
        secondi_ = [] { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; };
    if (!eventi_)
        eventi_ = [] {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(1);
        };
}

// The second is measured from the end of the previous pause, so time the caller spent in between
// counts towards it.
void Pausa1Secondo::operator()() {
    if (!prima_) {
        for (;;) {
            const double adesso = secondi_();
            // The clock went back past midnight: the second counts from now.
            if (adesso < riferimento_)
                riferimento_ = adesso;
            if (adesso - riferimento_ > 1)
                break;
            eventi_();
        }
    }
    prima_ = false;
    riferimento_ = secondi_();
}

void programmaConcentratore(DriverKemb& driver, Pausa1Secondo& pausa, const QList<QByteArray>& comandi,
                            const std::function<bool()>& vivo) {
    for (const QByteArray& c : comandi) {
        driver.txKemb(-1, c);
        // Checked before the pause and again before the next send, since events run in either may
        // end the caller and what it owns. With a fresh pause the first two commands follow each
        // other without a gap.
        if (vivo && !vivo())
            return;
        pausa();
        if (vivo && !vivo())
            return;
    }
}

} // namespace tiv::collector
