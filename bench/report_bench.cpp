// The report engine and the row copy of the report work database against the bare work they stand on.

#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/report/report.h"
#include "platform/ui/messages.h"
#include "toolkit/stampa/modstampaproj.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Times two pairs of benchmarks. One exports a report from a template and then draws the finished
// document's texts with QPainter alone; the other sends the same rows through CopiaRecordset and
// then through a prepared insert. Their files live in the temporary folder returned here, a static
// that lasts until the program ends. datiReport and DatiCopia lay their files only when these are
// missing, so the first benchmark to need them pays for it before its timed loop and the order of
// the benchmarks is free.
QTemporaryDir& cartella() {
    static QTemporaryDir dir;
    return dir;
}

// Connection is given a file in this form, while Report::setDatabase gets the bare path.
QString accessString(const QString& file) {
    return QStringLiteral("Driver={Microsoft Access Driver (*.mdb)};Dbq=") + file +
           QStringLiteral(";Uid=Admin;Pwd=;");
}

// An error is printed with its statement and not passed on, so the caller goes on to its next
// statement.
void esegui(tiv::data::Connection& cn, const QString& sql) {
    try {
        cn.execute(sql);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), e.what());
    }
}

// ---- a 1 000-row report to PDF

const char* const Modello = R"({
  "format": "tivorex-report", "version": 1, "title": "Prova",
  "queries": {"Righe": "SELECT * FROM Righe ORDER BY Id"}, "detailQuery": "Righe",
  "pageHeader": {"height": 8, "items": [{"type": "text", "text": "Intestazione", "x": 0, "y": 0, "w": 80, "h": 6}]},
  "detail": {"height": 5, "items": [
      {"type": "field", "field": "Id", "format": "integer", "x": 0, "y": 0, "w": 15, "h": 5},
      {"type": "field", "field": "Descr", "x": 20, "y": 0, "w": 60, "h": 5},
      {"type": "field", "field": "Giorno", "format": "date", "x": 85, "y": 0, "w": 25, "h": 5},
      {"type": "field", "field": "Pagato", "format": "yesno", "x": 115, "y": 0, "w": 15, "h": 5},
      {"type": "field", "field": "Importo", "format": "money", "x": 150, "y": 0, "w": 40, "h": 5, "align": "right"}]},
  "pageFooter": {"height": 8, "items": [
      {"type": "special", "value": "page", "x": 160, "y": 2, "w": 10, "h": 5},
      {"type": "special", "value": "pages", "x": 175, "y": 2, "w": 10, "h": 5}]}
})";

QString datiReport() {
    const QString file = cartella().filePath(QStringLiteral("report.mdb"));
    // The database file stands for both files: the template is written in this same branch, after
    // the commit.
    if (!QFile::exists(file)) {
        tiv::data::Connection cn(accessString(file), tiv::data::MissingFile::Create);
        cn.open();
        esegui(cn, QStringLiteral(
                       "CREATE TABLE Righe (Id INTEGER, Descr VARCHAR(50), Giorno DATETIME, Pagato YESNO, "
                       "Importo CURRENCY)"));
        cn.beginTransaction();
        // One arg(i) fills every %1, so row 7 becomes 7, 'Riga numero 7', -1 and 7.25; Pagato is
        // -1 on odd rows and 0 on even ones. The single transaction spares a commit for each row.
        for (int i = 1; i <= 1000; ++i)
            esegui(cn,
                   QStringLiteral("INSERT INTO Righe VALUES (%1, 'Riga numero %1', #03-05-2024#, %2, %1.25)")
                       .arg(i)
                       .arg(i % 2 ? -1 : 0));
        cn.commit();
        QFile f(cartella().filePath(QStringLiteral("report.json")));
        f.open(QIODevice::WriteOnly);
        f.write(Modello);
    }
    return file;
}

void BM_Report1000RigheInPdf(benchmark::State& state) {
    const QString db = datiReport();
    const QString pdf = cartella().filePath(QStringLiteral("report.pdf"));
    // The report is opened anew in each iteration, so the time covers the whole way from the
    // template file to the PDF, query and layout included.
    for (auto _ : state) {
        auto r = tiv::report::Report::open(cartella().filePath(QStringLiteral("report.json")));
        r->setDatabase(db);
        r->exportPdf(pdf);
    }
}
BENCHMARK(BM_Report1000RigheInPdf)->Unit(benchmark::kMillisecond);

// The same texts at the same places, drawn by a plain loop.
void BM_CicloPdfStessiTesti(benchmark::State& state) {
    const QString db = datiReport();
    auto r = tiv::report::Report::open(cartella().filePath(QStringLiteral("report.json")));
    r->setDatabase(db);
    // Built once before the loop, so that neither the query nor the layout counts here and the
    // loop only draws what the document holds.
    const tiv::report::Document doc = r->document();
    const QString pdf = cartella().filePath(QStringLiteral("ciclo.pdf"));
    for (auto _ : state) {
        // The painter is declared after the writer and so destroyed before it, which finishes the
        // PDF while the writer still exists and within the timed iteration.
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(600);
        QPainter p(&writer);
        // Turns the items' millimetres into dots: 600 / 25.4 is about 23.62, so x = 20 lands near
        // dot 472. The resolution has to be set before it is read here.
        const double k = writer.resolution() / 25.4;
        QFont font(doc.fontFamily);
        font.setPointSizeF(9);
        p.setFont(font);
        for (size_t n = 0; n < doc.pages.size(); ++n) {
            // A new writer already has its first page open; calling newPage for page 0 too would
            // put a blank sheet in front.
            if (n > 0)
                writer.newPage();
            for (const tiv::report::PageItem& i : doc.pages[n].items) {
                // For the two special kinds the item's own text is not used: the number comes from
                // the page's position, n + 1 as n starts at 0, or from the count of pages.
                const QString text = i.special == tiv::report::Special::Page ? QString::number(n + 1)
                                     : i.special == tiv::report::Special::Pages
                                         ? QString::number(doc.pages.size())
                                         : i.text;
                p.drawText(QRectF(i.rect.x() * k, i.rect.y() * k, i.rect.width() * k, i.rect.height() * k),
                           int(i.align) | Qt::AlignVCenter, text);
            }
        }
    }
}
BENCHMARK(BM_CicloPdfStessiTesti)->Unit(benchmark::kMillisecond);

// ---- CopiaRecordset of 20 000 rows of 30 columns

constexpr int Colonne = 30;
constexpr int Righe = 20000;

// Gives the names in the order in which tabella creates them, C0 to C29. The prepared insert binds
// its values by position and relies on that order.
QString colonneElenco() {
    QStringList c;
    for (int i = 0; i < Colonne; ++i)
        c << QStringLiteral("C%1").arg(i);
    return c.join(QLatin1Char(','));
}

// The type follows i % 3: C0 is INTEGER, C1 VARCHAR(50), C2 DOUBLE, C3 INTEGER again, ten of each.
// DatiCopia picks its values by the same remainder, so the two must change together.
QString tabella(const QString& nome) {
    QStringList c;
    for (int i = 0; i < Colonne; ++i)
        c << QStringLiteral("C%1 %2").arg(i).arg(i % 3 == 0   ? "INTEGER"
                                                 : i % 3 == 1 ? "VARCHAR(50)"
                                                              : "DOUBLE");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(nome, c.join(QStringLiteral(", ")));
}

// The paths are member initialisers and so are set before the constructor's body uses them. The
// body fills Origine in one file and leaves an empty Destinazione with the same columns in the
// other; finding the first file is enough to skip both.
struct DatiCopia {
    QString ditta = cartella().filePath(QStringLiteral("ditta.mdb"));
    QString modello = cartella().filePath(QStringLiteral("modello.mdb"));
    DatiCopia() {
        if (QFile::exists(ditta))
            return;
        tiv::data::Connection cn(accessString(ditta), tiv::data::MissingFile::Create);
        cn.open();
        esegui(cn, tabella(QStringLiteral("Origine")));
        cn.beginTransaction();
        QSqlQuery q(cn.database());
        QStringList segnaposto;
        for (int i = 0; i < Colonne; ++i)
            segnaposto << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO Origine VALUES (%1)").arg(segnaposto.join(',')));
        for (int r = 0; r < Righe; ++r) {
            // Row 2 gets 203 in C3, 'testo 2 4' in C4 and 2.05 in C5.
            for (int i = 0; i < Colonne; ++i)
                q.bindValue(i, i % 3 == 0   ? QVariant(r * 100 + i)
                               : i % 3 == 1 ? QVariant(QStringLiteral("testo %1 %2").arg(r).arg(i))
                                            : QVariant(r + i / 100.0));
            q.exec();
        }
        cn.commit();
        tiv::data::Connection m(accessString(modello), tiv::data::MissingFile::Create);
        m.open();
        esegui(m, tabella(QStringLiteral("Destinazione")));
    }
};

void BM_CopiaRecordset20000x30(benchmark::State& state) {
    DatiCopia dati;
    tiv::data::Connection cn(accessString(dati.ditta));
    cn.open();
    const QString sql = QStringLiteral("SELECT * FROM Origine");
    auto src =
        tiv::data::Recordset::open(cn.database(), cn.dialect(), cn.prepare(sql), sql, cn.connectionString());
    tiv::toolkit::ModStampaProj modulo(QStringLiteral("TivBench"),
                                       cartella().filePath(QStringLiteral("temp1")));
    const QString colonne = colonneElenco();
    for (auto _ : state) {
        // Preparing the work database, opening the destination and going back to the first source
        // row stay out of the time, so that CopiaRecordset is what counts. The source is opened
        // once for all iterations, hence the move back.
        state.PauseTiming();
        modulo.ApriDatabaseStampa(dati.modello);
        auto dst = modulo.ApriRecordset(QStringLiteral("SELECT * FROM Destinazione"));
        src->MoveFirst();
        state.ResumeTiming();
        modulo.CopiaRecordset(nullptr, colonne, *src, *dst, 0, {});
    }
}
BENCHMARK(BM_CopiaRecordset20000x30)->Unit(benchmark::kMillisecond);

// The same rows, already read, through one prepared insert in one transaction.
void BM_InserimentoPreparato20000x30(benchmark::State& state) {
    DatiCopia dati;
    std::vector<std::vector<QVariant>> righe;
    {
        // The inner block closes the source query and its connection once the rows are in memory,
        // so the loop measures no reading.
        tiv::data::Connection cn(accessString(dati.ditta));
        cn.open();
        QSqlQuery q(cn.database());
        q.exec(QStringLiteral("SELECT * FROM Origine"));
        while (q.next()) {
            std::vector<QVariant> r(Colonne);
            for (int i = 0; i < Colonne; ++i)
                r[size_t(i)] = q.value(i);
            righe.push_back(std::move(r));
        }
    }
    const QString copia = cartella().filePath(QStringLiteral("copia.mdb"));
    QStringList segnaposto;
    for (int i = 0; i < Colonne; ++i)
        segnaposto << QStringLiteral("?");
    for (auto _ : state) {
        state.PauseTiming();
        // QFile::copy does not overwrite, so the previous copy goes first; otherwise its rows
        // would stay and pile up. It is closed by then, as its connection lives in the loop body.
        QFile::remove(copia);
        QFile::copy(dati.modello, copia);
        tiv::data::Connection cn(accessString(copia));
        cn.open();
        state.ResumeTiming();
        // The prepare, the inserts and the commit are timed, and so is the closing of the query
        // and the connection at the end of the loop body.
        cn.beginTransaction();
        QSqlQuery q(cn.database());
        q.prepare(QStringLiteral("INSERT INTO Destinazione (%1) VALUES (%2)")
                      .arg(colonneElenco(), segnaposto.join(',')));
        for (const auto& r : righe) {
            for (int i = 0; i < Colonne; ++i)
                q.bindValue(i, r[size_t(i)]);
            if (!q.exec())
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        }
        cn.commit();
    }
}
BENCHMARK(BM_InserimentoPreparato20000x30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt reads the platform while the application object is built, so it is set before that; no
    // display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir log;
    // Declared after the folder that holds its log, so it is destroyed before the folder is
    // removed.
    tiv::ui::UnattendedMessages boxes(log.filePath(QStringLiteral("boxes.log")));
    tiv::ui::setMessageBackend(&boxes);
    // QApplication has already taken its own options out of argv, and the library parses what is
    // left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The backend is set by pointer, so it is taken out before boxes is destroyed at the end of
    // main.
    tiv::ui::setMessageBackend(nullptr);
    return 0;
}
