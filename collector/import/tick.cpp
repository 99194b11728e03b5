/*
 * Runs a terminal's import as small steps called through passo, which turns a thrown Error into a
 * log entry so that the rest still runs. importa first builds the ValoriTick; without it no file
 * is touched, though the end test still takes place. importaFiles then fills that object with the
 * options and the association row and hands it to the prima, righe and dopo functions of the file
 * steps. Counting comes before importing, because an imported file leaves the exchange folder. The
 * messages gathered in the object are written last.
 */
#include "collector/import/tick.h"

#include "collector/common/lettura.h"
#include "collector/import/acconti.h"
#include "collector/import/dettagli.h"
#include "collector/import/furgoni.h"
#include "collector/import/incassi.h"
#include "collector/import/letture.h"
#include "collector/import/note.h"
#include "collector/link/scambio.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace tiv::collector {

namespace {

const QString Spostamenti = QStringLiteral("FURGONES.S");

} // namespace

QList<PassoFile> passiTick() {
    return {
        passoLetture(), passoIncassi(), passoDettagli(), passoAcconti(), passoFurgoni(), passoNote(),
    };
}

EtichetteFile etichetteFile(const QString& nome) {
    // In each entry the expected-count label comes first, then the imported-count one. scaams.S
    // has labels but no step in passiTick, so its LSC stays at the 0 written early in the tick.
    static const QList<std::pair<QString, EtichetteFile>> etichette{
        {QStringLiteral("incasso.S"), {QStringLiteral("LIncasso"), QStringLiteral("LIN")}},
        {QStringLiteral("dettagli.S"), {QStringLiteral("Ldettaglio"), QStringLiteral("LDE")}},
        {QStringLiteral("reg.S"), {QStringLiteral("Lreg"), QStringLiteral("LRE")}},
        {QStringLiteral("scaams.S"), {QStringLiteral("Lscaams"), QStringLiteral("LSC")}},
        {QStringLiteral("acconti.S"), {QStringLiteral("Lacconti"), QStringLiteral("LAC")}},
        {QStringLiteral("NOTEINC.S"), {QStringLiteral("Lnoteinc"), QStringLiteral("LNO")}},
        {QStringLiteral("FURGONES.S"), {QStringLiteral("Lfurgones"), QStringLiteral("LFU")}},
    };
    for (const auto& [file, e] : etichette) {
        if (file == nome)
            return e;
    }
    // Names match exactly, case included. The calls in importaFiles run inside passo, so an
    // unknown name costs one label and a log entry.
    throw Error(err::InvalidCall, nome);
}

TickImportazione::TickImportazione(Ambiente ambiente)
    : a_(std::move(ambiente)) {
    // From here on the clock can be called without a test, even while an error is being logged.
    if (!a_.orologio)
        a_.orologio = orologioDiSistema();
}

void TickImportazione::passo(const char* nome, const std::function<void()>& azione) const {
    // A failing step is recorded and passed over: the tick goes on with the next one.
    try {
        azione();
    } catch (const Error& e) {
        logErrore(a_.cartella, a_.orologio(), QStringLiteral("FrmImport:") + QLatin1String(nome), e.number(),
                  e.description());
    }
}

void TickImportazione::importa(const QString& terminale, const ScriviEtichetta& etichetta) {
    // Empty until the step below succeeds. It is built inside passo, so a failing constructor or a
    // null app is logged instead of leaving importa.
    std::optional<ValoriTick> t;
    passo("Timer1", [&] {
        if (!a_.app)
            throw Error::standard(err::ObjectNotSet);
        t.emplace(*a_.app, a_.cartella, terminale, a_.orologio);
    });
    if (t)
        importaFiles(*t, etichetta);
    // Every tick ends with the end test, whatever came of its files.
    if (a_.fineGiro && a_.fineGiro() && a_.scarico)
        a_.scarico();
}

void TickImportazione::importaFiles(ValoriTick& t, const ScriviEtichetta& etichetta) {
    const QString& terminale = t.terminale;
    // Read once, so that the loop below and the steps given t have one answer for the whole tick.
    t.gestioneSpostamenti = !a_.gestioneSpostamenti || a_.gestioneSpostamenti();
    passo("ImportaZero", [&] {
        t.importaZero = sys::UserSettings::get(QStringLiteral("Tivora III"), QStringLiteral("Import"),
                                               QStringLiteral("Zero"), QStringLiteral("No"))
                            .compare(u"Si", Qt::CaseInsensitive) == 0;
    });
    passo("TabAssociazioneConti", [&] {
        t.associazioni = t.app.OpenRecordSet(QStringLiteral("Select * from TabAssociazioneConti"));
    });
    // Clearing all of them first leaves 0, not the previous tick's figure, on a file that is
    // skipped or fails.
    for (const FileTerminale& f : fileTerminale())
        passo("Etichette", [&] { etichetta(etichetteFile(f.nome).importati, QStringLiteral("0")); });
    const QString scambio = cartellaScambio(a_.cartella);
    // Every file is counted, the van movements file whatever the movements option says.
    for (const FileTerminale& f : fileTerminale()) {
        passo("Conteggi", [&] {
            // The file the import takes: of names differing only in case, the first by bytes (its step logs
            // the others).
            const QStringList trovati = fileCorrispondenti(scambio, f.nome + terminale);
            // Capitals sort before small letters in UTF-8, so REG.S07 is taken before reg.S07.
            const auto primo =
                std::min_element(trovati.begin(), trovati.end(),
                                 [](const QString& x, const QString& y) { return x.toUtf8() < y.toUtf8(); });
            const int attesi =
                primo == trovati.end() ? 0 : conteggioAtteso(QFileInfo(*primo).size(), f.lunghezzaRecord);
            etichetta(etichetteFile(f.nome).attesi, QString::number(attesi));
        });
    }
    // A folder that cannot be made is no stop: the copy fails and the file stays for the next tick.
    passo("CartellaRiserva", [&] { cartellaRiserva(scambio, a_.orologio().date()); });
    for (const PassoFile& p : a_.passi) {
        if (p.nome == Spostamenti && !t.gestioneSpostamenti)
            continue;
        // A failure in prima does not hold back the import of its file.
        if (p.prima)
            passo("Timer1", [&] { p.prima(t); });
        // Stays empty when the import throws, and then neither the label nor dopo follows. A count
        // of 0 is a value and lets both run.
        std::optional<int> righe;
        passo("Timer1", [&] {
            const FileTerminale& file = fileTerminale(p.nome);
            righe = collector::importaFile(
                file, terminale, a_.cartella, a_.orologio,
                [&](QByteArrayView contenuto) { return p.righe ? p.righe(t, contenuto) : 0; });
        });
        if (!righe)
            continue;
        passo("Etichette", [&] { etichetta(etichetteFile(p.nome).importati, QString::number(*righe)); });
        if (p.dopo)
            passo("Timer1", [&] { p.dopo(t); });
    }
    // The postings' entries, each once for the whole tick.
    for (const QString& voce : t.avvisi.voci())
        scriviVoce(t, voce);
}

} // namespace tiv::collector
