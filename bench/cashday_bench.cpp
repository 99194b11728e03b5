// "Annulla Pre Chiusura" and the load of the detail window, each with 500 open entries, the load of the
// opening window, and the closing's load with three date changes and its save, on a full company and on an
// empty one. The full company holds ten years of a hall of 60
// machines (the withdrawal benchmark's history, with a closed POS, REF, VER and CAM header and an open CAV
// header more every day, and a closed cash day for every day; for the opening, the CAV lines on the vault
// account and a standard fund row a month).

#include "bench/storico.h"
#include "extensions/cashday/annullamenti.h"
#include "extensions/cashday/chiusura.h"
#include "extensions/cashday/dettaglio.h"
#include "extensions/cashday/frmapertura.h"
#include "extensions/cashday/frmchiusura.h"
#include "extensions/cashday/frmprechiusura.h"
#include "extensions/cashday/prechiusura.h"
#include "platform/sys/dates.h"
#include "platform/ui/scriptedmessages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>

#include <memory>

namespace {

using tiv::bench::Ditta;
using tiv::bench::Giorni;
using tiv::bench::Inizio;

constexpr int Aperte = 500;

const QStringList AltreCausali{QStringLiteral("POS"), QStringLiteral("REF"), QStringLiteral("VER"),
                               QStringLiteral("CAM"), QStringLiteral("CAV")};

// The day after the history: its cash day, open and pre-closed (id `giorno`), and 500 entries of that day
// of the `causali`, closed by it (`chiuso`) or open.
Ditta* ditta(bool storico, const QStringList& causali, bool chiuso) {
    Ditta* d = tiv::bench::ditta({storico ? Giorni : 0, storico ? AltreCausali : QStringList()});
    if (!d->app)
        return d;
    QStringList s;
    const int giorni = storico ? Giorni : 0;
    for (int g = 0; g < giorni; ++g)
        s << QStringLiteral(
                 "insert into chiusure (id, Data, PreChiusura, Chiusura) values (%1, '%2', -1, -1)")
                 .arg(g + 1)
                 .arg(tiv::sys::isoText(Inizio.addDays(g)));
    const QString oggi = tiv::sys::isoText(Inizio.addDays(giorni));
    s << QStringLiteral("insert into chiusure (id, Data, PreChiusura, Chiusura) values (%1, '%2', -1, 0)")
             .arg(giorni + 1)
             .arg(oggi);
    for (int i = 0; i < Aperte; ++i)
        s << QStringLiteral(
                 "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, Pos, "
                 "Acconto, RefillNoleggiatore) values ('%1', '%2', '1', %3, %4, 10, 10, 10)")
                 .arg(causali[i % causali.size()], oggi)
                 .arg(chiuso ? 1 : 0)
                 .arg(chiuso ? giorni + 1 : 0);
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

void annullaPreChiusura(benchmark::State& state, Ditta* d, int giorni) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    const QString id = QString::number(giorni + 1);
    tiv::ui::ScriptedMessages boxes;
    for (auto _ : state) {
        state.PauseTiming();
        d->app->Execute(QStringLiteral("update chiusure set PreChiusura = -1 where id = ") + id);
        d->app->Execute(QStringLiteral("update NoteTeste set Chiuso = 1, Import = ") + id +
                        QStringLiteral(" where id > ") + QString::number(giorni * 8));
        boxes.clear();
        boxes.answer({tiv::ui::Yes, tiv::ui::Ok});
        state.ResumeTiming();
        tiv::conteggi::Annullamenti(*d->app).AnnullaPreChiusura();
        if (boxes.texts().size() != 2 || boxes.texts().last() != QLatin1String("Eliminazione effettuata")) {
            state.SkipWithError("the cancel failed");
            return;
        }
    }
}

void caricaDettaglio(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::conteggi::Dettaglio dettaglio(*d->app);
    for (auto _ : state) {
        const auto liste = dettaglio.carica();
        if (!liste || (*liste)[0].size() + (*liste)[1].size() + (*liste)[2].size() != Aperte) {
            state.SkipWithError("the load failed");
            return;
        }
    }
}

const QStringList Prechiuse{QStringLiteral("POS"), QStringLiteral("REF"), QStringLiteral("VER"),
                            QStringLiteral("CAM")};
const QStringList Dettaglio{QStringLiteral("POS"), QStringLiteral("ACC"), QStringLiteral("REF")};

void BM_AnnullaPreChiusuraDittaVuota(benchmark::State& state) {
    static Ditta* d = ditta(false, Prechiuse, true);
    annullaPreChiusura(state, d, 0);
}
BENCHMARK(BM_AnnullaPreChiusuraDittaVuota)->Unit(benchmark::kMillisecond);

void BM_AnnullaPreChiusuraDieciAnni(benchmark::State& state) {
    static Ditta* d = ditta(true, Prechiuse, true);
    annullaPreChiusura(state, d, Giorni);
}
BENCHMARK(BM_AnnullaPreChiusuraDieciAnni)->Unit(benchmark::kMillisecond);

void BM_CaricaDettaglioDittaVuota(benchmark::State& state) {
    static Ditta* d = ditta(false, Dettaglio, false);
    caricaDettaglio(state, d);
}
BENCHMARK(BM_CaricaDettaglioDittaVuota)->Unit(benchmark::kMillisecond);

void BM_CaricaDettaglioDieciAnni(benchmark::State& state) {
    static Ditta* d = ditta(true, Dettaglio, false);
    caricaDettaglio(state, d);
}
BENCHMARK(BM_CaricaDettaglioDieciAnni)->Unit(benchmark::kMillisecond);

// A company for the opening: every day of the history closed in chiusure with its closing figures, its
// CAV header's lines on the vault account, and a standard fund row a month.
Ditta* dittaApertura(bool storico) {
    const int giorni = storico ? Giorni : 0;
    Ditta* d = tiv::bench::ditta({giorni, storico ? QStringList{QStringLiteral("CAV")} : QStringList()});
    if (!d->app)
        return d;
    QStringList s;
    for (int g = 0; g < giorni; ++g)
        s << QStringLiteral(
                 "insert into chiusure (id, Data, DataChiusura, PreChiusura, Chiusura, ValoreAcconti, "
                 "ChiusuraMoneteContate) values (%1, '%2', '%2', -1, -1, 120.5, 30)")
                 .arg(g + 1)
                 .arg(tiv::sys::isoText(Inizio.addDays(g)));
    for (int m = 0; m < giorni / 30; ++m)
        s << QStringLiteral("insert into FondoCassa (DataVariazione, FondoCassa) values ('%1', %2)")
                 .arg(tiv::sys::isoText(Inizio.addMonths(m)))
                 .arg(500 + m);
    s << QStringLiteral(
        "update NoteRighe set CodConto = '01.01.14' where IdTesta in (select id from NoteTeste "
        "where CodCausale = 'CAV')");
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

void caricaApertura(benchmark::State& state, Ditta* d, const char* partenza) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::ui::ScriptedMessages boxes;
    for (auto _ : state) {
        tiv::conteggi::FrmApertura finestra(*d->app);
        if (!boxes.texts().isEmpty() ||
            finestra.findChild<QLabel*>(QStringLiteral("MonetaPartenza"))->text() !=
                QLatin1String(partenza)) {
            state.SkipWithError("the load failed");
            return;
        }
    }
}

void BM_CaricaAperturaDittaVuota(benchmark::State& state) {
    static Ditta* d = dittaApertura(false);
    caricaApertura(state, d, "0");
}
BENCHMARK(BM_CaricaAperturaDittaVuota)->Unit(benchmark::kMillisecond);

void BM_CaricaAperturaDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaApertura(true);
    caricaApertura(state, d, "150,5");
}
BENCHMARK(BM_CaricaAperturaDieciAnni)->Unit(benchmark::kMillisecond);

// A company for the pre-closing: every day of the history closed in chiusure, five change-machine movements a
// day taken by that day's CAM header (50 000 over the history, the last ones counted by a pre-closing), then
// the open day with its open POS, REF, VER and CAM headers and a few pending movements. The empty company
// holds that open day alone.
constexpr int MovimentiStorico = 50000;

Ditta* dittaPreChiusura(bool storico) {
    const int giorni = storico ? Giorni : 0;
    Ditta* d = tiv::bench::ditta({giorni, storico ? Prechiuse : QStringList()});
    if (!d->app)
        return d;
    QStringList s;
    for (int g = 0; g < giorni; ++g)
        s << QStringLiteral("insert into chiusure (id, Data, DataChiusura, PreChiusura, Chiusura, "
                            "AperturaMoneta) values (%1, "
                            "'%2', '%2', -1, -1, 100)")
                 .arg(g + 1)
                 .arg(tiv::sys::isoText(Inizio.addDays(g)));
    const int movimenti = storico ? MovimentiStorico : 0;
    for (int m = 0; m < movimenti; ++m) {
        const int g = m * giorni / movimenti;
        // The movements of the last day of the history were counted while pending.
        const bool pendente = g == giorni - 1;
        s << QStringLiteral("insert into NoteCambiamonete (DataOperazione, LinkCambiamonete, CaricoCarta, "
                            "ScaricoMonete, IdTesta, IdChiusura) values ('%1', %2, 20, 5, %3, %4)")
                 .arg(tiv::sys::isoText(Inizio.addDays(g)))
                 .arg(m % 4 + 1)
                 .arg(pendente ? 0 : g * 8 + 4)
                 .arg(pendente ? g + 1 : 0);
    }
    const QString oggi = tiv::sys::isoText(Inizio.addDays(giorni));
    s << QStringLiteral(
             "insert into chiusure (id, Data, PreChiusura, Chiusura, AperturaMoneta) values (%1, '%2', 0, "
             "0, 100)")
             .arg(giorni + 1)
             .arg(oggi);
    for (int i = 0; i < 20; ++i)
        s << QStringLiteral(
                 "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, Pos, "
                 "RefillNoleggiatore, cambiamonete) values ('%1', '%2', '1', 0, 0, 10, 10, 10)")
                 .arg(Prechiuse[i % Prechiuse.size()], oggi);
    for (int i = 0; i < 5; ++i)
        s << QStringLiteral(
                 "insert into NoteCambiamonete (DataOperazione, LinkCambiamonete, CaricoCarta, IdTesta, "
                 "IdChiusura) values ('%1', 1, 1, 0, 0)")
                 .arg(oggi);
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

void caricaPreChiusura(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::ui::ScriptedMessages boxes;
    for (auto _ : state) {
        tiv::conteggi::FrmPreChiusura finestra(*d->app);
        if (!boxes.texts().isEmpty() ||
            finestra.findChild<QLabel*>(QStringLiteral("VersamentoCambiamonete"))->text() !=
                QLatin1String("55")) {
            state.SkipWithError("the load failed");
            return;
        }
    }
}

void BM_CaricaPreChiusuraUnGiorno(benchmark::State& state) {
    static Ditta* d = dittaPreChiusura(false);
    if (d->app)
        d->app->setData(tiv::sys::shortDate(Inizio));
    caricaPreChiusura(state, d);
}
BENCHMARK(BM_CaricaPreChiusuraUnGiorno)->Unit(benchmark::kMillisecond);

void BM_CaricaPreChiusuraDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaPreChiusura(true);
    if (d->app)
        d->app->setData(tiv::sys::shortDate(Inizio.addDays(Giorni)));
    caricaPreChiusura(state, d);
}
BENCHMARK(BM_CaricaPreChiusuraDieciAnni)->Unit(benchmark::kMillisecond);

// The figures alone, without the window's widgets.
void figurePreChiusura(benchmark::State& state, Ditta* d, QDate data) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    for (auto _ : state) {
        const auto figure = tiv::conteggi::leggiFigure(*d->app, data);
        if (!figure || figure->cambiamonete != tiv::Money::fromUnits(550000)) {
            state.SkipWithError("the figures failed");
            return;
        }
    }
}

void BM_FigurePreChiusuraUnGiorno(benchmark::State& state) {
    static Ditta* d = dittaPreChiusura(false);
    figurePreChiusura(state, d, Inizio);
}
BENCHMARK(BM_FigurePreChiusuraUnGiorno)->Unit(benchmark::kMillisecond);

void BM_FigurePreChiusuraDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaPreChiusura(true);
    figurePreChiusura(state, d, Inizio.addDays(Giorni));
}
BENCHMARK(BM_FigurePreChiusuraDieciAnni)->Unit(benchmark::kMillisecond);

// A company for the closing: every day of the history closed in chiusure, with its CAV header's lines on the
// vault account, then the open, pre-closed day with 20 open advances. The empty company holds that day
// alone.
constexpr int AccontiAperti = 20;

Ditta* dittaChiusura(bool storico) {
    const int giorni = storico ? Giorni : 0;
    Ditta* d = tiv::bench::ditta({giorni, storico ? QStringList{QStringLiteral("CAV")} : QStringList()});
    if (!d->app)
        return d;
    QStringList s;
    for (int g = 0; g < giorni; ++g)
        s << QStringLiteral(
                 "insert into chiusure (id, Data, DataChiusura, PreChiusura, Chiusura, "
                 "ChiusuraDenaroContato, FondoCassa, ValoreAcconti) values (%1, '%2', '%2', -1, -1, "
                 "800, 500, 100)")
                 .arg(g + 1)
                 .arg(tiv::sys::isoText(Inizio.addDays(g)));
    s << QStringLiteral(
        "update NoteRighe set CodConto = '01.01.14' where IdTesta in (select id from NoteTeste "
        "where CodCausale = 'CAV')");
    s << QStringLiteral("insert into TabAssociazioneConti (CassaLudora, CassaCaveau) values ('01.01.01', "
                        "'01.01.14')");
    const QString oggi = tiv::sys::isoText(Inizio.addDays(giorni));
    s << QStringLiteral(
             "insert into chiusure (id, Data, PreChiusura, Chiusura, ChiusuraMoneteContate, "
             "ChiusuraDenaroContato, FondoCassa, valorePos) values (%1, '%2', -1, 0, 100, 800, 500, 40)")
             .arg(giorni + 1)
             .arg(oggi);
    for (int i = 0; i < AccontiAperti; ++i)
        s << QStringLiteral(
                 "insert into NoteTeste (CodCausale, DataRegistrazione, CodLocale, Chiuso, Import, "
                 "Acconto) values ('ACC', '%1', '1', 0, 0, 10)")
                 .arg(oggi);
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    else
        d->app->setData(tiv::sys::shortDate(Inizio.addDays(giorni)));
    return d;
}

// The window's load, then the date moved back a day, forward a day and back to the day.
void caricaChiusura(benchmark::State& state, Ditta* d, int giorni) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    tiv::toolkit::ValoriEstensione& valori =
        tiv::toolkit::valoriEstensione(QStringLiteral("TivConteggiBench"));
    valori.Applicazione = d->object.get();
    tiv::ui::ScriptedMessages boxes;
    const QDate oggi = Inizio.addDays(giorni);
    for (auto _ : state) {
        tiv::conteggi::FrmChiusura finestra(valori);
        auto* data = finestra.findChild<QDateEdit*>(QStringLiteral("txtDataApertura"));
        // The day before holds none of the open advances: the question is answered No.
        boxes.answer(tiv::ui::No);
        for (const QDate giorno : {oggi.addDays(-1), oggi.addDays(1), oggi})
            data->setDate(giorno);
        if (boxes.texts().size() != 1 ||
            finestra.findChild<QLabel*>(QStringLiteral("MonetaAcconti"))->text() != QLatin1String("200")) {
            state.SkipWithError("the load failed");
            return;
        }
        boxes.clear();
    }
}

void BM_CaricaChiusuraUnGiorno(benchmark::State& state) {
    static Ditta* d = dittaChiusura(false);
    caricaChiusura(state, d, 0);
}
BENCHMARK(BM_CaricaChiusuraUnGiorno)->Unit(benchmark::kMillisecond);

void BM_CaricaChiusuraDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaChiusura(true);
    caricaChiusura(state, d, Giorni);
}
BENCHMARK(BM_CaricaChiusuraDieciAnni)->Unit(benchmark::kMillisecond);

// The save of the closing: the vault entry, the advances closed, the day closed; undone between runs.
void salvaChiusura(benchmark::State& state, Ditta* d, int giorni) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    const QString id = QString::number(giorni + 1);
    tiv::ui::ScriptedMessages boxes;
    for (auto _ : state) {
        state.PauseTiming();
        d->app->Execute(QStringLiteral("update chiusure set Chiusura = 0 where id = ") + id);
        d->app->Execute(
            QStringLiteral("update NoteTeste set Chiuso = 0, Import = 0 where CodCausale = 'ACC' and "
                           "Import = ") +
            id);
        d->app->Execute(
            QStringLiteral("delete from NoteRighe where IdTesta in (select id from NoteTeste where "
                           "CodCausale = 'CAV' and Import = ") +
            id + u')');
        d->app->Execute(QStringLiteral("delete from NoteTeste where CodCausale = 'CAV' and Import = ") + id);
        state.ResumeTiming();
        tiv::conteggi::RigaChiusura r;
        r.idGiorno = giorni + 1;
        r.data = Inizio.addDays(giorni);
        r.banconote = tiv::Money::fromUnits(300 * tiv::Money::Scale);
        r.acconti = tiv::conteggi::leggiAcconti(*d->app, r.data).value_or(QList<tiv::conteggi::Acconto>());
        r.codLocale = QStringLiteral("1");
        r.contoCassa = QStringLiteral("01.01.01");
        r.contoCaveau = QStringLiteral("01.01.14");
        if (r.acconti.size() != AccontiAperti ||
            tiv::conteggi::SalvaChiusura(*d->app, r) != tiv::conteggi::EsitoChiusura::Salvata) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}

void BM_SalvaChiusuraUnGiorno(benchmark::State& state) {
    static Ditta* d = dittaChiusura(false);
    salvaChiusura(state, d, 0);
}
BENCHMARK(BM_SalvaChiusuraUnGiorno)->Unit(benchmark::kMillisecond);

void BM_SalvaChiusuraDieciAnni(benchmark::State& state) {
    static Ditta* d = dittaChiusura(true);
    salvaChiusura(state, d, Giorni);
}
BENCHMARK(BM_SalvaChiusuraDieciAnni)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
