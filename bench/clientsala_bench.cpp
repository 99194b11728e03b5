// The head-office settings window FrmConfigura: its load (the settings rows opened, the first one shown,
// the side bar built) and one save of its row (an edit of the server user and F12's save, the connection
// string built again), on a company holding ten years of a 60-machine hall against an empty company.
// The synchronisation's machines step: 3 000 machines downloaded from a head office on an SQLite file and
// applied onto a company that holds them already against the same onto a company with none. Socket mode:
// the reading of the same 3 000 machines from the persisted XML of the socket server's answer against the
// apply of the rows of a direct download (ElaboraRisposta onto an empty company).

#include "bench/sedeprova.h"
#include "bench/storico.h"
#include "extensions/sync/core/elabora.h"
#include "extensions/sync/core/recordsetxml.h"
#include "extensions/sync/frmconfigura.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "schema/schema.h"
#include "tests/support/sedesocket.h"
#include "toolkit/extension/configura.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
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

constexpr int MacchineSede = 3000;

// The head office with MacchineSede machines of the hall "SALA1", on an SQLite file; nullptr on failure.
tiv::data::Connection* sede() {
    static QTemporaryDir dir;
    static std::unique_ptr<tiv::data::Connection> cn;
    if (cn)
        return cn.get();
    try {
        cn = nuovaSede(dir);
        cn->beginTransaction();
        for (int i = 1; i <= MacchineSede; ++i) {
            cn->execute(QStringLiteral(
                            "insert into MagSchede (id, codlocale, NomeGioco, codiceabarre, CodiceInterno, "
                            "CodiceAAMS, TipologiaIncasso, CodArticolo, CnTotIN, CnTotOut) values (%1, "
                            "'SALA1', 'Gioco %1', 'B%1', 'I%1', 'GA%1', 6, 'AWP', 100, 50)")
                            .arg(i));
            cn->execute(QStringLiteral(
                            "insert into MagProdottoDistinta (linkScheda, IdProdottoFinito) values (%1, %1)")
                            .arg(i));
        }
        cn->execute(QStringLiteral("insert into MagAnagArticoli (CodArticolo, CatApparecchio, TipoArticolo) "
                                   "values ('AWP', 'AWP', 1)"));
        cn->commit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "head office: %s\n", e.what());
        cn.reset();
    }
    return cn.get();
}

// The machines' download from the head office, as the direct run opens it.
std::shared_ptr<tiv::data::Recordset> scaricoApparecchi() {
    const QString query =
        tiv::clientsala::queryScarico(QStringLiteral("Apparecchi"), QStringLiteral("SALA1"));
    tiv::data::Connection* cn = sede();
    return tiv::data::Recordset::open(cn->database(), cn->dialect(), cn->prepare(query), query, QString());
}

// The machines step: the download and its apply.
void passoApparecchi(Ditta* d) {
    tiv::clientsala::ElaboraRisposta(*d->app, QStringLiteral("Apparecchi"), scaricoApparecchi());
}

// Onto an empty company each time: the machines step, or (soloElabora) the apply alone of the rows of a
// direct download.
void suDittaVuota(benchmark::State& state, bool soloElabora) {
    static Ditta* d = ditta(false);
    if (!d->app || !sede()) {
        state.SkipWithError("no company or no head office");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        d->app->Execute(QStringLiteral("delete from Apparecchi"));
        std::shared_ptr<tiv::data::Recordset> scaricato;
        if (soloElabora)
            scaricato = scaricoApparecchi();
        state.ResumeTiming();
        if (soloElabora)
            tiv::clientsala::ElaboraRisposta(*d->app, QStringLiteral("Apparecchi"), scaricato);
        else
            passoApparecchi(d);
    }
    if (d->app->OpenRecordSet(QStringLiteral("select * from Apparecchi"))->RecordCount() != MacchineSede)
        state.SkipWithError("the machines were not added");
}

void BM_SincroApparecchiDittaVuota(benchmark::State& state) {
    suDittaVuota(state, false);
}
BENCHMARK(BM_SincroApparecchiDittaVuota)->Unit(benchmark::kMillisecond);

void BM_SincroApparecchiGiaPresenti(benchmark::State& state) {
    static Ditta* d = ditta(false);
    if (!d->app || !sede()) {
        state.SkipWithError("no company or no head office");
        return;
    }
    d->app->Execute(QStringLiteral("delete from Apparecchi"));
    passoApparecchi(d);
    for (auto _ : state)
        passoApparecchi(d);
    if (d->app->OpenRecordSet(QStringLiteral("select * from Apparecchi where attiva=1"))->RecordCount() !=
        MacchineSede)
        state.SkipWithError("the machines are not all there once");
}
BENCHMARK(BM_SincroApparecchiGiaPresenti)->Unit(benchmark::kMillisecond);

// ElaboraRisposta alone: the rows of a direct download applied onto an empty company.
void BM_ElaboraApparecchiDaScaricoDiretto(benchmark::State& state) {
    suDittaVuota(state, true);
}
BENCHMARK(BM_ElaboraApparecchiDaScaricoDiretto)->Unit(benchmark::kMillisecond);

// The reader alone: the socket server's answer of the same rows made into the step's recordset.
void BM_LeggiRispostaXmlApparecchi(benchmark::State& state) {
    if (!sede()) {
        state.SkipWithError("no head office");
        return;
    }
    static QByteArray risposta = tiv::test::recordsetXml(*scaricoApparecchi());
    for (auto _ : state) {
        QBuffer buffer(&risposta);
        buffer.open(QIODevice::ReadOnly);
        auto rs = tiv::clientsala::leggiRecordsetXml(buffer);
        if (rs->RecordCount() != MacchineSede) {
            state.SkipWithError("the answer does not read whole");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * risposta.size());
}
BENCHMARK(BM_LeggiRispostaXmlApparecchi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
