// The three books started from the shell's launcher of a temporary installation, every export button
// clicked by name on lists laid in the journal: the target of its kind written, read back by openpyxl,
// and opened once.

#include "extensions/bartobacco/tests/barfixture.h"
#include "platform/com/objects.h"
#include "platform/sys/paths.h"
#include "tests/support/apridocumento.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace tiv::bartabacchi::test {
namespace {

// Runs the export buttons of three book windows end to end. SetUp registers two of the book
// libraries and arms a recorder of document openings, testaDelGiorno lays headers in the journal,
// and the test launches each window, clicks its buttons and checks the workbook each one leaves.
// The recorder is shared by the whole run, so the test keeps one running count of the openings
// expected. It has to be in place before the first click and is dropped before the base fixture is
// torn down.
class EsportaLancio : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        // A static local is initialised once per process, so a further test of this fixture would
        // reuse the first result instead of registering the library again. Both results are
        // asserted below, after both calls have been made.
        static const int bar =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivBarTabacchi.so"), false);
        static const int gratta =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivGrattaEVinci.so"), false);
        ASSERT_EQ(bar, com::registration::Done);
        ASSERT_EQ(gratta, com::registration::Done);
        // Starts without the export folder, so a workbook found there later was written by this
        // run, and the exports have to manage when the folder does not exist yet.
        // removeRecursively also returns true when there is nothing to remove.
        ASSERT_TRUE(QDir(percorso(QStringLiteral("documenti"))).removeRecursively());
        apertura.emplace(tmp.path());
    }
    void TearDown() override {
        // The windows are gathered first and deleted afterwards. Each is held by a QPointer, which
        // turns null if deleting one window destroys another, and deleting null does nothing.
        QList<QPointer<QWidget>> gratta;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmGrattaVinci"))
                gratta << w;
        for (const QPointer<QWidget>& w : gratta)
            delete w.data();
        apertura.reset();
        BarTest::TearDown();
    }
    QString percorso(const QString& relativo) { return sys::installationFolder(app().Percorso()) + relativo; }
    // A header of the day with its amount columns and its description.
    void testaDelGiorno(const char* causale, int giorno, const QString& colonne, const QString& valori) {
        testa(QLatin1String(causale),
              QDateTime(librocassa::test::Adesso.date().addDays(-giorno), QTime(0, 0)), colonne, valori);
    }

    QTemporaryDir tmp;
    std::optional<tiv::test::AperturaRegistrata> apertura;
};

TEST_F(EsportaLancio, EveryExportButtonOfTheThreeBooksWritesItsKindsFileAndOpensItOnce) {
    const QString importi = QStringLiteral(", Pos, totintrodotto, TotUscite, Annotazioni, idoperatore");
    // One header per code, dated the day before the fixture's present. The description carries the
    // code itself ("Nota, TB1"), so cell B4 later shows whether a button exported the rows of its
    // own kind or those of another.
    for (const char* causale : {"BA2", "TB1", "TB2", "GV1", "GV2", "GV5"})
        testaDelGiorno(
            causale, 1, importi,
            QStringLiteral(", 1234.5, 1234.5, 1234.5, 'Nota, %1', 'Cassiere'").arg(QLatin1String(causale)));
    const QString figure =
        QStringLiteral(", TotUscite, Pos, totintrodotto, daRiscuotereTeorica, AmmancoNoleggiatore, "
                       "Variazioni, hopper, riscosso, variazioneHopper");
    // Three closings per book whose AmmancoNoleggiatore is -12.5, 0 and 3: a negative, a zero and
    // a positive difference. They fill rows 4 to 6 of the sheet, hence the ranges such as F4:F6
    // expected below.
    for (const char* causale : {"BA3", "TB3", "GV3"}) {
        testaDelGiorno(causale, 1, figure, QStringLiteral(", 1, 2, 3, 4, -12.5, 6, 7, 8, 9"));
        testaDelGiorno(causale, 2, figure, QStringLiteral(", 1, 2, 3, 4, 0, 6, 7, 8, 9"));
        testaDelGiorno(causale, 3, figure, QStringLiteral(", 1, 2, 3, 4, 3, 6, 7, 8, 9"));
    }
    struct Esportazione {
        const char* pulsante;
        const char* file;
        const char* titolo;
        const char* causale; // of the description in B4 (list exports)
        const char* rossa;   // the difference column's rule (closing exports)
    };
    struct Libro {
        const char* codice;
        const char* finestra;
        std::vector<Esportazione> esportazioni;
    };
    const Libro libri[] = {
        {"BAR",
         "FrmBar",
         {{"CmdEsportaXls", "EsportazioneVer.xlsx", "Esportazione Versamenti BAR", "BA2", nullptr},
          {"CmdExportCassa", "EsportazioneCassa.xlsx", "Esportazione Chiusure Bar", nullptr, "F4:F6"}}},
        {"TABACCHI",
         "FrmTabacchi",
         {{"CmdExportAcq", "EsportazioneAcq.xlsx", "Esportazione Acquisti Tabacchi", "TB1", nullptr},
          {"CmdEsportaXls", "EsportazioneVer.xlsx", "Esportazione Versamenti Tabacchi", "TB2", nullptr},
          {"CmdExportCassa", "EsportazioneCassa.xlsx", "Esportazione Chiusure Tabacchi", nullptr, "I4:I6"}}},
        {"GRATTAEVINCI",
         "FrmGrattaVinci",
         {{"CmdExportAcq", "EsportazioneAcq.xlsx", "Esportazione acquisti ", "GV1", nullptr},
          {"CmdEsportaXls", "EsportazioneVer.xlsx", "Esportazione Versamenti ", "GV2", nullptr},
          {"CmdExportCassa", "EsportazioneCassa.xlsx", "Esportazione Chiusure Gratta e Vinci", nullptr,
           "J4:J6"},
          {"Command2", "EsportazioneVin.xlsx", "Esportazione Vincite ", "GV5", nullptr}}},
    };
    // Counts the openings over all the books and is never reset, because the recorder keeps one
    // list for the whole test. The newest path is therefore at index aperti - 1.
    qsizetype aperti = 0;
    for (const Libro& l : libri) {
        SCOPED_TRACE(l.codice);
        QWidget* f = lancia(l.codice, l.finestra);
        ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
        for (const Esportazione& e : l.esportazioni) {
            SCOPED_TRACE(e.pulsante);
            clic(f, e.pulsante);
            const QString file = percorso(QStringLiteral("documenti/") + QLatin1String(e.file));
            ++aperti;
            // The opening may arrive after the click returns, so the event loop runs for up to
            // five seconds. If nothing comes, value() below yields an empty string and the
            // comparison fails without reading past the end of the list.
            EXPECT_TRUE(QTest::qWaitFor([&] { return apertura->aperti().size() >= aperti; }, 5000));
            EXPECT_EQ(apertura->aperti().value(aperti - 1), file);
            EXPECT_EQ(boxes.texts(), QStringList());
            const QJsonObject x = librocassa::test::leggiXlsx(file);
            EXPECT_EQ(librocassa::test::cellaXlsx(x, QStringLiteral("D1"))[QStringLiteral("v")].toString(),
                      QLatin1String(e.titolo));
            EXPECT_EQ(librocassa::test::cellaXlsx(x, QStringLiteral("A4"))[QStringLiteral("f")].toString(),
                      QStringLiteral("m/d/yyyy"));
            const QJsonArray regole = x[QStringLiteral("conditional")].toArray();
            // A rule range marks a closing export: three rows from row 4 make max_row 6, with
            // exactly one conditional format. A list export has a single row, so max_row is 4 and
            // no rule is expected.
            if (e.rossa) {
                EXPECT_EQ(x[QStringLiteral("max_row")].toInt(), 6);
                ASSERT_EQ(regole.size(), 1);
                EXPECT_EQ(regole.at(0).toObject()[QStringLiteral("range")].toString(),
                          QLatin1String(e.rossa));
            } else {
                EXPECT_EQ(x[QStringLiteral("max_row")].toInt(), 4);
                EXPECT_TRUE(regole.isEmpty());
                EXPECT_EQ(
                    librocassa::test::cellaXlsx(x, QStringLiteral("B4"))[QStringLiteral("v")].toString(),
                    QStringLiteral("Nota, ") + QLatin1String(e.causale));
                EXPECT_DOUBLE_EQ(
                    librocassa::test::cellaXlsx(x, QStringLiteral("C4"))[QStringLiteral("v")].toDouble(),
                    1234.5);
            }
        }
    }
    EXPECT_EQ(apertura->aperti().size(), aperti) << "each export opened once";
}

} // namespace
} // namespace tiv::bartabacchi::test
