// The portal library. The operator rebuild of the portal readings registry from 3 000 LOTTOMATICA boards
// kept among 10 000 boards of other concessionaires against the same 3 000 on a table holding only them.
// The decipher of 10 000 stored passwords (one block each, enciphered by libmcrypt with a key made for the
// run) against libmcrypt's own decipher of the same blocks, each with its own cipher object. The save of a
// batch reading of 20 machines on a company holding 1 000 000 readings of 5 000 codes against one without
// readings. The machine selection's tree of 3 000 LOTTOMATICA boards among 10 000 against 30 among 10 000,
// per node.

#include "bench/storico.h"
#include "extensions/portals/core/anagraficaaams.h"
#include "extensions/portals/core/registrazione.h"
#include "extensions/portals/core/richieste.h"
#include "extensions/portals/core/rijndael.h"
#include "extensions/portals/tests/mcryptriferimento.h"
#include "platform/data/recordset.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

using tiv::bench::Ditta;

constexpr int Lottomatica = 3000;
// The total with the LOTTOMATICA boards included, so 7 000 of them belong to the other
// concessionaire.
constexpr int Tutte = 10000;

// The company holding the LOTTOMATICA boards, and as many boards of another concessionaire as `tutte`
// asks for around them.
Ditta* ditta(int tutte) {
    Ditta* d = tiv::bench::ditta({0, {}});
    if (!d->app)
        return d;
    QStringList s;
    for (int i = 0; i < tutte; ++i) {
        // Takes the first three boards of every ten, so the ones wanted lie all over the table.
        // The second half numbers them: board 12 is 1 * 3 + 2 = 5, the sixth. A table of 10 000
        // gives exactly 3 000; a larger one would be cut off there.
        const bool nostra = i % 10 < 3 && i / 10 * 3 + i % 10 < Lottomatica;
        if (tutte == Lottomatica || nostra)
            s << QStringLiteral(
                     "insert into MagSchede (CodiceAAMS, CodiceAzienda, CodConcessionario, codlocale, "
                     "Obsoleto, Venduto, Dismesso) values ('L%1', 'AZ', 'LOTTOMATICA', 'SALA1', 0, "
                     "%2, 0)")
                     .arg(i)
                     .arg(i % 50 == 0 ? 1 : 0);
        else
            s << QStringLiteral(
                     "insert into MagSchede (CodiceAAMS, CodiceAzienda, CodConcessionario, codlocale) "
                     "values ('C%1', 'AZ', 'COGETECH', 'SALA1')")
                     .arg(i);
    }
    // A null app is how a failed set-up is passed on: the benchmarks test it before they time
    // anything.
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

void ricostruisci(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    for (auto _ : state)
        if (!tiv::gestori::CaricaAnagraficaAAMS(*d->app, QString(), QStringLiteral("LOTTOMATICA"),
                                                QString())) {
            state.SkipWithError("the rebuild failed");
            return;
        }
    // Checked once, outside the timed loop. Since each iteration rebuilds the same registry, a
    // count of exactly 3 000 also shows that repeated rebuilds do not pile up rows. The boards
    // inserted as sold are part of that count.
    if (d->app->OpenRecordSet(QStringLiteral("select * from AnagraficaAAMS"))->RecordCount() != Lottomatica)
        state.SkipWithError("the registry does not hold the LOTTOMATICA boards");
}

void BM_RicostruzioneTraDiecimilaSchede(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the number
    // of iterations; the boards are inserted on the first call and outside the timing.
    static Ditta* d = ditta(Tutte);
    ricostruisci(state, d);
}
BENCHMARK(BM_RicostruzioneTraDiecimilaSchede)->Unit(benchmark::kMillisecond);

void BM_RicostruzioneSoloLottomatica(benchmark::State& state) {
    static Ditta* d = ditta(Lottomatica);
    ricostruisci(state, d);
}
BENCHMARK(BM_RicostruzioneSoloLottomatica)->Unit(benchmark::kMillisecond);

// The machine selection's tree: the registry rebuilt for LOTTOMATICA and its nodes read, on 10 000 boards
// of which `nostre` are LOTTOMATICA, spread over the table. Measured per node.
Ditta* dittaAlbero(int nostre) {
    Ditta* d = tiv::bench::ditta({0, {}});
    if (!d->app)
        return d;
    QStringList s;
    // The step is rounded down, so the multiples of it can outnumber the boards wanted, and the
    // test on i / passo below stops at `nostre`. For 3 000 the step is 3 and the last board is
    // 8997; for 30 it is 333 and the last is 9657.
    const int passo = Tutte / nostre;
    for (int i = 0; i < Tutte; ++i)
        s << QStringLiteral("insert into MagSchede (CodiceAAMS, CodiceInterno, NomeGioco, CodiceAzienda, "
                            "CodConcessionario, codlocale) values ('M%1', 'I%1', 'Gioco %1', 'AZ', '%2', "
                            "'SALA1')")
                 .arg(i)
                 .arg(i % passo == 0 && i / passo < nostre ? QStringLiteral("LOTTOMATICA")
                                                           : QStringLiteral("COGETECH"));
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

void albero(benchmark::State& state, Ditta* d, int nostre) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    for (auto _ : state) {
        // The rebuild belongs to the measured time, and it must come first because the nodes are
        // read from the registry it fills.
        if (!tiv::gestori::CaricaAnagraficaAAMS(*d->app, QString(), QStringLiteral("LOTTOMATICA"),
                                                QStringLiteral("AZ"))) {
            state.SkipWithError("the rebuild failed");
            return;
        }
        const auto nodi = tiv::gestori::nodiMacchine(*d->app, false);
        // The exact count also guarantees that the list is not empty when its last node is read
        // below.
        if (!nodi || nodi->size() != nostre) {
            state.SkipWithError("the tree does not hold the LOTTOMATICA boards");
            return;
        }
        benchmark::DoNotOptimize(nodi->last().testo);
    }
    // Reported as nodes per second, so that trees of 3 000 and of 30 nodes can be compared
    // although both search 10 000 boards.
    state.SetItemsProcessed(state.iterations() * nostre);
}

void BM_AlberoTremilaTraDiecimilaSchede(benchmark::State& state) {
    static Ditta* d = dittaAlbero(3000);
    albero(state, d, 3000);
}
BENCHMARK(BM_AlberoTremilaTraDiecimilaSchede)->Unit(benchmark::kMillisecond);

void BM_AlberoTrentaTraDiecimilaSchede(benchmark::State& state) {
    static Ditta* d = dittaAlbero(30);
    albero(state, d, 30);
}
BENCHMARK(BM_AlberoTrentaTraDiecimilaSchede)->Unit(benchmark::kMillisecond);

constexpr int Password = 10000;

// The same passwords in the two forms the benchmarks need: raw blocks for libmcrypt and
// hexadecimal text for the library, at the same index in both lists. The key too is kept twice, as
// text and as the 32 bytes that libmcrypt takes.
struct Cifrate {
    QString chiave;
    QByteArray chiave32;
    QList<QByteArray> blocchi;
    QStringList memorizzate;
};

// Built on the first call and constant afterwards, so both decipher benchmarks work on the same
// key and blocks whichever of them runs first.
const Cifrate& cifrate() {
    static const Cifrate c = [] {
        Cifrate r;
        QRandomGenerator* g = QRandomGenerator::global();
        for (int i = 0; i < 12; ++i)
            r.chiave += QChar(char16_t(u'A' + g->bounded(26)));
        // Spells the key out as UTF-16, low byte first, then fills it with zeros: 12 letters make
        // 24 bytes and 8 zeros follow. A key of more than 16 characters would no longer fit in the
        // 32 bytes.
        for (const QChar ch : r.chiave)
            r.chiave32.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
        r.chiave32.append(QByteArray(32 - r.chiave32.size(), '\0'));
        for (int i = 0; i < Password; ++i) {
            QByteArray messaggio;
            // A zero as the high byte is enough because these passwords are ASCII. The longest,
            // Pwd9999, takes 14 bytes before it is framed.
            for (const QChar ch : QStringLiteral("Pwd%1").arg(i))
                messaggio.append(char(ch.unicode())).append('\0');
            const QByteArray blocco =
                tiv::gestori::test::mcrypt256(tiv::gestori::test::incornicia(messaggio), r.chiave32);
            r.blocchi << blocco;
            r.memorizzate << QString::fromLatin1(blocco.toHex().toUpper());
        }
        return r;
    }();
    return c;
}

void BM_DecifraPassword(benchmark::State& state) {
    const Cifrate& c = cifrate();
    // Each call starts from the hexadecimal text, so turning it back into bytes is part of this
    // time, while the libmcrypt benchmark is given the raw blocks.
    for (auto _ : state)
        for (const QString& m : c.memorizzate)
            benchmark::DoNotOptimize(tiv::gestori::passwordDecifrata(m, c.chiave));
    // Deciphers the last password again outside the timing and expects Pwd9999, so a fast but
    // wrong decipher is reported as an error.
    if (tiv::gestori::passwordDecifrata(c.memorizzate.last(), c.chiave) !=
        QStringLiteral("Pwd%1").arg(Password - 1))
        state.SkipWithError("the passwords do not come back");
}
BENCHMARK(BM_DecifraPassword)->Unit(benchmark::kMillisecond);

void BM_DecifraLibmcrypt(benchmark::State& state) {
    const Cifrate& c = cifrate();
    for (auto _ : state)
        for (const QByteArray& b : c.blocchi)
            benchmark::DoNotOptimize(tiv::gestori::test::mcrypt256(b, c.chiave32, true));
}
BENCHMARK(BM_DecifraLibmcrypt)->Unit(benchmark::kMillisecond);

constexpr int LettureStoriche = 1000000;

// The company of the save: 20 boards with their product rows, and `letture` earlier readings spread over
// 5 000 codes, the 20 saved among them.
Ditta* dittaLetture(int letture) {
    Ditta* d = tiv::bench::ditta({0, {}});
    if (!d->app)
        return d;
    QStringList s;
    for (int i = 0; i < 20; ++i) {
        // Board and product row share the same number: board 1 has the code M1 and product 1, up
        // to 20. The save below looks for these codes.
        s << QStringLiteral("insert into MagSchede (id, CodiceAAMS, NomeGioco, codlocale) values (%1, 'M%1', "
                            "'Gioco', 'SALA1')")
                 .arg(i + 1);
        s << QStringLiteral("insert into MagProdottoDistinta (linkScheda, IdProdottoFinito) values (%1, %1)")
                 .arg(i + 1);
    }
    // The recursion yields its first row whatever the limit is, so with 0 it would still insert
    // one reading; hence the test. With 1 000 000 each code gets 200 readings: i = 5001 falls on
    // M1, with 5001 in and 2500 out.
    if (letture > 0)
        s << QStringLiteral(
                 "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                 "insert into Contatori (CodiceAAMS, CnTotIn, CnTotOut) select 'M' || (i % 5000), i, "
                 "i / 2 from n")
                 .arg(letture);
    if (!tiv::bench::esegui(d->dir.filePath(QStringLiteral("database/sala.mdb")), s))
        d->app = nullptr;
    return d;
}

void salva(benchmark::State& state, Ditta* d) {
    if (!d->app) {
        state.SkipWithError("no company");
        return;
    }
    // The totals are above those of the history, whose highest is 1 000 000 in and 500 000 out, so
    // the counters go forward from any earlier reading. The rows are prepared outside the timing.
    QList<tiv::gestori::RigaLettura> righe;
    for (int i = 0; i < 20; ++i)
        righe << tiv::gestori::RigaLettura{QStringLiteral("M%1").arg(i + 1), QStringLiteral("Letto"),
                                           QStringLiteral("2000000"), QStringLiteral("1500000"),
                                           QStringLiteral("5/3/2013 - 9:7")};
    // The same 20 rows are saved on each iteration, and each time all of them must be reported as
    // written; a smaller number ends the benchmark with an error.
    for (auto _ : state)
        if (tiv::gestori::RegistraLetture(*d->app, righe, false).scritte != 20) {
            state.SkipWithError("the save failed");
            return;
        }
}

void BM_SalvaVentiLettureSuUnMilione(benchmark::State& state) {
    static Ditta* d = dittaLetture(LettureStoriche);
    salva(state, d);
}
BENCHMARK(BM_SalvaVentiLettureSuUnMilione)->Unit(benchmark::kMillisecond);

void BM_SalvaVentiLettureSenzaStorico(benchmark::State& state) {
    static Ditta* d = dittaLetture(0);
    salva(state, d);
}
BENCHMARK(BM_SalvaVentiLettureSenzaStorico)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return tiv::bench::eseguiBenchmark(argc, argv);
}
