// The polling cycle of the polling protocol: a timer polls the current terminal and moves on when it stays
// silent or has been served long enough.
#include "collector/link/driverkemb.h"
#include "collector/link/errori.h"
#include "collector/link/trame.h"

namespace tiv::collector {

void DriverKemb::tickPolling() {
    pollingTimer.stop();
    if (attesaRisposta) {
        if (--tentativiPolling <= 0) {
            tentativiPolling = 1;
            terminaleSuccessivo();
            contaPolling = 0;
        }
    } else if (saltaTerminale != 0) {
        if (contaPolling > saltaTerminale) {
            contaPolling = 0;
            terminaleSuccessivo();
            beep();
        } else {
            ++contaPolling;
        }
    }
    if (terminaleCorrente < 0)
        terminaleCorrente = 0;
    const int toggle = terminaleCorrente < NumeroTerminali ? toggleTerminali[terminaleCorrente] : 0;
    txKembNet(terminaleCorrente, modo::Poll + toggle, {});
    finestra_.impostaStato(QStringLiteral("Vosko N:") + QString::number(terminaleCorrente) + u'(' +
                           QString::number(toggle) + u')');
    pollingTimer.start(tempoPolling);
    attesaRisposta = true;
}

void DriverKemb::terminaleSuccessivo() {
    if (terminaleCorrente < modoStx) {
        ++terminaleCorrente;
        return;
    }
    terminaleCorrente = 0;
    // The port closed and opened again, nothing else set up. A port that does not open is logged, the next
    // poll follows, and the next wrap tries again; a port that the link closed stays closed.
    logga(RoutinePolling, [&] {
        if (!porta_ || (!porta_->isOpen() && !riaperturaFallita_))
            throw Error(serial::err::NotOpen, QStringLiteral("Porta chiusa"));
        porta_->close();
        riaperturaFallita_ = true;
        porta_->open(portaSeriale, impostazioniSeriale);
        riaperturaFallita_ = false;
    });
}

void DriverKemb::invertiToggle() {
    if (terminaleCorrente >= 0 && terminaleCorrente < NumeroTerminali)
        toggleTerminali[terminaleCorrente] = toggleTerminali[terminaleCorrente] == 0 ? 1 : 0;
}

} // namespace tiv::collector
