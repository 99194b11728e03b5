// The report catalogue, the selection check and the failures of the four actions, on print dialogs made
// in the test on a logged-in installation; and the demo installation's report.

#include "toolkit/stampa/tests/stampafixture.h"

#include "platform/data/connection.h"
#include "platform/report/tests/reportfixture.h"
#include "platform/ui/messages.h"
#include "schema/schema.h"
#include "tests/support/bordofisso.h"
#include "toolkit/extension/configura.h"
#include "toolkit/extension/finestre.h"
#include "toolkit/stampa/frmstampaaperturechiusure.h"
#include "toolkit/stampa/modstampaproj.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tiv;
using namespace tiv::toolkit;
using toolkit::test::StampaTest;

namespace {

// The boxes are compared with these texts in full, so a change of wording in the dialog or in
// ModuloStampa has to be repeated here.
const QString Selezionare = QStringLiteral("Selezionare una stampa dall'elenco");
const QString NessunDato = QStringLiteral("Nessun dato da stampare");
// The names by which clic finds the buttons of the four actions; the loops over them hold every
// action to the same expectations.
const char* const Azioni[] = {"CmdStampa", "CmdExportExcel", "CmdXls", "CmdPdf"};

// Holds one dialog at a time on top of the installation of StampaTest. A test first prepares the
// catalogue rows and cash days it needs and then calls apri, because the lists are filled while
// the dialog loads.
class CatalogoTest : public StampaTest {
protected:
    void SetUp() override {
        StampaTest::SetUp();
        valori.Applicazione = object.get();
    }
    void TearDown() override {
        // The dialog goes before the base class takes down the installation and the application
        // object it was loaded with.
        dialogo.reset();
        StampaTest::TearDown();
    }
    // The print dialog of the code, loaded.
    FrmStampaApertureChiusure* apri(const QString& codice = QStringLiteral("ApertureChiusure")) {
        valori.CodiceStampa = codice;
        // The new dialog is loaded before reset deletes the old one, so both exist for a moment.
        // Pointers returned by an earlier call dangle afterwards; a test that opens a second
        // dialog must take the new pointer.
        dialogo.reset(FrmStampa::apri<FrmStampaApertureChiusure>(valori));
        return dialogo.get();
    }
    // Adds one catalogue row. The default paths are written with backslashes, so the tests also
    // pass through the conversion in ModuloStampa::percorso. The four texts are filled in by one
    // arg call and the order by a second, which finds only %5 left.
    void stampa(const QString& database, const QString& codice, const QString& descrizione, int ordine,
                const QString& report = QStringLiteral("stampe\\ApertureChiusure.json"),
                const QString& modello = QStringLiteral("stampe\\ApertureChiusure.mdb")) {
        app::test::sql(
            inst(), database,
            QStringLiteral("insert into stampe (codiceStampa, Descrizione, NomeReport, nomeTemporaneo, "
                           "Ordine) values ('%1', '%2', '%3', '%4', %5)")
                .arg(codice, descrizione, report, modello)
                .arg(ordine));
    }
    // Creates the personalisation database and connects again, so that the application takes
    // notice of it. A failed assertion leaves only this helper: the test is marked as failed, but
    // its caller goes on.
    void personalizzazione() {
        QDir().mkpath(path(QStringLiteral("pers")));
        {
            // The inner block ends the life of this handle before removeDatabase; Qt warns about a
            // connection that is removed while a handle to it still exists.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pers"));
            db.setDatabaseName(path(QStringLiteral("pers/Personalizzazioni.mdb")));
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(schema::createDatabase(db, schema::DatabaseKind::Personalisation));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pers"));
        connect();
    }
    // The dialog with the installation's report on the standard page and one personal report.
    FrmStampaApertureChiusure* apriConPersonale() {
        // The order matters: the database must exist before its row is added, and the row before
        // the dialog reads the catalogue.
        personalizzazione();
        stampa(QStringLiteral("pers/Personalizzazioni.mdb"), QStringLiteral("ApertureChiusure"),
               QStringLiteral("Personale"), 1, QStringLiteral("stampe\\Personale.json"),
               QStringLiteral("stampe\\Personale.mdb"));
        return apri();
    }
    static QStringList voci(QListWidget* l) {
        QStringList t;
        for (int i = 0; i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    }
    QStringList esportati() const {
        QStringList tutti;
        // Both spellings of the export folder are searched, so a PDF file written under either one
        // is noticed.
        for (const char* c : {"export/pdf", "export/Xls", "export/Doc", "Export/pdf"})
            tutti << file(QString::fromLatin1(c));
        return tutti;
    }

    ValoriEstensione& valori = valoriEstensione(QStringLiteral("TivProvaDialogo"));
    std::unique_ptr<FrmStampaApertureChiusure> dialogo;
};

TEST_F(CatalogoTest, TheDialogIsFixedCentredAndHoldsItsControls) {
    FrmStampaApertureChiusure* f = apri();
    f->show();
    tiv::test::verificaBordoFisso(*f);
    // The form's measures are in twips, the widget's in pixels.
    EXPECT_EQ(f->size(), QSize(FrmStampa::Larghezza / TwipsPerPixel, FrmStampa::Altezza / TwipsPerPixel));
    const QRect schermo = f->screen()->geometry();
    // Only the horizontal centre is checked, with two pixels of tolerance.
    EXPECT_LE(std::abs(f->frameGeometry().center().x() - schermo.center().x()), 2);
    EXPECT_EQ(f->Pers()->tabText(0), QStringLiteral("Stampe Base"));
    EXPECT_EQ(f->Pers()->tabText(1), QStringLiteral("Personalizzate"));
    EXPECT_EQ(voci(f->List1()), QStringList{QStringLiteral("Aperture e chiusure di cassa")});
    EXPECT_EQ(f->txtDaData()->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    EXPECT_FALSE(f->grab().isNull());
    // Escape and CmdChiudi must both hide the window without destroying it: the same object is
    // shown again after the first and still queried after the second.
    QTest::keyClick(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
    f->show();
    clic(f, "CmdChiudi");
    EXPECT_FALSE(f->isVisible());
}

TEST_F(CatalogoTest, ListsTheEntriesOfThePrintCodeInOrderFromBothCatalogues) {
    const QString menu = QString::fromLatin1(tools::menuDatabase);
    // The rows go in as 3, 1, 2, so insertion order cannot pass for the order of Ordine. The row
    // of the other code has Ordine 2 and would show up in the middle if the filter let it through.
    stampa(menu, QStringLiteral("Prova"), QStringLiteral("Terza"), 3);
    stampa(menu, QStringLiteral("Prova"), QStringLiteral("Prima"), 1);
    stampa(menu, QStringLiteral("Altro"), QStringLiteral("Estranea"), 2);
    stampa(menu, QStringLiteral("Prova"), QStringLiteral("Seconda"), 2);

    // Without a personalisation database the personal page stays empty.
    EXPECT_EQ(app().Personalizzazione(), QStringLiteral("False"));
    FrmStampaApertureChiusure* f = apri(QStringLiteral("Prova"));
    EXPECT_EQ(voci(f->List1()), (QStringList{"Prima", "Seconda", "Terza"}));
    EXPECT_EQ(voci(f->List2()), QStringList());

    // The database appears only now, so the same test sees the dialog without and with personal
    // reports. The foreign row has Ordine 1 and would head the personal list if it were not
    // filtered out.
    personalizzazione();
    stampa(QStringLiteral("pers/Personalizzazioni.mdb"), QStringLiteral("Prova"), QStringLiteral("Mia B"), 5);
    stampa(QStringLiteral("pers/Personalizzazioni.mdb"), QStringLiteral("Prova"), QStringLiteral("Mia A"), 4);
    stampa(QStringLiteral("pers/Personalizzazioni.mdb"), QStringLiteral("Altro"), QStringLiteral("Non mia"),
           1);
    f = apri(QStringLiteral("Prova"));
    EXPECT_EQ(voci(f->List1()), (QStringList{"Prima", "Seconda", "Terza"}));
    EXPECT_EQ(voci(f->List2()), (QStringList{"Mia A", "Mia B"}));
    // The id is assigned by the database on insertion, so it is read back instead of being
    // assumed. Seconda is the entry at index 1 of the sorted list.
    const qint64 id = app::test::sqlValue(inst(), menu,
                                          QStringLiteral("select id from stampe where "
                                                         "Descrizione='Seconda'"))
                          .toLongLong();
    EXPECT_EQ(f->List1()->item(1)->data(Qt::UserRole).toLongLong(), id);
    EXPECT_EQ(boxes.texts(), QStringList());
}

TEST_F(CatalogoTest, TheCheckPicksTheFirstStandardEntryAndAsksOnThePersonalPage) {
    FrmStampaApertureChiusure* f = apriConPersonale();
    // A module separate from the dialog's own. It never loads a catalogue, which is enough here
    // because the check looks only at the widgets.
    ModuloStampa m(valori);
    struct Caso {
        int pagina;
        int scelta; // row chosen in the page's list, -1 none
        bool vale;
        QString descrizione, report;
    } casi[] = {
        {0, -1, true, "Aperture e chiusure di cassa", "stampe/ApertureChiusure.json"},
        {0, 0, true, "Aperture e chiusure di cassa", "stampe/ApertureChiusure.json"},
        {1, -1, false, "", ""},
        {1, 0, true, "Personale", "stampe/Personale.json"},
    };
    for (const Caso& c : casi) {
        boxes.clear();
        // Both selections are cleared for each case; otherwise the row picked on page 0 by one
        // case would still be there for the next.
        f->List1()->setCurrentRow(-1);
        f->List2()->setCurrentRow(-1);
        f->Pers()->setCurrentIndex(c.pagina);
        if (c.scelta >= 0)
            (c.pagina == 0 ? f->List1() : f->List2())->setCurrentRow(c.scelta);
        SCOPED_TRACE(testing::Message() << "pagina " << c.pagina << " scelta " << c.scelta);
        EXPECT_EQ(m.VerificaSelezioneStampa(f->List1(), f->List2(), f->Pers()), c.vale);
        if (c.vale) {
            EXPECT_EQ(boxes.texts(), QStringList());
        } else {
            // An assertion that stops the test, because the lines after it index the first box.
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.box(0).text, Selezionare);
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("Stampa non selezionata"));
            EXPECT_EQ(boxes.box(0).icon, ui::Information);
        }
    }
    // An action on page 0 with nothing chosen goes on with the first entry.
    f->Pers()->setCurrentIndex(0);
    f->List1()->setCurrentRow(-1);
    boxes.clear();
    clic(f, "CmdPdf");
    // The row shows that the check itself made the selection. The message shows that the action
    // went on past it: this test adds no cash day, so the preparation finds nothing to print.
    EXPECT_EQ(f->List1()->currentRow(), 0);
    EXPECT_EQ(boxes.texts(), QStringList{NessunDato});
}

TEST_F(CatalogoTest, ChosenEntryPathsAndDescriptionFollowTheActivePage) {
    FrmStampaApertureChiusure* f = apriConPersonale();
    ModuloStampa m(valori);
    // The module filters its own recordsets, so it must load the catalogue itself even though the
    // dialog has already filled the lists.
    m.CaricaElencoStampe(QStringLiteral("ApertureChiusure"), f->List1(), f->List2());
    QListWidget *l1 = f->List1(), *l2 = f->List2();
    // The lists are not cleared: a second filling adds the entries again.
    EXPECT_EQ(l1->count(), 2);
    // The entry added by the second load. It carries the same id as the first, so both lead to the
    // same row and the same files.
    l1->setCurrentRow(1);
    EXPECT_EQ(m.PercorsoReport(l1, l2, f->Pers()),
              inst().path() + QStringLiteral("stampe/ApertureChiusure.json"));
    EXPECT_EQ(m.PercorsoDatabaseStampa(l1, l2, f->Pers()),
              inst().path() + QStringLiteral("stampe/ApertureChiusure.mdb"));
    EXPECT_EQ(m.DescrizioneStampa(l1, l2, f->Pers()), QStringLiteral("Aperture e chiusure di cassa"));
    f->Pers()->setCurrentIndex(1);
    // The selection still present on the standard page must not leak through: on page 1 only the
    // second list counts, and it has none yet.
    EXPECT_EQ(m.PercorsoReport(l1, l2, f->Pers()), QString());
    EXPECT_EQ(m.DescrizioneStampa(l1, l2, f->Pers()), QString());
    l2->setCurrentRow(0);
    EXPECT_EQ(m.PercorsoDatabaseStampa(l1, l2, f->Pers()),
              inst().path() + QStringLiteral("stampe/Personale.mdb"));
    EXPECT_EQ(m.DescrizioneStampa(l1, l2, f->Pers()), QStringLiteral("Personale"));
}

TEST_F(CatalogoTest, ACatalogueThatCannotBeReadReachesTheCodeThatLoadsTheDialog) {
    app::test::sql(inst(), QString::fromLatin1(tools::menuDatabase), QStringLiteral("drop table stampe"));
    valori.CodiceStampa = QStringLiteral("ApertureChiusure");
    // Counted before and after, to show that a dialog whose loading fails leaves no window behind.
    const int prima = int(QApplication::topLevelWidgets().size());
    EXPECT_THROW(FrmStampa::apri<FrmStampaApertureChiusure>(valori), Error);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), prima);
}

TEST_F(CatalogoTest, APrintCodeWithoutReportsAsksForOneOnEveryAction) {
    // With an empty list there is no first entry to select, so even page 0 has to ask, and each
    // action must stop there, before it exports or opens anything.
    FrmStampaApertureChiusure* f = apri(QStringLiteral("Nessuna"));
    EXPECT_EQ(f->List1()->count(), 0);
    for (const char* azione : Azioni) {
        boxes.clear();
        clic(f, azione);
        ASSERT_EQ(boxes.boxes().size(), 1) << azione;
        EXPECT_EQ(boxes.box(0).text, Selezionare);
        EXPECT_EQ(boxes.box(0).title, QStringLiteral("Stampa non selezionata"));
    }
    EXPECT_TRUE(esportati().isEmpty());
    EXPECT_TRUE(aperti(0).isEmpty());
}

TEST_F(CatalogoTest, NothingToPrintMakesNoFolderAndOpensNoReport) {
    giornoCassa(QDate(2011, 1, 20), QStringLiteral("Anna"), QStringLiteral("10"));
    // Removed so that its absence after each action proves that no action creates the folder
    // before it knows there are rows.
    ASSERT_TRUE(QDir(path(QStringLiteral("export"))).removeRecursively());
    FrmStampaApertureChiusure* f = apri();
    struct Caso {
        QDate dal, al;
    } casi[] = {{QDate(2011, 1, 9), QDate(2011, 1, 15)}, {QDate(2011, 1, 21), QDate(2011, 1, 19)}};
    for (const Caso& c : casi)
        for (const char* azione : Azioni) {
            boxes.clear();
            f->txtDaData()->setDate(c.dal);
            f->txtAData()->setDate(c.al);
            clic(f, azione);
            ASSERT_EQ(boxes.boxes().size(), 1) << azione;
            EXPECT_EQ(boxes.box(0).text, NessunDato);
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivLudora"));
            EXPECT_EQ(boxes.box(0).icon, ui::Information);
            EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("export"))));
            // A preview window would be a top-level widget with this title; none may be on show.
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(w->windowTitle() == QLatin1String("Anteprima") && w->isVisible());
        }
    EXPECT_TRUE(aperti(0).isEmpty());
    // The copy of the period that starts after it ends: the header was written, no cash day.
    EXPECT_EQ(righe(copiaLavoro(), QStringLiteral("select count(*) from Chiusure")), QStringList{"0"});
}

TEST_F(CatalogoTest, AReportThatCannotBeOpenedIsReportedInAPlainBoxAndNothingIsOpened) {
    // Gives the preparation a row to print; without it the actions would end with the message that
    // there is nothing to print and never reach the report file.
    giornoCassa(QDate(2011, 1, 12), QStringLiteral("Anna"), QStringLiteral("10"));
    inst().write(QStringLiteral("stampe/Guasto.json"), "{\"format\": \"altro\"}");
    const QString menu = QString::fromLatin1(tools::menuDatabase);
    app::test::sql(inst(), menu, QStringLiteral("delete from stampe"));
    struct Caso {
        QString report, modello, errore;
        int icona;
    } casi[] = {
        {"stampe\\Manca.json", "stampe\\ApertureChiusure.mdb", "Impossibile trovare il file", 0},
        {"stampe\\Guasto.json", "stampe\\ApertureChiusure.mdb", "Guasto.json", 0},
        {"stampe\\ApertureChiusure.json", "stampe\\Manca.mdb", "Impossibile trovare il file", ui::Critical},
    };
    for (const Caso& c : casi) {
        // Leaves the report of the current case as the only entry, so the automatic choice on page
        // 0 falls on it.
        app::test::sql(inst(), menu, QStringLiteral("delete from stampe"));
        stampa(menu, QStringLiteral("ApertureChiusure"), QStringLiteral("Prova"), 1, c.report, c.modello);
        FrmStampaApertureChiusure* f = apri();
        for (const char* azione : Azioni) {
            SCOPED_TRACE(c.report.toStdString() + " " + c.modello.toStdString() + " " + azione);
            boxes.clear();
            clic(f, azione);
            ASSERT_GE(boxes.boxes().size(), 1);
            EXPECT_TRUE(boxes.box(0).text.contains(c.errore)) << boxes.box(0).text.toStdString();
            EXPECT_EQ(boxes.box(0).icon, c.icona);
            EXPECT_EQ(boxes.box(0).title, QStringLiteral("TivProvaDialogo"));
            if (c.icona == ui::Critical) // a template that cannot be copied prepares nothing
                EXPECT_EQ(boxes.texts().value(1), NessunDato);
            else
                EXPECT_EQ(boxes.boxes().size(), 1);
        }
    }
    EXPECT_TRUE(esportati().isEmpty());
    EXPECT_TRUE(aperti(0).isEmpty());
}

TEST_F(CatalogoTest, ExportsNeverReplaceAnEarlierFileAndUseTheExportFolderAsSpelt) {
    giornoCassa(QDate(2011, 1, 12), QStringLiteral("Anna"), QStringLiteral("10"));
    ASSERT_TRUE(QDir(path(QString())).rename(QStringLiteral("export"), QStringLiteral("Export")));
    FrmStampaApertureChiusure* f = apri();
    // With a fixed seed each export starts from the same number, so the second PDF is bound to
    // meet the name of the first.
    f->setSeme([] { return 42u; });
    // Another form of the library setting its own print code leaves this dialog's file names as they were.
    valori.CodiceStampa = QStringLiteral("AltraStampa");
    clic(f, "CmdPdf");
    clic(f, "CmdPdf");
    clic(f, "CmdExportExcel");
    EXPECT_EQ(boxes.texts(), QStringList());
    // Tells the two spellings apart only on a file system that is case-sensitive.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("export"))));
    const QStringList pdf = file(QStringLiteral("Export/pdf"));
    ASSERT_EQ(pdf.size(), 2);
    // The prefix ApertureChiusure has 16 characters and the extension 4: ApertureChiusure123.pdf
    // gives 123.
    const int n = pdf[0].mid(16).chopped(4).toInt();
    QStringList attesi{QStringLiteral("ApertureChiusure%1.pdf").arg(n),
                       QStringLiteral("ApertureChiusure%1.pdf").arg(n + 1)};
    attesi.sort();
    EXPECT_EQ(pdf, attesi);
    // The workbook goes to a folder of its own, where the number is still free, so it keeps n
    // while the second PDF had to move on to n + 1.
    EXPECT_EQ(file(QStringLiteral("Export/Xls")),
              QStringList{QStringLiteral("ApertureChiusure%1.xlsx").arg(n)});
    EXPECT_EQ(aperti(3).size(), 3);
}

TEST_F(CatalogoTest, TheDemoInstallationOffersTheReportAndPrintsItsCashDay) {
    // Replaces the installation made by the fixture, so the connection, the user, the company and
    // the working date all have to be set again, in that order, once the demo data exists.
    freshInstallation();
    tools::InstallationOptions opzioni;
    opzioni.folder = inst().path();
    opzioni.demo = true;
    QString errore;
    const auto fatta = tools::makeInstallation(opzioni, &errore);
    ASSERT_TRUE(fatta) << errore.toStdString();
    connect();
    app().setUser(QString::fromLatin1(tools::demoUser));
    ASSERT_TRUE(app().ApriDitta(QString::fromLatin1(tools::demoCompany)));
    app().setData(QStringLiteral("15/01/2011"));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("stampe/ApertureChiusure.mdb"))));
    giornoCassa(QDate(2011, 1, 14), QStringLiteral("Demo"), QStringLiteral("42"));

    FrmStampaApertureChiusure* f = apri();
    EXPECT_EQ(voci(f->List1()), QStringList{QStringLiteral("Aperture e chiusure di cassa")});
    clic(f, "CmdPdf");
    EXPECT_EQ(boxes.texts(), QStringList());
    const QStringList pdf = file(QStringLiteral("export/pdf"));
    ASSERT_EQ(pdf.size(), 1);
    const QString testo = report::test::pdfText(path(QStringLiteral("export/pdf/")) + pdf[0]);
    // Line breaks and runs of blanks in the extracted text become single spaces, so the cells of a
    // printed row can be searched as one string.
    const QString compatto = testo.simplified();
    // The test sets no dates: this is the period the dialog proposes for the working date of 15
    // January, and the cash day of the 14th falls inside it.
    EXPECT_TRUE(compatto.contains(QStringLiteral("Dal 09/01/2011 al 15/01/2011"))) << testo.toStdString();
    EXPECT_TRUE(compatto.contains(QStringLiteral("14/01/2011 Demo 500,00")));
    EXPECT_TRUE(compatto.contains(QStringLiteral("Pagina 1 di 1"))) << testo.toStdString();
}

TEST_F(CatalogoTest, MoreRowsThanASixteenBitCountPrint) {
    QStringList righeChiusure;
    // The largest signed 16-bit number is 32767, so 33000 rows would overflow a counter of that
    // size. Each row has takings of 1, which makes the printed total equal to the number of days.
    for (int i = 0; i < 33000; ++i)
        righeChiusure << QStringLiteral("('2011-01-12 00:00:00', 'Op', 1, 0, 0)");
    // Groups of 500 rows make 66 insert statements instead of 33000 single ones.
    for (int i = 0; i < righeChiusure.size(); i += 500)
        app::test::sql(inst(), QStringLiteral("database/base.mdb"),
                       QStringLiteral("insert into chiusure (Data, OperatoreApertura, Incasso, PreChiusura, "
                                      "Chiusura) values ") +
                           righeChiusure.mid(i, 500).join(u','));
    FrmStampaApertureChiusure* f = apri();
    // Called directly to get at the returned row count; the click further down prepares a copy
    // again by itself.
    EXPECT_EQ(f->ElaboraStampa(path(QStringLiteral("stampe/ApertureChiusure.mdb"))), 33000);
    EXPECT_EQ(righe(copiaLavoro(), QStringLiteral("select count(*) from Chiusure")), QStringList{"33000"});
    ASSERT_NE(modStampaProj(valori.libreria).ConnessioneStampa(), nullptr);
    // After a preparation the connection object is still there but closed, so a non-null pointer
    // does not mean that the work copy can be queried through it.
    EXPECT_FALSE(modStampaProj(valori.libreria).ConnessioneStampa()->isOpen());
    clic(f, "CmdPdf");
    EXPECT_EQ(boxes.texts(), QStringList());
    const QStringList pdf = file(QStringLiteral("export/pdf"));
    ASSERT_EQ(pdf.size(), 1);
    EXPECT_TRUE(report::test::pdfText(path(QStringLiteral("export/pdf/")) + pdf[0])
                    .simplified()
                    .contains(QStringLiteral("Giorni di cassa: 33000 Totale incasso: 33000,00")));
}

} // namespace
