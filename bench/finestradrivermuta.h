#pragma once

// The driver window of the device link that the benchmarks hand to the driver: it shows nothing.

#include "collector/link/driverkemb.h"

namespace tiv::collector::bench {

struct FinestraDriverMuta : FinestraDriver {
    QString comSetting() const override { return {}; }
    void impostaComSetting(const QString&) override {}
    void impostaStato(const QString&) override {}
    void impostaPulsanteLog(const QString&) override {}
    void abilitaProgram(bool) override {}
    void impostaModem(bool) override {}
    void svuotaRispostaModem() override {}
    int messaggio(const QString&, int, const QString&) override { return 1; }
    void scarica() override {}
};

} // namespace tiv::collector::bench
