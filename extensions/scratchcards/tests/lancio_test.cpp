// The scratch-card library from the shell's launcher ("GRATTAEVINCI") of a temporary installation: any
// print code opens the book; a purchase, a deposit and a win keyed on their calculators, then a closing
// typed in the window, read back column by column with the consumption of what it closed.

#include "extensions/scratchcards/tests/gvfixture.h"
#include "platform/com/objects.h"
#include "platform/ui/toolbar.h"
#include "toolkit/launcher/lancio.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

namespace tiv::grattaevinci::test {
namespace {

// Adds to the fixture what a window opened through the launcher needs: the registered library, a
// search for the window by name, and helpers that take a plain QWidget because the test holds no
// typed, owned pointer.
class GvLancio : public GvTest {
protected:
    void SetUp() override {
        GvTest::SetUp();
        // The static makes the registration run once per process, at the first test. Later tests
        // check the stored result again, so a failed registration stops each of them in SetUp.
        static const int registrata =
            com::registerLibrary(QStringLiteral(TIV_BUILD_DIR "/bin/TivGrattaEVinci.so"), false);
        ASSERT_EQ(registrata, com::registration::Done);
    }
    // Runs the command as the shell would, then looks for the window among the top-level widgets,
    // since nothing is handed back by the call. Returns null when no visible window has the name,
    // so callers must check it. The caller does not own the window; the fixture's TearDown deletes
    // it.
    QWidget* lancia() {
        toolkit::lancio::eseguiComando({object.get(), inst().path(), QStringLiteral("base")},
                                       QStringLiteral("GRATTAEVINCI"), 1, 1, QString());
        QWidget* trovata = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("FrmGrattaVinci") && w->isVisible()) {
                // A second match fails the test without ending the search, and the last window
                // found is returned.
                EXPECT_EQ(trovata, nullptr) << "one window";
                trovata = w;
            }
        return trovata;
    }
    void pulsante(QWidget* f, const char* chiave) {
        auto* barra = c<ui::ToolBar>(f, QStringLiteral("Toolbar1"));
        for (int i = 1; i <= barra->count(); ++i)
            if (barra->key(i) == QLatin1String(chiave))
                barra->buttonWidget(i)->click();
    }
    // Carries one posting from pane to Salva. The date is set before the new entry is begun, and
    // the answer is queued before the keys that raise the question. Counting the boxes exactly
    // also catches an error message that nobody expected. The trailing underscore keeps the
    // parameter from hiding the tasti method called below.
    void movimento(QWidget* f, const char* chiave, const char* data, QDate giorno, const char* nuovo,
                   const char* calcolatrice, const QStringList& tasti_, bool domanda) {
        pulsante(f, chiave);
        c<QDateEdit>(f, QLatin1String(data))->setDate(giorno);
        clic(f, nuovo);
        boxes.clear();
        if (domanda)
            boxes.answer(ui::Yes);
        tasti(f, calcolatrice, tasti_);
        EXPECT_EQ(boxes.texts().size(), domanda ? 1 : 0) << boxes.texts().join(u'|').toStdString();
    }
};

TEST_F(GvLancio, AnyPrintCodeOpensTheBook) {
    // The window of one round is not closed before the next, so each launch must also leave just
    // one visible, as lancia checks.
    for (const char* stampa : {"", "Bar", "Tabacchi", "qualsiasi"}) {
        SCOPED_TRACE(stampa);
        // The code is changed in the menu database ahead of the launch, while the command itself
        // stays the same, so this row is the only thing that differs between rounds.
        app::test::sql(inst(), QStringLiteral("parametri/menu.mdb"),
                       QStringLiteral("update estensioni set codicestampe='%1' where codice='GRATTAEVINCI'")
                           .arg(QLatin1String(stampa)));
        QWidget* f = lancia();
        ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(f->isMaximized());
        // The book must open beside the shell without blocking it, hence no modal window.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(boxes.texts(), QStringList());
    }
}

TEST_F(GvLancio, APurchaseADepositAWinAndAClosingArePostedColumnByColumn) {
    // Posted before the launch, so that the window opens on 1000 in cash and 5000 in tickets.
    saldi(QStringLiteral("1000"), QStringLiteral("5000"));
    QWidget* f = lancia();
    ASSERT_NE(f, nullptr) << boxes.texts().join(u'|').toStdString();
    movimento(f, "Acquisti", "txtDataAcquisto", QDate(2024, 3, 12), "CmdNuovoAcquisto", "TivCalc3",
              {"2", "0", "0", "Salva"}, true);
    EXPECT_EQ(app().Data(), QStringLiteral("12/03/2024"));
    movimento(f, "Versamenti", "txtData", QDate(2024, 3, 13), "CmdNuovoVersamento", "TivCalc1",
              {"1", "2", "0", ",", "5", "Salva"}, true);
    // Each purchase or deposit moves the date to its own day, from the 12th to the 13th. The win
    // that follows is dated the 14th and must not move it, which fixes the day of the closing
    // further down.
    EXPECT_EQ(app().Data(), QStringLiteral("13/03/2024"));
    movimento(f, "Vinti", "txtDataVincita", QDate(2024, 3, 14), "CmdVincita", "TivCalc2", {"5", "0", "Salva"},
              false);
    EXPECT_EQ(app().Data(), QStringLiteral("13/03/2024")) << "a win leaves the competence date";
    const QString t = QStringLiteral("|7|Ludora|Cassiere|0|0|0|3|") + Ora + u'|';
    // The GV% filter leaves out the XX1 registrations that laid the opening balances.
    EXPECT_EQ(
        righe(QStringLiteral("select CodCausale, DataRegistrazione, Descrizione, Annotazioni, CodLocale, "
                             "CodiceAzienda, IdOperatore, Chiuso, Import, idOnda, TipoRegistrazione, iddata, "
                             "totIntrodotto, pos, TotUscite from NoteTeste where CodCausale like 'GV%' "
                             "order by id")),
        (QStringList{"GV1|2024-03-12 00:00:00|Acquisto Gratta e Vinci|Acquisti Gratta e Vinci" + t + "200||",
                     "GV2|2024-03-13 00:00:00|Giroconto Versamento|Versamento Gratta e Vinci" + t + "|120,5|",
                     "GV5|2024-03-14 00:00:00|Vincite Gratta e Vinci|Vincita Gratta e Vinci" + t + "||50"}));
    EXPECT_EQ(
        righe(
            QStringLiteral("select t.CodCausale, r.Descrizione, r.Dare, r.Avere, r.CodConto from NoteRighe r "
                           "inner join NoteTeste t on r.IdTesta = t.id where t.CodCausale like 'GV%' order "
                           "by r.id")),
        (QStringList{
            "GV1|Acquisto Gratta e Vinci|200|0|07.01.02", "GV1|Acquisto Gratta e Vinci|0|200|07.01.03",
            "GV2|Versamento Gratta e Vinci|120,5|0|01.01.20", "GV2|Cassa Gratta e Vinci|0|120,5|07.01.01",
            "GV5|Vincite Gratta e Vinci|50|0|07.01.03", "GV5|Pagamento Gratta e Vinci|0|50|07.01.01"}));

    // the closing of the competence date: cash 1000 - 120,5 - 50, tickets 5000 + 200
    pulsante(f, "Cassa");
    clic(f, "CmdNuovoConteggio");
    // The closing takes the application's date, last moved by the deposit, and not the later day
    // of the win.
    EXPECT_EQ(c<QDateEdit>(f, QStringLiteral("txtDataCAssa"))->date(), QDate(2024, 3, 13));
    EXPECT_EQ(etichetta(f, "LabVersamenti"), QStringLiteral("120,5"));
    EXPECT_EQ(etichetta(f, "LabAcquisti"), QStringLiteral("200"));
    digita(f, "txtCassa", QStringLiteral("1000"));
    digita(f, "txtPagati", QStringLiteral("50"));
    digita(f, "txtPresenti", QStringLiteral("5000"));
    // Venduti = 1000 - 829,5 + 50; Attesi = 5200 - 220,5
    EXPECT_EQ(etichetta(f, "LabVenduti"), QStringLiteral("220,5"));
    // Expected tickets are 5200 - 220,5 = 4979,5, and 5000 were counted, so 20,5 are over. The
    // surplus is posted apart from the sale, as the GV4 registration below.
    EXPECT_EQ(etichetta(f, "LabDifferenza"), QStringLiteral("20,5"));
    boxes.clear();
    boxes.answer(ui::Yes);
    clic(f, "CmdSalva");
    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u'|').toStdString();
    // The id is read back because the rows consumed by the closing must carry it in idOnda.
    const QString id = valore(QStringLiteral("select id from NoteTeste where CodCausale='GV3'"));
    // The closing stores its inputs beside the derived figures: riscosso is 1000 + 5000 = 6000,
    // and daRiscuotereTeorica is 1000 + 4979,5 = 5979,5, the difference being the 20,5 of
    // AmmancoNoleggiatore.
    EXPECT_EQ(
        righe(QStringLiteral("select DataRegistrazione, Variazioni, totIntrodotto, hopper, TotUscite, pos, "
                             "riscosso, variazioneHopper, daRiscuotereTeorica, AmmancoNoleggiatore, teorico, "
                             "totDaDividere from NoteTeste where CodCausale='GV3'")),
        QStringList{"2024-03-13 00:00:00|200|1000|5000|50|120,5|6000|220,5|5979,5|20,5|950|5000"});
    // The sale credits tickets with 220,5 against 50 of wins paid and 170,5 of cash, the latter
    // being 1000 counted less 829,5 on the books. GV4 then puts the surplus of 20,5 back on
    // tickets, against the Eccedenza account.
    EXPECT_EQ(righe(QStringLiteral(
                  "select t.CodCausale, r.Descrizione, r.Dare, r.Avere, r.CodConto from NoteRighe r "
                  "inner join NoteTeste t on r.IdTesta = t.id where t.CodCausale in ('GV3','GV4') "
                  "order by r.id")),
              (QStringList{"GV3|Vendita Gratta e Vinci|0|220,5|07.01.02",
                           "GV3|Debiti Lottomatica Gratta e Vinci|50|0|07.01.03",
                           "GV3|Variazione Cassa Gratta e Vinci|170,5|0|07.01.01",
                           "GV4|Differenze Gratta e Vinci|20,5|0|07.01.02",
                           "GV4|Eccedenza Gratta e Vinci|0|20,5|05.01.03"}));
    // Purchase and deposit are marked with Chiuso 1 and the closing's id, while the win stays at 0
    // and 0. GV4 is written along with the closing: it carries the same id but -1 in Chiuso, which
    // sets it apart from the consumed rows.
    EXPECT_EQ(righe(QStringLiteral("select CodCausale, Chiuso, idOnda from NoteTeste where CodCausale in "
                                   "('GV1','GV2','GV4','GV5') order by id")),
              (QStringList{"GV1|1|" + id, "GV2|1|" + id, "GV5|0|0", "GV4|-1|" + id}));
    // After the closing the books agree with the count: cash 829,5 + 170,5 = 1000, tickets 5200 -
    // 220,5 + 20,5 = 5000.
    EXPECT_EQ(saldo(Cassa), QStringLiteral("1000"));
    EXPECT_EQ(saldo(Tagliandi), QStringLiteral("5000"));
    EXPECT_EQ(etichetta(f, "LabSaldoTot"), QStringLiteral("6000"));
    EXPECT_EQ(lista(f, "ListaCassa")->topLevelItem(0)->text(7), QStringLiteral("220,5"));
}

// Two separate processes post to one company at the same time, and the result is judged by counts
// and sums, since the order in which their rows interleave cannot be foreseen.
TEST_F(GvLancio, TwoWorkstationsPostingWinsAndDepositsAtOnceLoseNothing) {
    constexpr int Ciascuna = 20;
    std::vector<std::unique_ptr<QProcess>> postazioni;
    // The first amounts lie far apart, so the two ranges do not overlap and no amount is used by
    // both workstations.
    for (const char* primo : {"1", "1000"}) {
        // QProcess can be neither copied nor moved, hence the pointers. start() returns without
        // waiting for the work, so both processes run together; the waiting is left to the next
        // loop.
        auto& proc = postazioni.emplace_back(std::make_unique<QProcess>());
        proc->start(QStringLiteral(TIV_GV_POSTA),
                    {inst().path(), QStringLiteral("base"), QString::fromLatin1(primo),
                     QString::number(Ciascuna), QStringLiteral("2024-03-14")});
    }
    for (auto& proc : postazioni) {
        ASSERT_TRUE(proc->waitForFinished(150000)) << "a workstation is still posting";
        EXPECT_EQ(proc->exitStatus(), QProcess::NormalExit);
        // The exit code is the number of postings that failed, so 0 means all forty of this
        // workstation went through.
        EXPECT_EQ(proc->exitCode(), 0) << proc->readAllStandardError().toStdString();
    }
    for (const char* codice : {"GV2", "GV5"})
        EXPECT_EQ(valore(QStringLiteral("select count(*) from NoteTeste where CodCausale='%1'")
                             .arg(QLatin1String(codice))),
                  QString::number(2 * Ciascuna));
    // A header with more or fewer than two lines would mean a posting written in part or mixed
    // with another's.
    EXPECT_EQ(
        valore(QStringLiteral("select count(*) from NoteTeste t where (select count(*) from NoteRighe r "
                              "where r.IdTesta = t.id) <> 2")),
        QStringLiteral("0"));
    // 1..20 and 1000..1019, each paid out twice from the till: once a win, once a deposit
    const int somma = (1 + 20) * 20 / 2 + (1000 + 1019) * 20 / 2;
    // Wins and deposits both leave the till, so cash ends at -40800, while the bank receives the
    // deposits alone, 20400. A lost or doubled posting would move one of these sums even if the
    // counts came out right.
    EXPECT_EQ(saldo(Cassa), QString::number(-2 * somma));
    EXPECT_EQ(saldo(Banca), QString::number(somma));
}

} // namespace
} // namespace tiv::grattaevinci::test
