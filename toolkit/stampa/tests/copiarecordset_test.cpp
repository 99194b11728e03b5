/*
 * Runs the print module's row copy, CopiaRecordset, over a table of cases. Each case builds a
 * source database and a new work copy of the template, copies the rows, and then checks the boxes
 * shown, the progress bar, the events let through, the target's filter and the committed rows. The
 * rows are read back through a second connection, so the test sees what reached the file and not
 * what the copying connection holds. Folders, databases and module are made anew for each case.
 */
#include "platform/data/recordset.h"
#include "platform/ui/scriptedmessages.h"
#include "toolkit/stampa/modstampaproj.h"
#include "toolkit/stampa/tests/fixture.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <gtest/gtest.h>
#include <optional>

using namespace tiv;
using namespace tiv::toolkit;
using namespace tiv::toolkit::test;

namespace {

// Rows 1 and 3 have a Null Pagato and row 2 has -1, so one run shows both the conversion of a Null
// and a value that must be kept. No value may contain a ";", because the test splits the text
// there.
const QString Origine3 =
    QStringLiteral("INSERT INTO Origine (Id, Descr, Pagato, Nota) VALUES (1, 'a', NULL, NULL);"
                   "INSERT INTO Origine (Id, Descr, Pagato, Nota) VALUES (2, 'b', -1, 'n2');"
                   "INSERT INTO Origine (Id, Descr, Pagato, Nota) VALUES (3, 'c', NULL, NULL)");

// The cases are filled by position: a member added or moved here must be added or moved in every
// initialiser below.
struct Caso {
    const char* nome;
    QString origine;     // rows of the source, statements separated by ";"
    QString giaPresenti; // rows already in the target
    // Column names separated by commas. A target column left out stays Null in the added rows:
    // with "Id,Descr" Pagato reads "-", not "0".
    QString colonne;
    int modo;
    std::optional<std::pair<int, int>> barra; // maximum and value before; none: no bar given
    QStringList attese; // the target's rows afterwards: "Id|Descr|Pagato|Nota", Null as "-"
    int messaggi;       // boxes shown
    QString filtroDopo; // the target's filter afterwards
};

// A Null gets a mark of its own, since toString() gives an empty string both for a Null and for an
// empty text.
QString testo(const QVariant& v) {
    return v.isNull() ? QStringLiteral("-") : v.toString();
}

TEST(CopiaRecordset, CopiesRowsAsTheCasesSay) {
    // With SoloNuovi and Id 2 already in the target, source rows 1, 2 and 3 add just 1 and 3; row
    // 2 keeps "vecchio", and the filter stays at "Id=3", the last key. With mode 0 the same start
    // ends with Id 2 twice and no filter. Extra exists in the source alone, so three rows give
    // three boxes, and Descr, which follows it in the list, is still copied.
    const Caso casi[] = {
        {"Null yes/no becomes 0, Null text stays Null",
         Origine3,
         {},
         QStringLiteral("Id,Descr,Pagato,Nota"),
         0,
         std::pair{17, 4},
         {"1|a|0|-", "2|b|-1|n2", "3|c|0|-"},
         0,
         {}},
        {"mode 1 skips a key already there and keeps the filter",
         Origine3,
         QStringLiteral("INSERT INTO Righe (Id, Descr, Pagato, Nota) VALUES (2, 'vecchio', 0, 'x')"),
         QStringLiteral("Id,Descr,Pagato,Nota"),
         ModStampaProj::SoloNuovi,
         std::pair{17, 4},
         {"1|a|0|-", "2|vecchio|0|x", "3|c|0|-"},
         0,
         QStringLiteral("Id=3")},
        {"another mode adds every row",
         Origine3,
         QStringLiteral("INSERT INTO Righe (Id, Descr, Pagato, Nota) VALUES (2, 'vecchio', 0, 'x')"),
         QStringLiteral("Id,Descr"),
         0,
         std::nullopt,
         {"1|a|-|-", "2|b|-|-", "2|vecchio|0|x", "3|c|-|-"},
         0,
         {}},
        {"an empty source adds nothing",
         {},
         {},
         QStringLiteral("Id,Descr,Pagato,Nota"),
         0,
         std::pair{17, 4},
         {},
         0,
         {}},
        {"a column missing in the target shows its description once a row",
         Origine3,
         {},
         QStringLiteral("Id,Extra,Descr"),
         0,
         std::pair{10, 10},
         {"1|a|-|-", "2|b|-|-", "3|c|-|-"},
         3,
         {}},
        {"no bar given",
         Origine3,
         {},
         QStringLiteral("Id,Pagato"),
         0,
         std::nullopt,
         {"1|-|0|-", "2|-|-1|-", "3|-|0|-"},
         0,
         {}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Declared before the connections and recordsets, so that its temporary folder is removed
        // after they have been destroyed.
        Cartelle c;
        const QString ditta = c.dir.filePath(QStringLiteral("ditta.mdb"));
        // The table is created even when a case has no rows, so that an empty source opens as an
        // empty recordset and not as an error.
        QStringList origine{
            QStringLiteral("CREATE TABLE Origine (Id INTEGER, Descr VARCHAR(50), Pagato YESNO, "
                           "Nota VARCHAR(50), Extra VARCHAR(10))")};
        // Splitting an empty string gives a list with one empty string, which would be run as a
        // statement.
        if (!caso.origine.isEmpty())
            origine << caso.origine.split(QLatin1Char(';'));
        eseguiSu(ditta, origine);
        data::Connection cnDitta(accessString(ditta));
        cnDitta.open();
        // The order decides which key comes last, and the filter expected in the SoloNuovi case
        // depends on it.
        const QString sqlOrigine = QStringLiteral("SELECT * FROM Origine ORDER BY Id");
        auto src = data::Recordset::open(cnDitta.database(), cnDitta.dialect(), cnDitta.prepare(sqlOrigine),
                                         sqlOrigine, cnDitta.connectionString());

        ui::ScriptedMessages boxes;
        ModStampaProj m(QStringLiteral("TivProvaStampa"), c.lavoro);
        m.ApriDatabaseStampa(c.modello);
        // The template brings a row of its own, Id 99, which would otherwise appear in every
        // expected list.
        m.ConnessioneStampa()->execute(QStringLiteral("DELETE * FROM Righe"));
        if (!caso.giaPresenti.isEmpty())
            m.ConnessioneStampa()->execute(caso.giaPresenti);
        auto dst = m.ApriRecordset(QStringLiteral("SELECT * FROM Righe"));

        QProgressBar bar;
        std::vector<int> massimi;
        int passi = 0;
        if (caso.barra) {
            bar.setMaximum(caso.barra->first);
            bar.setValue(caso.barra->second);
            // Connected after the bar got its starting values, so those are not counted. A step is
            // a value above 0 while the maximum is not the case's own, that is, while the copy
            // uses the bar for its rows. The maximum of a case must therefore differ from the one
            // the copy sets.
            QObject::connect(&bar, &QProgressBar::valueChanged, [&](int v) {
                if (v > 0 && bar.maximum() != caso.barra->first)
                    ++passi;
            });
        }
        // A queued call stands for the window's pending events: the copy lets it run.
        bool eventiElaborati = false;
        QMetaObject::invokeMethod(
            qApp, [&] { eventiElaborati = true; }, Qt::QueuedConnection);

        // The key is passed in every case, but with mode 0 it holds nothing back: Id 2 is added
        // again.
        m.CopiaRecordset(caso.barra ? &bar : nullptr, caso.colonne, *src, *dst, caso.modo,
                         QStringLiteral("Id"));

        EXPECT_EQ(boxes.boxes().size(), caso.messaggi);
        for (const auto& b : boxes.boxes()) {
            EXPECT_EQ(b.icon, 0) << "a plain box";
            EXPECT_TRUE(b.text.startsWith(Error::standardDescription(err::ItemNotFound)))
                << b.text.toStdString();
        }
        if (caso.barra) {
            EXPECT_EQ(bar.maximum(), caso.barra->first) << "the maximum is put back";
            EXPECT_EQ(bar.value(), caso.barra->second) << "the value is put back";
            // 3 is the row count of Origine3, the source of each case that has rows; a source of
            // another length needs its own number here.
            EXPECT_EQ(passi, caso.origine.isEmpty() ? 0 : 3) << "one step a source row";
        }
        EXPECT_EQ(eventiElaborati, !caso.origine.isEmpty());
        EXPECT_EQ(dst->Filter(), caso.filtroDopo);
        EXPECT_FALSE(m.ConnessioneStampa()->inTransaction()) << "the rows are committed";

        // What another connection reads from the work copy.
        data::Connection lettore(accessString(m.copiaLavoro()));
        lettore.open();
        // Descr is the second sort key because one case ends with Id 2 twice: "b" must come before
        // "vecchio" each time.
        const QString sql = QStringLiteral("SELECT * FROM Righe ORDER BY Id, Descr");
        auto rs = data::Recordset::open(lettore.database(), lettore.dialect(), lettore.prepare(sql), sql,
                                        lettore.connectionString());
        QStringList lette;
        for (; !rs->isEOF(); rs->MoveNext())
            lette << QStringList{testo(rs->value(QStringLiteral("Id"))),
                                 testo(rs->value(QStringLiteral("Descr"))),
                                 testo(rs->value(QStringLiteral("Pagato"))),
                                 testo(rs->value(QStringLiteral("Nota")))}
                         .join(QLatin1Char('|'));
        EXPECT_EQ(lette, caso.attese);
    }
}

} // namespace
