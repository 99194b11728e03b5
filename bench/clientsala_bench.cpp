// The head-office settings window FrmConfigura: its load (the settings rows opened, the first one shown,
// the side bar built) and one save of its row (an edit of the server user and F12's save, the connection
// string built again), on a company holding ten years of a 60-machine hall against an empty company.

#include "bench/storico.h"
#include "extensions/sync/frmconfigura.h"
#include "toolkit/extension/configura.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QLineEdit>

#include <memory>

namespace {

using tiv::bench::Ditta;

// The company with one settings row, and the library's values on it.
Ditta* ditta(bool storico) {
    Ditta* d = tiv::bench::ditta({storico ? tiv::bench::Giorni : 0, {}});
    if (d->app &&
        !tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")),
                            {QStringLiteral("insert into TabConfigurazioni (codicesala, passwordsala, "
                                            "indirizzoserver, Azienda, UteServer, PwdServer, modalita, "
                                            "TipoDatabase) values ('SALA1', 'p', 'srv', 'hall', 'sa', "
                                            "'pw', 0, 'SQL')")}))
        d->app = nullptr;
    return d;
}

tiv::toolkit::ValoriEstensione& valori(Ditta* d) {
    tiv::toolkit::ValoriEstensione& v = tiv::toolkit::valoriEstensione(QStringLiteral("TivClientSala"));
    v.Applicazione = d->object.get();
    return v;
}

void carica(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    for (auto _ : state) {
        auto form = std::make_unique<tiv::clientsala::FrmConfigura>(valori(d));
        form->Form_Load();
        if (form->testoStato() != QStringLiteral("Totale record selezionati 1")) {
            state.SkipWithError("the settings row is not there");
            return;
        }
    }
}

void salva(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::clientsala::FrmConfigura form(valori(d));
    form.Form_Load();
    int n = 0;
    for (auto _ : state) {
        form.ModificaRecord();
        const QString utente = QStringLiteral("utente%1").arg(++n);
        form.txtUteServer->setText(utente);
        form.SalvaRecord();
        if (!form.txtStringaConnessione->text().contains(utente)) {
            state.SkipWithError("the row was not saved");
            return;
        }
    }
}

void BM_CaricaFrmConfiguraDittaVuota(benchmark::State& state) {
    static Ditta* d = ditta(false);
    carica(state, d);
}
BENCHMARK(BM_CaricaFrmConfiguraDittaVuota)->Unit(benchmark::kMillisecond);

void BM_CaricaFrmConfiguraDieciAnni(benchmark::State& state) {
    static Ditta* d = ditta(true);
    carica(state, d);
}
BENCHMARK(BM_CaricaFrmConfiguraDieciAnni)->Unit(benchmark::kMillisecond);

void BM_SalvaFrmConfiguraDittaVuota(benchmark::State& state) {
    static Ditta* d = ditta(false);
    salva(state, d);
}
BENCHMARK(BM_SalvaFrmConfiguraDittaVuota)->Unit(benchmark::kMillisecond);

void BM_SalvaFrmConfiguraDieciAnni(benchmark::State& state) {
    static Ditta* d = ditta(true);
    salva(state, d);
}
BENCHMARK(BM_SalvaFrmConfiguraDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
