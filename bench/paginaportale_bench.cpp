// The VLT portal's request list read back from the browser: a page of 10 000 and of 100 000 answered lines,
// loaded from a file, its body written out by the adapter, cleaned and read as the machine selection window
// reads it on each poll; the page laid out (as a shown browser does) or not (the window's hidden browser).
// Laid out, 100 000 lines take the renderer past the system's memory map limit, so that case is not run.

#include "extensions/portals/core/portale.h"
#include "extensions/portals/core/richieste.h"
#include "platform/browser/browser.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <optional>

namespace {

using tiv::browser::Browser;

// The request page with that many answered lines, in the portal's markup.
QString paginaRichieste(const QString& cartella, int righe) {
    QByteArray html = "<html><head><title>Portale</title></head><body>\n<div id=\"view_richieste\">\n"
                      "<p>Richiesta in corso</p>\n<table><tbody>\n<tr><th>Codice</th><th>Tipo</th>"
                      "<th>Inviata</th><th>Data</th><th>Stato</th><th>In</th><th>Out</th>"
                      "<th>Esito Aams</th></tr>";
    for (int i = 0; i < righe; ++i)
        html += "<tr><td>X" + QByteArray::number(i) +
                "</td><td>VLT</td><td>inviata</td><td>05/03/2013 09:07</td><td>letta</td><td>100</td>"
                "<td>200</td><td><img title=\"Risposta OK\" src=\"img/normok.png\"></td></tr>";
    html += "</tbody></table><br>\n</div>\n</body></html>\n";
    const QString file = cartella + QStringLiteral("/richieste%1.htm").arg(righe);
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(html);
    return file;
}

// Args: the lines, and 1 when the page is not laid out. The time is the load and one read of the page.
void BM_LetturaPagina(benchmark::State& state) {
    QTemporaryDir dir;
    const int righe = static_cast<int>(state.range(0));
    const QString file = paginaRichieste(dir.path(), righe);
    qsizetype lette = 0;
    for (auto _ : state) {
        Browser browser;
        browser.setLimite(300000);
        if (state.range(1) != 0)
            browser.senzaImpaginazione();
        browser.navigate(QUrl::fromLocalFile(file));
        if (!browser.attendiDocumento()) {
            state.SkipWithError("the page did not load");
            return;
        }
        std::optional<QString> pagina = browser.corpo();
        if (!pagina) {
            state.SkipWithError("the body was not read");
            return;
        }
        tiv::gestori::PulisciTesto(*pagina);
        const auto risposte = tiv::gestori::risposteRichieste(*pagina, false);
        lette = risposte ? risposte->size() : -1;
    }
    if (lette != righe)
        state.SkipWithError("the lines read are not the page's");
}
BENCHMARK(BM_LetturaPagina)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
